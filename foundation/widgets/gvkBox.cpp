/*
 * Implements the list box, the combo box and the font combo box, with index-based ini persistence
 * and language texts. For read-only, the combo box moves its real state aside. SetReadOnly(true)
 * copies the items, index, style, text and focus policy into the kept fields, empties the widget
 * and shows a read-only line edit. Items, ItemIndex, SetItems, SetItemIndex and Style then work on
 * those copies until SetReadOnly(false) puts them back. Colours follow the read-only, focus and
 * enabled states through UpdateColors. The font combo box refills itself from the font database
 * whenever its device or options change, leaving read-only for the refill and restoring it
 * afterwards.
 */
#include "foundation/widgets/gvkBox.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkEdit.h"

#include <QFocusEvent>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>

namespace {

// Two bold letters "T", grey at the corner and blue a little right and down.
QIcon TrueTypeMark(bool trueType, int height)
{
  // The width of 13 matches the icon size the font combo box sets; the height is never below 10
  // pixels.
  QPixmap pixmap(13, std::max(height, 10));
  pixmap.fill(Qt::transparent);
  // An unmarked family gets a transparent pixmap of the same size, so its text lines up with the
  // marked ones.
  if (trueType) {
    QPainter painter(&pixmap);
    QFont font = painter.font();
    font.setBold(true);
    font.setPixelSize(9);
    painter.setFont(font);
    painter.setBackgroundMode(Qt::TransparentMode);
    painter.setPen(Qt::gray);
    painter.drawText(QRect(0, 0, 9, 9), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("T"));
    painter.setPen(Qt::blue);
    painter.drawText(QRect(4, 2, 9, 9), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("T"));
  }
  return QIcon(pixmap);
}

} // namespace

// --- TGvkListBox

TGvkListBox::TGvkListBox(QWidget *parent) : QListWidget(parent)
{
}

QStringList TGvkListBox::Items() const
{
  QStringList items;
  for (int i = 0; i < count(); ++i)
    items.append(item(i)->text());
  return items;
}

void TGvkListBox::SetItems(const QStringList &items)
{
  // The old row survives only if it still exists: row 4 with three new items leaves no selection.
  const int selected = ItemIndex();
  clear();
  addItems(items);
  SetItemIndex(selected < count() ? selected : -1);
}

void TGvkListBox::SetItemIndex(int index)
{
  // Every out-of-range index, -1 included, means no current row, and the selection is cleared as
  // well.
  setCurrentRow(index >= 0 && index < count() ? index : -1);
  if (index < 0 || index >= count())
    clearSelection();
}

void TGvkListBox::LoadFromIni(TGvkCustomIniFile &ini, const QString &section)
{
  // The current index is the default, so a missing key leaves the selection unchanged; a stored
  // index past the items selects nothing.
  SetItemIndex(ini.ReadInteger(section, ControlKey(*this), ItemIndex()));
}

void TGvkListBox::SaveToIni(TGvkCustomIniFile &ini, const QString &section)
{
  ini.WriteInteger(section, ControlKey(*this), ItemIndex());
}

// --- TGvkComboBox

TGvkComboBox::TGvkComboBox(QWidget *parent) : QComboBox(parent)
{
  UpdateColors();
}

QStringList TGvkComboBox::Items() const
{
  // While read-only the widget holds no items of its own, because SetReadOnly cleared it, so the
  // kept copy is returned.
  if (FReadOnly)
    return FKeptItems;
  QStringList items;
  for (int i = 0; i < count(); ++i)
    items.append(itemText(i));
  return items;
}

void TGvkComboBox::SetItems(const QStringList &items)
{
  if (FReadOnly) {
    FKeptItems = items;
    // A kept index past the new items is dropped: index 5 with three items becomes -1.
    if (FKeptIndex >= items.size())
      FKeptIndex = -1;
    ShowKeptItem();
    return;
  }
  const int selected = currentIndex();
  // Both are read before clear empties them; an editable box gets back its typed text rather than
  // the selected item's.
  const QString text = currentText();
  clear();
  addItems(items);
  setCurrentIndex(selected < count() ? selected : -1);
  if (isEditable())
    setEditText(text);
}

int TGvkComboBox::ItemIndex() const
{
  return FReadOnly ? FKeptIndex : currentIndex();
}

void TGvkComboBox::SetItemIndex(int index)
{
  if (!FReadOnly) {
    setCurrentIndex(index >= 0 && index < count() ? index : -1);
    return;
  }
  FKeptIndex = index >= 0 && index < FKeptItems.size() ? index : -1;
  ShowKeptItem();
}

