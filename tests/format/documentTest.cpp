/*
 * Tests loading, indexing and text building for Aquon swim-meet documents. Each test builds XML
 * around a fixed header with Meet, parses it with LoadBytes and calls BuildIndex before any
 * lookup. The index is kept per competition (events, persons, age groups), and lookups go through
 * it. The checks cover default children appended during indexing, duplicate-id errors with their
 * line numbers, flags for entries and results, and German texts for age groups, events and
 * entrants. Loading a new tree clears the index, so BuildIndex must run again after every load.
 */
#include "format/aquon.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkErrors.h"
#include "tests/format/readerTestSupport.h"

#include <gtest/gtest.h>

namespace {

// An Aquon text with the given competitions, one element per line.
QByteArray Meet(const QByteArray &competitions)
{
  // The header takes four lines, so any line number that LineOf finds in a meet already counts
  // them.
  return QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
                    "<AQUON>\n"
                    "<VERSION>01.03.0007</VERSION>\n"
                    "<COMPETITIONS>\n") +
         competitions + "</COMPETITIONS>\n</AQUON>\n";
}

// The line of the first occurrence of `marker` in `text`, counted from 1.
int LineOf(const QByteArray &text, const char *marker)
{
  const qsizetype at = text.indexOf(marker);
  return at < 0 ? 0 : int(text.left(at).count('\n')) + 1;
}

TAqnObject *Object(TAqnAbstractElement *element)
{
  // The cast yields nullptr for any element that is not a TAqnObject, which is why callers assert
  // on the result before using it.
  return dynamic_cast<TAqnObject *>(element);
}

QStringList ChildTags(const TAqnAbstractObject &object)
{
  // Tags are collected in child order, so list comparisons also check where the defaults were
  // inserted.
  QStringList tags;
  for (const auto &child : object.Children())
    tags.append(child->TagName());
  return tags;
}

// Every test starts from the built-in German texts.
class Document : public ::testing::Test
{
protected:
  // The texts are reset on both sides so that a test which changes them cannot affect the next
  // one.
  void SetUp() override { ResetVocabularyTexts(); }
  void TearDown() override { ResetVocabularyTexts(); }

  // Loads and indexes; the text must load without errors.
  TAquon &Load(const QByteArray &text)
  {
    // Reassigning the unique_ptr destroys the previous document, so a reference returned by an
    // earlier Load must not be used after the next one.
    FDocument = LoadBytes(text);
    // This is EXPECT rather than ASSERT, so load errors are reported one per line and the test
    // still goes on.
    EXPECT_TRUE(FDocument->Errors().isEmpty()) << FDocument->Errors().join('\n').toStdString();
    // Errors are checked before indexing, so duplicate-id errors added by BuildIndex are not
    // caught here; texts with duplicates use LoadBytes directly.
    FDocument->BuildIndex();
    return *FDocument;
  }

  std::unique_ptr<TAquon> FDocument;
};

TEST_F(Document, IndexingAppendsMissingDefaultsAsLastChildren)
{
  // The competition has only NAME and PERIODS, and the event has only NUM and STR, so every
  // default has to be added.
  TAquon &document = Load(Meet("<COMPETITION>\n<NAME>Cup</NAME>\n<PERIODS>\n<PERIOD>\n"
                               "<EVENTS>\n<EVENT id=\"1\">\n<NUM>1</NUM>\n<STR>FR</STR>\n"
                               "</EVENT>\n</EVENTS>\n</PERIOD>\n</PERIODS>\n</COMPETITION>\n"));
  TAqnObject *competition = document.CompetitionAt(0);
  ASSERT_TRUE(competition);
  // PL, PM and TI follow the existing children in that order, with the values 50, m and A.
  EXPECT_EQ(ChildTags(*competition), QStringList({"NAME", "PERIODS", "PL", "PM", "TI"}));
  EXPECT_EQ(competition->GetText(aqtPL), QStringLiteral("50"));
  EXPECT_EQ(competition->GetText(aqtPM), QStringLiteral("m"));
  EXPECT_EQ(competition->GetText(aqtTI), QStringLiteral("A"));
  TAqnObject *event = document.EventById(0, 1);
  ASSERT_TRUE(event);
  // The event likewise gets DISCNT 1, SEX X and TYPE TIM after its own children.
  EXPECT_EQ(ChildTags(*event), QStringList({"NUM", "STR", "DISCNT", "SEX", "TYPE"}));
  EXPECT_EQ(event->GetText(aqtDISCNT), QStringLiteral("1"));
  EXPECT_EQ(event->GetText(aqtSEX), QStringLiteral("X"));
  EXPECT_EQ(event->GetText(aqtTYPE), QStringLiteral("TIM"));
}

