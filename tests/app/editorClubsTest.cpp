// The club and person commands of the main window on a small meet.
#include "tests/app/editorTestSupport.h"

#include "app/dialogs/person.h"
#include "app/shared/editorTexts.h"
#include "app/window/personList.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkEdit.h"

#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>

namespace {

using EditorClubs = EditorTest;

// PID of every POSITION of the club's relay entries.
QList<int> PositionIds(const TAqnObject &club)
{
  // Walks relays, then their entries, then each entry's positions, collecting each PID in that
  // order; a PID used on several legs appears once per position.
  QList<int> ids;
  for (const TAqnObject *relay : club.Members(aqtRELAYS))
    for (const TAqnObject *entry : relay->Members(aqtENTRIES))
      for (const TAqnObject *position : entry->Members(aqtPOSITIONS))
        ids.append(position->GetInt(aqtPID));
  return ids;
}

// Sums the ENTRIES of each relay of the club; a relay with no entries adds 0.
int RelayEntryCount(const TAqnObject &club)
{
  int count = 0;
  for (const TAqnObject *relay : club.Members(aqtRELAYS))
    count += relay->Members(aqtENTRIES).Count();
  return count;
}

// The club box shows name, a comma, two blanks and the code; the person list is sorted by surname,
// not by file order.
TEST_F(EditorClubs, ClubListAndSortedPersonsWithRelayInfo)
{
  TFEditor &editor = StartWith("totals.aqe");
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->Items(),
            QStringList{QStringLiteral("SC Alpha,  ALP")});
  ASSERT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 2);
  // Sorted by surname: the file lists Zeller first.
  EXPECT_TRUE(Child<TPersonListBox>(editor, "LBPersons")
                  ->RowText(0)
                  .startsWith(QStringLiteral("Adam Berta")));
  EXPECT_TRUE(Child<TPersonListBox>(editor, "LBPersons")
                  ->RowText(1)
                  .startsWith(QStringLiteral("Zeller Anna")));
  EXPECT_EQ(SelectedPerson(editor), nullptr);
  // The relay info label is built by RelayInfoText for the selected club, and this meet gives it a
  // non-empty text.
  EXPECT_EQ(Child<QLabel>(editor, "lblRelayInfo")->text(), RelayInfoText(SelectedClub(editor)));
  EXPECT_FALSE(Child<QLabel>(editor, "lblRelayInfo")->text().isEmpty());
}

// Deleting a person takes out only the relay positions that name that person's id; the relay entry
// itself is kept.
TEST_F(EditorClubs, DeletingAPersonTakesItOutOfTheRelayPositions)
{
  TFEditor &editor = StartWith("totals.aqe");
  TAqnObject *club = SelectedClub(editor);
  // Worked case: positions {4, 9}; deleting person 4 leaves {9}, and the entry count stays 1.
  ASSERT_EQ(PositionIds(*club), (QList<int>{4, 9}));
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(1); // Zeller Anna, id 4
  ASSERT_EQ(SelectedPerson(editor)->Id, 4);
  Child<QAction>(editor, "ActDeletePerson")->trigger();
  EXPECT_EQ(PositionIds(*club), QList<int>{9});
  EXPECT_EQ(RelayEntryCount(*club), 1); // the relay entry stays
  EXPECT_EQ(editor.Document().PersonById(0, 4), nullptr);
  ASSERT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 1);
  // Row 1 was selected and only row 0 remains, so the selection moves to the new last row.
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->CurrentRow(),
            0); // the last row, as the index is gone
  EXPECT_TRUE(editor.Session().IsModified());
  // Anna's two entries went with her.
  EXPECT_EQ(Child<QLabel>(editor, "LEEntries")->text(), QStringLiteral("-"));
  // The person delete asks no question, unlike the club delete below.
  EXPECT_TRUE(Shown().isEmpty()); // no question asked
}

