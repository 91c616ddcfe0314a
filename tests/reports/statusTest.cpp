// The status dialog around a job, and long print jobs under it: repainting, aborting and
// errors, with PDF files written by the real printer.
#include "foundation/gvkErrors.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkDialogs.h"
#include "reports/engine/gvkPrint.h"
#include "reports/gvkPrinterOutput.h"
#include "reports/gvkStatus.h"
#include "tests/foundation/printers.h"
#include "tests/reports/reportTestSupport.h"

#include <QDir>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class StatusDialog : public ::testing::Test
{
protected:
  // Scripted answers and recorded messages are cleared after each test, so answers left by one
  // test cannot answer another test's question.
  void TearDown() override { TGvkDialogScript::Clear(); }
};

TEST_F(StatusDialog, SizeAndControlsFollowTheRequest)
{
  struct TCase
  {
    int Lines;
    bool Progress, Abort;
    int Height;
  };
  // Heights add 20 per info line, a base of 57 without and 90 with the progress bar, and 50 for
  // the abort button. Lines are cut to three: 7 lines give 3 * 20 + 90 + 50 = 200.
  const TCase cases[] = {
      {2, false, true, 2 * 20 + 57 + 50}, // the reports' dialog
      {3, true, false, 3 * 20 + 90},
      {7, true, true, 3 * 20 + 90 + 50}, // cut to three lines
      {1, false, false, 20 + 57},
  };
  for (const TCase &c : cases) {
    TGvkStatusDlg dialog(nullptr, c.Lines, c.Progress, c.Abort);
    EXPECT_EQ(dialog.height(), c.Height) << c.Lines;
    EXPECT_EQ(!dialog.AbortButton()->isHidden(), c.Abort) << c.Lines;
    EXPECT_EQ(!dialog.ProgressBar()->isHidden(), c.Progress) << c.Lines;
    // Label 1 shows from two lines up and label 2 from three, after the cut to three.
    EXPECT_EQ(!dialog.InfoLabel(1)->isHidden(), std::min(c.Lines, 3) >= 2) << c.Lines;
    EXPECT_EQ(!dialog.InfoLabel(2)->isHidden(), std::min(c.Lines, 3) >= 3) << c.Lines;
    EXPECT_EQ(dialog.windowTitle(), ApplicationTitle());
    EXPECT_FALSE(dialog.AutoSave());
  }
}

TEST_F(StatusDialog, RunsTheJobAfterItIsShownAndClosesItself)
{
  bool shownAtStart = false;
  QString info;
  const bool completed = RunWithStatus(nullptr, 2, false, true, [&](TGvkStatusDlg &status) {
    shownAtStart = status.isVisible();
    status.SetInfo(1, QStringLiteral("working"));
    info = status.GetInfo(1);
  });
  EXPECT_TRUE(completed);
  EXPECT_TRUE(shownAtStart);
  EXPECT_EQ(info, QStringLiteral("working"));
}

TEST_F(StatusDialog, AnErrorOfTheJobClosesTheDialogAndReachesTheCaller)
{
  // QPointer turns null once the dialog is deleted, so isNull proves the dialog was destroyed even
  // though the error left RunWithStatus.
  QPointer<TGvkStatusDlg> dialog;
  EXPECT_THROW(RunWithStatus(nullptr, 2, false, true,
                             [&](TGvkStatusDlg &status) {
                               dialog = &status;
                               throw EGvkError(QStringLiteral("job failed"));
                             }),
               EGvkError);
  EXPECT_TRUE(dialog.isNull());
}

TEST_F(StatusDialog, AbortAsksAndOnlyAYesStopsTheJob)
{
  struct TCase
  {
    bool Yes;
    bool Completed;
  };
  // With No the job runs on and RunWithStatus reports completion; with Yes it reports false.
  for (const TCase c : {TCase{false, true}, TCase{true, false}}) {
    if (c.Yes)
      TGvkDialogScript::AnswerYes();
    else
      TGvkDialogScript::AnswerNo();
    int polls = 0;
    const bool completed = RunWithStatus(nullptr, 2, false, true, [&](TGvkStatusDlg &status) {
      // The click is queued and only happens when events are processed. The loop gives up after 50
      // polls, so a No answer still lets the job return.
      QTimer::singleShot(0, status.AbortButton(), &QPushButton::click);
      while (polls < 50 && !status.Aborted())
        ++polls;
    });
    EXPECT_EQ(completed, c.Completed);
    // No pending answer means the question was asked, and its text is the last message shown.
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
    EXPECT_EQ(TGvkDialogScript::Shown().last(), GetLanguage().GetText('G', 68));
    // Cleared between cases too, because the fixture's TearDown runs only once, after both.
    TGvkDialogScript::Clear();
  }
}

