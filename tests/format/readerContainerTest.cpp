/*
 * Checks how TAquon::LoadFromFile opens meets packed in zip containers: every container extension,
 * a scrambled archive, marked files that are no scrambled archive, archives with no or two meet
 * entries, an entry in a subfolder, an entry whose path leads out of its folder, plain text under
 * a container name, and an entry size limit taken from the settings. Before each test the fixture
 * points TMPDIR at a private folder, and after it restores the variable. TearDown fails any test
 * that leaves an entry in that folder, so every unpacking path must clean up, even when it refuses
 * the input. ZippedMeet and ExpectMeet give each test the same archive and the same check of the
 * loaded tree.
 */
#include "format/aquon.h"
#include "format/gvkZip.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkSettings.h"
#include "tests/format/readerTestSupport.h"
#include "tests/format/zipTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

// Declared as ISO-8859-1, with the byte \xFC and the &amp; entity in the club name. ExpectMeet
// only passes when the reader honours both the declared set and the entity.
const QByteArray Meet = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                        "<AQUON>\n"
                        " <VERSION>01.03.0007</VERSION>\n"
                        " <CLUBS>\n"
                        "  <CLUB><NAME>M\xFC"
                        "ller &amp; Sons</NAME></CLUB>\n"
                        " </CLUBS>\n"
                        "</AQUON>\n";

// Every container is unpacked below TMPDIR, which points to a private folder here, so
// that each test can see that nothing is left behind.
class ReaderContainer : public ZipFolderTest
{
protected:
  void SetUp() override
  {
    // Kept so that TearDown can put the caller's TMPDIR back after the test.
    FSavedTmpDir = qgetenv("TMPDIR");
    ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("tmp"))));
    qputenv("TMPDIR", Path(QStringLiteral("tmp")).toLocal8Bit());
  }
  void TearDown() override
  {
    // Hidden entries count too, so a dot file left behind by unpacking also fails the test.
    EXPECT_TRUE(QDir(Path(QStringLiteral("tmp")))
                    .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)
                    .isEmpty())
        << "temporary files left behind";
    qputenv("TMPDIR", FSavedTmpDir);
  }

  // With a picture beside the meet, the archive is larger than the 1024 bytes that
  // scrambling transforms at either end.
  QString ZippedMeet(const QString &name)
  {
    return CompressFiles(name, {{QStringLiteral("meet.aqe"), Meet},
                                {QStringLiteral("logo.bin"), SampleBytes(3000, 7)}});
  }

  // Each step is checked, so that a damaged tree fails the test instead of crashing.
  static void ExpectMeet(const TAquon &document)
  {
    // A failed ASSERT in this void helper returns only from the helper. The calling test still
    // runs its own checks afterwards.
    ASSERT_TRUE(document.Root());
    EXPECT_TRUE(document.Errors().isEmpty()) << document.Errors().join('\n').toStdString();
    const TAqnMembers clubs = document.Root()->Members(aqtCLUBS);
    ASSERT_FALSE(clubs.IsEmpty());
    EXPECT_EQ((*clubs.begin())->GetText(aqtNAME), QStringLiteral(u"Müller & Sons"));
  }

private:
  QByteArray FSavedTmpDir;
};

TEST_F(ReaderContainer, ZippedFilesOfEveryContainerExtension)
{
  // MEET.AQZ checks that container extensions are recognised in upper case as well.
  for (const char *name :
       {"meet.aqz", "meet.zip", "meet.aqb", "meet.gvt", "meet.dnf", "MEET.AQZ"}) {
    SCOPED_TRACE(name);
    const QString archive = ZippedMeet(QString::fromLatin1(name));
    TAquon document;
    // The entry is unpacked below TMPDIR into a file without a name: nothing can be found
    // there even while it is read (and so nothing after a kill).
    bool namedHere = false;
    int reports = 0;
    // The progress callback runs while the entry is being read, so every report samples the
    // temporary folder at that moment.
    document.LoadFromFile(archive, [&](int) {
      ++reports;
      namedHere =
          namedHere || !QDir(Path(QStringLiteral("tmp")))
                            .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    });
    ExpectMeet(document);
    // At least one report is needed, or namedHere would never have been sampled and the check
    // below would prove nothing.
    EXPECT_GT(reports, 0);
    EXPECT_FALSE(namedHere);
    EXPECT_FALSE(document.IsDunelle());
    // FileName holds only the archive's name, not the folder that Path put it in.
    EXPECT_EQ(document.FileName(), QString::fromLatin1(name));
  }
}

