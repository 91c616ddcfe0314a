// A meet saved from the command line survives a power loss after the save: the content is
// synced before the rename that puts it in place, and the folder after it. Seen in the
// system calls (strace, where it is installed).
#include "tests/cli/cliTestSupport.h"

#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <algorithm>

namespace {

struct TTraceCall
{
  QString Name;
  QString Arguments;
  QString Result;
};

// The calls of a strace -f log, each as "name(arguments) = result".
QList<TTraceCall> Calls(const QString &log)
{
  static const QRegularExpression call(
      QStringLiteral(R"(^(?:\[pid\s+\d+\]\s+|\d+\s+)?(\w+)\((.*)\)\s+=\s+(-?\d+))"));
  QList<TTraceCall> calls;
  for (const QString &line : log.split(QLatin1Char('\n'))) {
    const QRegularExpressionMatch match = call.match(line);
    if (match.hasMatch())
      calls.append({match.captured(1), match.captured(2), match.captured(3)});
  }
  return calls;
}

class Durability : public CliTest
{
};

TEST_F(Durability, ASavedMeetIsSyncedBeforeAndItsFolderAfterTheRename)
{
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty())
    GTEST_SKIP() << "strace is not installed";
  const QString meet = Generate(QStringLiteral("meet.aqe"), 2, 20, 4, 3);
  for (const QString &target : {Path(QStringLiteral("out.aqe")), Path(QStringLiteral("out.aqz"))}) {
    SCOPED_TRACE(target.toStdString());
    const QString log = Path(QStringLiteral("trace.log"));
    QProcess run;
    run.start(strace, {QStringLiteral("-f"), QStringLiteral("-o"), log, QStringLiteral("-e"),
                       QStringLiteral("trace=openat,fsync,fdatasync,rename,renameat,renameat2,linkat"),
                       QStringLiteral(QUILLET_BIN_DIR "/quillet-cli"), QStringLiteral("convert"),
                       meet, target});
    ASSERT_TRUE(run.waitForFinished(60000));
    if (run.exitCode() != 0 && run.readAllStandardError().contains("ptrace"))
      GTEST_SKIP() << "strace may not trace here";
    ASSERT_EQ(run.exitCode(), 0);
    QFile file(log);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QList<TTraceCall> calls = Calls(QString::fromUtf8(file.readAll()));

    // The rename (or link) that gives the target its name.
    const QString quoted = QLatin1Char('"') + target + QLatin1Char('"');
    qsizetype placed = -1;
    for (qsizetype i = 0; i < calls.size(); ++i)
      if (calls[i].Name.startsWith(QLatin1String("rename")) || calls[i].Name == QLatin1String("linkat"))
        if (calls[i].Arguments.endsWith(quoted) || calls[i].Arguments.contains(quoted + QLatin1Char(',')))
          if (calls[i].Result == QLatin1String("0"))
            placed = i;
    ASSERT_GE(placed, 0) << "no rename names the target";

    const auto isSync = [](const TTraceCall &c) {
      return (c.Name == QLatin1String("fsync") || c.Name == QLatin1String("fdatasync")) &&
             c.Result == QLatin1String("0");
    };
    EXPECT_TRUE(std::any_of(calls.begin(), calls.begin() + placed, isSync))
        << "the content is synced before the rename";

    // After it, the folder is opened and synced.
    const QString folder = QLatin1Char('"') + QFileInfo(target).absolutePath() + QLatin1Char('"');
    QString folderHandle;
    bool folderSynced = false;
    for (qsizetype i = placed + 1; i < calls.size(); ++i) {
      if (calls[i].Name == QLatin1String("openat") && calls[i].Arguments.contains(folder) &&
          calls[i].Arguments.contains(QLatin1String("O_DIRECTORY")))
        folderHandle = calls[i].Result;
      else if (isSync(calls[i]) && !folderHandle.isEmpty() &&
               calls[i].Arguments == folderHandle)
        folderSynced = true;
    }
    EXPECT_TRUE(folderSynced) << "the folder is synced after the rename";
  }
}

} // namespace
