#include "meet/entryCheck.h"
#include "foundation/gvkStrings.h"

#include "format/entryRules.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// The language lines of the messages.
enum TMessageText : int
{
  txQualifyingTime = 50,
  txNoTime = 51,
  txTooYoungOrOld = 52,
  txWrongGender = 53,
  txNotIndividualEvent = 54,
  txUnknownEvent = 55,
  txMaxIndividual = 56,
  txMaxRelayTeams = 57,
  txMaxAllEntries = 58,
  txLimitScope = 59, // field 1 the competition, field 2 a period
  txDeadline = 60,
  txMissingLegs = 61, // fields: one leg held, none or more
  txLegWithoutSwimmer = 62,
  txRelaySwimmer = 63, // fields: twice in one team, gender, age class
  txDuplicatePerson = 64,
  txRelayTime = 100,       // fields: slower than the qualifying time, no entry time
  txImplausibleTime = 105, // fields: person too fast, too slow; relay too fast, too slow
  txFasterThanBest = 115,
  txBestNotEntered = 116
};

// The field of txImplausibleTime.
int ImplausibleField(TTimePlausibility plausibility, bool relay)
{
  return (plausibility == TTimePlausibility::TooFast ? 1 : 2) + (relay ? 2 : 0);
}

enum TRelaySwimmerField : int
{
  rfTwice = 1,
  rfGender = 2,
  rfAgeClass = 3
};

QString Num(int value)
{
  return QString::number(value);
}

QString TimeText(TChron time)
{
  return ChronToText(time, true).trimmed();
}

// The PERIOD that holds an event (EVENTS is the event's parent, the PERIOD that of EVENTS).
const TAqnAbstractObject *PeriodOf(const TAqnAbstractObject &event)
{
  const TAqnAbstractObject *events = event.Parent();
  return events ? events->Parent() : nullptr;
}

int CompetitionIndexOf(const TAquon &document, const TAqnObject &competition)
{
  if (!document.HasCompetitions())
    return -1;
  return document.Root()->Members(aqtCOMPETITIONS).IndexOf(&competition);
}

// The three entry limits of a competition or a period; 0 is none.
struct TLimits
{
  int Individual = 0; // MAXIENTRIES, per person
  int RelayTeams = 0; // MAXRENTRIES, per club and event
  int All = 0;        // MAXIRENTRIES, per person

  explicit TLimits(const TAqnAbstractObject &element)
      : Individual(element.GetInt(aqtMAXIENTRIES)), RelayTeams(element.GetInt(aqtMAXRENTRIES)),
        All(element.GetInt(aqtMAXIRENTRIES))
  {
  }
  bool Any() const { return Individual > 0 || RelayTeams > 0 || All > 0; }
};

struct TPeriodInfo
{
  const TAqnObject *Period;
  int AgeShift; // what the age rule adds to a year of birth in this period
  TLimits Limits;
  QString Scope; // how a message names the period
};

// What the rules ask of an event, read once per check: a meet has few events and many
// entries.
struct TEventInfo
{
  const TAqnObject *Event = nullptr;
  int Period = -1; // in FPeriods; -1 for an event outside the competition's periods
  QString Number;
  QString Name;
  TGender Gender = TGender::Mixed;
  bool Individual = false;
  int Legs = 0;                   // relay size, at most 10
  int Distance = 0;               // of the whole race, 0 when not given
  std::optional<TSwimEvent> Swim; // what best times are kept for; none for relays
  // The age groups asked for so far, by year from FirstYear on: the entries of an event come
  // from a few dozen years of birth.
  struct TYearMatch
  {
    bool Known = false;
    TAgeMatch Match;
    TChron Limit = 0; // the qualifying time of the age group; 0 when none
    const QString *LimitText = nullptr;
  };
  int FirstYear = 0;
  std::vector<TYearMatch> Years;
};

// The check reads a few small elements of every person and entry, spread over the heap;
// waiting for each in turn is most of its time. The walks below ask for the persons a few
// steps ahead, one level of the tree per step, so that the reads overlap. The hints only read.
namespace Ahead {

void Line(const void *address)
{
  __builtin_prefetch(address);
}

// The object itself (its child list may reach into its second line).
void Object(const TAqnAbstractObject *object)
{
  if (object) {
    Line(object);
    Line(reinterpret_cast<const char *>(object) + 64);
  }
}

// The list of children of an object asked for before.
void ChildList(const TAqnAbstractObject *object)
{
  if (object && !object->Children().empty())
    Line(object->Children().data());
}

// The children of an object whose list was asked for before.
void Children(const TAqnAbstractObject *object)
{
  if (object)
    for (const auto &child : object->Children())
      Line(child.get());
}

// The texts of the data children of an object whose children were asked for before.
void Texts(const TAqnAbstractObject *object)
{
  if (object)
    for (const auto &child : object->Children())
      if (const TAqnDataElement *data = child->AsData())
        Line(data->Value.constData());
}

constexpr std::size_t Step = 2; // objects of the walk between two levels

// Before the walk reads object `at`: objectAt(i) is the i-th object of the walk (null when it
// has none); the first level (the top of the tree) is asked for the object N steps ahead,
// the next one for the object a step nearer, the last one for the object a step ahead.

template <class TObjectAt, std::size_t N>
void Levels(std::size_t at, std::size_t count, TObjectAt objectAt,
            const std::array<void (*)(const TAqnAbstractObject *), N> &levels)
{
  for (std::size_t n = 0; n < N; ++n)
    if (const std::size_t ahead = at + Step * (N - n); ahead < count)
      levels[n](objectAt(ahead));
}

} // namespace Ahead

