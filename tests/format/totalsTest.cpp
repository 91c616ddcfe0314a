/*
 * Checks the entry counts and fee sums that ComputeTotals, ComputeClubTotals and
 * ComputeClubsTotals derive from a loaded and indexed AQUON document, along with TAqnTotals' text
 * formatting. A fixture parses the embedded meet once per test, and each test then totals one
 * competition, one club or a list of clubs and compares the result with sums worked out by hand
 * from the XML. Fees are treated as hundredths, so FEE 300 reads as 3.00.
 */
#include "format/aqnTotals.h"
#include "format/aquon.h"

#include <QBuffer>
#include <gtest/gtest.h>

namespace {

// Two competitions that use the same event ids with different fees, so a lookup in the
// wrong competition shows in the sums.
const char Meet[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<AQUON>
 <COMPETITIONS>
  <COMPETITION>
   <PERIODS><PERIOD><EVENTS>
    <EVENT id="1"><NUM>1</NUM><FEE>300</FEE></EVENT>
    <EVENT id="2"><NUM>2</NUM><FEE currency="EUR">500</FEE></EVENT>
    <EVENT id="3"><NUM>3</NUM></EVENT>
    <EVENT id="4"><NUM>4</NUM><DISCNT>4</DISCNT><FEE currency="CHF">1200</FEE></EVENT>
   </EVENTS></PERIOD></PERIODS>
   <CLUBS>
    <CLUB>
     <PERSONS>
      <PERSON id="1"><ENTRIES><ENTRY><EID>1</EID></ENTRY><ENTRY><EID>2</EID></ENTRY></ENTRIES></PERSON>
      <PERSON id="2"/>
      <PERSON id="3"><ENTRIES><ENTRY><EID>3</EID></ENTRY><ENTRY><EID>77</EID></ENTRY></ENTRIES></PERSON>
     </PERSONS>
     <RELAYS>
      <RELAY id="1"><ENTRIES><ENTRY><EID>4</EID></ENTRY><ENTRY><EID>4</EID></ENTRY></ENTRIES></RELAY>
     </RELAYS>
    </CLUB>
    <CLUB>
     <PERSONS>
      <PERSON id="4"><ENTRIES><ENTRY><EID>2</EID></ENTRY></ENTRIES></PERSON>
     </PERSONS>
     <RELAYS><RELAY id="2"><ENTRIES/></RELAY></RELAYS>
    </CLUB>
   </CLUBS>
  </COMPETITION>
  <COMPETITION>
   <PERIODS><PERIOD><EVENTS>
    <EVENT id="4"><NUM>1</NUM><DISCNT>4</DISCNT><FEE currency="DKK">4000</FEE></EVENT>
   </EVENTS></PERIOD></PERIODS>
   <CLUBS><CLUB><RELAYS>
    <RELAY id="3"><ENTRIES><ENTRY><EID>4</EID></ENTRY></ENTRIES></RELAY>
   </RELAYS></CLUB></CLUBS>
  </COMPETITION>
  <COMPETITION><NAME>no clubs</NAME></COMPETITION>
 </COMPETITIONS>
</AQUON>
)";

// Each test gets a fresh document that has been parsed and indexed.
class TotalsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QByteArray bytes(Meet);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    // ASSERT in SetUp ends the test on failure, so no test runs against a document that failed to
    // load or index.
    Document.LoadFromDevice(buffer, QStringLiteral("meet.aqe"));
    ASSERT_EQ(Document.Errors(), QStringList());
    // The index is built only after a clean load, and its errors are checked separately, before
    // any totals are computed.
    Document.BuildIndex();
    ASSERT_EQ(Document.Errors(), QStringList());
  }
  // The index must name an existing competition, because the result of CompetitionAt is
  // dereferenced without a check.
  TAqnTotals Select(int competition)
  {
    return ComputeTotals(Document, *Document.CompetitionAt(competition));
  }
  TAquon Document;
};

TEST_F(TotalsTest, CountsEveryClubAndTakesTheFirstCurrencyMet)
{
  const TAqnTotals totals = Select(0);
  // Unknown event 77 and the event without a fee count but cost nothing.
  EXPECT_EQ(totals.IndividualCount, 5);
  // Person 1 pays 300 + 500 and person 4 pays 500, while events 3 and 77 add 0, giving 1300.
  EXPECT_EQ(totals.IndividualFee, 300 + 500 + 500);
  EXPECT_EQ(totals.RelayCount, 2);
  // Relay 1 enters event 4 twice, and each entry is charged, so 2 × 1200 = 2400. CHF is never
  // taken because EUR was met first.
  EXPECT_EQ(totals.RelayFee, 2400);
  EXPECT_EQ(totals.TotalFee(), 3700);
  // The first FEE met has no currency; the next one gives it.
  EXPECT_EQ(totals.Currency, QStringLiteral("EUR"));
}

