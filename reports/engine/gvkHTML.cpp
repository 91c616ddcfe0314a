#include "reports/engine/gvkHTML.h"

#include "foundation/gvkCodePages.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkStrings.h"
#include "foundation/gvkVersion.h"
#include "reports/engine/gvkPrintDocument.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <vector>

namespace {

const QString FieldSeparator = QStringLiteral(";");
const QString LineBreakTag = QStringLiteral("<br>");

// The page when neither the template file nor "default.htt" exists.
const QStringList BuiltInTemplate = {
    // A doctype that puts browsers in standards mode, where a table's widths mean the same in
    // every browser.
    QStringLiteral("<!doctype html>"), QStringLiteral("<html><head><title>"),
    QStringLiteral("@TITLE@"),         QStringLiteral("</title></head><body><center>"),
    QStringLiteral("@BODY@"),          QStringLiteral("</center></body></html>"),
};

// Size marks are "@" and a size; Finalize fits them to the table width.
const QString StyleRule =
    QStringLiteral(" {font-family: @FONT, helvetica; font-style:normal; font-size: @%1pt;}");

const QString AnchorTop = QStringLiteral("<a id=_top></a>");

// The gap between persons, the most frequent one, which the style block takes as the default.
constexpr int HalfLine = 5;

const char *NamedEntity(char32_t c)
{
  switch (c) {
  case U'ä':
    return "&auml;";
  case U'ë':
    return "&euml;";
  case U'ï':
    return "&iuml;";
  case U'ö':
    return "&ouml;";
  case U'ü':
    return "&uuml;";
  case U'Ä':
    return "&Auml;";
  case U'Ö':
    return "&Ouml;";
  case U'Ü':
    return "&Uuml;";
  case U'á':
    return "&aacute;";
  case U'é':
    return "&eacute;";
  case U'í':
    return "&iacute;";
  case U'ó':
    return "&oacute;";
  case U'ú':
    return "&uacute;";
  case U'â':
    return "&acirc;";
  case U'ê':
    return "&ecirc;";
  case U'î':
    return "&icirc;";
  case U'ô':
    return "&ocirc;";
  case U'û':
    return "&ucirc;";
  case U'à':
    return "&agrave;";
  case U'è':
    return "&egrave;";
  case U'ì':
    return "&igrave;";
  case U'ò':
    return "&ograve;";
  case U'ù':
    return "&ugrave;";
  case U'ç':
    return "&ccedil;";
  case U'&':
    return "&amp;";
  case U'<':
    return "&lt;";
  case U'>':
    return "&gt;";
  case U'"':
    return "&quot;";
  default:
    return nullptr;
  }
}

// The width of a layout field: the number after its alignment letter, negative as 0.
int FieldWidth(const QString &field, qsizetype digits = -1)
{
  return std::max(field.mid(1, digits).trimmed().toInt(), 0);
}

// Template files are ours or the user's: UTF-8, or windows-1252 where the bytes are not valid
// UTF-8 (templates of older versions); a missing or unreadable one gives none.
bool ReadLines(const QString &fileName, QStringList &lines)
{
  if (fileName.isEmpty() || !QFileInfo(fileName).isFile())
    return false;
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  QString text = DecodeText(file.readAll(), TAqnCharset::Undeclared);
  if (text.startsWith(QChar(0xFEFF)))
    text.remove(0, 1);
  lines = text.split(QLatin1Char('\n'));
  if (text.isEmpty() || text.endsWith(QLatin1Char('\n')))
    lines.removeLast();
  for (QString &line : lines)
    if (line.endsWith(QLatin1Char('\r')))
      line.chop(1);
  return true;
}

// The fields of the layout that make columns: those with a text and a width above 0.
std::vector<THtmlFile::TColumn> ColumnsOf(const THtmlFile &writer, const QString &layout,
                                          int fields)
{
  std::vector<THtmlFile::TColumn> columns;
  for (int c = 1; c <= fields; ++c) {
    const QString field = GetToken(layout, FieldSeparator, c, true);
    const int width = FieldWidth(field, 4);
    if (field.isEmpty() || width <= 0)
      continue;
    QString align;
    if (field.startsWith(QLatin1Char('C')))
      align = QStringLiteral(" align=center");
    else if (field.startsWith(QLatin1Char('D')) || field.startsWith(QLatin1Char('R')))
      align = QStringLiteral(" align=right");
    columns.push_back({static_cast<std::size_t>(c - 1), width, align, writer.WidthText(width)});
  }
  return columns;
}

[[noreturn]] void ThrowWriteError(const QString &fileName, const QString &reason)
{
  throw EGvkFileError(QStringLiteral("The file \"%1\" cannot be written: %2")
                          .arg(QDir::toNativeSeparators(fileName), reason));
}

bool IsLine(const QString &line, QLatin1StringView mark)
{
  return line.compare(mark, Qt::CaseInsensitive) == 0;
}

// Puts the text right after the first <body> tag of the lines; false without one.
bool InsertAfterBodyTag(QStringList &lines, const QString &text)
{
  static const QRegularExpression bodyTag(QStringLiteral("<body(\\s[^>]*)?>"),
                                          QRegularExpression::CaseInsensitiveOption);
  for (QString &line : lines) {
    const QRegularExpressionMatch match = bodyTag.match(line);
    if (match.hasMatch()) {
      line.insert(match.capturedEnd(), text);
      return true;
    }
  }
  return false;
}

} // namespace