// Counts per period, reused from person to person.
class TPeriodCounts
{
public:
  void Reset(std::size_t periods) { FCounts.assign(periods, 0); }
  void Add(int period, int n = 1)
  {
    if (period >= 0)
      FCounts[std::size_t(period)] += n;
  }
  int operator[](std::size_t period) const { return FCounts[period]; }

private:
  std::vector<int> FCounts;
};

class TEntryChecker
{
public:
  TEntryChecker(const TAquon &document, const TAqnObject &competition,
                const TEntryCheckOptions &options, std::vector<TEntryProblem> &problems)
      : FDocument(document), FCompetition(competition), FOptions(options),
        FLanguage(options.Language ? *options.Language : GetLanguage()), FProblems(problems),
        FIndex(document.IndexOf(CompetitionIndexOf(document, competition))),
        FCalcAgeType(competition.GetText(aqtCALCAGETYPE)),
        FLimitTag(QualifyingTimeTag(competition)), FLimits(competition),
        FCompetitionScope(Text(txLimitScope, 1))
  {
    ReadPeriodsAndEvents();
    if (options.Times)
      if (const std::optional<TCourse> course = CourseOf(competition))
        FTimes.emplace(*options.Times, *course,
                       options.Window ? *options.Window : DefaultTimesWindow(competition),
                       CompetitionPersonCount(competition));
  }

  void Run()
  {
    CheckDeadline();
    for (const TAqnObject *club : FCompetition.Members(aqtCLUBS))
      CheckClub(*club);
  }

private:
  // Language texts are decoded once per check, not once per problem.
  const QString &Text(int number, int field = 0)
  {
    const auto [at, added] = FTexts.try_emplace(number * 10 + field);
    if (added)
      at->second = FLanguage.GetText('E', number, field);
    return at->second;
  }

  void ReadPeriodsAndEvents()
  {
    FAnyPeriodLimit = false;
    for (const TAqnObject *period : FCompetition.Members(aqtPERIODS)) {
      FPeriods.push_back({period, AgeShift(period->GetText(aqtDATE)), TLimits(*period),
                          FillText(Text(txLimitScope, 2), {period->GetText(aqtNUM)})});
      FAnyPeriodLimit = FAnyPeriodLimit || FPeriods.back().Limits.Any();
    }
    for (const TAqnObject *event : FIndex.Events) {
      TEventInfo info;
      info.Event = event;
      const TAqnAbstractObject *period = PeriodOf(*event);
      for (std::size_t p = 0; p < FPeriods.size(); ++p)
        if (FPeriods[p].Period == period)
          info.Period = int(p);
      info.Number = Num(event->GetInt(aqtNUM));
      info.Name = FDocument.EventName(*event);
      info.Gender = GenderIndex(event->GetText(aqtSEX));
      info.Individual = IsIndividualEntryEvent(*event);
      info.Legs = std::min(event->GetInt(aqtDISCNT), 10);
      info.Distance = RaceDistance(*event);
      info.Swim = SwimEventOf(*event);
      FEvents.push_back(std::move(info));
    }
    // By id for the lookup; of two events with one id the first counts.
    std::stable_sort(FEvents.begin(), FEvents.end(), [](const TEventInfo &a, const TEventInfo &b) {
      return a.Event->Id < b.Event->Id;
    });
    IndexEvents();
  }

  // The age rule moves a year of birth by the same amount for everybody in one period.
  int AgeShift(const QString &periodDate) const
  {
    constexpr int AnyYear = 2000;
    return AgeCheckYear(AnyYear, FCalcAgeType, periodDate) - AnyYear;
  }

  // Event ids are mostly a short run of numbers, looked up through a table; far-flung ids
  // go through a search.
  void IndexEvents()
  {
    if (FEvents.empty())
      return;
    FFirstEventId = FEvents.front().Event->Id;
    const std::int64_t span = std::int64_t(FEvents.back().Event->Id) - FFirstEventId + 1;
    if (span > 16 * std::int64_t(FEvents.size()) + 1024)
      return;
    FEventSlots.assign(std::size_t(span), -1);
    for (std::size_t i = FEvents.size(); i-- > 0;) // the first of two with one id counts
      FEventSlots[std::size_t(FEvents[i].Event->Id - FFirstEventId)] = int(i);
  }

  TEventInfo *EventInfo(int id)
  {
    if (!FEventSlots.empty()) {
      const std::int64_t slot = std::int64_t(id) - FFirstEventId;
      if (slot < 0 || slot >= std::int64_t(FEventSlots.size()) ||
          FEventSlots[std::size_t(slot)] < 0)
        return nullptr;
      return &FEvents[std::size_t(FEventSlots[std::size_t(slot)])];
    }
    const auto found =
        std::lower_bound(FEvents.begin(), FEvents.end(), id,
                         [](const TEventInfo &event, int key) { return event.Event->Id < key; });
    return found != FEvents.end() && found->Event->Id == id ? &*found : nullptr;
  }

  // Qualifying times are read once per age group.
  struct TCatLimit
  {
    TChron Time = 0;
    QString Text;
  };
  const TCatLimit &Limit(const TAqnObject &cat)
  {
    const auto [at, added] = FCatLimits.try_emplace(&cat);
    if (added) {
      at->second.Time = CatLimit(cat, FLimitTag);
      at->second.Text = TimeText(at->second.Time);
    }
    return at->second;
  }