TEST_F(Document, PresentValuesAreKeptExceptASwimmerCountOfZero)
{
  // Each case gives the event's children and the expected DISCNT, SEX and TYPE texts.
  struct Case
  {
    const char *Children;
    const char *Discnt, *Sex, *Type;
  };
  // A count of 0 and the text "x" both read back as 1, while 4 is kept. An empty SEX or TYPE stays
  // empty and is not replaced.
  const Case cases[] = {
      {"<DISCNT>0</DISCNT>", "1", "X", "TIM"},
      {"<DISCNT>x</DISCNT>", "1", "X", "TIM"},
      {"<DISCNT>4</DISCNT><TYPE>FIN</TYPE>", "4", "X", "FIN"},
      {"<SEX></SEX>", "1", "", "TIM"},
      {"<SEX>F</SEX><TYPE></TYPE>", "1", "F", ""},
  };
  for (const Case &c : cases) {
    // The competition already supplies PL, PM and TI in front, so none of them is appended; the
    // check at 104 confirms they stay first.
    const QByteArray text = Meet(QByteArray("<COMPETITION><PL>25</PL><PM>y</PM><TI>M1</TI><PERIODS>"
                                            "<PERIOD><EVENTS><EVENT id=\"1\">") +
                                 c.Children + "</EVENT></EVENTS></PERIOD></PERIODS></COMPETITION>");
    TAquon &document = Load(text);
    TAqnObject *event = document.EventById(0, 1);
    ASSERT_TRUE(event) << c.Children;
    EXPECT_EQ(event->GetText(aqtDISCNT), QString::fromLatin1(c.Discnt)) << c.Children;
    EXPECT_EQ(event->GetText(aqtSEX), QString::fromLatin1(c.Sex)) << c.Children;
    // An empty SEX element is still a child, which is why the default is not appended.
    EXPECT_TRUE(event->HasChild(aqtSEX)) << c.Children;
    EXPECT_EQ(event->GetText(aqtTYPE), QString::fromLatin1(c.Type)) << c.Children;
    EXPECT_EQ(ChildTags(*document.CompetitionAt(0)).mid(0, 3), QStringList({"PL", "PM", "TI"}));
    EXPECT_EQ(document.CompetitionAt(0)->GetText(aqtPL), QStringLiteral("25"));
    // PoolMeasure reads the competition's own PM text, here "y" rather than the default "m".
    EXPECT_EQ(TAquon::PoolMeasure(*document.CompetitionAt(0)), QStringLiteral("y"));
  }
}

// In the first competition, CAT id 1 repeats within event 3, event id 3 repeats, and person id 5
// repeats across two clubs. The second competition reuses ids 3 and 5, which must not count as
// duplicates.
const QByteArray DuplicatesMeet =
    Meet("<COMPETITION>\n"
         "<PERIODS>\n<PERIOD>\n<EVENTS>\n"
         "<EVENT id=\"3\">\n<NUM>1</NUM>\n<CATS>\n<CAT id=\"1\">\n</CAT>\n<CAT id=\"1\">\n</CAT>\n"
         "<CAT id=\"2\">\n</CAT>\n</CATS>\n</EVENT>\n"
         "<EVENT id=\"4\">\n<NUM>2</NUM>\n<CATS>\n<CAT id=\"1\">\n</CAT>\n</CATS>\n</EVENT>\n"
         "<EVENT id=\"3\">\n<NUM>9</NUM>\n</EVENT>\n"
         "</EVENTS>\n</PERIOD>\n</PERIODS>\n"
         "<CLUBS>\n<CLUB>\n<PERSONS>\n"
         "<PERSON id=\"5\">\n<NAME>First</NAME>\n</PERSON>\n"
         "</PERSONS>\n</CLUB>\n<CLUB>\n<PERSONS>\n"
         "<PERSON id=\"2\">\n<NAME>Other</NAME>\n</PERSON>\n"
         "<PERSON id=\"5\">\n<NAME>Second</NAME>\n<ENTRIES>\n<ENTRY>\n<EID>4</EID>\n</ENTRY>\n"
         "</ENTRIES>\n</PERSON>\n"
         "</PERSONS>\n</CLUB>\n</CLUBS>\n"
         "</COMPETITION>\n"
         "<COMPETITION>\n<PERIODS>\n<PERIOD>\n<EVENTS>\n<EVENT id=\"3\">\n<NUM>7</NUM>\n</EVENT>\n"
         "</EVENTS>\n</PERIOD>\n</PERIODS>\n<CLUBS>\n<CLUB>\n<PERSONS>\n<PERSON id=\"5\">\n"
         "</PERSON>\n</PERSONS>\n</CLUB>\n</CLUBS>\n</COMPETITION>\n");

