/*
 * Implements the masked one-line edit TGvkEdit, its look-up helper TLookup and the multi-line
 * TGvkMemo. TGvkEdit derives an active mask from its edit type and options (RebuildMask), and its
 * keyPressEvent sends typing through TypeCharacter, DeleteAt and the chron typing path instead of
 * QLineEdit's own editing. Each text change the control makes itself is wrapped in FMasking, so
 * the textEdited handler does not mask it again. Text() reads the shown text back; the As/SetAs
 * pairs convert values and StoredText/SetStoredText give the INI form. Leave runs the range rule,
 * validation, a pending delayed change and the exit handler in that order, and TLookup follows the
 * edit through an event filter.
 */
#include "foundation/widgets/gvkEdit.h"

#include "foundation/gvkClasses.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkButtonImages.h"
#include "foundation/widgets/gvkLookupListbox.h"

#include <QApplication>
#include <QClipboard>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QTextBlock>
#include <QToolButton>

namespace {

// Typing one of these moves the caret on to the next part of a masked text.
bool IsJumpSeparator(QChar c)
{
  return QStringLiteral(",.:;").contains(c);
}

// A key that types nothing by itself: a modifier, a lock, or a dead key waiting for the next.
bool IsModifierKey(int key)
{
  switch (key) {
  case Qt::Key_Shift:
  case Qt::Key_Control:
  case Qt::Key_Alt:
  case Qt::Key_AltGr:
  case Qt::Key_Meta:
  case Qt::Key_Super_L:
  case Qt::Key_Super_R:
  case Qt::Key_Hyper_L:
  case Qt::Key_Hyper_R:
  case Qt::Key_CapsLock:
  case Qt::Key_NumLock:
  case Qt::Key_ScrollLock:
  case Qt::Key_Mode_switch:
  case Qt::Key_Dead_Circumflex:
  case Qt::Key_Dead_Grave:
  case Qt::Key_Dead_Acute:
  case Qt::Key_Dead_Tilde:
  case Qt::Key_Dead_Diaeresis:
    return true;
  default:
    return false;
  }
}

// Zero means no fixed width: SetWidthFor then leaves the width alone.
int NominalWidth(TEditType type, TEditOptions options)
{
  switch (type) {
  case TEditType::etChron:
    return options.testFlag(TEditOption::eoHasChronPool) ? 60 : 50;
  case TEditType::etTime:
    return 35;
  case TEditType::etDate:
    return 65;
  default:
    return 0;
  }
}

} // namespace

// Priority is disabled, then read-only, then focused, then normal; the warning text colour applies
// only to an enabled, editable control. The same colours go into all three palette groups, so the
// style cannot swap in its own inactive or disabled colours.
void ApplyStateColors(QWidget &control, const TColors &colors, bool readOnly, bool focused,
                      bool warning)
{
  QColor background = colors.NormalBG;
  QColor text = colors.NormalText;
  if (!control.isEnabled()) {
    background = colors.DisabledBG;
    text = colors.DisabledText;
  } else if (readOnly) {
    background = colors.ReadOnlyBG;
    text = colors.ReadOnlyText;
  } else if (focused) {
    background = colors.FocusedBG;
    text = colors.FocusedText;
  }
  if (warning && control.isEnabled() && !readOnly)
    text = colors.WarningText;
  QPalette palette = control.palette();
  for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
    palette.setColor(group, QPalette::Base, background);
    palette.setColor(group, QPalette::Text, text);
  }
  control.setPalette(palette);
}

// --- Buttons inside an edit

QToolButton *NewTrailingButton(QLineEdit &edit, const QString &name, const QIcon &icon)
{
  auto *button = new QToolButton(&edit);
  button->setObjectName(name);
  button->setIcon(icon);
  button->setFocusPolicy(Qt::NoFocus);
  button->setCursor(Qt::ArrowCursor);
  return button;
}

void PlaceTrailingButton(QLineEdit &edit, QToolButton &button, int inset)
{
  // A square button filling the edit's height less the insets, at least 1 pixel: an edit 22 high
  // with inset 1 gets a 20×20 button at x = width − 21.
  const int side = std::max(edit.height() - 2 * inset, 1);
  button.setGeometry(edit.width() - side - inset, inset, side, side);
  // The right text margin keeps the text from running under the button.
  edit.setTextMargins(0, 0, side + inset, 0);
  // Disabled when the edit is disabled or read-only; Place is called again on those changes to
  // keep this current.
  button.setEnabled(edit.isEnabled() && !edit.isReadOnly());
  button.setVisible(true);
}

// --- TLookup

TLookup::TLookup(TGvkEdit &edit) : FEdit(edit)
{
  // The lookup watches the edit's own events (move, resize, parent change) to keep its button and
  // label in place.
  edit.installEventFilter(this);
}

TLookup::~TLookup()
{
  // The popup stays with the edit a little longer; it must not report to a lookup gone.
  if (FPopup)
    FPopup->SetOnClosed({});
  // The label belongs to the edit's parent widget, not to the edit, so the lookup deletes it
  // itself.
  delete FLabel;
}

void TLookup::SetShowDispLabel(bool value)
{
  FShowDispLabel = value;
  Rebuild();
}

void TLookup::SetItems(const QStringList &items)
{
  FItems = items;
  Rebuild();
}

void TLookup::Add(const QString &key, const QString &display)
{
  // Items are "key=display" lines: Add("A", "Apple") appends "A=Apple" or replaces the line whose
  // key is A; an empty display removes that line.
  const qsizetype index = TGvkStringList(FItems).IndexOfName(key);
  if (display.isEmpty()) {
    if (index >= 0)
      FItems.removeAt(index);
  } else if (index >= 0) {
    FItems[index] = key + QLatin1Char('=') + display;
  } else {
    FItems.append(key + QLatin1Char('=') + display);
  }
  Rebuild();
}

void TLookup::Clear()
{
  FItems.clear();
  Rebuild();
}

