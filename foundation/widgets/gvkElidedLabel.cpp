/*
 * Shows a label's text cut short with a trailing ellipsis to fit its width, keeping the full text
 * apart and offering it as a tooltip when cut. Setting the text, resizing, showing and font
 * changes each call Elide again. The size hint asks for the full text's width, but the ignored
 * horizontal policy lets layouts shrink the label below it.
 */
#include "foundation/widgets/gvkElidedLabel.h"

#include <QEvent>
#include <QFontMetrics>

TGvkElidedLabel::TGvkElidedLabel(QWidget *parent) : QLabel(parent)
{
  setTextFormat(Qt::PlainText);
  setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void TGvkElidedLabel::SetFullText(const QString &text)
{
  FFullText = text;
  updateGeometry();
  Elide();
}

QSize TGvkElidedLabel::sizeHint() const
{
  const QMargins margins = contentsMargins();
  // The hint is the full text's width plus both margins, so a layout with enough room shows the
  // text uncut.
  return QSize(fontMetrics().horizontalAdvance(FFullText) + 2 * margin() + margins.left() +
                   margins.right() + 1,
               QLabel::sizeHint().height());
}

QSize TGvkElidedLabel::minimumSizeHint() const
{
  return QSize(fontMetrics().horizontalAdvance(QStringLiteral("Mmmm\u2026")),
               QLabel::minimumSizeHint().height());
}

void TGvkElidedLabel::resizeEvent(QResizeEvent *event)
{
  QLabel::resizeEvent(event);
  Elide();
}

void TGvkElidedLabel::showEvent(QShowEvent *event)
{
  QLabel::showEvent(event);
  Elide();
}

void TGvkElidedLabel::changeEvent(QEvent *event)
{
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange)
    Elide();
}

void TGvkElidedLabel::Elide()
{
  // Until it is shown the label has no width of its own yet: it holds the whole text.
  if (!isVisible()) {
    if (text() != FFullText)
      setText(FFullText);
    setToolTip(QString());
    return;
  }
  // Clamped at zero so that a label narrower than its margins never passes a negative width to the
  // elision.
  const int room = std::max(contentsRect().width() - 2 * margin(), 0);
  const QString shown = fontMetrics().elidedText(FFullText, Qt::ElideRight, room);
  if (shown != text())
    setText(shown);
  // The tooltip is only set while the text is cut short.
  setToolTip(shown == FFullText ? QString() : FFullText);
}
