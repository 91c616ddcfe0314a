/*
 * Parses INI bytes into a line list (TIniText) that keeps each untouched line's raw bytes, so a
 * rewrite reproduces them. Lookups match section and key names case-insensitively, across every
 * section that shares a name. TGvkCustomIniFile builds typed reads and writes (strings, integers,
 * booleans, date-times, multi-line texts) on two hooks, Read and Change, which hand a TIniText to
 * a lambda. TGvkIniFile loads the file for each Read and saves it after each Change that reports
 * an alteration; while an Update runs, all calls instead share one pending text that is saved once
 * at the end. TGvkMemIniFile keeps one text in memory and does not write it out.
 */
#include "foundation/gvkIniFiles.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkStrings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

// The parsed content of an INI text, line by line. Lines keep their original bytes until
// they are changed, so a rewrite reproduces every line it does not touch exactly
// (comments, blank lines, foreign keys, even bytes that are not valid UTF-8).
class TIniText
{
public:
  static TIniText Parse(const QByteArray &bytes);
  QByteArray ToBytes() const;

  std::optional<QString> Value(const QString &section, const QString &key) const;
  // False when nothing changed (the key already held the value).
  bool SetValue(const QString &section, const QString &key, const QString &value);
  bool Delete(const QString &section, const QString &key);
  bool EraseSection(const QString &section);
  QStringList Keys(const QString &section) const;
  QStringList SectionValues(const QString &section) const;
  QStringList Sections() const;

private:
  // Other covers blank lines, ";" and "#" comments, lines without a usable "=", and a "[" line
  // with no "]" after it.
  enum class TKind
  {
    Other,
    Section,
    Entry
  };
  struct TLine
  {
    TKind Kind = TKind::Other;
    QString Name; // section name or key
    QString Value;
    QByteArray Raw;       // the original bytes without the "\n" (written while not changed)
    bool Changed = false; // written from Name and Value
  };

  static TLine ParseLine(const QByteArray &raw);
  static bool SameName(const QString &a, const QString &b)
  {
    return a.compare(b, Qt::CaseInsensitive) == 0;
  }
  // Calls f(index) for every entry line in the sections named section, in order;
  // f returns false to stop.
  template <typename F> void ForEachEntry(const QString &section, F f) const;
  std::optional<std::size_t> FindEntry(const QString &section, const QString &key) const;
  std::optional<std::size_t> InsertPosition(const QString &section) const;

  std::vector<TLine> FLines;
  // Used only for changed lines. It becomes CR LF when the first parsed line ended in "\r".
  // Unchanged lines get "\n" after their raw bytes, which still hold any "\r".
  QByteArray FLineEnd = "\n";
};

// A trailing "\r" is ignored for parsing. Text after "]" on a header is dropped, so "[Main] x"
// names "Main". For an entry, the first "=" splits the line into a trimmed key and an untrimmed
// value, so "  Width = 20 " gives key "Width" and value " 20 ".
TIniText::TLine TIniText::ParseLine(const QByteArray &raw)
{
  TLine line;
  line.Raw = raw;
  QByteArrayView bytes(raw);
  if (bytes.endsWith('\r'))
    bytes.chop(1);
  const QString text = QString::fromUtf8(bytes);
  const QString trimmed = text.trimmed();
  if (trimmed.startsWith(QLatin1Char('['))) {
    const qsizetype close = trimmed.indexOf(QLatin1Char(']'));
    // The index is -1 when no "]" exists, and it cannot be 0 because position 0 holds "[". So "[]"
    // is a section with an empty name, while a bare "[" stays Other.
    if (close > 0) {
      line.Kind = TKind::Section;
      line.Name = trimmed.mid(1, close - 1).trimmed();
    }
    return line;
  }
  if (trimmed.startsWith(QLatin1Char(';')) || trimmed.startsWith(QLatin1Char('#')))
    return line;
  const qsizetype equals = text.indexOf(QLatin1Char('='));
  // equals > 0 rejects a line that starts with "=", and the trimmed check rejects "   =x". Both
  // stay Other and are written back unchanged.
  if (equals > 0 && !text.left(equals).trimmed().isEmpty()) {
    line.Kind = TKind::Entry;
    line.Name = text.left(equals).trimmed();
    line.Value = text.mid(equals + 1);
  }
  return line;
}

