/*
 * Undo steps that exchange held state with the tree instead of copying the meet back. TMeetCommand
 * sends both Undo and Redo to Swap, except the first Redo, because the session pushes a step only
 * after its change is made. TClubContentCommand swaps each club's children with a held set,
 * keeping the document's person index and the session's views in step around every swap.
 * TClubListCommand moves one club between CLUBS and its own FHeld, so successive Swaps alternate
 * between taking it out and putting it back.
 */
#include "meet/meetCommands.h"

#include "foundation/gvkLanguage.h"
#include "meet/meetSession.h"

#include <utility>

QString StepText(TStep step, const QString &name)
{
  return FormatLanguageText(GetLanguage().GetText(TextE::CommandNames, int(step)),
                            {name.trimmed()});
}

TMeetCommand::TMeetCommand(TMeetSession &session, int competition, const QString &text)
    : TUndoStep(text), FSession(session), FCompetition(competition)
{
}

void TMeetCommand::Undo()
{
  Swap();
}

void TMeetCommand::Redo()
{
  // Recorded after the change: the tree already is as the first redo would leave it.
  if (std::exchange(FFirstRedo, false))
    return;
  Swap();
}

TClubContentCommand::TClubContentCommand(TMeetSession &session, int competition,
                                         std::vector<TClubState> clubs, const QString &text)
    : TMeetCommand(session, competition, text), FClubs(std::move(clubs))
{
}

const TAqnObject *TClubContentCommand::ChangedClub() const
{
  // Only a single club is named; with several, Push counts the step as a change of every club.
  return FClubs.size() == 1 ? FClubs.front().Club : nullptr;
}

void TClubContentCommand::Swap()
{
  TAquon &document = FSession.Document();
  for (TClubState &state : FClubs) {
    // Views are told first, while the old persons still stand; their ids leave the index before
    // the swap and the new children's ids enter it after, so the index always matches the children
    // the club holds.
    FSession.NotifyClubAboutToChange(*state.Club);
    document.UnindexClubPersons(FCompetition, *state.Club);
    state.Club->SwapChildren(state.Other);
    document.IndexClubPersons(FCompetition, *state.Club);
    FSession.NotifyClubChanged(*state.Club);
  }
  FSession.NotifyRestored(FCompetition, ChangedClub());
}

TClubListCommand::TClubListCommand(TMeetSession &session, int competition,
                                   TAqnAbstractObject &clubs, TAqnObject &club, const QString &text)
    : TMeetCommand(session, competition, text), FClubs(clubs), FClub(&club),
      FPosition(clubs.IndexOfChild(&club))
{
}

TClubListCommand::TClubListCommand(TMeetSession &session, int competition,
                                   TAqnAbstractObject &clubs,
                                   std::unique_ptr<TAqnAbstractElement> club, int position,
                                   const QString &text)
    : TMeetCommand(session, competition, text), FClubs(clubs),
      FClub(static_cast<TAqnObject *>(club.get())), FPosition(position), FHeld(std::move(club))
{
}

void TClubListCommand::Swap()
{
  TAquon &document = FSession.Document();
  if (FHeld) {
    FClubs.Insert(FPosition, std::move(FHeld));
    document.IndexClubPersons(FCompetition, *FClub);
    FSession.NotifyClubListChanged(FCompetition);
    FSession.NotifyRestored(FCompetition, FClub);
    return;
  }
  FSession.NotifyClubAboutToChange(*FClub);
  document.UnindexClubPersons(FCompetition, *FClub);
  FHeld = FClubs.Take(FClub);
  FSession.NotifyClubListChanged(FCompetition);
  // The club beside it is shown, or none when the list is empty.
  const int count = FClubs.Count();
  // Example: a club removed from position 3 of four leaves three, so min(3, 2) shows the new last
  // club.
  const TAqnAbstractElement *next =
      count == 0 ? nullptr : FClubs.Items(std::min(FPosition, count - 1));
  FSession.NotifyRestored(
      FCompetition, next && next->Tag == aqtCLUB ? static_cast<const TAqnObject *>(next) : nullptr);
}
