/*
 * Runs the dialog where a swimmer's entry times are typed, one row per event that EntryRows offers
 * for the person's competition. Each row is spread over parallel lists indexed by row number:
 * FRows, event labels, time edits, warning signs, best time labels and the two qualifying time
 * labels, the last three holding null where a row has no value. The constructor builds the rows,
 * loads best times, fills existing entry times, sets warnings, snapshots the opened times for
 * HasChanges, then places every widget by hand in ArrangeColumns and sizes the window in
 * FitHeight. Typing updates the row's warning and the best-times button. ExecEntriesDialog writes
 * the times back only after Save, first asking whether entries for events not shown are kept.
 */
#include "app/dialogs/entry.h"

#include "app/dialogs/editForm.h"
#include "app/dialogs/timesCommands.h"
#include "app/shared/editorTexts.h"
#include "format/aquon.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"
#include "meet/entryCheck.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int ColumnGap = 8;
constexpr int LimitColumnWidth = 95;
constexpr int EventColumnWidth = 180;
// "Pflichtzeit %s": part of a time field's description.
constexpr int QualifyingTimeText = 98;
constexpr int SlowerThanQualifyingText = 132;
constexpr int EntryTimeNameText = 133;      // "Meldezeit %s" with the event
constexpr int ImplausibleTimeTipText = 106; // fields: too fast, too slow

QString RowText(const TAquon &document, const TAqnAbstractObject &event)
{
  // Event number, a dot, the event's name and its sex text.
  return QString::number(event.GetInt(aqtNUM)) + QStringLiteral(". ") + document.EventName(event) +
         QLatin1Char(' ') + TAquon::SexText(event);
}

int TextWidth(const QLabel &label)
{
  // Four pixels over the text's own width, so a label of exactly that width does not cut its last
  // character.
  return label.fontMetrics().horizontalAdvance(label.text()) + 4;
}

// The sign beside a warned time, so that the warning is not told by colour alone; a plain
// "!" where the font lacks the warning sign.
QString WarningSignText(const QFontMetrics &metrics)
{
  // inFontUcs4 checks whether the label's font has the sign; otherwise "!" is shown.
  constexpr char16_t WarningSignChar = 0x26A0;
  return metrics.inFontUcs4(WarningSignChar) ? QString(QChar(WarningSignChar))
                                             : QStringLiteral("!");
}

QString QualifyingTimeDescription(TChron limit)
{
  // With no qualifying time the description gets no qualifying part.
  if (IsNoTime(limit))
    return {};
  return FormatLanguageText(GetLanguage().GetText('E', QualifyingTimeText),
                            {ChronToText(limit, true).trimmed()});
}

} // namespace