TEST_F(Document, DuplicateIdsAreErrorsWithTheirLinesAndMarks)
{
  std::unique_ptr<TAquon> document = LoadBytes(DuplicatesMeet);
  ASSERT_TRUE(document->Errors().isEmpty());
  document->BuildIndex();
  const QByteArray &text = DuplicatesMeet;
  // The marker starts at the first CAT id 1; its closing tag takes one line, so the second CAT
  // opens two lines below.
  const int secondCat = LineOf(text, "<CAT id=\"1\">\n</CAT>\n<CAT id=\"1\">") + 2;
  // Each marker includes the following child so that it matches the duplicate and not the first
  // occurrence.
  const int secondEvent = LineOf(text, "<EVENT id=\"3\">\n<NUM>9");
  const int secondPerson = LineOf(text, "<PERSON id=\"5\">\n<NAME>Second");
  // The errors come in the order the duplicates appear in the text, and each is prefixed with the
  // duplicate's own line.
  EXPECT_EQ(document->Errors(),
            QStringList({QStringLiteral("Line %1: Duplicate CAT id !").arg(secondCat),
                         QStringLiteral("Line %1: Duplicate EVENT id !").arg(secondEvent),
                         QStringLiteral("Line %1: Duplicate PERSON id !").arg(secondPerson)}));

  // The index keeps the first person with id 5, which carries ErrorLevel 0; the duplicate is
  // marked with 3.
  TAqnObject *first = document->PersonById(0, 5);
  ASSERT_TRUE(first);
  EXPECT_EQ(first->GetText(aqtNAME), QStringLiteral("First"));
  EXPECT_EQ(first->ErrorLevel, 0);
  // The duplicate cannot be reached by id, so it is found as the parent of the only ENTRIES
  // element.
  auto *second = Object(FirstElement(document->Root(), aqtENTRIES)->Parent());
  ASSERT_TRUE(second);
  EXPECT_EQ(second->GetText(aqtNAME), QStringLiteral("Second"));
  EXPECT_EQ(second->ErrorLevel, 3);
  // The duplicate's entries are not counted.
  EXPECT_EQ(document->EventById(0, 4)->Flags, 0);
  EXPECT_EQ(document->CompetitionAt(0)->Flags, 0);

  TAqnObject *event = document->EventById(0, 3);
  ASSERT_TRUE(event);
  // Event id 3 resolves to the first event (NUM 1), so number 9, which only the duplicate has, is
  // not found by number.
  EXPECT_EQ(event->GetInt(aqtNUM), 1);
  EXPECT_EQ(document->EventByNumber(0, 9), nullptr);
  // Age groups are keyed as "eventId=catId"; the repeated 3=1 is counted once.
  EXPECT_EQ(document->IndexOf(0).Cats.Count(), 3); // 3=1, 3=2 and 4=1
  EXPECT_TRUE(document->IndexOf(0).Cats.Find(QStringLiteral("4=1")));

  // The same ids in the second competition are its own.
  EXPECT_EQ(document->MaxPersonId(1), 5);
  ASSERT_TRUE(document->EventById(1, 3));
  EXPECT_EQ(document->EventById(1, 3)->GetInt(aqtNUM), 7);
  EXPECT_EQ(document->EventById(1, 3)->ErrorLevel, 0);
}

