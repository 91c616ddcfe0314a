// The page document: geometry on the paper of the PDF printer, the paper table, the
// settings keys and their read-back rules, the presets.
#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "reports/engine/gvkPrintDocument.h"
#include "reports/gvkPrinters.h"
#include "tests/foundation/printers.h"
#include "tests/reports/reportTestSupport.h"

#include <QPrinter>
#include <gtest/gtest.h>

namespace {

// MulDiv is expected to compute A × B / C with the product held in 64 bits, round the exact
// quotient to the nearest integer with halves going away from zero, and give -1 when C is 0. For
// example, 75 × 2116 = 158700 and 158700 / 1000 = 158.7, which gives 159. Likewise 113 × 254 / 600
// = 47.8, which gives 48. In the 2147483647 × 2 case the product no longer fits in 32 bits, yet
// dividing by 2 gives the first factor back.
TEST(MulDiv, RoundsHalvesAwayFromZeroAndGivesMinusOneForADivisorOfZero)
{
  struct TCase
  {
    int A, B, C, Expected;
  };
  const TCase cases[] = {
      {75, 2116, 1000, 159}, // 158.7
      {5, 1, 2, 3},          // 2.5 away from zero
      {-5, 1, 2, -3},
      {5, -1, 2, -3},
      {-5, -1, -2, -3},
      {113, 254, 600, 48},
      {2147483647, 2, 2, 2147483647}, // the product needs 64 bits
      {7, 1, 0, -1},
  };
  for (const TCase &c : cases)
    EXPECT_EQ(MulDiv(c.A, c.B, c.C), c.Expected) << c.A << " " << c.B << " " << c.C;
}

TEST(PaperTable, CodesComeFromThePlatformAndUnknownCodesFallBackToRowZero)
{
  // Row 0 carries code -1 and is also where every unknown code lands, so looking up -1 finds row 0
  // either way. The array is checked row by row against the table. PaperRowOfCode is its inverse:
  // code 9 sits at index 2 here and comes back as row 2, and code 1 at index 6 comes back as 6.
  const int codes[PaperCount] = {-1, 8, 9, 11, 12, 13, 1, 2, 5, 7, 24, 25, 26};
  for (int row = 0; row < PaperCount; ++row)
    EXPECT_EQ(PaperTable().at(row).Code(), codes[row]) << PaperTable().at(row).Name;
  EXPECT_EQ(PaperRowOfCode(9), 2);
  EXPECT_EQ(PaperRowOfCode(1), 6);
  EXPECT_EQ(PaperRowOfCode(70), 0); // A6
  EXPECT_EQ(PaperRowOfCode(-1), 0);
}

class Document : public ::testing::Test
{
protected:
  // Both SetUp and TearDown put the PDF printer on A4 and erase the test section. Each test
  // therefore starts from A4 geometry with no stored keys, and leaves the same state for the tests
  // after it.
  void SetUp() override
  {
    UsePdfPrinterWithPaper(QPageSize::A4);
    SettingsFile().EraseSection(Section);
  }
  void TearDown() override
  {
    SettingsFile().EraseSection(Section);
    UsePdfPrinterWithPaper(QPageSize::A4);
  }
  const QString Section = QStringLiteral("TestDocument");
};

TEST_F(Document, GeometryOfThePresetsAndOfAThreeColumnLayoutOnA4)
{
  struct TCase
  {
    const char *Name;
    int Preset; // -1: the three-column layout below
    int ColumnWidth, BaseFontSize, LineHeight, BodyHeight;
  };
  // Sizes are in tenths of a millimetre, and A4 is 2100 × 2970. Preset 0 has margins of 150 at the
  // sides and 100 at top and bottom: 2100 − 300 = 1800 wide and 2970 − 200 = 2770 high. Preset 1
  // is landscape, with two columns 150 apart and margins of 130 at the sides, 110 at the top and
  // 100 at the bottom: (2970 − 260 − 150) / 2 = 1280, and 2100 − 210 = 1890. Every line height
  // here is the base size × 254 / 600 rounded as MulDiv rounds, so 113 gives 48.
  const TCase cases[] = {
      {"preset 0", 0, 1800, 113, 48, 2770},
      {"preset 1", 1, 1280, 80, 34, 1890},
      {"three landscape columns", -1, 890, 55, 23, 1900},
  };
  for (const TCase &c : cases) {
    TGvkDocument document;
    if (c.Preset >= 0) {
      document.SetDefaults(c.Preset);
    } else {
      // The fields stored here are four margins of 100, three columns, a gap of 50, the two flags
      // for landscape and for a head on each column, then two zeros. Landscape A4 leaves 2970 −
      // 200 − 2 × 50 = 2670 across, so each column is 890 wide, and the body is 2100 − 200 = 1900
      // high.
      WriteSetting(SettingsFile(), Settings::Report::Margin(Section),
                   QStringLiteral("100;100;100;100;3;50;1;1;0;0"));
      document.LoadSettings(Section);
      EXPECT_TRUE(document.HeadOnColumn);
      EXPECT_EQ(document.ColumnCount(), 3);
    }
    // Row 2 is the paper row that the A4 printer gives, as the paper test further down also shows.
    EXPECT_EQ(document.PaperIndex, 2) << c.Name;
    EXPECT_EQ(document.ColumnWidth(), c.ColumnWidth) << c.Name;
    EXPECT_EQ(document.BaseFontSize(), c.BaseFontSize) << c.Name;
    EXPECT_EQ(document.LineHeight(), c.LineHeight) << c.Name;
    EXPECT_EQ(document.BodyHeight(), c.BodyHeight) << c.Name;
    EXPECT_EQ(document.FooterHeight(), 0) << c.Name;
  }
}

TEST_F(Document, FooterHeightCountsTheTallestListWithoutEmptyLinesAtTheEnd)
{
  TGvkDocument document;
  // Trailing empty strings don't count, so this list is one line tall. The right list set next
  // counts two lines, because its empty first entry comes before a text.
  document.FootLeft = QStringList{QStringLiteral("a"), QString(), QString()};
  EXPECT_EQ(document.FooterLineCount(), 1);
  // One footer line adds 86 in this layout, against a footer height of 0 with no footer lines in
  // the geometry test.
  EXPECT_EQ(document.FooterHeight(), 86);
  document.FootRight = QStringList{QString(), QStringLiteral("b")};
  EXPECT_EQ(document.FooterLineCount(), 2);

  document.FootRight.clear();
  // The left list still holds three entries, two of them empty, yet the key reads back as 1: the
  // line count without the trailing empties.
  document.SaveSettings(Section);
  EXPECT_EQ(SettingsFile().ReadString(Section, QStringLiteral("PrnLeftFootXX"), QString()),
            QStringLiteral("1"));
}

TEST_F(Document, DescriptionNamesPaperOrientationAndBodySize)
{
  const TLanguage &language = GetLanguage();
  TGvkDocument document;
  // Preset 0 gives text G 52 and its body of 1800 × 2770 shown in millimetres. Preset 1 gives G
  // 53, 1280 × 1890, and its column count written as "2x"; a single column adds no count.
  EXPECT_EQ(document.Description(), QStringLiteral("A4 - ") + language.GetText('G', 52) +
                                        QStringLiteral(",  (180 x 277 mm)"));
  document.SetDefaults(1);
  EXPECT_EQ(document.Description(), QStringLiteral("A4 - ") + language.GetText('G', 53) +
                                        QStringLiteral(",  (128 x 189 mm;  2x)"));
  // Without this check, a language file lacking the text would still let both descriptions above
  // match.
  EXPECT_FALSE(language.GetText('G', 52).isEmpty());
}

TEST_F(Document, PaperOfThePrinterSetsTheRowAndAnUnknownPaperIsLaidOutAsA4)
{
  struct TCase
  {
    QPageSize::PageSizeId Paper;
    int Row;
    int PageHeight;
  };
  // Page heights are the papers' portrait heights in tenths of a millimetre: A3 is 420 mm and
  // Letter 279.4 mm. A6 has no row of its own, so it gets row 0 and the A4 height of 2970, and its
  // description ends with text G 54.
  const TCase cases[] = {
      {QPageSize::A4, 2, 2970},
      {QPageSize::A3, 1, 4200},
      {QPageSize::Letter, 6, 2794},
      {QPageSize::A6, 0, 2970},
  };
  for (const TCase &c : cases) {
    UsePdfPrinterWithPaper(c.Paper);
    TGvkDocument document;
    EXPECT_EQ(document.PaperIndex, c.Row) << c.Row;
    EXPECT_EQ(document.PageHeight(), c.PageHeight) << c.Row;
    // Each document picks up the printer the fixture made current before it was built.
    EXPECT_EQ(document.PrinterName, PdfPrinterName());
    if (c.Row == 0) {
      EXPECT_TRUE(document.Description().endsWith(GetLanguage().GetText('G', 54)))
          << document.Description().toStdString();
    }
  }
}

TEST_F(Document, SettingsRoundTripAndTheStoredFormOfPresetZero)
{
  TGvkDocument document;
  document.SaveSettings(Section);
  // This is the stored form of preset 0: margins 150, 150, 100 and 100, one column, no gap, both
  // flags off, then 1200 and 500. The fonts key holds the fixed font, the proportional font, an
  // empty template, an HTML width of -1 and a footer font percent of 100.
  EXPECT_EQ(ReadSetting(SettingsFile(), Settings::Report::Margin(Section), QString()),
            QStringLiteral("150;150;100;100;1;0;0;0;1200;500"));
  EXPECT_EQ(ReadSetting(SettingsFile(), Settings::Report::Fonts(Section), QString()),
            QStringLiteral("DejaVu Sans Mono,DejaVu Sans,,-1,100"));

  // SetDefaults(1) supplies the landscape layout read back below: 130 at the left, 110 at the top,
  // and two columns 150 apart. The other fields are set by hand so that each one is checked
  // through the keys.
  document.SetDefaults(1);
  document.HeadOnColumn = true;
  document.AddressLeft = 300;
  document.AddressTop = 400;
  document.FixedFont = QStringLiteral("Nimbus Mono PS");
  document.VariableFont = QStringLiteral("Nimbus Sans");
  document.HtmlTemplate = QStringLiteral("/tmp/t.htt");
  document.HTMLWidth = 640;
  document.FooterFontPercent = 80;
  document.FootLeft = QStringList{QStringLiteral("left 1"), QStringLiteral("left 2")};
  document.FootCenter = QStringList{QStringLiteral("@PAGE@")};
  document.Images = QStringList{QStringLiteral("10;20;50;1;/tmp/logo.gif")};
  document.SaveSettings(Section);

  TGvkDocument loaded;
  loaded.LoadSettings(Section);
  EXPECT_EQ(loaded.Landscape, 1);
  EXPECT_EQ(loaded.MarginLeft, 130);
  EXPECT_EQ(loaded.MarginTop, 110);
  EXPECT_EQ(loaded.ColumnCount(), 2);
  EXPECT_EQ(loaded.ColumnGap, 150);
  EXPECT_TRUE(loaded.HeadOnColumn);
  EXPECT_EQ(loaded.AddressLeft, 300);
  EXPECT_EQ(loaded.AddressTop, 400);
  EXPECT_EQ(loaded.FixedFont, document.FixedFont);
  EXPECT_EQ(loaded.VariableFont, document.VariableFont);
  EXPECT_EQ(loaded.HtmlTemplate, document.HtmlTemplate);
  EXPECT_EQ(loaded.HTMLWidth, 640);
  EXPECT_EQ(loaded.FooterFontPercent, 80);
  EXPECT_EQ(loaded.FootLeft, document.FootLeft);
  EXPECT_EQ(loaded.FootCenter, document.FootCenter);
  // A list that was cleared is saved and loaded back as empty, not as one empty line.
  EXPECT_TRUE(loaded.FootRight.isEmpty());
  EXPECT_EQ(loaded.Images, document.Images);
}

TEST_F(Document, ASectionWithoutMarginsLoadsPresetZeroAndKeepsFootersAndImages)
{
  TGvkDocument document;
  document.SetDefaults(1);
  document.FootLeft = QStringList{QStringLiteral("kept")};
  document.Images = QStringList{QStringLiteral("5;5;100;0;x.gif")};
  // SetUp erased the section, so there is no margin key. The layout falls back to preset 0 and
  // undoes SetDefaults(1), while the footers and images already in the document are kept.
  document.LoadSettings(Section);
  EXPECT_EQ(document.Landscape, 0);
  EXPECT_EQ(document.ColumnCount(), 1);
  EXPECT_EQ(document.MarginLeft, 150);
  EXPECT_EQ(document.FootLeft, QStringList{QStringLiteral("kept")});
  EXPECT_EQ(document.Images.size(), 1);
}

TEST_F(Document, FontsKeyReadBack)
{
  struct TCase
  {
    const char *Stored;
    const char *Fixed, *Variable, *Template;
    int Width, Percent;
  };
  // A stored "x" is no number, so the width stays -1, and an empty last field keeps the percent at
  // 100. Empty font fields give the default fonts.
  const TCase cases[] = {
      {",,", "DejaVu Sans Mono", "DejaVu Sans", "", -1, 100},
      {"Mono,Sans,t.htt,x,", "Mono", "Sans", "t.htt", -1, 100},
      {"Mono,Sans,,500,80", "Mono", "Sans", "", 500, 80},
      // A template path with "," in it: the first two and the last two fields are fixed.
      {"Mono,Sans,/home/a,b/c,d.htt,500,80", "Mono", "Sans", "/home/a,b/c,d.htt", 500, 80},
  };
  for (const TCase &c : cases) {
    // A valid margin key is written first, so that the section is never one without margins. That
    // way only the fonts key differs from case to case.
    WriteSetting(SettingsFile(), Settings::Report::Margin(Section),
                 QStringLiteral("150;150;100;100;1;0;0;0;1200;500"));
    WriteSetting(SettingsFile(), Settings::Report::Fonts(Section), QString::fromUtf8(c.Stored));
    TGvkDocument document;
    document.LoadSettings(Section);
    EXPECT_EQ(document.FixedFont, QString::fromUtf8(c.Fixed)) << c.Stored;
    EXPECT_EQ(document.VariableFont, QString::fromUtf8(c.Variable)) << c.Stored;
    EXPECT_EQ(document.HtmlTemplate, QString::fromUtf8(c.Template)) << c.Stored;
    EXPECT_EQ(document.HTMLWidth, c.Width) << c.Stored;
    EXPECT_EQ(document.FooterFontPercent, c.Percent) << c.Stored;
  }
}

TEST_F(Document, ATemplatePathWithACommaSurvivesARoundTrip)
{
  TGvkDocument document;
  // A split on every comma would shift the fields of this path. The reader instead fixes the first
  // two and the last two fields and joins the rest back into the template path.
  document.HtmlTemplate = QStringLiteral("/srv/club, 2026/list.htt");
  document.HTMLWidth = 700;
  document.SaveSettings(Section);
  TGvkDocument loaded;
  loaded.LoadSettings(Section);
  EXPECT_EQ(loaded.HtmlTemplate, document.HtmlTemplate);
  EXPECT_EQ(loaded.HTMLWidth, 700);
  // The percent was never set, so it comes back as the default 100.
  EXPECT_EQ(loaded.FooterFontPercent, 100);
}

TEST_F(Document, ADamagedMarginKeyNeverLeavesALayoutThatDividesByZero)
{
  struct TCase
  {
    const char *Stored;
    int ColumnCount;
    int MarginLeft; // 150 where the layout fell back to preset 0
  };
  // A layout that leaves no room falls back to preset 0, so MarginLeft shows which path the load
  // took: 150 for the fallback, the stored value otherwise. "1100;1100" leaves 2100 − 2200 = −100
  // across. Thirty landscape columns with gaps of 100 leave 2770 − 2900 = −130. A top and bottom
  // of 1500 leave 2970 − 3000 = −30 of body. An unreadable column count counts as 1 and keeps the
  // margins of 120.
  const TCase cases[] = {
      {"150;150;100;100;0;0;0;0;1200;500", 1, 150}, // column count 0 counts as 1
      {"120;120;100;100;x;0;0;0;1200;500", 1, 120},
      {"1100;1100;100;100;1;0;0;0;1200;500", 1, 150}, // no column width left
      {"100;100;100;100;30;100;1;0;0;0", 1, 150},     // 30 columns leave nothing
      {"100;100;1500;1500;1;0;0;0;0;0", 1, 150},      // no body height left
      {";;;", 1, 0},                                  // margins 0 still leave room
  };
  for (const TCase &c : cases) {
    WriteSetting(SettingsFile(), Settings::Report::Margin(Section), QString::fromUtf8(c.Stored));
    TGvkDocument document;
    document.LoadSettings(Section);
    EXPECT_EQ(document.ColumnCount(), c.ColumnCount) << c.Stored;
    EXPECT_EQ(document.MarginLeft, c.MarginLeft) << c.Stored;
    EXPECT_TRUE(document.IsLayoutUsable()) << c.Stored;
    EXPECT_GT(document.ColumnWidth(), 0) << c.Stored;
    EXPECT_GT(document.LineHeight(), 0) << c.Stored;
  }
  TGvkDocument document;
  // SetColumnCount turns 0 into 1, just as the load does. IsLayoutUsable then reports false once
  // 2200 of side margins exceed the 2100 of A4 width.
  document.SetColumnCount(0);
  EXPECT_EQ(document.ColumnCount(), 1);
  document.MarginLeft = 1100;
  document.MarginRight = 1100;
  EXPECT_FALSE(document.IsLayoutUsable());
}

TEST_F(Document, PresetsFollowTheOptions)
{
  TGvkDocument document;
  // Preset 2 is refused with the assertion.
  EXPECT_THROW(document.SetDefaults(2), EGvkAssertion);

  // With only doChgOrientation allowed, preset 1 keeps its landscape orientation but takes one
  // column, no gap and margins of 0.
  document.SetOptions(TDocumentOption::doChgOrientation);
  document.SetDefaults(1);
  EXPECT_EQ(document.ColumnCount(), 1);
  EXPECT_EQ(document.ColumnGap, 0);
  EXPECT_EQ(document.Landscape, 1);
  EXPECT_EQ(document.MarginLeft, 0);
  EXPECT_EQ(document.MarginTop, 0);

  document.SetOptions(TDocumentOption::doMultiCol | TDocumentOption::doChgOrientation |
                      TDocumentOption::doCanSetAddressPos);
  // Of the three options asked for, only doCanSetAddressPos is kept.
  EXPECT_EQ(document.Options(), TDocumentOptions(TDocumentOption::doCanSetAddressPos));
}

TEST_F(Document, HeadsAndCells)
{
  TGvkDocument document;
  // The default right head is language text G 55 followed by the page mark, the first page's right
  // head is the date mark, and the left head is empty.
  EXPECT_EQ(document.HeadRight,
            QStringList{GetLanguage().GetText('G', 55) + QStringLiteral("@PAGE@")});
  EXPECT_EQ(document.FirstHeadRight, QStringList{QStringLiteral("@DATE@")});
  EXPECT_TRUE(document.HeadLeft.isEmpty());

  document.SetColumns(QStringLiteral("L300;R200;D500"));
  // GetColumns gives the layout back with a ";" after its last field.
  EXPECT_EQ(document.GetColumns(), QStringLiteral("L300;R200;D500;"));
  struct TCase
  {
    int X, Cell;
  };
  // Positions 0 to 299 fall in cell 1 and positions 300 to 499 in cell 2. From 500 on, including
  // positions past the end, CellAt still gives 2, and a negative position gives 0.
  const TCase cases[] = {{0, 1}, {299, 1}, {300, 2}, {499, 2}, {500, 2}, {1000, 2}, {-5, 0}};
  for (const TCase &c : cases) {
    document.CellAt(c.X);
    EXPECT_EQ(document.CurrentCell, c.Cell) << c.X;
  }
}

TEST(PageImageEntry, FieldsAndDefaults)
{
  // Empty fields take defaults: 5 and 5 for the position, 100 per cent for the scale and alignment
  // 0.
  const TPageImage defaults = TPageImage::FromEntry(QStringLiteral(";;;;logo.gif"));
  EXPECT_EQ(defaults.XMm, 5);
  EXPECT_EQ(defaults.YMm, 5);
  EXPECT_EQ(defaults.ScalePercent, 100);
  EXPECT_EQ(defaults.Alignment, 0);
  EXPECT_EQ(defaults.FileName, QStringLiteral("logo.gif"));
  // Only the first four fields are split off, so a ";" in the file name stays part of it and
  // ToEntry writes the entry back unchanged.
  const TPageImage image = TPageImage::FromEntry(QStringLiteral("20;30;50;2;/a;b.bmp"));
  EXPECT_EQ(image.ScalePercent, 50);
  EXPECT_EQ(image.Alignment, 2);
  EXPECT_EQ(image.FileName, QStringLiteral("/a;b.bmp"));
  EXPECT_EQ(image.ToEntry(), QStringLiteral("20;30;50;2;/a;b.bmp"));
}

} // namespace
