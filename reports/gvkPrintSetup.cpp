/*
 * Edits the print layout of one TGvkDocument: printer, margins, fonts, columns, orientation,
 * address position, footers, page images and the HTML template. Setup binds the document and calls
 * ShowDocument, which fills the controls from it and enables or hides them according to the
 * document's options. ReadControls writes every control back to the document. It runs when an edit
 * is left, an option is clicked, the printer changes, a footer memo loses focus, and on OK.
 * Lengths are whole millimetres in the edits and tenths of a millimetre in the document. The image
 * list holds one entry string per item. Only one entry at a time is open in the fields below it,
 * tracked by FImageInEdit, and FImageEditing keeps the list's row signal from storing or loading
 * while entries are being changed.
 */
#include "reports/gvkPrintSetup.h"

#include "foundation/gvkFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"
#include "foundation/widgets/gvkFileCtrls.h"
#include "foundation/widgets/gvkPageControls.h"
#include "reports/engine/gvkPrint.h"
#include "reports/engine/gvkPrintDocument.h"
#include "reports/gvkNoteEdit.h"
#include "reports/gvkPrinters.h"

#include <QAction>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Item data role that holds the image entry string, which TPageImage::FromEntry parses and ToEntry
// produces.
constexpr int EntryRole = Qt::UserRole; // the image entry of a list item

// The note editor's font choice, kept for the whole run; fixed at first.
bool &TemplateEditorFixedFont()
{
  // One static flag for the whole process, starting as true, handed to each EditText call for the
  // template editor.
  static bool fixed = true;
  return fixed;
}

// An integer edit limited to the given range.
TGvkEdit *IntegerEdit(QWidget *parent, const QString &name, int minimum, int maximum)
{
  auto *edit = new TGvkEdit(parent);
  edit->setObjectName(name);
  edit->SetEditType(TEditType::etInteger);
  edit->SetMinValue(minimum);
  edit->SetMaxValue(maximum);
  return edit;
}

// A memo that keeps blank lines and does not wrap. Its text is aligned like the footer part it
// edits.
TGvkMemo *FooterMemo(QWidget *parent, const QString &name, Qt::Alignment alignment)
{
  auto *memo = new TGvkMemo(parent);
  memo->setObjectName(name);
  memo->SetNoBlankLines(false);
  memo->SetWordWrap(false);
  QTextOption option = memo->document()->defaultTextOption();
  option.setAlignment(alignment);
  memo->document()->setDefaultTextOption(option);
  return memo;
}

// A line of the image list: the position, scale, alignment and file name of the entry.
class TImageItemDelegate : public QStyledItemDelegate
{
public:
  using QStyledItemDelegate::QStyledItemDelegate;

