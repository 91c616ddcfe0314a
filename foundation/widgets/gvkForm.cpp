/*
 * Holds a form's services as a child TGvkFormServices and forwards to it. It also provides the
 * modal run that a dialog script can answer, and helpers that create named buttons and labels for
 * the language files.
 */
#include "foundation/widgets/gvkForm.h"

#include "foundation/widgets/gvkFormTranslator.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

// The lambda defers the virtual TextLanguage call until the services translate, after
// construction, so a derived form's override is the one used.
TGvkForm::TGvkForm(QWidget *parent)
    : QDialog(parent),
      FServices(new TGvkFormServices(*this, [this]() -> TLanguage & { return TextLanguage(); }))
{
}

TGvkForm::~TGvkForm()
{
  // Saves the placement while the form is still whole; the services, a child, are deleted later.
  FServices->FormClosing();
}

TLanguage &TGvkForm::TextLanguage() const
{
  return FormLanguage();
}

void TGvkForm::setVisible(bool visible)
{
  if (visible)
    FormLoaded();
  const bool opening = visible && !isVisible();
  // Sized for the screen before it is shown, so that the dialog chooses its position over
  // its parent with that size, and fitted again once it has.
  if (opening)
    FitInScreen();
  QDialog::setVisible(visible);
  if (opening)
    FitInScreen();
}

void TGvkForm::keyPressEvent(QKeyEvent *event)
{
  // When no visible, enabled cancel button exists, Escape falls through to QDialog, which rejects.
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier &&
      FServices->ClickCancelButton())
    return;
  QDialog::keyPressEvent(event);
}

int RunModalForm(TGvkForm &form)
{
  if (auto answer =
          TGvkDialogScript::NextFormAnswer(QString::fromLatin1(form.metaObject()->className()))) {
    // The form is shown so its load steps run, and the scripted answer supplies the result without
    // an event loop.
    form.show();
    const int result = (*answer)(form);
    form.hide();
    return result;
  }
  const int result = form.exec();
  // Rejected (0) becomes mrCancel (2); other results, such as Accepted (1, mrOk), pass unchanged.
  return result == QDialog::Rejected ? mrCancel : result;
}

QPushButton *NewNamedButton(QWidget *parent, const QString &name, const QString &caption)
{
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

QLabel *NewBuddyLabel(QWidget *parent, const QString &name, const QString &caption, QWidget *buddy)
{
  auto *label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setBuddy(buddy);
  return label;
}

TOkCancelButtons NewOkCancelButtons(TGvkForm &form)
{
  TOkCancelButtons buttons;
  buttons.Ok = NewNamedButton(&form, QStringLiteral("btnOk"), QStringLiteral("OK"));
  buttons.Ok->setDefault(true);
  buttons.Cancel = NewNamedButton(&form, QStringLiteral("btnCancel"), QStringLiteral("Abbrechen"));
  form.SetCancelButton(buttons.Cancel);
  return buttons;
}
