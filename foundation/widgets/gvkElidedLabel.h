#pragma once
// A one-line label for a value of any length (a club's name): it takes the room its layout
// gives, shows the whole text where it fits and otherwise ends it in "...", with the whole
// text as its tool tip.
#include <QLabel>

class TGvkElidedLabel : public QLabel
{
  Q_OBJECT

public:
  explicit TGvkElidedLabel(QWidget *parent = nullptr);

  void SetFullText(const QString &text);
  const QString &FullText() const { return FFullText; }
  // Shown ending in "..." because its room is too narrow.
  bool IsElided() const { return text() != FFullText; }

  // Wide enough for the whole text; at least a few characters.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

protected:
  void resizeEvent(QResizeEvent *event) override;
  void showEvent(QShowEvent *event) override;
  void changeEvent(QEvent *event) override;

private:
  void Elide();

  QString FFullText;
};
