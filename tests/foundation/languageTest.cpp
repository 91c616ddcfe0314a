/*
 * Tests TLanguage, which loads a language file named from a base path and a two-letter code,
 * indexes its sections and lines, and answers text lookups, form captions and component blocks.
 * The LanguageFolder fixture writes files into a private folder and clears the stored language
 * choices before and after each test, since a stored choice wins over the locale given to the
 * constructor. Parameterised suites cover text lookup, the mapping from locale to language index,
 * and the installed German and English files. The last part checks that those files hold every
 * text the sources ask for, with matching keys, list lengths and format arguments.
 */
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "tests/foundation/printers.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <vector>

namespace {

// British picks index 23 and German 1, as the locale cases below show.
const QLocale British(QLocale::English, QLocale::UnitedKingdom);
const QLocale German(QLocale::German, QLocale::Germany);

QString InstalledBase()
{
  // QUILLET_BIN_DIR is a string literal joined at compile time; ".xde" or ".xuk" is added to this
  // base.
  return QStringLiteral(QUILLET_BIN_DIR "/quillet");
}

QByteArray ReadFile(const QString &fileName)
{
  QFile file(fileName);
  // A failed open is reported, but the empty result is still returned, so the test goes on and
  // fails on the content.
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  return file.readAll();
}

// Counts the seen of a language manager.
struct SignalCount
{
  explicit SignalCount(TLanguage &language)
  {
    QObject::connect(&language, &TLanguage::Changed, [this] { ++Changed; });
    QObject::connect(&language, &TLanguage::TranslateOpenForms, [this] { ++Translate; });
  }
  int Changed = 0;
  int Translate = 0;
};

// Other tests of this program expect the locale's date names.
void RestoreLocaleDateNames()
{
  // Empty lists return date texts to the locale's names.
  SetDateNames({}, {}, {}, {});
}

void ClearLanguageSettings()
{
  // Deleting the three keys lets TLanguage fall back to the locale given to its constructor.
  for (const TSetting<int> &setting :
       {Settings::Language::Screen, Settings::Language::Print, Settings::Language::Help})
    SettingsFile().DeleteKey(setting.Section, setting.Key);
}

// A private program folder; the Config keys are cleared around every test.
class LanguageFolder : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Dir.isValid());
    ClearLanguageSettings();
  }
  void TearDown() override
  {
    ClearLanguageSettings();
    RestoreLocaleDateNames();
  }

  QString Base() const { return Dir.path() + QStringLiteral("/quillet"); }
  void Write(const QString &fileName, const QByteArray &content) const
  {
    QFile file(Dir.path() + QLatin1Char('/') + fileName);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  void WriteLanguage(int index, const QByteArray &content) const
  {
    // The file name is quillet.x plus the two-letter code, so index 23 gives quillet.xuk.
    Write(QStringLiteral("quillet.x") + TLanguage::LanguageCode(index), content);
  }
  void InstallRealFiles() const
  {
    // Only German and British English are installed, so any other index has no file in this
    // folder.
    WriteLanguage(1, ReadFile(InstalledBase() + QStringLiteral(".xde")));
    WriteLanguage(23, ReadFile(InstalledBase() + QStringLiteral(".xuk")));
  }

  QTemporaryDir Dir;
};

// Text sections, a form section and a last line without a line break.
const QByteArray FormatSample = "notes before the first section\r\n"
                                "[E]\r\n"
                                "E1=A_B\\NC\r\n"
                                "a line without key\r\n"
                                "E3=x=y\r\n"
                                "E4=\r\n"
                                "[G]\n" // a lone LF ends a line as well
                                "a;b;c\r\n"
                                "[TFForm]\r\n"
                                "Caption\r\n"
                                ".@btnOk$\r\n"
                                "OK\r\n"
                                "Press OK\r\n"
                                ".@lblName\r\n"
                                "[e]\r\n"
                                "second E section\r\n"
                                "[S]\r\n"
                                "S1=last";

// Field 0 asks for the whole text; field n picks the n-th ';'-separated part, counting from 1.
struct TextCase
{
  char Section;
  int Number;
  int Field;
  const char *Expected;
  friend void PrintTo(const TextCase &c, std::ostream *os)
  {
    *os << c.Section << c.Number << " field " << c.Field;
  }
};

class LanguageTextTest : public LanguageFolder, public ::testing::WithParamInterface<TextCase>
{
};