TEST_F(ReaderContainer, ScrambledContainer)
{
  const QString archive = ZippedMeet(QStringLiteral("meet.dnf"));
  ScrambleFile(archive);
  TAquon document;
  document.LoadFromFile(archive);
  ExpectMeet(document);
  // IsDunelle is true only here, while the unscrambled containers of the previous test report
  // false.
  EXPECT_TRUE(document.IsDunelle());
}

TEST_F(ReaderContainer, ScrambledMarkOnWhatIsNoScrambledArchiveIsAnError)
{
  const QString shortFile = Path(QStringLiteral("short.dnf"));
  // This file has the two mark bytes followed by 600 filler bytes, so it is shorter than the 1024
  // bytes that scrambling transforms at either end.
  WriteBytes(shortFile, QByteArray("\xAF\xB5") + QByteArray(600, 'x'));
  // A plain archive whose first bytes were changed by hand unscrambles into no archive.
  const QString markedByHand = ZippedMeet(QStringLiteral("marked.dnf"));
  QByteArray bytes = ReadBytes(markedByHand);
  bytes[0] = char(0xAF);
  bytes[1] = char(0xB5);
  WriteBytes(markedByHand, bytes);
  for (const QString &archive : {shortFile, markedByHand}) {
    SCOPED_TRACE(archive.toStdString());
    TAquon document;
    document.LoadFromFile(archive);
    // Both files carry the mark, yet neither yields an archive. Each must give no tree and exactly
    // one error, and TearDown still requires the temporary folder to be empty.
    EXPECT_EQ(document.Root(), nullptr);
    EXPECT_EQ(document.Errors().size(), 1);
  }
}

TEST_F(ReaderContainer, ExactlyOneAquonEntryIsRequired)
{
  // The first archive has no .aqe entry, and the second has two, one of them upper case in a
  // subfolder. Both cases must give the same message.
  const QMap<QString, QByteArray> contents[] = {
      {{QStringLiteral("readme.txt"), "no meet"}},
      {{QStringLiteral("a.aqe"), Meet}, {QStringLiteral("sub/b.AQE"), Meet}},
  };
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const QString archive = CompressFiles(QStringLiteral("c%1.aqz").arg(i), contents[i]);
    TAquon document;
    document.LoadFromFile(archive);
    EXPECT_EQ(document.Root(), nullptr);
    EXPECT_EQ(document.Errors(), QStringList{".AQZ File should contain one .AQE - file !"});
  }
}

TEST_F(ReaderContainer, AquonEntryInASubfolderIsRead)
{
  const QString archive =
      CompressFiles(QStringLiteral("nested.aqz"), {{QStringLiteral("inner/deep/meet.aqe"), Meet}});
  TAquon document;
  document.LoadFromFile(archive);
  ExpectMeet(document);
}

TEST_F(ReaderContainer, EntryLeadingOutsideTheFolderIsRefused)
{
  const QString archive = Path(QStringLiteral("evil.aqz"));
  // Python's zipfile stores the name '../evil.aqe' as given, so the archive holds an entry that
  // points one folder above wherever it is unpacked.
  const TToolRun made = RunPython(QStringLiteral("import sys, zipfile\n"
                                                 "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                                                 "    z.writestr('../evil.aqe', sys.argv[2])\n"),
                                  {archive, QString::fromLatin1(Meet)});
  ASSERT_EQ(made.ExitCode, 0) << made.Output.toStdString();
  TAquon document;
  document.LoadFromFile(archive);
  EXPECT_EQ(document.Root(), nullptr);
  ASSERT_EQ(document.Errors().size(), 1);
  // No file named by the entry may appear in the test folder.
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("evil.aqe"))));
}

