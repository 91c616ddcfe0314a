#pragma once
// The recovery copy of a meet with unsaved changes: the document written to the data folder
// a few seconds after each change, with a side file naming the file it came from and when
// the copy was made, so the next start can offer the entries a crash would have lost.
//
// Every running program writes a copy of its own ("recovery-<time>-<process>") and holds a
// lock file beside it while it runs, so no other program takes, overwrites or removes it; a
// copy whose lock is free was left by a program that ended without removing it. The single
// "recovery.aqe" of earlier versions is offered as a left copy too.
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>

class QLockFile;
class TAqnObject;

struct TRecoveryInfo
{
  QString Base; // the copy's files without extension, in the data folder
  QString
      OriginalFile;  // the meet the changes belong to (its full path); empty when its note was lost
  QDateTime Written; // when the copy was made (UTC)

  QString CopyFileName() const { return Base + QStringLiteral(".aqe"); }
  QString InfoFileName() const { return Base + QStringLiteral(".info"); }
};

class TRecoveryCopy
{
public:
  // A new copy name of this program's own; nothing is written yet.
  TRecoveryCopy();
  ~TRecoveryCopy();
  TRecoveryCopy(const TRecoveryCopy &) = delete;
  TRecoveryCopy &operator=(const TRecoveryCopy &) = delete;

  QString CopyFileName() const { return FInfo.CopyFileName(); }
  QString InfoFileName() const { return FInfo.InfoFileName(); }

  // Writes the tree (atomically, plain) and then the side file; throws EGvkError naming the
  // file that could not be written. The side file comes last, so a copy is only offered once
  // it is complete.
  void Write(TAqnObject &root, const QString &originalFile);
  // Removes the copy; the name stays this program's.
  void Remove();
  // A left copy made this program's own (its lock taken) before it is opened: later writes
  // replace it and Remove removes it. None when another running program holds it.
  static std::unique_ptr<TRecoveryCopy> Claim(const TRecoveryInfo &left);

  // The copies left by programs that ended without removing them, oldest first; copies of
  // running programs (this one included) are not among them.
  static QList<TRecoveryInfo> FindLeft();
  // Removes a left copy (the user discarded it); nothing happens when a program holds it.
  static void Discard(const TRecoveryInfo &left);
  // Removes the left copies of `originalFile`: the file was saved, so they are outdated.
  static void DiscardLeftOf(const QString &originalFile);

private:
  explicit TRecoveryCopy(const TRecoveryInfo &info);
  bool Lock();
  TRecoveryInfo FInfo;
  std::unique_ptr<QLockFile> FLock; // held from the first write until this program ends
};
