#include "format/csvTable.h"

#include "foundation/gvkCodePages.h"
#include "foundation/gvkErrors.h"

#include <QFile>
#include <array>

namespace {

constexpr QChar Quote = QLatin1Char('"');

bool IsLineBreak(QChar c)
{
  return c == QLatin1Char('\n') || c == QLatin1Char('\r');
}

// Past one line break (CR LF counts as one) at position at.
qsizetype SkipLineBreak(QStringView text, qsizetype at)
{
  if (text.at(at) == QLatin1Char('\r') && at + 1 < text.size() &&
      text.at(at + 1) == QLatin1Char('\n'))
    return at + 2;
  return at + 1;
}

// Reads records one after the other; a quote left open takes back the record's first line.
class TCsvScanner
{
public:
  TCsvScanner(QStringView text, QChar separator) : FText(text), FSeparator(separator) {}

  QList<TCsvRecord> ReadAll()
  {
    QList<TCsvRecord> records;
    while (FAt < FText.size()) {
      TCsvRecord record = ReadRecord();
      const bool blank = record.Fields.size() == 1 && record.Fields.first().isEmpty();
      if (!blank || record.Unterminated)
        records.append(std::move(record));
    }
    return records;
  }

private:
  TCsvRecord ReadRecord()
  {
    const qsizetype start = FAt;
    const int startLine = FLine;
    TCsvRecord record;
    record.Line = startLine;
    QString field;
    bool quoted = false;
    bool fieldStart = true;
    while (FAt < FText.size()) {
      const QChar c = FText.at(FAt);
      if (quoted) {
        if (c == Quote) {
          if (FAt + 1 < FText.size() && FText.at(FAt + 1) == Quote) {
            field += Quote;
            FAt += 2;
          } else {
            quoted = false;
            ++FAt;
          }
          continue;
        }
        if (IsLineBreak(c)) {
          const qsizetype next = SkipLineBreak(FText, FAt);
          field += FText.sliced(FAt, next - FAt);
          FAt = next;
          ++FLine;
          continue;
        }
        field += c;
        ++FAt;
        continue;
      }
      if (c == FSeparator) {
        record.Fields.append(field);
        field.clear();
        fieldStart = true;
        ++FAt;
        continue;
      }
      if (IsLineBreak(c)) {
        FAt = SkipLineBreak(FText, FAt);
        ++FLine;
        record.Fields.append(field);
        return record;
      }
      if (c == Quote && fieldStart) {
        quoted = true;
      } else {
        // Text after a closing quote, or a quote inside an unquoted field, is kept as it
        // stands: spreadsheets read such fields the same way.
        field += c;
      }
      fieldStart = false;
      ++FAt;
    }
    if (quoted)
      return DamagedRecord(start, startLine);
    record.Fields.append(field);
    return record;
  }

  // The open quote would swallow the rest of the file: the record is its first line alone,
  // split at every separator, and reading goes on with the next line.
  TCsvRecord DamagedRecord(qsizetype start, int startLine)
  {
    qsizetype end = start;
    while (end < FText.size() && !IsLineBreak(FText.at(end)))
      ++end;
    TCsvRecord record;
    record.Line = startLine;
    record.Unterminated = true;
    for (QStringView part : FText.sliced(start, end - start).split(FSeparator))
      record.Fields.append(part.toString());
    FAt = end < FText.size() ? SkipLineBreak(FText, end) : end;
    FLine = startLine + 1;
    return record;
  }

  QStringView FText;
  QChar FSeparator;
  qsizetype FAt = 0;
  int FLine = 1;
};

} // namespace

QString DecodeSpreadsheetBytes(QByteArrayView bytes)
{
  static constexpr char Bom[] = "\xEF\xBB\xBF";
  if (bytes.startsWith(QByteArrayView(Bom, 3)))
    bytes = bytes.sliced(3);
  return DecodeText(bytes, TAqnCharset::Undeclared);
}

QChar DetectSeparator(QStringView text)
{
  // In order of preference on a tie.
  const std::array<QChar, 3> candidates = {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(',')};
  std::array<int, 3> counts = {0, 0, 0};
  bool quoted = false;
  for (const QChar c : text) {
    if (c == Quote)
      quoted = !quoted;
    else if (!quoted && IsLineBreak(c))
      break;
    else if (!quoted)
      for (std::size_t i = 0; i < candidates.size(); ++i)
        if (c == candidates[i])
          ++counts[i];
  }
  std::size_t best = candidates.size() - 1;
  for (std::size_t i = 0; i < candidates.size(); ++i)
    if (counts[i] > counts[best] || (counts[i] == counts[best] && counts[i] > 0 && i < best))
      best = i;
  return candidates[best];
}

TCsvTable ReadCsvText(QStringView text, QChar separator)
{
  TCsvTable table;
  table.Separator = separator.isNull() ? DetectSeparator(text) : separator;
  table.Records = TCsvScanner(text, table.Separator).ReadAll();
  return table;
}

TCsvTable ReadCsvBytes(QByteArrayView bytes)
{
  return ReadCsvText(DecodeSpreadsheetBytes(bytes));
}

TCsvTable ReadCsvFile(const QString &fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EGvkFileError(QStringLiteral("%1: %2").arg(fileName, file.errorString()));
  return ReadCsvBytes(file.readAll());
}
