// quillet-cli report: the entries report and the programme as PDF and HTML files, its
// argument errors, and nothing written when it cannot work.
#include "tests/cli/cliTestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>

namespace {

const QString Meet = QStringLiteral(QUILLET_TEST_DATA "/app/totals.aqe");

// The text of a PDF file, or an empty text without pdftotext.
QString PdfText(const QString &pdf)
{
  const QString tool = QStandardPaths::findExecutable(QStringLiteral("pdftotext"));
  if (tool.isEmpty())
    return {};
  QProcess process;
  process.start(tool, {pdf, QStringLiteral("-")});
  process.waitForFinished(60000);
  return QString::fromUtf8(process.readAllStandardOutput());
}

class ReportCommand : public CliTest
{
};

} // namespace

TEST_F(ReportCommand, WrongArgumentsWriteNothing)
{
  const QString out = Path(QStringLiteral("out.pdf"));
  const struct
  {
    QStringList Args;
    const char *Message;
  } cases[] = {
      {{"report"}, "report"},
      {{"report", "results", Meet, "--pdf", out}, "entries or events"},
      {{"report", "entries", Meet}, "--pdf OUT or --html OUT"},
      {{"report", "entries", Meet, "--pdf", out, "--html", out + ".htm"},
       "--pdf OUT or --html OUT"},
      {{"report", "entries", Path("missing.aqe"), "--pdf", out}, "missing.aqe"},
      {{"report", "entries", Meet, "--pdf", out, "--competition", "2"}, "1 competition"},
      {{"report", "entries", Meet, "--pdf", out, "--competition", "0"}, "--competition"},
      {{"report", "events", Meet, "--pdf", out, "--language", "xx"}, "unknown language"},
      {{"report", "entries", Meet, "--pdf", out, "--club", "NONE"},
       "no club with the code \"NONE\""},
      {{"report", "events", Meet, "--pdf", out, "--club", "ALP"}, "--club is for the entries"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Args.join(' ').toStdString());
    const TCliRun run = RunCli(c.Args);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(c.Message))) << run.Err.toStdString();
    EXPECT_FALSE(QFileInfo::exists(out));
    EXPECT_FALSE(QFileInfo::exists(out + ".htm"));
  }
}

TEST_F(ReportCommand, AFileWithErrorsOrAnUnwritableTargetGivesNoReport)
{
  const QString out = Path(QStringLiteral("errors.htm"));
  const TCliRun errors =
      RunCli({"report", "entries", QUILLET_TEST_DATA "/app/errors.aqe", "--html", out});
  EXPECT_EQ(errors.ExitCode, 1);
  EXPECT_FALSE(QFileInfo::exists(out));
  for (const char *option : {"--pdf", "--html"}) {
    const QString target = Path(QStringLiteral("no-such-folder/report.out"));
    const TCliRun run = RunCli({"report", "entries", Meet, option, target});
    EXPECT_EQ(run.ExitCode, 1) << option;
    EXPECT_FALSE(run.Out.contains(QStringLiteral("wrote"))) << option;
    EXPECT_TRUE(run.Err.contains(QStringLiteral("report.out"))) << run.Err.toStdString();
    EXPECT_TRUE(QDir(Path(QString())).entryList(QDir::Files).isEmpty()) << option;
  }
}

// quillet-cli hands the command to the report program beside it, and so does the tests'
// quillet-cli-testkey; a copy of quillet-cli without that program names the file it misses
// and writes nothing.
TEST_F(ReportCommand, RunsTheReportProgramBesideIt)
{
  const QString target = Path(QStringLiteral("entries.pdf"));
  const TCliRun testKey = RunCliProgram(QStringLiteral("quillet-cli-testkey"),
                                        {"report", "entries", Meet, "--pdf", target});
  EXPECT_EQ(testKey.ExitCode, 0) << testKey.Err.toStdString();
  EXPECT_TRUE(testKey.Out.contains(QStringLiteral("wrote"))) << testKey.Out.toStdString();
  EXPECT_TRUE(ReadBytes(target).startsWith("%PDF"));

  ASSERT_TRUE(QDir().mkpath(Path(QStringLiteral("alone"))));
  const QString program = Path(QStringLiteral("alone/quillet-cli"));
  ASSERT_TRUE(QFile::copy(QStringLiteral(QUILLET_BIN_DIR "/quillet-cli"), program));
  const QString lost = Path(QStringLiteral("alone.pdf"));
  QProcess process;
  process.start(program, {"report", "entries", Meet, "--pdf", lost});
  ASSERT_TRUE(process.waitForFinished(60000));
  const QString err = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 1) << err.toStdString();
  EXPECT_TRUE(err.contains(Path(QStringLiteral("alone/quillet-report")))) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(lost));
}

