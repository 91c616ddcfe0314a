#pragma once
// The common ground of the editor's data dialogs (club, person): a modified flag set by the
// fields' change handlers, and a cancel that asks before unsaved changes are dropped.
#include "foundation/widgets/gvkForm.h"

class QLabel;

class TEditForm : public TGvkForm
{
  Q_OBJECT

public:
  using TGvkForm::TGvkForm;

  bool Modified() const { return FModified; }
  // Checks the fields and, when they pass, closes with result 1; otherwise stays open.
  virtual void btnOkClick() = 0;
  // With unsaved changes asks E23: yes is OK with its checks, no closes with result 2.
  void btnCancelClick();
  // The close box and Escape ask like the cancel button.
  void reject() override;

protected:
  bool FModified = false;
};

// A label with its caption, named for translation, that focuses buddy on its accelerator.
QLabel *NewFormLabel(QWidget *parent, const QString &name, const QString &caption, QWidget *buddy);
