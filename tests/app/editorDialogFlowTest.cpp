// The club, person, entries and relay dialogs opened through the main window's commands and
// typed into with QTest, and what the window shows afterwards; a meet edited this way is saved
// with the window's save command and read back by the command line program.
#include "tests/app/editorTestSupport.h"

#include "app/dialogs/club.h"
#include "app/dialogs/entry.h"
#include "app/dialogs/person.h"
#include "app/dialogs/position.h"
#include "app/dialogs/relay.h"
#include "app/shared/editorTexts.h"
#include "app/window/personList.h"
#include "format/aqnTotals.h"
#include "format/aqnWriter.h"
#include "format/entryRules.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkEdit.h"
#include "tests/app/entryMeet.h"

#include <QComboBox>
#include <QBuffer>
#include <QFile>
#include <QLocale>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using namespace EntryMeet;

// The meet of the entry tests with fees on two individual events and on the 4 x 50 medley,
// and a contact for the club.
QByteArray MeetWithFees()
{
  QByteArray text = MeetText();
  text.replace("<NATION>GER</NATION>",
               "<NATION>GER</NATION><CONTACT><NAME>Meyer</NAME><FNAME>Heike</FNAME></CONTACT>");
  const auto addFee = [&text](const char *event, const char *fee) {
    const QByteArray start = QByteArray("<EVENT id=\"") + event + "\">";
    const qsizetype at = text.indexOf(start);
    ASSERT_GE(at, 0) << event;
    text.insert(at + start.size(), QByteArray("<FEE currency=\"EUR\">") + fee + "</FEE>");
  };
  addFee("2", "600");
  addFee("9", "650");
  addFee("7", "1500");
  return text;
}

// Replaces what the edit holds by keys typed as a person would.
void Type(TGvkEdit *edit, const QString &text)
{
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClick(edit, Qt::Key_Home);
  QTest::keyClicks(edit, text);
}

// A click on the radio button's mark, where a person clicks (its middle may lie beyond the
// caption, outside the part that takes clicks).
void Click(QRadioButton *button)
{
  QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

// The next form of class TForm is played by user, who leaves it by its buttons or keys; the
// form's result is the answer.
template <class TForm, class TUser> void Answer(TUser user)
{
  TGvkDialogScript::AnswerForm([user](TGvkForm &form) {
    auto *dialog = dynamic_cast<TForm *>(&form);
    EXPECT_NE(dialog, nullptr) << form.metaObject()->className();
    if (!dialog)
      return mrCancel;
    dialog->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(dialog));
    user(*dialog);
    QApplication::processEvents();
    return dialog->result();
  });
}

QString DecimalPoint()
{
  const QString point = QLocale::system().decimalPoint();
  return point.isEmpty() ? QStringLiteral(".") : point;
}

// Everything the window shows of the meet, and the meet as it would be saved.
struct TWindowState
{
  QByteArray Saved;
  QStringList Clubs;
  QStringList Persons; // row text and entry count
  QStringList Totals;
  QString RelayInfo;
  bool SaveEnabled = false;
  bool operator==(const TWindowState &) const = default;
};

TWindowState StateOf(TFEditor &editor)
{
  TWindowState state;
  QBuffer buffer(&state.Saved);
  buffer.open(QIODevice::WriteOnly);
  SaveAquonFile(*editor.Document().Root(), buffer, QStringLiteral("meet.aqe"));
  state.Clubs = Child<TGvkComboBox>(editor, "CBClubs")->Items();
  for (int row = 0; row < Child<TPersonListBox>(editor, "LBPersons")->RowCount(); ++row)
    state.Persons << Child<TPersonListBox>(editor, "LBPersons")->RowText(row) + QLatin1Char(' ') +
                         EntryCountText(*Child<TPersonListBox>(editor, "LBPersons")->PersonAt(row));
  for (const QLabel *label : {Child<QLabel>(editor, "LEEntries"), Child<QLabel>(editor, "LEFee"),
                              Child<QLabel>(editor, "LSEntries"), Child<QLabel>(editor, "LSFee"),
                              Child<QLabel>(editor, "LTotal")})
    state.Totals << label->text();
  state.RelayInfo = Child<QLabel>(editor, "lblRelayInfo")->text();
  state.SaveEnabled = editor.Session().IsModified();
  return state;
}

