#pragma once
// Tables as spreadsheets export them (CSV or tab-separated): the bytes decoded, the
// separator found from the header line, and the records split with the quoting rules of
// RFC 4180. Nothing here throws on bad content: a damaged record is marked and the next
// line is read on.
#include <QByteArrayView>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

struct TCsvRecord
{
  QStringList Fields;
  int Line = 0; // where the record starts, from 1
  // A quote was opened and never closed: the fields are those of the record's first line,
  // read as they stand.
  bool Unterminated = false;
};

struct TCsvTable
{
  QChar Separator = QLatin1Char(',');
  QList<TCsvRecord> Records; // the header first; blank lines are left out
};

// UTF-8 with or without a byte order mark; bytes that are not valid UTF-8 as Windows-1252,
// which is what spreadsheet programs on Windows write by default.
QString DecodeSpreadsheetBytes(QByteArrayView bytes);
// Comma, semicolon or tab, whichever the first line holds most of outside quotes (on a
// tie: tab, then semicolon); a comma when it holds none.
QChar DetectSeparator(QStringView text);
// Splits text into records. A null separator is detected.
TCsvTable ReadCsvText(QStringView text, QChar separator = QChar());
TCsvTable ReadCsvBytes(QByteArrayView bytes);
// Throws EGvkFileError naming the file when it cannot be read.
TCsvTable ReadCsvFile(const QString &fileName);