TFEntries::TFEntries(TAquon &document, TAqnObject &person, const TNameDisplay &display,
                     QWidget *parent)
    : TGvkForm(parent), FDocument(document), FCompetition(TAquon::CompetitionHolding(person))
{
  setObjectName(QStringLiteral("FEntries"));
  setWindowTitle(QStringLiteral("Meldungen erfassen"));

  lblSchwimmer = NewBuddyLabel(this, QStringLiteral("lblSchwimmer"), QStringLiteral("Schwimmer:"));
  lblPerson = NewBuddyLabel(this, QStringLiteral("lblPerson"), PersonText(person, false, display));
  QFont bold = lblPerson->font();
  bold.setBold(true);
  lblPerson->setFont(bold);
  auto *head = new QHBoxLayout;
  head->addWidget(lblSchwimmer);
  head->addWidget(lblPerson, 1);

  pnlTitles = new QWidget(this);
  pnlTitles->setObjectName(QStringLiteral("pnlTitles"));
  lblEvent = NewBuddyLabel(pnlTitles, QStringLiteral("lblEvent"), QStringLiteral("Wettkampf"));
  lblTime = NewBuddyLabel(pnlTitles, QStringLiteral("lblTime"), QStringLiteral("Meldezeit"));
  lblBest = NewBuddyLabel(pnlTitles, QStringLiteral("lblBest"), QStringLiteral("Bestzeit"));
  lblBest->setAlignment(Qt::AlignCenter);
  lblLimitText =
      NewBuddyLabel(pnlTitles, QStringLiteral("lblLimitText"), QStringLiteral("Pflichtzeit 50m"));
  lblLimitShort =
      NewBuddyLabel(pnlTitles, QStringLiteral("lblLimitShort"), QStringLiteral("Pflichtzeit 25m"));
  lblLimitText->setAlignment(Qt::AlignCenter);
  lblLimitShort->setAlignment(Qt::AlignCenter);

  SbxEntries = new QScrollArea(this);
  SbxEntries->setObjectName(QStringLiteral("SbxEntries"));
  SbxEntries->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  SbxEntries->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SbxEntries->setWidgetResizable(false);
  // The time fields inside take the focus; the box itself would be a Tab stop that shows none.
  SbxEntries->setFocusPolicy(Qt::NoFocus);
  pnlRows = new QWidget;
  pnlRows->setObjectName(QStringLiteral("pnlRows"));
  SbxEntries->setWidget(pnlRows); // the scroll area owns the row panel

  btnUseBest =
      NewNamedButton(this, QStringLiteral("btnUseBest"), QStringLiteral("Bestzeiten übernehmen"));
  // A click leaves the focus in the time being typed: the button greys out once it has
  // filled every time, and the focus would pass on to Cancel.
  btnUseBest->setFocusPolicy(Qt::TabFocus);
  connect(btnUseBest, &QPushButton::clicked, this, &TFEntries::UseBestTimes);
  btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnOk = new QPushButton(QStringLiteral("Speichern"), this);
  btnOk->setObjectName(QStringLiteral("btnOk"));
  btnOk->setDefault(true);
  SetCancelButton(btnCancel);
  connect(btnOk, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, &TFEntries::btnCancelClick);
  auto *foot = new QHBoxLayout;
  foot->addWidget(btnUseBest);
  foot->addStretch(1);
  foot->addWidget(btnCancel);
  foot->addWidget(btnOk);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(pnlTitles);
  layout->addWidget(SbxEntries, 1);
  layout->addLayout(foot);

  // Translated texts decide the column widths, so the rows come after the translation.
  FormLoaded();
  BuildRows(person);
  LoadBestTimes(person);
  FillTimes(person);
  // Every field gets its description now, also those left empty.
  for (int row = 0; row < RowCount(); ++row)
    UpdateTimeWarning(row);
  // Taken after FillTimes, so the snapshot holds the times as opened, one per row in row order;
  // HasChanges compares the edits against it.
  for (const TGvkEdit *edit : std::as_const(FTimeEdits))
    FOpenedTimes.push_back(edit->AsChron());
  // Arranged after LoadBestTimes has made the best time labels, since their widths set the best
  // time column.
  ArrangeColumns();
  UpdateUseBestButton();
  FitHeight();
}

TFEntries::~TFEntries() = default;

void TFEntries::BuildRows(const TAqnAbstractObject &person)
{
  const TAqnObject *competition = FCompetition;
  // Without a competition no rows are built and the dialog opens empty.
  if (!competition)
    return;
  // A throw-away time edit measures the row height: its size hint plus 2, but at least 21 (a hint
  // of 23 gives 25). It is deleted at once, before any row exists.
  auto *probe = new TGvkEdit(pnlRows);
  probe->SetEditType(TEditType::etChron);
  FRowHeight = std::max(21, probe->sizeHint().height() + 2);
  delete probe;
  for (const TEntryRow &row : EntryRows(*competition, person))
    AddRow(row);
}

