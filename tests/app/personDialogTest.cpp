/*
 * Drives the person dialog TFPerson through EditPerson as a user would. TGvkDialogScript supplies
 * the answer for each form and message box in turn and records what was shown, and SetTipReceiver
 * collects the editor tips. The fixture loads a small meet, adds a club and a person to it, and
 * each test plays the dialog inside a callback, then checks what was written back to the person.
 * The last tests run the club and person dialogs on a loaded meet, save it and read it back, and
 * check when a second person with the same names and year is asked about.
 */
#include "app/dialogs/club.h"
#include "app/dialogs/person.h"
#include "app/shared/editorTips.h"
#include "app/window/editorDialogs.h"
#include "format/aqnWriter.h"
#include "format/aquon.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkEditValues.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkEdit.h"
#include "foundation/widgets/gvkLookupListbox.h"
#include "tests/xKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QBuffer>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Message by number from the 'E' group of the loaded language; the tests compare shown messages
// against these texts.
QString E(int number)
{
  return GetLanguage().GetText('E', number);
}

// A meet whose latest period is in 2026; with dated false its periods have no date.
QByteArray Meet(bool dated)
{
  // Removing the two DATE elements leaves the periods with only their numbers; the replace strings
  // must match the literal exactly, so a changed date here has to be changed in both places.
  QByteArray meet = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<AQUON><COMPETITIONS><COMPETITION><NAME>Wintermeeting</NAME><PERIODS>
 <PERIOD><NUM>1</NUM><DATE>20251213</DATE><EVENTS/></PERIOD>
 <PERIOD><NUM>2</NUM><DATE>20260110</DATE><EVENTS/></PERIOD>
</PERIODS></COMPETITION></COMPETITIONS></AQUON>
)";
  if (!dated)
    meet.replace("<DATE>20251213</DATE>", "").replace("<DATE>20260110</DATE>", "");
  return meet;
}

void LoadMeet(TAquon &document, bool dated)
{
  // The meet is read from memory, indexed, and then checked: dated must give a competition year of
  // 2026, undated a year of 0.
  QByteArray bytes = Meet(dated);
  QBuffer buffer(&bytes);
  ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
  document.LoadFromDevice(buffer, QStringLiteral("meet.aqe"));
  ASSERT_EQ(document.Errors(), QStringList());
  document.BuildIndex();
  ASSERT_EQ(TAquon::CompetitionYear(*document.CompetitionAt(0)), dated ? 2026 : 0);
}

// Clears the edit with select-all and Delete, then types the text key by key, so the dialog gets
// the same key events a user would send.
void Type(TGvkEdit *edit, const QString &text)
{
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

void SetDate(TFPerson &dialog, const QDate &date)
{
  // Sets the date at midnight through the edit's date-time setter.
  dialog.BirthdateEdit()->SetAsDateTime(QDateTime(date, QTime(0, 0)));
}

// A club at the end of the meet's CLUBS; the meet is loaded first.
TAqnObject &ClubIn(TAquon &document)
{
  // This runs while the fixture's Club member is being initialized, so the meet is already loaded
  // when Person is added to the club.
  LoadMeet(document, true);
  return *document.CompetitionAt(0)->ChildCollection(aqtCLUBS).Add(
      std::make_unique<TAqnObject>(aqtCLUB));
}

// Takes the dates out of the meet's periods: its competition has no year then.
void RemovePeriodDates(TAquon &document)
{
  // Deletes DATE from every period, so the competition has no year; the change stays in the
  // document for the rest of the test.
  for (TAqnObject *period : document.CompetitionAt(0)->Members(aqtPERIODS))
    period->DeleteChild(aqtDATE);
}

class PersonDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    TGvkDialogScript::Clear();
    // The person starts as female, with both birth date and year set; the club's nation SUI is
    // what the dialog shows while the person has none of its own.
    Club.SetText(aqtNAME, QStringLiteral("SC Aarefisch"));
    Club.SetText(aqtNATION, QStringLiteral("SUI"));
    Person.SetText(aqtNAME, QStringLiteral("Brunner"));
    Person.SetText(aqtFNAME, QStringLiteral("Lea"));
    Person.SetText(aqtBIRTHDATE, QStringLiteral("20110304"));
    Person.SetText(aqtYOB, QStringLiteral("2011"));
    Person.SetText(aqtSEX, QStringLiteral("F"));
    Person.SetText(aqtLICENSE, QStringLiteral("123456"));
    // Records every tip number the dialog sends, in order, so a test can compare the whole list.
    SetTipReceiver([this](int tip) { Tips.append(tip); });
  }
  void TearDown() override
  {
    // Clears the receiver, whose lambda captures this fixture, so no tip sent after teardown
    // reaches a destroyed object.
    SetTipReceiver({});
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
    TGvkDialogScript::Clear();
  }

  // Opens the dialog through EditPerson; act plays the person at it. The result is
  // EditPerson's (the dialog's result is 0 while it stays open).
  int Edit(const std::function<void(TFPerson &)> &act, bool showEntries = true)
  {
    // The scripted answer waits until the dialog is active, so key and mouse events reach it, then
    // plays act and processes pending events before it returns the dialog's result.
    TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
      auto &dialog = dynamic_cast<TFPerson &>(form);
      dialog.activateWindow();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      act(dialog);
      QApplication::processEvents();
      return dialog.result();
    });
    return EditPerson(Document, Person, Club, showEntries, {});
  }

  // Members are initialized in declaration order: Document first, then Club by loading the meet
  // into it, then Person inside that club.
  TAquon Document;
  // The person of a club of the dated meet: the dialog takes the competition's year.
  TAqnObject &Club = ClubIn(Document);
  TAqnObject &Person =
      *Club.ChildCollection(aqtPERSONS).Add(std::make_unique<TAqnObject>(aqtPERSON));
  QList<int> Tips;
};

} // namespace

