// The print, setup, preview and note dialogs driven like a user: real widgets on the
// offscreen platform, real settings and files, questions answered by the dialog script.
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"
#include "foundation/widgets/gvkFileCtrls.h"
#include "foundation/widgets/gvkPageControls.h"
#include "reports/gvkNoteEdit.h"
#include "reports/gvkPrintDialog.h"
#include "reports/gvkPrintPreview.h"
#include "reports/gvkPrintSetup.h"
#include "tests/foundation/printers.h"
#include "tests/reports/reportTestSupport.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

namespace {

constexpr int German = 1;
constexpr int English = 23;

// A report dialog as the reports derive it: three pages of numbered lines.
class TdlgPrnSample : public TgvkPrintDlg
{
  Q_OBJECT

public:
  // Sets the window title that the preview caption is later checked against. It also installs a
  // report body of exactly three pages: exemplar 0, a page break only before pages 2 and 3, and
  // one row per page. The preview and PDF tests expect a count of 3 because of this.
  explicit TdlgPrnSample(QWidget *parent = nullptr) : TgvkPrintDlg(parent)
  {
    setWindowTitle(QStringLiteral("Sample drucken"));
    Report().OnOneExemplar = [](TGvkReport &report) {
      report.StartExemplar(0);
      for (int page = 1; page <= 3; ++page) {
        if (page > 1)
          report.PageBreak();
        report.PrintRow({QStringLiteral("Sample page %1").arg(page)});
      }
    };
  }
};

// Each test starts with the PDF printer on A4 paper and the dialog's printer and placement
// settings sections erased, so a printer, margin or placement stored by one test never reaches the
// next.
class Dialogs : public ::testing::Test
{
protected:
  void SetUp() override
  {
    UsePdfPrinterWithPaper(QPageSize::A4);
    for (const QString &section :
         {Section, QString(Settings::Printer::Section), QString(Settings::Forms::PlacementSection)})
      SettingsFile().EraseSection(section);
  }
  void TearDown() override
  {
    // The dialog script is cleared after every test, so answers or files queued here do not carry
    // into the next test.
    TGvkDialogScript::Clear();
    for (const QString &section :
         {Section, QString(Settings::Printer::Section), QString(Settings::Forms::PlacementSection)})
      SettingsFile().EraseSection(section);
  }
  // This is the settings section the sample dialog uses once shown; one test checks that
  // Report().IniVarSection equals it.
  const QString Section = QStringLiteral("TdlgPrnSample");
};

TEST(HtmlTarget, ThePickedNameIsWrittenWithTheExtensionHtm)
{
  struct TCase
  {
    const char *Picked, *Target;
  };
  // Any last extension is replaced by .htm and a name without one gets it added. Only the dot in
  // the file name counts: "club.2026/list.txt" keeps its folder intact, and "a.b.html" keeps
  // "a.b".
  const TCase cases[] = {
      {"/tmp/list.html", "/tmp/list.htm"}, {"/tmp/list.htm", "/tmp/list.htm"},
      {"/tmp/list", "/tmp/list.htm"},      {"/tmp/club.2026/list.txt", "/tmp/club.2026/list.htm"},
      {"/tmp/a.b.html", "/tmp/a.b.htm"},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(HtmlTargetName(QString::fromUtf8(c.Picked)), QString::fromUtf8(c.Target)) << c.Picked;
}

TEST_F(Dialogs, AStoredPrinterThatVanishedSelectsTheCurrentPrinter)
{
  // The three stored values are a printer that does not exist, an empty name, and the PDF printer
  // itself. In every case the combo box must land on the current printer with Print and Preview
  // usable.
  for (const QString &stored :
       {QStringLiteral("Office laser (gone)"), QString(), PdfPrinterName()}) {
    WriteSetting(SettingsFile(), Settings::Printer::Current, stored);
    TdlgPrnSample dialog;
    EXPECT_EQ(dialog.Printers()->currentText(), CurrentPrinterName()) << stored.toStdString();
    EXPECT_TRUE(dialog.PrintButton()->isEnabled());
    EXPECT_TRUE(dialog.PreviewButton()->isEnabled());
  }
  // The HTML button follows the report's permission.
  TdlgPrnSample dialog;
  EXPECT_TRUE(dialog.HtmlButton()->isEnabled());
  // SetOptions replaces the whole option set rather than adding to it. pdCanPreview alone turns
  // HTML off, and pdCanTestPage alone turns HTML back on but Preview off.
  dialog.Report().SetOptions(TPrnDlgOption::pdCanPreview);
  EXPECT_FALSE(dialog.HtmlButton()->isEnabled());
  dialog.Report().SetOptions(TPrnDlgOption::pdCanTestPage);
  EXPECT_TRUE(dialog.HtmlButton()->isEnabled());
  // The button caption comes from language text 'G' 56, not a fixed string.
  EXPECT_EQ(dialog.HtmlButton()->text(), GetLanguage().GetText('G', 56));
  EXPECT_FALSE(dialog.PreviewButton()->isEnabled());
}

// Options saved before the dialog was first shown (a print started from code) are stored in
// the section the dialog loads them from.
TEST_F(Dialogs, OptionsSavedBeforeTheFirstShowAreLoadedAgain)
{
  // The report's IniVarID and the check box's component tag carry the same value. That shared tag
  // is what ties the stored option to this control when saving and loading.
  constexpr int OptionsTag = 7;
  const auto addOption = [](TdlgPrnSample &dialog) {
    dialog.Report().IniVarID = OptionsTag;
    auto *box = new TGvkCheckBox(QStringLiteral("Option"), &dialog);
    box->setObjectName(QStringLiteral("chkOption"));
    SetComponentTag(box, OptionsTag);
    return box;
  };
  {
    TdlgPrnSample dialog;
    addOption(dialog)->setChecked(true);
    dialog.SaveSettings();
  }
  TdlgPrnSample dialog;
  TGvkCheckBox *option = addOption(dialog);
  // Showing the second dialog loads the options. A checked box proves the save went to the section
  // the load reads.
  dialog.show();
  EXPECT_TRUE(option->isChecked());
}

TEST_F(Dialogs, CancellingTheSetupRestoresTheStoredMarginsAndOkStoresThem)
{
  TdlgPrnSample dialog;
  dialog.show();
  EXPECT_EQ(dialog.Report().IniVarSection, Section);
  // The document stores margins ten times the edit's value: 200 shows as 20 in the setup, and 30
  // typed becomes 300.
  dialog.Report().Document.MarginLeft = 200;
  dialog.Report().Document.SaveSettings(Section);

  struct TCase
  {
    int Answer;
    int MarginLeft; // after the dialog
  };
  // Cancel must bring back the stored 200, while OK keeps the edited 300 and writes it to the
  // section.
  for (const TCase c : {TCase{mrCancel, 200}, TCase{mrOk, 300}}) {
    // The callback stands in for the modal setup that OptionsButton opens, and its return value
    // becomes that dialog's modal result.
    TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
      auto &setup = dynamic_cast<TgvkPrintSetupDlg &>(form);
      EXPECT_EQ(setup.LeftEdit()->AsInteger(), 20);
      setup.LeftEdit()->SetAsInteger(30);
      setup.ReadControls();
      // ReadControls writes into the report's document at once. That is why Cancel can only
      // restore the margin by reloading it from the settings.
      EXPECT_EQ(dialog.Report().Document.MarginLeft, 300); // edited in place
      if (c.Answer == mrOk)
        setup.BtnOkClick();
      return c.Answer;
    });
    QTest::mouseClick(dialog.OptionsButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.Report().Document.MarginLeft, c.MarginLeft);
    // Zeroing the margin before LoadSettings proves the value after the dialog really came from
    // the settings file.
    dialog.Report().Document.MarginLeft = 0;
    dialog.Report().Document.LoadSettings(Section);
    EXPECT_EQ(dialog.Report().Document.MarginLeft, c.MarginLeft);
    // Both memory and file are reset to 200, so each case starts from the same stored margin.
    dialog.Report().Document.MarginLeft = 200;
    dialog.Report().Document.SaveSettings(Section);
  }
}

