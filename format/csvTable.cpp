#include "format/csvTable.h"

#include "foundation/gvkCodePages.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"

#include <QDir>
#include <QFile>
#include <algorithm>
#include <array>
#include <utility>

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

// Reads a record's fields in order from where the record starts (or from a mark), split as
// the scanner split them: outside quotes at every separator, up to the line break that ends
// the record; an unterminated record at every separator of its first line.
class TCsvTable::TFieldReader
{
public:
  TFieldReader(const TCsvTable &table, qsizetype record)
      : FText(table.FText.constData()), FSize(table.FText.size()),
        FSeparator(char(table.Separator.unicode())), FAsItStands(table.Unterminated(record)),
        FRecordStart(table.FRecords[std::size_t(record)].Start), FAt(FRecordStart)
  {
  }

  bool AsItStands() const { return FAsItStands; }
  // The field that Take reads next.
  qsizetype Column() const { return FColumn; }
  // The record has no more fields.
  bool Ended() const { return FEnded; }
  // Goes on at field column, which starts at offset from the record's start.
  void Jump(qsizetype column, std::uint32_t offset)
  {
    FColumn = column;
    FAt = FRecordStart + qsizetype(offset);
  }
  // The next field's bytes as they stand in the file.
  QByteArrayView Take()
  {
    const qsizetype start = FAt;
    qsizetype at = start;
    if (FAsItStands) {
      while (at < FSize && FText[at] != FSeparator && !IsLineBreak(FText[at]))
        ++at;
    } else {
      bool quoted = false;
      bool fieldStart = true;
      while (at < FSize) {
        const char c = FText[at];
        if (quoted) {
          if (c == Quote && at + 1 < FSize && FText[at + 1] == Quote) {
            at += 2; // a doubled quote stands for one
          } else {
            quoted = c != Quote;
            ++at;
          }
          continue;
        }
        if (c == FSeparator || IsLineBreak(c))
          break;
        if (c == Quote && fieldStart)
          quoted = true;
        fieldStart = false;
        ++at;
      }
    }
    if (at < FSize && FText[at] == FSeparator)
      FAt = at + 1;
    else
      FEnded = true;
    ++FColumn;
    return QByteArrayView(FText + start, at - start);
  }

private:
  const char *FText;
  qsizetype FSize;
  char FSeparator;
  bool FAsItStands;
  qsizetype FRecordStart;
  qsizetype FAt;
  qsizetype FColumn = 0;
  bool FEnded = false;
};

// Finds where records start, one pass over the text; a quote left open takes back the
// record's first line. (After such a record no later one can stay open: its quotes all pair
// up, so the pass stays linear.)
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
    FTable.FWide.clear();
    FTable.FMarks.clear();
    while (FAt < FText.size())
      ReadRecord();
  }

