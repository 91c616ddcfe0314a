/*
 * Holds one report's page layout and computes every length from the paper table, the preset table
 * and the fields each time one is asked for. DetectPaper gets a Windows paper code from the
 * replaceable paper source and maps it to a paper-table row. PageWidth, ColumnWidth, BaseFontSize,
 * LineHeight and FooterHeight build on one another, and IsLayoutUsable checks what they give.
 * SetDefaults applies a preset cut down by the option flags. LoadSettings and SaveSettings move
 * the fields to and from ini keys as ';'-joined and ','-joined text, with footers and images
 * stored as CrLf-joined lists.
 */
#include "reports/engine/gvkPrintDocument.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "foundation/gvkTextIds.h"

#include <QFontDatabase>

#include <algorithm>
#include <cstdint>
#include <cstdlib>

int MulDiv(int a, int b, int c)
{
  // A zero divisor returns -1 before any division happens.
  if (c == 0)
    return -1;
  const std::int64_t product = static_cast<std::int64_t>(a) * b;
  // Adding |c| to twice the product before dividing by 2|c| rounds halves up in magnitude: 7 * 1 /
  // 2 gives (14 + 2) / 4 = 4.
  const std::int64_t magnitude = (std::llabs(product) * 2 + std::llabs(c)) / (2 * std::llabs(c));
  // The sign is applied after rounding the magnitude, so -3.5 becomes -4 and not -3.
  const bool negative = (product < 0) != (c < 0);
  return static_cast<int>(negative ? -magnitude : magnitude);
}

QString PdfPrinterName()
{
  const QString name = GetLanguage().GetText(TextG::PdfFile);
  // When the language has no text for the PDF printer, "PDF" is used so the name is never empty.
  return name.isEmpty() ? QStringLiteral("PDF") : name;
}

namespace {

// A function's static, so that a source set while the program starts is never overwritten
// by this one's initialisation.
TPaperSource &PaperSource()
{
  static TPaperSource source = [] {
    return TPrinterPaper{PdfPrinterName(), QPageSize::windowsId(QPageSize::A4)};
  };
  return source;
}

} // namespace

void SetPaperSource(TPaperSource source)
{
  // The source is replaced for every document that calls DetectPaper from now on, including
  // documents that already exist.
  PaperSource() = std::move(source);
}

TPrinterPaper CurrentPrinterPaper()
{
  return PaperSource()();
}

int TPaper::Code() const
{
  // The catch-all row has no Windows code. That keeps any printer code from matching row 0.
  return Id == QPageSize::Custom ? -1 : QPageSize::windowsId(Id);
}

const std::array<TPaper, PaperCount> &PaperTable()
{
  static const std::array<TPaper, PaperCount> table = {{
      {QPageSize::Custom, "?", 2970, 2100},
      {QPageSize::A3, "A3", 4200, 2970},
      {QPageSize::A4, "A4", 2970, 2100},
      {QPageSize::A5, "A5", 2100, 1485},
      {QPageSize::JisB4, "B4", 3540, 2500},
      {QPageSize::JisB5, "B5", 2570, 1820},
      {QPageSize::Letter, "US-Letter", 2794, 2159},
      {QPageSize::LetterSmall, "Letter small", 2794, 2159},
      {QPageSize::Legal, "US-Legal", 3556, 2159},
      {QPageSize::ExecutiveStandard, "US-Exec.", 2667, 1841},
      {QPageSize::ArchC, "C Sheet", 5588, 4318},
      {QPageSize::ArchD, "D Sheet", 8636, 5588},
      {QPageSize::ArchE, "E Sheet", 11176, 8636},
  }};
  return table;
}

int PaperRowOfCode(int code)
{
  // Row 0 is never searched, so a code of -1 or an unknown code falls through to row 0.
  for (int row = PaperCount - 1; row >= 1; --row)
    if (PaperTable().at(row).Code() == code)
      return row;
  return 0;
}

