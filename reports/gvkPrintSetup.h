/*
 * Declares the print setup dialog as a TGvkForm with four private Build...Page helpers, each
 * taking a page widget, and const accessors that reach its widgets from outside. The document is
 * held by pointer, set through Setup, so edits go to the caller's object and not to a copy of it.
 * Image entries are edited one at a time, tracked by an index and a flag, with private helpers
 * that move an entry between the list and the edit controls. The click and change handlers are
 * public, so code outside the class can call them directly.
 */
#pragma once
// TgvkPrintSetupDlg edits a report's TGvkDocument in place: printer, margins, fonts, page
// columns, orientation, footers, page images, HTML template and width. The document always
// reflects the controls; the caller makes OK permanent in the settings and reloads the
// document from them on Cancel.
#include "foundation/widgets/gvkForm.h"

#include <QStringList>

// Forward declarations suffice because the class stores only pointers to these types; any code
// that calls members on them needs the full headers.
class QLabel;
class QMenu;
class QAction;
class QGroupBox;
class QPushButton;
class QToolButton;
class TGvkCheckBox;
class TGvkComboBox;
class TGvkDocument;
class TGvkEdit;
class TGvkFileEdit;
class TGvkFontComboBox;
class TGvkListBox;
class TGvkMemo;
class TGvkPageControl;
class TGvkRadioGroup;

class TgvkPrintSetupDlg : public TGvkForm
{
  Q_OBJECT

public:
  // explicit stops a bare QWidget pointer from converting to a dialog implicitly.
  explicit TgvkPrintSetupDlg(QWidget *parent = nullptr);
  ~TgvkPrintSetupDlg() override;

  // Binds the dialog to a document before it is shown.
  void Setup(TGvkDocument &document, bool htmlAllowed);
  void ShowDocument();
  void ReadControls();
  void UpdateColumnControls();
  void UpdateLineCount();

  // Applies preset 0 or 1 (the items of the Standard menu).
  void ApplyPreset(int preset);
  void BtnOkClick();
  void BtnSetupClick();
  void BtnDefaultsClick();
  void CBPrintersClick();
  void NoteBookPageChanged(int page);
  void lbxImagesClick();
  void btnNewClick();
  void btnDeleteClick();
  void BEditHttClick();

  // The image entries of the list, as the document stores them.
  QStringList ImageEntries() const;

  // Controls, for the report dialogs and tests.
  TGvkComboBox *Printers() const { return CBPrinters; }
  TGvkPageControl *Pages() const { return pgeAll; }
  QMenu *StandardMenu() const { return mnuStandard; }
  QLabel *Info() const { return lblInfo; }
  QLabel *LineCountLabel() const { return lblLineCount; }
  TGvkEdit *TopEdit() const { return edtTop; }
  TGvkEdit *BottomEdit() const { return edtBottom; }
  TGvkEdit *LeftEdit() const { return edtLeft; }
  TGvkEdit *RightEdit() const { return edtRight; }
  TGvkEdit *ColumnGapEdit() const { return edtColDist; }
  TGvkEdit *ColumnCountEdit() const { return edtColCount; }
  TGvkCheckBox *HeadPerColumn() const { return chkHeadPerCol; }
  TGvkRadioGroup *Orientation() const { return RgrOrientation; }
  QGroupBox *ColumnGroup() const { return GrSpalten; }
  QGroupBox *AddressGroup() const { return GrAddrPos; }
  TGvkFontComboBox *VariableFont() const { return cbxVarFont; }
  TGvkFontComboBox *FixedFont() const { return cbxFixFont; }
  TGvkMemo *LeftFooter() const { return edtLeftFoot; }
  TGvkMemo *CenterFooter() const { return edtZentFoot; }
  TGvkMemo *RightFooter() const { return edtRightFoot; }
  TGvkEdit *FooterPercent() const { return EFootPFontsize; }
  TGvkListBox *ImageList() const { return lbxImages; }
  TGvkEdit *ImageX() const { return edtXPos; }
  TGvkEdit *ImageY() const { return edtYPos; }
  TGvkEdit *ImageScale() const { return edtScale; }
  TGvkRadioGroup *ImageAlignment() const { return rgrAlignment; }
  TGvkFileEdit *ImageFile() const { return edtImgFile; }
  TGvkFileEdit *HtmlTemplate() const { return edtHtmlFile; }
  TGvkEdit *HtmlWidth() const { return edtHtmlWidth; }

protected:
  // Overrides QObject::eventFilter; under Qt's rules, returning true consumes the event for the
  // watched object, and returning false passes it on.
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void BuildMarginPage(QWidget *page);
  void BuildFooterPage(QWidget *page);
  void BuildImagePage(QWidget *page);
  void BuildMiscPage(QWidget *page);
  void SelectCurrentPrinter();
  void FillFontLists();
  // The entry in edit back into the list; entries without a file dropped.
  void StoreImageEntry();
  void LoadImageEntry();
  void DropEmptyImageEntries();
  void ImageEditLeft();

