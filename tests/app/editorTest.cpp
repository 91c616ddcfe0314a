// The main window's start, settings, pages, tips and help.
#include "tests/app/editorTestSupport.h"

#include "app/window/helpViewer.h"

#include "app/shared/editorImages.h"
#include "app/shared/editorTexts.h"
#include "app/window/personList.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkLangSelect.h"
#include "foundation/widgets/gvkPageControls.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QPushButton>
#include <QStatusBar>
#include <QTest>
#include <QTextBrowser>
#include <QToolBar>
#include <QTreeWidget>

namespace {

using Editor = EditorTest;

TEST_F(Editor, FirstStartAsksTheLanguageFirstThenTheAssociationOnce)
{
  // Erasing both sections makes this run look like a first start: no language has been chosen yet
  // and the association question has never been answered.
  SettingsFile().EraseSection(Settings::Language::Section);
  SettingsFile().EraseSection(Settings::Editor::AskRegisterExtension.Section);
  QStringList forms;
  // Only the language form is expected here. The static_cast relies on that, and the recorded
  // class names prove afterwards which form came. Pressing OK accepts the language the dialog
  // offers.
  TGvkDialogScript::AnswerForm([&forms](TGvkForm &form) {
    forms.append(QString::fromLatin1(form.metaObject()->className()));
    auto &select = static_cast<TgvkFLangSelect &>(form);
    select.btnOkClick();
    return form.result();
  });
  // Scripted answers are used in order, so this No goes to the question that follows the language
  // dialog.
  TGvkDialogScript::AnswerNo(); // the association question
  // The start gets an empty argument, so nothing is opened and the window starts empty.
  PrepareProgramStart(QString());
  TFEditor &editor = Start();

  EXPECT_EQ(forms, QStringList{QStringLiteral("TgvkFLangSelect")});
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown.at(1), E(38)); // after the language dialog
  // A first start opens on the help page with the tips shown.
  EXPECT_EQ(Child<TGvkPageControl>(editor, "PgcMain")->currentIndex(), TFEditor::PageHelp);
  EXPECT_TRUE(Child<QAction>(editor, "ActShowTips")->isChecked());
  EXPECT_TRUE(Child<QFrame>(editor, "PnlTips")->isVisible());
  EXPECT_EQ(ShownTip(editor), Tip(1)); // no file open: how to open one
  EXPECT_FALSE(Child<QTextBrowser>(editor, "RtfHelp")->toPlainText().isEmpty());
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("MAROVIA Marovia Quillet"));

  // Answered no, it is not asked again; nor is the language.
  Window.reset();
  // With the script cleared there are no answers left, so any question at the second start would
  // appear in Shown().
  TGvkDialogScript::Clear();
  PrepareProgramStart(QString());
  Start();
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(Editor, DollarArgumentSetsTheExportPrefixAndOpensNothing)
{
  // The prefix ends in a separator, so exported file names are appended straight to it.
  const QString prefix = Scratch.path() + QLatin1Char('/');
  // An argument starting with '$' is taken as an export prefix instead of a file to open. The
  // language object already holds it before the window starts.
  PrepareProgramStart(QLatin1Char('$') + prefix);
  EXPECT_EQ(GetLanguage().ExportPrefix(), prefix);
  TFEditor &editor = Start(QLatin1Char('$') + prefix);
  // The prefix is reset right after the start, so later tests export nothing. The window has
  // already written its texts by then.
  GetLanguage().SetExportPrefix(QString());
  EXPECT_FALSE(Child<QAction>(editor, "ActClose")->isEnabled());
  EXPECT_EQ(ShownTip(editor), Tip(1));
  // The window's texts were exported under its class name, and the developer is told.
  EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("TFEditor.txt")));
  ASSERT_EQ(Shown().size(), 1);
  // The message begins with the class name on a line of its own.
  EXPECT_TRUE(Shown().first().startsWith(QStringLiteral("TFEditor\n")));
}