namespace {

// One preset row in the same units as the document fields: margins and the gap in tenths of a
// millimetre, and Landscape as 0 or 1.
struct TPreset
{
  int Landscape;
  int MarginLeft;
  int MarginRight;
  int MarginTop;
  int MarginBottom;
  int ColumnCount;
  int ColumnGap;
};

constexpr std::array<TPreset, PresetCount> Presets = {{
    {0, 150, 150, 100, 100, 1, 0},
    {1, 130, 130, 110, 100, 2, 150},
}};

// The count of lines without the empty ones at the end.
int TrimmedLineCount(const QStringList &lines)
{
  // An example: {"a", "", ""} counts as 1, so empty trailing lines add no footer height.
  qsizetype count = lines.size();
  while (count > 0 && lines.at(count - 1).isEmpty())
    --count;
  return static_cast<int>(count);
}

int IntOr(const QString &text, int fallback)
{
  bool ok = false;
  const int value = text.trimmed().toInt(&ok);
  return ok ? value : fallback;
}

QStringList LinesOf(const QString &text)
{
  if (text.isEmpty())
    return {};
  // Empty text gives an empty list rather than one empty line, so an unset footer counts 0 lines.
  return text.split(CrLf);
}

// The five ","-fields of PrnFonts. The template path may itself contain ",": the first two
// and the last two fields are fixed, the rest is the path.
struct TFontsFields
{
  QString Fixed;
  QString Variable;
  QString Template;
  QString Width;
  QString Percent;
};

TFontsFields SplitFonts(const QString &text)
{
  const QStringList fields = text.split(QLatin1Char(','));
  TFontsFields result;
  const auto field = [&fields](qsizetype i) {
    return i < fields.size() ? fields.at(i) : QString();
  };
  result.Fixed = field(0);
  result.Variable = field(1);
  // With five fields or fewer each field keeps its place, and missing ones read as empty.
  if (fields.size() <= 5) {
    result.Template = field(2);
    result.Width = field(3);
    result.Percent = field(4);
  } else {
    // An example: "Mono,Sans,C:\a,b.htm,800,90" has six fields, so the template becomes
    // "C:\a,b.htm", the width 800 and the percent 90.
    result.Template = fields.mid(2, fields.size() - 4).join(QLatin1Char(','));
    result.Width = fields.at(fields.size() - 2);
    result.Percent = fields.at(fields.size() - 1);
  }
  return result;
}

} // namespace

const QString TGvkDocument::DefaultFixedFont = QStringLiteral("DejaVu Sans Mono");
const QString TGvkDocument::DefaultVariableFont = QStringLiteral("DejaVu Sans");

TGvkDocument::TGvkDocument()
{
  // The options must be set before SetDefaults, because SetDefaults reads them to cut the preset
  // down.
  SetOptions(DefaultOptions);
  ResetHeads();
  SetDefaults(0);
}

void TGvkDocument::SetOptions(TDocumentOptions options)
{
  if (options.testFlag(TDocumentOption::doCanSetAddressPos)) {
    options.setFlag(TDocumentOption::doMultiCol, false);
    options.setFlag(TDocumentOption::doChgOrientation, false);
  }
  FOptions = options;
}

void TGvkDocument::SetColumnCount(int count)
{
  FColumnCount = std::max(1, count);
}

void TGvkDocument::DetectPaper()
{
  const TPrinterPaper paper = CurrentPrinterPaper();
  PrinterName = paper.PrinterName;
  PaperIndex = PaperRowOfCode(paper.PaperCode);
}

const TPaper &TGvkDocument::Paper() const
{
  // An index outside the table reads row 0, which has A4 dimensions, so the length methods never
  // go out of range.
  return PaperTable().at(PaperIndex >= 0 && PaperIndex < PaperCount ? PaperIndex : 0);
}

int TGvkDocument::PageWidth() const
{
  return Landscape == 0 ? Paper().Width : Paper().Height;
}

int TGvkDocument::PageHeight() const
{
  return Landscape == 0 ? Paper().Height : Paper().Width;
}

int TGvkDocument::BodyHeight() const
{
  return PageHeight() - MarginTop - MarginBottom;
}

int TGvkDocument::ColumnWidth() const
{
  const int width = PageWidth() - MarginLeft - MarginRight;
  if (FColumnCount < 2)
    return width;
  // With preset 1 on landscape A4 the width is (2970 - 130 - 130 - 150) / 2 = 1280.
  return (width - (FColumnCount - 1) * ColumnGap) / FColumnCount;
}

QString TGvkDocument::PrintedFamily(bool fixed) const
{
  const QString &chosen = fixed ? FixedFont : VariableFont;
  return QFontDatabase::hasFamily(chosen) ? chosen
                                          : (fixed ? DefaultFixedFont : DefaultVariableFont);
}

int TGvkDocument::BaseFontSize() const
{
  // At 75 characters per line, 75 * 2116 / 1000 rounds to 159. On portrait A4 with preset 0 this
  // gives 1800 * 10 / 159 = 113.
  const int divisor = MulDiv(FixCharPerLine, 2116, 1000);
  // A character count of 0 or less gives size 0, and IsLayoutUsable then rejects the layout.
  return divisor > 0 ? ColumnWidth() * 10 / divisor : 0;
}

int TGvkDocument::LineHeight() const
{
  // This converts points to tenths of a millimetre with 10% extra spacing: size 113 gives 113 *
  // 254 / 600, about 47.8, rounded to 48.
  return MulDiv(BaseFontSize(), 254, 600);
}

