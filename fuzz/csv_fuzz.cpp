// Feeds the fuzz input to the spreadsheet reader and the athlete import as a file the user
// picked: decoding, separator detection, quoting, then every row read against a club and
// written into it. Besides crashes and undefined behaviour it checks what the preview and
// the import rely on.
#include "format/aqnElements.h"
#include "format/athleteImport.h"
#include "format/csvTable.h"

#include <QLocale>
#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
  if (!condition)
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
  const QByteArrayView bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  const TCsvTable table = ReadCsvBytes(bytes);
  Require(table.Separator == QLatin1Char(',') || table.Separator == QLatin1Char(';') ||
          table.Separator == QLatin1Char('\t'));
  // Records are in file order: the preview and the command line name rows by these lines.
  int line = 0;
  for (qsizetype record = 0; record < table.RecordCount(); ++record) {
    Require(table.Line(record) > line);
    line = table.Line(record);
    Require(table.FieldCount(record) >= 1);
    // A field reads the same on its own, among others and with the whole record.
    const QStringList fields = table.Fields(record);
    Require(fields.size() == table.FieldCount(record));
    QList<int> every;
    for (int column = 0; column <= int(fields.size()); ++column)
      every.append(column);
    QList<QString> texts;
    Require(table.FieldsAt(record, every, texts) == fields.size());
    for (qsizetype column = 0; column < fields.size(); ++column)
      Require(texts[column] == fields[column] && table.Field(record, column) == fields[column]);
    Require(texts.last().isEmpty());
  }

  TAthleteImport import(table, QLocale::c());
  TAqnObject club(aqtCLUB);
  const QList<TAthleteRow> rows = import.Rows(club);
  Require(rows.size() == qMax(0, import.DataRowCount()));
  // What the preview keeps of the rows tells the same, and gives each row back.
  const TImportOutcomes outcomes = import.Outcomes(club);
  Require(outcomes.Count() == rows.size());
  for (qsizetype i = 0; i < rows.size(); ++i) {
    Require(outcomes.Action(i) == rows[i].Action && outcomes.Problem(i) == rows[i].Problem);
    const TAthleteRow again = outcomes.Row(i);
    Require(again.Line == rows[i].Line && again.Surname == rows[i].Surname &&
            again.ProblemValue == rows[i].ProblemValue);
  }
  const TImportSummary expected = TAthleteImport::Summarize(rows);
  const TImportSummary applied = import.Apply(club);
  Require(applied.Added + applied.Updated + applied.Skipped == int(rows.size()));
  Require(applied.Skipped == expected.Skipped);
  return 0;
}