void TFEntries::AddRow(const TEntryRow &row)
{
  const int n = RowCount();
  // A separator line comes before a row whose period differs from the previous row's, never before
  // the first row; ArrangeColumns uses the same test, so the lines are placed in the order they
  // were made here.
  if (n > 0 && row.PeriodIndex != FRows.back().PeriodIndex) {
    auto *line = new QFrame(pnlRows);
    line->setObjectName(QStringLiteral("sepPeriod%1").arg(++FSeparators));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    FSeparatorLines.append(line);
  }
  // n was taken before this push, so it is the new row's index; widget names count from 1.
  FRows.push_back(row);
  const QString eventText = RowText(FDocument, *row.Event);
  auto *label = new QLabel(eventText, pnlRows);
  label->setObjectName(QStringLiteral("lblEvent%1").arg(n + 1));
  FEventLabels.append(label);
  auto *edit = new TGvkEdit(pnlRows);
  edit->setObjectName(QStringLiteral("edtTime%1").arg(n + 1));
  edit->SetEditType(TEditType::etChron);
  label->setBuddy(edit);
  edit->setAccessibleName(
      FormatLanguageText(GetLanguage().GetText('E', EntryTimeNameText), {eventText}));
  FWarningSigns.append(NewWarningSign(pnlRows, QStringLiteral("lblWarning%1").arg(n + 1)));
  // The event's Id is stored on the edit; FillTimes and WriteEntries use it to match a time with
  // its event.
  SetComponentTag(edit, row.Event->Id);
  edit->installEventFilter(this);
  FTimeEdits.append(edit);
  // As typed, not only on leaving: the swimmer's time is judged while it is entered.
  connect(edit, &QLineEdit::textChanged, this, [this, n] {
    UpdateTimeWarning(n);
    UpdateUseBestButton();
  });
  // A missing limit gives a null label, which is still appended, so the limit lists stay one entry
  // per row.
  const auto limitLabel = [this, n](TChron time, const char *name) -> QLabel * {
    if (IsNoTime(time))
      return nullptr;
    auto *limit = new QLabel(ChronToText(time, true).trimmed(), pnlRows);
    limit->setObjectName(QStringLiteral("%1%2").arg(QLatin1String(name)).arg(n + 1));
    limit->setAlignment(Qt::AlignCenter);
    return limit;
  };
  FLongLabels.append(limitLabel(row.LongCourseLimit, "lblLong"));
  FShortLabels.append(limitLabel(row.ShortCourseLimit, "lblShort"));
}