int TGvkDocument::FooterLineCount() const
{
  return std::max(
      {TrimmedLineCount(FootLeft), TrimmedLineCount(FootCenter), TrimmedLineCount(FootRight)});
}

int TGvkDocument::FooterHeight() const
{
  const int lineHeight = LineHeight();
  int height = FooterLineCount() * lineHeight;
  if (height > 0)
    height += MulDiv(lineHeight, 4, 5);
  return height;
}

bool TGvkDocument::IsLayoutUsable() const
{
  const int lineHeight = LineHeight();
  return ColumnWidth() > 0 && lineHeight > 0 && BodyHeight() - FooterHeight() >= lineHeight;
}

QString TGvkDocument::Description() const
{
  const TLanguage &language = GetLanguage();
  QString text = QString::fromLatin1(Paper().Name) + QStringLiteral(" - ") +
                 language.GetText(Landscape == 0 ? TextG::Portrait : TextG::Landscape);
  // Row 0 and indexes out of range show only the unknown-paper text, with no sizes.
  if (PaperIndex <= 0 || PaperIndex >= PaperCount)
    return text + language.GetText(TextG::UnknownPaperSize);
  text += QStringLiteral(",  (%1 x %2 mm")
              .arg(ColumnWidth() / 10)
              .arg((PageHeight() - (FooterHeight() + MarginTop + MarginBottom)) / 10);
  if (FColumnCount < 2)
    return text + QLatin1Char(')');
  return text + QStringLiteral(";  %1x)").arg(FColumnCount);
}

void TGvkDocument::SetDefaults(int preset)
{
  GVK_ASSERT(preset >= 0 && preset < PresetCount, "Preset out of range", "gvkPrint");
  // DetectPaper runs first. Paper and printer come from the current source, not from the preset.
  DetectPaper();
  FixedFont = DefaultFixedFont;
  VariableFont = DefaultVariableFont;
  const TPreset &row = Presets.at(preset);
  Landscape = row.Landscape;
  MarginLeft = row.MarginLeft;
  MarginRight = row.MarginRight;
  MarginTop = row.MarginTop;
  MarginBottom = row.MarginBottom;
  FColumnCount = row.ColumnCount;
  ColumnGap = row.ColumnGap;
  HeadOnColumn = false;
  // These option checks run after the preset is copied, so a preset value the options forbid is
  // overwritten here.
  if (!Has(TDocumentOption::doMultiCol)) {
    FColumnCount = 1;
    ColumnGap = 0;
  }
  if (!Has(TDocumentOption::doChgOrientation))
    Landscape = 0;
  if (!Has(TDocumentOption::doCanSetMargins))
    MarginLeft = MarginRight = MarginTop = MarginBottom = 0;
  AddressLeft = 1200;
  AddressTop = 500;
  HtmlTemplate.clear();
  // -1 selects widths in percent for HTML output.
  HTMLWidth = -1;
}

void TGvkDocument::LoadSettings(const QString &section)
{
  LoadSettings(SettingsFile(), section);
}

void TGvkDocument::LoadSettings(const TGvkCustomIniFile &ini, const QString &section)
{
  const auto marginSetting = Settings::Report::Margin(section);
  const QString margin = ReadSetting(ini, marginSetting);
  // A margin key still at its default counts as never saved. The whole layout falls back to preset
  // 0, and fonts, footers and images are left as they are.
  if (margin == marginSetting.Default) {
    SetDefaults(0);
    return;
  }
  const auto field = [&margin](int n) {
    // A field that is missing or not a number reads as 0. The fields 1 to 10 are in the same order
    // SaveSettings writes them.
    return IntOr(GetToken(margin, QStringLiteral(";"), n, true), 0);
  };
  MarginLeft = field(1);
  MarginRight = field(2);
  MarginTop = field(3);
  MarginBottom = field(4);
  // This goes through SetColumnCount, so a stored 0 becomes 1 column.
  SetColumnCount(field(5));
  ColumnGap = field(6);
  Landscape = field(7) != 0 ? 1 : 0;
  HeadOnColumn = field(8) != 0;
  AddressLeft = field(9);
  AddressTop = field(10);

  const auto fontsSetting = Settings::Report::Fonts(section);
  const QString fontsText = ReadSetting(ini, fontsSetting);
  const TFontsFields fonts = SplitFonts(fontsText);
  // The fonts are replaced only when the key was saved. The template, width and percent are taken
  // even from the default text, falling back to -1 and 100 when empty.
  if (fontsText != fontsSetting.Default) {
    FixedFont = fonts.Fixed.isEmpty() ? DefaultFixedFont : fonts.Fixed;
    VariableFont = fonts.Variable.isEmpty() ? DefaultVariableFont : fonts.Variable;
  }
  HtmlTemplate = fonts.Template;
  HTMLWidth = IntOr(fonts.Width, -1);
  FooterFontPercent = IntOr(fonts.Percent, 100);

  FootLeft = LinesOf(ReadSetting(ini, Settings::Report::LeftFoot(section)));
  FootCenter = LinesOf(ReadSetting(ini, Settings::Report::CenterFoot(section)));
  FootRight = LinesOf(ReadSetting(ini, Settings::Report::RightFoot(section)));
  Images = LinesOf(ReadSetting(ini, Settings::Report::Images(section)));
  // The paper is not stored in the section, so the current printer's paper is read again after
  // loading.
  DetectPaper();
  // A damaged or hand-edited layout must not leave the engine nothing to lay out into.
  if (!IsLayoutUsable())
    SetDefaults(0);
}

