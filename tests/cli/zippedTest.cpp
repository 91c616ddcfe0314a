#include "tests/cli/cliTestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>
#include <cerrno>
#include <cstring>

namespace {

TEST_F(CliTest, GenerateToAZipNameWritesAnArchive)
{
  const QString file = Generate("meet.aqz", 2, 20, 8, 5);
  EXPECT_TRUE(ReadBytes(file).startsWith("PK\x03\x04"));
  EXPECT_EQ(RunCli({"check", file}).ExitCode, 0);
}

// Plain to zipped to plain keeps the meet, byte for byte, and keeps it valid.
TEST_F(CliTest, ConvertPlainToZippedToPlainKeepsTheMeet)
{
  const QString original = Generate("meet.aqe", 6, 150, 30, 9);
  const TCliRun zip = RunCli({"convert", original, Path("meet.aqz")});
  ASSERT_EQ(zip.ExitCode, 0) << zip.Err.toStdString();
  EXPECT_EQ(zip.Out.trimmed(), "wrote " + Path("meet.aqz"));
  EXPECT_TRUE(ReadBytes(Path("meet.aqz")).startsWith("PK\x03\x04"));

  const TCliRun plain = RunCli({"convert", Path("meet.aqz"), Path("back.aqe")});
  ASSERT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
  EXPECT_EQ(plain.Out.trimmed(), "wrote " + Path("back.aqe"));
  EXPECT_EQ(ReadBytes(Path("back.aqe")), ReadBytes(original));

  const TCliRun before = RunCli({"info", original, "--json"});
  const TCliRun after = RunCli({"info", Path("back.aqe"), "--json"});
  const auto competitions = [](const TCliRun &run) {
    return QJsonDocument::fromJson(run.Out.toUtf8()).object().value("competitions");
  };
  EXPECT_EQ(competitions(after), competitions(before));
  EXPECT_TRUE(competitions(after).toArray().size() == 1);
}

// A program killed while it reads or writes a zipped meet leaves nothing readable in the
// temporary folder: its unpacked meet and its new archive have no name there. The folder is
// looked at while the program works, and after it was killed at several moments.
TEST_F(CliTest, KilledWhileZippingOrUnzippingLeavesNoFileInTheTemporaryFolder)
{
  const QString zipped = Generate("big.aqz", 80, 40000, 60, 3); // two seconds to convert
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temporary.path());
  const auto leftOver = [&temporary] {
    return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  };
  for (const int killAfter : {100, 900, 1700}) { // reading, parsing, writing
    SCOPED_TRACE(killAfter);
    QProcess run;
    run.setProcessEnvironment(environment);
    run.start(QStringLiteral(QUILLET_BIN_DIR "/quillet-cli"),
              {QStringLiteral("convert"), zipped, Path(QStringLiteral("copy.aqz"))});
    ASSERT_TRUE(run.waitForStarted());
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < killAfter && run.state() == QProcess::Running) {
      EXPECT_EQ(leftOver(), QStringList());
      QThread::msleep(5);
    }
    run.kill();
    run.waitForFinished();
    EXPECT_EQ(leftOver(), QStringList());
  }
}

// A disk that fills while a meet is written (a file size limit here, which the system
// reports as a full disk is reported) gives the system's reason and the file's name, and
// leaves no file under the name: plain and zipped alike.
TEST_F(CliTest, AFullDiskNamesTheFileAndTheSystemsReason)
{
  const QString meet = Generate("meet.aqe", 6, 1200, 30, 4);
  for (const char *target : {"out.aqe", "out.aqz"}) {
    SCOPED_TRACE(target);
    const QString output = Path(QString::fromLatin1(target));
    QProcess run;
    // The zipped meet is packed in the temporary folder first: that is where the disk fills.
    const QString temporary = Path(QStringLiteral("tmp"));
    ASSERT_TRUE(QDir().mkpath(temporary));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TMPDIR"), temporary);
    run.setProcessEnvironment(environment);
    // SIGXFSZ ignored, as a full disk sends none: the write fails with EFBIG instead.
    run.start(QStringLiteral("/bin/sh"),
              {QStringLiteral("-c"),
               QStringLiteral("trap '' XFSZ; ulimit -f 16; exec \"$0\" convert \"$1\" \"$2\""),
               QStringLiteral(QUILLET_BIN_DIR "/quillet-cli"), meet, output});
    ASSERT_TRUE(run.waitForFinished(60000));
    const QString err = QString::fromUtf8(run.readAllStandardError());
    EXPECT_EQ(run.exitCode(), 1) << err.toStdString();
    EXPECT_TRUE(err.contains(output)) << err.toStdString();
    EXPECT_TRUE(err.contains(QString::fromLocal8Bit(std::strerror(EFBIG)))) << err.toStdString();
    EXPECT_FALSE(err.contains(QLatin1String("Unknown error"))) << err.toStdString();
    EXPECT_EQ(err.contains(QStringLiteral("in the temporary folder ") + temporary),
              output.endsWith(QLatin1String(".aqz")))
        << err.toStdString();
    EXPECT_FALSE(QFile::exists(output));
  }
}

} // namespace