std::optional<QString> TLookup::DisplayOf(const QString &key) const
{
  const TGvkStringList items(FItems);
  const qsizetype index = items.IndexOfName(key);
  if (index < 0)
    return std::nullopt;
  return items.ValueAt(index);
}

bool TLookup::Refresh()
{
  // Looks up the edit's current text as a key; the label shows its display or nothing, and the
  // result says whether the key was found.
  const std::optional<QString> display = DisplayOf(FEdit.Text());
  if (FLabel) {
    FLabel->setText(display.value_or(QString()));
    FLabel->adjustSize();
    Place();
  }
  return display.has_value();
}

void TLookup::Rebuild()
{
  // The button is hidden, never deleted, while there are no items: its own click may be
  // what emptied the list (a look-up that refreshes its items), and a widget deleted while
  // its mouse event is delivered crashes the program.
  if (!FItems.isEmpty() && !FButton) {
    FButton = NewTrailingButton(FEdit, QStringLiteral("LookupButton"),
                                ButtonBitmap(QStringLiteral("POPUPBUTTON")));
    connect(FButton, &QToolButton::clicked, this, &TLookup::Open);
  }
  // A label without items could never show a text, so it waits for the first item.
  const bool wantLabel = FShowDispLabel && !FItems.isEmpty() && FEdit.parentWidget();
  // The label is dropped when it is no longer wanted or when the edit now has another parent; the
  // next step creates it anew on the current parent.
  if (!wantLabel || (FLabel && FLabel->parentWidget() != FEdit.parentWidget())) {
    delete FLabel;
  }
  if (wantLabel && !FLabel) {
    FLabel = new QLabel(FEdit.parentWidget());
    FLabel->setObjectName(FEdit.objectName() + QStringLiteral("DispLabel"));
  }
  Refresh();
  Place();
}

void TLookup::Place()
{
  // Without items the button is only hidden, and the text margin it needed is given back.
  if (FButton && FItems.isEmpty()) {
    FButton->hide();
    FEdit.setTextMargins(0, 0, 0, 0);
  } else if (FButton) {
    PlaceTrailingButton(FEdit, *FButton, 1);
    // Read where it is shown, so that it follows a change of the language.
    const QString tip = GetLanguage().GetText(TextG::OpenLookup);
    FButton->setToolTip(tip);
    FButton->setAccessibleName(tip);
  }
  if (FLabel) {
    const QRect edit = FEdit.geometry();
    // Five pixels right of the edit, centred vertically plus one: an edit at y 10, 22 high, with a
    // label 16 high puts the label at y 14.
    FLabel->move(edit.right() + 1 + 5, edit.y() + (edit.height() - FLabel->height()) / 2 + 1);
    FLabel->setVisible(!FEdit.isHidden());
  }
}

bool TLookup::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == &FEdit) {
    switch (event->type()) {
    // The label lives on the edit's parent, so a new parent needs the label rebuilt, not just
    // moved.
    case QEvent::ParentChange:
      Rebuild();
      break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::EnabledChange:
      Place();
      break;
    default:
      break;
    }
  }
  // Never consumes an event; the edit still receives all of them.
  return QObject::eventFilter(watched, event);
}

void TLookup::Open()
{
  if (FItems.isEmpty())
    return;
  bool showSelection = true;
  // The handler learns whether the current text is a known key, and may clear showSelection to
  // skip the list or change the items.
  if (FEdit.BeforeLookup())
    FEdit.BeforeLookup()(FEdit, DisplayOf(FEdit.Text()).has_value(), showSelection);
  // Even when no list is shown, AfterLookup still runs, with false.
  if (!showSelection || FItems.isEmpty()) {
    if (FEdit.AfterLookup())
      FEdit.AfterLookup()(FEdit, false);
    return;
  }
  // Later, not now: the last popup may still be reporting its close to an AfterLookup
  // handler that opened this one.
  if (FPopup)
    FPopup->deleteLater();
  FPopup = new TGvkLookupListbox(FMultiSel, QString(), &FEdit);
  FPopup->SetItems(FItems);
  FPopup->Preselect(FEdit.Text());
  FPopup->SetOnClosed([this](const QString &result) { PopupClosed(result); });
  // The list opens at the button's top-left corner, or at the edit's top-right corner when there
  // is no button.
  const QPoint corner =
      FButton ? FButton->mapToGlobal(QPoint(0, 0)) : FEdit.mapToGlobal(QPoint(FEdit.width(), 0));
  FPopup->Popup(corner);
}

void TLookup::PopupClosed(const QString &result)
{
  // PopupFocusReason is used because TGvkEdit::focusOutEvent does not treat that reason as leaving
  // the control.
  FEdit.SetText(result);
  FEdit.selectAll();
  FEdit.setFocus(Qt::PopupFocusReason);
  if (FEdit.AfterLookup())
    FEdit.AfterLookup()(FEdit, false);
}

// --- TGvkEdit

TGvkEdit::TGvkEdit(QWidget *parent) : QLineEdit(parent), FLookup(std::make_unique<TLookup>(*this))
{
  // Restarted on every textChanged, so FireDelayChange runs once the text has stayed unchanged for
  // the interval.
  FDelayTimer.setSingleShot(true);
  FDelayTimer.setInterval(DefaultDelayInterval);
  connect(&FDelayTimer, &QTimer::timeout, this, &TGvkEdit::FireDelayChange);
  connect(this, &QLineEdit::textChanged, this, [this] { FDelayTimer.start(); });
  // Paste, cut, undo and drops of the platform edit: back into the mask.
  connect(this, &QLineEdit::textEdited, this, [this] {
    if (!FActiveMask.isEmpty() && !FMasking)
      ApplyMaskKeepingSelection();
  });
  UpdateColors();
}

TGvkEdit::~TGvkEdit() = default;

