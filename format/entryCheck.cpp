#include "format/entryCheck.h"

#include "format/entryRules.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"

#include <QHash>
#include <QSet>
#include <array>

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
  txMissingLegs = 61,
  txLegWithoutSwimmer = 62,
  txRelaySwimmer = 63, // fields: twice in one team, gender, age class
  txDuplicatePerson = 64
};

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
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    const QChar c = format.at(i);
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
  int index = 0;
  for (const TAqnObject *candidate : document.Root()->Members(aqtCOMPETITIONS)) {
    if (candidate == &competition)
      return index;
    ++index;
  }
  return -1;
}

// One entry limit: the lower of the competition's and the period's values counts per event;
// counts over a whole competition or a period are compared with their own level's value.
struct TLimit
{
  int Value = 0; // 0: no limit
  const TAqnAbstractObject *Period = nullptr;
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
        FLimitTag(competition.GetInt(aqtPL) >= 50 || !competition.HasChild(aqtPL) ? aqtLCT : aqtSCT)
  {
  }

  void Run()
  {
    CheckDeadline();
    for (const TAqnObject *club : FCompetition.Members(aqtCLUBS))
      CheckClub(*club);
  }

private:
  QString Text(int number, int field = 0) const { return FLanguage.GetText('E', number, field); }

  TEntryProblem &Add(TEntryProblemKind kind, const TAqnObject *club, const TAqnObject *event,
                     const QString &message)
  {
    TEntryProblem problem;
    problem.Kind = kind;
    problem.Competition = &FCompetition;
    problem.Club = club;
    problem.Event = event;
    if (event) {
      problem.EventNumber = event->GetInt(aqtNUM);
      problem.EventName = FDocument.EventName(*event);
    }
    problem.Message = message;
    FProblems.push_back(problem);
    return FProblems.back();
  }

