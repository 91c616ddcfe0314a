/*
 * Runs report code onto page outputs or an HTML writer, and does the page work itself. A run
 * enters through PrintTo, WritePdf, Preview or WriteHtml, which set FStatus and FMode. Run then
 * resets the font and column state under the printout language and calls the handlers. The
 * handlers call layout operations that move LineY and CursorX in report units, and through
 * StartPage, EndColumn and PageBreak they open and close pages on the output, whose painter is
 * FCanvas while a page is open. PDF pages go to a temporary file that TGvkPdfTarget renames into
 * place only once it is whole and synced, and an error during a page run finishes the output as
 * incomplete before it is rethrown.
 */
#include "reports/engine/gvkPrint.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"
#include "foundation/gvkTextIds.h"
#include "foundation/gvkVersion.h"

#include <QDate>
#include <QFileInfo>
#include <QFontMetrics>
#include <QImageReader>
#include <QLocale>
#include <QPdfWriter>
#include <QTemporaryFile>
#include <QTime>

#include <algorithm>

namespace {

// Texts of a run come in the printout language; whatever ends the run brings the screen
// language back.
class TPrintLanguageScope
{
public:
  TPrintLanguageScope() { GetLanguage().BeginPrintLanguage(); }
  ~TPrintLanguageScope() { GetLanguage().EndPrintLanguage(); }
  // Not copyable, so each BeginPrintLanguage is matched by exactly one EndPrintLanguage.
  TPrintLanguageScope(const TPrintLanguageScope &) = delete;
  TPrintLanguageScope &operator=(const TPrintLanguageScope &) = delete;
};

// The number of lines of a left/right pair is the longer list: 3 left lines and 1 right line give
// 3.
int LineCount(const QStringList &a, const QStringList &b)
{
  return static_cast<int>(std::max(a.size(), b.size()));
}

// Past the end of a shorter list this gives an empty line, so uneven footer columns print blanks.
QString LineOf(const QStringList &lines, int index)
{
  return index < lines.size() ? lines.at(index) : QString();
}

// The format comes from the last three characters, ignoring case: "logo.gif" reads as GIF, any
// other name as BMP. A failed read yields a null image.
QImage LoadPageImage(const QString &fileName)
{
  const QByteArray format =
      fileName.right(3).compare(QLatin1String("GIF"), Qt::CaseInsensitive) == 0
          ? QByteArrayLiteral("GIF")
          : QByteArrayLiteral("BMP");
  QImageReader reader(fileName, format);
  return reader.read();
}

} // namespace

// The reason goes on a second line only when it is non-empty.
QString PrintJobError(const QString &name, const QString &reason)
{
  const QString text = FillText(GetLanguage().GetText(TextG::PrintJobIncomplete), {name});
  return reason.isEmpty()
             ? text
             : text + QLatin1Char('\n') + FillText(GetLanguage().GetText(TextG::Reason), {reason});
}

// The last 32 bytes are read, and a file whose trimmed tail ends with "%%EOF" counts as whole.
// Otherwise, appending 64 KiB of blanks lets the system report its error, and if even that works a
// generic text is returned.
QString IncompletePdfReason(const QString &fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return file.errorString();
  constexpr qint64 TailSize = 32;
  // A file of 32 bytes or fewer never counts as whole.
  if (file.size() > TailSize && file.seek(file.size() - TailSize) &&
      file.read(TailSize).trimmed().endsWith("%%EOF"))
    return {};
  file.close();
  // The PDF engine drops the error of its last writes (a full disk, a file size limit).
  // Writing on where it stopped makes the system say why.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
    return file.errorString();
  const QByteArray probe(64 * 1024, ' ');
  if (file.write(probe) != probe.size() || !file.flush())
    return file.errorString();
  return GetLanguage().GetText(TextG::FileEndsEarly);
}

// --- Page outputs

TGvkPdfTarget::TGvkPdfTarget(const QString &target) : FTarget(target)
{
  // An empty target is refused before any temporary file exists.
  if (FTarget.isEmpty())
    throw EGvkError(PrintJobError(FTarget));
  // The target name plus a random six-character suffix keeps the temporary file in the target's
  // directory.
  FTemporaryFile = std::make_unique<QTemporaryFile>(FTarget + QStringLiteral(".XXXXXX"));
  if (!FTemporaryFile->open())
    throw EGvkFileError(PrintJobError(FTarget, FTemporaryFile->errorString()));
  // The file is closed at once because QPdfWriter opens it again by name. Auto-removal stays on,
  // so dropping the object deletes the file.
  FTemporaryFile->close();
}

TGvkPdfTarget::~TGvkPdfTarget() = default;

// This is empty once Commit has released the temporary file.
QString TGvkPdfTarget::TemporaryName() const
{
  return FTemporaryFile ? FTemporaryFile->fileName() : QString();
}

