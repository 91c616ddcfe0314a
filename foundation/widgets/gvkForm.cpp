#include "foundation/widgets/gvkForm.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkAccelerators.h"
#include "foundation/widgets/gvkFormTranslator.h"

#include <QBoxLayout>
#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QStyle>
#include <QUrl>
#include <QWindow>

namespace {

const char *const TagProperty = "Tag";
const char *const CancelProperty = "gvkCancelButton";
constexpr int SnapDistance = 20;

TGvkForm::THelpViewer &HelpViewerStore()
{
  static TGvkForm::THelpViewer viewer = [](const QString &helpFile, int) {
    QDesktopServices::openUrl(QUrl::fromLocalFile(helpFile));
  };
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

TGvkForm::TGvkForm(QWidget *parent) : QDialog(parent)
{
  auto *help = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(help, &QShortcut::activated, this, &TGvkForm::ShowHelp);
}

TGvkForm::~TGvkForm()
{
  // Only a form that was loaded has a placement of its own; saving the size of a form that
  // was never shown would overwrite the user's record.
  if (FAutoSave && FLoaded) {
    try {
      SavePlacement();
    } catch (const EGvkError &error) {
      // A destructor must not throw; the user still learns that the settings were not saved.
      ShowErrorMessage(error.Message());
    }
  }
}

void TGvkForm::FormLoaded()
{
  if (FLoaded)
    return;
  FLoaded = true;
  if (objectName().isEmpty())
    setObjectName(QString::fromLatin1(metaObject()->className()).mid(1));
  if (!testAttribute(Qt::WA_Resized))
    adjustSize();
  if (FAutoSave)
    LoadPlacement();
  FCentered = CenteredBounds(size(), ScreenArea());
  TLanguage &language = TextLanguage();
  if (language.IsExporting())
    ExportTexts(language);
  TranslateForm(*this, language);
  if (FAutoAccelerators)
    AssignAccelerators(*this);
  ConnectLabelClicks();
}

void TGvkForm::ExportTexts(const TLanguage &language)
{
  try {
    if (ExportFormTexts(*this, language))
      ShowMessageBox(QString::fromLatin1(metaObject()->className()) +
                     QStringLiteral("\nForm - Texte gespeichert"));
  } catch (const EGvkError &error) {
    // The form still opens; the developer learns why its texts are missing.
    ShowErrorMessage(error.Message());
  }
}

void TGvkForm::LoadPlacement()
{
  const QRect screen = ScreenArea();
  const auto placement =
      ParsePlacement(ReadSetting(SettingsFile(), Settings::Forms::Placement(objectName())));
  const auto bounds =
      placement ? RestoredBounds(*placement, size(), screen, IsSizeable()) : std::nullopt;
  if (!bounds) {
    setGeometry(CenteredBounds(size(), screen));
    return;
  }
  setGeometry(*bounds);
  // A form restored minimised would be invisible, and a modal one would block the program.
  if (placement->State == 2)
    setWindowState(windowState() | Qt::WindowMaximized);
}

void TGvkForm::SavePlacement()
{
  const QRect normal = normalGeometry().isValid() ? normalGeometry() : geometry();
  const int state = isMaximized() ? 2 : (isMinimized() ? 1 : 0);
  WriteSetting(SettingsFile(), Settings::Forms::Placement(objectName()),
               PlacementText({normal.x(), normal.y(), normal.width(), normal.height(), state}));
}

void TGvkForm::CenterOnScreen()
{
  if (!FCentered.isValid())
    FCentered = CenteredBounds(size(), ScreenArea());
  move(FCentered.topLeft() + (pos() - geometry().topLeft()));
}

TLanguage &TGvkForm::TextLanguage() const
{
  return FormLanguage();
}

QRect TGvkForm::ScreenArea() const
{
  const QScreen *current = screen();
  return current ? current->availableGeometry() : QRect();
}

bool TGvkForm::IsSizeable() const
{
  if (layout() && layout()->sizeConstraint() == QLayout::SetFixedSize)
    return false;
  return minimumSize() != maximumSize();
}

QMargins TGvkForm::FrameMargins() const
{
  return WindowFrameMargins(*this);
}

void TGvkForm::FitInScreen()
{
  const QRect screen = ScreenArea();
  if (FFitting || !isWindow() || !screen.isValid() ||
      (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)))
    return;
  FFitting = true;
  const QMargins frame = FrameMargins();
  FFittedFrame = frame;
  const QSize room(std::max(1, screen.width() - frame.left() - frame.right()),
                   std::max(1, screen.height() - frame.top() - frame.bottom()));
  if (layout()) {
    layout()->activate();
    // A layout of fixed size makes the form as large as its size hint.
    const QSize needed = layout()->sizeConstraint() == QLayout::SetFixedSize
                             ? layout()->totalSizeHint()
                             : layout()->totalMinimumSize();
    if (needed.width() > room.width() || needed.height() > room.height())
      ScrollContent(needed, room);
  }
  // A minimum larger than the screen gives way; so does a fixed size, when a layout that
  // scrolls carries the content.
  if (minimumWidth() > room.width() || minimumHeight() > room.height())
    setMinimumSize(minimumSize().boundedTo(room));
  const QRect fitted = FittedBounds(geometry(), frame, screen);
  // Before its first showing only the size is fitted: a move would keep a dialog from being
  // placed over its parent.
  if (!isVisible() && !testAttribute(Qt::WA_Moved)) {
    if (fitted.size() != size())
      resize(fitted.size());
  } else if (fitted != geometry()) {
    setGeometry(fitted);
  }
  FFitting = false;
}

void TGvkForm::ScrollContent(const QSize &needed, const QSize &room)
{
  auto *box = qobject_cast<QBoxLayout *>(layout());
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
  FScroller = new QScrollArea(this);
  FScroller->setObjectName(QStringLiteral("qt_gvk_scroller"));
  FScroller->setFrameShape(QFrame::NoFrame);
  FScroller->setWidgetResizable(true);
  FScroller->setWidget(content);
  // Where only one direction lacks room, the content keeps its whole extent in the other,
  // beside the scroll bar, rather than scrolling both ways.
  const QSize contentMinimum = content->minimumSizeHint().expandedTo(content->minimumSize());
  const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, FScroller);
  if (needed.width() + bar <= room.width())
    FScroller->setMinimumWidth(contentMinimum.width() + bar);
  if (needed.height() + bar <= room.height())
    FScroller->setMinimumHeight(contentMinimum.height() + bar);
  box->insertWidget(0, FScroller, 1);
  if (box->sizeConstraint() == QLayout::SetFixedSize) {
    box->setSizeConstraint(QLayout::SetDefaultConstraint);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  }
  box->activate();
}