// Each club's totals are its part of the competition's: they add up to them.
TEST_F(TotalsTest, ClubTotalsCountThatClubOnly)
{
  const TAqnTotals all = Select(0);
  const TAqnMembers clubs = Document.CompetitionAt(0)->Members(aqtCLUBS);
  ASSERT_EQ(clubs.Count(), 2);
  // Club 1 holds persons 1–3 and relay 1, and club 2 holds person 4 and a relay with no entries.
  const TAqnTotals first = ComputeClubTotals(Document, *clubs.At(0));
  const TAqnTotals second = ComputeClubTotals(Document, *clubs.At(1));
  EXPECT_EQ(first.IndividualCount, 4);
  EXPECT_EQ(first.IndividualFee, 800);
  EXPECT_EQ(first.RelayCount, 2);
  EXPECT_EQ(first.RelayFee, 2400);
  EXPECT_EQ(first.Currency, QStringLiteral("EUR"));
  EXPECT_EQ(second.IndividualCount, 1);
  EXPECT_EQ(second.IndividualFee, 500);
  EXPECT_EQ(second.RelayCount, 0);
  EXPECT_EQ(first.IndividualCount + second.IndividualCount, all.IndividualCount);
  EXPECT_EQ(first.TotalFee() + second.TotalFee(), all.TotalFee());
  // Clubs taken together count as the competition does.
  const TAqnTotals both = ComputeClubsTotals(Document, {clubs.At(0), clubs.At(1)});
  // The two clubs together give 5 individual entries, 2 relay entries and 3200 + 500 = 3700.
  EXPECT_EQ(both.IndividualCount, all.IndividualCount);
  EXPECT_EQ(both.RelayCount, all.RelayCount);
  EXPECT_EQ(both.TotalFee(), all.TotalFee());
  // A one-club list gives the same result as that club's own totals.
  EXPECT_EQ(ComputeClubsTotals(Document, {clubs.At(1)}).TotalFee(), second.TotalFee());
}

TEST_F(TotalsTest, LooksEventsUpInTheSelectedCompetitionOnly)
{
  const TAqnTotals totals = Select(1);
  EXPECT_EQ(totals.IndividualCount, 0);
  EXPECT_EQ(totals.RelayCount, 1);
  // Event 4 resolves to this competition's fee of 4000 DKK, not to the first competition's 1200
  // CHF.
  EXPECT_EQ(totals.RelayFee, 4000);
  EXPECT_EQ(totals.Currency, QStringLiteral("DKK"));

  const TAqnTotals empty = Select(2);
  EXPECT_EQ(empty.IndividualCount + empty.RelayCount, 0);
  EXPECT_EQ(empty.TotalFee(), 0);
  // A zero total prints as a dash, with no currency prefix.
  EXPECT_EQ(empty.TotalText(QLatin1Char('.')), QStringLiteral("-"));
}

TEST_F(TotalsTest, ACompetitionWithoutClubsGivesZero)
{
  // The competition is built outside the document and has no members, so there is nothing to
  // count.
  TAqnObject competition(aqtCOMPETITION);
  const TAqnTotals totals = ComputeTotals(Document, competition);
  EXPECT_EQ(totals.IndividualCount, 0);
  EXPECT_EQ(totals.TotalFee(), 0);
  EXPECT_TRUE(totals.Currency.isEmpty());
}

TEST(TotalsTexts, ShowDashesForZeroAndTwoDecimalsOtherwise)
{
  // Zero counts print as a dash, like zero amounts.
  EXPECT_EQ(TAqnTotals::CountText(0), QStringLiteral("-"));
  EXPECT_EQ(TAqnTotals::CountText(17), QStringLiteral("17"));
  const struct
  {
    // The amount is in hundredths, and the point is the decimal separator to print.
    qint64 Hundredths;
    QChar Point;
    const char *Text;
  } amounts[] = {
      {0, QLatin1Char('.'), "-"},
      {5, QLatin1Char('.'), "0.05"},
      {1250, QLatin1Char(','), "12,50"},
      {-150, QLatin1Char('.'), "-1.50"},
      {123456789012, QLatin1Char('.'), "1234567890.12"},
  };
  // The last case needs more than 32 bits, and the minus sign stays in front of the whole amount.
  for (const auto &a : amounts)
    EXPECT_EQ(TAqnTotals::AmountText(a.Hundredths, a.Point), QString::fromLatin1(a.Text));

  TAqnTotals totals;
  totals.IndividualFee = 1000;
  totals.RelayFee = 250;
  totals.Currency = QStringLiteral("EUR");
  // 1000 + 250 = 1250 hundredths, printed after the currency and one space.
  EXPECT_EQ(totals.TotalText(QLatin1Char(',')), QStringLiteral("EUR 12,50"));
}

} // namespace
