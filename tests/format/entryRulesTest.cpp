/*
 * Tests the entry rules by building small meet documents in memory, loading and indexing them, and
 * checking the results. The rules covered are age-group matching, the CALCAGETYPE year shift,
 * which events get entry rows for a person, relay event lists and limit texts, entry-time
 * plausibility, and race distance. Cat, Event and Period build XML fragments that nest inside each
 * other, and LoadMeet wraps them in one competition. Person builds a standalone person object for
 * EntryRows.
 */
#include "format/entryRules.h"

#include "format/aquon.h"
#include "tests/format/readerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// "<CAT><MIN>..</MIN><MAX>..</MAX>..</CAT>"; a bound of 0 is left out, as a saved file does.
QByteArray Cat(int min, int max, const char *extra = "")
{
  // The counter is static and never reset, so every CAT in the whole test run gets a distinct id,
  // even across tests.
  static int id = 0;
  QByteArray text = "<CAT id=\"" + QByteArray::number(++id) + "\">";
  if (min != 0)
    text += "<MIN>" + QByteArray::number(min) + "</MIN>";
  if (max != 0)
    text += "<MAX>" + QByteArray::number(max) + "</MAX>";
  return text + extra + "</CAT>\n";
}

// Distance is fixed at 100 and stroke at FR. The swimmers count goes into DISCNT, and the tests
// treat 4 as a relay and 1 as an individual event.
QByteArray Event(int id, int num, const char *sex, const char *type, int swimmers,
                 const QByteArray &cats = {})
{
  QByteArray text = "<EVENT id=\"" + QByteArray::number(id) + "\"><NUM>" + QByteArray::number(num) +
                    "</NUM><DIS>100</DIS><STR>FR</STR><SEX>" + sex + "</SEX><TYPE>" + type +
                    "</TYPE><DISCNT>" + QByteArray::number(swimmers) + "</DISCNT>";
  // With no categories the CATS element is omitted entirely, which the tests use as an open event.
  if (!cats.isEmpty())
    text += "<CATS>\n" + cats + "</CATS>";
  return text + "</EVENT>\n";
}

QByteArray Period(const char *date, const QByteArray &events)
{
  return QByteArray("<PERIOD><DATE>") + date + "</DATE><EVENTS>\n" + events +
         "</EVENTS></PERIOD>\n";
}

// An empty calcAgeType leaves out the CALCAGETYPE element, so the competition has no
// age-calculation type.
std::unique_ptr<TAquon> LoadMeet(const QByteArray &periods, const char *calcAgeType = "")
{
  QByteArray text = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<AQUON>\n"
                    "<COMPETITIONS>\n<COMPETITION><NAME>Cup</NAME>";
  if (*calcAgeType)
    text += QByteArray("<CALCAGETYPE>") + calcAgeType + "</CALCAGETYPE>";
  text += "<PERIODS>\n" + periods + "</PERIODS></COMPETITION>\n</COMPETITIONS>\n</AQUON>\n";
  std::unique_ptr<TAquon> document = LoadBytes(text);
  // Errors are checked after loading and again after BuildIndex, so a problem from either step
  // fails the test with the joined messages.
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  document->BuildIndex();
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  return document;
}

// A yob of 0 leaves YOB unset, which is how the tests model a person without a birth year.
std::unique_ptr<TAqnObject> Person(const char *sex, int yob)
{
  auto person = std::make_unique<TAqnObject>(aqtPERSON, 1);
  person->SetText(aqtSEX, QString::fromLatin1(sex));
  if (yob != 0)
    person->SetInt(aqtYOB, yob);
  return person;
}

// Ids are kept in the order EntryRows returns them, so the comparisons below also check that
// order.
std::vector<int> RowEventIds(const std::vector<TEntryRow> &rows)
{
  std::vector<int> ids;
  for (const TEntryRow &row : rows)
    ids.push_back(row.Event->Id);
  return ids;
}

// ---- Age groups of individual events

struct AgeCase
{
  const char *Name;
  int Year;
  int ExpectedCat; // member index of the matching CAT; -1 open event; -2 not eligible
};

class AgeGroupMatch : public ::testing::TestWithParam<AgeCase>
{
};

