/*
 * Checks a document's entries against one competition's rules and collects problems, each with a
 * message filled from language texts. TEntryChecker reads periods and events once in its
 * constructor. Run then checks the deadline and then each club in turn. For a club, relays are
 * checked first and their problems set aside, because relay starts feed the persons' entry limits.
 * Duplicate persons come next, then each person's individual entries and limits, and the set-aside
 * relay problems are appended last. Caches for texts, qualifying times and age matches last for
 * one checker, that is, one competition.
 */
#include "format/entryCheck.h"

#include "format/entryRules.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"

#include <QSet>
#include <algorithm>
#include <array>
#include <unordered_map>

namespace {

// The language lines of the messages.
enum TMessageText : int
{
  // Numbers looked up in the language under letter 'E'; a field number picks a variant of one
  // number, as Text does for txLimitScope and txRelaySwimmer.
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
  txMissingLegs = 61,
  txLegWithoutSwimmer = 62,
  txRelaySwimmer = 63, // fields: twice in one team, gender, age class
  txDuplicatePerson = 64
};

// Field numbers of txRelaySwimmer, passed as Text's field argument.
enum TRelaySwimmerField : int
{
  rfTwice = 1,
  rfGender = 2,
  rfAgeClass = 3
};

// Language texts use "%s" and "%d" in order; the arguments arrive as texts already.
QString FillText(const QString &format, const QStringList &arguments)
{
  QString result;
  result.reserve(format.size() + 16 * arguments.size());
  qsizetype next = 0;
  // Example: "%s swims %d%%" with {"Ann", "3"} gives "Ann swims 3%". A placeholder left over once
  // the arguments run out, and any other percent sign, is copied as it stands.
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
    // Null past the end, so a trailing '%' falls through to the plain copy.
    const QChar letter = i + 1 < format.size() ? format.at(i + 1) : QChar();
    if (c == QLatin1Char('%') && letter == QLatin1Char('%')) {
      result += c;
      ++i;
    } else if (c == QLatin1Char('%') &&
               (letter == QLatin1Char('s') || letter == QLatin1Char('d')) &&
               next < arguments.size()) {
      result += arguments.at(next++);
      ++i;
    } else {
      result += c;
    }
  }
  return result;
}

QString Num(int value)
{
  return QString::number(value);
}

QString TimeText(TChron time)
{
  // Trimmed of surrounding whitespace, as the text is set inside a message.
  return ChronToText(time, true).trimmed();
}

// The PERIOD that holds an event (EVENTS is the event's parent, the PERIOD that of EVENTS).
const TAqnAbstractObject *PeriodOf(const TAqnAbstractObject &event)
{
  // Null when the event, or its EVENTS, has no parent.
  const TAqnAbstractObject *events = event.Parent();
  return events ? events->Parent() : nullptr;
}

int CompetitionIndexOf(const TAquon &document, const TAqnObject &competition)
{
  // -1 both when the document has no competitions and when this competition is not among them.
  if (!document.HasCompetitions())
    return -1;
  int index = 0;
  for (const TAqnObject *candidate : document.Root()->Members(aqtCOMPETITIONS)) {
    if (candidate == &competition)
      return index;
    ++index;
  }
  return -1;
}

// A time taken only to the tenth holds 100 in place of its hundredths term. A stored time gets
// that marker when the character after the tenths digit is no digit ("E00h01:05.3*");
// "E00h01:05.3" and "E00h01:05.30" both read as a full 1:05.30. Saving writes the marker as
// hundredths 0, so after a save and reload such a time counts as exact.
bool IsTenthsOnly(TChron time)
{
  // True when the part of the time below 1000 is 100 or more, which holds the marker rather than a
  // hundredths value.
  return (time % 1000) / 10 > 9;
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
  // Lets the checker skip all limit counting when no level of this element sets one.
  bool Any() const { return Individual > 0 || RelayTeams > 0 || All > 0; }
};

