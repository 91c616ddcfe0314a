// The document's index, look-ups and display names.
#include "format/aquon.h"

#include "format/entryRules.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkStrings.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <exception>

// ---- TAqnIdMap

TAqnIdMap::TKey TAqnIdMap::Folded(const QString &key)
{
  // Keys compare without regard to case: the text is case-folded before it becomes the UTF-16 key,
  // so "ABc" and "abc" land on the same entry.
  return key.toCaseFolded().toStdU16String();
}

// Builds the key of a numeric id without a QString. The 16-char buffer holds any 32-bit int with
// its sign (at most 11 chars), so -42 gives "-42". The key is then equal to
// Folded(QString::number(id)), because digits and the minus sign fold to themselves.
TAqnIdMap::TKey TAqnIdMap::IdKey(int id)
{
  // The decimal text of the id, as QString::number writes it; digits need no folding.
  std::array<char, 16> digits{};
  const auto end = std::to_chars(digits.data(), digits.data() + digits.size(), id).ptr;
  return TKey(digits.data(), end);
}

// try_emplace leaves an existing entry untouched and reports false for a key already present. The
// first element stored under a key therefore stays, and callers use the false result to report
// duplicate ids.
bool TAqnIdMap::Insert(TKey key, TAqnObject *element)
{
  return FMap.try_emplace(std::move(key), element).second;
}

TAqnObject *TAqnIdMap::Find(const TKey &key) const
{
  // An unknown key gives null, never an inserted default.
  const auto it = FMap.find(key);
  return it == FMap.end() ? nullptr : it->second;
}

namespace {

// Returned by IndexOf for competition numbers without an index, so that look-ups through it find
// nothing instead of reading out of range.
const TAqnCompetitionIndex EmptyIndex;

// True only when the collection exists and has at least one child; children of any tag count, not
// just members.
bool HasMembers(const TAqnAbstractObject &parent, TAqnTag collection)
{
  const TAqnAbstractObject *list = parent.ChildObject(collection);
  return list && list->Count() > 0;
}

// Adds a default value as the element's last child when the child is missing.
void AddMissing(TAqnAbstractObject &element, TAqnTag tag, const QString &value)
{
  // A child that exists keeps its value, even an empty one; only a missing child gets the default.
  if (!element.HasChild(tag))
    element.SetText(tag, value);
}

// Replaces the unit letter "m" of a distance ("100m", "100 m") by the pool measure's
// letter. Only an "m" right after the digits counts, so that a word of an event name
// keeps its letters.
QString WithPoolMeasure(QString text, QChar unit)
{
  // The loop starts at the first "m", and i > 0 passes over an "m" at position 0, which has
  // nothing before it. It stops when indexOf gives -1, and the break replaces only the first
  // fitting "m". With unit 'y', "200m medley" becomes "200y medley": i=3 follows the digit '0' and
  // is followed by a blank, while the "m" of "medley" is never reached. In "100 m", the blank
  // before the "m" is skipped when looking for the digit.
  for (qsizetype i = text.indexOf(QLatin1Char('m')); i > 0;
       i = text.indexOf(QLatin1Char('m'), i + 1)) {
    const qsizetype digit = text.at(i - 1) == QLatin1Char(' ') ? i - 2 : i - 1;
    const bool afterDigits = digit >= 0 && text.at(digit).isDigit();
    const bool endsWord = i + 1 == text.size() || !text.at(i + 1).isLetter();
    if (afterDigits && endsWord) {
      text[i] = unit;
      break;
    }
  }
  return text;
}

} // namespace

// ---- TAquon: document and index

std::unique_ptr<TAqnObject> CreateCreatorRecord(const QString &productName, const QString &version)
{
  // The record is made detached; the caller takes ownership and decides where it goes. The
  // contact's name, address and web fields are fixed texts, whatever productName is.
  auto creator = std::make_unique<TAqnObject>(aqtCONSTRUCTOR);
  creator->SetText(aqtNAME, productName);
  creator->SetText(aqtVERSION, version);
  auto *contact = creator->Add(std::make_unique<TAqnObject>(aqtCONTACT));
  contact->SetText(aqtNAME, QStringLiteral("Marovia"));
  contact->SetText(aqtFNAME, QStringLiteral("Crewbook"));
  // A single blank survives the writer's removal of empty values, so the fields stay.
  for (TAqnTag tag : {aqtSTREET, aqtZIP, aqtPLACE, aqtPHONE})
    contact->SetText(tag, QStringLiteral(" "));
  contact->SetText(aqtEMAIL, QStringLiteral("info@quillet.example"));
  contact->SetText(aqtINTERNET, QStringLiteral("https://www.quillet.example"));
  return creator;
}

