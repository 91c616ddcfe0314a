#pragma once
// The printer that output goes to: one of the system's printers by name, or the PDF file
// printer, which is always offered (many machines have no printer at all). It is one object
// for the whole program, like the platform's current printer of the print dialogs.
// The report engine's documents take their paper from the current printer wherever this is
// linked in (PdfPrinterName and IncompletePdfReason are the engine's).
#include "reports/engine/gvkPrint.h"

#include <QString>
#include <QStringList>

class QPrinter;

// The system's printers, then the PDF file printer.
QStringList PrinterNames();
// The system's default printer, or the PDF file printer when there is none.
QString DefaultPrinterName();

// The printer object; created on first use for the default printer.
QPrinter &CurrentPrinter();
QString CurrentPrinterName();
bool IsPdfPrinterCurrent();
// Makes the named printer current; false (nothing changes) when no printer has that name.
bool SelectPrinter(const QString &name);
// The Windows paper code of the current printer's paper; -1 when it has none.
int CurrentPaperCode();

// What the print system (CUPS) says of a queue before a job goes to it.
struct TQueueState
{
  bool Known = false;    // the print system answered for the queue
  bool Accepting = true; // it takes new jobs
  bool Stopped = false;  // it keeps its jobs instead of printing them
  QString Reason;        // the print system's words: its state message, else its reasons
};
TQueueState QueueState(const QString &name);
// Why the print system refused the job that Qt's print support handed to it last in this
// thread (its client library keeps the last answer per thread); empty when it took it.
QString LastJobRefusal();