TIniText TIniText::Parse(const QByteArray &bytes)
{
  TIniText result;
  QByteArray content = bytes;
  static const QByteArray bom("\xEF\xBB\xBF");
  QByteArray prefix;
  // The BOM is stripped so the first line parses as a header or entry. It is put back onto that
  // line's Raw bytes, so an unchanged first line writes it again.
  if (content.startsWith(bom)) {
    prefix = bom;
    content.remove(0, bom.size());
  }
  // "a\nb\n" splits into "a", "b", "" and the last piece is dropped. Empty input leaves no lines.
  // "a\nb" also gives two lines, and ToBytes then ends the second one with "\n" as well.
  QList<QByteArray> pieces = content.split('\n');
  if (!pieces.isEmpty() && pieces.last().isEmpty())
    pieces.removeLast(); // the end of the last line, not an empty line
  // The line end is judged from the first line alone.
  if (!pieces.isEmpty() && pieces.first().endsWith('\r'))
    result.FLineEnd = CrLf.toLatin1();
  result.FLines.reserve(pieces.size());
  for (const QByteArray &piece : pieces)
    result.FLines.push_back(ParseLine(piece));
  if (!prefix.isEmpty() && !result.FLines.empty())
    result.FLines.front().Raw.prepend(prefix);
  return result;
}

// Every line gets a line break, including the last one.
QByteArray TIniText::ToBytes() const
{
  QByteArray bytes;
  for (const TLine &line : FLines) {
    if (!line.Changed) {
      bytes += line.Raw;
      bytes += '\n';
      continue;
    }
    if (line.Kind == TKind::Section)
      bytes += '[' + line.Name.toUtf8() + ']';
    else
      bytes += line.Name.toUtf8() + '=' + line.Value.toUtf8();
    bytes += FLineEnd;
  }
  return bytes;
}

// Each header switches inSection on or off. Entries under every header of the same name are
// therefore visited, and entries above the first header belong to no section.
template <typename F> void TIniText::ForEachEntry(const QString &section, F f) const
{
  bool inSection = false;
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    const TLine &line = FLines[i];
    if (line.Kind == TKind::Section)
      inSection = SameName(line.Name, section);
    else if (inSection && line.Kind == TKind::Entry && !f(i))
      return;
  }
}

// Stops at the first match, so of repeated keys only the first is read or changed.
std::optional<std::size_t> TIniText::FindEntry(const QString &section, const QString &key) const
{
  std::optional<std::size_t> found;
  ForEachEntry(section, [&](std::size_t i) {
    if (!SameName(FLines[i].Name, key))
      return true;
    found = i;
    return false;
  });
  return found;
}

std::optional<QString> TIniText::Value(const QString &section, const QString &key) const
{
  const auto index = FindEntry(section, key);
  if (!index)
    return std::nullopt;
  return FLines[*index].Value;
}

// Behind the last line of the last section named section that is not blank or a
// comment, so a new key joins its section's keys; none when the section is missing.
std::optional<std::size_t> TIniText::InsertPosition(const QString &section) const
{
  // Example: lines "[A]", "x=1", "", "; c", "[B]" give position 2. The new key lands after "x=1"
  // and ahead of the blank line and comment. A section without entries gives the line just after
  // its header.
  std::optional<std::size_t> position;
  bool inSection = false;
  for (std::size_t i = 0; i < FLines.size(); ++i) {
    const TLine &line = FLines[i];
    if (line.Kind == TKind::Section) {
      inSection = SameName(line.Name, section);
      if (inSection)
        position = i + 1;
    } else if (inSection && line.Kind == TKind::Entry) {
      position = i + 1;
    }
  }
  return position;
}

