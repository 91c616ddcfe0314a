#include "format/csvTable.h"

#include "foundation/gvkCodePages.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"

#include <QDir>
#include <QFile>
#include <array>

namespace {

// The text is kept as UTF-8: quotes, separators and line breaks are single bytes there, and
// no byte of a longer sequence can be taken for one.
constexpr char Quote = '"';

bool IsLineBreak(char c)
{
  return c == '\n' || c == '\r';
}

// Past one line break (CR LF counts as one) at position at.
qsizetype SkipLineBreak(QByteArrayView text, qsizetype at)
{
  if (text.at(at) == '\r' && at + 1 < text.size() && text.at(at + 1) == '\n')
    return at + 2;
  return at + 1;
}

// A field as its bytes stand in the file: a field that starts with a quote is read up to its
// closing quote, with a doubled quote as one; what follows the closing quote is kept as it
// stands, as spreadsheets read such fields.
QString FieldText(QByteArrayView raw, bool asItStands)
{
  if (asItStands || raw.isEmpty() || raw.front() != Quote)
    return QString::fromUtf8(raw);
  QByteArray field;
  field.reserve(raw.size());
  qsizetype at = 1;
  while (at < raw.size()) {
    if (raw[at] == Quote) {
      if (at + 1 < raw.size() && raw[at + 1] == Quote) {
        field += Quote;
        at += 2;
        continue;
      }
      field += raw.sliced(at + 1);
      return QString::fromUtf8(field);
    }
    field += raw[at++];
  }
  return QString::fromUtf8(field);
}

// The lines, counted as the scanner counts them, whose bytes are not all UTF-8.
QList<int> LinesNotUtf8(QByteArrayView bytes)
{
  QList<int> lines;
  int line = 1;
  qsizetype start = 0;
  for (qsizetype at = 0; at <= bytes.size(); ++at) {
    const bool atEnd = at == bytes.size();
    if (!atEnd && bytes[at] != '\n' && bytes[at] != '\r')
      continue;
    if (!bytes.sliced(start, at - start).isValidUtf8())
      lines.append(line);
    if (!atEnd && bytes[at] == '\r' && at + 1 < bytes.size() && bytes[at + 1] == '\n')
      ++at;
    ++line;
    start = at + 1;
  }
  return lines;
}

} // namespace

// Finds where records and fields lie, one pass over the text; a quote left open takes back
// the record's first line. (After such a record no later one can stay open: its quotes all
// pair up, so the pass stays linear.)
class TCsvScanner
{
public:
  // The table keeps the text: its fields are read from it.
  TCsvScanner(TCsvTable &table, QByteArray text)
      : FTable(table), FText(table.FText), FSeparator(char(table.Separator.unicode()))
  {
    table.FText = std::move(text);
  }

  void ReadAll()
  {
    FTable.FRecords.clear();
    while (FAt < FText.size())
      ReadRecord();
    TCsvTable::TRecordSpan end;
    end.Start = end.End = FText.size();
    end.FirstField = FTable.FFieldStarts.size();
    FTable.FRecords.push_back(end);
  }

private:
  void ReadRecord()
  {
    const qsizetype start = FAt;
    const int startLine = FLine;
    std::vector<std::uint32_t> &fields = FTable.FFieldStarts;
    const std::size_t firstField = fields.size();
    fields.push_back(0);
    const char *text = FText.constData();
    const qsizetype size = FText.size();
    qsizetype end = size;
    bool quoted = false;
    bool fieldStart = true;
    while (FAt < size) {
      const char c = text[FAt];
      if (quoted) {
        if (c == Quote) {
          if (FAt + 1 < size && text[FAt + 1] == Quote) {
            FAt += 2;
          } else {
            quoted = false;
            ++FAt;
          }
        } else if (IsLineBreak(c)) {
          FAt = SkipLineBreak(FText, FAt);
          ++FLine;
        } else {
          ++FAt;
        }
        continue;
      }
      if (c == FSeparator) {
        fields.push_back(std::uint32_t(FAt + 1 - start));
        fieldStart = true;
        ++FAt;
        continue;
      }
      if (IsLineBreak(c)) {
        end = FAt;
        FAt = SkipLineBreak(FText, FAt);
        ++FLine;
        break;
      }
      if (c == Quote && fieldStart)
        quoted = true;
      fieldStart = false;
      ++FAt;
    }
    if (quoted) {
      fields.resize(firstField);
      DamagedRecord(start, startLine);
      return;
    }
    const bool blank = fields.size() == firstField + 1 &&
                       FieldText(QByteArrayView(FText).sliced(start, end - start), false).isEmpty();
    if (blank) {
      fields.pop_back();
      return;
    }
    FTable.FRecords.push_back({start, end, firstField, startLine, false});
  }

  // The open quote would swallow the rest of the file: the record is its first line alone,
  // split at every separator, and reading goes on with the next line.
  void DamagedRecord(qsizetype start, int startLine)
  {
    qsizetype end = start;
    while (end < FText.size() && !IsLineBreak(FText.at(end)))
      ++end;
    std::vector<std::uint32_t> &fields = FTable.FFieldStarts;
    const std::size_t firstField = fields.size();
    fields.push_back(0);
    for (qsizetype at = start; at < end; ++at)
      if (FText.at(at) == FSeparator)
        fields.push_back(std::uint32_t(at + 1 - start));
    FTable.FRecords.push_back({start, end, firstField, startLine, true});
    FAt = end < FText.size() ? SkipLineBreak(FText, end) : end;
    FLine = startLine + 1;
  }