void TGvkDocument::SaveSettings(const QString &section) const
{
  SaveSettings(SettingsFile(), section);
}

void TGvkDocument::SaveSettings(TGvkCustomIniFile &ini, const QString &section) const
{
  const QStringList margin = {QString::number(MarginLeft),   QString::number(MarginRight),
                              QString::number(MarginTop),    QString::number(MarginBottom),
                              QString::number(FColumnCount), QString::number(ColumnGap),
                              QString::number(Landscape),    QString::number(HeadOnColumn ? 1 : 0),
                              QString::number(AddressLeft),  QString::number(AddressTop)};
  // The template is not escaped. SplitFonts copes with commas in it by treating every middle field
  // as part of the path.
  const QString fonts = QStringList{FixedFont, VariableFont, HtmlTemplate,
                                    QString::number(HTMLWidth), QString::number(FooterFontPercent)}
                            .join(QLatin1Char(','));
  ini.Update([&] {
    WriteSetting(ini, Settings::Report::Margin(section), JoinFields(margin));
    WriteSetting(ini, Settings::Report::Fonts(section), fonts);
    // The footers and images are joined with CrLf, the same separator LinesOf splits on when
    // loading.
    WriteSetting(ini, Settings::Report::LeftFoot(section), FootLeft.join(CrLf));
    WriteSetting(ini, Settings::Report::CenterFoot(section), FootCenter.join(CrLf));
    WriteSetting(ini, Settings::Report::RightFoot(section), FootRight.join(CrLf));
    WriteSetting(ini, Settings::Report::Images(section), Images.join(CrLf));
  });
}

void TGvkDocument::ResetHeads()
{
  FirstHeadLeft.clear();
  HeadLeft.clear();
  // Only the page-head lists are set here. The left heads are cleared, and the right heads get the
  // page token after the language's page prefix, or the date token on the first page.
  HeadRight = QStringList{GetLanguage().GetText(TextG::PagePrefix) + QStringLiteral("@PAGE@")};
  FirstHeadRight = QStringList{QStringLiteral("@DATE@")};
}

void TGvkDocument::SetColumns(const QString &text)
{
  Cells.FromText(text);
  // This keeps the current cell index inside the new cell list.
  CurrentCell = std::clamp(CurrentCell, 0, Cells.Count() - 1);
}

void TGvkDocument::CellAt(int x)
{
  for (int i = 0; i < Cells.Count(); ++i) {
    // An example: with cells starting at 0, 380 and 450, an x of 400 picks cell 2. An x past every
    // start keeps the last cell.
    if (Cells.Start(i) > x) {
      CurrentCell = i;
      return;
    }
  }
  CurrentCell = Cells.Count() - 1;
}

TPageImage TPageImage::FromEntry(const QString &entry)
{
  const auto field = [&entry](int n) { return GetToken(entry, QStringLiteral(";"), n, true); };
  TPageImage image;
  image.XMm = IntOr(field(1), 5);
  image.YMm = IntOr(field(2), 5);
  const int scale = IntOr(field(3), 100);
  // A scale of 0 or less would draw nothing or a mirrored image, so it becomes 100.
  image.ScalePercent = scale > 0 ? scale : 100;
  // Alignment values outside 0 to 2 are clamped to the nearest end.
  image.Alignment = std::clamp(IntOr(field(4), 0), 0, 2);
  // The file name is the rest: a name may contain ";".
  image.FileName = GetFields(entry, 5, std::max(1, FieldCount(entry) - 4));
  return image;
}

QString TPageImage::ToEntry() const
{
  // These are the five fields in the order FromEntry reads them: x, y, scale, alignment, file
  // name.
  return JoinFields({QString::number(XMm), QString::number(YMm), QString::number(ScalePercent),
                     QString::number(Alignment), FileName});
}
