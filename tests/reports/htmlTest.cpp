// The HTML page writer, driven directly and through the report engine: the saved pages are
// read back with a small tag scanner (the markup is HTML 4, not XML) and their texts decoded
// by Qt's HTML reader.
#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkDialogs.h"
#include "reports/engine/gvkHTML.h"
#include "reports/gvkPrintDialog.h"
#include "tests/foundation/printers.h"
#include "tests/reports/meetReportTestSupport.h"
#include "tests/reports/reportTestSupport.h"
#include "tests/scopedEnvironment.h"
#include "tests/testFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextDocumentFragment>
#include <QUrl>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// One td element of a row as ReadTables reads it back. Align and Width are the raw attribute
// values, and are empty when the page leaves the attribute out.
struct THtmlCell
{
  QString Align;
  QString Width;
  QString Inner; // the markup between <td ...> and </td>
  int Span = 1;  // columns the cell takes
};

// One table as read back, in page order. IsRule is set when an hr stands inside one of its cells,
// which is how a rule table is told apart from a table of text.
struct THtmlTable
{
  // The width attribute as written, for example 100% or 600.
  QString Width;
  bool IsRule = false;
  // Rows in page order, each the list of its cells in the order they appear.
  QList<QList<THtmlCell>> Rows;
  QString Style;          // the table's style attribute
  QStringList Columns;    // the widths of its <col> elements
  QList<QString> RowGaps; // each row's space above it in tenths of a line, empty without
};

// Reads name=value pairs from the text after a tag's name. A value is either quoted, with the
// quotes stripped, or runs to the next blank or ">"; a bare name such as noshade maps to an empty
// value. Names are lowercased and values kept as written. A name given twice keeps its last value,
// because QMap::insert replaces.
QMap<QString, QString> Attributes(const QString &text)
{
  static const QRegularExpression attribute(QStringLiteral(R"re((\w+)(?:=("[^"]*"|[^\s>]*))?)re"));
  QMap<QString, QString> result;
  for (auto it = attribute.globalMatch(text); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    QString value = match.captured(2);
    if (value.startsWith(QLatin1Char('"')))
      value = value.mid(1, value.size() - 2);
    result.insert(match.captured(1).toLower(), value);
  }
  return result;
}

// The tables of a page in order. Tables, rows and cells must nest and close properly; a
// fault there fails the test.
QList<THtmlTable> ReadTables(const QString &page)
{
  // Group 1 is the slash of a closing tag, group 2 the name and group 3 the rest of the tag. A
  // doctype or a comment has no letter right after "<", so neither ever matches.
  static const QRegularExpression tag(QStringLiteral(R"(<(/?)([A-Za-z][A-Za-z0-9]*)([^>]*)>)"));
  QList<THtmlTable> tables;
  // Only table, tr and td elements are pushed. A colgroup between a table and its col elements is
  // therefore invisible here, and the table still counts as the innermost element.
  QStringList open; // table, tr, td
  THtmlCell cell;
  // Where the open cell's markup begins, just past its opening tag; the closing tag's start ends
  // it.
  qsizetype cellStart = -1;
  for (auto it = tag.globalMatch(page); it.hasNext();) {
    const QRegularExpressionMatch match = it.next();
    const bool closing = !match.captured(1).isEmpty();
    const QString name = match.captured(2).toLower();
    const QMap<QString, QString> attributes = Attributes(match.captured(3));
    // An hr inside any open cell marks the table opened last as a rule, and is not otherwise
    // recorded.
    if (name == QLatin1String("hr") && open.contains(QLatin1String("td"))) {
      tables.last().IsRule = true;
      continue;
    }
    if (name == QLatin1String("col") && open.endsWith(QLatin1String("table"))) {
      tables.last().Columns.append(attributes.value(QStringLiteral("width")));
      continue;
    }
    if (name != QLatin1String("table") && name != QLatin1String("tr") &&
        name != QLatin1String("td"))
      continue;
    // A closing tag must match the innermost open element. Otherwise the test fails and the tables
    // read so far are returned unchanged.
    if (closing) {
      if (open.isEmpty() || open.last() != name) {
        ADD_FAILURE() << "</" << name.toStdString() << "> closes "
                      << open.join(QLatin1Char('/')).toStdString();
        return tables;
      }
      open.removeLast();
      if (name == QLatin1String("td")) {
        // The cell's Inner is the raw text between the end of its opening tag and the start of
        // this closing tag, so "<td>a<br>b</td>" gives "a<br>b".
        cell.Inner = page.mid(cellStart, match.capturedStart() - cellStart);
        tables.last().Rows.last().append(cell);
      }
      continue;
    }
    const QString parent = open.isEmpty() ? QString() : open.last();
    // A table may stand anywhere except directly inside a tr, a tr only directly inside a table,
    // and a td only directly inside a tr. Anything else fails the test.
    const bool placed = (name == QLatin1String("table") && parent != QLatin1String("tr")) ||
                        (name == QLatin1String("tr") && parent == QLatin1String("table")) ||
                        (name == QLatin1String("td") && parent == QLatin1String("tr"));
    if (!placed) {
      ADD_FAILURE() << "<" << name.toStdString() << "> inside "
                    << open.join(QLatin1Char('/')).toStdString();
      return tables;
    }
    open.append(name);
    if (name == QLatin1String("table")) {
      tables.append({attributes.value(QStringLiteral("width")),
                     false,
                     {},
                     attributes.value(QStringLiteral("style")),
                     {},
                     {}});
    } else if (name == QLatin1String("tr")) {
      tables.last().Rows.emplaceBack();
      // A gap row's tenths of a line; one without its own is half a line (the style's default).
      QString gap;
      // Rows without class=gap record an empty string, so RowGaps keeps in step with Rows. A gap
      // row with style "--gap:10" gives "10", and one with no style gives "5".
      if (attributes.value(QStringLiteral("class")) == QLatin1String("gap")) {
        const QString style = attributes.value(QStringLiteral("style"));
        gap = style.isEmpty() ? QStringLiteral("5") : style.section(QLatin1String("--gap:"), 1);
      }
      tables.last().RowGaps.append(gap);
    } else {
      // A missing colspan counts as 1; a value that is no number would give 0 through toInt.
      cell = {attributes.value(QStringLiteral("align")),
              attributes.value(QStringLiteral("width")),
              {},
              attributes.value(QStringLiteral("colspan"), QStringLiteral("1")).toInt()};
      cellStart = match.capturedEnd();
    }
  }
  // A page that ends with an element still open fails here, but the tables read so far are still
  // returned.
  EXPECT_TRUE(open.isEmpty()) << "left open: " << open.join(QLatin1Char('/')).toStdString();
  return tables;
}

// The text a browser shows for a piece of markup, line breaks as "\n" and non-breaking
// spaces as blanks.
QString PlainText(const QString &html)
{
  // Qt turns br into a line separator and paragraph ends into paragraph separators. Both become
  // newlines, so expected texts can be written with plain "\n".
  QString text = QTextDocumentFragment::fromHtml(html).toPlainText();
  text.replace(QChar::LineSeparator, QLatin1Char('\n'));
  text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
  // An escaped &nbsp; decodes to U+00A0. Mapping it back to a blank lets an escaped name compare
  // equal to the original text.
  return text.replace(QChar::Nbsp, QLatin1Char(' '));
}

class Html : public ::testing::Test
{
protected:
  // Every file a test writes goes into Dir, which QTemporaryDir removes when the fixture ends.
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }

  QString Path(const QString &name) const { return Dir.filePath(name); }

  // A writer built while QUILLET_HOME names a folder of this test, so only a default.htt put
  // there replaces the one beside the program.
  std::unique_ptr<THtmlFile> MakeWriter(int tableWidth = -1, const QString &templateFile = {})
  {
    // The home folder is made before the variable names it, so the writer sees an existing folder
    // without a default.htt unless a test puts one there.
    QDir().mkpath(Path(QStringLiteral("home")));
    const TScopedEnvironment home("QUILLET_HOME", Path(QStringLiteral("home")));
    return std::make_unique<THtmlFile>(tableWidth, templateFile, 10);
  }

  // A writer that knows no template file: the built-in page serves.
  std::unique_ptr<THtmlFile> MakeBuiltInWriter(int tableWidth = -1)
  {
    std::unique_ptr<THtmlFile> writer = MakeWriter(tableWidth);
    // No template file is given, and the default points at a file that doesn't exist. That leaves
    // the built-in page as the only source, as the template order test below shows.
    writer->DefaultTemplateFile = Path(QStringLiteral("no-such-default.htt"));
    return writer;
  }

  // Saves the page and reads it back as text; it must be ASCII.
  QString SaveAndRead(THtmlFile &writer, const QString &name = QStringLiteral("page.htm"))
  {
    writer.SaveToFile(Path(name));
    const QByteArray bytes = ReadBytes(Path(name));
    // Every byte must have its high bit clear. fromLatin1 then maps bytes to characters one to
    // one, so the string is exactly the file.
    for (const char byte : bytes)
      EXPECT_EQ(static_cast<unsigned char>(byte) & 0x80, 0) << "not ASCII in " << bytes.data();
    return QString::fromLatin1(bytes);
  }

  QTemporaryDir Dir;
};

// The row lines of the body, as the writer collected them.
QStringList RowsOf(const THtmlFile &writer)
{
  QStringList rows;
  const QStringList &lines = writer.Lines();
  // The writer puts a row's cells on the single line right after its opening tr line. The line
  // after each such opener is therefore one row's cells.
  for (qsizetype i = 1; i < lines.size(); ++i)
    if (lines.at(i - 1).startsWith(QLatin1String("<tr valign=top")))
      rows.append(lines.at(i));
  return rows;
}

