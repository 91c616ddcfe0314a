// quillet-cli: the headless command line of Quillet (check, info, convert, generate, report,
// update-check).
#include "cli/cliCommands.h"

#include "foundation/gvkPaths.h"

#include <QCoreApplication>
#ifdef QUILLET_HAS_REPORTS
#include <QApplication>
#endif

#include <memory>

int main(int argc, char **argv)
{
  // Reports lay out text with fonts, which takes a GUI application; the offscreen platform
  // needs no display.
  std::unique_ptr<QCoreApplication> app;
#ifdef QUILLET_HAS_REPORTS
  if (argc > 1 && qstrcmp(argv[1], "report") == 0) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    app = std::make_unique<QApplication>(argc, argv);
  }
#endif
  if (!app)
    app = std::make_unique<QCoreApplication>(argc, argv);
  // Uses the program's settings and installation files, not files of its own.
  SetProgramBaseName(QStringLiteral("quillet"));
  return RunCommand(QCoreApplication::arguments().mid(1));
}