  QString ScopeText(const TAqnAbstractObject *period) const
  {
    return period ? FillText(Text(txLimitScope, 2), {Num(period->GetInt(aqtNUM))})
                  : Text(txLimitScope, 1);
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

  // Relay entries a person swims in, counted per club before its persons are checked.
  struct TRelayStarts
  {
    int Total = 0;
    QHash<const TAqnAbstractObject *, int> ByPeriod;
  };

  void CheckClub(const TAqnObject &club)
  {
    FClubName = club.GetText(aqtNAME);
    FRelayStarts.clear();
    std::vector<TEntryProblem> relayProblems;
    {
      // Relay problems come after the person problems; they are found first because the
      // persons' limits count relay starts too.
      std::vector<TEntryProblem> personProblems;
      FProblems.swap(personProblems);
      CheckRelays(club);
      FProblems.swap(personProblems);
      relayProblems = std::move(personProblems);
    }
    CheckDuplicatePersons(club);
    for (const TAqnObject *person : club.Members(aqtPERSONS))
      CheckPerson(club, *person);
    for (TEntryProblem &problem : relayProblems)
      FProblems.push_back(std::move(problem));
  }

  // ---- Persons

  void CheckDuplicatePersons(const TAqnObject &club)
  {
    QHash<QString, const TAqnObject *> seen;
    for (const TAqnObject *person : club.Members(aqtPERSONS)) {
      const QString surname = person->GetText(aqtNAME).trimmed();
      const QString firstName = person->GetText(aqtFNAME).trimmed();
      if (surname.isEmpty() && firstName.isEmpty())
        continue;
      const int year = PersonBirthYear(*person);
      const QString key = surname.toCaseFolded() + QLatin1Char('\n') + firstName.toCaseFolded() +
                          QLatin1Char('\n') + Num(year);
      const auto first = seen.constFind(key);
      if (first == seen.cend()) {
        seen.insert(key, person);
        continue;
      }
      TEntryProblem &problem =
          Add(TEntryProblemKind::DuplicatePerson, &club, nullptr,
              FillText(Text(txDuplicatePerson),
                       {FClubName, TAquon::EntrantName(*person, false), Num(year)}));
      problem.Person = person;
    }
  }

  void CheckPerson(const TAqnObject &club, const TAqnObject &person)
  {
    const QString name = TAquon::EntrantName(person, false);
    int individual = 0;
    QHash<const TAqnAbstractObject *, int> individualByPeriod;
    for (const TAqnObject *entry : person.Members(aqtENTRIES)) {
      ++individual;
      const TAqnObject *event = FIndex.Events.Find(entry->GetInt(aqtEID));
      if (!event) {
        AddPersonProblem(
            TEntryProblemKind::Eligibility, club, person, nullptr,
            FillText(Text(txUnknownEvent), {FClubName, name, Num(entry->GetInt(aqtEID))}));
        continue;
      }
      ++individualByPeriod[PeriodOf(*event)];
      CheckIndividualEntry(club, person, name, *entry, *event);
    }
    const TRelayStarts relays = FRelayStarts.value(person.Id);
    CheckPersonLimit(club, person, aqtMAXIENTRIES, txMaxIndividual, individual, individualByPeriod);
    QHash<const TAqnAbstractObject *, int> allByPeriod = individualByPeriod;
    for (auto it = relays.ByPeriod.cbegin(); it != relays.ByPeriod.cend(); ++it)
      allByPeriod[it.key()] += it.value();
    CheckPersonLimit(club, person, aqtMAXIRENTRIES, txMaxAllEntries, individual + relays.Total,
                     allByPeriod);
  }

  void AddPersonProblem(TEntryProblemKind kind, const TAqnObject &club, const TAqnObject &person,
                        const TAqnObject *event, const QString &message)
  {
    Add(kind, &club, event, message).Person = &person;
  }

  void CheckIndividualEntry(const TAqnObject &club, const TAqnObject &person, const QString &name,
                            const TAqnObject &entry, const TAqnObject &event)
  {
    const QStringList about{FClubName, name, Num(event.GetInt(aqtNUM)), FDocument.EventName(event)};
    if (!IsIndividualEntryEvent(event)) {
      AddPersonProblem(TEntryProblemKind::Eligibility, club, person, &event,
                       FillText(Text(txNotIndividualEvent), about));
      return;
    }
    if (!SexAllowed(GenderIndex(event.GetText(aqtSEX)), GenderIndex(person.GetText(aqtSEX))))
      AddPersonProblem(TEntryProblemKind::Eligibility, club, person, &event,
                       FillText(Text(txWrongGender), about));
    const TAqnAbstractObject *period = PeriodOf(event);
    const int year = AgeCheckYear(PersonBirthYear(person), FCalcAgeType,
                                  period ? period->GetText(aqtDATE) : QString());
    const TAgeMatch age = MatchAgeGroup(event, year);
    if (!age.Eligible) {
      AddPersonProblem(TEntryProblemKind::Eligibility, club, person, &event,
                       FillText(Text(txTooYoungOrOld), about));
      return;
    }
    const TChron limit = age.Cat ? CatLimit(*age.Cat, FLimitTag) : 0;
    if (limit <= 0)
      return;
    const TChron time = EntryTime(entry);
    if (time <= 0)
      AddPersonProblem(TEntryProblemKind::NoTime, club, person, &event,
                       FillText(Text(txNoTime), about + QStringList{TimeText(limit)}));
    else if (MissesQualifyingTime(time, IsTenthsOnly(time), limit))
      AddPersonProblem(
          TEntryProblemKind::QualifyingTime, club, person, &event,
          FillText(Text(txQualifyingTime), about + QStringList{TimeText(time), TimeText(limit)}));
  }

  // A time taken only to the tenth holds 100 in place of its hundredths term. A stored time
  // gets that marker when the character after the tenths digit is no digit ("E00h01:05.3*");
  // "E00h01:05.3" and "E00h01:05.30" both read as a full 1:05.30. Saving writes the marker as
  // hundredths 0, so after a save and reload such a time counts as exact.
  static bool IsTenthsOnly(TChron time) { return (time % 1000) / 10 > 9; }

  void CheckPersonLimit(const TAqnObject &club, const TAqnObject &person, TAqnTag tag, int text,
                        int total, const QHash<const TAqnAbstractObject *, int> &byPeriod)
  {
    const QString name = TAquon::EntrantName(person, false);
    if (const int limit = FCompetition.GetInt(tag); limit > 0 && total > limit)
      AddPersonProblem(
          TEntryProblemKind::MaxEntries, club, person, nullptr,
          FillText(Text(text), {FClubName, name, Num(total), ScopeText(nullptr), Num(limit)}));
    for (const TAqnObject *period : FCompetition.Members(aqtPERIODS)) {
      const int limit = period->GetInt(tag);
      const int count = byPeriod.value(period);
      if (limit > 0 && count > limit)
        AddPersonProblem(
            TEntryProblemKind::MaxEntries, club, person, nullptr,
            FillText(Text(text), {FClubName, name, Num(count), ScopeText(period), Num(limit)}));
    }
  }

  // ---- Relays

  void CheckRelays(const TAqnObject &club)
  {
    QHash<const TAqnObject *, int> teamsPerEvent;
    for (const TAqnObject *relay : club.Members(aqtRELAYS))
      for (const TAqnObject *entry : relay->Members(aqtENTRIES)) {
        const TAqnObject *event = FIndex.Events.Find(entry->GetInt(aqtEID));
        if (!event)
          continue;
        ++teamsPerEvent[event];
        CheckRelayEntry(club, *relay, *entry, *event);
      }
    for (auto it = teamsPerEvent.cbegin(); it != teamsPerEvent.cend(); ++it)
      CheckRelayTeamLimit(club, *it.key(), it.value());
  }

  void CheckRelayTeamLimit(const TAqnObject &club, const TAqnObject &event, int teams)
  {
    const TAqnAbstractObject *period = PeriodOf(event);
    const int ofCompetition = FCompetition.GetInt(aqtMAXRENTRIES);
    const int ofPeriod = period ? period->GetInt(aqtMAXRENTRIES) : 0;
    // Both levels hold; the stricter one is named.
    const bool periodStricter = ofPeriod > 0 && (ofCompetition <= 0 || ofPeriod < ofCompetition);
    const int limit = periodStricter ? ofPeriod : ofCompetition;
    if (limit <= 0 || teams <= limit)
      return;
    Add(TEntryProblemKind::MaxEntries, &club, &event,
        FillText(Text(txMaxRelayTeams),
                 {FClubName, Num(teams), Num(event.GetInt(aqtNUM)), FDocument.EventName(event),
                  ScopeText(periodStricter ? period : nullptr), Num(limit)}));
  }

  void CheckRelayEntry(const TAqnObject &club, const TAqnObject &relay, const TAqnObject &entry,
                       const TAqnObject &event)
  {
    const QStringList about{FClubName, TAquon::EntrantName(relay, false), Num(event.GetInt(aqtNUM)),
                            FDocument.EventName(event)};
    auto report = [&](TEntryProblemKind kind, const QString &message,
                      const TAqnObject *person = nullptr) {
      TEntryProblem &problem = Add(kind, &club, &event, message);
      problem.Relay = &relay;
      problem.Person = person;
    };
    const int legs = std::min(event.GetInt(aqtDISCNT), 10);
    std::array<bool, 11> legHeld{};
    QSet<int> swimmers;
    const TAqnAbstractObject *period = PeriodOf(event);
    const TGender eventGender = GenderIndex(event.GetText(aqtSEX));
    const TAqnAbstractObject *teamClass = relay.ChildObject(aqtCAT);
    for (const TAqnObject *position : entry.Members(aqtPOSITIONS)) {
      const int leg = position->GetInt(aqtNUM);
      if (leg < 1 || leg > legs)
        continue;
      legHeld[leg] = true;
      const int personId = position->GetInt(aqtPID);
      const TAqnObject *person = personId > 0 ? FIndex.Persons.Find(personId) : nullptr;
      if (!person) {
        report(TEntryProblemKind::RelayLegs,
               FillText(Text(txLegWithoutSwimmer), about + QStringList{Num(leg)}));
        continue;
      }
      const QStringList withSwimmer = about + QStringList{TAquon::EntrantName(*person, false)};
      if (swimmers.contains(personId)) {
        report(TEntryProblemKind::RelaySwimmer,
               FillText(Text(txRelaySwimmer, rfTwice), withSwimmer), person);
        continue;
      }
      swimmers.insert(personId);
      TRelayStarts &starts = FRelayStarts[personId];
      ++starts.Total;
      ++starts.ByPeriod[period];
      if (!SexAllowed(eventGender, GenderIndex(person->GetText(aqtSEX))))
        report(TEntryProblemKind::RelaySwimmer,
               FillText(Text(txRelaySwimmer, rfGender), withSwimmer), person);
      const int year = PersonBirthYear(*person);
      if (teamClass && year != 0 && !YearInCat(*teamClass, year))
        report(TEntryProblemKind::RelaySwimmer,
               FillText(Text(txRelaySwimmer, rfAgeClass), withSwimmer), person);
    }
    int held = 0;
    for (int leg = 1; leg <= legs; ++leg)
      held += legHeld[leg] ? 1 : 0;
    if (held < legs)
      report(TEntryProblemKind::RelayLegs,
             FillText(Text(txMissingLegs), about + QStringList{Num(held), Num(legs)}));
  }

  const TAquon &FDocument;
  const TAqnObject &FCompetition;
  const TEntryCheckOptions &FOptions;
  const TLanguage &FLanguage;
  std::vector<TEntryProblem> &FProblems;
  const TAqnCompetitionIndex &FIndex;
  const QString FCalcAgeType;
  const TAqnTag FLimitTag;
  QString FClubName;
  QHash<int, TRelayStarts> FRelayStarts; // by person id, for the club being checked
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
  return {};
}

bool MissesQualifyingTime(TChron entryTime, bool tenthsOnly, TChron limit)
{
  if (limit <= 0 || entryTime <= 0)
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
