/*
 * Tests that the settings registry is consistent and that typed settings read and write the same
 * INI text as before. The registry tests walk AllSettings(): one checks that names equal apart
 * from case agree on form and default, the other counts the declarations in the settings header.
 * The file tests use a fixture that gives each test a fresh temporary directory. They either write
 * through TGvkIniFile and compare the raw bytes, or write raw bytes and read them back through
 * ReadSetting.
 */
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkSettings.h"
#include "tests/testFiles.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Builds the failure text for a setting, such as `[Config] IsLenEvent (form 1, default "0")`, so a
// failing assertion names both clashing entries.
std::string Describe(const TSettingInfo &info)
{
  return QStringLiteral("[%1] %2 (form %3, default \"%4\")")
      .arg(info.Section, info.Key)
      .arg(int(info.Form))
      .arg(info.Default)
      .toStdString();
}

// Section and key names match without regard to case in the file, so "Config/IsLenEvent" and
// "config/islenevent" are one setting: both must read the same type with the same default.
TEST(SettingsRegistry, OnePairHasOneTypeAndOneDefault)
{
  std::map<std::pair<QString, QString>, TSettingInfo> first;
  for (const TSettingInfo &info : AllSettings()) {
    ASSERT_FALSE(info.Section.isEmpty()) << Describe(info);
    ASSERT_FALSE(info.Key.isEmpty()) << Describe(info);
    // Keys are lowercased so that differently cased spellings collide. try_emplace keeps the first
    // entry, and added is false only for a later duplicate, which is then checked against that
    // first entry.
    const auto [at, added] = first.try_emplace({info.Section.toLower(), info.Key.toLower()}, info);
    if (added)
      continue;
    EXPECT_EQ(at->second.Form, info.Form) << Describe(at->second) << " and " << Describe(info);
    EXPECT_EQ(at->second.Default, info.Default)
        << Describe(at->second) << " and " << Describe(info);
  }
}

