/*
 * Tests the entry check, which reads a loaded Aquon meet and reports each entry that breaks a
 * rule. The rules cover qualifying and implausible times, eligibility by sex, age and event type,
 * entry limits, relay legs, the deadline, and persons recorded twice. Small builders assemble a
 * meet as XML bytes, and LoadMeet reads and indexes it. Found runs CheckAllEntries and turns every
 * problem into a "kind:who:event" string, which the tables compare in order. Messages come from
 * the English language texts, loaded once; the last test checks that the German texts use the same
 * placeholders.
 */
#include "meet/entryCheck.h"

#include "format/aquon.h"
#include "foundation/gvkLanguage.h"
#include "tests/format/readerTestSupport.h"

#include <gtest/gtest.h>

#include <QLocale>

namespace {

// ---- Small meets written as Aquon text

QByteArray Num(int value)
{
  return QByteArray::number(value);
}

QByteArray Tag(const char *tag, const QByteArray &value)
{
  // An empty value yields no element at all, so builders can pass empty strings for optional
  // fields and the XML simply lacks them.
  return value.isEmpty() ? QByteArray() : "<" + QByteArray(tag) + ">" + value + "</" + tag + ">";
}

// An age group; a bound of 0 is open. Times are stored texts without the prefix ("00h01:05.35").
QByteArray Cat(int min, int max, const char *lct = "", const char *sct = "")
{
  // The static counter gives every CAT made in this test program a fresh id, across tests too.
  static int id = 100;
  // Bounds of 0 are left out, and the long-course (LCT) and short-course (SCT) limits get the L
  // prefix.
  return "<CAT id=\"" + Num(++id) + "\">" + (min ? Tag("MIN", Num(min)) : "") +
         (max ? Tag("MAX", Num(max)) : "") + Tag("LCT", *lct ? "L" + QByteArray(lct) : "") +
         Tag("SCT", *sct ? "L" + QByteArray(sct) : "") + "</CAT>";
}

QByteArray Event(int id, const char *sex = "X", int swimmers = 1, const QByteArray &cats = {},
                 const char *type = "TIM")
{
  // Every event is a 100 freestyle. swimmers becomes DISCNT, which is above 1 for relay events,
  // and type is TIM unless a final passes FIN.
  return "<EVENT id=\"" + Num(id) + "\">" + Tag("NUM", Num(id)) + "<DIS>100</DIS><STR>FR</STR>" +
         Tag("SEX", sex) + Tag("TYPE", type) + Tag("DISCNT", Num(swimmers)) + Tag("CATS", cats) +
         "</EVENT>\n";
}

QByteArray Period(int num, const char *date, const QByteArray &events, const QByteArray &extra = {})
{
  return "<PERIOD>" + Tag("NUM", Num(num)) + Tag("DATE", date) + extra + "<EVENTS>\n" + events +
         "</EVENTS></PERIOD>\n";
}

// An individual entry; time is the stored text without its prefix, empty for none.
QByteArray Entry(int eventId, const char *time = "")
{
  // The entry time gets the E prefix, the one GetTime reads as aqpEntry.
  return "<ENTRY>" + Tag("EID", Num(eventId)) + Tag("TIME", *time ? "E" + QByteArray(time) : "") +
         "</ENTRY>";
}

QByteArray Person(int id, const char *surname, const char *sex, int yob,
                  const QByteArray &entries = {}, const char *firstName = "Kim")
{
  // A yob of 0 leaves YOB out.
  return "<PERSON id=\"" + Num(id) + "\">" + Tag("NAME", surname) + Tag("FNAME", firstName) +
         Tag("SEX", sex) + (yob ? Tag("YOB", Num(yob)) : "") + Tag("ENTRIES", entries) +
         "</PERSON>\n";
}

// Legs as person ids, leg 1 first; a 0 leg is a POSITION without a swimmer, -1 no POSITION.
QByteArray RelayEntry(int eventId, std::initializer_list<int> legs)
{
  // leg counts positions in the list, so a skipped -1 still uses up its number: {1, 2, -1, 4}
  // writes legs 1, 2 and 4.
  QByteArray positions;
  int leg = 0;
  for (int pid : legs) {
    ++leg;
    if (pid >= 0)
      positions += "<POSITION>" + Tag("NUM", Num(leg)) + Tag("PID", Num(pid)) + "</POSITION>";
  }
  return "<ENTRY>" + Tag("EID", Num(eventId)) + "<POSITIONS>" + positions + "</POSITIONS></ENTRY>";
}

QByteArray Relay(int id, const char *name, const QByteArray &entries, int catMin = 0,
                 int catMax = 0)
{
  // The team's age class is written only when at least one bound is set.
  const QByteArray cat = catMin || catMax ? "<CAT>" + (catMin ? Tag("MIN", Num(catMin)) : "") +
                                                (catMax ? Tag("MAX", Num(catMax)) : "") + "</CAT>"
                                          : QByteArray();
  return "<RELAY id=\"" + Num(id) + "\">" + Tag("NAME", name) + Tag("SEX", "M") + cat +
         "<ENTRIES>" + entries + "</ENTRIES></RELAY>\n";
}

QByteArray Club(const char *name, const QByteArray &persons, const QByteArray &relays = {})
{
  return "<CLUB>" + Tag("NAME", name) + "<PERSONS>\n" + persons + "</PERSONS><RELAYS>\n" + relays +
         "</RELAYS></CLUB>\n";
}

QByteArray Competition(const QByteArray &settings, const QByteArray &periods,
                       const QByteArray &clubs)
{
  return "<COMPETITION><NAME>Cup</NAME>" + settings + "<PERIODS>\n" + periods +
         "</PERIODS><CLUBS>\n" + clubs + "</CLUBS></COMPETITION>\n";
}

std::unique_ptr<TAquon> LoadMeet(const QByteArray &competitions)
{
  // Wraps the competitions in AQUON and COMPETITIONS under an ISO-8859-1 declaration. Every meet
  // must load without errors, or the case fails before its own checks.
  std::unique_ptr<TAquon> document =
      LoadBytes("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<AQUON>\n<COMPETITIONS>\n" +
                competitions + "</COMPETITIONS>\n</AQUON>\n");
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  // BuildIndex runs before any check and may add errors of its own, so Errors is read again after
  // it.
  document->BuildIndex();
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  return document;
}

const TLanguage &English()
{
  // Loaded on first use and kept for the whole run, since every message check needs the same
  // English texts.
  static const std::unique_ptr<TLanguage> language = [] {
    auto loaded = std::make_unique<TLanguage>(TLanguage::DefaultProgramBase(),
                                              QLocale(QLocale::English, QLocale::UnitedKingdom));
    EXPECT_TRUE(loaded->LoadLanguage(TLanguage::DefaultLanguage, false));
    return loaded;
  }();
  return *language;
}

// "kind:who:event": who is the person's surname, the relay's name or "-".
std::vector<std::string> Found(const TAquon &document, const QDate &today = QDate(2026, 1, 1))
{
  // The default date lies after the 2025 deadline of the ordering test and before the 2026
  // deadlines of the other tests.
  TEntryCheckOptions options;
  options.Today = today;
  options.Language = &English();
  std::vector<std::string> found;
  for (const TEntryProblem &problem : CheckAllEntries(document, options)) {
    // Every problem must carry a message with all %s placeholders filled in.
    EXPECT_FALSE(problem.Message.isEmpty());
    EXPECT_FALSE(problem.Message.contains(QLatin1String("%s")));
    // A relay problem is named after the relay even when it also names a person. A problem with
    // neither, such as a passed deadline or a relay-team limit, shows "-".
    const QString who = problem.Relay    ? problem.Relay->GetText(aqtNAME)
                        : problem.Person ? problem.Person->GetText(aqtNAME)
                                         : QStringLiteral("-");
    // EventNumber is 0 when a problem belongs to no single event, such as a person's entry limit
    // or an unknown event.
    found.push_back(QStringLiteral("%1:%2:%3")
                        .arg(EntryProblemKindName(problem.Kind), who)
                        .arg(problem.EventNumber)
                        .toStdString());
  }
  return found;
}

using TExpected = std::vector<std::string>;

// ---- Qualifying time

TEST(MissesQualifyingTime, ComparesTheSlowestHundredthOfATenthsOnlyTime)
{
  // A time given only in tenths is compared as its slowest hundredth: 653100 (1:05.3) counts as
  // 653090 (1:05.39). That passes a limit of 653090 but misses 653050. A limit of 0 is no limit,
  // and a time of 0 is left to the no-time check.
  const struct
  {
    TChron Time;
    bool TenthsOnly;
    TChron Limit;
    bool Misses;
  } cases[] = {
      {653050, false, 653050, false},                                // 1:05.35 against 1:05.35
      {653060, false, 653050, true},  {653100, true, 653090, false}, // 1:05.3 counts as 1:05.39
      {653100, true, 653050, true},   {653100, true, 654000, false},
      {653100, true, 0, false},  // no limit
      {0, false, 653050, false}, // no time is another problem
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Time);
    EXPECT_EQ(MissesQualifyingTime(c.Time, c.TenthsOnly, c.Limit), c.Misses);
  }
}