  // The age group an event gives a year of birth, with its qualifying time, asked once per
  // event and year.
  TEventInfo::TYearMatch AgeMatch(TEventInfo &event, int year)
  {
    constexpr std::int64_t YearsKept = 200; // a year of birth beyond them is a typing error
    if (event.Years.empty())
      event.FirstYear = year;
    std::int64_t slot = std::int64_t(year) - event.FirstYear;
    const std::int64_t size = std::int64_t(event.Years.size());
    if (slot < 0 && size - slot <= YearsKept) {
      event.Years.insert(event.Years.begin(), std::size_t(-slot), {});
      event.FirstYear = year;
      slot = 0;
    }
    if (slot < 0 || slot >= YearsKept)
      return FindAgeMatch(event, year);
    if (slot >= std::int64_t(event.Years.size()))
      event.Years.resize(std::size_t(slot) + 1);
    TEventInfo::TYearMatch &kept = event.Years[std::size_t(slot)];
    if (!kept.Known)
      kept = FindAgeMatch(event, year);
    return kept;
  }

  TEventInfo::TYearMatch FindAgeMatch(const TEventInfo &event, int year)
  {
    TEventInfo::TYearMatch match;
    match.Known = true;
    match.Match = MatchAgeGroup(*event.Event, year);
    if (match.Match.Cat) {
      const TCatLimit &limit = Limit(*match.Match.Cat);
      match.Limit = limit.Time;
      match.LimitText = &limit.Text;
    }
    return match;
  }

  TEntryProblem &Add(TEntryProblemKind kind, const TAqnObject *club, const TEventInfo *event,
                     QString message)
  {
    TEntryProblem &problem = FProblems.emplace_back();
    problem.Kind = kind;
    problem.Competition = &FCompetition;
    problem.Club = club;
    if (event) {
      problem.Event = event->Event;
      problem.EventNumber = event->Event->GetInt(aqtNUM);
      problem.EventName = event->Name;
    }
    problem.Message = std::move(message);
    return problem;
  }

  const QString &ScopeText(int period) const
  {
    return period < 0 ? FCompetitionScope : FPeriods[std::size_t(period)].Scope;
  }

  void CheckDeadline()
  {
    TAqnAbstractElement *element = FCompetition.FindChild(aqtDEADLINE);
    const TAqnDataElement *deadline = element ? element->AsData() : nullptr;
    const QDate date = deadline ? deadline->AsDate() : QDate();
    if (date.isValid() && FOptions.Today > date)
      Add(TEntryProblemKind::Deadline, nullptr, nullptr,
          FillText(Text(txDeadline), {DateToText(true, date)}));
  }

  // ---- Clubs

  // Relay entries a person swims in, counted per club before its persons are checked.
  struct TRelayStarts
  {
    int Total = 0;
    std::vector<int> ByPeriod;
  };

  void CheckClub(const TAqnObject &club)
  {
    FClub = &club;
    FClubName = club.GetText(aqtNAME);
    FRelayStarts.clear();
    ReadPersons(club);
    // Relay problems come after the person problems; they are found first because the
    // persons' limits count relay starts too.
    std::vector<TEntryProblem> relayProblems;
    FProblems.swap(relayProblems);
    CheckRelays(club);
    FProblems.swap(relayProblems);
    FindDuplicatePersons();
    for (std::size_t i = 0; i < FPersons.size(); ++i) {
      constexpr std::array<void (*)(const TAqnAbstractObject *), 6> levels = {
          Ahead::Object, Ahead::ChildList, Ahead::Children, EntryLists, EntryChildren, EntryTexts};
      Ahead::Levels(
          i, FPersons.size(), [this](std::size_t at) { return FPersons[at].Entries; }, levels);
      CheckPerson(FPersons[i]);
    }
    std::move(relayProblems.begin(), relayProblems.end(), std::back_inserter(FProblems));
  }

  // ---- Persons

  // What the rules read of a person, read in one pass over its children: a large meet is
  // mostly persons, and walking their children again for each question is what costs.
  struct TPersonFacts
  {
    const TAqnObject *Person = nullptr;
    int BirthYear = 0;
    TGender Gender = TGender::Mixed;
    QStringView Surname; // the stored texts, which outlive the check
    QStringView FirstName;
    const TAqnAbstractObject *Entries = nullptr;
    bool Duplicate = false;
    QString Name; // made when the first problem needs it
    const QString &Get()
    {
      if (Name.isEmpty())
        Name = TAquon::EntrantName(*Person, false);
      return Name;
    }
  };

  // Gender texts are few ("M", "F", ...); each is looked up once per check.
  TGender Gender(QStringView text)
  {
    for (const auto &[known, gender] : FGenders)
      if (known.size() == text.size() && std::equal(known.begin(), known.end(), text.begin()))
        return gender;
    const QString copy = text.toString();
    FGenders.emplace_back(copy, GenderIndex(copy));
    return FGenders.back().second;
  }

  // The texts ReadPerson and the duplicate search read, for Ahead::Levels.
  static void PersonTexts(const TAqnAbstractObject *person)
  {
    if (person)
      for (const auto &child : person->Children())
        if (child->Tag == aqtNAME || child->Tag == aqtFNAME || child->Tag == aqtSEX ||
            child->Tag == aqtYOB)
          if (const TAqnDataElement *data = child->AsData())
            Ahead::Line(data->Value.constData());
  }