TEST_F(PersonDialog, ShowsThePersonAndWritesItOnOk)
{
  const int result = Edit([](TFPerson &dialog) {
    EXPECT_EQ(dialog.NameEdit()->Text(), QStringLiteral("Brunner"));
    EXPECT_EQ(dialog.FirstNameEdit()->Text(), QStringLiteral("Lea"));
    EXPECT_EQ(dialog.BirthdateEdit()->AsDateTime().date(), QDate(2011, 3, 4));
    EXPECT_EQ(dialog.BirthdateLabel()->text(), DateToText(true, QDate(2011, 3, 4)));
    EXPECT_EQ(dialog.LicenseEdit()->Text(), QStringLiteral("123456"));
    EXPECT_EQ(dialog.GenderGroup()->ItemIndex(), 1);
    EXPECT_EQ(dialog.NationEdit()->Text(), QStringLiteral("SUI")); // the club's
    EXPECT_EQ(dialog.ClubNameLabel()->text(), QStringLiteral("SC Aarefisch"));
    EXPECT_FALSE(dialog.EntriesButton()->isHidden());
    // A dialog that has just opened is not modified.
    EXPECT_FALSE(dialog.Modified());

    dialog.NameEdit()->SetText(QStringLiteral("Brunner-Kälin"));
    SetDate(dialog, QDate(2010, 12, 31));
    dialog.GenderGroup()->ItemButton(0)->click();
    // Button 0 is male: after OK the stored sex is M, while the female person opened with
    // ItemIndex 1.
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Person.GetText(aqtNAME), QStringLiteral("Brunner-Kälin"));
  EXPECT_EQ(Person.GetText(aqtBIRTHDATE), QStringLiteral("20101231"));
  EXPECT_EQ(Person.GetText(aqtYOB), QStringLiteral("2010"));
  EXPECT_EQ(Person.GetText(aqtSEX), QStringLiteral("M"));
  EXPECT_EQ(Person.GetText(aqtLICENSE), QStringLiteral("123456"));
  // No NATION is written, because the nation shown is the club's SUI.
  EXPECT_FALSE(Person.HasChild(aqtNATION));
  // Exactly one tip, number 8, is sent during the whole edit.
  EXPECT_EQ(Tips, QList<int>({8}));
}

// A stored sex is read as everywhere else, whatever its case: "f" and "W" are female and stay
// female when the person is written back.
TEST_F(PersonDialog, TheStoredSexIsReadByTheOneRule)
{
  struct TCase
  {
    const char *Stored;
    int Shown;
    const char *Written;
  } cases[] = {{"F", 1, "F"}, {"f", 1, "F"}, {"W", 1, "F"}, {"w", 1, "F"},
               {"D", 1, "F"}, {"M", 0, "M"}, {"m", 0, "M"}, {"h", 0, "M"}};
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Stored);
    Person.SetText(aqtSEX, QString::fromLatin1(test.Stored));
    int shown = -1;
    // Another field changes, so the dialog writes the person back.
    EXPECT_EQ(Edit([&shown, &test](TFPerson &dialog) {
                shown = dialog.GenderGroup()->ItemIndex();
                // The name differs in each case, for example "Brunner-f", so every run makes a
                // real change even after the previous case has been stored.
                dialog.NameEdit()->SetText(QStringLiteral("Brunner-") +
                                           QString::fromLatin1(test.Stored));
                QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
              }),
              mrOk);
    EXPECT_EQ(shown, test.Shown);
    EXPECT_EQ(Person.GetText(aqtSEX), QString::fromLatin1(test.Written));
    // SexText must read the value written as the same gender the dialog showed.
    EXPECT_EQ(TAquon::SexText(Person),
              GenderText(test.Shown == 1 ? TGender::Female : TGender::Male));
  }
}

