#include "app/basedata/baseData.h"
#include "format/athleteImport.h"

#include "app/shared/editorTexts.h"
#include "format/aqnWriter.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkVersion.h"
#include "foundation/widgets/gvkDialogs.h"

#include <QCollator>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLockFile>
#include <utility>

namespace {

// Why the writers' lock beside the base data cannot be made, in words: the folder, and the
// system's reason as a try to create a file there finds it.
QString LockFileProblemOf(const QString &lockName, QLockFile::LockError error)
{
  const QString folder = QFileInfo(lockName).absolutePath();
  QString reason;
  if (error == QLockFile::PermissionError) {
    reason = QStringLiteral("there is no permission to create files in that folder");
  } else {
    QFile probe(lockName + QStringLiteral(".probe"));
    reason = probe.open(QIODevice::WriteOnly | QIODevice::NewOnly)
                 ? QStringLiteral("the system gave no reason")
                 : probe.errorString();
    probe.remove();
  }
  return QStringLiteral("The lock file %1, which keeps two copies of the program from writing "
                        "the base data at once, cannot be made in the folder %2: %3")
      .arg(QDir::toNativeSeparators(lockName), QDir::toNativeSeparators(folder), reason);
}

constexpr int BaseDataLockedText = 109;
// A copy holds the lock only while it reads or writes, never while it shows a message; a lock
// older than this is one a killed copy left.
constexpr int StaleLockTime = 5 * 60 * 1000;
constexpr int LockWait = 15 * 1000;
constexpr int BaseDataUnusableText = 110;

void CopyTexts(const TAqnAbstractObject &source, TAqnAbstractObject &target,
               std::initializer_list<TAqnTag> tags)
{
  for (TAqnTag tag : tags)
    target.SetText(tag, source.GetText(tag));
}

constexpr std::initializer_list<TAqnTag> ClubFields = {aqtCODE, aqtLSC, aqtNATION, aqtNAME};
constexpr std::initializer_list<TAqnTag> ContactFields = {aqtNAME, aqtFNAME, aqtSTREET,  aqtSTREET2,
                                                          aqtZIP,  aqtPLACE, aqtSTATE,   aqtPHONE,
                                                          aqtFAX,  aqtEMAIL, aqtINTERNET};
constexpr std::initializer_list<TAqnTag> PersonFields = {
    aqtNAME, aqtFNAME, aqtYOB, aqtBIRTHDATE, aqtNATION, aqtLICENSE, aqtSEX};

// What the base data keeps of an object, as one text: two objects with the same text hold the
// same data.
QString Fingerprint(const TAqnAbstractObject *object, std::initializer_list<TAqnTag> tags)
{
  QString text;
  if (object)
    for (TAqnTag tag : tags)
      text += object->GetText(tag) + QChar(0x1f);
  return text;
}

QString ClubFingerprint(const TAqnAbstractObject &club)
{
  return Fingerprint(&club, ClubFields) + QChar(0x1e) +
         Fingerprint(club.ChildObject(aqtCONTACT), ContactFields);
}

QString PersonFingerprint(const TAqnAbstractObject &person)
{
  return Fingerprint(&person, PersonFields);
}

// The club holds the same data and the same persons as the other.
bool SameClub(const TAqnAbstractObject &club, const TAqnAbstractObject &other)
{
  if (ClubFingerprint(club) != ClubFingerprint(other))
    return false;
  const auto persons = [](const TAqnAbstractObject &of) {
    QStringList prints;
    for (const TAqnObject *person : of.Members(aqtPERSONS))
      prints.append(PersonFingerprint(*person));
    prints.sort();
    return prints;
  };
  return persons(club) == persons(other);
}

// A name beside the file that no file has yet: "clubs.aqb.damaged-20261212-213000".
QString DatedFreeName(const QString &fileName)
{
  const QString base = fileName + QStringLiteral(".damaged-") +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
  QString name = base;
  for (int n = 2; QFileInfo::exists(name); ++n)
    name = base + QLatin1Char('-') + QString::number(n);
  return name;
}

} // namespace

