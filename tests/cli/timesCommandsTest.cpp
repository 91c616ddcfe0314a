// import-results, fill-times and check --entries --times on generated meets and result files.
#include "tests/cli/cliTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include <array>

namespace {

// Counts read from the import summary; each starts at -1, so an output without the summary line
// fails checks such as Files == 2 or Times > 600 instead of reading as zero.
struct TImportLine
{
  int Times = -1;
  int Swimmers = -1;
  int Files = -1;
  int New = -1;
};

// The summary line of import-results.
TImportLine ImportLine(const QString &out)
{
  // MultilineOption lets ^ match at the start of any line, so the summary is found wherever it
  // stands in the output; only the first matching line is read. Example: "640 times of 590
  // swimmers from 2 files, 640 of them new" gives 640, 590, 2 and 640.
  static const QRegularExpression line(
      QStringLiteral("^(\\d+) times of (\\d+) swimmers from (\\d+) files, (\\d+) of them new"),
      QRegularExpression::MultilineOption);
  const QRegularExpressionMatch match = line.match(out);
  if (!match.hasMatch())
    return {};
  return {match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt(),
          match.captured(4).toInt()};
}

class TimesCommands : public CliTest
{
protected:
  // Generates a meet with results in the scratch folder and returns its path; the seed is passed
  // to generate, and each call in these tests uses its own. EXPECT_EQ stands here, not ASSERT_EQ,
  // because gtest's ASSERT macros only work in functions returning void.
  QString Results(const QString &name, int persons, int seed)
  {
    const QString fileName = Path(name);
    const TCliRun run =
        RunCli({"generate", fileName, "--clubs", "8", "--persons", QString::number(persons),
                "--events", "30", "--seed", QString::number(seed), "--results"});
    EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
    return fileName;
  }
};

TEST_F(TimesCommands, ImportsResultFilesOnceAndNamesADamagedOne)
{
  const QString zipped = Results("autumn.aqz", 300, 3);
  const QString plain = Results("winter.aqe", 300, 4);
  const QString db = Path("times.sqlite");

  // The database starts empty, so every time read is new; the thresholds count on 300 persons in
  // each of the two files.
  TCliRun run = RunCli({"import-results", zipped, plain, "--times", db});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const TImportLine first = ImportLine(run.Out);
  EXPECT_EQ(first.Files, 2) << run.Out.toStdString();
  EXPECT_GT(first.Times, 600);
  EXPECT_GT(first.Swimmers, 500);
  EXPECT_EQ(first.New, first.Times);
  EXPECT_TRUE(run.Out.contains(QLatin1String("relay results"))) << run.Out.toStdString();

  // The same files in the other order: the times are found again, but none is stored twice.
  run = RunCli({"import-results", plain, zipped, "--times", db});
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  const TImportLine again = ImportLine(run.Out);
  EXPECT_EQ(again.Times, first.Times);
  EXPECT_EQ(again.New, 0);

  // A damaged file among good ones: named, the others imported.
  const QString spring = Results("spring.aqe", 200, 5);
  // Half of a valid result file, cut mid-way, serves as the damaged one; missing.aqe is never
  // written at all.
  QByteArray cut = ReadBytes(Results("damaged.aqe", 200, 6));
  cut.truncate(cut.size() / 2);
  WriteBytes(Path("damaged.aqe"), cut);
  run = RunCli({"import-results", Path("damaged.aqe"), spring, Path("missing.aqe"), "--times", db});
  // One bad file makes the exit code 1, yet the summary still counts the single good file that was
  // read.
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains(Path("damaged.aqe"))) << run.Err.toStdString();
  EXPECT_TRUE(run.Err.contains(Path("missing.aqe"))) << run.Err.toStdString();
  const TImportLine mixed = ImportLine(run.Out);
  EXPECT_EQ(mixed.Files, 1) << run.Out.toStdString();
  EXPECT_GT(mixed.New, 0);
  // Importing spring again adds nothing, which shows its times were stored by the run that also
  // met the bad files.
  EXPECT_EQ(ImportLine(RunCli({"import-results", spring, "--times", db}).Out).New, 0);
}

