/*
 * Tests of the editor's text helpers: sorting and comparing persons by name order, person, club
 * and competition lines, entry counts, removing a person from relays, relay summaries, pick-list
 * filtering and the language format function. Each test builds a small tree of TAqnCollection and
 * TAqnObject in memory, calls one helper and compares its text or order with the expected value.
 * Tests that switch the program's language put the screen language back afterwards, so later tests
 * see the texts they expect.
 */
#include "app/shared/editorTexts.h"
#include "englishTexts.h"
#include "format/aqnElements.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"
#include "meet/meetSession.h"

#include <QLocale>
#include <gtest/gtest.h>
#include <memory>

namespace {

class EditorTexts : public ::testing::Test
{
protected:
  // Appends a new member to persons and sets its surname and first name; the member is returned so
  // a test can set further fields on it.
  static TAqnObject *AddPerson(TAqnCollection &persons, const QString &name,
                               const QString &firstName)
  {
    TAqnObject *person = persons.AddNew();
    person->SetText(aqtNAME, name);
    person->SetText(aqtFNAME, firstName);
    return person;
  }

  // Lists the members in their current collection order as "first-name surname", whatever display
  // order is under test, so one expectation form serves both sort orders.
  static QStringList Names(const TAqnCollection &persons)
  {
    QStringList names;
    for (const TAqnObject *person : TAqnMembers(persons))
      names << person->GetText(aqtFNAME) + QLatin1Char(' ') + person->GetText(aqtNAME);
    return names;
  }
};

TEST_F(EditorTexts, PersonsSortByChosenNameOrderIgnoringCase)
{
  TAqnCollection persons(aqtPERSONS);
  AddPerson(persons, QStringLiteral("Adam"), QStringLiteral("Berta"));
  AddPerson(persons, QStringLiteral("Zeller"), QStringLiteral("Anna"));
  AddPerson(persons, QStringLiteral("meier"), QStringLiteral("Xaver"));
  AddPerson(persons, QStringLiteral("Meier"), QStringLiteral("Carl"));

  // The default order is surname, then first name, ignoring case: "Meier" Carl and "meier" Xaver
  // have equal surnames, so Carl before Xaver decides.
  SortPersons(persons, {});
  EXPECT_EQ(Names(persons),
            QStringList({QStringLiteral("Berta Adam"), QStringLiteral("Carl Meier"),
                         QStringLiteral("Xaver meier"), QStringLiteral("Anna Zeller")}));

  const TNameDisplay firstNameFirst{.FirstNameFirst = true};
  // With FirstNameFirst the first name leads: Anna, Berta, Carl, Xaver.
  SortPersons(persons, firstNameFirst);
  EXPECT_EQ(Names(persons),
            QStringList({QStringLiteral("Anna Zeller"), QStringLiteral("Berta Adam"),
                         QStringLiteral("Carl Meier"), QStringLiteral("Xaver meier")}));
  // A person compared with itself is equal.
  EXPECT_EQ(ComparePersons(persons.Items(2), persons.Items(2), firstNameFirst), 0);
}

// Accented letters sort where readers expect them, also on a machine set to C or POSIX,
// in German and in English.
TEST_F(EditorTexts, AccentedNamesSortAsReadersExpect)
{
  TLanguage &language = GetLanguage();
  const int screen = language.Language();
  // Runs once in language 1 and once in the default language; the comparison must give the same
  // order in both.
  for (const int index : {1, TLanguage::DefaultLanguage}) {
    SCOPED_TRACE(index);
    ASSERT_TRUE(language.LoadLanguage(index, false));
    TAqnCollection persons(aqtPERSONS);
    // The lower-case "adam" must still sort first, and Ö, ø and ß must sort among the plain
    // letters rather than after Z.
    for (const char *surname : {"Weißgerber", "Strauß", "Zeller", "Özdemir", "Sørensen", "adam"})
      AddPerson(persons, QString::fromUtf8(surname), QStringLiteral("Eva"));
    SortPersons(persons, {});
    EXPECT_EQ(Names(persons),
              QStringList({QStringLiteral("Eva adam"), QString::fromUtf8("Eva Özdemir"),
                           QString::fromUtf8("Eva Sørensen"), QString::fromUtf8("Eva Strauß"),
                           QString::fromUtf8("Eva Weißgerber"), QStringLiteral("Eva Zeller")}));
  }
  // Restores the screen language for later tests.
  language.LoadLanguage(screen, false);
}

TEST_F(EditorTexts, EqualSurnamesOfDifferentCaseOrderByFirstName)
{
  TAqnCollection persons(aqtPERSONS);
  TAqnObject *lower = AddPerson(persons, QStringLiteral("meier"), QStringLiteral("Anna"));
  TAqnObject *upper = AddPerson(persons, QStringLiteral("Meier"), QStringLiteral("Anna"));
  // Surnames equal ignoring case with equal first names compare equal.
  EXPECT_EQ(ComparePersons(lower, upper, {}), 0);
  upper->SetText(aqtFNAME, QStringLiteral("anton"));
  // "Anna" against "anton": ignoring case "anna" comes before "anton", so lower sorts first, and
  // the reversed call gives the opposite sign.
  EXPECT_LT(ComparePersons(lower, upper, {}), 0);
  EXPECT_GT(ComparePersons(upper, lower, {}), 0);
}

TEST_F(EditorTexts, PersonTextShowsBirthDateOrYearAndTheChosenForm)
{
  TAqnObject person(aqtPERSON, 7);
  person.SetText(aqtNAME, QStringLiteral("Müller"));
  person.SetText(aqtFNAME, QStringLiteral("Jörg"));
  person.SetText(aqtYOB, QStringLiteral("2012"));
  EXPECT_EQ(PersonText(person, false, {}), QStringLiteral("Müller Jörg"));
  // With the second argument true the year of birth is appended after a comma.
  EXPECT_EQ(PersonText(person, true, {}), QStringLiteral("Müller Jörg, 2012"));

  person.SetText(aqtBIRTHDATE, QStringLiteral("20120304"));
  // A birth date that parses replaces the year in the text.
  EXPECT_EQ(PersonText(person, true, {}),
            QStringLiteral("Müller Jörg, ") + DateToText(false, QDate(2012, 3, 4)));
  // A damaged date must not hide the age.
  person.SetText(aqtBIRTHDATE, QStringLiteral("2012xx04"));
  // "2012xx04" does not parse, so the text falls back to the year of birth.
  EXPECT_EQ(PersonText(person, true, {}), QStringLiteral("Müller Jörg, 2012"));

  const TNameDisplay both{.UpperCase = true, .FirstNameFirst = true};
  // UpperCase turns the surname into capitals with the system locale, and FirstNameFirst puts it
  // last.
  EXPECT_EQ(PersonText(person, false, both),
            QStringLiteral("Jörg ") + QLocale::system().toUpper(QStringLiteral("Müller")));
  EXPECT_EQ(PersonText(person, false, both).right(6), QStringLiteral("MÜLLER"));
}

TEST_F(EditorTexts, PersonTextsFollowTheCollection)
{
  TAqnCollection persons(aqtPERSONS);
  AddPerson(persons, QStringLiteral("Adam"), QStringLiteral("Berta"))
      ->SetText(aqtYOB, QStringLiteral("2010"));
  AddPerson(persons, QStringLiteral("Zeller"), QStringLiteral("Anna"))
      ->SetText(aqtYOB, QStringLiteral("2011"));
  EXPECT_EQ(PersonTexts(persons, {}),
            QStringList({QStringLiteral("Adam Berta, 2010"), QStringLiteral("Zeller Anna, 2011")}));
  // An empty collection gives an empty list.
  EXPECT_EQ(PersonTexts(TAqnCollection(aqtPERSONS), {}), QStringList());
}

TEST_F(EditorTexts, ClubAndCompetitionLines)
{
  TAqnObject club(aqtCLUB);
  club.SetText(aqtNAME, QStringLiteral("SC Smith & Sons"));
  club.SetText(aqtCODE, QStringLiteral("SSS"));
  // Name, a comma and two spaces, then the code.
  EXPECT_EQ(ClubText(club), QStringLiteral("SC Smith & Sons,  SSS"));

  TAqnObject competition(aqtCOMPETITION);
  competition.SetText(aqtNAME, QStringLiteral("Winter Meet"));
  competition.SetText(aqtPLACE, QStringLiteral("Bern"));
  competition.SetText(aqtPL, QStringLiteral("25"));
  competition.SetText(aqtPM, QStringLiteral("m"));
  EXPECT_EQ(CompetitionLine(competition), QStringLiteral("Winter Meet,  Bern   ( 25 m )"));
  // A name with a percent sign is data, not a format.
  competition.SetText(aqtNAME, QStringLiteral("100% %s %d"));
  competition.SetText(aqtPL, QStringLiteral("x"));
  // A pool length that is not a number, "x", is shown as 0.
  EXPECT_EQ(CompetitionLine(competition), QStringLiteral("100% %s %d,  Bern   ( 0 m )"));
}

TEST_F(EditorTexts, EntryCountText)
{
  TAqnObject person(aqtPERSON, 1);
  // Without an ENTRIES child the count shows a dash.
  EXPECT_EQ(EntryCountText(person), QStringLiteral("( - )"));
  auto *entries = person.Add(std::make_unique<TAqnCollection>(aqtENTRIES));
  // An empty ENTRIES collection shows a dash as well.
  EXPECT_EQ(EntryCountText(person), QStringLiteral("( - )"));
  entries->AddNew();
  entries->AddNew();
  EXPECT_EQ(EntryCountText(person), QStringLiteral("( 2 )"));
}

// A club with two relays; relay 1 has two entries with positions of persons 5 and 6.
std::unique_ptr<TAqnObject> ClubWithRelays()
{
  auto club = std::make_unique<TAqnObject>(aqtCLUB);
  auto *relays = club->Add(std::make_unique<TAqnCollection>(aqtRELAYS));
  for (int relayNumber = 1; relayNumber <= 2; ++relayNumber) {
    auto *relay = relays->AddNew();
    auto *entries = relay->Add(std::make_unique<TAqnCollection>(aqtENTRIES));
    // The condition relayNumber == 1 leaves relay 2 with an empty ENTRIES collection; relay 1 gets
    // two entries.
    for (int e = 0; relayNumber == 1 && e < 2; ++e) {
      TAqnObject *entry = entries->AddNew();
      auto *positions = entry->Add(std::make_unique<TAqnCollection>(aqtPOSITIONS));
      // Each entry gets three positions, person 5 twice, so person 5 fills 4 positions in all and
      // person 6 fills 2.
      for (int pid : {5, 6, 5}) {
        TAqnObject *position = positions->AddNew();
        position->SetInt(aqtPID, pid);
      }
    }
  }
  return club;
}

// Counts the positions across every relay and entry of the club whose PID equals personId.
int PositionsOf(const TAqnObject &club, int personId)
{
  int count = 0;
  for (const TAqnObject *relay : club.Members(aqtRELAYS))
    for (const TAqnObject *entry : relay->Members(aqtENTRIES))
      for (const TAqnObject *position : entry->Members(aqtPOSITIONS))
        count += position->GetInt(aqtPID) == personId ? 1 : 0;
  return count;
}

TEST_F(EditorTexts, RemovingAPersonFromRelaysKeepsTheEntries)
{
  std::unique_ptr<TAqnObject> club = ClubWithRelays();
  ASSERT_EQ(PositionsOf(*club, 5), 4);
  // Only the positions of person 5 go; entries and relays stay, as the counts below check.
  RemovePersonFromRelays(*club, 5);
  EXPECT_EQ(PositionsOf(*club, 5), 0);
  EXPECT_EQ(PositionsOf(*club, 6), 2);
  const TAqnObject *relay = *club->Members(aqtRELAYS).begin();
  EXPECT_EQ(relay->Members(aqtENTRIES).Count(), 2);
  EXPECT_EQ(club->Members(aqtRELAYS).Count(), 2);

  TAqnObject bare(aqtCLUB);
  RemovePersonFromRelays(bare, 5); // no RELAYS at all
  // A club without RELAYS is left without children.
  EXPECT_EQ(bare.Count(), 0);
}

TEST_F(EditorTexts, RelayInfoCountsRelaysAndEntries)
{
  // English texts for this test's scope, so the expected strings are English.
  TEnglishTexts english;
  // No club gives an empty text.
  EXPECT_EQ(RelayInfoText(nullptr), QString());
  TAqnObject bare(aqtCLUB);
  EXPECT_EQ(RelayInfoText(&bare), QStringLiteral("No relay entries"));
  std::unique_ptr<TAqnObject> club = ClubWithRelays();
  // Relay 1 has two entries and relay 2 none, so the total is 2.
  EXPECT_EQ(RelayInfoText(club.get()), QStringLiteral("2 relays with 2 entries"));
  // Singular where there is one.
  TAqnAbstractObject &relays = *club->ChildObject(aqtRELAYS);
  TAqnAbstractObject &firstEntries = *relays.Items(0)->AsObject()->ChildObject(aqtENTRIES);
  // Deleting one entry of relay 1 leaves 1 entry, and the text turns singular.
  firstEntries.Delete(1);
  EXPECT_EQ(RelayInfoText(club.get()), QStringLiteral("2 relays with 1 entry"));
  // Deleting relay 2 leaves a single relay.
  relays.Delete(1);
  EXPECT_EQ(RelayInfoText(club.get()), QStringLiteral("1 relay with 1 entry"));
  // An entry added back makes the entries plural again while the relay stays singular.
  firstEntries.Add(std::make_unique<TAqnObject>(aqtENTRY));
  EXPECT_EQ(RelayInfoText(club.get()), QStringLiteral("1 relay with 2 entries"));
}

TEST_F(EditorTexts, PickLinesHideShownRowsWhateverTheCase)
{
  const QStringList pick{QStringLiteral("0=SC Adler,  ADL"), QStringLiteral("1=SV Biber,  BIB"),
                         QStringLiteral("2=sc adler,  adl"), QStringLiteral("3=Delfin,  DEL")};
  // Pick lines are "index=text"; a line is dropped when its text equals a shown row ignoring case,
  // so "SC ADLER,  Adl" drops rows 0 and 2, while "Delfin" does not equal "Delfin,  DEL" and row 3
  // stays.
  EXPECT_EQ(WithoutShownRows(pick, {QStringLiteral("SC ADLER,  Adl"), QStringLiteral("Delfin")}),
            QStringList({QStringLiteral("1=SV Biber,  BIB"), QStringLiteral("3=Delfin,  DEL")}));
  // With no shown rows every pick line stays; an empty pick list stays empty.
  EXPECT_EQ(WithoutShownRows(pick, {}), pick);
  EXPECT_EQ(WithoutShownRows({}, {QStringLiteral("x")}), QStringList());
}

TEST_F(EditorTexts, LanguageFormatsNeverReadMissingOrMistypedArguments)
{
  struct Case
  {
    const char *Format;
    QVariantList Arguments;
    const char *Expected;
  };
  const QString point = QLocale::system().decimalPoint();
  // Each case checks one rule: a placeholder without an argument stays literal, a wrongly typed
  // argument is printed as text, width, left alignment and zero padding apply, "%%" gives "%", a
  // lone "%" stays, and the unknown "%q" stays and takes no argument, so 9 goes to "%d".
  const Case cases[] = {
      {"%d relays with %d entries", {3, 4}, "3 relays with 4 entries"},
      {"%s  (fee %s %.2f)",
       {QStringLiteral("Event 1"), QStringLiteral("CHF"), 12.5},
       "Event 1  (fee CHF 12.50)"},
      {"%d and %s", {1}, "1 and %s"},
      {"%d", {QStringLiteral("abc")}, "abc"},
      {"%s", {7}, "7"},
      {"%5d|%-4s|%03d", {42, QStringLiteral("ab"), 7}, "   42|ab  |007"},
      {"100%% %", {}, "100% %"},
      {"%q %d", {9}, "%q 9"},
      {"%.1f", {2.26}, "2.3"},
  };
  for (const Case &c : cases) {
    QString expected = QString::fromUtf8(c.Expected);
    // Any format containing "f", including "fee", expects the system's decimal point; of these
    // cases only the two with a number format have a point to replace.
    if (QString::fromUtf8(c.Format).contains(QLatin1String("f")))
      expected.replace(QLatin1Char('.'), point);
    EXPECT_EQ(FormatLanguageText(QString::fromUtf8(c.Format), c.Arguments), expected) << c.Format;
  }
}

} // namespace
