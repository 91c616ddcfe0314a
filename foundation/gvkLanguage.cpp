/*
 * Loads a language file of text lines with "[name]" headers, chosen from the settings or the user
 * locale. It indexes the file's sections by lowercased name and serves texts by section letter and
 * line number. Loading a language re-reads the file, rebuilds the index, updates the date names
 * and Qt's own translator, and emits signals. Between BeginPrintLanguage and EndPrintLanguage the
 * print language is loaded instead, and FSavedLanguage keeps the screen language that
 * ScreenLanguage reports meanwhile. GetLanguage returns one shared instance.
 */
#include "foundation/gvkLanguage.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// Ordered by language index: LocaleIndex's numbers index this array, so 15 is "at" and 23 is "uk".
constexpr std::array<const char *, TLanguage::LanguageCount> LanguageCodes = {
    "ch", "de", "fr", "us", "it", "nl", "es", "ru", "dk", "pl", "pt", "fi", "is",
    "se", "no", "at", "ca", "hu", "cz", "si", "hr", "tr", "mx", "uk", "xx"};

// A language file larger than this is not one of ours; it is refused rather than read.
constexpr qint64 MaxLanguageFileSize = 16 * 1024 * 1024;

constexpr int MaxComponentNameLength = 99;

bool IsHeader(const QString &line)
{
  return line.startsWith(QLatin1Char('['));
}

// The name between "[" and "]"; a header cut short before its "]" keeps the rest.
QString HeaderName(const QString &line)
{
  // "[Main]" and a cut-short "[Main" both give "Main".
  QString name = line.mid(1).trimmed();
  if (name.endsWith(QLatin1Char(']')))
    name.chop(1);
  return name;
}

bool IsBlockLine(const QString &line)
{
  return line.startsWith(QLatin1String(".@"));
}

QString BlockComponentName(const QString &line)
{
  // At most 99 characters after ".@" are used, so ".@Button1$" gives "Button1".
  QString name = line.mid(2, MaxComponentNameLength).trimmed();
  if (name.endsWith(QLatin1Char('$')))
    name.chop(1);
  return name;
}

