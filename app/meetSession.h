#pragma once
// TMeetSession, the open meet as a document: the TAquon with its tree, the file it came from
// and goes to, the undo stack of the editing commands, whether there are unsaved changes
// (the undo stack's clean state) and the recovery copy that follows them. No widgets: the
// main window shows a session and binds its commands to it.
#include "format/aqnParser.h"
#include "format/aquon.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
class QUndoCommand;
class QUndoStack;
class TAqnTreeDisposal;
class TRecoveryCopy;

class TMeetSession : public QObject
{
  Q_OBJECT

public:
  // Steps kept for undo; the oldest go first. A step holds one club's content as it was
  // before the step (or a deleted club), never the whole meet: about 0.2 MB for a club of
  // 100 swimmers with their entries (windowBench), 20 MB for a hundred such steps.
  static constexpr int UndoLimit = 100;
  // The recovery copy is written this long after the last change.
  static constexpr int RecoveryDelayMs = 3000;

  explicit TMeetSession(QObject *parent = nullptr);
  ~TMeetSession() override;

  TAquon &Document() { return FDocument; }
  const TAquon &Document() const { return FDocument; }
  bool IsOpen() const { return FDocument.Root() != nullptr; }
  // The file the meet was opened from or last saved to (full path); empty when none.
  const QString &FileName() const { return FFileName; }
  // Save writes here without asking: the file this session last saved; empty until then.
  const QString &SaveTarget() const { return FSaveTarget; }
  // Unsaved changes: the undo stack is away from the state last saved or opened.
  bool IsModified() const;
  QUndoStack &UndoStack() { return *FUndoStack; }

  // Replaces the meet by the file's (through the shared open path). The caller shows the
  // document's errors and calls Close when it refuses the file.
  void Open(const QString &fileName, const TAqnProgress &progress = {},
            const std::function<void()> &indexing = {});
  // Saves the whole meet to exactly fileName (format by its extension); throws EGvkError
  // when it cannot be written, and the meet stays modified then.
  void Save(const QString &fileName, const TAqnProgress &progress = {});
  // Drops the meet, its steps and its recovery copy; the tree is freed on a worker thread.
  void Close();
  // The meet opened from a left recovery copy (claimed before it was opened): it belongs to
  // the original file, is modified, and the copy becomes this session's.
  void AdoptRecovered(std::unique_ptr<TRecoveryCopy> copy, const QString &originalFile);

  // Takes the step (already carried out by the caller or carried out by its redo).
  void Push(QUndoCommand *command);
  // A club changed by a step since the meet was opened; with a null club, whether any was.
  // Entries recovered from a copy count as changes of every club.
  bool HasChangedSinceOpened(const TAqnObject *club) const;
  // Undo and redo put the tree back at this competition and club: the window shows them.
  void NotifyRestored(int competition, const TAqnObject *club);

  // The recovery copy waits while this says no (a dialog may be editing the tree).
  void SetRecoveryAllowed(std::function<bool()> allowed) { FRecoveryAllowed = std::move(allowed); }
  QString RecoveryCopyFileName() const;
  // Writes the copy now when there are unsaved changes (the timer does it after changes).
  void WriteRecoveryCopy();

Q_SIGNALS:
  void ModifiedChanged(bool modified);
  void FileNameChanged(const QString &fileName);
  void Restored(int competition, const TAqnObject *club);
  // The copy could not be written; editing goes on.
  void RecoveryFailed(const QString &message);

private:
  // The meet was written by this program, and its file and folder can take the save.
  static bool IsOwnWritableFile(const TAquon &document, const QString &path);
  void CleanChanged(bool clean);
  void SetFileName(const QString &fileName, const QString &saveTarget);

  TAquon FDocument;
  QString FFileName;
  QString FSaveTarget;
  QUndoStack *FUndoStack = nullptr;   // child of this session
  QTimer *FRecoveryTimer = nullptr;   // child of this session
  bool FModifiedWithoutSteps = false; // recovered entries, not yet saved
  bool FAllChangedSinceOpened = false;
  QSet<const TAqnObject *> FChangedClubs; // by the steps since the meet was opened
  bool FLastModified = false;
  bool FSaving = false;
  std::function<bool()> FRecoveryAllowed;
  std::unique_ptr<TRecoveryCopy> FRecovery;
  // Trees of closed meets, freed on a worker thread; the session's end waits for them.
  std::unique_ptr<TAqnTreeDisposal> FClosedTrees;
};
