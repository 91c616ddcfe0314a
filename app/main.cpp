// Quillet: the club's entries for a swim meet.
#include "app/online/updateCommands.h"
#include "app/window/editor.h"
#include "foundation/widgets/gvkApplication.h"
#include "platform/gvkErrorFile.h"
#include "platform/updateJournal.h"

#include <QFile>
#include <unistd.h>

int main(int argc, char **argv)
{
  TGvkApplication application(argc, argv);
  // An update that was cut off is completed before any file of the program's folder is read;
  // the updated program then runs in place of this one. Silent, also when it cannot be done.
  const QByteArray program = QFile::encodeName(QCoreApplication::applicationFilePath());
  if (FinishInterruptedUpdate(QCoreApplication::applicationDirPath()).RolledForward)
    ::execv(program.constData(), argv);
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