// The steps stop at the first failure: completeness check, sync to disk, then rename. When written
// is false or a step fails, the temporary file is dropped, and so removed, before the error is
// raised.
void TGvkPdfTarget::Commit(bool written)
{
  const QString temporary = TemporaryName();
  QString failure;
  if (written) {
    failure = IncompletePdfReason(temporary);
    TakeOverPermissions(temporary, FTarget);
    // The pages must be on disk before the rename makes them the target.
    if (failure.isEmpty())
      failure = SyncFileToDisk(temporary);
    if (failure.isEmpty())
      failure = ReplaceFile(temporary, FTarget);
  }
  if (!written || !failure.isEmpty()) {
    FTemporaryFile.reset();
    throw EGvkFileError(PrintJobError(FTarget, failure));
  }
  FTemporaryFile->setAutoRemove(false); // it is the target now
  FTemporaryFile.reset();
}

TGvkPdfOutput::TGvkPdfOutput(const QString &fileName, const QString &title,
                             const QPageSize &pageSize, int resolution)
    : FFileName(fileName), FTitle(title), FPageSize(pageSize), FResolution(resolution)
{
}

// A job still open here, with Finish never called, is discarded so its partial file is removed.
TGvkPdfOutput::~TGvkPdfOutput()
{
  if (FWriter)
    Discard();
}

// The target comes first so the writer has a name to write to. Both are stored only after the
// painter begins, so on a throw the locals go out of scope: the writer first, then the target that
// removes the file.
void TGvkPdfOutput::BeginJob(const TGvkDocument &document)
{
  auto target = std::make_unique<TGvkPdfTarget>(FFileName);
  auto writer = std::make_unique<QPdfWriter>(target->TemporaryName());
  // The resolution defaults to DefaultResolution (1200).
  writer->setResolution(FResolution);
  // As the PDF file printer: the whole paper is printable.
  writer->setPageLayout(QPageLayout(
      FPageSize, document.Landscape != 0 ? QPageLayout::Landscape : QPageLayout::Portrait,
      QMarginsF()));
  writer->setTitle(FTitle);
  writer->setCreator(ApplicationTitle());
  if (!FPainter.begin(writer.get()))
    throw EGvkError(PrintJobError(FFileName));
  FTarget = std::move(target);
  FWriter = std::move(writer);
}

// The first page starts the job. Later pages call newPage, and false from it means the writer
// failed.
QPainter &TGvkPdfOutput::OpenPage(const TGvkDocument &document)
{
  if (!FWriter)
    BeginJob(document);
  else if (!FWriter->newPage())
    throw EGvkError(PrintJobError(FFileName));
  return FPainter;
}

void TGvkPdfOutput::Finish(bool complete)
{
  // With no page ever opened there is no file, and nothing is raised.
  if (!FWriter)
    return;
  if (!complete) {
    Discard();
    return;
  }
  // The painter's end result says whether the writer finished without error.
  const bool written = FPainter.end();
  // The writer is released before Commit checks, syncs and renames the file.
  FWriter.reset();
  // Moving the target out leaves FTarget empty whether or not Commit throws.
  const std::unique_ptr<TGvkPdfTarget> target = std::move(FTarget);
  target->Commit(written);
}

// Order: painter ended, writer deleted, then target deleted, which removes the temporary file.
void TGvkPdfOutput::Discard()
{
  if (FPainter.isActive())
    FPainter.end();
  FWriter.reset();
  FTarget.reset(); // removes the partial PDF
}

// Page size goes from document units to pixels at the picture's logical dpi: a width of 2100 at 96
// dpi is about 794 pixels.
QPainter &TGvkPictureOutput::OpenPage(const TGvkDocument &document)
{
  auto picture = std::make_unique<QPicture>();
  const int dpiX = picture->logicalDpiX();
  const int dpiY = picture->logicalDpiY();
  const int width = MulDiv(document.PageWidth(), dpiX, 254);
  const int height = MulDiv(document.PageHeight(), dpiY, 254);
  // Two spare pixels on the right and bottom take the 3-pixel shadow lines drawn along those
  // edges.
  picture->setBoundingRect(QRect(0, 0, width + 2, height + 2));
  FPages.push_back(std::move(picture));
  // The previous page must be ended first. The picture belongs to FPages, so it outlives this
  // output.
  FPainter.begin(FPages.back().get());
  FPainter.setPen(QPen(Qt::black, 1));
  FPainter.setBrush(Qt::white);
  // The white paper with a thin frame, then the shadow along its bottom and right edges.
  FPainter.drawRect(0, 0, width, height);
  FPainter.setPen(QPen(Qt::black, 3));
  FPainter.drawLine(3, height, width, height);
  FPainter.drawLine(width, height, width, 3);
  // The report then draws with a thin black pen and no fill.
  FPainter.setPen(QPen(Qt::black, 1));
  FPainter.setBrush(Qt::NoBrush);
  return FPainter;
}

void TGvkPictureOutput::ClosePage()
{
  if (FPainter.isActive())
    FPainter.end();
}

QPainter &TGvkImageOutput::OpenPage(const TGvkDocument &document)
{
  // The white RGB32 paper at FDpi.
  QImage page(MulDiv(document.PageWidth(), FDpi, 254), MulDiv(document.PageHeight(), FDpi, 254),
              QImage::Format_RGB32);
  // Dots per metre are dpi × 10000 / 254, so the image carries its resolution: 300 dpi gives about
  // 11811.
  const int dotsPerMeter = MulDiv(FDpi, 10000, 254);
  page.setDotsPerMeterX(dotsPerMeter);
  page.setDotsPerMeterY(dotsPerMeter);
  page.fill(Qt::white);
  FPages.push_back(std::move(page));
  // ClosePage must end this painter before the next push_back, which can move the stored images.
  FPainter.begin(&FPages.back());
  return FPainter;
}