  TCsvTable &FTable;
  const QByteArray &FText;
  char FSeparator; // one of the ASCII separators DetectSeparator gives
  qsizetype FAt = 0;
  int FLine = 1;
};

TCsvRecord TCsvTable::Record(qsizetype record) const
{
  return {Fields(record), Line(record), Unterminated(record)};
}

QString TCsvTable::Field(qsizetype record, qsizetype column) const
{
  const qsizetype count = FieldCount(record);
  if (column < 0 || column >= count)
    return {};
  const TRecordSpan &span = FRecords[std::size_t(record)];
  const std::size_t first = span.FirstField + std::size_t(column);
  const qsizetype begin = span.Start + FFieldStarts[first];
  const qsizetype end = column + 1 < count ? span.Start + FFieldStarts[first + 1] - 1 : span.End;
  return FieldText(QByteArrayView(FText).sliced(begin, end - begin), span.Unterminated);
}

QStringList TCsvTable::Fields(qsizetype record) const
{
  QStringList fields;
  const qsizetype count = FieldCount(record);
  fields.reserve(count);
  for (qsizetype column = 0; column < count; ++column)
    fields.append(Field(record, column));
  return fields;
}

QString DecodeSpreadsheetBytes(QByteArrayView bytes, QList<int> *replacedLines)
{
  static constexpr char Bom[] = "\xEF\xBB\xBF";
  TAqnCharset charset = TAqnCharset::Undeclared;
  if (bytes.startsWith(QByteArrayView(Bom, 3))) {
    bytes = bytes.sliced(3);
    charset = TAqnCharset::Utf8;
  }
  bool replaced = false;
  QString text = DecodeText(bytes, charset, &replaced);
  if (replacedLines)
    *replacedLines = replaced ? LinesNotUtf8(bytes) : QList<int>();
  return text;
}

namespace {

ushort Unit(QChar c)
{
  return c.unicode();
}

ushort Unit(char c)
{
  return uchar(c);
}

// Of the text's first line: in UTF-16 or in UTF-8 alike, as the separators are ASCII.
template <typename Text> QChar SeparatorOf(const Text &text)
{
  // In order of preference on a tie.
  const std::array<ushort, 3> candidates = {'\t', ';', ','};
  std::array<int, 3> counts = {0, 0, 0};
  bool quoted = false;
  for (const auto each : text) {
    const ushort c = Unit(each);
    if (c == '"')
      quoted = !quoted;
    else if (!quoted && (c == '\n' || c == '\r'))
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
  return QChar(candidates[best]);
}

// Splits UTF-8 text into records. A null separator is detected.
TCsvTable ReadCsvUtf8(QByteArray text, QChar separator)
{
  // Field positions are counted in 32 bits; ReadCsvFile takes no larger file.
  GVK_ASSERT(text.size() < qsizetype(UINT32_MAX), "CSV text too long", "csvTable");
  TCsvTable table;
  table.Separator = separator.isNull() ? SeparatorOf(QByteArrayView(text)) : separator;
  TCsvScanner(table, std::move(text)).ReadAll();
  return table;
}

// The bytes of a table as UTF-8 text: as they are when they are UTF-8 (less the byte order
// mark), so a large file is not held twice, once in UTF-16; else decoded as
// DecodeSpreadsheetBytes decodes them.
QByteArray SpreadsheetUtf8(QByteArray bytes, QList<int> &replacedLines)
{
  static constexpr char Bom[] = "\xEF\xBB\xBF";
  const bool marked = bytes.startsWith(QByteArrayView(Bom, 3));
  if (QByteArrayView(bytes).sliced(marked ? 3 : 0).isValidUtf8()) {
    replacedLines.clear();
    if (marked)
      bytes.remove(0, 3);
    return bytes;
  }
  const QString text = DecodeSpreadsheetBytes(bytes, &replacedLines);
  bytes = QByteArray();
  return text.toUtf8();
}

} // namespace

QChar DetectSeparator(QStringView text)
{
  return SeparatorOf(text);
}

TCsvTable ReadCsvText(QString text, QChar separator)
{
  if (separator.isNull())
    separator = DetectSeparator(text);
  return ReadCsvUtf8(text.toUtf8(), separator);
}

TCsvTable ReadCsvBytes(QByteArrayView bytes)
{
  QList<int> replacedLines;
  TCsvTable table = ReadCsvUtf8(SpreadsheetUtf8(bytes.toByteArray(), replacedLines), QChar());
  table.ReplacedLines = std::move(replacedLines);
  return table;
}

TCsvTable ReadCsvFile(const QString &fileName)
{
  const QString name = QDir::toNativeSeparators(fileName);
  if (const QString problem = NotAFileProblem(fileName); !problem.isEmpty())
    throw EGvkFileError(QStringLiteral("%1: %2").arg(name, problem));
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    throw EGvkFileError(QStringLiteral("%1: %2").arg(name, file.errorString()));
  if (file.size() > MaxCsvFileSize)
    throw EGvkFileError(
        QStringLiteral("%1: the file is larger than 2 GiB, too large for a table of swimmers")
            .arg(name));
  QByteArray bytes = file.readAll();
  if (file.error() != QFileDevice::NoError)
    throw EGvkFileError(QStringLiteral("%1: %2").arg(name, file.errorString()));
  QList<int> replacedLines;
  TCsvTable table = ReadCsvUtf8(SpreadsheetUtf8(std::move(bytes), replacedLines), QChar());
  table.ReplacedLines = std::move(replacedLines);
  return table;
}