TEST_F(Dialogs, TheTwoColumnPresetShowsLandscapeTwoColumnsAndItsMargins)
{
  TGvkDocument document;
  TgvkPrintSetupDlg setup;
  setup.Setup(document, true);
  // The object name check guards the index: the test assumes the second action of the standard
  // menu is the two-column preset.
  QAction *twoColumns = setup.StandardMenu()->actions().at(1);
  EXPECT_EQ(twoColumns->objectName(), QStringLiteral("mnuStandard2"));
  twoColumns->trigger();
  // Orientation index 1 is landscape. The preset also sets its own margins of 13, 13, 11 and 10
  // and a column gap of 15, and the gap edit is usable because there is more than one column.
  EXPECT_EQ(setup.Orientation()->ItemIndex(), 1);
  EXPECT_EQ(setup.ColumnCountEdit()->AsInteger(), 2);
  EXPECT_EQ(setup.LeftEdit()->AsInteger(), 13);
  EXPECT_EQ(setup.RightEdit()->AsInteger(), 13);
  EXPECT_EQ(setup.TopEdit()->AsInteger(), 11);
  EXPECT_EQ(setup.BottomEdit()->AsInteger(), 10);
  EXPECT_EQ(setup.ColumnGapEdit()->AsInteger(), 15);
  EXPECT_TRUE(setup.ColumnGapEdit()->isEnabled());
  EXPECT_EQ(setup.Info()->text(), document.Description());

  // The first preset returns to portrait with one column, which disables the gap edit again.
  setup.StandardMenu()->actions().at(0)->trigger();
  EXPECT_EQ(setup.Orientation()->ItemIndex(), 0);
  EXPECT_EQ(setup.ColumnCountEdit()->AsInteger(), 1);
  EXPECT_FALSE(setup.ColumnGapEdit()->isEnabled());
}