// ---- Individual entries: qualifying time, no time, eligibility

struct IndividualCase
{
  // One row of the individual-entry table: the meet settings, the period date, the age groups of
  // event 1, the person's sex, year of birth and entries, and the problems expected.
  const char *Name;
  QByteArray Settings; // children of the COMPETITION
  const char *PeriodDate;
  QByteArray Cats;
  const char *Sex; // of the person; the event is for men
  int Yob;
  QByteArray Entries; // the person's entries; event 1 is the 100m freestyle, 2 a final
  TExpected Expected;
};

class IndividualEntries : public ::testing::TestWithParam<IndividualCase>
{
};

TEST_P(IndividualEntries, AreCheckedAsTheEntriesDialogDecides)
{
  const IndividualCase &c = GetParam();
  // Event 1 is an individual men's event with the case's age groups, 2 is a men's final, and 3 is
  // a men's relay of four; the only person, Meyer, belongs to SC Aqua.
  const QByteArray events =
      Event(1, "M", 1, c.Cats) + Event(2, "M", 1, {}, "FIN") + Event(3, "M", 4);
  const auto document =
      LoadMeet(Competition(c.Settings, Period(1, c.PeriodDate, events),
                           Club("SC Aqua", Person(7, "Meyer", c.Sex, c.Yob, c.Entries))));
  EXPECT_EQ(Found(*document), c.Expected);
}

