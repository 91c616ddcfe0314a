#pragma once
// The entry checker: what an organiser would reject in a club's entries (times that miss the
// qualifying time, entries a person may not swim, limits and the deadline, incomplete relays,
// persons recorded twice), found before the entries are sent. The rules of who may enter what
// live in format/entryRules.h; this module only applies them to the entries already made.
#include "format/aquon.h"
#include "foundation/gvkStrings.h"
#include "times/timesStore.h"

#include <QDate>
#include <QString>
#include <optional>
#include <vector>

class TLanguage;

enum class TEntryProblemKind
{
  QualifyingTime,
  NoTime,
  Eligibility,
  MaxEntries,
  Deadline,
  RelayLegs,
  RelaySwimmer,
  DuplicatePerson,
  ImplausibleTime,    // faster or slower than anybody swims the distance: a typing slip
  FasterThanBestTime, // faster than the swimmer's best time in the course (times store)
  BestTimeNotEntered  // no entry time although the swimmer has a best time
};
constexpr TEntryProblemKind LastEntryProblemKind = TEntryProblemKind::BestTimeNotEntered;
// "qualifying-time", "no-time", "eligibility", "max-entries", "deadline", "relay-legs",
// "relay-swimmer", "duplicate-person", "implausible-time", "faster-than-best",
// "best-time-not-entered": the names the command line and JSON print.
QString EntryProblemKindName(TEntryProblemKind kind);
// A problem of one entry's time (qualifying time, none, implausible, against the best time):
// mended in that time.
bool IsEntryTimeProblem(TEntryProblemKind kind);

struct TEntryProblem
{
  TEntryProblemKind Kind;
  const TAqnObject *Competition = nullptr;
  const TAqnObject *Club = nullptr;   // null only for a competition-wide problem (deadline)
  const TAqnObject *Person = nullptr; // the PERSON it is about, if any
  const TAqnObject *Relay = nullptr;  // the RELAY, for relay problems
  const TAqnObject *Event = nullptr;  // null when not about one event
  int EventNumber = 0;                // the event's NUM, 0 when none
  QString EventName;                  // as the program names events elsewhere
  QString Message;                    // ready to show: language text with its arguments
};

struct TEntryCheckOptions
{
  QDate Today = QDate::currentDate(); // the day of the check; tests inject a date
  // The texts of the messages (section E); null takes the program's language (GetLanguage).
  const TLanguage *Language = nullptr;
  // With a times store, entry times are also held against the swimmers' best times in the
  // competition's course, within Window (DefaultTimesWindow of the competition when not given).
  const TTimesStore *Times = nullptr;
  std::optional<TTimesWindow> Window;
};

// The problems of one competition of the document, club by club in collection order
// (within a club: persons, then relays). The document must be loaded and indexed as the
// program and quillet-cli have it. Event names take the pool measure of the competition,
// as everywhere else in the program. The qualifying time is LCT when
// the competition's PL is 50 or more (or absent), otherwise SCT.
std::vector<TEntryProblem> CheckEntries(const TAquon &document, const TAqnObject &competition,
                                        const TEntryCheckOptions &options = {});
// The same for every competition of the document, in collection order.
std::vector<TEntryProblem> CheckAllEntries(const TAquon &document,
                                           const TEntryCheckOptions &options = {});

// For the entries dialog while a time is typed: true when the entry time misses the
// qualifying time (limit 0 = none). A time known only to the tenth counts as the slowest
// hundredth it could be (1:05.3 as 1:05.39).
bool MissesQualifyingTime(TChron entryTime, bool tenthsOnly, TChron limit);
