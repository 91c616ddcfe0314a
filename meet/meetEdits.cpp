// The changes of the meet: each one made on the tree and recorded as one undo step.
#include "meet/meetSession.h"

#include "format/athleteImport.h"
#include "format/meetTexts.h"
#include "foundation/gvkErrors.h"
#include "times/timesStore.h"

#include <QSet>

void RemovePersonFromRelays(TAqnAbstractObject &club, int personId)
{
  for (TAqnObject *relay : club.Members(aqtRELAYS))
    for (TAqnObject *entry : relay->Members(aqtENTRIES)) {
      TAqnAbstractObject *positions = entry->ChildObject(aqtPOSITIONS);
      if (!positions)
        continue;
      // Backwards, so Delete shifts only positions already looked at; a person standing in two
      // positions of one entry loses both.
      for (int i = positions->Count() - 1; i >= 0; --i) {
        TAqnAbstractObject *position = positions->Items(i)->AsObject();
        if (position && position->Tag == aqtPOSITION && position->GetInt(aqtPID) == personId)
          positions->Delete(i);
      }
    }
}

namespace {

// Runs fill on an element just added to holder; a refused or failed fill takes it out again.
bool FilledOrRemoved(TAqnAbstractObject &holder, TAqnObject &element,
                     const TMeetSession::TElementEdit &fill)
{
  bool filled = false;
  try {
    // A throwing fill also takes the element out, then passes the exception on, so no half-filled
    // element stays in holder.
    filled = fill(element);
  } catch (...) {
    holder.Remove(&element);
    throw;
  }
  if (!filled)
    holder.Remove(&element);
  return filled;
}

} // namespace

int TMeetSession::CompetitionOf(const TAqnAbstractElement &element) const
{
  return FDocument.CompetitionOf(element);
}

std::vector<TClubContentCommand::TClubState>
TMeetSession::ClubsBefore(const std::vector<TAqnObject *> &clubs)
{
  std::vector<TClubContentCommand::TClubState> before;
  before.reserve(clubs.size());
  for (TAqnObject *club : clubs) {
    TClubContentCommand::TClubState state{club, {}};
    // Each child is cloned, so the state holds the children as they were; Swap later exchanges
    // these with the club's.
    for (const auto &child : club->Children())
      state.Other.push_back(CloneElement(*child));
    before.push_back(std::move(state));
  }
  return before;
}

void TMeetSession::RecordClubs(std::vector<TClubContentCommand::TClubState> before,
                               const QString &text)
{
  // No changed club (FillEntryTimes found nothing to fill) makes no step and no signal.
  if (before.empty())
    return;
  // The clubs are noted before `before` is moved into the step, for the signals sent after Push.
  std::vector<const TAqnObject *> changed;
  for (const auto &state : before)
    changed.push_back(state.Club);
  const int competition = CompetitionOf(*before.front().Club);
  Push(std::make_unique<TClubContentCommand>(*this, competition, std::move(before), text));
  for (const TAqnObject *club : changed)
    Q_EMIT ClubChanged(club);
}

bool TMeetSession::ChangeClub(TAqnObject &club, TStep kind, const std::function<QString()> &name,
                              const TEdit &edit)
{
  // The copy comes before edit; name runs only after a successful edit, so NewPerson can name the
  // person the edit made.
  auto before = ClubsBefore({&club});
  if (!edit())
    return false;
  RecordClubs(std::move(before), StepText(kind, name()));
  return true;
}

