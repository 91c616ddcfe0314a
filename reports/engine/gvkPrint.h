#pragma once
// TGvkReport, the report engine. A report is code: its handlers emit lines, cells and rules
// through the layout operations, and the engine does everything page-related (heads,
// footers, page images, page columns, page breaks, page numbers, placeholders, copies).
//
// Report code positions things in its own coordinates: x in thousandths of the column width
// from the left edge of the current page column, y in tenths of a body line from the top
// margin. The engine paints on any QPaintDevice through a page output (a PDF file, preview
// pictures, images; the print dialogs add printers), taking resolution and printable-area
// offset from it. It needs Qt Gui only, so programs without widgets make reports too.
#include "reports/engine/gvkPrintDocument.h"

#include <QFlags>
#include <QFont>
#include <QObject>
#include <QPageSize>
#include <QPainter>
#include <QPicture>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QPdfWriter;
class QTemporaryFile;

enum class TTextFlag : quint16
{
  tfLeft = 1,    // the position is the left end of the text
  tfRight = 2,   // the right end
  tfCenter = 4,  // the centre
  tfDecimal = 8, // the text up to and including its first "." ends at the position
  tfBold = 16,
  tfItalic = 32,
  tfUnderline = 64,
  tfVertical = 128, // turned by 90 degrees
};
Q_DECLARE_FLAGS(TTextFlags, TTextFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TTextFlags)

enum class TPrnDlgOption
{
  pdCanPreview = 1,
  pdCanHTML = 2,
  pdCanTestPage = 4, // a test page instead of the HTML export
};
Q_DECLARE_FLAGS(TPrnDlgOptions, TPrnDlgOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TPrnDlgOptions)

enum class TReportMode
{
  rmPrint,
  rmPreview,
  rmHtml,
  rmTestPage
};

enum class TFontPitch
{
  Variable,
  Fixed
};

// The pictures of the last preview, one per page; the report owns them.
using TPreviewList = std::vector<std::unique_ptr<QPicture>>;

// What a run reports its progress to and asks whether to stop (the status dialog of the
// print dialogs); a run without one is never aborted.
class TGvkRunStatus
{
public:
  virtual ~TGvkRunStatus() = default;
  // Info line 0 .. 2.
  virtual void SetInfo(int line, const QString &text) = 0;
  // Polled during a run; may let a user interface handle its pending input first.
  virtual bool Aborted() = 0;
  virtual bool IsAborted() const = 0;
  virtual void SetAborted(bool value) = 0;
};

// The message of a print job that failed: name is the printer or the file, reason the
// system's words (may be empty).
QString PrintJobError(const QString &name, const QString &reason = {});
// Why a PDF file that a writer produced is not whole (it does not end with its trailer), in
// the system's words where they can be learnt; empty when it is whole.
QString IncompletePdfReason(const QString &fileName);

// Where the pages of a run go. The output owns the painter of the open page.
class TGvkPageOutput
{
public:
  virtual ~TGvkPageOutput() = default;
  // Opens the next page of the document's paper and orientation.
  virtual QPainter &OpenPage(const TGvkDocument &document) = 0;
  // Completes the open page.
  virtual void ClosePage() = 0;
  // Device pixels between the paper edge and the printable area of the open page.
  virtual QPoint PrintableOffset() const { return {}; }
  // Whether the device makes copies itself; it is then given the count before the run.
  virtual bool MakesCopies() const { return false; }
  virtual void SetCopyCount(int /*copies*/) {}
  // Ends the run: a complete output is kept, an incomplete one discarded.
  virtual void Finish(bool complete) = 0;
};

// A PDF file written under a temporary name beside the target and renamed into place only
// when it is whole, so an aborted or failed run leaves no partial file under the chosen name.
class TGvkPdfTarget
{
public:
  // Raises EGvkError for an empty target, EGvkFileError when no temporary file can be made.
  explicit TGvkPdfTarget(const QString &target);
  // Removes the temporary file unless it became the target.
  ~TGvkPdfTarget();
  TGvkPdfTarget(const TGvkPdfTarget &) = delete;
  TGvkPdfTarget &operator=(const TGvkPdfTarget &) = delete;

  const QString &Target() const { return FTarget; }
  // Where the PDF is written.
  QString TemporaryName() const;
  // written: the writer ended without an error. Checks that the file is whole, syncs it and
  // renames it into place; raises EGvkFileError naming the target when any of it fails.
  void Commit(bool written);

private:
  QString FTarget;
  std::unique_ptr<QTemporaryFile> FTemporaryFile; // parentless
};

// Pages to a PDF file through Qt's PDF writer, without a printer: the paper given, the whole
// paper printable, in the PDF file printer's resolution.
class TGvkPdfOutput : public TGvkPageOutput
{
public:
  static constexpr int DefaultResolution = 1200;

