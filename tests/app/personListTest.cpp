/*
 * Tests the person list widget and its model against a small meet built in memory. Each test loads
 * the meet into a session, hands its one club to the model and then checks the list from outside.
 * It covers the sorted row texts and selection, the list following session edits, undo and close,
 * columns chosen by width, and the hit area for the entry count. It also covers what double-click
 * and Enter report, and the pixels drawn for the count. The fixture's members depend on each
 * other: the model is built on the session and the list on the model.
 */
#include "app/window/personList.h"
#include "app/shared/editorTexts.h"
#include "app/window/personListModel.h"
#include "format/aqnElements.h"
#include "foundation/gvkLanguage.h"
#include "meet/meetSession.h"
#include "meet/undoStack.h"

#include <QApplication>
#include <QBuffer>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A meet of one club whose persons are named by `surnames`, in that order; the first has
// two entries.
QByteArray Meet(const QStringList &surnames)
{
  QByteArray persons;
  // Ids count from 1, so the first surname gets id 1 and is the only person given entries.
  int id = 0;
  for (const QString &surname : surnames) {
    persons += "<PERSON id=\"" + QByteArray::number(++id) + "\"><NAME>" + surname.toUtf8() +
               "</NAME><FNAME>Kim</FNAME><YOB>2011</YOB>";
    // With {"Cole", "Adam", "Berg"}, Cole has two entries and sorts to row 2, which is why later
    // checks read an entry count of 2 there.
    if (id == 1)
      persons += "<ENTRIES><ENTRY><EID>1</EID></ENTRY><ENTRY><EID>2</EID></ENTRY></ENTRIES>";
    persons += "</PERSON>";
  }
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AQUON><COMPETITIONS><COMPETITION>"
         "<CLUBS><CLUB><NAME>SC Alpha</NAME><CODE>ALP</CODE><PERSONS>" +
         persons + "</PERSONS></CLUB></CLUBS></COMPETITION></COMPETITIONS></AQUON>\n";
}

// Reads the club's own member order, not the list's, so a test can show that sorting the rows left
// the meet untouched.
QStringList Surnames(const TAqnObject &club)
{
  QStringList names;
  for (const TAqnObject *person : club.Members(aqtPERSONS))
    names << person->GetText(aqtNAME);
  return names;
}

class PersonList : public ::testing::Test
{
protected:
  // Opens the meet and shows its club.
  TAqnObject &ShowClub(const QStringList &surnames)
  {
    // The bytes and the buffer both stay alive until the load has finished reading them.
    QByteArray bytes = Meet(surnames);
    QBuffer buffer(&bytes);
    EXPECT_TRUE(buffer.open(QIODevice::ReadOnly));
    Session.Document().LoadFromDevice(buffer, QStringLiteral("meet.aqe"));
    EXPECT_EQ(Session.Document().Errors(), QStringList());
    // The index is built before the model is given the club.
    Session.Document().BuildIndex();
    // Meet always writes exactly one competition with one club, so the first club is the one that
    // was built.
    TAqnObject &club = **Session.Document().CompetitionAt(0)->Members(aqtCLUBS).begin();
    Model.SetClub(&club);
    return club;
  }

  void Show(int width, int height)
  {
    List.resize(width, height);
    List.show();
    // Inside a void helper, a failed ASSERT only leaves this helper; the calling test goes on.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    QApplication::processEvents();
  }

  QImage Rendered()
  {
    QImage image(List.size(), QImage::Format_RGB32);
    // The white fill means any pixel the list does not paint counts as light.
    image.fill(Qt::white);
    List.render(&image);
    return image;
  }

  QRect RowRect(int row) const { return List.visualRect(Model.index(row)); }

  // Dark pixels of a rendered strip of row 0: its last 30 pixels.
  int DarkPixelsAtRightOfRow0()
  {
    const QImage image = Rendered();
    // The visual rectangle is in viewport coordinates, while render draws the whole widget, so the
    // viewport's offset is added.
    const QRect row = RowRect(0).translated(List.viewport()->pos());
    int dark = 0;
    // The columns from right()-29 to right() inclusive give 30 pixels per line; a gray level below
    // 128 counts as dark.
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.right() - 29; x <= row.right(); ++x)
        dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
  }

  // Members are built in this order, so the session exists before the model and the model before
  // the list.
  TMeetSession Session;
  TPersonListModel Model{Session};
  TPersonListBox List{Model};
};

