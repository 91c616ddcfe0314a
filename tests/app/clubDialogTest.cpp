/*
 * Drives the club dialog through the editor's EditClub function, with the person's part scripted
 * through TGvkDialogScript. The fixture builds a club with one contact. Edit queues a form answer
 * that types and clicks on the live TFClub. The tests then read back what reached the club object,
 * the form and message texts the script recorded as shown, and the tip numbers the receiver
 * collected. Script state is shared, so answers must be queued before the dialog opens, and
 * TearDown requires each queued answer to have been used.
 */
#include "app/dialogs/club.h"
#include "app/shared/editorTips.h"
#include "app/window/editorDialogs.h"
#include "format/aqnElements.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkEdit.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>
#include <functional>
#include <gtest/gtest.h>

namespace {

// Message text of the 'E' group in the loaded language, so comparisons with Shown() do not depend
// on which language is active.
QString E(int number)
{
  return GetLanguage().GetText('E', number);
}

// Replaces the field's text as a person would: select all, type.
void Type(TGvkEdit *edit, const QString &text)
{
  // Focus first so the keys reach this edit and its focus-out handling runs later, as it would for
  // a person; Delete after selectAll empties the field before typing.
  edit->setFocus();
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

class ClubDialog : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Drops answers and shown texts left by an earlier test, since the script's state outlives
    // each fixture.
    TGvkDialogScript::Clear();
    Club.SetText(aqtNAME, QStringLiteral("SC Aarefisch"));
    Club.SetText(aqtCODE, QStringLiteral("SCA"));
    Club.SetText(aqtNATION, QStringLiteral("SUI"));
    Club.SetText(aqtLSC, QStringLiteral("RZW"));
    // The contact child holds the person and address fields; the dialog's contact, state and
    // address edits read and write it.
    auto *contact = Club.Add(std::make_unique<TAqnObject>(aqtCONTACT));
    contact->SetText(aqtNAME, QStringLiteral("Meier"));
    contact->SetText(aqtFNAME, QStringLiteral("Anna"));
    contact->SetText(aqtSTATE, QStringLiteral("BE"));
    // The receiver captures this fixture, so TearDown must remove it before the fixture is
    // destroyed.
    SetTipReceiver([this](int tip) { Tips.append(tip); });
  }
  void TearDown() override
  {
    SetTipReceiver({});
    // A leftover answer means a dialog or question the test expected never appeared.
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
    TGvkDialogScript::Clear();
  }

  // Opens the dialog for Club through the editor's function; act plays the person at it.
  // The result is what the dialog ended with (0 while it is still open).
  int Edit(const std::function<void(TFClub &)> &act)
  {
    // Queued before EditClub opens the modal dialog; act is captured by reference, which holds
    // because EditClub returns before Edit does.
    TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
      auto &dialog = dynamic_cast<TFClub &>(form);
      dialog.activateWindow();
      // An active window is needed so keyboard focus, and the checks tied to focus changes, behave
      // as on screen.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&dialog));
      act(dialog);
      // Lets queued events such as a click on OK finish, so result() reflects them.
      QApplication::processEvents();
      return dialog.result();
    });
    return EditClub(Club);
  }

  TAqnObject &Contact() { return *static_cast<TAqnObject *>(Club.ChildObject(aqtCONTACT)); }

  TAqnObject Club{aqtCLUB};
  QList<int> Tips;
};

} // namespace

