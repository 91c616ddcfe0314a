#include "reports/gvkPrinters.h"

#include "foundation/gvkLanguage.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <memory>

namespace {

struct TCurrent
{
  std::unique_ptr<QPrinter> Printer; // parentless
  bool Pdf = false;
};

TCurrent &Current()
{
  static TCurrent current;
  return current;
}

void MakePdfPrinter(TCurrent &current)
{
  current.Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  current.Printer->setOutputFormat(QPrinter::PdfFormat);
  current.Printer->setPageSize(QPageSize(QPageSize::A4));
  current.Pdf = true;
}

void MakeSystemPrinter(TCurrent &current, const QString &name)
{
  current.Printer =
      std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
  current.Pdf = false;
}

} // namespace

QString PdfPrinterName()
{
  const QString name = GetLanguage().GetText('G', 64);
  return name.isEmpty() ? QStringLiteral("PDF") : name;
}

QStringList PrinterNames()
{
  QStringList names = QPrinterInfo::availablePrinterNames();
  names.append(PdfPrinterName());
  return names;
}

QString DefaultPrinterName()
{
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  return info.isNull() ? PdfPrinterName() : info.printerName();
}

QPrinter &CurrentPrinter()
{
  TCurrent &current = Current();
  if (!current.Printer && !SelectPrinter(DefaultPrinterName()))
    MakePdfPrinter(current);
  return *current.Printer;
}

QString CurrentPrinterName()
{
  const QPrinter &printer = CurrentPrinter();
  return Current().Pdf ? PdfPrinterName() : printer.printerName();
}

bool IsPdfPrinterCurrent()
{
  CurrentPrinter();
  return Current().Pdf;
}

bool SelectPrinter(const QString &name)
{
  TCurrent &current = Current();
  if (name == PdfPrinterName()) {
    if (!current.Printer || !current.Pdf)
      MakePdfPrinter(current);
    return true;
  }
  if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name))
    return false;
  if (!current.Printer || current.Pdf || current.Printer->printerName() != name)
    MakeSystemPrinter(current, name);
  return true;
}

int CurrentPaperCode()
{
  return CurrentPrinter().pageLayout().pageSize().windowsId();
}