// Ages 2000 to 2010, with a long-course limit of 1:05.35 and a short-course limit of 1:03.00.
const QByteArray Limit2010 = Cat(2000, 2010, "00h01:05.35", "00h01:03.00");

// 1:05.35 meets the 1:05.35 limit and 1:05.36 misses it. Without PL the long-course limit counts;
// with 25 the short one does. Over an hour, or 32 minutes, for 100 m is implausible rather than
// slow, even with no limit. A * in the hundredths means tenths only. A missing or 0.01 time is
// no-time only where a limit exists. CALCAGETYPE 2 shifts a November period's age by a year, so
// 2011 fits 2000–2010. A wrong sex, a final, a relay event or an unknown event (number 0) is
// ineligible.
INSTANTIATE_TEST_SUITE_P(
    Rules, IndividualEntries,
    ::testing::Values(
        IndividualCase{"FasterThanTheLimit",
                       "<PL>50</PL>",
                       "20260510",
                       Limit2010,
                       "M",
                       2008,
                       Entry(1, "00h01:05.35"),
                       {}},
        IndividualCase{"SlowerThanTheLongCourseLimit",
                       "<PL>50</PL>",
                       "20260510",
                       Limit2010,
                       "M",
                       2008,
                       Entry(1, "00h01:05.36"),
                       {"qualifying-time:Meyer:1"}},
        IndividualCase{"PoolLengthAbsentCountsAsLongCourse",
                       "",
                       "20260510",
                       Limit2010,
                       "M",
                       2008,
                       Entry(1, "00h01:04.00"),
                       {}},
        IndividualCase{"ShortCourseLimitIn25mPool",
                       "<PL>25</PL>",
                       "20260510",
                       Limit2010,
                       "M",
                       2008,
                       Entry(1, "00h01:04.00"),
                       {"qualifying-time:Meyer:1"}},
        IndividualCase{"TimeNotInTheWrittenForm",
                       "<PL>50</PL>",
                       "20260510",
                       Limit2010,
                       "M",
                       2008,
                       Entry(1, "00h1:05.36"),
                       {"qualifying-time:Meyer:1"}},
        IndividualCase{"TimeOverAnHourCountsAsTheLargest",
                       "<PL>50</PL>",
                       "20260510",
                       Cat(2000, 2010, "00h59:59.99"),
                       "M",
                       2008,
                       Entry(1, "00h99:99.99"),
                       {"implausible-time:Meyer:1"}}, // not read as a short time
        // A separator left out: 32 minutes for 100 m is a slip, not a slow swim.
        IndividualCase{"MinutesForSecondsIsImplausibleNotSlow",
                       "<PL>50</PL>",
                       "20260510",
                       Limit2010,
                       "M",
                       2008,
                       Entry(1, "00h32:00.00"),
                       {"implausible-time:Meyer:1"}},
        IndividualCase{"ImplausibleAlsoWithoutQualifyingTime",
                       "<PL>50</PL>",
                       "20260510",
                       Cat(2000, 2010),
                       "M",
                       2008,
                       Entry(1, "00h00:37.99"),
                       {"implausible-time:Meyer:1"}},
        IndividualCase{"TenthsOnlyWithinTheTenthOfTheLimit",
                       "<PL>50</PL>",
                       "20260510",
                       Cat(2000, 2010, "00h01:05.39"),
                       "M",
                       2008,
                       Entry(1, "00h01:05.3*"),
                       {}},
        IndividualCase{"TenthsOnlySlowerThanTheLimit",
                       "<PL>50</PL>",
                       "20260510",
                       Limit2010,
                       "M",
                       2008,
                       Entry(1, "00h01:05.3*"),
                       {"qualifying-time:Meyer:1"}},
        IndividualCase{"NoTimeWhereALimitExists",
                       "<PL>50</PL>",
                       "20260510",
                       Limit2010,
                       "M",
                       2008,
                       Entry(1),
                       {"no-time:Meyer:1"}},
        // A hundredth of a second is no time, as the entries dialog takes it.
        IndividualCase{"AHundredthIsNoTime",
                       "<PL>50</PL>",
                       "20260510",
                       Limit2010,
                       "M",
                       2008,
                       Entry(1, "00h00:00.01"),
                       {"no-time:Meyer:1"}},
        IndividualCase{"NoTimeWithoutLimit",
                       "<PL>50</PL>",
                       "20260510",
                       Cat(2000, 2010),
                       "M",
                       2008,
                       Entry(1),
                       {}},
        IndividualCase{
            "OpenEventHasNoLimit", "<PL>50</PL>", "20260510", {}, "M", 1950, Entry(1), {}},
        IndividualCase{"TooYoung",
                       "<PL>50</PL>",
                       "20260510",
                       Limit2010,
                       "M",
                       2011,
                       Entry(1, "00h01:00.00"),
                       {"eligibility:Meyer:1"}},
        IndividualCase{"CalcAgeType2CountsAutumnPeriodsOneYearEarlier",
                       "<PL>50</PL><CALCAGETYPE>2</CALCAGETYPE>",
                       "20261115",
                       Limit2010,
                       "M",
                       2011,
                       Entry(1, "00h01:00.00"),
                       {}},
        IndividualCase{"CalcAgeType2LeavesSpringPeriods",
                       "<PL>50</PL><CALCAGETYPE>2</CALCAGETYPE>",
                       "20260315",
                       Limit2010,
                       "M",
                       2011,
                       Entry(1, "00h01:00.00"),
                       {"eligibility:Meyer:1"}},
        IndividualCase{"SecondAgeGroupGivesTheLimit",
                       "<PL>50</PL>",
                       "20260510",
                       Cat(2005, 2010, "00h01:10.00") + Cat(1990, 2004, "00h01:02.00"),
                       "M",
                       1999,
                       Entry(1, "00h01:05.00"),
                       {"qualifying-time:Meyer:1"}},
        IndividualCase{"WrongGender",
                       "<PL>50</PL>",
                       "20260510",
                       {},
                       "F",
                       2008,
                       Entry(1, "00h01:00.00"),
                       {"eligibility:Meyer:1"}},
        IndividualCase{"FinalTakesNoEntries",
                       "<PL>50</PL>",
                       "20260510",
                       {},
                       "M",
                       2008,
                       Entry(2, "00h01:00.00"),
                       {"eligibility:Meyer:2"}},
        IndividualCase{"RelayEventEnteredAlone",
                       "<PL>50</PL>",
                       "20260510",
                       {},
                       "M",
                       2008,
                       Entry(3, "00h01:00.00"),
                       {"eligibility:Meyer:3"}},
        IndividualCase{"EventMissingFromTheMeet",
                       "<PL>50</PL>",
                       "20260510",
                       {},
                       "M",
                       2008,
                       Entry(99, "00h01:00.00"),
                       {"eligibility:Meyer:0"}}),
    [](const auto &info) { return std::string(info.param.Name); });

