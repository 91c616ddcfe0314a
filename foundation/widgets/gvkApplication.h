#pragma once
// The program's application object. Its addition is the standard error display: an error
// thrown while an event is handled is shown in a message box titled with the application
// title, and the event loop goes on. A settings file that cannot be written is shown the same
// way, once, and never ends the program (nor its way out, after the event loop).
// An error that is not one of the program's own (a fault, not a message for the user) is
// also handed to the unexpected-error handler, which the program sets to keep a report.
#include <QApplication>

#include <functional>

class TGvkApplication : public QApplication
{
  Q_OBJECT

public:
  TGvkApplication(int &argc, char **argv);
  ~TGvkApplication() override;

  bool notify(QObject *receiver, QEvent *event) override;

  using TUnexpectedErrorHandler = std::function<void(const QString &what)>;
  void SetUnexpectedErrorHandler(TUnexpectedErrorHandler handler) { FUnexpectedError = std::move(handler); }

private:
  void ShowUnexpectedError(const QString &what);

  TUnexpectedErrorHandler FUnexpectedError;
};