void PrintTo(const TWindowState &state, std::ostream *os)
{
  *os << state.Clubs.join('|').toStdString() << " / " << state.Persons.join('|').toStdString()
      << " / " << state.Totals.join('|').toStdString() << " / " << state.RelayInfo.toStdString()
      << " / save " << state.SaveEnabled;
}

class EditorDialogFlow : public EditorTest
{
protected:
  TFEditor &StartWithMeet()
  {
    const QString path = Scratch.filePath(QStringLiteral("herbst.aqe"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(MeetWithFees());
    file.close();
    TFEditor &editor = Start();
    Child<TGvkPageControl>(editor, "PgcMain")
        ->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
    EXPECT_TRUE(editor.OpenFile(path));
    return editor;
  }

  static int RowOf(const TFEditor &editor, int personId)
  {
    for (int row = 0; row < Child<TPersonListBox>(editor, "LBPersons")->RowCount(); ++row)
      if (auto *person = dynamic_cast<const TAqnObject *>(
              Child<TPersonListBox>(editor, "LBPersons")->PersonAt(row));
          person && person->Id == personId)
        return row;
    return -1;
  }

  // A double click on the person's row, on its name or on its entry count.
  static void DoubleClick(TFEditor &editor, int personId, TPersonListArea area)
  {
    const int row = RowOf(editor, personId);
    ASSERT_GE(row, 0) << personId;
    const QRect rect =
        Child<TPersonListBox>(editor, "LBPersons")
            ->visualRect(Child<TPersonListBox>(editor, "LBPersons")->model()->index(row, 0));
    const QPoint at(area == TPersonListArea::EntryCount ? rect.right() - 10 : rect.left() + 20,
                    rect.center().y());
    QTest::mouseDClick(Child<TPersonListBox>(editor, "LBPersons")->viewport(), Qt::LeftButton, {},
                       at);
  }

  static void SelectPerson(TFEditor &editor, int personId)
  {
    Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(RowOf(editor, personId));
    ASSERT_NE(SelectedPerson(editor), nullptr);
  }

  static QString Totals(int individual, const char *fee, int relays, const char *relayFee,
                        const char *total)
  {
    const auto amount = [](const char *text) {
      return QString::fromLatin1(text).replace(QLatin1Char('.'), DecimalPoint());
    };
    return QStringList{TAqnTotals::CountText(individual), amount(fee),
                       TAqnTotals::CountText(relays), amount(relayFee), amount(total)}
        .join(QLatin1Char('|'));
  }

  static QString RelayInfo(int relays, int entries)
  {
    // The text's fields: one relay / several, each with one entry / several.
    const int field = 1 + (relays != 1 ? 2 : 0) + (entries != 1 ? 1 : 0);
    return FormatLanguageText(GetLanguage().GetText('E', 18, field), {relays, entries});
  }

  // A new person typed into the person dialog: Hoffmann Greta, born 12 May 2001, female.
  static void TypeGretaHoffmann(TFPerson &dialog)
  {
    Type(dialog.NameEdit(), QStringLiteral("Hoffmann"));
    Type(dialog.FirstNameEdit(), QStringLiteral("Greta"));
    Type(dialog.BirthdateEdit(), QStringLiteral("12052001"));
    Click(dialog.GenderGroup()->ItemButton(1));
  }

  // Ben's entries as typed into the entries dialog: 1:02.34 in the 100 free and 1:15.40 in
  // the 100 breast (the first and fourth of his rows).
  static void TypeBensTimes(TFEntries &form)
  {
    ASSERT_EQ(form.RowCount(), 4);
    Type(form.TimeEdit(0), QStringLiteral("010234"));
    QTest::keyClick(form.TimeEdit(0), Qt::Key_Return);
    QTest::keyClick(form.TimeEdit(1), Qt::Key_Return);
    QTest::keyClick(form.TimeEdit(2), Qt::Key_Return);
    QTest::keyClicks(form.TimeEdit(3), QStringLiteral("011540"));
  }

  // A women's team 1 in the 4 x 50 medley, 2:18.00, with Dora, Clara and Anna on legs 1 to 3
  // typed into the positions dialog.
  static void TypeMedleyRelay(TfrmRelay &form, const QList<int> &legs)
  {
    Type(form.TeamEdit(), QStringLiteral("1"));
    Click(form.GenderGroup()->ItemButton(1));
    Type(form.EventEdit(), QString::number(Medley4x50));
    Type(form.TimeEdit(), QStringLiteral("021800"));
    Type(form.NameEdit(), QStringLiteral("Neptun & Friends"));
    Answer<TfrmPositions>([legs](TfrmPositions &positions) {
      ASSERT_EQ(positions.LegCount(), 4);
      // Each swimmer chosen by typing the first letters of the name (unique here).
      for (int leg = 1; leg <= int(legs.size()); ++leg) {
        QComboBox *box = positions.LegBox(leg);
        box->setFocus();
        QTest::keyClicks(box, box->itemText(box->findData(legs.at(leg - 1))).left(2));
      }
      QTest::mouseClick(positions.CloseButton(), Qt::LeftButton);
    });
    QTest::mouseClick(form.PersonsButton(), Qt::LeftButton);
  }
};

// (event, time) of each entry of a person.
std::vector<std::pair<int, TChron>> EntriesOf(const TAqnAbstractObject &person)
{
  std::vector<std::pair<int, TChron>> entries;
  for (const TAqnObject *entry : person.Members(aqtENTRIES))
    entries.emplace_back(entry->GetInt(aqtEID), EntryTime(*entry));
  return entries;
}

// (leg, person) of each position of an entry.
std::vector<std::pair<int, int>> LegsOf(const TAqnAbstractObject &entry)
{
  std::vector<std::pair<int, int>> legs;
  for (const TAqnObject *position : entry.Members(aqtPOSITIONS))
    legs.emplace_back(position->GetInt(aqtNUM), position->GetInt(aqtPID));
  return legs;
}

TChron Chron(const char *text)
{
  return TextToChron(QString::fromLatin1(text));
}

// ---- Accepted dialogs

TEST_F(EditorDialogFlow, NewClubTypedInTheDialogBecomesTheSelectedRow)
{
  TFEditor &editor = StartWithMeet();
  Answer<TFClub>([](TFClub &dialog) {
    Type(dialog.ClubNameEdit(), QStringLiteral("SC Delphin Kiel"));
    Type(dialog.CodeEdit(), QStringLiteral("DELK"));
    Type(dialog.ContactNameEdit(), QStringLiteral("Petersen"));
    Type(dialog.FirstNameEdit(), QStringLiteral("Maren"));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  });
  Child<QAction>(editor, "ActNewClub")->trigger();
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->Items(),
            (QStringList{QStringLiteral("SV Neptun Bremen,  NEPT"),
                         QStringLiteral("SC Delphin Kiel,  DELK")}));
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->ItemIndex(), 1);
  ASSERT_NE(SelectedClub(editor), nullptr);
  EXPECT_EQ(SelectedClub(editor)->GetText(aqtNAME), QStringLiteral("SC Delphin Kiel"));
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 0);
  EXPECT_EQ(Child<QLabel>(editor, "lblRelayInfo")->text(), E(19));
  EXPECT_TRUE(editor.Session().IsModified());
  EXPECT_TRUE(Child<QAction>(editor, "ActNewPerson")->isEnabled());
}