// ---- Entry limits of the competition and of a period

struct LimitCase
{
  // Limits written as children of COMPETITION and of the first PERIOD: MAXIENTRIES counts
  // individual entries, MAXRENTRIES relay teams, and MAXIRENTRIES both together.
  const char *Name;
  QByteArray CompetitionLimits;
  QByteArray FirstPeriodLimits;
  TExpected Expected;
};

class EntryLimits : public ::testing::TestWithParam<LimitCase>
{
};

// Meyer has four individual entries, two in each period, and swims in both relay teams of
// event 3 (first period): six entries in all, four in the first period.
TEST_P(EntryLimits, CountEntriesOfTheirLevel)
{
  const LimitCase &c = GetParam();
  // Period 1 holds events 1 and 2 and the men's relay 3; period 2 holds events 4 and 5. Persons 2
  // to 7 only fill relay legs.
  const QByteArray first = Event(1) + Event(2) + Event(3, "M", 4);
  const QByteArray second = Event(4) + Event(5);
  const QByteArray persons =
      Person(1, "Meyer", "M", 2000, Entry(1) + Entry(2) + Entry(4) + Entry(5)) +
      Person(2, "Bauer", "M", 2000) + Person(3, "Roth", "M", 2000) + Person(4, "Lang", "M", 2000) +
      Person(5, "Vogt", "M", 2000) + Person(6, "Wolf", "M", 2000) + Person(7, "Kurz", "M", 2000);
  // Both teams swim event 3 and Meyer is in each, so his relay entries count twice.
  const QByteArray relays = Relay(1, "Team A", RelayEntry(3, {1, 2, 3, 4})) +
                            Relay(2, "Team B", RelayEntry(3, {5, 6, 7, 1}));
  const auto document = LoadMeet(
      Competition(c.CompetitionLimits,
                  Period(1, "20260510", first, c.FirstPeriodLimits) + Period(2, "20260511", second),
                  Club("SC Aqua", persons, relays)));
  EXPECT_EQ(Found(*document), c.Expected);
}