// An existing entry is changed in place, with an exact, case-sensitive value comparison. Otherwise
// the key is inserted at InsertPosition, or a new header and the entry are appended at the end
// when the section is missing.
bool TIniText::SetValue(const QString &section, const QString &key, const QString &value)
{
  if (const auto index = FindEntry(section, key)) {
    TLine &line = FLines[*index];
    if (line.Value == value)
      return false;
    line.Value = value;
    line.Changed = true;
    return true;
  }
  TLine entry;
  entry.Kind = TKind::Entry;
  entry.Name = key;
  entry.Value = value;
  entry.Changed = true;
  if (const auto position = InsertPosition(section)) {
    FLines.insert(FLines.begin() + static_cast<std::ptrdiff_t>(*position), entry);
    return true;
  }
  TLine header;
  header.Kind = TKind::Section;
  header.Name = section;
  header.Changed = true;
  FLines.push_back(header);
  FLines.push_back(entry);
  return true;
}

// Removes every matching entry in all sections of that name. Erasing from the back keeps the
// collected indexes valid.
bool TIniText::Delete(const QString &section, const QString &key)
{
  std::vector<std::size_t> doomed;
  ForEachEntry(section, [&](std::size_t i) {
    if (SameName(FLines[i].Name, key))
      doomed.push_back(i);
    return true;
  });
  for (auto it = doomed.rbegin(); it != doomed.rend(); ++it)
    FLines.erase(FLines.begin() + static_cast<std::ptrdiff_t>(*it));
  return !doomed.empty();
}

// Drops each header of that name and every line up to the next header, including comments and
// blank lines. Lines above the first header are kept. The result is true when any line went.
bool TIniText::EraseSection(const QString &section)
{
  const std::size_t before = FLines.size();
  std::vector<TLine> kept;
  kept.reserve(before);
  bool inSection = false;
  for (TLine &line : FLines) {
    if (line.Kind == TKind::Section)
      inSection = SameName(line.Name, section);
    if (!inSection)
      kept.push_back(std::move(line));
  }
  FLines = std::move(kept);
  return FLines.size() != before;
}

QStringList TIniText::Keys(const QString &section) const
{
  QStringList keys;
  ForEachEntry(section, [&](std::size_t i) {
    const QString &key = FLines[i].Name;
    if (!keys.contains(key, Qt::CaseInsensitive)) // a repeated key is hidden by the first
      keys.append(key);
    return true;
  });
  return keys;
}

// Every entry line, repeated keys included: a table may list a code twice and its
// reader decides which line wins.
QStringList TIniText::SectionValues(const QString &section) const
{
  QStringList values;
  ForEachEntry(section, [&](std::size_t i) {
    values.append(FLines[i].Name + QLatin1Char('=') + FLines[i].Value);
    return true;
  });
  return values;
}

// Each name is listed once, in the spelling of its first header.
QStringList TIniText::Sections() const
{
  QStringList sections;
  for (const TLine &line : FLines)
    if (line.Kind == TKind::Section && !sections.contains(line.Name, Qt::CaseInsensitive))
      sections.append(line.Name);
  return sections;
}

namespace {

// These rules make a written name parse back as the same name. None may hold line breaks or "]". A
// key may not hold "=" or start with "[", ";" or "#", which would turn its line into a header or
// comment.
bool IsValidName(const QString &name, bool isKey)
{
  if (name.isEmpty() || name.contains(QLatin1Char('\n')) || name.contains(QLatin1Char('\r')) ||
      name.contains(QLatin1Char(']')))
    return false;
  if (!isKey)
    return true;
  return !name.contains(QLatin1Char('=')) && !name.startsWith(QLatin1Char('[')) &&
         !name.startsWith(QLatin1Char(';')) && !name.startsWith(QLatin1Char('#'));
}

// Names come from the program, never from the user: a name that cannot be stored is a
// fault of the caller.
void CheckNames(const QString &section, const QString &key)
{
  GVK_ASSERT(IsValidName(section, false), "Invalid settings section name", "gvkIniFiles");
  GVK_ASSERT(IsValidName(key, true), "Invalid settings key name", "gvkIniFiles");
}

// CR LF is replaced first, so "a\r\nb" becomes "a b" and not "a  b".
QString SingleLine(const QString &value)
{
  QString line = value;
  line.replace(CrLf, QLatin1String(" "));
  line.replace(QLatin1Char('\r'), QLatin1Char(' '));
  line.replace(QLatin1Char('\n'), QLatin1Char(' '));
  return line;
}

bool IsDigits(const QString &text)
{
  return !text.isEmpty() && std::all_of(text.begin(), text.end(), [](QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
  });
}

// The two-digit (or four-digit) number at position pos, -1 when it is not all digits.
int NumberAt(const QString &text, qsizetype pos, qsizetype length)
{
  // mid returns fewer characters near the end of the text, and the size check rejects them. The -1
  // then makes the QDate or QTime built from it invalid.
  const QString part = text.mid(pos, length);
  if (part.size() != length || !IsDigits(part))
    return -1;
  return part.toInt();
}

QString LineKey(const QString &baseKey, int index)
{
  // Pads to at least three digits: base "Note" and index 7 give "Note007", and index 1000 gives
  // "Note1000".
  return baseKey + QStringLiteral("%1").arg(index, 3, 10, QLatin1Char('0'));
}

QString CountKey(const QString &baseKey)
{
  return baseKey + QStringLiteral("XX");
}

} // namespace