TAqnObject *TMeetSession::NewClub(TAqnAbstractObject &clubs, const TElementEdit &fill)
{
  const int competition = CompetitionOf(clubs);
  GVK_ASSERT(competition >= 0, "The clubs are in no competition!", "meet");
  // The club is in CLUBS while fill runs on it, and taken out again when fill refuses or throws.
  TAqnObject *club = clubs.Add(std::make_unique<TAqnObject>(aqtCLUB));
  if (!FilledOrRemoved(clubs, *club, fill))
    return nullptr;
  // The club gets its PERSONS collection as AddClub's does; being new, it has no persons to index.
  club->ChildCollection(aqtPERSONS);
  // Pushed after the club is in place, so the step's first redo does nothing and its undo takes
  // the club out; the name is read after fill.
  Push(std::make_unique<TClubListCommand>(*this, competition, clubs, *club,
                                          StepText(TStep::NewClub, club->GetText(aqtNAME))));
  Q_EMIT ClubListChanged(competition);
  NotifyRestored(competition, club);
  return club;
}

TAqnObject *TMeetSession::AddClub(TAqnAbstractObject &clubs, std::unique_ptr<TAqnObject> made)
{
  TAqnObject *club = clubs.Add(std::move(made));
  club->ChildCollection(aqtPERSONS);
  const int competition = CompetitionOf(clubs);
  // A club made elsewhere may bring persons: their ids enter the competition's index before the
  // step.
  FDocument.IndexClubPersons(competition, *club);
  Push(std::make_unique<TClubListCommand>(*this, competition, clubs, *club,
                                          StepText(TStep::PickClub, club->GetText(aqtNAME))));
  Q_EMIT ClubListChanged(competition);
  NotifyRestored(competition, club);
  return club;
}

bool TMeetSession::EditClub(TAqnObject &club, const TEdit &edit)
{
  return ChangeClub(
      club, TStep::EditClub, [&club] { return club.GetText(aqtNAME); }, edit);
}

void TMeetSession::DeleteClub(TAqnObject &club)
{
  // Views let go of the club before its persons leave the index and the club leaves CLUBS.
  Q_EMIT ClubAboutToChange(&club);
  TAqnAbstractObject &clubs = *club.Parent();
  const int competition = CompetitionOf(clubs);
  const int position = clubs.IndexOfChild(&club);
  const QString text = StepText(TStep::DeleteClub, club.GetText(aqtNAME));
  FDocument.UnindexClubPersons(competition, club);
  // Ownership passes to the step, which puts the club back at position on undo.
  std::unique_ptr<TAqnAbstractElement> held = clubs.Take(&club);
  Push(std::make_unique<TClubListCommand>(*this, competition, clubs, std::move(held), position,
                                          text));
  Q_EMIT ClubListChanged(competition);
  // The club beside it is shown, or none when the list is empty.
  const int count = clubs.Count();
  const TAqnAbstractElement *next =
      count == 0 ? nullptr : clubs.Items(std::min(position, count - 1));
  NotifyRestored(competition,
                 next && next->Tag == aqtCLUB ? static_cast<const TAqnObject *>(next) : nullptr);
}

TAqnObject *TMeetSession::NewPerson(TAqnObject &club, TStep kind, const TElementEdit &fill)
{
  const int competition = CompetitionOf(club);
  GVK_ASSERT(competition >= 0, "The club is in no competition!", "meet");
  TAqnObject *person = nullptr;
  // person starts null and is set inside the edit; the name lambda reads it only once the edit has
  // returned true.
  ChangeClub(
      club, kind, [this, &person] { return PersonText(*person, false, FNameDisplay); },
      [&] {
        TAqnAbstractObject &persons = club.ChildCollection(aqtPERSONS);
        person = persons.Add(std::make_unique<TAqnObject>(aqtPERSON));
        if (!FilledOrRemoved(persons, *person, fill)) {
          person = nullptr;
          return false;
        }
        // Only a filled person enters the index, where it gets the competition's next id.
        FDocument.AddPerson(competition, *person);
        return true;
      });
  return person;
}

bool TMeetSession::EditPerson(TAqnObject &club, TAqnObject &person, const TEdit &edit)
{
  return ChangeClub(
      club, TStep::EditPerson, [this, &person] { return PersonText(person, false, FNameDisplay); },
      edit);
}