// The new root holds VERSION first and then the creator record, in that order of children.
void TAquon::NewDocument(const QString &productName, const QString &version)
{
  Clear();
  FRoot = std::make_unique<TAqnObject>(aqtAQUON);
  FRoot->SetText(aqtVERSION, QString::fromLatin1(AqnWrittenVersion));
  FRoot->Add(CreateCreatorRecord(productName, version));
}

bool TAquon::HasCompetitions() const
{
  // False both when there is no root and when the root has no COMPETITIONS child; an empty
  // COMPETITIONS still counts as having competitions.
  return FRoot && FRoot->HasChild(aqtCOMPETITIONS);
}

// Makes the next BuildIndex rebuild everything from the tree.
void TAquon::ResetIndex()
{
  FIndex.clear();
  FIndexed = false;
}

// Runs once until ResetIndex. FIndex gets one entry per child of COMPETITIONS, by child number, so
// entry i belongs to CompetitionAt(i). Children that are not COMPETITION objects keep an empty
// index.
void TAquon::BuildIndex()
{
  if (FIndexed)
    return;
  try {
    if (HasCompetitions()) {
      TAqnAbstractObject *competitions = FRoot->ChildObject(aqtCOMPETITIONS);
      const int count = competitions ? competitions->Count() : 0;
      FIndex.assign(std::size_t(count), TAqnCompetitionIndex());
      for (int i = 0; i < count; ++i) {
        auto *competition = dynamic_cast<TAqnObject *>(competitions->Items(i));
        if (competition && competition->Tag == aqtCOMPETITION)
          IndexCompetition(FIndex[std::size_t(i)], *competition);
      }
    }
  } catch (const EGvkError &error) {
    AddMessage(error.Message(), 0, TAqnMessageKind::Error);
  } catch (const std::exception &error) {
    AddMessage(QString::fromLocal8Bit(error.what()), 0, TAqnMessageKind::Error);
  }
  // Set after a failure too, so a broken document is not indexed again on every look-up.
  FIndexed = true;
}

void TAquon::IndexCompetition(TAqnCompetitionIndex &index, TAqnObject &competition)
{
  // Defaults go into the tree itself, so building the index changes the document.
  AddMissing(competition, aqtPL, QString::number(AqnCodes::DefaultPoolLength));
  AddMissing(competition, aqtPM, QString::fromLatin1(AqnCodes::DefaultPoolMeasure));
  AddMissing(competition, aqtTI, QString::fromLatin1(AqnCodes::DefaultTiming));
  // Events come first: the marking in IndexPersons finds events through index.Events, which must
  // already be filled.
  IndexEvents(index, competition);
  IndexPersons(index, competition);
}

void TAquon::IndexEvents(TAqnCompetitionIndex &index, TAqnObject &competition)
{
  for (TAqnObject *period : competition.Members(aqtPERIODS))
    for (TAqnObject *event : period->Members(aqtEVENTS)) {
      // Cleared so that a rebuild recomputes the flags from the current entries and results only.
      event->Flags = 0;
      // A missing or non-numeric DISCNT reads as 0 and gets the default count.
      if (event->GetInt(aqtDISCNT) == 0)
        event->SetInt(aqtDISCNT, AqnCodes::DefaultSwimmerCount);
      AddMissing(*event, aqtSEX, QString::fromLatin1(AqnCodes::SexMixed));
      AddMissing(*event, aqtTYPE, QString::fromLatin1(AqnCodes::DefaultEventType));
      // On a duplicate id the first event keeps the index entry; each later one only gets the
      // message and error level 3.
      if (!index.Events.Add(event->Id, event)) {
        AddMessage(QStringLiteral("Duplicate EVENT id !"), event->Line, TAqnMessageKind::Error);
        event->ErrorLevel = 3;
      }
      // Cats are keyed by event id and cat id together, so the same cat id under two events is no
      // duplicate.
      for (TAqnObject *cat : event->Members(aqtCATS))
        if (!index.Cats.Add(event->Id, cat->Id, cat)) {
          AddMessage(QStringLiteral("Duplicate CAT id !"), cat->Line, TAqnMessageKind::Error);
          cat->ErrorLevel = 3;
        }
    }
}