TEST_F(Dialogs, OptionsOfTheDocumentDecideWhatTheSetupOffers)
{
  TGvkDocument document;
  // Without a column option the setup shows 1 column, read-only, even though the document holds 3.
  // Columns and the HTML template are unavailable.
  document.SetOptions(TDocumentOption::doChgOrientation | TDocumentOption::doCanSetMargins);
  document.SetColumnCount(3);
  TgvkPrintSetupDlg setup;
  setup.Setup(document, false);
  EXPECT_EQ(setup.ColumnCountEdit()->AsInteger(), 1);
  EXPECT_TRUE(setup.ColumnCountEdit()->ReadOnly());
  EXPECT_FALSE(setup.ColumnGroup()->isEnabled());
  EXPECT_FALSE(setup.HtmlTemplate()->isEnabled());

  // Address positioning shows the address group and hides the column group. Lacking
  // doCanSetMargins disables the margin edits, doNoFontChange disables the font choice, and with
  // no margins the footer tab is hidden.
  document.SetOptions(TDocumentOption::doCanSetAddressPos | TDocumentOption::doNoFontChange);
  setup.Setup(document, true);
  EXPECT_TRUE(setup.AddressGroup()->isVisibleTo(&setup));
  EXPECT_FALSE(setup.ColumnGroup()->isVisibleTo(&setup));
  EXPECT_FALSE(setup.LeftEdit()->isEnabled());
  EXPECT_FALSE(setup.VariableFont()->isEnabled());
  EXPECT_FALSE(setup.Pages()->isTabVisible(1)); // no footers without margins
}

TEST_F(Dialogs, TheSetupRefusesALayoutWithoutRoomForText)
{
  TGvkDocument document;
  TgvkPrintSetupDlg setup;
  setup.Setup(document, true);
  // Twenty columns with a gap of 15 leave no width for text. OK then shows message 'G' 66 and the
  // dialog keeps result 0, meaning it did not close.
  setup.ColumnCountEdit()->SetAsInteger(20);
  setup.ColumnGapEdit()->SetAsInteger(15);
  setup.BtnOkClick();
  EXPECT_EQ(TGvkDialogScript::Shown().last(), GetLanguage().GetText('G', 66));
  EXPECT_EQ(setup.result(), 0); // still open

  // With 2 columns the layout fits, so OK accepts it and writes the count to the document.
  setup.ColumnCountEdit()->SetAsInteger(2);
  setup.BtnOkClick();
  EXPECT_EQ(setup.result(), mrOk);
  EXPECT_EQ(document.ColumnCount(), 2);
}

// Tab in a footer moves on to the next field and types nothing.
TEST_F(Dialogs, TabLeavesAFooterField)
{
  TGvkDocument document;
  TgvkPrintSetupDlg setup;
  setup.Setup(document, true);
  // Keyboard focus needs a shown, active window, so the test waits for activation before giving
  // focus to a field.
  setup.show();
  setup.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&setup));
  QWidget *footer = setup.LeftFooter();
  // The footers' page is shown first: a hidden field takes no focus.
  for (QTabWidget *pages : setup.findChildren<QTabWidget *>())
    for (int page = 0; page < pages->count(); ++page)
      if (pages->widget(page)->isAncestorOf(footer))
        pages->setCurrentIndex(page);
  footer->setFocus(Qt::TabFocusReason);
  ASSERT_EQ(QApplication::focusWidget(), footer);
  // Tab must move focus away and must not insert a tab character, so the footer text stays empty.
  QTest::keyClick(footer, Qt::Key_Tab);
  EXPECT_NE(QApplication::focusWidget(), footer);
  EXPECT_EQ(setup.LeftFooter()->toPlainText(), QString());
}

