// The report engine rendering into real images and pictures: page breaks, footers, page
// columns, cell alignment, page images, copies, the printout language and failures.
#include "foundation/gvkErrors.h"
#include "foundation/gvkLanguage.h"
#include "reports/engine/gvkPrint.h"
#include "reports/gvkPrinterOutput.h"
#include "tests/foundation/printers.h"
#include "tests/reports/reportTestSupport.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int German = 1;

class Report : public ::testing::Test
{
protected:
  void SetUp() override
  {
    UsePdfPrinterWithPaper(QPageSize::A4);
    Engine.Document.SetDefaults(0);
  }

  // Prints into images of the paper at dpi.
  std::vector<QImage> Render(int dpi)
  {
    TGvkImageOutput output(dpi);
    Engine.PrintTo(nullptr, output);
    return output.Pages();
  }

  // Device pixels of a paper length at dpi.
  static int Pixels(int tenthsOfMm, int dpi) { return MulDiv(tenthsOfMm, dpi, 254); }
  // The device y of a report y on a page of the engine's document.
  int RowTop(int y, int dpi) const
  {
    return Pixels(MulDiv(y, Engine.Document.LineHeight(), 10) + Engine.Document.MarginTop, dpi);
  }

  TGvkReport Engine;
};

TEST_F(Report, PageBreakConditionKeepsTheFooterFree)
{
  Engine.Document.FootLeft = QStringList{QStringLiteral("FOOTER")};
  ASSERT_EQ(Engine.Document.BodyHeight() - Engine.Document.FooterHeight(), 2684);
  struct TCase
  {
    int LineBefore, Need;
    bool Breaks;
  };
  // A line breaks the page when MulDiv(need + LineY, 48, 10) exceeds 2684 (LineY after the
  // gap of a tenth of a line).
  const TCase cases[] = {{548, 10, false}, {549, 10, true}, {538, 20, false},
                         {539, 20, true},  {558, 0, false}, {559, 0, true}};
  std::vector<bool> broke;
  std::vector<bool> newPage;
  Engine.OnOneExemplar = [&](TGvkReport &report) {
    report.StartExemplar(0);
    for (const TCase &c : cases) {
      report.LineY = c.LineBefore;
      const int page = report.PageNo;
      broke.push_back(report.NewLine(c.Need));
      newPage.push_back(report.PageNo != page);
    }
  };
  const std::vector<QImage> pages = Render(100);
  ASSERT_EQ(broke.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(broke[i], cases[i].Breaks) << cases[i].LineBefore << " " << cases[i].Need;
    EXPECT_EQ(newPage[i], cases[i].Breaks) << cases[i].LineBefore << " " << cases[i].Need;
  }
  ASSERT_EQ(pages.size(), 4u);

  // The footer's first line is at y 570: MulDiv(570, 48, 10) + 100 tenths of a millimetre.
  const int footerTop = Pixels(2836, 100);
  for (const QImage &page : pages) {
    const auto footer = DarkBounds(page, QRect(0, Pixels(1500, 100), page.width(), page.height()));
    ASSERT_TRUE(footer.has_value());
    EXPECT_GE(footer->top(), footerTop);
    EXPECT_LE(footer->bottom(), footerTop + Pixels(48, 100));
    EXPECT_NEAR(footer->left(), Pixels(150, 100), 3);
  }
}