void TGvkImageOutput::ClosePage()
{
  if (FPainter.isActive())
    FPainter.end();
}

// --- Report

TGvkReport::TGvkReport(QObject *owner) : QObject(owner)
{
  setObjectName(QStringLiteral("Report"));
}

TGvkReport::~TGvkReport() = default;

// pdCanTestPage and pdCanHTML exclude each other, and HTML is the one dropped. OptionsChanged is
// emitted on every call, even when nothing changed.
void TGvkReport::SetOptions(TPrnDlgOptions options)
{
  if (options.testFlag(TPrnDlgOption::pdCanTestPage))
    options.setFlag(TPrnDlgOption::pdCanHTML, false);
  FOptions = options;
  Q_EMIT OptionsChanged();
}

// Polling the status may let the UI handle pending input. Without a status a run never aborts.
bool TGvkReport::Aborted()
{
  return FStatus && FStatus->Aborted();
}

void TGvkReport::SetInfo(int line, const QString &text)
{
  if (FStatus)
    FStatus->SetInfo(line, text);
}

// Non-empty parts are joined with " - ": a title "X" and caption "Results" give "X - Results", and
// an empty title gives "Results".
QString TGvkReport::JobTitle(const QString &caption) const
{
  QStringList title;
  for (const QString &part : {ApplicationTitle(), JobCaption.isEmpty() ? caption : JobCaption})
    if (!part.isEmpty())
      title << part;
  return title.join(QStringLiteral(" - "));
}

void TGvkReport::WritePdf(TGvkRunStatus *status, const QString &fileName)
{
  // A4 and 1200 dpi come from the constructor defaults. With no caption here, only JobCaption
  // completes the title.
  TGvkPdfOutput output(fileName, JobTitle());
  PrintTo(status, output);
}

void TGvkReport::PrintTo(TGvkRunStatus *status, TGvkPageOutput &output, bool testPage)
{
  FStatus = status;
  FMode = testPage ? TReportMode::rmTestPage : TReportMode::rmPrint;
  SetInfo(0, GetLanguage().GetText(TextG::Printing));
  // A device that makes copies gets the count; otherwise RunExemplars renders each copy itself.
  if (output.MakesCopies())
    output.SetCopyCount(Copies);
  RunOnPages(output);
  // An aborted run discards the output, except for a test page: EndColumn itself sets the abort
  // flag after the test page, which must still be kept.
  output.Finish(!(status && status->IsAborted()) || FMode == TReportMode::rmTestPage);
  FStatus = nullptr;
}

void TGvkReport::Preview(TGvkRunStatus *status)
{
  FStatus = status;
  FMode = TReportMode::rmPreview;
  SetInfo(0, GetLanguage().GetText(TextG::Printing));
  // The last preview's pictures are dropped, and the picture output fills FPages directly.
  FPages.clear();
  TGvkPictureOutput output(FPages);
  RunOnPages(output);
  // This finishes as complete even when aborted, so the pages made so far stay viewable.
  output.Finish(true);
  FStatus = nullptr;
}

void TGvkReport::WriteHtml(TGvkRunStatus *status, THtmlWriter &writer)
{
  FStatus = status;
  SetInfo(
      0, FillText(GetLanguage().GetText(TextG::WritingFile), {QFileInfo(HtmlFileName).fileName()}));
  FMode = TReportMode::rmHtml;
  FHtml = &writer;
  // Run(nullptr) leaves FCanvas null, so drawing calls return at once and cell text goes to FHtml.
  // Both paths clear FHtml and FStatus, so neither points at the writer or status after the call.
  try {
    Run(nullptr);
    HtmlFooter();
  } catch (...) {
    FHtml = nullptr;
    FStatus = nullptr;
    throw;
  }
  FHtml = nullptr;
  FStatus = nullptr;
}

void TGvkReport::RunOnPages(TGvkPageOutput &output)
{
  // On any error the page state is reset so a later run starts with no page open. The output is
  // finished as incomplete, removing a PDF's partial file, and the error goes on.
  try {
    Run(&output);
  } catch (...) {
    FPageStarted = false;
    FCanvas = nullptr;
    FOutput = nullptr;
    FColumn = 0;
    LineY = -1;
    output.Finish(false);
    FStatus = nullptr;
    throw;
  }
}

void TGvkReport::Run(TGvkPageOutput *output)
{
  // An unusable layout throws before any run state changes.
  if (!Document.IsLayoutUsable())
    throw EGvkError(GetLanguage().GetText(TextG::NoRoomForText));
  FOutput = output;
  // This is fixed once per run, so @TIME@ reads the same on every page.
  StartTime = QLocale::system().toString(QTime::currentTime(), QLocale::ShortFormat);
  {
    // The screen language returns when this block ends, on exceptions too.
    TPrintLanguageScope language;
    Document.ResetHeads();
    SetColumns(QString());
    FPageStarted = false;
    FCanvas = nullptr;
    FColumn = 0;
    FPitch = TFontPitch::Variable;
    FFontSize = Document.BaseFontSize();
    // Cleared so ApplyFont asks the document again for this run.
    FVariableFamily.clear(); // the document's fonts may have changed since the last run
    FFixedFamily.clear();
    ApplyFont();
    if (OnInitReport)
      OnInitReport(*this);
    // OnAllExemplare, when set, replaces the engine's copy loop entirely.
    if (OnAllExemplare)
      OnAllExemplare(*this);
    else
      RunExemplars();
  }
  FOutput = nullptr;
}

