// Undo and redo of the editing commands: one named step per command, the modified mark
// following the saved state, and a meet undone to its start saved byte for byte as before.
#include "tests/app/editorTestSupport.h"

#include "app/dialogs/club.h"
#include "app/dialogs/entry.h"
#include "app/dialogs/person.h"
#include "app/dialogs/relay.h"
#include "app/shared/editorTexts.h"
#include "meet/meetCommands.h"

#include "meet/undoStack.h"
#include <QFile>
#include <QStatusBar>
#include <QTest>
#include <functional>

namespace {

using Undo = EditorTest;

// Returns the whole file, or an empty array when it can't be opened, so a failed save shows up as
// an empty result.
QByteArray Bytes(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Queues an answer for the next form the editor opens, closing it with mrOk as an OK press would,
// so the command runs without a real dialog.
void AcceptNextForm()
{
  TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrOk; });
}

TEST_F(Undo, EveryCommandIsOneNamedStepAndUndoingAllRestoresTheFile)
{
  TFEditor &editor = StartWith("totals.aqe");
  // Saving through the session also sets the saved state, so the modified mark later depends on
  // which of these files was written last.
  const auto saveAs = [&](const char *name) {
    // The session's save, as the save command does it after its check of the entries.
    const QString path = Scratch.filePath(QString::fromLatin1(name));
    editor.Session().Save(path);
    return Bytes(path);
  };
  const QByteArray before = saveAs("before.aqe");
  ASSERT_FALSE(before.isEmpty());
  ASSERT_FALSE(Child<QAction>(editor, "ActUndo")->isEnabled());

  // Selects the first swimmer and returns the text a step names it by; it is called before the
  // command runs, since a deleted person can no longer be named.
  const auto firstPerson = [&editor] {
    Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
    return PersonText(*SelectedPerson(editor), false, editor.Session().NameDisplay());
  };
  const QString club = SelectedClub(editor)->GetText(aqtNAME);
  struct TCommand
  {
    const char *Name;
    std::function<QString()> Run; // returns the step's expected name
  };
  // Each command runs on the state the earlier ones left, so the order matters: the edits use the
  // first swimmer and the original club before these are deleted, and delete club comes last.
  const TCommand commands[] = {
      {"edit club",
       [&] {
         AcceptNextForm();
         Child<QAction>(editor, "ActEditClub")->trigger();
         return StepText(TStep::EditClub, club);
       }},
      {"edit person",
       [&] {
         const QString name = firstPerson();
         AcceptNextForm();
         Child<QAction>(editor, "ActEditPerson")->trigger();
         return StepText(TStep::EditPerson, name);
       }},
      {"edit entries",
       [&] {
         const QString name = firstPerson();
         AcceptNextForm();
         Child<QAction>(editor, "ActEditEntries")->trigger();
         return StepText(TStep::EditEntries, name);
       }},
      {"edit relays",
       [&] {
         AcceptNextForm();
         Child<QAction>(editor, "ActEditRelay")->trigger();
         return StepText(TStep::EditRelays, club);
       }},
      {"new person",
       [&] {
         AcceptNextForm();
         Child<QAction>(editor, "ActNewPerson")->trigger();
         // A new person or club has no name in its step text.
         return StepText(TStep::NewPerson, QString());
       }},
      {"delete person",
       [&] {
         const QString name = firstPerson();
         Child<QAction>(editor, "ActDeletePerson")->trigger();
         return StepText(TStep::DeletePerson, name);
       }},
      {"new club",
       [&] {
         AcceptNextForm();
         Child<QAction>(editor, "ActNewClub")->trigger();
         return StepText(TStep::NewClub, QString());
       }},
      {"delete club",
       [&] {
         // The club is picked as a user would, by selecting and activating the first entry, and
         // the deletion's confirmation is answered yes in advance.
         Child<TGvkComboBox>(editor, "CBClubs")->SetItemIndex(0);
         Activate(Child<TGvkComboBox>(editor, "CBClubs"));
         TGvkDialogScript::AnswerYes();
         Child<QAction>(editor, "ActDeleteClub")->trigger();
         return StepText(TStep::DeleteClub, club);
       }},
  };
  int steps = 0;
  for (const TCommand &command : commands) {
    SCOPED_TRACE(command.Name);
    const QString name = command.Run();
    // Every queued answer must have been used, the stack must grow by exactly one step, and the
    // Undo action's caption is the first ';'-separated part of the language text with the step
    // name filled in.
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
    EXPECT_EQ(editor.Session().UndoStack().Count(), ++steps);
    EXPECT_EQ(editor.Session().UndoStack().UndoText(), name);
    EXPECT_EQ(Child<QAction>(editor, "ActUndo")->text(),
              FormatLanguageText(E(88).section(';', 0, 0), {name}));
    EXPECT_TRUE(editor.Session().IsModified());
  }
  // The original club was deleted and the new one remains, so one club is left.
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 1) << "the new club is left";
  const QByteArray after = saveAs("after.aqe");
  EXPECT_NE(after, before);

  // Back to the start: modified (the last save was after.aqe), and the file as before.
  while (Child<QAction>(editor, "ActUndo")->isEnabled())
    Child<QAction>(editor, "ActUndo")->trigger();
  // Still modified because after.aqe, not the starting state, was the last save; the single club
  // item is the restored original.
  EXPECT_TRUE(editor.Session().IsModified());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->Items(),
            QStringList{club + QStringLiteral(",  ALP")});
  EXPECT_EQ(saveAs("undone.aqe"), before);

  // All again: the file as after the commands.
  while (Child<QAction>(editor, "ActRedo")->isEnabled())
    Child<QAction>(editor, "ActRedo")->trigger();
  EXPECT_EQ(saveAs("redone.aqe"), after);
  // Redoing everything reaches the state saved as after.aqe, so the mark clears.
  EXPECT_FALSE(editor.Session().IsModified());
}