void TFEntries::ArrangeColumns()
{
  // The event column is at least 180 pixels and as wide as its title or its longest event text.
  int eventWidth = std::max(EventColumnWidth, TextWidth(*lblEvent));
  for (QLabel *label : FEventLabels)
    eventWidth = std::max(eventWidth, TextWidth(*label));
  // The width of the first time edit stands for all of them; 70 is used when there are no rows.
  const int fieldWidth = FTimeEdits.isEmpty() ? 70 : FTimeEdits.first()->width();
  const int signWidth = FWarningSigns.isEmpty() ? 0 : FWarningSigns.first()->sizeHint().width() + 2;
  // The time column holds the field with its warning sign, or the title if that is wider.
  const int editWidth = std::max(fieldWidth + signWidth, TextWidth(*lblTime));
  // The two qualifying time titles stand side by side: keep a gap between them.
  const int limitWidth = std::max({LimitColumnWidth, TextWidth(*lblLimitText) + ColumnGap,
                                   TextWidth(*lblLimitShort) + ColumnGap});
  int bestWidth = TextWidth(*lblBest) + ColumnGap;
  for (const QLabel *best : std::as_const(FBestLabels))
    if (best)
      bestWidth = std::max(bestWidth, TextWidth(*best) + ColumnGap);
  // Columns are laid left to right from x = 5. With an event width of 180, a time column of 90, a
  // best column of 60 and limit columns of 95, time starts at 193, best at 291, long course at
  // 351, short course at 446, and the panel is 546 wide.
  const int eventX = 5;
  const int timeX = eventX + eventWidth + ColumnGap;
  const int bestX = timeX + editWidth + ColumnGap;
  const int longX = bestX + bestWidth;
  const int shortX = longX + limitWidth;
  const int width = shortX + limitWidth + 5;

  for (int n = 0, separator = 0; n < RowCount(); ++n) {
    // Rows sit one under another, n full row heights from the top.
    const int top = n * FRowHeight;
    // A separator is laid as a one-pixel line across the panel at the top of the first row of a
    // new period.
    if (n > 0 && FRows[n].PeriodIndex != FRows[n - 1].PeriodIndex)
      FSeparatorLines[separator++]->setGeometry(eventX, top, width - 2 * eventX, 1);
    FEventLabels[n]->setGeometry(eventX, top, eventWidth, FRowHeight);
    TGvkEdit *edit = FTimeEdits[n];
    // The edit keeps its own size and is centred vertically in the row.
    edit->move(timeX, top + (FRowHeight - edit->sizeHint().height()) / 2);
    FWarningSigns[n]->setGeometry(timeX + fieldWidth, top, signWidth, FRowHeight);
    if (QLabel *best = FBestLabels[n])
      best->setGeometry(bestX, top, bestWidth, FRowHeight);
    if (QLabel *limit = FLongLabels[n])
      limit->setGeometry(longX, top, limitWidth, FRowHeight);
    if (QLabel *limit = FShortLabels[n])
      limit->setGeometry(shortX, top, limitWidth, FRowHeight);
  }
  // The panel is at least one row high even with no rows, plus 2 pixels.
  pnlRows->resize(width, std::max(1, RowCount()) * FRowHeight + 2);

  // The titles stand over their columns, shifted by the scroll box's frame.
  const int frame = SbxEntries->frameWidth();
  const int titleHeight = lblEvent->sizeHint().height();
  lblEvent->setGeometry(frame + eventX, 0, eventWidth, titleHeight);
  lblTime->setGeometry(frame + timeX, 0, editWidth + ColumnGap, titleHeight);
  lblBest->setGeometry(frame + bestX, 0, bestWidth, titleHeight);
  lblLimitText->setGeometry(frame + longX, 0, limitWidth, titleHeight);
  lblLimitShort->setGeometry(frame + shortX, 0, limitWidth, titleHeight);
  pnlTitles->setFixedHeight(titleHeight + 2);

  // The box always reserves the vertical scroll bar's width, so the columns fit whether or not the
  // bar is shown.
  const int boxWidth = width + 2 * frame + SbxEntries->verticalScrollBar()->sizeHint().width();
  SbxEntries->setFixedWidth(boxWidth);
  pnlTitles->setMinimumWidth(boxWidth);
}

void TFEntries::LoadBestTimes(const TAqnAbstractObject &person)
{
  // One best time slot per row, all empty until looked up; the labels are rebuilt from scratch.
  FBestTimes.assign(FRows.size(), std::nullopt);
  FBestLabels.clear();
  const TAqnObject *competition = FCompetition;
  // The club is found two levels up, as the parent of the person's parent.
  const TAqnAbstractObject *persons = person.Parent();
  const TAqnAbstractObject *club = persons ? persons->Parent() : nullptr;
  const std::optional<TCourse> course = competition ? CourseOf(*competition) : std::nullopt;
  TTimesStore *store = ProgramTimesStoreIfAny();
  // Best times are looked up only when a club, a course and a times store all exist; otherwise
  // every row has none, no best label is made and the best-times button stays disabled.
  const bool lookup = club && course && store;
  const TTimesWindow window = competition ? DefaultTimesWindow(*competition) : TTimesWindow{};
  for (int n = 0; n < RowCount(); ++n) {
    if (lookup)
      FBestTimes[n] = store->BestTime(person, *club, *FRows[n].Event, *course, window);
    QLabel *label = nullptr;
    if (const std::optional<TBestTime> &best = FBestTimes[n]) {
      label = new QLabel(ChronToText(best->Time, true).trimmed(), pnlRows);
      label->setObjectName(QStringLiteral("lblBest%1").arg(n + 1));
      label->setAlignment(Qt::AlignCenter);
      QString where = best->Meet;
      if (!best->Place.isEmpty())
        where += QStringLiteral(", ") + best->Place;
      // The tool tip gives the date in the short local format, then the meet and, where known, the
      // place.
      label->setToolTip(QLocale().toString(best->Date, QLocale::ShortFormat) +
                        QStringLiteral(": ") + where);
    }
    FBestLabels.append(label);
  }
}

