// A sample report printed to a PDF file by the PDF printer, read back with poppler-utils:
// its texts on the right pages and its pages rendered. The rendered pages stay in the test's
// home folder (sample-pages) for a look.
#include "foundation/gvkLanguage.h"
#include "reports/engine/gvkPrint.h"
#include "reports/gvkPrinterOutput.h"
#include "tests/foundation/printers.h"
#include "tests/reports/reportTestSupport.h"

#include <QDir>
#include <QFontDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int SwimmerCount = 150;

QString SwimmerName(int n)
{
  return QStringLiteral("Swimmer %1").arg(n, 3, 10, QLatin1Char('0'));
}

// Heads, footers, two page columns, a decimal column and a GIF image.
void SampleReport(TGvkReport &report)
{
  report.Document.SetDefaults(1);
  report.Document.FootLeft = QStringList{QStringLiteral("Sample footer")};
  report.Document.FootRight = QStringList{QStringLiteral("p. @PAGE@")};
  report.Document.Images =
      QStringList{QStringLiteral("287;4;100;1;" QUILLET_TEST_DATA "/reports/logo.gif")};
  report.OnInitReport = [](TGvkReport &r) {
    r.Document.FirstHeadLeft =
        QStringList{QStringLiteral("Quillet sample report"), QStringLiteral("SC Aquarius")};
    r.Document.HeadLeft = QStringList{QStringLiteral("Quillet sample report (continued)")};
  };
  report.OnOneExemplar = [](TGvkReport &r) {
    r.StartExemplar(10);
    r.SetColumns(QStringLiteral("L500;L200;D300"));
    r.PrintRow({QStringLiteral("Name"), QStringLiteral("Year"), QStringLiteral("Time")},
               TTextFlag::tfBold);
    r.DrawRule(1);
    for (int n = 1; n <= SwimmerCount; ++n)
      r.PrintRow({SwimmerName(n), QString::number(2000 + n % 12),
                  QStringLiteral("%1.%2").arg(30 + n % 40).arg(n % 100, 2, 10, QLatin1Char('0'))});
  };
}

TEST(PdfOutput, ASampleReportPrintsItsTextsOnTheRightPages)
{
  UsePdfPrinterWithPaper(QPageSize::A4);
  QTemporaryDir folder;
  const QString pdf = folder.filePath(QStringLiteral("sample.pdf"));
  CurrentPrinter().setOutputFileName(pdf);
  TGvkReport report;
  SampleReport(report);
  PrintReport(report, nullptr);
  ASSERT_TRUE(QFileInfo::exists(pdf));

  if (PdfTool(QStringLiteral("pdftotext")).isEmpty() ||
      PdfTool(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) are not installed: PDF not read back";

  const int pages = PdfPageCount(pdf);
  ASSERT_GE(pages, 2);
  int lastSwimmerPage = 0;
  for (int page = 1; page <= pages; ++page) {
    const QString text = PdfPageText(pdf, page);
    EXPECT_TRUE(text.contains(QStringLiteral("Sample footer"))) << page;
    EXPECT_TRUE(text.contains(QStringLiteral("p. %1").arg(page))) << page;
    EXPECT_EQ(text.contains(QStringLiteral("SC Aquarius")), page == 1) << page;
    EXPECT_EQ(text.contains(QStringLiteral("(continued)")), page > 1) << page;
    if (page > 1) {
      EXPECT_TRUE(text.contains(GetLanguage().GetText('G', 55) + QString::number(page))) << page;
    }
    if (text.contains(SwimmerName(SwimmerCount)))
      lastSwimmerPage = page;
  }
  EXPECT_TRUE(PdfPageText(pdf, 1).contains(SwimmerName(1)));
  EXPECT_EQ(lastSwimmerPage, pages);

  // Rendered pages: landscape A4, with the blue half of the logo in the top right corner.
  QDir home(qEnvironmentVariable("QUILLET_HOME", QDir::tempPath()));
  home.mkpath(QStringLiteral("sample-pages"));
  const QString prefix = home.filePath(QStringLiteral("sample-pages/page"));
  RunTool(PdfTool(QStringLiteral("pdftoppm")),
          {QStringLiteral("-r"), QStringLiteral("60"), QStringLiteral("-png"), pdf, prefix});
  const QStringList rendered =
      QDir(home.filePath(QStringLiteral("sample-pages"))).entryList({QStringLiteral("page-*.png")});
  ASSERT_EQ(rendered.size(), pages);
  const QImage first(home.filePath(QStringLiteral("sample-pages/") + rendered.first()));
  ASSERT_FALSE(first.isNull());
  EXPECT_GT(first.width(), first.height());
  bool blue = false;
  for (int y = 0; y < first.height() / 8 && !blue; ++y)
    for (int x = first.width() * 3 / 4; x < first.width() && !blue; ++x)
      blue = qBlue(first.pixel(x, y)) > 200 && qRed(first.pixel(x, y)) < 60;
  EXPECT_TRUE(blue);
}

struct TPdfFont
{
  QString Name; // without the "ABCDEF+" of a subset
  bool Embedded = false;
};

// The fonts of a PDF file as pdffonts lists them.
std::vector<TPdfFont> PdfFonts(const QString &pdf)
{
  std::vector<TPdfFont> fonts;
  const QStringList lines =
      RunTool(PdfTool(QStringLiteral("pdffonts")), {pdf}).split(QLatin1Char('\n'));
  // A head line, a line of dashes, then name, type words, encoding, emb, sub, uni, id.
  for (const QString &line : lines.mid(2)) {
    const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (fields.size() < 7)
      continue;
    const QString name = fields.first();
    const qsizetype plus = name.indexOf(QLatin1Char('+'));
    fonts.push_back({plus == 6 ? name.mid(7) : name, fields.at(fields.size() - 5) == "yes"});
  }
  return fonts;
}

// A line in each pitch, plain and bold.
void TwoPitchReport(TGvkReport &report)
{
  report.OnOneExemplar = [](TGvkReport &r) {
    r.StartExemplar(10);
    r.PrintRow({QStringLiteral("Müller Jürg, Größe")}, {});
    r.SetPitch(TFontPitch::Fixed);
    r.PrintRow({QStringLiteral("Fixed Äöü 01:02.34")}, {});
    r.PrintRow({QStringLiteral("Fixed bold")}, TTextFlag::tfBold);
    r.SetPitch(TFontPitch::Variable);
  };
}

} // namespace

