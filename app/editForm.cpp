#include "app/editForm.h"

#include "foundation/gvkLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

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

QHBoxLayout *TEditForm::NewButtonRow()
{
  btnOk = new QPushButton(QStringLiteral("OK"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  connect(btnOk, &QPushButton::clicked, this, &TEditForm::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &TEditForm::btnCancelClick);
  SetCancelButton(btnCancel);
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(btnOk);
  row->addWidget(btnCancel);
  return row;
}
