/*
 * Decides who may enter which event of a competition, from its stage, its swimmer count (DISCNT),
 * the age groups (CAT) a year of birth falls into, and gender. Age-group bounds pass through
 * CatYearBound, which treats a zero year as open. Both the individual check (YearInCat) and the
 * relay check (RelayCatFits) compare against those bounds. EntryRows and RelayEvents walk PERIODS,
 * then EVENTS, in collection order and keep pointers into the document, so the results are only
 * valid while the document is unchanged. Qualifying and entry times are TChron values, in which
 * 10000 stands for one second.
 */
#include "format/entryRules.h"

#include "format/aqnVocabulary.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr int NotGiven = AqnCodes::NoYearBound;

// Gives null when the object has no child with that tag.
const TAqnDataElement *DataChild(const TAqnAbstractObject &object, TAqnTag tag)
{
  TAqnAbstractElement *element = object.FindChild(tag);
  return element ? element->AsData() : nullptr;
}

bool IsEntryEvent(const TAqnAbstractObject &event)
{
  return IsEntryStage(event.GetText(aqtTYPE));
}

// An empty CATS collection names no age group, so it restricts nobody.
bool HasAgeGroups(const TAqnAbstractObject &event)
{
  return !event.Members(aqtCATS).IsEmpty();
}

// Month of a "yyyymmdd" text; 0 when those characters are no number.
int MonthOf(const QString &date)
{
  // Reads characters 4 and 5, so text shorter than five characters gives an empty string, fails
  // toInt and yields 0.
  bool ok = false;
  const int month = date.mid(4, 2).toInt(&ok);
  return ok ? month : 0;
}

} // namespace

int CatYearBound(const TAqnAbstractObject &cat, TAqnTag tag)
{
  const int year = cat.GetInt(tag);
  // A stored zero and a missing bound both read as 0, so both become open.
  return year == 0 ? AqnCodes::NoYearBound : year;
}

bool YearInCat(const TAqnAbstractObject &cat, int year)
{
  const int latest = CatYearBound(cat, aqtMAX);
  const int earliest = CatYearBound(cat, aqtMIN);
  // Both bounds are inclusive: MIN 2010 and MAX 2012 hold 2010 through 2012, and exclude 2013.
  return (latest == NotGiven || latest >= year) && (earliest == NotGiven || year >= earliest);
}

TChron CatLimit(const TAqnAbstractObject &cat, TAqnTag tag)
{
  const TAqnDataElement *limit = DataChild(cat, tag);
  return limit ? limit->GetTime(aqpLimit) : 0;
}

TAqnTag QualifyingTimeTag(const TAqnAbstractObject &competition)
{
  // A PL that is present but below 50 (such as 25) selects SCT, and so does a PL given as 0.
  return competition.GetInt(aqtPL) >= 50 || !competition.HasChild(aqtPL) ? aqtLCT : aqtSCT;
}

TChron EntryTime(const TAqnAbstractObject &entry)
{
  const TAqnDataElement *time = DataChild(entry, aqtTIME);
  return time ? time->GetTime(aqpEntry) : 0;
}

int RaceDistance(const TAqnAbstractObject &event)
{
  // No race is longer than 25 km: larger values (from a damaged file) count as not given.
  constexpr std::int64_t LongestRace = 25000;
  // DISCNT is clamped to 1..10, so a missing count means one swimmer. The product is taken in 64
  // bits, so a huge DIS cannot overflow before the range check: DIS 100 with DISCNT 4 gives 400,
  // while DIS 5000 with DISCNT 10 gives 50000, which exceeds 25000 and becomes 0.
  const std::int64_t distance =
      std::int64_t(event.GetInt(aqtDIS)) * std::clamp(event.GetInt(aqtDISCNT), 1, 10);
  return distance > 0 && distance <= LongestRace ? int(distance) : 0;
}

TTimePlausibility EntryTimePlausibility(TChron time, int raceDistance)
{
  constexpr std::int64_t FastestPer50 = 19 * 10000; // 19 s
  constexpr std::int64_t SlowestPer50 = 3 * 600000; // 3:00
  // A missing time, or an unknown distance, is never flagged.
  if (IsNoTime(time) || raceDistance <= 0)
    return TTimePlausibility::Plausible;
  // Compared as time * 50 against the bound * distance, so that no rounding decides.
  const std::int64_t scaled = std::int64_t(time) * 50;
  // For 100 m, 0:30 (300000) scales to 15,000,000, which is below 190000 × 100 = 19,000,000, so it
  // is TooFast; 1:00 scales to 30,000,000 and lies inside both bounds.
  if (scaled < FastestPer50 * raceDistance)
    return TTimePlausibility::TooFast;
  if (scaled > SlowestPer50 * raceDistance)
    return TTimePlausibility::TooSlow;
  return TTimePlausibility::Plausible;
}

bool IsIndividualEntryEvent(const TAqnAbstractObject &event)
{
  // A missing DISCNT reads as 0 and therefore counts as individual.
  return IsEntryEvent(event) && event.GetInt(aqtDISCNT) <= 1;
}

bool IsRelayEntryEvent(const TAqnAbstractObject &event)
{
  return IsEntryEvent(event) && event.GetInt(aqtDISCNT) > 1;
}

int AgeCheckYear(int yearOfBirth, const QString &calcAgeType, const QString &periodDate)
{
  // With type "2", a birth year of 2010 and a period month of 11 give 2009; an unreadable month
  // (0) leaves the year unchanged.
  if (calcAgeType.trimmed() == QLatin1String("2") && MonthOf(periodDate) > 9)
    return yearOfBirth - 1;
  return yearOfBirth;
}