TBaseData::TBaseData(const QString &fileName, const TAqnProgress &progress) : FFileName(fileName)
{
  const QFileInfo info(FFileName);
  if (info.exists() && !info.isFile()) {
    FUnusableReason =
        info.isDir() ? QStringLiteral("it is a folder") : QStringLiteral("it is no regular file");
  } else if (info.exists()) {
    QFile probe(FFileName);
    if (!probe.open(QIODevice::ReadOnly))
      FUnusableReason = probe.errorString();
  }
  // With a reason set the file is neither read nor replaced: it is not ours to overwrite.
  // Read and fingerprinted under the writers' lock: what is remembered as on disk is what
  // was read, also when another copy writes meanwhile.
  QLockFile lock(FFileName + QStringLiteral(".lock"));
  lock.setStaleLockTime(StaleLockTime);
  const bool locked = FUnusableReason.isEmpty() && lock.tryLock(LockWait);
  if (FUnusableReason.isEmpty() && info.exists()) {
    ShowStatus(QStringLiteral("Loading base file ") + FFileName);
    FDocument.LoadFromFile(FFileName, progress);
    // A warning may also mean a part left out (a damaged tag skips what it holds).
    FReadWithProblems = !FDocument.Errors().isEmpty() || !FDocument.Warnings().isEmpty();
  }
  if (!FDocument.Root())
    FDocument.NewDocument(CreatorProductName(), CreatorVersion());
  FClubs = &FDocument.Root()->ChildCollection(aqtCLUBS);
  RememberWhatIsOnDisk();
  if (locked)
    lock.unlock();
}

void TBaseData::RememberWhatIsOnDisk()
{
  FOnDisk = CloneElement(*FClubs);
  FOnDiskDigest = FileSha256(FFileName);
}

void TBaseData::TakeOverOtherWrites()
{
  const QByteArray digest = FileSha256(FFileName);
  if (digest.isEmpty() || digest == FOnDiskDigest)
    return;
  TAquon theirs;
  theirs.LoadFromFile(FFileName);
  const TAqnAbstractObject *theirClubs =
      theirs.Root() ? theirs.Root()->ChildObject(aqtCLUBS) : nullptr;
  const bool clean = theirClubs && theirs.Errors().isEmpty() && theirs.Warnings().isEmpty();
  if (!clean) {
    // The other copy's file did not read cleanly: it is kept aside before this one replaces
    // it, and what was left out of it counts as nothing deleted.
    const QString copy = DatedFreeName(FFileName);
    if (!QFile::copy(FFileName, copy))
      throw EGvkFileError(
          QStringLiteral("%1 could not be kept as %2 before it is replaced")
              .arg(QDir::toNativeSeparators(FFileName), QDir::toNativeSeparators(copy)));
    FTakeOverCopy = copy;
    if (!theirClubs || !theirs.Errors().isEmpty())
      return;
  }
  const auto &onDisk = dynamic_cast<const TAqnAbstractObject &>(*FOnDisk);
  for (const TAqnObject *theirClub : TAqnMembers(*theirClubs))
    TakeOverClub(*theirClub, clean);
  if (!clean)
    return;
  // Clubs the other copy deleted, unless this copy changed them.
  for (const TAqnObject *baseClub : TAqnMembers(onDisk))
    if (!FindClubIn(*theirClubs, *baseClub))
      if (TAqnObject *ours = FindClub(*baseClub))
        if (SameClub(*ours, *baseClub))
          FClubs->Remove(ours);
}

void TBaseData::TakeOverClub(const TAqnObject &theirClub, bool withDeletions)
{
  const auto &onDisk = dynamic_cast<const TAqnAbstractObject &>(*FOnDisk);
  const TAqnObject *baseClub = FindClubIn(onDisk, theirClub);
  TAqnObject *ourClub = FindClub(theirClub);
  const bool theyChanged = !baseClub || ClubFingerprint(*baseClub) != ClubFingerprint(theirClub);
  if (!ourClub) {
    if (baseClub && SameClub(*baseClub, theirClub))
      return; // this copy deleted it, the other did not touch it
    ourClub = FClubs->Add(std::make_unique<TAqnObject>(aqtCLUB));
    CopyClub(theirClub, *ourClub);
  } else if (theyChanged && baseClub && ClubFingerprint(*ourClub) == ClubFingerprint(*baseClub)) {
    CopyClub(theirClub, *ourClub);
  }
  for (const TAqnObject *theirPerson : theirClub.Members(aqtPERSONS)) {
    const TAqnObject *basePerson = baseClub ? FindPerson(*baseClub, *theirPerson) : nullptr;
    TAqnObject *ourPerson = FindPerson(*ourClub, *theirPerson);
    const bool personChanged =
        !basePerson || PersonFingerprint(*basePerson) != PersonFingerprint(*theirPerson);
    if (!personChanged)
      continue; // as it was: this copy's state of it stands, deleted or not
    if (!ourPerson)
      ourPerson = PersonsOf(*ourClub).Add(std::make_unique<TAqnObject>(aqtPERSON));
    else if (basePerson && PersonFingerprint(*ourPerson) != PersonFingerprint(*basePerson))
      continue; // changed here too: this copy's change wins
    CopyPerson(*theirPerson, *ourPerson);
  }
  // Persons the other copy deleted, unless this copy changed them.
  if (baseClub && withDeletions)
    for (const TAqnObject *basePerson : baseClub->Members(aqtPERSONS))
      if (!FindPerson(theirClub, *basePerson))
        if (TAqnObject *ourPerson = FindPerson(*ourClub, *basePerson))
          if (PersonFingerprint(*ourPerson) == PersonFingerprint(*basePerson))
            PersonsOf(*ourClub).Remove(ourPerson);
}