void TFEntries::UseBestTimes()
{
  // Only empty times that have a best time are filled; times already typed are kept.
  for (int n = 0; n < RowCount(); ++n)
    if (FBestTimes[n] && IsNoTime(FTimeEdits[n]->AsChron()))
      FTimeEdits[n]->SetAsChron(FBestTimes[n]->Time);
  // The focus stays in a time being typed; elsewhere (the button itself, which greys out)
  // Save takes it, so that Enter saves and never cancels.
  if (!FTimeEdits.contains(qobject_cast<TGvkEdit *>(QApplication::focusWidget())))
    btnOk->setFocus(Qt::TabFocusReason);
  // After filling, no empty time with a best time may be left, so the button usually greys out.
  UpdateUseBestButton();
}

bool TFEntries::HasChanges() const
{
  // A time typed, changed or emptied since opening counts as a change.
  for (int n = 0; n < RowCount(); ++n)
    if (FTimeEdits.at(n)->AsChron() != FOpenedTimes.at(n))
      return true;
  return false;
}

void TFEntries::btnCancelClick()
{
  // Saving here only closes with mrOk; the entries are written by ExecEntriesDialog afterwards.
  CloseAskingToSave(*this, HasChanges(), [this] { done(mrOk); });
}

void TFEntries::reject()
{
  // The close box and Escape ask like the cancel button.
  btnCancelClick();
}

void TFEntries::UpdateUseBestButton()
{
  // Enabled while at least one row has a best time and an empty field. The size check keeps
  // FBestTimes from being read before LoadBestTimes has sized it.
  bool fills = false;
  for (int n = 0; n < RowCount() && !fills; ++n)
    fills =
        FBestTimes.size() == FRows.size() && FBestTimes[n] && IsNoTime(FTimeEdits[n]->AsChron());
  btnUseBest->setEnabled(fills);
}

TChron TFEntries::PoolLimit(int row) const
{
  const TAqnObject *competition = FCompetition;
  // Without a competition the limit is 0.
  if (!competition)
    return 0;
  const TEntryRow &entryRow = FRows.at(row);
  // The long course limit is used when the competition's qualifying times are long course ones,
  // the short course limit otherwise.
  return QualifyingTimeTag(*competition) == aqtLCT ? entryRow.LongCourseLimit
                                                   : entryRow.ShortCourseLimit;
}

bool TFEntries::ShowsTimeWarning(int row) const
{
  return FTimeEdits.at(row)->Warning();
}

void ShowEntryTimeWarning(TGvkEdit &edit, TChron limit, int raceDistance,
                          const QString &poolMeasure, QLabel *sign)
{
  const TChron typed = edit.AsChron();
  QString reason;
  // Plausibility is judged first: a too-fast time takes field 1 of the tip text, a too-slow one
  // field 2. Only a plausible time is compared with the qualifying time, and only when both times
  // are present.
  if (const TTimePlausibility plausible = EntryTimePlausibility(typed, raceDistance);
      plausible != TTimePlausibility::Plausible)
    reason = FillText(GetLanguage().GetText('E', ImplausibleTimeTipText,
                                            plausible == TTimePlausibility::TooFast ? 1 : 2),
                      {poolMeasure});
  else if (!IsNoTime(typed) && !IsNoTime(limit) &&
           MissesQualifyingTime(typed, IsTenthsOnlyChron(typed), limit))
    reason = FormatLanguageText(GetLanguage().GetText('E', SlowerThanQualifyingText),
                                {ChronToText(limit, true).trimmed()});
  // The warning and tool tip follow the reason, so an empty reason clears an earlier warning.
  edit.SetWarning(!reason.isEmpty());
  edit.setToolTip(reason);
  // A screen reader reads the description, not the colour or the tool tip.
  QStringList description;
  if (const QString qualifying = QualifyingTimeDescription(limit); !qualifying.isEmpty())
    description.append(qualifying);
  if (!reason.isEmpty())
    description.append(reason);
  // The qualifying time comes first, then the reason, joined by ". ".
  edit.setAccessibleDescription(description.join(QStringLiteral(". ")));
  // The sign is optional; when given it shows and tells the same reason as the field.
  if (sign) {
    sign->setVisible(edit.Warning());
    sign->setToolTip(reason);
    sign->setAccessibleName(reason);
  }
}