void TAquon::IndexPersons(TAqnCompetitionIndex &index, TAqnObject &competition)
{
  // A non-empty ENTRIES or RESULTS of a person or relay marks its club with `clubFlags`
  // and every event it refers to with `eventFlag`.
  const auto mark = [&index](TAqnObject &club, const TAqnAbstractObject &owner, TAqnTag list,
                             std::uint8_t clubFlags, std::uint8_t eventFlag) {
    // A missing or empty list leaves the club and the events unmarked. An item whose EID matches
    // no indexed event marks nothing.
    if (!HasMembers(owner, list))
      return;
    club.Flags |= clubFlags;
    for (TAqnObject *item : owner.Members(list))
      if (TAqnObject *event = index.Events.Find(item->GetInt(aqtEID)))
        event->Flags |= eventFlag;
  };
  // Reset so that a rebuild keeps no flags or maximum from before.
  competition.Flags = 0;
  index.MaxPersonId = 0;
  for (TAqnObject *club : competition.Members(aqtCLUBS)) {
    for (TAqnObject *person : club->Members(aqtPERSONS)) {
      // The maximum is taken before the duplicate check, so duplicates raise it too. With ids 3,
      // 7, 7 it becomes 7, and AddPerson then hands out 8.
      index.MaxPersonId = std::max(index.MaxPersonId, person->Id);
      if (!index.Persons.Add(person->Id, person)) {
        AddMessage(QStringLiteral("Duplicate PERSON id !"), person->Line, TAqnMessageKind::Error);
        person->ErrorLevel = 3;
        // A duplicate person's entries and results set no flags.
        continue;
      }
      mark(*club, *person, aqtENTRIES, ofEntries | ofPersonEntries, ofEntries);
      mark(*club, *person, aqtRESULTS, ofResults | ofPersonResults, ofResults);
    }
    // Relays go into no id map here; their lists only set flags.
    for (TAqnObject *relay : club->Members(aqtRELAYS)) {
      mark(*club, *relay, aqtENTRIES, ofEntries | ofRelayEntries, ofEntries);
      mark(*club, *relay, aqtRESULTS, ofResults | ofRelayResults, ofResults);
    }
    // The competition's flags are the union of all its clubs' flags.
    competition.Flags |= club->Flags;
  }
}

// Counts children of COMPETITIONS of any tag, matching FIndex. It gives null out of range and for
// children that are not COMPETITION objects.
TAqnObject *TAquon::CompetitionAt(int index) const
{
  const TAqnAbstractObject *competitions = FRoot ? FRoot->ChildObject(aqtCOMPETITIONS) : nullptr;
  if (!competitions || index < 0 || index >= competitions->Count())
    return nullptr;
  TAqnAbstractElement *competition = competitions->Items(index);
  return competition->Tag == aqtCOMPETITION ? dynamic_cast<TAqnObject *>(competition) : nullptr;
}

const TAqnObject *TAquon::CompetitionHolding(const TAqnAbstractElement &element)
{
  // Ancestor includes the element itself, so a competition gives itself.
  return dynamic_cast<const TAqnObject *>(element.Ancestor(aqtCOMPETITION));
}

// The year of the latest valid period DATE; 0 when no period has one.
int TAquon::CompetitionYear(const TAqnAbstractObject &competition)
{
  QDate latest;
  for (const TAqnObject *period : competition.Members(aqtPERIODS)) {
    const QDate day = period->GetDate(aqtDATE);
    if (day.isValid() && (!latest.isValid() || day > latest))
      latest = day;
  }
  return latest.isValid() ? latest.year() : 0;
}

