/*
 * Checks the foundation's text helpers with table-driven cases: tokens in word and field mode,
 * semicolon field lists, whole-item matching, replacement without overlaps, padding,
 * transliteration to plain ASCII, date texts with replaceable month and day names, and placeholder
 * filling. Each row holds an input with its expected outputs, and the loops feed every row to the
 * function under test, naming the row when a check fails. The date tests share process-wide state,
 * so their fixture clears the long date format on setup and clears both the names and the format
 * on teardown.
 */
#include "foundation/gvkStrings.h"
#include "tests/foundation/printers.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// Decodes the tables' char literals as UTF-8, so rows with umlauts or CJK text compare as
// characters rather than as single bytes.
QString L(const char *text)
{
  return QString::fromUtf8(text);
}

// One row, checked in both modes. In word mode a run of delimiters counts as one gap and empty
// tokens are skipped. In field mode every delimiter separates, so "a;;b" has 2 words but 3 fields.
struct TokenCase
{
  const char *Text;
  const char *Delimiters;
  int Words;  // TokenCount in word mode
  int Fields; // TokenCount in field mode
  // The 1-based token index passed to GetToken. The rows show that 0 and negative values fetch the
  // first token and that an index past the end gives an empty text.
  int N;
  const char *Word;  // GetToken(n) in word mode
  const char *Field; // GetToken(n) in field mode
};

TEST(Tokens, WordModeAndFieldModeCountAndFetch)
{
  // Traced for ";a;;b": the fields are "", "a", "" and "b", which gives 4, and field 2 is "a".
  // Word mode skips the empty ones, so word 2 is "b". An empty text gives 0 in both modes, while
  // ";;;" has no words but 4 fields.
  const TokenCase cases[] = {
      {"a;;b", ";", 2, 3, 2, "b", ""},
      {"a;;b", ";", 2, 3, 3, "", "b"},
      {";a;;b", ";", 2, 4, 2, "b", "a"},
      {"a;", ";", 1, 2, 2, "", ""},
      {"a;", ";", 1, 2, 1, "a", "a"},
      {"", ";", 0, 0, 1, "", ""},
      {"x y,z", " ,", 3, 3, 3, "z", "z"},
      {"one two", " ", 2, 2, 0, "one", "one"},  // below 1: the first
      {"one two", " ", 2, 2, -1, "one", "one"}, // below 1: the first
      {"one two", " ", 2, 2, 9, "", ""},        // beyond the last
      {";;;", ";", 0, 4, 1, "", ""},
  };
  for (const TokenCase &c : cases) {
    const QString text = L(c.Text), delimiters = L(c.Delimiters);
    // Names the text and the index, so a failure inside the loop points at its row.
    SCOPED_TRACE(std::string(c.Text) + " n=" + std::to_string(c.N));
    EXPECT_EQ(TokenCount(text, delimiters, false), c.Words);
    EXPECT_EQ(TokenCount(text, delimiters, true), c.Fields);
    EXPECT_EQ(GetToken(text, delimiters, c.N, false), L(c.Word));
    EXPECT_EQ(GetToken(text, delimiters, c.N, true), L(c.Field));
  }
}

// First is 1-based and values below 1 act as 1, so -5 with count 2 gives "a;b". The result always
// has Count fields joined by ';', with the missing ones empty: from 4 with count 3 gives "d;;". A
// start at the largest int still yields two empty fields joined to ";". Count 0 gives an empty
// text.
TEST(Fields, GetFieldsJoinsTheFieldsAskedFor)
{
  struct Case
  {
    const char *Text;
    int First, Count;
    const char *Expected;
  };
  const Case cases[] = {
      {"a;b;c;d", 2, 2, "b;c"},  {"a;b;c;d", 1, 1, "a"},      {"a;b;c;d", 0, 1, "a"},
      {"a;b;c;d", -5, 2, "a;b"}, {"a;b;c;d", 4, 3, "d;;"},    {"a;b;c;d", 9, 1, ""},
      {"a;;c", 2, 1, ""},        {"a;b", 2147483647, 2, ";"}, {"a;;c", 2, 2, ";c"},
      {"a;b", 1, 0, ""},
  };
  for (const Case &c : cases)
    EXPECT_EQ(GetFields(L(c.Text), c.First, c.Count), L(c.Expected))
        << c.Text << " " << c.First << " " << c.Count;
  // Empty fields between delimiters count, but an empty text has no fields at all. JoinFields
  // keeps a null entry as an empty field between its neighbours.
  EXPECT_EQ(FieldCount(QStringLiteral("a;;b")), 3);
  EXPECT_EQ(FieldCount(QString()), 0);
  EXPECT_EQ(JoinFields({QStringLiteral("1"), QString(), QStringLiteral("3")}), "1;;3");
}

