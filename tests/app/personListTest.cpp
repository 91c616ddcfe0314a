#include "app/window/personList.h"
#include "app/shared/editorTexts.h"
#include "format/aqnElements.h"

#include <QApplication>
#include <QCursor>
#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>

namespace {

// Three persons; the first has two entries.
std::unique_ptr<TAqnCollection> ThreePersons()
{
  auto persons = std::make_unique<TAqnCollection>(aqtPERSONS);
  const char *names[] = {"Adam", "Berg", "Cole"};
  for (const char *name : names) {
    TAqnObject *person = persons->AddNew();
    person->SetText(aqtNAME, QString::fromLatin1(name));
    person->SetText(aqtFNAME, QStringLiteral("Kim"));
    person->SetText(aqtYOB, QStringLiteral("2011"));
  }
  auto *entries = static_cast<TAqnObject *>(persons->Items(0))
                      ->Add(std::make_unique<TAqnCollection>(aqtENTRIES));
  entries->AddNew();
  entries->AddNew();
  return persons;
}

class PersonList : public ::testing::Test
{
protected:
  void Show(int width, int height)
  {
    List.resize(width, height);
    List.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&List));
    QApplication::processEvents();
  }

  // Dark pixels of a rendered strip of row 0: its last 30 pixels.
  int DarkPixelsAtRightOfRow0()
  {
    QImage image(List.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    List.render(&image);
    const QRect row = List.visualItemRect(List.item(0)).translated(List.viewport()->pos());
    int dark = 0;
    for (int y = row.top(); y <= row.bottom(); ++y)
      for (int x = row.right() - 29; x <= row.right(); ++x)
        dark += qGray(image.pixel(x, y)) < 128 ? 1 : 0;
    return dark;
  }

  TPersonListBox List;
};

TEST_F(PersonList, RowsAreThePersonTextsWithNoneSelected)
{
  std::unique_ptr<TAqnCollection> persons = ThreePersons();
  List.SetItemIndex(0);
  List.SetPersons(persons.get());
  EXPECT_EQ(List.Items(), PersonTexts(*persons));
  EXPECT_EQ(List.ItemIndex(), -1);
  EXPECT_TRUE(List.selectedItems().isEmpty());
  EXPECT_EQ(List.PersonAt(2), persons->Items(2));
  EXPECT_EQ(List.PersonAt(3), nullptr);
  List.SetPersons(nullptr);
  EXPECT_EQ(List.count(), 0);
  EXPECT_EQ(List.PersonAt(0), nullptr);
}

TEST_F(PersonList, ColumnsFollowTheWidth)
{
  struct Case
  {
    int Width;
    int Columns;
  };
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
  QStringList rows;
  for (int i = 0; i < 40; ++i)
    rows << QStringLiteral("Person %1").arg(i);
  List.SetItems(rows);
  QApplication::processEvents();
  const QRect first = List.visualItemRect(List.item(0));
  const QRect second = List.visualItemRect(List.item(1));
  EXPECT_EQ(second.left(), first.left());
  EXPECT_GT(second.top(), first.top());
  EXPECT_EQ(first.width(), List.ColumnWidth());
  const QRect last = List.visualItemRect(List.item(39));
  EXPECT_GE(last.left(), first.left() + List.ColumnWidth());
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
    const int x = (c.ColumnsFromLeft + 1) * List.ColumnWidth() - c.FromRightEdge;
    EXPECT_EQ(List.AreaAt(QPoint(x, 5)), c.Area) << c.Width << " " << x;
  }
}

TEST_F(PersonList, DoubleClickAndEnterReportTheArea)
{
  std::unique_ptr<TAqnCollection> persons = ThreePersons();
  Show(300, 200);
  List.SetPersons(persons.get());
  QSignalSpy spy(&List, &TPersonListBox::ActivatedAt);
  const QRect row = List.visualItemRect(List.item(1));
  QTest::mouseDClick(List.viewport(), Qt::LeftButton, {},
                     QPoint(row.right() - 5, row.center().y()));
  QTest::mouseDClick(List.viewport(), Qt::LeftButton, {},
                     QPoint(row.left() + 20, row.center().y()));
  ASSERT_EQ(spy.count(), 2);
  EXPECT_EQ(spy.at(0).at(0).value<TPersonListArea>(), TPersonListArea::EntryCount);
  EXPECT_EQ(spy.at(1).at(0).value<TPersonListArea>(), TPersonListArea::Person);

  // Enter acts at the mouse position and is consumed (the current row stays).
  List.setCurrentRow(1);
  QCursor::setPos(List.viewport()->mapToGlobal(QPoint(row.right() - 3, row.center().y())));
  QTest::keyClick(&List, Qt::Key_Return);
  QCursor::setPos(List.viewport()->mapToGlobal(QPoint(row.left() + 20, row.center().y())));
  QTest::keyClick(&List, Qt::Key_Enter);
  ASSERT_EQ(spy.count(), 4);
  EXPECT_EQ(spy.at(2).at(0).value<TPersonListArea>(), TPersonListArea::EntryCount);
  EXPECT_EQ(spy.at(3).at(0).value<TPersonListArea>(), TPersonListArea::Person);
  EXPECT_EQ(List.currentRow(), 1);
}

TEST_F(PersonList, DrawsTheEntryCountAtTheRightOfTheRow)
{
  std::unique_ptr<TAqnCollection> persons = ThreePersons();
  Show(300, 200);
  // Plain rows without persons leave the right end empty.
  List.SetItems({QStringLiteral("Adam Kim"), QStringLiteral("Berg Kim")});
  QApplication::processEvents();
  EXPECT_EQ(DarkPixelsAtRightOfRow0(), 0);

  List.SetPersons(persons.get());
  QApplication::processEvents();
  EXPECT_GT(DarkPixelsAtRightOfRow0(), 5);

  // A long text is cut before the count area instead of running through it.
  List.SetPersons(nullptr);
  List.SetItems({QString(200, QLatin1Char('W'))});
  QApplication::processEvents();
  EXPECT_EQ(DarkPixelsAtRightOfRow0(), 0);
}

// A name longer than its column stops before the entry count, also where the count is wider
// than the nominal 30 pixels (a larger font): the count's strip looks the same as beside a
// short name.
TEST_F(PersonList, LongNameNeverRunsIntoTheEntryCount)
{
  std::unique_ptr<TAqnCollection> persons = ThreePersons();
  QFont font = List.font();
  font.setPointSize(font.pointSize() * 2);
  List.setFont(font);
  Show(300, 200);
  auto *first = static_cast<TAqnObject *>(persons->Items(0));
  const auto countStrip = [&](const QString &surname) {
    first->SetText(aqtNAME, surname);
    List.SetPersons(persons.get());
    QApplication::processEvents();
    QImage image(List.size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    List.render(&image);
    const QRect row = List.visualItemRect(List.item(0)).translated(List.viewport()->pos());
    const int width = QFontMetrics(font).horizontalAdvance(QStringLiteral("( 2 )")) + 3;
    return image.copy(row.right() - width, row.top(), width + 1, row.height());
  };
  const QImage beside = countStrip(QStringLiteral("A"));
  ASSERT_GT(QFontMetrics(font).horizontalAdvance(QStringLiteral("( 2 )")), 30);
  EXPECT_EQ(countStrip(QString(200, QLatin1Char('W'))), beside);
}

} // namespace