TEST_P(LanguageTextTest, ReadsTextOfSection)
{
  WriteLanguage(23, FormatSample);
  TLanguage language(Base(), British);
  ASSERT_EQ(language.Language(), 23);
  const TextCase &c = GetParam();
  // Lines are numbered from 1 within a section whether or not they carry a key, so E2 is the
  // keyless line. A key prefix such as "E1=" is cut at the first '=' only, as E3 shows. In a value
  // '_' becomes a space and "\N" a line break.
  EXPECT_EQ(language.GetText(c.Section, c.Number, c.Field), QString::fromUtf8(c.Expected));
}

// A number of 0 or less, one past the section end, or a missing section gives an empty text. 'e'
// finds the first [E], not the later [e].
INSTANTIATE_TEST_SUITE_P(
    FileFormat, LanguageTextTest,
    ::testing::Values(TextCase{'E', 1, 0, "A B\nC"}, TextCase{'E', 2, 0, "a line without key"},
                      TextCase{'E', 3, 0, "x=y"}, TextCase{'E', 4, 0, ""},
                      TextCase{'e', 1, 0, "A B\nC"}, TextCase{'G', 1, 0, "a;b;c"},
                      TextCase{'G', 1, 2, "b"}, TextCase{'G', 1, 3, "c"}, TextCase{'G', 1, 4, ""},
                      TextCase{'S', 1, 0, "last"},
                      // beyond the end of a section, before it, in a missing section
                      TextCase{'E', 5, 0, ""}, TextCase{'G', 2, 0, ""}, TextCase{'E', 0, 0, ""},
                      TextCase{'E', -3, 0, ""}, TextCase{'S', 2, 0, ""}, TextCase{'X', 1, 0, ""}));

TEST_F(LanguageFolder, IndexesSectionsWithTheirLineCounts)
{
  WriteLanguage(23, FormatSample);
  TLanguage language(Base(), British);
  struct Expected
  {
    const char *Name;
    int Start;
    int Count;
  };
  // Start indexes Lines from 0, where the notes line is 0 and the [E] header is 1, so E starts at
  // 2 with 4 lines. The lone LF still separates [G] from its line, and section names match without
  // regard to case.
  for (const Expected &e : {Expected{"E", 2, 4}, Expected{"g", 7, 1}, Expected{"tfform", 9, 5},
                            Expected{"TFFORM", 9, 5}, Expected{"S", 17, 1}}) {
    const std::optional<TLanguageSection> section = language.FindSection(QString::fromUtf8(e.Name));
    ASSERT_TRUE(section) << e.Name;
    EXPECT_EQ(section->Start, e.Start) << e.Name;
    EXPECT_EQ(section->Count, e.Count) << e.Name;
  }
  EXPECT_FALSE(language.FindSection(QStringLiteral("TFOther")));
  EXPECT_EQ(language.Lines().size(), 18);
  EXPECT_EQ(language.Line(17), QStringLiteral("S1=last"));
  // An index outside 0 to 17 gives an empty string.
  EXPECT_EQ(language.Line(18), QString());
  EXPECT_EQ(language.Line(-1), QString());
}

TEST_F(LanguageFolder, SplitsFormSectionIntoComponentBlocks)
{
  // The first line of a form section is its caption, and "." means none. Each ".@name" line opens
  // a component block, and a trailing '$' is not part of the name. A block holds the lines up to
  // the next ".@" or the end of the section, so lblName, with no lines, has Count 0.
  WriteLanguage(23, "[TFBase]\r\n.\r\n.@lblA\r\nLabel\r\n"
                    "[TFForm]\r\nCaption\r\n.@btnOk$\r\nOK\r\nPress OK\r\n.@lblName\r\n"
                    ".@memNotes\r\nhint\r\nline 1\r\nlast line of the file");
  TLanguage language(Base(), British);
  const std::optional<TLanguageSection> form = language.FindSection(QStringLiteral("TFForm"));
  ASSERT_TRUE(form);
  EXPECT_EQ(language.FormCaption(*form), QStringLiteral("Caption"));
  const QList<TLanguageBlock> blocks = language.ComponentBlocks(*form);
  ASSERT_EQ(blocks.size(), 3);
  EXPECT_EQ(blocks[0].Component, QStringLiteral("btnOk"));
  EXPECT_EQ(language.Line(blocks[0].First), QStringLiteral("OK"));
  EXPECT_EQ(blocks[0].Count, 2);
  EXPECT_EQ(blocks[1].Component, QStringLiteral("lblName"));
  EXPECT_EQ(blocks[1].Count, 0);
  EXPECT_EQ(blocks[2].Component, QStringLiteral("memNotes"));
  EXPECT_EQ(blocks[2].Count, 3);
  EXPECT_EQ(language.Line(blocks[2].First + blocks[2].Count - 1),
            QStringLiteral("last line of the file"));

  const std::optional<TLanguageSection> base = language.FindSection(QStringLiteral("TFBase"));
  ASSERT_TRUE(base);
  EXPECT_FALSE(language.FormCaption(*base));
  ASSERT_EQ(language.ComponentBlocks(*base).size(), 1);
  EXPECT_EQ(language.ComponentBlocks(*base)[0].Component, QStringLiteral("lblA"));
}