  TGvkPdfOutput(const QString &fileName, const QString &title,
                const QPageSize &pageSize = QPageSize(QPageSize::A4),
                int resolution = DefaultResolution);
  ~TGvkPdfOutput() override;

  QPainter &OpenPage(const TGvkDocument &document) override;
  void ClosePage() override {}
  void Finish(bool complete) override;

private:
  void BeginJob(const TGvkDocument &document);
  void Discard();

  QString FFileName;
  QString FTitle;
  QPageSize FPageSize;
  int FResolution;
  QPainter FPainter;
  std::unique_ptr<TGvkPdfTarget> FTarget; // while a job is open
  std::unique_ptr<QPdfWriter> FWriter;    // parentless; while a job is open
};

// Preview pages: one QPicture per page in the screen's resolution, with a frame and a
// shadow around the paper.
class TGvkPictureOutput : public TGvkPageOutput
{
public:
  explicit TGvkPictureOutput(TPreviewList &pages) : FPages(pages) {}

  QPainter &OpenPage(const TGvkDocument &document) override;
  void ClosePage() override;
  void Finish(bool /*complete*/) override { ClosePage(); }

private:
  TPreviewList &FPages;
  QPainter FPainter;
};

// Pages as white images of the paper in a given resolution. makesCopies stands for a
// device that collates copies itself: it is told the count and renders each page once.
class TGvkImageOutput : public TGvkPageOutput
{
public:
  explicit TGvkImageOutput(int dpi, bool makesCopies = false) : FDpi(dpi), FMakesCopies(makesCopies)
  {
  }

  QPainter &OpenPage(const TGvkDocument &document) override;
  void ClosePage() override;
  bool MakesCopies() const override { return FMakesCopies; }
  void SetCopyCount(int copies) override { FCopyCount = copies; }
  void Finish(bool /*complete*/) override { ClosePage(); }

  const std::vector<QImage> &Pages() const { return FPages; }
  int CopyCount() const { return FCopyCount; }

private:
  int FDpi;
  bool FMakesCopies;
  int FCopyCount = 1;
  std::vector<QImage> FPages;
  QPainter FPainter;
};

// What the engine hands to the HTML writer in HTML mode instead of drawing.
class THtmlWriter
{
public:
  virtual ~THtmlWriter() = default;
  virtual void SetLayout(const QString &columns) = 0;
  virtual void Cell(int cell, const QString &text, TTextFlags flags) = 0;
  virtual void LineBreak() = 0;
  // Space of less than a line (in tenths of a line) before whatever comes next.
  virtual void Gap(int tenths) = 0;
  virtual void Rule() = 0;
  virtual bool LastWasRule() const = 0;
  virtual void SetFontSize(int size) = 0;
  virtual bool HasTitle() const = 0;
  virtual void SetTitle(const QString &title) = 0;
  // Today's date as the report prints it, for the page's date marks.
  virtual void SetDate(const QString &date) = 0;
  // Writes the page; raises EGvkFileError when it cannot.
  virtual void SaveToFile(const QString &fileName) = 0;
};

class TGvkReport : public QObject
{
  Q_OBJECT

public:
  using TReportEvent = std::function<void(TGvkReport &report)>;
  static constexpr auto DefaultOptions =
      TPrnDlgOptions(TPrnDlgOption::pdCanPreview) | TPrnDlgOption::pdCanHTML;

  explicit TGvkReport(QObject *owner = nullptr);
  ~TGvkReport() override;

  int IniVarID = 0;
  QString IniVarSection;
  // The second part of the print job's name (and a PDF's title), after the program's title;
  // the owning dialog's caption when empty.
  QString JobCaption;
  TGvkDocument Document;

  TPrnDlgOptions Options() const { return FOptions; }
  // pdCanTestPage removes pdCanHTML; the owning print dialog follows (OptionsChanged).
  void SetOptions(TPrnDlgOptions options);

  TReportEvent OnInitReport;
  TReportEvent OnOneExemplar;
  TReportEvent OnAllExemplare;
  TReportEvent OnStartPage;
  TReportEvent OnPageHead;
  TReportEvent OnEndPage;

  // The print job's name and a PDF's title: the program's title, then JobCaption, or
  // caption when JobCaption is empty.
  QString JobTitle(const QString &caption = {}) const;

  // --- Output entry points; status may be null (never aborted). Printing to a printer is
  // the print dialogs' (PrintReport).
  // To any page output, as printing does (copies, test page).
  void PrintTo(TGvkRunStatus *status, TGvkPageOutput &output, bool testPage = false);
  // To a PDF file on A4, as the PDF file printer makes it.
  void WritePdf(TGvkRunStatus *status, const QString &fileName);
  // Into Pages.
  void Preview(TGvkRunStatus *status);
  // Cells, lines and rules to the HTML writer; HtmlFileName names the file it saves.
  void WriteHtml(TGvkRunStatus *status, THtmlWriter &writer);