TEST_F(Report, PageColumnsWithAndWithoutHeadsInEveryColumn)
{
  struct TPosition
  {
    int PageNo, Column, LineY;
    bool operator==(const TPosition &) const = default;
  };
  struct TCase
  {
    bool HeadOnColumn;
    std::vector<TPosition> AfterBreaks;
    bool FirstColumnHasHead; // then its right head ends at the column's right edge
  };
  const TCase cases[] = {
      // The second column starts at BodyTop of the first, PageNo grows when a page is left,
      // heads and footers stand at the right edge of the second column.
      {false, {{1, 1, 13}, {2, 0, 25}, {2, 1, 25}}, false},
      // Every column has heads and footers and counts as a page.
      {true, {{2, 1, 25}, {3, 0, 25}, {4, 1, 25}}, true},
  };
  for (const TCase &c : cases) {
    Engine.Document.SetDefaults(1);
    Engine.Document.HeadOnColumn = c.HeadOnColumn;
    Engine.Document.FootRight = QStringList{QStringLiteral("RIGHT")};
    std::vector<TPosition> positions;
    Engine.OnOneExemplar = [&](TGvkReport &report) {
      report.StartExemplar(0);
      while (positions.size() < 3) {
        if (report.NewLine(10))
          positions.push_back({report.PageNo, report.Column(), report.LineY});
        report.PrintCell(0, QStringLiteral("line"));
        report.Skip(10);
      }
    };
    const std::vector<QImage> pages = Render(100);
    EXPECT_EQ(positions, c.AfterBreaks) << c.HeadOnColumn;
    ASSERT_EQ(pages.size(), 2u);

    // Page 2: the following-page head and the footer end at the right column edges.
    const QImage &page = pages.at(1);
    const int headTop = Pixels(110, 100);
    const QRect headBand(0, headTop, page.width(), Pixels(40, 100));
    const int leftColumnRight = Pixels(130 + 1280, 100);
    const auto head = DarkBounds(page, headBand);
    ASSERT_TRUE(head.has_value());
    EXPECT_NEAR(head->right(), Pixels(2840, 100), 3) << c.HeadOnColumn;
    const auto firstColumnHead =
        DarkBounds(page, QRect(0, headTop, leftColumnRight + 10, Pixels(40, 100)));
    ASSERT_EQ(firstColumnHead.has_value(), c.FirstColumnHasHead);
    if (firstColumnHead) {
      EXPECT_NEAR(firstColumnHead->right(), Pixels(130 + 1280, 100), 3);
    }
    // The footer's line is at y 550: MulDiv(550, 34, 10) + 110.
    const QRect footerBand(0, Pixels(1965, 100), page.width(), page.height() - Pixels(1965, 100));
    const auto footer = DarkBounds(page, footerBand);
    ASSERT_TRUE(footer.has_value());
    EXPECT_NEAR(footer->right(), Pixels(2840, 100), 3) << c.HeadOnColumn;
    const auto firstColumnFooter =
        DarkBounds(page, QRect(0, footerBand.top(), leftColumnRight + 10, footerBand.height()));
    EXPECT_EQ(firstColumnFooter.has_value(), c.HeadOnColumn);
  }
}

// The glyph of a text row that lies wholly in the lowest part of the row's glyphs: the
// decimal point. Glyphs are runs of columns with dark pixels between blank columns.
std::optional<std::pair<int, int>> PointColumns(const QImage &page, const QRect &band)
{
  const auto bounds = DarkBounds(page, band);
  if (!bounds)
    return std::nullopt;
  const int lowPart = bounds->top() + bounds->height() * 7 / 10;
  int runStart = -1, runTop = INT_MAX;
  for (int x = bounds->left(); x <= bounds->right() + 1; ++x) {
    const auto column = DarkBounds(page, QRect(x, bounds->top(), 1, bounds->height()));
    if (column) {
      if (runStart < 0)
        runStart = x;
      runTop = std::min(runTop, column->top());
    } else if (runStart >= 0) {
      if (runTop > lowPart)
        return std::make_pair(runStart, x - 1);
      runStart = -1;
      runTop = INT_MAX;
    }
  }
  return std::nullopt;
}