// Meyer has 4 individual entries (2 in period 1) and 6 entries with relays (4 in period 1); the
// club has 2 teams in event 3. MAXIENTRIES 3, or 1 per period, is exceeded, but 4, or 2 per
// period, is not. MAXRENTRIES 1 is exceeded at either level. MAXIRENTRIES 5, or 3 per period, is
// exceeded, but 6 is not. A limit of 0 means none, and each exceeded level reports separately.
INSTANTIATE_TEST_SUITE_P(
    Rules, EntryLimits,
    ::testing::Values(
        LimitCase{"NoLimits", {}, {}, {}},
        LimitCase{
            "ZeroIsNoLimit", "<MAXIENTRIES>0</MAXIENTRIES><MAXRENTRIES>0</MAXRENTRIES>", {}, {}},
        LimitCase{"IndividualWithinTheCompetitionLimit", "<MAXIENTRIES>4</MAXIENTRIES>", {}, {}},
        LimitCase{"IndividualOverTheCompetitionLimit",
                  "<MAXIENTRIES>3</MAXIENTRIES>",
                  {},
                  {"max-entries:Meyer:0"}},
        LimitCase{"IndividualOverThePeriodLimit",
                  {},
                  "<MAXIENTRIES>1</MAXIENTRIES>",
                  {"max-entries:Meyer:0"}},
        LimitCase{"BothLevelsExceeded",
                  "<MAXIENTRIES>3</MAXIENTRIES>",
                  "<MAXIENTRIES>1</MAXIENTRIES>",
                  {"max-entries:Meyer:0", "max-entries:Meyer:0"}},
        LimitCase{"PeriodLimitCountsOnlyItsEvents", {}, "<MAXIENTRIES>2</MAXIENTRIES>", {}},
        LimitCase{"RelayTeamsOverTheCompetitionLimit",
                  "<MAXRENTRIES>1</MAXRENTRIES>",
                  {},
                  {"max-entries:-:3"}},
        LimitCase{"RelayTeamsOverTheStricterPeriodLimit",
                  "<MAXRENTRIES>5</MAXRENTRIES>",
                  "<MAXRENTRIES>1</MAXRENTRIES>",
                  {"max-entries:-:3"}},
        LimitCase{"RelayTeamsWithinTheLimit", "<MAXRENTRIES>2</MAXRENTRIES>", {}, {}},
        LimitCase{"AllEntriesOverTheCompetitionLimit",
                  "<MAXIRENTRIES>5</MAXIRENTRIES>",
                  {},
                  {"max-entries:Meyer:0"}},
        LimitCase{"AllEntriesWithinTheCompetitionLimit", "<MAXIRENTRIES>6</MAXIRENTRIES>", {}, {}},
        LimitCase{"AllEntriesOverThePeriodLimit",
                  {},
                  "<MAXIRENTRIES>3</MAXIRENTRIES>",
                  {"max-entries:Meyer:0"}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(EntryLimits, MessageNamesTheLevelAndTheLimit)
{
  const auto document = LoadMeet(
      Competition({}, Period(3, "20260510", Event(1) + Event(2), "<MAXIENTRIES>1</MAXIENTRIES>"),
                  Club("SC Aqua", Person(1, "Meyer", "M", 2000, Entry(1) + Entry(2)))));
  TEntryCheckOptions options;
  options.Language = &English();
  const std::vector<TEntryProblem> problems =
      CheckEntries(*document, *document->CompetitionAt(0), options);
  ASSERT_EQ(problems.size(), 1u);
  // The message gives the club, the person as surname, first name and the last two digits of the
  // year of birth (2000 gives 00), the count found, and the period number with its limit.
  EXPECT_EQ(problems[0].Message,
            "SC Aqua, Meyer Kim, 00: 2 individual entries, but period 3 allows at most 1.");
}

// ---- Relays

struct RelayCase
{
  // The sex of event 1, the relay entry with its legs, and the bounds of the team's age class,
  // where 0 means open.
  const char *Name;
  const char *EventSex;
  QByteArray Entry; // of the relay, in event 1 (4 swimmers)
  int CatMin;       // the team's age class
  int CatMax;
  TExpected Expected;
};

class RelayEntries : public ::testing::TestWithParam<RelayCase>
{
};

// Persons 1 to 5 are men born in 2002, 6 a woman born in 2002, 7 a man born in 1990.
TEST_P(RelayEntries, NeedEveryLegSwumByOneFittingSwimmer)
{
  const RelayCase &c = GetParam();
  QByteArray persons;
  // The surnames must differ: with the same first name Kim and the same year 2002, equal surnames
  // would also raise duplicate-person problems.
  for (int id = 1; id <= 5; ++id)
    persons += Person(id, QByteArray("M" + Num(id)).constData(), "M", 2002);
  persons += Person(6, "Frau", "F", 2002) + Person(7, "Alt", "M", 1990);
  const auto document = LoadMeet(
      Competition({}, Period(1, "20260510", Event(1, c.EventSex, 4)),
                  Club("SC Aqua", persons, Relay(1, "Team A", c.Entry, c.CatMin, c.CatMax))));
  EXPECT_EQ(Found(*document), c.Expected);
}

// A four-leg relay needs legs 1 to 4 each held by a known person. A missing POSITION, one without
// a PID, an unknown id, or a fifth leg in place of the fourth gives relay-legs. A swimmer on two
// legs, a woman in a men's event, or a man born in 1990 outside a 2000–2005 class gives
// relay-swimmer. Mixed events accept women, and an open lower bound or no class accepts the 1990
// swimmer.
INSTANTIATE_TEST_SUITE_P(
    Rules, RelayEntries,
    ::testing::Values(
        RelayCase{"Complete", "M", RelayEntry(1, {1, 2, 3, 4}), 2000, 2005, {}},
        RelayCase{"LegMissing", "M", RelayEntry(1, {1, 2, -1, 4}), 0, 0, {"relay-legs:Team A:1"}},
        RelayCase{"NoPositionsAtAll", "M", RelayEntry(1, {}), 0, 0, {"relay-legs:Team A:1"}},
        RelayCase{
            "LegWithoutSwimmer", "M", RelayEntry(1, {1, 2, 0, 4}), 0, 0, {"relay-legs:Team A:1"}},
        RelayCase{"LegWithAnUnknownPerson",
                  "M",
                  RelayEntry(1, {1, 2, 99, 4}),
                  0,
                  0,
                  {"relay-legs:Team A:1"}},
        RelayCase{"LegBeyondTheRelaySizeDoesNotCount",
                  "M",
                  RelayEntry(1, {1, 2, 3, -1, 5}),
                  0,
                  0,
                  {"relay-legs:Team A:1"}},
        RelayCase{
            "SwimmerOnTwoLegs", "M", RelayEntry(1, {1, 2, 1, 4}), 0, 0, {"relay-swimmer:Team A:1"}},
        RelayCase{
            "WomanInAMenRelay", "M", RelayEntry(1, {1, 2, 6, 4}), 0, 0, {"relay-swimmer:Team A:1"}},
        RelayCase{"WomanInAMixedRelay", "X", RelayEntry(1, {1, 2, 6, 4}), 0, 0, {}},
        RelayCase{"SwimmerOutsideTheTeamsAgeClass",
                  "M",
                  RelayEntry(1, {1, 2, 7, 4}),
                  2000,
                  2005,
                  {"relay-swimmer:Team A:1"}},
        RelayCase{"OpenLowerBoundOfTheAgeClass", "M", RelayEntry(1, {1, 2, 7, 4}), 0, 2005, {}},
        RelayCase{"TeamWithoutAgeClass", "M", RelayEntry(1, {1, 2, 7, 4}), 0, 0, {}}),
    [](const auto &info) { return std::string(info.param.Name); });

// A relay's entry time against the qualifying time of the age group its age class falls in,
// in the pool's course, as for persons: slower or missing is a problem, a team without a
// fitting age group has none to meet.
TEST(RelayEntries, EntryTimesMeetTheTeamsQualifyingTime)
{
  // Class 2000–2005 falls in the first group, whose long-course limit is 4:10.00: 4:00 passes and
  // 4:30 misses. Class 1980–1999 falls in the group without a limit. 45 minutes, or 2:30, is
  // implausible for 4 x 100 m, even without a class.
  const struct
  {
    const char *Name;
    const char *Time; // stored without prefix; empty for none
    int CatMin, CatMax;
    const char *Expected; // kind, or empty
  } cases[] = {
      {"faster", "00h04:00.00", 2000, 2005, ""},
      {"slower", "00h04:30.00", 2000, 2005, "qualifying-time"},
      {"slower, older class", "00h04:30.00", 1980, 1999, ""},
      {"none", "", 2000, 2005, "no-time"},
      {"a slip for 4 x 100 m", "00h45:00.00", 2000, 2005, "implausible-time"},
      {"a slip, no age class", "00h02:30.00", 0, 0, "implausible-time"},
      {"no age class, no group to meet", "00h04:30.00", 0, 0, ""},
  };
  // Long course (no pool length given): LCT counts.
  const QByteArray cats = Cat(2000, 2010, "00h04:10.00", "00h03:50.00") + Cat(1980, 1999);
  QByteArray persons;
  for (int id = 1; id <= 4; ++id)
    persons += Person(id, QByteArray("M" + Num(id)).constData(), "M", 2002);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QByteArray entry = RelayEntry(1, {1, 2, 3, 4});
    if (*c.Time)
      entry.replace("</ENTRY>", Tag("TIME", "E" + QByteArray(c.Time)) + "</ENTRY>");
    const auto document = LoadMeet(
        Competition({}, Period(1, "20260510", Event(1, "M", 4, cats)),
                    Club("SC Aqua", persons, Relay(1, "Team A", entry, c.CatMin, c.CatMax))));
    TEntryCheckOptions options;
    options.Language = &English();
    std::vector<TEntryProblem> problems;
    // Only the three time kinds are kept, so any other problems in the meet do not change the
    // count.
    for (const TEntryProblem &problem :
         CheckEntries(*document, *document->CompetitionAt(0), options))
      if (problem.Kind == TEntryProblemKind::QualifyingTime ||
          problem.Kind == TEntryProblemKind::NoTime ||
          problem.Kind == TEntryProblemKind::ImplausibleTime)
        problems.push_back(problem);
    if (!*c.Expected) {
      EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : qPrintable(problems[0].Message));
      continue;
    }
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(EntryProblemKindName(problems[0].Kind), QLatin1String(c.Expected));
    EXPECT_EQ(problems[0].Relay->GetText(aqtNAME), "Team A");
    EXPECT_TRUE(problems[0].Message.startsWith(QStringLiteral("SC Aqua, relay Team A: event 1")))
        << qPrintable(problems[0].Message);
    const bool slip = problems[0].Kind == TEntryProblemKind::ImplausibleTime;
    // A slow or missing time must quote the limit of 4:10.00 in ChronToText form, while an
    // implausible one must say it cannot be right.
    EXPECT_TRUE(
        problems[0].Message.contains(slip ? QStringLiteral("cannot be right")
                                          : ChronToText(4 * 600000 + 10 * 10000, true).trimmed()))
        << qPrintable(problems[0].Message);
  }
}

TEST(RelayEntries, ProblemNamesTheSwimmer)
{
  // Bauer holds both legs, so the problem carries the relay and the repeated person, and the
  // message names the swimmer after the event name.
  QByteArray persons = Person(1, "Meyer", "M", 2002) + Person(2, "Bauer", "M", 2002);
  const auto document =
      LoadMeet(Competition({}, Period(1, "20260510", Event(1, "M", 2)),
                           Club("SC Aqua", persons, Relay(1, "Team A", RelayEntry(1, {2, 2})))));
  TEntryCheckOptions options;
  options.Language = &English();
  const std::vector<TEntryProblem> problems =
      CheckEntries(*document, *document->CompetitionAt(0), options);
  ASSERT_EQ(problems.size(), 1u);
  EXPECT_EQ(problems[0].Person->GetText(aqtNAME), "Bauer");
  EXPECT_FALSE(problems[0].EventName.isEmpty());
  EXPECT_EQ(problems[0].Message,
            QStringLiteral("SC Aqua, relay Team A: event 1 (%1): Bauer Kim, 02 swims more than "
                           "one leg.")
                .arg(problems[0].EventName));
}

// The count of legs held reads as a sentence: "1 of 4 legs has", "2 of 4 legs have".
TEST(RelayEntries, MissingLegsMessageAgreesWithTheCount)
{
  // Event 1 needs four legs; one, two or no held legs appear as 1, 2 and 0 in the message, with
  // "has" only for exactly 1.
  const struct
  {
    std::initializer_list<int> Legs;
    const char *Ending;
  } cases[] = {{{1}, "only 1 of 4 legs has a swimmer."},
               {{1, 2}, "only 2 of 4 legs have a swimmer."},
               {{}, "only 0 of 4 legs have a swimmer."}};
  QByteArray persons = Person(1, "Meyer", "M", 2002) + Person(2, "Bauer", "M", 2002);
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Ending);
    const auto document =
        LoadMeet(Competition({}, Period(1, "20260510", Event(1, "M", 4)),
                             Club("SC Aqua", persons, Relay(1, "Team A", RelayEntry(1, c.Legs)))));
    TEntryCheckOptions options;
    options.Language = &English();
    const std::vector<TEntryProblem> problems =
        CheckEntries(*document, *document->CompetitionAt(0), options);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].Message.endsWith(QLatin1String(c.Ending)))
        << problems[0].Message.toStdString();
  }
}