  // Stays nullptr until Setup runs; Setup receives a reference, so the document belongs to the
  // caller and must stay alive while the dialog uses it.
  TGvkDocument *FDocument = nullptr;
  // Starts at -1, which is below any list row.
  int FImageInEdit = -1;
  bool FImageEditing = false;

  // Children of the form.
  QLabel *Label1 = nullptr;
  TGvkComboBox *CBPrinters = nullptr;
  QPushButton *BtnOk = nullptr;
  QPushButton *BtnCancel = nullptr;
  QPushButton *BtnSetup = nullptr;
  QPushButton *BtnDefaults = nullptr;
  QMenu *mnuStandard = nullptr;
  TGvkPageControl *pgeAll = nullptr;
  QLabel *lblInfo = nullptr;
  QGroupBox *GrRaender = nullptr;
  TGvkEdit *edtTop = nullptr;
  TGvkEdit *edtBottom = nullptr;
  TGvkEdit *edtLeft = nullptr;
  TGvkEdit *edtRight = nullptr;
  TGvkEdit *edtColDist = nullptr;
  QLabel *LblTop = nullptr;
  QLabel *LblBottom = nullptr;
  QLabel *LblLeft = nullptr;
  QLabel *LblRight = nullptr;
  QLabel *LblColDist = nullptr;
  QGroupBox *GrSchriften = nullptr;
  QLabel *LblVarFont = nullptr;
  QLabel *LblFixFont = nullptr;
  TGvkFontComboBox *cbxVarFont = nullptr;
  TGvkFontComboBox *cbxFixFont = nullptr;
  QGroupBox *GrSpalten = nullptr;
  QLabel *LblColCount = nullptr;
  TGvkEdit *edtColCount = nullptr;
  TGvkCheckBox *chkHeadPerCol = nullptr;
  TGvkRadioGroup *RgrOrientation = nullptr;
  QGroupBox *GrAddrPos = nullptr;
  // No accessor exposes these two edits, unlike the group that AddressGroup returns, so they are
  // reachable only inside the class.
  TGvkEdit *EAdrPosTop = nullptr;
  TGvkEdit *EAdrPosLeft = nullptr;
  TGvkMemo *edtLeftFoot = nullptr;
  TGvkMemo *edtZentFoot = nullptr;
  TGvkMemo *edtRightFoot = nullptr;
  TGvkEdit *EFootPFontsize = nullptr;
  QLabel *lblLineCount = nullptr;
  TGvkListBox *lbxImages = nullptr;
  QPushButton *btnNew = nullptr;
  QPushButton *btnDelete = nullptr;
  TGvkEdit *edtXPos = nullptr;
  TGvkEdit *edtYPos = nullptr;
  TGvkEdit *edtScale = nullptr;
  TGvkRadioGroup *rgrAlignment = nullptr;
  TGvkFileEdit *edtImgFile = nullptr;
  TGvkFileEdit *edtHtmlFile = nullptr;
  QToolButton *BEditHtt = nullptr;
  QLabel *Label9 = nullptr;
  TGvkEdit *edtHtmlWidth = nullptr;
  QLabel *lblHtmlWidth = nullptr;
};
