/*
 * Lists entry problems in a tree grouped by club (competition-wide problems apart) and lets the
 * user open one. Refresh calls the check callback into FFound, ShowFound copies and filters that
 * into FProblems, then FillTree rebuilds the tree and ShowSummary sets the heading. Each problem
 * line stores its index into FProblems, so the tree must be refilled whenever FProblems changes.
 * Opening a problem hands a copy to the open callback and then reruns the check, keeping the
 * selected problem where it still exists. Save mode offers Save and Cancel; check mode offers only
 * Close.
 */
#include "app/dialogs/entryCheckList.h"

#include "app/shared/editorTexts.h"
#include "format/aquon.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <optional>

namespace {

// Language texts of the list ([E] section).
constexpr int KindNamesText = 91;    // the kinds' names, ";"-separated in enum order
constexpr int NoProblemsText = 92;   // the empty list's line
constexpr int CompetitionText = 93;  // the group of competition-wide problems: %s name
constexpr int ColumnTitlesText = 94; // ";"-separated
constexpr int CheckSummaryText = 95; // %d problems
constexpr int SaveSummaryText = 96;  // %d problems, save anyway?
constexpr int RelayText = 97;        // %d team number

// Column indices of the tree; ColumnCount follows the last column and sets the tree's column count
// and the loops' bounds.
enum Column : int
{
  KindColumn,
  EventColumn,
  SubjectColumn,
  MessageColumn,
  ColumnCount
};

// A problem line keeps the index of its problem; a group line has none.
constexpr int ProblemRole = Qt::UserRole;

// Fetches text number from the [E] language section and fills its placeholders from arguments in
// order.
QString Language(int number, const QVariantList &arguments = {})
{
  return FormatLanguageText(GetLanguage().GetText('E', number), arguments);
}

// One group per club of a competition; competition-wide problems form a group of their own.
struct TGroupKey
{
  // A null Club marks the competition-wide group; a null Competition gives an empty competition
  // name in the group line.
  const TAqnObject *Competition;
  const TAqnObject *Club;
  bool operator==(const TGroupKey &other) const = default;
};

TGroupKey GroupOf(const TEntryProblem &problem)
{
  return {problem.Competition, problem.Club};
}

// Example: club group, several competitions, 3 problems: "<club>  –  <competition>  (3)"; a
// competition-wide group uses CompetitionText with the name instead of the club.
QString GroupText(const TGroupKey &key, int count, bool severalCompetitions)
{
  const QString competition = key.Competition ? key.Competition->GetText(aqtNAME) : QString();
  QString text = key.Club ? ClubText(*key.Club) : Language(CompetitionText, {competition});
  if (key.Club && severalCompetitions && !competition.isEmpty())
    text += QStringLiteral("  \u2013  ") + competition;
  return text + QStringLiteral("  (%1)").arg(count);
}

// Message is left out, so after a re-check a problem with a changed message still counts as the
// same one.
bool SameSubject(const TEntryProblem &a, const TEntryProblem &b)
{
  return a.Kind == b.Kind && a.Competition == b.Competition && a.Club == b.Club &&
         a.Person == b.Person && a.Relay == b.Relay && a.Event == b.Event;
}

} // namespace

QString EntryProblemKindText(TEntryProblemKind kind)
{
  // An empty language text falls back to the kind's built-in name.
  const QString name = GetLanguage().GetText('E', KindNamesText, int(kind) + 1);
  return name.isEmpty() ? EntryProblemKindName(kind) : name;
}

QString EntryProblemEventText(const TEntryProblem &problem)
{
  // Event number 0 means the event has none: only the name is shown; otherwise "12. <name>".
  if (problem.EventNumber == 0)
    return problem.EventName;
  return QString::number(problem.EventNumber) + QStringLiteral(". ") + problem.EventName;
}

QString EntryProblemSubjectText(const TEntryProblem &problem, const TNameDisplay &display)
{
  // Relay and person give "<team text>: <person>"; only one of them gives that one; neither gives
  // an empty text.
  QString relay;
  if (problem.Relay)
    relay = Language(RelayText, {problem.Relay->GetInt(aqtNUM)});
  if (!problem.Person)
    return relay;
  const QString person = PersonText(*problem.Person, false, display);
  return relay.isEmpty() ? person : relay + QStringLiteral(": ") + person;
}