TEST_F(Report, DecimalCellsAlignTheirPoints)
{
  const QStringList texts = {QStringLiteral("12.50"), QStringLiteral("7.5"), QStringLiteral("100")};
  std::vector<int> rows;
  Engine.OnOneExemplar = [&](TGvkReport &report) {
    report.StartExemplar(0);
    report.SetColumns(QStringLiteral("L400;D300;L300"));
    for (const QString &text : texts) {
      report.NewLine(10);
      rows.push_back(report.LineY);
      report.PrintCell(1, text);
      report.Skip(20);
    }
  };
  constexpr int dpi = 300;
  const std::vector<QImage> pages = Render(dpi);
  ASSERT_EQ(pages.size(), 1u);
  const QImage &page = pages.front();
  const auto band = [&](int row) {
    return QRect(0, RowTop(rows.at(row), dpi), page.width(),
                 RowTop(rows.at(row) + 10, dpi) - RowTop(rows.at(row), dpi));
  };
  const auto first = PointColumns(page, band(0));
  const auto second = PointColumns(page, band(1));
  ASSERT_TRUE(first && second);
  EXPECT_NEAR(first->first, second->first, 1);
  EXPECT_NEAR(first->second, second->second, 1);
  // The point stands "00" left of the cell's right edge: inside the cell, not at its edge.
  const int cellRight = Pixels(MulDiv(700, 1800, 1000) + 150, dpi);
  EXPECT_LT(first->second, cellRight - Pixels(40, dpi));
  // A text without a point ends where the texts with a point end their point.
  const auto whole = DarkBounds(page, band(2));
  ASSERT_TRUE(whole.has_value());
  EXPECT_NEAR(whole->right(), first->second, 8);
}

TEST_F(Report, CellAlignmentsInARenderedRow)
{
  struct TCase
  {
    const char *Layout;
    int Left, Right; // expected dark bounds in paper tenths of a millimetre, -1 unchecked
  };
  // Margins 150: the column runs from 150 to 1950.
  const TCase cases[] = {
      {"L500;L500", 150, -1},
      {"R500;L500", -1, 150 + 900},
      {"C1000", -1, -1},
  };
  for (const TCase &c : cases) {
    int y = 0;
    Engine.OnOneExemplar = [&](TGvkReport &report) {
      report.StartExemplar(0);
      report.SetColumns(QString::fromUtf8(c.Layout));
      report.NewLine(10);
      y = report.LineY;
      report.PrintCell(0, QStringLiteral("MMMM"));
    };
    const std::vector<QImage> pages = Render(200);
    const QImage &page = pages.front();
    const auto text = DarkBounds(
        page, QRect(0, RowTop(y, 200), page.width(), RowTop(y + 10, 200) - RowTop(y, 200)));
    ASSERT_TRUE(text.has_value()) << c.Layout;
    if (c.Left >= 0) {
      EXPECT_NEAR(text->left(), Pixels(c.Left, 200), 3) << c.Layout;
    }
    if (c.Right >= 0) {
      EXPECT_NEAR(text->right(), Pixels(c.Right, 200), 5) << c.Layout;
    }
    if (c.Left < 0 && c.Right < 0) { // centred in the column
      EXPECT_NEAR((text->left() + text->right()) / 2, Pixels(1050, 200), 3) << c.Layout;
    }
  }
}

TEST_F(Report, AnEmptyRowStillAdvancesOneLineAndTheGap)
{
  std::vector<int> lines;
  Engine.OnOneExemplar = [&](TGvkReport &report) {
    report.StartExemplar(0);
    lines.push_back(report.LineY);
    report.PrintRow({QString(), QString()});
    lines.push_back(report.LineY);
    report.PrintRow({QStringLiteral("a"), QString()});
    lines.push_back(report.LineY);
  };
  Render(50);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1] - lines[0], 11);
  EXPECT_EQ(lines[2] - lines[1], 11);
}

