/*
 * Runs the command line end to end on files in each test's temporary folder to check generate and
 * convert. The tests check that generate depends only on its options and seed, that option values
 * may follow an equals sign, that every command has help, and how convert picks the output format
 * from the target's extension. They also cover convert on broken input and on an unwritable
 * target. Outputs are compared as raw bytes read back from disk. Folder listings taken before and
 * after each convert show exactly which files a run added.
 */
#include "tests/cli/cliTestSupport.h"

#include <QDir>
#include <QFile>

namespace {

TEST_F(CliTest, GenerateIsDeterministicPerSeed)
{
  const QByteArray first = ReadBytes(Generate("a.aqe", 4, 80, 20, 42));
  const QByteArray again = ReadBytes(Generate("b.aqe", 4, 80, 20, 42));
  // The same counts with seed 43 instead of 42 must change the bytes, so the seed really takes
  // part.
  const QByteArray other = ReadBytes(Generate("c.aqe", 4, 80, 20, 43));
  // More than 10000 bytes shows that 80 persons and 20 events were written, not an empty frame.
  EXPECT_GT(first.size(), 10000);
  EXPECT_EQ(first, again);
  EXPECT_NE(first, other);
  EXPECT_TRUE(first.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"));
  // Letters outside the declared character set survive as character references.
  EXPECT_TRUE(first.contains("&#")) << "Ł, Ω and the like";
  EXPECT_TRUE(first.contains("&amp;")) << "the club named with an ampersand";
}

TEST_F(CliTest, OptionsTakeTheirValueAfterAnEqualsSignToo)
{
  // The spaced form, made through Generate, is the reference that the equals form must match byte
  // for byte.
  const QByteArray spaced = ReadBytes(Generate("a.aqe", 2, 10, 5, 7));
  const TCliRun run =
      RunCli({"generate", Path("b.aqe"), "--clubs=2", "--persons=10", "--events=5", "--seed=7"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(ReadBytes(Path("b.aqe")), spaced);
}

TEST_F(CliTest, EveryCommandHasItsOwnHelp)
{
  for (const char *command : {"check", "info", "convert", "generate"}) {
    SCOPED_TRACE(command);
    const TCliRun run = RunCli({command, "--help"});
    EXPECT_EQ(run.ExitCode, 0);
    EXPECT_TRUE(run.Out.startsWith(QStringLiteral("Usage: quillet-cli %1").arg(command)))
        << run.Out.toStdString();
    EXPECT_TRUE(run.Out.contains("--help")) << run.Out.toStdString();
  }
}

TEST_F(CliTest, ConvertRefusesAFileWithErrorsAndWritesNothing)
{
  // CLUBS is closed inside COMPETITIONS without ever being opened, so the XML is malformed.
  WriteBytes(Path("broken.aqe"), "<AQUON><COMPETITIONS></CLUBS></COMPETITIONS></AQUON>\n");
  const TCliRun run = RunCli({"convert", Path("broken.aqe"), Path("out.aqe")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains("nothing was written")) << run.Err.toStdString();
  EXPECT_FALSE(QFile::exists(Path("out.aqe")));
}

TEST_F(CliTest, ConvertIntoAMissingFolderFailsWithAMessage)
{
  const QString original = Generate("meet.aqe", 1, 5, 3, 1);
  const TCliRun run = RunCli({"convert", original, Path("no/such/folder/out.aqe")});
  EXPECT_FALSE(run.Crashed);
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.startsWith("quillet-cli: ")) << run.Err.toStdString();
}

// The name given is the name written, its extension decides the format, and any other
// extension is a usage error that writes nothing.
TEST_F(CliTest, ConvertWritesExactlyTheNameGivenInTheFormatOfItsExtension)
{
  const QString original = Generate("meet.aqe", 2, 12, 4, 5);
  struct TCase
  {
    const char *Out;
    int Exit;
    const char *Starts; // the first bytes written; null when nothing may be written
  };
  // Successful cases name the expected first bytes: an XML prolog or a zip local header signature.
  // UPPER.AQE shows that the extension match ignores case, and .zip and .gvt also give a zip. Exit
  // 2 covers no extension, an unknown one and an empty one after the dot.
  const TCase cases[] = {
      {"out.aqe", 0, "<?xml"},   {"out.aqz", 0, "PK\x03\x04"},   {"report.zip", 0, "PK\x03\x04"},
      {"UPPER.AQE", 0, "<?xml"}, {"other.gvt", 0, "PK\x03\x04"}, {"notes", 2, nullptr},
      {"notes.txt", 2, nullptr}, {"trailing.", 2, nullptr},
  };
  // An unrelated file beside the target that an extension change would have replaced.
  WriteBytes(Path("report.aqe"), "mine");
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Out);
    const QString out = Path(c.Out);
    // Taking the listing before each run lets the case check that success adds exactly one file
    // and refusal adds none.
    const QStringList before = QDir(Path(".")).entryList(QDir::Files);
    const TCliRun run = RunCli({"convert", original, out});
    EXPECT_EQ(run.ExitCode, c.Exit) << run.Err.toStdString();
    if (c.Starts) {
      EXPECT_EQ(run.Out, "wrote " + out + "\n");
      EXPECT_TRUE(ReadBytes(out).startsWith(c.Starts));
      EXPECT_EQ(QDir(Path(".")).entryList(QDir::Files).size(), before.size() + 1);
    } else {
      EXPECT_TRUE(run.Out.isEmpty()) << run.Out.toStdString();
      EXPECT_TRUE(run.Err.contains(".aqe")) << run.Err.toStdString();
      EXPECT_EQ(QDir(Path(".")).entryList(QDir::Files), before);
    }
  }
  EXPECT_EQ(ReadBytes(Path("report.aqe")), "mine");
}

TEST_F(CliTest, AFailedConvertPrintsNoWrote)
{
  const QString original = Generate("meet.aqe", 1, 5, 3, 1);
  // The input reads fine and only the write fails, so the exit code is 1 rather than the usage
  // error 2.
  const TCliRun run = RunCli({"convert", original, Path("missing/out.aqz")});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_FALSE(run.Out.contains("wrote")) << run.Out.toStdString();
}

} // namespace