TEST_F(LanguageFolder, FormCaptionKeepsOrReplaces)
{
  struct Case
  {
    const char *Line;
    std::optional<QString> Caption;
  };
  // An empty caption line or "." gives nullopt. A leading '$' is removed and the rest is used as
  // given, even a lone ".".
  for (const Case &c :
       {Case{".", std::nullopt}, Case{"", std::nullopt}, Case{"$.", QStringLiteral(".")},
        Case{"$Teilnehmer", QStringLiteral("Teilnehmer")},
        Case{"Entries", QStringLiteral("Entries")}}) {
    WriteLanguage(23, QByteArray("[TFForm]\r\n") + c.Line + "\r\n.@btnOk\r\nOK\r\n");
    TLanguage language(Base(), British);
    const std::optional<TLanguageSection> form = language.FindSection(QStringLiteral("TFForm"));
    ASSERT_TRUE(form);
    EXPECT_EQ(language.FormCaption(*form), c.Caption) << c.Line;
  }
}

TEST_F(LanguageFolder, ComponentNameIsCutAtNinetyNineCharacters)
{
  // A 120-character name gives a component name of 99 characters.
  const QByteArray name(120, 'n');
  WriteLanguage(23, "[TFForm]\r\n.\r\n.@" + name + "\r\ntext\r\n");
  TLanguage language(Base(), British);
  const QList<TLanguageBlock> blocks =
      language.ComponentBlocks(*language.FindSection(QStringLiteral("TFForm")));
  ASSERT_EQ(blocks.size(), 1);
  EXPECT_EQ(blocks[0].Component, QString(99, QLatin1Char('n')));
}

struct LocaleCase
{
  QLocale::Language Language;
  QLocale::Territory Territory;
  int Index;
  friend void PrintTo(const LocaleCase &c, std::ostream *os)
  {
    *os << QLocale(c.Language, c.Territory).name().toStdString();
  }
};

class LocaleChoiceTest : public ::testing::TestWithParam<LocaleCase>
{
};

TEST_P(LocaleChoiceTest, ChoosesLanguageOfLocale)
{
  const LocaleCase &c = GetParam();
  // German in Switzerland and Austria, English outside Britain, Spanish in Mexico and French in
  // Canada each get their own index. Both Norwegian forms share 14, and Japanese and the C locale
  // get 23, the same as British English.
  EXPECT_EQ(TLanguage::LanguageFromLocale(QLocale(c.Language, c.Territory)), c.Index);
}

INSTANTIATE_TEST_SUITE_P(
    Automatic, LocaleChoiceTest,
    ::testing::Values(LocaleCase{QLocale::German, QLocale::Switzerland, 0},
                      LocaleCase{QLocale::German, QLocale::Austria, 15},
                      LocaleCase{QLocale::German, QLocale::Germany, 1},
                      LocaleCase{QLocale::German, QLocale::Liechtenstein, 1},
                      LocaleCase{QLocale::English, QLocale::UnitedKingdom, 23},
                      LocaleCase{QLocale::English, QLocale::UnitedStates, 3},
                      LocaleCase{QLocale::English, QLocale::Australia, 3},
                      LocaleCase{QLocale::Spanish, QLocale::Mexico, 22},
                      LocaleCase{QLocale::Spanish, QLocale::Spain, 6},
                      LocaleCase{QLocale::French, QLocale::Canada, 16},
                      LocaleCase{QLocale::French, QLocale::France, 2},
                      LocaleCase{QLocale::Czech, QLocale::CzechRepublic, 18},
                      LocaleCase{QLocale::Danish, QLocale::Denmark, 8},
                      LocaleCase{QLocale::Finnish, QLocale::Finland, 11},
                      LocaleCase{QLocale::Hungarian, QLocale::Hungary, 17},
                      LocaleCase{QLocale::Icelandic, QLocale::Iceland, 12},
                      LocaleCase{QLocale::Italian, QLocale::Italy, 4},
                      LocaleCase{QLocale::Dutch, QLocale::Netherlands, 5},
                      LocaleCase{QLocale::NorwegianBokmal, QLocale::Norway, 14},
                      LocaleCase{QLocale::NorwegianNynorsk, QLocale::Norway, 14},
                      LocaleCase{QLocale::Polish, QLocale::Poland, 9},
                      LocaleCase{QLocale::Portuguese, QLocale::Brazil, 10},
                      LocaleCase{QLocale::Russian, QLocale::Russia, 7},
                      LocaleCase{QLocale::Croatian, QLocale::Croatia, 20},
                      LocaleCase{QLocale::Swedish, QLocale::Sweden, 13},
                      LocaleCase{QLocale::Turkish, QLocale::Turkey, 21},
                      LocaleCase{QLocale::Slovenian, QLocale::Slovenia, 19},
                      LocaleCase{QLocale::Japanese, QLocale::Japan, 23},
                      LocaleCase{QLocale::C, QLocale::AnyTerritory, 23}));