// ---- Deadline

TEST(EntryDeadline, HasPassedOnlyAfterItsDay)
{
  // The deadline is a yyyyMMdd date that counts as passed only from the following day. An absent
  // or unreadable deadline never reports, and the problem names no person or event.
  const struct
  {
    const char *Name;
    QByteArray Settings;
    QDate Today;
    TExpected Expected;
  } cases[] = {
      {"OnTheDay", "<DEADLINE>20261201</DEADLINE>", QDate(2026, 12, 1), {}},
      {"DayAfter", "<DEADLINE>20261201</DEADLINE>", QDate(2026, 12, 2), {"deadline:-:0"}},
      {"NoDeadline", {}, QDate(2030, 1, 1), {}},
      {"UnreadableDeadline", "<DEADLINE>soon</DEADLINE>", QDate(2030, 1, 1), {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto document = LoadMeet(Competition(c.Settings, Period(1, "20261210", Event(1)),
                                               Club("SC Aqua", Person(1, "Meyer", "M", 2000))));
    EXPECT_EQ(Found(*document, c.Today), c.Expected);
  }
}

// ---- Persons recorded twice

TEST(DuplicatePersons, SameNamesIgnoringCaseAndSameYearInOneClub)
{
  // Two records are one person when surname and first name match ignoring case, the year of birth
  // is equal, and both are in the same club; the later record, MEYER, is the one reported.
  const struct
  {
    const char *Name;
    QByteArray Clubs;
    TExpected Expected;
  } cases[] = {
      {"SameClub",
       Club("SC Aqua",
            Person(1, "Meyer", "F", 2010, {}, "Anna") + Person(2, "MEYER", "F", 2010, {}, "anna")),
       {"duplicate-person:MEYER:0"}},
      {"OtherYear",
       Club("SC Aqua",
            Person(1, "Meyer", "F", 2010, {}, "Anna") + Person(2, "Meyer", "F", 2011, {}, "Anna")),
       {}},
      {"OtherFirstName",
       Club("SC Aqua",
            Person(1, "Meyer", "F", 2010, {}, "Anna") + Person(2, "Meyer", "F", 2010, {}, "Anne")),
       {}},
      {"OtherClub",
       Club("SC Aqua", Person(1, "Meyer", "F", 2010, {}, "Anna")) +
           Club("TV Nord", Person(2, "Meyer", "F", 2010, {}, "Anna")),
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const auto document = LoadMeet(Competition({}, Period(1, "20261210", Event(1)), c.Clubs));
    EXPECT_EQ(Found(*document), c.Expected);
  }
}

// ---- Whole meets

TEST(EntryCheck, CleanMeetHasNoProblems)
{
  // Every rule is met. Meyer is 0.01 under his limit. The mixed relay has one man and one woman,
  // born 2005 and 2006, inside 1990–2010, with two legs for a DISCNT of 2. The two Bauers differ
  // in year of birth. No one has more than 2 entries, and 30 November comes before the deadline.
  const QByteArray events = Event(1, "M", 1, Cat(2000, 2010, "00h01:05.00")) + Event(2, "F") +
                            Event(3, "X", 2, Cat(1990, 2010));
  const QByteArray persons = Person(1, "Meyer", "M", 2005, Entry(1, "00h01:04.99")) +
                             Person(2, "Bauer", "F", 2006, Entry(2, "00h01:20.00")) +
                             Person(3, "Bauer", "F", 2007);
  const auto document = LoadMeet(
      Competition("<PL>50</PL><DEADLINE>20261201</DEADLINE><MAXIENTRIES>2</MAXIENTRIES>"
                  "<MAXRENTRIES>1</MAXRENTRIES><MAXIRENTRIES>3</MAXIRENTRIES>",
                  Period(1, "20261210", events),
                  Club("SC Aqua", persons, Relay(1, "Team A", RelayEntry(3, {1, 2}), 2000, 2010))));
  EXPECT_EQ(Found(*document, QDate(2026, 11, 30)), TExpected{});
}

// Clubs in collection order, within a club persons before relays; competitions in order.
TEST(EntryCheck, ProblemsComeClubByClubPersonsBeforeRelays)
{
  // Event 1 is an individual men's event and event 2 a men's relay of two. Every person here is a
  // woman, so each individual entry is ineligible.
  const QByteArray events = Event(1, "M") + Event(2, "M", 2);
  const QByteArray first = Club("SC Aqua", Person(1, "Meyer", "F", 2000, Entry(1)),
                                Relay(1, "Team A", RelayEntry(2, {1}))) +
                           Club("TV Nord", Person(2, "Bauer", "F", 2000, Entry(1)));
  const QByteArray second = Club("SV Ost", Person(3, "Roth", "F", 2000, Entry(1)));
  const auto document =
      LoadMeet(Competition("<DEADLINE>20250101</DEADLINE>", Period(1, "20261210", events), first) +
               Competition({}, Period(1, "20261210", Event(1, "M")), second));
  // The first competition's deadline comes first. Then come SC Aqua's person Meyer, then its relay
  // Team A (the woman on leg 1 before the missing leg 2), then TV Nord, then the second
  // competition, which has no deadline.
  EXPECT_EQ(Found(*document),
            (TExpected{"deadline:-:0", "eligibility:Meyer:1", "relay-swimmer:Team A:2",
                       "relay-legs:Team A:2", "eligibility:Bauer:1", "eligibility:Roth:1"}));
}

} // namespace

namespace {

// A translation with a placeholder more or less than the English text would put arguments in
// the wrong place or leave "%s" in a message.
TEST(EntryCheckTexts, GermanAndEnglishHaveTheSamePlaceholders)
{
  TLanguage german(TLanguage::DefaultProgramBase(), QLocale(QLocale::German, QLocale::Germany));
  ASSERT_TRUE(german.LoadLanguage(TLanguage::LanguageFromLocale(QLocale(QLocale::German)), false));
  // Confirms that the loaded language is German before any texts are compared.
  ASSERT_EQ(german.LanguageCode(german.Language()), "de");
  for (int number = 50; number <= 64; ++number)
    for (int field = 0; field <= 3; ++field) {
      SCOPED_TRACE(QStringLiteral("E%1 field %2").arg(number).arg(field).toStdString());
      const QString english = English().GetText('E', number, field);
      const QString translated = german.GetText('E', number, field);
      // Texts E50 to E64, fields 0 to 3, are compared. A text present in one language but missing
      // in the other also fails.
      EXPECT_EQ(english.isEmpty(), translated.isEmpty());
      EXPECT_EQ(english.count(QLatin1String("%s")), translated.count(QLatin1String("%s")));
    }
}

} // namespace