void TGvkEdit::SetEditType(TEditType type)
{
  // Settings that do not fit the new type are reset: the character case only for strings, limits
  // only for numbers, up-down only for time, date and integer, the pool only for chron.
  FEditType = type;
  if (type != TEditType::etString)
    FCharCase = TEditCharCase::ecNormal;
  if (type != TEditType::etInteger && type != TEditType::etFloat) {
    FMinValue = 0;
    FMaxValue = 0;
  }
  if (type != TEditType::etTime && type != TEditType::etDate && type != TEditType::etInteger)
    FOptions.setFlag(TEditOption::eoHasUpDown, false);
  if (type != TEditType::etChron)
    FOptions.setFlag(TEditOption::eoHasChronPool, false);
  RebuildMask();
  SetWidthFor(NominalWidth(type, FOptions));
}

void TGvkEdit::SetOptions(TEditOptions options)
{
  if (FEditType != TEditType::etTime && FEditType != TEditType::etDate &&
      FEditType != TEditType::etInteger)
    options.setFlag(TEditOption::eoHasUpDown, false);
  if (FEditType != TEditType::etChron)
    options.setFlag(TEditOption::eoHasChronPool, false);
  // For other types only the mask changes; the width stays as set.
  if (FEditType != TEditType::etChron) {
    FOptions = options;
    RebuildMask();
    return;
  }
  // The value is read before the layout changes and written back after, since the mask positions
  // move; the text is cleared first so the old layout leaves nothing behind.
  const TChron value = AsChron();
  FOptions = options;
  RebuildMask();
  SetWidthFor(NominalWidth(FEditType, FOptions));
  SetText(QString());
  SetAsChron(value);
}

void TGvkEdit::SetEditMask(const QString &mask)
{
  FMask = mask;
  RebuildMask();
}

void TGvkEdit::SetMinValue(int value)
{
  // Other types keep 0, which RangeRule reads as no limit.
  if (FEditType == TEditType::etInteger || FEditType == TEditType::etFloat)
    FMinValue = value;
}

void TGvkEdit::SetMaxValue(int value)
{
  if (FEditType == TEditType::etInteger || FEditType == TEditType::etFloat)
    FMaxValue = value;
}

void TGvkEdit::SetDelayInterval(int milliseconds)
{
  // A negative interval is clamped to 0.
  FDelayTimer.setInterval(std::max(milliseconds, 0));
}

void TGvkEdit::SetReadOnly(bool value)
{
  setReadOnly(value);
  // Read-only or not a tab stop: the control takes focus only by a click.
  setFocusPolicy(!value && FTabStop ? Qt::StrongFocus : Qt::ClickFocus);
  FLookup->Place();
  UpdateColors();
}

void TGvkEdit::SetTabStop(bool value)
{
  FTabStop = value;
  // While read-only the policy stays ClickFocus; the flag is kept for when SetReadOnly(false)
  // recomputes it.
  if (!isReadOnly())
    setFocusPolicy(value ? Qt::StrongFocus : Qt::ClickFocus);
}

void TGvkEdit::SetColors(const TColors &colors)
{
  FColors = colors;
  UpdateColors();
}

void TGvkEdit::RebuildMask()
{
  // Time, date and chron masks are fixed by the type; only string edits use the mask the user set.
  switch (FEditType) {
  case TEditType::etString:
    FActiveMask = FMask;
    break;
  case TEditType::etChron:
    FActiveMask = ChronMask(FOptions);
    if (FOptions.testFlag(TEditOption::eoHasChronPool))
      FCharCase = TEditCharCase::ecUpperCase;
    break;
  case TEditType::etTime:
    FActiveMask = QStringLiteral("##:##");
    break;
  case TEditType::etDate:
    FActiveMask = DateMask(UserDateFormat());
    break;
  case TEditType::etInteger:
  case TEditType::etFloat:
    // Numeric types have no mask, so keyPressEvent leaves their typing to QLineEdit.
    FActiveMask.clear();
    break;
  }
  // Re-fits the current text to the new mask, keeping the caret or selection.
  if (!FActiveMask.isEmpty())
    ApplyMaskKeepingSelection();
}

void TGvkEdit::SetWidthFor(int nominalWidth)
{
  if (nominalWidth <= 0)
    return;
  // The nominal widths suit a small system font; a larger font gets the room its text needs.
  QString sample = FActiveMask;
  for (QChar &c : sample)
    if (IsMaskInput(c))
      c = QLatin1Char('0');
  const int needed =
      fontMetrics().horizontalAdvance(sample) + 2 * fontMetrics().averageCharWidth() + 6;
  setFixedWidth(std::max(nominalWidth, needed));
}

void TGvkEdit::ApplyMaskKeepingSelection()
{
  // setText resets the caret and selection, so they are read first and put back afterwards.
  const bool selected = hasSelectedText();
  const int start = selected ? selectionStart() : cursorPosition();
  const int length = selected ? int(selectedText().size()) : 0;
  FMasking = true;
  setText(ApplyMask(text(), FActiveMask));
  FMasking = false;
  if (selected)
    setSelection(start, length);
  else
    setCursorPosition(start);
}

QString TGvkEdit::Text() const
{
  QString text = QLineEdit::text();
  // Masked placeholders read as blanks.
  if (!FActiveMask.isEmpty())
    text.replace(QLatin1Char('_'), QLatin1Char(' '));
  switch (FEditType) {
  case TEditType::etString:
    // Without eoSaveMaskChars only characters at input positions are returned: "12-34" under a
    // mask whose third position is a literal gives "1234".
    if (!HasOption(TEditOption::eoSaveMaskChars) && !FActiveMask.isEmpty()) {
      QString inputs;
      for (qsizetype i = 0; i < text.size() && i < FActiveMask.size(); ++i)
        if (IsMaskInput(FActiveMask.at(i)))
          inputs += text.at(i);
      text = inputs;
    }
    return HasOption(TEditOption::eoTrimStrings) ? text.trimmed() : text;
  case TEditType::etTime:
  case TEditType::etDate:
    // Only the separators and the blanks between them: an empty field.
    text = text.trimmed();
    // A text made only of blanks and characters that occur in the mask, e.g. "  :  ", counts as
    // empty.
    return std::none_of(text.begin(), text.end(),
                        [&](QChar c) { return c != QLatin1Char(' ') && !FActiveMask.contains(c); })
               ? QString()
               : text;
  case TEditType::etInteger:
  case TEditType::etFloat:
    return text.trimmed();
  case TEditType::etChron:
    break;
  }
  return text;
}

