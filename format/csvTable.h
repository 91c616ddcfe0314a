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
#include <deque>
#include <functional>

struct TCsvRecord
{
  QStringList Fields;
  int Line = 0; // where the record starts, from 1
  // A quote was opened and never closed: the fields are those of the record's first line,
  // read as they stand.
  bool Unterminated = false;
};

// The records keep only where they start in the decoded text, kept as UTF-8: a field is found
// by reading its record from there, and its text is made when it is asked for. So a table
// costs its bytes and 8 more per record, however many columns it has; a record of many fields
// keeps where every 64th of them starts, so that any field of a record a million columns wide
// is found without reading the record from its start.
class TCsvTable
{
public:
  QChar Separator = QLatin1Char(',');
  // Lines (from 1) where bytes of a file marked as UTF-8 were not UTF-8 and were replaced by
  // U+FFFD, in order, each once.
  QList<int> ReplacedLines;

  // The header first; blank lines are left out.
  qsizetype RecordCount() const { return qsizetype(FRecords.size()); }
  TCsvRecord Record(qsizetype record) const;
  int Line(qsizetype record) const { return int(FRecords[std::size_t(record)].LineAndFlag >> 1); }
  bool Unterminated(qsizetype record) const
  {
    return (FRecords[std::size_t(record)].LineAndFlag & 1) != 0;
  }
  qsizetype FieldCount(qsizetype record) const;
  // Empty when the record has no such field.
  QString Field(qsizetype record, qsizetype column) const;
  QStringList Fields(qsizetype record) const;
  // Each field's text in order, one at a time.
  void ForEachField(qsizetype record, const std::function<void(const QString &text)> &each) const;
  // The texts of the record's fields at columns (ascending), read in one pass over the record,
  // into texts (one each, empty where the record has no such field); returns FieldCount.
  qsizetype FieldsAt(qsizetype record, const QList<int> &columns, QList<QString> &texts) const;

private:
  friend class TCsvScanner;
  class TFieldReader;

  struct TRecordSpan
  {
    std::uint32_t Start = 0;       // in FText: ReadCsvFile takes no text longer than 31 bits count
    std::uint32_t LineAndFlag = 0; // the line (from 1) times 2, plus 1 when unterminated
  };
  // A record of WideFields fields or more.
  struct TWideRecord
  {
    std::uint32_t Record = 0;
    std::uint32_t FieldCount = 0;
    std::uint32_t FirstMark = 0; // in FMarks
  };
  static constexpr std::uint32_t WideFields = 64;

  const TWideRecord *Wide(qsizetype record) const;

  QByteArray FText; // UTF-8
  // A deque grows without copying what it holds: a million records never stand twice.
  std::deque<TRecordSpan> FRecords;
  std::deque<TWideRecord> FWide; // in record order
  // Of each wide record, where its fields WideFields, 2 * WideFields, ... start, from its
  // record's start.
  std::deque<std::uint32_t> FMarks;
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