TEST_F(ClubDialog, ShowsTheClubAndWritesEveryFieldOnOk)
{
  const int result = Edit([](TFClub &dialog) {
    EXPECT_EQ(dialog.ClubNameEdit()->Text(), QStringLiteral("SC Aarefisch"));
    EXPECT_EQ(dialog.NationEdit()->Text(), QStringLiteral("SUI"));
    EXPECT_EQ(dialog.RegionEdit()->Text(), QStringLiteral("RZW"));
    EXPECT_EQ(dialog.StateEdit()->Text(), QStringLiteral("BE"));
    EXPECT_EQ(dialog.ContactNameEdit()->Text(), QStringLiteral("Meier"));
    // Filling the fields from the club must not count as a change.
    EXPECT_FALSE(dialog.Modified());
    // The region and state look-ups belong to the club's nation.
    EXPECT_EQ(dialog.RegionEdit()->Lookup().Items().size(), 5);
    EXPECT_EQ(dialog.StateEdit()->Lookup().Items().size(), 26);

    Type(dialog.CodeEdit(), QStringLiteral("sca2"));
    Type(dialog.StreetEdit(), QStringLiteral("Aarstrasse 5"));
    Type(dialog.ZipEdit(), QStringLiteral("3005"));
    Type(dialog.PlaceEdit(), QStringLiteral("Bern"));
    Type(dialog.PhoneEdit(), QStringLiteral("031 123 45 67"));
    Type(dialog.EmailEdit(), QStringLiteral("info@aarefisch.ch"));
    Type(dialog.InternetEdit(), QStringLiteral("www.aarefisch.ch"));
    // Emptying the first name checks how an emptied field is stored, see below.
    Type(dialog.FirstNameEdit(), QString());
    EXPECT_TRUE(dialog.Modified());
    QTest::mouseClick(dialog.OkButton(), Qt::LeftButton);
  });
  EXPECT_EQ(result, mrOk);
  // Typed in lower case, stored in capitals.
  EXPECT_EQ(Club.GetText(aqtCODE), QStringLiteral("SCA2")); // capitals
  EXPECT_EQ(Club.GetText(aqtNAME), QStringLiteral("SC Aarefisch"));
  EXPECT_EQ(Club.GetText(aqtLSC), QStringLiteral("RZW"));
  EXPECT_EQ(Contact().GetText(aqtSTREET), QStringLiteral("Aarstrasse 5"));
  EXPECT_EQ(Contact().GetText(aqtZIP), QStringLiteral("3005"));
  EXPECT_EQ(Contact().GetText(aqtPLACE), QStringLiteral("Bern"));
  EXPECT_EQ(Contact().GetText(aqtPHONE), QStringLiteral("031 123 45 67"));
  EXPECT_EQ(Contact().GetText(aqtEMAIL), QStringLiteral("info@aarefisch.ch"));
  EXPECT_EQ(Contact().GetText(aqtINTERNET), QStringLiteral("www.aarefisch.ch"));
  EXPECT_EQ(Contact().GetText(aqtSTATE), QStringLiteral("BE"));
  // An emptied field is an empty element, which the writer drops.
  ASSERT_TRUE(Contact().HasChild(aqtFNAME));
  EXPECT_EQ(Contact().GetText(aqtFNAME), QString());
  // Exactly one tip, number 7, was sent while the dialog was open.
  EXPECT_EQ(Tips, QList<int>({7}));
  // Only the form itself was shown: OK raised no message.
  EXPECT_EQ(TGvkDialogScript::Shown(), QStringList({QStringLiteral("TFClub")}));
}

TEST_F(ClubDialog, AClubWithoutContactGetsOneThatStaysOnCancel)
{
  // A club with no children at all, to see what EditClub adds before showing the dialog.
  TAqnObject bare(aqtCLUB);
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &dialog = dynamic_cast<TFClub &>(form);
    QTest::mouseClick(dialog.CancelButton(), Qt::LeftButton);
    return dialog.result();
  });
  EXPECT_EQ(EditClub(bare), mrCancel);
  EXPECT_TRUE(bare.HasChild(aqtCONTACT));
  // Cancel writes no field, but the contact created for the dialog remains.
  EXPECT_FALSE(bare.HasChild(aqtNAME));
}

// OK refuses with a message, keeps the dialog open and puts the focus on the field to mend.
TEST_F(ClubDialog, OkChecksNamesAndNation)
{
  // Message 0 means OK is accepted; Focus is the object name of the widget expected to hold the
  // focus after a refusal. The third row shows the club name being checked before the contact
  // name: both are empty, and message 21 is the one shown.
  const struct
  {
    const char *ClubName;
    const char *ContactName;
    const char *Nation;
    int Message; // 0: accepted
    const char *Focus;
  } cases[] = {
      {"", "Meier", "SUI", 21, "edtClubName"},      {"SC Aarefisch", "", "SUI", 22, "edtName"},
      {"", "", "SUI", 21, "edtClubName"},           {"SC Aarefisch", "Meier", "XYZ", 20, "ENation"},
      {"SC Aarefisch", "Meier", "BUR", 0, nullptr}, {"SC Aarefisch", "Meier", "BDI", 0, nullptr},
      {"SC Aarefisch", "Meier", "", 0, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.ClubName) + "/" + c.ContactName + "/" + c.Nation);
    TGvkDialogScript::Clear();
    QString focus;
    const int result = Edit([&](TFClub &dialog) {
      dialog.ClubNameEdit()->SetText(QString::fromLatin1(c.ClubName));
      dialog.ContactNameEdit()->SetText(QString::fromLatin1(c.ContactName));
      dialog.NationEdit()->SetText(QString::fromLatin1(c.Nation));
      // Focus starts on OK so that any focus found on a field afterwards was put there by the
      // refusal.
      dialog.OkButton()->setFocus();
      dialog.btnOkClick();
      QApplication::processEvents();
      // Read while the dialog is still open; after closing, the focus would say nothing.
      if (QWidget *focused = dialog.focusWidget())
        focus = focused->objectName();
    });
    if (c.Message == 0) {
      EXPECT_EQ(result, mrOk);
      EXPECT_EQ(Club.GetText(aqtNATION), QString::fromLatin1(c.Nation));
      EXPECT_EQ(TGvkDialogScript::Shown(), QStringList({QStringLiteral("TFClub")}));
    } else {
      // Edit returns result(), which stays 0 while the dialog is open.
      EXPECT_EQ(result, 0); // still open
      EXPECT_EQ(TGvkDialogScript::Shown(), QStringList({QStringLiteral("TFClub"), E(c.Message)}));
      EXPECT_EQ(focus, QString::fromLatin1(c.Focus));
      EXPECT_EQ(Club.GetText(aqtNAME), QStringLiteral("SC Aarefisch")); // nothing written
    }
  }
}