TEST_F(Editor, StoredSettingsAreRestoredAndPageIsClamped)
{
  TGvkCustomIniFile &ini = SettingsFile();
  // Page 7 is out of range and comes back as page 2, the help page, so the stored index is clamped
  // rather than refused.
  WriteSetting(ini, Settings::Editor::Page, 7);
  WriteSetting(ini, Settings::Editor::ShowTips, false);
  // Order 1 shows up in the session as first name first.
  WriteSetting(ini, Settings::Editor::NameOrder, 1);
  WriteSetting(ini, Settings::Editor::NameUpperCase, true);
  TFEditor &editor = Start();
  EXPECT_EQ(Child<TGvkPageControl>(editor, "PgcMain")->currentIndex(), 2);
  EXPECT_FALSE(Child<QFrame>(editor, "PnlTips")->isVisible());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBSwNameOrder")->ItemIndex(), 1);
  EXPECT_TRUE(Child<TGvkCheckBox>(editor, "ChkNameUpperCase")->isChecked());
  EXPECT_EQ(editor.Session().NameDisplay(),
            (TNameDisplay{.UpperCase = true, .FirstNameFirst = true}));

  // What the user changes is stored when the window goes.
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentIndex(TFEditor::PageEvents);
  Child<QAction>(editor, "ActShowTips")->trigger();
  EXPECT_TRUE(Child<QFrame>(editor, "PnlTips")->isVisible());
  Child<TGvkComboBox>(editor, "CBSwNameOrder")->SetItemIndex(0);
  Child<TGvkCheckBox>(editor, "ChkNameUpperCase")->setChecked(false);
  // The settings are written when the window is destroyed, not when each control changes.
  Window.reset();
  // PageEvents is stored as 0, because the pages run events, entries, help.
  EXPECT_EQ(ReadSetting(ini, Settings::Editor::Page, -1), 0);
  EXPECT_TRUE(ReadSetting(ini, Settings::Editor::ShowTips, false));
  EXPECT_EQ(ReadSetting(ini, Settings::Editor::NameOrder, -1), 0);
  EXPECT_FALSE(ReadSetting(ini, Settings::Editor::NameUpperCase, true));
}

// Ctrl+Tab from help wraps round to events, and Ctrl+Shift+Tab from events wraps back to help.
TEST_F(Editor, CtrlTabSwitchesPagesBothWaysAndWraps)
{
  TFEditor &editor = Start();
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentIndex(TFEditor::PageHelp);
  // The keys go to a widget on the current page, not to the page control, so the window must catch
  // Ctrl+Tab from its children.
  QWidget *focus = Child<QTextBrowser>(editor, "RtfHelp");
  QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Child<TGvkPageControl>(editor, "PgcMain")->currentIndex(), TFEditor::PageEvents);
  QTest::keyClick(Child<QTreeWidget>(editor, "TrvEvents"), Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(Child<TGvkPageControl>(editor, "PgcMain")->currentIndex(), TFEditor::PageEntries);
  // Qt delivers Shift+Tab as Key_Backtab, so the backward switch is sent that way.
  QTest::keyClick(Child<TPersonListBox>(editor, "LBPersons"), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Child<TGvkPageControl>(editor, "PgcMain")->currentIndex(), TFEditor::PageEvents);
  QTest::keyClick(Child<QTreeWidget>(editor, "TrvEvents"), Qt::Key_Backtab,
                  Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Child<TGvkPageControl>(editor, "PgcMain")->currentIndex(), TFEditor::PageHelp);
}