THtmlFile::THtmlFile(int tableWidth, const QString &templateFile, int baseFont)
    : TableWidth(tableWidth), BaseFont(baseFont), TemplateFile(templateFile),
      DefaultTemplateFile(InstallationFilePath(QStringLiteral("default.htt")))
{
  Reset();
}

void THtmlFile::Reset()
{
  FLines.clear();
  FontSize = 10;
  FontName = QStringLiteral("Arial");
  FState = TState::Free;
  FTableOpen = false;
  FCellStates.fill(TCellState::Untouched);
  for (QString &text : FCellTexts)
    text.clear();
  FUsedCells = 0;
  FCellFonts.fill(BaseFont);
  FLastCell = -1;
  FGap = 0;
  FLayout.clear();
  FLayoutCells = std::min(FieldCount(FLayout), CellCount);
  FColumns.clear();
  FFinalized = false;
}

namespace {

// Calls write with each character of the text as a code point; half a surrogate pair is no
// character and counts as the replacement character.
template <class TWrite> void ForEachCodePoint(const QString &text, TWrite write)
{
  for (qsizetype i = 0; i < text.size(); ++i) {
    const QChar c = text.at(i);
    char32_t code = c.unicode();
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
      code = QChar::surrogateToUcs4(c, text.at(i + 1));
      ++i;
    } else if (c.isSurrogate()) {
      code = QChar::ReplacementCharacter;
    }
    write(code);
  }
}

QString Reference(char32_t code)
{
  return QStringLiteral("&#") + QString::number(static_cast<uint>(code)) + QLatin1Char(';');
}

// Whether the text goes into the page as it is: plain ASCII without markup characters or
// double blanks (most texts of a report, which then need no copy).
bool IsPlainHtml(const QString &text)
{
  char16_t previous = 0;
  for (const QChar c : text) {
    const char16_t code = c.unicode();
    if (code >= 0x80 || code == u'&' || code == u'<' || code == u'>' || code == u'"' ||
        (code == u' ' && previous == u' '))
      return false;
    previous = code;
  }
  return true;
}

// A template line with its characters outside ASCII as references and its markup as it is, so
// the page is ASCII whatever encoding the template was written in.
QString AsciiTemplateLine(const QString &line)
{
  QString html;
  html.reserve(line.size());
  ForEachCodePoint(line, [&html](char32_t code) {
    if (code < 0x80)
      html += QChar(char16_t(code));
    else
      html += Reference(code);
  });
  return html;
}

} // namespace

QString THtmlFile::Escape(const QString &text)
{
  if (IsPlainHtml(text))
    return text;
  QString html;
  html.reserve(text.size());
  ForEachCodePoint(text, [&html](char32_t code) {
    if (const char *entity = NamedEntity(code))
      html += QLatin1StringView(entity);
    else if (code < 0x80)
      html += QChar(char16_t(code));
    else
      html += Reference(code);
  });
  return html.replace(QStringLiteral("  "), QStringLiteral("&nbsp;&nbsp;"));
}

QString THtmlFile::WidthText(int width) const
{
  if (TableWidth > 0)
    return QString::number(MulDiv(width, TableWidth, 1000));
  return QString::number(width / 10) + QLatin1Char('%');
}

int THtmlFile::LayoutCellCount() const
{
  return FLayoutCells;
}