void TGvkReport::RunExemplars()
{
  CursorX = 0;
  LineY = -1;
  FColumn = 0;
  const bool printing = FMode == TReportMode::rmPrint || FMode == TReportMode::rmTestPage;
  const bool deviceCopies = FOutput && FOutput->MakesCopies();
  // When printing without device copies, every copy from 0 to Copies-1 is rendered. Otherwise only
  // the last one is: with Copies 3, a preview runs once as copy 2.
  ExemplarNo = printing && !deviceCopies ? 0 : Copies - 1;
  while (ExemplarNo < Copies && !Aborted()) {
    ExemplarStarted = false;
    if (OnOneExemplar)
      OnOneExemplar(*this);
    // A forced end closes any page the handler left open, so each copy starts on a fresh page.
    EndColumn(true);
    ++ExemplarNo;
  }
}

int TGvkReport::LastColumnRight() const
{
  const int width = Document.ColumnWidth();
  // The right edge of the last column, in first-column thousandths: 2 columns of width 900 with
  // gap 100 give 1000 + 1000×1000/900 = 2111. One column gives 1000.
  return 1000 + MulDiv((width + Document.ColumnGap) * (Document.ColumnCount() - 1), 1000, width);
}

void TGvkReport::StartExemplar(int skip)
{
  const int n = LineCount(Document.FirstHeadLeft, Document.FirstHeadRight);
  // A copy's first page restarts the numbering. In print modes any open page is ended and a new
  // one started, with the first head in bold left and right.
  PageNo = 1;
  if (FMode == TReportMode::rmHtml) {
    HtmlHead(n);
  } else {
    EndColumn(true);
    StartPage();
    PrintLines(0, 0, TTextFlag::tfLeft | TTextFlag::tfBold, Document.FirstHeadLeft);
    PrintLines(Document.HeadOnColumn ? 1000 : LastColumnRight(), 0,
               TTextFlag::tfRight | TTextFlag::tfBold, Document.FirstHeadRight);
    // The head height is in tenths of a line scaled by font percent: 3 lines at 100 % give 30.
    LineY = MulDiv(n, FontPercent(), 10);
    const int top = LineY;
    // A head over one column gets rules at +1 and +4 with the body 5 tenths below. A head over all
    // columns gets rules at +1 and +3 with the body starting on the lower rule.
    if (Document.HeadOnColumn) {
      LineAt(0, top + 1, 3, top + 1, 1000);
      LineAt(0, top + 4, 3, top + 4, 1000);
      LineY = top + 5;
    } else {
      const int right = LastColumnRight();
      LineAt(0, top + 1, 3, top + 1, right);
      LineAt(0, top + 3, 3, top + 3, right);
      LineY = top + 3;
    }
    Skip(skip);
  }
  CursorX = 0;
  // BodyTop keeps where this copy's body begins.
  BodyTop = LineY;
  ExemplarStarted = true;
}

void TGvkReport::HtmlHead(int lineCount)
{
  // ExemplarStarted is still true only for a second head within the same copy, since RunExemplars
  // clears it per copy. That head is set apart by breaks and a rule.
  if (ExemplarStarted) {
    FHtml->SetLayout(QString());
    FHtml->LineBreak();
    FHtml->LineBreak();
    FHtml->Rule();
    FHtml->LineBreak();
  }
  SetFontPercent(100);
  // Each head line becomes a bold two-cell row, 720 and 280 thousandths wide, with placeholders
  // replaced.
  SetColumns(QStringLiteral("L720;R280"));
  for (int k = 0; k < lineCount; ++k) {
    if (k < Document.FirstHeadLeft.size())
      FHtml->Cell(0, Substitute(Document.FirstHeadLeft.at(k)), TTextFlag::tfBold);
    if (k < Document.FirstHeadRight.size())
      FHtml->Cell(1, Substitute(Document.FirstHeadRight.at(k)), TTextFlag::tfBold);
    FHtml->LineBreak();
  }
  FHtml->Rule();
}