// The nation is the person's own only where it differs from the club's.
TEST_F(PersonDialog, NationIsStoredOnlyWhereItDiffersFromTheClubs)
{
  const struct
  {
    const char *Own; // the person's NATION before; null: none
    const char *Typed;
    const char *Stored; // null: no element
  } cases[] = {
      {nullptr, "SUI", nullptr},
      {nullptr, "ger", "GER"},
      {"GER", "SUI", nullptr},
      {"GER", "GER", "GER"},
      {"SUI", "SUI", nullptr},
      {"AUT", "", ""}, // emptied: differs from the club's, stays an empty own nation
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Own ? c.Own : "-") + " -> " + c.Typed);
    // Each case starts from a person with no NATION, or with Own set, whatever the previous case
    // stored.
    Person.DeleteChild(aqtNATION);
    if (c.Own)
      Person.SetText(aqtNATION, QString::fromLatin1(c.Own));
    EXPECT_EQ(Edit([&](TFPerson &dialog) {
                // The dialog shows the person's own nation if there is one, otherwise the club's
                // SUI.
                EXPECT_EQ(dialog.NationEdit()->Text(), QString::fromLatin1(c.Own ? c.Own : "SUI"));
                Type(dialog.NationEdit(), QString::fromLatin1(c.Typed));
                Type(dialog.LicenseEdit(), QStringLiteral("654321")); // always a change
                QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
              }),
              mrOk);
    // For example, "ger" typed with no own nation is stored upper-cased as GER, and typing the
    // club's SUI over an own GER removes the element.
    EXPECT_EQ(Person.HasChild(aqtNATION), c.Stored != nullptr);
    if (c.Stored) {
      EXPECT_EQ(Person.GetText(aqtNATION), QString::fromLatin1(c.Stored));
    }
  }
}

