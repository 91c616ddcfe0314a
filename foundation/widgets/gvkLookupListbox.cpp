/*
 * Shows a popup list of "key=display" rows and reports either the chosen key or, in
 * multi-selection mode, the checked keys to a closed handler. SetItems fills the list and sizes
 * the form, and Preselect marks the current value and remembers it. Popup then shows the form. A
 * row click, Enter, Escape or the loss of activation all end in ClosePopup. Hiding is the single
 * exit: hideEvent computes Result and calls the handler once, so Escape, and Enter without a
 * selection, first restore the preselection to make the reported result the original value.
 */
#include "foundation/widgets/gvkLookupListbox.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QRegularExpression>
#include <QScreen>
#include <QVBoxLayout>

namespace {

constexpr int CheckBoxWidth = 20;
// Added to the width only when the rows do not fit on the screen and the list has to scroll.
constexpr int ScrollBarWidth = 20;

} // namespace

TGvkLookupListbox::TGvkLookupListbox(bool multiSel, const QString &title, QWidget *parent)
    : TGvkForm(parent), FMultiSel(multiSel)
{
  setWindowFlags(Qt::Popup | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  SetAutoSave(false);
  SetAutoAccelerators(false);
  SetAlwaysInScreen(true);
  SetSnapAtScreenBorder(false);
  auto *layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  // The title row exists only with a title; ApplySize counts its width and height only when FTitle
  // is set.
  if (!title.isEmpty()) {
    FTitle = new QLabel(title, this);
    FTitle->setObjectName(QStringLiteral("lblTitle"));
    FTitle->setAutoFillBackground(true);
    FTitle->setBackgroundRole(QPalette::Highlight);
    FTitle->setForegroundRole(QPalette::HighlightedText);
    FTitle->setContentsMargins(2, 1, 2, 1);
    layout->addWidget(FTitle);
  }
  FList = new QListWidget(this);
  FList->setObjectName(QStringLiteral("lbxList"));
  FList->setUniformItemSizes(true);
  // Single selection is used in both modes; in multi-selection mode the result comes from the
  // check states, not from the selection.
  FList->setSelectionMode(QAbstractItemView::SingleSelection);
  FList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Key presses of the list reach eventFilter first, which handles Enter, Escape and Space.
  FList->installEventFilter(this);
  layout->addWidget(FList);
  connect(FList, &QListWidget::itemClicked, this, &TGvkLookupListbox::RowClicked);
}

TGvkLookupListbox::~TGvkLookupListbox() = default;

// For example, a font 16 pixels high gives max(13, 18) = 18.
int TGvkLookupListbox::RowHeight() const
{
  // The nominal row height suits a small system font; a larger one needs its own height.
  return std::max(NominalRowHeight, FList->fontMetrics().height() + 2);
}

void TGvkLookupListbox::SetItems(const QStringList &items)
{
  FList->clear();
  // FKeys stays parallel to the rows: key i belongs to row i, which Result and Preselect rely on.
  FKeys.clear();
  for (const QString &line : items) {
    // Only the first "=" splits: "de=De=x" gives key "de" and display "De=x"; a line without "="
    // is both key and display.
    const qsizetype equals = line.indexOf(QLatin1Char('='));
    const QString key = equals < 0 ? line : line.left(equals);
    const QString display = equals < 0 ? line : line.mid(equals + 1).left(MaxDisplayLength);
    FKeys.append(key);
    auto *item = new QListWidgetItem(display, FList);
    // Checks are toggled by the row click, not by the platform's own check handling.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    if (FMultiSel)
      item->setCheckState(Qt::Unchecked);
  }
  ApplySize();
}

void TGvkLookupListbox::ApplySize()
{
  const QFontMetrics metrics = FList->fontMetrics();
  int inner = FTitle ? FTitle->fontMetrics().horizontalAdvance(FTitle->text()) : 0;
  int widest = 0;
  for (int i = 0; i < FList->count(); ++i)
    widest = std::max(widest, metrics.horizontalAdvance(FList->item(i)->text()));
  if (FMultiSel)
    widest += CheckBoxWidth;
  // The platform's rows add margins (and the check box) of their own around the text.
  for (int i = 0; i < FList->count(); ++i)
    FList->item(i)->setSizeHint(QSize());
  // The size hints were cleared just before, so the list measures its natural rows and not those
  // fixed by an earlier call.
  const int rowWidth = FList->sizeHintForColumn(0) + 2 * FList->frameWidth();
  // The inner width becomes the widest of the title, the texts (with check box) and the list's own
  // row width.
  inner = std::max({inner, widest, rowWidth});
  const int rowHeight = RowHeight();
  for (int i = 0; i < FList->count(); ++i)
    FList->item(i)->setSizeHint(QSize(inner, rowHeight));
  int rowsHeight = rowHeight * FList->count();
  const QScreen *current = screen() ? screen() : QGuiApplication::primaryScreen();
  // Without any screen there is no limit.
  const int limit = current ? current->availableGeometry().height() * 8 / 10 : rowsHeight;
  // Example: with rows 18 pixels high, 100 rows need 1800 pixels; on a screen 1000 high the limit
  // is 800, so 44 whole rows (792 pixels) are shown and the scroll bar width is added. At least
  // one row always stays.
  if (rowsHeight > limit) {
    rowsHeight = std::max(limit / rowHeight, 1) * rowHeight;
    inner += ScrollBarWidth;
  }
  const int titleHeight = FTitle ? FTitle->sizeHint().height() : 0;
  setFixedSize(inner + 8, rowsHeight + titleHeight + 2);
}

void TGvkLookupListbox::Preselect(const QString &value)
{
  // Kept so that Escape, or Enter without a selection, can restore it.
  FPreselection = value;
  if (FMultiSel) {
    // "a, b;C" gives the words a, b and C; a row is checked when its key equals one of them
    // ignoring case, and every other row is unchecked.
    const QStringList words =
        value.split(QRegularExpression(QStringLiteral("[,; ]")), Qt::SkipEmptyParts);
    for (int i = 0; i < FList->count(); ++i) {
      const bool checked = std::any_of(words.begin(), words.end(), [&](const QString &word) {
        return word.compare(FKeys.at(i), Qt::CaseInsensitive) == 0;
      });
      FList->item(i)->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    }
    return;
  }
  // Clearing first means a value without a matching key leaves no row selected, so Result then
  // gives an empty string.
  FList->clearSelection();
  FList->setCurrentRow(-1);
  for (int i = 0; i < FKeys.size(); ++i)
    if (FKeys.at(i).compare(value, Qt::CaseInsensitive) == 0) {
      FList->setCurrentRow(i);
      FList->scrollToItem(FList->item(i));
      break;
    }
}

QString TGvkLookupListbox::Result() const
{
  if (!FMultiSel) {
    const QListWidgetItem *item = FList->currentItem();
    // A current row that is not selected does not count, as after a Preselect without a match.
    return item && item->isSelected() ? FKeys.at(FList->row(item)) : QString();
  }
  QStringList checked;
  for (int i = 0; i < FList->count(); ++i)
    if (FList->item(i)->checkState() == Qt::Checked)
      checked.append(FKeys.at(i));
  // Keys in row order joined with ",", which Preselect splits again, so a result can later be
  // preselected.
  return checked.join(QLatin1Char(','));
}

void TGvkLookupListbox::Popup(const QPoint &topLeft)
{
  move(topLeft);
  show();
  // Activation and focus send key presses through the list's filter and let deactivation close the
  // popup.
  activateWindow();
  FList->setFocus(Qt::PopupFocusReason);
}

void TGvkLookupListbox::ClosePopup()
{
  hide();
}

void TGvkLookupListbox::hideEvent(QHideEvent *event)
{
  TGvkForm::hideEvent(event);
  // FClosed makes the handler run only once, however often the form is hidden.
  if (FClosed)
    return;
  FClosed = true;
  if (FOnClosed)
    FOnClosed(Result());
}

bool TGvkLookupListbox::event(QEvent *event)
{
  // Activating another window closes the popup with whatever is current, and nothing is restored.
  if (event->type() == QEvent::WindowDeactivate && isVisible())
    ClosePopup();
  return TGvkForm::event(event);
}

void TGvkLookupListbox::RestorePreselection()
{
  Preselect(FPreselection);
}

void TGvkLookupListbox::RowClicked(QListWidgetItem *item)
{
  if (!FMultiSel) {
    FList->setCurrentItem(item);
    ClosePopup();
    return;
  }
  item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

bool TGvkLookupListbox::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == FList && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      // In single mode, Enter with no selected row falls back to the preselection, so closing does
      // not report an empty result.
      if (!FMultiSel && !(FList->currentItem() && FList->currentItem()->isSelected()))
        RestorePreselection();
      ClosePopup();
      return true;
    case Qt::Key_Escape:
      // Escape cancels: the preselection is restored before hideEvent reads the result.
      RestorePreselection();
      ClosePopup();
      return true;
    case Qt::Key_Space:
      // Space toggles the current row as a click does; in single mode it goes on to the list's own
      // handling.
      if (FMultiSel && FList->currentItem()) {
        RowClicked(FList->currentItem());
        return true;
      }
      break;
    default:
      break;
    }
  }
  return TGvkForm::eventFilter(watched, event);
}