// A settings file that cannot be written (its name taken by a folder, which stops root too)
// is told once, naming it, and the window still closes and goes: nothing is thrown on the way
// out, where nobody could show it.
TEST_F(Editor, ASettingsFileThatCannotBeWrittenIsToldOnceAndTheWindowStillCloses)
{
  const QString path = SettingsFilePath();
  const QString aside = path + QStringLiteral(".aside");
  TFEditor &editor = Start();
  // A file left over from an earlier run would make the rename fail.
  QFile::remove(aside);
  ASSERT_TRUE(QFile::rename(path, aside));
  // A folder under the settings file's name makes every write to it fail.
  ASSERT_TRUE(QDir().mkpath(path));
  // As at a program start: this run has not been told yet.
  SettingsFile().SetWriteFailureHandler([](const QString &message) { ShowErrorMessage(message); });
  TGvkDialogScript::Clear();
  // Changing the page gives the window something to store. Both the close and the destruction may
  // write settings, yet only one message may come out and nothing may throw.
  EXPECT_NO_THROW({
    Child<TGvkPageControl>(editor, "PgcMain")
        ->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
    editor.close();
    Window.reset();
  });
  const QStringList shown = Shown();
  // The settings file is put back before the assertions, so a failure here does not break later
  // tests.
  QDir().rmdir(path);
  ASSERT_TRUE(QFile::rename(aside, path));
  ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
  // The message names the file with the platform's separators.
  EXPECT_TRUE(shown.first().contains(QDir::toNativeSeparators(path)));
}

TEST_F(Editor, EscapeDoesNotDismissTheWindow)
{
  TFEditor &editor = Start();
  // Escape sent to the window itself must not close it the way it closes a dialog.
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_TRUE(editor.isVisible());
}

// A user's record of the window's place and size is read at the start and written back when
// the window goes, under the key it always had.
TEST_F(Editor, ThePlacementRecordOfTheWindowIsReadAndWrittenBack)
{
  const QString windows = QStringLiteral("Windows");
  // The first four fields are x, y, width and height, as the geometry check shows. The fifth comes
  // back as 0.
  SettingsFile().WriteString(windows, QStringLiteral("FEditor"), QStringLiteral("60,50,600,420,0"));
  TFEditor &editor = Start();
  EXPECT_EQ(editor.geometry(), QRect(60, 50, 600, 420));
  editor.setGeometry(90, 70, 620, 440);
  // Processing events lets the new geometry settle before destroying the window writes it back.
  QApplication::processEvents();
  Window.reset();
  EXPECT_EQ(SettingsFile().ReadString(windows, QStringLiteral("FEditor"), QString()),
            QStringLiteral("90,70,620,440,0"));
}

// Tip rules of the enabled states, from no file to a selected person.
TEST_F(Editor, UpdateActionsChoosesTheTipAndEnablesTheCommands)
{
  TFEditor &editor = Start();
  // The tip depends on the page as well as on the state, and the entries page has the widest set
  // of tips.
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
  // Tip 1 is E(1), the label text checked next.
  EXPECT_EQ(ShownTip(editor), Tip(1));
  EXPECT_EQ(Child<QLabel>(editor, "LTips")->text(), E(1));
  EXPECT_FALSE(Child<QAction>(editor, "ActNewClub")->isEnabled());
  EXPECT_FALSE(Child<QAction>(editor, "ActPrintEntries")->isEnabled());

  ASSERT_TRUE(editor.OpenFile(Fixture("totals.aqe")));
  EXPECT_EQ(ShownTip(editor), Tip(5)); // persons, none selected
  EXPECT_TRUE(Child<QAction>(editor, "ActNewClub")->isEnabled());
  EXPECT_TRUE(Child<QAction>(editor, "ActEditClub")->isEnabled());
  EXPECT_TRUE(Child<QAction>(editor, "ActNewPerson")->isEnabled());
  EXPECT_FALSE(Child<QAction>(editor, "ActEditPerson")->isEnabled());
  EXPECT_TRUE(Child<QAction>(editor, "ActPrintEntries")->isEnabled());

  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  EXPECT_EQ(ShownTip(editor), Tip(6));
  EXPECT_TRUE(Child<QAction>(editor, "ActEditPerson")->isEnabled());
  EXPECT_TRUE(Child<QAction>(editor, "ActDeletePerson")->isEnabled());
  EXPECT_TRUE(Child<QAction>(editor, "ActEditEntries")->isEnabled());

  // Leaving the entries page disables the club and person commands, even though the person stays
  // selected.
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEvents"));
  EXPECT_EQ(ShownTip(editor), Tip(2));
  EXPECT_FALSE(
      Child<QAction>(editor, "ActNewClub")->isEnabled()); // club commands only on the entries page
  EXPECT_FALSE(Child<QAction>(editor, "ActEditPerson")->isEnabled());
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtHelp"));
  // Tip 0 on the help page leaves the label empty.
  EXPECT_EQ(ShownTip(editor), Tip(0));
  EXPECT_TRUE(Child<QLabel>(editor, "LTips")->text().isEmpty());

  // A club without persons, then no club at all.
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
  // The fixture's club holds two persons. With both deleted the club is empty and tip 4 follows.
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  Child<QAction>(editor, "ActDeletePerson")->trigger();
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  Child<QAction>(editor, "ActDeletePerson")->trigger();
  EXPECT_EQ(ShownTip(editor), Tip(4));
  EXPECT_FALSE(Child<QAction>(editor, "ActEditPerson")->isEnabled());
  // Deleting a club asks first, so the Yes is queued before the trigger.
  TGvkDialogScript::AnswerYes();
  Child<QAction>(editor, "ActDeleteClub")->trigger();
  EXPECT_EQ(ShownTip(editor), Tip(3));
  EXPECT_TRUE(Child<QAction>(editor, "ActNewClub")->isEnabled());
  EXPECT_FALSE(Child<QAction>(editor, "ActEditClub")->isEnabled());
  // With no club left there is nothing to print.
  EXPECT_FALSE(Child<QAction>(editor, "ActPrintEntries")->isEnabled());
}

