// The undo history: where undo and redo lead, which position is clean (the saved file), and
// what the window hears about it.
#include "meet/undoStack.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

// A step that writes what it does into a shared journal, so the order of the calls shows.
class TJournalStep : public TUndoStep
{
public:
  TJournalStep(const QString &name, QStringList &journal) : TUndoStep(name), FJournal(journal) {}
  ~TJournalStep() override { FJournal << QStringLiteral("drop ") + Text(); }
  void Undo() override { FJournal << QStringLiteral("undo ") + Text(); }
  void Redo() override { FJournal << QStringLiteral("redo ") + Text(); }

private:
  QStringList &FJournal;
};

struct TStackCase
{
  const char *Name;
  int Limit;
  // p<name>: push, u: undo, r: redo, s: set clean, x: reset clean, c: clear
  const char *Actions;
  int Index;
  int Count;
  bool Clean;
  const char *UndoText;
  const char *RedoText;
};

class UndoStack : public ::testing::TestWithParam<TStackCase>
{
};

TEST_P(UndoStack, LeadsToThePositionAndCleanState)
{
  const TStackCase &c = GetParam();
  QStringList journal;
  TUndoStack stack;
  stack.SetUndoLimit(c.Limit);
  int cleanSignals = 0;
  bool lastClean = true;
  QObject::connect(&stack, &TUndoStack::CleanChanged, [&](bool clean) {
    ++cleanSignals;
    lastClean = clean;
  });
  for (const QString &action : QString::fromLatin1(c.Actions).split(QLatin1Char(' '))) {
    switch (action.at(0).toLatin1()) {
    case 'p':
      stack.Push(std::make_unique<TJournalStep>(action.mid(1), journal));
      break;
    case 'u':
      stack.Undo();
      break;
    case 'r':
      stack.Redo();
      break;
    case 's':
      stack.SetClean();
      break;
    case 'x':
      stack.ResetClean();
      break;
    case 'c':
      stack.Clear();
      break;
    }
  }
  EXPECT_EQ(stack.Index(), c.Index);
  EXPECT_EQ(stack.Count(), c.Count);
  EXPECT_EQ(stack.IsClean(), c.Clean);
  EXPECT_EQ(stack.UndoText(), QLatin1String(c.UndoText));
  EXPECT_EQ(stack.RedoText(), QLatin1String(c.RedoText));
  EXPECT_EQ(stack.CanUndo(), *c.UndoText != 0);
  EXPECT_EQ(stack.CanRedo(), *c.RedoText != 0);
  // Every change of the clean state was said, and the last one said is the state now.
  if (cleanSignals > 0)
    EXPECT_EQ(lastClean, stack.IsClean());
  else
    EXPECT_TRUE(stack.IsClean());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UndoStack,
    ::testing::Values(
        TStackCase{"pushed", 0, "pa pb", 2, 2, false, "b", ""},
        TStackCase{"undoneToTheStart", 0, "pa pb u u u", 0, 2, true, "", "a"},
        TStackCase{"redonePastTheEnd", 0, "pa u r r", 1, 1, false, "a", ""},
        TStackCase{"savedThenChanged", 0, "pa s pb", 2, 2, false, "b", ""},
        TStackCase{"savedChangedAndUndone", 0, "pa s pb u", 1, 2, true, "a", "b"},
        // A push after undo drops the undone steps, and a saved state among them.
        TStackCase{"newStepDropsUndone", 0, "pa pb s u pc", 2, 2, false, "c", ""},
        TStackCase{"newStepDropsUndoneSavedForGood", 0, "pa pb s u pc u r", 2, 2, false, "c", ""},
        // The oldest steps go beyond the limit; a saved state that went with them is gone.
        TStackCase{"limitDropsTheOldest", 2, "pa pb pc", 2, 2, false, "c", ""},
        TStackCase{"limitDropsTheSavedState", 2, "s pa pb pc u u", 0, 2, false, "", "b"},
        TStackCase{"limitKeepsALaterSavedState", 2, "pa pb s pc u", 1, 2, true, "b", "c"},
        // Recovered entries differ from every saved state.
        TStackCase{"resetCleanNeverComesBack", 0, "pa x u r", 1, 1, false, "a", ""},
        TStackCase{"clearIsClean", 0, "pa pb x c", 0, 0, true, "", ""}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(UndoStackSteps, RunInOrderAndGoWhenNoLongerReachable)
{
  QStringList journal;
  {
    TUndoStack stack;
    stack.SetUndoLimit(2);
    stack.Push(std::make_unique<TJournalStep>(QStringLiteral("a"), journal));
    stack.Push(std::make_unique<TJournalStep>(QStringLiteral("b"), journal));
    stack.Undo();
    stack.Push(std::make_unique<TJournalStep>(QStringLiteral("c"), journal));
    stack.Push(std::make_unique<TJournalStep>(QStringLiteral("d"), journal));
  }
  // A pushed step is carried out by its redo; the newest steps go first at the end.
  EXPECT_EQ(journal, QStringList({"redo a", "redo b", "undo b", "redo c", "drop b", "redo d",
                                  "drop a", "drop d", "drop c"}));
}

TEST(UndoStackSteps, TheIndexSignalFollowsEveryMove)
{
  TUndoStack stack;
  stack.SetUndoLimit(1);
  QList<int> indexes;
  QObject::connect(&stack, &TUndoStack::IndexChanged, [&](int index) { indexes << index; });
  stack.Push(std::make_unique<TUndoStep>(QStringLiteral("a")));
  // At the limit the index stays 1, but the step it names changed: the window must hear it.
  stack.Push(std::make_unique<TUndoStep>(QStringLiteral("b")));
  stack.Undo();
  stack.Undo(); // nothing to undo: no signal
  stack.Redo();
  stack.Clear();
  EXPECT_EQ(indexes, QList<int>({1, 1, 0, 1, 0}));
}

} // namespace
