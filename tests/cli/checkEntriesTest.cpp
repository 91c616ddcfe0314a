/*
 * Runs the command-line program's check command with --entries on small meet files and checks the
 * entry problems it reports, as text lines and as JSON, and its exit codes. ProblemMeet holds
 * exactly three entry problems, and CleanMeet derives a meet without them by replacing text, so
 * both depend on the exact substrings those replacements look for. Each run goes through the
 * fixture's RunCli on files written under Path, except in the last test, which starts a copy of
 * the program from a folder of its own.
 */
#include "tests/cli/cliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace {

// A long past deadline, a time that misses the qualifying time and a relay with one leg
// of two.
const char ProblemMeet[] =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<AQUON>\n"
    " <VERSION>01.03.0007</VERSION>\n"
    " <COMPETITIONS>\n"
    "  <COMPETITION>\n"
    "   <NAME>Cup</NAME><PL>50</PL><DEADLINE>20200101</DEADLINE>\n"
    "   <PERIODS>\n"
    "    <PERIOD><NUM>1</NUM><DATE>20200110</DATE><EVENTS>\n"
    "     <EVENT id=\"11\"><NUM>3</NUM><DIS>100</DIS><STR>FR</STR><SEX>M</SEX><CATS>\n"
    "      <CAT id=\"1\"><MIN>2000</MIN><MAX>2010</MAX><LCT>L00h01:05.00</LCT></CAT>\n"
    "     </CATS></EVENT>\n"
    "     <EVENT id=\"12\"><NUM>4</NUM><DIS>50</DIS><STR>FR</STR><SEX>M</SEX>"
    "<DISCNT>2</DISCNT></EVENT>\n"
    "    </EVENTS></PERIOD>\n"
    "   </PERIODS>\n"
    "   <CLUBS>\n"
    "    <CLUB><NAME>SC Aqua</NAME>\n"
    "     <PERSONS>\n"
    "      <PERSON id=\"1\"><NAME>Meyer</NAME><FNAME>Tom</FNAME><SEX>M</SEX><YOB>2005</YOB>\n"
    "       <ENTRIES><ENTRY><EID>11</EID><TIME>E00h01:06.00</TIME></ENTRY></ENTRIES>\n"
    "      </PERSON>\n"
    "     </PERSONS>\n"
    "     <RELAYS>\n"
    "      <RELAY id=\"1\"><NAME>Team A</NAME><SEX>M</SEX><ENTRIES><ENTRY><EID>12</EID>"
    "<POSITIONS><POSITION><NUM>1</NUM><PID>1</PID></POSITION></POSITIONS></ENTRY></ENTRIES>"
    "</RELAY>\n"
    "     </RELAYS>\n"
    "    </CLUB>\n"
    "   </CLUBS>\n"
    "  </COMPETITION>\n"
    " </COMPETITIONS>\n"
    "</AQUON>\n";

// Each replacement removes one problem: no deadline, an entry time of 1:04.00 that beats the
// 1:05.00 limit, a second relay leg, and a second person Roth so that the added leg's PID 2 refers
// to someone.
QByteArray CleanMeet()
{
  QByteArray meet = ProblemMeet;
  meet.replace("<DEADLINE>20200101</DEADLINE>", "");
  meet.replace("E00h01:06.00", "E00h01:04.00");
  meet.replace("<PID>1</PID></POSITION>",
               "<PID>1</PID></POSITION><POSITION><NUM>2</NUM><PID>2</PID></POSITION>");
  meet.replace("</PERSON>\n", "</PERSON>\n<PERSON id=\"2\"><NAME>Roth</NAME><SEX>M</SEX>"
                              "<YOB>2004</YOB></PERSON>\n");
  return meet;
}

TEST_F(CliTest, CheckEntriesPrintsOneWarningLinePerProblem)
{
  WriteBytes(Path("meet.aqe"), ProblemMeet);
  const TCliRun run = RunCli({"check", "--entries", Path("meet.aqe")});
  EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
  const QStringList lines = run.Out.split('\n', Qt::SkipEmptyParts);
  // Three warnings in the order deadline, qualifying time, relay legs, then one summary line.
  ASSERT_EQ(lines.size(), 4) << run.Out.toStdString();
  EXPECT_TRUE(lines[0].startsWith("warning: [deadline] The entry deadline ("))
      << run.Out.toStdString();
  // The swimmer is shown as surname, first name and a two-digit year of birth, 2005 giving 05; the
  // event text contains the 100m distance.
  EXPECT_TRUE(lines[1].startsWith("warning: [qualifying-time] SC Aqua, Meyer Tom, 05: event 3 ("))
      << run.Out.toStdString();
  EXPECT_TRUE(
      lines[1].endsWith("the entry time 1:06.00 is slower than the qualifying time 1:05.00."))
      << run.Out.toStdString();
  EXPECT_TRUE(lines[1].contains("100m")) << run.Out.toStdString();
  // Only the first 60 characters are compared; the relay event text is built from the leg count
  // and the leg distance, 2 x 50m.
  EXPECT_EQ(
      lines[2].left(60),
      QStringLiteral("warning: [relay-legs] SC Aqua, relay Team A: event 4 (2 x 50m").left(60));
  EXPECT_TRUE(lines[2].endsWith("only 1 of 2 legs has a swimmer.")) << run.Out.toStdString();
  EXPECT_EQ(lines[3], Path("meet.aqe") + ": 0 errors, 0 warnings, 3 entry problems");
}