// A period as messages and limits need it; its index in FPeriods is the period number used by
// every per-period count.
struct TPeriodInfo
{
  const TAqnObject *Period;
  QString Date;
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
  int Legs = 0; // relay size, at most 10
};

// Counts per period, reused from person to person.
class TPeriodCounts
{
public:
  void Reset(std::size_t periods) { FCounts.assign(periods, 0); }
  // Period -1, an event outside the competition's periods, is counted at no period level.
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
  // FCompetitionScope is made by Text inside this initializer list. That works only because
  // FLanguage and FTexts are declared, and so built, before it; keep that declaration order.
  // Example for FLimitTag: a PL of 25 gives aqtSCT.
  TEntryChecker(const TAquon &document, const TAqnObject &competition,
                const TEntryCheckOptions &options, std::vector<TEntryProblem> &problems)
      : FDocument(document), FCompetition(competition), FOptions(options),
        FLanguage(options.Language ? *options.Language : GetLanguage()), FProblems(problems),
        FIndex(document.IndexOf(CompetitionIndexOf(document, competition))),
        FCalcAgeType(competition.GetText(aqtCALCAGETYPE)),
        // A pool of 50 (the default when absent) is long course.
        FLimitTag(competition.GetInt(aqtPL) >= 50 || !competition.HasChild(aqtPL) ? aqtLCT
                                                                                  : aqtSCT),
        FLimits(competition), FCompetitionScope(Text(txLimitScope, 1))
  {
    ReadPeriodsAndEvents();
  }

  void Run()
  {
    // A passed deadline is reported ahead of every club's problems.
    CheckDeadline();
    for (const TAqnObject *club : FCompetition.Members(aqtCLUBS))
      CheckClub(*club);
  }

private:
  // Language texts are decoded once per check, not once per problem.
  const QString &Text(int number, int field = 0)
  {
    // Example: txRelaySwimmer with field rfGender is key 632. This assumes field numbers stay
    // below 10.
    const auto [at, added] = FTexts.try_emplace(number * 10 + field);
    if (added)
      at->second = FLanguage.GetText('E', number, field);
    return at->second;
  }

  void ReadPeriodsAndEvents()
  {
    FAnyPeriodLimit = false;
    for (const TAqnObject *period : FCompetition.Members(aqtPERIODS)) {
      FPeriods.push_back({period, period->GetText(aqtDATE), TLimits(*period),
                          FillText(Text(txLimitScope, 2), {period->GetText(aqtNUM)})});
      // Remembered so persons and relays skip limit counting when no period sets a limit either.
      FAnyPeriodLimit = FAnyPeriodLimit || FPeriods.back().Limits.Any();
    }
    for (const TAqnObject *event : FIndex.Events) {
      TEventInfo info;
      info.Event = event;
      const TAqnAbstractObject *period = PeriodOf(*event);
      // Events are matched to periods by the PERIOD object itself. One under no period of this
      // competition keeps Period -1.
      for (std::size_t p = 0; p < FPeriods.size(); ++p)
        if (FPeriods[p].Period == period)
          info.Period = int(p);
      info.Number = Num(event->GetInt(aqtNUM));
      info.Name = FDocument.EventName(*event);
      info.Gender = GenderIndex(event->GetText(aqtSEX));
      info.Individual = IsIndividualEntryEvent(*event);
      // Clamped so the leg array in CheckRelayEntry, indexed 1 to 10, is never overrun.
      info.Legs = std::min(event->GetInt(aqtDISCNT), 10);
      // emplace keeps the first event of any id that repeats; later ones are dropped.
      FEvents.emplace(event->Id, std::move(info));
    }
  }

  const TEventInfo *EventInfo(int id) const
  {
    const auto found = FEvents.find(id);
    // Null for an id that no event of the index has. Persons report it as an unknown event; relays
    // skip it.
    return found == FEvents.end() ? nullptr : &found->second;
  }