void TMeetSession::DeletePerson(TAqnObject &club, TAqnObject &person)
{
  Q_EMIT ClubAboutToChange(&club);
  // The name is read before the edit, since the person leaves PERSONS inside it.
  const QString name = PersonText(person, false, FNameDisplay);
  ChangeClub(
      club, TStep::DeletePerson, [&name] { return name; },
      [&] {
        // The id is read while the person is still in the tree.
        const int id = person.Id;
        FDocument.RemovePersonId(CompetitionOf(club), id);
        club.ChildCollection(aqtPERSONS).Remove(&person);
        // A person made here has no id yet, and id 0 names no relay position.
        if (id != 0)
          RemovePersonFromRelays(club, id);
        // A deletion always counts as a change, so it is always a step.
        return true;
      });
}

bool TMeetSession::EditEntries(TAqnObject &club, TAqnObject &person, const TEdit &edit)
{
  // Named before the edit, so the step keeps the person's name even if the edit changes it.
  const QString name = PersonText(person, false, FNameDisplay);
  return ChangeClub(
      club, TStep::EditEntries, [&name] { return name; }, edit);
}

bool TMeetSession::EditRelays(TAqnObject &club, const std::function<bool(TAqnCollection &)> &edit)
{
  const QString name = club.GetText(aqtNAME);
  // The copy is taken before the relays collection is made: an undo leaves no empty one.
  return ChangeClub(
      club, TStep::EditRelays, [&name] { return name; },
      [&] {
        // A RELAYS child of another kind ends the edit with false, and nothing is recorded.
        auto *relays = dynamic_cast<TAqnCollection *>(&club.ChildCollection(aqtRELAYS));
        if (!relays)
          return false;
        const bool accepted = edit(*relays);
        // RELAYS is removed once empty, whether edit emptied it or found it newly made, so no
        // empty collection stays in the club.
        if (relays->Count() == 0)
          club.Remove(relays);
        return accepted;
      });
}

TImportSummary TMeetSession::ImportAthletes(TAqnObject &club, const TAthleteImport &athletes,
                                            const std::function<void(const TAthleteRow &)> &skipped)
{
  const QString name = club.GetText(aqtNAME);
  const int competition = CompetitionOf(club);
  TImportSummary summary;
  ChangeClub(
      club, TStep::ImportAthletes, [&name] { return name; },
      [&] {
        // New persons get their ids as a new person gets it.
        summary = athletes.Apply(
            club, [&](TAqnObject &person) { FDocument.AddPerson(competition, person); }, skipped);
        // Only added or updated rows make a step; a table whose rows were all skipped leaves
        // nothing to undo.
        return summary.Added + summary.Updated > 0;
      });
  return summary;
}

TFillSummary TMeetSession::FillEntryTimes(TAqnObject &competition, const TTimesStore &store,
                                          const TFillOptions &options)
{
  std::vector<TAqnObject *> clubs;
  // Only the clubs the options include are copied and can be filled.
  for (TAqnObject *club : competition.Members(aqtCLUBS))
    if (options.Includes(*club))
      clubs.push_back(club);
  // Every included club is copied before filling, as which ones change is known only afterwards.
  auto before = ClubsBefore(clubs);
  QSet<const TAqnObject *> changed;
  const TFillSummary summary =
      ::FillEntryTimes(FDocument, competition, store, options,
                       [&changed](TAqnObject &entry, const QString &, const QString &) {
                         // Each filled entry marks the club it stands in.
                         changed.insert(static_cast<const TAqnObject *>(entry.Ancestor(aqtCLUB)));
                       });
  // Only a change is a step to undo, and only the clubs it changed are in it.
  std::erase_if(before, [&changed](const auto &state) { return !changed.contains(state.Club); });
  // Example: times filled in one club name the step after that club; in two or more, after the
  // competition.
  const QString name =
      before.size() == 1 ? before.front().Club->GetText(aqtNAME) : competition.GetText(aqtNAME);
  // With no club changed, before is empty and RecordClubs records nothing.
  RecordClubs(std::move(before), StepText(TStep::FillTimes, name));
  return summary;
}
