#pragma once
// The undo history of a meet: named steps, the position among them, and the position that
// matches the saved file (the clean state). Qt's own undo stack lives in Qt Gui; the meet
// library stays free of it so that the command line and the tests need no GUI library.
#include <QObject>
#include <QString>
#include <memory>
#include <vector>

class TUndoStep
{
public:
  explicit TUndoStep(QString text = {}) : FText(std::move(text)) {}
  virtual ~TUndoStep() = default;
  TUndoStep(const TUndoStep &) = delete;
  TUndoStep &operator=(const TUndoStep &) = delete;

  virtual void Undo() {}
  virtual void Redo() {}
  const QString &Text() const { return FText; }
  void SetText(const QString &text) { FText = text; }

private:
  QString FText;
};

class TUndoStack : public QObject
{
  Q_OBJECT

public:
  explicit TUndoStack(QObject *parent = nullptr);
  ~TUndoStack() override;

  // Runs the step's Redo and makes it the newest; steps undone before are dropped, and the
  // oldest go when there are more than the limit (0: no limit).
  void Push(std::unique_ptr<TUndoStep> step);
  void Undo();
  void Redo();
  // Drops every step; the stack is clean.
  void Clear();

  bool CanUndo() const { return FIndex > 0; }
  bool CanRedo() const { return FIndex < Count(); }
  QString UndoText() const;
  QString RedoText() const;
  int Count() const { return static_cast<int>(FSteps.size()); }
  int Index() const { return FIndex; }
  const TUndoStep *Step(int index) const;

  void SetUndoLimit(int limit) { FLimit = limit; }
  int UndoLimit() const { return FLimit; }

  // Clean: the position is the one marked by SetClean. ResetClean marks no position, so
  // that no undo or redo comes back to clean (the meet differs from every saved state).
  bool IsClean() const { return FCleanIndex == FIndex; }
  void SetClean();
  void ResetClean();

Q_SIGNALS:
  void IndexChanged(int index);
  void CleanChanged(bool clean);

private:
  // Sets the position and the clean mark and says what changed.
  void Move(int index, int cleanIndex);
  void Announce(bool wasClean, bool indexChanged);
  void DropSteps();

  std::vector<std::unique_ptr<TUndoStep>> FSteps;
  int FIndex = 0;
  int FCleanIndex = 0; // -1: no position is clean
  int FLimit = 0;
};
