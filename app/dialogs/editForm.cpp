/*
 * Shared closing rules of the edit dialogs: CloseAskingToSave closes at once when nothing changed
 * and otherwise asks, and TEditForm routes both its cancel button and reject through that
 * question, with OK's own checks as the save step.
 */
#include "app/dialogs/editForm.h"

#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkDialogs.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

void CloseAskingToSave(TGvkForm &form, bool changed, const std::function<void()> &save)
{
  if (!changed) {
    form.done(mrCancel);
    return;
  }
  // Discard is handled like No; Cancel leaves the form open.
  switch (AskYesNoCancel(GetLanguage().GetText(TextE::SaveChanges))) {
  case TGvkAnswer::Yes:
    // save decides whether the form closes; a save whose checks fail leaves the form open.
    save();
    break;
  case TGvkAnswer::No:
  case TGvkAnswer::Discard:
    form.done(mrCancel);
    break;
  case TGvkAnswer::Cancel:
    break;
  }
}

void TEditForm::btnCancelClick()
{
  CloseAskingToSave(*this, FModified, [this] { btnOkClick(); });
}

void TEditForm::reject()
{
  // The close box and Escape go through the same question as the cancel button, so unsaved changes
  // are never dropped without asking.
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