// Run where the user has no runtime folder (a cron job, a service), the command says nothing
// of it: Qt's warning would come with every report.
TEST_F(ReportCommand, WithoutARuntimeFolderNothingIsSaidOfIt)
{
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
  const QString target = Path(QStringLiteral("entries.pdf"));
  const TCliRun run = RunCli({"report", "entries", Meet, "--pdf", target}, environment);
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_TRUE(QFileInfo::exists(target));
  EXPECT_FALSE(run.Err.contains(QLatin1String("XDG_RUNTIME_DIR"))) << run.Err.toStdString();
  EXPECT_FALSE(run.Err.contains(QLatin1String("QStandardPaths"))) << run.Err.toStdString();
}

// A PDF whose writing stops short (a file size limit here; a full disk alike) is no report:
// the command names the file and the system's reason, and leaves no file under the name.
// The print engine drops that error itself, so a check of the written file must catch it.
TEST_F(ReportCommand, APdfCutShortByTheDiskNamesTheSystemsReason)
{
  const QString target = Path(QStringLiteral("entries.pdf"));
  QProcess run;
  // SIGXFSZ ignored, as a full disk sends none: the write fails with EFBIG instead.
  run.start(QStringLiteral("/bin/sh"),
            {QStringLiteral("-c"),
             QStringLiteral("trap '' XFSZ; ulimit -f 8; exec \"$0\" report entries \"$1\" "
                            "--pdf \"$2\""),
             QStringLiteral(QUILLET_BIN_DIR "/quillet-cli"), Meet, target});
  ASSERT_TRUE(run.waitForFinished(60000));
  const QString out = QString::fromUtf8(run.readAllStandardOutput());
  const QString err = QString::fromUtf8(run.readAllStandardError());
  EXPECT_EQ(run.exitCode(), 1) << out.toStdString() << err.toStdString();
  EXPECT_FALSE(out.contains(QLatin1String("wrote"))) << out.toStdString();
  EXPECT_TRUE(err.contains(QLatin1String("entries.pdf"))) << err.toStdString();
  EXPECT_TRUE(err.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << err.toStdString();
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_TRUE(QDir(Path(QString())).entryList(QDir::Files).isEmpty());
}

// The reports in the language asked for; an existing file is replaced.
TEST_F(ReportCommand, WritesTheReportsAsPdfAndHtml)
{
  const struct
  {
    QStringList Args;
    QString Target;
    const char *Title;
  } cases[] = {
      {{"entries", "--language", "de"}, "entries.pdf", "Meldeliste"},
      {{"entries", "--language", "uk"}, "entries.htm", "Entry list"},
      {{"events", "--language", "uk", "--details", "--finals"}, "events.pdf", "Event programme"},
      {{"events", "--language", "de"}, "events.htm", "Wettkampfprogramm"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Target.toStdString());
    const QString target = Path(c.Target);
    WriteBytes(target, "old");
    // The replaced file's permissions stay, not those of a private temporary file.
    const QFile::Permissions shared = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup;
    ASSERT_TRUE(QFile::setPermissions(target, shared));
    const bool pdf = c.Target.endsWith(QLatin1String(".pdf"));
    QStringList args = {"report", c.Args.first(), Meet, pdf ? "--pdf" : "--html", target};
    args += c.Args.mid(1);
    const TCliRun run = RunCli(args);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.contains(QStringLiteral("wrote")));
    const QByteArray bytes = ReadBytes(target);
    if (pdf) {
      EXPECT_TRUE(bytes.startsWith("%PDF"));
      const QString text = PdfText(target);
      if (!text.isEmpty()) {
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.Title))) << text.left(300).toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("Spring Meet")));
      }
    } else {
      EXPECT_TRUE(bytes.startsWith("<!doctype html>"));
      EXPECT_TRUE(bytes.contains(c.Title));
      EXPECT_TRUE(bytes.contains("Spring Meet"));
    }
    const QFile::Permissions modeBits = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                        QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                        QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    EXPECT_EQ(QFile::permissions(target) & modeBits, shared);
    EXPECT_EQ(QDir(Path(QString())).entryList(QDir::Files).size(),
              qsizetype(&c - cases + 1)); // no temporary file left beside
  }
}

