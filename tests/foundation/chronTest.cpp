/*
 * Tests the conversion of TChron values to display text and of typed text back to TChron through
 * tables of examples, plus the overflow errors TextToChron raises. The tables show one minute as
 * 600000 and one second as 10000: 7200000 shows as 12:00.00, and 3579:00.00 reads as 2147400000,
 * just under the 32-bit signed maximum, while 3580:00.00 overflows.
 */
#include "foundation/gvkErrors.h"
#include "foundation/gvkStrings.h"
#include "tests/foundation/printers.h"

#include <gtest/gtest.h>

namespace {

struct ChronCase
{
  TChron Value;
  const char *WithHundredths;
  const char *WithoutHundredths;
  // Prints the raw value so a failing case names its parameter.
  friend void PrintTo(const ChronCase &c, std::ostream *os) { *os << c.Value; }
};

class ChronToTextTest : public ::testing::TestWithParam<ChronCase>
{
};

TEST_P(ChronToTextTest, ShowsFixedPitchText)
{
  const ChronCase &c = GetParam();
  // Text is right-aligned to eight characters, as in '   59.12'; a longer value such as 100:00.00
  // takes nine and is not cut, and the values 0 and 100 give empty text.
  EXPECT_EQ(ChronToText(c.Value, true), QString::fromLatin1(c.WithHundredths));
  EXPECT_EQ(ChronToText(c.Value, false), QString::fromLatin1(c.WithoutHundredths));
}

INSTANTIATE_TEST_SUITE_P(Examples, ChronToTextTest,
                         ::testing::Values(ChronCase{623040, " 1:02.34", " 1:02.3"},
                                           ChronCase{591020, "   59.12", "   59.1"},
                                           ChronCase{623100, " 1:02.3*", " 1:02.3"},
                                           ChronCase{7200000, "12:00.00", "12:00.0"},
                                           ChronCase{60000000, "100:00.00", "100:00.0"},
                                           ChronCase{1023040, " 1:42.34", " 1:42.3"},
                                           ChronCase{0, "", ""}, ChronCase{100, "", ""}));

struct TextCase
{
  const char *Text;
  TChron Value;
  // Quotes the text so leading and inner spaces show in failure output.
  friend void PrintTo(const TextCase &c, std::ostream *os) { *os << '"' << c.Text << '"'; }
};

class TextToChronTest : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(TextToChronTest, ReadsTypedText)
{
  EXPECT_EQ(TextToChron(QString::fromLatin1(GetParam().Text)), GetParam().Value);
}

// A comma works as the decimal sign, spaces between parts are ignored, a third decimal is dropped,
// and an x after the tenths reads like '*'.
INSTANTIATE_TEST_SUITE_P(
    Examples, TextToChronTest,
    ::testing::Values(TextCase{"1:02.34", 623040}, TextCase{"1:02,34", 623040},
                      TextCase{"102.34", 1023040}, TextCase{"59.12", 591020},
                      TextCase{"1:02.3", 623000}, TextCase{"1:02.3*", 623100},
                      TextCase{"1:02.3x", 623100}, TextCase{"1:02.345", 623040},
                      TextCase{"1:02", 10020}, TextCase{"1:2:3.4", 634000}, TextCase{"10234", 0},
                      TextCase{"", 0}, TextCase{" 1 : 02 . 34", 623040},
                      TextCase{"99:99.99", 35999090}, TextCase{"99:99,99", 35999090},
                      TextCase{"ab:cd.ef", 100}, TextCase{"3579:00.00", 2147400000}));

class TextToChronOverflow : public ::testing::TestWithParam<const char *>
{
};

TEST_P(TextToChronOverflow, RaisesAnError)
{
  EXPECT_THROW(TextToChron(QString::fromLatin1(GetParam())), EGvkOverflow);
}

// Parts that fit 64 bits but not 32 are refused before they are scaled, so the product
// never leaves the 64-bit range.
INSTANTIATE_TEST_SUITE_P(Examples, TextToChronOverflow,
                         ::testing::Values("3580:00.00", "-3580:00.00",
                                           "99999999999999999999999:00.00", "1:99999999999999.00",
                                           "20000000000000:00.00", "-20000000000000:00.00",
                                           "9223372036854775807:00.00", "1:9223372036854775807.00",
                                           "214749:00.00"));

// Digits of other scripts are not numbers here; they must read as 0, not as a number
// too large to hold.
TEST(TextToChron, ForeignDigitsReadAsZero)
{
  // Arabic-Indic digits read like letters: the result 100 matches that of ab:cd.ef.
  EXPECT_EQ(TextToChron(QString::fromUtf8("\u0661:\u0660\u0662.\u0663\u0664")), 100);
}

} // namespace
