#pragma once
// TgvkNoteEditDlg, a plain text editor for a template file, and EditText, which shows it.
#include "foundation/widgets/gvkForm.h"

class QLabel;
class QPushButton;
class TGvkMemo;
class TGvkRadioButton;

class TgvkNoteEditDlg : public TGvkForm
{
  Q_OBJECT

public:
  static constexpr int PanelHeight = 42;

  explicit TgvkNoteEditDlg(QWidget *parent = nullptr);
  ~TgvkNoteEditDlg() override;

  TGvkMemo *Memo() const { return memNotiz; }
  TGvkRadioButton *VariableButton() const { return rbVar; }
  TGvkRadioButton *FixedButton() const { return rbFix; }
  QPushButton *CloseButton() const { return btnClose; }
  // The memo's font: the form's for the variable choice, "Courier New" for the fixed one.
  void FontChoiceClick();

protected:
  void resizeEvent(QResizeEvent *event) override;

private:
  void Panel1Resize();

  // Children of the form.
  TGvkMemo *memNotiz = nullptr;
  QWidget *Panel1 = nullptr;
  QLabel *Label1 = nullptr;
  TGvkRadioButton *rbVar = nullptr;
  TGvkRadioButton *rbFix = nullptr;
  QLabel *lblRowCol = nullptr;
  QPushButton *btnClose = nullptr;
};

// Shows text in the editor, sized for columns by rows characters, with caption; afterwards
// text is the edited text and fixedFont the font choice. The editor has no cancel path.
void EditText(int columns, int rows, bool &fixedFont, QString &text, const QString &caption);