// A person known only by the year opens with 1 January of it and keeps the year alone
// unless the date itself is changed.
TEST_F(PersonDialog, PersonWithYearOnly)
{
  const struct
  {
    const char *Name;
    QDate Typed;           // invalid: the date is left as shown
    const char *Birthdate; // null: no element
    const char *Yob;
  } cases[] = {
      {"licence changed", QDate(), nullptr, "1995"},
      {"date changed", QDate(1995, 6, 7), "19950607", "1995"},
      {"year changed", QDate(1996, 1, 1), "19960101", "1996"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Only the year is stored before each case, so the date the dialog shows comes from YOB 1995
    // alone.
    Person.DeleteChild(aqtBIRTHDATE);
    Person.SetText(aqtYOB, QStringLiteral("1995"));
    EXPECT_EQ(Edit([&](TFPerson &dialog) {
                EXPECT_EQ(dialog.BirthdateEdit()->AsDateTime().date(), QDate(1995, 1, 1));
                if (c.Typed.isValid())
                  SetDate(dialog, c.Typed);
                Type(dialog.LicenseEdit(), QStringLiteral("777"));
                QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
              }),
              mrOk);
    // A date left as shown keeps BIRTHDATE absent; any date set through the edit, even the first
    // day of another year, stores the full date and its year.
    EXPECT_EQ(Person.HasChild(aqtBIRTHDATE), c.Birthdate != nullptr);
    if (c.Birthdate) {
      EXPECT_EQ(Person.GetText(aqtBIRTHDATE), QString::fromLatin1(c.Birthdate));
    }
    EXPECT_EQ(Person.GetText(aqtYOB), QString::fromLatin1(c.Yob));
    EXPECT_EQ(Person.GetText(aqtLICENSE), QStringLiteral("777"));
  }
}

TEST_F(PersonDialog, NoUsableYearOpensWithAnEmptyDate)
{
  // A year of 0, a three-digit year and an empty year all open with an invalid date-time and
  // message 26 in the label.
  for (const char *yob : {"0", "999", ""}) {
    SCOPED_TRACE(yob);
    Person.DeleteChild(aqtBIRTHDATE);
    Person.SetText(aqtYOB, QString::fromLatin1(yob));
    Edit([](TFPerson &dialog) {
      EXPECT_FALSE(dialog.BirthdateEdit()->AsDateTime().isValid());
      EXPECT_EQ(dialog.BirthdateLabel()->text(), E(26));
      // Cancelled with nothing changed; the result is not checked here.
      dialog.done(mrCancel);
    });
  }
}

// The checks of OK: names first, then the birth date, whose year may not be later than the
// competition's while the entries button is shown (the open competition).
TEST_F(PersonDialog, OkChecksNamesAndBirthYear)
{
  // The year bounds as these cases trace them: 1889 is refused and 1890 accepted; with the entries
  // button shown, 2026 passes and 2027 is refused, while without the button 2027 passes.
  const struct
  {
    const char *Name;
    const char *FirstName;
    QDate Birth;
    bool Entries;
    bool Undated;
    int Message; // 0: accepted
    const char *Focus;
  } cases[] = {
      {"", "Lea", QDate(2011, 3, 4), true, false, 24, "edtName"},
      {"Brunner", "", QDate(2011, 3, 4), true, false, 25, "edtFName"},
      {"", "", QDate(), true, false, 24, "edtName"},
      {"Brunner", "Lea", QDate(), true, false, 26, "EBirthdate"},
      {"Brunner", "Lea", QDate(1889, 12, 31), true, false, 26, "EBirthdate"},
      {"Brunner", "Lea", QDate(1890, 1, 1), true, false, 0, nullptr},
      {"Brunner", "Lea", QDate(2026, 12, 31), true, false, 0, nullptr},
      {"Brunner", "Lea", QDate(2027, 1, 1), true, false, 26, "EBirthdate"},
      {"Brunner", "Lea", QDate(2027, 1, 1), false, false, 0, nullptr}, // base data
      {"Brunner", "Lea", QDate(1889, 12, 31), false, false, 26, "EBirthdate"},
      // A competition without dates has no year: no upper bound instead of refusing all.
      // (These come last: their dates stay removed.)
      {"Brunner", "Lea", QDate(2027, 1, 1), true, true, 0, nullptr},
      {"Brunner", "Lea", QDate(1889, 1, 1), true, true, 26, "EBirthdate"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Name) + "/" + c.FirstName + "/" +
                 c.Birth.toString(Qt::ISODate).toStdString() + (c.Entries ? " entries" : "") +
                 (c.Undated ? " undated" : ""));
    if (c.Undated)
      RemovePeriodDates(Document);
    TGvkDialogScript::Clear();
    QString focus;
    const int result = Edit(
        [&](TFPerson &dialog) {
          EXPECT_EQ(dialog.EntriesButton()->isHidden(), !c.Entries);
          dialog.NameEdit()->SetText(QString::fromLatin1(c.Name));
          dialog.FirstNameEdit()->SetText(QString::fromLatin1(c.FirstName));
          if (c.Birth.isValid())
            SetDate(dialog, c.Birth);
          else
            dialog.BirthdateEdit()->SetText(QString());
          // Focus is put on OK first, so a failed check can be seen moving the focus to the field
          // at fault.
          dialog.OkButton()->setFocus();
          // btnOkClick is called directly, and events are then processed so the focus change has
          // happened before it is read.
          dialog.btnOkClick();
          QApplication::processEvents();
          if (QWidget *focused = dialog.focusWidget())
            focus = focused->objectName();
        },
        c.Entries);
    // When accepted, the only entry shown is the dialog itself; when refused, the result stays 0
    // and the one message names the check that failed.
    if (c.Message == 0) {
      EXPECT_EQ(result, mrOk);
      // The stored BIRTHDATE is the date written as yyyyMMdd.
      EXPECT_EQ(Person.GetText(aqtBIRTHDATE), c.Birth.toString(QStringLiteral("yyyyMMdd")));
      EXPECT_EQ(TGvkDialogScript::Shown(), QStringList({QStringLiteral("TFPerson")}));
    } else {
      EXPECT_EQ(result, 0);
      EXPECT_EQ(TGvkDialogScript::Shown(), QStringList({QStringLiteral("TFPerson"), E(c.Message)}));
      EXPECT_EQ(focus, QString::fromLatin1(c.Focus));
    }
  }
}