private:
  // A separator at at ends field count - 1 of the record that starts at start; the field
  // after it is marked when it is one of every WideFields.
  void Separator(qsizetype start, qsizetype at, std::uint32_t &count)
  {
    if (count++ % TCsvTable::WideFields == 0)
      FTable.FMarks.push_back(std::uint32_t(at + 1 - start));
  }

  void AddRecord(qsizetype start, int line, bool unterminated, std::uint32_t count,
                 std::size_t firstMark)
  {
    if (count >= TCsvTable::WideFields)
      FTable.FWide.push_back(
          {std::uint32_t(FTable.FRecords.size()), count, std::uint32_t(firstMark)});
    FTable.FRecords.push_back(
        {std::uint32_t(start), (std::uint32_t(line) << 1) | (unterminated ? 1U : 0U)});
  }

  void ReadRecord()
  {
    const qsizetype start = FAt;
    const int startLine = FLine;
    const std::size_t firstMark = FTable.FMarks.size();
    std::uint32_t count = 1;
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
        Separator(start, FAt, count);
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
      FTable.FMarks.resize(firstMark);
      DamagedRecord(start, startLine);
      return;
    }
    const bool blank =
        count == 1 && FieldText(QByteArrayView(FText).sliced(start, end - start), false).isEmpty();
    if (!blank)
      AddRecord(start, startLine, false, count, firstMark);
  }

  // The open quote would swallow the rest of the file: the record is its first line alone,
  // split at every separator, and reading goes on with the next line.
  void DamagedRecord(qsizetype start, int startLine)
  {
    qsizetype end = start;
    while (end < FText.size() && !IsLineBreak(FText.at(end)))
      ++end;
    const std::size_t firstMark = FTable.FMarks.size();
    std::uint32_t count = 1;
    for (qsizetype at = start; at < end; ++at)
      if (FText.at(at) == FSeparator)
        Separator(start, at, count);
    AddRecord(start, startLine, true, count, firstMark);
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

const TCsvTable::TWideRecord *TCsvTable::Wide(qsizetype record) const
{
  const auto found = std::lower_bound(
      FWide.begin(), FWide.end(), std::uint32_t(record),
      [](const TWideRecord &wide, std::uint32_t each) { return wide.Record < each; });
  return found != FWide.end() && found->Record == std::uint32_t(record) ? &*found : nullptr;
}

qsizetype TCsvTable::FieldCount(qsizetype record) const
{
  if (const TWideRecord *wide = Wide(record))
    return wide->FieldCount;
  TFieldReader reader(*this, record);
  while (!reader.Ended())
    reader.Take();
  return reader.Column();
}

QString TCsvTable::Field(qsizetype record, qsizetype column) const
{
  QList<QString> texts;
  FieldsAt(record, {int(column)}, texts);
  return texts.first();
}

QStringList TCsvTable::Fields(qsizetype record) const
{
  QStringList fields;
  ForEachField(record, [&fields](const QString &text) { fields.append(text); });
  return fields;
}

void TCsvTable::ForEachField(qsizetype record,
                             const std::function<void(const QString &text)> &each) const
{
  TFieldReader reader(*this, record);
  while (!reader.Ended())
    each(FieldText(reader.Take(), reader.AsItStands()));
}

qsizetype TCsvTable::FieldsAt(qsizetype record, const QList<int> &columns,
                              QList<QString> &texts) const
{
  texts.resize(columns.size());
  const TWideRecord *wide = Wide(record);
  TFieldReader reader(*this, record);
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const qsizetype column = columns[i];
    texts[i].clear();
    if (column < reader.Column())
      continue; // negative, or not ascending
    // A mark after the reader's field and not after column is nearer.
    if (wide && column / WideFields > reader.Column() / WideFields &&
        column < qsizetype(wide->FieldCount)) {
      const qsizetype mark = column / WideFields;
      reader.Jump(mark * WideFields, FMarks[wide->FirstMark + std::size_t(mark) - 1]);
    }
    while (!reader.Ended() && reader.Column() < column)
      reader.Take();
    if (!reader.Ended())
      texts[i] = FieldText(reader.Take(), reader.AsItStands());
  }
  if (wide)
    return wide->FieldCount;
  while (!reader.Ended())
    reader.Take();
  return reader.Column();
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

qsizetype Utf8Length(char16_t c)
{
  return c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
}

// Windows-1252 bytes as UTF-8, made at once in their size: no copy in UTF-16 between, which
// would take twice the bytes of a large file.
QByteArray Windows1252ToUtf8(QByteArrayView bytes)
{
  const char16_t *upperHalf = AqnCodePageTables::Windows1252;
  const auto unit = [upperHalf](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x80 ? char16_t(b) : upperHalf[b - 0x80];
  };
  qsizetype size = 0;
  for (const char c : bytes)
    size += Utf8Length(unit(c));
  QByteArray utf8(size, Qt::Uninitialized);
  char *out = utf8.data();
  for (const char c : bytes) {
    const char16_t u = unit(c); // never a surrogate
    switch (Utf8Length(u)) {
    case 1:
      *out++ = char(u);
      break;
    case 2:
      *out++ = char(0xC0 | (u >> 6));
      *out++ = char(0x80 | (u & 0x3F));
      break;
    default:
      *out++ = char(0xE0 | (u >> 12));
      *out++ = char(0x80 | ((u >> 6) & 0x3F));
      *out++ = char(0x80 | (u & 0x3F));
    }
  }
  return utf8;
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
  if (!marked) {
    // Not UTF-8 and not said to be: Windows-1252, as DecodeSpreadsheetBytes reads it.
    replacedLines.clear();
    return Windows1252ToUtf8(std::exchange(bytes, QByteArray()));
  }
  const QString text = DecodeSpreadsheetBytes(bytes, &replacedLines);
  bytes = QByteArray();
  QByteArray utf8 = text.toUtf8();
  utf8.squeeze(); // toUtf8 reserves 3 bytes a character
  return utf8;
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
  // Read into bytes of the file's size: readAll grows its buffer as it reads, to up to twice
  // the size of a large file.
  QByteArray bytes(file.size(), Qt::Uninitialized);
  qint64 read = 0;
  while (read < bytes.size()) {
    const qint64 got = file.read(bytes.data() + read, bytes.size() - read);
    if (got <= 0)
      break;
    read += got;
  }
  bytes.truncate(read);
  if (read == file.size() && file.error() == QFileDevice::NoError)
    bytes += file.readAll(); // what was written since the size was taken
  if (file.error() != QFileDevice::NoError)
    throw EGvkFileError(QStringLiteral("%1: %2").arg(name, file.errorString()));
  QList<int> replacedLines;
  TCsvTable table = ReadCsvUtf8(SpreadsheetUtf8(std::move(bytes), replacedLines), QChar());
  table.ReplacedLines = std::move(replacedLines);
  return table;
}