TEST_F(EditorDialogFlow, EditedClubNameShowsInItsRow)
{
  TFEditor &editor = StartWithMeet();
  Answer<TFClub>([](TFClub &dialog) {
    EXPECT_EQ(dialog.ClubNameEdit()->Text(), QStringLiteral("SV Neptun Bremen"));
    EXPECT_EQ(dialog.ContactNameEdit()->Text(), QStringLiteral("Meyer"));
    Type(dialog.ClubNameEdit(), QStringLiteral("SV Neptun Bremen 1889"));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  });
  Child<QAction>(editor, "ActEditClub")->trigger();
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->Items(),
            QStringList{QStringLiteral("SV Neptun Bremen 1889,  NEPT")});
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->ItemIndex(), 0);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(),
            5); // the club's persons are still listed
  EXPECT_TRUE(editor.Session().IsModified());
}

TEST_F(EditorDialogFlow, NewPersonGetsTheNextIdAndIsTheSelectedRow)
{
  TFEditor &editor = StartWithMeet();
  Answer<TFPerson>([](TFPerson &dialog) {
    TypeGretaHoffmann(dialog);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  });
  Child<QAction>(editor, "ActNewPerson")->trigger();
  ASSERT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 6);
  const TAqnObject *greta = SelectedPerson(editor);
  ASSERT_NE(greta, nullptr);
  EXPECT_EQ(greta->Id, 106); // the highest id of the meet was 105
  EXPECT_EQ(editor.Document().PersonById(0, 106), greta);
  EXPECT_EQ(greta->GetText(aqtBIRTHDATE), QStringLiteral("20010512"));
  EXPECT_EQ(greta->GetText(aqtSEX), QStringLiteral("F"));
  EXPECT_FALSE(greta->HasChild(aqtNATION)); // the club's
  // Sorted in among the others: Brandt, Hoffmann, Krüger, Meyer, Schulz, Wolf.
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->CurrentRow(), 1);
  EXPECT_TRUE(Child<TPersonListBox>(editor, "LBPersons")
                  ->RowText(1)
                  .startsWith(QStringLiteral("Hoffmann Greta, ")));
  EXPECT_EQ(EntryCountText(*greta), QStringLiteral("( - )"));
  EXPECT_TRUE(editor.Session().IsModified());
  EXPECT_TRUE(Child<QAction>(editor, "ActEditEntries")->isEnabled());
}