TEST_F(Html, LinesOfOneLayoutShareOneRowAndALayoutChangeStartsANewTable)
{
  std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
  // Three lines in the same layout go into one row: each NewLine adds a br to the row's cells
  // instead of starting a new tr.
  writer->SetColumns(QStringLiteral("L800;R200"));
  for (int line = 1; line <= 3; ++line) {
    writer->AddCell(0, QStringLiteral("Name %1").arg(line));
    writer->AddCell(1, QStringLiteral("1:0%1.00").arg(line));
    writer->NewLine();
  }
  writer->SetColumns(QStringLiteral("L800;R200")); // the same layout: the row goes on
  writer->AddCell(0, QStringLiteral("Name 4"));
  writer->NewLine();
  // A different layout ends the table. AddCell(-1) takes the cell after the last one written, here
  // cell 0 and then cell 1.
  writer->SetColumns(QStringLiteral("L500;R500"));
  writer->AddCell(-1, QStringLiteral("Left"));
  writer->AddCell(-1, QStringLiteral("Right"));
  // Returning to the first layout after another one opens a third table rather than going back to
  // the first.
  writer->SetColumns(QStringLiteral("L800;R200"));
  writer->AddCell(1, QStringLiteral("Back"));
  // The last row is still held by the writer. Saving writes it out, which is why three tables come
  // back.
  EXPECT_EQ(writer->WriterState(), THtmlFile::TState::RowPending);
  const QList<THtmlTable> tables = ReadTables(SaveAndRead(*writer));
  EXPECT_FALSE(writer->TableOpen());

  ASSERT_EQ(tables.size(), 3);
  for (const THtmlTable &table : tables) {
    EXPECT_EQ(table.Width, QStringLiteral("100%"));
    EXPECT_FALSE(table.IsRule);
    ASSERT_EQ(table.Rows.size(), 1);
    ASSERT_EQ(table.Rows.first().size(), 2);
  }
  const QList<THtmlCell> &first = tables.at(0).Rows.first();
  EXPECT_EQ(first.at(0).Inner, QStringLiteral("Name 1<br>Name 2<br>Name 3<br>Name 4"));
  // Cell 1 got no text on the fourth line, so it has three lines and no trailing br: shorter cells
  // are not padded to the tallest.
  EXPECT_EQ(first.at(1).Inner, QStringLiteral("1:01.00<br>1:02.00<br>1:03.00"));
  // Layout widths are thousandths, so 800 gives 80% and 200 gives 20%. A left cell carries no
  // align attribute; a right one carries align=right.
  EXPECT_EQ(first.at(0).Width, QStringLiteral("80%"));
  EXPECT_EQ(first.at(1).Width, QStringLiteral("20%"));
  EXPECT_EQ(first.at(0).Align, QString());
  EXPECT_EQ(first.at(1).Align, QStringLiteral("right"));
  EXPECT_EQ(tables.at(1).Rows.first().at(0).Inner, QStringLiteral("Left"));
  EXPECT_EQ(tables.at(1).Rows.first().at(1).Inner, QStringLiteral("Right"));
  EXPECT_EQ(tables.at(2).Rows.first().at(0).Inner, QStringLiteral(" ")); // never written
  EXPECT_EQ(tables.at(2).Rows.first().at(1).Inner, QStringLiteral("Back"));
}

TEST_F(Html, CellWidthsAreShareOfThePageOrPixels)
{
  struct TCase
  {
    int TableWidth;
    const char *Layout;
    const char *Table;
    QStringList Cells; // "align:width" of each cell in order
  };
  // With no table width, layout widths become per cent, so 380 gives 38%. With a width in pixels
  // they are scaled to it: 380 × 600 / 1000 = 228 and 620 × 600 / 1000 = 372. A D field is
  // right-aligned like R: at 800 pixels, 250 gives 200, and the unused 500 gives a rest cell of
  // 400.
  const TCase cases[] = {
      {-1, "L380;R620", "100%", {":38%", "right:62%"}},
      {600, "L380;R620", "600", {":228", "right:372"}},
      // A layout that does not fill the width gets a left-aligned rest.
      {-1, "C300", "100%", {"center:30%", ":70%"}},
      {800, "D250;R250", "800", {"right:200", "right:200", ":400"}},
      // Empty fields and fields of width 0 give no cell; the cells keep their numbers.
      {-1, "L200;;L0;R300", "100%", {":20%", "right:30%", ":50%"}},
      // A negative width counts as 0, as in the printed layout.
      {-1, "L-100;R400", "100%", {"right:40%", ":60%"}},
      {333, "L1000", "333", {":333"}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Layout);
    std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter(c.TableWidth);
    writer->SetColumns(QString::fromLatin1(c.Layout));
    // Cells 0 to 4 are all written, so no left-aligned text runs on into an empty neighbour and
    // each cell shows its own width. Cells the layout doesn't have don't show.
    for (int cell = 0; cell < 5; ++cell)
      writer->AddCell(cell, QStringLiteral("c%1").arg(cell));
    // EndTable writes out the pending row, so Lines() holds the whole table without a page being
    // saved.
    writer->EndTable();
    // Lines() joined with newlines is parsed as it stands, with no template around it.
    const QList<THtmlTable> tables = ReadTables(writer->Lines().join(QLatin1Char('\n')));
    ASSERT_EQ(tables.size(), 1);
    EXPECT_EQ(tables.first().Width, QString::fromLatin1(c.Table));
    QStringList cells;
    for (const THtmlCell &cell : tables.first().Rows.first())
      cells.append(cell.Align + QLatin1Char(':') + cell.Width);
    EXPECT_EQ(cells, c.Cells);
  }
  // WidthText turns thousandths into the table's unit. It gives pixels scaled to the table width,
  // or per cent when the width is -1 or 0. For example, 385 thousandths are 38.5 per cent and come
  // out as 38%.
  EXPECT_EQ(THtmlFile(600, {}, 10).WidthText(1000), QStringLiteral("600"));
  EXPECT_EQ(THtmlFile(-1, {}, 10).WidthText(1000), QStringLiteral("100%"));
  EXPECT_EQ(THtmlFile(0, {}, 10).WidthText(385), QStringLiteral("38%"));
}