void TGvkForm::LoadControls(TGvkCustomIniFile &ini, const QString &section, int tag)
{
  for (QObject *component : findChildren<QObject *>())
    if (ComponentTag(component) == tag)
      if (auto *persistent = dynamic_cast<IIniPersistent *>(component))
        persistent->LoadFromIni(ini, section);
}

void TGvkForm::SaveControls(TGvkCustomIniFile &ini, const QString &section, int tag)
{
  for (QObject *component : findChildren<QObject *>())
    if (ComponentTag(component) == tag)
      if (auto *persistent = dynamic_cast<IIniPersistent *>(component))
        persistent->SaveToIni(ini, section);
}

void TGvkForm::SetCancelButton(QPushButton *button)
{
  for (QPushButton *other : findChildren<QPushButton *>())
    other->setProperty(CancelProperty, QVariant());
  if (button)
    button->setProperty(CancelProperty, true);
}

bool TGvkForm::IsCancelButton(const QObject *button)
{
  return button->property(CancelProperty).toBool();
}

void TGvkForm::ShowHelp()
{
  OpenHelp(FHelpContext);
}

void TGvkForm::ShowHelpContents()
{
  OpenHelp(0);
}

void TGvkForm::OpenHelp(int context)
{
  const QString file = HelpFile();
  if (file.isEmpty() || !QFileInfo(file).isFile())
    return;
  HelpViewerStore()(file, context);
}

