/*
 * Supplies TEditForm's cancel, which offers to keep unsaved changes, and its OK/Cancel button row
 * wired to those handlers.
 */
#include "app/editForm.h"

#include "foundation/gvkLanguage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void TEditForm::btnCancelClick()
{
  if (FModified && AskYesNo(GetLanguage().GetText('E', 23))) {
    btnOkClick();
    // Returning here keeps a failed OK check from falling through to done(mrCancel), so the form
    // stays open with the user's edits.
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
  const TOkCancelButtons okCancel = NewOkCancelButtons(*this);
  btnOk = okCancel.Ok;
  btnCancel = okCancel.Cancel;
  connect(btnOk, &QPushButton::clicked, this, &TEditForm::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &TEditForm::btnCancelClick);
  auto *row = new QHBoxLayout;
  row->addStretch(1);
  row->addWidget(btnOk);
  row->addWidget(btnCancel);
  return row;
}