TEST_F(Html, RowsKeepTheLinesAndSpacingOfTheirCells)
{
  struct TCase
  {
    const char *Name;
    std::function<void(THtmlFile &)> Write;
    const char *Row;
  };
  // Each case writes into the layout L800;R200 set below, and expects the cells line of the single
  // row it makes.
  const TCase cases[] = {
      {"a cell never written holds one blank",
       [](THtmlFile &w) { w.AddCell(1, QStringLiteral("x")); },
       "<td width=80%> </td><td align=right width=20%>x</td>"},
      {"a text runs on into the empty cells to its right",
       [](THtmlFile &w) { w.AddCell(0, QStringLiteral("x")); }, "<td colspan=2 width=100%>x</td>"},
      {"a cell of line breaks only is empty",
       [](THtmlFile &w) {
         // Cell 0 is never written, but the row has line breaks. It comes out as an empty cell
         // rather than the single blank of the first case.
         w.AddCell(1, QStringLiteral("x"));
         w.NewLine();
         w.AddCell(1, QStringLiteral("y"));
         w.NewLine();
       },
       "<td width=80%></td><td align=right width=20%>x<br>y</td>"},
      {"empty lines at the end of the tallest cell stay",
       [](THtmlFile &w) {
         // Cell 1 is written first, but cell 0 ends up the tallest, so the three trailing breaks
         // stay in cell 0 while cell 1 ends at its text.
         w.AddCell(1, QStringLiteral("9"));
         w.AddCell(0, QStringLiteral("x"));
         w.NewLine();
         w.NewLine();
         w.NewLine();
       },
       "<td width=80%>x<br><br><br></td><td align=right width=20%>9</td>"},
      {"of two cells equally long the first is the tallest",
       [](THtmlFile &w) {
         // Both cells have one text with the same breaks after it, so the tie goes to cell 0,
         // which keeps the two trailing breaks.
         w.AddCell(0, QStringLiteral("ab"));
         w.AddCell(1, QStringLiteral("cd"));
         w.NewLine();
         w.NewLine();
       },
       "<td width=80%>ab<br><br></td><td align=right width=20%>cd</td>"},
      {"an empty text writes nothing; a cell outside the layout is not shown",
       [](THtmlFile &w) {
         // An empty text leaves cell 1 a bare blank, and without text it also loses its
         // align=right. AddCell(-1) after cell 1 goes to cell 2, which L800;R200 doesn't have.
         w.AddCell(1, QString());
         w.AddCell(-1, QStringLiteral("lost")); // cell 2
       },
       "<td width=80%> </td><td width=20%> </td>"},
      {"a text ends where the next text begins; a right-aligned one runs on into nothing",
       [](THtmlFile &w) {
         // Six cells. Cell 0 stays empty, c is centred and r right-aligned, each ending where the
         // next text starts. l in cell 3 runs on over the empty cell 4, giving 200 + 100 = 300, or
         // 30%. z lands on the second line of cell 5, after a br.
         w.SetColumns(QStringLiteral("L200;C200;R200;L200;L100;L100"));
         w.AddCell(1, QStringLiteral("c"));
         w.AddCell(2, QStringLiteral("r"));
         w.AddCell(3, QStringLiteral("l"));
         w.NewLine();
         w.AddCell(5, QStringLiteral("z"));
       },
       "<td width=20%></td><td align=center width=20%>c</td><td align=right width=20%>r</td>"
       "<td colspan=2 width=30%>l</td><td width=10%><br>z</td>"},
      {"bold inside italic inside underline",
       [](THtmlFile &w) {
         // The flags nest with underline outermost, then italic, then bold, whatever order they
         // are given in. tfLeft doesn't change the cell: the right cell keeps align=right.
         w.AddCell(0, QStringLiteral("bi"), TTextFlag::tfBold | TTextFlag::tfItalic);
         w.AddCell(1, QStringLiteral("all"),
                   TTextFlag::tfUnderline | TTextFlag::tfItalic | TTextFlag::tfBold |
                       TTextFlag::tfLeft);
       },
       "<td width=80%><i><b>bi</b></i></td><td align=right "
       "width=20%><u><i><b>all</b></i></u></td>"},
      {"the tallest cell keeps two empty lines at its end, size marks between them or not",
       [](THtmlFile &w) {
         // Setting FontSize between the breaks writes a size mark. The mark doesn't count as a
         // line, so cell 0 keeps both trailing breaks with the mark between them.
         w.AddCell(0, QStringLiteral("a"));
         w.AddCell(1, QStringLiteral("b"));
         w.NewLine();
         w.FontSize = 9;
         w.NewLine();
       },
       "<td width=80%>a<br><em id=f9><br></td><td align=right width=20%>b</td>"},
      {"a text at 120 % starts with the size mark, which stays open; a cell empty on that "
       "line breaks in the same size, so its column keeps in line",
       [](THtmlFile &w) {
         // Two texts in one cell on the same line are joined as they come, so big and ger give
         // bigger. The size mark opens before the first text at 12 and is never closed. The text
         // at 10 on the next line opens its own mark, and cell 1, empty on the first line, repeats
         // the 12 mark before its break.
         w.FontSize = 12;
         w.AddCell(0, QStringLiteral("big"));
         w.AddCell(0, QStringLiteral("ger"));
         w.NewLine();
         w.FontSize = 10;
         w.AddCell(0, QStringLiteral("normal"));
         w.AddCell(1, QStringLiteral("n"));
       },
       "<td width=80%><em id=f12>bigger<br><em id=f10>normal</td>"
       "<td align=right width=20%><em id=f12><br><em id=f10>n</td>"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
    writer->SetColumns(QStringLiteral("L800;R200"));
    c.Write(*writer);
    writer->EndTable();
    // RowsOf gives one entry per row, so each case must make exactly one row.
    EXPECT_EQ(RowsOf(*writer), QStringList{QString::fromLatin1(c.Row)});
  }
}

TEST_F(Html, SizeMarksStartAgainWithEveryRow)
{
  std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
  writer->SetColumns(QStringLiteral("L1000"));
  // The size is set once, before the first row. The row of the second layout opens the same mark
  // again although FontSize didn't change, while its unwritten cell 0 stays a bare blank.
  writer->FontSize = 8;
  writer->AddCell(0, QStringLiteral("small"));
  writer->SetColumns(QStringLiteral("L500;L500"));
  writer->AddCell(1, QStringLiteral("still small"));
  writer->EndTable();
  EXPECT_EQ(RowsOf(*writer),
            (QStringList{QStringLiteral("<td width=100%><em id=f8>small</td>"),
                         QStringLiteral("<td width=50%> </td>"
                                        "<td width=50%><em id=f8>still small</td>")}));
}

TEST_F(Html, TextsFromTheDataAreEscapedAndPureAscii)
{
  struct TCase
  {
    const char *Text; // UTF-8
    const char *Html;
  };
  // Letters that have a named entity get it; other characters, ß and € included, get a decimal
  // reference. Two blanks give two &nbsp;, three give two &nbsp; and a blank, and four give four
  // &nbsp;. Markup and entities in the data come out as text. Template marks and % signs pass
  // through unchanged.
  const TCase cases[] = {
      {"Müller  AG", "M&uuml;ller&nbsp;&nbsp;AG"},
      {"äëïöüÄÖÜáéíóúâêîôûàèìòùç",
       "&auml;&euml;&iuml;&ouml;&uuml;&Auml;&Ouml;&Uuml;&aacute;&eacute;&iacute;&oacute;&uacute;"
       "&acirc;&ecirc;&icirc;&ocirc;&ucirc;&agrave;&egrave;&igrave;&ograve;&ugrave;&ccedil;"},
      {"<script>alert(1)</script> & Co", "&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co"},
      {"\"Haie\" <b>", "&quot;Haie&quot; &lt;b&gt;"},
      {"&auml; &#60;", "&amp;auml; &amp;#60;"}, // entities in the data are text
      {"a   b    c", "a&nbsp;&nbsp; b&nbsp;&nbsp;&nbsp;&nbsp;c"},
      {"Σπύρος Παπαδόπουλος",
       "&#931;&#960;&#973;&#961;&#959;&#962; "
       "&#928;&#945;&#960;&#945;&#948;&#972;&#960;&#959;&#965;&#955;&#959;&#962;"},
      {"Straße 5 €", "Stra&#223;e 5 &#8364;"},
      {"Clef \xF0\x9D\x84\x9E!", "Clef &#119070;!"}, // outside the BMP: one reference
      {"100% @TITLE@ %1", "100% @TITLE@ %1"},
  };
  for (const TCase &c : cases) {
    const QString text = QString::fromUtf8(c.Text);
    SCOPED_TRACE(c.Text);
    std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
    writer->SetColumns(QStringLiteral("L1000"));
    writer->AddCell(0, text);
    // The title goes through the same escaping, and is checked between the title lines of the
    // built-in page.
    writer->Title = text;
    const QString page = SaveAndRead(*writer);
    const QList<THtmlTable> tables = ReadTables(page);
    ASSERT_EQ(tables.size(), 1);
    const QString cell = tables.first().Rows.first().first().Inner;
    EXPECT_EQ(cell, QString::fromUtf8(c.Html));
    // A browser shows the name as it was, blanks as blanks.
    EXPECT_EQ(PlainText(cell), text);
    EXPECT_TRUE(page.contains(QStringLiteral("<title>\r\n") + QString::fromUtf8(c.Html) +
                              QStringLiteral("\r\n</title>")));
  }
  // Half a surrogate pair is no character; it must not reach the page as a byte.
  std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
  writer->SetColumns(QStringLiteral("L1000"));
  // QChar(0xD800) is a high surrogate with no low one after it. The writer puts out the reference
  // of U+FFFD, the replacement character, in its place.
  writer->AddCell(0, QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b"));
  writer->EndTable();
  EXPECT_EQ(RowsOf(*writer), QStringList{QStringLiteral("<td width=100%>a&#65533;b</td>")});
}

TEST_F(Html, FreeLineBreaksRulesAndTheStateBetween)
{
  std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter(600);
  // With no layout set, NewLine writes a bare br to the page. Rule writes a one-cell table holding
  // an hr, at the table width of 600.
  writer->NewLine();
  EXPECT_FALSE(writer->LastWasRule());
  writer->Rule();
  EXPECT_TRUE(writer->LastWasRule());
  // A free line break after a rule leaves LastWasRule set; a written cell clears it.
  writer->NewLine();
  EXPECT_TRUE(writer->LastWasRule());
  writer->SetColumns(QStringLiteral("L1000"));
  writer->AddCell(0, QStringLiteral("x"));
  EXPECT_FALSE(writer->LastWasRule());
  // The row is only held so far, so TableOpen stays false even though a cell was written.
  EXPECT_FALSE(writer->TableOpen());
  writer->Rule(); // closes the table first; the layout stays
  EXPECT_EQ(writer->Layout(), QStringLiteral("L1000"));
  // After the rule the next cell counts from -1 again, so AddCell(-1) writes cell 0.
  EXPECT_EQ(writer->LastCell(), -1);
  writer->AddCell(-1, QStringLiteral("y"));
  EXPECT_EQ(writer->LastCell(), 0);
  writer->EndTable();
  writer->EndTable(); // nothing pending: nothing more
  // The rule table uses the table width but no fixed layout. A text table adds table-layout:fixed
  // and a colgroup giving each column its width.
  const QString rule = QStringLiteral(
      "<table width=600 border=0 cellspacing=0 cellpadding=0><tr><td><hr noshade size=\"1\" "
      "color=\"black\"></td></tr></table>");
  const QString table = QStringLiteral(
      "<table width=600 border=0 cellspacing=0 cellpadding=0 style=\"table-layout:fixed\">");
  const QString columns = QStringLiteral("<colgroup><col width=600></colgroup>");
  // The pending row came out when Rule closed the table, before the rule's own line. After the
  // last EndTable the writer is back in the Free state.
  EXPECT_EQ(writer->Lines(),
            (QStringList{QStringLiteral("<br>"), rule, QStringLiteral("<br>"), table, columns,
                         QStringLiteral("<tr valign=top>"), QStringLiteral("<td width=600>x</td>"),
                         QStringLiteral("</tr>"), QStringLiteral("</table>"), rule, table, columns,
                         QStringLiteral("<tr valign=top>"), QStringLiteral("<td width=600>y</td>"),
                         QStringLiteral("</tr>"), QStringLiteral("</table>")}));
  EXPECT_EQ(writer->WriterState(), THtmlFile::TState::Free);

  writer->Reset();
  EXPECT_TRUE(writer->Lines().isEmpty());
  EXPECT_EQ(writer->FontName, QStringLiteral("Arial"));
  EXPECT_EQ(writer->FontSize, 10);
}

TEST_F(Html, ACellOutsideTheRangeIsRefused)
{
  std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
  writer->SetColumns(QStringLiteral("L1000"));
  // Cells run from 0 to 100, with -1 meaning the next cell; 101 and -2 are outside that range.
  EXPECT_THROW(writer->AddCell(101, QStringLiteral("x")), EGvkAssertion);
  EXPECT_THROW(writer->AddCell(-2, QStringLiteral("x")), EGvkAssertion);
  // Cell 100 is a valid number even though L1000 has no such cell. After it, -1 would mean 101, so
  // that call is refused.
  writer->AddCell(100, QStringLiteral("last")); // a cell, though not in this layout
  EXPECT_THROW(writer->AddCell(-1, QStringLiteral("x")), EGvkAssertion);

  // A layout of more fields than there are cells: the cells there are fill the row.
  QStringList fields;
  // This makes 151 fields, 150 of width 5 and one of 250, so 750 + 250 = 1000. The row still has
  // just CellCount cells, and the last field gets no cell.
  for (int i = 0; i < 150; ++i)
    fields.append(QStringLiteral("L5"));
  writer->SetColumns(fields.join(QLatin1Char(';')) + QStringLiteral(";L250"));
  writer->AddCell(100, QStringLiteral("x"));
  writer->NewLine();
  writer->EndTable();
  const QList<THtmlTable> tables = ReadTables(writer->Lines().join(QLatin1Char('\n')));
  // Two tables come back: the row holding cell 100 of the L1000 layout, and the row of this
  // layout.
  ASSERT_EQ(tables.size(), 2);
  EXPECT_EQ(tables.at(1).Rows.first().size(), THtmlFile::CellCount);
  EXPECT_EQ(tables.at(1).Rows.first().at(100).Inner, QStringLiteral("x"));
}

TEST_F(Html, TheStyleBlockFitsTheTypeToTheTableWidth)
{
  struct TCase
  {
    int TableWidth;
    int Body, F7, F8, F9, F10, F12; // f3 to f7 share one size
  };
  // The body size depends on the table width. Up to 549 pixels it is 8 pt, 550 to 649 gives 9, 650
  // to 800 gives 10, and 801 on gives 11. A width of -1, which means per cent, keeps 10, while 0
  // and -2 get 11. The f3 to f7 marks are 3 below the body, f8 is 2 below, f9 is 1 below and f10
  // equals it. f12 follows no fixed step: 10, 12, 12 and 14.
  const TCase cases[] = {
      {-1, 10, 7, 8, 9, 10, 12},  {500, 8, 5, 6, 7, 8, 10},   {1, 8, 5, 6, 7, 8, 10},
      {549, 8, 5, 6, 7, 8, 10},   {550, 9, 6, 7, 8, 9, 12},   {649, 9, 6, 7, 8, 9, 12},
      {650, 10, 7, 8, 9, 10, 12}, {800, 10, 7, 8, 9, 10, 12}, {801, 11, 8, 9, 10, 11, 14},
      {0, 11, 8, 9, 10, 11, 14},  {-2, 11, 8, 9, 10, 11, 14},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.TableWidth);
    std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter(c.TableWidth);
    writer->FontName = QStringLiteral("Verdana");
    writer->Finalize();
    // Finalize builds the whole page in Lines(). Joined with CR LF, the lines are the page's text.
    const QString page = writer->Lines().join(CrLf);
    const qsizetype start = page.indexOf(QLatin1String("<STYLE><!--"));
    const qsizetype end = page.indexOf(QLatin1String("--></STYLE>"));
    ASSERT_TRUE(start > 0 && end > start);
    // These are the lines after the STYLE opener, up to its closer. The block ends with CR LF, so
    // the last element is empty.
    const QStringList lines = page.mid(start, end - start).split(CrLf).mid(1);
    QStringList expected;
    // Each rule names the chosen proportional font first and helvetica after it.
    const auto rule = [](const QString &selector, int size) {
      return selector +
             QStringLiteral(" {font-family: Verdana, helvetica; font-style:normal; font-size: "
                            "%1pt;}")
                 .arg(size);
    };
    expected.append(rule(QStringLiteral("BODY,TABLE,TD"), c.Body));
    for (const char *mark : {"#f3", "#f4", "#f5", "#f6", "#f7"})
      expected.append(rule(QString::fromLatin1(mark), c.F7));
    expected.append(rule(QStringLiteral("#f8"), c.F8));
    expected.append(rule(QStringLiteral("#f9"), c.F9));
    expected.append(rule(QStringLiteral("#f10"), c.F10));
    expected.append(rule(QStringLiteral("#f12"), c.F12));
    // A gap row's top padding is its --gap value, 5 when the row sets none, times 0.125em.
    expected.append(QStringLiteral("TR.gap>TD {padding-top: calc(var(--gap, 5) * 0.125em);}"));
    expected.append(QString());
    EXPECT_EQ(lines, expected);
  }
}

// The page around the body: a template of the user's with every mark, and the cases where
// marks or the head are missing. The head block is checked once and then stands as {HEAD}.
TEST_F(Html, TheTemplateFramesTheBody)
{
  const QString date = QStringLiteral("Montag, 3. M&auml;rz 2027");
  const QString body = QStringLiteral(
      "<table width=100% border=0 cellspacing=0 cellpadding=0 style=\"table-layout:fixed\">\r\n"
      "<colgroup><col width=100%></colgroup>\r\n<tr valign=top>\r\n"
      "<td width=100%>x</td>\r\n</tr>\r\n</table>\r\n");
  struct TCase
  {
    const char *Name;
    QByteArray Template;
    const char *Title;
    QString Page;
  };
  // Marks are found whatever their case, every @DATE@ is replaced, and line ends become CR LF. In
  // the first case, the first @ANCHORS@ becomes nothing and the later one stays as written.
  // Non-ASCII template text comes out as numeric references. The head block goes right after the
  // template's head tag. The _top anchor goes right after its body tag, or just before the report
  // when no body tag comes before it.
  const TCase cases[] = {
      {"every mark",
       "<!DOCTYPE html>\n<html><Head><title>\n@title@\n</title></head><Body class=page>\n"
       "<p>Stand: @DATE@ / @DATE@</p>\n@ANCHORS@\n@Body@\n<p>f\xC3\xBCr den Verein</p>\n"
       "@ANCHORS@\n</body></html>\n",
       "Entries & Co",
       QStringLiteral("<!DOCTYPE html>\r\n<html><Head>{HEAD}<title>\r\nEntries &amp; Co\r\n"
                      "</title></head><Body class=page><a id=_top></a>\r\n"
                      "<p>Stand: %1 / %1</p>\r\n\r\n%2<p>f&#252;r den Verein</p>\r\n"
                      "@ANCHORS@\r\n</body></html>\r\n")
           .arg(date, body)},
      {"no body mark: the template is all head, the anchor opens the body",
       "<html><head><title>\r\n@TITLE@\r\n</title></head>", "T",
       QStringLiteral("<html><head>{HEAD}<title>\r\nT\r\n</title></head>\r\n<a id=_top></a>\r\n%1")
           .arg(body)},
      {"no head: no style block", "\xEF\xBB\xBF@BODY@\r\n<p>end</p>", "T",
       QStringLiteral("<a id=_top></a>\r\n%1<p>end</p>\r\n").arg(body)},
      {"a title cannot pose as a mark", "@TITLE@\n@BODY@\n@TITLE@\n", "@BODY@",
       QStringLiteral("@BODY@\r\n<a id=_top></a>\r\n%1@BODY@\r\n").arg(body)},
      {"an empty template", "", "T", QStringLiteral("<a id=_top></a>\r\n%1").arg(body)},
      {"a template of an older version in windows-1252", "<p>f\xFCr \x80 5</p>\n@BODY@\n", "T",
       QStringLiteral("<p>f&#252;r &#8364; 5</p>\r\n<a id=_top></a>\r\n%1").arg(body)},
      {"the anchor never goes below the report", "@BODY@\n<body>\n", "T",
       QStringLiteral("<a id=_top></a>\r\n%1<body>\r\n").arg(body)},
  };
  // The head block runs from this comment to the end of the style block, and each page below has
  // it swapped for {HEAD}.
  const QString head = QStringLiteral("\r\n<!-- created with Marovia Software %1-->\r\n"
                                      "<STYLE><!--\r\n")
                           .arg(ApplicationTitle().toUpper());
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The template is written as raw bytes, so a byte order mark and windows-1252 text can be
    // tested.
    WriteBytes(Path(QStringLiteral("user.htt")), c.Template);
    std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
    writer->TemplateFile = Path(QStringLiteral("user.htt"));
    writer->Title = QString::fromUtf8(c.Title);
    writer->Date = QStringLiteral("Montag, 3. M\u00E4rz 2027");
    writer->SetColumns(QStringLiteral("L1000"));
    writer->AddCell(0, QStringLiteral("x"));
    writer->SaveToFile(Path(QStringLiteral("page.htm")));
    // The page is ASCII, so reading it as UTF-8 changes nothing; references stand for every
    // non-ASCII character.
    QString page = QString::fromUtf8(ReadBytes(Path(QStringLiteral("page.htm"))));
    const qsizetype start = page.indexOf(head);
    if (start >= 0) {
      const qsizetype end = page.indexOf(QLatin1String("--></STYLE>"), start);
      ASSERT_GT(end, start);
      // 11 is the length of "--></STYLE>", so the replaced span ends just after the style block.
      page.replace(start, end + 11 - start, QStringLiteral("{HEAD}"));
    }
    EXPECT_EQ(page, c.Page);
  }
}