TEST_F(Document, AddPersonHandsOutIdsAboveTheLargestAndNeverTwice)
{
  std::unique_ptr<TAquon> document = LoadBytes(DuplicatesMeet);
  document->BuildIndex();
  EXPECT_EQ(document->MaxPersonId(0), 5);

  TAqnObject six(aqtPERSON);
  // AddPerson gives the person the largest id plus one (5 + 1 = 6) and indexes that same object,
  // as the pointer comparison shows.
  document->AddPerson(0, six);
  EXPECT_EQ(six.Id, 6);
  EXPECT_EQ(document->PersonById(0, 6), &six);
  EXPECT_EQ(document->MaxPersonId(0), 6);

  // After id 6 is removed, the next person still gets 7, so ids are not handed out again.
  document->RemovePersonId(0, 6);
  EXPECT_EQ(document->PersonById(0, 6), nullptr);
  TAqnObject seven(aqtPERSON);
  document->AddPerson(0, seven);
  EXPECT_EQ(seven.Id, 7);
  document->RemovePersonId(0, 42);                    // absent: nothing happens
  // The duplicate 5 was never indexed, leaving 2, 5 and 7.
  EXPECT_EQ(document->IndexOf(0).Persons.Count(), 3); // 2, 5 and 7
}

TEST_F(Document, LookupsInACompetitionThatIsNotThereFindNothing)
{
  std::unique_ptr<TAquon> document = LoadBytes(DuplicatesMeet);
  TAqnObject person(aqtPERSON);
  // Before BuildIndex, lookups find nothing and AddPerson throws EGvkAssertion.
  EXPECT_EQ(document->PersonById(0, 5), nullptr); // not indexed yet
  EXPECT_THROW(document->AddPerson(0, person), EGvkAssertion);
  document->BuildIndex();
  // Competition index 5 is out of range, so each lookup returns null and AddPerson throws.
  // IndexOf(-1) gives an empty index instead of failing.
  EXPECT_EQ(document->CompetitionAt(5), nullptr);
  EXPECT_EQ(document->PersonById(5, 5), nullptr);
  EXPECT_EQ(document->EventByNumber(5, 1), nullptr);
  EXPECT_THROW(document->AddPerson(5, person), EGvkAssertion);
  EXPECT_EQ(document->IndexOf(-1).Persons.Count(), 0);
}

TEST_F(Document, IndexRunsOncePerTree)
{
  std::unique_ptr<TAquon> document = LoadBytes(DuplicatesMeet);
  // A second BuildIndex on the same tree does nothing, so the error count stays at 3 instead of
  // doubling.
  EXPECT_FALSE(document->Indexed());
  document->BuildIndex();
  document->BuildIndex();
  EXPECT_TRUE(document->Indexed());
  EXPECT_EQ(document->Errors().size(), 3);
  // Loading from an empty buffer replaces the tree and clears the indexed state along with the
  // index contents.
  QBuffer empty;
  empty.open(QIODevice::ReadOnly);
  document->LoadFromDevice(empty, QStringLiteral("none.aqe"));
  EXPECT_FALSE(document->Indexed());
  EXPECT_EQ(document->IndexOf(0).Persons.Count(), 0);
}