TEST_F(EditorClubs, DeletingTheOnlyClubDisablesThePersonCommands)
{
  TFEditor &editor = StartWith("totals.aqe");
  // Answered no, nothing changes.
  TGvkDialogScript::AnswerNo();
  Child<QAction>(editor, "ActDeleteClub")->trigger();
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 1);
  EXPECT_FALSE(editor.Session().IsModified());
  ASSERT_EQ(Shown().size(), 1);
  // The question shows the club name on its own line, above message 43.
  EXPECT_EQ(Shown().first(), QStringLiteral("SC Alpha\n") + E(43));

  // With Yes, the club and its persons go, and the person ids 4 and 9 no longer resolve.
  TGvkDialogScript::AnswerYes();
  Child<QAction>(editor, "ActDeleteClub")->trigger();
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 0);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 0);
  EXPECT_EQ(SelectedClub(editor), nullptr);
  EXPECT_TRUE(editor.Session().IsModified());
  // With no club selected, each of these commands is disabled.
  for (QAction *action :
       {Child<QAction>(editor, "ActNewPerson"), Child<QAction>(editor, "ActPickPerson"),
        Child<QAction>(editor, "ActEditPerson"), Child<QAction>(editor, "ActDeletePerson"),
        Child<QAction>(editor, "ActEditEntries"), Child<QAction>(editor, "ActEditClub"),
        Child<QAction>(editor, "ActDeleteClub"), Child<QAction>(editor, "ActEditRelay")})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_TRUE(Child<QLabel>(editor, "lblRelayInfo")->text().isEmpty());
  EXPECT_EQ(Child<QLabel>(editor, "LTotal")->text(), QStringLiteral("-"));
  EXPECT_EQ(editor.Document().PersonById(0, 4), nullptr);
  EXPECT_EQ(editor.Document().PersonById(0, 9), nullptr);
}

TEST_F(EditorClubs, CancelledNewClubAndPersonLeaveNothingBehind)
{
  TFEditor &editor = StartWith("totals.aqe");
  // Club count taken from the collection holding the selected club, to compare after the cancelled
  // New Club.
  const int clubs = TAqnMembers(*SelectedClub(editor)->Parent()).Count();
  // Cancels the next form, so New Club is left without OK.
  CancelNextForms(1);
  Child<QAction>(editor, "ActNewClub")->trigger();
  EXPECT_EQ(TAqnMembers(*SelectedClub(editor)->Parent()).Count(), clubs);
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), clubs);

  TAqnAbstractObject *persons = &SelectedClub(editor)->ChildCollection(aqtPERSONS);
  CancelNextForms(1);
  Child<QAction>(editor, "ActNewPerson")->trigger();
  // The cancelled New Person leaves the two persons of the file and no change flag.
  EXPECT_EQ(TAqnMembers(*persons).Count(), 2);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 2);
  EXPECT_FALSE(editor.Session().IsModified());

  // An accepted person after it still gets the next free id (highest so far 9).
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &dialog = dynamic_cast<TFPerson &>(form);
    // The birth date is typed as eight digits, day, month, year; the person dialog stores it as
    // year, month, day.
    const std::pair<TGvkEdit *, const char *> typed[] = {{dialog.NameEdit(), "Muster"},
                                                         {dialog.FirstNameEdit(), "Eva"},
                                                         {dialog.BirthdateEdit(), "01052012"}};
    for (const auto &[edit, text] : typed) {
      edit->setFocus();
      edit->selectAll();
      QTest::keyClick(edit, Qt::Key_Delete);
      QTest::keyClicks(edit, QString::fromLatin1(text));
    }
    QRadioButton *female = dialog.GenderGroup()->ItemButton(1);
    // Clicked at x 6, on the radio mark, because the button's middle may lie beyond the part that
    // takes clicks.
    QTest::mouseClick(female, Qt::LeftButton, {}, QPoint(6, female->height() / 2));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
    return dialog.result();
  });
  Child<QAction>(editor, "ActNewPerson")->trigger();
  const TAqnObject *person = SelectedPerson(editor);
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->GetText(aqtNAME), QStringLiteral("Muster"));
  // The highest id so far was 9, so the new person gets 10.
  EXPECT_EQ(person->Id, 10);
  // Sorted by surname, the new person lands between the other two, at row 1.
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->CurrentRow(), 1); // Adam, Muster, Zeller
}

