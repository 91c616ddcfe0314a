// The report engine on a generated 200-page report: preview pictures, a PDF file and page
// images at 100 dots per inch, with pages per second of each.
#include "reports/engine/gvkPrint.h"
#include "reports/gvkPrinterOutput.h"
#include "reports/gvkPrinters.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>
#include <cstdio>

namespace {

constexpr int PageCount = 200;

// Two columns of 30 lines a page: a name, a year and a time in a decimal column.
void GeneratedReport(TGvkReport &report)
{
  report.Document.SetDefaults(1);
  report.Document.FootLeft = QStringList{QStringLiteral("Generated report")};
  report.Document.FootRight = QStringList{QStringLiteral("@PAGE@")};
  report.OnOneExemplar = [](TGvkReport &r) {
    r.StartExemplar(10);
    r.SetColumns(QStringLiteral("L500;L200;D300"));
    int line = 0;
    for (int column = 0; column < PageCount * 2; ++column) {
      if (column > 0)
        r.PageBreak();
      for (int row = 0; row < 30; ++row, ++line)
        r.PrintRow({QStringLiteral("Swimmer %1").arg(line), QString::number(2000 + line % 12),
                    QStringLiteral("%1.%2").arg(30 + line % 40).arg(line % 100)});
    }
  };
}

void Report(const char *what, qint64 ms)
{
  std::printf("%-28s %6lld ms  %8.1f pages/s\n", what, static_cast<long long>(ms),
              ms > 0 ? PageCount * 1000.0 / ms : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  TGvkReport report;
  GeneratedReport(report);
  QElapsedTimer timer;

  timer.start();
  report.Preview(nullptr);
  Report("preview (QPicture)", timer.elapsed());

  QTemporaryDir folder;
  SelectPrinter(PdfPrinterName());
  const QString pdf = folder.filePath(QStringLiteral("bench.pdf"));
  CurrentPrinter().setOutputFileName(pdf);
  timer.restart();
  PrintReport(report, nullptr);
  Report("PDF file", timer.elapsed());
  std::printf("%-28s %6lld KiB\n", "PDF size",
              static_cast<long long>(QFileInfo(pdf).size() / 1024));

  timer.restart();
  {
    TGvkImageOutput images(100);
    report.PrintTo(nullptr, images);
  }
  Report("images at 100 dpi", timer.elapsed());
  return 0;
}
