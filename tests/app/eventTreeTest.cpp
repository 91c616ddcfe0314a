/*
 * Loads a small winter meet from embedded text into a TAquon in the fixture, then has
 * BuildEventTree fill a QTreeWidget with period, event and age group nodes. The tests check each
 * node's label and order, the document element and icon it carries, and that a rebuild starts from
 * scratch. Building also sorts the events inside the document, which the saved text shows.
 * TrvEventsCompare, the ordering used for this, is tested on its own with event numbers, differing
 * tags and age groups with open bounds.
 */
#include "app/window/eventTree.h"
#include "englishTexts.h"
#include "format/aquon.h"
#include "foundation/gvkStrings.h"

#include <QBuffer>
#include <QLocale>
#include <QPixmap>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Periods listed out of order, events of period 1 out of order; age groups of event 3
// listed oldest first.
const char Meet[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<AQUON>
 <COMPETITIONS>
  <COMPETITION>
   <NAME>Winter Meet</NAME><PL>25</PL><PM>m</PM>
   <PERIODS>
    <PERIOD><NUM>2</NUM><DATE>20261213</DATE><TIME>14</TIME><EVENTS>
     <EVENT id="10"><NUM>10</NUM><STR>XX</STR><NAME>Dash</NAME><SEX>M</SEX>
      <CATS><CAT id="10"><MAX>2016</MAX></CAT></CATS></EVENT>
    </EVENTS></PERIOD>
    <PERIOD><NUM>1</NUM><DATE>20261212</DATE><TIME>0930</TIME><EVENTS>
     <EVENT id="3"><NUM>3</NUM><STR>XX</STR><NAME>Medley Special</NAME><SEX>F</SEX><TYPE>PRE</TYPE>
      <FEE currency="CHF">1250</FEE>
      <CATS>
       <CAT id="31"><MIN>2014</MIN><MAX>2015</MAX></CAT>
       <CAT id="32"><MIN>2016</MIN><MAX>2017</MAX><NAME>Kids</NAME></CAT>
      </CATS></EVENT>
     <EVENT id="1"><NUM>1</NUM><STR>XX</STR><NAME>Open Race</NAME><SEX>X</SEX>
      <CATS><CAT id="11"><MIN>-1</MIN><MAX>-1</MAX><NAME>Open</NAME>
       <SCT>L00h01:05.30</SCT><LCT>L00h01:10.00</LCT></CAT></CATS></EVENT>
     <EVENT id="2"><NUM>2</NUM><STR>XX</STR><NAME>Plain</NAME><SEX>F</SEX><TYPE>TIM</TYPE>
      <FEE>800</FEE></EVENT>
    </EVENTS></PERIOD>
    <PERIOD><NUM>3</NUM><EVENTS>
     <EVENT id="20"><NUM>20</NUM><STR>XX</STR><NAME>Undated</NAME><SEX>F</SEX>
      <CATS><CAT id="20"><MAX>2016</MAX></CAT></CATS></EVENT>
    </EVENTS></PERIOD>
   </PERIODS>
  </COMPETITION>
 </COMPETITIONS>
</AQUON>
)";

// A solid 8×8 pixmap per colour gives each kind of node an icon of its own, told apart by
// cacheKey.
QIcon IconOfColour(Qt::GlobalColor colour)
{
  QPixmap pixmap(8, 8);
  pixmap.fill(colour);
  return QIcon(pixmap);
}