QString TAquon::PoolMeasure(const TAqnAbstractObject &competition)
{
  // A missing or empty PM falls back to the default measure.
  const QString measure = competition.GetText(aqtPM);
  return measure.isEmpty() ? QString::fromLatin1(AqnCodes::DefaultPoolMeasure) : measure;
}

const TAqnCompetitionIndex &TAquon::IndexOf(int competition) const
{
  // Also gives EmptyIndex before any BuildIndex, while FIndex is empty.
  if (competition < 0 || std::size_t(competition) >= FIndex.size())
    return EmptyIndex;
  return FIndex[std::size_t(competition)];
}

// ---- Look-ups

int TAquon::CompetitionOf(const TAqnAbstractElement &element) const
{
  // -1 unless the holding competition is a direct child of this document's COMPETITIONS. An
  // element of another tree or a detached one gives -1.
  const TAqnAbstractObject *competitions = FRoot ? FRoot->ChildObject(aqtCOMPETITIONS) : nullptr;
  const TAqnObject *competition = CompetitionHolding(element);
  return competitions && competition && competition->Parent() == competitions
             ? competitions->IndexOfChild(competition)
             : -1;
}

TAqnObject *TAquon::PersonById(int competition, int id) const
{
  return IndexOf(competition).Persons.Find(id);
}

TAqnObject *TAquon::EventById(int competition, int id) const
{
  return IndexOf(competition).Events.Find(id);
}

TAqnObject *TAquon::EventByNumber(int competition, int number) const
{
  // A linear walk over the indexed events. Only events whose TYPE is an entry stage count, and the
  // first one with NUM equal to number is returned.
  for (TAqnObject *event : IndexOf(competition).Events)
    if (IsEntryStage(event->GetText(aqtTYPE)) && event->GetInt(aqtNUM) == number)
      return event;
  return nullptr;
}

void TAquon::AddPerson(int competition, TAqnObject &person)
{
  // Overwrites any id the person had with one above MaxPersonId. The Add result is not checked.
  GVK_ASSERT(competition >= 0 && competition < int(FIndex.size()), "No such competition!", "aquon");
  TAqnCompetitionIndex &index = FIndex[std::size_t(competition)];
  person.Id = ++index.MaxPersonId;
  index.Persons.Add(person.Id, &person);
}

void TAquon::RemovePersonId(int competition, int id)
{
  // MaxPersonId is not lowered, so a removed id is not handed out again by AddPerson.
  if (competition >= 0 && competition < int(FIndex.size()))
    FIndex[std::size_t(competition)].Persons.Remove(id);
}

void TAquon::UnindexClubPersons(int competition, const TAqnAbstractObject &club)
{
  if (competition < 0 || competition >= int(FIndex.size()))
    return;
  TAqnIdMap &persons = FIndex[std::size_t(competition)].Persons;
  // Only removes entries that point at this very person, so another person indexed under the same
  // id stays. Id 0 is skipped.
  for (TAqnObject *person : club.Members(aqtPERSONS))
    if (person->Id != 0 && persons.Find(person->Id) == person)
      persons.Remove(person->Id);
}

void TAquon::IndexClubPersons(int competition, const TAqnAbstractObject &club)
{
  if (competition < 0 || competition >= int(FIndex.size()))
    return;
  TAqnCompetitionIndex &index = FIndex[std::size_t(competition)];
  for (TAqnObject *person : club.Members(aqtPERSONS)) {
    if (person->Id == 0)
      continue;
    // Remove comes before Add because Add keeps an existing entry; this way the club's person
    // replaces whatever held the id.
    index.Persons.Remove(person->Id);
    index.Persons.Add(person->Id, person);
    index.MaxPersonId = std::max(index.MaxPersonId, person->Id);
  }
}

// ---- Display names