  // The levels below a person's ENTRIES, for Ahead::Levels.
  static void EntryLists(const TAqnAbstractObject *entries)
  {
    if (entries)
      for (const auto &entry : entries->Children())
        if (const TAqnAbstractObject *object = entry->AsObject())
          Ahead::ChildList(object);
  }
  static void EntryChildren(const TAqnAbstractObject *entries)
  {
    if (entries)
      for (const auto &entry : entries->Children())
        if (const TAqnAbstractObject *object = entry->AsObject())
          Ahead::Children(object);
  }
  static void EntryTexts(const TAqnAbstractObject *entries)
  {
    if (entries)
      for (const auto &entry : entries->Children())
        if (const TAqnAbstractObject *object = entry->AsObject())
          Ahead::Texts(object);
  }

  // What the rules read of a person, in one pass over its children; the first child of each
  // tag counts, as everywhere else.
  TPersonFacts ReadPerson(const TAqnObject &person)
  {
    TPersonFacts facts;
    facts.Person = &person;
    std::array<TAqnAbstractElement *, 6> found{};
    constexpr std::array<TAqnTag, 6> tags = {aqtENTRIES, aqtNAME, aqtFNAME,
                                             aqtSEX,     aqtYOB,  aqtBIRTHDATE};
    for (const auto &child : person.Children())
      for (std::size_t i = 0; i < tags.size(); ++i)
        if (child->Tag == tags[i] && !found[i])
          found[i] = child.get();
    const auto data = [&found](std::size_t i) { return found[i] ? found[i]->AsData() : nullptr; };
    const auto text = [&data](std::size_t i) {
      const TAqnDataElement *element = data(i);
      return element ? QStringView(element->Value) : QStringView();
    };
    facts.Entries = found[0] ? found[0]->AsObject() : nullptr;
    facts.Surname = text(1);
    facts.FirstName = text(2);
    facts.Gender = Gender(text(3));
    facts.BirthYear = BirthYear(data(4), data(5));
    return facts;
  }

  // As PersonBirthYear: YOB, else the year of BIRTHDATE.
  static int BirthYear(const TAqnDataElement *yob, const TAqnDataElement *birthDate)
  {
    if (const int year = yob ? yob->AsIntegerDirect() : 0; year != 0)
      return year;
    const QDate date = birthDate ? birthDate->AsDate() : QDate();
    return date.isValid() ? date.year() : 0;
  }

  void ReadPersons(const TAqnObject &club)
  {
    FPersons.clear();
    FPersonById.clear();
    FMembers.clear();
    for (const TAqnObject *person : club.Members(aqtPERSONS))
      FMembers.push_back(person);
    for (std::size_t i = 0; i < FMembers.size(); ++i) {
      constexpr std::array<void (*)(const TAqnAbstractObject *), 4> levels = {
          Ahead::Object, Ahead::ChildList, Ahead::Children, PersonTexts};
      Ahead::Levels(
          i, FMembers.size(), [this](std::size_t at) { return FMembers[at]; }, levels);
      FPersons.push_back(ReadPerson(*FMembers[i]));
    }
    for (std::size_t i = 0; i < FPersons.size(); ++i)
      FPersonById.emplace_back(FPersons[i].Person->Id, i);
    std::sort(FPersonById.begin(), FPersonById.end()); // of one id, the first person first
  }

  // Surname and first name compared without regard to case and surrounding blanks; persons
  // without either are never duplicates. Persons are grouped by year of birth and a hash of
  // the folded names first, so that names are compared only within a group.
  void FindDuplicatePersons()
  {
    struct TKey
    {
      int Year;
      std::size_t Hash;
      TPersonFacts *Person;
    };
    std::vector<TKey> keys;
    keys.reserve(FPersons.size());
    for (TPersonFacts &person : FPersons) {
      const QStringView surname = Trimmed(person.Surname);
      const QStringView firstName = Trimmed(person.FirstName);
      if (!surname.isEmpty() || !firstName.isEmpty())
        keys.push_back(
            {person.BirthYear, FoldedHash(surname) * 31 + FoldedHash(firstName), &person});
    }
    // Ties keep the club's order, so the later person is the one reported.
    std::sort(keys.begin(), keys.end(), [](const TKey &a, const TKey &b) {
      if (a.Year != b.Year)
        return a.Year < b.Year;
      return a.Hash != b.Hash ? a.Hash < b.Hash : a.Person < b.Person; // FPersons is in order
    });
    const auto sameNames = [](const TPersonFacts &a, const TPersonFacts &b) {
      return Trimmed(a.Surname).compare(Trimmed(b.Surname), Qt::CaseInsensitive) == 0 &&
             Trimmed(a.FirstName).compare(Trimmed(b.FirstName), Qt::CaseInsensitive) == 0;
    };
    for (std::size_t first = 0; first < keys.size();) {
      std::size_t end = first + 1;
      while (end < keys.size() && keys[end].Year == keys[first].Year &&
             keys[end].Hash == keys[first].Hash)
        ++end;
      for (std::size_t later = first + 1; later < end; ++later)
        for (std::size_t earlier = first; earlier < later; ++earlier)
          if (sameNames(*keys[earlier].Person, *keys[later].Person)) {
            keys[later].Person->Duplicate = true;
            break;
          }
      first = end;
    }
  }