void TGvkReport::StartPage()
{
  // The status shows the page and, in print modes, the copy out of Copies.
  QString info = GetLanguage().GetText(TextG::PagePrefix) + QString::number(PageNo);
  if (FMode == TReportMode::rmPrint || FMode == TReportMode::rmTestPage)
    info += FillText(GetLanguage().GetText(TextG::CopyOfCount),
                     {QString::number(ExemplarNo + 1), QString::number(Copies)});
  SetInfo(0, info);
  // Only the first column of a page opens it on the output, reads the device dpi (at least 10) and
  // printable offset, and draws the page images. Later columns reuse the page.
  if (!FPageStarted) {
    FPageStarted = true;
    FCanvas = &FOutput->OpenPage(Document);
    FDpiX = std::max(10, FCanvas->device()->logicalDpiX());
    FDpiY = std::max(10, FCanvas->device()->logicalDpiY());
    FOffset = FOutput->PrintableOffset();
    DrawPageImages();
  }
  FPitch = TFontPitch::Variable;
  FFontSize = Document.BaseFontSize();
  // Footers use their own percent and are drawn once per page, or on each column when heads are
  // per column.
  SetFontPercent(Document.FooterFontPercent);
  if (Document.HeadOnColumn || FColumn == 0)
    DrawFooters();
  // The font is back at 100 % with the pitch variable, and LineY 0 is the top margin, before
  // OnStartPage runs.
  SetFontPercent(100);
  LineY = 0;
  CursorX = 0;
  if (OnStartPage)
    OnStartPage(*this);
}

void TGvkReport::DrawFooters()
{
  const int n = Document.FooterLineCount();
  if (n == 0)
    return;
  // The footer top in tenths of a line: 60 body lines and 2 footer lines put the first footer line
  // at (60 - 2 + 1) × 10 = 590.
  const int y0 = (Document.BodyHeight() / Document.LineHeight() - n + 1) * 10;
  const int right = Document.HeadOnColumn ? 1000 : LastColumnRight();
  PrintLines(0, y0, TTextFlag::tfLeft, Document.FootLeft);
  PrintLines(right / 2, y0, TTextFlag::tfCenter, Document.FootCenter);
  PrintLines(right, y0, TTextFlag::tfRight, Document.FootRight);
}

void TGvkReport::DrawPageImages()
{
  for (const QString &entry : std::as_const(Document.Images)) {
    const TPageImage image = TPageImage::FromEntry(entry);
    if (image.FileName.trimmed().isEmpty())
      continue;
    const QImage picture = LoadPageImage(image.FileName.trimmed());
    if (picture.isNull())
      continue; // a missing or unreadable image is left out without a message
    // Size is image pixels × dpi × percent / 10000: 200 pixels at 300 dpi and 50 % give 300.
    const int width = MulDiv(picture.width(), FDpiX * image.ScalePercent, 10000);
    const int height = MulDiv(picture.height(), FDpiY * image.ScalePercent, 10000);
    // The position is measured from the paper edge, so the printable offset is subtracted.
    int left = PaperToDevice(image.XMm * 10, FDpiX) - FOffset.x();
    const int top = PaperToDevice(image.YMm * 10, FDpiY) - FOffset.y();
    // Alignment 1 puts the position at the image's right edge, 2 at its centre, anything else at
    // its left.
    if (image.Alignment == 1)
      left -= width;
    else if (image.Alignment == 2)
      left -= width / 2;
    FCanvas->drawImage(QRect(left, top, width, height), picture);
  }
}

bool TGvkReport::EndColumn(bool forced)
{
  // Without an open page this does nothing and returns false.
  if (!FPageStarted)
    return false;
  // OnEndPage runs at the end of every column, not only of the page.
  if (FMode != TReportMode::rmHtml && OnEndPage)
    OnEndPage(*this);
  ++FColumn;
  // The page closes when forced or after its last column.
  const bool pageEnded = forced || FColumn >= Document.ColumnCount();
  if (pageEnded) {
    FColumn = 0;
    FPageStarted = false;
    FCanvas = nullptr;
    FOutput->ClosePage();
    // A test page sets the abort flag so RunExemplars stops after one page.
    if (FMode == TReportMode::rmTestPage && FStatus)
      FStatus->SetAborted(true);
  }
  LineY = -1;
  CursorX = 0;
  return pageEnded;
}

void TGvkReport::PageBreak()
{
  // StartPage resets pitch and size, so they are saved here and applied again afterwards.
  const TFontPitch pitch = FPitch;
  const int fontSize = FFontSize;
  // The number rises when a whole page ended or each column has its own head. With a shared head,
  // moving to the next column keeps it.
  if (EndColumn(false) || Document.HeadOnColumn)
    ++PageNo;
  PageHead(PageNo);
  FPitch = pitch;
  FFontSize = fontSize;
  ApplyFont();
}

void TGvkReport::PageHead(int pageNumber)
{
  PageNo = pageNumber;
  // HTML has no pages, so only the font returns to 100 %.
  if (FMode == TReportMode::rmHtml) {
    SetFontPercent(100);
    return;
  }
  StartPage();
  if (FColumn == 0 || Document.HeadOnColumn) {
    PrintLines(0, 0, TTextFlag::tfLeft, Document.HeadLeft);
    const int n = LineCount(Document.HeadLeft, Document.HeadRight);
    // The running head is drawn on the first column, or on every column with per-column heads. n
    // lines take n × 10 + 15 tenths scaled by percent: 2 lines at 100 % give 35. Other columns
    // reuse that BodyTop.
    BodyTop = n > 0 ? MulDiv(n * 10 + 15, FontPercent(), 100) : 0;
    PrintLines(Document.HeadOnColumn ? 1000 : LastColumnRight(), 0, TTextFlag::tfRight,
               Document.HeadRight);
  }
  LineY = BodyTop;
  CursorX = 0;
  // OnPageHead may change the columns and font, so both are restored for the body.
  if (OnPageHead) {
    const QString layout = GetColumns();
    const int percent = FontPercent();
    OnPageHead(*this);
    SetColumns(layout);
    SetFontPercent(percent);
  }
}

