// quillet-cli: the headless command line of Quillet (check, info, convert, generate, report,
// update-check).
#include "cli/cliCommands.h"

#include "foundation/gvkPaths.h"

#include <QCoreApplication>
#ifdef QUILLET_HAS_REPORTS
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#endif

#include <memory>

int main(int argc, char **argv)
{
  // Reports lay out text with fonts, which takes a GUI application; the offscreen platform
  // needs no display.
#ifdef QUILLET_HAS_REPORTS
  // Qt wants the user's runtime folder while it sets the platform up, and warns on every run
  // where there is none (a cron job, a service, a container). A private folder for the run
  // serves it, leaves nothing behind, and outlives the application object.
  std::unique_ptr<QTemporaryDir> runtimeFolder;
#endif
  std::unique_ptr<QCoreApplication> app;
#ifdef QUILLET_HAS_REPORTS
  if (argc > 1 && qstrcmp(argv[1], "report") == 0) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) {
      runtimeFolder = std::make_unique<QTemporaryDir>(); // mode 0700, as Qt requires
      if (runtimeFolder->isValid())
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder->path()));
    }
    app = std::make_unique<QApplication>(argc, argv);
  }
#endif
  if (!app)
    app = std::make_unique<QCoreApplication>(argc, argv);
  // Uses the program's settings and installation files, not files of its own.
  SetProgramBaseName(QStringLiteral("quillet"));
  return RunCommand(QCoreApplication::arguments().mid(1));
}