QStringList SplitLines(QString text)
{
  // Removes the U+FEFF byte-order mark. Both CR LF and a lone CR become line breaks.
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  text.replace(CrLf, QLatin1String("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QStringList lines = text.split(QLatin1Char('\n'));
  if (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast(); // the line break that ends the last line
  return lines;
}

std::optional<QStringList> ReadLines(const QString &fileName)
{
  const QFileInfo info(fileName);
  // The size is checked before anything is read. A directory or missing path also gives none.
  if (!info.isFile() || info.size() > MaxLanguageFileSize)
    return std::nullopt;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return std::nullopt;
  return SplitLines(QString::fromUtf8(file.readAll()));
}

// Returns an index into LanguageCodes, where the territory picks a variant: German in Austria
// gives 15 ("at"), and English outside the United Kingdom gives 3 ("us").
int LocaleIndex(QLocale::Language language, QLocale::Territory territory)
{
  switch (language) {
  case QLocale::German:
    if (territory == QLocale::Switzerland)
      return 0;
    if (territory == QLocale::Austria)
      return 15;
    return 1;
  case QLocale::English:
    return territory == QLocale::UnitedKingdom ? 23 : 3;
  case QLocale::Spanish:
    return territory == QLocale::Mexico ? 22 : 6;
  case QLocale::French:
    return territory == QLocale::Canada ? 16 : 2;
  case QLocale::Czech:
    return 18;
  case QLocale::Danish:
    return 8;
  case QLocale::Finnish:
    return 11;
  case QLocale::Hungarian:
    return 17;
  case QLocale::Icelandic:
    return 12;
  case QLocale::Italian:
    return 4;
  case QLocale::Dutch:
    return 5;
  case QLocale::NorwegianBokmal:
  case QLocale::NorwegianNynorsk:
    return 14;
  case QLocale::Polish:
    return 9;
  case QLocale::Portuguese:
    return 10;
  case QLocale::Russian:
    return 7;
  case QLocale::Croatian:
    return 20;
  case QLocale::Swedish:
    return 13;
  case QLocale::Turkish:
    return 21;
  case QLocale::Slovenian:
    return 19;
  default:
    return TLanguage::DefaultLanguage;
  }
}

// The date names of a text; none (the locale's names stand in) when a name is empty, so
// a damaged file never blanks a date. SetDateNames refuses lists of the wrong length.
QStringList DateNames(const QString &text)
{
  // "Jan;Feb;;Apr" holds an empty name and therefore gives an empty list.
  const QStringList names = text.split(QLatin1Char(';'));
  for (const QString &name : names)
    if (name.trimmed().isEmpty())
      return {};
  return names;
}

} // namespace

TLanguage::TLanguage(const QString &programBase, const QLocale &userLocale, QObject *parent)
    : QObject(parent), FProgramBase(programBase)
{
  TGvkIniFile &settings = SettingsFile();
  int wanted = ReadSetting(settings, Settings::Language::Screen);
  // A stored index outside the language range falls back to the user locale, and a language whose
  // file fails to load falls back to the default.
  if (wanted < 0 || wanted >= NoLanguage)
    wanted = LanguageFromLocale(userLocale);
  if (!LoadLanguage(wanted, true))
    LoadLanguage(DefaultLanguage, true);
  FSavedLanguage = NoLanguage;
  // Set before SetPrintLanguage, whose fallback goes through ScreenLanguage.
  FPrintLanguage = FLanguage;
  SetHelpLanguage(FLanguage);

  SetPrintLanguage(ReadSetting(settings, Settings::Language::Print, FLanguage));
  int help = ReadSetting(settings, Settings::Language::Help, FLanguage);
  SetHelpLanguage(IsLanguageIndex(help) ? help : FLanguage);
}

QString TLanguage::DefaultProgramBase()
{
  return ProgramDir() + QStringLiteral("/quillet");
}

QString TLanguage::LanguageCode(int index)
{
  return QLatin1String(LanguageCodes.at(IsLanguageIndex(index) ? index : NoLanguage));
}

QLocale TLanguage::LanguageLocale(int index)
{
  const QString code = LanguageCode(index);
  return code == QLatin1String("uk") ? QLocale(QLocale::English, QLocale::UnitedKingdom)
                                     : QLocale(code);
}

int TLanguage::LanguageFromLocale(const QLocale &locale)
{
  return LocaleIndex(locale.language(), locale.territory());
}

QString TLanguage::DecodeText(const QString &line)
{
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  // Takes the text after the first "=". "\N" becomes a line break and every "_" a space, so
  // "3=Save_as" gives "Save as".
  QString text = equals < 0 ? line : line.mid(equals + 1);
  text.replace(QLatin1String("\\N"), QLatin1String("\n"));
  text.replace(QLatin1Char('_'), QLatin1Char(' '));
  return text;
}

QString TLanguage::LanguageFileName(int index) const
{
  // Index 1 gives the program base followed by ".xde"; the help file for it is the base followed
  // by "de.rtf".
  return FProgramBase + QStringLiteral(".x") + LanguageCode(index);
}

QString TLanguage::HelpFileName(int index) const
{
  return FProgramBase + LanguageCode(index) + QStringLiteral(".rtf");
}

QString TLanguage::GetText(char section, int number, int field) const
{
  // The section letter is looked up case-insensitively. number is 1-based within the section, and
  // numbers outside 1..Count give empty text.
  const std::optional<TLanguageSection> found = FindSection(QString(QLatin1Char(section)));
  if (!found || number < 1 || number > found->Count)
    return {};
  const QString text = DecodeText(FLines.at(found->Start + number - 1));
  return field > 0 ? GetFields(text, field, 1) : text;
}

bool TLanguage::LoadLanguage(int index, bool apply)
{
  if (!IsLanguageIndex(index))
    return false;
  std::optional<QStringList> lines = ReadLines(LanguageFileName(index));
  // On failure, the current lines, index and language stay as they were.
  if (!lines)
    return false;
  FLines = std::move(*lines);
  // The index is rebuilt before TakeDateNames, which reads through GetText.
  BuildSectionIndex();
  FLanguage = index;
  TakeDateNames();
  FollowWithQtTexts();
  if (apply)
    Q_EMIT TranslateOpenForms();
  Q_EMIT Changed();
  return true;
}

void TLanguage::FollowWithQtTexts()
{
  const int language = ScreenLanguage();
  // Nothing happens when Qt's texts already follow this language or no application object exists
  // yet.
  if (language == FQtTextsLanguage || !QCoreApplication::instance())
    return;
  FQtTextsLanguage = language;
  // The old translator is removed before it is destroyed.
  if (FQtTexts)
    QCoreApplication::removeTranslator(FQtTexts.get());
  FQtTexts.reset();
  // English is Qt's own language; our code "uk" is no Qt translation.
  const QString code = LanguageCode(language);
  if (language == DefaultLanguage || code == QLatin1String("xx"))
    return;
  auto texts = std::make_unique<QTranslator>();
  // The translator is kept only when it both loads and installs; otherwise texts destroys it at
  // scope end.
  if (texts->load(QStringLiteral("qtbase_") + code,
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)) &&
      QCoreApplication::installTranslator(texts.get()))
    FQtTexts = std::move(texts);
}

// Each section starts on the line after its header and runs up to the next header. Lines "[A]",
// "x", "y", "[B]" give A Start 1 Count 2 and B Start 4 Count 0. Of repeated names, the lookup
// keeps the first.
void TLanguage::BuildSectionIndex()
{
  FSections.clear();
  FSectionByName.clear();
  for (qsizetype i = 0; i < FLines.size(); ++i) {
    if (!IsHeader(FLines.at(i)))
      continue;
    if (!FSections.isEmpty())
      FSections.last().Count = int(i - FSections.last().Start);
    FSections.append({HeaderName(FLines.at(i)), int(i + 1), 0});
    const QString key = FSections.last().Name.toLower();
    if (!FSectionByName.contains(key))
      FSectionByName.insert(key, FSections.size() - 1);
  }
  if (!FSections.isEmpty())
    FSections.last().Count = int(FLines.size() - FSections.last().Start);
}

void TLanguage::TakeDateNames() const
{
  SetDateNames(DateNames(GetText(TextG::MonthNames)), DateNames(GetText(TextG::ShortMonthNames)),
               DateNames(GetText(TextG::DayNames)), DateNames(GetText(TextG::ShortDayNames)));
  SetLanguageLongDateFormat(LanguageLocale(FLanguage).dateFormat(QLocale::LongFormat));
}

void TLanguage::BeginPrintLanguage()
{
  if (FPrintLanguage == FLanguage)
    return;
  // Saved before loading, so ScreenLanguage, and with it FollowWithQtTexts, keeps to the screen
  // language during printing. apply is false, so open forms are not retranslated.
  FSavedLanguage = FLanguage;
  if (!LoadLanguage(FPrintLanguage, false))
    FSavedLanguage = NoLanguage;
}

void TLanguage::EndPrintLanguage()
{
  // Nothing to restore when no print language was swapped in, or its load failed.
  if (FSavedLanguage == NoLanguage)
    return;
  LoadLanguage(FSavedLanguage, false);
  FSavedLanguage = NoLanguage;
}

void TLanguage::SetHelpLanguage(int index)
{
  // Falls back to the default language when the index is invalid or its help file does not exist.
  FHelpLanguage =
      IsLanguageIndex(index) && QFileInfo::exists(HelpFileName(index)) ? index : DefaultLanguage;
  FHelpFile = HelpFileName(FHelpLanguage);
}

void TLanguage::SetPrintLanguage(int index)
{
  FPrintLanguage = IsLanguageIndex(index) ? index : ScreenLanguage();
}

int TLanguage::ScreenLanguage() const
{
  return FSavedLanguage != NoLanguage ? FSavedLanguage : FLanguage;
}

void TLanguage::SaveSettings() const
{
  TGvkIniFile &settings = SettingsFile();
  // Uses ScreenLanguage, so saving during a print phase stores the screen language.
  WriteSetting(settings, Settings::Language::Screen, ScreenLanguage());
  WriteSetting(settings, Settings::Language::Print, FPrintLanguage);
  WriteSetting(settings, Settings::Language::Help, FHelpLanguage);
}

QString TLanguage::Line(int number) const
{
  return number >= 0 && number < FLines.size() ? FLines.at(number) : QString();
}

std::optional<TLanguageSection> TLanguage::FindSection(const QString &name) const
{
  const auto found = FSectionByName.constFind(name.toLower());
  if (found == FSectionByName.constEnd())
    return std::nullopt;
  return FSections.at(*found);
}

std::optional<QString> TLanguage::FormCaption(const TLanguageSection &section) const
{
  // The first line of a section is the caption. An empty line or "." means none, and a leading "$"
  // is dropped.
  if (section.Count < 1)
    return std::nullopt;
  QString caption = Line(section.Start);
  if (caption.isEmpty() || caption == QLatin1String("."))
    return std::nullopt;
  if (caption.startsWith(QLatin1Char('$')))
    caption.remove(0, 1);
  return caption;
}

QList<TLanguageBlock> TLanguage::ComponentBlocks(const TLanguageSection &section) const
{
  QList<TLanguageBlock> blocks;
  const int end = std::min<int>(section.Start + section.Count, int(FLines.size()));
  // Each ".@" line opens a block that counts the lines after it up to the next ".@" line. Lines
  // before the first block are skipped, and the range is clamped to the lines actually present.
  for (int i = std::max(section.Start, 0); i < end; ++i) {
    if (IsBlockLine(FLines.at(i)))
      blocks.append({BlockComponentName(FLines.at(i)), i + 1, 0});
    else if (!blocks.isEmpty())
      ++blocks.last().Count;
  }
  return blocks;
}

TLanguage &GetLanguage()
{
  // Created on the first call and destroyed at program end.
  static const std::unique_ptr<TLanguage> language =
      std::make_unique<TLanguage>(TLanguage::DefaultProgramBase());
  return *language;
}
