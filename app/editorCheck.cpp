// The main window's side of the entry check: the check command, the question before a save
// and the way from a problem in the list to the dialog that mends it.
#include "app/editor.h"

#include "app/entryCheckList.h"
#include "format/entryCheck.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkPageControls.h"

#include <QAction>
#include <optional>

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

// The line of the member in a list that shows the members in order; -1 when it is none.
int MemberLine(const TAqnMembers &members, const TAqnObject *member)
{
  int line = 0;
  for (const TAqnObject *candidate : members) {
    if (candidate == member)
      return line;
    ++line;
  }
  return -1;
}

} // namespace

void TFEditor::ActCheckEntriesExecute()
{
  const TAqnObject *competition = FDocument.Competition();
  if (!competition)
    return;
  TFEntryCheck form(
      TEntryCheckMode::Check, [this, competition] { return CheckEntries(FDocument, *competition); },
      [this](const TEntryProblem &problem) { OpenEntryProblem(problem); });
  RunModalForm(form);
}

bool TFEditor::EntryProblemsAccepted()
{
  if (CheckAllEntries(FDocument).empty())
    return true;
  TFEntryCheck form(
      TEntryCheckMode::Save, [this] { return CheckAllEntries(FDocument); },
      [this](const TEntryProblem &problem) { OpenEntryProblem(problem); });
  return RunModalForm(form) == mrOk;
}

bool TFEditor::SelectCompetition(const TAqnObject *competition)
{
  const int line =
      FDocument.Root() ? MemberLine(FDocument.Root()->Members(aqtCOMPETITIONS), competition) : -1;
  if (line >= 0 && line != CBCompetitions->ItemIndex()) {
    CBCompetitions->SetItemIndex(line);
    CBCompetitionsChange();
  }
  return line >= 0;
}

bool TFEditor::SelectClub(const TAqnObject *club)
{
  const int line = FClubs ? MemberLine(TAqnMembers(*FClubs), club) : -1;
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
    } else if (problem.Person && FPersons) {
      SelectPersonRow(problem.Person);
      if (SelectedPerson() == problem.Person)
        ActEditPersonExecute();
    }
  }
  UpdateActions();
}