TEST_F(Document, EntriesAndResultsMarkClubsCompetitionAndEvents)
{
  // Person 1 enters event 1 and has an empty RESULTS element. The relay has results for event 2
  // and for event 99, which does not exist.
  TAquon &document =
      Load(Meet("<COMPETITION><PERIODS><PERIOD><EVENTS>"
                "<EVENT id=\"1\"/><EVENT id=\"2\"/><EVENT id=\"3\"/></EVENTS></PERIOD></PERIODS>"
                "<CLUBS>"
                "<CLUB><PERSONS><PERSON id=\"1\"><ENTRIES><ENTRY><EID>1</EID></ENTRY></ENTRIES>"
                "<RESULTS></RESULTS></PERSON></PERSONS></CLUB>"
                "<CLUB><RELAYS><RELAY id=\"1\"><RESULTS><RESULT><EID>2</EID></RESULT>"
                "<RESULT><EID>99</EID></RESULT></RESULTS></RELAY></RELAYS></CLUB>"
                "</CLUBS></COMPETITION>"));
  auto *clubs = document.CompetitionAt(0)->FindChild(aqtCLUBS)->AsObject();
  // An empty RESULTS element sets no result flag, so the first club carries only entry flags.
  EXPECT_EQ(Object(clubs->Items(0))->Flags, ofEntries | ofPersonEntries);
  EXPECT_EQ(Object(clubs->Items(1))->Flags, ofResults | ofRelayResults);
  // The competition carries the union of its clubs' flags.
  EXPECT_EQ(document.CompetitionAt(0)->Flags,
            ofEntries | ofPersonEntries | ofResults | ofRelayResults);
  // Events get only ofEntries or ofResults; event 99 has no event to mark, and event 3 is not
  // referenced at all.
  EXPECT_EQ(document.EventById(0, 1)->Flags, ofEntries);
  EXPECT_EQ(document.EventById(0, 2)->Flags, ofResults);
  EXPECT_EQ(document.EventById(0, 3)->Flags, 0);
}

TEST_F(Document, EventIndexIsOrderedByIdText)
{
  // "10" comes before "9"; only timed finals and preliminaries take entries.
  TAquon &document = Load(Meet("<COMPETITION><PERIODS><PERIOD><EVENTS>"
                               "<EVENT id=\"9\"><NUM>1</NUM></EVENT>"
                               "<EVENT id=\"10\"><NUM>1</NUM><TYPE>PRE</TYPE></EVENT>"
                               "<EVENT id=\"2\"><NUM>5</NUM><TYPE>FIN</TYPE></EVENT>"
                               "<EVENT id=\"7\"><NUM>5</NUM><TYPE>PRE</TYPE></EVENT>"
                               "<EVENT id=\"3\"><NUM>6</NUM><TYPE>SEM</TYPE></EVENT>"
                               "<EVENT id=\"4\"><NUM>8</NUM><TYPE>IM</TYPE></EVENT>"
                               "<EVENT id=\"5\"><NUM>8</NUM><TYPE>M@P</TYPE></EVENT>"
                               "</EVENTS></PERIOD></PERIODS></COMPETITION>"));
  QStringList keys;
  for (auto it = document.IndexOf(0).Events.begin(); it != document.IndexOf(0).Events.end(); ++it)
    keys.append(it.key());
  // Keys are compared as text, so "10" sorts before "2" and "9" sorts last.
  EXPECT_EQ(keys, QStringList({"10", "2", "3", "4", "5", "7", "9"}));
  ASSERT_TRUE(document.EventByNumber(0, 1));
  // Number 1 matches id 9 (TYPE defaulted to TIM) and id 10 (PRE), and the lookup yields 10.
  EXPECT_EQ(document.EventByNumber(0, 1)->Id, 10);
  ASSERT_TRUE(document.EventByNumber(0, 5));
  // Number 5 matches FIN id 2 and PRE id 7; only the preliminary is returned.
  EXPECT_EQ(document.EventByNumber(0, 5)->Id, 7);
  EXPECT_EQ(document.EventByNumber(0, 6), nullptr);
  EXPECT_EQ(document.EventByNumber(0, 8), nullptr); // parts of "TIM" or "PRE" are no stage
  // No event has number 0.
  EXPECT_EQ(document.EventByNumber(0, 0), nullptr);
}

TEST_F(Document, CompetitionYearIsTheYearOfTheLatestPeriodDate)
{
  TAquon &document = Load(Meet(
      "<COMPETITION><PERIODS>"
      "<PERIOD><DATE>20071230</DATE></PERIOD><PERIOD><DATE>20080105</DATE></PERIOD>"
      "<PERIOD><DATE>2008xx05</DATE></PERIOD><PERIOD/>"
      "</PERIODS></COMPETITION>"
      "<COMPETITION><PERIODS><PERIOD/><PERIOD><DATE></DATE></PERIOD></PERIODS></COMPETITION>"));
  // The dates 20071230 and 20080105 give 2008. A period with a malformed date or with no date does
  // not change the result.
  EXPECT_EQ(TAquon::CompetitionYear(*document.CompetitionAt(0)), 2008);
  // With no usable date at all, the year is 0.
  EXPECT_EQ(TAquon::CompetitionYear(*document.CompetitionAt(1)), 0);
}