TEST_F(PersonDialog, CancelAsksBeforeDroppingChanges)
{
  const struct
  {
    const char *Name; // null: nothing changed
    int Answer;       // 0: no question expected, 1 yes, 2 no, 3 cancel
    int Result;
    const char *Stored;
    int Message;
  } cases[] = {
      {nullptr, 0, mrCancel, "Brunner", 0},
      {"Keller", 2, mrCancel, "Brunner", 0},
      {"Keller", 3, 0, "Brunner", 0}, // back to the dialog
      {"Keller", 1, mrOk, "Keller", 0},
      {"", 1, 0, "Keller", 24}, // yes runs the checks: the dialog stays open
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name ? c.Name : "(unchanged)");
    TGvkDialogScript::Clear();
    // Answers are queued before Escape, so the confirmation question finds them waiting.
    const int result = Edit([&](TFPerson &dialog) {
      if (c.Answer == 1)
        TGvkDialogScript::AnswerYes();
      if (c.Answer == 2)
        TGvkDialogScript::AnswerNo();
      if (c.Answer == 3)
        TGvkDialogScript::AnswerCancel();
      if (c.Name)
        Type(dialog.NameEdit(), QString::fromLatin1(c.Name));
      // Escape acts as Cancel: with nothing changed it closes at once, with a change it asks
      // question 23 first.
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(result, c.Result);
    // The cases run in order on the same person: once the yes case stores Keller, the last case
    // expects Keller to remain stored.
    EXPECT_EQ(Person.GetText(aqtNAME), QString::fromLatin1(c.Stored));
    QStringList shown{QStringLiteral("TFPerson")};
    if (c.Answer != 0)
      shown.append(E(23));
    if (c.Message != 0)
      shown.append(E(c.Message));
    // The expected list is the dialog, then the question if one was asked, then the check message
    // if Yes ran the checks and they failed.
    EXPECT_EQ(TGvkDialogScript::Shown(), shown);
  }
}

// Genders and the nation's look-up arrow clicked in every order, with the mouse as a person
// uses it: nothing is deleted under a click.
TEST_F(PersonDialog, GendersAndTheNationArrowClickedInAnyOrder)
{
  // Starts sorted, so next_permutation visits both orders, {0,1} and {1,0}, before it returns
  // false.
  std::array<int, 2> genders = {0, 1};
  const int result = Edit([&](TFPerson &dialog) {
    do {
      for (const int gender : genders) {
        // Each click goes through XKeys as a user's click would and must succeed.
        EXPECT_TRUE(XKeys::ClickAsAPerson(*dialog.GenderGroup()->ItemButton(gender)));
        if (QToolButton *arrow = dialog.NationEdit()->Lookup().Button()) {
          EXPECT_TRUE(XKeys::ClickAsAPerson(*arrow));
          QApplication::processEvents();
          // If the arrow opened the nation list, Escape closes it before the next gender click.
          if (TGvkLookupListbox *popup = dialog.NationEdit()->Lookup().Popup();
              popup && popup->isVisible())
            QTest::keyClick(popup->List(), Qt::Key_Escape);
        }
      }
    } while (std::next_permutation(genders.begin(), genders.end()));
    dialog.done(mrCancel);
  });
  EXPECT_EQ(result, mrCancel);
  // The dialog is cancelled, so the stored sex stays F whatever was clicked.
  EXPECT_EQ(Person.GetText(aqtSEX), QStringLiteral("F"));
}

// A birth date typed as it is written, with points, is the date it says.
TEST_F(PersonDialog, ABirthDateTypedWithPointsIsStoredAsWritten)
{
  const QDate date(2010, 3, 14);
  // The date is written in the user's date format, then every character that is not a digit
  // becomes a point, so a format using slashes is typed with points instead.
  const QString keys =
      WriteDate(date, UserDateFormat()).replace(QRegularExpression(QStringLiteral("\\D")), QStringLiteral("."));
  const int result = Edit([&](TFPerson &dialog) {
    dialog.BirthdateEdit()->setFocus();
    dialog.BirthdateEdit()->selectAll();
    QTest::keyClick(dialog.BirthdateEdit(), Qt::Key_Delete);
    // Typed key by key and confirmed; the stored BIRTHDATE must be the same day whatever order the
    // user's format puts day, month and year in.
    EXPECT_TRUE(XKeys::TypeAsAPerson(*dialog.BirthdateEdit(), keys));
    dialog.btnOkClick();
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Person.GetText(aqtBIRTHDATE), QStringLiteral("20100314")) << keys.toStdString();
}

// The entries button writes the person first; a later cancel still counts as accepted.
TEST_F(PersonDialog, EntriesButtonStoresAndCountsAsAccepted)
{
  const int result = Edit([](TFPerson &dialog) {
    Type(dialog.FirstNameEdit(), QStringLiteral("Leandra"));
    // The entries dialog, when it shows a form, is accepted.
    TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrOk; });
    QTest::mouseClick(dialog.EntriesButton(), Qt::LeftButton);
    if (TGvkDialogScript::Pending() > 0)
      TGvkDialogScript::Clear(); // the entries dialog showed no form
    // After the entries button the name edit has focus and nothing counts as modified, since the
    // person was already written.
    EXPECT_TRUE(dialog.NameEdit()->hasFocus());
    EXPECT_FALSE(dialog.Modified());
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton); // nothing to ask
  });
  EXPECT_EQ(result, mrOk);
  EXPECT_EQ(Person.GetText(aqtFNAME), QStringLiteral("Leandra"));
  // The tips come as 8, 10, 8 in that order, compared with 8 alone when the entries button fails
  // its checks.
  EXPECT_EQ(Tips, QList<int>({8, 10, 8}));
}

