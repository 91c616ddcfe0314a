#pragma once
// The printer that output goes to: one of the system's printers by name, or the PDF file
// printer, which is always offered (many machines have no printer at all). It is one object
// for the whole program, like the platform's current printer of the print dialogs.
#include <QString>
#include <QStringList>

class QPrinter;

// The name under which the PDF file printer is listed (language text G64).
QString PdfPrinterName();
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