  // As QStringView::trimmed, which most names need not go through: they start and end with a
  // letter.
  static QStringView Trimmed(QStringView text)
  {
    const auto plain = [](QChar c) { return c.unicode() > u' ' && c.unicode() < 0x7f; };
    if (text.isEmpty() || (plain(text.front()) && plain(text.back())))
      return text;
    return text.trimmed();
  }

  static std::size_t FoldedHash(QStringView text)
  {
    std::size_t hash = 0;
    for (const QChar c : text) {
      // Letters A to Z fold to a to z; the rest asks Qt.
      const char16_t u = c.unicode();
      const char16_t folded =
          u < 0x80 ? (u >= u'A' && u <= u'Z' ? char16_t(u + 32) : u) : c.toCaseFolded().unicode();
      hash = hash * 131 + folded;
    }
    return hash;
  }

  void CheckPerson(TPersonFacts &name)
  {
    const TAqnObject &person = *name.Person;
    if (name.Duplicate)
      AddPersonProblem(
          TEntryProblemKind::DuplicatePerson, person, nullptr,
          FillText(Text(txDuplicatePerson), {FClubName, name.Get(), Num(name.BirthYear)}));
    int individual = 0;
    FIndividualByPeriod.Reset(FPeriods.size());
    if (name.Entries)
      for (const TAqnObject *entry : TAqnMembers(*name.Entries)) {
        ++individual;
        const TEntryFacts facts = ReadEntry(*entry);
        const int eventId = facts.EventId;
        TEventInfo *event = EventInfo(eventId);
        if (!event) {
          AddPersonProblem(TEntryProblemKind::Eligibility, person, nullptr,
                           FillText(Text(txUnknownEvent), {FClubName, name.Get(), Num(eventId)}));
          continue;
        }
        FIndividualByPeriod.Add(event->Period);
        CheckIndividualEntry(person, name, facts.Time, *event);
      }
    if (FLimits.Any() || FAnyPeriodLimit)
      CheckPersonLimits(person, name, individual);
  }

  void AddPersonProblem(TEntryProblemKind kind, const TAqnObject &person, const TEventInfo *event,
                        QString message)
  {
    Add(kind, FClub, event, std::move(message)).Person = &person;
  }

  void CheckIndividualEntry(const TAqnObject &person, TPersonFacts &name,
                            const TAqnDataElement *entryTime, TEventInfo &event)
  {
    const auto problem = [&](TEntryProblemKind kind, int text, QStringView more = {},
                             QStringView evenMore = {}) {
      AddPersonProblem(
          kind, person, &event,
          FillText(Text(text), {FClubName, name.Get(), event.Number, event.Name, more, evenMore}));
    };
    if (!event.Individual) {
      problem(TEntryProblemKind::Eligibility, txNotIndividualEvent);
      return;
    }
    if (!SexAllowed(event.Gender, name.Gender))
      problem(TEntryProblemKind::Eligibility, txWrongGender);
    const int year =
        name.BirthYear +
        (event.Period >= 0 ? FPeriods[std::size_t(event.Period)].AgeShift : AgeShift(QString()));
    const TEventInfo::TYearMatch age = AgeMatch(event, year);
    if (!age.Match.Eligible) {
      problem(TEntryProblemKind::Eligibility, txTooYoungOrOld);
      return;
    }
    const TChron time = StoredEntryTime(entryTime);
    if (const TTimePlausibility plausible = EntryTimePlausibility(time, event.Distance);
        plausible != TTimePlausibility::Plausible) {
      AddPersonProblem(TEntryProblemKind::ImplausibleTime, person, &event,
                       FillText(Text(txImplausibleTime, ImplausibleField(plausible, false)),
                                {FClubName, name.Get(), event.Number, event.Name, Time(time),
                                 TAquon::PoolMeasure(FCompetition)}));
      return; // a slip, not a slow swimmer: the qualifying time says nothing more
    }
    // A missing time that a best time would fill is named once, with that best time.
    const bool missingTimeNamed = FTimes && event.Swim && CheckBestTime(person, name, event, time);
    if (IsNoTime(age.Limit))
      return;
    if (IsNoTime(time)) {
      if (!missingTimeNamed)
        problem(TEntryProblemKind::NoTime, txNoTime, *age.LimitText);
    } else if (MissesQualifyingTime(time, IsTenthsOnlyChron(time), age.Limit))
      problem(TEntryProblemKind::QualifyingTime, txQualifyingTime, Time(time), *age.LimitText);
  }

  // The entry time against the swimmer's best time in the competition's course: an organiser
  // refuses an entry time faster than anything swum, and wants one where a time exists.
  // True when it named a missing entry time.
  bool CheckBestTime(const TAqnObject &person, TPersonFacts &name, const TEventInfo &event,
                     TChron time)
  {
    const std::optional<TBestTime> best =
        FTimes->Find(person, *FClub, event.Swim->Stroke, event.Swim->Distance);
    if (!best)
      return false;
    const auto problem = [&](TEntryProblemKind kind, int text, QStringList fields) {
      fields << Time(best->Time) << DateText(best->Date) << best->Meet;
      fields.prepend(event.Name);
      fields.prepend(event.Number);
      fields.prepend(name.Get());
      fields.prepend(FClubName);
      AddPersonProblem(kind, person, &event, FillText(Text(text), fields));
    };
    if (IsNoTime(time)) {
      problem(TEntryProblemKind::BestTimeNotEntered, txBestNotEntered, {});
      return true;
    }
    if (IsCertainlyFaster(time, best->Time))
      problem(TEntryProblemKind::FasterThanBestTime, txFasterThanBest, {Time(time)});
    return false;
  }

