/*
 * Undo steps that exchange a club's state with the document instead of copying the meet.
 * TClubContentCommand copies the club's children when it is made, before the edit, and each undo
 * or redo swaps that copy with the live children. Its first redo is skipped because the change is
 * already in place. TClubListCommand moves a club between the CLUBS list and FHeld and carries out
 * its change on its first redo. Every exchange ends with Restored, which passes the competition
 * recorded at construction to the session.
 */
#include "app/meetCommands.h"

#include "app/meetSession.h"

TMeetCommand::TMeetCommand(TMeetSession &session, const QString &text)
    : QUndoCommand(text), FSession(session), FCompetition(session.Document().CompetitionIndex())
{
}

void TMeetCommand::Restored(const TAqnObject *club)
{
  FSession.NotifyRestored(FCompetition, club);
}

TClubContentCommand::TClubContentCommand(TMeetSession &session, TAqnObject &club,
                                         const QString &text)
    : TMeetCommand(session, text), FClub(club)
{
  for (const auto &child : club.Children())
    FOtherState.push_back(CloneElement(*child));
}

void TClubContentCommand::Swap()
{
  TAquon &document = FSession.Document();
  // The persons are unindexed before the swap and indexed after it, so the document's index never
  // points at children the club no longer holds.
  document.UnindexClubPersons(FCompetition, FClub);
  FClub.SwapChildren(FOtherState);
  document.IndexClubPersons(FCompetition, FClub);
  Restored(&FClub);
}

void TClubContentCommand::undo()
{
  Swap();
}

void TClubContentCommand::redo()
{
  if (std::exchange(FFirstRedo, false))
    return;
  Swap();
}

TClubListCommand::TClubListCommand(TMeetSession &session, TAqnAbstractObject &clubs,
                                   std::unique_ptr<TAqnAbstractElement> club, int position,
                                   const QString &text)
    : TMeetCommand(session, text), FClubs(clubs), FClub(static_cast<TAqnObject *>(club.get())),
      FPosition(position), FKind(TKind::Add), FHeld(std::move(club))
{
}

TClubListCommand::TClubListCommand(TMeetSession &session, TAqnAbstractObject &clubs,
                                   TAqnObject &club, const QString &text)
    : TMeetCommand(session, text), FClubs(clubs), FClub(&club),
      FPosition(clubs.IndexOfChild(&club)), FKind(TKind::Remove)
{
}

void TClubListCommand::Insert()
{
  FClubs.Insert(FPosition, std::move(FHeld));
  FSession.Document().IndexClubPersons(FCompetition, *FClub);
  Restored(FClub);
}

void TClubListCommand::Take()
{
  FSession.Document().UnindexClubPersons(FCompetition, *FClub);
  FHeld = FClubs.Take(FClub);
  // The club beside it is shown, or none when the list is empty.
  const int count = FClubs.Count();
  // Picks the club now at the removed position, or the last one when the removed club was last:
  // removing position 3 of 4 leaves 3 clubs, and min(3, 2) picks index 2.
  const TAqnAbstractElement *next =
      count == 0 ? nullptr : FClubs.Items(std::min(FPosition, count - 1));
  Restored(next && next->Tag == aqtCLUB ? static_cast<const TAqnObject *>(next) : nullptr);
}

void TClubListCommand::undo()
{
  if (FKind == TKind::Add)
    Take();
  else
    Insert();
}

void TClubListCommand::redo()
{
  FFirstRedo = false;
  if (FKind == TKind::Add)
    Insert();
  else
    Take();
}
