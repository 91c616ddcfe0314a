#pragma once
// An update of the program's folder, all or nothing across a kill or a power cut at any
// moment. The updater unpacks and checks the package into a staging folder beside the
// program's files (".quillet-update-XXXXXX", the same file system), and then:
//
//   1. CheckUpdateTargets: every staged file can take its place (no folder in the way, the
//      folders writable), so that nothing known can stop the roll-forward;
//   2. CommitUpdate: the staged files are written through to the disk, then the journal
//      ".quillet-update.journal" is written beside them in one step (a temporary file
//      synced and renamed, the folder synced). It names the staging folder and the files;
//      from the moment it exists the update is committed;
//   3. the roll-forward renames each staged file over the program's file (rename(2) replaces
//      the old file in one step, so no file is ever missing), makes the folders it needs, and
//      is idempotent: a file no longer in the staging folder is in place, so running it again
//      after a kill completes it;
//   4. the file system is synced, the journal removed, and the staging folder last.
//
// A kill before step 2 leaves the program's files untouched; the staging folder that no
// journal names is removed by the next FinishInterruptedUpdate, which the updater runs
// before anything else and the program at its start. Everything holds the folder's lock
// (flock on the folder itself), so that a program starting during an update waits for it
// and one process's recovery never takes another's staging folder.
#include <QString>
#include <QStringList>

// The template of a staging folder's name, for QTemporaryDir in the program's folder.
QString UpdateStagingTemplate();

// One process at a time updates or repairs a folder: an exclusive flock on the folder. A
// folder that cannot be locked (a file system without locks) is used without.
class TUpdateFolderLock
{
public:
  // Waits up to waitMs for another process to let go of the folder.
  TUpdateFolderLock(const QString &folder, int waitMs);
  ~TUpdateFolderLock();
  TUpdateFolderLock(const TUpdateFolderLock &) = delete;
  TUpdateFolderLock &operator=(const TUpdateFolderLock &) = delete;
  // False when another process held the folder all the time.
  bool Held() const { return FHeld; }

private:
  int FHandle = -1;
  bool FHeld = false;
};

// What finishing an interrupted update did.
struct TUpdateRecovery
{
  // A committed update was completed just now: files of the folder changed. False when its
  // completion failed (Problem), so a caller that starts again on it does so once.
  bool RolledForward = false;
  QString Problem; // empty when nothing of an update is left to do
};

// Finishes the update of folder whose journal exists, and removes what an update that was
// not committed left: staging folders that no journal names, a journal's temporary file, and
// the "*.quillet-old" files of the older updater (put back where the file itself is missing).
// Quick when there is nothing to do (one look at the folder). The caller holds the lock.
TUpdateRecovery FinishInterruptedUpdate(const QString &folder, const TUpdateFolderLock &lock);
// The same for the program's start: takes the folder's lock (waiting a few seconds for an
// updater that is at work) and is silent; a folder it cannot change is left as it is.
TUpdateRecovery FinishInterruptedUpdate(const QString &folder);

// Empty when each of files (paths relative to folder and to the staging folder) can be moved
// from the staging folder to its place in folder; otherwise why not. Nothing is changed.
QString CheckUpdateTargets(const QString &folder, const QString &staging, const QStringList &files);

struct TUpdateCommit
{
  bool Committed = false; // the journal exists: the update is completed now or at the next start
  QString Problem;        // empty when the update is complete
};

// Steps 2 to 4 above for the files staged in staging (a folder named by
// UpdateStagingTemplate() directly in folder). Not committed, nothing of folder was changed
// and the staging folder is the caller's to remove; committed, the staging folder belongs to
// the journal. The caller holds the lock.
TUpdateCommit CommitUpdate(const QString &folder, const QString &staging, const QStringList &files,
                           const TUpdateFolderLock &lock);
