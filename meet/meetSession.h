#pragma once
// TMeetSession, the open meet as a document: the TAquon with its tree, the file it came from
// and goes to, the undo stack of the editing commands, whether there are unsaved changes
// (the undo stack's clean state) and the recovery copy that follows them. No widgets: the
// main window shows a session and binds its commands to it.
#include "format/aqnParser.h"
#include "format/aquon.h"
#include "format/meetTexts.h"
#include "meet/meetCommands.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <functional>
#include <memory>

class QTimer;
class TAqnCollection;
class TAqnTreeDisposal;
class TAthleteImport;
class TTimesStore;
struct TAthleteRow;
struct TFillOptions;
struct TFillSummary;
struct TImportSummary;
class TRecoveryCopy;
class TUndoStack;
class TUndoStep;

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
  TUndoStack &UndoStack() { return *FUndoStack; }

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

  // ---- Changes of the meet (meetEdits.cpp). Each is one step of the undo history, named
  // for the Edit menu. An edit function changes the tree in place (a dialog on what the
  // session hands it) and says whether it changed anything; nothing is recorded when not.
  using TEdit = std::function<bool()>;
  using TElementEdit = std::function<bool(TAqnObject &)>;

  // A club at the end of the competition's CLUBS, filled by `fill`; null when refused.
  TAqnObject *NewClub(TAqnAbstractObject &clubs, const TElementEdit &fill);
  // A club made elsewhere (a copy from the base data) at the end of CLUBS.
  TAqnObject *AddClub(TAqnAbstractObject &clubs, std::unique_ptr<TAqnObject> club);
  bool EditClub(TAqnObject &club, const TEdit &edit);
  void DeleteClub(TAqnObject &club);
  // A person at the end of the club's PERSONS, filled by `fill` (kind NewPerson or
  // PickPerson), with the competition's next id; null when refused.
  TAqnObject *NewPerson(TAqnObject &club, TStep kind, const TElementEdit &fill);
  bool EditPerson(TAqnObject &club, TAqnObject &person, const TEdit &edit);
  // The person leaves the club, the index and every relay position of the club.
  void DeletePerson(TAqnObject &club, TAqnObject &person);
  bool EditEntries(TAqnObject &club, TAqnObject &person, const TEdit &edit);
  // `edit` gets the club's RELAYS (made when there is none, and gone again when empty).
  bool EditRelays(TAqnObject &club, const std::function<bool(TAqnCollection &)> &edit);
  // The rows of the table written into the club (new persons get their ids); a step when a
  // row was taken. skipped is called for each row not taken.
  TImportSummary ImportAthletes(TAqnObject &club, const TAthleteImport &athletes,
                                const std::function<void(const TAthleteRow &)> &skipped = {});
  // Entry times from the store (FillEntryTimes) in the clubs the options name: one step for
  // all the clubs whose times changed.
  TFillSummary FillEntryTimes(TAqnObject &competition, const TTimesStore &store,
                              const TFillOptions &options);

  // How names are shown in the steps' names and by the views of this session.
  const TNameDisplay &NameDisplay() const { return FNameDisplay; }
  void SetNameDisplay(const TNameDisplay &display);

  // Takes a step whose change was made (a step's first redo does nothing).
  void Push(std::unique_ptr<TUndoStep> step);
  // A club changed by a step since the meet was opened; with a null club, whether any was.
  // Entries recovered from a copy count as changes of every club.
  bool HasChangedSinceOpened(const TAqnObject *club) const;
  // Undo and redo put the tree back at this competition and club: the window shows them.
  void NotifyRestored(int competition, const TAqnObject *club);
  // Undo and redo say what they change, as the changes do (the signals below).
  void NotifyClubAboutToChange(const TAqnObject &club);
  void NotifyClubChanged(const TAqnObject &club);
  void NotifyClubListChanged(int competition);

  // The recovery copy waits while this says no (a dialog may be editing the tree).
  void SetRecoveryAllowed(std::function<bool()> allowed) { FRecoveryAllowed = std::move(allowed); }
  QString RecoveryCopyFileName() const;
  // Writes the copy now when there are unsaved changes (the timer does it after changes).
  void WriteRecoveryCopy();

Q_SIGNALS:
  // A change (or its undo or redo) is about to take persons or the club out of the tree: a
  // view that holds pointers into the club lets go of them. Null: the meet is closing, and
  // every club goes.
  void ClubAboutToChange(const TAqnObject *club);
  // A change of the club's content (its values, persons, entries, relays) was made, done
  // again or undone.
  void ClubChanged(const TAqnObject *club);
  // A club was added to or removed from the competition's list (or that was undone).
  void ClubListChanged(int competition);
  void ModifiedChanged(bool modified);
  void FileNameChanged(const QString &fileName);
  void Restored(int competition, const TAqnObject *club);
  // The name display choices changed: views show (and order) names again.
  void NameDisplayChanged();
  // The copy could not be written; editing goes on.
  void RecoveryFailed(const QString &message);

private:
  // One step over the clubs' content: copies their children, runs edit, and records the
  // copies as the step when edit changed something.
  static std::vector<TClubContentCommand::TClubState>
  ClubsBefore(const std::vector<TAqnObject *> &clubs);
  void RecordClubs(std::vector<TClubContentCommand::TClubState> before, const QString &text);
  // Copies the club's children, runs edit, and records the copy as a step named after what
  // name says once the edit is done, when edit changed something.
  bool ChangeClub(TAqnObject &club, TStep kind, const std::function<QString()> &name,
                  const TEdit &edit);
  int CompetitionOf(const TAqnAbstractElement &element) const;
  // The meet was written by this program, and its file and folder can take the save.
  static bool IsOwnWritableFile(const TAquon &document, const QString &path);
  void CleanChanged(bool clean);
  void SetFileName(const QString &fileName, const QString &saveTarget);

  TAquon FDocument;
  QString FFileName;
  QString FSaveTarget;
  TUndoStack *FUndoStack = nullptr;   // child of this session
  QTimer *FRecoveryTimer = nullptr;   // child of this session
  bool FModifiedWithoutSteps = false; // recovered entries, not yet saved
  bool FAllChangedSinceOpened = false;
  QSet<const TAqnObject *> FChangedClubs; // by the steps since the meet was opened
  bool FLastModified = false;
  TNameDisplay FNameDisplay;
  bool FSaving = false;
  std::function<bool()> FRecoveryAllowed;
  std::unique_ptr<TRecoveryCopy> FRecovery;
  // Trees of closed meets, freed on a worker thread; the session's end waits for them.
  std::unique_ptr<TAqnTreeDisposal> FClosedTrees;
};

// Takes the person out of every relay POSITION of the club; the relay entries stay.
void RemovePersonFromRelays(TAqnAbstractObject &club, int personId);