TEST_F(LanguageFolder, CreationLoadsLanguageOfLocale)
{
  InstallRealFiles();
  // The German locale picks 1 for screen and print, and E23 comes from the German file.
  TLanguage language(Base(), German);
  EXPECT_EQ(language.Language(), 1);
  EXPECT_EQ(language.PrintLanguage(), 1);
  EXPECT_EQ(language.GetText('E', 23), QStringLiteral("Sollen die Änderungen gespeichert werden?"));
}

// Qt's own texts (question box buttons, file dialogs) follow the screen language, also
// through a switch back to English and around a printout in another language.
TEST_F(LanguageFolder, QtTextsFollowTheScreenLanguage)
{
  // Skipped where Qt's German translations are missing, since the test compares translated button
  // texts.
  if (!QFile::exists(QLibraryInfo::path(QLibraryInfo::TranslationsPath) +
                     QStringLiteral("/qtbase_de.qm")))
    GTEST_SKIP() << "Qt's translations are not installed (Debian qt6-translations-l10n)";
  InstallRealFiles();
  const auto yes = [] { return QCoreApplication::translate("QPlatformTheme", "&Yes"); };
  const auto cancel = [] { return QCoreApplication::translate("QPlatformTheme", "Cancel"); };
  {
    TLanguage language(Base(), German);
    EXPECT_EQ(yes(), QStringLiteral("&Ja"));
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
    // A print language switch around a report leaves Qt's texts in the screen language; only
    // LoadLanguage with apply set changes them.
    language.SetPrintLanguage(TLanguage::DefaultLanguage);
    language.BeginPrintLanguage();
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen")) << "the screen keeps its language";
    language.EndPrintLanguage();
    ASSERT_TRUE(language.LoadLanguage(TLanguage::DefaultLanguage, true));
    EXPECT_EQ(yes(), QStringLiteral("&Yes"));
    ASSERT_TRUE(language.LoadLanguage(1, true));
    EXPECT_EQ(cancel(), QStringLiteral("Abbrechen"));
  }
  EXPECT_EQ(cancel(), QStringLiteral("Cancel")) << "the translation goes with its manager";
}

TEST_F(LanguageFolder, LanguageWithoutFileFallsBackToDefault)
{
  InstallRealFiles();
  // Swiss German has no file here.
  TLanguage language(Base(), QLocale(QLocale::German, QLocale::Switzerland));
  EXPECT_EQ(language.Language(), TLanguage::DefaultLanguage);
  EXPECT_EQ(language.GetText('E', 23), QStringLiteral("Do you want to save the changes?"));
}

TEST_F(LanguageFolder, FailedLoadChangesNothing)
{
  InstallRealFiles();
  TLanguage language(Base(), British);
  SignalCount seen(language);
  // Italian has no file, and 25 and -1 are out of range. Each call returns false, and the
  // language, its texts and the Changed count stay as they were.
  EXPECT_FALSE(language.LoadLanguage(4, true)); // no Italian file
  EXPECT_FALSE(language.LoadLanguage(25, true));
  EXPECT_FALSE(language.LoadLanguage(-1, true));
  EXPECT_EQ(language.Language(), 23);
  EXPECT_EQ(language.GetText('E', 23), QStringLiteral("Do you want to save the changes?"));
  EXPECT_EQ(seen.Changed, 0);
}

TEST_F(LanguageFolder, WithoutAnyFileEveryTextIsEmpty)
{
  // With no file the object still constructs, and every lookup is empty.
  TLanguage language(Base(), German);
  EXPECT_EQ(language.GetText('E', 23), QString());
  EXPECT_TRUE(language.Lines().isEmpty());
}