QString TAquon::EventName(const TAqnAbstractObject &event, const TAqnAbstractObject *cat)
{
  QString text;
  // A standard stroke builds the text from the relay count, distance and stroke; otherwise the
  // event's NAME is used.
  if (event.GetText(aqtSTR) != QLatin1String(AqnCodes::NoStandardStroke))
    text = EventText(RelayIndex(event.GetInt(aqtDISCNT)), DistanceIndex(event.GetInt(aqtDIS)),
                     StrokeIndex(event.GetText(aqtSTR)));
  else
    text = event.GetText(aqtNAME);
  const TAqnObject *competition = CompetitionHolding(event);
  const QString measure =
      competition ? PoolMeasure(*competition) : QString::fromLatin1(AqnCodes::DefaultPoolMeasure);
  // The distance unit is only rewritten for a measure other than the default.
  if (measure != QLatin1String(AqnCodes::DefaultPoolMeasure) && !measure.isEmpty())
    text = WithPoolMeasure(text, measure.at(0));
  if (cat)
    text += QStringLiteral(", ") + AgeGroupText(cat);
  return text;
}

QString TAquon::AgeGroupText(const TAqnAbstractObject *cat)
{
  // Without bounds the range is 0 to 99. The bounds are years of birth, so MAX gives the youngest
  // age: with competition year Y, MAX Y-10 and MIN Y-15, the ages run from 10 to 15.
  int fromAge = 0;
  int toAge = 99;
  if (cat) {
    const TAqnObject *competition = CompetitionHolding(*cat);
    const int year = competition ? CompetitionYear(*competition) : 0;
    if (const int latest = CatYearBound(*cat, aqtMAX); latest != AqnCodes::NoYearBound)
      fromAge = year - latest;
    if (const int earliest = CatYearBound(*cat, aqtMIN); earliest != AqnCodes::NoYearBound)
      toAge = year - earliest;
  }
  QString text = AgeText(fromAge, toAge);
  if (cat) {
    if (const QString name = cat->GetText(aqtNAME); !name.isEmpty())
      text += QStringLiteral(", ") + name;
    if (!cat->GetText(aqtSEX).isEmpty())
      text += QStringLiteral(", ") + SexText(*cat);
  }
  return text;
}

QString TAquon::SexText(const TAqnAbstractObject &element)
{
  return GenderText(GenderIndex(element.GetText(aqtSEX)));
}

QString TAquon::EntrantName(const TAqnAbstractObject &element, bool withSex)
{
  // Persons read "NAME FNAME, yy", with the last two digits of YOB zero-padded: 1995 gives "95"
  // and 2007 gives "07".
  if (element.Tag == aqtPERSON)
    return QStringLiteral("%1 %2, %3")
        .arg(element.GetText(aqtNAME), element.GetText(aqtFNAME))
        .arg(element.GetInt(aqtYOB) % 100, 2, 10, QLatin1Char('0'));
  // Other entrants use NAME, or the team text of NUM when NAME is empty.
  QString text = element.GetText(aqtNAME);
  if (text.isEmpty())
    text = RelayTeamText(element.GetInt(aqtNUM));
  if (withSex)
    text += QStringLiteral(", ") + SexText(element);
  return text;
}

void TAquon::RenumberRelays()
{
  if (!HasCompetitions())
    return;
  // Ids run from 1 across all competitions and clubs in document order, not per competition, and
  // replace any ids read from the file.
  int id = 0;
  for (TAqnObject *competition : FRoot->Members(aqtCOMPETITIONS))
    for (TAqnObject *club : competition->Members(aqtCLUBS))
      for (TAqnObject *relay : club->Members(aqtRELAYS))
        relay->Id = ++id;
}

QString TAquon::FileInfoText() const
{
  // With the flag set a fixed format label is used; otherwise the label carries the root's VERSION
  // text.
  const QString format =
      FIsDunelle
          ? QStringLiteral("Dunelle Format,")
          : QStringLiteral("AQUON version %1").arg(FRoot ? FRoot->GetText(aqtVERSION) : QString());
  const TAqnAbstractObject *creator = FRoot ? FRoot->ChildObject(aqtCONSTRUCTOR) : nullptr;
  // Two lines joined by CrLf. A missing root or creator record leaves the name and version empty.
  return (QStringLiteral("%1 created with :") + CrLf + QStringLiteral("%2, version %3"))
      .arg(format, creator ? creator->GetText(aqtNAME) : QString(),
           creator ? creator->GetText(aqtVERSION) : QString());
}
