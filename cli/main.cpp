// quillet-cli: the headless command line of Quillet (check, info, convert, generate, report,
// update-check). It loads no GUI library: its report command is the report program's.
#include "cli/cliCommands.h"

#include "foundation/gvkPaths.h"

#include <QCoreApplication>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
#ifdef QUILLET_HAS_REPORTS
  if (argc > 1 && qstrcmp(argv[1], "report") == 0)
    return RunReportProgram(argv + 2);
#endif
  // Uses the program's settings and installation files, not files of its own.
  SetProgramBaseName(QStringLiteral("quillet"));
  return RunCommand(QCoreApplication::arguments().mid(1));
}
