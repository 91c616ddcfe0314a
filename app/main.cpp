// Quillet: the club's entries for a swim meet.
#include "app/editor.h"
#include "foundation/widgets/gvkApplication.h"

int main(int argc, char **argv)
{
  TGvkApplication application(argc, argv);
  const QStringList arguments = QCoreApplication::arguments();
  const QString firstArgument = arguments.size() > 1 ? arguments.at(1) : QString();
  PrepareProgramStart(firstArgument);
  TFEditor editor(firstArgument);
  editor.show();
  return QApplication::exec();
}
