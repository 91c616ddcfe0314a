#pragma once
// The common ground of the editor's data dialogs (club, person): a modified flag set by the
// fields' change handlers, and a cancel that asks before unsaved changes are dropped.
#include "foundation/widgets/gvkForm.h"

#include <functional>

class QHBoxLayout;
class QLabel;
class QPushButton;

// Closing a form that holds changes asks "save the changes?": Yes runs save (which closes
// the form when what was typed passes its checks), No closes it with mrCancel, Cancel returns
// to the form. A form without changes closes at once.
void CloseAskingToSave(TGvkForm &form, bool changed, const std::function<void()> &save);

class TEditForm : public TGvkForm
{
  Q_OBJECT

public:
  using TGvkForm::TGvkForm;

  bool Modified() const { return FModified; }
  // Checks the fields and, when they pass, closes with result 1; otherwise stays open.
  virtual void btnOkClick() = 0;
  // With unsaved changes asks (CloseAskingToSave): Yes is OK with its checks.
  void btnCancelClick();
  // The close box and Escape ask like the cancel button.
  void reject() override;

  QPushButton *OkButton() const { return btnOk; }
  QPushButton *CancelButton() const { return btnCancel; }

protected:
  // The row of "OK" (default) and "Abbrechen" at its right end, wired to the handlers above.
  QHBoxLayout *NewButtonRow();

  bool FModified = false;
  // Children of the form.
  QPushButton *btnOk = nullptr;
  QPushButton *btnCancel = nullptr;
};