int PersonBirthYear(const TAqnAbstractObject &person)
{
  if (const int yob = person.GetInt(aqtYOB); yob != 0)
    return yob;
  const QDate date = person.GetDate(aqtBIRTHDATE);
  return date.isValid() ? date.year() : 0;
}

TAgeMatch MatchAgeGroup(const TAqnAbstractObject &event, int year)
{
  // Eligible with no CAT, so EntryRows leaves both limits at 0.
  if (!HasAgeGroups(event))
    return {true, nullptr};
  // With overlapping groups, the earlier member wins.
  for (const TAqnObject *cat : event.Members(aqtCATS))
    if (YearInCat(*cat, year))
      return {true, cat};
  return {};
}

std::vector<TEntryRow> EntryRows(const TAqnAbstractObject &competition,
                                 const TAqnAbstractObject &person)
{
  std::vector<TEntryRow> rows;
  const QString calcAgeType = competition.GetText(aqtCALCAGETYPE);
  // A person with neither YOB nor BIRTHDATE gets 0, which fails every positive MIN.
  const int yearOfBirth = PersonBirthYear(person);
  const TGender personGender = GenderIndex(person.GetText(aqtSEX));
  // Counts every period, including those without eligible events, so the index stays equal to the
  // member index.
  int periodIndex = -1;
  for (const TAqnObject *period : competition.Members(aqtPERIODS)) {
    ++periodIndex;
    const int year = AgeCheckYear(yearOfBirth, calcAgeType, period->GetText(aqtDATE));
    for (TAqnObject *event : period->Members(aqtEVENTS)) {
      if (!IsIndividualEntryEvent(*event))
        continue;
      const TAgeMatch age = MatchAgeGroup(*event, year);
      if (!age.Eligible || !SexAllowed(GenderIndex(event->GetText(aqtSEX)), personGender))
        continue;
      TEntryRow row{event, age.Cat, periodIndex, 0, 0};
      if (age.Cat) {
        row.LongCourseLimit = CatLimit(*age.Cat, aqtLCT);
        row.ShortCourseLimit = CatLimit(*age.Cat, aqtSCT);
      }
      rows.push_back(row);
    }
  }
  return rows;
}

// The whole team span must lie inside the group: MIN 2000 and MAX 2005 fit 2001–2004, but not
// 1999–2004.
bool RelayCatFits(const TAqnAbstractObject &cat, int firstYear, int lastYear)
{
  const int latest = CatYearBound(cat, aqtMAX);
  const int earliest = CatYearBound(cat, aqtMIN);
  return (latest == NotGiven || latest >= lastYear) &&
         (earliest == NotGiven || earliest <= firstYear);
}

std::vector<TAqnObject *> RelayEvents(const TAqnAbstractObject &competition, TGender gender,
                                      int firstYear, int lastYear)
{
  std::vector<TAqnObject *> events;
  for (const TAqnObject *period : competition.Members(aqtPERIODS))
    for (TAqnObject *event : period->Members(aqtEVENTS)) {
      if (!IsRelayEntryEvent(*event) || !SexAllowed(GenderIndex(event->GetText(aqtSEX)), gender))
        continue;
      // Events without age groups fit at once, and the loop then stops at the first fitting CAT.
      bool fits = !HasAgeGroups(*event);
      for (const TAqnObject *cat : event->Members(aqtCATS)) {
        if (fits)
          break;
        fits = RelayCatFits(*cat, firstYear, lastYear);
      }
      if (fits)
        events.push_back(event);
    }
  return events;
}

const TAqnObject *RelayLimitCat(const TAqnAbstractObject &event, int firstYear, int lastYear)
{
  if (!HasAgeGroups(event))
    return nullptr;
  for (const TAqnObject *cat : event.Members(aqtCATS)) {
    const int earliest = CatYearBound(*cat, aqtMIN);
    const int latest = CatYearBound(*cat, aqtMAX);
    // The negation of the RelayCatFits test, so the first CAT that RelayCatFits accepts is the one
    // returned.
    const bool excluded =
        (earliest != NotGiven && firstYear < earliest) || (latest != NotGiven && latest < lastYear);
    if (!excluded)
      return cat;
  }
  return nullptr;
}

TChron RelayQualifyingTime(const TAqnAbstractObject &event, int firstYear, int lastYear,
                           TAqnTag tag)
{
  const TAqnObject *cat = RelayLimitCat(event, firstYear, lastYear);
  return cat ? CatLimit(*cat, tag) : 0;
}

std::pair<int, int> RelayTeamYears(const TAqnAbstractObject &relay)
{
  const TAqnAbstractObject *cat = relay.ChildObject(aqtCAT);
  if (!cat)
    return {0, 0};
  // Negative stored years are clamped to 0, the value used for not given.
  const auto year = [cat](TAqnTag tag) { return std::max(cat->GetInt(tag), 0); };
  return {year(aqtMIN), year(aqtMAX)};
}

QString RelayLimitText(const TAqnAbstractObject &event, int firstYear, int lastYear,
                       const QString &poolMeasure)
{
  const TAqnObject *cat = RelayLimitCat(event, firstYear, lastYear);
  if (!cat)
    return {};
  QStringList parts;
  // Short course is appended before long course; when neither limit is positive the result is an
  // empty string.
  if (const TChron shortCourse = CatLimit(*cat, aqtSCT); shortCourse > 0)
    parts.append(
        QStringLiteral("25%1: %2").arg(poolMeasure, ChronToText(shortCourse, true).trimmed()));
  if (const TChron longCourse = CatLimit(*cat, aqtLCT); longCourse > 0)
    parts.append(
        QStringLiteral("50%1: %2").arg(poolMeasure, ChronToText(longCourse, true).trimmed()));
  return parts.join(QStringLiteral(", "));
}
