#pragma once
// The recovery copy of a meet with unsaved changes: the document written to the data folder
// a few seconds after each change, with a side file naming the file it came from and when
// the copy was made, so the next start can offer the entries a crash would have lost.
#include <QDateTime>
#include <QString>

class TAqnObject;

struct TRecoveryInfo
{
  QString OriginalFile; // the meet the changes belong to (its full path)
  QDateTime Written;    // when the copy was made (UTC)
};

class TRecoveryCopy
{
public:
  // The copy and its side file in the writable data folder.
  static QString CopyFileName();
  static QString InfoFileName();

  // Writes the tree (atomically, plain) and then the side file; throws EGvkError naming the
  // file that could not be written. The side file comes last, so a copy is only offered once
  // it is complete.
  static void Write(TAqnObject &root, const QString &originalFile);
  // The copy left by an earlier run; false when there is none or its side file is unreadable.
  static bool Find(TRecoveryInfo &info);
  static void Remove();
};