TEST_F(Dialogs, FootersAndTheLineCount)
{
  TGvkDocument document;
  TgvkPrintSetupDlg setup;
  setup.Setup(document, true);
  // With no footer lines the label shows text 'G' 62. After the two-line left footer it shows 'G'
  // 63 filled with "2".
  EXPECT_EQ(setup.LineCountLabel()->text(), GetLanguage().GetText('G', 62));
  // The "\r\n" separator splits the text into two footer entries, "Club" and "Season", with no
  // empty entry between them.
  setup.LeftFooter()->SetText(QStringLiteral("Club\r\nSeason"));
  setup.RightFooter()->SetText(QStringLiteral("@PAGE@"));
  setup.ReadControls();
  setup.UpdateLineCount();
  EXPECT_EQ(document.FootLeft, (QStringList{QStringLiteral("Club"), QStringLiteral("Season")}));
  EXPECT_EQ(setup.LineCountLabel()->text(),
            FillText(GetLanguage().GetText('G', 63), {QStringLiteral("2")}));
}

TEST_F(Dialogs, ImageEntriesAreEditedAndAnEntryWithoutFileDisappears)
{
  TGvkDocument document;
  // Each entry reads x;y;scale;alignment;file. The middle entry has no file and is already dropped
  // when Setup fills the list.
  document.Images =
      QStringList{QStringLiteral("10;20;50;1;/img/a.gif"), QStringLiteral("5;5;100;0;"),
                  QStringLiteral("30;40;100;2;/img/b.bmp")};
  TgvkPrintSetupDlg setup;
  setup.Setup(document, true);
  EXPECT_EQ(setup.ImageEntries(), (QStringList{QStringLiteral("10;20;50;1;/img/a.gif"),
                                               QStringLiteral("30;40;100;2;/img/b.bmp")}));
  // Page 2 is the images page; selecting it loads the first entry's fields into the edits.
  setup.Pages()->setCurrentIndex(2);
  EXPECT_EQ(setup.ImageList()->currentRow(), 0);
  EXPECT_EQ(setup.ImageX()->AsInteger(), 10);
  EXPECT_EQ(setup.ImageScale()->AsInteger(), 50);
  EXPECT_EQ(setup.ImageAlignment()->ItemIndex(), 1);

  setup.ImageX()->SetAsInteger(12);
  // Changing rows first writes the edited x of 12 back into entry 0, then loads entry 1, the
  // "/img/b.bmp" one.
  setup.ImageList()->setCurrentRow(1); // stores the entry in edit, loads the next
  EXPECT_EQ(setup.ImageEntries().at(0), QStringLiteral("12;20;50;1;/img/a.gif"));
  EXPECT_EQ(setup.ImageFile()->Text(), QStringLiteral("/img/b.bmp"));

  // Emptying the file of the entry now being edited drops that entry when ReadControls writes the
  // document, so only the a.gif entry remains.
  setup.ImageFile()->SetText(QString());
  setup.ReadControls();
  EXPECT_EQ(document.Images, QStringList{QStringLiteral("12;20;50;1;/img/a.gif")});

  // A new entry starts at x 5 with scale 100. After two deletes the list still holds one entry
  // without a file, which ReadControls leaves out, so the document gets no images.
  setup.btnNewClick();
  EXPECT_EQ(setup.ImageX()->AsInteger(), 5);
  EXPECT_EQ(setup.ImageScale()->AsInteger(), 100);
  setup.btnDeleteClick();
  setup.btnDeleteClick();
  EXPECT_EQ(setup.ImageList()->count(), 1); // an empty list gets a new empty entry
  setup.ReadControls();
  EXPECT_TRUE(document.Images.isEmpty());
}

// A preview of pages pages, made by the engine.
class Preview : public Dialogs
{
protected:
  void MakePages(int pages)
  {
    // The generator has the same shape as the sample dialog's but takes its page count from the
    // argument. Preview fills Engine.Pages(), which the tests then pass to their own preview
    // dialog.
    Engine.OnOneExemplar = [pages](TGvkReport &report) {
      report.StartExemplar(0);
      for (int page = 1; page <= pages; ++page) {
        if (page > 1)
          report.PageBreak();
        report.PrintRow({QStringLiteral("page %1").arg(page)});
      }
    };
    Engine.Preview(nullptr);
  }
  // The preview dialogs only get a pointer to these pages through SetPages. Keeping the engine as
  // a fixture member makes it outlive every preview in a test.
  TGvkReport Engine;
};