// ---------------------------------------------------------------------------------------
// TGvkCustomIniFile

TGvkCustomIniFile::TGvkCustomIniFile(const QString &fileName) : FFileName(fileName)
{
}

TGvkCustomIniFile::~TGvkCustomIniFile() = default;

QString TGvkCustomIniFile::ReadString(const QString &section, const QString &key,
                                      const QString &defaultValue) const
{
  QString value = defaultValue;
  Read([&](const TIniText &text) {
    // Names are trimmed on every read and write, so " Key " and "Key" address the same entry.
    value = text.Value(section.trimmed(), key.trimmed()).value_or(defaultValue);
  });
  return value;
}

void TGvkCustomIniFile::WriteString(const QString &section, const QString &key,
                                    const QString &value)
{
  // Checks the trimmed names, which are the ones stored.
  CheckNames(section.trimmed(), key.trimmed());
  Change([&](TIniText &text) {
    return text.SetValue(section.trimmed(), key.trimmed(), SingleLine(value));
  });
}

void TGvkCustomIniFile::DeleteKey(const QString &section, const QString &key)
{
  Change([&](TIniText &text) { return text.Delete(section.trimmed(), key.trimmed()); });
}

void TGvkCustomIniFile::EraseSection(const QString &section)
{
  Change([&](TIniText &text) { return text.EraseSection(section.trimmed()); });
}

void TGvkCustomIniFile::ReadSection(const QString &section, QStringList &keys) const
{
  Read([&](const TIniText &text) { keys = text.Keys(section.trimmed()); });
}

void TGvkCustomIniFile::ReadSectionValues(const QString &section, QStringList &values) const
{
  Read([&](const TIniText &text) { values = text.SectionValues(section.trimmed()); });
}

void TGvkCustomIniFile::ReadSections(QStringList &sections) const
{
  Read([&](const TIniText &text) { sections = text.Sections(); });
}

bool TGvkCustomIniFile::SectionExists(const QString &section) const
{
  // A header alone makes a section count as existing, even with no entries.
  QStringList sections;
  ReadSections(sections);
  return sections.contains(section.trimmed(), Qt::CaseInsensitive);
}

bool TGvkCustomIniFile::ValueExists(const QString &section, const QString &key) const
{
  QStringList keys;
  ReadSection(section, keys);
  return keys.contains(key.trimmed(), Qt::CaseInsensitive);
}

int TGvkCustomIniFile::ReadInteger(const QString &section, const QString &key,
                                   int defaultValue) const
{
  bool ok = false;
  // A missing key reads as the empty string, which fails toInt, so the default is returned.
  // Surrounding blanks are trimmed, so " 42" reads as 42.
  const int value = ReadString(section, key, QString()).trimmed().toInt(&ok);
  return ok ? value : defaultValue;
}

void TGvkCustomIniFile::WriteInteger(const QString &section, const QString &key, int value)
{
  WriteString(section, key, QString::number(value));
}

bool TGvkCustomIniFile::ReadBool(const QString &section, const QString &key,
                                 bool defaultValue) const
{
  // "2" reads as true, while "yes" is not an integer and gives the default.
  return ReadInteger(section, key, defaultValue ? 1 : 0) != 0;
}

