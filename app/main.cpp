// Quillet: the club's entries for a swim meet.
#include "app/editor.h"
#include "app/updateCommands.h"
#include "foundation/widgets/gvkApplication.h"
#include "platform/gvkErrorFile.h"

int main(int argc, char **argv)
{
  TGvkApplication application(argc, argv);
  InstallCrashHandler();
  application.SetUnexpectedErrorHandler(AppendErrorReport);
  const QStringList arguments = QCoreApplication::arguments();
  const QString firstArgument = arguments.size() > 1 ? arguments.at(1) : QString();
  PrepareProgramStart(firstArgument);
  TFEditor editor(firstArgument);
  editor.show();
  const int result = QApplication::exec();
  StartPreparedUpdate();
  return result;
}