  // --- Layout operations for the handlers.
  void StartExemplar(int skip);
  bool NewLine(int need);
  // Breaks the page when fewer than need tenths of a line are left below the current line,
  // without moving down otherwise; true when it broke the page.
  bool KeepLines(int need);
  void PrintRow(const QStringList &texts, TTextFlags flags = {});
  // The non-empty texts into their cells on the current line, which does not move. Unlike
  // PrintCell, a left-aligned text may run on over the empty texts that follow it in the list
  // before it is cut.
  void PrintCells(const QStringList &texts, TTextFlags flags = {});
  void PrintCell(int cell, const QString &text, TTextFlags flags = {});
  // Whether the text fits its cell of the current layout in the current font uncut; always in
  // HTML, where the browser wraps.
  bool CellFits(int cell, const QString &text, TTextFlags flags = {}) const;
  void SetColumns(const QString &layout);
  QString GetColumns() const { return Document.GetColumns(); }
  void Skip(int space);
  void DrawRule(int kind);
  void SetFontPercent(int percent);
  int FontPercent() const;
  void PageBreak();
  void TextAt(int x, int y, TTextFlags flags, const QString &text);
  void PrintLines(int x, int y, TTextFlags flags, const QStringList &lines);
  void LineAt(int x1, int y1, int thickness, int y2, int x2);
  void SetPitch(TFontPitch pitch);

  // "@PAGE@", "@DATE@" and "@TIME@" replaced.
  QString Substitute(const QString &text) const;

  // --- Run-time state.
  QString StartTime;
  QPainter *Canvas() const { return FCanvas; }
  TReportMode Mode() const { return FMode; }
  TFontPitch Pitch() const { return FPitch; }
  int BasePercent() const { return 100; }
  bool ExemplarStarted = false;
  bool PageStarted() const { return FPageStarted; }
  int DpiX() const { return FDpiX; }
  int DpiY() const { return FDpiY; }
  int OffsetX() const { return FOffset.x(); }
  int OffsetY() const { return FOffset.y(); }
  int Column() const { return FColumn; }
  int FontSize() const { return FFontSize; }
  int ExemplarNo = 0;
  TPreviewList &Pages() { return FPages; }
  const TPreviewList &Pages() const { return FPages; }
  QString HtmlFileName;
  TGvkRunStatus *Status() const { return FStatus; }
  int PageNo = 1;
  int Copies = 1;
  int BodyTop = 0;
  int CursorX = 0;
  int LineY = -1;

  // The status's abort flag; false without one.
  bool Aborted();

Q_SIGNALS:
  void OptionsChanged();

private:
  void Run(TGvkPageOutput *output);
  // Run on pages; whatever ends it early, the open page is dropped and the output finished
  // unsuccessfully before the error goes on.
  void RunOnPages(TGvkPageOutput &output);
  void RunExemplars();
  void StartPage();
  bool EndColumn(bool forced);
  void PageHead(int pageNumber);
  void DrawPageImages();
  void DrawFooters();
  void HtmlHead(int lineCount);
  void HtmlFooter();
  void ApplyFont();
  void SetInfo(int line, const QString &text);
  // The x of the right edge of the last page column, in the first column's coordinates.
  int LastColumnRight() const;
  // PrintCell with the text cut to width thousandths of the column, the cell's own when -1.
  void PrintCellIn(int cell, const QString &text, TTextFlags flags, int width);
  // Report coordinates to device pixels.
  int DeviceX(int x) const;
  int DeviceY(int y) const;
  int PaperToDevice(int length, int dpi) const { return MulDiv(length, dpi, 254); }
  int TextWidth(const QFont &font, const QString &text) const;
  // The text cut with "…" to fit a cell of width thousandths of the column in the current
  // font; unchanged where nothing is drawn.
  QString FittedText(const QString &text, int width, TTextFlags flags) const;
  // Device pixels across as thousandths of the column width.
  int ColumnUnits(int pixels) const;

  TPrnDlgOptions FOptions = DefaultOptions;
  TReportMode FMode = TReportMode::rmPreview;
  TGvkPageOutput *FOutput = nullptr; // during a run
  THtmlWriter *FHtml = nullptr;      // during an HTML run
  TGvkRunStatus *FStatus = nullptr;
  QPainter *FCanvas = nullptr; // the open page's painter, owned by the output
  TPreviewList FPages;
  TFontPitch FPitch = TFontPitch::Variable;
  QFont FFont;
  QString FVariableFamily; // the document's fonts as printed in this run; empty until asked
  QString FFixedFamily;
  bool FPageStarted = false;
  int FDpiX = 96;
  int FDpiY = 96;
  QPoint FOffset;
  int FColumn = 0;
  int FFontSize = 0;
};
