// The main window's start, settings, pages, tips and help.
#include "tests/app/editorTestSupport.h"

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
  SettingsFile().EraseSection(Settings::Language::Section);
  SettingsFile().EraseSection(Settings::Editor::AskRegisterExtension.Section);
  QStringList forms;
  TGvkDialogScript::AnswerForm([&forms](TGvkForm &form) {
    forms.append(QString::fromLatin1(form.metaObject()->className()));
    auto &select = static_cast<TgvkFLangSelect &>(form);
    select.btnOkClick();
    return form.result();
  });
  TGvkDialogScript::AnswerNo(); // the association question
  PrepareProgramStart(QString());
  TFEditor &editor = Start();

  EXPECT_EQ(forms, QStringList{QStringLiteral("TgvkFLangSelect")});
  const QStringList shown = Shown();
  ASSERT_EQ(shown.size(), 2);
  EXPECT_EQ(shown.at(1), E(38)); // after the language dialog
  EXPECT_EQ(editor.PgcMain->currentIndex(), TFEditor::PageHelp);
  EXPECT_TRUE(editor.ActShowTips->isChecked());
  EXPECT_TRUE(editor.PnlTips->isVisible());
  EXPECT_EQ(editor.TipIndex(), 1); // no file open: how to open one
  EXPECT_FALSE(editor.RtfHelp->toPlainText().isEmpty());
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("MAROVIA Marovia Quillet"));

  // Answered no, it is not asked again; nor is the language.
  Window.reset();
  TGvkDialogScript::Clear();
  PrepareProgramStart(QString());
  Start();
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(Editor, DollarArgumentSetsTheExportPrefixAndOpensNothing)
{
  const QString prefix = Scratch.path() + QLatin1Char('/');
  PrepareProgramStart(QLatin1Char('$') + prefix);
  EXPECT_EQ(GetLanguage().ExportPrefix(), prefix);
  TFEditor &editor = Start(QLatin1Char('$') + prefix);
  GetLanguage().SetExportPrefix(QString());
  EXPECT_FALSE(editor.ActClose->isEnabled());
  EXPECT_EQ(editor.TipIndex(), 1);
  // The window's texts were exported under its class name, and the developer is told.
  EXPECT_TRUE(QFile::exists(prefix + QStringLiteral("TFEditor.txt")));
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_TRUE(Shown().first().startsWith(QStringLiteral("TFEditor\n")));
}

TEST_F(Editor, StoredSettingsAreRestoredAndPageIsClamped)
{
  TGvkCustomIniFile &ini = SettingsFile();
  WriteSetting(ini, Settings::Editor::Page, 7);
  WriteSetting(ini, Settings::Editor::ShowTips, false);
  WriteSetting(ini, Settings::Editor::NameOrder, 1);
  WriteSetting(ini, Settings::Editor::NameUpperCase, true);
  TFEditor &editor = Start();
  EXPECT_EQ(editor.PgcMain->currentIndex(), 2);
  EXPECT_FALSE(editor.PnlTips->isVisible());
  EXPECT_EQ(editor.CBSwNameOrder->ItemIndex(), 1);
  EXPECT_TRUE(editor.ChkNameUpperCase->isChecked());
  EXPECT_TRUE(FirstNameFirst);
  EXPECT_TRUE(NameUpperCase);

  // What the user changes is stored when the window goes.
  editor.PgcMain->setCurrentIndex(TFEditor::PageEvents);
  editor.ActShowTips->trigger();
  EXPECT_TRUE(editor.PnlTips->isVisible());
  editor.CBSwNameOrder->SetItemIndex(0);
  editor.ChkNameUpperCase->setChecked(false);
  Window.reset();
  EXPECT_EQ(ReadSetting(ini, Settings::Editor::Page, -1), 0);
  EXPECT_TRUE(ReadSetting(ini, Settings::Editor::ShowTips, false));
  EXPECT_EQ(ReadSetting(ini, Settings::Editor::NameOrder, -1), 0);
  EXPECT_FALSE(ReadSetting(ini, Settings::Editor::NameUpperCase, true));
  FirstNameFirst = false;
  NameUpperCase = false;
}