TEST_F(Html, TheTemplateIsTheGivenFileElseDefaultBesideTheProgramElseBuiltIn)
{
  const QString home = Path(QStringLiteral("home"));
  QDir().mkpath(home);
  const QString given = Path(QStringLiteral("given.htt"));
  WriteBytes(given, "<p>given</p>\n@BODY@\n");
  // A default.htt in the current folder is not the program's.
  WriteBytes(Path(QStringLiteral("default.htt")), "<p>current folder</p>\n@BODY@\n");
  // The current folder becomes Dir, which holds a default.htt of its own. The guard restores the
  // old folder even when an assertion leaves the test early.
  const QString before = QDir::currentPath();
  QDir::setCurrent(Dir.path());
  const auto back = qScopeGuard([&before] { QDir::setCurrent(before); });
  // QUILLET_BIN_DIR is the build's program folder, where the shipped default.htt must be.
  const QString shipped = QStringLiteral(QUILLET_BIN_DIR "/default.htt");
  ASSERT_TRUE(QFileInfo::exists(shipped)) << "the build copies data/ beside the binaries";

  struct TCase
  {
    const char *Name;
    QString TemplateFile;
    QByteArray HomeDefault; // default.htt in QUILLET_HOME; none when null
    bool NoDefault;         // the program's default is missing too
    const char *Marker;
  };
  // The search order is the given file if it exists, then default.htt in QUILLET_HOME, then the
  // one beside the program, then the built-in page. The shipped template and the built-in page
  // both begin with the doctype line. Only the DefaultTemplateFile check tells the last two cases
  // apart.
  const TCase cases[] = {
      {"the given file", given, "<p>home</p>\n@BODY@\n", false, "<p>given</p>"},
      {"a missing given file", Path(QStringLiteral("gone.htt")), "<p>home</p>\n@BODY@\n", false,
       "<p>home</p>"},
      {"none given", QString(), "<p>home</p>\n@BODY@\n", false, "<p>home</p>"},
      {"the one beside the program", QString(), QByteArray(), false, "<!doctype html>"},
      {"built in", Path(QStringLiteral("gone.htt")), QByteArray(), true, "<!doctype html>"},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    // The home default left by the previous case is removed first.
    QFile::remove(home + QStringLiteral("/default.htt"));
    if (!c.HomeDefault.isNull())
      WriteBytes(home + QStringLiteral("/default.htt"), c.HomeDefault);
    std::unique_ptr<THtmlFile> writer = MakeWriter(-1, c.TemplateFile);
    if (c.NoDefault) {
      writer->DefaultTemplateFile = Path(QStringLiteral("gone/default.htt"));
    } else if (c.HomeDefault.isNull()) {
      EXPECT_EQ(QFileInfo(writer->DefaultTemplateFile).canonicalFilePath(),
                QFileInfo(shipped).canonicalFilePath());
    }
    writer->Title = QStringLiteral("Club");
    writer->Finalize();
    ASSERT_GE(writer->Lines().size(), 1);
    // The first line of the finished page is the first line of the chosen template. The current
    // folder's default.htt must never be chosen.
    EXPECT_EQ(writer->Lines().first(), QString::fromLatin1(c.Marker));
    EXPECT_FALSE(writer->Lines().contains(QStringLiteral("<p>current folder</p>")));
  }
}