bool TGvkReport::NewLine(int need)
{
  // LineY moves one tenth, then KeepLines may break the page.
  LineY += 1;
  return KeepLines(need);
}

bool TGvkReport::KeepLines(int need)
{
  // HTML never breaks pages.
  if (FMode == TReportMode::rmHtml)
    return false;
  // Compared in paper units: LineY 50, need 10 and LineHeight 40 need 240 beyond the top margin,
  // against the body height less the footers.
  if (Document.BodyHeight() - Document.FooterHeight() <
      MulDiv(need + LineY, Document.LineHeight(), 10)) {
    PageBreak();
    return true;
  }
  return false;
}

void TGvkReport::PrintRow(const QStringList &texts, TTextFlags flags)
{
  // A row moves one tenth and breaks if a full line no longer fits. After the cells, Skip(10)
  // moves one line at the current font percent.
  NewLine(10);
  PrintCells(texts, flags);
  Skip(10);
}

void TGvkReport::PrintCells(const QStringList &texts, TTextFlags flags)
{
  for (int i = 0; i < texts.size(); ++i) {
    if (texts.at(i).isEmpty())
      continue;
    // In HTML, and for texts beyond the layout's cells, the cell's own width applies.
    if (FMode == TReportMode::rmHtml || i >= Document.Cells.Count()) {
      PrintCell(i, texts.at(i), flags);
      continue;
    }
    // A left-aligned text runs on over the empty texts to its right, as in HTML; never past
    // the texts given, where another call may print on the same line.
    int next = i + 1;
    if (Document.Cells.Align(i) == TColAlign::caLeft)
      while (next < texts.size() && next < Document.Cells.Count() && texts.at(next).isEmpty())
        ++next;
    // The width runs from cell i's start to the end of the last absorbed cell: starts 0 and 300
    // with widths 300 and 400, and texts {"A", ""}, give 700.
    const int last = next - 1;
    PrintCellIn(i, texts.at(i), flags,
                Document.Cells.Start(last) + Document.Cells.Width(last) - Document.Cells.Start(i));
  }
}

void TGvkReport::PrintCell(int cell, const QString &text, TTextFlags flags)
{
  if (FMode == TReportMode::rmHtml) {
    FHtml->Cell(cell, text, flags);
    return;
  }
  PrintCellIn(cell, text, flags, -1);
}

void TGvkReport::PrintCellIn(int cell, const QString &text, TTextFlags flags, int width)
{
  // Cell -1 lets the document pick the cell at CursorX, and CursorX then moves on by one.
  if (cell == -1) {
    Document.CellAt(CursorX);
  } else {
    GVK_ASSERT(cell >= 0 && cell < Document.Cells.Count(), "Cell not in the layout", "gvkPrint");
    Document.CurrentCell = cell;
  }
  int x = Document.CellStart();
  // The alignment picks the anchor and its flag: right edge, centre, or for decimal the right edge
  // less two zeros' width.
  switch (Document.CellAlign()) {
  case TColAlign::caRight:
    x += Document.CellWidth();
    flags |= TTextFlag::tfRight;
    break;
  case TColAlign::caCenter:
    x += Document.CellWidth() / 2;
    flags |= TTextFlag::tfCenter;
    break;
  case TColAlign::caDecimal:
    x += Document.CellWidth() - ColumnUnits(TextWidth(FFont, QStringLiteral("00")));
    flags |= TTextFlag::tfDecimal;
    break;
  case TColAlign::caLeft:
    flags |= TTextFlag::tfLeft;
    break;
  }
  // Text is drawn only at an anchor of 0 or more.
  if (x >= 0)
    TextAt(x, LineY, flags, FittedText(text, width < 0 ? Document.CellWidth() : width, flags));
  if (cell == -1)
    CursorX += 1;
}

bool TGvkReport::CellFits(int cell, const QString &text, TTextFlags flags) const
{
  // A cell outside the layout never fits. Otherwise the text fits when FittedText leaves it
  // unchanged, which is the case whenever no canvas exists, as in HTML.
  if (cell < 0 || cell >= Document.Cells.Count())
    return false;
  return FittedText(text, Document.Cells.Width(cell), flags) == text;
}

QString TGvkReport::FittedText(const QString &text, int width, TTextFlags flags) const
{
  // Without a canvas, and for decimal or vertical text, nothing is cut.
  if (!FCanvas || flags.testFlag(TTextFlag::tfDecimal) || flags.testFlag(TTextFlag::tfVertical))
    return text;
  // Measured with the bold/italic variant that TextAt will draw.
  QFont font = FFont;
  font.setBold(flags.testFlag(TTextFlag::tfBold));
  font.setItalic(flags.testFlag(TTextFlag::tfItalic));
  const QFontMetrics metrics(font, FCanvas->device());
  // A blank's width stays free, so the text never touches the next cell's.
  const int pixels = DeviceX(width) - DeviceX(0) - metrics.horizontalAdvance(QLatin1Char(' '));
  return metrics.elidedText(text, Qt::ElideRight, std::max(0, pixels));
}