TEST_F(Preview, PagesAreShownOneAtATimeWithTheirNumber)
{
  MakePages(3);
  TgvkPreviewDlg preview;
  preview.SetPages(&Engine.Pages());
  // CurrentPage counts from 0, while label 'G' 61 shows it from 1 together with the page count:
  // "1" of "3" here.
  EXPECT_EQ(preview.CurrentPage(), 0);
  EXPECT_EQ(preview.PageLabel()->text(),
            FillText(GetLanguage().GetText('G', 61), {QStringLiteral("1"), QStringLiteral("3")}));
  EXPECT_FALSE(preview.PrevButton()->isEnabled());
  EXPECT_TRUE(preview.NextButton()->isEnabled());
  // The image shows the engine's own first page object, compared by pointer.
  EXPECT_EQ(preview.Image()->Picture(), Engine.Pages().front().get());
  preview.btnLastClick();
  EXPECT_EQ(preview.CurrentPage(), 2);
  EXPECT_FALSE(preview.LastButton()->isEnabled());
  EXPECT_TRUE(preview.FirstButton()->isEnabled());
  // PageUp steps back one page, from the last page (index 2) to index 1.
  QTest::keyClick(&preview, Qt::Key_PageUp);
  EXPECT_EQ(preview.CurrentPage(), 1);
  // An index past the last page leaves the current page as it is.
  preview.ShowPage(7); // not a page: nothing changes
  EXPECT_EQ(preview.CurrentPage(), 1);
  EXPECT_EQ(preview.PercentLabel()->text(), QStringLiteral("100%"));
}

// The page label shows its whole text on the last page of many, in both languages, also in
// a window made as narrow as it goes: the window keeps the tool bar's width.
TEST_F(Preview, ThePageLabelShowsItsWholeTextInBothLanguages)
{
  // Twenty-three pages make "23" of "23" the longest label text. The current language is saved
  // first, so it can be loaded back after switching.
  MakePages(23);
  TLanguage &language = GetLanguage();
  const int screen = language.Language();
  for (const int lang : {German, English}) {
    SCOPED_TRACE(lang);
    ASSERT_TRUE(language.LoadLanguage(lang, true));
    TgvkPreviewDlg preview;
    preview.SetPages(&Engine.Pages());
    // The window is fitted and shown, then squeezed to a width of 100. processEvents lets the
    // layout settle before the widths are measured.
    preview.FitWindow();
    preview.show();
    preview.resize(100, 300);
    preview.btnLastClick();
    QApplication::processEvents();
    const QLabel *label = preview.PageLabel();
    EXPECT_EQ(label->text(), FillText(language.GetText('G', 61),
                                      {QStringLiteral("23"), QStringLiteral("23")}));
    // The label must be at least as wide as its text, and its right edge and the percent label's
    // right edge must lie inside the window.
    EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
    EXPECT_LE(label->mapTo(&preview, QPoint(label->width(), 0)).x(), preview.width());
    const QLabel *percent = preview.PercentLabel();
    EXPECT_LE(percent->mapTo(&preview, QPoint(percent->width(), 0)).x(), preview.width());
  }
  // The original language is loaded again, so later tests read texts in the language they started
  // with.
  language.LoadLanguage(screen, true);
}

TEST_F(Preview, ZoomingInStopsOnceThePageIsLargerThan23000Pixels)
{
  MakePages(1);
  TgvkPreviewDlg preview;
  preview.SetPages(&Engine.Pages());
  preview.show();
  int steps = 0;
  // The limit of 50 steps ends the loop if the zoom button never disables. Before each step the
  // image is still no taller than MaxImageSize.
  while (preview.ZoomInButton()->isEnabled() && steps < 50) {
    EXPECT_LE(preview.Image()->height(), TgvkPreviewDlg::MaxImageSize);
    preview.btnZoomInClick();
    ++steps;
  }
  EXPECT_LT(steps, 50);
  // The last allowed step takes the image past MaxImageSize, which is what disables zooming in.
  EXPECT_GT(preview.Image()->height(), TgvkPreviewDlg::MaxImageSize);
  // Drawing a part of the huge page works without an image of its size.
  preview.ScrollBox()->ensureVisible(preview.Image()->width() / 2, preview.Image()->height() / 2);
  const QImage visible = preview.ScrollBox()->viewport()->grab().toImage();
  EXPECT_FALSE(visible.isNull());
  // Keypad minus zooms out, which makes zooming in possible again. Keypad slash then returns to
  // the 100% page size.
  QTest::keyClick(&preview, Qt::Key_Minus, Qt::KeypadModifier);
  EXPECT_TRUE(preview.ZoomInButton()->isEnabled());
  QTest::keyClick(&preview, Qt::Key_Slash, Qt::KeypadModifier);
  EXPECT_EQ(preview.DisplaySize(), preview.PageSize100());
}

