// The error file: crashes of a real child process and unexpected errors of the event loop
// leave a readable report in it.
#include "foundation/gvkErrors.h"
#include "foundation/widgets/gvkApplication.h"
#include "foundation/widgets/gvkDialogs.h"
#include "platform/gvkErrorFile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <stdexcept>

namespace {

// The child test reads "null", "abort" or "stack" from this variable; when it is unset the child
// test skips, so it only runs when started by the parent test below.
constexpr char CrashVariable[] = "QUILLET_CRASH_CHILD"; // how the child ends

// Deep enough to run out of any stack; the volatile buffer keeps it from being a loop.
int Recurse(int depth)
{
  // Depth only counts up from 0, so the stack runs out long before this exit could be reached.
  if (depth == -1)
    return 0;
  volatile char buffer[1024];
  buffer[0] = char(depth);
  // Adding the buffer byte after the call means each frame still has work left when the call
  // returns, so the recursion must keep its frames.
  return Recurse(depth + 1) + buffer[0];
}

QByteArray ReadAll(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(ErrorFileCrashChild, EndsAsTheVariableSays)
{
  const QByteArray how = qgetenv(CrashVariable);
  // Skipping here keeps the crashing test from ending an ordinary run of the whole test program.
  if (how.isEmpty())
    GTEST_SKIP() << "run by ACrashLeavesAReport";
  // The handler must be in place before the fault so that the crash is written to the error file.
  InstallCrashHandler();
  if (how == "null") {
    volatile int *nowhere = nullptr;
    *nowhere = 1;
  } else if (how == "abort") {
    std::abort();
  } else if (how == "stack") {
    // The result is passed to std::exit so the call is used, but the recursion never returns; the
    // parent expects it to end as SIGSEGV.
    std::exit(Recurse(0));
  }
}

TEST(ErrorFile, ACrashLeavesAReport)
{
  struct TCase
  {
    const char *How;
    int Signal;
    const char *Text;
  };
  for (const TCase &crash : {TCase{"null", SIGSEGV, "Crash: SIGSEGV (invalid memory access)"},
                             TCase{"abort", SIGABRT, "Crash: SIGABRT (aborted)"},
                             TCase{"stack", SIGSEGV, "Crash: SIGSEGV (invalid memory access)"}}) {
    SCOPED_TRACE(crash.How);
    // A fresh directory per case, given to the child as QUILLET_HOME, ensures that exactly one
    // .err file can be found afterwards.
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(CrashVariable), QLatin1String(crash.How));
    environment.insert(QStringLiteral("QUILLET_HOME"), home.path());
    child.setProcessEnvironment(environment);
    // Merged channels let readAll show both outputs of the child in the failure messages.
    child.setProcessChannelMode(QProcess::MergedChannels);
    // Runs this same test program again, filtered down to the crashing child test.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=ErrorFileCrashChild.*")});
    ASSERT_TRUE(child.waitForFinished(30000));
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAll().toStdString();

    // The error file is named after the program, here the test program.
    const QStringList errorFiles = QDir(home.path()).entryList({QStringLiteral("*.err")});
    ASSERT_EQ(errorFiles.size(), 1) << child.readAll().toStdString();
    const QString path = home.filePath(errorFiles.first());
    const QString report = QString::fromUtf8(ReadAll(path));
    // Without multiline mode, ^ matches only at the start of the text, so the timestamp header has
    // to be the report's first line.
    EXPECT_TRUE(report.contains(QRegularExpression(
        QStringLiteral("^--- \\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d UTC\n"))))
        << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\nProgram: Quillet "))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("\nSystem: "))) << report.toStdString();
    EXPECT_TRUE(report.contains(QLatin1String(crash.Text))) << report.toStdString();
    // A backtrace of several frames, each on a line of its own.
    const qsizetype frames = report.indexOf(QStringLiteral("Backtrace:\n"));
    ASSERT_GE(frames, 0);
    // "Backtrace:\n" brings one newline itself, so at least three more lines of frames must
    // follow.
    EXPECT_GE(report.mid(frames).count(QLatin1Char('\n')), 4);
    // The report must be readable by its owner only: neither the group nor others may read it.
    EXPECT_EQ(QFile::permissions(path) & (QFileDevice::ReadGroup | QFileDevice::ReadOther),
              QFileDevice::Permissions());
  }
}

TEST(ErrorFile, AnUnexpectedErrorOfTheEventLoopIsShownAndReported)
{
  auto *application = qobject_cast<TGvkApplication *>(QCoreApplication::instance());
  ASSERT_NE(application, nullptr);
  // Removing any old file first ensures the report read below comes from this test alone.
  QFile::remove(ErrorFilePath());
  application->SetUnexpectedErrorHandler(AppendErrorReport);
  // The guard restores the handler and removes the file even when an assertion ends the test
  // early.
  const auto restore = qScopeGuard([&] {
    application->SetUnexpectedErrorHandler({});
    QFile::remove(ErrorFilePath());
    TGvkDialogScript::Clear();
  });
  TGvkDialogScript::Clear();
  QObject receiver;
  // Queued, so the throw happens while processEvents dispatches the call, inside the event loop.
  QMetaObject::invokeMethod(&receiver, [] { throw std::logic_error("index 7 out of range"); },
                            Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_EQ(TGvkDialogScript::Shown(), QStringList{QStringLiteral("index 7 out of range")});
  const QString report = QString::fromUtf8(ReadAll(ErrorFilePath()));
  EXPECT_TRUE(report.contains(QStringLiteral("\nError: index 7 out of range\nBacktrace:\n")))
      << report.toStdString();

  // The program's own errors are messages for the user, not faults to report.
  QFile::remove(ErrorFilePath());
  TGvkDialogScript::Clear();
  // An EGvkError is shown to the user like any other error, but no report is written for it.
  QMetaObject::invokeMethod(&receiver, [] { throw EGvkError(QStringLiteral("The file is read-only.")); },
                            Qt::QueuedConnection);
  QCoreApplication::processEvents();
  EXPECT_EQ(TGvkDialogScript::Shown(), QStringList{QStringLiteral("The file is read-only.")});
  EXPECT_FALSE(QFile::exists(ErrorFilePath()));
}
