// The print commands open the report dialogs on what the window shows.
#include "editorTestSupport.h"

#include "reports/dlgPrnReports.h"
#include "reports/engine/gvkHTML.h"

#include <QTextStream>

namespace {

// Fixture for the print tests: each test scripts the next form, so the report dialog writes its
// page to a scratch file and never waits for a user.
class EditorPrint : public EditorTest
{
protected:
  // Answers the next form: the report of the dialog written as HTML; the dialog cancelled.
  QString HtmlOfNextDialog(QString *caption)
  {
    const QString file = Scratch.filePath(QStringLiteral("report.htm"));
    // The form is answered when the print command opens it. The lambda records the dialog's class
    // name through the caller's pointer, points the report at the scratch file and writes it, then
    // cancels so that nothing is printed. The reference cast throws std::bad_cast if another kind
    // of form comes first.
    TGvkDialogScript::AnswerForm([file, caption](TGvkForm &form) {
      auto &dialog = dynamic_cast<TgvkPrintDlg &>(form);
      *caption = QString::fromLatin1(dialog.metaObject()->className());
      dialog.Report().HtmlFileName = file;
      WriteReportHtml(dialog.Report(), nullptr);
      return mrCancel;
    });
    // The path is returned before the dialog runs, so the file exists only after the command has
    // been triggered.
    return file;
  }

  static QString Read(const QString &file)
  {
    QFile page(file);
    // A page that is missing or cannot be read gives an empty string, so the contains checks fail
    // instead of the test stopping.
    return page.open(QIODevice::ReadOnly) ? QString::fromUtf8(page.readAll()) : QString();
  }
};

} // namespace

TEST_F(EditorPrint, PrintEntriesReportsTheSelectedCompetitionWithTheWindowsTotals)
{
  TFEditor &editor = StartWith("totals.aqe");
  ASSERT_TRUE(Child<QAction>(editor, "ActPrintEntries")->isEnabled());
  ASSERT_EQ(Child<QAction>(editor, "ActPrintEntries")->shortcut(),
            QKeySequence(Qt::CTRL | Qt::Key_P));
  QString dialog;
  const QString file = HtmlOfNextDialog(&dialog);
  Child<QAction>(editor, "ActPrintEntries")->trigger();
  EXPECT_EQ(dialog, QStringLiteral("TdlgPrnEntries"));
  const QString page = Read(file);
  EXPECT_TRUE(page.contains(QStringLiteral("SC Alpha")));
  // The expected text is escaped because the page holds it as HTML.
  EXPECT_TRUE(page.contains(
      THtmlFile::Escape(Child<TGvkComboBox>(editor, "CBCompetitions")->currentText())));
  // The closing line prints the labels of the entries page as they stand.
  const QString closing = FormatLanguageText(E(32), {Child<QLabel>(editor, "LEEntries")->text(),
                                                     Child<QLabel>(editor, "LSEntries")->text(),
                                                     Child<QLabel>(editor, "LTotal")->text()});
  // The closing line is printed on failure, to compare it with the page.
  EXPECT_TRUE(page.contains(THtmlFile::Escape(closing))) << qPrintable(closing);
}

TEST_F(EditorPrint, PrintEventsOpensTheProgrammeDialog)
{
  TFEditor &editor = StartWith("totals.aqe");
  ASSERT_TRUE(Child<QAction>(editor, "ActPrintEvents")->isVisible());
  ASSERT_TRUE(Child<QAction>(editor, "ActPrintEvents")->isEnabled());
  QString dialog;
  const QString file = HtmlOfNextDialog(&dialog);
  Child<QAction>(editor, "ActPrintEvents")->trigger();
  EXPECT_EQ(dialog, QStringLiteral("TdlgPrnEvents"));
  EXPECT_TRUE(Read(file).contains(THtmlFile::Escape(E(34))));
}

// The report names the swimmers as the window shows them.
TEST_F(EditorPrint, PrintedNamesFollowTheWindowsNameChoices)
{
  TFEditor &editor = StartWith("totals.aqe");
  // Clicking switches the window to upper-case surnames, and the report must take the same choice.
  Child<TGvkCheckBox>(editor, "ChkNameUpperCase")->click();
  QString dialog;
  const QString file = HtmlOfNextDialog(&dialog);
  Child<QAction>(editor, "ActPrintEntries")->trigger();
  const QString page = Read(file);
  EXPECT_TRUE(page.contains(QStringLiteral("ZELLER Anna"))) << qPrintable(page);
  EXPECT_FALSE(page.contains(QStringLiteral("Zeller Anna")));
}