TEST_F(Preview, TheZoomIsStoredInPercentAndRestored)
{
  MakePages(2);
  {
    TgvkPreviewDlg preview;
    preview.SetPages(&Engine.Pages());
    // One zoom step from 100% gives 141%. Destroying this preview at the end of the block stores
    // that percent in the settings.
    preview.btnZoomInClick();
    EXPECT_EQ(preview.PercentLabel()->text(), QStringLiteral("141%"));
  }
  EXPECT_EQ(ReadSetting(SettingsFile(), Settings::Printer::PreviewPercent, 0), 141);
  TgvkPreviewDlg preview;
  preview.SetPages(&Engine.Pages());
  preview.RestoreZoom();
  // RestoreZoom applies the stored percent to the page's 100% width via MulDiv: width × 141 / 100.
  EXPECT_EQ(preview.DisplaySize().width(), MulDiv(preview.PageSize100().width(), 141, 100));
}

TEST_F(Dialogs, APreviewThatAsksToPrintWritesThePdfAndClosesTheDialog)
{
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("sample.pdf"));
  TdlgPrnSample dialog;
  dialog.show();
  int previewPages = 0;
  QString caption;
  // The first answer records the preview's page count and caption, then cancels. Cancelling
  // returns to the still visible print dialog.
  TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
    auto &preview = dynamic_cast<TgvkPreviewDlg &>(form);
    previewPages = preview.PageCount();
    caption = preview.windowTitle();
    return mrCancel;
  });
  QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
  EXPECT_EQ(previewPages, 3);
  EXPECT_TRUE(caption.endsWith(QStringLiteral(" - Sample drucken"))) << caption.toStdString();
  EXPECT_TRUE(dialog.isVisible()); // back after the preview

  // OK from the preview means print. The chosen name has no extension, the PDF gets ".pdf", the
  // print dialog closes with mrOk, and the PDF printer is stored as the current one.
  TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrOk; });
  TGvkDialogScript::ChooseFile(folder.filePath(QStringLiteral("sample"))); // ".pdf" is added
  QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
  EXPECT_EQ(dialog.result(), mrOk);
  EXPECT_FALSE(dialog.isVisible());
  ASSERT_TRUE(QFileInfo::exists(pdf));
  EXPECT_EQ(ReadSetting(SettingsFile(), Settings::Printer::Current, QString()), PdfPrinterName());
  // Without pdfinfo the page count cannot be read, so the test is skipped instead of failed.
  if (PdfTool(QStringLiteral("pdfinfo")).isEmpty())
    GTEST_SKIP() << "pdfinfo (poppler-utils) is not installed: page count not checked";
  EXPECT_EQ(PdfPageCount(pdf), 3);
}

// Run as the program runs it, in a modal loop of its own: after a preview closed without
// printing, and after an output that failed, the dialog is back and still waits for an answer.
TEST_F(Dialogs, TheModalPrintDialogComesBackAfterAPreviewOrAFailedOutput)
{
  // The clicks must run inside the dialog's own exec loop, so they are chained on timers. Each
  // check waits 20 ms after its click.
  QTemporaryDir folder;
  TdlgPrnSample dialog;
  bool backAfterPreview = false;
  bool backAfterFailure = false;
  TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrCancel; }); // the preview
  // The nested singleShot calls run in order: preview then cancel, then a print into a folder that
  // does not exist, then closing with mrCancel.
  QTimer::singleShot(0, &dialog, [&] {
    QTest::mouseClick(dialog.PreviewButton(), Qt::LeftButton);
    QTimer::singleShot(20, &dialog, [&] {
      backAfterPreview = dialog.isVisible();
      TGvkDialogScript::ChooseFile(folder.filePath(QStringLiteral("missing/sample.pdf")));
      QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
      QTimer::singleShot(20, &dialog, [&] {
        backAfterFailure = dialog.isVisible();
        dialog.done(mrCancel);
      });
    });
  });
  // A loop ended too early would leave the timers unrun: they end it here at the latest.
  QTimer::singleShot(10000, &dialog, [&] { dialog.done(-1); });
  EXPECT_EQ(dialog.exec(), mrCancel);
  EXPECT_TRUE(backAfterPreview);
  EXPECT_TRUE(backAfterFailure);
}