TEST_F(Document, AgeGroupTextsFromYearBounds)
{
  struct Case
  {
    const char *Cat;
    const char *Text;
  };
  // The competition year is 2008, and MAX and MIN are birth years: 2008 - 1996 = 12 and 2008 -
  // 1995 = 13. A bound of -1 is open, so MIN 1998 alone gives "10 and younger" and MAX 1988 alone
  // gives "20 and older". Ages from 100 upward use the "AK." form. NAME and SEX are appended after
  // commas, with F as Damen and X as gemischt.
  const Case cases[] = {
      {"<MAX>1996</MAX><MIN>1995</MIN>", "12 - 13 Jahre"},
      {"<MAX>1996</MAX><MIN>1996</MIN>", "12 Jahre"},
      {"<MAX>-1</MAX><MIN>1998</MIN>", "10 Jahre und jünger"},
      {"<MAX>1988</MAX><MIN>-1</MIN>", "20 Jahre und älter"},
      {"<MAX>-1</MAX><MIN>-1</MIN>", "allg. Kategorie"},
      {"", "allg. Kategorie"}, // a bound that is missing (or "0", dropped at saving)
      {"<MAX>1908</MAX><MIN>1889</MIN>", "AK.  100 - 119"},
      {"<MAX>1996</MAX><MIN>1995</MIN><NAME>Jugend B</NAME><SEX>F</SEX>",
       "12 - 13 Jahre, Jugend B, Damen"},
      {"<MAX>1996</MAX><MIN>1995</MIN><SEX>X</SEX>", "12 - 13 Jahre, gemischt"},
  };
  for (const Case &c : cases) {
    // Ages count against the year of the competition that holds the age group.
    TAquon &document =
        Load(Meet(QByteArray("<COMPETITION><PERIODS><PERIOD><DATE>20080510</DATE>"
                             "<EVENTS><EVENT id=\"1\"><CATS><CAT>") +
                  c.Cat + "</CAT></CATS></EVENT></EVENTS></PERIOD></PERIODS></COMPETITION>"));
    auto *group = Object(FirstElement(document.Root(), aqtCAT));
    ASSERT_TRUE(group) << c.Cat;
    EXPECT_EQ(TAquon::AgeGroupText(group), QString::fromUtf8(c.Text)) << c.Cat;
  }
  // Without a group, the text is the general category.
  EXPECT_EQ(TAquon::AgeGroupText(nullptr), QStringLiteral("allg. Kategorie"));
}

TEST_F(Document, EventNamesFollowThePoolMeasure)
{
  struct Case
  {
    const char *Pm;
    const char *Event;
    const char *Name;
  };
  // PM sets the unit after the distance, an empty PM falls back to m, and DISCNT 4 prefixes "4 x".
  // For STR XX the event's NAME is used, and only a space or digit followed by m is switched to y.
  const Case cases[] = {
      {"m", "<STR>FR</STR><DIS>100</DIS><DISCNT>1</DISCNT>", "100m Freistil"},
      {"y", "<STR>FR</STR><DIS>100</DIS><DISCNT>1</DISCNT>", "100y Freistil"},
      {"y", "<STR>BR</STR><DIS>50</DIS><DISCNT>4</DISCNT>", "4 x 50y Brust"},
      {"", "<STR>IM</STR><DIS>200</DIS>", "200m Vierlagen"},
      {"y", "<STR>XX</STR><DIS>100</DIS><NAME>Staffel 4 x 50m mixed</NAME>",
       "Staffel 4 x 50y mixed"},
      // Only the unit letter of a distance changes, never a letter of a word.
      {"y", "<STR>XX</STR><NAME>Schmetterling 100 m</NAME>", "Schmetterling 100 y"},
      {"y", "<STR>XX</STR><NAME>Team medley</NAME>", "Team medley"},
      {"m", "<STR>XX</STR><NAME>Schmetterling 100m</NAME>", "Schmetterling 100m"},
  };
  for (const Case &c : cases) {
    TAquon &document = Load(Meet(QByteArray("<COMPETITION><PM>") + c.Pm +
                                 "</PM><PERIODS><PERIOD><EVENTS><EVENT id=\"1\">" + c.Event +
                                 "</EVENT></EVENTS></PERIOD></PERIODS></COMPETITION>"));
    ASSERT_TRUE(document.EventById(0, 1));
    EXPECT_EQ(document.EventName(*document.EventById(0, 1)), QString::fromUtf8(c.Name)) << c.Event;
  }
}

