#pragma once
// TGvkDocument: the page and layout settings of one report (printer and paper, orientation,
// margins, page columns, fonts, heads and footers, page images, HTML settings) and every
// length derived from them. Lengths are tenths of a millimetre (2100 is 210 mm), font sizes
// tenths of a point (113 is 11.3 pt). Nothing is cached: every length is computed from the
// fields, so a change in the setup dialog takes effect at once.
#include "foundation/gvkClasses.h"

#include <QFlags>
#include <QPageSize>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <functional>

class TGvkCustomIniFile;

// The name under which the PDF file printer is listed (language text G64).
QString PdfPrinterName();

// The printer whose paper documents take (TGvkDocument::DetectPaper) and the Windows code of
// its paper (-1 for a paper without one).
struct TPrinterPaper
{
  QString PrinterName;
  int PaperCode = -1;
};
// Where documents learn the current printer's paper. The print dialogs' printer lookup sets
// it; without them (the command line's reports) it is the PDF file printer on A4.
using TPaperSource = std::function<TPrinterPaper()>;
void SetPaperSource(TPaperSource source);
TPrinterPaper CurrentPrinterPaper();

// a * b / c with a 64-bit intermediate, rounded to the nearest integer, halves away from
// zero. A divisor of 0 gives -1; callers check their divisors and never rely on it.
int MulDiv(int a, int b, int c);

enum class TDocumentOption
{
  doMultiCol = 0x01,         // several page columns allowed
  doChgOrientation = 0x02,   // orientation may be chosen (the HTML width only with this)
  doCanSetMargins = 0x04,    // without it all margins are 0 and there is no footer page
  doCanSetTopOfs = 0x08,     // the top margin may be set even without doCanSetMargins
  doNoFontChange = 0x10,     // the two fonts cannot be chosen
  doCanSetAddressPos = 0x20, // letter layout: the address position instead of columns
};
Q_DECLARE_FLAGS(TDocumentOptions, TDocumentOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TDocumentOptions)

// One row of the paper table: the page size (its Windows paper code comes from QPageSize),
// the name shown in the setup dialog, and height and width in portrait.
struct TPaper
{
  QPageSize::PageSizeId Id;
  const char *Name;
  int Height;
  int Width;
  // The Windows paper code; -1 for row 0, which stands for any paper not in the table.
  int Code() const;
};

constexpr int PaperCount = 13;
// Row 0 is laid out as A4.
const std::array<TPaper, PaperCount> &PaperTable();
// The last row (searching 12 down to 1) whose code is code; 0 when none has it.
int PaperRowOfCode(int code);

// The two presets: 0 "1 Spalte, Hochformat", 1 "2 Spalten, Querformat".
constexpr int PresetCount = 2;

class TGvkDocument
{
public:
  static constexpr auto DefaultOptions = TDocumentOptions(TDocumentOption::doMultiCol) |
                                         TDocumentOption::doChgOrientation |
                                         TDocumentOption::doCanSetMargins;
  // The families of fonts-dejavu-core, which the program's package depends on: every
  // machine that runs it prints in the same fonts, embedded in its PDF files.
  static const QString DefaultFixedFont;    // "DejaVu Sans Mono"
  static const QString DefaultVariableFont; // "DejaVu Sans"

  // Takes the defaults, applies the default options, the heads and preset 0.
  TGvkDocument();

  QString Name = QStringLiteral("Hoch75");
  int FixCharPerLine = 75;
  int HTMLWidth = -1; // -1: widths in percent
  bool HeadOnColumn = false;

  TDocumentOptions Options() const { return FOptions; }
  // doCanSetAddressPos removes doMultiCol and doChgOrientation.
  void SetOptions(TDocumentOptions options);
  bool Has(TDocumentOption option) const { return FOptions.testFlag(option); }

  QString PrinterName;
  TColDivList Cells;
  int PaperIndex = 0;
  QString FixedFont = DefaultFixedFont;
  QString VariableFont = DefaultVariableFont;
  QString HtmlTemplate;
  int CurrentCell = 0;
  int MarginLeft = 0;
  int MarginRight = 0;
  int MarginTop = 0;
  int MarginBottom = 0;
  int AddressLeft = 1200;
  int AddressTop = 500;
  int ColumnGap = 0;
  int FooterFontPercent = 100;
  int Landscape = 0; // 0 or 1
  QStringList FirstHeadLeft;
  QStringList FirstHeadRight;
  QStringList HeadLeft;
  QStringList HeadRight;
  QStringList FootLeft;
  QStringList FootCenter;
  QStringList FootRight;
  QStringList Images; // "x;y;scale;alignment;file" per page image

  // The family that prints for the pitch: the chosen one, or the default of the pitch when
  // this system has no font of that name (a layout stored on another machine, or the
  // former defaults "Courier New" and "Arial"), so no unknown substitute gets printed.
  QString PrintedFamily(bool fixed) const;

  int ColumnCount() const { return FColumnCount; }
  // At least 1: no layout divides by a column count of 0.
  void SetColumnCount(int count);

  // PrinterName and PaperIndex from the current printer (CurrentPrinterPaper).
  void DetectPaper();

  int PageWidth() const;
  int PageHeight() const;
  int BodyHeight() const;
  int ColumnWidth() const;
  int BaseFontSize() const;
  int LineHeight() const;
  // Lines of the tallest footer list, empty lines at the end not counted.
  int FooterLineCount() const;
  int FooterHeight() const;
  // Whether the layout leaves a column width and a line height above 0 and room for one
  // body line above the footer: the report engine lays out nothing else.
  bool IsLayoutUsable() const;
  // Paper, orientation and body size in one line, for the setup dialog.
  QString Description() const;

  // Applies preset 0 or 1; any other raises EGvkAssertion.
  void SetDefaults(int preset);
  // The keys PrnMargin, PrnFonts, the footers and PrnImgList of section. A stored layout
  // that leaves no room for text falls back to preset 0.
  void LoadSettings(const QString &section);
  void LoadSettings(const TGvkCustomIniFile &ini, const QString &section);
  void SaveSettings(const QString &section) const;
  void SaveSettings(TGvkCustomIniFile &ini, const QString &section) const;
  void ResetHeads();

  // The cell layout in the text form of TColDivList.
  void SetColumns(const QString &text);
  QString GetColumns() const { return Cells.ToText(); }
  // CurrentCell becomes the first cell starting right of x (thousandths of the column
  // width), or the last cell.
  void CellAt(int x);
  int CellStart() const { return Cells.Start(CurrentCell); }
  int CellWidth() const { return Cells.Width(CurrentCell); }
  TColAlign CellAlign() const { return Cells.Align(CurrentCell); }

private:
  const TPaper &Paper() const;

  TDocumentOptions FOptions = DefaultOptions;
  int FColumnCount = 1;
};

// The five fields of one page image entry, with their defaults for empty fields.
struct TPageImage
{
  int XMm = 5;
  int YMm = 5;
  int ScalePercent = 100; // 100 % draws 100 image pixels per inch
  int Alignment = 0;      // 0 x is the left edge, 1 the right edge, 2 the centre
  QString FileName;

  static TPageImage FromEntry(const QString &entry);
  QString ToEntry() const;
};
