// quillet-cli report runs the report program: reports lay out text with fonts and write PDF
// files through Qt Gui, which quillet-cli does not load.
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>
#include <vector>

int RunReportProgram(char **arguments)
{
  const QString program =
      QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("quillet-report"));
  QByteArray path = QFile::encodeName(program);
  std::vector<char *> argv{path.data()};
  for (char **argument = arguments; *argument; ++argument)
    argv.push_back(*argument);
  argv.push_back(nullptr);
  // Its output, exit code and signals are the command's.
  Out().flush();
  Err().flush();
  execv(path.constData(), argv.data());
  const int error = errno;
  return Fail(cliFailed, QStringLiteral("report: cannot run the report program %1: %2")
                             .arg(QDir::toNativeSeparators(program),
                                  QString::fromLocal8Bit(std::strerror(error))));
}