// Items are the whole ';'-separated parts, compared case-sensitively. "a" is not found in "ab;b",
// and a value that itself contains ';' cannot match across two items.
TEST(Fields, IsInListAndIsTokenMatchWholeItemsOnly)
{
  EXPECT_TRUE(IsInList(QStringLiteral("ab"), QStringLiteral("a;ab;b")));
  EXPECT_TRUE(IsInList(QStringLiteral("a"), QStringLiteral("a;ab;b")));
  EXPECT_TRUE(IsInList(QStringLiteral("b"), QStringLiteral("a;ab;b")));
  EXPECT_FALSE(IsInList(QStringLiteral("a"), QStringLiteral("ab;b")));
  EXPECT_FALSE(IsInList(QStringLiteral("AB"), QStringLiteral("a;ab;b")));
  EXPECT_FALSE(IsInList(QStringLiteral("a;b"), QStringLiteral("a;xb")));

  // An empty list accepts any token. Otherwise the token must equal one item exactly, and an empty
  // token does not match the empty item between ",,".
  EXPECT_TRUE(IsToken(QString(), QStringLiteral(","), QStringLiteral("anything")));
  EXPECT_TRUE(IsToken(QStringLiteral("Free,Back"), QStringLiteral(","), QStringLiteral("Back")));
  EXPECT_FALSE(IsToken(QStringLiteral("Free,Back"), QStringLiteral(","), QStringLiteral("back")));
  EXPECT_FALSE(IsToken(QStringLiteral("Free,Back"), QStringLiteral(","), QStringLiteral("Fre")));
  EXPECT_FALSE(IsToken(QStringLiteral("Free,,Back"), QStringLiteral(","), QString()));
}

// After a match the scan resumes behind it, so "aaa" with "aa" becomes "ba". Inserted text is
// never searched again, so replacing "a" by "aa" in "aa" ends at "aaaa". An empty search text
// leaves the text unchanged, and matching is case-sensitive, as "abAb" shows.
TEST(Replace, ReplaceAllScansLeftToRightWithoutOverlaps)
{
  struct Case
  {
    const char *Text, *Old, *New, *Expected;
  };
  const Case cases[] = {
      {"aaaa", "aa", "b", "bb"},  {"aaa", "aa", "b", "ba"},
      {"abc", "x", "y", "abc"},   {"a.b.c", ".", "", "abc"},
      {"abAb", "ab", "x", "xAb"}, {"@DATE@ and @DATE@", "@DATE@", "1.2.", "1.2. and 1.2."},
      {"abc", "", "x", "abc"},    {"aa", "a", "aa", "aaaa"},
  };
  for (const Case &c : cases)
    EXPECT_EQ(ReplaceAll(L(c.Text), L(c.Old), L(c.New)), L(c.Expected)) << c.Text << c.Old;
}

// Both pads keep the leftmost characters when cutting, so "abcdef" becomes "abcd" on either side.
// A width of zero or below gives an empty text.
TEST(Padding, TextsAreCutOrFilledToTheWidth)
{
  EXPECT_EQ(PadRight(QStringLiteral("ab"), 4), "ab  ");
  EXPECT_EQ(PadRight(QStringLiteral("abcdef"), 4), "abcd");
  EXPECT_EQ(PadLeft(QStringLiteral("ab"), 4), "  ab");
  EXPECT_EQ(PadLeft(QStringLiteral("abcdef"), 4), "abcd");
  EXPECT_EQ(PadRight(QStringLiteral("äöü"), 4), L("äöü ")); // characters, not bytes
  EXPECT_EQ(PadLeft(QStringLiteral("ab"), 0), "");
  EXPECT_EQ(PadRight(QStringLiteral("ab"), -3), "");
  EXPECT_EQ(Spaces(3), "   ");
  EXPECT_EQ(Spaces(0), "");
  EXPECT_EQ(Spaces(-2), "");
  // The decimal text, including its minus sign, is filled with leading zeros to the width, which
  // is why -5 gives "0-5". A longer number is never cut.
  EXPECT_EQ(IntToZeroPadded(7, 3), "007");
  EXPECT_EQ(IntToZeroPadded(-5, 3), "0-5");
  EXPECT_EQ(IntToZeroPadded(12345, 3), "12345");
  EXPECT_EQ(IntToZeroPadded(1000, 3), "1000");
}

