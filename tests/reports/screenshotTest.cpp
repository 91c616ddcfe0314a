// Pictures of the dialogs for a person to look at, in German and English. Runs only when
// QUILLET_SCREENSHOT_DIR names a folder (for example under Xvfb with the xcb platform).
#include "format/aqnMeetFile.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"
#include "foundation/widgets/gvkPageControls.h"
#include "reports/dlgPrnReports.h"
#include "reports/gvkNoteEdit.h"
#include "reports/gvkPrintDialog.h"
#include "reports/gvkPrintPreview.h"
#include "reports/gvkPrintSetup.h"
#include "reports/gvkStatus.h"
#include "tests/reports/reportTestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

namespace {

constexpr int German = 1;
constexpr int English = 23;

// Waits 50 ms so the pending show, layout and paint events run before the grab. It then writes
// name plus ".png" into the folder and fails the test, without stopping it, when the file cannot
// be saved.
void Save(QWidget &widget, const QString &name)
{
  QTest::qWait(50);
  const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
  EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

TEST(Screenshots, OfTheDialogsInGermanAndEnglish)
{
  const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
  // Without the variable the test is skipped, so normal runs write no pictures.
  if (folder.isEmpty())
    GTEST_SKIP() << "QUILLET_SCREENSHOT_DIR is not set: no pictures taken";
  QDir().mkpath(folder);
  UsePdfPrinterWithPaper(QPageSize::A4);
  TAquon meet;
  OpenMeetFile(meet, QStringLiteral(QUILLET_BIN_DIR "/samples/sample.aqe"));
  TLanguage &language = GetLanguage();
  // The screen and printout languages are remembered here and restored after the loop, so later
  // tests in the same process see them unchanged.
  const int screen = language.Language();
  const int printout = language.PrintLanguage();
  for (const int lang : {German, English}) {
    ASSERT_TRUE(language.LoadLanguage(lang, true));
    // The status dialog and the pages speak the printout language while a report runs;
    // one language per set of pictures.
    language.SetPrintLanguage(lang);
    const QString suffix = QStringLiteral("-") + TLanguage::LanguageCode(lang);

    // Vocabulary texts are loaded again after each language switch, before the report source and
    // dialogs are built from them.
    LoadVocabularyTexts(language);
    const TMeetReportSource source =
        TMeetReportSource::OfDocument(meet, *meet.CompetitionAt(0), {});
    {
      TdlgPrnEvents events(source);
      events.show();
      Save(events, QStringLiteral("print-events") + suffix);
    }
    TdlgPrnEntries dialog(source);
    dialog.show();
    Save(dialog, QStringLiteral("print") + suffix);

    TgvkPrintSetupDlg setup(&dialog);
    setup.Setup(dialog.Report().Document, true);
    setup.show();
    // The four names match the setup's page indices 0 to 3, so each picture is named after the
    // page made current just before it.
    const char *pages[] = {"setup-margins", "setup-footers", "setup-images", "setup-misc"};
    for (int page = 0; page < 4; ++page) {
      setup.Pages()->setCurrentIndex(page);
      Save(setup, QString::fromLatin1(pages[page]) + suffix);
    }
    setup.hide();

    // Two info lines, no progress bar and an abort button, as for the reports' dialog. The preview
    // runs inside the job, so the status picture is taken after the pages are recorded.
    RunWithStatus(&dialog, 2, false, true, [&](TGvkStatusDlg &status) {
      dialog.Report().Preview(&status);
      Save(status, QStringLiteral("status") + suffix);
    });
    TgvkPreviewDlg preview(&dialog);
    // The preview is given the report's own page list; it is declared after dialog and so is
    // destroyed first.
    preview.SetPages(&dialog.Report().Pages());
    preview.setWindowTitle(preview.windowTitle() + dialog.windowTitle());
    preview.FitWindow();
    preview.show();
    Save(preview, QStringLiteral("preview") + suffix);
    // Two zoom-in steps before the second preview picture.
    preview.btnZoomInClick();
    preview.btnZoomInClick();
    Save(preview, QStringLiteral("preview-zoomed") + suffix);

    TgvkNoteEditDlg editor(&dialog);
    editor.setWindowTitle(QStringLiteral("club.htt"));
    editor.Memo()->SetText(QStringLiteral("<html>\n<body>\n@TITLE@\n</body>\n</html>"));
    editor.resize(500, 260);
    editor.FixedButton()->setChecked(true);
    editor.FontChoiceClick();
    editor.show();
    Save(editor, QStringLiteral("note") + suffix);
  }
  language.LoadLanguage(screen, true);
  language.SetPrintLanguage(printout);
}

} // namespace