void TGvkReport::SetColumns(const QString &layout)
{
  // The HTML writer's layout is kept in step with the document's.
  Document.SetColumns(layout);
  if (FMode == TReportMode::rmHtml && FHtml)
    FHtml->SetLayout(layout);
}

// Space is in tenths of a line.
void TGvkReport::Skip(int space)
{
  // HTML gets a break per full ten and a Gap for the rest: 15 gives one break and Gap(5).
  if (FMode == TReportMode::rmHtml) {
    for (int i = 0; i < space / 10; ++i)
      FHtml->LineBreak();
    // Half a line between persons is what sets them apart on paper; a page needs it as well.
    if (space % 10 > 0)
      FHtml->Gap(space % 10);
    return;
  }
  // On paper the space scales with font percent: 10 at 80 % moves 8.
  LineY += space * FontPercent() / 100;
  CursorX = 0;
}

void TGvkReport::DrawRule(int kind)
{
  if (FMode == TReportMode::rmHtml) {
    FHtml->Rule();
    return;
  }
  // Kind -1 draws a double rule two tenths apart and moves 4 tenths. Any other kind is one line of
  // that thickness and moves 2 tenths.
  if (kind == -1) {
    LineAt(0, LineY + 1, 3, LineY + 1, 1000);
    LineAt(0, LineY + 3, 3, LineY + 3, 1000);
    LineY += 4;
  } else {
    LineAt(0, LineY + 1, kind, LineY + 1, 1000);
    LineY += 2;
  }
}

void TGvkReport::SetFontPercent(int percent)
{
  // This is relative to the document base: base 100 at 80 % gives 80. HTML receives percent / 10
  // as its size, so 80 gives 8.
  FFontSize = MulDiv(Document.BaseFontSize(), percent, 100);
  ApplyFont();
  if (FMode == TReportMode::rmHtml && FHtml)
    FHtml->SetFontSize(percent / 10);
}

int TGvkReport::FontPercent() const
{
  // The current size as a percent of the base: 80 of a base 100 gives 80.
  return MulDiv(FFontSize, 100, Document.BaseFontSize());
}

void TGvkReport::SetPitch(TFontPitch pitch)
{
  FPitch = pitch;
  ApplyFont();
}

void TGvkReport::ApplyFont()
{
  const bool fixed = FPitch == TFontPitch::Fixed;
  // The family is cached per pitch in the member bound by reference, so one fill serves the rest
  // of the run.
  QString &family = fixed ? FFixedFamily : FVariableFamily;
  if (family.isEmpty())
    family = Document.PrintedFamily(fixed); // asks the font database: once per run, not per line
  FFont = QFont(family);
  FFont.setStyleHint(fixed ? QFont::TypeWriter : QFont::SansSerif);
  FFont.setFixedPitch(fixed);
  // Text copied from a PDF, or searched in it, reads as it was printed: no ligatures ("ff"
  // as one glyph) from fonts that have them.
  FFont.setStyleStrategy(QFont::PreferNoShaping);
  // Whole points, as the printed font has them; sized in device pixels so that pictures
  // and images of any resolution draw it alike.
  const int points = std::max(1, FFontSize / 10);
  FFont.setPixelSize(std::max(1, MulDiv(points, FDpiY, 72)));
}

int TGvkReport::TextWidth(const QFont &font, const QString &text) const
{
  // Measured on the open page's device so widths match the drawn text; otherwise default metrics
  // apply.
  if (FCanvas)
    return QFontMetrics(font, FCanvas->device()).horizontalAdvance(text);
  return QFontMetrics(font).horizontalAdvance(text);
}

int TGvkReport::ColumnUnits(int pixels) const
{
  // Pixels become paper units (× 254 / dpi), then thousandths of the column: 118 pixels at 300 dpi
  // are about 100, which is 100 in a column 1000 wide.
  return MulDiv(MulDiv(pixels, 254, FDpiX), 1000, Document.ColumnWidth());
}

int TGvkReport::DeviceX(int x) const
{
  const int width = Document.ColumnWidth();
  // x scaled to the column width plus the left margin, shifted by whole columns and gaps: x 500,
  // width 900, gap 100, margin 150 in column 1 give 450 + 150 + 1000 = 1600.
  int paper = MulDiv(x, width, 1000) + Document.MarginLeft;
  if (FColumn > 0)
    paper += FColumn * (width + Document.ColumnGap);
  return PaperToDevice(paper, FDpiX) - FOffset.x();
}

int TGvkReport::DeviceY(int y) const
{
  // y tenths of a line × LineHeight / 10, plus the top margin.
  const int paper = MulDiv(y, Document.LineHeight(), 10) + Document.MarginTop;
  return PaperToDevice(paper, FDpiY) - FOffset.y();
}