TEST_F(Html, TheBuiltInPage)
{
  std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
  writer->Title = QStringLiteral("Meet");
  writer->NewLine();
  // lines.at(0) is the doctype. After the html and head tags come the program comment, the STYLE
  // opener, eleven style rules in entries 4 to 14, and the style closer joined to the title tag in
  // entry 15.
  QStringList lines = SaveAndRead(*writer).split(CrLf);
  // The head block: a comment naming the program and the style block right after <head>.
  ASSERT_GE(lines.size(), 18);
  EXPECT_EQ(lines.at(1), QStringLiteral("<html><head>"));
  EXPECT_EQ(
      lines.at(2),
      QStringLiteral("<!-- created with Marovia Software %1-->").arg(ApplicationTitle().toUpper()));
  EXPECT_EQ(lines.at(3), QStringLiteral("<STYLE><!--"));
  EXPECT_EQ(lines.at(15), QStringLiteral("--></STYLE><title>"));
  // Removing the fourteen entries from 2 through 15, then putting the title tag back on entry 1,
  // leaves the page as if it had no head block.
  lines.remove(2, 14);
  lines[1] += QStringLiteral("<title>");
  // The doctype first, one that puts browsers in standards mode; the anchor opens the body.
  EXPECT_EQ(lines, (QStringList{QStringLiteral("<!doctype html>"),
                                QStringLiteral("<html><head><title>"), QStringLiteral("Meet"),
                                QStringLiteral("</title></head><body><a id=_top></a><center>"),
                                QStringLiteral("<br>"), QStringLiteral("</center></body></html>"),
                                QString()}));
}

TEST_F(Html, TheShippedTemplateMakesAModernPage)
{
  // A writer with no given template and no home default, so the shipped default.htt frames the
  // page.
  std::unique_ptr<THtmlFile> writer = MakeWriter(600);
  writer->Title = QStringLiteral("Entries <b>");
  writer->SetColumns(QStringLiteral("L500;R500"));
  writer->AddCell(0, QStringLiteral("Anna"));
  const QString page = SaveAndRead(*writer);
  const QStringList lines = page.split(CrLf);
  EXPECT_EQ(lines.at(0), QStringLiteral("<!doctype html>"));
  EXPECT_TRUE(page.contains(QStringLiteral("<body><a id=_top></a>")));
  // A long name wraps in its column rather than running over the next one.
  EXPECT_FALSE(page.contains(QStringLiteral("nowrap")));
  const qsizetype style = page.indexOf(QLatin1String("<STYLE><!--"));
  const qsizetype charset = page.indexOf(QLatin1String("<meta charset=\"utf-8\">"));
  EXPECT_TRUE(style > page.indexOf(QLatin1String("<head>"), 0, Qt::CaseInsensitive));
  EXPECT_GT(charset, style);
  // A browser honours the encoding declared within the first 1024 bytes.
  EXPECT_LT(charset, 1024);
  EXPECT_TRUE(page.contains(QStringLiteral("<title>\r\nEntries &lt;b&gt;\r\n</title>")));
  EXPECT_TRUE(page.contains(THtmlFile::Escape(DateToText(false, QDate::currentDate()))));
  for (const char *mark : {"@TITLE@", "@BODY@", "@ANCHORS@", "@DATE@"})
    EXPECT_FALSE(page.contains(QLatin1String(mark), Qt::CaseInsensitive)) << mark;
  const QList<THtmlTable> tables = ReadTables(page);
  ASSERT_EQ(tables.size(), 1);
  EXPECT_EQ(tables.first().Width, QStringLiteral("600"));
  EXPECT_EQ(tables.first().Rows.first().first().Inner, QStringLiteral("Anna"));
}

