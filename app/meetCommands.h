#pragma once
// The undo steps of the editing commands. Every step keeps one side of a change and swaps
// it with the tree at undo and redo; it never copies the whole meet.
//
// A step is pushed after the change was made (a dialog edited the tree in place): its
// first redo does nothing. Element pointers stay valid across steps, because a step moves
// elements in and out of the tree instead of rebuilding them.
#include "format/aqnElements.h"

#include <QUndoCommand>
#include <memory>

class TMeetSession;

class TMeetCommand : public QUndoCommand
{
public:
  // The club the step changes (its content, or the club itself added or removed).
  virtual const TAqnObject *ChangedClub() const = 0;

protected:
  TMeetCommand(TMeetSession &session, const QString &text);
  // The club shown after the step (null for none) in the step's competition.
  void Restored(const TAqnObject *club);

  TMeetSession &FSession;
  const int FCompetition; // the competition selected when the step was made
  bool FFirstRedo = true;
};

// A change inside one club: its own values, its persons with their entries, its relays.
// Made before the change with a copy of the club's children; the person ids of the club
// follow the swaps in the document's index.
class TClubContentCommand : public TMeetCommand
{
public:
  TClubContentCommand(TMeetSession &session, TAqnObject &club, const QString &text);
  const TAqnObject *ChangedClub() const override { return &FClub; }
  void undo() override;
  void redo() override;

private:
  void Swap();
  TAqnObject &FClub;
  TAqnAbstractObject::TChildren FOtherState; // the children the club does not hold now
};

// A club added to or removed from the competition's CLUBS; the step carries it out.
class TClubListCommand : public TMeetCommand
{
public:
  enum class TKind
  {
    Add,
    Remove
  };
  // For Add, `club` is detached (the step takes it); for Remove it is in `clubs`.
  TClubListCommand(TMeetSession &session, TAqnAbstractObject &clubs,
                   std::unique_ptr<TAqnAbstractElement> club, int position, const QString &text);
  TClubListCommand(TMeetSession &session, TAqnAbstractObject &clubs, TAqnObject &club,
                   const QString &text);
  const TAqnObject *ChangedClub() const override { return FClub; }
  void undo() override;
  void redo() override;

private:
  void Insert();
  void Take();
  TAqnAbstractObject &FClubs;
  TAqnObject *FClub;
  int FPosition;
  TKind FKind;
  std::unique_ptr<TAqnAbstractElement> FHeld; // the club while it is not in the tree
};