// What is still pending is written by the owner's close step (Save), never from here.
TBaseData::~TBaseData() = default;

QString TBaseData::DefaultFileName()
{
  return WritableFilePath(QStringLiteral("clubs.aqb"), TUserFolder::Data);
}

TAqnAbstractObject &TBaseData::PersonsOf(TAqnObject &baseClub)
{
  return baseClub.ChildCollection(aqtPERSONS);
}

TAqnObject *TBaseData::FindClub(const TAqnAbstractObject &club) const
{
  return FindClubIn(*FClubs, club);
}

TAqnObject *TBaseData::FindClubIn(const TAqnAbstractObject &clubs, const TAqnAbstractObject &club)
{
  const TClubKey key = ClubKeyOf(club);
  TAqnObject *byCode = nullptr;
  TAqnObject *byName = nullptr;
  for (TAqnObject *baseClub : TAqnMembers(clubs)) {
    const TClubMatch match = MatchClub(ClubKeyOf(*baseClub), key);
    if (match == TClubMatch::ByCode)
      byCode = baseClub;
    else if (match == TClubMatch::ByName)
      byName = baseClub;
  }
  return byCode ? byCode : byName;
}

TAqnObject *TBaseData::FindPerson(const TAqnAbstractObject &baseClub,
                                  const TAqnAbstractObject &person)
{
  const QString key = PersonMatchKey(person);
  TAqnObject *found = nullptr;
  for (TAqnObject *basePerson : baseClub.Members(aqtPERSONS))
    if (PersonMatchKey(*basePerson) == key)
      found = basePerson;
  return found;
}

void TBaseData::CopyClub(const TAqnAbstractObject &source, TAqnAbstractObject &target)
{
  CopyTexts(source, target, ClubFields);
  if (const TAqnAbstractObject *contact = source.ChildObject(aqtCONTACT)) {
    TAqnAbstractObject *targetContact = target.ChildObject(aqtCONTACT);
    if (!targetContact)
      targetContact = target.Add(std::make_unique<TAqnObject>(aqtCONTACT));
    CopyContact(*contact, *targetContact);
  }
}

void TBaseData::CopyContact(const TAqnAbstractObject &source, TAqnAbstractObject &target)
{
  CopyTexts(source, target, ContactFields);
}

void TBaseData::CopyPerson(const TAqnAbstractObject &source, TAqnAbstractObject &target)
{
  CopyTexts(source, target, {aqtNAME, aqtFNAME});
  target.SetInt(aqtYOB, source.GetInt(aqtYOB));
  CopyTexts(source, target, {aqtBIRTHDATE, aqtNATION, aqtLICENSE, aqtSEX});
}

bool TBaseData::MergeClubs(const TAqnAbstractObject &clubs, const TAqnProgress &progress)
{
  for (const TAqnObject *club : TAqnMembers(clubs)) {
    TAqnObject *baseClub = FindClub(*club);
    if (!baseClub)
      baseClub = FClubs->Add(std::make_unique<TAqnObject>(aqtCLUB));
    CopyClub(*club, *baseClub);
    if (!club->HasChild(aqtPERSONS))
      continue;
    // The base club's persons by their match key, made once per club: a search per person
    // made merging a large meet quadratic. The last person with a key counts, as in
    // FindPerson; a copied person keeps its key, a new one joins.
    QHash<QString, TAqnObject *> basePersons;
    for (TAqnObject *basePerson : baseClub->Members(aqtPERSONS))
      basePersons.insert(PersonMatchKey(*basePerson), basePerson);
    for (const TAqnObject *person : club->Members(aqtPERSONS)) {
      const QString key = PersonMatchKey(*person);
      TAqnObject *&basePerson = basePersons[key];
      if (!basePerson)
        basePerson = PersonsOf(*baseClub).Add(std::make_unique<TAqnObject>(aqtPERSON));
      CopyPerson(*person, *basePerson);
    }
  }
  SetModified();
  return Save(progress);
}