TEST_F(ReaderContainer, PlainTextWithAContainerExtensionIsAnError)
{
  const QString archive = Path(QStringLiteral("plain.aqz"));
  WriteBytes(archive, Meet);
  TAquon document;
  document.LoadFromFile(archive);
  EXPECT_EQ(document.Root(), nullptr);
  EXPECT_EQ(document.Errors().size(), 1);
}

// The entry limit comes from the settings (in megabytes): a meet larger than a lowered
// limit is refused with a clear error, the default takes it, and values below 1 keep it.
TEST_F(ReaderContainer, EntryLimitComesFromTheSettings)
{
  QByteArray large = Meet;
  const QByteArray club = "  <CLUB><NAME>Schwimmverein Nummer zwei</NAME></CLUB>\n";
  // 5 << 19 is 2,621,440 bytes. The club line is 54 bytes, so 48,545 copies are inserted and the
  // meet grows to about 2.5 MB. That is refused under a limit of 2 and taken under 3.
  large.insert(large.indexOf("</CLUBS>"), club.repeated((5 << 19) / club.size()));
  ASSERT_GT(large.size(), 2 << 20);
  ASSERT_LT(large.size(), 3 << 20);
  const QString archive =
      CompressFiles(QStringLiteral("large.aqz"), {{QStringLiteral("meet.aqe"), large}});
  const QString section = Settings::Reading::MaxEntryMB.Section,
                key = Settings::Reading::MaxEntryMB.Key;
  // The value "0", the value "-5" and the non-number "lots" must all behave like a missing key and
  // keep the default, which accepts this meet.
  const struct
  {
    const char *Value; // nullptr: the key is missing
    bool Refused;
  } cases[] = {{"2", true},  {"3", false},  {nullptr, false},
               {"0", false}, {"-5", false}, {"lots", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Value ? c.Value : "missing");
    // The key is written before ReadLimitsFromSettings runs, so each case reads its own value.
    if (c.Value)
      SettingsFile().WriteString(section, key, QString::fromLatin1(c.Value));
    else
      SettingsFile().DeleteKey(section, key);
    TAquon document;
    // The limits are applied during LoadFromFile, so they are set first.
    document.SetReadLimits(ReadLimitsFromSettings());
    document.LoadFromFile(archive);
    if (c.Refused) {
      EXPECT_EQ(document.Root(), nullptr);
      ASSERT_EQ(document.Errors().size(), 1);
      EXPECT_TRUE(document.Errors()[0].contains(QStringLiteral("too large")))
          << document.Errors()[0].toStdString();
    } else {
      ASSERT_TRUE(document.Root());
      EXPECT_TRUE(document.Errors().isEmpty()) << document.Errors().join('\n').toStdString();
    }
    // A refused entry must also leave nothing behind in the temporary folder.
    EXPECT_TRUE(QDir(Path(QStringLiteral("tmp")))
                    .isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
  }
  // Removes the key so that later tests read the default.
  SettingsFile().DeleteKey(section, key);
}

TEST_F(ReaderContainer, PlainFileIsReadDirectly)
{
  const QString file = Path(QStringLiteral("meet.aqe"));
  WriteBytes(file, Meet);
  TAquon document;
  // A plain .aqe file is parsed directly, without being unpacked below TMPDIR.
  document.LoadFromFile(file);
  ExpectMeet(document);
  EXPECT_EQ(document.FileName(), QStringLiteral("meet.aqe"));
}

} // namespace