TEST_F(LanguageFolder, ConfigKeysRoundTripThroughSettingsFile)
{
  InstallRealFiles();
  // Only a German help page exists in the folder.
  Write(QStringLiteral("quilletde.rtf"), "{\\rtf1 Hilfe}");
  TGvkIniFile &settings = SettingsFile();
  WriteSetting(settings, Settings::Language::Screen, 1);
  WriteSetting(settings, Settings::Language::Print, 23);
  WriteSetting(settings, Settings::Language::Help, 1);

  TLanguage language(Base(), British); // the stored choice wins over the locale
  EXPECT_EQ(language.Language(), 1);
  EXPECT_EQ(language.PrintLanguage(), 23);
  EXPECT_EQ(language.HelpLanguage(), 1);
  // The help file is the base plus the code plus ".rtf", here quilletde.rtf.
  EXPECT_EQ(language.HelpFile(), Dir.path() + QStringLiteral("/quilletde.rtf"));

  language.SetPrintLanguage(1);
  language.SetHelpLanguage(23); // no English help page: the default all the same
  language.SaveSettings();
  EXPECT_EQ(ReadSetting(settings, Settings::Language::Screen, -1), 1);
  EXPECT_EQ(ReadSetting(settings, Settings::Language::Print, -1), 1);
  EXPECT_EQ(ReadSetting(settings, Settings::Language::Help, -1), 23);
  // The stored help value is the choice, 23, while the help file path is the default language's,
  // here quilletuk.rtf.
  EXPECT_EQ(language.HelpFile(), Dir.path() + QStringLiteral("/quilletuk.rtf"));
}

TEST_F(LanguageFolder, HelpLanguageWithoutHelpFileIsDefault)
{
  InstallRealFiles();
  WriteSetting(SettingsFile(), Settings::Language::Screen, 1);
  TLanguage language(Base(), British);
  EXPECT_EQ(language.Language(), 1);
  // There is no quilletde.rtf, so the help language falls back to the default although the screen
  // is German.
  EXPECT_EQ(language.HelpLanguage(), TLanguage::DefaultLanguage);
}

TEST_F(LanguageFolder, NegativeStoredLanguageMeansAutomatic)
{
  InstallRealFiles();
  // A stored -1 counts as no choice, so the German locale decides.
  WriteSetting(SettingsFile(), Settings::Language::Screen, -1);
  TLanguage language(Base(), German);
  EXPECT_EQ(language.Language(), 1);
}

TEST_F(LanguageFolder, PrintLanguageIsRestoredAfterReport)
{
  InstallRealFiles();
  TLanguage language(Base(), German);
  language.SetPrintLanguage(23);
  SignalCount seen(language);

  // BeginPrintLanguage loads the print language and keeps the screen language; EndPrintLanguage
  // loads the screen language back. Each emits Changed, two in all, and neither emits
  // TranslateOpenForms.
  language.BeginPrintLanguage();
  EXPECT_EQ(language.Language(), 23);
  EXPECT_EQ(language.ScreenLanguage(), 1);
  EXPECT_EQ(language.GetText('G', 55), QStringLiteral("Page "));
  language.EndPrintLanguage();
  EXPECT_EQ(language.Language(), 1);
  EXPECT_EQ(language.GetText('G', 55), QStringLiteral("Seite "));
  EXPECT_EQ(seen.Changed, 2);
  EXPECT_EQ(seen.Translate, 0); // forms keep the screen language

  language.EndPrintLanguage(); // nothing saved any more
  EXPECT_EQ(language.Language(), 1);
  EXPECT_EQ(seen.Changed, 2);
}

TEST_F(LanguageFolder, PrintLanguageWithoutFileOrEqualChangesNothing)
{
  InstallRealFiles();
  TLanguage language(Base(), German);
  SignalCount seen(language);
  // When the print language equals the screen language or has no file, Begin and End change
  // nothing and emit no signal.
  for (int print : {1, 4}) { // the screen language; Italian without a file
    language.SetPrintLanguage(print);
    language.BeginPrintLanguage();
    EXPECT_EQ(language.Language(), 1);
    language.EndPrintLanguage();
    EXPECT_EQ(language.Language(), 1);
  }
  EXPECT_EQ(seen.Changed, 0);
}

TEST_F(LanguageFolder, LoadingSignalsChangeAndTranslationOnlyWithApply)
{
  InstallRealFiles();
  TLanguage language(Base(), German);
  SignalCount seen(language);
  std::vector<int> order;
  QObject::connect(&language, &TLanguage::TranslateOpenForms, [&] { order.push_back(1); });
  QObject::connect(&language, &TLanguage::Changed, [&] { order.push_back(2); });

  // Without apply only Changed is emitted. With apply TranslateOpenForms comes before Changed, so
  // the order is 2, 1, 2.
  EXPECT_TRUE(language.LoadLanguage(23, false));
  EXPECT_EQ(seen.Changed, 1);
  EXPECT_EQ(seen.Translate, 0);
  EXPECT_TRUE(language.LoadLanguage(1, true));
  EXPECT_EQ(seen.Changed, 2);
  EXPECT_EQ(seen.Translate, 1);
  EXPECT_EQ(order, (std::vector<int>{2, 1, 2})); // forms first, then the other texts
}

