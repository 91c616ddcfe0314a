#include "meet/undoStack.h"

TUndoStack::TUndoStack(QObject *parent) : QObject(parent)
{
}

// The steps may point into a tree that their owner frees after this: they go first, in the
// order they were made undone (newest first), as a tree would see them leave.
TUndoStack::~TUndoStack()
{
  DropSteps();
}

void TUndoStack::DropSteps()
{
  while (!FSteps.empty())
    FSteps.pop_back();
}

void TUndoStack::Push(std::unique_ptr<TUndoStep> step)
{
  step->Redo();
  const bool wasClean = IsClean();
  // The steps undone before are no longer reachable, and neither is a clean state among them.
  FSteps.erase(FSteps.begin() + FIndex, FSteps.end());
  int cleanIndex = FCleanIndex > FIndex ? -1 : FCleanIndex;
  FSteps.push_back(std::move(step));
  if (FLimit > 0 && Count() > FLimit) {
    const int dropped = Count() - FLimit;
    FSteps.erase(FSteps.begin(), FSteps.begin() + dropped);
    cleanIndex = cleanIndex < dropped ? -1 : cleanIndex - dropped;
  }
  // The position moved even where the oldest step went and its number stayed.
  FIndex = Count();
  FCleanIndex = cleanIndex;
  Announce(wasClean, true);
}

void TUndoStack::Undo()
{
  if (!CanUndo())
    return;
  FSteps[FIndex - 1]->Undo();
  Move(FIndex - 1, FCleanIndex);
}

void TUndoStack::Redo()
{
  if (!CanRedo())
    return;
  FSteps[FIndex]->Redo();
  Move(FIndex + 1, FCleanIndex);
}

void TUndoStack::Clear()
{
  DropSteps();
  Move(0, 0);
}

QString TUndoStack::UndoText() const
{
  return CanUndo() ? FSteps[FIndex - 1]->Text() : QString();
}

QString TUndoStack::RedoText() const
{
  return CanRedo() ? FSteps[FIndex]->Text() : QString();
}

const TUndoStep *TUndoStack::Step(int index) const
{
  return index >= 0 && index < Count() ? FSteps[index].get() : nullptr;
}

void TUndoStack::SetClean()
{
  Move(FIndex, FIndex);
}

void TUndoStack::ResetClean()
{
  Move(FIndex, -1);
}

void TUndoStack::Move(int index, int cleanIndex)
{
  const bool wasClean = IsClean();
  const bool indexChanged = index != FIndex;
  FIndex = index;
  FCleanIndex = cleanIndex;
  Announce(wasClean, indexChanged);
}

void TUndoStack::Announce(bool wasClean, bool indexChanged)
{
  if (indexChanged)
    Q_EMIT IndexChanged(FIndex);
  if (IsClean() != wasClean)
    Q_EMIT CleanChanged(IsClean());
}