TFEntryCheck::TFEntryCheck(TEntryCheckMode mode, TCheck check, TOpenProblem open,
                           const TNameDisplay &display, QWidget *parent)
    : TGvkForm(parent), FMode(mode), FCheck(std::move(check)), FOpen(std::move(open)),
      FNameDisplay(display)
{
  setObjectName(QStringLiteral("FEntryCheck"));
  setWindowTitle(QStringLiteral("Meldungen prüfen"));
  setWindowFlag(Qt::WindowMaximizeButtonHint, true);
  setWindowFlag(Qt::WindowContextHelpButtonHint, false);

  lblSummary = new QLabel(this);
  lblSummary->setObjectName(QStringLiteral("lblSummary"));
  lblSummary->setWordWrap(true);
  QFont bold = lblSummary->font();
  bold.setBold(true);
  lblSummary->setFont(bold);

  TrvProblems = new QTreeWidget(this);
  TrvProblems->setObjectName(QStringLiteral("TrvProblems"));
  TrvProblems->setColumnCount(ColumnCount);
  TrvProblems->setRootIsDecorated(true);
  TrvProblems->setUniformRowHeights(true);
  TrvProblems->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TrvProblems->setSelectionMode(QAbstractItemView::SingleSelection);
  TrvProblems->header()->setStretchLastSection(true);
  TrvProblems->installEventFilter(this); // Enter opens the problem
  // Double-clicking a group line does nothing here, since ProblemAt gives null for it.
  connect(TrvProblems, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem *item) { OpenProblem(item); });

  // A message names club, person and event again, as the command line prints it, and is
  // often wider than its column: the selected one is shown whole below the list.
  lblMessage = new QLabel(this);
  lblMessage->setObjectName(QStringLiteral("lblMessage"));
  lblMessage->setWordWrap(true);
  lblMessage->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lblMessage->setFrameShape(QFrame::StyledPanel);
  lblMessage->setMargin(4);
  // Moving onto a group line clears the message, as it has no problem.
  connect(TrvProblems, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem *item) {
    const TEntryProblem *problem = ProblemAt(item);
    lblMessage->setText(problem ? problem->Message : QString());
  });

  lblHint = new QLabel(QStringLiteral("Doppelklick oder Eingabe öffnet den Schwimmer oder die "
                                      "Staffel; danach wird neu geprüft."),
                       this);
  lblHint->setObjectName(QStringLiteral("lblHint"));
  lblHint->setWordWrap(true);

  btnSave = new QPushButton(QStringLiteral("Speichern trotzdem"), this);
  btnSave->setObjectName(QStringLiteral("btnSave"));
  btnCancel = new QPushButton(QStringLiteral("Abbrechen"), this);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  btnClose = new QPushButton(QStringLiteral("Schliessen"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  // Enter belongs to the list: no button is pressed by it unless it has the focus.
  for (QPushButton *button : {btnSave, btnCancel, btnClose})
    button->setAutoDefault(false);
  // Save mode shows Save and Cancel, check mode only Close; the visible dismiss button becomes the
  // form's cancel button.
  btnSave->setVisible(mode == TEntryCheckMode::Save);
  btnCancel->setVisible(mode == TEntryCheckMode::Save);
  btnClose->setVisible(mode == TEntryCheckMode::Check);
  SetCancelButton(mode == TEntryCheckMode::Save ? btnCancel : btnClose);
  // Only Save ends with mrOk; Cancel and Close both end with mrCancel.
  connect(btnSave, &QPushButton::clicked, this, [this] { done(mrOk); });
  connect(btnCancel, &QPushButton::clicked, this, [this] { done(mrCancel); });
  connect(btnClose, &QPushButton::clicked, this, [this] { done(mrCancel); });
  chkAllClubs = new TGvkCheckBox(QStringLiteral("Alle Vereine zeigen"), this);
  chkAllClubs->setObjectName(QStringLiteral("chkAllClubs"));
  // Stays hidden until SetShownFilter gives a filter; toggling it refilters the found problems
  // without re-checking.
  chkAllClubs->setVisible(false);
  connect(chkAllClubs, &QCheckBox::toggled, this, &TFEntryCheck::ShowFound);
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(chkAllClubs);
  buttons->addStretch(1);
  buttons->addWidget(btnSave);
  buttons->addWidget(btnCancel);
  buttons->addWidget(btnClose);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(lblSummary);
  layout->addWidget(TrvProblems, 1);
  layout->addWidget(lblMessage);
  layout->addWidget(lblHint);
  layout->addLayout(buttons);
  resize(940, 440);
  setMinimumSize(420, 240);

  // The check runs once here, so the list is filled before the dialog is shown.
  FormLoaded();
  Refresh();
  TrvProblems->setFocus();
}

TFEntryCheck::~TFEntryCheck() = default;

const TEntryProblem *TFEntryCheck::ProblemAt(const QTreeWidgetItem *item) const
{
  // Group lines and the no-problems line carry no ProblemRole data, so toInt fails for them and
  // null comes back.
  if (!item)
    return nullptr;
  bool isProblem = false;
  const int index = item->data(0, ProblemRole).toInt(&isProblem);
  // The range check guards against an item whose index no longer fits FProblems.
  if (!isProblem || index < 0 || index >= int(FProblems.size()))
    return nullptr;
  return &FProblems[index];
}

void TFEntryCheck::OpenProblem(const QTreeWidgetItem *item)
{
  const TEntryProblem *problem = ProblemAt(item);
  if (!problem || !FOpen)
    return;
  // The dialog may change what the problem points to: hand it a copy.
  const TEntryProblem opened = *problem;
  FOpen(opened);
  // The opened dialog may have changed entries, so the check is run again.
  Refresh();
}

void TFEntryCheck::SetShownFilter(TProblemFilter filter)
{
  FShownFilter = std::move(filter);
  // Setting an empty filter hides the checkbox again and shows all found problems.
  chkAllClubs->setVisible(bool(FShownFilter));
  ShowFound();
}

void TFEntryCheck::ShowFound()
{
  // FProblems is always rebuilt from FFound, so unchecking "all clubs" brings back what the filter
  // had removed.
  FProblems = FFound;
  if (FShownFilter && !chkAllClubs->isChecked())
    std::erase_if(FProblems,
                  [this](const TEntryProblem &problem) { return !FShownFilter(problem); });
  FillTree();
  ShowSummary();
}

void TFEntryCheck::Refresh()
{
  // The selected problem is copied before the check, because ShowFound replaces FProblems and the
  // pointer would no longer be valid.
  const TEntryProblem *selected = ProblemAt(TrvProblems->currentItem());
  std::optional<TEntryProblem> kept;
  if (selected)
    kept = *selected;
  // Without a check callback the list is simply empty.
  FFound = FCheck ? FCheck() : std::vector<TEntryProblem>();
  ShowFound();
  if (!kept)
    return;
  // The same problem if it is still there, else the first line of its group.
  QTreeWidgetItem *fallback = nullptr;
  for (int top = 0; top < TrvProblems->topLevelItemCount(); ++top) {
    QTreeWidgetItem *group = TrvProblems->topLevelItem(top);
    for (int child = 0; child < group->childCount(); ++child) {
      const TEntryProblem *problem = ProblemAt(group->child(child));
      if (problem && SameSubject(*problem, *kept)) {
        TrvProblems->setCurrentItem(group->child(child));
        return;
      }
      // The first line of the kept problem's group is remembered, in case the problem itself has
      // gone.
      if (problem && !fallback && GroupOf(*problem) == GroupOf(*kept))
        fallback = group->child(child);
    }
  }
  if (fallback)
    TrvProblems->setCurrentItem(fallback);
}

void TFEntryCheck::FillTree()
{
  TrvProblems->clear();
  TrvProblems->setHeaderLabels(GetLanguage().GetText('E', ColumnTitlesText).split(';'));
  // The empty list shows one spanning line that is enabled but not selectable, so no problem is
  // current.
  if (FProblems.empty()) {
    auto *line = new QTreeWidgetItem(TrvProblems, {Language(NoProblemsText)});
    line->setFirstColumnSpanned(true);
    line->setFlags(Qt::ItemIsEnabled);
    return;
  }
  // Compared with the first problem's competition; when any differs, club group lines also name
  // their competition.
  const bool severalCompetitions =
      std::any_of(FProblems.begin(), FProblems.end(), [this](const TEntryProblem &problem) {
        return problem.Competition != FProblems.front().Competition;
      });
  // The checker gives the problems club by club; a group is kept together all the same.
  std::vector<std::pair<TGroupKey, QTreeWidgetItem *>> groups;
  for (int index = 0; index < int(FProblems.size()); ++index) {
    const TEntryProblem &problem = FProblems[index];
    const TGroupKey key = GroupOf(problem);
    // Groups are found by a linear search and created in order of first appearance, so lines of
    // one group stay together even when the input interleaves them.
    auto group = std::find_if(groups.begin(), groups.end(),
                              [&key](const auto &known) { return known.first == key; });
    if (group == groups.end()) {
      auto *item = new QTreeWidgetItem(TrvProblems);
      item->setFirstColumnSpanned(true);
      QFont bold = item->font(0);
      bold.setBold(true);
      item->setFont(0, bold);
      groups.emplace_back(key, item);
      group = std::prev(groups.end());
    }
    auto *line = new QTreeWidgetItem(
        group->second, {EntryProblemKindText(problem.Kind), EntryProblemEventText(problem),
                        EntryProblemSubjectText(problem, FNameDisplay), problem.Message});
    // The index is into FProblems as filtered now; ProblemAt reads it back.
    line->setData(0, ProblemRole, index);
    // A message names club, person and event again, as the command line prints it: what
    // does not fit the column is in the line's tool tip.
    for (int column = KindColumn; column < ColumnCount; ++column)
      line->setToolTip(column, problem.Message);
  }
  // Group texts are set only after all lines are added, so the count in brackets is the number of
  // child lines.
  for (const auto &[key, item] : groups)
    item->setText(0, GroupText(key, item->childCount(), severalCompetitions));
  TrvProblems->expandAll();
  FitColumns();
  // FProblems is not empty here, so there is a first group and it has at least one line.
  TrvProblems->setCurrentItem(groups.front().second->child(0));
}

void TFEntryCheck::FitColumns()
{
  // The club lines span the row: only the problem lines and the titles set the widths.
  const QFontMetrics metrics = TrvProblems->fontMetrics();
  constexpr int Padding = 16;
  // The message column is left out: as the last section it stretches to the remaining width.
  for (int column = KindColumn; column < MessageColumn; ++column) {
    int width = metrics.horizontalAdvance(TrvProblems->headerItem()->text(column));
    for (int top = 0; top < TrvProblems->topLevelItemCount(); ++top) {
      const QTreeWidgetItem *group = TrvProblems->topLevelItem(top);
      for (int child = 0; child < group->childCount(); ++child)
        width = std::max(width, metrics.horizontalAdvance(group->child(child)->text(column)));
    }
    // A problem line stands one level below its club, whose line has the expand mark.
    if (column == KindColumn)
      width += 2 * TrvProblems->indentation();
    TrvProblems->header()->resizeSection(column, width + Padding);
  }
}

void TFEntryCheck::ShowSummary()
{
  const int count = int(FProblems.size());
  // With no problems the summary repeats the empty-list text, and the hint and message are hidden
  // below.
  if (count == 0)
    lblSummary->setText(Language(NoProblemsText));
  else
    lblSummary->setText(
        Language(FMode == TEntryCheckMode::Save ? SaveSummaryText : CheckSummaryText, {count}));
  lblHint->setVisible(count > 0);
  lblMessage->setVisible(count > 0);
  // The summary becomes the list's accessible description so that it is read with the list.
  TrvProblems->setAccessibleDescription(lblSummary->text()); // read with the list
}

bool TFEntryCheck::eventFilter(QObject *watched, QEvent *event)
{
  if (watched == TrvProblems && event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // Enter opens only when the current line is a problem; on a group line the key goes on to the
    // tree's own handling.
    if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
        ProblemAt(TrvProblems->currentItem())) {
      OpenProblem(TrvProblems->currentItem());
      // Returning true consumes the key so it does not also reach the tree or a default button.
      return true;
    }
  }
  return TGvkForm::eventFilter(watched, event);
}
