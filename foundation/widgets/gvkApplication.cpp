/*
 * Catches any exception that escapes event delivery and shows it in a message box, so the event
 * loop keeps running. Settings write failures are also shown as message boxes while the
 * application lives, and go to standard error once it is destroyed.
 */
#include "foundation/widgets/gvkApplication.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkPaths.h"
#include "foundation/widgets/gvkDialogs.h"

#include <cstdio>

TGvkApplication::TGvkApplication(int &argc, char **argv) : QApplication(argc, argv)
{
  KeepQtSettingsInHome();
  SettingsFile().SetWriteFailureHandler([](const QString &message) { ShowErrorMessage(message); });
}

TGvkApplication::~TGvkApplication()
{
  // Settings written after the application (by objects that outlive it) fail quietly.
  SettingsFile().SetWriteFailureHandler([](const QString &message) {
    std::fprintf(stderr, "%s\n", qPrintable(message));
  });
}

bool TGvkApplication::notify(QObject *receiver, QEvent *event)
{
  try {
    return QApplication::notify(receiver, event);
  } catch (const EGvkError &error) {
    ShowErrorMessage(error.Message());
  } catch (const std::exception &error) {
    ShowUnexpectedError(QString::fromLocal8Bit(error.what()));
  } catch (...) {
    ShowUnexpectedError(QStringLiteral("unknown exception"));
  }
  // Reached only after a caught exception; false reports the event as unhandled.
  return false;
}

void TGvkApplication::ShowUnexpectedError(const QString &what)
{
  // The handler is called before the message box is shown.
  if (FUnexpectedError)
    FUnexpectedError(what);
  ShowErrorMessage(what);
}
