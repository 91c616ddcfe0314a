#pragma once
// THtmlFile writes a report as an HTML page. The cells of consecutive lines that share one
// cell layout go into one table row, the lines of a cell separated by line breaks, so that
// the columns of the printed report stay aligned in a browser. The table closes when the
// layout changes, a rule follows or the page ends. At the end the body is merged into a page
// template (the given file, "default.htt" beside the program, or a built-in one).
//
// Every table has the widths of its layout fixed, so the same columns of different layouts
// (persons and relays) stand one below the other whatever the texts. A space of less than a
// line ends the row, and the next row keeps that space above it; a cell's text runs on into the
// empty cells to its right, as printed text does. The page keeps the template's first line
// (its doctype), and the anchor "_top" opens the body.
//
// Texts from the data are escaped, and every character outside ASCII is written as a
// character reference, so a name from an organiser's file cannot add markup to the page
// and the page reads the same whatever encoding a browser assumes.
#include "reports/engine/gvkPrint.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

class THtmlFile : public THtmlWriter
{
public:
  static constexpr int MaxCell = 100;
  static constexpr int CellCount = MaxCell + 1;

  enum class TState : quint8
  {
    Free = 0,       // free text
    AfterRule = 1,  // a rule was the last output
    TableOpen = 3,  // a table is open and no row is pending
    RowPending = 4, // cells of a row are being collected
  };

  // tableWidth: the table width in pixels, or -1 for widths in percent. baseFont: the size
  // mark of normal text (10).
  THtmlFile(int tableWidth, const QString &templateFile, int baseFont);

  // Empties the output and starts afresh.
  void Reset();
  // The cell layout in the text form of TColDivList; a layout that does not fill the width
  // gets a left-aligned rest. A different layout closes the table.
  void SetColumns(const QString &layout);
  // Adds text to a cell of the pending row; index -1 is the cell after the last one written.
  // An index outside 0..MaxCell raises EGvkAssertion.
  void AddCell(int index, const QString &text, TTextFlags flags = {});
  void NewLine();
  // Space of tenths of a line: the pending row ends, and the next row starts that much lower.
  // A rule's own margins stand for such space beside it.
  void Gap(int tenths) override;
  // A horizontal rule across the page width.
  void Rule() override;
  // Flushes the pending row and closes the table.
  void EndTable();
  bool LastWasRule() const override { return FState == TState::AfterRule; }
  // Turns the output into the complete page; later calls keep the page.
  void Finalize();
  // Finalize, then writes the page through a temporary file renamed into place; raises
  // EGvkFileError naming the file when it cannot, and the previous file stays.
  void SaveToFile(const QString &fileName) override;
  // A width in thousandths of the page width as an attribute value: pixels or percent.
  QString WidthText(int width) const;

  // Text from the data as HTML: markup characters escaped, the letters of the entity table as
  // named entities, other characters outside ASCII as numeric references, double blanks as
  // non-breaking spaces.
  static QString Escape(const QString &text);

  // THtmlWriter: the report engine's calls.
  void SetLayout(const QString &columns) override { SetColumns(columns); }
  void Cell(int cell, const QString &text, TTextFlags flags) override
  {
    AddCell(cell, text, flags);
  }
  void LineBreak() override { NewLine(); }
  void SetFontSize(int size) override { FontSize = size; }
  bool HasTitle() const override { return !Title.isEmpty(); }
  void SetTitle(const QString &title) override { Title = title; }
  void SetDate(const QString &date) override { Date = date; }

  // A field of the layout that makes a column of the table.
  struct TColumn
  {
    std::size_t Cell; // counted from 0; the field is Cell + 1
    int Width;        // thousandths of the page width
    QString Align;    // the cell's alignment attribute
    QString WidthText;
  };

  // The output lines: the body while a run collects it, the page after Finalize.
  const QStringList &Lines() const { return FLines; }
  bool TableOpen() const { return FTableOpen; }
  TState WriterState() const { return FState; }
  int LastCell() const { return FLastCell; }
  const QString &Layout() const { return FLayout; }

  const int TableWidth;
  const int BaseFont;
  QString TemplateFile;
  // "default.htt" beside the program, used when TemplateFile is empty or missing; the
  // built-in page serves when this one is missing too.
  QString DefaultTemplateFile;
  int FontSize = 10; // font percent div 10
  QString FontName;  // font family of the style block
  QString Title;     // page title, plain text
  QString Date;      // for "@DATE@", plain text; the short date of today when empty

private:
  enum class TCellState : quint8
  {
    Untouched = 0,
    LineBreaks = 1,
    HasText = 2,
  };

  // Starts the current font size's mark in the cell unless its text is in that size.
  void MarkFont(std::size_t cell);
  // Emits the pending row; the table opens first when it is not open.
  void FlushRow();
  int LayoutCellCount() const;
  QStringList TemplateLines() const;
  QString StyleBlock() const;
  // The table's start: its width and the widths of the layout's columns.
  void OpenTable();
  // The row's start tag, with the space kept above it.
  QString RowStart() const;

  QStringList FLines;
  bool FTableOpen = false;
  TState FState = TState::Free;
  std::array<TCellState, CellCount> FCellStates{};
  std::array<QString, CellCount> FCellTexts;
  std::array<int, CellCount> FCellFonts{};
  int FLastCell = -1;
  int FGap = 0; // tenths of a line above the next row
  QString FLayout;
  int FLayoutCells = 0;          // fields of FLayout, at most CellCount
  std::vector<TColumn> FColumns; // of FLayout
  std::size_t FUsedCells = 0;    // cells written since the last row, up to the highest
  QString FRow;                  // the row being put together
  bool FFinalized = false;
};

// Runs the report in HTML mode into the file report.HtmlFileName, with the page settings of
// its document: the pixel width only where the orientation may be chosen, else percent; the
// document's template; its proportional font. status may be null.
void WriteReportHtml(TGvkReport &report, TGvkRunStatus *status);