TEST_F(LanguageFolder, MonthAndDayNamesReachDateTexts)
{
  InstallRealFiles();
  const QDate date(2026, 3, 1); // a Sunday in March
  TLanguage language(Base(), German);
  const QString german = DateToText(true, date);
  // Loading English also replaces the date names DateToText uses, so the same date now shows the
  // English month.
  language.LoadLanguage(23, false);
  const QString english = DateToText(true, date);
  EXPECT_TRUE(german.contains(QStringLiteral("März"))) << german.toStdString();
  EXPECT_TRUE(english.contains(QStringLiteral("March"))) << english.toStdString();

  // A damaged month list keeps names rather than blanking them.
  WriteLanguage(4, "[G]\r\n" + QByteArray("G1=\r\n").repeated(69) + "G70=Jan;Feb\r\n");
  // The month list in G70 has only two names where twelve are needed, so the system locale's month
  // names stay in use.
  ASSERT_TRUE(language.LoadLanguage(4, false));
  const QString march = QLocale::system().monthName(3, QLocale::LongFormat);
  EXPECT_TRUE(DateToText(true, date).contains(march)) << DateToText(true, date).toStdString();
}

// Where the system locale is C or POSIX (a fresh install, a container) long dates take the
// screen language's form.
TEST_F(LanguageFolder, LongDatesTakeTheLanguagesFormOnASystemWithoutOne)
{
  if (QLocale::system().language() != QLocale::C)
    GTEST_SKIP() << "the system locale has its own long date form";
  InstallRealFiles();
  const QDate date(2027, 5, 3);
  TLanguage language(Base(), German);
  // In the C locale the long date form comes from the loaded language file.
  EXPECT_EQ(DateToText(true, date), QStringLiteral("Montag, 3. Mai 2027"));
  language.LoadLanguage(23, false);
  EXPECT_EQ(DateToText(true, date), QStringLiteral("Monday, 3 May 2027"));
  // Clearing the language's long date form keeps later tests on the locale's form.
  SetLanguageLongDateFormat(QString());
}

TEST_F(LanguageFolder, DamagedFilesLoadWhatTheyCan)
{
  InstallRealFiles();
  // The full English file is cut and damaged below; the reference object supplies the complete E23
  // text for comparison.
  const QByteArray full = ReadFile(InstalledBase() + QStringLiteral(".xuk"));
  TLanguage reference(Base(), British);
  const QString e23 = reference.GetText('E', 23);
  ASSERT_FALSE(e23.isEmpty());

  // The bytes are computed, so every run tests the same content.
  QByteArray garbage;
  for (int i = 0; i < 4096; ++i)
    garbage.append(char((i * 7919 + 13) % 256));
  const std::vector<QByteArray> damaged = {QByteArray(),
                                           QByteArray("["),
                                           QByteArray("[E"),
                                           QByteArray("[\r\n[\r\n"),
                                           garbage,
                                           QByteArray("[E]\r\n\xff\xfe\x00\xc3", 9),
                                           full.left(full.indexOf("E24="))};
  for (std::size_t i = 0; i < damaged.size(); ++i) {
    WriteLanguage(4, damaged[i]);
    TLanguage language(Base(), British);
    // Each damaged file still loads, and every lookup, caption and block query on it must return
    // normally; their results are not checked.
    ASSERT_TRUE(language.LoadLanguage(4, true)) << i;
    for (char section : {'E', 'G', 'S'})
      for (int number = 0; number < 160; ++number)
        for (int field = 0; field < 3; ++field)
          (void)language.GetText(section, number, field);
    for (const QString &name : {QStringLiteral("E"), QStringLiteral("TFEditor")})
      if (const auto section = language.FindSection(name)) {
        (void)language.FormCaption(*section);
        (void)language.ComponentBlocks(*section);
      }
  }
  // Cut short in the middle of E24: the texts before the cut are all there.
  TLanguage cut(Base(), British);
  // Cutting 8 bytes after the start of "E24=" keeps four characters of its text, so E24 reads
  // "Plea" and nothing after it exists.
  WriteLanguage(4, full.left(full.indexOf("E24=") + 8));
  ASSERT_TRUE(cut.LoadLanguage(4, false));
  EXPECT_EQ(cut.GetText('E', 23), e23);
  EXPECT_EQ(cut.GetText('E', 24), QStringLiteral("Plea"));
  EXPECT_EQ(cut.GetText('E', 25), QString());
  EXPECT_EQ(cut.GetText('G', 55), QString());
}

