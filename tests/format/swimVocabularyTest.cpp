/*
 * Checks the swim vocabulary lookups and texts. The code lookups cover stroke, relay, distance and
 * gender, and the event, age, stage and relay-team texts are built from those indexes. Tests
 * derived from the `SwimTexts` fixture start and end with the built-in German texts. Two of them
 * switch the program's language or load a language file of their own, then check that the texts
 * follow.
 */
#include "format/swimVocabulary.h"

#include "format/aqnElements.h"
#include "foundation/gvkLanguage.h"
#include "tests/foundation/printers.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Every test starts from the built-in German texts.
class SwimTexts : public ::testing::Test
{
protected:
  // Resetting before each test drops texts a previous test loaded into the vocabulary, so the
  // expected German wording holds whatever ran earlier.
  void SetUp() override { ResetVocabularyTexts(); }
  // Resetting again afterwards keeps language-specific texts loaded here from leaking into later
  // tests that do not use this fixture.
  void TearDown() override { ResetVocabularyTexts(); }
};

// One stroke code and the index `StrokeIndex` must give for it, -1 meaning not found.
struct StrokeCase
{
  const char *Code;
  int Index;
  // gtest calls this to name each parameter in failure output, so a failing case shows its code
  // rather than raw bytes.
  friend void PrintTo(const StrokeCase &c, std::ostream *os) { *os << '"' << c.Code << '"'; }
};

class StrokeIndexTest : public ::testing::TestWithParam<StrokeCase>
{
};

// The cases show that upper and lower case find the same entry. Several codes share one index
// ("rü" and "BK" give 2, "IM" and "4n" give 4). Unknown, empty, punctuation and too-short codes
// all give -1.
TEST_P(StrokeIndexTest, FindsCodeInLists)
{
  EXPECT_EQ(StrokeIndex(QString::fromUtf8(GetParam().Code)), GetParam().Index);
}

INSTANTIATE_TEST_SUITE_P(Codes, StrokeIndexTest,
                         ::testing::Values(StrokeCase{"fr", 0}, StrokeCase{"FR", 0},
                                           StrokeCase{"BU", 1}, StrokeCase{"rü", 2},
                                           StrokeCase{"BK", 2}, StrokeCase{"br", 3},
                                           StrokeCase{"IM", 4}, StrokeCase{"4n", 4},
                                           StrokeCase{"KI", 5}, StrokeCase{"XX", -1},
                                           StrokeCase{"", -1}, StrokeCase{"@", -1},
                                           StrokeCase{"$$$", -1}, StrokeCase{"F", -1}));

// Relay and distance values are looked up in separate tables, so one value can have a relay index,
// a distance index or neither. For example, 6 gives relay index 7 while 7 is in neither table, 25
// gives distance 0, 1650 gives 14, and 75 and 0 give -1 in both.
TEST(SwimTables, RelayAndDistanceIndexes)
{
  struct Case
  {
    int Value;
    int Relay;
    int Distance;
  };
  for (const Case &c : {Case{1, 0, -1}, Case{4, 1, -1}, Case{7, -1, -1}, Case{6, 7, -1},
                        Case{25, -1, 0}, Case{100, -1, 2}, Case{1650, -1, 14}, Case{133, -1, 17},
                        Case{75, -1, -1}, Case{0, -1, -1}}) {
    EXPECT_EQ(RelayIndex(c.Value), c.Relay) << c.Value;
    EXPECT_EQ(DistanceIndex(c.Value), c.Distance) << c.Value;
  }
}

// Text that names no single gender, including the empty text, "X" and "MW", falls back to `Mixed`.
TEST(SwimGenders, IndexAndPermission)
{
  constexpr TGender male = TGender::Male, female = TGender::Female, mixed = TGender::Mixed;
  struct Case
  {
    const char *Text;
    TGender Gender;
  };
  for (const Case &c :
       {Case{"w", female}, Case{"F", female}, Case{"D", female}, Case{"M", male}, Case{"h", male},
        Case{"X", mixed}, Case{"", mixed}, Case{"HM", male}, Case{"MW", mixed}})
    EXPECT_EQ(GenderIndex(QString::fromUtf8(c.Text)), c.Gender) << c.Text;

  struct Allowed
  {
    TGender Event;
    TGender Person;
    bool Result;
  };
  // A mixed event admits either gender, and a single-gender event admits only that gender.
  for (const Allowed &a :
       {Allowed{mixed, male, true}, Allowed{mixed, female, true}, Allowed{female, female, true},
        Allowed{male, male, true}, Allowed{male, female, false}, Allowed{female, male, false}})
    EXPECT_EQ(SexAllowed(a.Event, a.Person), a.Result) << int(a.Event) << "/" << int(a.Person);
}