void TGvkComboBox::ShowKeptItem()
{
  // The line edit exists only while the box is editable, which read-only mode always makes it.
  if (lineEdit())
    lineEdit()->setText(FKeptIndex >= 0 ? FKeptItems.at(FKeptIndex) : QString());
}

TComboStyle TGvkComboBox::Style() const
{
  if (FReadOnly)
    return FKeptStyle;
  return isEditable() ? TComboStyle::csDropDown : TComboStyle::csDropDownList;
}

void TGvkComboBox::SetStyle(TComboStyle style)
{
  // While read-only the widget is forced editable, so the style is only recorded, and applied when
  // read-only ends.
  if (FReadOnly)
    FKeptStyle = style;
  else
    setEditable(style == TComboStyle::csDropDown);
}

void TGvkComboBox::SelectText(const QString &text)
{
  const QStringList items = Items();
  // Items() also covers the read-only case; lastIndexOf picks the last of duplicates, and a
  // missing text gives -1, which selects nothing.
  SetItemIndex(int(items.lastIndexOf(text)));
}

void TGvkComboBox::SetReadOnly(bool value)
{
  // Without this guard, a repeated call would overwrite the kept state with the emptied read-only
  // widget.
  if (value == FReadOnly)
    return;
  if (value) {
    // Everything is captured before setEditable and clear change it; Style() is read while
    // FReadOnly is still false, so it reports the real style.
    FKeptFocusPolicy = focusPolicy();
    FKeptItems = Items();
    FKeptIndex = currentIndex();
    FKeptStyle = Style();
    FKeptText = currentText();
    // Click focus keeps the box out of the Tab order while a click can still focus it.
    setFocusPolicy(Qt::ClickFocus);
    setEditable(true);
    clear();
    lineEdit()->setReadOnly(true);
    // Set only after the kept values are taken, because from here on Items, ItemIndex and Style
    // read the kept fields.
    FReadOnly = true;
    // A list shows its selected item; an edit keeps its own text.
    if (FKeptStyle == TComboStyle::csDropDownList)
      ShowKeptItem();
    else
      lineEdit()->setText(FKeptText);
  } else {
    // Cleared first, so the calls that follow act on the real widget again.
    FReadOnly = false;
    // Read before setEditable, which can take the line edit away when the box returns to list
    // style.
    const QString text = lineEdit() ? lineEdit()->text() : QString();
    if (lineEdit())
      lineEdit()->setReadOnly(false);
    setFocusPolicy(FKeptFocusPolicy);
    setEditable(FKeptStyle == TComboStyle::csDropDown);
    // The widget is still empty from entering read-only, so this refills it exactly with the kept
    // items.
    addItems(FKeptItems);
    if (FKeptStyle == TComboStyle::csDropDownList) {
      setCurrentIndex(FKeptIndex);
    } else {
      setCurrentIndex(-1);
      setEditText(text);
    }
    FKeptItems.clear();
  }
  UpdateColors();
}

void TGvkComboBox::SetColors(const TColors &colors)
{
  FColors = colors;
  UpdateColors();
}

void TGvkComboBox::UpdateColors()
{
  ApplyStateColors(*this, FColors, FReadOnly, FFocused);
  // A list-only combo box paints its face with the button colours.
  QPalette palette = this->palette();
  // Button and ButtonText copy Base and Text in each colour group, so the face matches the state
  // colours just applied.
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Button, palette.color(group, QPalette::Base));
    palette.setColor(group, QPalette::ButtonText, palette.color(group, QPalette::Text));
  }
  setPalette(palette);
}

void TGvkComboBox::showPopup()
{
  // A read-only box never opens its list, so a click cannot change the selection.
  if (!FReadOnly)
    QComboBox::showPopup();
}

void TGvkComboBox::focusInEvent(QFocusEvent *event)
{
  QComboBox::focusInEvent(event);
  FFocused = true;
  UpdateColors();
}

void TGvkComboBox::focusOutEvent(QFocusEvent *event)
{
  QComboBox::focusOutEvent(event);
  // Opening the box's own popup takes focus with PopupFocusReason; the box keeps its focused
  // colours meanwhile.
  if (event->reason() == Qt::PopupFocusReason)
    return;
  FFocused = false;
  UpdateColors();
}

void TGvkComboBox::changeEvent(QEvent *event)
{
  QComboBox::changeEvent(event);
  if (event->type() == QEvent::EnabledChange)
    UpdateColors();
}

void TGvkComboBox::keyPressEvent(QKeyEvent *event)
{
  // A read-only box lets nothing choose an item.
  if (FReadOnly && event->key() != Qt::Key_Tab && event->key() != Qt::Key_Backtab) {
    // Accepted, so the key reaches no parent either; Tab and Backtab still move focus away.
    event->accept();
    return;
  }
  QComboBox::keyPressEvent(event);
}

