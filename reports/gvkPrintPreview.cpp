/*
 * Shows the pages of a preview run one at a time and lets the user zoom and page through them.
 * TPreviewImage draws a page picture stretched to its own size. TgvkPreviewDlg places it in a
 * scroll area together with two margin panels. SetPages takes a page list the dialog does not own
 * and shows page 0. ShowPage swaps the picture but keeps the current display size, so the zoom
 * carries over from page to page. Every zoom path ends in SetSize, which lays out the scrolled
 * content, updates the percent label and updates the button states. The destructor stores the zoom
 * as a percentage of the first page's natural width, and RestoreZoom reads it back.
 */
#include "reports/gvkPrintPreview.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "reports/gvkPrintDialog.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Offset of the image inside the scrolled content. MarginPanel is the thickness of the panels to
// the right of and below the image, and SetSize adds it to the content size.
constexpr int ImageLeft = 10;
constexpr int ImageTop = 2;
constexpr int MarginPanel = 10;
// Each zoom step multiplies or divides by this over 100000, so two steps double or halve the size:
// a width of 800 becomes about 1131 and then about 1600.
constexpr int ZoomFactor = 141421; // the square root of 2, times 100000

} // namespace

// The picture is not owned here. A null pointer leaves a blank widget.
void TPreviewImage::SetPicture(const QPicture *picture)
{
  FPicture = picture;
  update();
}

// Scaling the picture to the widget's size, instead of rendering a bitmap, means only the exposed
// rectangle is painted, whatever the zoom.
void TPreviewImage::paintEvent(QPaintEvent *event)
{
  QPainter painter(this);
  painter.fillRect(event->rect(), palette().window());
  // With no picture, or a picture with an empty bounding rectangle, only the background is filled.
  // The size check also keeps the scale factors from dividing by zero.
  if (!FPicture)
    return;
  const QRect bounds = FPicture->boundingRect();
  if (bounds.width() <= 0 || bounds.height() <= 0)
    return;
  painter.setClipRect(event->rect());
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // X and Y scale independently, so the picture fills the widget exactly. With bounds 800 wide and
  // a widget 1131 wide, the X factor is about 1.41.
  painter.scale(static_cast<double>(width()) / bounds.width(),
                static_cast<double>(height()) / bounds.height());
  painter.drawPicture(0, 0, *FPicture);
}

