// quillet-report: the report command of quillet-cli, which runs it with the arguments after
// "report". Reports lay out text with fonts, which takes a GUI application; the offscreen
// platform needs no display. Only Qt Gui is loaded, no widgets and no print support.
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"

#include "foundation/gvkPaths.h"

#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <memory>

int main(int argc, char **argv)
{
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // Qt wants the user's runtime folder while it sets the platform up, and warns on every run
  // where there is none (a cron job, a service, a container). A private folder for the run
  // serves it, leaves nothing behind, and outlives the application object.
  std::unique_ptr<QTemporaryDir> runtimeFolder;
  if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
    runtimeFolder = std::make_unique<QTemporaryDir>(); // mode 0700, as Qt requires
    if (runtimeFolder->isValid())
      qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
  }
  QGuiApplication app(argc, argv);
  // Uses the program's settings and installation files, not files of its own.
  SetProgramBaseName(QStringLiteral("quillet"));
  const QStringList arguments = QCoreApplication::arguments().mid(1);
  return RunCatching([&arguments] { return RunReport(arguments); });
}