// The pool measure and the year of an event's own competition count, not those of the
// competition a window happens to show.
TEST_F(Document, NamesFollowTheCompetitionThatHoldsTheEvent)
{
  // The competitions differ in PM and year, so the event in competition 1 must use y and the year
  // 2010.
  TAquon &document =
      Load(Meet("<COMPETITION><PM>m</PM><PERIODS><PERIOD><DATE>20080510</DATE><EVENTS>"
                "<EVENT id=\"1\"><STR>FR</STR><DIS>100</DIS><DISCNT>1</DISCNT></EVENT>"
                "</EVENTS></PERIOD></PERIODS></COMPETITION>"
                "<COMPETITION><PM>y</PM><PERIODS><PERIOD><DATE>20100510</DATE><EVENTS>"
                "<EVENT id=\"1\"><STR>FR</STR><DIS>100</DIS><DISCNT>1</DISCNT><CATS>"
                "<CAT><MAX>1996</MAX><MIN>1995</MIN></CAT></CATS></EVENT>"
                "</EVENTS></PERIOD></PERIODS></COMPETITION>"));
  const TAqnObject *event = document.EventById(1, 1);
  ASSERT_TRUE(event);
  // The age group is taken from the only CAT under CATS in event 1 of competition 1.
  const TAqnObject *cat = *event->Members(aqtCATS).begin();
  // In 2010, birth years 1996 and 1995 give 14 and 15, not the 12 and 13 that 2008 would give.
  EXPECT_EQ(document.EventName(*event, cat), QStringLiteral("100y Freistil, 14 - 15 Jahre"));
  EXPECT_EQ(document.EventName(*document.EventById(0, 1)), QStringLiteral("100m Freistil"));
  EXPECT_EQ(TAquon::CompetitionYear(*document.CompetitionAt(1)), 2010);
  EXPECT_EQ(document.CompetitionOf(*cat), 1);
}

TEST_F(Document, EventNameWithAgeGroup)
{
  TAquon &document =
      Load(Meet("<COMPETITION><PERIODS><PERIOD><DATE>20080510</DATE><EVENTS><EVENT id=\"1\">"
                "<STR>BA</STR><DIS>200</DIS><CATS><CAT id=\"1\"><MAX>1996</MAX><MIN>1995</MIN>"
                "</CAT></CATS></EVENT></EVENTS></PERIOD></PERIODS></COMPETITION>"));
  TAqnObject *event = document.EventById(0, 1);
  ASSERT_TRUE(event);
  // The key "1=1" is event id 1 with CAT id 1.
  TAqnObject *cat = document.IndexOf(0).Cats.Find(QStringLiteral("1=1"));
  ASSERT_TRUE(cat);
  EXPECT_EQ(document.EventName(*event, cat), QStringLiteral(u"200m Rücken, 12 - 13 Jahre"));
}

TEST_F(Document, EntrantNames)
{
  // There are no competitions and no BuildIndex here; the persons and relays are direct children
  // of the root.
  const std::unique_ptr<TAquon> document =
      LoadBytes("<AQUON>"
                "<PERSON><NAME>Meier</NAME><FNAME>Anna</FNAME><YOB>2005</YOB><SEX>F</SEX></PERSON>"
                "<PERSON><NAME>Ott</NAME><FNAME>Jan</FNAME><YOB>1999</YOB></PERSON>"
                "<RELAY><NUM>2</NUM><SEX>F</SEX></RELAY>"
                "<RELAY><NUM>1</NUM><NAME>SV Nord I</NAME><SEX>M</SEX></RELAY>"
                "<RELAY><NUM>3</NUM></RELAY>"
                "</AQUON>");
  ASSERT_TRUE(document->Root());
  QStringList names;
  for (const auto &child : document->Root()->Children())
    names << TAquon::EntrantName(*child->AsObject(), true)
          << TAquon::EntrantName(*child->AsObject(), false);
  EXPECT_EQ(names, QStringList({"Meier Anna, 05", "Meier Anna, 05", "Ott Jan, 99", "Ott Jan, 99",
                                "2. Mannschaft, Damen", "2. Mannschaft", "SV Nord I, Herren",
                                "SV Nord I", "3. Mannschaft, gemischt", "3. Mannschaft"}));
}

