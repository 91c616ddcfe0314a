// F1 shows the help inside the program: on the main window's help page, and over an open
// dialog in a viewer of its own; a help file that is missing is said, never passed over.
#include "tests/app/editorTestSupport.h"

#include "app/window/helpViewer.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkPageControls.h"

#include <QDialog>
#include <QTest>
#include <QTextBrowser>

namespace {

using Help = EditorTest;

TEST_F(Help, F1InTheMainWindowShowsItsHelpPage)
{
  TFEditor &editor = StartWith("totals.aqe");
  editor.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
  auto *pages = Child<TGvkPageControl>(editor, "PgcMain");
  ASSERT_NE(pages->currentWidget(), Child<QWidget>(editor, "ShtHelp"));
  QTest::keyClick(&editor, Qt::Key_F1);
  EXPECT_EQ(pages->currentWidget(), Child<QWidget>(editor, "ShtHelp"));
  EXPECT_FALSE(Child<QTextBrowser>(editor, "RtfHelp")->toPlainText().isEmpty());
}

// A modal dialog blocks the main window: the help opens over it, with the same text.
TEST_F(Help, OverAnOpenDialogTheHelpHasAWindowOfItsOwn)
{
  TFEditor &editor = StartWith("totals.aqe");
  QDialog dialog(&editor);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  ASSERT_EQ(QApplication::activeModalWidget(), &dialog);
  bool onMainWindow = false;
  QString shown;
  TGvkDialogScript::AnswerForm([&shown](TGvkForm &form) {
    auto &viewer = dynamic_cast<TFHelpViewer &>(form);
    EXPECT_TRUE(viewer.Loaded());
    shown = Child<QTextBrowser>(viewer, "RtfHelp")->toPlainText();
    return mrOk;
  });
  const QString helpFile = GetLanguage().HelpFile();
  ShowProgramHelp(helpFile, [&onMainWindow] { onMainWindow = true; });
  EXPECT_FALSE(onMainWindow);
  EXPECT_EQ(shown, Child<QTextBrowser>(editor, "RtfHelp")->toPlainText());

  // A help file that cannot be read is said.
  ShowProgramHelp(Scratch.filePath(QStringLiteral("missing.rtf")), [] {});
  EXPECT_EQ(TGvkDialogScript::ShownAsWarnings(),
            QStringList({GetLanguage().GetText(TextG::HelpFileMissing)}));
  dialog.hide();
  ShowProgramHelp(helpFile, [&onMainWindow] { onMainWindow = true; });
  EXPECT_TRUE(onMainWindow);
}

// In the German program, F1 over a dialog shows the German help the help page shows, though
// the language file's help setting stayed English from the first start.
TEST_F(Help, TheHelpWindowIsInTheLanguageOfTheHelpPage)
{
  const int before = GetLanguage().Language();
  const int helpBefore = GetLanguage().HelpLanguage();
  GetLanguage().SetHelpLanguage(TFEditor::EnglishLanguage);
  ASSERT_TRUE(GetLanguage().LoadLanguage(TFEditor::GermanLanguage, true));
  TFEditor &editor = StartWith("totals.aqe");
  const QString page = Child<QTextBrowser>(editor, "RtfHelp")->toPlainText();
  QString shown;
  TGvkDialogScript::AnswerForm([&shown](TGvkForm &form) {
    shown = Child<QTextBrowser>(form, "RtfHelp")->toPlainText();
    return mrOk;
  });
  TGvkForm dialog(&editor);
  dialog.setWindowModality(Qt::ApplicationModal);
  dialog.show();
  dialog.ShowHelp();
  GetLanguage().LoadLanguage(before, true);
  GetLanguage().SetHelpLanguage(helpBefore);
  EXPECT_EQ(shown, page);
  EXPECT_TRUE(page.contains(QStringLiteral("Meldungen"))) << "the page is German";
}

} // namespace