// `EventText` joins the relay prefix, the distance and the stroke name. A relay index of 0 or -1
// adds no prefix, so both give "200m Brust". A missing distance or stroke is written as "?". For
// example, relay 2, distance 1 and stroke 2 give "5 x 50m Rücken".
TEST_F(SwimTexts, NamesEventsAndGenders)
{
  struct Case
  {
    int Relay;
    int Distance;
    int Stroke;
    const char *Text;
  };
  for (const Case &c :
       {Case{1, 2, 0, "4 x 100m Freistil"}, Case{0, 3, 3, "200m Brust"},
        Case{-1, 3, 3, "200m Brust"}, Case{2, 1, 2, "5 x 50m Rücken"},
        Case{0, 14, 4, "1650m Vierlagen"}, Case{0, -1, 0, "? Freistil"}, Case{0, 1, -1, "50m ?"}})
    EXPECT_EQ(EventText(c.Relay, c.Distance, c.Stroke), QString::fromUtf8(c.Text))
        << c.Relay << "/" << c.Distance << "/" << c.Stroke;

  // Relay index 0 has no prefix, so a single swimmer's event starts with the distance.
  EXPECT_EQ(RelayPrefix(0), QString());
  EXPECT_EQ(RelayPrefix(3), QStringLiteral("8 x "));
  EXPECT_EQ(DistanceText(17), QStringLiteral("133m"));
  EXPECT_EQ(StrokeText(6, false), QStringLiteral("frei"));
  EXPECT_EQ(StrokeText(-1, false), QStringLiteral("Freistil")); // a lookup below 1: first item
  EXPECT_EQ(StrokeText(7, true), QString());
  EXPECT_EQ(GenderText(TGender::Male), QStringLiteral("Herren"));
  EXPECT_EQ(GenderText(TGender::Female), QStringLiteral("Damen"));
  EXPECT_EQ(GenderText(TGender::Mixed), QStringLiteral("gemischt"));
  EXPECT_EQ(RelayTeamText(2), QStringLiteral("2. Mannschaft"));
}

struct AgeCase
{
  int From;
  int To;
  const char *Text;
  friend void PrintTo(const AgeCase &c, std::ostream *os) { *os << c.From << "-" << c.To; }
};

class AgeTextTest : public SwimTexts, public ::testing::WithParamInterface<AgeCase>
{
};

// The cases map an age range to words. A lower bound of 0 gives "and younger", an upper bound of
// 99 gives "and older", and 0 to 99 or 0 to 999 is the open category. From equal to To names one
// age, 0 to 0 gives "-", and ages from 100 up use the "AK." forms.
TEST_P(AgeTextTest, WordsAgeGroup)
{
  EXPECT_EQ(AgeText(GetParam().From, GetParam().To), QString::fromUtf8(GetParam().Text));
}

INSTANTIATE_TEST_SUITE_P(
    Examples, AgeTextTest,
    ::testing::Values(AgeCase{12, 13, "12 - 13 Jahre"}, AgeCase{0, 10, "10 Jahre und jünger"},
                      AgeCase{20, 99, "20 Jahre und älter"}, AgeCase{100, 119, "AK.  100 - 119"},
                      AgeCase{0, 99, "allg. Kategorie"}, AgeCase{0, 999, "allg. Kategorie"},
                      AgeCase{0, 0, "-"}, AgeCase{12, 12, "12 Jahre"},
                      AgeCase{100, 100, "AK.  100"}, AgeCase{120, 999, "AK. 120 und älter"},
                      AgeCase{0, 119, "AK. 119 und jünger"}));