// With nothing left in the base data to pick, a pick changes nothing and says why.
TEST_F(EditorClubs, PickCommandsWithNothingToPickChangeNothingAndSayWhy)
{
  TFEditor &editor = StartWith("totals.aqe");
  // Both pick commands run with nothing left to pick: no pick list is created, the club and person
  // lists keep their counts, and text 108 of group E is shown, field 1 then field 2.
  Child<QAction>(editor, "ActPickClub")->trigger();
  Child<QAction>(editor, "ActPickPerson")->trigger();
  EXPECT_EQ(editor.findChild<TGvkLookupListbox *>(QStringLiteral("PickList")), nullptr);
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 1);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 2);
  EXPECT_EQ(Shown(),
            (QStringList{GetLanguage().GetText('E', 108, 1), GetLanguage().GetText('E', 108, 2)}));
  EXPECT_FALSE(Shown().first().isEmpty());
}

TEST_F(EditorClubs, DoubleClickAreasRouteToEntriesOrPerson)
{
  TFEditor &editor = StartWith("totals.aqe");
  QSignalSpy entries(Child<QAction>(editor, "ActEditEntries"), &QAction::triggered);
  QSignalSpy person(Child<QAction>(editor, "ActEditPerson"), &QAction::triggered);
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  // Two forms are cancelled, in the order the double clicks open them.
  CancelNextForms(2); // the entries dialog, then the person dialog
  QWidget *rows = Child<TPersonListBox>(editor, "LBPersons")->viewport();
  const QRect row =
      Child<TPersonListBox>(editor, "LBPersons")
          ->visualRect(Child<TPersonListBox>(editor, "LBPersons")->model()->index(0, 0));
  // 10 pixels inside the right edge lies on the entry count and triggers the entries command; 20
  // pixels in from the left lies on the name and triggers the person command.
  QTest::mouseDClick(rows, Qt::LeftButton, {}, QPoint(row.right() - 10, row.center().y()));
  EXPECT_EQ(entries.count(), 1);
  EXPECT_EQ(person.count(), 0);
  QTest::mouseDClick(rows, Qt::LeftButton, {}, QPoint(row.left() + 20, row.center().y()));
  EXPECT_EQ(entries.count(), 1);
  EXPECT_EQ(person.count(), 1);
  // Nothing accepted, nothing changed.
  EXPECT_FALSE(editor.Session().IsModified());
}

TEST_F(EditorClubs, EnterOnTheClubListEditsTheClub)
{
  TFEditor &editor = StartWith("totals.aqe");
  QSignalSpy edit(Child<QAction>(editor, "ActEditClub"), &QAction::triggered);
  CancelNextForms(1);
  // Return on the club box triggers the club edit command.
  QTest::keyClick(Child<TGvkComboBox>(editor, "CBClubs"), Qt::Key_Return);
  EXPECT_EQ(edit.count(), 1);
}

TEST_F(EditorClubs, RelayCommandDropsAnEmptyRelayCollection)
{
  TFEditor &editor = StartWith("nofees.aqe");
  TAqnObject *club = SelectedClub(editor);
  // This meet's club has no relay collection before the command.
  ASSERT_FALSE(club->HasChild(aqtRELAYS));
  CancelNextForms(1);
  Child<QAction>(editor, "ActEditRelay")->trigger();
  // Opening the relay dialog and cancelling it must not leave an empty RELAYS child, and the info
  // label shows message 19.
  EXPECT_FALSE(club->HasChild(aqtRELAYS));
  EXPECT_EQ(Child<QLabel>(editor, "lblRelayInfo")->text(), E(19));
}

} // namespace

namespace {

// The dialogs show the tip of their field on the main window's tip panel.
TEST_F(EditorClubs, TheDialogsShowTheirTipsOnTheWindowsTipPanel)
{
  TFEditor &editor = StartWith("totals.aqe");
  QString tip;
  TGvkDialogScript::AnswerForm([&](TGvkForm &) {
    // Read inside the answer, while the dialog is still open, because the tip panel shows the tip
    // of the dialog's field.
    tip = Child<QLabel>(editor, "LTips")->text();
    return mrCancel;
  });
  Child<QAction>(editor, "ActNewClub")->trigger();
  // Tip 7 matches the tip the club dialog sends in its own test.
  EXPECT_EQ(tip, E(7));
}

} // namespace