TEST_F(TimesCommands, WrongArgumentsAndAForeignDatabaseExitWithTwo)
{
  const QString results = Results("results.aqe", 40, 3);
  QFile foreign(Path("foreign.sqlite"));
  ASSERT_TRUE(foreign.open(QIODevice::WriteOnly));
  // A file that starts with the SQLite header text but holds only filler after it; the list below
  // expects the command to refuse it with exit code 2.
  foreign.write(QByteArray("SQLite format 3") + '\0' + QByteArray(4000, 'x'));
  foreign.close();
  const QString meet = Generate("meet.aqe", 2, 20, 10, 3);
  const QString db = Path("times.sqlite");
  // A real times database, so that the fill-times cases naming it fail on their other argument (a
  // .txt target, an unreadable --since, an unknown club) and not on the database.
  ASSERT_EQ(RunCli({"import-results", results, "--times", db}).ExitCode, 0);
  const std::vector<QStringList> wrong = {
      {"import-results", "--times", db},
      {"import-results", results, "--times", Path("foreign.sqlite")},
      {"import-results", results, "--frobnicate"},
      {"fill-times", meet, Path("out.aqe")},
      {"fill-times", meet, Path("out.aqe"), "--times", Path("nonexistent.sqlite")},
      {"fill-times", meet, Path("out.txt"), "--times", db},
      {"fill-times", meet, Path("out.aqe"), "--times", db, "--since", "last spring"},
      {"fill-times", meet, Path("out.aqe"), "--times", db, "--club", "NOSUCHCLUB"},
      {"check", meet, "--times", db},
  };
  // Each case must exit with 2 and say why on standard error.
  for (const QStringList &args : wrong) {
    const TCliRun run = RunCli(args);
    EXPECT_EQ(run.ExitCode, 2) << args.join(' ').toStdString();
    EXPECT_FALSE(run.Err.isEmpty()) << args.join(' ').toStdString();
  }
  // No failed run leaves an output meet behind, and naming a database that does not exist does not
  // create it.
  EXPECT_FALSE(QFile::exists(Path("out.aqe")));
  EXPECT_FALSE(QFile::exists(Path("nonexistent.sqlite")));
}

TEST_F(TimesCommands, TwoProcessesImportAtOnceAndBothFilesArrive)
{
  // Two large files of 3000 persons each, so that the two imports are likely to overlap in time.
  const QString first = Results("first.aqe", 3000, 11);
  const QString second = Results("second.aqz", 3000, 12);
  const QString db = Path("times.sqlite");
  std::array<QProcess, 2> processes;
  const std::array<QString, 2> files = {first, second};
  // Both processes are started before either is waited on, so they write to the same database at
  // once.
  for (std::size_t i = 0; i < processes.size(); ++i)
    processes[i].start(QStringLiteral(QUILLET_BIN_DIR "/quillet-cli"),
                       {"import-results", files[i], "--times", db});
  int times = 0;
  for (QProcess &process : processes) {
    ASSERT_TRUE(process.waitForFinished(120000));
    const QString out = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const TImportLine line = ImportLine(out);
    EXPECT_GT(line.Times, 3000) << out.toStdString();
    EXPECT_EQ(line.New, line.Times);
    times += line.Times;
  }
  // Every time of both files is there: importing both again adds nothing.
  const TCliRun again = RunCli({"import-results", first, second, "--times", db});
  EXPECT_EQ(again.ExitCode, 0) << again.Err.toStdString();
  const TImportLine line = ImportLine(again.Out);
  // The joint run finds exactly the times both imports reported, so no write of one process was
  // lost to the other.
  EXPECT_EQ(line.Times, times);
  EXPECT_EQ(line.New, 0);
}