  // Qualifying times are read once per age group.
  struct TCatLimit
  {
    TChron Time = 0;
    QString Text;
  };
  const TCatLimit &Limit(const TAqnObject &cat)
  {
    // Keyed by the age group's address, so each one's limit is read and formatted once, for the
    // course given by FLimitTag.
    const auto [at, added] = FCatLimits.try_emplace(&cat);
    if (added) {
      at->second.Time = CatLimit(cat, FLimitTag);
      at->second.Text = TimeText(at->second.Time);
    }
    return at->second;
  }

  // The age group an event gives a year of birth, asked once per event and year.
  const TAgeMatch &AgeMatch(const TEventInfo &event, int year)
  {
    // Event id in the high 32 bits and year in the low 32. Example: event 7 and year 2010 give (7
    // << 32) | 2010.
    const std::uint64_t key =
        (std::uint64_t(std::uint32_t(event.Event->Id)) << 32) | std::uint32_t(year);
    const auto [at, added] = FAgeMatches.try_emplace(key);
    if (added)
      at->second = MatchAgeGroup(*event.Event, year);
    return at->second;
  }

  TEntryProblem &Add(TEntryProblemKind kind, const TAqnObject *club, const TEventInfo *event,
                     QString message)
  {
    // The returned reference points into FProblems and holds only until the next problem is added.
    // Callers set Person or Relay on it at once.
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
    // -1 names the competition itself.
    return period < 0 ? FCompetitionScope : FPeriods[std::size_t(period)].Scope;
  }

  void CheckDeadline()
  {
    TAqnAbstractElement *element = FCompetition.FindChild(aqtDEADLINE);
    const TAqnDataElement *deadline = element ? element->AsData() : nullptr;
    const QDate date = deadline ? deadline->AsDate() : QDate();
    // Nothing is reported without a DEADLINE, without a valid date, or on the deadline day itself;
    // only a later day counts.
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
    // Relay starts are counted per club. A person's starts in another club's relays never add to
    // that person's limits here.
    FRelayStarts.clear();
    // Relay problems come after the person problems; they are found first because the
    // persons' limits count relay starts too.
    std::vector<TEntryProblem> relayProblems;
    // FProblems is emptied into relayProblems, so CheckRelays adds only this club's relay
    // problems. The second swap restores what came before and leaves those relay problems aside.
    FProblems.swap(relayProblems);
    CheckRelays(club);
    FProblems.swap(relayProblems);
    FindDuplicatePersons(club);
    for (const TAqnObject *person : club.Members(aqtPERSONS))
      CheckPerson(*person);
    std::move(relayProblems.begin(), relayProblems.end(), std::back_inserter(FProblems));
  }

  // ---- Persons

  // Surname and first name compared without regard to case; persons without either are
  // never duplicates. A club has few persons, so sorting them is cheap.
  void FindDuplicatePersons(const TAqnObject &club)
  {
    struct TKey
    {
      int Year;
      QString Surname;
      QString FirstName;
      const TAqnObject *Person;
      // Document order, which keeps the first of equal persons first after sorting.
      int Order;
    };
    std::vector<TKey> keys;
    int order = 0;
    for (const TAqnObject *person : club.Members(aqtPERSONS)) {
      TKey key{PersonBirthYear(*person), person->GetText(aqtNAME).trimmed(),
               person->GetText(aqtFNAME).trimmed(), person, order++};
      // Persons with neither name are left out, so they are never marked.
      if (!key.Surname.isEmpty() || !key.FirstName.isEmpty())
        keys.push_back(std::move(key));
    }
    const auto compare = [](const TKey &a, const TKey &b) {
      if (a.Year != b.Year)
        return a.Year < b.Year ? -1 : 1;
      if (const int c = a.Surname.compare(b.Surname, Qt::CaseInsensitive); c != 0)
        return c;
      return a.FirstName.compare(b.FirstName, Qt::CaseInsensitive);
    };
    // Equal keys stay in document order, so the person recorded first is never marked.
    std::sort(keys.begin(), keys.end(), [&](const TKey &a, const TKey &b) {
      const int c = compare(a, b);
      return c != 0 ? c < 0 : a.Order < b.Order;
    });
    FDuplicates.clear();
    // Each person equal to the one before is marked. Of three equal persons, the second and third
    // are reported; persons differing only in birth year are not equal.
    for (std::size_t i = 1; i < keys.size(); ++i)
      if (compare(keys[i - 1], keys[i]) == 0)
        FDuplicates.insert(keys[i].Person);
  }

