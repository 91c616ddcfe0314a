// quillet-updater --archive FILE --sha256 HEX --target FOLDER [--wait PID] [--start PROGRAM]
//
// Started by the program as it ends: waits for it (PID), applies the update package to the
// program's folder when its SHA-256 is the one the signed update information gave, then
// starts the program again (PROGRAM, a file name in that folder) whether or not the update
// could be applied, so that the user is never left without the program.
#include "cli/updater/updater.h"

#include <QCoreApplication>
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
                       "--target FOLDER [--wait PID] [--start PROGRAM]\n", problem);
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
    else
      return Usage("unknown option");
  }
  if (request.Archive.isEmpty() || request.Target.isEmpty() || request.Sha256.size() != 32)
    return Usage("--archive, --target and a --sha256 of 64 hexadecimal digits are needed");
  if (start.contains(QLatin1Char('/')))
    return Usage("--start names a program in the target folder");

  int result = 0;
  if (waitFor > 0 && !WaitForExit(waitFor)) {
    std::fprintf(stderr, "quillet-updater: the program (process %lld) did not end; nothing was changed.\n",
                 static_cast<long long>(waitFor));
    result = 1;
  } else if (const QString failure = ApplyUpdate(request); !failure.isEmpty()) {
    std::fprintf(stderr, "quillet-updater: %s\nNothing was changed.\n", qPrintable(failure));
    result = 1;
  }
  if (!start.isEmpty() &&
      !QProcess::startDetached(QDir(request.Target).filePath(start), {}, request.Target)) {
    std::fprintf(stderr, "quillet-updater: %s cannot be started.\n",
                 qPrintable(QDir(request.Target).filePath(start)));
    result = 1;
  }
  return result;
}