TEST_F(CliTest, CheckEntriesAsJson)
{
  WriteBytes(Path("meet.aqe"), ProblemMeet);
  const TCliRun run = RunCli({"check", Path("meet.aqe"), "--entries", "--json"});
  EXPECT_EQ(run.ExitCode, 1) << run.Err.toStdString();
  QJsonParseError error;
  const QJsonDocument json = QJsonDocument::fromJson(run.Out.toUtf8(), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError) << run.Out.toStdString();
  const QJsonObject result = json.object();
  EXPECT_EQ(result["errors"].toArray().size(), 0);
  EXPECT_EQ(result["warnings"].toArray().size(), 0);
  const QJsonArray problems = result["entryProblems"].toArray();
  ASSERT_EQ(problems.size(), 3);

  const QJsonObject deadline = problems[0].toObject();
  EXPECT_EQ(deadline["kind"].toString(), "deadline");
  // The deadline problem concerns the whole meet, so its event is 0 and it carries no person.
  EXPECT_EQ(deadline["event"].toInt(), 0);
  EXPECT_FALSE(deadline.contains("person"));

  const QJsonObject time = problems[1].toObject();
  EXPECT_EQ(time["kind"].toString(), "qualifying-time");
  EXPECT_EQ(time["club"].toString(), "SC Aqua");
  EXPECT_EQ(time["person"].toString(), "Meyer Tom, 05");
  EXPECT_FALSE(time.contains("relay"));
  EXPECT_EQ(time["event"].toInt(), 3);
  EXPECT_TRUE(time["message"].toString().contains("1:05.00"));

  const QJsonObject relay = problems[2].toObject();
  EXPECT_EQ(relay["kind"].toString(), "relay-legs");
  EXPECT_EQ(relay["relay"].toString(), "Team A");
  EXPECT_EQ(relay["event"].toInt(), 4);
}

TEST_F(CliTest, CheckEntriesExitCodes)
{
  WriteBytes(Path("clean.aqe"), CleanMeet());
  WriteBytes(Path("problems.aqe"), ProblemMeet);
  WriteBytes(Path("broken.aqe"), "<AQUON><COMPETITIONS></CLUBS></COMPETITIONS></AQUON>\n");
  // Exit code 0 means no problems, 1 means entry problems or file errors, and 2 means the command
  // itself failed, as for a missing file or a repeated --entries option.
  const struct
  {
    QStringList Args;
    int ExitCode;
  } cases[] = {
      {{"check", "--entries", Path("clean.aqe")}, 0},
      {{"check", "--entries", "--json", Path("clean.aqe")}, 0},
      {{"check", Path("problems.aqe")}, 0}, // entries are checked only when asked
      {{"check", "--entries", Path("problems.aqe")}, 1},
      {{"check", "--entries", Path("broken.aqe")}, 1},
      {{"check", "--entries", "--json", Path("broken.aqe")}, 1},
      {{"check", "--entries", Path("missing.aqe")}, 2},
      {{"check", "--entries", "--entries", Path("clean.aqe")}, 2},
  };
  // Each case must end normally, not by a crash, with its exit code; both outputs are printed on
  // failure.
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TCliRun run = RunCli(c.Args);
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << run.Out.toStdString() << run.Err.toStdString();
  }
  const TCliRun clean = RunCli({"check", "--entries", "--json", Path("clean.aqe")});
  // A clean meet still prints an empty entryProblems array, and the broken file reports its errors
  // in the errors array.
  EXPECT_EQ(QJsonDocument::fromJson(clean.Out.toUtf8())["entryProblems"].toArray().size(), 0);
  const TCliRun broken = RunCli({"check", "--entries", "--json", Path("broken.aqe")});
  EXPECT_GT(QJsonDocument::fromJson(broken.Out.toUtf8())["errors"].toArray().size(), 0)
      << broken.Out.toStdString();
}

// A program copied away from its data folder says what it misses instead of printing empty
// messages.
TEST_F(CliTest, CheckEntriesWithoutLanguageFileSaysSo)
{
  // The copy sits in a folder without the language file, so it must fail with exit code 2, name
  // the missing file on stderr and print no warnings; the wait allows 60 s.
  QDir().mkpath(Path("bare"));
  const QString program = Path("bare/quillet-cli");
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_BIN_DIR "/quillet-cli"), program));
  WriteBytes(Path("meet.aqe"), ProblemMeet);
  QProcess process;
  process.start(program, {"check", "--entries", Path("meet.aqe")});
  ASSERT_TRUE(process.waitForFinished(60000));
  EXPECT_EQ(process.exitCode(), 2);
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_TRUE(err.contains("quillet.xuk")) << err.toStdString();
  EXPECT_FALSE(QString::fromUtf8(process.readAllStandardOutput()).contains("warning: ["));
}

} // namespace