  struct TPersonText
  {
    const TAqnObject &Person;
    int BirthYear;
    TGender Gender;
    QString Name; // made when the first problem needs it
    const QString &Get()
    {
      if (Name.isEmpty())
        Name = TAquon::EntrantName(Person, false);
      return Name;
    }
  };

  void CheckPerson(const TAqnObject &person)
  {
    // Birth year and gender are read once per person. The name is left empty for Get to make.
    TPersonText name{person, PersonBirthYear(person), GenderIndex(person.GetText(aqtSEX)), {}};
    if (FDuplicates.contains(&person))
      AddPersonProblem(
          TEntryProblemKind::DuplicatePerson, person, nullptr,
          FillText(Text(txDuplicatePerson), {FClubName, name.Get(), Num(name.BirthYear)}));
    int individual = 0;
    FIndividualByPeriod.Reset(FPeriods.size());
    for (const TAqnObject *entry : person.Members(aqtENTRIES)) {
      // Counted before the event is looked up, so an entry for an unknown event still counts
      // toward the person's overall limits.
      ++individual;
      const int eventId = entry->GetInt(aqtEID);
      const TEventInfo *event = EventInfo(eventId);
      if (!event) {
        AddPersonProblem(TEntryProblemKind::Eligibility, person, nullptr,
                         FillText(Text(txUnknownEvent), {FClubName, name.Get(), Num(eventId)}));
        continue;
      }
      // Only known events count per period, and -1 is ignored by Add.
      FIndividualByPeriod.Add(event->Period);
      CheckIndividualEntry(person, name, *entry, *event);
    }
    if (FLimits.Any() || FAnyPeriodLimit)
      CheckPersonLimits(person, name, individual);
  }

  void AddPersonProblem(TEntryProblemKind kind, const TAqnObject &person, const TEventInfo *event,
                        QString message)
  {
    Add(kind, FClub, event, std::move(message)).Person = &person;
  }

  void CheckIndividualEntry(const TAqnObject &person, TPersonText &name, const TAqnObject &entry,
                            const TEventInfo &event)
  {
    const auto about = [&](std::initializer_list<QString> more = {}) {
      // Argument order every entry message expects: club, person, event number, event name, then
      // any extra values.
      QStringList arguments{FClubName, name.Get(), event.Number, event.Name};
      arguments.append(QStringList(more));
      return arguments;
    };
    if (!event.Individual) {
      AddPersonProblem(TEntryProblemKind::Eligibility, person, &event,
                       FillText(Text(txNotIndividualEvent), about()));
      // An event that takes no individual entries gets no further checks.
      return;
    }
    // Wrong gender is reported, but age and time are still checked.
    if (!SexAllowed(event.Gender, name.Gender))
      AddPersonProblem(TEntryProblemKind::Eligibility, person, &event,
                       FillText(Text(txWrongGender), about()));
    const QString &periodDate =
        event.Period >= 0 ? FPeriods[std::size_t(event.Period)].Date : FNoDate;
    const int year = AgeCheckYear(name.BirthYear, FCalcAgeType, periodDate);
    const TAgeMatch &age = AgeMatch(event, year);
    if (!age.Eligible) {
      AddPersonProblem(TEntryProblemKind::Eligibility, person, &event,
                       FillText(Text(txTooYoungOrOld), about()));
      return;
    }
    // No age group means no qualifying time applies.
    if (!age.Cat)
      return;
    const TCatLimit &limit = Limit(*age.Cat);
    if (limit.Time <= 0)
      return;
    const TChron time = EntryTime(entry);
    // A qualifying time exists but the entry has none, so NoTime is reported instead of a time
    // comparison.
    if (time <= 0)
      AddPersonProblem(TEntryProblemKind::NoTime, person, &event,
                       FillText(Text(txNoTime), about({limit.Text})));
    else if (MissesQualifyingTime(time, IsTenthsOnly(time), limit.Time))
      AddPersonProblem(TEntryProblemKind::QualifyingTime, person, &event,
                       FillText(Text(txQualifyingTime), about({TimeText(time), limit.Text})));
  }