void THtmlFile::SetColumns(const QString &layout)
{
  qint64 sum = 0;
  const int fields = FieldCount(layout);
  for (int i = 1; i <= fields; ++i)
    sum += FieldWidth(GetToken(layout, FieldSeparator, i, true));
  QString result = layout;
  if (sum < 1000)
    result += QStringLiteral(";L") + QString::number(1000 - sum);
  if (result != FLayout) {
    EndTable();
    FLayout = result;
    FLayoutCells = std::min(FieldCount(FLayout), CellCount);
    FColumns = ColumnsOf(*this, FLayout, FLayoutCells);
    FLastCell = -1;
  }
}

void THtmlFile::MarkFont(std::size_t cell)
{
  if (FCellFonts[cell] == FontSize)
    return;
  FCellTexts[cell] += QStringLiteral("<em id=f%1>").arg(FontSize);
  FCellFonts[cell] = FontSize;
}

void THtmlFile::AddCell(int index, const QString &text, TTextFlags flags)
{
  if (index == -1)
    index = FLastCell + 1;
  GVK_ASSERT(index >= 0 && index <= MaxCell, "HTML cell index out of range", "gvkHTML");
  const auto cell = static_cast<std::size_t>(index);
  FUsedCells = std::max(FUsedCells, cell + 1);
  FState = TState::RowPending;
  if (!text.isEmpty()) {
    MarkFont(cell);
    FCellStates[cell] = TCellState::HasText;
    QString html = Escape(text);
    if (flags.testFlag(TTextFlag::tfBold))
      html = QStringLiteral("<b>") + html + QStringLiteral("</b>");
    if (flags.testFlag(TTextFlag::tfItalic))
      html = QStringLiteral("<i>") + html + QStringLiteral("</i>");
    if (flags.testFlag(TTextFlag::tfUnderline))
      html = QStringLiteral("<u>") + html + QStringLiteral("</u>");
    FCellTexts[cell] += html;
  }
  FLastCell = index;
}

void THtmlFile::NewLine()
{
  if (FState == TState::Free || FState == TState::AfterRule) {
    FLines.append(LineBreakTag);
    return;
  }
  const auto cells = static_cast<std::size_t>(LayoutCellCount());
  FUsedCells = std::max(FUsedCells, cells);
  for (std::size_t cell = 0; cell < cells; ++cell) {
    // The break in the size of the line's text: a cell left empty on a line of smaller or
    // larger text would otherwise grow or shrink by a little with each such line, and its
    // column would drift away from the line it belongs to.
    MarkFont(cell);
    FCellTexts[cell] += LineBreakTag;
    if (FCellStates[cell] == TCellState::Untouched)
      FCellStates[cell] = TCellState::LineBreaks;
  }
  FState = TState::RowPending;
}

namespace {

// Whether the text ends in a size mark ("<em id=f" and digits and ">"); its length then.
qsizetype TrailingMarkLength(QStringView text)
{
  static constexpr QStringView markStart = u"<em id=f";
  if (!text.endsWith(QLatin1Char('>')))
    return 0;
  qsizetype digits = text.size() - 1;
  while (digits > 0 && text.at(digits - 1).isDigit())
    --digits;
  if (digits == text.size() - 1 || !text.left(digits).endsWith(markStart))
    return 0;
  return text.size() - digits + markStart.size();
}

// Where the line breaks at the end of a cell's text, and the size marks between them (which
// mark nothing), begin; breaks tells how many line breaks there are.
qsizetype TrailingBreaksStart(QStringView text, int &breaks)
{
  breaks = 0;
  qsizetype end = text.size();
  for (;;) {
    const QStringView rest = text.left(end);
    if (rest.endsWith(LineBreakTag)) {
      end -= LineBreakTag.size();
      ++breaks;
      continue;
    }
    const qsizetype mark = TrailingMarkLength(rest);
    if (mark == 0)
      return end;
    end -= mark;
  }
}

} // namespace

void THtmlFile::OpenTable()
{
  // Fixed widths: a long text wraps in its column instead of widening it, so the columns of
  // one table line up with those of the next.
  FLines.append(QStringLiteral("<table width=%1 border=0 cellspacing=0 cellpadding=0 "
                               "style=\"table-layout:fixed\">")
                    .arg(WidthText(1000)));
  QString columns = QStringLiteral("<colgroup>");
  for (const TColumn &column : FColumns)
    columns += QStringLiteral("<col width=") + column.WidthText + QLatin1Char('>');
  FLines.append(columns + QStringLiteral("</colgroup>"));
  FTableOpen = true;
}

