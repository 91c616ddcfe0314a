#include "foundation/widgets/gvkScreenFit.h"

#include <QEvent>
#include <QScreen>
#include <QStyle>
#include <QWidget>
#include <QWindow>
#include <algorithm>

QRect FittedBounds(const QRect &bounds, const QMargins &frame, const QRect &screen)
{
  if (!screen.isValid())
    return bounds;
  const int roomWidth = std::max(1, screen.width() - frame.left() - frame.right());
  const int roomHeight = std::max(1, screen.height() - frame.top() - frame.bottom());
  const int width = std::min(bounds.width(), roomWidth);
  const int height = std::min(bounds.height(), roomHeight);
  const int leftMost = screen.x() + frame.left();
  const int topMost = screen.y() + frame.top();
  // A frame wider than the screen leaves no room: the window's left and top edges win.
  const int left = std::clamp(bounds.x(), leftMost,
                              std::max(leftMost, screen.x() + screen.width() - frame.right() - width));
  const int top = std::clamp(bounds.y(), topMost,
                             std::max(topMost, screen.y() + screen.height() - frame.bottom() - height));
  return QRect(left, top, width, height);
}

QMargins WindowFrameMargins(const QWidget &window)
{
  const QWindow *handle = window.windowHandle();
  // Known once the window was shown; a screen without window manager has none at all.
  if (handle && (window.isVisible() || !handle->frameMargins().isNull()))
    return handle->frameMargins();
  const Qt::WindowType type = window.windowType();
  if ((window.windowFlags() & Qt::FramelessWindowHint) || type == Qt::Popup ||
      type == Qt::ToolTip || type == Qt::SplashScreen)
    return {};
  // Before that, room for a title bar and thin borders.
  const int title = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
  return QMargins(4, std::max(title, 20) + 4, 4, 4);
}

TGvkScreenFit::TGvkScreenFit(QWidget &window) : QObject(&window), FWindow(window)
{
  window.installEventFilter(this);
}

bool TGvkScreenFit::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == &FWindow) {
    switch (event->type()) {
    case QEvent::Show:
      // The native window exists now; its exposure tells when the frame is known.
      if (QWindow *handle = FWindow.windowHandle(); handle && handle != FHandle) {
        FHandle = handle;
        handle->installEventFilter(this);
      }
      Fit();
      break;
    case QEvent::Move:
    case QEvent::Resize:
      FollowFrame();
      break;
    default:
      break;
    }
  } else if (watched == FHandle && event->type() == QEvent::Expose) {
    // A window manager frames the window after it is mapped, perhaps after clamping it to
    // the screen without room for the frame.
    FollowFrame();
  }
  return QObject::eventFilter(watched, event);
}

void TGvkScreenFit::FollowFrame()
{
  if (FWindow.isVisible() && WindowFrameMargins(FWindow) != FFittedFrame)
    Fit();
}

void TGvkScreenFit::Fit()
{
  const QScreen *screen = FWindow.screen();
  if (FFitting || !screen ||
      (FWindow.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  FFitting = true;
  FFittedFrame = WindowFrameMargins(FWindow);
  const QRect fitted = FittedBounds(FWindow.geometry(), FFittedFrame, screen->availableGeometry());
  if (fitted != FWindow.geometry())
    FWindow.setGeometry(fitted);
  FFitting = false;
}