  // A time known only to the tenth may be any hundredth of it: only an entry time whose slowest
  // reading beats the best time's fastest reading is faster.
  static bool IsCertainlyFaster(TChron entry, TChron best)
  {
    const TChron slowestEntry = IsTenthsOnlyChron(entry) ? entry - entry % 1000 + 90 : entry;
    const TChron fastestBest = IsTenthsOnlyChron(best) ? best - best % 1000 : best;
    return slowestEntry < fastestBest;
  }

  // Each level that a person's count breaks is one problem.
  void CheckPersonLimits(const TAqnObject &person, TPersonFacts &name, int individual)
  {
    const auto relays = FRelayStarts.find(person.Id);
    const TRelayStarts *starts = relays == FRelayStarts.end() ? nullptr : &relays->second;
    const auto check = [&](int text, int count, int limit, int period) {
      if (limit > 0 && count > limit)
        AddPersonProblem(TEntryProblemKind::MaxEntries, person, nullptr,
                         FillText(Text(text), {FClubName, name.Get(), Num(count), ScopeText(period),
                                               Num(limit)}));
    };
    check(txMaxIndividual, individual, FLimits.Individual, -1);
    for (std::size_t p = 0; p < FPeriods.size(); ++p)
      check(txMaxIndividual, FIndividualByPeriod[p], FPeriods[p].Limits.Individual, int(p));
    check(txMaxAllEntries, individual + (starts ? starts->Total : 0), FLimits.All, -1);
    for (std::size_t p = 0; p < FPeriods.size(); ++p)
      check(txMaxAllEntries, FIndividualByPeriod[p] + (starts ? starts->ByPeriod[p] : 0),
            FPeriods[p].Limits.All, int(p));
  }

  // ---- Relays

  void CheckRelays(const TAqnObject &club)
  {
    std::unordered_map<const TEventInfo *, int> teamsPerEvent;
    for (const TAqnObject *relay : club.Members(aqtRELAYS))
      for (const TAqnObject *entry : relay->Members(aqtENTRIES)) {
        const TEventInfo *event = EventInfo(ReadEntry(*entry).EventId);
        if (!event)
          continue;
        ++teamsPerEvent[event];
        CheckRelayEntry(*relay, *entry, *event);
      }
    if (!FLimits.Any() && !FAnyPeriodLimit)
      return;
    // In event order, so that the problems come in the same order every time.
    std::vector<std::pair<const TEventInfo *, int>> counts(teamsPerEvent.begin(),
                                                           teamsPerEvent.end());
    std::sort(counts.begin(), counts.end(), [](const auto &a, const auto &b) {
      return a.first->Event->GetInt(aqtNUM) < b.first->Event->GetInt(aqtNUM);
    });
    for (const auto &[event, teams] : counts)
      CheckRelayTeamLimit(*event, teams);
  }

  // Both levels hold; the stricter one is named.
  void CheckRelayTeamLimit(const TEventInfo &event, int teams)
  {
    const int ofPeriod =
        event.Period >= 0 ? FPeriods[std::size_t(event.Period)].Limits.RelayTeams : 0;
    const bool periodStricter =
        ofPeriod > 0 && (FLimits.RelayTeams <= 0 || ofPeriod < FLimits.RelayTeams);
    const int limit = periodStricter ? ofPeriod : FLimits.RelayTeams;
    if (limit <= 0 || teams <= limit)
      return;
    Add(TEntryProblemKind::MaxEntries, FClub, &event,
        FillText(Text(txMaxRelayTeams),
                 {FClubName, Num(teams), event.Number, event.Name,
                  ScopeText(periodStricter ? event.Period : -1), Num(limit)}));
  }