QString THtmlFile::RowStart() const
{
  if (FGap > 0)
    return FGap == HalfLine ? QStringLiteral("<tr valign=top class=gap>")
                            : QStringLiteral("<tr valign=top class=gap style=\"--gap:") +
                                  QString::number(FGap) + QStringLiteral("\">");
  return QStringLiteral("<tr valign=top>");
}

void THtmlFile::FlushRow()
{
  if (FState != TState::RowPending)
    return;
  if (!FTableOpen)
    OpenTable();
  std::size_t longest = 0;
  for (std::size_t cell = 1; cell < FUsedCells; ++cell)
    if (FCellTexts[cell].size() > FCellTexts[longest].size())
      longest = cell;
  const auto blank = [this, longest](std::size_t cell) {
    return cell != longest && FCellStates[cell] != TCellState::HasText;
  };

  // The row is put together in a buffer that keeps its room from row to row, and stored at
  // its own size.
  QString &row = FRow;
  row.truncate(0);
  for (std::size_t i = 0; i < FColumns.size(); ++i) {
    const TColumn &column = FColumns[i];
    const std::size_t cell = column.Cell;
    QStringView text = FCellTexts[cell];
    int breaks = 0;
    const qsizetype trailing = TrailingBreaksStart(text, breaks);
    // Empty lines at the end of the tallest cell keep the spacing below the row.
    if (cell != longest || breaks == 1)
      text.truncate(trailing);
    if (blank(cell)) {
      row += QStringLiteral("<td width=") + column.WidthText + QLatin1Char('>');
      if (FCellStates[cell] == TCellState::LineBreaks)
        row += text;
      else
        row += QLatin1Char(' ');
      row += QStringLiteral("</td>");
      continue;
    }
    row += QStringLiteral("<td") + column.Align;
    // A left-aligned text runs on into the empty cells to its right, as on paper, rather than
    // wrapping in its own (the closing totals in the first cell of a relays' layout).
    std::size_t next = i + 1;
    if (column.Align.isEmpty() && FCellStates[cell] == TCellState::HasText)
      while (next < FColumns.size() && blank(FColumns[next].Cell))
        ++next;
    if (next - i > 1) {
      int width = 0;
      for (std::size_t k = i; k < next; ++k)
        width += FColumns[k].Width;
      row += QStringLiteral(" colspan=") + QString::number(next - i) + QStringLiteral(" width=") +
             WidthText(width);
    } else {
      row += QStringLiteral(" width=") + column.WidthText;
    }
    row += QLatin1Char('>');
    row += text;
    row += QStringLiteral("</td>");
    i = next - 1;
  }
  if (!row.isEmpty()) {
    FLines << RowStart() << QStringView(row).toString() << QStringLiteral("</tr>");
    FGap = 0;
  }

  FLastCell = -1;
  // Emptied, not freed: the next row's cells take about as much room.
  for (std::size_t cell = 0; cell < FUsedCells; ++cell)
    FCellTexts[cell].truncate(0);
  FUsedCells = 0;
  FState = TState::TableOpen;
  FCellStates.fill(TCellState::Untouched);
  FCellFonts.fill(BaseFont);
}

void THtmlFile::Gap(int tenths)
{
  if (tenths <= 0 || FState == TState::AfterRule)
    return;
  FlushRow();
  FGap += tenths;
}

void THtmlFile::EndTable()
{
  FlushRow();
  if (FState == TState::TableOpen) {
    FLines.append(QStringLiteral("</table>"));
    FTableOpen = false;
    FState = TState::Free;
  }
}

void THtmlFile::Rule()
{
  EndTable();
  FGap = 0;
  FLines.append(QStringLiteral("<table width=%1 border=0 cellspacing=0 cellpadding=0><tr><td>"
                               "<hr noshade size=\"1\" color=\"black\"></td></tr></table>")
                    .arg(WidthText(1000)));
  FState = TState::AfterRule;
}

QStringList THtmlFile::TemplateLines() const
{
  QStringList lines;
  if (ReadLines(TemplateFile, lines) || ReadLines(DefaultTemplateFile, lines))
    return lines;
  return BuiltInTemplate;
}