TEST_F(Report, APreviewRecordsEveryPageAndTheNextPreviewReplacesThem)
{
  int pageCount = 3;
  Engine.OnOneExemplar = [&](TGvkReport &report) {
    report.StartExemplar(0);
    for (int page = 1; page <= pageCount; ++page) {
      if (page > 1)
        report.PageBreak();
      report.PrintRow({QStringLiteral("page %1").arg(page)});
    }
  };
  Engine.Preview(nullptr);
  ASSERT_EQ(Engine.Pages().size(), 3u);
  const QPicture &first = *Engine.Pages().front();
  const int screenDpi = first.logicalDpiX();
  EXPECT_EQ(first.boundingRect().width(), MulDiv(2100, screenDpi, 254) + 2);

  // A recorded page plays back with its frame and text.
  QImage image(first.boundingRect().size(), QImage::Format_RGB32);
  image.fill(Qt::gray);
  {
    QPainter painter(&image);
    painter.drawPicture(0, 0, first);
  }
  EXPECT_EQ(image.pixel(image.width() / 2, image.height() / 2), QColor(Qt::white).rgb());
  EXPECT_TRUE(DarkBounds(image, QRect(0, 0, image.width(), image.height() / 4)).has_value());

  pageCount = 2;
  Engine.Preview(nullptr);
  EXPECT_EQ(Engine.Pages().size(), 2u);
}

TEST_F(Report, CopiesByTheDeviceOrByRunningTheHandlersAgain)
{
  struct TCase
  {
    bool DeviceCopies;
    int Runs, Pages, DeviceCount;
  };
  const TCase cases[] = {{false, 2, 4, 1}, {true, 1, 2, 2}};
  for (const TCase &c : cases) {
    std::vector<int> firstPageNumbers;
    std::vector<int> exemplars;
    Engine.Copies = 2;
    Engine.OnOneExemplar = [&](TGvkReport &report) {
      report.StartExemplar(0);
      firstPageNumbers.push_back(report.PageNo);
      exemplars.push_back(report.ExemplarNo);
      report.PageBreak();
    };
    TGvkImageOutput output(30, c.DeviceCopies);
    Engine.PrintTo(nullptr, output);
    EXPECT_EQ(static_cast<int>(exemplars.size()), c.Runs) << c.DeviceCopies;
    EXPECT_EQ(firstPageNumbers, std::vector<int>(c.Runs, 1)) << c.DeviceCopies;
    EXPECT_EQ(static_cast<int>(output.Pages().size()), c.Pages) << c.DeviceCopies;
    EXPECT_EQ(output.CopyCount(), c.DeviceCount) << c.DeviceCopies;
  }
  // A preview shows one exemplar whatever the count.
  int runs = 0;
  Engine.OnOneExemplar = [&](TGvkReport &report) {
    ++runs;
    report.StartExemplar(0);
  };
  Engine.Preview(nullptr);
  EXPECT_EQ(runs, 1);
}