TEST_F(Dialogs, PrintingToThePdfPrinterWithoutAFileNamePrintsNothing)
{
  TdlgPrnSample dialog;
  dialog.show();
  // An empty file name from the file dialog means no file was picked. Nothing is printed, the
  // dialog stays open, and its result remains 0.
  TGvkDialogScript::ChooseFile(QString());
  QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
}

// A print that fails shows its error and brings the dialog back; nothing leaves the
// button's slot.
TEST_F(Dialogs, APrintThatCannotBeWrittenShowsTheErrorAndTheDialogAgain)
{
  QTemporaryDir folder;
  TdlgPrnSample dialog;
  dialog.show();
  // The "missing" folder is never created, so the write fails. The shown error names the file, and
  // the failed print must not create the folder.
  TGvkDialogScript::ChooseFile(folder.filePath(QStringLiteral("missing/sample.pdf")));
  QTest::mouseClick(dialog.PrintButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), 0);
  ASSERT_FALSE(TGvkDialogScript::Shown().isEmpty());
  EXPECT_TRUE(TGvkDialogScript::Shown().last().contains(QStringLiteral("sample.pdf")))
      << TGvkDialogScript::Shown().join('|').toStdString();
  EXPECT_FALSE(QFileInfo::exists(folder.filePath(QStringLiteral("missing"))));
}

// The save dialogs of PDF and HTML files open where the user keeps documents: a folder the
// user chose before while it exists, the documents folder of the desktop, the meet's
// folder, the home folder; never among the program's settings and base data.
TEST_F(Dialogs, OutputFilesAreOfferedInTheUsersFoldersNeverAmongTheProgramsOwn)
{
  // The scratch root holds the config, Docs, chosen and meet folders. XDG_CONFIG_HOME is pointed
  // at config so that the user-dirs.dirs written there names the desktop's documents folder; the
  // former value is kept for restoring.
  QTemporaryDir scratch;
  const QDir root(scratch.path());
  for (const char *folder : {"config", "Docs", "chosen", "meet"})
    ASSERT_TRUE(root.mkpath(QLatin1String(folder)));
  const QString dataFolder = QFileInfo(SettingsFilePath()).absolutePath();
  const QByteArray formerConfig = qgetenv("XDG_CONFIG_HOME");
  const bool hadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QFile::encodeName(root.filePath(QStringLiteral("config"))));
  // Expected order: a stored folder wins if it exists and is not the settings folder. Otherwise
  // the documents folder is used, then the meet folder unless it is the settings folder, and last
  // the cleaned home path.
  const struct
  {
    QString Stored;
    bool Documents; // the desktop's documents folder exists
    QString Meet;
    QString Expected;
  } cases[] = {
      {root.filePath("chosen"), true, root.filePath("meet"), root.filePath("chosen")},
      {root.filePath("gone"), true, root.filePath("meet"), root.filePath("Docs")},
      {dataFolder, true, root.filePath("meet"), root.filePath("Docs")},
      {QString(), false, root.filePath("meet"), root.filePath("meet")},
      {QString(), false, dataFolder, QDir::cleanPath(QDir::homePath())},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Stored.toStdString() + " | " + c.Meet.toStdString());
    // The desktop names its folders in user-dirs.dirs; a named folder that is missing is none.
    const QString documents = root.filePath(c.Documents ? "Docs" : "NoDocs");
    QFile userDirs(root.filePath(QStringLiteral("config/user-dirs.dirs")));
    ASSERT_TRUE(userDirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
    userDirs.write("XDG_DOCUMENTS_DIR=\"" + QFile::encodeName(documents) + "\"\n");
    userDirs.close();
    // The PDF and HTML folder settings must give the same start folder.
    for (const auto &setting : {Settings::Printer::PdfFolder, Settings::Printer::HtmlFolder}) {
      WriteSetting(SettingsFile(), setting, c.Stored);
      EXPECT_EQ(OutputStartFolder(setting, c.Meet), c.Expected) << setting.Key.data();
    }
  }
  // The environment variable is put back, or removed if it was not set before.
  if (hadConfig)
    qputenv("XDG_CONFIG_HOME", formerConfig);
  else
    qunsetenv("XDG_CONFIG_HOME");
}