TEST_F(PersonDialog, EntriesButtonRunsTheChecksFirst)
{
  const int result = Edit([](TFPerson &dialog) {
    SetDate(dialog, QDate(2030, 1, 1));
    QTest::mouseClick(dialog.EntriesButton(), Qt::LeftButton);
    // Entry 1 is the one after the dialog itself; value gives an empty string if no message was
    // shown.
    EXPECT_EQ(TGvkDialogScript::Shown().value(1), E(26));
    dialog.done(mrCancel);
  });
  EXPECT_EQ(result, mrCancel);
  // The failed check stopped the write, so the stored birth date is unchanged.
  EXPECT_EQ(Person.GetText(aqtBIRTHDATE), QStringLiteral("20110304"));
  EXPECT_EQ(Tips, QList<int>({8}));
}

// Tab goes down the dialog as it stands: the licence, the gender (on its chosen button),
// then the nation.
TEST_F(PersonDialog, TabFollowsTheFieldsFromTopToBottom)
{
  const int result = Edit([](TFPerson &dialog) {
    dialog.LicenseEdit()->setFocus(Qt::TabFocusReason);
    QStringList reached;
    for (int step = 0; step < 2; ++step) {
      // Tab is sent to whatever holds focus at each step, so the loop follows the focus chain as
      // the dialog sets it up.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget *focused = QApplication::focusWidget();
      // A button without an object name is named by its parent's object name and its own text, for
      // example "rgrGeschlecht:" followed by the label of the female button.
      reached << (focused ? (focused->objectName().isEmpty()
                                 ? focused->parentWidget()->objectName() + QStringLiteral(":") +
                                       static_cast<QAbstractButton *>(focused)->text()
                                 : focused->objectName())
                          : QStringLiteral("-"));
    }
    // Tab lands on the second gender button because it is the chosen one for this female person.
    EXPECT_EQ(reached, QStringList({QStringLiteral("rgrGeschlecht:") +
                                        dialog.findChild<TGvkRadioGroup *>()->ItemButton(1)->text(),
                                    QStringLiteral("ENation")}));
    dialog.done(mrCancel);
  });
  EXPECT_EQ(result, mrCancel);
}

TEST_F(PersonDialog, DedicatedMeetModeHidesTheLicence)
{
  // The setting goes into the shared settings file and is turned off again at the end, so later
  // tests see it off.
  WriteSetting(SettingsFile(), Settings::Editor::LenEvent, true);
  Edit([](TFPerson &dialog) {
    EXPECT_TRUE(dialog.LicenseEdit()->isHidden());
    dialog.done(mrCancel);
  });
  WriteSetting(SettingsFile(), Settings::Editor::LenEvent, false);
  Edit([](TFPerson &dialog) {
    EXPECT_FALSE(dialog.LicenseEdit()->isHidden());
    dialog.done(mrCancel);
  });
}

// Without the document, as the editor's three-argument call gives, there is no entries button.
TEST_F(PersonDialog, WithoutDocumentNoEntriesButton)
{
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &dialog = dynamic_cast<TFPerson &>(form);
    EXPECT_TRUE(dialog.EntriesButton()->isHidden());
    dialog.done(mrCancel);
    return dialog.result();
  });
  // The overload without the document: the person, the club, the entries flag and the empty last
  // argument.
  EXPECT_EQ(EditPerson(Person, Club, true, {}), mrCancel);
}

