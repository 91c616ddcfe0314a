#pragma once
// The undo steps of the meet's changes. One rule holds for every step: the session makes
// the change, then records the step, whose first redo therefore does nothing; undo and redo
// swap the state the step holds with the tree's. A step never copies the whole meet, and
// element pointers stay valid across steps, because a step moves elements in and out of
// the tree instead of rebuilding them.
#include "format/aqnElements.h"
#include "meet/undoStack.h"

#include <memory>
#include <vector>

class TMeetSession;

// The changes of the meet, named in the Edit menu; the numbers are the fields of the
// language text that names them.
enum class TStep
{
  NewClub = 1,
  PickClub,
  EditClub,
  DeleteClub,
  NewPerson,
  PickPerson,
  EditPerson,
  DeletePerson,
  EditEntries,
  EditRelays,
  ImportAthletes,
  FillTimes
};
// The name of a step as the Edit menu shows it, e.g. "delete swimmer Meyer Anna".
QString StepText(TStep step, const QString &name);

class TMeetCommand : public TUndoStep
{
public:
  // The club the step changes (its content, or the club itself added or removed); null
  // when it changes several.
  virtual const TAqnObject *ChangedClub() const = 0;
  void Undo() override;
  void Redo() override;

protected:
  TMeetCommand(TMeetSession &session, int competition, const QString &text);
  virtual void Swap() = 0;

  TMeetSession &FSession;
  const int FCompetition; // the competition the changed clubs are in

private:
  bool FFirstRedo = true;
};

// A change inside clubs: their own values, their persons with their entries, their relays.
// The session copies the clubs' children before the change (TClubsBefore) and hands the copy
// to the step after it; the person ids of the clubs follow the swaps in the document's index.
class TClubContentCommand : public TMeetCommand
{
public:
  struct TClubState
  {
    TAqnObject *Club;
    TAqnAbstractObject::TChildren Other; // the children the club does not hold now
  };
  TClubContentCommand(TMeetSession &session, int competition, std::vector<TClubState> clubs,
                      const QString &text);
  const TAqnObject *ChangedClub() const override;

private:
  void Swap() override;
  std::vector<TClubState> FClubs;
};

// A club added to or removed from a competition's CLUBS.
class TClubListCommand : public TMeetCommand
{
public:
  // Added: `club` is in `clubs`. Removed: the step holds `club`, which stood at `position`.
  TClubListCommand(TMeetSession &session, int competition, TAqnAbstractObject &clubs,
                   TAqnObject &club, const QString &text);
  TClubListCommand(TMeetSession &session, int competition, TAqnAbstractObject &clubs,
                   std::unique_ptr<TAqnAbstractElement> club, int position, const QString &text);
  const TAqnObject *ChangedClub() const override { return FClub; }

private:
  void Swap() override;
  TAqnAbstractObject &FClubs;
  TAqnObject *FClub;
  int FPosition;
  std::unique_ptr<TAqnAbstractElement> FHeld; // the club while it is not in the tree
};