TEST(LanguageCodes, NameFilesByCode)
{
  // Codes are two letters; 24, 25 and -1 all give "xx".
  EXPECT_EQ(TLanguage::LanguageCode(0), QStringLiteral("ch"));
  EXPECT_EQ(TLanguage::LanguageCode(1), QStringLiteral("de"));
  EXPECT_EQ(TLanguage::LanguageCode(15), QStringLiteral("at"));
  EXPECT_EQ(TLanguage::LanguageCode(23), QStringLiteral("uk"));
  EXPECT_EQ(TLanguage::LanguageCode(24), QStringLiteral("xx"));
  EXPECT_EQ(TLanguage::LanguageCode(25), QStringLiteral("xx"));
  EXPECT_EQ(TLanguage::LanguageCode(-1), QStringLiteral("xx"));
  ClearLanguageSettings();
  TLanguage language(QStringLiteral("/opt/q/quillet"), British);
  // Names are built from the base path and code, so a base in a folder that need not exist still
  // gives them.
  EXPECT_EQ(language.LanguageFileName(1), QStringLiteral("/opt/q/quillet.xde"));
  EXPECT_EQ(language.HelpFileName(23), QStringLiteral("/opt/q/quilletuk.rtf"));
}

TEST(LanguageSingleton, IsOneObjectReadingInstalledFiles)
{
  // GetLanguage returns one shared object, and its English file is the installed one.
  TLanguage &language = GetLanguage();
  EXPECT_EQ(&language, &GetLanguage());
  EXPECT_EQ(QFileInfo(language.LanguageFileName(23)).canonicalFilePath(),
            QFileInfo(InstalledBase() + QStringLiteral(".xuk")).canonicalFilePath());
  EXPECT_FALSE(language.GetText('E', 23).isEmpty());
}

// ---- The installed language files ---------------------------------------------------

// The texts that the system's parts ask for, by section.
const std::map<char, std::vector<std::pair<int, int>>> RequiredRanges = {
    {'E', {{1, 26}, {28, 36}, {38, 44}}},
    {'G',
     {{10, 11},
      {41, 41},
      {52, 63},
      {68, 73},
      {84, 84},
      {90, 91},
      {95, 97},
      {108, 109},
      {114, 114},
      {120, 123},
      {128, 131},
      {135, 138},
      {140, 140},
      {149, 149}}},
    {'S', {{1, 3}, {7, 7}, {9, 11}, {18, 18}, {28, 29}, {40, 40}, {43, 43}, {46, 47}}}};

using TTextNumber = std::pair<char, int>;

// Expands each inclusive range into single numbers, so {1, 26} gives E1 to E26.
std::set<TTextNumber> RequiredTexts()
{
  std::set<TTextNumber> ids;
  for (const auto &[section, ranges] : RequiredRanges)
    for (const auto &[first, last] : ranges)
      for (int n = first; n <= last; ++n)
        ids.insert({section, n});
  return ids;
}