QString Amount(double value)
{
  // Fees are shown with two decimals and the system's decimal point: FEE 800 shows as Amount(8),
  // and FEE 1250 as Amount(12.5).
  return QString::number(value, 'f', 2).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

class EventTree : public ::testing::Test
{
protected:
  void SetUp() override
  {
    QByteArray bytes(Meet);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    Document.LoadFromDevice(buffer, QStringLiteral("meet.aqe"));
    // Errors are checked after loading and again after BuildIndex, and a failed ASSERT in SetUp
    // stops the test before its body runs.
    ASSERT_EQ(Document.Errors(), QStringList());
    Document.BuildIndex();
    ASSERT_EQ(Document.Errors(), QStringList());
    ASSERT_NE(Document.CompetitionAt(0), nullptr);
  }

  TEnglishTexts English;
  TAquon Document;
  TEventTreeIcons Icons{IconOfColour(Qt::red), IconOfColour(Qt::green), IconOfColour(Qt::blue)};
  QTreeWidget Tree;
};

TEST_F(EventTree, ShowsPeriodsEventsAndAgeGroupsInOrder)
{
  std::vector<int> scanned;
  BuildEventTree(Tree, Document, *Document.CompetitionAt(0), Icons,
                 [&scanned](int events) { scanned.push_back(events); });
  // The callback gets a running count, one call for each of the five events in the meet.
  EXPECT_EQ(scanned, std::vector<int>({1, 2, 3, 4, 5}));
  // Three sessions in number order (1, 2, 3), although the file lists period 2 first.
  ASSERT_EQ(Tree.topLevelItemCount(), 3);

  const QTreeWidgetItem *period1 = Tree.topLevelItem(0);
  // TIME 0930 shows as hour, separator and minutes, while TIME 14 shows only the hour.
  EXPECT_EQ(period1->text(0), QStringLiteral("Session 1, ") +
                                  DateToText(true, QDate(2026, 12, 12)) + QStringLiteral(", 09") +
                                  TimeSeparator() + QStringLiteral("30"));
  EXPECT_EQ(Tree.topLevelItem(1)->text(0), QStringLiteral("Session 2, ") +
                                               DateToText(true, QDate(2026, 12, 13)) +
                                               QStringLiteral(", 14"));
  ASSERT_EQ(period1->childCount(), 3);

  // One age group: on the event line, open class with both qualifying times.
  const QTreeWidgetItem *event1 = period1->child(0);
  // With a single age group, its ages, name and qualifying times go on the event line; SCT is
  // labelled 25m and LCT 50m, and MIN and MAX of -1 give AgeText(0, 99).
  EXPECT_EQ(event1->text(0), QStringLiteral("Event 1 - Open Race Mixed,  ") + AgeText(0, 99) +
                                 QStringLiteral(", Open - qualifying times: 25m: ") +
                                 ChronToText(653000, true).trimmed() + QStringLiteral(", 50m: ") +
                                 ChronToText(700000, true).trimmed());
  EXPECT_EQ(event1->childCount(), 0);

  // A timed final has no stage text; a fee without currency still shows.
  EXPECT_EQ(period1->child(1)->text(0), QStringLiteral("Event 2 - Plain Women  (entry fee  ") +
                                            Amount(8) + QStringLiteral(")"));

  // Two age groups: child lines, youngest first; the fee text wraps the event line.
  const QTreeWidgetItem *event3 = period1->child(2);
  // With two age groups the event line carries no ages; it shows the PRE stage text and the fee
  // with its currency instead.
  EXPECT_EQ(event3->text(0), QStringLiteral("Event 3 - Medley Special Women, ") +
                                 StageText(QStringLiteral("PRE"), GetLanguage()) +
                                 QStringLiteral("  (entry fee CHF ") + Amount(12.5) +
                                 QStringLiteral(")"));
  ASSERT_EQ(event3->childCount(), 2);
  // Ages count from the period's year, 2026: Kids born 2016–2017 are 9–10 and come before the
  // 2014–2015 group, who are 11–12.
  EXPECT_EQ(event3->child(0)->text(0), AgeText(9, 10) + QStringLiteral(", Kids"));
  EXPECT_EQ(event3->child(1)->text(0), AgeText(11, 12));

  // A missing MIN is open; a period without a date counts ages against the meet's year.
  EXPECT_EQ(Tree.topLevelItem(1)->child(0)->text(0),
            QStringLiteral("Event 10 - Dash Men,  ") + AgeText(10, 99));
  // Period 3 has no date, yet MAX 2016 still gives 10, the same as under the dated period 2.
  EXPECT_EQ(Tree.topLevelItem(2)->child(0)->text(0),
            QStringLiteral("Event 20 - Undated Women,  ") + AgeText(10, 99));
}

TEST_F(EventTree, NodesCarryTheirElementsAndIcons)
{
  BuildEventTree(Tree, Document, *Document.CompetitionAt(0), Icons);
  const QTreeWidgetItem *period1 = Tree.topLevelItem(0);
  const QTreeWidgetItem *event3 = period1->child(2);
  ASSERT_NE(EventTreeElement(*period1), nullptr);
  EXPECT_EQ(EventTreeElement(*period1)->Tag, aqtPERIOD);
  EXPECT_EQ(EventTreeElement(*period1)->GetInt(aqtNUM), 1);
  EXPECT_EQ(EventTreeElement(*event3)->Tag, aqtEVENT);
  EXPECT_EQ(static_cast<TAqnObject *>(EventTreeElement(*event3))->Id, 3);
  // The first child of event 3 is CAT 32, the Kids group, which confirms the youngest-first order.
  EXPECT_EQ(static_cast<TAqnObject *>(EventTreeElement(*event3->child(0)))->Id, 32);
  EXPECT_EQ(period1->icon(0).cacheKey(), Icons.Period.cacheKey());
  EXPECT_EQ(event3->icon(0).cacheKey(), Icons.Event.cacheKey());
  EXPECT_EQ(event3->child(0)->icon(0).cacheKey(), Icons.AgeGroup.cacheKey());
  QTreeWidgetItem foreign({QStringLiteral("not ours")});
  // An item that BuildEventTree did not create carries no element.
  EXPECT_EQ(EventTreeElement(foreign), nullptr);
  // Sessions open on their events; age groups stay folded under their event.
  EXPECT_TRUE(period1->isExpanded());
  EXPECT_FALSE(event3->isExpanded());
}

TEST_F(EventTree, SortsEventsInTheDocumentAndRebuildsFromScratch)
{
  BuildEventTree(Tree, Document, *Document.CompetitionAt(0), Icons);
  // The tree is built twice, and the counts stay the same, so the second build clears what the
  // first one made.
  BuildEventTree(Tree, Document, *Document.CompetitionAt(0), Icons);
  EXPECT_EQ(Tree.topLevelItemCount(), 3);
  EXPECT_EQ(Tree.topLevelItem(0)->childCount(), 3);

  // The saved text lists the events of period 1 by number now.
  QStringList lines;
  Document.Root()->WriteXml(lines);
  const QString text = lines.join(QLatin1Char('\n'));
  const qsizetype at1 = text.indexOf(QLatin1String("<NAME>Open Race</NAME>"));
  const qsizetype at2 = text.indexOf(QLatin1String("<NAME>Plain</NAME>"));
  const qsizetype at3 = text.indexOf(QLatin1String("<NAME>Medley Special</NAME>"));
  EXPECT_TRUE(at1 >= 0 && at1 < at2 && at2 < at3) << at1 << " " << at2 << " " << at3;
  // Periods keep their file order; only the tree shows them by number.
  EXPECT_LT(text.indexOf(QLatin1String("<NAME>Dash</NAME>")), at1);
}

TEST(EventTreeCompare, ComparesByTagNumberAndYoungestAgeGroupFirst)
{
  TAqnObject event1(aqtEVENT), event2(aqtEVENT), period(aqtPERIOD), young(aqtCAT), old(aqtCAT);
  event1.SetInt(aqtNUM, 1);
  event2.SetInt(aqtNUM, 2);
  period.SetInt(aqtNUM, 9);
  young.SetInt(aqtMAX, 2017);
  old.SetInt(aqtMAX, 2010);
  EXPECT_LT(TrvEventsCompare(event1, event2), 0);
  EXPECT_GT(TrvEventsCompare(event2, event1), 0);
  // Elements with different tags compare as equal, whatever their numbers.
  EXPECT_EQ(TrvEventsCompare(event1, period), 0);
  EXPECT_LT(TrvEventsCompare(young, old), 0);
  TAqnObject missing(aqtEVENT);
  // An event without NUM sorts before event 1.
  EXPECT_LT(TrvEventsCompare(missing, event1), 0);
  // Extreme numbers must not wrap around.
  TAqnObject low(aqtEVENT), high(aqtEVENT);
  // Subtracting these two values would overflow an int, so the comparison has to hold without that
  // subtraction.
  low.SetInt(aqtNUM, -2000000000);
  high.SetInt(aqtNUM, 2000000000);
  EXPECT_LT(TrvEventsCompare(low, high), 0);
}

// Age groups by their years, youngest first, whatever the file's order: an open latest year
// of birth ("and younger") first, an open earliest year ("and older") last.
TEST(EventTreeCompare, AgeGroupsWithOpenBoundsStandAtTheEnds)
{
  struct TCat
  {
    const char *Name;
    int Min, Max; // 0 and -1 are open
  };
  const TCat cats[] = {{"13-14", 2013, 2014}, {"15+", -1, 2012}, {"12-", 2015, 0},
                       {"open", 0, -1},       {"14+", 0, 2013},  {"13-15", 2012, 2014}};
  std::vector<std::unique_ptr<TAqnObject>> objects;
  for (const TCat &cat : cats) {
    objects.push_back(std::make_unique<TAqnObject>(aqtCAT));
    objects.back()->SetText(aqtNAME, QString::fromLatin1(cat.Name));
    objects.back()->SetInt(aqtMIN, cat.Min);
    objects.back()->SetInt(aqtMAX, cat.Max);
  }
  // stable_sort keeps the input order of any groups the comparer rates as equal.
  std::stable_sort(objects.begin(), objects.end(),
                   [](const auto &a, const auto &b) { return TrvEventsCompare(*a, *b) < 0; });
  QStringList order;
  for (const auto &cat : objects)
    order << cat->GetText(aqtNAME);
  // "12-" (MAX 0) and "open" (MAX -1) come first; then come the groups by latest year of birth,
  // 2014 down to 2012, and "15+" (MIN -1) comes last.
  EXPECT_EQ(order.join(' '), QStringLiteral("12- open 13-14 13-15 14+ 15+"));
}

} // namespace
