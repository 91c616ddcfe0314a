#pragma once
// Who may enter which event: the stage, the number of swimmers, the age group that a year
// of birth falls into (and its qualifying times) and the gender. The entries dialog, the
// relay dialog and any later entry checker ask here, so the rules exist once.
#include "format/aqnElements.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkStrings.h"

#include <QString>
#include <utility>
#include <vector>

// A missing or zero year bound of an age group counts as open (-1), as "0" is dropped when a
// file is saved.
int CatYearBound(const TAqnAbstractObject &cat, TAqnTag tag);
// The year lies within the age group's bounds (an open bound holds every year).
bool YearInCat(const TAqnAbstractObject &cat, int year);
// A qualifying time of an age group (LCT or SCT, prefix "L"); 0 when it has none.
TChron CatLimit(const TAqnAbstractObject &cat, TAqnTag tag);
// The qualifying time that entries of the competition are held against: LCT in a pool of 50 m
// (also when PL is absent), else SCT.
TAqnTag QualifyingTimeTag(const TAqnAbstractObject &competition);
// The TIME of an ENTRY (prefix "E"); 0 when it has none.
TChron EntryTime(const TAqnAbstractObject &entry);

// The distance a whole race covers: DIS times the number of swimmers (DISCNT); 0 when the
// event gives no distance.
int RaceDistance(const TAqnAbstractObject &event);
// An entry time that nobody swims over the distance: faster than 19 s or slower than 3:00 per
// 50 (metres or yards alike). Such a time is nearly always a typing slip, a separator left out.
enum class TTimePlausibility
{
  Plausible,
  TooFast,
  TooSlow
};
TTimePlausibility EntryTimePlausibility(TChron time, int raceDistance);

// TYPE is a stage that takes entries (timed final or preliminary) and DISCNT says one swimmer.
bool IsIndividualEntryEvent(const TAqnAbstractObject &event);
// The same for relays: more than one swimmer.
bool IsRelayEntryEvent(const TAqnAbstractObject &event);

// The year of birth the age groups of a period are compared with. With CALCAGETYPE "2" a
// period from October to December counts the person as born one year earlier; a period whose
// DATE has no readable month counts as one of January to September.
int AgeCheckYear(int yearOfBirth, const QString &calcAgeType, const QString &periodDate);
// The year of birth of a person: YOB, else the year of BIRTHDATE, else 0.
int PersonBirthYear(const TAqnAbstractObject &person);
// The oldest year of birth a swimmer can have; the person dialog and the athlete import
// refuse an earlier one.
inline constexpr int OldestBirthYear = 1890;

// The age group of an individual event for that year of birth.
struct TAgeMatch
{
  bool Eligible = false;
  const TAqnObject *Cat = nullptr; // null for an event open to every age
};
// An event without age groups is open to everybody; otherwise the first CAT whose bounds hold
// the year applies, and none means the person may not start.
TAgeMatch MatchAgeGroup(const TAqnAbstractObject &event, int year);

// One event a person may enter, with the qualifying times of the person's age group.
struct TEntryRow
{
  TAqnObject *Event = nullptr;
  const TAqnObject *Cat = nullptr;
  int PeriodIndex = 0; // member index of the PERIOD in PERIODS
  TChron LongCourseLimit = 0;
  TChron ShortCourseLimit = 0;
};
// The individual events of the competition the person may enter, period by period in
// collection order.
std::vector<TEntryRow> EntryRows(const TAqnAbstractObject &competition,
                                 const TAqnAbstractObject &person);

// Relay age classes give the earliest and latest year of birth of the team; -1 means not
// given. An age group fits when its MAX is open or at least the last year, and its MIN open or
// at most the first year.
bool RelayCatFits(const TAqnAbstractObject &cat, int firstYear, int lastYear);
// The relay events of the competition a team of that gender and age class may enter, period by
// period in collection order.
std::vector<TAqnObject *> RelayEvents(const TAqnAbstractObject &competition, TGender gender,
                                      int firstYear, int lastYear);
// The first age group of the relay event that the years (0 when not given) do not exclude;
// null when there is none.
const TAqnObject *RelayLimitCat(const TAqnAbstractObject &event, int firstYear, int lastYear);
// The qualifying time (LCT or SCT, as tag says) of that age group; 0 when there is none.
TChron RelayQualifyingTime(const TAqnAbstractObject &event, int firstYear, int lastYear,
                           TAqnTag tag);
// The team's age class of a relay as first and last year of birth, 0 where not given.
std::pair<int, int> RelayTeamYears(const TAqnAbstractObject &relay);
// "25m: 4:10,00, 50m: 4:05,00": the qualifying times of that age group, short course first.
QString RelayLimitText(const TAqnAbstractObject &event, int firstYear, int lastYear,
                       const QString &poolMeasure);