TEST_F(Document, RelaysAreRenumberedAcrossCompetitions)
{
  TAquon &document =
      Load(Meet("<COMPETITION><CLUBS><CLUB><RELAYS><RELAY id=\"7\"/><RELAY/></RELAYS></CLUB>"
                "<CLUB><RELAYS><RELAY id=\"7\"/></RELAYS></CLUB></CLUBS></COMPETITION>"
                "<COMPETITION><CLUBS><CLUB><RELAYS><RELAY id=\"1\"/></RELAYS></CLUB></CLUBS>"
                "</COMPETITION>"));
  // The ids 7, none and 7 in the first competition and 1 in the second become 1 to 4 in document
  // order, across both competitions.
  document.RenumberRelays();
  QList<int> ids;
  document.Root()->ForEachDescendant([&ids](TAqnAbstractElement *element) {
    if (element->Tag == aqtRELAY)
      ids.append(Object(element)->Id);
    return true;
  });
  EXPECT_EQ(ids, QList<int>({1, 2, 3, 4}));
}

TEST_F(Document, NewDocumentCarriesVersionAndCreatorRecord)
{
  // A default-constructed document has no root until NewDocument builds one.
  TAquon document;
  document.NewDocument(QStringLiteral("Quillet"), QStringLiteral("1.2.3.4"));
  ASSERT_TRUE(document.Root());
  EXPECT_EQ(document.Root()->Tag, aqtAQUON);
  EXPECT_EQ(document.Root()->GetText(aqtVERSION), QStringLiteral("01.03.0007"));
  // The new tree holds a version and a creator record but no competitions.
  EXPECT_FALSE(document.HasCompetitions());
  auto *creator = Object(document.Root()->FindChild(aqtCONSTRUCTOR));
  ASSERT_TRUE(creator);
  EXPECT_EQ(ChildTags(*creator), QStringList({"NAME", "VERSION", "CONTACT"}));
  auto *contact = Object(creator->FindChild(aqtCONTACT));
  ASSERT_TRUE(contact);
  EXPECT_EQ(ChildTags(*contact),
            QStringList({"NAME", "FNAME", "STREET", "ZIP", "PLACE", "PHONE", "EMAIL", "INTERNET"}));
  EXPECT_EQ(contact->GetText(aqtNAME), QStringLiteral("Marovia"));
  EXPECT_EQ(contact->GetText(aqtFNAME), QStringLiteral("Crewbook"));
  EXPECT_EQ(contact->GetText(aqtSTREET), QStringLiteral(" "));
  EXPECT_TRUE(contact->GetText(aqtEMAIL).contains(QLatin1Char('@')));
  // The format and creator lines are joined with CRLF, and the creator's name and version are
  // filled in.
  EXPECT_EQ(document.FileInfoText(),
            QStringLiteral("AQUON version 01.03.0007 created with :\r\nQuillet, version 1.2.3.4"));
}

TEST_F(Document, FileInfoWithoutCreator)
{
  TAquon document;
  // Without a root, or with a root that has no creator record, the missing parts are left empty
  // and the fixed words remain.
  EXPECT_EQ(document.FileInfoText(), QStringLiteral("AQUON version  created with :\r\n, version "));
  document.SetRoot(std::make_unique<TAqnObject>(aqtAQUON));
  document.Root()->SetText(aqtVERSION, QStringLiteral("01.02.0004"));
  EXPECT_EQ(document.FileInfoText(),
            QStringLiteral("AQUON version 01.02.0004 created with :\r\n, version "));
}

} // namespace