// The result changes after the language is switched with no vocabulary reload, so `StageText`
// reads the language passed in at each call. Matching ignores letter case but needs the whole
// code, which is why "PREX" gives nothing. The screen language is saved first and restored at the
// end.
TEST_F(SwimTexts, StageTextsComeFromTheLanguageAtEachUse)
{
  TLanguage &language = GetLanguage();
  const int screen = language.Language();
  ASSERT_TRUE(language.LoadLanguage(1, false));
  struct Case
  {
    const char *Type;
    const char *Text;
  };
  for (const Case &c : {Case{"PRE", "Vorlauf"}, Case{"fin", "Finale"}, Case{"SEM", "Halbfinale"},
                        Case{"SOS", "Stechen"}, Case{"sof", "Stechen"}, Case{"TIM", ""},
                        Case{"", ""}, Case{"PREX", ""}})
    EXPECT_EQ(StageText(QString::fromUtf8(c.Type), language), QString::fromUtf8(c.Text)) << c.Type;
  TAqnObject event(aqtEVENT, 1);
  // An event without a TYPE child yields an empty text rather than a lookup of an empty code.
  EXPECT_EQ(StageText(event, language), QString()); // no TYPE
  event.SetText(aqtTYPE, QStringLiteral("sof"));
  EXPECT_EQ(StageText(event, language), QStringLiteral("Stechen"));
  ASSERT_TRUE(language.LoadLanguage(23, false));
  EXPECT_EQ(StageText(event, language), QStringLiteral("Swim-off"));
  language.LoadLanguage(screen, false);
}

// `LoadVocabularyTexts` copies the current language's texts into the vocabulary. Switching back
// and loading again brings the German texts back, and the screen language is restored last.
TEST_F(SwimTexts, LoadsTextsOfCurrentLanguage)
{
  TLanguage &language = GetLanguage();
  const int screen = language.Language();
  ASSERT_TRUE(language.LoadLanguage(23, false));
  LoadVocabularyTexts(language);
  EXPECT_EQ(EventText(1, 2, 0), QStringLiteral("4 x 100m Freestyle"));
  EXPECT_EQ(EventText(0, 3, 3), QStringLiteral("200m Breaststroke"));
  EXPECT_EQ(GenderText(TGender::Female), QStringLiteral("Women"));
  EXPECT_EQ(AgeText(12, 13), QStringLiteral("12 - 13 years"));
  EXPECT_EQ(AgeText(0, 99), QStringLiteral("open category"));
  EXPECT_EQ(RelayTeamText(3), QStringLiteral("Team 3"));

  ASSERT_TRUE(language.LoadLanguage(1, false));
  LoadVocabularyTexts(language);
  EXPECT_EQ(EventText(1, 2, 0), QStringLiteral("4 x 100m Freistil"));
  EXPECT_EQ(AgeText(0, 10), QStringLiteral("10 Jahre und jünger"));
  language.LoadLanguage(screen, false);
}

// The language file written here has only an [S] section: S1 to S8 are empty, S9 holds two items
// separated by ';', and S10 holds both "%s" and "%d". The texts are used as written. "%s" takes
// the age, the unmatched "%d" stays as literal text, and lists the file lacks, such as S11, come
// out empty.
TEST_F(SwimTexts, DamagedTextsNeverReadMissingArguments)
{
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  QFile file(dir.filePath(QStringLiteral("quillet.xit")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("[S]\r\nS1=\r\nS2=\r\nS3=\r\nS4=\r\nS5=\r\nS6=\r\nS7=\r\nS8=\r\n"
             "S9=Jahre;Klasse\r\nS10=%s und jünger %d\r\n");
  file.close();
  TLanguage language(dir.filePath(QStringLiteral("quillet")));
  ASSERT_TRUE(language.LoadLanguage(4, false));
  LoadVocabularyTexts(language);
  EXPECT_EQ(AgeText(12, 13), QStringLiteral("Jahre"));
  EXPECT_EQ(AgeText(0, 10), QStringLiteral("10 und jünger %d"));
  EXPECT_EQ(AgeText(20, 99), QString()); // the file has no S11: the list is empty
  EXPECT_EQ(RelayTeamText(2), QString());
  EXPECT_EQ(EventText(1, 2, 0), QStringLiteral(" 100m ")); // lists replaced unconditionally
}

// An invalid date has no year, so `YearOf` gives 0.
TEST(SwimDates, GivesCalendarYear)
{
  EXPECT_EQ(YearOf(QDate(2008, 5, 17)), 2008);
  EXPECT_EQ(YearOf(QDate(1890, 1, 1)), 1890);
  EXPECT_EQ(YearOf(QDate()), 0);
}

} // namespace
