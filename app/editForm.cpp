#include "app/editForm.h"

#include "foundation/gvkLanguage.h"

#include <QLabel>

void TEditForm::btnCancelClick()
{
  if (FModified && AskYesNo(GetLanguage().GetText('E', 23))) {
    btnOkClick();
    return;
  }
  done(mrCancel);
}

void TEditForm::reject()
{
  btnCancelClick();
}

QLabel *NewFormLabel(QWidget *parent, const QString &name, const QString &caption, QWidget *buddy)
{
  auto *label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setBuddy(buddy);
  return label;
}