TEST_F(EditorDialogFlow, PersonEditedByADoubleClickOnItsNameIsSortedAnew)
{
  TFEditor &editor = StartWithMeet();
  Answer<TFPerson>([](TFPerson &dialog) {
    EXPECT_EQ(dialog.NameEdit()->Text(), QStringLiteral("Brandt"));
    Type(dialog.NameEdit(), QStringLiteral("Zander"));
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  });
  DoubleClick(editor, Emil, TPersonListArea::Person);
  ASSERT_NE(SelectedPerson(editor), nullptr);
  EXPECT_EQ(SelectedPerson(editor)->Id, Emil);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->CurrentRow(), 4);
  EXPECT_TRUE(Child<TPersonListBox>(editor, "LBPersons")
                  ->RowText(4)
                  .startsWith(QStringLiteral("Zander Emil, ")));
  EXPECT_TRUE(editor.Session().IsModified());
}

TEST_F(EditorDialogFlow, EntriesTypedAfterADoubleClickOnTheCountShowInCountAndTotals)
{
  TFEditor &editor = StartWithMeet();
  // Anna's two entries are in the file; the events have no fees.
  ASSERT_EQ(StateOf(editor).Totals.join('|'), Totals(2, "-", 0, "-", "-"));
  Answer<TFEntries>([](TFEntries &form) {
    TypeBensTimes(form);
    QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
  });
  DoubleClick(editor, Ben, TPersonListArea::EntryCount);
  const TAqnObject *ben = editor.Document().PersonById(0, Ben);
  EXPECT_EQ(EntriesOf(*ben), (std::vector<std::pair<int, TChron>>{{Free100Men, Chron("1:02,34")},
                                                                  {Breast100, Chron("1:15,40")}}));
  EXPECT_EQ(
      EntryCountText(*Child<TPersonListBox>(editor, "LBPersons")->PersonAt(RowOf(editor, Ben))),
      QStringLiteral("( 2 )"));
  EXPECT_EQ(StateOf(editor).Totals.join('|'), Totals(4, "12.50", 0, "-", "EUR 12.50"));
  EXPECT_TRUE(editor.Session().IsModified());
}