// The reports print in the fonts of the package the program depends on, whatever the
// layout names: a family this system lacks (a layout from another machine, the former
// defaults) falls back to the default of its pitch, so the PDF never holds a substitute
// picked by whatever else is installed. Every font is embedded.
TEST(PdfOutput, TheReportFontsAreThePackagedFamiliesEmbedded)
{
  if (PdfTool(QStringLiteral("pdffonts")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdffonts) are not installed";
  for (const QString &family : {TGvkDocument::DefaultFixedFont, TGvkDocument::DefaultVariableFont})
    if (!QFontDatabase::hasFamily(family))
      GTEST_SKIP() << family.toStdString()
                   << " is not installed (scripts/deps installs fonts-dejavu-core)";
  const struct
  {
    const char *Fixed, *Variable;
  } cases[] = {
      {"DejaVu Sans Mono", "DejaVu Sans"},
      {"Quillet No Such Mono", "Quillet No Such Sans"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Variable);
    UsePdfPrinterWithPaper(QPageSize::A4);
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("fonts.pdf"));
    CurrentPrinter().setOutputFileName(pdf);
    TGvkReport report;
    report.Document.FixedFont = QString::fromUtf8(c.Fixed);
    report.Document.VariableFont = QString::fromUtf8(c.Variable);
    TwoPitchReport(report);
    PrintReport(report, nullptr);

    const std::vector<TPdfFont> fonts = PdfFonts(pdf);
    QStringList names;
    for (const TPdfFont &font : fonts) {
      names << font.Name;
      EXPECT_TRUE(font.Embedded) << font.Name.toStdString();
      EXPECT_TRUE(font.Name.startsWith(QLatin1String("DejaVuSans"))) << font.Name.toStdString();
    }
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSans"))) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSansMono"))) << names.join(' ').toStdString();
    EXPECT_TRUE(names.contains(QStringLiteral("DejaVuSansMono-Bold")))
        << names.join(' ').toStdString();
    EXPECT_TRUE(PdfPageText(pdf, 1).contains(QStringLiteral("Müller Jürg, Größe")));
  }
}

// Programs without the print dialogs (the command line's reports) write PDF files through
// the engine's own output: its pages are those of the PDF file printer, to the pixel, in
// landscape with a page image at the paper's edge, whose offset would show a margin.
TEST(PdfOutput, TheEnginesPdfFileHasThePagesOfThePdfPrinter)
{
  if (PdfTool(QStringLiteral("pdftoppm")).isEmpty())
    GTEST_SKIP() << "poppler-utils (pdftoppm) are not installed";
  QTemporaryDir folder;
  const QString printed = folder.filePath(QStringLiteral("printed.pdf"));
  UsePdfPrinterWithPaper(QPageSize::A4);
  CurrentPrinter().setOutputFileName(printed);
  TGvkReport printerReport;
  SampleReport(printerReport);
  PrintReport(printerReport, nullptr);
  const QString written = folder.filePath(QStringLiteral("written.pdf"));
  TGvkReport engineReport;
  SampleReport(engineReport);
  engineReport.WritePdf(nullptr, written);

  const auto render = [&folder](const QString &pdf, const QString &prefix) {
    RunTool(PdfTool(QStringLiteral("pdftoppm")),
            {QStringLiteral("-r"), QStringLiteral("50"), QStringLiteral("-png"), pdf,
             folder.filePath(prefix)});
    return QDir(folder.path())
        .entryList({prefix + QStringLiteral("-*.png")}, QDir::Files, QDir::Name);
  };
  const QStringList printedPages = render(printed, QStringLiteral("printed"));
  const QStringList writtenPages = render(written, QStringLiteral("written"));
  ASSERT_GE(printedPages.size(), 2);
  ASSERT_EQ(writtenPages.size(), printedPages.size());
  for (qsizetype page = 0; page < printedPages.size(); ++page) {
    SCOPED_TRACE(page + 1);
    const QImage expected(folder.filePath(printedPages.at(page)));
    const QImage actual(folder.filePath(writtenPages.at(page)));
    ASSERT_FALSE(expected.isNull());
    EXPECT_GT(actual.width(), actual.height());
    EXPECT_TRUE(actual == expected);
  }
  // Nothing but the file: the temporary one became it.
  EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("written.pdf*")}, QDir::Files),
            QStringList{QStringLiteral("written.pdf")});
}
