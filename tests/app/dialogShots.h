#pragma once
// Layout checks for the dialogs at their opening size: every caption fits its label and no
// two visible controls of a panel overlap. With QUILLET_SHOTS naming a folder, a picture of the
// dialog is saved there as well, to look at.
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"

#include <QAbstractButton>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QWidget>
#include <algorithm>

#include <gtest/gtest.h>

namespace DialogShots {

inline QString PlainCaption(QString text)
{
  return text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
      .remove(QLatin1Char('&'))
      .replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

// Labels and buttons show their whole text.
inline void ExpectCaptionsFit(const QWidget &form)
{
  for (const QLabel *label : form.findChildren<QLabel *>()) {
    if (!label->isVisible() || label->text().isEmpty() || label->wordWrap())
      continue;
    // A caption of several lines needs the width of its widest line.
    int needed = 0;
    for (const QString &line : PlainCaption(label->text()).split(QLatin1Char('\n')))
      needed = std::max(needed, label->fontMetrics().horizontalAdvance(line));
    EXPECT_GE(label->contentsRect().width(), needed)
        << label->objectName().toStdString() << ": " << label->text().toStdString();
  }
  for (const QAbstractButton *button : form.findChildren<QAbstractButton *>()) {
    if (!button->isVisible() || button->text().isEmpty())
      continue;
    EXPECT_GE(button->width(), button->minimumSizeHint().width())
        << button->objectName().toStdString();
  }
}

// Visible edits and labels that share a parent do not overlap.
inline void ExpectNoOverlap(const QWidget &form)
{
  QList<QWidget *> controls;
  for (QWidget *widget : form.findChildren<QWidget *>())
    if (widget->isVisible() &&
        (qobject_cast<QLabel *>(widget) || qobject_cast<QLineEdit *>(widget)) &&
        !qobject_cast<QLineEdit *>(widget->parentWidget()))
      controls.append(widget);
  for (qsizetype i = 0; i < controls.size(); ++i)
    for (qsizetype j = i + 1; j < controls.size(); ++j) {
      if (controls[i]->parentWidget() != controls[j]->parentWidget())
        continue;
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
          << controls[i]->objectName().toStdString() << " and "
          << controls[j]->objectName().toStdString();
    }
}

inline void SaveShot(QWidget &form, const QString &name)
{
  const QString folder = qEnvironmentVariable("QUILLET_SHOTS");
  if (folder.isEmpty())
    return;
  QDir().mkpath(folder);
  const QString scale = QString::number(qRound(form.devicePixelRatioF() * 100));
  EXPECT_TRUE(form.grab().save(folder + QLatin1Char('/') + name + QLatin1Char('-') + scale +
                               QStringLiteral(".png")));
}

} // namespace DialogShots

namespace DialogShots {

// The screen language for one test, restored afterwards.
class TTextsIn
{
public:
  explicit TTextsIn(int language) : FScreen(GetLanguage().Language())
  {
    EXPECT_TRUE(GetLanguage().LoadLanguage(language, false));
    LoadVocabularyTexts(GetLanguage());
  }
  ~TTextsIn()
  {
    GetLanguage().LoadLanguage(FScreen, false);
    LoadVocabularyTexts(GetLanguage());
  }
  TTextsIn(const TTextsIn &) = delete;
  TTextsIn &operator=(const TTextsIn &) = delete;

private:
  int FScreen;
};

constexpr int German = 1;

struct LanguageCase
{
  const char *Name;
  int Language;
};

inline const LanguageCase Languages[] = {{"de", German}, {"uk", TLanguage::DefaultLanguage}};

} // namespace DialogShots