// A new person whose entries were saved through the person dialog's entries button is kept
// even when the person dialog is then cancelled.
TEST_F(EditorDialogFlow, NewPersonWithEntriesFromTheEntriesButtonStaysWhenCancelled)
{
  TFEditor &editor = StartWithMeet();
  Answer<TFPerson>([](TFPerson &dialog) {
    Type(dialog.NameEdit(), QStringLiteral("Albers"));
    Type(dialog.FirstNameEdit(), QStringLiteral("Jonas"));
    Type(dialog.BirthdateEdit(), QStringLiteral("03071995"));
    Click(dialog.GenderGroup()->ItemButton(0));
    Answer<TFEntries>([](TFEntries &form) {
      TypeBensTimes(form); // the same events as Ben's: a man born in 1995
      QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
    });
    QTest::mouseClick(dialog.EntriesButton(), Qt::LeftButton);
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  Child<QAction>(editor, "ActNewPerson")->trigger();
  ASSERT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 6);
  const TAqnObject *jonas = SelectedPerson(editor);
  ASSERT_NE(jonas, nullptr);
  EXPECT_EQ(jonas->GetText(aqtNAME), QStringLiteral("Albers"));
  EXPECT_EQ(jonas->Id, 106);
  EXPECT_EQ(EntryCountText(*jonas), QStringLiteral("( 2 )"));
  EXPECT_EQ(StateOf(editor).Totals.join('|'), Totals(4, "12.50", 0, "-", "EUR 12.50"));
  EXPECT_TRUE(editor.Session().IsModified());
}

TEST_F(EditorDialogFlow, RelayTypedWithItsLegsShowsInTheRelayInfoAndTotals)
{
  TFEditor &editor = StartWithMeet();
  ASSERT_EQ(Child<QLabel>(editor, "lblRelayInfo")->text(), E(19));
  Answer<TfrmRelay>([](TfrmRelay &form) {
    TypeMedleyRelay(form, {Dora, Clara, Anna});
    QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  });
  Child<QAction>(editor, "ActEditRelay")->trigger();
  EXPECT_EQ(Child<QLabel>(editor, "lblRelayInfo")->text(), RelayInfo(1, 1));
  EXPECT_EQ(StateOf(editor).Totals.join('|'), Totals(2, "-", 1, "15.00", "EUR 15.00"));
  const TAqnAbstractObject *relays = SelectedClub(editor)->ChildObject(aqtRELAYS);
  ASSERT_NE(relays, nullptr);
  const TAqnObject *relay = *TAqnMembers(*relays).begin();
  EXPECT_EQ(relay->GetText(aqtNAME), QStringLiteral("Neptun & Friends"));
  const TAqnObject *entry = *relay->Members(aqtENTRIES).begin();
  EXPECT_EQ(EntryTime(*entry), Chron("2:18,00"));
  EXPECT_EQ(LegsOf(*entry), (std::vector<std::pair<int, int>>{{1, Dora}, {2, Clara}, {3, Anna}}));
  EXPECT_TRUE(editor.Session().IsModified());
}

// ---- Cancelled dialogs

// Each command's dialog is typed into and then cancelled. A changed club, person or relay
// dialog asks whether to keep the changes: answered no, the meet and the window stay as they
// were; answered yes, the dialog acts as if OK had been pressed. The entries dialog does not
// ask and keeps nothing.
TEST_F(EditorDialogFlow, CancelledDialogsKeepTheChangesOnlyWhenAskedAndAnsweredYes)
{
  using TTyping = std::function<void(TGvkForm &)>;
  const struct
  {
    const char *Name;
    int Person; // selected before the command; 0: none
    std::function<void(TFEditor &)> Command;
    TTyping Typing;
    const char *Typed; // what the saved meet holds when the changes were kept; null: no question
  } cases[] = {
      {"new club", 0, [](TFEditor &editor) { Child<QAction>(editor, "ActNewClub")->trigger(); },
       [](TGvkForm &form) {
         auto &club = dynamic_cast<TFClub &>(form);
         Type(club.ClubNameEdit(), QStringLiteral("SC Delphin"));
         Type(club.ContactNameEdit(), QStringLiteral("Petersen"));
       },
       "SC Delphin"},
      {"edit club", 0, [](TFEditor &editor) { Child<QAction>(editor, "ActEditClub")->trigger(); },
       [](TGvkForm &form) {
         Type(dynamic_cast<TFClub &>(form).ClubNameEdit(), QStringLiteral("SV Poseidon"));
       },
       "SV Poseidon"},
      {"new person", 0, [](TFEditor &editor) { Child<QAction>(editor, "ActNewPerson")->trigger(); },
       [](TGvkForm &form) {
         auto &person = dynamic_cast<TFPerson &>(form);
         Type(person.NameEdit(), QStringLiteral("Hoffmann"));
         Type(person.FirstNameEdit(), QStringLiteral("Greta"));
         Type(person.BirthdateEdit(), QStringLiteral("12052001"));
       },
       "Hoffmann"},
      {"edit person", Ben,
       [](TFEditor &editor) { Child<QAction>(editor, "ActEditPerson")->trigger(); },
       [](TGvkForm &form) {
         Type(dynamic_cast<TFPerson &>(form).FirstNameEdit(), QStringLiteral("Benjamin"));
       },
       "Benjamin"},
      {"double click on a person", 0,
       [](TFEditor &editor) { DoubleClick(editor, Dora, TPersonListArea::Person); },
       [](TGvkForm &form) {
         Type(dynamic_cast<TFPerson &>(form).LicenseEdit(), QStringLiteral("445566"));
       },
       "445566"},
      {"entries", Ben,
       [](TFEditor &editor) { Child<QAction>(editor, "ActEditEntries")->trigger(); },
       [](TGvkForm &form) { TypeBensTimes(dynamic_cast<TFEntries &>(form)); }, nullptr},
      {"relays", 0, [](TFEditor &editor) { Child<QAction>(editor, "ActEditRelay")->trigger(); },
       [](TGvkForm &form) { TypeMedleyRelay(dynamic_cast<TfrmRelay &>(form), {Dora}); },
       "Neptun &amp; Friends"},
  };
  TFEditor &editor = StartWithMeet();
  for (const bool keep : {false, true})
    for (const auto &c : cases) {
      SCOPED_TRACE(std::string(c.Name) + (keep ? ", answered yes" : ", answered no"));
      Child<TGvkComboBox>(editor, "CBClubs")->SetItemIndex(0);
      Activate(Child<TGvkComboBox>(editor, "CBClubs"));
      if (c.Person)
        SelectPerson(editor, c.Person);
      const TWindowState before = StateOf(editor);
      TGvkDialogScript::AnswerForm([&c, keep](TGvkForm &form) {
        form.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
        c.Typing(form);
        if (c.Typed && keep)
          TGvkDialogScript::AnswerYes();
        else if (c.Typed)
          TGvkDialogScript::AnswerNo();
        QTest::keyClick(&form, Qt::Key_Escape);
        QApplication::processEvents();
        return form.result();
      });
      c.Command(editor);
      EXPECT_EQ(TGvkDialogScript::Pending(), 0);
      const TWindowState after = StateOf(editor);
      if (keep && c.Typed) {
        EXPECT_FALSE(before.Saved.contains(c.Typed));
        EXPECT_TRUE(after.Saved.contains(c.Typed));
        EXPECT_TRUE(after.SaveEnabled);
      } else {
        EXPECT_EQ(after, before);
      }
      EXPECT_EQ(editor.Session().IsModified(), keep);
    }
  // Kept: the new club and person are listed, the relay is counted.
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 2);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 6);
  EXPECT_EQ(Child<QLabel>(editor, "lblRelayInfo")->text(), RelayInfo(1, 1));
}

