// quillet-updater --archive FILE --sha256 HEX --target FOLDER [--wait PID] [--start PROGRAM]
//                 [--report FILE]
//
// Started by the program as it ends: waits for it (PID), applies the update package to the
// program's folder when its SHA-256 is the one the signed update information gave, then
// starts the program again (PROGRAM, a file name in that folder) whether or not the update
// could be applied, so that the user is never left without the program. Nobody sees its
// output: why an update failed goes into the report file, which the program shows at its
// next start; an applied package is deleted. Every run first finishes an update that an
// earlier run committed but could not complete, or removes what one that was not committed
// left (platform/updateJournal.h), so that a kill at any moment leaves the old program or,
// after the next start, the new one.
#include "cli/updater/updater.h"

#include "foundation/gvkFiles.h"

#include <QCoreApplication>
#include <QFile>
#include <QDir>
#include <QProcess>
#include <QThread>

#include <cerrno>
#include <csignal>
#include <cstdio>

namespace {

constexpr int WaitSeconds = 60;

int Usage(const char *problem)
{
  std::fprintf(stderr, "quillet-updater: %s\nUsage: quillet-updater --archive FILE --sha256 HEX "
                       "--target FOLDER [--wait PID] [--start PROGRAM] [--report FILE]\n", problem);
  return 2;
}

bool WaitForExit(qint64 pid)
{
  for (int i = 0; i < WaitSeconds * 10; ++i) {
    if (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)
      return true;
    QThread::msleep(100);
  }
  return false;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  TUpdateRequest request;
  qint64 waitFor = 0;
  QString start;
  QString report;
  for (qsizetype i = 0; i < arguments.size(); i += 2) {
    if (i + 1 >= arguments.size())
      return Usage("an option lacks its value");
    const QString &option = arguments.at(i);
    const QString &value = arguments.at(i + 1);
    if (option == QLatin1String("--archive"))
      request.Archive = value;
    else if (option == QLatin1String("--sha256"))
      request.Sha256 = QByteArray::fromHex(value.toLatin1());
    else if (option == QLatin1String("--target"))
      request.Target = value;
    else if (option == QLatin1String("--wait"))
      waitFor = value.toLongLong();
    else if (option == QLatin1String("--start"))
      start = value;
    else if (option == QLatin1String("--report"))
      report = value;
    else
      return Usage("unknown option");
  }
  if (request.Archive.isEmpty() || request.Target.isEmpty() || request.Sha256.size() != 32)
    return Usage("--archive, --target and a --sha256 of 64 hexadecimal digits are needed");
  if (start.contains(QLatin1Char('/')))
    return Usage("--start names a program in the target folder");

  // An update that an earlier run did not complete (a kill, a power cut) is finished, or
  // what it left removed, before anything else.
  FinishInterruptedUpdateOf(request.Target);
  TUpdateOutcome outcome;
  if (waitFor > 0 && !WaitForExit(waitFor))
    outcome.Failure = QStringLiteral("The program (process %1) did not end.").arg(waitFor);
  else
    outcome = ApplyUpdate(request);
  QString failure = outcome.Failure;
  if (!failure.isEmpty()) {
    failure =
        outcome.Committed
            ? QStringLiteral("The update was not completed: %1\nIt is completed when the program "
                             "or the updater starts next.")
                  .arg(failure)
            : QStringLiteral("The update was not applied: %1\nNothing was changed.").arg(failure);
    std::fprintf(stderr, "quillet-updater: %s\n", qPrintable(failure));
    if (!report.isEmpty())
      WriteFileAtomically(report, failure.toUtf8());
  } else {
    QFile::remove(request.Archive);
    if (!report.isEmpty())
      QFile::remove(report);
  }
  int result = failure.isEmpty() ? 0 : 1;
  if (!start.isEmpty() &&
      !QProcess::startDetached(QDir(request.Target).filePath(start), {}, request.Target)) {
    std::fprintf(stderr, "quillet-updater: %s cannot be started.\n",
                 qPrintable(QDir(request.Target).filePath(start)));
    result = 1;
  }
  return result;
}