QString THtmlFile::StyleBlock() const
{
  QStringList style = {QStringLiteral("<STYLE><!--"),
                       QStringLiteral("BODY,TABLE,TD") + StyleRule.arg(BaseFont)};
  for (const int mark : {3, 4, 5, 6, 7})
    style.append(QStringLiteral("#f%1").arg(mark) + StyleRule.arg(7));
  for (const int mark : {8, 9, 10, 12})
    style.append(QStringLiteral("#f%1").arg(mark) + StyleRule.arg(mark));
  // The space a row keeps above it: "--gap" tenths of a line (1.25 em in the shipped page), as
  // padding, so no row of its own stands between the rows.
  style.append(QStringLiteral("TR.gap>TD {padding-top: calc(var(--gap, 5) * 0.125em);}"));
  style.append(QStringLiteral("--></STYLE>"));
  QString block = style.join(CrLf);
  block.replace(QStringLiteral("@FONT"), FontName);

  // Narrow pages get smaller type, wide ones larger, so a line holds what the report put in.
  const int w = TableWidth;
  const char *const marks[] = {"@7", "@8", "@9", "@10", "@12"};
  const char *const *sizes = nullptr;
  static const char *const narrow[] = {"5", "6", "7", "8", "10"};
  static const char *const medium[] = {"6", "7", "8", "9", "12"};
  static const char *const wide[] = {"8", "9", "10", "11", "14"};
  if (w == -1 || (w >= 650 && w <= 800))
    block.remove(QLatin1Char('@'));
  else if (w >= 1 && w <= 549)
    sizes = narrow;
  else if (w >= 550 && w <= 649)
    sizes = medium;
  else
    sizes = wide;
  if (sizes)
    for (std::size_t i = 0; i < std::size(marks); ++i)
      block.replace(QLatin1StringView(marks[i]), QLatin1StringView(sizes[i]));
  return block;
}

void THtmlFile::Finalize()
{
  if (FFinalized)
    return;
  EndTable();
  QStringList page = TemplateLines();
  for (QString &line : page)
    line = AsciiTemplateLine(line);
  const QString date = Escape(Date.isEmpty() ? DateToText(false, QDate::currentDate()) : Date);
  qsizetype body = -1;
  qsizetype anchors = -1;
  for (qsizetype i = 0; i < page.size(); ++i) {
    QString &line = page[i];
    line.replace(QStringLiteral("@DATE@"), date);
    if (body < 0 && IsLine(line, QLatin1StringView("@BODY@")))
      body = i;
    else if (anchors < 0 && IsLine(line, QLatin1StringView("@ANCHORS@")))
      anchors = i;
  }
  // Marks are found before the title goes in, so a title cannot pose as one.
  if (anchors >= 0)
    page[anchors].clear();
  for (QString &line : page)
    if (IsLine(line, QLatin1StringView("@TITLE@")))
      line = Escape(Title);

  // The anchor opens the body, so the template's first line (its doctype) stays first.
  QStringList lines = body < 0 ? page : page.mid(0, body);
  if (!InsertAfterBodyTag(lines, AnchorTop))
    lines.append(AnchorTop);
  lines += FLines;
  if (body >= 0)
    lines += page.mid(body + 1);

  const QString head = CrLf + QStringLiteral("<!-- created with Marovia Software ") +
                       ApplicationTitle().toUpper() + QStringLiteral("-->") + CrLf + StyleBlock();
  for (QString &line : lines) {
    const qsizetype at = line.indexOf(QLatin1StringView("<HEAD>"), 0, Qt::CaseInsensitive);
    if (at >= 0) {
      line.insert(at + 6, head);
      break;
    }
  }
  FLines = lines;
  FFinalized = true;
}

void THtmlFile::SaveToFile(const QString &fileName)
{
  Finalize();
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    ThrowWriteError(fileName, file.errorString());
  // Written in pieces, so a large page is not held a second time as bytes.
  constexpr qsizetype ChunkSize = 1 << 20;
  QByteArray chunk;
  chunk.reserve(ChunkSize + 4096);
  const auto flush = [&] {
    if (const QString error = WriteAll(file, chunk); !error.isEmpty())
      ThrowWriteError(fileName, error);
    chunk.clear();
  };
  for (const QString &line : std::as_const(FLines)) {
    chunk += line.toUtf8();
    chunk += "\r\n";
    if (chunk.size() >= ChunkSize)
      flush();
  }
  flush();
  // The content must be on disk before the rename makes it the page.
  if (const QString error = CommitSaveFile(file); !error.isEmpty())
    ThrowWriteError(fileName, error);
}

void WriteReportHtml(TGvkReport &report, TGvkRunStatus *status)
{
  const TGvkDocument &document = report.Document;
  THtmlFile writer(document.Has(TDocumentOption::doChgOrientation) ? document.HTMLWidth : -1,
                   document.HtmlTemplate, 10);
  writer.FontName = document.VariableFont;
  report.WriteHtml(status, writer);
  writer.SaveToFile(report.HtmlFileName);
}
