#pragma once
// Windows kept inside the usable screen area, frame included: the rules, and a watcher for the
// windows that are not the program's own forms (Qt's file dialog).
#include <QMargins>
#include <QObject>
#include <QPointer>
#include <QRect>

class QWidget;
class QWindow;

// The bounds whose window frame (frame: its margins around the bounds) lies inside the screen
// area: a size larger than the area shrinks to it, a position outside it moves in. Bounds
// that fit come back as they are.
QRect FittedBounds(const QRect &bounds, const QMargins &frame, const QRect &screen);

// A window's frame margins: the real ones once the window manager has framed it, before that
// an estimate of a title bar and thin borders (none for a frameless window or a pop-up).
QMargins WindowFrameMargins(const QWidget &window);

// Keeps a window inside its screen, frame included, when it is shown and again when the
// window manager's frame becomes known. A child of the window it watches.
class TGvkScreenFit : public QObject
{
public:
  explicit TGvkScreenFit(QWidget &window);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Fit();
  void FollowFrame();

  QWidget &FWindow;
  QPointer<QWindow> FHandle;
  QMargins FFittedFrame;
  bool FFitting = false;
};
