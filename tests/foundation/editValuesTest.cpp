// The masks, date formats and dates of the typed edit, which need no widget.
#include "foundation/gvkEditValues.h"
#include "tests/foundation/printers.h"

#include <QLocale>

#include <gtest/gtest.h>

namespace {

// NormalisedDateFormat turns a locale format into a fixed order with two-digit day and month and a
// four-digit year. DateMask then gives each digit place a '#'.
TEST(EditMasks, NormalisedDateFormats)
{
  // The order of the parts comes from the format. The separator argument is used when it is a
  // punctuation mark; given a letter such as 'd' or 'Y', '.' is used instead, and a month name MMM
  // still becomes mm.
  struct TCase
  {
    const char *Format;
    char Separator;
    const char *Normalised;
    const char *Mask;
  } cases[] = {
      {"d.M.yy", '.', "dd.mm.yyyy", "##.##.####"},
      {"dd/MM/yyyy", '/', "dd/mm/yyyy", "##/##/####"},
      {"M/d/yy", '/', "mm/dd/yyyy", "##/##/####"},
      {"yyyy-MM-dd", '-', "yyyy-mm-dd", "####-##-##"},
      {"d. M. yyyy", '.', "dd.mm.yyyy", "##.##.####"},
      {"d MMM yyyy", '.', "dd.mm.yyyy", "##.##.####"},
      {"d.M.yy", 'd', "dd.mm.yyyy", "##.##.####"},
      {"yyyy-MM-dd", 'Y', "yyyy.mm.dd", "####.##.##"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Format);
    const QString normalised =
        NormalisedDateFormat(QString::fromLatin1(c.Format), QLatin1Char(c.Separator));
    EXPECT_EQ(normalised, QString::fromLatin1(c.Normalised));
    EXPECT_EQ(DateMask(normalised), QString::fromLatin1(c.Mask));
  }
  // ReadDate takes the digits between the separators, so spaces left in an unfilled mask place, as
  // in "1 .5 .2024", still read as day 1, month 5.
  EXPECT_EQ(ReadDate(QStringLiteral("10.05.2024"), QStringLiteral("dd.mm.yyyy")),
            QDate(2024, 5, 10));
  EXPECT_EQ(ReadDate(QStringLiteral("1 .5 .2024"), QStringLiteral("dd.mm.yyyy")),
            QDate(2024, 5, 1));
  EXPECT_EQ(ReadDate(QStringLiteral("05/10/2024"), QStringLiteral("mm/dd/yyyy")),
            QDate(2024, 5, 10));
  // A day that does not exist, like 31 February, and a mask with no digits typed both give an
  // invalid QDate.
  EXPECT_FALSE(ReadDate(QStringLiteral("31.02.2024"), QStringLiteral("dd.mm.yyyy")).isValid());
  EXPECT_FALSE(ReadDate(QStringLiteral("  .  .    "), QStringLiteral("dd.mm.yyyy")).isValid());
  // WriteDate pads day and month to two digits.
  EXPECT_EQ(WriteDate(QDate(2024, 5, 1), QStringLiteral("dd.mm.yyyy")),
            QStringLiteral("01.05.2024"));
}

// ApplyMask goes position by position: a literal of the mask replaces the text's character there,
// and a character that does not fit, or is missing, becomes '_'. FillMask pours the text's
// characters in order into the non-literal places without a fit check, as '-' landing in a '#'
// place in "AB--1" shows. So "12345" in "##:##" applies as "12:45" but fills as "12:34". With an
// empty mask ApplyMask returns the text unchanged and FillMask returns an empty string.
TEST(EditMasks, TextsPlacedIntoMasks)
{
  struct TCase
  {
    const char *Text;
    const char *Mask;
    const char *Applied; // ApplyMask
    const char *Filled;  // FillMask
  } cases[] = {
      {"AB-12", "$$-##", "AB-12", "AB--1"}, {"AB12", "$$-##", "AB-2_", "AB-12"},
      {"1a", "$$-##", "_a-__", "1a-__"},    {"a b c", "@@@", "a_b", "a b"},
      {"12345", "##:##", "12:45", "12:34"}, {"", "#:##.#@", "_:__.__", "_:__.__"},
      {"toolong", "", "toolong", ""},       {"x", "$$$", "x__", "x__"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(std::string(c.Text) + " / " + c.Mask);
    const QString mask = QString::fromLatin1(c.Mask);
    EXPECT_EQ(ApplyMask(QString::fromLatin1(c.Text), mask), QString::fromLatin1(c.Applied));
    EXPECT_EQ(FillMask(QString::fromLatin1(c.Text), mask), QString::fromLatin1(c.Filled));
  }
  // FitsMask accepts '.' in a digit place, a space in a '$' place and a literal only on itself; it
  // refuses a letter for '#' and '-' for '$'.
  EXPECT_TRUE(FitsMask(QLatin1Char('.'), QLatin1Char('#')));
  EXPECT_TRUE(FitsMask(QLatin1Char(' '), QLatin1Char('$')));
  EXPECT_TRUE(FitsMask(QLatin1Char(':'), QLatin1Char(':')));
  EXPECT_FALSE(FitsMask(QLatin1Char('a'), QLatin1Char('#')));
  EXPECT_FALSE(FitsMask(QLatin1Char('-'), QLatin1Char('$')));
}

TEST(EditMasks, ChronMaskByOptions)
{
  // The first character of the mask is '@' with eoAllowZMinuten and a space without it;
  // eoHasChronPool appends " $".
  EXPECT_EQ(ChronMask(TEditOption::eoAllowZMinuten), QStringLiteral("@#:##.#@"));
  EXPECT_EQ(ChronMask({}), QStringLiteral(" #:##.#@"));
  EXPECT_EQ(ChronMask(TEditOption::eoAllowZMinuten | TEditOption::eoHasChronPool),
            QStringLiteral("@#:##.#@ $"));
}

TEST(EditNumbers, ShownByPrecisionAndStoredWithAPoint)
{
  // The shown form follows the system locale, so expectations are written with '.' and converted
  // to the locale's decimal point before the comparison.
  const QString point = QLocale::system().decimalPoint();
  // FormatFloat rounds to the precision and drops trailing zeros: 2.0 at precision 2 shows "2",
  // and 0.1 at precision -1 shows "0". No group separator appears, as 12345.5 shows. StoredFloat
  // ignores the precision and writes the value with a '.' whatever the locale.
  struct TCase
  {
    double Value;
    int Precision;
    const char *Shown; // "." stands for the user's decimal point
    const char *Stored;
  } cases[] = {
      {3.456, 2, "3.46", "3.456"},
      {2.5, 2, "2.5", "2.5"},
      {2.0, 2, "2", "2"},
      {2.6, 0, "3", "2.6"},
      {1234.5, 0, "1235", "1234.5"},
      {-0.26, 1, "-0.3", "-0.26"},
      {0.1, -1, "0", "0.1"},
      {12345.5, 1, "12345.5", "12345.5"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Stored);
    EXPECT_EQ(FormatFloat(c.Value, c.Precision),
              QString::fromLatin1(c.Shown).replace(QLatin1Char('.'), point));
    EXPECT_EQ(StoredFloat(c.Value), QString::fromLatin1(c.Stored));
  }
}

TEST(EditDates, TwoDigitYearsLieWithinFiftyYearsOfToday)
{
  // The two-digit year is cut from the current year, so the expected result is this year whenever
  // the test runs.
  const int year = QDate::currentDate().year();
  const QDate date = ReadDate(QStringLiteral("01.02.") + QString::number(year % 100),
                              QStringLiteral("dd.mm.yyyy"));
  EXPECT_EQ(date, QDate(year, 2, 1));
  // Too few parts for the format, or more parts than it has, give an invalid date.
  EXPECT_FALSE(ReadDate(QStringLiteral("1.2"), QStringLiteral("dd.mm.yyyy")).isValid());
  EXPECT_FALSE(ReadDate(QStringLiteral("1.2.3"), QStringLiteral("dd.mm")).isValid());
  // A null QDateTime and midnight of ZeroDay both count as zero; one minute later does not.
  EXPECT_TRUE(IsZeroDateTime(QDateTime()));
  EXPECT_TRUE(IsZeroDateTime(QDateTime(ZeroDay(), QTime(0, 0))));
  EXPECT_FALSE(IsZeroDateTime(QDateTime(ZeroDay(), QTime(0, 1))));
}

} // namespace