// A setting declared with a fixed section and key but left out of the registry would escape
// the check above.
TEST(SettingsRegistry, ListsEverySettingOfTheHeader)
{
  // The header is found from the test data directory, so this test depends on the source tree's
  // layout.
  QFile header(QStringLiteral(QUILLET_TEST_DATA "/../../foundation/gvkSettings.h"));
  ASSERT_TRUE(header.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(header.readAll());
  // Captures the name of each `inline constexpr TSetting<...> Name{` declaration. Declarations
  // written in any other form are not counted.
  static const QRegularExpression declaration(
      QStringLiteral(R"(inline constexpr TSetting<[^>]*> (\w+)\{)"));
  QStringList names;
  for (auto match = declaration.globalMatch(text); match.hasNext();)
    names << match.next().captured(1);
  // Without this, a pattern that matched nothing would still pass if the registry were also empty.
  ASSERT_FALSE(names.isEmpty());
  // Only the counts are compared. The joined names are printed so a mismatch can be traced by
  // hand.
  EXPECT_EQ(qsizetype(AllSettings().size()), names.size()) << names.join(u' ').toStdString();
}

// QTemporaryDir removes its directory when the fixture is destroyed, so tests never see each
// other's files.
class SettingsFileForm : public ::testing::Test
{
protected:
  QTemporaryDir Dir;
  QString Path() const { return Dir.filePath(QStringLiteral("quillet.INI")); }
};

// The typed names write what earlier versions wrote: a settings file keeps its meaning in
// both directions.
TEST_F(SettingsFileForm, TypedWritesGiveTheStoredTextOfEarlierVersions)
{
  {
    // The inner block ends the file object's lifetime before the bytes are read, so the
    // expectation describes what it leaves on disk.
    TGvkIniFile ini(Path());
    WriteSetting(ini, Settings::Language::Screen, 23);
    WriteSetting(ini, Settings::Editor::LenEvent, true);
    WriteSetting(ini, Settings::Editor::OpenFolder, QStringLiteral("/meets"));
    WriteSetting(ini, Settings::Editor::RecentFile(2), QStringLiteral("/meets/a.aqz"));
    WriteSetting(ini, Settings::Editor::RecentCompetition(2), 4);
    WriteSetting(ini, Settings::Forms::Placement(QStringLiteral("FEditor")),
                 QStringLiteral("1,2,3,4,0"));
    WriteSetting(ini, Settings::Report::LeftFoot(QStringLiteral("TdlgPrnEvents")),
                 QStringLiteral("one\r\ntwo"));
    WriteSetting(ini, Settings::EventsReport::DoFinals, false);
  }
  // Booleans are stored as 1 and 0. The two-line footer is split on CRLF into a count,
  // PrnLeftFootXX=2, and lines numbered 000 and 001. DoFinals shares the [TdlgPrnEvents] section
  // with the report footer.
  EXPECT_EQ(ReadBytes(Path()).toStdString(), std::string("[Config]\n"
                                                         "lbxLanguage=23\n"
                                                         "IsLenEvent=1\n"
                                                         "[main]\n"
                                                         "openPath=/meets\n"
                                                         "[RecentFiles]\n"
                                                         "File2=/meets/a.aqz\n"
                                                         "Competition2=4\n"
                                                         "[Windows]\n"
                                                         "FEditor=1,2,3,4,0\n"
                                                         "[TdlgPrnEvents]\n"
                                                         "PrnLeftFootXX=2\n"
                                                         "PrnLeftFoot000=one\n"
                                                         "PrnLeftFoot001=two\n"
                                                         "chkDoFinals=0\n"));
}

TEST_F(SettingsFileForm, ReadsAFileOfEarlierVersionsAndDefaultsWhereItIsSilent)
{
  // Section and key cases differ from what the writer produces, so these reads also test
  // case-insensitive lookup.
  WriteBytes(Path(), QByteArray("[config]\n"
                                "LBXLANGUAGE=1\n"
                                "[Main]\n"
                                "ActShowTips=0\n"
                                "pgcMain=x\n"
                                "[Printer]\n"
                                "PreviewProzent=150\n"
                                "[TdlgPrnEntries]\n"
                                "PrnMargin=1;2;3;4;1;0;0;0;1200;500\n"));
  const TGvkIniFile ini(Path());
  EXPECT_EQ(ReadSetting(ini, Settings::Language::Screen), 1);
  // Absent from the file, so the declared default of -1 is returned.
  EXPECT_EQ(ReadSetting(ini, Settings::Language::Print), -1);
  EXPECT_FALSE(ReadSetting(ini, Settings::Editor::ShowTips));
  // The file holds pgcMain=x, yet the expected result is the declared default.
  EXPECT_EQ(ReadSetting(ini, Settings::Editor::Page), Settings::Editor::Page.Default);
  EXPECT_TRUE(ReadSetting(ini, Settings::Editor::AskRegisterExtension));
  EXPECT_EQ(ReadSetting(ini, Settings::Printer::PreviewPercent), 150);
  // An explicit third argument supplies the fallback in place of the declared default.
  EXPECT_EQ(ReadSetting(ini, Settings::Printer::Current, QStringLiteral("pdf")),
            QStringLiteral("pdf"));
  EXPECT_EQ(ReadSetting(ini, Settings::Report::Margin(QStringLiteral("TdlgPrnEntries"))),
            QStringLiteral("1;2;3;4;1;0;0;0;1200;500"));
  // Neither Fonts nor Images is in the file: Fonts falls back to "None" and Images to an empty
  // string.
  EXPECT_EQ(ReadSetting(ini, Settings::Report::Fonts(QStringLiteral("TdlgPrnEntries"))),
            QStringLiteral("None"));
  EXPECT_EQ(ReadSetting(ini, Settings::Report::Images(QStringLiteral("TdlgPrnEntries"))),
            QString());
}

} // namespace