// A report of the given number of pages, 30 numbered lines in each of two columns.
void LongReport(TGvkReport &report, int pages)
{
  report.Document.SetDefaults(1);
  report.Document.FootCenter = QStringList{QStringLiteral("@PAGE@")};
  report.OnOneExemplar = [pages](TGvkReport &r) {
    r.StartExemplar(0);
    r.SetColumns(QStringLiteral("L300;D300;R400"));
    int line = 0;
    for (int column = 0; column < pages * 2; ++column) {
      if (column > 0)
        r.PageBreak();
      for (int row = 0; row < 30; ++row) {
        ++line;
        r.NewLine(10);
        r.PrintCell(0, QStringLiteral("Line %1").arg(line));
        r.PrintCell(1, QStringLiteral("%1.%2").arg(line).arg(line % 100));
        r.PrintCell(2, QStringLiteral("page %1").arg(r.PageNo));
        r.Skip(10);
      }
      // Aborted is checked once per column, after its 30 lines.
      if (r.Aborted())
        return; // handlers may poll too, so a long exemplar stops early
    }
  };
}

TEST_F(StatusDialog, ALongPdfJobKeepsTheDialogPaintedAndAnAbortLeavesNoFile)
{
  UsePdfPrinterWithPaper(QPageSize::A4);
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("long.pdf"));
  CurrentPrinter().setOutputFileName(target);

  TGvkReport report;
  LongReport(report, 200);

  // Count the dialog's paint events while the job runs.
  class TPaintCounter : public QObject
  {
  public:
    int Count = 0;
    bool eventFilter(QObject *, QEvent *event) override
    {
      // Returning false lets the paint event still reach the dialog.
      if (event->type() == QEvent::Paint)
        ++Count;
      return false;
    }
  } counter;

  // The scripted Yes answers the abort question that the queued click raises.
  TGvkDialogScript::AnswerYes();
  QString pageInfo;
  const bool completed = RunWithStatus(nullptr, 2, false, true, [&](TGvkStatusDlg &status) {
    status.installEventFilter(&counter);
    report.OnStartPage = [&](TGvkReport &r) {
      // Only the first column of page 5 reads the info and queues the click, so the abort is
      // requested once.
      if (r.PageNo == 5 && r.Column() == 0) {
        pageInfo = status.GetInfo(0);
        QTimer::singleShot(0, status.AbortButton(), &QPushButton::click);
      }
    };
    PrintReport(report, &status);
  });
  EXPECT_FALSE(completed);
  EXPECT_GT(counter.Count, 3);
  // The info line is built from text 'G' 55, the page number 5 and text 'G' 60 filled with two
  // "1"s.
  EXPECT_EQ(pageInfo, GetLanguage().GetText('G', 55) + QStringLiteral("5") +
                          FillText(GetLanguage().GetText('G', 60),
                                   {QStringLiteral("1"), QStringLiteral("1")}));
  // The aborted job leaves neither the target nor any other file in the folder.
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

  // Not aborted, the whole job lands under the chosen name.
  report.OnStartPage = nullptr;
  EXPECT_TRUE(RunWithStatus(nullptr, 2, false, true,
                            [&](TGvkStatusDlg &status) { PrintReport(report, &status); }));
  ASSERT_TRUE(QFileInfo::exists(target));
  EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), QStringList{QStringLiteral("long.pdf")});
  // The file's existence is already checked; only the page count needs pdfinfo.
  if (PdfTool(QStringLiteral("pdfinfo")).isEmpty())
    GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed: page count not checked";
  // 200 pages come from 400 columns of 30 lines, two columns per page.
  EXPECT_EQ(PdfPageCount(target), 200);
}

} // namespace