void TGvkEdit::SetText(const QString &text)
{
  FTypingChron = false; // a value written ends a time being typed
  // Unless eoSaveMaskChars is set, a plain value is first spread over the mask's input positions
  // by FillMask.
  const QString placed = HasOption(TEditOption::eoSaveMaskChars) || FActiveMask.isEmpty()
                             ? text
                             : FillMask(text, FActiveMask);
  const bool selected = hasSelectedText();
  const int start = selected ? selectionStart() : cursorPosition();
  const int length = selected ? int(selectedText().size()) : 0;
  FMasking = true;
  setText(ApplyMask(placed, FActiveMask));
  FMasking = false;
  if (selected)
    setSelection(start, length);
  else
    setCursorPosition(std::min(start, int(QLineEdit::text().size())));
  // The look-up label follows every programmatic change of the text.
  FLookup->Refresh();
}

int TGvkEdit::AsInteger()
{
  // RangeRule may rewrite the text before it is read; text that is not a number gives 0.
  RangeRule();
  return Text().trimmed().toInt();
}

void TGvkEdit::SetAsInteger(int value)
{
  // With eoZeroAsBlanks a zero is shown as an empty field; the same holds for SetAsFloat.
  SetText(value == 0 && HasOption(TEditOption::eoZeroAsBlanks) ? QString()
                                                               : QString::number(value));
}

double TGvkEdit::AsFloat()
{
  RangeRule();
  // The system locale decides the decimal separator, as for the text written by SetAsFloat.
  return QLocale::system().toDouble(Text().trimmed());
}

void TGvkEdit::SetAsFloat(double value)
{
  SetText(value == 0 && HasOption(TEditOption::eoZeroAsBlanks) ? QString()
                                                               : FormatFloat(value, FPrecision));
}

QDateTime TGvkEdit::AsDateTime() const
{
  if (FEditType == TEditType::etTime) {
    // Exactly one colon is required: "09:30" gives 9:30 on ZeroDay; "25:00" or "9" give an invalid
    // date-time.
    const QStringList parts = Text().trimmed().split(QLatin1Char(':'));
    if (parts.size() != 2)
      return {};
    bool hoursOk = false, minutesOk = false;
    const int hours = parts.at(0).trimmed().toInt(&hoursOk);
    const int minutes = parts.at(1).trimmed().toInt(&minutesOk);
    const QTime time(hours, minutes);
    if (!hoursOk || !minutesOk || !time.isValid())
      return {};
    return QDateTime(ZeroDay(), time);
  }
  if (FEditType == TEditType::etDate) {
    const QDate date = ReadDate(Text(), UserDateFormat());
    return date.isValid() ? QDateTime(date, QTime(0, 0)) : QDateTime();
  }
  return {};
}

void TGvkEdit::SetAsDateTime(const QDateTime &value)
{
  // A zero date-time is shown as an empty field for every type.
  if (IsZeroDateTime(value))
    SetText(QString());
  else if (FEditType == TEditType::etTime)
    SetText(value.time().toString(QStringLiteral("hh:mm")));
  else if (FEditType == TEditType::etDate)
    SetText(WriteDate(value.date(), UserDateFormat()));
  else
    SetText(QLocale::system().toString(value, QLocale::ShortFormat));
}

TChron TGvkEdit::AsChron() const
{
  try {
    // The time takes the first 8 characters; the pool letter lies beyond them. A time too large to
    // convert reads as 0.
    return TextToChron(Text().left(8));
  } catch (const EGvkOverflow &) {
    return 0;
  }
}

void TGvkEdit::SetAsChron(TChron value)
{
  const TChronPool pool = ChronPool();
  // Values above 5999999 need the eoAllowZMinuten layout, so the option is set and the mask
  // rebuilt before the text is written.
  if (value > 5999999 && !HasOption(TEditOption::eoAllowZMinuten)) {
    FOptions |= TEditOption::eoAllowZMinuten;
    RebuildMask();
  }
  // The pool letter is read before and restored after, since SetText replaces the whole text; zero
  // and negative values show as an empty field.
  SetText(value > 0 ? ChronToText(value, true) : QString());
  SetChronPool(pool);
}

TChronPool TGvkEdit::ChronPool() const
{
  if (!HasOption(TEditOption::eoHasChronPool))
    return TChronPool::cpNone;
  const QString text = Text();
  // The pool letter sits at index 9; a shorter text has none, and any letter other than S, L or Y
  // means none.
  if (text.size() < 10)
    return TChronPool::cpNone;
  switch (text.at(9).toUpper().unicode()) {
  case 'S':
    return TChronPool::cpShort;
  case 'L':
    return TChronPool::cpLong;
  case 'Y':
    return TChronPool::cpYards;
  default:
    return TChronPool::cpNone;
  }
}

void TGvkEdit::SetChronPool(TChronPool pool)
{
  if (!HasOption(TEditOption::eoHasChronPool))
    return;
  // The enum's integer value picks the letter, so the enum's order must match " SLY".
  static const QString letters = QStringLiteral(" SLY");
  // Padded to 10 characters so that index 9 exists.
  QString text = Text().leftJustified(10, QLatin1Char(' '));
  text[9] = letters.at(static_cast<int>(pool));
  SetText(text);
}

