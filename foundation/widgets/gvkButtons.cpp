/*
 * Implements the check box, the radio button and the radio group, together with the read-only
 * display that keeps their captions legible. A TGvkReadOnlyDisplay watches its control through an
 * event filter. While the control is read-only, enabled, not hidden and has a label parent, the
 * display disables it (or each radio item) with transparent disabled text and puts a QLabel over
 * each caption rectangle that a callback reports. Update creates or deletes labels to match the
 * caption count and then calls Refresh, which only enables, places, fills, shows or hides the
 * existing labels. The event filter calls Refresh for moves, resizes, hides and font changes. The
 * controls store their state in ini files and import or export their captions and hints as
 * language lines.
 */
#include "foundation/widgets/gvkButtons.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"

#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGuiApplication>
#include <QStyleOptionButton>

namespace {

// The bounds of a button's caption in the coordinates of target.
QRect CaptionBounds(const QAbstractButton &button, QStyle::SubElement contents, QWidget &target)
{
  // The style reports where the caption starts inside the button; the rectangle then runs from
  // there to the button's right edge.
  QStyleOptionButton option;
  option.initFrom(&button);
  option.text = button.text();
  const QRect inButton = button.style()->subElementRect(contents, &option, &button);
  // One pixel lower than the control and as high as it, over the caption only.
  const QRect local(inButton.x(), 1, button.width() - inButton.x(), button.height());
  // Mapped to target: the parent for a lone button, the group for a radio group's items, matching
  // where the labels live.
  return QRect(button.mapTo(&target, local.topLeft()), local.size());
}

// Enables or disables a button; a disabled button whose caption a label covers draws its
// own caption invisibly, so only the label's text shows (its box keeps its marks).
void ShowDisabled(QAbstractButton &button, bool enabled, bool covered)
{
  button.setEnabled(enabled);
  QPalette palette = button.palette();
  // When not covered, the disabled colours are taken back from the parent's palette (or the
  // application's), undoing an earlier transparent colour.
  const QPalette inherited =
      button.parentWidget() ? button.parentWidget()->palette() : QGuiApplication::palette();
  for (const auto role : {QPalette::WindowText, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role,
                     covered ? QColor(Qt::transparent) : inherited.color(QPalette::Disabled, role));
  button.setPalette(palette);
}

std::unique_ptr<TGvkReadOnlyDisplay> ButtonDisplay(QAbstractButton &button,
                                                   QStyle::SubElement contents)
{
  // Captions are measured afresh on every call, so they follow text, font and geometry changes;
  // false puts the labels in the button's parent.
  return std::make_unique<TGvkReadOnlyDisplay>(
      button,
      [&button, contents] {
        return std::vector<TGvkReadOnlyDisplay::TCaption>{
            {CaptionBounds(button, contents, *button.parentWidget()), button.text()}};
      },
      [&button](bool enabled, bool covered) { ShowDisabled(button, enabled, covered); }, false);
}

void ImportCaptionAndHint(QAbstractButton &button, TGvkReadOnlyDisplay &display,
                          const QStringList &lines, int first, int count)
{
  // Line first is the caption and, when count allows, line first+1 is the hint; Update refits the
  // labels to the new caption.
  button.setText(LanguageLine(lines, first));
  display.Update();
  if (count >= 2)
    SetControlHint(button, LanguageLine(lines, first + 1));
}

QString ExportCaptionAndHint(const QAbstractButton &button)
{
  QString text = button.text();
  // The hint is added as a second line only when there is one, giving the one- or two-line form
  // that ImportCaptionAndHint reads.
  if (!button.toolTip().isEmpty())
    text += CrLf + button.toolTip();
  return text;
}

} // namespace

QString LanguageLine(const QStringList &lines, int index)
{
  // An index outside the lines gives an empty string instead of failing.
  return index >= 0 && index < lines.size() ? lines.at(index) : QString();
}

QString WithoutAccelerator(const QString &caption)
{
  QString result;
  for (qsizetype i = 0; i < caption.size(); ++i) {
    // An '&' followed by a character is skipped and that character kept, so "&&" gives "&" and
    // "&File" gives "File"; a trailing '&' is dropped.
    if (caption.at(i) == QLatin1Char('&') && i + 1 < caption.size())
      ++i;
    else if (caption.at(i) == QLatin1Char('&'))
      continue;
    result += caption.at(i);
  }
  return result;
}

void SetControlHint(QWidget &control, const QString &hint)
{
  control.setToolTip(hint);
  control.setStatusTip(hint);
}

// --- TGvkReadOnlyDisplay

TGvkReadOnlyDisplay::TGvkReadOnlyDisplay(QWidget &control, TCaptions captions,
                                         TSetEnabled setEnabled, bool labelsInControl)
    : FControl(control), FCaptions(std::move(captions)), FSetEnabled(std::move(setEnabled)),
      FLabelsInControl(labelsInControl)
{
  // The filter sees the control's own move, resize, show, hide, font and parent changes.
  control.installEventFilter(this);
}

TGvkReadOnlyDisplay::~TGvkReadOnlyDisplay()
{
  // A QPointer turns null once its label has been deleted with its parent, and deleting null does
  // nothing, so each remaining label is deleted once.
  for (const QPointer<QLabel> &label : FLabels)
    delete label;
}

void TGvkReadOnlyDisplay::SetReadOnly(bool value)
{
  FReadOnly = value;
  Update();
}

void TGvkReadOnlyDisplay::SetEnabled(bool value)
{
  FEnabled = value;
  Update();
}

std::vector<QLabel *> TGvkReadOnlyDisplay::Labels() const
{
  std::vector<QLabel *> labels;
  for (const QPointer<QLabel> &label : FLabels)
    if (label && !label->isHidden())
      labels.push_back(label.data());
  return labels;
}

QWidget *TGvkReadOnlyDisplay::LabelParent() const
{
  // Without labelsInControl the parent may be null for a top-level control; IsActive is then false
  // and no labels are made.
  return FLabelsInControl ? &FControl : FControl.parentWidget();
}

bool TGvkReadOnlyDisplay::IsActive() const
{
  return FReadOnly && FEnabled && !FControl.isHidden() && LabelParent();
}

void TGvkReadOnlyDisplay::Update()
{
  QWidget *parent = LabelParent();
  const bool active = IsActive();
  // Inactive means no captions, so the loops below delete every label.
  const std::vector<TCaption> captions = active ? FCaptions() : std::vector<TCaption>();
  // Labels are made and freed here only, never while the platform walks the children of a
  // parent being shown (the event filter only moves and shows them).
  while (FLabels.size() > captions.size()) {
    delete FLabels.back();
    FLabels.pop_back();
  }
  // A label left under an old parent after a reparent is replaced, so each label lives where its
  // bounds are measured.
  for (std::size_t i = 0; i < FLabels.size(); ++i)
    if (!FLabels[i] || FLabels[i]->parentWidget() != parent) {
      delete FLabels[i];
      FLabels[i] = nullptr;
    }
  while (FLabels.size() < captions.size())
    FLabels.emplace_back(nullptr);
  for (std::size_t i = 0; i < captions.size(); ++i)
    if (!FLabels[i]) {
      auto *label = new QLabel(parent);
      label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      FLabels[i] = label;
    }
  Refresh();
}

void TGvkReadOnlyDisplay::Refresh()
{
  const bool active = IsActive();
  // The control is enabled only when enabled and not active, and covered follows active. Read-only
  // and enabled gives (false, true): disabled with transparent text under the labels. Disabled by
  // setting gives (false, false), with the normal grey text.
  FSetEnabled(FEnabled && !active, active);
  const std::vector<TCaption> captions = active ? FCaptions() : std::vector<TCaption>();
  for (std::size_t i = 0; i < FLabels.size(); ++i) {
    QLabel *label = FLabels[i].data();
    if (!label)
      continue;
    // Surplus labels are only hidden, because Refresh also runs from the event filter, where
    // labels are never freed.
    if (i >= captions.size()) {
      label->hide();
      continue;
    }
    label->setText(WithoutAccelerator(captions[i].Text));
    label->setFont(FControl.font());
    label->setGeometry(captions[i].Bounds);
    label->show();
  }
}

bool TGvkReadOnlyDisplay::eventFilter(QObject *watched, QEvent *event)
{
  // Only the control's own events count, and only while read-only; otherwise the labels are
  // already gone.
  if (watched == &FControl && FReadOnly) {
    switch (event->type()) {
    case QEvent::ParentChange:
      Update();
      break;
    case QEvent::ShowToParent:
      // A control made read-only while hidden has no labels, because IsActive was false then, so
      // its first show creates them.
      if (FLabels.empty())
        Update();
      else
        Refresh();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::HideToParent:
    case QEvent::FontChange:
    case QEvent::LayoutRequest:
      // Refresh recomputes IsActive each time and places or hides the labels to match.
      Refresh();
      break;
    default:
      break;
    }
  }
  // The filter only observes: it never stops an event.
  return QObject::eventFilter(watched, event);
}

// --- TGvkCheckBox

TGvkCheckBox::TGvkCheckBox(const QString &caption, QWidget *parent)
    : QCheckBox(caption, parent), FDisplay(ButtonDisplay(*this, QStyle::SE_CheckBoxContents))
{
}

TGvkCheckBox::~TGvkCheckBox() = default;

void TGvkCheckBox::SetCaption(const QString &caption)
{
  setText(caption);
  FDisplay->Update();
}

void TGvkCheckBox::nextCheckState()
{
  // The handler runs after the state has changed, and only for toggles through the button itself,
  // not for setChecked.
  QCheckBox::nextCheckState();
  if (FOnToggle)
    FOnToggle(*this);
}

void TGvkCheckBox::LoadFromIni(TGvkCustomIniFile &ini, const QString &section)
{
  if (!isTristate()) {
    setChecked(ini.ReadBool(section, ControlKey(*this), isChecked()));
    return;
  }
  // Stored as unchecked 0, checked 1, grey 2.
  const int current =
      checkState() == Qt::Checked ? 1 : (checkState() == Qt::PartiallyChecked ? 2 : 0);
  // The current state is the default; a stored number other than 1 or 2, such as 7, gives
  // unchecked.
  const int stored = ini.ReadInteger(section, ControlKey(*this), current);
  setCheckState(stored == 1 ? Qt::Checked : (stored == 2 ? Qt::PartiallyChecked : Qt::Unchecked));
}

void TGvkCheckBox::SaveToIni(TGvkCustomIniFile &ini, const QString &section)
{
  if (!isTristate()) {
    ini.WriteBool(section, ControlKey(*this), isChecked());
    return;
  }
  ini.WriteInteger(section, ControlKey(*this),
                   checkState() == Qt::Checked ? 1
                                               : (checkState() == Qt::PartiallyChecked ? 2 : 0));
}

QString TGvkCheckBox::GetTexts() const
{
  return ExportCaptionAndHint(*this);
}

void TGvkCheckBox::SetTexts(const QStringList &lines, int first, int count)
{
  ImportCaptionAndHint(*this, *FDisplay, lines, first, count);
}

// --- TGvkRadioButton

TGvkRadioButton::TGvkRadioButton(const QString &caption, QWidget *parent)
    : QRadioButton(caption, parent), FDisplay(ButtonDisplay(*this, QStyle::SE_RadioButtonContents))
{
}

TGvkRadioButton::~TGvkRadioButton() = default;

void TGvkRadioButton::SetCaption(const QString &caption)
{
  setText(caption);
  FDisplay->Update();
}

void TGvkRadioButton::LoadFromIni(TGvkCustomIniFile &ini, const QString &section)
{
  setChecked(ini.ReadBool(section, ControlKey(*this), isChecked()));
}

void TGvkRadioButton::SaveToIni(TGvkCustomIniFile &ini, const QString &section)
{
  ini.WriteBool(section, ControlKey(*this), isChecked());
}

QString TGvkRadioButton::GetTexts() const
{
  return ExportCaptionAndHint(*this);
}

void TGvkRadioButton::SetTexts(const QStringList &lines, int first, int count)
{
  ImportCaptionAndHint(*this, *FDisplay, lines, first, count);
}

// --- TGvkRadioGroup

TGvkRadioGroup::TGvkRadioGroup(const QString &caption, QWidget *parent) : QGroupBox(caption, parent)
{
  FLayout = new QGridLayout(this);
  FDisplay = std::make_unique<TGvkReadOnlyDisplay>(
      *this,
      [this] {
        std::vector<TGvkReadOnlyDisplay::TCaption> captions;
        for (QRadioButton *button : FButtons)
          captions.push_back(
              {CaptionBounds(*button, QStyle::SE_RadioButtonContents, *this), button->text()});
        return captions;
      },
      // The items are disabled, not the group, so its caption and the labels stay legible.
      [this](bool enabled, bool covered) {
        for (QRadioButton *button : FButtons)
          ShowDisabled(*button, enabled, covered);
      },
      true);
}

TGvkRadioGroup::~TGvkRadioGroup() = default;

void TGvkRadioGroup::SetItems(const QStringList &items)
{
  const int selected = ItemIndex();
  // Buttons are removed from the end and the rest renamed, so a button keeps its index and checked
  // state when items are only renamed.
  while (FButtons.size() > items.size())
    delete FButtons.takeLast();
  for (qsizetype i = 0; i < items.size(); ++i) {
    if (i == FButtons.size()) {
      FButtons.append(new QRadioButton(this));
      // The group filters each button's focus events to redirect Tab focus.
      FButtons.last()->installEventFilter(this);
    }
    FButtons[i]->setText(items[i]);
  }
  Arrange();
  // If the checked button was deleted, nothing is checked any more; for -1 the call unchecks all,
  // which they already are.
  if (selected < ItemCount())
    SetItemIndex(selected);
  FDisplay->Update();
}

void TGvkRadioGroup::SetColumns(int columns)
{
  // Never fewer than one column, which also keeps the division in Arrange from being by zero.
  FColumns = std::max(columns, 1);
  Arrange();
  FDisplay->Update();
}

void TGvkRadioGroup::Arrange()
{
  for (QRadioButton *button : FButtons)
    FLayout->removeWidget(button);
  const int count = ItemCount();
  // Rows are the item count divided by the columns, rounded up, and items fill column by column: 5
  // items in 2 columns give 3 rows, items 0 to 2 in column 0 and 3 to 4 in column 1.
  const int rows = std::max((count + FColumns - 1) / FColumns, 1);
  for (int i = 0; i < count; ++i)
    FLayout->addWidget(FButtons[i], i % rows, i / rows);
}

QStringList TGvkRadioGroup::Items() const
{
  QStringList items;
  for (const QRadioButton *button : FButtons)
    items.append(button->text());
  return items;
}

int TGvkRadioGroup::ItemIndex() const
{
  for (qsizetype i = 0; i < FButtons.size(); ++i)
    if (FButtons[i]->isChecked())
      return static_cast<int>(i);
  return -1;
}

void TGvkRadioGroup::SetItemIndex(int index)
{
  // Exclusive buttons refuse to be unchecked one by one.
  for (qsizetype i = 0; i < FButtons.size(); ++i) {
    FButtons[i]->setAutoExclusive(false);
    // An index of -1, or any index past the buttons, leaves every button unchecked.
    FButtons[i]->setChecked(i == index);
    FButtons[i]->setAutoExclusive(true);
  }
}

bool TGvkRadioGroup::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::FocusIn) {
    const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
    const int chosen = ItemIndex();
    // Only Tab entry is redirected; a click keeps the button it reached, and with no chosen item
    // the focus stays where it landed.
    if ((reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) && chosen >= 0 &&
        watched != FButtons[chosen])
      FButtons[chosen]->setFocus(reason);
  }
  return QGroupBox::eventFilter(watched, event);
}