namespace {

// One club with two persons: the first known by year alone, the second with a birth date and its
// own nation GER.
const char ClubMeet[] = R"(<?xml version="1.0" encoding="ISO-8859-1"?>
<AQUON><COMPETITIONS><COMPETITION><NAME>Wintermeeting</NAME><PERIODS>
 <PERIOD><NUM>1</NUM><DATE>20261212</DATE><EVENTS/></PERIOD></PERIODS>
 <CLUBS><CLUB id="1"><NAME>SC Aarefisch</NAME><NATION>SUI</NATION><PERSONS>
  <PERSON id="1"><NAME>Brunner</NAME><FNAME>Lea</FNAME><YOB>1995</YOB><SEX>F</SEX></PERSON>
  <PERSON id="2"><NAME>Keller</NAME><FNAME>Jon</FNAME><BIRTHDATE>20100405</BIRTHDATE><YOB>2010</YOB>
   <NATION>GER</NATION></PERSON>
 </PERSONS></CLUB></CLUBS>
</COMPETITION></COMPETITIONS></AQUON>
)";

// Collects the clubs of all competitions in document order.
QList<TAqnObject *> ClubsOf(const TAquon &document)
{
  QList<TAqnObject *> clubs;
  for (TAqnObject *competition : document.Root()->Members(aqtCOMPETITIONS))
    for (TAqnObject *club : competition->Members(aqtCLUBS))
      clubs.append(club);
  return clubs;
}

QList<TAqnObject *> PersonsOf(const TAqnObject &club)
{
  QList<TAqnObject *> persons;
  for (TAqnObject *person : club.Members(aqtPERSONS))
    persons.append(person);
  return persons;
}

} // namespace

// What the dialogs write survives the writer and the reader: the club's contact, a person
// known by the year only, and nations shared with the club.
TEST(PersonAndClubDialogs, EditedMeetSavesAndReadsBack)
{
  TGvkDialogScript::Clear();
  TAquon document;
  QByteArray bytes(ClubMeet);
  QBuffer input(&bytes);
  ASSERT_TRUE(input.open(QIODevice::ReadOnly));
  document.LoadFromDevice(input, QStringLiteral("meet.aqe"));
  ASSERT_EQ(document.Errors(), QStringList());
  document.BuildIndex();
  // The first club of the first competition; both persons belong to it.
  TAqnObject &club = *ClubsOf(document).value(0);
  const QList<TAqnObject *> persons = PersonsOf(club);
  ASSERT_EQ(persons.size(), 2);

  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &dialog = dynamic_cast<TFClub &>(form);
    dialog.ContactNameEdit()->SetText(QStringLiteral("Meier & Söhne"));
    dialog.PlaceEdit()->SetText(QStringLiteral("Bern"));
    dialog.btnOkClick();
    return dialog.result();
  });
  // The club dialog sets the contact's name and place, then OK.
  EXPECT_EQ(EditClub(club), mrOk);
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &dialog = dynamic_cast<TFPerson &>(form);
    dialog.LicenseEdit()->SetText(QStringLiteral("L-1995"));
    dialog.btnOkClick();
    return dialog.result();
  });
  EXPECT_EQ(EditPerson(document, *persons[0], club, true, {}), mrOk);
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &dialog = dynamic_cast<TFPerson &>(form);
    EXPECT_EQ(dialog.NationEdit()->Text(), QStringLiteral("GER"));
    // Setting the club's nation on a person whose own is GER drops the person's NATION when
    // written.
    dialog.NationEdit()->SetText(QStringLiteral("SUI"));
    dialog.btnOkClick();
    return dialog.result();
  });
  EXPECT_EQ(EditPerson(document, *persons[1], club, true, {}), mrOk);
  // Every scripted form was used, in the order of the calls.
  EXPECT_EQ(TGvkDialogScript::Shown(),
            QStringList({QStringLiteral("TFClub"), QStringLiteral("TFPerson"),
                         QStringLiteral("TFPerson")}));
  TGvkDialogScript::Clear();

  QByteArray saved;
  QBuffer output(&saved);
  ASSERT_TRUE(output.open(QIODevice::WriteOnly));
  // Written to bytes in memory and read into a fresh document, so the checks below see only what
  // survived the writer and the reader.
  SaveAquonFile(*document.Root(), output, QStringLiteral("meet.aqe"));
  output.close();
  TAquon reread;
  QBuffer again(&saved);
  ASSERT_TRUE(again.open(QIODevice::ReadOnly));
  reread.LoadFromDevice(again, QStringLiteral("meet.aqe"));
  ASSERT_EQ(reread.Errors(), QStringList());
  TAqnObject *readClub = ClubsOf(reread).value(0);
  ASSERT_NE(readClub, nullptr);
  const auto *contact = readClub->ChildObject(aqtCONTACT);
  ASSERT_NE(contact, nullptr);
  EXPECT_EQ(contact->GetText(aqtNAME), QStringLiteral("Meier & Söhne"));
  EXPECT_EQ(contact->GetText(aqtPLACE), QStringLiteral("Bern"));
  EXPECT_FALSE(contact->HasChild(aqtFNAME)); // empty: dropped by the writer
  // No LSC element is written for the club.
  EXPECT_FALSE(readClub->HasChild(aqtLSC));
  const QList<TAqnObject *> readPersons = PersonsOf(*readClub);
  ASSERT_EQ(readPersons.size(), 2);
  // The first person keeps its year only: editing the licence adds no birth date.
  EXPECT_EQ(readPersons[0]->GetText(aqtYOB), QStringLiteral("1995"));
  EXPECT_FALSE(readPersons[0]->HasChild(aqtBIRTHDATE));
  EXPECT_EQ(readPersons[0]->GetText(aqtLICENSE), QStringLiteral("L-1995"));
  EXPECT_FALSE(readPersons[0]->HasChild(aqtNATION));
  EXPECT_EQ(readPersons[1]->GetText(aqtBIRTHDATE), QStringLiteral("20100405"));
  EXPECT_FALSE(readPersons[1]->HasChild(aqtNATION));
  // The meet gave the second person no SEX; after the dialog's OK it is stored as M.
  EXPECT_EQ(readPersons[1]->GetText(aqtSEX), QStringLiteral("M"));
}

