#pragma once
// The program's application object. Its addition is the standard error display: an error
// thrown while an event is handled is shown in a message box titled with the application
// title, and the event loop goes on. A settings file that cannot be written is shown the same
// way, once, and never ends the program (nor its way out, after the event loop).
#include <QApplication>

class TGvkApplication : public QApplication
{
  Q_OBJECT

public:
  TGvkApplication(int &argc, char **argv);
  ~TGvkApplication() override;

  bool notify(QObject *receiver, QEvent *event) override;
};