// A report in HTML mode: its head as a table of bold cells and a rule, its body lines as
// rows, its footer after a rule, its first head line as the title.
TEST_F(Html, AReportBecomesTablesOfItsLayouts)
{
  const QString club = QStringLiteral("<script>alert(1)</script> & Co");
  const QString athlete = QStringLiteral("\u0393\u03B9\u03CE\u03C1\u03B3\u03BF\u03C2 "
                                         "\u03A0\u03B1\u03C0\u03B1\u03B4\u03CC\u03C0\u03BF\u03C5"
                                         "\u03BB\u03BF\u03C2");
  TGvkReport report;
  report.OnInitReport = [&](TGvkReport &r) {
    // The first head's left lines become the page title, joined by an en dash, as the title check
    // below shows.
    r.Document.FirstHeadLeft = QStringList{club, QStringLiteral("Entries")};
    r.Document.FirstHeadRight = QStringList{QStringLiteral("Page @PAGE@")};
    r.Document.FootLeft = QStringList{QStringLiteral("left")};
    r.Document.FootRight = QStringList{QStringLiteral("right")};
  };
  report.OnOneExemplar = [&](TGvkReport &r) {
    r.StartExemplar(0);
    r.SetColumns(QStringLiteral("L380;R200"));
    r.PrintRow({athlete, QStringLiteral("1:05.30")});
    r.PrintRow({QStringLiteral("M\u00FCller  Anna"), QStringLiteral("1:07.00")});
    // At 120 per cent the bold total opens with the f12 mark, seen at the end of the first body
    // cell.
    r.SetFontPercent(120);
    r.PrintRow({QStringLiteral("Total")}, TTextFlag::tfBold);
    r.SetFontPercent(100);
    // DrawRule ends the body table with a rule table, and the C1000 layout then opens a table of
    // one centred cell.
    r.DrawRule(1);
    r.SetColumns(QStringLiteral("C1000"));
    r.PrintRow({QStringLiteral("End")});
  };
  std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
  // WriteHtml sends the whole report through the writer; SaveAndRead then saves the page.
  report.WriteHtml(nullptr, *writer);
  const QString page = SaveAndRead(*writer);
  // The club name carries markup, and may reach the page only escaped, in the title as in the head
  // cell.
  EXPECT_FALSE(page.contains(QLatin1String("<script"), Qt::CaseInsensitive));
  EXPECT_TRUE(page.contains(QStringLiteral(
      "<title>\r\n&lt;script&gt;alert(1)&lt;/script&gt; &amp; Co &#8211; Entries\r\n</title>")));

  const QList<THtmlTable> tables = ReadTables(page);
  QStringList kinds;
  for (const THtmlTable &table : tables)
    kinds.append(table.IsRule ? QStringLiteral("rule")
                              : QString::number(table.Rows.first().size()));
  // Head, rule, body, rule, centred line, rule before the footer, footer (its left text runs on
  // into the empty middle).
  ASSERT_EQ(kinds, (QStringList{QStringLiteral("2"), QStringLiteral("rule"), QStringLiteral("3"),
                                QStringLiteral("rule"), QStringLiteral("1"), QStringLiteral("rule"),
                                QStringLiteral("2")}));
  const QList<THtmlCell> &head = tables.at(0).Rows.first();
  EXPECT_EQ(head.at(0).Width, QStringLiteral("72%"));
  EXPECT_EQ(PlainText(head.at(0).Inner), club + QStringLiteral("\nEntries"));
  // @PAGE@ is filled with the page number, and the head text is bold.
  EXPECT_EQ(head.at(1).Inner, QStringLiteral("<b>Page 1</b>"));
  EXPECT_EQ(head.at(1).Align, QStringLiteral("right"));

  const QList<THtmlCell> &body = tables.at(2).Rows.first();
  // L380;R200 gives 38% and 20%. The unused 420 thousandths become a rest cell of 42%, which stays
  // empty because the body writes nothing there.
  EXPECT_EQ(body.at(0).Width, QStringLiteral("38%"));
  EXPECT_EQ(body.at(1).Width, QStringLiteral("20%"));
  EXPECT_EQ(body.at(2).Width, QStringLiteral("42%"));
  EXPECT_EQ(PlainText(body.at(0).Inner), athlete + QStringLiteral("\nM\u00FCller  Anna\nTotal"));
  EXPECT_TRUE(body.at(0).Inner.endsWith(QStringLiteral("<br><em id=f12><b>Total</b>")))
      << body.at(0).Inner.toStdString();
  EXPECT_EQ(body.at(1).Inner, QStringLiteral("1:05.30<br>1:07.00"));
  EXPECT_EQ(body.at(2).Inner, QString());
  EXPECT_EQ(tables.at(4).Rows.first().first().Align, QStringLiteral("center"));

  const QList<THtmlCell> &footer = tables.at(6).Rows.first();
  EXPECT_EQ(PlainText(footer.at(0).Inner), QStringLiteral("left"));
  // The footer row has two cells: the left text at 66 per cent, taking in the empty middle, and
  // the right one at 33.
  EXPECT_EQ(footer.at(0).Width, QStringLiteral("66%"));
  EXPECT_EQ(PlainText(footer.at(1).Inner), QStringLiteral("right"));
  EXPECT_EQ(footer.at(1).Width, QStringLiteral("33%"));
}

TEST_F(Html, SavingReplacesThePageInOneStepOrNotAtAll)
{
  std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
  writer->SetColumns(QStringLiteral("L1000"));
  writer->AddCell(0, QStringLiteral("new"));

  // A folder that does not exist: an error naming the file, and nothing made.
  const QString missing = Path(QStringLiteral("missing/page.htm"));
  // The error message must name the file in native separators and say that it cannot be written,
  // and the missing folder must not be created.
  try {
    writer->SaveToFile(missing);
    ADD_FAILURE() << "no error";
  } catch (const EGvkFileError &error) {
    EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(missing)))
        << error.Message().toStdString();
    EXPECT_TRUE(error.Message().contains(QStringLiteral("cannot be written")));
  }
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("missing"))));

  // A target that cannot be replaced by a file: the error, and the folder as it was.
  const QString blocked = Path(QStringLiteral("blocked.htm"));
  // A folder with content in the target's place cannot be replaced by a file. The save fails and
  // the folder keeps its content.
  ASSERT_TRUE(QDir().mkpath(blocked + QStringLiteral("/inside")));
  EXPECT_THROW(writer->SaveToFile(blocked), EGvkFileError);
  EXPECT_TRUE(QFileInfo(blocked + QStringLiteral("/inside")).isDir());

  // An existing page is replaced; saving again writes the same page.
  const QString target = Path(QStringLiteral("page.htm"));
  // The old page is far longer than the new one, so any old bytes left after the new page would
  // show up.
  WriteBytes(target, QByteArray("old page, longer than it needs to be ").repeated(200));
  writer->SaveToFile(target);
  const QByteArray saved = ReadBytes(target);
  EXPECT_FALSE(saved.contains("old page"));
  EXPECT_TRUE(saved.contains("<td width=100%>new</td>"));
  EXPECT_TRUE(saved.endsWith("</center></body></html>\r\n"));
  writer->SaveToFile(target);
  EXPECT_EQ(ReadBytes(target), saved);
  // Hidden files included, the folder holds only the page, so no temporary file is left behind.
  EXPECT_EQ(QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden),
            QStringList{QStringLiteral("page.htm")});
}

// The print dialog writes every report's HTML page: the document's width where the
// orientation may be chosen, its template and its proportional font.
TEST_F(Html, ThePrintDialogExportsWithTheDocumentsSettings)
{
  UsePdfPrinterWithPaper(QPageSize::A4);
  // The dialog's settings sections are erased when the test ends, whatever its outcome.
  const auto clean = qScopeGuard([] {
    for (const QString &section :
         {QStringLiteral("TgvkPrintDlg"), QString(Settings::Printer::Section)})
      SettingsFile().EraseSection(section);
  });
  WriteBytes(Path(QStringLiteral("club.htt")), "<html><head></head><body>\n@BODY@\n</body>");
  struct TCase
  {
    bool ChangeOrientation;
    const char *Table;
  };
  // With DefaultOptions the orientation may be chosen, and the tables take the document's 600
  // pixels. With only doCanSetMargins they stay at 100%.
  for (const TCase c : {TCase{true, "600"}, TCase{false, "100%"}}) {
    SCOPED_TRACE(c.Table);
    TgvkPrintDlg dialog;
    dialog.show();
    // The document belongs to the dialog's report, so the options and HTML settings set here reach
    // its export.
    TGvkDocument &document = dialog.Report().Document;
    document.SetOptions(c.ChangeOrientation ? TGvkDocument::DefaultOptions
                                            : TDocumentOptions(TDocumentOption::doCanSetMargins));
    document.HTMLWidth = 600;
    document.HtmlTemplate = Path(QStringLiteral("club.htt"));
    document.VariableFont = QStringLiteral("Verdana");
    dialog.Report().OnOneExemplar = [](TGvkReport &report) {
      report.StartExemplar(0);
      report.PrintRow({QStringLiteral("Anna")});
    };
    const QString target = Path(QStringLiteral("entries.htm"));
    QFile::remove(target);
    // The script answers the file dialog with a name ending in .html; the page is expected under
    // entries.htm.
    TGvkDialogScript::ChooseFile(Path(QStringLiteral("entries.html")));
    QTest::mouseClick(dialog.HtmlButton(), Qt::LeftButton);
    EXPECT_EQ(dialog.result(), mrOk);
    const QString page = QString::fromLatin1(ReadBytes(target));
    // The club template has no doctype, so the page starts with its html and head tags, the line
    // end turned into CR LF.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<html><head>\r\n")));
    EXPECT_TRUE(page.contains(QStringLiteral("{font-family: Verdana, helvetica;")));
    const QList<THtmlTable> tables = ReadTables(page);
    ASSERT_FALSE(tables.isEmpty());
    for (const THtmlTable &table : tables)
      EXPECT_EQ(table.Width, QString::fromLatin1(c.Table));
    EXPECT_TRUE(page.contains(QStringLiteral(">Anna</td>")));
  }

  // A page that cannot be written: the error is shown and the dialog comes back.
  TgvkPrintDlg dialog;
  dialog.show();
  // A file in a folder that doesn't exist cannot be written. The message names the file, the
  // dialog stays open, and nothing is created.
  TGvkDialogScript::ChooseFile(Path(QStringLiteral("missing/entries.htm")));
  QTest::mouseClick(dialog.HtmlButton(), Qt::LeftButton);
  EXPECT_TRUE(dialog.isVisible());
  ASSERT_FALSE(TGvkDialogScript::Shown().isEmpty());
  EXPECT_TRUE(TGvkDialogScript::Shown().last().contains(QStringLiteral("entries.htm")));
  EXPECT_FALSE(QFileInfo::exists(Path(QStringLiteral("missing"))));
}

} // namespace