void TGvkEdit::RangeRule()
{
  if (FEditType != TEditType::etInteger && FEditType != TEditType::etFloat)
    return;
  const QString text = Text().trimmed();
  bool ok = false;
  double number =
      FEditType == TEditType::etInteger ? text.toInt(&ok) : QLocale::system().toDouble(text, &ok);
  // Text that is not a number counts as 0, and a non-empty one is cleared.
  if (!ok) {
    number = 0;
    if (!text.isEmpty())
      SetText(QString());
  }
  // A limit of 0 means none, so 0 itself can never be a limit: with min 1 and max 10, "15" becomes
  // 10 and "0" becomes 1.
  if (FMinValue != 0 && number < FMinValue)
    number = FMinValue;
  if (FMaxValue != 0 && number > FMaxValue)
    number = FMaxValue;
  // Without limits the text is left as it is, not reformatted.
  if (FMinValue == 0 && FMaxValue == 0)
    return;
  if (FEditType == TEditType::etInteger)
    SetAsInteger(static_cast<int>(number));
  else
    SetAsFloat(number);
}

QChar TGvkEdit::WithCharCase(QChar c) const
{
  if (FCharCase == TEditCharCase::ecUpperCase)
    return c.toUpper();
  if (FCharCase == TEditCharCase::ecLowerCase)
    return c.toLower();
  return c;
}

void TGvkEdit::TypeCharacter(QChar typed)
{
  const QChar c = WithCharCase(typed);
  const QString &mask = FActiveMask;
  const int caret = hasSelectedText() ? selectionStart() : cursorPosition();
  // A separator first tries to move on to the next part; only when there is none does it go on to
  // the placing below.
  if (IsPartSeparator(c) && JumpToNextPart(c, caret))
    return;
  // A separator after the last part of a date is no digit.
  if (FEditType == TEditType::etDate && IsPartSeparator(c)) {
    QApplication::beep();
    return;
  }
  qsizetype pos = caret;
  // From the caret, literal positions the character does not fit are skipped; the scan stops at
  // the first input position or at a literal equal to the character.
  while (pos < mask.size() && !FitsMask(c, mask.at(pos)) && !IsMaskInput(mask.at(pos)))
    ++pos;
  // The beep covers both the end of the mask and an input position that refuses the character.
  if (pos >= mask.size() || !FitsMask(c, mask.at(pos))) {
    QApplication::beep();
    return;
  }
  // Typing over a selection first blanks it, as in overwrite mode.
  if (hasSelectedText())
    BlankSelection();
  QString text = QLineEdit::text();
  if (pos < text.size())
    text[pos] = c;
  else
    text = text.leftJustified(pos, QLatin1Char(' ')) + c;
  qsizetype next = pos + 1;
  // The caret moves past the literals that follow, to the next input position.
  while (next < mask.size() && !IsMaskInput(mask.at(next)))
    ++next;
  FMasking = true;
  setText(text);
  FMasking = false;
  setCursorPosition(int(next));
}

bool TGvkEdit::IsPartSeparator(QChar c) const
{
  // A date is typed as people write it, whatever separator its format shows.
  if (FEditType == TEditType::etDate)
    return QStringLiteral("./-,").contains(c);
  return IsJumpSeparator(c);
}

bool TGvkEdit::JumpToNextPart(QChar separator, int caret)
{
  const QString &mask = FActiveMask;
  const QString text = QLineEdit::text();
  // A date part ends at any literal of the mask; other masks at the character typed.
  const auto ends = [&](qsizetype at) {
    // ends: a literal position that closes a part; outside dates the text must also show the typed
    // separator there.
    return at < mask.size() && !IsMaskInput(mask.at(at)) &&
           (FEditType == TEditType::etDate || (at < text.size() && text.at(at) == separator));
  };
  const auto partIsEmpty = [&](qsizetype from) {
    for (qsizetype i = from; i < mask.size() && IsMaskInput(mask.at(i)); ++i)
      if (i < text.size() && text.at(i) != QLatin1Char('_') && text.at(i) != QLatin1Char(' '))
        return false;
    return true;
  };
  // The caret went past this separator by itself when the part before it was full: the
  // separator typed now is that one ("14" then "." stays at the month).
  if (caret > 0 && ends(caret - 1) && partIsEmpty(caret))
    return true;
  qsizetype found = caret;
  while (found < mask.size() && !ends(found))
    ++found;
  // No part end ahead of the caret: the caller places the separator as an ordinary character.
  if (found >= mask.size() || found >= text.size())
    return false;
  // A time or date part left half-filled is completed with a leading zero before the caret jumps.
  if (FEditType == TEditType::etDate || FEditType == TEditType::etTime)
    AlignPartBefore(found);
  setCursorPosition(int(found) + 1);
  return true;
}

void TGvkEdit::AlignPartBefore(qsizetype end)
{
  // The digit typed into a part, right-aligned with a leading zero ("3_" is "03").
  qsizetype start = end;
  // start goes back to the first input position of the part that ends at end.
  while (start > 0 && IsMaskInput(FActiveMask.at(start - 1)))
    --start;
  QString text = QLineEdit::text();
  QString digits;
  for (qsizetype i = start; i < end; ++i)
    if (text.at(i).isDigit())
      digits += text.at(i);
  // Only a two-digit part: a year typed with two digits stays as typed, read as 20xx or 19xx.
  if (end - start != 2 || digits.isEmpty() || digits.size() == end - start)
    return;
  const QString part = digits.rightJustified(end - start, QLatin1Char('0'));
  text.replace(start, end - start, part);
  FMasking = true;
  setText(text);
  FMasking = false;
}

// Selected characters become blanks rather than being removed, so literals keep their positions;
// ApplyMask restores any literal that was blanked.
void TGvkEdit::BlankSelection()
{
  const int start = selectionStart();
  QString text = QLineEdit::text();
  const qsizetype end = std::min<qsizetype>(start + selectedText().size(), text.size());
  for (qsizetype i = start; i < end; ++i)
    text[i] = QLatin1Char(' ');
  FMasking = true;
  setText(ApplyMask(text, FActiveMask));
  FMasking = false;
  setCursorPosition(start);
}

