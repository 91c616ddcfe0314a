#pragma once
// TBaseData keeps every club and person ever saved in an entries file, so that they can be
// picked into the next meet instead of being typed again. It owns its own Aquon document
// (a root with the creator record and CLUBS), matches clubs and persons of a meet against
// it and copies data both ways. Every change is written to disk promptly and atomically, so
// a crash loses nothing that was merged or edited. Two running copies of the program share
// the file: a write takes a lock beside it and first takes over what the other copy wrote
// since this one read it, so neither drops the other's clubs and persons.
#include "format/aquon.h"
#include "format/meetTexts.h"
#include "foundation/gvkClasses.h"

#include <QByteArray>
#include <QString>
#include <memory>

class TBaseData
{
public:
  // Loads the file when it exists (progress receives the lines read), else starts an empty
  // base. Errors found while reading are not shown here: the readable part is used, and the
  // damaged file is kept aside before the first write replaces it.
  explicit TBaseData(const QString &fileName, const TAqnProgress &progress = {});
  ~TBaseData();
  TBaseData(const TBaseData &) = delete;
  TBaseData &operator=(const TBaseData &) = delete;

  // "clubs.aqb" in the place for files the program writes.
  static QString DefaultFileName();

  const QString &FileName() const { return FFileName; }
  TAqnObject &Root() const { return *FDocument.Root(); }
  TAqnAbstractObject &Clubs() const { return *FClubs; }
  // The base club's PERSONS, added empty when it has none.
  static TAqnAbstractObject &PersonsOf(TAqnObject &baseClub);

  // The last base club with the same non-empty CODE and the same NATION, or else the same
  // NAME (all ignoring case); null when none matches.
  TAqnObject *FindClub(const TAqnAbstractObject &club) const;
  static TAqnObject *FindClubIn(const TAqnAbstractObject &clubs, const TAqnAbstractObject &club);
  // The last person of the base club with the same NAME and FNAME (ignoring case) and YOB.
  static TAqnObject *FindPerson(const TAqnAbstractObject &baseClub,
                                const TAqnAbstractObject &person);

  // Every value is set, also an empty one; the writer drops the empty ones.
  static void CopyClub(const TAqnAbstractObject &source, TAqnAbstractObject &target);
  static void CopyContact(const TAqnAbstractObject &source, TAqnAbstractObject &target);
  static void CopyPerson(const TAqnAbstractObject &source, TAqnAbstractObject &target);

  // Takes over the clubs and persons of a meet's CLUBS (nothing in the base is deleted),
  // then writes the base. False when the write failed (the user has been told).
  // `progress` hears the lines of the write.
  bool MergeClubs(const TAqnAbstractObject &clubs, const TAqnProgress &progress = {});

  // Base clubs by ClubText, case-insensitively in the locale's collation.
  void SortClubs();
  static void SortPersons(TAqnObject &baseClub, const TNameDisplay &display);
  // "i=ClubText" for every base club, after SortClubs.
  TGvkStringList ClubList();
  // "i=PersonText" (with birth) for every person of the club's base club, sorted; empty when
  // the club has no base club.
  TGvkStringList PersonList(const TAqnAbstractObject &club, const TNameDisplay &display);
  // Base club number index of ClubList's order, and its person number index of
  // PersonList's order; null outside the lists.
  TAqnObject *ClubAt(int index) const;
  static TAqnObject *PersonAt(TAqnObject &baseClub, int index);

  void SetModified() { FModified = true; }
  bool Modified() const { return FModified; }
  // Writes the base when modified. False when the write failed: the error has been shown
  // and the changes stay pending for the next try.
  bool Save(const TAqnProgress &progress = {});
  // Where the damaged file that was read was kept aside; empty when none was.
  const QString &DamagedCopy() const { return FDamagedCopy; }

private:
  bool KeepDamagedFileAside();
  // Takes over what another copy of the program wrote to the file since this one read or
  // wrote it: clubs and persons it added, changed or deleted, where this copy did not change
  // the same one (then this copy's wins, as it writes last).
  void TakeOverOtherWrites();
  // withDeletions: what the other copy's file lacks was deleted (not left out by damage).
  void TakeOverClub(const TAqnObject &theirClub, bool withDeletions);
  void RememberWhatIsOnDisk();

  TAquon FDocument;
  TAqnAbstractObject *FClubs = nullptr; // in FDocument's tree
  // The clubs as the file held them when last read or written, and the file's digest then:
  // what both this copy's and another copy's changes are measured against.
  std::unique_ptr<TAqnAbstractElement> FOnDisk;
  QByteArray FOnDiskDigest;
  bool FModified = false;
  bool FReadWithProblems = false;
  // Why the file cannot be used at all (a folder, unreadable), told once at the first write.
  QString FUnusableReason;
  bool FUnusableTold = false;
  QString FTakeOverCopy; // the other copy's file kept aside during this write, to be told
  QString FFileName;
  QString FDamagedCopy;
};