void TFEntries::UpdateTimeWarning(int row)
{
  TGvkEdit &edit = *FTimeEdits.at(row);
  // Without a competition the program's default pool measure goes into the implausibility text.
  ShowEntryTimeWarning(edit, PoolLimit(row), RaceDistance(*FRows.at(row).Event),
                       FCompetition ? TAquon::PoolMeasure(*FCompetition)
                                    : QString::fromLatin1(AqnCodes::DefaultPoolMeasure),
                       FWarningSigns.at(row));
}

QLabel *NewWarningSign(QWidget *parent, const QString &name)
{
  // Hidden until ShowEntryTimeWarning finds a reason.
  auto *sign = new QLabel(parent); // owned by the parent
  sign->setText(WarningSignText(sign->fontMetrics()));
  sign->setObjectName(name);
  sign->setAlignment(Qt::AlignCenter);
  sign->hide();
  return sign;
}

void TFEntries::FitHeight()
{
  const int frame = 2 * SbxEntries->frameWidth();
  // The box is sized for 1 to VisibleRowsAtMost rows; more rows scroll.
  const int shownRows = std::clamp(RowCount(), 1, VisibleRowsAtMost);
  SbxEntries->setMinimumHeight(FRowHeight + 2 + frame);
  // Lay the form out once to learn what the head, titles and buttons take.
  resize(sizeHint());
  layout()->activate();
  // The chrome is everything the form needs besides the scroll box, measured once the layout has
  // run.
  const int chrome = height() - SbxEntries->height();
  const int wanted = chrome + shownRows * FRowHeight + 2 + frame;
  const int screen = ScreenArea().height() - 60; // room for the window frame
  // The height is capped at the screen's height less 60, unless that comes to 0 or less, when the
  // wanted height is used unchanged.
  resize(width(), screen > 0 ? std::min(wanted, screen) : wanted);
}

int TFEntries::RowOfEvent(const TAqnObject *event) const
{
  // A null event, or one not shown, gives -1.
  for (int row = 0; row < RowCount(); ++row)
    if (event && FRows.at(std::size_t(row)).Event == event)
      return row;
  return -1;
}

void TFEntries::showEvent(QShowEvent *event)
{
  TGvkForm::showEvent(event);
  // The focus goes to the focus event's row, or to the first row when that event is not shown or
  // none was set.
  if (!FTimeEdits.isEmpty())
    FocusTimeEdit(std::max(0, RowOfEvent(FFocusEvent)));
}

void TFEntries::FocusTimeEdit(int row)
{
  TGvkEdit *edit = FTimeEdits.at(row);
  edit->setFocus(Qt::TabFocusReason);
  // Scrolls the box so the focused edit is in view.
  SbxEntries->ensureWidgetVisible(edit);
}

bool TFEntries::eventFilter(QObject *watched, QEvent *event)
{
  // Enter moves on to the next time, so a list of times is typed without the mouse and
  // without saving halfway; after the last row it goes to the save button.
  if (event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // indexOf gives -1 for anything that is not one of the time edits.
    const int row = FTimeEdits.indexOf(qobject_cast<TGvkEdit *>(watched));
    if (row >= 0 && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        key->modifiers() == Qt::NoModifier) {
      if (row + 1 < RowCount())
        FocusTimeEdit(row + 1);
      else
        btnOk->setFocus(Qt::TabFocusReason);
      // Consumed, so the key never reaches Save, the default button, while times are being typed.
      return true;
    }
  }
  return TGvkForm::eventFilter(watched, event);
}