void TGvkEdit::CopySelection()
{
  if (hasSelectedText())
    QGuiApplication::clipboard()->setText(selectedText());
}

void TGvkEdit::DeleteAt(bool backspace)
{
  if (hasSelectedText()) {
    BlankSelection();
    return;
  }
  const int caret = cursorPosition();
  if (backspace && caret == 0)
    return;
  const int pos = backspace ? caret - 1 : caret;
  const QString &mask = FActiveMask;
  QString text = ApplyMask(QLineEdit::text(), mask);
  // Deleting inside a part shifts the rest of that part left and blanks its last position: part
  // "1234" with a delete at its second digit becomes "134 ". Other parts do not move; on a literal
  // nothing is removed and only the caret moves.
  if (pos < mask.size() && IsMaskInput(mask.at(pos))) {
    int end = pos;
    while (end + 1 < mask.size() && IsMaskInput(mask.at(end + 1)))
      ++end;
    for (int i = pos; i < end; ++i)
      text[i] = text.at(i + 1);
    text[end] = QLatin1Char(' ');
  }
  FMasking = true;
  setText(ApplyMask(text, mask));
  FMasking = false;
  // The caret stays within the mask's length.
  setCursorPosition(std::min(pos, int(mask.size())));
}

void TGvkEdit::keyPressEvent(QKeyEvent *event)
{
  const int key = event->key();
  // Only Shift, Control and Alt are kept, so Meta or keypad flags do not stop the comparisons
  // below.
  const Qt::KeyboardModifiers modifiers =
      event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
  // F2, or Alt+Down as in a combo box, opens the look-up list.
  const bool opensLookup = (key == Qt::Key_F2 && !(modifiers & Qt::ShiftModifier)) ||
                           (key == Qt::Key_Down && modifiers == Qt::AltModifier);
  if (opensLookup && !FLookup->Items().isEmpty()) {
    FLookup->Open();
    return;
  }
  const QString typed = event->text();
  // Control and Alt combinations are shortcuts, not text.
  const bool printable = !typed.isEmpty() && typed.at(0).isPrint() &&
                         !(modifiers & (Qt::ControlModifier | Qt::AltModifier));
  // Without a mask, or when read-only, QLineEdit does the editing; a forced case is applied by
  // sending it a copy of the event with the converted text.
  if (FActiveMask.isEmpty() || isReadOnly()) {
    if (printable && FCharCase != TEditCharCase::ecNormal && !isReadOnly()) {
      QString converted;
      for (const QChar c : typed)
        converted += WithCharCase(c);
      QKeyEvent changed(event->type(), key, event->modifiers(), converted, event->isAutoRepeat(),
                        ushort(event->count()));
      QLineEdit::keyPressEvent(&changed);
      return;
    }
    QLineEdit::keyPressEvent(event);
    return;
  }
  // A modifier or dead key pressed on its own (Shift for ":" on most layouts) changes
  // nothing typed.
  if (IsModifierKey(key)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  if (FEditType == TEditType::etChron) {
    if (printable && typed.size() == 1 && TypeChronKey(typed.at(0)))
      return;
    // Backspace while a time is being typed drops the last key and shows the shorter input again.
    if (key == Qt::Key_Backspace && FTypingChron && !hasSelectedText() && !FChronKeys.isEmpty()) {
      ShowTypedChron(FChronKeys.chopped(1));
      return;
    }
    const bool pasting = (key == Qt::Key_Insert && modifiers == Qt::ShiftModifier) ||
                         (key == Qt::Key_V && modifiers == Qt::ControlModifier);
    FTypingChron = false;
    // A pasted time text reads as if it had been typed into the empty field.
    if (pasting && ShowTypedChron(QGuiApplication::clipboard()->text().trimmed())) {
      FTypingChron = false;
      return;
    }
  }
  // Shift+Delete cuts: copy, then delete.
  if (key == Qt::Key_Delete && (modifiers & Qt::ShiftModifier)) {
    CopySelection();
    DeleteAt(false);
  } else if (key == Qt::Key_Delete) {
    DeleteAt(false);
  } else if (key == Qt::Key_Backspace) {
    DeleteAt(true);
  } else if ((key == Qt::Key_Insert && modifiers == Qt::ShiftModifier) ||
             (key == Qt::Key_V && modifiers == Qt::ControlModifier)) {
    // The paste goes in unmasked and is then fitted to the mask in one step.
    FMasking = true;
    paste();
    FMasking = false;
    ApplyMaskKeepingSelection();
  } else if (key == Qt::Key_X && modifiers == Qt::ControlModifier) {
    CopySelection();
    if (hasSelectedText())
      BlankSelection();
  } else if (printable) {
    for (const QChar c : typed)
      TypeCharacter(c);
  } else {
    // Keys such as arrows, Home and End keep QLineEdit's behaviour.
    QLineEdit::keyPressEvent(event);
  }
}

bool TGvkEdit::TypeChronKey(QChar c)
{
  // Only digits, blanks and ":.," start or continue a typed time; other keys return false and go
  // on to the masked typing.
  const bool timeKey = c.isDigit() || c == QLatin1Char(' ') || QStringLiteral(":.,").contains(c);
  if (!timeKey)
    return false;
  const bool wholeSelected = hasSelectedText() && selectedText().size() >= QLineEdit::text().size();
  const QString shown = Text().left(8);
  const bool empty = std::none_of(shown.begin(), shown.end(), [](QChar d) { return d.isDigit(); });
  // A new typed time starts when the whole text is selected or no digit is shown; the keys are
  // collected in FChronKeys and read anew on every key by TypedChronText.
  if (wholeSelected || (empty && !FTypingChron)) {
    FChronKeys.clear();
    FTypingChron = true;
  }
  if (!FTypingChron)
    return false; // a change inside a time shown: the mask's typing
  // An input that makes no time is refused with a beep, but the key is still consumed.
  if (!ShowTypedChron(FChronKeys + c))
    QApplication::beep();
  return true;
}

bool TGvkEdit::ShowTypedChron(const QString &keys)
{
  std::optional<TTypedChron> made = TypedChronText(keys, HasOption(TEditOption::eoAllowZMinuten));
  if (!made)
    return false;
  const TChronPool pool = ChronPool();
  // An input that needs the tens digit switches eoAllowZMinuten on; SetOptions then rebuilds the
  // mask and rewrites the value.
  if (made->NeedsTens && !HasOption(TEditOption::eoAllowZMinuten))
    SetOptions(Options() | TEditOption::eoAllowZMinuten);
  // The text is rebuilt from an empty mask, with the formatted characters copied only into input
  // positions.
  QString shown = ApplyMask(QString(), FActiveMask);
  for (int i = 0; i < int(made->Text.size()) && i < int(shown.size()); ++i)
    if (IsMaskInput(FActiveMask.at(i)))
      shown[i] = made->Text.at(i);
  FMasking = true;
  setText(shown);
  FMasking = false;
  SetChronPool(pool);
  // The caret behind the last position typed, before the next one.
  int caret = 0;
  for (int i = 0; i < int(made->Text.size()); ++i)
    if (made->Text.at(i) != QLatin1Char('_') && IsMaskInput(FActiveMask.at(i)))
      caret = i + 1;
  // After a typed separator the caret goes behind the first ":" (for ":") or "." (for "." and ",")
  // in the text.
  if (!keys.isEmpty() && QStringLiteral(":.,").contains(keys.back()))
    caret = int(QLineEdit::text().indexOf(keys.back() == QLatin1Char(':') ? QLatin1Char(':')
                                                                          : QLatin1Char('.'))) +
            1;
  setCursorPosition(caret);
  FChronKeys = keys;
  FTypingChron = true;
  return true;
}

void TGvkEdit::mousePressEvent(QMouseEvent *event)
{
  // A click may move the caret anywhere, so it ends the time being typed.
  FTypingChron = false;
  QLineEdit::mousePressEvent(event);
}

void TGvkEdit::focusInEvent(QFocusEvent *event)
{
  QLineEdit::focusInEvent(event);
  FFocused = true;
  UpdateColors();
}

void TGvkEdit::focusOutEvent(QFocusEvent *event)
{
  QLineEdit::focusOutEvent(event);
  // A popup opening or another window becoming active does not leave the control.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
    return;
  Leave();
}

// The order matters: the range rule and chron normalising fix the value before OnValidate sees it,
// and the look-up result it receives comes from the final text.
void TGvkEdit::Leave()
{
  FTypingChron = false;
  RangeRule();
  if (FEditType == TEditType::etChron)
    SetAsChron(AsChron());
  FFocused = false;
  UpdateColors();
  const bool found = FLookup->Refresh();
  bool canExit = true;
  if (FOnValidate)
    FOnValidate(*this, found, canExit);
  if (!canExit) {
    QWidget *form = window();
    // A refused exit takes the focus back on the next pass of the event loop, not during the focus
    // change itself, and only while the window is visible and enabled.
    if (form->isVisible() && form->isEnabled())
      QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
    return;
  }
  // A pending delayed change is fired now so that it comes before OnExit.
  if (FDelayTimer.isActive())
    FireDelayChange();
  if (FOnExit)
    FOnExit(*this);
}

void TGvkEdit::FireDelayChange()
{
  // Stopping first keeps a direct call from Leave from firing a second time when the timer runs
  // out.
  FDelayTimer.stop();
  if (FOnDelayChange)
    FOnDelayChange(*this);
  FLookup->Refresh();
}

void TGvkEdit::changeEvent(QEvent *event)
{
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange)
    UpdateColors();
}

