#pragma once
// Tables as spreadsheets export them (CSV or tab-separated): the bytes decoded, the
// separator found from the header line, and the records split with the quoting rules of
// RFC 4180. Nothing here throws on bad content: a damaged record is marked and the next
// line is read on.
#include <QByteArray>
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

struct TCsvRecord
{
  QStringList Fields;
  int Line = 0; // where the record starts, from 1
  // A quote was opened and never closed: the fields are those of the record's first line,
  // read as they stand.
  bool Unterminated = false;
};

// The records keep only where their fields lie in the decoded text, kept as UTF-8; a field's
// text is made when it is asked for. So a table costs about the bytes of its file and a few
// bytes per field, however wide: a column nobody reads costs nothing more.
class TCsvTable
{
public:
  QChar Separator = QLatin1Char(',');
  // Lines (from 1) where bytes of a file marked as UTF-8 were not UTF-8 and were replaced by
  // U+FFFD, in order, each once.
  QList<int> ReplacedLines;

  // The header first; blank lines are left out.
  qsizetype RecordCount() const { return qsizetype(FRecords.size()) - 1; }
  TCsvRecord Record(qsizetype record) const;
  int Line(qsizetype record) const { return FRecords[std::size_t(record)].Line; }
  bool Unterminated(qsizetype record) const { return FRecords[std::size_t(record)].Unterminated; }
  qsizetype FieldCount(qsizetype record) const
  {
    return qsizetype(FRecords[std::size_t(record) + 1].FirstField -
                     FRecords[std::size_t(record)].FirstField);
  }
  // Empty when the record has no such field.
  QString Field(qsizetype record, qsizetype column) const;
  QStringList Fields(qsizetype record) const;

private:
  friend class TCsvScanner;

  struct TRecordSpan
  {
    qsizetype Start = 0; // in FText
    qsizetype End = 0;   // before the line break
    std::size_t FirstField = 0;
    int Line = 0;
    bool Unterminated = false;
  };

  QByteArray FText; // UTF-8
  // The last one is no record: its FirstField ends the field list of the one before.
  std::vector<TRecordSpan> FRecords{TRecordSpan()};
  // Where each field starts, from its record's start: ReadCsvFile takes no text longer than
  // 32 bits can count.
  std::vector<std::uint32_t> FFieldStarts;
};

// UTF-8 with or without a byte order mark; bytes that are not valid UTF-8 as Windows-1252,
// which is what spreadsheet programs on Windows write by default. With the mark the file
// says it is UTF-8: a bad sequence becomes U+FFFD and its line goes into replacedLines.
QString DecodeSpreadsheetBytes(QByteArrayView bytes, QList<int> *replacedLines = nullptr);
// Comma, semicolon or tab, whichever the first line holds most of outside quotes (on a
// tie: tab, then semicolon); a comma when it holds none.
QChar DetectSeparator(QStringView text);
// Splits text into records. A null separator is detected.
TCsvTable ReadCsvText(QString text, QChar separator = QChar());
TCsvTable ReadCsvBytes(QByteArrayView bytes);
// The largest file ReadCsvFile reads: its lines are counted in int.
inline constexpr qint64 MaxCsvFileSize = qint64(INT32_MAX) - 1;
// Throws EGvkFileError naming the file when it cannot be read, is no regular file (a
// folder, a device, a pipe) or is larger than MaxCsvFileSize.
TCsvTable ReadCsvFile(const QString &fileName);