// A second person of the same names (case aside) and year in the club is made only when the
// user says so; another year, or the person itself kept as it was, asks nothing.
TEST(PersonDuplicates, ASecondPersonOfTheSameNamesAndYearIsAskedFor)
{
  TAquon document;
  LoadMeet(document, true);
  // This club stands apart from the document; only the document's competition year takes part in
  // the dialog.
  TAqnObject club(aqtCLUB);
  auto *persons = static_cast<TAqnObject *>(club.Add(std::make_unique<TAqnObject>(aqtPERSONS)));
  auto *existing = static_cast<TAqnObject *>(persons->Add(std::make_unique<TAqnObject>(aqtPERSON)));
  existing->SetText(aqtNAME, QStringLiteral("Brunner"));
  existing->SetText(aqtFNAME, QStringLiteral("Lea"));
  existing->SetText(aqtYOB, QStringLiteral("2011"));
  const struct
  {
    const char *Name;
    QDate Birth;
    int Answer; // 0 no question, 1 Yes, 2 No
  } cases[] = {
      {"brunner ", QDate(2011, 3, 4), 2},
      {"Brunner", QDate(2011, 5, 6), 1},
      {"Brunner", QDate(2012, 3, 4), 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name + std::to_string(c.Answer));
    TGvkDialogScript::Clear();
    // A fresh person in each case, so the entry being made is never the existing one.
    TAqnObject person(aqtPERSON);
    TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
      auto &dialog = dynamic_cast<TFPerson &>(form);
      dialog.NameEdit()->SetText(QString::fromLatin1(c.Name));
      dialog.FirstNameEdit()->SetText(QStringLiteral("Lea"));
      SetDate(dialog, c.Birth);
      if (c.Answer == 1)
        TGvkDialogScript::AnswerYes();
      else if (c.Answer == 2)
        TGvkDialogScript::AnswerNo();
      dialog.btnOkClick();
      QApplication::processEvents();
      return dialog.result();
    });
    const int result = EditPerson(document, person, club, true, {});
    EXPECT_EQ(result, c.Answer == 2 ? 0 : mrOk);
    EXPECT_EQ(TGvkDialogScript::Shown().size(), c.Answer == 0 ? 1 : 2);
    if (c.Answer != 0) {
      // The question names the existing person by name and first name.
      EXPECT_TRUE(TGvkDialogScript::Shown().last().contains(QStringLiteral("Brunner Lea")));
    }
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
  }
  TGvkDialogScript::Clear();
  // The existing person itself, opened and kept, is not asked about.
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &dialog = dynamic_cast<TFPerson &>(form);
    dialog.btnOkClick();
    return dialog.result();
  });
  // With a birth date added, the existing person matches only itself; opening and keeping it shows
  // nothing but the dialog.
  existing->SetText(aqtBIRTHDATE, QStringLiteral("20110304"));
  EXPECT_EQ(EditPerson(document, *existing, club, true, {}), mrOk);
  EXPECT_EQ(TGvkDialogScript::Shown().size(), 1);
  TGvkDialogScript::Clear();
}