void TGvkEdit::UpdateColors()
{
  ApplyStateColors(*this, FColors, isReadOnly(), FFocused, FWarning);
}

void TGvkEdit::SetWarning(bool value)
{
  // An unchanged value does not rewrite the palette.
  if (value == FWarning)
    return;
  FWarning = value;
  UpdateColors();
}

// Stored forms are independent of the user's formats: chron as an integer, time as "hhmm" ("0000"
// when zero), date as "yyyyMMdd" with ZeroDay for a zero date, float through StoredFloat.
QString TGvkEdit::StoredText()
{
  switch (FEditType) {
  case TEditType::etChron:
    return QString::number(AsChron());
  case TEditType::etTime: {
    const QDateTime value = AsDateTime();
    return IsZeroDateTime(value) ? QStringLiteral("0000")
                                 : value.time().toString(QStringLiteral("hhmm"));
  }
  case TEditType::etDate: {
    const QDateTime value = AsDateTime();
    return (IsZeroDateTime(value) ? ZeroDay() : value.date()).toString(QStringLiteral("yyyyMMdd"));
  }
  case TEditType::etFloat:
    return StoredFloat(AsFloat());
  default:
    return Text();
  }
}

void TGvkEdit::SetStoredText(const QString &stored)
{
  bool ok = false;
  switch (FEditType) {
  case TEditType::etChron: {
    const int value = stored.trimmed().toInt(&ok);
    if (ok)
      SetAsChron(value);
    break;
  }
  case TEditType::etTime: {
    // ok comes from the hours alone; the minutes are checked by QTime's validity, e.g. "0930"
    // gives 9:30 and "0960" is refused.
    const QTime time(stored.mid(0, 2).toInt(&ok), stored.mid(2, 2).toInt());
    ok = ok && stored.size() >= 4 && time.isValid();
    if (ok)
      SetAsDateTime(QDateTime(ZeroDay(), time));
    break;
  }
  case TEditType::etDate: {
    const QDate date(stored.mid(0, 4).toInt(&ok), stored.mid(4, 2).toInt(),
                     stored.mid(6, 2).toInt());
    ok = ok && stored.size() >= 8 && date.isValid();
    if (ok)
      SetAsDateTime(QDateTime(date, QTime(0, 0)));
    break;
  }
  case TEditType::etFloat: {
    // Read with the C locale, so the stored text does not depend on the user's decimal separator.
    const double value = QLocale::c().toDouble(stored.trimmed(), &ok);
    if (ok)
      SetAsFloat(value);
    break;
  }
  default:
    SetText(stored);
    ok = true;
    break;
  }
  // Any stored text that cannot be read leaves the field empty.
  if (!ok)
    SetText(QString());
}