void TGvkRadioGroup::LoadFromIni(TGvkCustomIniFile &ini, const QString &section)
{
  SetItemIndex(ini.ReadInteger(section, ControlKey(*this), ItemIndex()));
}

void TGvkRadioGroup::SaveToIni(TGvkCustomIniFile &ini, const QString &section)
{
  ini.WriteInteger(section, ControlKey(*this), ItemIndex());
}

QString TGvkRadioGroup::GetTexts() const
{
  // Title and hint come first, with "." standing for empty, followed by one line per item.
  QStringList lines{title().isEmpty() ? QStringLiteral(".") : title(),
                    toolTip().isEmpty() ? QStringLiteral(".") : toolTip()};
  lines.append(Items());
  return lines.join(CrLf);
}

void TGvkRadioGroup::SetTexts(const QStringList &lines, int first, int count)
{
  const QString caption = LanguageLine(lines, first);
  if (caption != QLatin1String("."))
    setTitle(caption);
  if (count >= 2 && LanguageLine(lines, first + 1) != QLatin1String("."))
    SetControlHint(*this, LanguageLine(lines, first + 1));
  QStringList items;
  // Items start at the third line, and only trailing empty lines are dropped.
  for (int i = 2; i < count; ++i)
    items.append(LanguageLine(lines, first + i));
  while (!items.isEmpty() && items.last().isEmpty())
    items.removeLast();
  const int selected = ItemIndex();
  SetItems(items);
  // The selection index is kept while it is still in range; otherwise every button is unchecked.
  SetItemIndex(selected < ItemCount() ? selected : -1);
}