TEST_F(PersonList, RowsAreThePersonsInNameOrderWithNoneSelectedAndTheMeetUntouched)
{
  TAqnObject &club = ShowClub({"Cole", "Adam", "Berg"});
  // Rows read "surname first name, year" and are sorted by surname.
  EXPECT_EQ(List.RowTexts(), QStringList({"Adam Kim, 2011", "Berg Kim, 2011", "Cole Kim, 2011"}));
  EXPECT_EQ(List.CurrentRow(), -1);
  EXPECT_EQ(List.SelectedPerson(), nullptr);
  // Showing sorts the rows, never the club's persons.
  EXPECT_EQ(Surnames(club), QStringList({"Cole", "Adam", "Berg"}));
  EXPECT_EQ(List.PersonAt(0)->GetText(aqtNAME), QStringLiteral("Adam"));
  // Only rows 0 to 2 exist, so row 3 yields nullptr.
  EXPECT_EQ(List.PersonAt(3), nullptr);
  EXPECT_EQ(Model.RowOf(List.PersonAt(2)), 2);
  EXPECT_EQ(Model.index(2).data(TPersonListModel::EntryCountRole).toInt(), 2); // Cole
  EXPECT_EQ(
      Model.index(2).data(Qt::AccessibleTextRole).toString(),
      FormatLanguageText(GetLanguage().GetText('E', 134), {QStringLiteral("Cole Kim, 2011"), 2}));

  List.SetCurrentRow(1);
  EXPECT_EQ(List.SelectedPerson(), List.PersonAt(1));
  // Giving the model the same club again still clears the selection.
  Model.SetClub(&club);
  EXPECT_EQ(List.SelectedPerson(), nullptr);
  Model.SetClub(nullptr);
  EXPECT_EQ(List.RowCount(), 0);
  EXPECT_EQ(List.PersonAt(0), nullptr);
}

// The rows follow the session's changes, their undo and the meet's close: a deleted person
// is never read again, an edit of entries keeps the row selected.
TEST_F(PersonList, RowsFollowTheSession)
{
  TAqnObject &club = ShowClub({"Cole", "Adam", "Berg"});
  QSignalSpy selection(&List, &TPersonListBox::SelectionChanged);
  List.SetCurrentRow(2);
  TAqnObject *cole = List.SelectedPerson();
  ASSERT_NE(cole, nullptr);
  // The lambda removes all of Cole's entries and returns true, so the edit is kept; afterwards
  // Cole is still selected and his count drops to 0.
  EXPECT_TRUE(Session.EditEntries(club, *cole, [cole] {
    cole->DeleteChild(aqtENTRIES);
    return true;
  }));
  EXPECT_EQ(List.SelectedPerson(), cole);
  EXPECT_EQ(Model.index(2).data(TPersonListModel::EntryCountRole).toInt(), 0);

  // Deleting Adam in row 0 clears the selection, even though the selected Cole remains in the
  // list.
  Session.DeletePerson(club, *List.PersonAt(0));
  EXPECT_EQ(List.RowTexts(), QStringList({"Berg Kim, 2011", "Cole Kim, 2011"}));
  EXPECT_EQ(List.SelectedPerson(), nullptr);
  EXPECT_GT(selection.count(), 0);
  // Undo runs last-in first-out: this reverses the deletion, and the next Undo restores Cole's
  // entries.
  Session.UndoStack().Undo(); // the entries come back with the person
  EXPECT_EQ(List.RowCount(), 3);
  EXPECT_EQ(List.PersonAt(0)->GetText(aqtNAME), QStringLiteral("Adam"));
  Session.UndoStack().Undo();
  EXPECT_EQ(Model.index(2).data(TPersonListModel::EntryCountRole).toInt(), 2);

  Session.Close();
  EXPECT_EQ(Model.Club(), nullptr);
  EXPECT_EQ(List.RowCount(), 0);
}

TEST_F(PersonList, ColumnsFollowTheWidth)
{
  struct Case
  {
    int Width;
    int Columns;
  };
  // Every width from 249 to 499 gives 0 columns, 500 gives 2 and 760 gives 3; wrapping is on only
  // with more than one column.
  for (const Case &c : {Case{249, 0}, Case{250, 0}, Case{499, 0}, Case{500, 2}, Case{760, 3}}) {
    List.resize(c.Width, 200);
    List.SetColumnsForWidth();
    EXPECT_EQ(List.Columns(), c.Columns) << c.Width;
    EXPECT_EQ(List.isWrapping(), c.Columns > 1) << c.Width;
  }
}

TEST_F(PersonList, ManyRowsFlowDownThenIntoTheNextColumn)
{
  Show(520, 120);
  ASSERT_EQ(List.Columns(), 2);
  QStringList surnames;
  // Two-digit zero padding makes the names sort in numeric order, so row 39 is Person39.
  for (int i = 0; i < 40; ++i)
    surnames << QStringLiteral("Person%1").arg(i, 2, 10, QLatin1Char('0'));
  ShowClub(surnames);
  QApplication::processEvents();
  const QRect first = RowRect(0);
  const QRect second = RowRect(1);
  EXPECT_EQ(second.left(), first.left());
  EXPECT_GT(second.top(), first.top());
  EXPECT_EQ(first.width(), List.ColumnWidth());
  // Forty rows cannot fit in 120 pixels of height, so the last row must sit at least one column
  // width to the right.
  EXPECT_GE(RowRect(39).left(), first.left() + List.ColumnWidth());
}