// Less than a line of space ends the row, and the next row keeps the space above it: half a
// line between persons, as on paper.
TEST_F(Html, AGapEndsTheRowAndTheNextRowKeepsItAbove)
{
  struct TCase
  {
    const char *Name;
    std::function<void(TGvkReport &)> Print;
    QStringList Gaps; // of the body's rows
  };
  // Each row is a name and a time in the L500;R500 layout.
  const auto row = [](TGvkReport &r, const char *name) {
    r.PrintRow({QString::fromLatin1(name), QStringLiteral("1:00.00")});
  };
  // Skip counts tenths of a line. A skip under 10 becomes a gap above the next row, while 15 gives
  // a line break in the row plus a gap of 5. Skips of 3 and 5 add up to 8. A gap is carried into
  // the next layout's table. A rule between two skips takes their place and leaves no gap. A skip
  // of 20 is two whole breaks, so B joins A's row and only one row remains.
  const TCase cases[] = {
      {"half a line between persons",
       [&](TGvkReport &r) {
         for (const char *name : {"A", "B", "C"}) {
           row(r, name);
           r.Skip(5);
         }
       },
       {QString(), QStringLiteral("5"), QStringLiteral("5")}},
      {"a line and a half: a line break, then the half",
       [&](TGvkReport &r) {
         row(r, "A");
         r.Skip(15);
         row(r, "B");
       },
       {QString(), QStringLiteral("5")}},
      {"gaps add up",
       [&](TGvkReport &r) {
         row(r, "A");
         r.Skip(3);
         r.Skip(5);
         row(r, "B");
       },
       {QString(), QStringLiteral("8")}},
      {"the gap goes with the next row into the next layout",
       [&](TGvkReport &r) {
         row(r, "A");
         r.Skip(5);
         r.SetColumns(QStringLiteral("L1000"));
         row(r, "B");
       },
       {QString(), QStringLiteral("5")}},
      {"a rule's margins stand for the space beside it",
       [&](TGvkReport &r) {
         row(r, "A");
         r.Skip(5);
         r.DrawRule(3);
         r.Skip(5);
         row(r, "B");
       },
       {QString(), QString()}},
      {"whole lines are line breaks in the row",
       [&](TGvkReport &r) {
         row(r, "A");
         r.Skip(20);
         row(r, "B");
       },
       {QString()}},
  };
  for (const TCase &c : cases) {
    SCOPED_TRACE(c.Name);
    TGvkReport report;
    report.OnOneExemplar = [&c](TGvkReport &r) {
      r.StartExemplar(0);
      r.SetColumns(QStringLiteral("L500;R500"));
      c.Print(r);
    };
    // Without footers there is no footer table, so every table after the head belongs to the body.
    report.Document.FootLeft.clear();
    report.Document.FootCenter.clear();
    report.Document.FootRight.clear();
    std::unique_ptr<THtmlFile> writer = MakeBuiltInWriter();
    report.WriteHtml(nullptr, *writer);
    QList<THtmlTable> tables = ReadTables(SaveAndRead(*writer));
    ASSERT_GE(tables.size(), 2);
    tables.removeFirst(); // the head
    QStringList gaps;
    for (const THtmlTable &table : tables)
      if (!table.IsRule)
        gaps += table.RowGaps;
    EXPECT_EQ(gaps, c.Gaps);
  }
}

namespace {

// Numbers of the two printout languages used below.
constexpr int German = 1;
constexpr int English = 23;

// The entries report of a small meet as the print dialog writes it, with the template beside the
// program, in a printout language.
class HtmlOfMeet : public MeetReportTest
{
protected:
  // FPrintLanguage holds the print language from when the fixture was made, so TearDown restores
  // it after EntriesPage has changed it.
  void TearDown() override { GetLanguage().SetPrintLanguage(FPrintLanguage); }

  QString EntriesPage(int printLanguage)
  {
    // The report is built after the language is set, so its texts and dates come out in that
    // language.
    GetLanguage().SetPrintLanguage(printLanguage);
    TEntriesReport entries(Source());
    TGvkReport report;
    entries.Attach(report);
    report.HtmlFileName = Dir.filePath(QStringLiteral("entries.htm"));
    WriteReportHtml(report, nullptr);
    // The page is ASCII, so reading it as Latin-1 loses nothing.
    return QString::fromLatin1(ReadBytes(report.HtmlFileName));
  }

  // A text of the language file as the printout shows it.
  static QString PrintoutText(char section, int number)
  {
    // GetText gives the printout's wording only between BeginPrintLanguage and EndPrintLanguage.
    GetLanguage().BeginPrintLanguage();
    const QString text = GetLanguage().GetText(section, number);
    GetLanguage().EndPrintLanguage();
    return text;
  }

  static QString PrintoutDate()
  {
    GetLanguage().BeginPrintLanguage();
    const QString date = DateToText(true, QDate::currentDate());
    GetLanguage().EndPrintLanguage();
    return date;
  }

  // One club with a swimmer in event 1 (1:05.00) and a relay in event 9 (2:10.00).
  static QString ClubWithRelay(int id, const QString &name)
  {
    using namespace meetxml;
    // The relay has one entry, in event 9. Persons get ids of id × 10 + 1 and id × 10 + 2, so
    // clubs 1 and 2 give persons 11, 12, 21 and 22, which never clash.
    const QString relay =
        QStringLiteral("<RELAY id=\"%1\">").arg(id) + Tag("NUM", "1") + Tag("SEX", "F") +
        Tag("ENTRIES", Tag("ENTRY", Tag("EID", "9") + Tag("TIME", "E00h02:10.00"))) +
        QStringLiteral("</RELAY>");
    return Club(
        id, name,
        Person(id * 10 + 1, "Rot", "Anna", 2010, Entries({{1, "01:05.00"}, {2, "00:40.00"}})) +
            Person(id * 10 + 2, "Weiss", "Eva", 2011, Entries({{3, "03:00.00"}})),
        relay);
  }

  // Four events in one period; event 9 is the relay event the clubs enter.
  static inline const QString Programme = meetxml::Period(
      1, "20270503",
      meetxml::Event(1, 100, "FR") + meetxml::Event(2, 50, "BK") + meetxml::Event(3, 200, "BR") +
          meetxml::Event(9, 50, "FR", "TIM", QString(), 4));

private:
  int FPrintLanguage = GetLanguage().PrintLanguage();
};

// A cell of a page, by its table, row and place in the row.
struct TFoundCell
{
  // Table is null when FindCell found nothing, and Row and Cell then stay -1.
  const THtmlTable *Table = nullptr;
  qsizetype Row = -1;
  qsizetype Cell = -1;
};

// The first cell whose text a browser shows is the given one, or starts with it.
TFoundCell FindCell(const QList<THtmlTable> &tables, const QString &text, bool start = false)
{
  // Tables, rows and cells are searched in page order, and the first match is returned.
  for (const THtmlTable &table : tables)
    for (qsizetype r = 0; r < table.Rows.size(); ++r)
      for (qsizetype c = 0; c < table.Rows.at(r).size(); ++c) {
        const QString shown = PlainText(table.Rows.at(r).at(c).Inner);
        if (start ? shown.startsWith(text) : shown == text)
          return {&table, r, c};
      }
  return {};
}

// Where a cell begins and ends across the table, in per cent of its width, from the widths of
// the table's columns.
std::pair<int, int> CellEdges(const TFoundCell &found)
{
  // A cell's first column is the sum of the spans before it. Its edges are the summed per cent
  // widths of the table's columns up to that column and up to the end of its span. With columns of
  // 10%, 30% and 60%, a cell spanning the last two gives 10 and 100.
  const QList<THtmlCell> &row = found.Table->Rows.at(found.Row);
  qsizetype column = 0;
  for (qsizetype c = 0; c < found.Cell; ++c)
    column += row.at(c).Span;
  const auto edge = [&found](qsizetype columns) {
    int sum = 0;
    // Columns beyond the ones the table declares add nothing; the per cent sign is stripped before
    // the number is read.
    for (qsizetype i = 0; i < columns && i < found.Table->Columns.size(); ++i)
      sum += QString(found.Table->Columns.at(i)).remove(QLatin1Char('%')).toInt();
    return sum;
  };
  return {edge(column), edge(column + row.at(found.Cell).Span)};
}

} // namespace

TEST_F(HtmlOfMeet, ThePageIsTitledAndDatedInThePrintoutsLanguage)
{
  Load(meetxml::Meet(Programme, ClubWithRelay(1, QStringLiteral("SC Kiel"))));
  QStringList dates;
  for (const int language : {German, English}) {
    SCOPED_TRACE(language);
    const QString page = EntriesPage(language);
    // Standards mode: the doctype first.
    EXPECT_TRUE(page.startsWith(QStringLiteral("<!doctype html>\r\n")))
        << page.left(40).toStdString();
    // The _top anchor appears exactly once, inside the body.
    EXPECT_EQ(page.count(QStringLiteral("id=_top")), 1);
    EXPECT_GT(page.indexOf(QStringLiteral("id=_top")), page.indexOf(QStringLiteral("<body")));
    // The title is text E 29, an en dash, and the competition's name with its blanks simplified.
    const QString title =
        PrintoutText('E', 29) + QStringLiteral(" \u2013 ") + Source().CompetitionText.simplified();
    EXPECT_TRUE(page.contains(QStringLiteral("<title>\r\n") + THtmlFile::Escape(title) +
                              QStringLiteral("\r\n</title>")))
        << page.toStdString();
    // The date under the page as in the head: the printout's words and order.
    const QString date = THtmlFile::Escape(PrintoutDate());
    // The same escaped date appears in the created paragraph under the page and in bold in the
    // head.
    EXPECT_TRUE(
        page.contains(QStringLiteral("<p class=\"created\">") + date + QStringLiteral("</p>")))
        << date.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<b>") + date + QStringLiteral("</b>")));
    dates.append(date);
  }
  // Weekdays have different names in the two languages.
  EXPECT_NE(dates.at(0), dates.at(1));
}