void TGvkReport::TextAt(int x, int y, TTextFlags flags, const QString &text)
{
  // The position is tracked even without a page, as in HTML runs.
  LineY = y;
  CursorX = x;
  if (!FCanvas)
    return; // printer and preview only
  int left = DeviceX(x);
  const int top = DeviceY(y);
  QFont font = FFont;
  font.setBold(flags.testFlag(TTextFlag::tfBold));
  font.setItalic(flags.testFlag(TTextFlag::tfItalic));
  const QFontMetrics metrics(font, FCanvas->device());
  const int width = metrics.horizontalAdvance(text);
  // Every alignment leaves CursorX at the text's right end. Centre moves half a width from x,
  // right moves nothing, and decimal moves what follows the point.
  int advance = width;
  if (flags.testFlag(TTextFlag::tfCenter)) {
    advance = width / 2;
    left -= width / 2;
  } else if (flags.testFlag(TTextFlag::tfRight)) {
    left -= width;
    advance = 0;
  } else if (flags.testFlag(TTextFlag::tfDecimal)) {
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    // Without a point the whole trimmed text stands before the position, as with right alignment.
    const int before = point >= 0 ? metrics.horizontalAdvance(text.left(point + 1))
                                  : metrics.horizontalAdvance(text.trimmed());
    left -= before;
    advance = width - before;
  }
  FCanvas->setFont(font);
  FCanvas->setPen(QPen(Qt::black));
  // Vertical text turns about its top-left corner and reads upwards.
  if (flags.testFlag(TTextFlag::tfVertical)) {
    FCanvas->save();
    FCanvas->translate(left, top);
    FCanvas->rotate(-90);
    FCanvas->drawText(0, metrics.ascent(), text);
    FCanvas->restore();
  } else {
    FCanvas->drawText(left, top + metrics.ascent(), text);
  }
  if (flags.testFlag(TTextFlag::tfUnderline)) {
    const int height = metrics.height();
    // The underline is a fifteenth of the line height, at least one pixel: 30 pixels high give 2.
    FCanvas->setPen(QPen(Qt::black, std::max(1, height / 15)));
    FCanvas->drawLine(left, top + height, left + width, top + height);
  }
  CursorX += ColumnUnits(advance);
}

void TGvkReport::PrintLines(int x, int y, TTextFlags flags, const QStringList &lines)
{
  // Lines are spaced by percent / 10 tenths: 10 at 100 %, 8 at 80 %.
  const int step = FontPercent() / 10;
  for (int k = 0; k < lines.size(); ++k)
    TextAt(x, y + k * step, flags, Substitute(lines.at(k)));
}

void TGvkReport::LineAt(int x1, int y1, int thickness, int y2, int x2)
{
  if (!FCanvas || FMode == TReportMode::rmHtml)
    return;
  // Negative thickness is absolute paper units at FDpiY. Positive thickness also grows with
  // LineHeight, and equals that absolute width when LineHeight is 50.
  const int width = thickness < 0
                        ? MulDiv(-thickness, FDpiY, 254)
                        : MulDiv(MulDiv(thickness, FDpiY, 254), Document.LineHeight(), 50);
  QPen pen(Qt::black, std::max(1, width));
  // A flat cap makes the line end exactly at its x positions.
  pen.setCapStyle(Qt::FlatCap);
  FCanvas->setPen(pen);
  FCanvas->drawLine(DeviceX(x1), DeviceY(y1), DeviceX(x2), DeviceY(y2));
}

QString TGvkReport::Substitute(const QString &text) const
{
  QString result = ReplaceAll(text, QStringLiteral("@PAGE@"), QString::number(PageNo));
  // @DATE@ is today at the time of the call; @TIME@ is the run's start.
  result = ReplaceAll(result, QStringLiteral("@DATE@"), DateToText(true, QDate::currentDate()));
  return ReplaceAll(result, QStringLiteral("@TIME@"), StartTime);
}

void TGvkReport::HtmlFooter()
{
  // Dates and texts of the footer in the printout's language, as on paper.
  TPrintLanguageScope language;
  const int n = Document.FooterLineCount();
  if (n > 0) {
    // Footer lines become three-cell rows, 333/334/333 thousandths, with a rule before them unless
    // the last thing written was one.
    FHtml->SetFontSize(10);
    if (!FHtml->LastWasRule())
      FHtml->Rule();
    SetColumns(QStringLiteral("L333;C334;R333"));
    for (int k = 0; k < n; ++k) {
      PrintCell(0, Substitute(LineOf(Document.FootLeft, k)));
      PrintCell(1, Substitute(LineOf(Document.FootCenter, k)));
      PrintCell(2, Substitute(LineOf(Document.FootRight, k)));
      Skip(10);
    }
  }
  if (!FHtml->HasTitle()) {
    // The first page's head without the program's name that tops it: the report and the meet,
    // which tell one page from another in a browser's tabs and bookmarks.
    QStringList head =
        Document.FirstHeadLeft.isEmpty() ? Document.HeadLeft : Document.FirstHeadLeft;
    if (head.size() > 1 && head.first() == ProgramProductName())
      head.removeFirst();
    QStringList parts;
    for (const QString &line : std::as_const(head))
      if (const QString text = Substitute(line).simplified(); !text.isEmpty())
        parts.append(text);
    // The remaining head lines are joined with an en dash, with placeholders replaced and blank
    // lines left out.
    FHtml->SetTitle(parts.join(QStringLiteral(" \u2013 ")));
  }
  // The date goes through Substitute so it matches the printed @DATE@.
  FHtml->SetDate(Substitute(QStringLiteral("@DATE@")));
}
