/*
 * Checks four things: the column division list's text round trip and its index checks, value
 * lookup in the string list, delivery of status texts to a receiver, and the operating system
 * text. Columns flattens a list into start, width and alignment triples so a whole list compares
 * in one expectation. Each column case parses a text, compares the columns, writes the text back
 * and parses that text again.
 */
#include "foundation/gvkClasses.h"
#include "foundation/gvkErrors.h"
#include "tests/foundation/printers.h"

#include <QSysInfo>

#include <gtest/gtest.h>

#include <tuple>
#include <vector>

namespace {

using TColumn = std::tuple<int, int, TColAlign>; // start, width, align

// Reads each column through Count, Start, Width and Align. TColumn is a tuple, so the result
// compares with operator== and gtest prints it whole on failure.
std::vector<TColumn> Columns(const TColDivList &list)
{
  std::vector<TColumn> columns;
  for (int i = 0; i < list.Count(); ++i)
    columns.emplace_back(list.Start(i), list.Width(i), list.Align(i));
  return columns;
}

TEST(ColDivList, FromTextFillsTheLineAndToTextWritesItBack)
{
  struct Case
  {
    const char *Text;
    std::vector<TColumn> Expected;
    const char *AsText;
  };
  // The line is 1000 units wide. In "L600;R600;" the second column starts at 600 and only 400
  // remain, so it shrinks to R400. Any width left over becomes a trailing left column, as 300 plus
  // 200 leaves L500 for "D300;;C200". An unknown or lower-case letter reads as left, and a width
  // that is not a number, or is negative, reads as 0.
  const Case cases[] = {
      {"L600;R600;", {{0, 600, TColAlign::caLeft}, {600, 400, TColAlign::caRight}}, "L600;R400;"},
      {"", {{0, 1000, TColAlign::caLeft}}, "L1000;"},
      {"L250;R100;C650;",
       {{0, 250, TColAlign::caLeft},
        {250, 100, TColAlign::caRight},
        {350, 650, TColAlign::caCenter}},
       "L250;R100;C650;"},
      {"D300;;C200",
       {{0, 300, TColAlign::caDecimal},
        {300, 200, TColAlign::caCenter},
        {500, 500, TColAlign::caLeft}},
       "D300;C200;L500;"},
      {"X100;r100;Lab;",
       {{0, 100, TColAlign::caLeft},
        {100, 100, TColAlign::caLeft},
        {200, 0, TColAlign::caLeft},
        {200, 800, TColAlign::caLeft}},
       "L100;L100;L0;L800;"},
      // The column beyond the line keeps its place with no width, so every column a report
      // asks for exists.
      {"L1000;R50;", {{0, 1000, TColAlign::caLeft}, {1000, 0, TColAlign::caRight}}, "L1000;R0;"},
      {"L999;R2147483647;C5;",
       {{0, 999, TColAlign::caLeft}, {999, 1, TColAlign::caRight}},
       "L999;R1;"},
      {"L-500;R200;",
       {{0, 0, TColAlign::caLeft}, {0, 200, TColAlign::caRight}, {200, 800, TColAlign::caLeft}},
       "L0;R200;L800;"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.Text);
    TColDivList list;
    list.FromText(QString::fromLatin1(c.Text));
    EXPECT_EQ(Columns(list), c.Expected);
    EXPECT_EQ(list.ToText(), QString::fromLatin1(c.AsText));
    // The text form reads back as the same list.
    EXPECT_EQ(Columns(TColDivList(list.ToText())), c.Expected);
  }
}

TEST(ColDivList, AnIndexOutsideTheListIsRefused)
{
  // One column of 500 leaves 500 to fill, so the list holds two columns and only indexes 0 and 1
  // are valid; 2 and -1 throw the assertion exception.
  const TColDivList list(QStringLiteral("L500;"));
  EXPECT_EQ(list.Count(), 2);
  EXPECT_THROW(list.Width(2), EGvkAssertion);
  EXPECT_THROW(list.Start(-1), EGvkAssertion);
}

TEST(GvkStringList, IndexOfValueComparesThePartAfterTheFirstEquals)
{
  const TGvkStringList list{QStringLiteral("0=SV Nord"), QStringLiteral("SV Süd"),
                            QStringLiteral("1=a=b"), QStringLiteral("2=Müller"),
                            QStringLiteral("3=")};
  // Values compare without regard to case, also for non-ASCII letters as the MÜLLER case shows,
  // and the whole value must match, so "SV" finds nothing.
  EXPECT_EQ(list.IndexOfValue(QStringLiteral("sv nord")), 0);
  EXPECT_EQ(list.IndexOfValue(QStringLiteral("SV Süd")), -1); // no "=" in that line
  EXPECT_EQ(list.IndexOfValue(QStringLiteral("a=b")), 2);
  EXPECT_EQ(list.IndexOfValue(QStringLiteral("b")), -1);
  EXPECT_EQ(list.IndexOfValue(QStringLiteral("MÜLLER")), 3);
  // A null QString matches the empty value of "3=" at index 4.
  EXPECT_EQ(list.IndexOfValue(QString()), 4);
  EXPECT_EQ(list.IndexOfValue(QStringLiteral("SV")), -1);
  EXPECT_EQ(TGvkStringList().IndexOfValue(QStringLiteral("x")), -1);
  EXPECT_EQ(list.IndexOfName(QStringLiteral("1")), 2);
  EXPECT_EQ(list.IndexOfName(QStringLiteral("SV Süd")), -1);
  EXPECT_EQ(list.NameAt(2), "1");
  EXPECT_EQ(list.ValueAt(2), "a=b");
  // A line with no '=' has an empty value.
  EXPECT_EQ(list.ValueAt(1), "");
}

TEST(ShowStatus, TextsReachTheReceiverOnlyWhileOneIsSet)
{
  // No receiver is set yet, so the text goes nowhere; the call must simply return.
  ShowStatus(QStringLiteral("nobody listens")); // must not fail
  QStringList received;
  SetShowStatusReceiver([&](const QString &text) { received.append(text); });
  ShowStatus(QStringLiteral("Loading file a.aqe"));
  ShowStatus(QString());
  // An empty function unsets the receiver. "too late" must not arrive, while the empty text sent
  // before it did.
  SetShowStatusReceiver({});
  ShowStatus(QStringLiteral("too late"));
  EXPECT_EQ(received, QStringList({QStringLiteral("Loading file a.aqe"), QString()}));
}

TEST(OsVersion, NamesTheSystemAndItsKernel)
{
  // The text is checked only to be non-empty and to contain Qt's kernel version, so the test holds
  // on any system.
  const QString text = OsVersionText();
  EXPECT_FALSE(text.isEmpty());
  EXPECT_TRUE(text.contains(QSysInfo::kernelVersion())) << text.toStdString();
}

} // namespace