void TFEntries::FillTimes(const TAqnAbstractObject &person)
{
  // Each entry's time goes into the edit tagged with its event id; an entry for an event not shown
  // fills nothing, and where two entries share an id the later one wins.
  for (const TAqnObject *entry : person.Members(aqtENTRIES)) {
    const int eventId = entry->GetInt(aqtEID);
    for (TGvkEdit *edit : std::as_const(FTimeEdits))
      if (ComponentTag(edit) == eventId)
        edit->SetAsChron(EntryTime(*entry));
  }
}

std::vector<TAqnObject *> TFEntries::UnshownEntries(const TAqnAbstractObject &person) const
{
  std::vector<TAqnObject *> unshown;
  for (TAqnObject *entry : person.Members(aqtENTRIES)) {
    const int eventId = entry->GetInt(aqtEID);
    // An entry counts as unshown when no row's event has its EID.
    const bool shown = std::any_of(FRows.begin(), FRows.end(), [eventId](const TEntryRow &row) {
      return row.Event->Id == eventId;
    });
    if (!shown)
      unshown.push_back(entry);
  }
  return unshown;
}

void TFEntries::WriteEntries(TAqnObject &person, bool keepUnshown) const
{
  // The entries are rebuilt from the edits: an empty time gives no entry, so clearing a time
  // removes its entry.
  auto entries = std::make_unique<TAqnCollection>(aqtENTRIES);
  for (const TGvkEdit *edit : FTimeEdits) {
    const TChron time = edit->AsChron();
    if (IsNoTime(time))
      continue;
    TAqnObject *entry = entries->AddNew();
    entry->SetInt(aqtEID, ComponentTag(edit));
    entry->Child(aqtTIME, true)->SetTime(aqpEntry, time);
  }
  // Unshown entries are taken out of the person's old collection before it is deleted, so keeping
  // them moves them over; otherwise they go with the old collection.
  if (keepUnshown)
    for (TAqnObject *kept : UnshownEntries(person))
      entries->Add(kept->Parent()->Take(kept));
  person.DeleteChild(aqtENTRIES);
  // A person with no entry left gets no ENTRIES child at all.
  if (entries->Count() > 0)
    person.Add(std::move(entries));
}

QString UnshownEntryText(const TAquon &document, const TAqnAbstractObject &entry)
{
  // The event is looked up by id in the entry's competition; an unknown id is shown as "?" with
  // the id.
  const TAqnObject *event = document.EventById(document.CompetitionOf(entry), entry.GetInt(aqtEID));
  QString text =
      event ? RowText(document, *event) : QStringLiteral("? (%1)").arg(entry.GetInt(aqtEID));
  if (event)
    if (const QString stage = StageText(*event, GetLanguage()); !stage.isEmpty())
      text += QStringLiteral(", ") + stage;
  const TChron time = EntryTime(entry);
  // An entry without a time shows "-".
  return text + QStringLiteral(":  ") +
         (!IsNoTime(time) ? ChronToText(time, true).trimmed() : QStringLiteral("-"));
}

int ExecEntriesDialog(TAquon &document, TAqnObject &person, const TNameDisplay &display,
                      const TAqnObject *focusEvent)
{
  TFEntries form(document, person, display);
  form.SetFocusEvent(focusEvent);
  const int result = RunModalForm(form);
  // Anything but Save returns at once, so the person is left untouched.
  if (result != mrOk)
    return result;
  bool keepUnshown = false;
  if (const std::vector<TAqnObject *> unshown = form.UnshownEntries(person); !unshown.empty()) {
    QStringList lines;
    for (const TAqnObject *entry : unshown)
      lines.append(UnshownEntryText(document, *entry));
    // Asked only when there are unshown entries, listing one per line; Yes drops them, No keeps
    // them.
    keepUnshown = !AskYesNo(FormatLanguageText(GetLanguage().GetText(TextE::EntriesNotEnterable),
                                               {lines.join(QLatin1Char('\n'))}));
  }
  // Written after the form's modal run has ended, from the times still held in its edits.
  form.WriteEntries(person, keepUnshown);
  return result;
}
