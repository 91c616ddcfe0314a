#pragma once
// Real key and mouse events through the X server, for the GUI tests' run on the xcb platform
// (tests/xcb-run): xdotool sends them with the XTest extension, so they arrive as a person's
// do, a modifier pressed on its own before the key it changes (Shift before ":"), to the
// window the window manager made active.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace XKeys {

// The keys of this run go through X11 (else the test skips what needs them).
inline bool OnX11()
{
  return QGuiApplication::platformName() == QLatin1String("xcb");
}

// Lets the program take in what the X server delivers meanwhile.
inline void Settle(int milliseconds = 150)
{
  QElapsedTimer waited;
  waited.start();
  while (waited.elapsed() < milliseconds)
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// Runs xdotool while this program's event loop goes on (it must answer the X server).
inline bool Xdotool(const QStringList &arguments)
{
  QProcess xdotool;
  xdotool.start(QStringLiteral("xdotool"), arguments);
  if (!xdotool.waitForStarted(5000))
    return false;
  QElapsedTimer waited;
  waited.start();
  while (xdotool.state() != QProcess::NotRunning && waited.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    xdotool.waitForFinished(5);
  }
  Settle();
  return xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

// Makes the widget's window the active one and gives the widget the focus.
inline bool Focus(QWidget &widget)
{
  QWidget *window = widget.window();
  window->raise();
  window->activateWindow();
  if (!QTest::qWaitForWindowActive(window, 5000))
    return false;
  widget.setFocus(Qt::OtherFocusReason);
  return QTest::qWaitFor([&widget] { return widget.hasFocus(); }, 2000);
}

// Types the text into the widget, key by key.
inline bool Type(QWidget &widget, const QString &text)
{
  return Focus(widget) &&
         Xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("20"),
                  QStringLiteral("--"), text});
}

// Keys as a person types them: through the X server on xcb, else Qt's key events. False
// when xdotool could not send them.
inline bool TypeAsAPerson(QWidget &widget, const QString &keys)
{
  if (OnX11())
    return Type(widget, keys);
  QTest::keyClicks(&widget, keys);
  return true;
}

// Presses keys by their X names ("Return", "Escape", "ctrl+v") in the active window.
inline bool Key(const QString &keys)
{
  return Xdotool({QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("20"), keys});
}

// A real click of the left button at the widget's point (its centre by default).
inline bool Click(const QWidget &widget, QPoint at = {-1, -1})
{
  if (at == QPoint(-1, -1))
    at = widget.rect().center();
  const QPoint global = widget.mapToGlobal(at);
  return Xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"),
                  QString::number(global.x()), QString::number(global.y()),
                  QStringLiteral("click"), QStringLiteral("1")});
}

// A click as a person makes it: through the X server on xcb, else Qt's mouse events.
inline bool ClickAsAPerson(QWidget &widget)
{
  if (OnX11())
    return Click(widget);
  QTest::mouseClick(&widget, Qt::LeftButton);
  return true;
}

} // namespace XKeys