// The second argument decides what happens to characters without a mapping: true turns them into a
// space, tab included, and false keeps them. Umlauts become two letters and the listed accents
// become their base letter. Traced for "Łódź 日本" with blanking: Ł becomes a blank, ó becomes o, d
// stays, ź becomes a blank, and the space and both CJK characters each give one space.
TEST(PlainAscii, UmlautsBecomeTwoLettersAndAccentsTheirBaseLetter)
{
  struct Case
  {
    const char *Text, *Blanked, *Kept;
  };
  const Case cases[] = {
      {"Müller Straße", "Mueller Stra e", "Mueller Straße"},
      {"ÄÖÜäöü", "AEOEUEaeoeue", "AEOEUEaeoeue"},
      {"ÀÁÂÇÈÉÊËÌÍÎÑÒÓÔÙÚÛ", "AAACEEEEIIINOOOUUU", "AAACEEEEIIINOOOUUU"},
      {"àáâçèéêëìíîñòóôùúû", "aaaceeeeiiinooouuu", "aaaceeeeiiinooouuu"},
      {"ÃÅÏÕØÝ", "      ", "ÃÅÏÕØÝ"},
      {"a\tb~\x7f", "a b~\x7f", "a\tb~\x7f"},
      {"Łódź 日本", " od    ", "Łodź 日本"},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(ToPlainAscii(L(c.Text), true), L(c.Blanked)) << c.Text;
    EXPECT_EQ(ToPlainAscii(L(c.Text), false), L(c.Kept)) << c.Text;
  }
}

// Resets the process-wide date names and the long format, so the order in which the tests run
// cannot change their results.
class DateNames : public ::testing::Test
{
protected:
  void SetUp() override { SetLanguageLongDateFormat(QString()); }
  void TearDown() override
  {
    SetDateNames({}, {}, {}, {});
    SetLanguageLongDateFormat(QString());
  }

  // Builds prefix0 up to prefix(count-1), so index i holds the prefix followed by i. In the rows
  // below, May lands at index 4 and the Saturday at index 6.
  static QStringList Numbered(const char *prefix, int count)
  {
    QStringList names;
    for (int i = 0; i < count; ++i)
      names.append(QString::fromLatin1(prefix) + QString::number(i));
    return names;
  }
};

// With no names set, DateToText gives exactly the system locale's short or long text, and an
// invalid date gives an empty text.
TEST_F(DateNames, UntilSetTheLocaleFormatsAndNamesAreUsed)
{
  const QLocale locale = QLocale::system();
  const QDate date(2008, 5, 17);
  EXPECT_EQ(DateToText(false, date), locale.toString(date, QLocale::ShortFormat));
  EXPECT_EQ(DateToText(true, date), locale.toString(date, QLocale::LongFormat));
  EXPECT_EQ(DateToText(true, QDate()), "");
}

