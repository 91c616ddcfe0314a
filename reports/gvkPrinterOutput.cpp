/*
 * Sends a report's pages to a QPrinter and opens the print job only when the first page is
 * requested. OpenPage starts the job through BeginJob on its first call and asks for a new page on
 * later calls. Finish either ends the job or discards it. For PDF output the printer writes to the
 * temporary name of a TGvkPdfTarget while the job is open, and RestoreOutputName puts the chosen
 * name back on every exit path. FJobOpen makes a second Finish or Discard do nothing, and the
 * destructor discards a job left open.
 */
#include "reports/gvkPrinterOutput.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkVersion.h"
#include "reports/gvkPrinters.h"

#include <QPrinter>
#include <QWidget>

TGvkPrinterOutput::TGvkPrinterOutput(QPrinter &printer, const QString &jobTitle)
    : FPrinter(printer), FJobTitle(jobTitle)
{
}

TGvkPrinterOutput::~TGvkPrinterOutput()
{
  if (FJobOpen)
    Discard();
}

void TGvkPrinterOutput::BeginJob(const TGvkDocument &document)
{
  FPrinter.setPageOrientation(document.Landscape != 0 ? QPageLayout::Landscape
                                                      : QPageLayout::Portrait);
  QPageLayout layout = FPrinter.pageLayout();
  // Minimum margins give the largest paint rectangle the device allows; PrintableOffset reports
  // that rectangle's top left.
  layout.setMargins(layout.minimumMargins());
  FPrinter.setPageLayout(layout);
  FPrinter.setFullPage(false);
  FPrinter.setDocName(FJobTitle);
  FPrinter.setCreator(ApplicationTitle());
  if (FPrinter.outputFormat() == QPrinter::PdfFormat) {
    // The target takes the chosen file name first, so the printer can be pointed at the temporary
    // file until Commit.
    FPdf = std::make_unique<TGvkPdfTarget>(FPrinter.outputFileName());
    FPrinter.setOutputFileName(FPdf->TemporaryName());
  }
  if (!FPainter.begin(&FPrinter)) {
    // The name is read before RestoreOutputName and reset, so the error names the PDF's chosen
    // file or else the printer.
    const QString name = FPdf ? FPdf->Target() : FPrinter.printerName();
    RestoreOutputName();
    FPdf.reset();
    throw EGvkError(PrintJobError(name));
  }
  FJobOpen = true;
}

QPainter &TGvkPrinterOutput::OpenPage(const TGvkDocument &document)
{
  if (!FJobOpen)
    BeginJob(document);
  else if (!FPrinter.newPage())
    throw EGvkError(PrintJobError(FPrinter.printerName()));
  return FPainter;
}

QPoint TGvkPrinterOutput::PrintableOffset() const
{
  return FPrinter.pageLayout().paintRectPixels(FPrinter.resolution()).topLeft();
}

bool TGvkPrinterOutput::MakesCopies() const
{
  return FPrinter.supportsMultipleCopies();
}

void TGvkPrinterOutput::SetCopyCount(int copies)
{
  FPrinter.setCopyCount(copies);
}

void TGvkPrinterOutput::Finish(bool complete)
{
  if (!FJobOpen)
    return;
  if (!complete) {
    Discard();
    return;
  }
  FJobOpen = false;
  // The job counts as written only if end() succeeds and the printer is not in its Error state.
  const bool written = FPainter.end() && FPrinter.printerState() != QPrinter::Error;
  RestoreOutputName();
  if (FPdf) {
    // Moved out first, so FPdf is already empty even if Commit throws.
    const std::unique_ptr<TGvkPdfTarget> pdf = std::move(FPdf);
    pdf->Commit(written);
  } else if (const QString refused = written ? LastJobRefusal() : QString();
             !written || !refused.isEmpty()) {
    throw EGvkError(PrintJobError(FPrinter.printerName(), refused));
  }
}

void TGvkPrinterOutput::RestoreOutputName()
{
  // The printer keeps the chosen name, not the temporary one, for the next job.
  if (FPdf)
    FPrinter.setOutputFileName(FPdf->Target());
}

void TGvkPrinterOutput::Discard()
{
  FJobOpen = false;
  FPrinter.abort();
  if (FPainter.isActive())
    FPainter.end();
  RestoreOutputName();
  FPdf.reset(); // removes the partial PDF
}

void PrintReport(TGvkReport &report, TGvkRunStatus *status, bool testPage)
{
  QString caption;
  if (auto *form = qobject_cast<QWidget *>(report.parent()))
    caption = form->window()->windowTitle();
  TGvkPrinterOutput output(CurrentPrinter(), report.JobTitle(caption));
  report.PrintTo(status, output, testPage);
}