  // Each level that a person's count breaks is one problem.
  void CheckPersonLimits(const TAqnObject &person, TPersonText &name, int individual)
  {
    const auto relays = FRelayStarts.find(person.Id);
    const TRelayStarts *starts = relays == FRelayStarts.end() ? nullptr : &relays->second;
    // Only a count strictly over a set limit is a problem.
    const auto check = [&](int text, int count, int limit, int period) {
      if (limit > 0 && count > limit)
        AddPersonProblem(TEntryProblemKind::MaxEntries, person, nullptr,
                         FillText(Text(text), {FClubName, name.Get(), Num(count), ScopeText(period),
                                               Num(limit)}));
    };
    // Example: MAXIENTRIES 3 on the competition and 2 on a period, with 4 entries, 3 of them in
    // that period, gives two problems. The relay starts counted in CheckRelays join the individual
    // entries for MAXIRENTRIES.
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
    // Each relay entry for a known event counts as one team of this club. TEventInfo addresses
    // stay put because FEvents never changes after construction.
    std::unordered_map<const TEventInfo *, int> teamsPerEvent;
    for (const TAqnObject *relay : club.Members(aqtRELAYS))
      for (const TAqnObject *entry : relay->Members(aqtENTRIES)) {
        const TEventInfo *event = EventInfo(entry->GetInt(aqtEID));
        if (!event)
          continue;
        ++teamsPerEvent[event];
        CheckRelayEntry(*relay, *entry, *event);
      }
    // Entries are still checked above without limits; only the team count check is skipped.
    if (!FLimits.Any() && !FAnyPeriodLimit)
      return;
    // In event order, so that the problems come in the same order every time.
    std::vector<std::pair<const TEventInfo *, int>> counts(teamsPerEvent.begin(),
                                                           teamsPerEvent.end());
    // Sorted by event number, so messages follow the meet's event order.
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
    // Example: competition 3 and period 2 give 2, naming the period; competition 0 and period 4
    // give 4; competition 2 and period 4 give 2, naming the competition.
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
    const QStringList about{FClubName, TAquon::EntrantName(relay, false), event.Number, event.Name};
    const auto report = [&](TEntryProblemKind kind, QString message,
                            const TAqnObject *person = nullptr) {
      TEntryProblem &problem = Add(kind, FClub, &event, std::move(message));
      problem.Relay = &relay;
      problem.Person = person;
    };
    // Indices 1 to event.Legs only, which is at most 10; index 0 is never set.
    std::array<bool, 11> legHeld{};
    std::vector<int> swimmers;
    const TAqnAbstractObject *teamClass = relay.ChildObject(aqtCAT);
    for (const TAqnObject *position : entry.Members(aqtPOSITIONS)) {
      const int leg = position->GetInt(aqtNUM);
      // A position outside the event's legs is skipped without a report.
      if (leg < 1 || leg > event.Legs)
        continue;
      // A leg counts as held even when its swimmer is missing; that case is reported as a leg
      // without swimmer instead.
      legHeld[std::size_t(leg)] = true;
      const int personId = position->GetInt(aqtPID);
      const TAqnObject *person = personId > 0 ? FIndex.Persons.Find(personId) : nullptr;
      if (!person) {
        report(TEntryProblemKind::RelayLegs,
               FillText(Text(txLegWithoutSwimmer), about + QStringList{Num(leg)}));
        continue;
      }
      const QStringList withSwimmer = about + QStringList{TAquon::EntrantName(*person, false)};
      // A repeat is reported and not counted again as a start.
      if (std::find(swimmers.begin(), swimmers.end(), personId) != swimmers.end()) {
        report(TEntryProblemKind::RelaySwimmer,
               FillText(Text(txRelaySwimmer, rfTwice), withSwimmer), person);
        continue;
      }
      swimmers.push_back(personId);
      // The start counts even when the gender or age check below fails.
      CountRelayStart(personId, event.Period);
      if (!SexAllowed(event.Gender, GenderIndex(person->GetText(aqtSEX))))
        report(TEntryProblemKind::RelaySwimmer,
               FillText(Text(txRelaySwimmer, rfGender), withSwimmer), person);
      const int year = PersonBirthYear(*person);
      // No check without a team age group, or for a birth year of 0.
      if (teamClass && year != 0 && !YearInCat(*teamClass, year))
        report(TEntryProblemKind::RelaySwimmer,
               FillText(Text(txRelaySwimmer, rfAgeClass), withSwimmer), person);
    }
    // Distinct legs held. Example: four legs with positions 1, 2, 2 and 4 give 3, reported as 3 of
    // 4.
    const int held = int(std::count(legHeld.begin(), legHeld.end(), true));
    if (held < event.Legs)
      report(TEntryProblemKind::RelayLegs,
             FillText(Text(txMissingLegs), about + QStringList{Num(held), Num(event.Legs)}));
  }