QString TGvkForm::HelpFile()
{
  return FormLanguage().HelpFile();
}

void TGvkForm::SetHelpViewer(THelpViewer viewer)
{
  HelpViewerStore() = std::move(viewer);
}

void TGvkForm::setVisible(bool visible)
{
  if (visible && !FLoaded)
    FormLoaded();
  const bool opening = visible && !isVisible();
  // Sized for the screen before it is shown, and placed once the dialog has chosen its
  // position over its parent.
  if (opening)
    FitInScreen();
  QDialog::setVisible(visible);
  if (opening)
    FitInScreen();
}

void TGvkForm::moveEvent(QMoveEvent *event)
{
  QDialog::moveEvent(event);
  FollowFrame();
  KeepInScreen();
}

void TGvkForm::resizeEvent(QResizeEvent *event)
{
  QDialog::resizeEvent(event);
  FollowFrame();
  KeepInScreen();
}

void TGvkForm::FollowFrame()
{
  // The window manager adds its frame after the window is shown: the window fits again with
  // the real frame.
  if (isVisible() && windowHandle() && windowHandle()->frameMargins() != FFittedFrame)
    FitInScreen();
}

void TGvkForm::KeepInScreen()
{
  if (FKeeping || !isVisible() || (!FAlwaysInScreen && !FSnapAtScreenBorder))
    return;
  // The whole window is kept and snapped, its frame included: snapping the inner edge to the
  // screen's top would push the title bar off the screen.
  const QMargins frame = FrameMargins();
  const QRect kept = KeptInScreen(geometry().marginsAdded(frame), ScreenArea(), isMaximized(),
                                  FAlwaysInScreen, FSnapAtScreenBorder)
                         .marginsRemoved(frame);
  if (kept == geometry())
    return;
  FKeeping = true;
  setGeometry(kept);
  FKeeping = false;
}

void TGvkForm::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
    for (QPushButton *button : findChildren<QPushButton *>())
      if (IsCancelButton(button) && button->isVisible() && button->isEnabled()) {
        button->click();
        return;
      }
  }
  QDialog::keyPressEvent(event);
}

void TGvkForm::ConnectLabelClicks()
{
  for (QLabel *label : findChildren<QLabel *>())
    if (label->buddy())
      label->installEventFilter(this);
}

bool TGvkForm::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::MouseButtonPress)
    if (auto *label = qobject_cast<QLabel *>(watched))
      if (QWidget *buddy = label->buddy())
        buddy->setFocus(Qt::MouseFocusReason);
  return QDialog::eventFilter(watched, event);
}

int RunModalForm(TGvkForm &form)
{
  if (auto answer =
          TGvkDialogScript::NextFormAnswer(QString::fromLatin1(form.metaObject()->className()))) {
    form.show();
    const int result = (*answer)(form);
    form.hide();
    return result;
  }
  const int result = form.exec();
  return result == QDialog::Rejected ? mrCancel : result;
}

QPushButton *NewNamedButton(QWidget *parent, const QString &name, const QString &caption)
{
  auto *button = new QPushButton(caption, parent);
  button->setObjectName(name);
  return button;
}

QLabel *NewBuddyLabel(QWidget *parent, const QString &name, const QString &caption, QWidget *buddy)
{
  auto *label = new QLabel(caption, parent);
  label->setObjectName(name);
  label->setBuddy(buddy);
  return label;
}

TOkCancelButtons NewOkCancelButtons(TGvkForm &form)
{
  TOkCancelButtons buttons;
  buttons.Ok = NewNamedButton(&form, QStringLiteral("btnOk"), QStringLiteral("OK"));
  buttons.Ok->setDefault(true);
  buttons.Cancel = NewNamedButton(&form, QStringLiteral("btnCancel"), QStringLiteral("Abbrechen"));
  form.SetCancelButton(buttons.Cancel);
  return buttons;
}