// The argument order is long months, short months, long days, short days. Quoted parts of a format
// are literal and '' gives one quote. The inserted names are not parsed again, so their quotes and
// format letters come out unchanged.
TEST_F(DateNames, SetNamesReplaceTheLocaleNamesInEveryFormat)
{
  const QDate date(2008, 5, 17); // a Saturday
  // Names with quotes and format letters must come out as they are.
  const QStringList longMonths = Numbered("Mo'n d M ", 12);
  const QStringList longDays = Numbered("Tag'", 7);
  SetDateNames(longMonths, Numbered("m", 12), longDays, Numbered("t", 7));
  EXPECT_EQ(FormatDateText(QStringLiteral("dddd, d. MMMM yyyy ('ddd' ddd MMM) dd.MM.yy ''"), date),
            L("Tag'6, 17. Mo'n d M 4 2008 (ddd t6 m4) 17.05.08 '"));
  // 'it''s' gives "it's", and MMMMd puts the long month straight before the day 17 with no
  // separator.
  EXPECT_EQ(FormatDateText(QStringLiteral("'it''s' MMMMd"), date), L("it's Mo'n d M 417"));

  // The locale's own formats show the names set wherever they name the month or day.
  const QLocale locale = QLocale::system();
  // The system locale is not fixed, so this loop checks only what holds for any format: the year's
  // "08" and the set names wherever the format names a month or a day.
  for (const auto kind : {QLocale::LongFormat, QLocale::ShortFormat}) {
    const QString format = locale.dateFormat(kind);
    const QString text = DateToText(kind == QLocale::LongFormat, date);
    SCOPED_TRACE(format.toStdString() + " -> " + text.toStdString());
    EXPECT_TRUE(text.contains(QLatin1String("08")));
    if (format.contains(QLatin1String("MMMM"))) {
      EXPECT_TRUE(text.contains(longMonths.at(4)));
    }
    if (format.contains(QLatin1String("dddd"))) {
      EXPECT_TRUE(text.contains(longDays.at(6)));
    }
    if (format.contains(QLatin1String("MMM")) || format.contains(QLatin1String("ddd"))) {
      // monthName(5) and dayName(6) are the locale's long May and Saturday. Whenever the format
      // names a month or day, these must have been replaced by the set names.
      EXPECT_FALSE(text.contains(locale.monthName(5)) || text.contains(locale.dayName(6)));
    }
  }
}

TEST_F(DateNames, AListOfTheWrongLengthLeavesTheLocaleNames)
{
  const QLocale locale = QLocale::system();
  const QDate date(2008, 5, 17);
  // A month list of 11 or a day list of 8 is rejected, and with it the empty short lists, so the
  // locale's long text comes out unchanged.
  SetDateNames(Numbered("x", 11), {}, Numbered("y", 8), {});
  EXPECT_EQ(DateToText(true, date), locale.toString(date, QLocale::LongFormat));
}

TEST(Separators, TimeAndDateSeparatorsAreNeverBlank)
{
  EXPECT_FALSE(TimeSeparator().trimmed().isEmpty());
  EXPECT_FALSE(DateSeparator().trimmed().isEmpty());
  EXPECT_EQ(TimeSeparator().size(), 1);
}

} // namespace

// Language texts come from a file the user may have edited: a placeholder without an argument
// stays, and nothing reads past the arguments given.
TEST(FillText, PlaceholdersInOrderAndWhatHasNoArgument)
{
  // %s and %d each take the next argument in order, and %% gives one percent sign. A placeholder
  // with no argument left stays as written, as do %x and a trailing %, and %x takes no argument:
  // "b" goes unused in its row. Extra arguments are ignored.
  const struct
  {
    const char16_t *Format;
    QStringList Arguments;
    const char16_t *Expected;
  } cases[] = {
      {u"%s hat %d Meldungen",
       {QStringLiteral("Anna"), QStringLiteral("3")},
       u"Anna hat 3 Meldungen"},
      {u"%s und %s", {QStringLiteral("eins")}, u"eins und %s"},
      {u"100%% von %s", {QStringLiteral("allen")}, u"100% von allen"},
      {u"%x %s %", {QStringLiteral("a"), QStringLiteral("b")}, u"%x a %"},
      {u"ohne", {QStringLiteral("zu viel")}, u"ohne"},
      {u"", {}, u""},
  };
  for (const auto &test : cases) {
    const QString format = QString::fromUtf16(test.Format);
    EXPECT_EQ(FillText(format, test.Arguments), QString::fromUtf16(test.Expected))
        << format.toStdString();
    // Rows with two arguments are run again with a braced list, so both ways of passing the
    // arguments give the same text.
    if (test.Arguments.size() == 2) {
      EXPECT_EQ(FillText(format, {test.Arguments[0], test.Arguments[1]}),
                QString::fromUtf16(test.Expected));
    }
  }
}