// An unknown nation is refused when the focus leaves its field, with message 20, and the focus is
// kept. Moving towards Cancel skips the check; a known code passes.
TEST_F(ClubDialog, LeavingAnUnknownNationIsRefusedUnlessCancelling)
{
  Edit([](TFClub &dialog) {
    Type(dialog.NationEdit(), QStringLiteral("xx"));
    dialog.RegionEdit()->setFocus();
    QApplication::processEvents();
    // Entry 0 is the form itself, so the message is at index 1.
    EXPECT_EQ(TGvkDialogScript::Shown().value(1), E(20));
    EXPECT_TRUE(dialog.NationEdit()->hasFocus());

    // From here on, Shown() holds only what the following steps bring.
    TGvkDialogScript::Clear();
    dialog.CancelButton()->setFocus(); // on the way to cancel: no message
    QApplication::processEvents();
    EXPECT_EQ(TGvkDialogScript::Shown(), QStringList());
    EXPECT_TRUE(dialog.CancelButton()->hasFocus());

    Type(dialog.NationEdit(), QStringLiteral("ger"));
    dialog.RegionEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(TGvkDialogScript::Shown(), QStringList());
    EXPECT_TRUE(dialog.RegionEdit()->hasFocus());
    // Entering the region field brings the regions of the nation typed.
    EXPECT_EQ(dialog.RegionEdit()->Lookup().Items().size(), 18);
    EXPECT_EQ(dialog.StateEdit()->Lookup().Items().size(), 16);
    // Closes the dialog directly with the cancel result.
    dialog.done(mrCancel);
  });
}

TEST_F(ClubDialog, RegionsFallBackToStatesForTheNationTyped)
{
  Edit([](TFClub &dialog) {
    Type(dialog.NationEdit(), QStringLiteral("AUS"));
    dialog.StateEdit()->setFocus();
    QApplication::processEvents();
    // For this nation the region list is the state list itself (8 items); for the next one there
    // are 14 regions and no states.
    EXPECT_EQ(dialog.RegionEdit()->Lookup().Items(), dialog.StateEdit()->Lookup().Items());
    EXPECT_EQ(dialog.StateEdit()->Lookup().Items().size(), 8);
    Type(dialog.NationEdit(), QStringLiteral("POR"));
    dialog.RegionEdit()->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(dialog.RegionEdit()->Lookup().Items().size(), 14);
    EXPECT_TRUE(dialog.StateEdit()->Lookup().Items().isEmpty());
    dialog.done(mrCancel);
  });
}

// Cancel asks only when something changed; yes is OK with its checks, no leaves the club.
TEST_F(ClubDialog, CancelAsksBeforeDroppingChanges)
{
  // Club is not reset between rows, so the last row starts from the name stored by the third and
  // finds it still there after its refusal.
  const struct
  {
    const char *Name; // typed into the club name; null: nothing changed
    int Answer;       // 0: no question expected, 1 yes, 2 no
    int Result;
    const char *Stored;
    int Message;
  } cases[] = {
      {nullptr, 0, mrCancel, "SC Aarefisch", 0},
      {"SC Aarefisch Bern", 2, mrCancel, "SC Aarefisch", 0},
      {"SC Aarefisch Bern", 1, mrOk, "SC Aarefisch Bern", 0},
      {"", 1, 0, "SC Aarefisch Bern", 21}, // yes runs the checks: the dialog stays open
  };
  for (const auto &c : cases) {
    // A null Name means nothing is typed, so the trace label names that case.
    SCOPED_TRACE(c.Name ? c.Name : "(unchanged)");
    TGvkDialogScript::Clear();
    const int result = Edit([&](TFClub &dialog) {
      // Answers are queued before Escape, because the question is asked while the key is handled.
      if (c.Answer == 1)
        TGvkDialogScript::AnswerYes();
      if (c.Answer == 2)
        TGvkDialogScript::AnswerNo();
      if (c.Name)
        Type(dialog.ClubNameEdit(), QString::fromLatin1(c.Name));
      // Escape takes the dialog's cancel path, which asks question 23 only when something was
      // modified.
      QTest::keyClick(&dialog, Qt::Key_Escape);
    });
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(Club.GetText(aqtNAME), QString::fromLatin1(c.Stored));
    QStringList shown{QStringLiteral("TFClub")};
    // Each answered question adds message 23 to the shown texts, followed by any refusal message
    // from OK's checks.
    if (c.Answer != 0)
      shown.append(E(23));
    if (c.Message != 0)
      shown.append(E(c.Message));
    EXPECT_EQ(TGvkDialogScript::Shown(), shown);
  }
}