// Groups: 1995-1996, up to 1994, and 1997 or later.
TEST_P(AgeGroupMatch, FirstGroupHoldingTheYearApplies)
{
  // Only a bound of 0 is dropped by Cat, so -1 is written out as a real MIN or MAX value. The
  // tests treat it as "no bound": group 1 covers every year up to 1994.
  const std::unique_ptr<TAquon> document = LoadMeet(Period(
      "20080510", Event(1, 1, "X", "TIM", 1, Cat(1995, 1996) + Cat(-1, 1994) + Cat(1997, 0))));
  const TAgeMatch match = MatchAgeGroup(*document->EventById(0, 1), GetParam().Year);
  if (GetParam().ExpectedCat == -2) {
    EXPECT_FALSE(match.Eligible);
    return;
  }
  ASSERT_TRUE(match.Eligible);
  const auto cats = document->EventById(0, 1)->Members(aqtCATS);
  // The matched group is located by pointer among the CATS members. If match.Cat is not among
  // them, index ends at the member count and the comparison fails.
  int index = 0;
  for (const TAqnObject *cat : cats) {
    if (cat == match.Cat)
      break;
    ++index;
  }
  EXPECT_EQ(index, GetParam().ExpectedCat);
}

// Bounds are inclusive: 1995 and 1996 both land in group 0. A missing birth year (0) skips group 0
// and matches group 1, whose minimum is -1.
INSTANTIATE_TEST_SUITE_P(Years, AgeGroupMatch,
                         ::testing::Values(AgeCase{"Lower", 1995, 0}, AgeCase{"Upper", 1996, 0},
                                           AgeCase{"Older", 1980, 1}, AgeCase{"Younger", 2001, 2},
                                           AgeCase{"NoBirthYear", 0, 1}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(EntryRules, PersonWithoutBirthYearMatchesOnlyGroupsWithoutMinimum)
{
  // Event 1 needs 1995 or later and is skipped. Event 2's minimum is -1 and event 3 has no groups,
  // so both admit a person without a birth year.
  const std::unique_ptr<TAquon> document = LoadMeet(Period(
      "20080510", Event(1, 1, "X", "TIM", 1, Cat(1995, 1996)) +
                      Event(2, 2, "X", "TIM", 1, Cat(-1, 1996)) + Event(3, 3, "X", "TIM", 1)));
  const auto person = Person("M", 0);
  EXPECT_EQ(RowEventIds(EntryRows(*document->CompetitionAt(0), *person)), (std::vector<int>{2, 3}));
}

TEST(EntryRules, RowsCarryTheQualifyingTimesOfTheMatchedGroup)
{
  const std::unique_ptr<TAquon> document = LoadMeet(Period(
      "20080510", Event(1, 1, "X", "TIM", 1,
                        Cat(1995, 1996, "<LCT>L00h01:10.00</LCT>") +
                            Cat(-1, 1994, "<LCT>L00h01:05.00</LCT><SCT>L00h01:03.00</SCT>"))));
  // Born 1996, the person falls in the first group. Its LCT is used, and the second group's SCT
  // must not leak in, so the short-course limit stays 0.
  const auto person = Person("F", 1996);
  const std::vector<TEntryRow> rows = EntryRows(*document->CompetitionAt(0), *person);
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].LongCourseLimit, TextToChron(QStringLiteral("1:10,00")));
  EXPECT_EQ(rows[0].ShortCourseLimit, 0);
}

// ---- CALCAGETYPE "2": periods from October count the person one year older

struct CalcAgeCase
{
  const char *Name;
  const char *CalcAgeType;
  const char *Date;
  int Expected;
};

class CalcAgeType : public ::testing::TestWithParam<CalcAgeCase>
{
};

TEST_P(CalcAgeType, YearCompared)
{
  EXPECT_EQ(AgeCheckYear(1997, QString::fromLatin1(GetParam().CalcAgeType),
                         QString::fromLatin1(GetParam().Date)),
            GetParam().Expected);
}