namespace {

// Columns of the row that hold a dark pixel.
QList<bool> InkColumns(const QImage &image, const QRect &row)
{
  // One flag per pixel column of the row, index 0 being row.left(); a column counts as ink once
  // any pixel in it has a gray value under 160.
  QList<bool> ink;
  for (int x = row.left(); x <= row.right(); ++x) {
    bool dark = false;
    for (int y = row.top(); y <= row.bottom() && !dark; ++y)
      dark = qGray(image.pixel(x, y)) < 160;
    ink.append(dark);
  }
  return ink;
}

} // namespace

// A name too long for its column ends well before the person's entry count ("...2009( 2 )"
// read as one word), in both languages after a live switch of the screen language.
TEST_F(EditorClubs, LongNamesStayClearOfTheirEntryCountsAfterALanguageSwitch)
{
  TFEditor &editor = StartWith("totals.aqe");
  TAqnObject *zeller = nullptr;
  for (TAqnObject *person : SelectedClub(editor)->Members(aqtPERSONS))
    if (person->GetText(aqtNAME) == QStringLiteral("Zeller"))
      zeller = person;
  ASSERT_NE(zeller, nullptr);
  // A surname far wider than the name column, so the name has to be cut short before the count.
  zeller->SetText(aqtNAME, QStringLiteral("Zeller-Wunderlich-Oberhausen-Mecklenburg-Vorpommern"));
  zeller->SetText(aqtYOB, QStringLiteral("2009"));
  // Activating the club box reloads the person list with the changed data.
  Activate(Child<TGvkComboBox>(editor, "CBClubs"));
  // The screen language in use, restored at the end.
  const int before = GetLanguage().Language();
  for (const int language : {TFEditor::GermanLanguage, TFEditor::EnglishLanguage}) {
    SCOPED_TRACE(language);
    ASSERT_TRUE(GetLanguage().LoadLanguage(language, true));
    for (const int width : {780, 560}) {
      SCOPED_TRACE(width);
      editor.resize(width, 500);
      // Gives the resize time to lay out and paint the list before it is rendered.
      QTest::qWait(20);
      TPersonListBox &list = *Child<TPersonListBox>(editor, "LBPersons");
      QImage image(list.viewport()->size(), QImage::Format_RGB32);
      // White background, so that only painted text reads as ink.
      image.fill(Qt::white);
      list.viewport()->render(&image);
      const QFontMetrics metrics(list.font());
      // Width of a two-digit count and of one blank in the list's font, for the gap check below.
      const int count = metrics.horizontalAdvance(QStringLiteral("( 2 )"));
      const int blank = metrics.horizontalAdvance(QLatin1Char(' '));
      for (int row = 0; row < list.RowCount(); ++row) {
        const QRect rect = list.visualRect(list.model()->index(row, 0));
        const QList<bool> ink = InkColumns(image, rect);
        // The count: the last inked columns; the name: what is inked before it.
        int end = int(ink.size()) - 1;
        while (end >= 0 && !ink[end])
          --end;
        const int countLeft = end - count;
        int nameRight = countLeft;
        // Rounding can make the count start left of countLeft; its inked columns are skipped
        // before the gap is measured.
        while (nameRight >= 0 && ink[nameRight])
          --nameRight; // the count's own first column(s)
        while (nameRight >= 0 && !ink[nameRight])
          --nameRight;
        // The name must have left some ink left of the count.
        ASSERT_GE(nameRight, 0) << list.RowText(row).toStdString();
        // Two blanks are kept free; the glyphs' own margins may take a pixel of them.
        EXPECT_GT(countLeft - nameRight, blank + 2) << list.RowText(row).toStdString();
      }
    }
  }
  // Restores the language saved before the loop.
  GetLanguage().LoadLanguage(before, true);
}
