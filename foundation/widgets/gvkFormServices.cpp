#include "foundation/widgets/gvkFormServices.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkAccelerators.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkFormTranslator.h"
#include "foundation/widgets/gvkScreenFit.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QUrl>
#include <QWidget>
#include <QWindow>

namespace {

const char *const TagProperty = "Tag";
const char *const CancelProperty = "gvkCancelButton";
constexpr int SnapDistance = 20;

void OpenWithTheDesktop(const QString &helpFile, int)
{
  QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
}

TGvkFormServices::THelpViewer &HelpViewerStore()
{
  static TGvkFormServices::THelpViewer viewer = OpenWithTheDesktop;
  return viewer;
}

// The row of buttons that closes a form (with the space between them and perhaps a label
// beside them): it stays below the scroll area when the rest of the form has to scroll.
bool IsButtonRow(QLayoutItem *item)
{
  if (qobject_cast<QDialogButtonBox *>(item->widget()))
    return true;
  QLayout *row = item->layout();
  if (!row)
    return false;
  int buttons = 0;
  for (int i = 0; i < row->count(); ++i) {
    QLayoutItem *part = row->itemAt(i);
    if (part->spacerItem() || qobject_cast<QLabel *>(part->widget()))
      continue;
    if (!qobject_cast<QPushButton *>(part->widget()))
      return false;
    ++buttons;
  }
  return buttons > 0;
}

} // namespace

int ComponentTag(const QObject *component)
{
  return component->property(TagProperty).toInt();
}

void SetComponentTag(QObject *component, int tag)
{
  component->setProperty(TagProperty, tag);
}

std::optional<TGvkPlacement> ParsePlacement(const QString &text)
{
  const QStringList fields = text.split(QLatin1Char(','));
  if (fields.size() != 5)
    return std::nullopt;
  int values[5];
  for (int i = 0; i < 5; ++i) {
    bool ok = false;
    values[i] = fields[i].trimmed().toInt(&ok);
    if (!ok)
      return std::nullopt;
  }
  return TGvkPlacement{values[0], values[1], values[2], values[3], values[4]};
}

QString PlacementText(const TGvkPlacement &placement)
{
  return QStringLiteral("%1,%2,%3,%4,%5")
      .arg(placement.Left)
      .arg(placement.Top)
      .arg(placement.Width)
      .arg(placement.Height)
      .arg(placement.State);
}

std::optional<QRect> RestoredBounds(const TGvkPlacement &placement, const QSize &currentSize,
                                    const QRect &screen, bool sizeable)
{
  const int screenWidth = screen.width();
  const int screenHeight = screen.height();
  int width = currentSize.width();
  int height = currentSize.height();
  if (sizeable) {
    if (placement.Width > 0)
      width = std::min(placement.Width, screenWidth - 10);
    if (placement.Height > 0)
      height = std::min(placement.Height, screenHeight - 10);
  }
  // Judged on the stored position: after clamping, a form far to the right would keep a
  // 10-pixel strip on the screen instead of being centred.
  const int left = placement.Left - screen.x();
  const int top = placement.Top - screen.y();
  if (left > screenWidth - 10 || left + width < 10 || top > screenHeight - 30 || top + height < 10)
    return std::nullopt;
  return QRect(screen.x() + std::clamp(left, 0, screenWidth - 10),
               screen.y() + std::clamp(top, 0, screenHeight - 10), width, height);
}

QRect CenteredBounds(const QSize &size, const QRect &screen)
{
  const QSize fitted = screen.isValid() ? size.boundedTo(screen.size()) : size;
  return QRect(screen.x() + (screen.width() - fitted.width()) / 2,
               screen.y() + (screen.height() - fitted.height()) / 2, fitted.width(),
               fitted.height());
}