TEST_F(Report, PageImagesArePlacedScaledAndAlignedAndBadOnesAreSkipped)
{
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString gif = QStringLiteral(QUILLET_TEST_DATA "/reports/logo.gif");
  ASSERT_FALSE(QImage(gif).isNull());
  const QString bmp = folder.filePath(QStringLiteral("green.bmp"));
  QImage green(10, 10, QImage::Format_RGB32);
  green.fill(Qt::green);
  ASSERT_TRUE(green.save(bmp, "BMP"));
  const QString broken = folder.filePath(QStringLiteral("broken.gif"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("GIF89a but nothing else");
  }

  struct TCase
  {
    QString Entry;
    QColor Colour;
    QRect Expected; // device pixels at 100 dpi: 100 % draws one image pixel per pixel
  };
  // logo.gif is 40 x 20 pixels, its left half blue: the blue part is 20 x 20.
  const TCase cases[] = {
      {QStringLiteral("50;20;100;0;") + gif, Qt::blue, QRect(197, 79, 20, 20)},
      {QStringLiteral("50;20;100;1;") + gif, Qt::blue, QRect(157, 79, 20, 20)},
      {QStringLiteral("50;20;100;2;") + gif, Qt::blue, QRect(177, 79, 20, 20)},
      {QStringLiteral("50;20;200;0;") + gif, Qt::blue, QRect(197, 79, 40, 40)},
      {QStringLiteral(";;;;") + bmp, Qt::green, QRect(20, 20, 10, 10)},
  };
  for (const TCase &c : cases) {
    Engine.Document.Images = QStringList{QStringLiteral("5;5;100;0;") + broken,
                                         QStringLiteral("5;5;100;0;/nonexistent/x.gif"), c.Entry};
    Engine.OnOneExemplar = [](TGvkReport &report) { report.StartExemplar(0); };
    const std::vector<QImage> pages = Render(100);
    ASSERT_EQ(pages.size(), 1u);
    const QImage &page = pages.front();
    int left = INT_MAX, top = INT_MAX, right = -1, bottom = -1;
    for (int y = 0; y < 300; ++y)
      for (int x = 0; x < 400; ++x)
        if (page.pixel(x, y) == c.Colour.rgb()) {
          left = std::min(left, x);
          top = std::min(top, y);
          right = std::max(right, x);
          bottom = std::max(bottom, y);
        }
    EXPECT_EQ(QRect(QPoint(left, top), QPoint(right, bottom)), c.Expected) << c.Entry.toStdString();
  }
}

TEST_F(Report, TheRunSpeaksThePrintoutLanguageAndAlwaysGivesTheScreenLanguageBack)
{
  TLanguage &language = GetLanguage();
  const int screen = language.Language();
  const int printout = language.PrintLanguage();
  language.SetPrintLanguage(German);
  ASSERT_NE(screen, German);

  QString pageWord;
  Engine.OnOneExemplar = [&](TGvkReport &report) {
    report.StartExemplar(0);
    pageWord = GetLanguage().GetText('G', 55);
    EXPECT_EQ(report.Document.HeadRight, QStringList{QStringLiteral("Seite @PAGE@")});
  };
  Render(30);
  EXPECT_EQ(pageWord, QStringLiteral("Seite "));
  EXPECT_EQ(language.Language(), screen);

  // A handler that fails midway: the error reaches the caller, the language comes back and
  // the PDF job is discarded without a file under the chosen name.
  QTemporaryDir folder;
  const QString target = folder.filePath(QStringLiteral("failed.pdf"));
  Engine.OnOneExemplar = [](TGvkReport &report) {
    report.StartExemplar(0);
    report.PageBreak();
    throw EGvkError(QStringLiteral("handler failed"));
  };
  CurrentPrinter().setOutputFileName(target);
  EXPECT_THROW(PrintReport(Engine, nullptr), EGvkError);
  EXPECT_EQ(language.Language(), screen);
  EXPECT_FALSE(QFileInfo::exists(target));
  EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());

  // A preview that fails midway keeps the pages made so far, and the same report runs
  // again afterwards from a clean start.
  EXPECT_THROW(Engine.Preview(nullptr), EGvkError);
  EXPECT_EQ(language.Language(), screen);
  EXPECT_EQ(Engine.Pages().size(), 2u);
  Engine.OnOneExemplar = [](TGvkReport &report) {
    report.StartExemplar(0);
    report.PageBreak();
  };
  EXPECT_EQ(Render(30).size(), 2u);
  EXPECT_EQ(Engine.PageNo, 2);

  language.SetPrintLanguage(printout);
}

TEST_F(Report, ALayoutWithoutRoomForTextIsRefusedWithAMessage)
{
  Engine.Document.MarginLeft = 1100;
  Engine.Document.MarginRight = 1100;
  bool ran = false;
  Engine.OnOneExemplar = [&](TGvkReport &) { ran = true; };
  TGvkImageOutput output(30);
  try {
    Engine.PrintTo(nullptr, output);
    ADD_FAILURE() << "no error";
  } catch (const EGvkError &error) {
    EXPECT_EQ(error.Message(), GetLanguage().GetText('G', 66));
  }
  EXPECT_FALSE(ran);
  EXPECT_TRUE(output.Pages().empty());
}

TEST_F(Report, PlaceholdersInHeadsAndFooters)
{
  Engine.PageNo = 7;
  Engine.StartTime = QStringLiteral("12:34");
  EXPECT_EQ(Engine.Substitute(QStringLiteral("@PAGE@/@TIME@ @page@")),
            QStringLiteral("7/12:34 @page@"));
  EXPECT_FALSE(Engine.Substitute(QStringLiteral("@DATE@")).contains(QLatin1Char('@')));
}

} // namespace