void TGvkCustomIniFile::WriteBool(const QString &section, const QString &key, bool value)
{
  WriteString(section, key, value ? QStringLiteral("1") : QStringLiteral("0"));
}

QDateTime TGvkCustomIniFile::ReadDateTime(const QString &section, const QString &key,
                                          const QDateTime &defaultValue) const
{
  const QString text = ReadString(section, key, QString());
  // Empty or short text makes NumberAt return -1 and the date invalid, so the default is returned.
  // An eight-digit date-only value has no time digits and reads as midnight.
  const QDate date(NumberAt(text, 0, 4), NumberAt(text, 4, 2), NumberAt(text, 6, 2));
  if (!date.isValid())
    return defaultValue;
  QTime time(NumberAt(text, 8, 2), NumberAt(text, 10, 2), NumberAt(text, 12, 2));
  if (!time.isValid())
    time = QTime(0, 0);
  return QDateTime(date, time);
}

void TGvkCustomIniFile::WriteDateTime(const QString &section, const QString &key,
                                      const QDateTime &value)
{
  // The empty string written for an invalid value reads back as the default.
  WriteString(section, key,
              value.isValid() ? value.toString(QStringLiteral("yyyyMMddHHmmss")) : QString());
}

QString TGvkCustomIniFile::ReadText(const QString &section, const QString &baseKey,
                                    const QString &defaultValue) const
{
  // A missing or non-integer count key gives -1 and thus the default. A count of 0 gives empty
  // text.
  const int count = ReadInteger(section, CountKey(baseKey), -1);
  if (count == -1)
    return defaultValue;
  QStringList lines;
  // All line keys are read in one Read, so TGvkIniFile loads the file once for them.
  Read([&](const TIniText &text) {
    for (int i = 0; i < count; ++i)
      lines.append(text.Value(section.trimmed(), LineKey(baseKey, i)).value_or(QString()));
  });
  return lines.join(CrLf);
}

// One change for the whole text, so a settings file never holds half of it.
void TGvkCustomIniFile::WriteText(const QString &section, const QString &baseKey,
                                  const QString &text)
{
  // The line keys share the count key's base, and only the count key's name is checked.
  CheckNames(section.trimmed(), CountKey(baseKey.trimmed()));
  QString normalized = text;
  normalized.replace(CrLf, QLatin1String("\n"));
  normalized.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = normalized.split(QLatin1Char('\n'));
  // "a\n\n" keeps only "a", and an empty text becomes an empty list, so count 0 is stored.
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  const QString name = section.trimmed();
  const QString base = baseKey.trimmed();
  Change([&](TIniText &ini) {
    const int count = static_cast<int>(lines.size());
    // Each call comes before "|| changed", so short-circuiting cannot skip a SetValue or Delete
    // once changed is true.
    bool changed = ini.SetValue(name, CountKey(base), QString::number(count));
    for (int i = 0; i < count; ++i)
      changed = ini.SetValue(name, LineKey(base, i), SingleLine(lines.at(i))) || changed;
    // Line keys of an earlier, longer text run on from the new count without gaps.
    for (int i = count; ini.Value(name, LineKey(base, i)).has_value(); ++i)
      changed = ini.Delete(name, LineKey(base, i)) || changed;
    return changed;
  });
}

// ---------------------------------------------------------------------------------------
// TGvkIniFile

TGvkIniFile::TGvkIniFile(const QString &fileName) : TGvkCustomIniFile(fileName)
{
}

TGvkIniFile::~TGvkIniFile() = default;

// A missing or unreadable file gives an empty text, so reads return defaults and the first write
// creates the file.
TIniText TGvkIniFile::Load() const
{
  QFile file(FileName());
  if (!file.open(QIODevice::ReadOnly))
    return TIniText::Parse(QByteArray());
  return TIniText::Parse(file.readAll());
}

