#pragma once
// Printing a report to the current printer: the page output of a QPrinter and the entry point
// of the print dialogs. The report engine itself knows no printer.
#include "reports/engine/gvkPrint.h"

#include <QPainter>
#include <QString>

#include <memory>

class QPrinter;

// Pages to a printer, or to a PDF file when the printer's output format is PDF; a PDF goes to
// its file through a TGvkPdfTarget, so an aborted or failed run leaves no partial file under
// the chosen name.
class TGvkPrinterOutput : public TGvkPageOutput
{
public:
  TGvkPrinterOutput(QPrinter &printer, const QString &jobTitle);
  ~TGvkPrinterOutput() override;

  QPainter &OpenPage(const TGvkDocument &document) override;
  void ClosePage() override {}
  QPoint PrintableOffset() const override;
  bool MakesCopies() const override;
  void SetCopyCount(int copies) override;
  void Finish(bool complete) override;

private:
  void BeginJob(const TGvkDocument &document);
  void Discard();
  void RestoreOutputName();

  QPrinter &FPrinter;
  QString FJobTitle;
  QPainter FPainter;
  bool FJobOpen = false;
  std::unique_ptr<TGvkPdfTarget> FPdf; // for the PDF format, while a job is open
};

// The report to the current printer (a PDF file for the PDF printer), as printing does
// (copies, test page). The job is named by the report's JobCaption, else by the title of the
// window of the widget that owns the report.
void PrintReport(TGvkReport &report, TGvkRunStatus *status, bool testPage = false);