  void CountRelayStart(int personId, int period)
  {
    TRelayStarts &starts = FRelayStarts[personId];
    // Sized on the first start, so the per-period counts in CheckPersonLimits can be indexed by
    // any period.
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
  // Field numbers must stay below 10 for these keys to be unique.
  std::unordered_map<int, QString> FTexts; // by number * 10 + field
  const QString FCompetitionScope;
  const QString FNoDate;
  std::vector<TPeriodInfo> FPeriods;
  bool FAnyPeriodLimit = false;
  std::unordered_map<int, TEventInfo> FEvents; // by event id
  // Keyed by the age group's address.
  std::unordered_map<const TAqnObject *, TCatLimit> FCatLimits;
  std::unordered_map<std::uint64_t, TAgeMatch> FAgeMatches; // by event id and year

  // The club being checked.
  const TAqnObject *FClub = nullptr;
  QString FClubName;
  std::unordered_map<int, TRelayStarts> FRelayStarts; // by person id
  QSet<const TAqnObject *> FDuplicates;               // persons recorded before
  // Reset for each person to the number of periods.
  TPeriodCounts FIndividualByPeriod;                  // of the person being checked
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
  }
  // A value outside the listed kinds gives an empty name.
  return {};
}

bool MissesQualifyingTime(TChron entryTime, bool tenthsOnly, TChron limit)
{
  // Without a limit or an entry time a time never misses.
  if (limit <= 0 || entryTime <= 0)
    return false;
  // The hundredths term of a tenths-only time is a marker, not a value: replace it by the
  // slowest hundredth of that tenth.
  const TChron slowest = tenthsOnly ? entryTime - entryTime % 1000 + 90 : entryTime;
  // Equal to the limit still qualifies.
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
  // A fresh checker per competition, so no cache carries over. Problems come in competition order,
  // then in club order.
  for (const TAqnObject *competition : document.Root()->Members(aqtCOMPETITIONS))
    TEntryChecker(document, *competition, options, problems).Run();
  return problems;
}