// ---- Saved and read back

// A meet edited through the commands, saved with the window's save command, is accepted by
// the command line check and reads back with the entries, relays and legs as typed.
TEST_F(EditorDialogFlow, EditedMeetSavedByTheWindowPassesTheCheckAndReadsBackAsTyped)
{
  TFEditor &editor = StartWithMeet();
  Answer<TFPerson>([](TFPerson &dialog) {
    TypeGretaHoffmann(dialog);
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  });
  Child<QAction>(editor, "ActNewPerson")->trigger();
  ASSERT_NE(editor.Document().PersonById(0, 106), nullptr);

  SelectPerson(editor, Ben);
  Answer<TFEntries>([](TFEntries &form) {
    TypeBensTimes(form);
    QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
  });
  Child<QAction>(editor, "ActEditEntries")->trigger();

  Answer<TfrmRelay>([](TfrmRelay &form) {
    TypeMedleyRelay(form, {Dora, 106, Clara, Anna});
    QTest::mouseClick(form.OkButton(), Qt::LeftButton);
  });
  Child<QAction>(editor, "ActEditRelay")->trigger();
  ASSERT_EQ(Child<QLabel>(editor, "lblRelayInfo")->text(), RelayInfo(1, 1));

  const QString path = Scratch.filePath(QStringLiteral("entries.aqe"));
  // Anna's stored entries miss the qualifying time and name the final: saved all the same.
  SaveAnyway();
  TGvkDialogScript::ChooseFile(path);
  Child<QAction>(editor, "ActSaveFile")->trigger();
  EXPECT_FALSE(editor.Session().IsModified());
  ASSERT_EQ(editor.Session().FileName(), path);

  QProcess check;
  check.start(QStringLiteral(QUILLET_BIN_DIR "/quillet-cli"), {QStringLiteral("check"), path});
  ASSERT_TRUE(check.waitForFinished(60000));
  const QString output = QString::fromUtf8(check.readAllStandardOutput());
  EXPECT_EQ(check.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(check.exitCode(), 0) << output.toStdString()
                                 << check.readAllStandardError().toStdString();
  EXPECT_TRUE(output.contains(QStringLiteral(": 0 errors"))) << output.toStdString();

  TAquon reread;
  reread.LoadFromFile(path);
  ASSERT_EQ(reread.Errors(), QStringList());
  reread.BuildIndex();
  ASSERT_EQ(reread.Errors(), QStringList());
  const TAqnObject *greta = reread.PersonById(0, 106);
  ASSERT_NE(greta, nullptr);
  EXPECT_EQ(greta->GetText(aqtNAME), QStringLiteral("Hoffmann"));
  EXPECT_EQ(greta->GetText(aqtBIRTHDATE), QStringLiteral("20010512"));
  EXPECT_EQ(EntriesOf(*reread.PersonById(0, Ben)),
            (std::vector<std::pair<int, TChron>>{{Free100Men, Chron("1:02,34")},
                                                 {Breast100, Chron("1:15,40")}}));
  EXPECT_EQ(EntriesOf(*reread.PersonById(0, Anna)),
            (std::vector<std::pair<int, TChron>>{{Free100Women, Chron("1:12,34")},
                                                 {Free100Final, Chron("1:09,80")}}));
  const TAqnAbstractObject *relays = Club(reread).ChildObject(aqtRELAYS);
  ASSERT_NE(relays, nullptr);
  ASSERT_EQ(TAqnMembers(*relays).Count(), 1);
  const TAqnObject *relay = *TAqnMembers(*relays).begin();
  EXPECT_EQ(relay->GetInt(aqtNUM), 1);
  EXPECT_EQ(relay->GetText(aqtSEX), QStringLiteral("F"));
  EXPECT_EQ(relay->GetText(aqtNAME), QStringLiteral("Neptun & Friends"));
  ASSERT_EQ(relay->Members(aqtENTRIES).Count(), 1);
  const TAqnObject *entry = *relay->Members(aqtENTRIES).begin();
  EXPECT_EQ(entry->GetInt(aqtEID), Medley4x50);
  EXPECT_EQ(EntryTime(*entry), Chron("2:18,00"));
  EXPECT_EQ(LegsOf(*entry),
            (std::vector<std::pair<int, int>>{{1, Dora}, {2, 106}, {3, Clara}, {4, Anna}}));

  // The window opens the saved file with the same rows, counts and totals.
  const TWindowState saved = StateOf(editor);
  ASSERT_TRUE(editor.ActCloseExecute());
  ASSERT_TRUE(editor.OpenFile(path));
  const TWindowState reopened = StateOf(editor);
  EXPECT_EQ(reopened.Clubs, saved.Clubs);
  EXPECT_EQ(reopened.Persons, saved.Persons);
  EXPECT_EQ(reopened.Totals.join('|'), Totals(4, "12.50", 1, "15.00", "EUR 27.50"));
  EXPECT_EQ(reopened.RelayInfo, RelayInfo(1, 1));
}

} // namespace
