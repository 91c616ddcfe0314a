/*
 * A plain text editor dialog: a memo fills the height above a fixed-height panel with the font
 * choice, a caret position label and a close button. EditText sizes the dialog from character
 * columns and rows scaled by the screen's dpi, centres it, loads the text and the font choice,
 * runs it modally and writes both back. Resizes keep the label and the button at the panel's
 * right.
 */
#include "reports/gvkNoteEdit.h"

#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkEdit.h"
#include "reports/engine/gvkPrintDocument.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TgvkNoteEditDlg::TgvkNoteEditDlg(QWidget *parent) : TGvkForm(parent)
{
  setObjectName(QStringLiteral("gvkNoteEditDlg"));
  SetAutoSave(false);
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  memNotiz = new TGvkMemo(this);
  memNotiz->setObjectName(QStringLiteral("memNotiz"));
  memNotiz->SetNoBlankLines(true);
  memNotiz->SetWordWrap(false);
  memNotiz->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

  Panel1 = new QWidget(this);
  Panel1->setObjectName(QStringLiteral("Panel1"));
  Panel1->setFixedHeight(PanelHeight);
  Label1 = new QLabel(QStringLiteral("Schriftart:"), Panel1);
  Label1->setObjectName(QStringLiteral("Label1"));
  Label1->move(8, 12);
  rbVar = new TGvkRadioButton(QStringLiteral("&Variable"), Panel1);
  rbVar->setObjectName(QStringLiteral("rbVar"));
  // Each radio button sits 8 pixels right of the control before it, placed by size hints.
  rbVar->move(Label1->x() + Label1->sizeHint().width() + 8, 10);
  rbFix = new TGvkRadioButton(QStringLiteral("Fi&x"), Panel1);
  rbFix->setObjectName(QStringLiteral("rbFix"));
  rbFix->move(rbVar->x() + rbVar->sizeHint().width() + 8, 10);
  lblRowCol = new QLabel(Panel1);
  lblRowCol->setObjectName(QStringLiteral("lblRowCol"));
  lblRowCol->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  lblRowCol->resize(90, 20);
  memNotiz->SetCaretPosControl(lblRowCol);
  btnClose = new QPushButton(QStringLiteral("Schliessen"), Panel1);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->resize(btnClose->sizeHint().width() + 8, 27);
  SetCancelButton(btnClose);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(memNotiz, 1);
  layout->addWidget(Panel1);

  // Closing keeps the text: the editor has no cancel path.
  connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(rbVar, &QRadioButton::clicked, this, &TgvkNoteEditDlg::FontChoiceClick);
  connect(rbFix, &QRadioButton::clicked, this, &TgvkNoteEditDlg::FontChoiceClick);
  FormLoaded();
}

TgvkNoteEditDlg::~TgvkNoteEditDlg() = default;

void TgvkNoteEditDlg::FontChoiceClick()
{
  // The fixed font takes the form's point size, so switching does not change the text size; the
  // TypeWriter hint lets Qt pick another monospace family when Courier New is missing.
  if (rbFix->isChecked()) {
    QFont fixed(QStringLiteral("Courier New"));
    fixed.setStyleHint(QFont::TypeWriter);
    fixed.setPointSize(font().pointSize());
    memNotiz->setFont(fixed);
  } else {
    memNotiz->setFont(font());
  }
  memNotiz->setFocus();
}

void TgvkNoteEditDlg::resizeEvent(QResizeEvent *event)
{
  TGvkForm::resizeEvent(event);
  Panel1Resize();
}

void TgvkNoteEditDlg::Panel1Resize()
{
  const int width = Panel1->width();
  // The label ends 5 pixels from the panel's right edge and the button sits against its left, both
  // centred in PanelHeight: a 400 wide panel puts the 90x20 label at 305,11.
  lblRowCol->move(width - 5 - lblRowCol->width(), (PanelHeight - lblRowCol->height()) / 2);
  btnClose->move(lblRowCol->x() - btnClose->width(), (PanelHeight - btnClose->height()) / 2);
}

void EditText(int columns, int rows, bool &fixedFont, QString &text, const QString &caption)
{
  TgvkNoteEditDlg dialog;
  dialog.setWindowTitle(caption);
  const QScreen *screen = QGuiApplication::primaryScreen();
  // Without a screen the size stays at 96 dpi and the dialog is not centred.
  const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
  // At 96 dpi, 80 columns by 25 rows give 568+16 = 584 by 365+42 = 407 pixels; other dpi scale
  // both.
  dialog.resize(MulDiv(MulDiv(columns, 71, 10) + 16, dpi, 96),
                MulDiv(MulDiv(rows, 146, 10) + TgvkNoteEditDlg::PanelHeight, dpi, 96));
  if (screen)
    dialog.move(screen->availableGeometry().center() - dialog.rect().center());
  dialog.Memo()->SetText(text);
  (fixedFont ? dialog.FixedButton() : dialog.VariableButton())->setChecked(true);
  // setChecked does not emit clicked, so the font is applied by this call.
  dialog.FontChoiceClick();
  RunModalForm(dialog);
  // Read back whichever way the dialog ended.
  fixedFont = dialog.FixedButton()->isChecked();
  text = dialog.Memo()->Text();
}