void TBaseData::SortClubs()
{
  const QCollator &collator = NameCollator();
  FClubs->Sort([&collator](const TAqnAbstractElement *a, const TAqnAbstractElement *b) {
    const auto *clubA = dynamic_cast<const TAqnAbstractObject *>(a);
    const auto *clubB = dynamic_cast<const TAqnAbstractObject *>(b);
    if (!clubA || !clubB)
      return 0;
    return collator.compare(ClubText(*clubA), ClubText(*clubB));
  });
}

void TBaseData::SortPersons(TAqnObject &baseClub, const TNameDisplay &display)
{
  ::SortPersons(PersonsOf(baseClub), display);
}

TGvkStringList TBaseData::ClubList()
{
  SortClubs();
  TGvkStringList lines;
  int index = 0;
  for (const TAqnObject *baseClub : TAqnMembers(*FClubs))
    lines << QString::number(index++) + QLatin1Char('=') + ClubText(*baseClub);
  return lines;
}

TGvkStringList TBaseData::PersonList(const TAqnAbstractObject &club, const TNameDisplay &display)
{
  TGvkStringList lines;
  TAqnObject *baseClub = FindClub(club);
  if (!baseClub)
    return lines;
  SortPersons(*baseClub, display);
  int index = 0;
  for (const QString &text : PersonTexts(PersonsOf(*baseClub), display))
    lines << QString::number(index++) + QLatin1Char('=') + text;
  return lines;
}

TAqnObject *TBaseData::ClubAt(int index) const
{
  return TAqnMembers(*FClubs).At(index);
}

TAqnObject *TBaseData::PersonAt(TAqnObject &baseClub, int index)
{
  return TAqnMembers(PersonsOf(baseClub)).At(index);
}

bool TBaseData::Save(const TAqnProgress &progress)
{
  if (!FModified)
    return true;
  if (!FUnusableReason.isEmpty()) {
    if (!std::exchange(FUnusableTold, true))
      ShowErrorMessage(FormatLanguageText(GetLanguage().GetText('E', BaseDataUnusableText),
                                          {QDir::toNativeSeparators(FFileName), FUnusableReason}));
    return false;
  }
  if (!KeepDamagedFileAside())
    return false;
  QDir().mkpath(QFileInfo(FFileName).absolutePath());
  // Another copy of the program may write the same file: one writer at a time, and each
  // takes over what the other wrote before it writes.
  QString failure;
  {
    QLockFile lock(FFileName + QStringLiteral(".lock"));
    lock.setStaleLockTime(StaleLockTime);
    if (!lock.tryLock(LockWait)) {
      failure = lock.error() == QLockFile::LockFailedError
                    ? FormatLanguageText(GetLanguage().GetText('E', BaseDataLockedText),
                                         {QDir::toNativeSeparators(FFileName)})
                    : LockFileProblemOf(lock.fileName(), lock.error());
    } else {
      try {
        TakeOverOtherWrites();
        SaveAquonFileAs(Root(), FFileName, TAqnFileFormat::BaseData, {}, progress);
        RememberWhatIsOnDisk();
      } catch (const EGvkError &error) {
        failure = error.Message();
      }
    }
  } // the lock goes before any message: the other copy must not wait for the user
  if (!FTakeOverCopy.isEmpty())
    ShowMessageBox(FormatLanguageText(GetLanguage().GetText(TextE::BaseDataDamaged),
                                      {std::exchange(FTakeOverCopy, QString())}),
                   true);
  if (!failure.isEmpty()) {
    ShowErrorMessage(FormatLanguageText(GetLanguage().GetText(TextE::BaseDataNotSaved), {failure}));
    return false;
  }
  FModified = false;
  return true;
}

bool TBaseData::KeepDamagedFileAside()
{
  if (!FReadWithProblems || !FDamagedCopy.isEmpty() || !QFileInfo::exists(FFileName))
    return true;
  const QString copy = DatedFreeName(FFileName);
  if (!QFile::copy(FFileName, copy)) {
    // Without the copy the damaged file would be lost: leave it in place, write nothing.
    ShowErrorMessage(FormatLanguageText(GetLanguage().GetText(TextE::BaseDataNotSaved), {copy}));
    return false;
  }
  FDamagedCopy = copy;
  ShowMessageBox(FormatLanguageText(GetLanguage().GetText(TextE::BaseDataDamaged), {copy}), true);
  return true;
}