TEST_F(Editor, HelpButtonsLoadEachLanguageAndWarnWhenTheFileIsMissing)
{
  TFEditor &editor = Start();
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtHelp"));
  // Each click loads that language's help into the browser. The two texts must differ, and no
  // message appears while the files exist.
  QTest::mouseClick(Child<QPushButton>(editor, "BGerman"), Qt::LeftButton);
  const QString german = Child<QTextBrowser>(editor, "RtfHelp")->toPlainText();
  QTest::mouseClick(Child<QPushButton>(editor, "BEnglish"), Qt::LeftButton);
  const QString english = Child<QTextBrowser>(editor, "RtfHelp")->toPlainText();
  EXPECT_FALSE(german.isEmpty());
  EXPECT_FALSE(english.isEmpty());
  EXPECT_NE(german, english);
  EXPECT_TRUE(Shown().isEmpty());
  // Enter elsewhere in the window presses no language button.
  QTest::keyClick(Child<TGvkComboBox>(editor, "CBSwNameOrder"), Qt::Key_Return);
  EXPECT_EQ(Child<QTextBrowser>(editor, "RtfHelp")->toPlainText(), english);
  // A language without a help file: a warning on request only.
  auto *page = Child<QTextBrowser>(editor, "RtfHelp");
  // Language 2 has no help file here. The last argument only decides whether the failure is shown,
  // and the call returns false either way.
  EXPECT_FALSE(ShowHelpFile(*page, GetLanguage().HelpFileName(2), false));
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_FALSE(ShowHelpFile(*page, GetLanguage().HelpFileName(2), true));
  // The warning is text G 138 of the current language.
  EXPECT_EQ(Shown(), QStringList{GetLanguage().GetText('G', 138)});
}

TEST_F(Editor, LanguageChangeRetranslatesTheTip)
{
  TFEditor &editor = Start();
  // The language is kept so it can be restored at the end, and later tests run in the one they
  // started with.
  const int before = GetLanguage().Language();
  // Loading a language retranslates the open window at once, and the tip label follows.
  ASSERT_TRUE(GetLanguage().LoadLanguage(TFEditor::GermanLanguage, true));
  EXPECT_EQ(Child<QLabel>(editor, "LTips")->text(), GetLanguage().GetText('E', 1));
  const QString germanTip = Child<QLabel>(editor, "LTips")->text();
  ASSERT_TRUE(GetLanguage().LoadLanguage(TFEditor::EnglishLanguage, true));
  EXPECT_NE(Child<QLabel>(editor, "LTips")->text(), germanTip);
  // The actions follow the switch back as well.
  EXPECT_EQ(Child<QAction>(editor, "ActLoadFile")->text(), QStringLiteral("&Open..."));
  GetLanguage().LoadLanguage(before, true);
}