TEST_F(Editor, CtrlTabSwitchesPagesBothWaysAndWraps)
{
  TFEditor &editor = Start();
  editor.PgcMain->setCurrentIndex(TFEditor::PageHelp);
  QWidget *focus = editor.RtfHelp;
  QTest::keyClick(focus, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(editor.PgcMain->currentIndex(), TFEditor::PageEvents);
  QTest::keyClick(editor.TrvEvents, Qt::Key_Tab, Qt::ControlModifier);
  EXPECT_EQ(editor.PgcMain->currentIndex(), TFEditor::PageEntries);
  QTest::keyClick(editor.LBPersons, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor.PgcMain->currentIndex(), TFEditor::PageEvents);
  QTest::keyClick(editor.TrvEvents, Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(editor.PgcMain->currentIndex(), TFEditor::PageHelp);
}

// A settings file that cannot be written (its name taken by a folder, which stops root too)
// is told once, naming it, and the window still closes and goes: nothing is thrown on the way
// out, where nobody could show it.
TEST_F(Editor, ASettingsFileThatCannotBeWrittenIsToldOnceAndTheWindowStillCloses)
{
  const QString path = SettingsFilePath();
  const QString aside = path + QStringLiteral(".aside");
  TFEditor &editor = Start();
  QFile::remove(aside);
  ASSERT_TRUE(QFile::rename(path, aside));
  ASSERT_TRUE(QDir().mkpath(path));
  // As at a program start: this run has not been told yet.
  SettingsFile().SetWriteFailureHandler([](const QString &message) { ShowErrorMessage(message); });
  TGvkDialogScript::Clear();
  EXPECT_NO_THROW({
    editor.PgcMain->setCurrentWidget(editor.ShtEntries);
    editor.close();
    Window.reset();
  });
  const QStringList shown = Shown();
  QDir().rmdir(path);
  ASSERT_TRUE(QFile::rename(aside, path));
  ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
  EXPECT_TRUE(shown.first().contains(QDir::toNativeSeparators(path)));
}

TEST_F(Editor, EscapeDoesNotDismissTheWindow)
{
  TFEditor &editor = Start();
  QTest::keyClick(&editor, Qt::Key_Escape);
  EXPECT_TRUE(editor.isVisible());
}

// A user's record of the window's place and size is read at the start and written back when
// the window goes, under the key it always had.
TEST_F(Editor, ThePlacementRecordOfTheWindowIsReadAndWrittenBack)
{
  const QString windows = QStringLiteral("Windows");
  SettingsFile().WriteString(windows, QStringLiteral("FEditor"), QStringLiteral("60,50,600,420,0"));
  TFEditor &editor = Start();
  EXPECT_EQ(editor.geometry(), QRect(60, 50, 600, 420));
  editor.setGeometry(90, 70, 620, 440);
  QApplication::processEvents();
  Window.reset();
  EXPECT_EQ(SettingsFile().ReadString(windows, QStringLiteral("FEditor"), QString()),
            QStringLiteral("90,70,620,440,0"));
}

// Tip rules of the enabled states, from no file to a selected person.
TEST_F(Editor, UpdateActionsChoosesTheTipAndEnablesTheCommands)
{
  TFEditor &editor = Start();
  editor.PgcMain->setCurrentWidget(editor.ShtEntries);
  EXPECT_EQ(editor.TipIndex(), 1);
  EXPECT_EQ(editor.LTips->text(), E(1));
  EXPECT_FALSE(editor.ActNewClub->isEnabled());
  EXPECT_FALSE(editor.ActPrintEntries->isEnabled());

  ASSERT_TRUE(editor.OpenFile(Fixture("totals.aqe")));
  EXPECT_EQ(editor.TipIndex(), 5); // persons, none selected
  EXPECT_TRUE(editor.ActNewClub->isEnabled());
  EXPECT_TRUE(editor.ActEditClub->isEnabled());
  EXPECT_TRUE(editor.ActNewPerson->isEnabled());
  EXPECT_FALSE(editor.ActEditPerson->isEnabled());
  EXPECT_TRUE(editor.ActPrintEntries->isEnabled());

  editor.LBPersons->setCurrentRow(0);
  EXPECT_EQ(editor.TipIndex(), 6);
  EXPECT_TRUE(editor.ActEditPerson->isEnabled());
  EXPECT_TRUE(editor.ActDeletePerson->isEnabled());
  EXPECT_TRUE(editor.ActEditEntries->isEnabled());

  editor.PgcMain->setCurrentWidget(editor.ShtEvents);
  EXPECT_EQ(editor.TipIndex(), 2);
  EXPECT_FALSE(editor.ActNewClub->isEnabled()); // club commands only on the entries page
  EXPECT_FALSE(editor.ActEditPerson->isEnabled());
  editor.PgcMain->setCurrentWidget(editor.ShtHelp);
  EXPECT_EQ(editor.TipIndex(), 0);
  EXPECT_TRUE(editor.LTips->text().isEmpty());

  // A club without persons, then no club at all.
  editor.PgcMain->setCurrentWidget(editor.ShtEntries);
  editor.LBPersons->setCurrentRow(0);
  editor.ActDeletePerson->trigger();
  editor.LBPersons->setCurrentRow(0);
  editor.ActDeletePerson->trigger();
  EXPECT_EQ(editor.TipIndex(), 4);
  EXPECT_FALSE(editor.ActEditPerson->isEnabled());
  TGvkDialogScript::AnswerYes();
  editor.ActDeleteClub->trigger();
  EXPECT_EQ(editor.TipIndex(), 3);
  EXPECT_TRUE(editor.ActNewClub->isEnabled());
  EXPECT_FALSE(editor.ActEditClub->isEnabled());
  EXPECT_FALSE(editor.ActPrintEntries->isEnabled());
}

TEST_F(Editor, HelpButtonsLoadEachLanguageAndWarnWhenTheFileIsMissing)
{
  TFEditor &editor = Start();
  editor.PgcMain->setCurrentWidget(editor.ShtHelp);
  QTest::mouseClick(editor.BGerman, Qt::LeftButton);
  const QString german = editor.RtfHelp->toPlainText();
  QTest::mouseClick(editor.BEnglish, Qt::LeftButton);
  const QString english = editor.RtfHelp->toPlainText();
  EXPECT_FALSE(german.isEmpty());
  EXPECT_FALSE(english.isEmpty());
  EXPECT_NE(german, english);
  EXPECT_TRUE(Shown().isEmpty());
  // Enter elsewhere in the window presses no language button.
  QTest::keyClick(editor.CBSwNameOrder, Qt::Key_Return);
  EXPECT_EQ(editor.RtfHelp->toPlainText(), english);
  // A language without a help file: a warning on request only.
  EXPECT_FALSE(editor.LoadHelp(2, false));
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_FALSE(editor.LoadHelp(2, true));
  EXPECT_EQ(Shown(), QStringList{GetLanguage().GetText('G', 138)});
}

TEST_F(Editor, LanguageChangeRetranslatesTheTip)
{
  TFEditor &editor = Start();
  const int before = GetLanguage().Language();
  ASSERT_TRUE(GetLanguage().LoadLanguage(TFEditor::GermanLanguage, true));
  EXPECT_EQ(editor.LTips->text(), GetLanguage().GetText('E', 1));
  const QString germanTip = editor.LTips->text();
  ASSERT_TRUE(GetLanguage().LoadLanguage(TFEditor::EnglishLanguage, true));
  EXPECT_NE(editor.LTips->text(), germanTip);
  EXPECT_EQ(editor.ActLoadFile->text(), QStringLiteral("&Open..."));
  GetLanguage().LoadLanguage(before, true);
}

TEST_F(Editor, DedicatedMeetModeNeverAsksAboutTheAssociation)
{
  SettingsFile().EraseSection(Settings::Editor::AskRegisterExtension.Section);
  WriteSetting(SettingsFile(), Settings::Editor::LenEvent, true);
  TFEditor &editor = Start();
  SettingsFile().DeleteKey(Settings::Editor::LenEvent.Section, Settings::Editor::LenEvent.Key);
  EXPECT_TRUE(editor.IsLenEvent());
  EXPECT_TRUE(Shown().isEmpty());
  EXPECT_EQ(editor.MClub->title(), GetLanguage().GetText('E', 44, 2));
  EXPECT_EQ(editor.LVerein->text(), GetLanguage().GetText('E', 44, 4));
}

TEST_F(Editor, MenusAndToolBarHoldTheirCommands)
{
  TFEditor &editor = Start();
  EXPECT_TRUE(editor.MClub->actions().contains(editor.ActEditRelay));
  EXPECT_TRUE(editor.MClub->actions().contains(editor.ActImportAthletes));
  EXPECT_EQ(editor.MClub->actions().last(), editor.ActFillTimes);
  EXPECT_EQ(editor.popPersons->actions().last(), editor.ActEditEntries);
  EXPECT_EQ(editor.ActEditPerson->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
  EXPECT_EQ(ComponentTag(editor.ActFileInfo), 1);
  EXPECT_EQ(ComponentTag(editor.ActPrintEntries), 2);
  EXPECT_FALSE(editor.ActOpenInViewer->isVisible()); // no viewer beside the test program
  // A command's hint reaches the status bar.
  editor.ActEditBaseData->showStatusText(editor.ToolBar1);
  EXPECT_EQ(editor.statusBar->currentMessage(), editor.ActEditBaseData->statusTip());
  EXPECT_FALSE(editor.statusBar->currentMessage().isEmpty());
  // The competition list fills the tool bar's rest.
  editor.resize(900, 600);
  QApplication::processEvents();
  const QRect combo = editor.CBCompetitions->geometry();
  EXPECT_GT(combo.right(), editor.ToolBar1->width() - 30);
}

TEST_F(Editor, EveryImageIsDrawnAndNotEmpty)
{
  for (int index = 0; index < EditorImageCount; ++index) {
    const QImage image = DrawnEditorImage(index, 16).toImage();
    int painted = 0;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x)
        painted += qAlpha(image.pixel(x, y)) > 0;
    EXPECT_GT(painted, 30) << "image " << index;
    EXPECT_FALSE(EditorImage(index).isNull()) << "image " << index;
  }
  EXPECT_TRUE(EditorImage(EditorImageCount).isNull());
}

} // namespace