void TGvkComboBox::wheelEvent(QWheelEvent *event)
{
  // A wheel turn would otherwise step through the items.
  if (!FReadOnly)
    QComboBox::wheelEvent(event);
}

void TGvkComboBox::LoadFromIni(TGvkCustomIniFile &ini, const QString &section)
{
  SetItemIndex(ini.ReadInteger(section, ControlKey(*this), ItemIndex()));
}

void TGvkComboBox::SaveToIni(TGvkCustomIniFile &ini, const QString &section)
{
  ini.WriteInteger(section, ControlKey(*this), ItemIndex());
}

QString TGvkComboBox::GetTexts() const
{
  // The first line is the hint, with "." standing for none; the items follow one per line, joined
  // with CrLf.
  QStringList lines{toolTip().isEmpty() ? QStringLiteral(".") : toolTip()};
  lines.append(Items());
  return lines.join(CrLf);
}

void TGvkComboBox::SetTexts(const QStringList &lines, int first, int count)
{
  // Reads back the GetTexts layout: line first holds the hint and lines first+1 to first+count-1
  // hold the items.
  const QString hint = LanguageLine(lines, first);
  if (hint != QLatin1String("."))
    SetControlHint(*this, hint);
  QStringList items;
  for (int i = 1; i < count; ++i)
    items.append(LanguageLine(lines, first + i));
  // Trailing empty or "." lines are dropped, so {"A","B",".",""} gives two items.
  while (!items.isEmpty() && (items.last().isEmpty() || items.last() == QLatin1String(".")))
    items.removeLast();
  const int selected = ItemIndex();
  SetItems(items);
  // Only the names change, so the selected index is kept while it is still in range.
  SetItemIndex(selected < items.size() ? selected : -1);
}

// --- TGvkFontComboBox

namespace {
// The item data role under which Fill stores each family's scalable flag, read by IsTrueTypeItem.
constexpr int TrueTypeRole = Qt::UserRole + 1;
}

TGvkFontComboBox::TGvkFontComboBox(QWidget *parent) : TGvkComboBox(parent)
{
  setIconSize(QSize(13, fontMetrics().height()));
  Fill();
}

void TGvkFontComboBox::SetDevice(const QString &device)
{
  FDevice = device;
  Fill();
}

void TGvkFontComboBox::SetOptions(TFontComboOptions options)
{
  FOptions = options;
  Fill();
}

QString TGvkFontComboBox::Text() const
{
  const int index = ItemIndex();
  const QStringList items = Items();
  // Goes through Items and ItemIndex, so the name is found while read-only as well.
  return index >= 0 && index < items.size() ? items.at(index) : QString();
}

void TGvkFontComboBox::SetText(const QString &name)
{
  SelectText(name);
}

bool TGvkFontComboBox::IsTrueTypeItem(int index) const
{
  return itemData(index, TrueTypeRole).toBool();
}

void TGvkFontComboBox::Fill()
{
  // The name, not the index, is kept, because the refill can add or drop families ahead of it.
  // Read-only is lifted because the refill works on the widget's own items; restoring it at the
  // end moves the new list aside again.
  const QString selected = Text();
  const bool wasReadOnly = ReadOnly();
  SetReadOnly(false);
  clear();
  const QIcon mark = TrueTypeMark(true, iconSize().height());
  const QIcon blank = TrueTypeMark(false, iconSize().height());
  // Private families are skipped, and the pitch options choose fixed or variable families. With
  // the default options a fixed-pitch family fails the pitch test and is left out; tfcOnlyTrueType
  // also drops non-scalable families.
  for (const QString &family : QFontDatabase::families()) {
    if (QFontDatabase::isPrivateFamily(family))
      continue;
    const bool fixed = QFontDatabase::isFixedPitch(family);
    const bool trueType = QFontDatabase::isScalable(family);
    const bool pitchWanted =
        FOptions.testFlag(fixed ? TFontComboOption::tfcFixedPitch : TFontComboOption::tfcVarPitch);
    if (!pitchWanted || (FOptions.testFlag(TFontComboOption::tfcOnlyTrueType) && !trueType))
      continue;
    addItem(trueType ? mark : blank, family);
    // Stored on the item just added, so IsTrueTypeItem can answer row by row.
    setItemData(count() - 1, trueType, TrueTypeRole);
  }
  // If the old name is gone, nothing is selected.
  SelectText(selected);
  SetReadOnly(wasReadOnly);
}