// Undoing back to the state saved clears the modified mark; the person index follows.
TEST_F(Undo, UndoToTheSavedStateClearsTheMarkAndRestoresThePerson)
{
  TFEditor &editor = StartWith("totals.aqe");
  // The id, row count and name are taken before the deletion so that the undo can be checked
  // against them.
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  TAqnObject *person = SelectedPerson(editor);
  const int id = person->Id;
  const int rows = Child<TPersonListBox>(editor, "LBPersons")->RowCount();
  const QString name = PersonText(*person, false, editor.Session().NameDisplay());
  Child<QAction>(editor, "ActDeletePerson")->trigger();
  EXPECT_EQ(editor.Document().PersonById(0, id), nullptr);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), rows - 1);
  EXPECT_EQ(Child<QStatusBar>(editor, "statusBar")->currentMessage(),
            FormatLanguageText(E(69), {name}));
  EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral(" *")));

  // The file was loaded and not changed before, so undoing the one deletion returns to the saved
  // state, the title loses its trailing " *", and the person comes back under the same id.
  QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_TRUE(Child<QStatusBar>(editor, "statusBar")->currentMessage().isEmpty())
      << "the deletion message is gone";
  EXPECT_FALSE(editor.Session().IsModified());
  EXPECT_FALSE(editor.windowTitle().endsWith(QStringLiteral(" *")));
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), rows);
  ASSERT_NE(editor.Document().PersonById(0, id), nullptr);
  EXPECT_EQ(editor.Document().PersonById(0, id)->Id, id);

  QTest::keyClick(&editor, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_TRUE(editor.Session().IsModified());
  EXPECT_EQ(editor.Document().PersonById(0, id), nullptr);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), rows - 1);

  // Ctrl+Shift+Z redoes as Ctrl+Y does.
  QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier);
  ASSERT_NE(editor.Document().PersonById(0, id), nullptr);
  QTest::keyClick(&editor, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor.Document().PersonById(0, id), nullptr);
}

// The two name choices of the window take effect at once: the swimmer list shows and orders
// the names anew with the selected swimmer still selected, and a step names the swimmer as
// the window shows it.
TEST_F(Undo, NameChoicesReshowTheSwimmersAndNameTheSteps)
{
  TFEditor &editor = StartWith("totals.aqe");
  // Keeps only the name part of each row, the text before the first ", ".
  const auto names = [&editor] {
    QStringList shown;
    for (const QString &row : Child<TPersonListBox>(editor, "LBPersons")->RowTexts())
      shown << row.section(QStringLiteral(", "), 0, 0);
    return shown;
  };
  // The list starts surname first and sorted: Adam, then Zeller.
  ASSERT_EQ(names(), QStringList({QStringLiteral("Adam Berta"), QStringLiteral("Zeller Anna")}));
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);

  // As the user picks them: the order in the combo box by keyboard, the box by a click.
  Child<TGvkComboBox>(editor, "CBSwNameOrder")->setFocus();
  // Key Down moves the order box to index 1, first name first, which sorts the list anew; the
  // selected swimmer Adam stays selected but moves from row 0 to row 1.
  QTest::keyClick(Child<TGvkComboBox>(editor, "CBSwNameOrder"), Qt::Key_Down);
  ASSERT_EQ(Child<TGvkComboBox>(editor, "CBSwNameOrder")->ItemIndex(), 1);
  EXPECT_EQ(names(), QStringList({QStringLiteral("Anna Zeller"), QStringLiteral("Berta Adam")}));
  ASSERT_NE(SelectedPerson(editor), nullptr);
  EXPECT_EQ(SelectedPerson(editor)->GetText(aqtNAME), QStringLiteral("Adam"));
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->CurrentRow(), 1);

  // The upper-case box capitalises only the surname, and the selection again stays.
  Child<TGvkCheckBox>(editor, "ChkNameUpperCase")->click();
  EXPECT_EQ(names(), QStringList({QStringLiteral("Anna ZELLER"), QStringLiteral("Berta ADAM")}));
  EXPECT_EQ(SelectedPerson(editor)->GetText(aqtNAME), QStringLiteral("Adam"));

  Child<QAction>(editor, "ActDeletePerson")->trigger();
  // The step and the status bar name the swimmer in the shown form, not by the stored surname
  // alone.
  EXPECT_EQ(editor.Session().UndoStack().UndoText(),
            StepText(TStep::DeletePerson, QStringLiteral("Berta ADAM")));
  EXPECT_EQ(Child<QStatusBar>(editor, "statusBar")->currentMessage(),
            FormatLanguageText(E(69), {QStringLiteral("Berta ADAM")}));
  Child<QAction>(editor, "ActUndo")->trigger();
  EXPECT_EQ(names(), QStringList({QStringLiteral("Anna ZELLER"), QStringLiteral("Berta ADAM")}));
}

} // namespace