  // Draws each line in fixed columns at x 2, 80, 120 and 190: position, scale, alignment name and
  // file name without its folder. An entry whose file name is blank shows only the language's
  // new-image text.
  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override
  {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    painter->fillRect(option.rect,
                      option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
    painter->setPen(option.palette.color(selected ? QPalette::HighlightedText : QPalette::Text));
    const QString entry = index.data(EntryRole).toString();
    const TPageImage image = TPageImage::FromEntry(entry);
    const QRect rect = option.rect.adjusted(0, 1, 0, 0);
    const auto at = [&](int x, const QString &text) {
      painter->drawText(rect.adjusted(x, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, text);
    };
    if (image.FileName.trimmed().isEmpty()) {
      at(2, GetLanguage().GetText(TextG::NewImage));
      return;
    }
    at(2, QStringLiteral("%1,%2 mm").arg(image.XMm).arg(image.YMm));
    at(80, QStringLiteral("%1%").arg(image.ScalePercent));
    // The alignment names come from one semicolon-separated language text and are picked with
    // Alignment + 1.
    at(120, GetToken(GetLanguage().GetText(TextG::Alignments), QStringLiteral(";"),
                     image.Alignment + 1, true));
    at(190, QFileInfo(image.FileName.trimmed()).fileName());
  }
};

// The font of that name, or the font the system prints in its place when it has none of
// that name ("Arial" is often printed in a compatible font under another name).
void SelectFont(TGvkFontComboBox &list, const QString &name)
{
  // The fallback runs only when SetText leaves the combo's text empty, that is, when the name is
  // not in the list.
  list.SetText(name);
  if (list.Text().isEmpty())
    list.SetText(QFontInfo(QFont(name)).family());
}

// An entry counts only when its file name is not blank. ShowDocument skips other entries and
// DropEmptyImageEntries removes them.
bool HasFile(const QString &entry)
{
  return !TPageImage::FromEntry(entry).FileName.trimmed().isEmpty();
}

} // namespace

// Builds the printer row, the preset menu and the four tabs. The tab order (margins, footers,
// images, miscellaneous) is fixed, because NoteBookPageChanged and ShowDocument address the tabs
// by index 0 to 3.
TgvkPrintSetupDlg::TgvkPrintSetupDlg(QWidget *parent) : TGvkForm(parent)
{
  setObjectName(QStringLiteral("gvkPrintSetupDlg"));
  setWindowTitle(QStringLiteral("Einstellungen Drucken"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  auto *top = new QGridLayout;
  Label1 = new QLabel(QStringLiteral("Drucker:"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  CBPrinters = new TGvkComboBox(this);
  CBPrinters->setObjectName(QStringLiteral("CBPrinters"));
  CBPrinters->setToolTip(QStringLiteral("Anderer Drucker wählen"));
  CBPrinters->SetStyle(TComboStyle::csDropDownList);
  Label1->setBuddy(CBPrinters);
  BtnOk = new QPushButton(QStringLiteral("OK"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnOk->setDefault(true);
  BtnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  BtnCancel->setObjectName(QStringLiteral("BtnCancel"));
  BtnSetup = new QPushButton(QStringLiteral("Eigenschaften"), this);
  BtnSetup->setObjectName(QStringLiteral("BtnSetup"));
  BtnSetup->setToolTip(QStringLiteral("Druckerspezifische Einstellungen ändern"));
  BtnDefaults = new QPushButton(QStringLiteral("Standard"), this);
  BtnDefaults->setObjectName(QStringLiteral("BtnDefaults"));
  BtnDefaults->setToolTip(QStringLiteral("Ränder, Spalten und Schriften auf Standardwerte setzen"));
  mnuStandard = new QMenu(this);
  mnuStandard->setObjectName(QStringLiteral("mnuStandard"));
  const QString presetNames[PresetCount] = {QStringLiteral("1 Spalte, Hochformat"),
                                            QStringLiteral("2 Spalten, Querformat")};
  for (int preset = 0; preset < PresetCount; ++preset) {
    QAction *item = mnuStandard->addAction(presetNames[preset]);
    item->setObjectName(QStringLiteral("mnuStandard%1").arg(preset + 1));
    SetComponentTag(item, preset);
    // Each menu entry passes its index to ApplyPreset, which hands it to the document's
    // SetDefaults.
    connect(item, &QAction::triggered, this, [this, preset] { ApplyPreset(preset); });
  }
  top->addWidget(Label1, 0, 0);
  top->addWidget(CBPrinters, 0, 1, 1, 2);
  top->addWidget(BtnOk, 0, 3);
  top->addWidget(BtnSetup, 1, 1);
  top->addWidget(BtnDefaults, 1, 2);
  top->addWidget(BtnCancel, 1, 3);
  top->setColumnStretch(1, 1);
  top->setColumnStretch(2, 1);

  pgeAll = new TGvkPageControl(this);
  pgeAll->setObjectName(QStringLiteral("pgeAll"));
  const QString pageNames[] = {QStringLiteral("shtMargin"), QStringLiteral("shtFooter"),
                               QStringLiteral("shtImages"), QStringLiteral("shtDivers")};
  const QString pageCaptions[] = {QStringLiteral("Ränder/Schriftart"), QStringLiteral("Fusszeilen"),
                                  QStringLiteral("Grafiken"), QStringLiteral("Verschiedenes")};
  QWidget *pages[4];
  for (int i = 0; i < 4; ++i) {
    pages[i] = new QWidget(pgeAll);
    pages[i]->setObjectName(pageNames[i]);
    pgeAll->addTab(pages[i], pageCaptions[i]);
  }
  BuildMarginPage(pages[0]);
  BuildFooterPage(pages[1]);
  BuildImagePage(pages[2]);
  BuildMiscPage(pages[3]);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(pgeAll, 1);
  resize(460, 400);

  connect(BtnOk, &QPushButton::clicked, this, &TgvkPrintSetupDlg::BtnOkClick);
  connect(BtnCancel, &QPushButton::clicked, this, &TgvkPrintSetupDlg::reject);
  SetCancelButton(BtnCancel);
  connect(BtnSetup, &QPushButton::clicked, this, &TgvkPrintSetupDlg::BtnSetupClick);
  connect(BtnDefaults, &QPushButton::clicked, this, &TgvkPrintSetupDlg::BtnDefaultsClick);
  // activated fires only on a choice by the user, so SelectCurrentPrinter setting the combo does
  // not change the printer.
  connect(CBPrinters, &QComboBox::activated, this, &TgvkPrintSetupDlg::CBPrintersClick);
  connect(pgeAll, &QTabWidget::currentChanged, this, &TgvkPrintSetupDlg::NoteBookPageChanged);

  // FormCreate
  CBPrinters->SetItems(PrinterNames());
  pgeAll->setCurrentIndex(0);
  // The file filters are set only after the Build methods, because those methods create the two
  // file edits.
  edtHtmlFile->SetFilter(GetLanguage().GetText(TextG::TemplateFileFilter));
  edtImgFile->SetFilter(GetLanguage().GetText(TextG::ImageFileFilter));
  FormLoaded();
}

TgvkPrintSetupDlg::~TgvkPrintSetupDlg() = default;

// Margin, gap and address edits take whole millimetres: 0 to 100 for margins and gap, 0 to 200 for
// the address. The column count is 1 to 20. Leaving any of these edits, toggling the per-column
// check box, clicking an orientation or choosing a font writes all controls back through
// ReadControls.
void TgvkPrintSetupDlg::BuildMarginPage(QWidget *page)
{
  lblInfo = new QLabel(page);
  lblInfo->setObjectName(QStringLiteral("lblInfo"));

  GrRaender = new QGroupBox(QStringLiteral("Ränder (mm):"), page);
  GrRaender->setObjectName(QStringLiteral("GrRaender"));
  edtTop = IntegerEdit(GrRaender, QStringLiteral("edtTop"), 0, 100);
  edtBottom = IntegerEdit(GrRaender, QStringLiteral("edtBottom"), 0, 100);
  edtLeft = IntegerEdit(GrRaender, QStringLiteral("edtLeft"), 0, 100);
  edtRight = IntegerEdit(GrRaender, QStringLiteral("edtRight"), 0, 100);
  edtColDist = IntegerEdit(GrRaender, QStringLiteral("edtColDist"), 0, 100);
  LblTop = NewBuddyLabel(GrRaender, QStringLiteral("LblTop"), QStringLiteral("Oben:"), edtTop);
  LblBottom =
      NewBuddyLabel(GrRaender, QStringLiteral("LblBottom"), QStringLiteral("Unten:"), edtBottom);
  LblLeft = NewBuddyLabel(GrRaender, QStringLiteral("LblLeft"), QStringLiteral("Links:"), edtLeft);
  LblRight =
      NewBuddyLabel(GrRaender, QStringLiteral("LblRight"), QStringLiteral("Rechts:"), edtRight);
  LblColDist = NewBuddyLabel(GrRaender, QStringLiteral("LblColDist"),
                             QStringLiteral("Spaltenabstand:"), edtColDist);
  LblColDist->setWordWrap(true);
  auto *margins = new QGridLayout(GrRaender);
  const std::pair<QLabel *, TGvkEdit *> rows[] = {{LblTop, edtTop},
                                                  {LblBottom, edtBottom},
                                                  {LblLeft, edtLeft},
                                                  {LblRight, edtRight},
                                                  {LblColDist, edtColDist}};
  for (int row = 0; row < 5; ++row) {
    margins->addWidget(rows[row].first, row, 0);
    margins->addWidget(rows[row].second, row, 1);
    rows[row].second->setMaximumWidth(60);
  }

  GrSchriften = new QGroupBox(QStringLiteral("Schriften:"), page);
  GrSchriften->setObjectName(QStringLiteral("GrSchriften"));
  cbxVarFont = new TGvkFontComboBox(GrSchriften);
  cbxVarFont->setObjectName(QStringLiteral("cbxVarFont"));
  cbxVarFont->SetOptions(TFontComboOption::tfcVarPitch);
  cbxFixFont = new TGvkFontComboBox(GrSchriften);
  cbxFixFont->setObjectName(QStringLiteral("cbxFixFont"));
  cbxFixFont->SetOptions(TFontComboOption::tfcFixedPitch | TFontComboOption::tfcOnlyTrueType);
  LblVarFont = NewBuddyLabel(GrSchriften, QStringLiteral("LblVarFont"),
                             QStringLiteral("Var - Font:"), cbxVarFont);
  LblFixFont = NewBuddyLabel(GrSchriften, QStringLiteral("LblFixFont"),
                             QStringLiteral("Fix - Font:"), cbxFixFont);
  auto *fonts = new QVBoxLayout(GrSchriften);
  fonts->addWidget(LblVarFont);
  fonts->addWidget(cbxVarFont);
  fonts->addWidget(LblFixFont);
  fonts->addWidget(cbxFixFont);

  GrSpalten = new QGroupBox(QStringLiteral("Spalten:"), page);
  GrSpalten->setObjectName(QStringLiteral("GrSpalten"));
  edtColCount = IntegerEdit(GrSpalten, QStringLiteral("edtColCount"), 1, 20);
  edtColCount->setMaximumWidth(60);
  LblColCount = NewBuddyLabel(GrSpalten, QStringLiteral("LblColCount"), QStringLiteral("Anzahl:"),
                              edtColCount);
  chkHeadPerCol = new TGvkCheckBox(QStringLiteral("Kopf- und Fusszeilen pro Spalte"), GrSpalten);
  chkHeadPerCol->setObjectName(QStringLiteral("chkHeadPerCol"));
  auto *columns = new QGridLayout(GrSpalten);
  columns->addWidget(LblColCount, 0, 0);
  columns->addWidget(edtColCount, 0, 1);
  columns->addWidget(chkHeadPerCol, 1, 0, 1, 2);

  RgrOrientation = new TGvkRadioGroup(QStringLiteral("Ausrichtung"), page);
  RgrOrientation->setObjectName(QStringLiteral("RgrOrientation"));
  RgrOrientation->SetItems({QStringLiteral("Hochformat"), QStringLiteral("Querformat")});
  RgrOrientation->SetColumns(2);

  GrAddrPos = new QGroupBox(QStringLiteral("Position Adresse (in mm):"), page);
  GrAddrPos->setObjectName(QStringLiteral("GrAddrPos"));
  EAdrPosTop = IntegerEdit(GrAddrPos, QStringLiteral("EAdrPosTop"), 0, 200);
  EAdrPosLeft = IntegerEdit(GrAddrPos, QStringLiteral("EAdrPosLeft"), 0, 200);
  auto *address = new QGridLayout(GrAddrPos);
  address->addWidget(NewBuddyLabel(GrAddrPos, QStringLiteral("LblAdrPosTop"),
                                   QStringLiteral("von oberem Seitenrand:"), EAdrPosTop),
                     0, 0);
  address->addWidget(EAdrPosTop, 0, 1);
  address->addWidget(NewBuddyLabel(GrAddrPos, QStringLiteral("LblAdrPosLeft"),
                                   QStringLiteral("von linkem Seitenrand:"), EAdrPosLeft),
                     1, 0);
  address->addWidget(EAdrPosLeft, 1, 1);

  auto *grid = new QGridLayout(page);
  grid->addWidget(lblInfo, 0, 0, 1, 2);
  grid->addWidget(GrRaender, 1, 0, 2, 1);
  grid->addWidget(GrSchriften, 1, 1);
  grid->addWidget(GrSpalten, 2, 1);
  grid->addWidget(GrAddrPos, 3, 1);
  grid->addWidget(RgrOrientation, 3, 0);
  grid->setRowStretch(4, 1);

  for (TGvkEdit *edit :
       {edtTop, edtBottom, edtLeft, edtRight, edtColDist, edtColCount, EAdrPosTop, EAdrPosLeft})
    edit->SetOnExit([this](TGvkEdit &) { ReadControls(); });
  // The column count updates the dependent controls on every keystroke, not only when the edit is
  // left.
  connect(edtColCount, &QLineEdit::textChanged, this, &TgvkPrintSetupDlg::UpdateColumnControls);
  connect(chkHeadPerCol, &QCheckBox::toggled, this, [this] { ReadControls(); });
  for (int i = 0; i < RgrOrientation->ItemCount(); ++i)
    connect(RgrOrientation->ItemButton(i), &QRadioButton::clicked, this,
            [this] { ReadControls(); });
  connect(cbxVarFont, &QComboBox::activated, this, [this] { ReadControls(); });
  connect(cbxFixFont, &QComboBox::activated, this, [this] { ReadControls(); });
}

// Each footer memo gets a label for its caret position, and the form filters its events so that
// leaving a memo writes the footers back and updates the line count. The footer font percent
// allows 10 to 300.
void TgvkPrintSetupDlg::BuildFooterPage(QWidget *page)
{
  edtLeftFoot = FooterMemo(page, QStringLiteral("edtLeftFoot"), Qt::AlignLeft);
  edtZentFoot = FooterMemo(page, QStringLiteral("edtZentFoot"), Qt::AlignHCenter);
  edtRightFoot = FooterMemo(page, QStringLiteral("edtRightFoot"), Qt::AlignRight);
  EFootPFontsize = IntegerEdit(page, QStringLiteral("EFootPFontsize"), 10, 300);
  EFootPFontsize->setMaximumWidth(60);
  EFootPFontsize->SetOnExit([this](TGvkEdit &) { ReadControls(); });
  lblLineCount = new QLabel(page);
  lblLineCount->setObjectName(QStringLiteral("lblLineCount"));

  auto *grid = new QGridLayout(page);
  const std::pair<TGvkMemo *, QString> memos[] = {
      {edtLeftFoot, QStringLiteral("Fusszeilen (Links):")},
      {edtZentFoot, QStringLiteral("Fusszeilen (Zentriert):")},
      {edtRightFoot, QStringLiteral("Fusszeilen (Rechts):")}};
  int row = 0;
  for (const auto &[memo, caption] : memos) {
    auto *label = NewBuddyLabel(page, QStringLiteral("Lbl") + memo->objectName(), caption, memo);
    auto *caret = new QLabel(page);
    caret->setObjectName(QStringLiteral("lblPos") + memo->objectName());
    memo->SetCaretPosControl(caret);
    memo->installEventFilter(this);
    grid->addWidget(label, row, 0);
    grid->addWidget(caret, row, 1, Qt::AlignRight);
    grid->addWidget(memo, row + 1, 0, 1, 2);
    row += 2;
  }
  auto *percent = new QHBoxLayout;
  percent->addWidget(NewBuddyLabel(page, QStringLiteral("LblFootPFontsize"),
                                   QStringLiteral("Schriftgrösse in Prozent:"), EFootPFontsize));
  percent->addWidget(EFootPFontsize);
  percent->addStretch(1);
  percent->addWidget(lblLineCount);
  grid->addLayout(percent, row, 0, 1, 2);
}

// Selecting another row, leaving the position, scale or file edit, or clicking an alignment goes
// through lbxImagesClick. That call stores the fields into the entry being edited and loads the
// current one.
void TgvkPrintSetupDlg::BuildImagePage(QWidget *page)
{
  lbxImages = new TGvkListBox(page);
  lbxImages->setObjectName(QStringLiteral("lbxImages"));
  lbxImages->setItemDelegate(new TImageItemDelegate(lbxImages));
  btnNew = new QPushButton(QStringLiteral("Neu"), page);
  btnNew->setObjectName(QStringLiteral("btnNew"));
  btnDelete = new QPushButton(QStringLiteral("Löschen"), page);
  btnDelete->setObjectName(QStringLiteral("btnDelete"));
  edtXPos = IntegerEdit(page, QStringLiteral("edtXPos"), 0, 0);
  edtYPos = IntegerEdit(page, QStringLiteral("edtYPos"), 0, 0);
  edtScale = IntegerEdit(page, QStringLiteral("edtScale"), 0, 0);
  edtScale->setToolTip(QStringLiteral("100% entspricht 100 Pixel pro Inch"));
  rgrAlignment = new TGvkRadioGroup(QStringLiteral("Ausrichtung"), page);
  rgrAlignment->setObjectName(QStringLiteral("rgrAlignment"));
  rgrAlignment->SetItems(
      {QStringLiteral("links"), QStringLiteral("rechts"), QStringLiteral("zentriert")});
  rgrAlignment->SetColumns(3);
  edtImgFile = new TGvkFileEdit(page);
  edtImgFile->setObjectName(QStringLiteral("edtImgFile"));
  edtImgFile->SetFileEditType(TFileEditType::fetImgFile);

  auto *grid = new QGridLayout(page);
  grid->addWidget(lbxImages, 0, 0, 1, 4);
  auto *buttons = new QVBoxLayout;
  buttons->addWidget(btnNew);
  buttons->addWidget(btnDelete);
  buttons->addStretch(1);
  grid->addLayout(buttons, 0, 4);
  auto *distances = new QLabel(QStringLiteral("Abstände zu Blattrand in Millimeter"), page);
  distances->setObjectName(QStringLiteral("LblImgDistances"));
  grid->addWidget(distances, 1, 0, 1, 4);
  grid->addWidget(
      NewBuddyLabel(page, QStringLiteral("LblXPos"), QStringLiteral("von links:"), edtXPos), 2, 0);
  grid->addWidget(edtXPos, 2, 1);
  grid->addWidget(
      NewBuddyLabel(page, QStringLiteral("LblYPos"), QStringLiteral("von oben:"), edtYPos), 2, 2);
  grid->addWidget(edtYPos, 2, 3);
  grid->addWidget(NewBuddyLabel(page, QStringLiteral("LblScale"),
                                QStringLiteral("Skalierung in %: "), edtScale),
                  3, 0);
  grid->addWidget(edtScale, 3, 1);
  grid->addWidget(rgrAlignment, 4, 0, 1, 5);
  grid->addWidget(NewBuddyLabel(page, QStringLiteral("LblImgFile"), QStringLiteral("Grafkikdatei:"),
                                edtImgFile),
                  5, 0);
  grid->addWidget(edtImgFile, 5, 1, 1, 4);

  connect(lbxImages, &QListWidget::currentRowChanged, this, &TgvkPrintSetupDlg::lbxImagesClick);
  connect(btnNew, &QPushButton::clicked, this, &TgvkPrintSetupDlg::btnNewClick);
  connect(btnDelete, &QPushButton::clicked, this, &TgvkPrintSetupDlg::btnDeleteClick);
  for (TGvkEdit *edit : {edtXPos, edtYPos, edtScale, static_cast<TGvkEdit *>(edtImgFile)})
    edit->SetOnExit([this](TGvkEdit &) { ImageEditLeft(); });
  for (int i = 0; i < rgrAlignment->ItemCount(); ++i)
    connect(rgrAlignment->ItemButton(i), &QRadioButton::clicked, this,
            &TgvkPrintSetupDlg::ImageEditLeft);
}

// The HTML table width allows -1 to 1000. The label below it explains what -1 means.
void TgvkPrintSetupDlg::BuildMiscPage(QWidget *page)
{
  edtHtmlFile = new TGvkFileEdit(page);
  edtHtmlFile->setObjectName(QStringLiteral("edtHtmlFile"));
  edtHtmlFile->SetFileEditType(TFileEditType::fetFile);
  BEditHtt = new QToolButton(page);
  BEditHtt->setObjectName(QStringLiteral("BEditHtt"));
  BEditHtt->setText(QStringLiteral("..."));
  BEditHtt->setToolTip(QStringLiteral(".HTT Template Datei bearbeiten."));
  edtHtmlWidth = IntegerEdit(page, QStringLiteral("edtHtmlWidth"), -1, 1000);
  edtHtmlWidth->setMaximumWidth(60);
  Label9 = NewBuddyLabel(page, QStringLiteral("Label9"),
                         QStringLiteral("Standardbreite von HTML-Tabellen:"), edtHtmlWidth);
  lblHtmlWidth = new QLabel(
      QStringLiteral("(Breite -1: Die HTML-Tabelle wird mit Spaltenbreiten in %-Werten erstellt.)"),
      page);
  lblHtmlWidth->setObjectName(QStringLiteral("lblHtmlWidth"));
  lblHtmlWidth->setWordWrap(true);

  auto *grid = new QGridLayout(page);
  grid->addWidget(NewBuddyLabel(page, QStringLiteral("LblHtmlFile"),
                                QStringLiteral("Template für HTML-Ausgabe:"), edtHtmlFile),
                  0, 0, 1, 2);
  grid->addWidget(edtHtmlFile, 1, 0);
  grid->addWidget(BEditHtt, 1, 1);
  grid->addWidget(Label9, 2, 0);
  grid->addWidget(edtHtmlWidth, 2, 1);
  grid->addWidget(lblHtmlWidth, 3, 0, 1, 2);
  grid->setRowStretch(4, 1);
  connect(BEditHtt, &QToolButton::clicked, this, &TgvkPrintSetupDlg::BEditHttClick);
  edtHtmlFile->SetOnExit([this](TGvkEdit &) { ReadControls(); });
  edtHtmlWidth->SetOnExit([this](TGvkEdit &) { ReadControls(); });
}

// Must be called before the dialog is used; without a document, ShowDocument, ReadControls and
// ApplyPreset do nothing. The HTML controls are enabled here from htmlAllowed. ShowDocument may
// disable the width controls again, and since it never enables them, a document that cannot change
// orientation always wins.
void TgvkPrintSetupDlg::Setup(TGvkDocument &document, bool htmlAllowed)
{
  FDocument = &document;
  edtHtmlFile->setEnabled(htmlAllowed);
  BEditHtt->setEnabled(htmlAllowed);
  Label9->setEnabled(htmlAllowed);
  edtHtmlWidth->setEnabled(htmlAllowed);
  lblHtmlWidth->setEnabled(htmlAllowed);
  ShowDocument();
}

void TgvkPrintSetupDlg::SelectCurrentPrinter()
{
  CBPrinters->SelectText(CurrentPrinterName());
}

void TgvkPrintSetupDlg::FillFontLists()
{
  const QString printer = CurrentPrinterName();
  cbxVarFont->SetDevice(printer);
  cbxFixFont->SetDevice(printer);
}

// Integer division turns tenths into whole millimetres, so 125 shows as 12.
void TgvkPrintSetupDlg::ShowDocument()
{
  if (!FDocument)
    return;
  const TGvkDocument &document = *FDocument;
  SelectCurrentPrinter();
  FillFontLists();
  SelectFont(*cbxVarFont, document.VariableFont);
  SelectFont(*cbxFixFont, document.FixedFont);
  edtTop->SetAsInteger(document.MarginTop / 10);
  edtBottom->SetAsInteger(document.MarginBottom / 10);
  edtLeft->SetAsInteger(document.MarginLeft / 10);
  edtRight->SetAsInteger(document.MarginRight / 10);
  edtColDist->SetAsInteger(document.ColumnGap / 10);
  EAdrPosTop->SetAsInteger(document.AddressTop / 10);
  EAdrPosLeft->SetAsInteger(document.AddressLeft / 10);
  edtColCount->SetAsInteger(document.ColumnCount());
  edtHtmlFile->SetText(document.HtmlTemplate);
  edtHtmlWidth->SetAsInteger(document.HTMLWidth);
  EFootPFontsize->SetAsInteger(document.FooterFontPercent);
  RgrOrientation->SetItemIndex(document.Landscape != 0 ? 1 : 0);
  chkHeadPerCol->setChecked(document.HeadOnColumn);
  edtLeftFoot->SetLines(document.FootLeft);
  edtZentFoot->SetLines(document.FootCenter);
  edtRightFoot->SetLines(document.FootRight);
  // The guard keeps row changes caused by clearing and refilling the list from storing the fields
  // into the new items. FImageInEdit -1 means no item is tied to the fields until a row is loaded.
  FImageEditing = true;
  lbxImages->clear();
  for (const QString &entry : document.Images) {
    if (!HasFile(entry))
      continue;
    auto *item = new QListWidgetItem(lbxImages);
    item->setData(EntryRole, entry);
  }
  FImageInEdit = -1;
  FImageEditing = false;

  // The top margin may also be editable on its own. Each margin label is found by name: edtTop
  // gives "Top" and so "LblTop", and it follows its edit's enabled state.
  const bool margins = document.Has(TDocumentOption::doCanSetMargins);
  edtTop->setEnabled(margins || document.Has(TDocumentOption::doCanSetTopOfs));
  edtBottom->setEnabled(margins);
  edtLeft->setEnabled(margins);
  edtRight->setEnabled(margins);
  for (TGvkEdit *edit : {edtTop, edtBottom, edtLeft, edtRight})
    if (auto *label =
            GrRaender->findChild<QLabel *>(QStringLiteral("Lbl") + edit->objectName().mid(3)))
      label->setEnabled(edit->isEnabled());
  const bool fonts = !document.Has(TDocumentOption::doNoFontChange);
  for (QWidget *control :
       std::initializer_list<QWidget *>{cbxVarFont, cbxFixFont, LblVarFont, LblFixFont})
    control->setEnabled(fonts);
  // A document with an address position shows the address group instead of the column and
  // orientation controls.
  const bool address = document.Has(TDocumentOption::doCanSetAddressPos);
  GrAddrPos->setVisible(address);
  GrSpalten->setVisible(!address);
  RgrOrientation->setVisible(!address);
  const bool multiColumn = document.Has(TDocumentOption::doMultiCol);
  GrSpalten->setEnabled(multiColumn);
  LblColCount->setEnabled(multiColumn);
  // A single-column document is shown with 1 column and a read-only count, so ReadControls writes
  // 1 back.
  if (!multiColumn)
    edtColCount->SetAsInteger(1);
  edtColCount->SetReadOnly(!multiColumn);
  const bool orientation = document.Has(TDocumentOption::doChgOrientation);
  RgrOrientation->SetEnabled(orientation);
  if (!orientation) {
    Label9->setEnabled(false);
    edtHtmlWidth->setEnabled(false);
    lblHtmlWidth->setEnabled(false);
  }
  // The footer tab (index 1) is shown only when margins can be set.
  pgeAll->setTabVisible(1, margins);
  UpdateColumnControls();
  UpdateLineCount();
  lblInfo->setText(document.Description());
}

// Copies every control into the document and refreshes the description line. Millimetres become
// tenths: 12 mm is stored as 120.
void TgvkPrintSetupDlg::ReadControls()
{
  if (!FDocument)
    return;
  TGvkDocument &document = *FDocument;
  document.DetectPaper();
  document.MarginTop = edtTop->AsInteger() * 10;
  document.MarginBottom = edtBottom->AsInteger() * 10;
  document.MarginLeft = edtLeft->AsInteger() * 10;
  document.MarginRight = edtRight->AsInteger() * 10;
  document.ColumnGap = edtColDist->AsInteger() * 10;
  document.AddressTop = EAdrPosTop->AsInteger() * 10;
  document.AddressLeft = EAdrPosLeft->AsInteger() * 10;
  document.SetColumnCount(edtColCount->AsInteger());
  document.HtmlTemplate = edtHtmlFile->Text().trimmed();
  document.HTMLWidth = edtHtmlWidth->AsInteger();
  document.HeadOnColumn = chkHeadPerCol->isChecked();
  document.Landscape = RgrOrientation->ItemIndex() == 1 ? 1 : 0;
  document.FooterFontPercent = EFootPFontsize->AsInteger();
  document.FootLeft = edtLeftFoot->Lines();
  document.FootCenter = edtZentFoot->Lines();
  document.FootRight = edtRightFoot->Lines();
  // Outside an image edit, the open entry is stored and blank entries are removed first, so the
  // document receives only images that have a file. During an image edit the list is copied as it
  // stands.
  if (!FImageEditing) {
    FImageEditing = true;
    StoreImageEntry();
    DropEmptyImageEntries();
    FImageEditing = false;
  }
  document.Images = ImageEntries();
  // A font the printer does not list keeps the document's font.
  if (!cbxFixFont->Text().isEmpty())
    document.FixedFont = cbxFixFont->Text();
  if (!cbxVarFont->Text().isEmpty())
    document.VariableFont = cbxVarFont->Text();
  lblInfo->setText(document.Description());
}

// The column gap and per-column headers need more than one column. A count that is not a number
// reads as 0 and disables them. The gap also needs the margins to be editable.
void TgvkPrintSetupDlg::UpdateColumnControls()
{
  LblColDist->setEnabled(edtColCount->Text().trimmed().toInt() > 1);
  edtColDist->setEnabled(LblColDist->isEnabled() && edtLeft->isEnabled());
  chkHeadPerCol->SetEnabled(LblColDist->isEnabled());
}

void TgvkPrintSetupDlg::UpdateLineCount()
{
  // Without a document, or with no footer lines, the no-footer text is shown.
  const int lines = FDocument ? FDocument->FooterLineCount() : 0;
  lblLineCount->setText(
      lines > 0 ? FillText(GetLanguage().GetText(TextG::FooterLineCount), {QString::number(lines)})
                : GetLanguage().GetText(TextG::NoFooter));
}

// The preset resets the document, and ShowDocument then shows the new values in every control.
void TgvkPrintSetupDlg::ApplyPreset(int preset)
{
  if (!FDocument)
    return;
  FDocument->SetDefaults(preset);
  ShowDocument();
  CBPrinters->setFocus();
}

// Reads the controls first, so the layout check sees what the user entered. An unusable layout
// shows a message, switches to the margins tab and focuses the left margin, and the dialog stays
// open.
void TgvkPrintSetupDlg::BtnOkClick()
{
  ReadControls();
  if (FDocument && !FDocument->IsLayoutUsable()) {
    ShowMessageBox(GetLanguage().GetText(TextG::NoRoomForText), true);
    pgeAll->setCurrentIndex(0);
    edtLeft->setFocus();
    return;
  }
  done(mrOk);
}

// The controls are written back before the page setup opens. Afterwards the document detects the
// paper again and the description is refreshed, whatever the page setup returned.
void TgvkPrintSetupDlg::BtnSetupClick()
{
  ReadControls();
  QPageSetupDialog dialog(&CurrentPrinter(), this);
  dialog.exec();
  if (FDocument) {
    FDocument->DetectPaper();
    lblInfo->setText(FDocument->Description());
  }
  CBPrinters->setFocus();
}

void TgvkPrintSetupDlg::BtnDefaultsClick()
{
  mnuStandard->popup(BtnDefaults->mapToGlobal(QPoint(0, 25)));
}

// The font names chosen for the old printer are written to the document before the font lists are
// refilled for the new printer.
void TgvkPrintSetupDlg::CBPrintersClick()
{
  SelectPrinter(CBPrinters->currentText());
  ReadControls();
  FillFontLists();
}

// The line count label appears only on the footer tab, and the presets are disabled there.
// Entering the images tab with an empty list adds a blank entry, so there is always a row to edit.
// Row 0 is then selected and loaded explicitly, because selecting a row that is already current
// emits no row change.
void TgvkPrintSetupDlg::NoteBookPageChanged(int page)
{
  lblLineCount->setVisible(page == 1);
  BtnDefaults->setEnabled(page != 1);
  switch (page) {
  case 0:
    if (edtTop->isEnabled())
      edtTop->setFocus();
    else if (cbxVarFont->isEnabled())
      cbxVarFont->setFocus();
    break;
  case 1:
    for (TGvkMemo *memo : {edtLeftFoot, edtZentFoot, edtRightFoot})
      memo->moveCursor(QTextCursor::Start);
    edtLeftFoot->setFocus();
    break;
  case 2:
    lbxImages->setFocus();
    if (lbxImages->count() == 0)
      btnNewClick();
    lbxImages->setCurrentRow(0);
    lbxImagesClick();
    break;
  default:
    break;
  }
}

// Losing focus in a footer memo writes the footers to the document, so the line count can be
// recounted from it.
bool TgvkPrintSetupDlg::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::FocusOut &&
      (watched == edtLeftFoot || watched == edtZentFoot || watched == edtRightFoot)) {
    ReadControls();
    UpdateLineCount();
  }
  return TGvkForm::eventFilter(watched, event);
}

// All entries in list order, blank ones included.
QStringList TgvkPrintSetupDlg::ImageEntries() const
{
  QStringList entries;
  for (int i = 0; i < lbxImages->count(); ++i)
    entries.append(lbxImages->item(i)->data(EntryRole).toString());
  return entries;
}

// Writes the fields into the entry being edited. The range check skips -1 and an index left behind
// by removed rows. A negative alignment index is stored as 0.
void TgvkPrintSetupDlg::StoreImageEntry()
{
  if (FImageInEdit < 0 || FImageInEdit >= lbxImages->count())
    return;
  TPageImage image;
  image.XMm = edtXPos->AsInteger();
  image.YMm = edtYPos->AsInteger();
  image.ScalePercent = edtScale->AsInteger();
  image.Alignment = std::max(0, rgrAlignment->ItemIndex());
  image.FileName = edtImgFile->Text().trimmed();
  lbxImages->item(FImageInEdit)->setData(EntryRole, image.ToEntry());
}

// Opens the current row for editing. With no row selected, the fields are loaded from an empty
// entry.
void TgvkPrintSetupDlg::LoadImageEntry()
{
  FImageInEdit = lbxImages->currentRow();
  const QString entry =
      FImageInEdit >= 0 ? lbxImages->item(FImageInEdit)->data(EntryRole).toString() : QString();
  const TPageImage image = TPageImage::FromEntry(entry);
  edtXPos->SetAsInteger(image.XMm);
  edtYPos->SetAsInteger(image.YMm);
  edtScale->SetAsInteger(image.ScalePercent);
  rgrAlignment->SetItemIndex(image.Alignment);
  edtImgFile->SetText(image.FileName);
}

// Removes entries from the end backwards, so a removal does not shift rows that are still to be
// checked. The selection keeps its row, clamped to the new last row, or is cleared when the list
// is empty. No entry stays open, since the row numbers may have changed.
void TgvkPrintSetupDlg::DropEmptyImageEntries()
{
  const int selected = lbxImages->currentRow();
  for (int i = lbxImages->count() - 1; i >= 0; --i)
    if (!HasFile(lbxImages->item(i)->data(EntryRole).toString()))
      delete lbxImages->takeItem(i);
  lbxImages->setCurrentRow(std::min(selected, lbxImages->count() - 1));
  FImageInEdit = -1;
}

// The stored fields go into the row edited before, and then the current row is loaded. Reversing
// the two steps would lose the user's changes.
void TgvkPrintSetupDlg::lbxImagesClick()
{
  if (FImageEditing)
    return;
  FImageEditing = true;
  StoreImageEntry();
  LoadImageEntry();
  FImageEditing = false;
}

// The list is repainted because the delegate draws each line from the entry data just stored.
void TgvkPrintSetupDlg::ImageEditLeft()
{
  lbxImagesClick();
  lbxImages->viewport()->update();
}

// The open entry is stored, and then a blank item is appended and selected under the guard, so the
// row change does nothing. FImageInEdit -1 keeps lbxImagesClick from storing the fields into any
// row; it only loads the blank entry. The file edit is focused only when the images tab is
// current.
void TgvkPrintSetupDlg::btnNewClick()
{
  FImageEditing = true;
  StoreImageEntry();
  auto *item = new QListWidgetItem(lbxImages);
  item->setData(EntryRole, QString());
  FImageInEdit = -1;
  lbxImages->setCurrentItem(item);
  FImageEditing = false;
  lbxImagesClick();
  if (pgeAll->currentIndex() == 2)
    edtImgFile->setFocus();
}

// FImageInEdit -1 keeps the deleted row's fields from being stored into another row. An empty list
// gets a new blank item. The selection stays at the same position, clamped: deleting row 2 of 3
// selects row 1.
void TgvkPrintSetupDlg::btnDeleteClick()
{
  FImageEditing = true;
  const int row = lbxImages->currentRow();
  if (row >= 0)
    delete lbxImages->takeItem(row);
  FImageInEdit = -1;
  if (lbxImages->count() == 0)
    new QListWidgetItem(lbxImages);
  lbxImages->setCurrentRow(std::min(std::max(row, 0), lbxImages->count() - 1));
  FImageEditing = false;
  lbxImagesClick();
}

// A blank template name does nothing. A missing file is created only if the user agrees, and it
// starts empty. An existing file is read as UTF-8, and one that cannot be opened is edited as
// empty text. The text is written back after editing, and a non-empty result from the atomic write
// shows the not-saved message.
void TgvkPrintSetupDlg::BEditHttClick()
{
  const QString fileName = edtHtmlFile->Text().trimmed();
  if (fileName.isEmpty())
    return;
  QString text;
  if (!QFileInfo::exists(fileName)) {
    if (!AskYesNo(GetLanguage().GetText(TextG::AskCreateTemplate)))
      return;
  } else {
    QFile file(fileName);
    if (file.open(QIODevice::ReadOnly))
      text = QString::fromUtf8(file.readAll());
  }
  EditText(80, 15, TemplateEditorFixedFont(), text, fileName);
  if (!WriteFileAtomically(fileName, text.toUtf8()).isEmpty())
    ShowMessageBox(GetLanguage().GetText(TextG::TemplateNotSaved), true);
}