QRect KeptInScreen(const QRect &bounds, const QRect &screen, bool maximised, bool alwaysInScreen,
                   bool snapAtBorder)
{
  const int width = bounds.width();
  const int height = bounds.height();
  const int screenLeft = screen.x();
  const int screenTop = screen.y();
  const int screenRight = screen.x() + screen.width();
  const int usableBottom = screen.y() + screen.height();
  int left = bounds.x();
  int top = bounds.y();
  if (alwaysInScreen) {
    if (left > screenLeft && left + width > screenRight)
      left = screenRight - width;
    if (top > screenTop && top + height > usableBottom)
      top = usableBottom - height;
    if (!maximised) {
      left = std::max(left, screenLeft);
      top = std::max(top, screenTop);
    }
  }
  if (snapAtBorder && !maximised) {
    if (std::abs(left - screenLeft) < SnapDistance)
      left = screenLeft;
    if (std::abs(top - screenTop) < SnapDistance)
      top = screenTop;
    if (std::abs(left + width - screenRight) < SnapDistance)
      left = screenRight - width;
    if (std::abs(top + height - usableBottom) < SnapDistance)
      top = usableBottom - height;
  }
  return QRect(left, top, width, height);
}

TGvkFormServices::TGvkFormServices(QWidget &form, TLanguageSource language)
    : QObject(&form), FForm(form), FLanguage(std::move(language))
{
  auto *help = new QShortcut(QKeySequence(Qt::Key_F1), &form);
  connect(help, &QShortcut::activated, this, &TGvkFormServices::ShowHelp);
  form.installEventFilter(this);
}

// The form's destructor has saved what it keeps (FormClosing): by now the form is only partly
// there.
TGvkFormServices::~TGvkFormServices() = default;

TGvkFormServices *TGvkFormServices::Of(const QWidget &form)
{
  return form.findChild<TGvkFormServices *>(QString(), Qt::FindDirectChildrenOnly);
}

void TGvkFormServices::FormLoaded()
{
  if (FLoaded)
    return;
  FLoaded = true;
  if (FForm.objectName().isEmpty())
    FForm.setObjectName(QString::fromLatin1(FForm.metaObject()->className()).mid(1));
  if (!FForm.testAttribute(Qt::WA_Resized))
    FForm.adjustSize();
  if (FAutoSave)
    LoadPlacement();
  FCentered = CenteredBounds(FForm.size(), ScreenArea());
  TLanguage &language = TextLanguage();
  if (language.IsExporting())
    ExportTexts(language);
  TranslateForm(FForm, language);
  if (FAutoAccelerators)
    AssignAccelerators(FForm);
  ConnectLabelClicks();
}

void TGvkFormServices::FormClosing()
{
  // Only a form that was loaded has a placement of its own; saving the size of a form that
  // was never shown would overwrite the user's record.
  if (FAutoSave && FLoaded) {
    try {
      SavePlacement();
    } catch (const EGvkError &error) {
      // Called from a destructor, which must not throw; the user still learns that the
      // settings were not saved.
      ShowErrorMessage(error.Message());
    }
  }
}

TLanguage &TGvkFormServices::TextLanguage() const
{
  return FLanguage ? FLanguage() : FormLanguage();
}

void TGvkFormServices::ExportTexts(const TLanguage &language)
{
  try {
    if (ExportFormTexts(FForm, language))
      ShowMessageBox(QString::fromLatin1(FForm.metaObject()->className()) +
                     QStringLiteral("\nForm - Texte gespeichert"));
  } catch (const EGvkError &error) {
    // The form still opens; the developer learns why its texts are missing.
    ShowErrorMessage(error.Message());
  }
}

void TGvkFormServices::LoadPlacement()
{
  const QRect screen = ScreenArea();
  const auto placement =
      ParsePlacement(ReadSetting(SettingsFile(), Settings::Forms::Placement(FForm.objectName())));
  const auto bounds =
      placement ? RestoredBounds(*placement, FForm.size(), screen, IsSizeable()) : std::nullopt;
  if (!bounds) {
    FForm.setGeometry(CenteredBounds(FForm.size(), screen));
    return;
  }
  FForm.setGeometry(*bounds);
  // A form restored minimised would be invisible, and a modal one would block the program.
  if (placement->State == 2)
    FForm.setWindowState(FForm.windowState() | Qt::WindowMaximized);
}

void TGvkFormServices::SavePlacement()
{
  const QRect normal = FForm.normalGeometry().isValid() ? FForm.normalGeometry() : FForm.geometry();
  const int state = FForm.isMaximized() ? 2 : (FForm.isMinimized() ? 1 : 0);
  WriteSetting(SettingsFile(), Settings::Forms::Placement(FForm.objectName()),
               PlacementText({normal.x(), normal.y(), normal.width(), normal.height(), state}));
}