// The closing totals stand in a row of their own, one cell across the page: after one club's
// relays, after several clubs, after a club without relays.
TEST_F(HtmlOfMeet, TheTotalsStandInARowOfTheirOwn)
{
  using namespace meetxml;
  struct TCase
  {
    const char *Name;
    QString Clubs;
  };
  const TCase cases[] = {
      {"one club", ClubWithRelay(1, QStringLiteral("SC Kiel"))},
      {"two clubs",
       ClubWithRelay(1, QStringLiteral("SC Kiel")) + ClubWithRelay(2, QStringLiteral("SV Ulm"))},
      {"no relays",
       Club(1, "SC Kiel", Person(11, "Rot", "Anna", 2010, Entries({{1, "01:05.00"}})))},
  };
  for (const TCase &c : cases) {
    Load(Meet(Programme, c.Clubs));
    for (const int language : {German, English}) {
      SCOPED_TRACE(std::string(c.Name) + " " + std::to_string(language));
      const QList<THtmlTable> tables = ReadTables(EntriesPage(language));
      // The label is text E 32 up to its first colon. The totals cell is the first cell whose
      // shown text starts with it.
      const QString label = PrintoutText('E', 32).section(QLatin1Char(':'), 0, 0);
      const TFoundCell totals = FindCell(tables, label, true);
      ASSERT_NE(totals.Table, nullptr) << label.toStdString();
      const QList<THtmlCell> &row = totals.Table->Rows.at(totals.Row);
      ASSERT_EQ(row.size(), 1);
      // The totals are one cell spanning every column of the table, from 0 to 100 per cent, on a
      // single line.
      EXPECT_EQ(row.first().Span, totals.Table->Columns.size());
      EXPECT_EQ(CellEdges(totals), std::make_pair(0, 100));
      const QString text = PlainText(row.first().Inner);
      EXPECT_TRUE(text.startsWith(label)) << text.toStdString();
      EXPECT_FALSE(text.contains(QLatin1Char('\n'))) << text.toStdString();
    }
  }
}

// Persons one row each with half a line above all but the first; their number, event and time
// columns where the relays have theirs, in tables of fixed widths.
TEST_F(HtmlOfMeet, PersonsStandApartAndLineUpWithTheRelays)
{
  Load(meetxml::Meet(Programme, ClubWithRelay(1, QStringLiteral("SC Kiel"))));
  const QList<THtmlTable> tables = ReadTables(EntriesPage(German));
  // The first person's two times share one cell, one line each; the relay's single time stands in
  // another table.
  const TFoundCell personTime = FindCell(tables, QStringLiteral("1:05.00\n40.00"));
  const TFoundCell relayTime = FindCell(tables, QStringLiteral("2:10.00"));
  ASSERT_NE(personTime.Table, nullptr);
  ASSERT_NE(relayTime.Table, nullptr);
  ASSERT_NE(personTime.Table, relayTime.Table);

  const THtmlTable &persons = *personTime.Table;
  // The column heads, then the persons.
  ASSERT_EQ(persons.Rows.size(), 3);
  // Row 0 holds the column heads, and its first cell is text E 128 up to the first ";".
  EXPECT_EQ(PlainText(persons.Rows.at(0).at(0).Inner), PrintoutText('E', 128).section(';', 0, 0));
  EXPECT_TRUE(PlainText(persons.Rows.at(1).at(0).Inner).startsWith(QStringLiteral("Rot")));
  EXPECT_TRUE(PlainText(persons.Rows.at(2).at(0).Inner).startsWith(QStringLiteral("Weiss")));
  // A line below the club's name (twice half a line: the club has no contact), a little space
  // below the heads, then half a line between the persons.
  EXPECT_EQ(persons.RowGaps,
            (QList<QString>{QStringLiteral("10"), QStringLiteral("3"), QStringLiteral("5")}));

  // Both tables use a fixed layout at full width, so equal column percentages mean equal positions
  // on the page.
  for (const THtmlTable *table : {personTime.Table, relayTime.Table}) {
    EXPECT_EQ(table->Style, QStringLiteral("table-layout:fixed"));
    EXPECT_EQ(table->Width, QStringLiteral("100%"));
  }
  const TFoundCell personNumber = FindCell(tables, QStringLiteral("1.\n2."));
  const TFoundCell relayNumber = FindCell(tables, QStringLiteral("9."));
  ASSERT_EQ(personNumber.Table, personTime.Table);
  ASSERT_EQ(relayNumber.Table, relayTime.Table);
  EXPECT_EQ(CellEdges(personNumber), CellEdges(relayNumber));
  EXPECT_EQ(CellEdges(personTime), CellEdges(relayTime));
  // The cells just before the times also start and end at the same percentages in both tables.
  EXPECT_EQ(CellEdges({personTime.Table, personTime.Row, personTime.Cell - 1}),
            CellEdges({relayTime.Table, relayTime.Row, relayTime.Cell - 1}));
}

// The same in a browser, where one is installed: the page rendered by headless Chromium, the
// boxes of its cells measured by a script added to a copy of it.
TEST_F(HtmlOfMeet, ABrowserShowsTheColumnsInLine)
{
  QString browser;
  // The first of these names found on the PATH is used.
  for (const char *name : {"chromium", "chromium-browser", "google-chrome"})
    if (browser.isEmpty())
      browser = QStandardPaths::findExecutable(QString::fromLatin1(name));
  if (browser.isEmpty())
    GTEST_SKIP() << "no Chromium to render the page";
  Load(meetxml::Meet(Programme, ClubWithRelay(1, QStringLiteral("SC Kiel"))));
  QString page = EntriesPage(English);
  // For each cell, the script records the left and right of the cell's box and the top and bottom
  // of its contents, rounded to pixels, in a data-box attribute that the dumped DOM carries.
  const QString measure = QStringLiteral(
      "<script>for (const td of document.querySelectorAll('td')) {"
      " const r = td.getBoundingClientRect();"
      " const range = document.createRange(); range.selectNodeContents(td);"
      " const t = range.getBoundingClientRect();"
      " td.setAttribute('data-box', [r.left, t.top, r.right, t.bottom].map(Math.round).join(','));"
      "}</script>");
  page.replace(QStringLiteral("</body>"), measure + QStringLiteral("</body>"));
  const QString copy = Dir.filePath(QStringLiteral("measured.htm"));
  // The page is ASCII, so toLatin1 writes it unchanged.
  WriteBytes(copy, page.toLatin1());

  QProcess process;
  // A profile folder inside Dir keeps this run apart from any user profile. --dump-dom prints the
  // page's DOM to standard output.
  process.start(browser,
                {QStringLiteral("--headless"), QStringLiteral("--no-sandbox"),
                 QStringLiteral("--disable-gpu"),
                 QStringLiteral("--user-data-dir=") + Dir.filePath(QStringLiteral("profile")),
                 QStringLiteral("--window-size=1000,1400"), QStringLiteral("--dump-dom"),
                 QUrl::fromLocalFile(copy).toString()});
  // The browser gets up to 120000 ms, two minutes, to finish.
  ASSERT_TRUE(process.waitForFinished(120000)) << "the browser did not finish";
  const QString dom = QString::fromUtf8(process.readAllStandardOutput());
  ASSERT_TRUE(dom.contains(QStringLiteral("data-box")))
      << process.readAllStandardError().toStdString();

  // Each cell by its text: the cell's left and right, its text's top and bottom.
  struct TBox
  {
    int Left, Top, Right, Bottom;
  };
  // Cells are keyed by their shown text, trimmed; a later cell with the same text replaces an
  // earlier one.
  QMap<QString, TBox> boxes;
  static const QRegularExpression cell(
      QStringLiteral(R"re(<td[^>]*data-box="(-?\d+),(-?\d+),(-?\d+),(-?\d+)"[^>]*>(.*?)</td>)re"),
      QRegularExpression::DotMatchesEverythingOption);
  for (auto it = cell.globalMatch(dom); it.hasNext();) {
    const QRegularExpressionMatch m = it.next();
    boxes.insert(PlainText(m.captured(5)).trimmed(),
                 {m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt(),
                  m.captured(4).toInt()});
  }
  for (const char *text : {"1.\n2.", "9.", "1:05.00\n40.00", "2:10.00", "Rot Anna", "Weiss Eva"})
    ASSERT_TRUE(boxes.contains(QString::fromLatin1(text))) << text;
  const TBox personNumbers = boxes.value(QStringLiteral("1.\n2."));
  const TBox relayNumber = boxes.value(QStringLiteral("9."));
  const TBox personTimes = boxes.value(QStringLiteral("1:05.00\n40.00"));
  const TBox relayTime = boxes.value(QStringLiteral("2:10.00"));
  EXPECT_EQ(personNumbers.Left, relayNumber.Left);
  EXPECT_EQ(personNumbers.Right, relayNumber.Right);
  EXPECT_EQ(personTimes.Left, relayTime.Left);
  EXPECT_EQ(personTimes.Right, relayTime.Right);
  // Space between the persons' rows; the totals below the relay, across the page.
  const TBox first = boxes.value(QStringLiteral("Rot Anna"));
  const TBox second = boxes.value(QStringLiteral("Weiss Eva"));
  // The second person's name must start more than 4 pixels below the last line of the first
  // person's times.
  EXPECT_GT(second.Top - personTimes.Bottom, 4); // half a line: about 8 pixels
  EXPECT_EQ(second.Left, first.Left);
  const QString label = PrintoutText('E', 32).section(QLatin1Char(':'), 0, 0);
  // The totals are found by their label as a prefix of the key. They must start no higher than the
  // bottom of the relay time, and span from the names' left edge to the times' right edge.
  const auto totals =
      std::find_if(boxes.keyValueBegin(), boxes.keyValueEnd(),
                   [&label](const auto &entry) { return entry.first.startsWith(label); });
  ASSERT_NE(totals, boxes.keyValueEnd());
  EXPECT_GE(totals->second.Top, relayTime.Bottom);
  EXPECT_EQ(totals->second.Left, first.Left);
  EXPECT_EQ(totals->second.Right, personTimes.Right);
}