TEST_F(PersonList, EntryCountAreaIsTheLast26PixelsOfAColumn)
{
  struct Case
  {
    int Width;
    int ColumnsFromLeft; // whole columns before the point
    int FromRightEdge;   // distance to that column's right edge
    TPersonListArea Area;
  };
  const Case cases[] = {
      {300, 0, 25, TPersonListArea::EntryCount}, {300, 0, 26, TPersonListArea::Person},
      {300, 0, 200, TPersonListArea::Person},    {600, 0, 10, TPersonListArea::EntryCount},
      {600, 1, 10, TPersonListArea::EntryCount}, {600, 1, 100, TPersonListArea::Person},
      {900, 2, 1, TPersonListArea::EntryCount},  {900, 1, 27, TPersonListArea::Person},
  };
  for (const Case &c : cases) {
    List.resize(c.Width, 200);
    List.SetColumnsForWidth();
    // The point lies FromRightEdge pixels left of the end of column ColumnsFromLeft+1. For
    // example, width 600 with case {1, 10} gives x = 2*ColumnWidth-10. A distance of 25 falls in
    // the count area and 26 does not.
    const int x = (c.ColumnsFromLeft + 1) * List.ColumnWidth() - c.FromRightEdge;
    EXPECT_EQ(List.AreaAt(QPoint(x, 5)), c.Area) << c.Width << " " << x;
  }
}

TEST_F(PersonList, DoubleClickAndEnterReportTheArea)
{
  ShowClub({"Adam", "Berg", "Cole"});
  Show(300, 200);
  QSignalSpy spy(&List, &TPersonListBox::ActivatedAt);
  const QRect row = RowRect(1);
  QTest::mouseDClick(List.viewport(), Qt::LeftButton, {},
                     QPoint(row.right() - 5, row.center().y()));
  QTest::mouseDClick(List.viewport(), Qt::LeftButton, {},
                     QPoint(row.left() + 20, row.center().y()));
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).value<TPersonListArea>(), TPersonListArea::EntryCount);
  EXPECT_EQ(spy.at(1).at(0).value<TPersonListArea>(), TPersonListArea::Person);

  // Enter acts at the mouse position and is consumed (the current row stays).
  List.SetCurrentRow(1);
  // Enter reports the area under the mouse cursor, not the current row, so the cursor is moved
  // before each key.
  QCursor::setPos(List.viewport()->mapToGlobal(QPoint(row.right() - 3, row.center().y())));
  QTest::keyClick(&List, Qt::Key_Return);
  QCursor::setPos(List.viewport()->mapToGlobal(QPoint(row.left() + 20, row.center().y())));
  QTest::keyClick(&List, Qt::Key_Enter);
  ASSERT_EQ(spy.count(), 4);
  EXPECT_EQ(spy.at(2).at(0).value<TPersonListArea>(), TPersonListArea::EntryCount);
  EXPECT_EQ(spy.at(3).at(0).value<TPersonListArea>(), TPersonListArea::Person);
  EXPECT_EQ(List.CurrentRow(), 1);
}

TEST_F(PersonList, DrawsTheEntryCountAtTheRightOfTheRow)
{
  Show(300, 200);
  ShowClub({"Adam", "Berg"});
  QApplication::processEvents();
  EXPECT_GT(DarkPixelsAtRightOfRow0(), 5);
}

// A name longer than its column stops before the entry count, also where the count is wider
// than the nominal 30 pixels (a larger font): the count's strip looks the same as beside a
// short name.
TEST_F(PersonList, LongNameNeverRunsIntoTheEntryCount)
{
  QFont font = List.font();
  // Doubling the font makes "( 2 )" wider than the nominal 30 pixels, which is checked below.
  font.setPointSize(font.pointSize() * 2);
  List.setFont(font);
  Show(300, 200);
  const auto countStrip = [&](const QString &surname) {
    ShowClub({surname, QStringLiteral("Berg")});
    QApplication::processEvents();
    const QImage image = Rendered();
    // RowOf finds the first surname's row, since sorting may move it.
    const int row = Model.RowOf(*Model.Club()->Members(aqtPERSONS).begin());
    const QRect rect = RowRect(row).translated(List.viewport()->pos());
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("( 2 )")) + 3;
    // The strip is the count's width plus 3, copied one pixel wider so that it ends at the row's
    // right edge.
    return image.copy(rect.right() - width, rect.top(), width + 1, rect.height());
  };
  const QImage beside = countStrip(QStringLiteral("A"));
  ASSERT_GT(QFontMetrics(font).horizontalAdvance(QStringLiteral("( 2 )")), 30);
  // Pixel-equal strips mean that none of the long name's glyphs reach the count area.
  EXPECT_EQ(countStrip(QString(200, QLatin1Char('W'))), beside);
}

} // namespace