// Every named text (gvkTextIds.h) and every GetText call with a literal section and number in
// our sources.
std::set<TTextNumber> TextsUsedInSources()
{
  // The source folders lie two levels above the test data folder.
  const QDir root(QDir::cleanPath(QStringLiteral(QUILLET_TEST_DATA "/../..")));
  // Matches GetText('X', n and a TTextId name{'X', n, capturing the letter and the number. A call
  // whose section or number is not a literal is not found.
  const QRegularExpression call(
      QStringLiteral(R"((?:GetText\(|TTextId\s+\w+\{)\s*'([A-Za-z])'\s*,\s*(\d+))"));
  std::set<TTextNumber> ids;
  for (const char *folder : {"foundation", "format", "app", "reports", "platform", "cli"}) {
    QDirIterator it(root.filePath(QLatin1String(folder)),
                    {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
      QFile file(it.next());
      // Unreadable files are skipped instead of failing the scan.
      if (!file.open(QIODevice::ReadOnly))
        continue;
      const QString source = QString::fromUtf8(file.readAll());
      for (auto match = call.globalMatch(source); match.hasNext();) {
        const QRegularExpressionMatch m = match.next();
        ids.insert({char(m.captured(1).at(0).toLatin1()), m.captured(2).toInt()});
      }
    }
  }
  return ids;
}

QStringList FormatArguments(const QString &text)
{
  // Matches printf-style placeholders with flags, width and precision, and "%%". Two texts then
  // compare by their sequence of placeholders.
  static const QRegularExpression argument(QStringLiteral(R"(%[-+ #0]*\d*(?:\.\d+)?[a-zA-Z%])"));
  QStringList arguments;
  for (auto match = argument.globalMatch(text); match.hasNext();)
    arguments << match.next().captured();
  return arguments;
}

class InstalledLanguageFile : public ::testing::TestWithParam<int>
{
protected:
  void SetUp() override
  {
    ClearLanguageSettings();
    Language = std::make_unique<TLanguage>(InstalledBase(), British);
    // Each parameter is loaded with apply set to false.
    ASSERT_TRUE(Language->LoadLanguage(GetParam(), false));
  }
  std::unique_ptr<TLanguage> Language;
};

TEST_P(InstalledLanguageFile, HoldsEveryTextInUse)
{
  std::set<TTextNumber> ids = RequiredTexts();
  std::set<TTextNumber> used = TextsUsedInSources();
  // The scan sees the named texts.
  ASSERT_TRUE(used.count({TextE::SaveChanges.Section, TextE::SaveChanges.Number}));
  // merge moves the scanned numbers into ids, which then holds both sets.
  ids.merge(used);
  for (const auto &[section, number] : ids)
    EXPECT_FALSE(Language->GetText(section, number).trimmed().isEmpty())
        << section << number << " missing in " << TLanguage::LanguageCode(GetParam()).toStdString();
}

TEST_P(InstalledLanguageFile, KeysMatchTextNumbers)
{
  for (char section : {'E', 'G', 'S'}) {
    const std::optional<TLanguageSection> found =
        Language->FindSection(QString(QLatin1Char(section)));
    ASSERT_TRUE(found) << section;
    // Line n of a section must start with its own key, such as G55=, so texts read by position
    // match their numbers.
    for (int n = 1; n <= found->Count; ++n)
      EXPECT_TRUE(Language->Line(found->Start + n - 1)
                      .startsWith(QStringLiteral("%1%2=").arg(QLatin1Char(section)).arg(n)))
          << "line for " << section << n << ": "
          << Language->Line(found->Start + n - 1).toStdString();
  }
}

TEST_P(InstalledLanguageFile, ListsHaveTheirNumberOfFields)
{
  struct ListText
  {
    char Section;
    int Number;
    int Fields;
  };
  for (const ListText &t :
       {ListText{'E', 44, 4}, ListText{'G', 69, 3}, ListText{'G', 70, 12}, ListText{'G', 71, 12},
        ListText{'G', 72, 7}, ListText{'G', 73, 7}, ListText{'G', 149, 24}, ListText{'S', 1, 8},
        ListText{'S', 2, 7}, ListText{'S', 3, 3}, ListText{'S', 7, 2}, ListText{'S', 9, 2},
        ListText{'S', 10, 2}, ListText{'S', 11, 2}, ListText{'S', 28, 7}, ListText{'S', 40, 4},
        ListText{'S', 47, 2}}) {
    // Each list text must split into exactly its number of ';' fields, and no field may be blank.
    const QStringList fields = Language->GetText(t.Section, t.Number).split(QLatin1Char(';'));
    EXPECT_EQ(fields.size(), t.Fields) << t.Section << t.Number;
    for (const QString &field : fields)
      EXPECT_FALSE(field.trimmed().isEmpty()) << t.Section << t.Number;
  }
}

// The name generator names the tests "de" and "uk" instead of by parameter index.
INSTANTIATE_TEST_SUITE_P(GermanAndEnglish, InstalledLanguageFile, ::testing::Values(1, 23),
                         [](const auto &info) {
                           return TLanguage::LanguageCode(info.param).toStdString();
                         });

TEST(InstalledLanguageFiles, GiveEveryTextTheSameFormatArguments)
{
  ClearLanguageSettings();
  TLanguage german(InstalledBase(), German);
  TLanguage english(InstalledBase(), British);
  // The stored choices were cleared, so the German and British locales pick 1 and 23.
  ASSERT_EQ(german.Language(), 1);
  ASSERT_EQ(english.Language(), 23);
  for (char section : {'E', 'G', 'S'}) {
    const auto de = german.FindSection(QString(QLatin1Char(section)));
    const auto uk = english.FindSection(QString(QLatin1Char(section)));
    ASSERT_TRUE(de && uk) << section;
    EXPECT_EQ(de->Count, uk->Count) << section;
    // Looping to the larger count also checks the extra texts of the longer file, which must then
    // have no placeholders, since the missing text gives an empty list.
    for (int n = 1; n <= std::max(de->Count, uk->Count); ++n)
      EXPECT_EQ(FormatArguments(german.GetText(section, n)),
                FormatArguments(english.GetText(section, n)))
          << section << n;
  }
}

} // namespace