// With type "2", months from October on subtract one year (1997 becomes 1996), and 1 October is
// already shifted. Any other type, an empty date or a month that does not parse leaves the year
// unchanged.
INSTANTIATE_TEST_SUITE_P(Periods, CalcAgeType,
                         ::testing::Values(CalcAgeCase{"November", "2", "20081115", 1996},
                                           CalcAgeCase{"October", "2", "20081001", 1996},
                                           CalcAgeCase{"September", "2", "20080930", 1997},
                                           CalcAgeCase{"OtherType", "1", "20081115", 1997},
                                           CalcAgeCase{"NoType", "", "20081115", 1997},
                                           CalcAgeCase{"NoDate", "2", "", 1997},
                                           CalcAgeCase{"UnreadableMonth", "2", "2008xx15", 1997}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST(EntryRules, CalcAgeTypeTwoShiftsOnlyTheLatePeriods)
{
  // Group 1996 only: a person of 1997 fits it in November, not in May.
  const std::unique_ptr<TAquon> document =
      LoadMeet(Period("20080510", Event(1, 1, "X", "TIM", 1, Cat(1996, 1996))) +
                   Period("20081115", Event(2, 2, "X", "TIM", 1, Cat(1996, 1996))),
               "2");
  // In May the 1997 person does not fit the 1996 group. In November AgeCheckYear gives 1996, so
  // only event 2 applies. PeriodIndex 1 is the second period, counted from zero.
  const auto person = Person("M", 1997);
  const std::vector<TEntryRow> rows = EntryRows(*document->CompetitionAt(0), *person);
  EXPECT_EQ(RowEventIds(rows), (std::vector<int>{2}));
  EXPECT_EQ(rows.at(0).PeriodIndex, 1);
}

// ---- Stage, relay size and gender

TEST(EntryRules, OnlyEntryStagesOfIndividualEventsOfAnAllowedGenderGetRows)
{
  // Only TIM and PRE stages give rows. FIN, SEM and the four-swimmer event 6 never do. The mixed
  // event 2 goes to both genders, while events 1 and 3 go only to their own gender.
  const std::unique_ptr<TAquon> document =
      LoadMeet(Period("20080510", Event(1, 1, "F", "TIM", 1) + Event(2, 2, "X", "PRE", 1) +
                                      Event(3, 3, "M", "TIM", 1) + Event(4, 4, "F", "FIN", 1) +
                                      Event(5, 5, "F", "SEM", 1) + Event(6, 6, "F", "TIM", 4)));
  const auto woman = Person("F", 1990);
  const auto man = Person("M", 1990);
  EXPECT_EQ(RowEventIds(EntryRows(*document->CompetitionAt(0), *woman)), (std::vector<int>{1, 2}));
  EXPECT_EQ(RowEventIds(EntryRows(*document->CompetitionAt(0), *man)), (std::vector<int>{2, 3}));
}

struct RelayCase
{
  const char *Name;
  TGender Gender;
  int FirstYear;
  int LastYear;
  std::vector<int> Expected;
};

class RelayEventList : public ::testing::TestWithParam<RelayCase>
{
};

// Relays: 10 mixed open, 11 male open, 12 female open, 13 female 1990 and younger, 14 a final.
TEST_P(RelayEventList, EligibleRelays)
{
  // Individual event 1 and the final 14 sit among the relays and must never be listed.
  const std::unique_ptr<TAquon> document = LoadMeet(Period(
      "20080510", Event(10, 10, "X", "TIM", 4) + Event(11, 11, "M", "TIM", 4) +
                      Event(12, 12, "F", "TIM", 4) + Event(13, 13, "F", "TIM", 4, Cat(1990, -1)) +
                      Event(14, 14, "X", "FIN", 4) + Event(1, 1, "X", "TIM", 1)));
  std::vector<int> ids;
  for (const TAqnObject *event : RelayEvents(*document->CompetitionAt(0), GetParam().Gender,
                                             GetParam().FirstYear, GetParam().LastYear))
    ids.push_back(event->Id);
  EXPECT_EQ(ids, GetParam().Expected);
}

// A female team gets mixed and female relays. Event 13 (1990 or later) is added for 1992–1995 but
// not for 1985–1995, whose first year lies below 1990.
INSTANTIATE_TEST_SUITE_P(
    Teams, RelayEventList,
    ::testing::Values(RelayCase{"MixedOpen", TGender::Mixed, -1, -1, {10}},
                      RelayCase{"FemaleOpen", TGender::Female, -1, -1, {10, 12}},
                      RelayCase{"Female1992", TGender::Female, 1992, 1995, {10, 12, 13}},
                      RelayCase{"Female1985", TGender::Female, 1985, 1995, {10, 12}},
                      RelayCase{"Male", TGender::Male, -1, -1, {10, 11}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST(EntryRules, RelayLimitTextNamesShortCourseFirstForTheFirstGroupNotExcluded)
{
  // The first group requires 1995 or later with no maximum and has only a long-course time. The
  // second group has no bounds and both times.
  const std::unique_ptr<TAquon> document = LoadMeet(
      Period("20080510", Event(10, 10, "X", "TIM", 4,
                               Cat(1995, -1, "<LCT>L00h04:05.00</LCT>") +
                                   Cat(-1, -1, "<LCT>L00h04:00.00</LCT><SCT>L00h03:55.50</SCT>"))));
  const TAqnObject &event = *document->EventById(0, 10);
  // Years 1996–1998 fit the first group, so only its 50m limit is shown, followed by the given
  // unit. Years 0 and 0 fail the 1995 minimum and fall through to the second group, listed as 25m
  // first, then 50m.
  EXPECT_EQ(RelayLimitText(event, 1996, 1998, QStringLiteral("m")),
            QStringLiteral("50m: ") +
                ChronToText(TextToChron(QStringLiteral("4:05,00")), true).trimmed());
  EXPECT_EQ(RelayLimitText(event, 0, 0, QStringLiteral("m")),
            QStringLiteral("25m: %1, 50m: %2")
                .arg(ChronToText(TextToChron(QStringLiteral("3:55,50")), true).trimmed(),
                     ChronToText(TextToChron(QStringLiteral("4:00,00")), true).trimmed()));
}

// ---- Times nobody swims

TEST(EntryRules, EntryTimesOutsideNineteenSecondsToThreeMinutesPer50AreImplausible)
{
  // One second is 10000 units here, so a minute is 600000 and a hundredth 100.
  const auto chron = [](int minutes, int seconds, int hundredths) {
    return TChron(minutes * 600000 + seconds * 10000 + hundredths * 100);
  };
  // The bounds scale with the number of 50s: for 400 m the floor is 8 × 19 s = 2:32.00. For 1500 m
  // the ceiling is 30 × 3 min = 90 min. An unknown distance or a zero time is never flagged.
  const struct
  {
    TChron Time;
    int Distance;
    TTimePlausibility Expected;
  } cases[] = {
      {chron(0, 19, 0), 50, TTimePlausibility::Plausible},
      {chron(0, 18, 99), 50, TTimePlausibility::TooFast},
      {chron(3, 0, 0), 50, TTimePlausibility::Plausible},
      {chron(3, 0, 1), 50, TTimePlausibility::TooSlow},
      {chron(32, 0, 0), 50, TTimePlausibility::TooSlow}, // "3200" typed for 32.00
      {chron(2, 32, 0), 400, TTimePlausibility::Plausible},
      {chron(2, 31, 99), 400, TTimePlausibility::TooFast}, // a 4 x 100 m relay
      {chron(90, 0, 0), 1500, TTimePlausibility::Plausible},
      {chron(90, 0, 1), 1500, TTimePlausibility::TooSlow},
      {chron(0, 1, 0), 0, TTimePlausibility::Plausible}, // distance unknown
      {0, 50, TTimePlausibility::Plausible},              // no time
  };
  for (const auto &c : cases)
    EXPECT_EQ(EntryTimePlausibility(c.Time, c.Distance), c.Expected)
        << ChronToText(c.Time, true).toStdString() << " over " << c.Distance;
}

// Distance is DIS times DISCNT. A missing DIS gives 0 and a missing DISCNT counts as one swimmer,
// so 100 × 4 gives 400.
TEST(EntryRules, RaceDistanceCountsEverySwimmerOfARelay)
{
  auto event = std::make_unique<TAqnObject>(aqtEVENT, 1);
  EXPECT_EQ(RaceDistance(*event), 0);
  event->SetInt(aqtDIS, 100);
  EXPECT_EQ(RaceDistance(*event), 100);
  event->SetInt(aqtDISCNT, 1);
  EXPECT_EQ(RaceDistance(*event), 100);
  event->SetInt(aqtDISCNT, 4);
  EXPECT_EQ(RaceDistance(*event), 400);
}

} // namespace