// Builds the tool bar and the scroll area. The Print and Cancel buttons only close the dialog with
// a result; the caller decides what to do with it.
TgvkPreviewDlg::TgvkPreviewDlg(QWidget *parent) : TGvkForm(parent)
{
  setObjectName(QStringLiteral("gvkPreviewDlg"));
  setWindowTitle(QStringLiteral("Voransicht - "));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowMaximizeButtonHint | Qt::WindowCloseButtonHint);
  setMinimumWidth(MinimumWindowWidth);
  resize(MinimumWindowWidth, 400);

  pnlCommands = new QWidget(this);
  pnlCommands->setObjectName(QStringLiteral("pnlCommands"));
  pnlCommands->setFixedHeight(30);
  auto *commands = new QHBoxLayout(pnlCommands);
  commands->setContentsMargins(4, 2, 4, 2);
  commands->setSpacing(2);
  btnPrint = AddTextButton(QStringLiteral("btnPrint"), QStringLiteral("Drucken"),
                           QStringLiteral("Ausdruck starten"));
  btnCancel = AddTextButton(QStringLiteral("btnCancel"), QStringLiteral("Abbrechen"),
                            QStringLiteral("Abbrechen"));
  commands->addWidget(btnPrint);
  commands->addWidget(btnCancel);
  commands->addSpacing(8);
  btnZoomIn =
      AddButton(QStringLiteral("btnZoomIn"), QStringLiteral("+"), QStringLiteral("Zoom In"));
  btnZoomOut =
      AddButton(QStringLiteral("btnZoomOut"), QStringLiteral("\u2212"), QStringLiteral("Zoom Out"));
  btnZoom100 =
      AddButton(QStringLiteral("btnZoom100"), QStringLiteral("1:1"), QStringLiteral("Zoom 100%"));
  btnZoomPage = AddButton(QStringLiteral("btnZoomPage"), QStringLiteral("\u2194"),
                          QStringLiteral("Zoom Seitenbreite"));
  btnFullPage = AddButton(QStringLiteral("btnFullPage"), QStringLiteral("\u25ad"),
                          QStringLiteral("Zoom ganze Seite"));
  for (QToolButton *button : {btnZoomIn, btnZoomOut, btnZoom100, btnZoomPage, btnFullPage})
    commands->addWidget(button);
  commands->addSpacing(8);
  btnFirst = AddButton(QStringLiteral("btnFirst"), QStringLiteral("|\u25c0"),
                       QStringLiteral("Erste Seite"));
  btnPrev = AddButton(QStringLiteral("btnPrev"), QStringLiteral("\u25c0"),
                      QStringLiteral("Vorherige Seite"));
  btnNext = AddButton(QStringLiteral("btnNext"), QStringLiteral("\u25b6"),
                      QStringLiteral("Nächste Seite"));
  btnLast = AddButton(QStringLiteral("btnLast"), QStringLiteral("\u25b6|"),
                      QStringLiteral("Letzte Seite"));
  for (QToolButton *button : {btnFirst, btnPrev, btnNext, btnLast})
    commands->addWidget(button);
  commands->addSpacing(8);
  lblPageNr = new QLabel(pnlCommands);
  lblPageNr->setObjectName(QStringLiteral("lblPageNr"));
  lblProzentInfo = new QLabel(pnlCommands);
  lblProzentInfo->setObjectName(QStringLiteral("lblProzentInfo"));
  commands->addWidget(lblPageNr);
  commands->addSpacing(8);
  commands->addWidget(lblProzentInfo);
  commands->addStretch(1);

  FScrollBox = new QScrollArea(this);
  FScrollBox->setObjectName(QStringLiteral("ScrollBox"));
  FScrollBox->setFrameShape(QFrame::NoFrame);
  // The content keeps the size SetSize gives it, so the scroll bars follow the zoom instead of the
  // content shrinking to the viewport.
  FScrollBox->setWidgetResizable(false);
  FScrolled = new QWidget;
  FScrolled->setObjectName(QStringLiteral("ScrollBoxContent"));
  imgPreview = new TPreviewImage(FScrolled);
  imgPreview->setObjectName(QStringLiteral("imgPreview"));
  imgPreview->move(ImageLeft, ImageTop);
  pnlRight = new QWidget(FScrolled);
  pnlRight->setObjectName(QStringLiteral("pnlRight"));
  pnlBottom = new QWidget(FScrolled);
  pnlBottom->setObjectName(QStringLiteral("pnlBottom"));
  FScrollBox->setWidget(FScrolled); // the scroll area owns its content from here
  // Key presses in the scroll area and its viewport are sent to keyPressEvent first; see
  // eventFilter.
  FScrollBox->installEventFilter(this);
  FScrollBox->viewport()->installEventFilter(this);

  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(pnlCommands);
  layout->addWidget(FScrollBox, 1);

  connect(btnPrint, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnZoomIn, &QToolButton::clicked, this, &TgvkPreviewDlg::btnZoomInClick);
  connect(btnZoomOut, &QToolButton::clicked, this, &TgvkPreviewDlg::btnZoomOutClick);
  connect(btnZoom100, &QToolButton::clicked, this, &TgvkPreviewDlg::btnZoom100Click);
  connect(btnZoomPage, &QToolButton::clicked, this, &TgvkPreviewDlg::btnZoomPageClick);
  connect(btnFullPage, &QToolButton::clicked, this, &TgvkPreviewDlg::FitWindow);
  connect(btnFirst, &QToolButton::clicked, this, &TgvkPreviewDlg::btnFirstClick);
  connect(btnPrev, &QToolButton::clicked, this, &TgvkPreviewDlg::btnPrevClick);
  connect(btnNext, &QToolButton::clicked, this, &TgvkPreviewDlg::btnNextClick);
  connect(btnLast, &QToolButton::clicked, this, &TgvkPreviewDlg::btnLastClick);

  // Reads the placement stored under this form's object name. That is why the name is set first,
  // on the first line of the constructor.
  FPlacementRestored =
      !ReadSetting(SettingsFile(), Settings::Forms::Placement(objectName())).isEmpty();
  FormLoaded();
  UpdateButtons();
}