// A PDF or HTML file that was written is announced with its name (the main window shows it
// in the status bar); one that could not be written shows the system's reason and is not
// announced.
TEST_F(Dialogs, AWrittenFileIsAnnouncedAndAFailedOneNamesTheSystemsReason)
{
  QTemporaryDir folder;
  const struct
  {
    bool Html;
    const char *Picked;
    const char *Written; // none: the write fails
  } cases[] = {
      {false, "sample", "sample.pdf"},
      {true, "sample.html", "sample.htm"},
      {false, "missing/sample.pdf", nullptr},
      {true, "missing/sample.htm", nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Picked);
    TdlgPrnSample dialog;
    dialog.show();
    // The spy counts OutputWritten. The size of the shown-message list before the click limits the
    // checks to messages from this case.
    QSignalSpy announced(&dialog, &TgvkPrintDlg::OutputWritten);
    const qsizetype shownBefore = TGvkDialogScript::Shown().size();
    TGvkDialogScript::ChooseFile(folder.filePath(QString::fromLatin1(c.Picked)));
    QTest::mouseClick(c.Html ? dialog.HtmlButton() : dialog.PrintButton(), Qt::LeftButton);
    if (c.Written) {
      const QString written = folder.filePath(QString::fromLatin1(c.Written));
      EXPECT_TRUE(QFileInfo::exists(written));
      ASSERT_EQ(announced.count(), 1);
      // The signal's first argument is the full path actually written, including the added or
      // changed extension.
      EXPECT_EQ(announced.first().first().toString(), written);
      EXPECT_EQ(dialog.result(), mrOk);
      // A written file closes the dialog with mrOk, so the failure checks below do not apply to
      // this case.
      continue;
    }
    EXPECT_EQ(announced.count(), 0);
    EXPECT_TRUE(dialog.isVisible());
    const QStringList shown = TGvkDialogScript::Shown().mid(shownBefore);
    ASSERT_FALSE(shown.isEmpty());
    EXPECT_TRUE(shown.last().contains(QStringLiteral("sample.")));
    // The message must include the system's text for ENOENT, decoded the same way the local 8-bit
    // string is.
    EXPECT_TRUE(shown.last().contains(QString::fromLocal8Bit(std::strerror(ENOENT))))
        << shown.last().toStdString();
  }
}

TEST_F(Dialogs, TheNoteEditorGivesBackTextAndFontChoice)
{
  // fixed and text are passed in and written back by EditText. The editor opens with Fixed checked
  // because fixed starts true, and its title is the name passed as the last argument.
  bool fixed = true;
  QString text = QStringLiteral("<html>");
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &editor = dynamic_cast<TgvkNoteEditDlg &>(form);
    EXPECT_TRUE(editor.FixedButton()->isChecked());
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("t.htt"));
    editor.Memo()->SetText(QStringLiteral("<html>@TITLE@</html>"));
    // Clicking Variable and then Close sets the editor's result, which the callback returns as the
    // modal result. EditText then gives back fixed as false and the new text.
    QTest::mouseClick(editor.VariableButton(), Qt::LeftButton);
    QTest::mouseClick(editor.CloseButton(), Qt::LeftButton);
    return editor.result();
  });
  EditText(80, 15, fixed, text, QStringLiteral("t.htt"));
  EXPECT_FALSE(fixed);
  EXPECT_EQ(text, QStringLiteral("<html>@TITLE@</html>"));
}

TEST_F(Dialogs, TheTemplateIsCreatedEditedAndSavedOrTheFailureIsShown)
{
  QTemporaryDir folder;
  const QString templateFile = folder.filePath(QStringLiteral("club.htt"));
  TGvkDocument document;
  TgvkPrintSetupDlg setup;
  setup.Setup(document, true);
  // The template file does not exist yet. The first Yes answers whether to create it, and the
  // editor's text is then saved byte for byte as "<body>".
  setup.HtmlTemplate()->SetText(templateFile);

  TGvkDialogScript::AnswerYes(); // create it
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    dynamic_cast<TgvkNoteEditDlg &>(form).Memo()->SetText(QStringLiteral("<body>"));
    return mrOk;
  });
  setup.BEditHttClick();
  QFile saved(templateFile);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll(), QByteArray("<body>"));

  // A template inside a folder that does not exist cannot be saved, so message 'G' 41 is shown
  // after the editor returns OK.
  setup.HtmlTemplate()->SetText(folder.filePath(QStringLiteral("missing/club.htt")));
  TGvkDialogScript::AnswerYes();
  TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrOk; });
  setup.BEditHttClick();
  EXPECT_EQ(TGvkDialogScript::Shown().last(), GetLanguage().GetText('G', 41));
}

} // namespace

#include "dialogsTest.moc"