// Without --language the report speaks the printout language of the settings throughout,
// headings, event names and the job title alike, whatever the screen language.
TEST_F(ReportCommand, WithoutALanguageThePrintoutLanguageOfTheSettingsServes)
{
  const QString home = Path(QStringLiteral("home"));
  ASSERT_TRUE(QDir().mkpath(home));
  WriteBytes(home + QStringLiteral("/quillet.INI"),
             "[Config]\r\nlbxLanguage=1\r\nlbxPrnLanguage=23\r\n");
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUILLET_HOME"), home);
  const QString target = Path(QStringLiteral("entries.htm"));
  const TCliRun run = RunCli({"report", "entries", Meet, "--html", target}, environment);
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const QByteArray page = ReadBytes(target);
  EXPECT_TRUE(page.contains("Entry list"));
  EXPECT_TRUE(page.contains("Freestyle"));
  EXPECT_FALSE(page.contains("Freistil"));
}

// --club prints one club of a meet of several, found by its code,
// and the closing lines count that club's entries.
TEST_F(ReportCommand, OneClubByItsCode)
{
  const QString meet = Path(QStringLiteral("clubs.aqe"));
  ASSERT_EQ(
      RunCli({"generate", meet, "--clubs", "3", "--persons", "9", "--events", "6", "--seed", "5"})
          .ExitCode,
      0);
  // The generator writes ISO-8859-1; codes and the words around them are ASCII.
  const QString text = QString::fromLatin1(ReadBytes(meet));
  static const QRegularExpression codePattern(
      QStringLiteral("<CLUB>\\s*<NAME>[^<]*</NAME>\\s*<CODE>([^<]*)</CODE>"));
  QStringList codes;
  for (auto match = codePattern.globalMatch(text); match.hasNext();)
    codes << match.next().captured(1);
  ASSERT_EQ(codes.size(), 3) << text.left(2000).toStdString();
  const QString target = Path(QStringLiteral("one.htm"));
  const TCliRun run = RunCli({"report", "entries", meet, "--html", target, "--language", "uk",
                              "--club", codes[1].toLower()});
  ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  // The club line shows "CODE - NATION".
  const QString page = QString::fromUtf8(ReadBytes(target));
  EXPECT_TRUE(page.contains(codes[1] + QStringLiteral(" - "))) << codes[1].toStdString();
  EXPECT_FALSE(page.contains(codes[0] + QStringLiteral(" - "))) << codes[0].toStdString();
  EXPECT_FALSE(page.contains(codes[2] + QStringLiteral(" - "))) << codes[2].toStdString();
  EXPECT_TRUE(page.contains(QStringLiteral("Entries of ")));
}

// The names are printed as the main window shows them: its name order and capitals, as the
// settings file keeps them.
TEST_F(ReportCommand, NamesFollowTheWindowsNameSettings)
{
  const struct
  {
    const char *Settings;
    const char *Name; // of the swimmer Anna Zeller
  } cases[] = {
      {"", "Zeller Anna"},
      {"CBSwNameOrder=1\r\n", "Anna Zeller"},
      {"ChkNameUpperCase=1\r\n", "ZELLER Anna"},
      {"CBSwNameOrder=1\r\nChkNameUpperCase=1\r\n", "Anna ZELLER"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const QString home = Path(QString::fromLatin1(c.Name));
    ASSERT_TRUE(QDir().mkpath(home));
    WriteBytes(home + QStringLiteral("/quillet.INI"), QByteArray("[main]\r\n") + c.Settings);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QUILLET_HOME"), home);
    const QString target = home + QStringLiteral("/entries.htm");
    const TCliRun run =
        RunCli({"report", "entries", Meet, "--html", target, "--language", "uk"}, environment);
    ASSERT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    const QByteArray page = ReadBytes(target);
    EXPECT_TRUE(page.contains(c.Name)) << page.toStdString();
    for (const auto &other : cases) {
      if (std::strcmp(other.Name, c.Name) != 0) {
        EXPECT_FALSE(page.contains(other.Name)) << other.Name;
      }
    }
  }
}