void TGvkFormServices::CenterOnScreen()
{
  if (!FCentered.isValid())
    FCentered = CenteredBounds(FForm.size(), ScreenArea());
  FForm.move(FCentered.topLeft() + (FForm.pos() - FForm.geometry().topLeft()));
}

QRect TGvkFormServices::ScreenArea() const
{
  const QScreen *current = FForm.screen();
  return current ? current->availableGeometry() : QRect();
}

bool TGvkFormServices::IsSizeable() const
{
  if (FForm.layout() && FForm.layout()->sizeConstraint() == QLayout::SetFixedSize)
    return false;
  return FForm.minimumSize() != FForm.maximumSize();
}

QMargins TGvkFormServices::FrameMargins() const
{
  return WindowFrameMargins(FForm);
}

void TGvkFormServices::FitInScreen()
{
  const QRect screen = ScreenArea();
  if (FFitting || !FForm.isWindow() || !screen.isValid() ||
      (FForm.windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  FFitting = true;
  const QMargins frame = FrameMargins();
  FFittedFrame = frame;
  const QSize room(std::max(1, screen.width() - frame.left() - frame.right()),
                   std::max(1, screen.height() - frame.top() - frame.bottom()));
  if (QLayout *layout = FForm.layout()) {
    layout->activate();
    // A layout of fixed size makes the form as large as its size hint.
    const QSize needed = layout->sizeConstraint() == QLayout::SetFixedSize
                             ? layout->totalSizeHint()
                             : layout->totalMinimumSize();
    if (needed.width() > room.width() || needed.height() > room.height())
      ScrollContent(needed, room);
  }
  // A minimum larger than the screen gives way; so does a fixed size, when a layout that
  // scrolls carries the content.
  if (FForm.minimumWidth() > room.width() || FForm.minimumHeight() > room.height())
    FForm.setMinimumSize(FForm.minimumSize().boundedTo(room));
  const QRect fitted = FittedBounds(FForm.geometry(), frame, screen);
  // Before its first showing only the size is fitted: a move would keep a dialog from being
  // placed over its parent.
  if (!FForm.isVisible() && !FForm.testAttribute(Qt::WA_Moved)) {
    if (fitted.size() != FForm.size())
      FForm.resize(fitted.size());
  } else if (fitted != FForm.geometry()) {
    FForm.setGeometry(fitted);
  }
  FFitting = false;
}

void TGvkFormServices::ScrollContent(const QSize &needed, const QSize &room)
{
  auto *box = qobject_cast<QBoxLayout *>(FForm.layout());
  if (FScroller || !box || box->direction() != QBoxLayout::TopToBottom || box->count() == 0)
    return;
  int scrolled = box->count();
  if (scrolled > 1 && IsButtonRow(box->itemAt(scrolled - 1)))
    --scrolled;
  auto *content = new QWidget;
  content->setObjectName(QStringLiteral("qt_gvk_scrolled"));
  auto *inner = new QVBoxLayout(content);
  inner->setContentsMargins(0, 0, 0, 0);
  inner->setSpacing(box->spacing());
  for (int i = 0; i < scrolled; ++i) {
    const int stretch = box->stretch(0);
    QLayoutItem *item = box->takeAt(0);
    if (QWidget *widget = item->widget()) {
      inner->addWidget(widget, stretch, item->alignment());
      delete item;
    } else if (QLayout *nested = item->layout()) {
      inner->addLayout(nested, stretch);
    } else {
      inner->addItem(item);
      inner->setStretch(inner->count() - 1, stretch);
    }
  }
  FScroller = new QScrollArea(&FForm);
  FScroller->setObjectName(QStringLiteral("qt_gvk_scroller"));
  FScroller->setFrameShape(QFrame::NoFrame);
  FScroller->setWidgetResizable(true);
  FScroller->setWidget(content);
  // Where only one direction lacks room, the content keeps its whole extent in the other,
  // beside the scroll bar, rather than scrolling both ways.
  const QSize contentMinimum = content->minimumSizeHint().expandedTo(content->minimumSize());
  const int bar = FForm.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScroller);
  if (needed.width() + bar <= room.width())
    FScroller->setMinimumWidth(contentMinimum.width() + bar);
  if (needed.height() + bar <= room.height())
    FScroller->setMinimumHeight(contentMinimum.height() + bar);
  box->insertWidget(0, FScroller, 1);
  if (box->sizeConstraint() == QLayout::SetFixedSize) {
    box->setSizeConstraint(QLayout::SetDefaultConstraint);
    FForm.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  box->activate();
}

void TGvkFormServices::LoadControls(TGvkCustomIniFile &ini, const QString &section, int tag)
{
  for (QObject *component : FForm.findChildren<QObject *>())
    if (ComponentTag(component) == tag)
      if (auto *persistent = dynamic_cast<IIniPersistent *>(component))
        persistent->LoadFromIni(ini, section);
}

void TGvkFormServices::SaveControls(TGvkCustomIniFile &ini, const QString &section, int tag)
{
  for (QObject *component : FForm.findChildren<QObject *>())
    if (ComponentTag(component) == tag)
      if (auto *persistent = dynamic_cast<IIniPersistent *>(component))
        persistent->SaveToIni(ini, section);
}

void TGvkFormServices::SetCancelButton(QPushButton *button)
{
  for (QPushButton *other : FForm.findChildren<QPushButton *>())
    other->setProperty(CancelProperty, QVariant());
  if (button)
    button->setProperty(CancelProperty, true);
}

bool TGvkFormServices::IsCancelButton(const QObject *button)
{
  return button->property(CancelProperty).toBool();
}

bool TGvkFormServices::ClickCancelButton()
{
  for (QPushButton *button : FForm.findChildren<QPushButton *>())
    if (IsCancelButton(button) && button->isVisible() && button->isEnabled()) {
      button->click();
      return true;
    }
  return false;
}

void TGvkFormServices::ShowHelp()
{
  OpenHelp(FHelpContext);
}

void TGvkFormServices::ShowHelpContents()
{
  OpenHelp(0);
}

void TGvkFormServices::OpenHelp(int context)
{
  const QString file = HelpFile();
  if (file.isEmpty() || !QFileInfo(file).isFile()) {
    ShowMessageBox(GetLanguage().GetText(TextG::HelpFileMissing), true);
    return;
  }
  HelpViewerStore()(file, context);
}

QString TGvkFormServices::HelpFile()
{
  return FormLanguage().HelpFile();
}

void TGvkFormServices::SetHelpViewer(THelpViewer viewer)
{
  HelpViewerStore() = viewer ? std::move(viewer) : THelpViewer(OpenWithTheDesktop);
}

void TGvkFormServices::FollowFrame()
{
  // The window manager adds its frame after the window is shown: the window fits again with
  // the real frame.
  if (FForm.isVisible() && FForm.windowHandle() &&
      FForm.windowHandle()->frameMargins() != FFittedFrame)
    FitInScreen();
}

void TGvkFormServices::KeepInScreen()
{
  if (FKeeping || !FForm.isVisible() || (!FAlwaysInScreen && !FSnapAtScreenBorder))
    return;
  // The whole window is kept and snapped, its frame included: snapping the inner edge to the
  // screen's top would push the title bar off the screen.
  const QMargins frame = FrameMargins();
  const QRect kept = KeptInScreen(FForm.geometry().marginsAdded(frame), ScreenArea(),
                                  FForm.isMaximized(), FAlwaysInScreen, FSnapAtScreenBorder)
                         .marginsRemoved(frame);
  if (kept == FForm.geometry())
    return;
  FKeeping = true;
  FForm.setGeometry(kept);
  FKeeping = false;
}

void TGvkFormServices::ConnectLabelClicks()
{
  for (QLabel *label : FForm.findChildren<QLabel *>())
    if (label->buddy())
      label->installEventFilter(this);
}

bool TGvkFormServices::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == &FForm) {
    switch (event->type()) {
    case QEvent::Show:
      // Loaded before it is first on the screen, and sized for it each time it is shown (not
      // when the window manager restores it).
      if (!event->spontaneous()) {
        FormLoaded();
        FitInScreen();
      }
      break;
    case QEvent::Move:
    case QEvent::Resize:
      FollowFrame();
      KeepInScreen();
      break;
    default:
      break;
    }
  } else if (event->type() == QEvent::MouseButtonPress) {
    if (auto *label = qobject_cast<QLabel *>(watched))
      if (QWidget *buddy = label->buddy())
        buddy->setFocus(Qt::MouseFocusReason);
  }
  return QObject::eventFilter(watched, event);
}