void TGvkEdit::LoadFromIni(TGvkCustomIniFile &ini, const QString &section)
{
  // The current value is the default, so a missing key leaves the field unchanged.
  SetStoredText(ini.ReadString(section, ControlKey(*this), StoredText()));
}

void TGvkEdit::SaveToIni(TGvkCustomIniFile &ini, const QString &section)
{
  ini.WriteString(section, ControlKey(*this), StoredText());
}

// --- TGvkMemo

namespace {

// Only trailing empty lines are removed; empty lines in the middle stay.
QStringList WithoutBlankLinesAtEnd(QStringList lines)
{
  while (!lines.isEmpty() && lines.last().isEmpty())
    lines.removeLast();
  return lines;
}

void CheckIniClass(const TGvkCustomIniFile &ini)
{
  // Only these two INI classes are accepted here for ReadText/WriteText; any other class raises
  // EGvkError.
  if (!dynamic_cast<const TGvkIniFile *>(&ini) && !dynamic_cast<const TGvkMemIniFile *>(&ini))
    throw EGvkError(QStringLiteral("Invalid INI file class!"));
}

} // namespace

TGvkMemo::TGvkMemo(QWidget *parent) : QPlainTextEdit(parent)
{
  setLineWrapMode(QPlainTextEdit::WidgetWidth);
  // Tab moves on to the next control, as everywhere else: a keyboard user is never caught
  // in a text field (no text here wants a tab character).
  setTabChangesFocus(true);
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, &TGvkMemo::ShowCaretPos);
  connect(this, &QPlainTextEdit::textChanged, this, &TGvkMemo::ShowCaretPos);
  UpdateColors();
}

void TGvkMemo::SetColors(const TColors &colors)
{
  FColors = colors;
  UpdateColors();
}

void TGvkMemo::SetReadOnly(bool value)
{
  setReadOnly(value);
  UpdateColors();
}

void TGvkMemo::SetNoBlankLines(bool value)
{
  FNoBlankLines = value;
}

void TGvkMemo::SetWordWrap(bool value)
{
  setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

void TGvkMemo::SetCaretPosControl(QLabel *label)
{
  FCaretPos = label;
  if (FCaretPos)
    FCaretPos->clear();
}

QStringList TGvkMemo::Lines() const
{
  const QString text = toPlainText();
  // An empty text has no lines, not one empty line.
  QStringList lines = text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'));
  return FNoBlankLines ? WithoutBlankLinesAtEnd(lines) : lines;
}

void TGvkMemo::SetLines(const QStringList &lines)
{
  setPlainText((FNoBlankLines ? WithoutBlankLinesAtEnd(lines) : lines).join(QLatin1Char('\n')));
}

QString TGvkMemo::Text() const
{
  return Lines().join(QLatin1Char('\n'));
}

void TGvkMemo::SetText(const QString &text)
{
  QString lines = text;
  // CR LF pairs are replaced first, then lone CRs, so a pair never turns into two line breaks.
  lines.replace(CrLf, QLatin1String("\n"));
  lines.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  SetLines(lines.split(QLatin1Char('\n')));
}

QString TGvkMemo::CaretPosText() const
{
  const QTextCursor cursor = textCursor();
  const int line = cursor.blockNumber() + 1;
  const int column = cursor.positionInBlock() + 1;
  const int count = FNoBlankLines ? int(Lines().size()) : std::max(document()->blockCount(), line);
  return QStringLiteral("%1/%2 - %3").arg(line).arg(column).arg(count);
}

void TGvkMemo::ShowCaretPos()
{
  // The position is shown only while the memo has focus.
  if (FCaretPos && FFocused)
    FCaretPos->setText(CaretPosText());
}

void TGvkMemo::LoadFromIni(TGvkCustomIniFile &ini, const QString &section)
{
  CheckIniClass(ini);
  SetText(ini.ReadText(section, ControlKey(*this), Text()));
}

void TGvkMemo::SaveToIni(TGvkCustomIniFile &ini, const QString &section)
{
  CheckIniClass(ini);
  ini.WriteText(section, ControlKey(*this), Text());
}

void TGvkMemo::keyPressEvent(QKeyEvent *event)
{
  // Escape goes on to the parent, so the dialog's cancel button works.
  if (event->key() == Qt::Key_Escape) {
    event->ignore();
    return;
  }
  QPlainTextEdit::keyPressEvent(event);
}

void TGvkMemo::focusInEvent(QFocusEvent *event)
{
  QPlainTextEdit::focusInEvent(event);
  FFocused = true;
  UpdateColors();
  ShowCaretPos();
}

void TGvkMemo::focusOutEvent(QFocusEvent *event)
{
  QPlainTextEdit::focusOutEvent(event);
  // A popup taking focus does not count as leaving the memo.
  if (event->reason() == Qt::PopupFocusReason)
    return;
  FFocused = false;
  UpdateColors();
  if (FCaretPos)
    FCaretPos->clear();
}

void TGvkMemo::changeEvent(QEvent *event)
{
  QPlainTextEdit::changeEvent(event);
  if (event->type() == QEvent::EnabledChange)
    UpdateColors();
}

void TGvkMemo::UpdateColors()
{
  ApplyStateColors(*this, FColors, isReadOnly(), FFocused);
}