void TGvkIniFile::Save(const TIniText &text)
{
  const QFileInfo info(FileName());
  // Creates the folder so a first save into a new folder can succeed.
  QDir().mkpath(info.absolutePath());
  const QString reason = WriteFileAtomically(FileName(), text.ToBytes());
  // An empty reason means the write succeeded.
  if (reason.isEmpty())
    return;
  const QString message =
      QStringLiteral("The settings file \"%1\" cannot be written: %2. Settings changed now "
                     "(window places, recent files, languages) are not kept.")
          .arg(QDir::toNativeSeparators(FileName()), reason);
  if (!FOnWriteFailure)
    throw EGvkFileError(message);
  // std::exchange sets the flag and returns its old value, so only the first failure reaches the
  // handler.
  if (!std::exchange(FWriteFailureTold, true))
    FOnWriteFailure(message);
}

void TGvkIniFile::SetWriteFailureHandler(TWriteFailureHandler handler)
{
  // Resetting the flag lets the new handler hear the next failure.
  FOnWriteFailure = std::move(handler);
  FWriteFailureTold = false;
}

void TGvkIniFile::Read(const std::function<void(const TIniText &)> &read) const
{
  // Inside Update, reads see the pending text, including writes made earlier in the same Update.
  if (FPending)
    read(*FPending);
  else
    read(Load());
}

void TGvkIniFile::Change(const std::function<bool(TIniText &)> &change)
{
  // Inside Update, the change only marks the pending text. FPendingChanged stays true once any
  // change reported an alteration.
  if (FPending) {
    FPendingChanged = change(*FPending) || FPendingChanged;
    return;
  }
  TIniText text = Load();
  // Outside Update, each change loads, alters and saves the file; a change that alters nothing
  // leaves the file untouched.
  if (change(text))
    Save(text);
}

void TGvkIniFile::Update(const std::function<void()> &changes)
{
  // A nested Update runs in the outer one's pending text.
  if (FPending) { // inside an outer Update, which writes at its end
    changes();
    return;
  }
  FPending = std::make_unique<TIniText>(Load());
  FPendingChanged = false;
  try {
    changes();
  } catch (...) {
    // On a throw, the pending text is dropped unsaved, so none of its changes reach the file.
    FPending.reset();
    throw;
  }
  // Moving the text out clears FPending before Save, so a throwing Save still leaves the object
  // outside Update.
  const std::unique_ptr<TIniText> text = std::move(FPending);
  if (FPendingChanged)
    Save(*text);
}

// ---------------------------------------------------------------------------------------
// TGvkMemIniFile

TGvkMemIniFile::TGvkMemIniFile(const QString &fileName)
    : TGvkCustomIniFile(fileName), FText(std::make_unique<TIniText>())
{
  // A missing file is not an error here and leaves the content empty, unlike the resource
  // constructor.
  if (fileName.isEmpty())
    return;
  QFile file(fileName);
  if (file.open(QIODevice::ReadOnly))
    *FText = TIniText::Parse(file.readAll());
}

namespace {

QString ResourcePath(const QString &name)
{
  // "name" becomes ":/name", and a name already starting with ":" is kept.
  return name.startsWith(QLatin1Char(':')) ? name : QStringLiteral(":/") + name;
}

} // namespace

TGvkMemIniFile::TGvkMemIniFile(const TResource &resource)
    : TGvkCustomIniFile(ResourcePath(resource.Name)), FText(std::make_unique<TIniText>())
{
  QFile file(FileName());
  if (!file.open(QIODevice::ReadOnly))
    throw EGvkFileError(
        QStringLiteral("The program resource \"%1\" cannot be read.").arg(resource.Name));
  *FText = TIniText::Parse(file.readAll());
}

TGvkMemIniFile::TGvkMemIniFile(const TText &text)
    : TGvkCustomIniFile(QString()), FText(std::make_unique<TIniText>(TIniText::Parse(text.Bytes)))
{
}

TGvkMemIniFile::~TGvkMemIniFile() = default;

void TGvkMemIniFile::Read(const std::function<void(const TIniText &)> &read) const
{
  read(*FText);
}

void TGvkMemIniFile::Change(const std::function<bool(TIniText &)> &change)
{
  // The result is ignored, because nothing is saved.
  change(*FText);
}

// ---------------------------------------------------------------------------------------

TGvkIniFile &SettingsFile()
{
  // A function-local static, constructed on the first call.
  static TGvkIniFile settings(SettingsFilePath());
  return settings;
}