  void CheckRelayEntry(const TAqnObject &relay, const TAqnObject &entry, const TEventInfo &event)
  {
    QString relayName; // made when the first problem needs it
    const auto report = [&](TEntryProblemKind kind, int text, int field, QStringView more,
                            QStringView evenMore = {}, const TAqnObject *person = nullptr) {
      if (relayName.isEmpty())
        relayName = TAquon::EntrantName(relay, false);
      TEntryProblem &problem = Add(kind, FClub, &event,
                                   FillText(Text(text, field), {FClubName, relayName, event.Number,
                                                                event.Name, more, evenMore}));
      problem.Relay = &relay;
      problem.Person = person;
    };
    const auto reportSwimmer = [&](int field, const TAqnObject &person) {
      report(TEntryProblemKind::RelaySwimmer, txRelaySwimmer, field,
             TAquon::EntrantName(person, false), {}, &person);
    };
    std::array<bool, 11> legHeld{};
    std::vector<int> swimmers;
    const TAqnAbstractObject *teamClass = relay.ChildObject(aqtCAT);
    for (const TAqnObject *position : entry.Members(aqtPOSITIONS)) {
      const auto [leg, personId] = ReadPosition(*position);
      if (leg < 1 || leg > event.Legs)
        continue;
      legHeld[std::size_t(leg)] = true;
      const TPersonFacts *facts = personId > 0 ? Swimmer(personId) : nullptr;
      const TAqnObject *person = facts ? facts->Person : nullptr;
      if (!person) {
        report(TEntryProblemKind::RelayLegs, txLegWithoutSwimmer, 0, Num(leg));
        continue;
      }
      if (std::find(swimmers.begin(), swimmers.end(), personId) != swimmers.end()) {
        reportSwimmer(rfTwice, *person);
        continue;
      }
      swimmers.push_back(personId);
      if (FLimits.Any() || FAnyPeriodLimit)
        CountRelayStart(personId, event.Period);
      if (!SexAllowed(event.Gender, facts->Gender))
        reportSwimmer(rfGender, *person);
      const int year = facts->BirthYear;
      if (teamClass && year != 0 && !YearInCat(*teamClass, year))
        reportSwimmer(rfAgeClass, *person);
    }
    const int held = int(std::count(legHeld.begin(), legHeld.end(), true));
    if (held < event.Legs)
      report(TEntryProblemKind::RelayLegs, txMissingLegs, held == 1 ? 1 : 2, Num(held),
             Num(event.Legs));
    const TChron time = StoredEntryTime(ReadEntry(entry).Time);
    if (const TTimePlausibility plausible = EntryTimePlausibility(time, event.Distance);
        plausible != TTimePlausibility::Plausible) {
      report(TEntryProblemKind::ImplausibleTime, txImplausibleTime,
             ImplausibleField(plausible, true), Time(time), TAquon::PoolMeasure(FCompetition));
      return;
    }
    // The entry time against the qualifying time of the team's age class, as for persons.
    const auto [firstYear, lastYear] = RelayTeamYears(relay);
    const TChron limit = RelayQualifyingTime(*event.Event, firstYear, lastYear, FLimitTag);
    if (IsNoTime(limit))
      return;
    const QString limitText = ChronToText(limit, true).trimmed();
    if (IsNoTime(time))
      report(TEntryProblemKind::NoTime, txRelayTime, 2, limitText);
    else if (MissesQualifyingTime(time, IsTenthsOnlyChron(time), limit))
      report(TEntryProblemKind::QualifyingTime, txRelayTime, 1, Time(time), limitText);
  }

  // NUM and PID of a relay position (the first of each), in one pass.
  static std::pair<int, int> ReadPosition(const TAqnObject &position)
  {
    TAqnAbstractElement *leg = nullptr;
    TAqnAbstractElement *personId = nullptr;
    for (const auto &child : position.Children()) {
      if (child->Tag == aqtNUM && !leg)
        leg = child.get();
      else if (child->Tag == aqtPID && !personId)
        personId = child.get();
    }
    return {IntegerOf(leg), IntegerOf(personId)};
  }

  static int IntegerOf(TAqnAbstractElement *element)
  {
    const TAqnDataElement *data = element ? element->AsData() : nullptr;
    return data ? data->AsIntegerDirect() : 0;
  }

  // A leg swimmer: a person of the club, or of another club through the document's index.
  const TPersonFacts *Swimmer(int personId)
  {
    const auto found =
        std::lower_bound(FPersonById.begin(), FPersonById.end(), personId,
                         [](const std::pair<int, std::size_t> &a, int id) { return a.first < id; });
    if (found != FPersonById.end() && found->first == personId)
      return &FPersons[found->second];
    const TAqnObject *person = FIndex.Persons.Find(personId);
    if (!person)
      return nullptr;
    FOtherSwimmer = ReadPerson(*person);
    return &FOtherSwimmer;
  }

  // The form the writer stores ("E00h01:05.37") is read here directly, as a large meet holds
  // hundreds of thousands of entry times; any other text goes through the general reader,
  // which gives the same value for this form.
  // A time taken only to the tenth holds 100 in place of its hundredths term. A stored time gets
  // that marker when the character after the tenths digit is no digit ("E00h01:05.3*");
  // "E00h01:05.3" and "E00h01:05.30" both read as a full 1:05.30. Saving writes the marker as
  // hundredths 0, so after a save and reload such a time counts as exact.
  static TChron StoredEntryTime(const TAqnDataElement *time)
  {
    if (!time)
      return 0;
    const QString &text = time->Value;
    if (text.size() == 12 && text.at(0) == TimePrefixLetter(aqpEntry) &&
        text.at(6) == QLatin1Char(':') && text.at(9) == QLatin1Char('.')) {
      std::array<int, 6> digits{};
      int n = 0;
      for (int at : {4, 5, 7, 8, 10, 11}) {
        const char16_t c = text.at(at).unicode();
        digits[std::size_t(n++)] = c >= u'0' && c <= u'9' ? int(c - u'0') : -1;
      }
      const int minutes = digits[0] * 10 + digits[1];
      const int seconds = digits[2] * 10 + digits[3];
      if (std::all_of(digits.begin(), digits.end(), [](int d) { return d >= 0; }) &&
          minutes <= 59 && seconds <= 59)
        return minutes * 600000 + seconds * 10000 + digits[4] * 1000 + digits[5] * 10;
    }
    return time->GetTime(aqpEntry);
  }

  // EID and TIME of an entry (the first of each, as everywhere else), in one pass.
  struct TEntryFacts
  {
    int EventId = 0;
    const TAqnDataElement *Time = nullptr;
  };
  static TEntryFacts ReadEntry(const TAqnObject &entry)
  {
    TAqnAbstractElement *eventId = nullptr;
    TAqnAbstractElement *time = nullptr;
    for (const auto &child : entry.Children()) {
      if (child->Tag == aqtEID && !eventId)
        eventId = child.get();
      else if (child->Tag == aqtTIME && !time)
        time = child.get();
    }
    TEntryFacts facts;
    facts.EventId = IntegerOf(eventId);
    facts.Time = time ? time->AsData() : nullptr;
    return facts;
  }