TEST_F(TimesCommands, FillTimesGivesEveryEntryItsBestTimeAndTheCheckAgrees)
{
  const QString meet = Generate("meet.aqe", 8, 300, 30, 7);
  const QString db = Path("times.sqlite");
  ASSERT_EQ(RunCli({"import-results", Results("results.aqz", 300, 7), "--times", db}).ExitCode, 0);

  // Counts problem markers such as "[faster-than-best]" in a check's text output.
  const auto count = [](const QString &out, const char *kind) {
    return out.count(QStringLiteral("[%1]").arg(QLatin1String(kind)));
  };
  // The generated entry times lie near the qualifying times, the results around them: some
  // entry times are faster than what the swimmer swam.
  TCliRun check = RunCli({"check", meet, "--entries", "--times", db});
  EXPECT_EQ(check.ExitCode, 1);
  const qsizetype faster = count(check.Out, "faster-than-best");
  EXPECT_GT(faster, 20) << check.Out.toStdString();
  EXPECT_EQ(count(check.Out, "best-time-not-entered"), 0);
  // Without --times the check has no best times to compare, so no entry is reported as faster than
  // best.
  EXPECT_EQ(count(RunCli({"check", meet, "--entries"}).Out, "faster-than-best"), 0);

  // Without --overwrite every entry keeps its time.
  TCliRun fill = RunCli({"fill-times", meet, Path("kept.aqe"), "--times", db});
  EXPECT_EQ(fill.ExitCode, 0) << fill.Err.toStdString();
  // The generated entries carry times, and without --overwrite none is replaced, so the count is
  // 0.
  EXPECT_TRUE(fill.Out.startsWith(QLatin1String("0 entry times filled"))) << fill.Out.toStdString();

  fill = RunCli({"fill-times", meet, Path("filled.aqz"), "--times", db, "--overwrite"});
  EXPECT_EQ(fill.ExitCode, 0) << fill.Err.toStdString();
  static const QRegularExpression summary(QStringLiteral(
      "^(\\d+) entry times filled from best times, \\d+ existing kept, (\\d+) without a best time"));
  const QRegularExpressionMatch filled = summary.match(fill.Out);
  ASSERT_TRUE(filled.hasMatch()) << fill.Out.toStdString();
  EXPECT_GT(filled.captured(1).toInt(), 500);
  EXPECT_GT(filled.captured(2).toInt(), 0); // results without a time: not started

  // The filled meet checked again as JSON: the key shows the JSON output arrived, and neither kind
  // of time problem remains.
  check = RunCli({"check", Path("filled.aqz"), "--entries", "--times", db, "--json"});
  EXPECT_TRUE(check.Out.contains(QLatin1String("\"entryProblems\""))) << check.Out.toStdString();
  EXPECT_FALSE(check.Out.contains(QLatin1String("\"faster-than-best\"")))
      << check.Out.toStdString();
  EXPECT_FALSE(check.Out.contains(QLatin1String("\"best-time-not-entered\"")));

  // One club only.
  static const QRegularExpression code(QStringLiteral("<CODE>(\\d+)</CODE>"));
  // Takes the first numeric club code in the meet's text; an empty capture would mean no club was
  // found.
  const QString firstClub = code.match(QString::fromUtf8(ReadBytes(meet))).captured(1);
  ASSERT_FALSE(firstClub.isEmpty());
  fill = RunCli(
      {"fill-times", meet, Path("club.aqe"), "--times", db, "--overwrite", "--club", firstClub});
  const QRegularExpressionMatch ofClub = summary.match(fill.Out);
  ASSERT_TRUE(ofClub.hasMatch()) << fill.Out.toStdString();
  EXPECT_GT(ofClub.captured(1).toInt(), 0);
  // One club's fill must be more than nothing and less than a quarter of the fill over all clubs.
  EXPECT_LT(ofClub.captured(1).toInt(), filled.captured(1).toInt() / 4);

  // Only swims from a day after all of them: nothing is filled.
  fill = RunCli({"fill-times", meet, Path("later.aqe"), "--times", db, "--overwrite", "--since",
                 "2027-04-30"});
  // The date lies past the generated swims, so no best time qualifies and the count is 0 even with
  // --overwrite.
  EXPECT_TRUE(fill.Out.startsWith(QLatin1String("0 entry times filled"))) << fill.Out.toStdString();
}

} // namespace