// Stores the zoom relative to the first page's natural width. For example, an image 1131 wide on a
// page 800 wide stores 141. Nothing is stored while no page size is known.
TgvkPreviewDlg::~TgvkPreviewDlg()
{
  if (imgPreview->width() > 0 && FPageWidth100 > 0)
    WriteSetting(SettingsFile(), Settings::Printer::PreviewPercent,
                 MulDiv(imgPreview->width(), 100, FPageWidth100));
}

// A flat tool button that never takes keyboard focus, so clicking it leaves focus, and with it the
// key handling, where it was.
QToolButton *TgvkPreviewDlg::AddButton(const QString &name, const QString &text,
                                       const QString &hint)
{
  auto *button = new QToolButton(pnlCommands);
  button->setObjectName(name);
  button->setText(text);
  button->setToolTip(hint);
  button->setAutoRaise(true);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// Not auto-default and never focused, so it never becomes the button that Enter triggers.
QPushButton *TgvkPreviewDlg::AddTextButton(const QString &name, const QString &text,
                                           const QString &hint)
{
  auto *button = new QPushButton(text, pnlCommands);
  button->setObjectName(name);
  button->setToolTip(hint);
  button->setFlat(true);
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

// 0 when no page list has been set.
int TgvkPreviewDlg::PageCount() const
{
  return FPages ? static_cast<int>(FPages->size()) : 0;
}

// The natural size that all zoom percentages refer to comes from the first page only. With an
// empty list the previous natural size stays, and ShowPage(0) returns without showing anything.
void TgvkPreviewDlg::SetPages(const TPreviewList *pages)
{
  FPages = pages;
  // ShowPage ignores a request for the page that is already current. Resetting to -1 makes the
  // ShowPage(0) below take effect even when page 0 of an earlier list was on display.
  FCurrentPage = -1;
  if (PageCount() > 0) {
    const QRect first = FPages->front()->boundingRect();
    FPageWidth100 = first.width();
    FPageHeight100 = first.height();
  }
  ReserveLabelWidths();
  ShowPage(0);
}

void TgvkPreviewDlg::showEvent(QShowEvent *event)
{
  // The form is translated when it is first shown: the tool bar has its final texts now.
  ReserveLabelWidths();
  TGvkForm::showEvent(event);
}

void TgvkPreviewDlg::ReserveLabelWidths()
{
  // The labels change their text while the user pages and zooms: each keeps the width of
  // the longest text it can show, and the window never gets narrower than the tool bar, at
  // any font and scale, so no text is cut and the buttons do not move.
  const QString count = QString::number(std::max(1, PageCount()));
  // The label is sized for the page text with the page count filled in for both numbers, the
  // widest text it can show. With 12 pages that is the text for page 12 of 12.
  lblPageNr->setMinimumWidth(lblPageNr->fontMetrics().horizontalAdvance(
      FillText(GetLanguage().GetText(TextG::PageOfCount), {count, count})));
  lblProzentInfo->setMinimumWidth(
      lblProzentInfo->fontMetrics().horizontalAdvance(QStringLiteral("00000%")));
  // The window's minimum width is at least MinimumWindowWidth, and more when the tool bar needs
  // more.
  setMinimumWidth(std::max(MinimumWindowWidth, pnlCommands->minimumSizeHint().width()));
}

// Out-of-range pages, and the current page, are ignored, so the paging buttons and keys need no
// checks of their own.
void TgvkPreviewDlg::ShowPage(int page)
{
  if (page == FCurrentPage || page < 0 || page >= PageCount())
    return;
  FCurrentPage = page;
  lblPageNr->setText(FillText(GetLanguage().GetText(TextG::PageOfCount),
                              {QString::number(page + 1), QString::number(PageCount())}));
  const QPicture *picture = FPages->at(page).get();
  imgPreview->SetPicture(picture);
  // An existing display size (the zoom) carries over to the new page. Only the first page shown
  // uses the picture's own size.
  if (FDisplaySize.isValid())
    SetSize(FDisplaySize.width(), FDisplaySize.height());
  else
    SetSize(picture->boundingRect().width(), picture->boundingRect().height());
}

// FDisplaySize keeps the requested size, while the image is resized with negative sides clamped to
// 0. For a size of 800 by 1100, the bottom panel sits at y 1102, the right panel at x 810, and the
// content becomes 820 by 1112.
void TgvkPreviewDlg::SetSize(int width, int height)
{
  FDisplaySize = QSize(width, height);
  imgPreview->resize(std::max(0, width), std::max(0, height));
  pnlBottom->setGeometry(0, ImageTop + height, ImageLeft + width + MarginPanel, MarginPanel);
  pnlRight->setGeometry(ImageLeft + width, 0, MarginPanel, ImageTop + height);
  FScrolled->resize(ImageLeft + width + MarginPanel, ImageTop + height + MarginPanel);
  // The label is empty when the width is below 1 or no natural width is known. Otherwise it shows
  // the percentage: 1131 on a natural width of 800 gives 141%.
  lblProzentInfo->setText(width < 1 || FPageWidth100 <= 0
                              ? QString()
                              : QString::number(MulDiv(width, 100, FPageWidth100)) +
                                    QLatin1Char('%'));
  UpdateButtons();
}

// Zoom In stays enabled while both sides are at most MaxImageSize, so one more step can still go
// past that limit. Zoom Out is enabled while the image plus 20 is wider or taller than the scroll
// area. With no pages, current page -1 disables all four paging buttons.
void TgvkPreviewDlg::UpdateButtons()
{
  const QSize image = imgPreview->size();
  const QSize box = FScrollBox->size();
  btnZoomIn->setEnabled(image.width() <= MaxImageSize && image.height() <= MaxImageSize);
  btnZoomOut->setEnabled(image.width() + 20 > box.width() || image.height() + 20 > box.height());
  btnFirst->setEnabled(FCurrentPage > 0);
  btnPrev->setEnabled(FCurrentPage > 0);
  btnNext->setEnabled(FCurrentPage < PageCount() - 1);
  btnLast->setEnabled(FCurrentPage < PageCount() - 1);
}

// Both sides grow by the zoom factor, starting from the current display size.
void TgvkPreviewDlg::btnZoomInClick()
{
  SetSize(MulDiv(FDisplaySize.width(), ZoomFactor, 100000),
          MulDiv(FDisplaySize.height(), ZoomFactor, 100000));
}

void TgvkPreviewDlg::btnZoomOutClick()
{
  SetSize(MulDiv(FDisplaySize.width(), 100000, ZoomFactor),
          MulDiv(FDisplaySize.height(), 100000, ZoomFactor));
}

void TgvkPreviewDlg::btnZoom100Click()
{
  SetSize(FPageWidth100, FPageHeight100);
}

// Fits the page width to the scroll area. With a natural size of 800 by 1100 and a box of 620 by
// 500: d = 800*100000/600 = 133333, which gives a height of 825. That is more than 480, so d is
// recomputed over 584, and the result is 584 by 803.
void TgvkPreviewDlg::btnZoomPageClick()
{
  const int w = FPageWidth100;
  const int h = FPageHeight100;
  const QSize box = FScrollBox->size();
  if (w <= 0 || h <= 0 || box.width() <= 36)
    return;
  int d = MulDiv(w, 100000, box.width() - 20);
  if (MulDiv(h, 100000, d) > box.height() - 20) // a vertical scroll bar will appear
    d = MulDiv(w, 100000, box.width() - 36);
  SetSize(MulDiv(w, 100000, d), MulDiv(h, 100000, d));
}

// Sizes the window to the screen and the page to the window. The window is first taken out of the
// maximized state, even when no page size is known and the method returns early.
void TgvkPreviewDlg::FitWindow()
{
  setWindowState(Qt::WindowNoState);
  const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // The window's screen is used, else the primary screen, else a fixed rectangle.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // On an available height of 1000 the window is 800 high, and the page is scaled to 723 high. A
  // page of 800 by 1100 gives about 526 by 723. The window is then 556 wide (image plus 30, or 400
  // when the image is narrower than 370), never less than the minimum width, and centered in the
  // available area.
  const int windowHeight = area.height() == 480 ? 440 : MulDiv(area.height(), 4, 5);
  const int w = FPageWidth100;
  const int h = FPageHeight100;
  if (w <= 0 || h <= 0)
    return;
  const int d = MulDiv(h, 100000, windowHeight - 77);
  SetSize(MulDiv(w, 100000, d), MulDiv(h, 100000, d));
  // Never narrower than the tool bar, so the page number and zoom stay readable.
  const int width = std::max(imgPreview->width() >= 370 ? imgPreview->width() + 30 : 400,
                             minimumWidth());
  resize(width, windowHeight);
  move(area.center() - QPoint(width / 2, windowHeight / 2));
}

// Applies the stored percentage to the natural page size. A missing or non-positive value means
// 100.
void TgvkPreviewDlg::RestoreZoom()
{
  int percent = ReadSetting(SettingsFile(), Settings::Printer::PreviewPercent);
  if (percent <= 0)
    percent = 100;
  SetSize(MulDiv(FPageWidth100, percent, 100), MulDiv(FPageHeight100, percent, 100));
}

// Each step moves two single steps of the scroll bar in the given direction.
void TgvkPreviewDlg::ScrollBy(int dx, int dy)
{
  QScrollBar *horizontal = FScrollBox->horizontalScrollBar();
  QScrollBar *vertical = FScrollBox->verticalScrollBar();
  horizontal->setValue(horizontal->value() + dx * 2 * horizontal->singleStep());
  vertical->setValue(vertical->value() + dy * 2 * vertical->singleStep());
}

// Keys for paging, scrolling and closing. The zoom keys act only on the numeric keypad; the
// main-keyboard +, -, * and / go to the base form. Keys that are handled are accepted at the end.
void TgvkPreviewDlg::keyPressEvent(QKeyEvent *event)
{
  const bool keypad = event->modifiers().testFlag(Qt::KeypadModifier);
  QScrollBar *horizontal = FScrollBox->horizontalScrollBar();
  QScrollBar *vertical = FScrollBox->verticalScrollBar();
  switch (event->key()) {
  case Qt::Key_Escape:
    done(mrCancel);
    break;
  case Qt::Key_PageUp:
    btnPrevClick();
    break;
  case Qt::Key_PageDown:
    btnNextClick();
    break;
  case Qt::Key_End:
    horizontal->setValue(horizontal->maximum());
    vertical->setValue(vertical->maximum());
    break;
  case Qt::Key_Home:
    horizontal->setValue(0);
    vertical->setValue(0);
    break;
  case Qt::Key_Left:
    ScrollBy(-1, 0);
    break;
  case Qt::Key_Right:
    ScrollBy(1, 0);
    break;
  case Qt::Key_Up:
    ScrollBy(0, -1);
    break;
  case Qt::Key_Down:
    ScrollBy(0, 1);
    break;
  case Qt::Key_Asterisk:
    if (!keypad)
      return TGvkForm::keyPressEvent(event);
    FitWindow();
    break;
  case Qt::Key_Plus:
    if (!keypad)
      return TGvkForm::keyPressEvent(event);
    // Keyboard zoom follows the button states, so the MaxImageSize limit and the fit test from
    // UpdateButtons apply to keys as well.
    if (btnZoomIn->isEnabled())
      btnZoomInClick();
    break;
  case Qt::Key_Minus:
    if (!keypad)
      return TGvkForm::keyPressEvent(event);
    if (btnZoomOut->isEnabled())
      btnZoomOutClick();
    break;
  case Qt::Key_Slash:
    if (!keypad)
      return TGvkForm::keyPressEvent(event);
    btnZoom100Click();
    break;
  default:
    TGvkForm::keyPressEvent(event);
    return;
  }
  event->accept();
}

// Without this filter the scroll area would consume arrows, Page Up and Page Down before the form
// sees them.
bool TgvkPreviewDlg::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FScrollBox || watched == FScrollBox->viewport()) {
    // The form sees the keys first: the scroll box would take the arrows and pages itself.
    if (event->type() == QEvent::KeyPress) {
      keyPressEvent(static_cast<QKeyEvent *>(event));
      // Returning whether the form accepted the key lets keys the form passed on continue to the
      // scroll area.
      return event->isAccepted();
    }
    // The Zoom Out state depends on the scroll area's size, so it is rechecked whenever the area
    // is resized.
    if (event->type() == QEvent::Resize && watched == FScrollBox)
      UpdateButtons();
  }
  return TGvkForm::eventFilter(watched, event);
}
