// The main window's side of the entry check: the check command, the question before a save
// and the way from a problem in the list to the dialog that mends it.
#include "app/window/editor.h"

#include "app/window/clubListModel.h"

#include "app/dialogs/entryCheckList.h"
#include "app/dialogs/timesCommands.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkPageControls.h"
#include "meet/entryCheck.h"
#include "meet/meetSession.h"

#include <QAction>
#include <optional>
#include <utility>

namespace {

// The relay dialog shows one record per relay entry, relay by relay in collection order:
// the record of the problem's relay and event (its relay's first record when the event is
// not among them); 0 when the relay is not in the collection.
int RelayRecordIndex(const TAqnAbstractObject &relays, const TEntryProblem &problem)
{
  int index = 0;
  std::optional<int> firstOfRelay;
  for (const TAqnObject *relay : TAqnMembers(relays)) {
    for (const TAqnObject *entry : relay->Members(aqtENTRIES)) {
      if (relay == problem.Relay) {
        if (!firstOfRelay)
          firstOfRelay = index;
        if (problem.Event && entry->GetInt(aqtEID) == problem.Event->Id)
          return index;
      }
      ++index;
    }
  }
  return firstOfRelay.value_or(0);
}

} // namespace

void TFEditor::ActCheckEntriesExecute()
{
  const TAqnObject *competition = ShownCompetition();
  if (!competition)
    return;
  TFEntryCheck form(
      TEntryCheckMode::Check,
      [this, competition] { return CheckEntries(Document(), *competition, ProgramCheckOptions()); },
      [this](const TEntryProblem &problem) { OpenEntryProblem(problem); }, FSession->NameDisplay());
  RunModalForm(form);
}

bool TFEditor::EntryProblemsAccepted()
{
  std::vector<TEntryProblem> problems = CheckAllEntries(Document(), ProgramCheckOptions());
  // Only what was changed since the meet was opened is this save's business: the problems
  // of other clubs were there before (a competition-wide one counts with any change).
  const auto changed = [session = FSession](const TEntryProblem &problem) {
    return session->HasChangedSinceOpened(problem.Club);
  };
  if (std::none_of(problems.begin(), problems.end(), changed))
    return true;
  // The list shows the problems just found; after a dialog opened from it, it checks anew.
  TFEntryCheck form(
      TEntryCheckMode::Save,
      [this, found = std::move(problems)]() mutable {
        return found.empty() ? CheckAllEntries(Document(), ProgramCheckOptions())
                             : std::exchange(found, {});
      },
      [this](const TEntryProblem &problem) { OpenEntryProblem(problem); }, FSession->NameDisplay());
  form.SetShownFilter(changed);
  return RunModalForm(form) == mrOk;
}

bool TFEditor::SelectCompetition(const TAqnObject *competition)
{
  const int line =
      Document().Root() ? Document().Root()->Members(aqtCOMPETITIONS).IndexOf(competition) : -1;
  if (line >= 0 && line != CBCompetitions->ItemIndex()) {
    CBCompetitions->SetItemIndex(line);
    CBCompetitionsChange();
  }
  return line >= 0;
}

bool TFEditor::SelectClub(const TAqnObject *club)
{
  const int line = FClubModel->RowOf(club);
  if (line >= 0 && line != CBClubs->ItemIndex()) {
    CBClubs->SetItemIndex(line);
    CBClubsChange();
  }
  return line >= 0;
}

void TFEditor::OpenEntryProblem(const TEntryProblem &problem)
{
  if (!SelectCompetition(problem.Competition))
    return;
  // The lists show where the problem is once the check list is closed.
  PgcMain->setCurrentWidget(ShtEntries);
  if (!problem.Club) {
    ActCompetitionInfoExecute();
  } else if (SelectClub(problem.Club)) {
    TAqnObject *club = SelectedClub();
    if (problem.Relay) {
      const TAqnAbstractObject *relays = club->ChildObject(aqtRELAYS);
      EditSelectedClubRelays(relays ? RelayRecordIndex(*relays, problem) : 0);
    } else if (problem.Person) {
      SelectPersonRow(problem.Person);
      // A problem of one entry time opens the entries at that event; the others the person.
      if (SelectedPerson() == problem.Person) {
        if (IsEntryTimeProblem(problem.Kind) && problem.Event)
          EditSelectedPersonEntries(problem.Event);
        else
          ActEditPersonExecute();
      }
    }
  }
  UpdateActions();
}