TEST_F(Editor, DedicatedMeetModeNeverAsksAboutTheAssociation)
{
  SettingsFile().EraseSection(Settings::Editor::AskRegisterExtension.Section);
  // The setting is deleted straight after the start, so later tests run normally. The window keeps
  // the mode it started in.
  WriteSetting(SettingsFile(), Settings::Editor::LenEvent, true);
  TFEditor &editor = Start();
  SettingsFile().DeleteKey(Settings::Editor::LenEvent.Section, Settings::Editor::LenEvent.Key);
  EXPECT_TRUE(Shown().isEmpty());
  // In this mode the club menu and label take variant texts of E 44.
  EXPECT_EQ(Child<QMenu>(editor, "MClub")->title(), GetLanguage().GetText('E', 44, 2));
  EXPECT_EQ(Child<QLabel>(editor, "LVerein")->text(), GetLanguage().GetText('E', 44, 4));
}

TEST_F(Editor, MenusAndToolBarHoldTheirCommands)
{
  TFEditor &editor = Start();
  EXPECT_TRUE(
      Child<QMenu>(editor, "MClub")->actions().contains(Child<QAction>(editor, "ActEditRelay")));
  EXPECT_TRUE(Child<QMenu>(editor, "MClub")
                  ->actions()
                  .contains(Child<QAction>(editor, "ActImportAthletes")));
  // The fill-times command ends the club menu, and edit-entries ends the person popup.
  EXPECT_EQ(Child<QMenu>(editor, "MClub")->actions().last(),
            Child<QAction>(editor, "ActFillTimes"));
  EXPECT_EQ(Child<QMenu>(editor, "popPersons")->actions().last(),
            Child<QAction>(editor, "ActEditEntries"));
  EXPECT_EQ(Child<QAction>(editor, "ActEditPerson")->shortcut(),
            QKeySequence(Qt::CTRL | Qt::Key_E));
  EXPECT_EQ(ComponentTag(Child<QAction>(editor, "ActFileInfo")), 1);
  EXPECT_EQ(ComponentTag(Child<QAction>(editor, "ActPrintEntries")), 2);
  EXPECT_FALSE(
      Child<QAction>(editor, "ActOpenInViewer")->isVisible()); // no viewer beside the test program
  // A command's hint reaches the status bar.
  Child<QAction>(editor, "ActEditBaseData")->showStatusText(Child<QToolBar>(editor, "ToolBar1"));
  EXPECT_EQ(Child<QStatusBar>(editor, "statusBar")->currentMessage(),
            Child<QAction>(editor, "ActEditBaseData")->statusTip());
  EXPECT_FALSE(Child<QStatusBar>(editor, "statusBar")->currentMessage().isEmpty());
  // The competition list fills the tool bar's rest.
  editor.resize(900, 600);
  QApplication::processEvents();
  const QRect combo = Child<TGvkComboBox>(editor, "CBCompetitions")->geometry();
  EXPECT_GT(combo.right(), Child<QToolBar>(editor, "ToolBar1")->width() - 30);
}

TEST_F(Editor, EveryImageIsDrawnAndNotEmpty)
{
  // Each image is drawn at 16 by 16 and must cover more than 30 of its 256 pixels with any alpha.
  for (int index = 0; index < EditorImageCount; ++index) {
    const QImage image = DrawnEditorImage(index, 16).toImage();
    int painted = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        painted += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(painted, 30) << "image " << index;
    EXPECT_FALSE(EditorImage(index).isNull()) << "image " << index;
  }
  // One past the last index gives a null image rather than failing.
  EXPECT_TRUE(EditorImage(EditorImageCount).isNull());
}

} // namespace