  // Time texts of the messages, made once per time.
  const QString &Time(TChron time)
  {
    const auto [at, added] = FTimeTexts.try_emplace(time);
    if (added)
      at->second = TimeText(time);
    return at->second;
  }

  // Short date texts of the messages, made once per date.
  const QString &DateText(const QDate &date)
  {
    const auto [at, added] = FDateTexts.try_emplace(date.toJulianDay());
    if (added)
      at->second = DateToText(false, date);
    return at->second;
  }

  void CountRelayStart(int personId, int period)
  {
    TRelayStarts &starts = FRelayStarts[personId];
    if (starts.ByPeriod.empty())
      starts.ByPeriod.assign(FPeriods.size(), 0);
    ++starts.Total;
    if (period >= 0)
      ++starts.ByPeriod[std::size_t(period)];
  }

  const TAquon &FDocument;
  const TAqnObject &FCompetition;
  const TEntryCheckOptions &FOptions;
  const TLanguage &FLanguage;
  std::vector<TEntryProblem> &FProblems;
  const TAqnCompetitionIndex &FIndex;
  const QString FCalcAgeType;
  const TAqnTag FLimitTag;
  const TLimits FLimits;
  std::unordered_map<int, QString> FTexts; // by number * 10 + field
  const QString FCompetitionScope;
  std::vector<TPeriodInfo> FPeriods;
  bool FAnyPeriodLimit = false;
  std::vector<TEventInfo> FEvents; // by event id
  int FFirstEventId = 0;
  std::vector<int> FEventSlots; // index in FEvents by id from FFirstEventId; empty: search
  std::unordered_map<const TAqnObject *, TCatLimit> FCatLimits;
  std::unordered_map<TChron, QString> FTimeTexts;
  std::unordered_map<qint64, QString> FDateTexts; // by Julian day

  // The club being checked.
  const TAqnObject *FClub = nullptr;
  QString FClubName;
  std::unordered_map<int, TRelayStarts> FRelayStarts; // by person id
  std::vector<TPersonFacts> FPersons;
  std::vector<const TAqnObject *> FMembers;             // the club's persons
  std::vector<std::pair<int, std::size_t>> FPersonById; // id and index in FPersons, by id
  std::vector<std::pair<QString, TGender>> FGenders;
  TPersonFacts FOtherSwimmer;         // a leg swimmer of another club
  TPeriodCounts FIndividualByPeriod;  // of the person being checked
  std::optional<TTimesLookup> FTimes; // when the check holds entries against best times
};

} // namespace

QString EntryProblemKindName(TEntryProblemKind kind)
{
  switch (kind) {
  case TEntryProblemKind::QualifyingTime:
    return QStringLiteral("qualifying-time");
  case TEntryProblemKind::NoTime:
    return QStringLiteral("no-time");
  case TEntryProblemKind::Eligibility:
    return QStringLiteral("eligibility");
  case TEntryProblemKind::MaxEntries:
    return QStringLiteral("max-entries");
  case TEntryProblemKind::Deadline:
    return QStringLiteral("deadline");
  case TEntryProblemKind::RelayLegs:
    return QStringLiteral("relay-legs");
  case TEntryProblemKind::RelaySwimmer:
    return QStringLiteral("relay-swimmer");
  case TEntryProblemKind::DuplicatePerson:
    return QStringLiteral("duplicate-person");
  case TEntryProblemKind::ImplausibleTime:
    return QStringLiteral("implausible-time");
  case TEntryProblemKind::FasterThanBestTime:
    return QStringLiteral("faster-than-best");
  case TEntryProblemKind::BestTimeNotEntered:
    return QStringLiteral("best-time-not-entered");
  }
  return {};
}

bool IsEntryTimeProblem(TEntryProblemKind kind)
{
  return kind == TEntryProblemKind::QualifyingTime || kind == TEntryProblemKind::NoTime ||
         kind == TEntryProblemKind::ImplausibleTime ||
         kind == TEntryProblemKind::FasterThanBestTime ||
         kind == TEntryProblemKind::BestTimeNotEntered;
}

bool MissesQualifyingTime(TChron entryTime, bool tenthsOnly, TChron limit)
{
  if (IsNoTime(limit) || IsNoTime(entryTime))
    return false;
  // The hundredths term of a tenths-only time is a marker, not a value: replace it by the
  // slowest hundredth of that tenth.
  const TChron slowest = tenthsOnly ? entryTime - entryTime % 1000 + 90 : entryTime;
  return slowest > limit;
}

std::vector<TEntryProblem> CheckEntries(const TAquon &document, const TAqnObject &competition,
                                        const TEntryCheckOptions &options)
{
  std::vector<TEntryProblem> problems;
  TEntryChecker(document, competition, options, problems).Run();
  return problems;
}

std::vector<TEntryProblem> CheckAllEntries(const TAquon &document,
                                           const TEntryCheckOptions &options)
{
  std::vector<TEntryProblem> problems;
  if (!document.HasCompetitions())
    return problems;
  for (const TAqnObject *competition : document.Root()->Members(aqtCOMPETITIONS))
    TEntryChecker(document, *competition, options, problems).Run();
  return problems;
}
