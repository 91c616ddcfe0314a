/*
 * Keeps the program's one current printer in a function-local static and creates it on first use.
 * It tries the default system printer first and falls back to a PDF-writing printer. SelectPrinter
 * replaces the QPrinter object only when the kind or the name changes, so settings made on it
 * survive reselecting the same printer. QueueState and LastJobRefusal ask CUPS directly: the first
 * sends a printer-attributes request to the local server, the second reads the client library's
 * last error. A static initializer registers the current printer's name and paper code as the
 * engine's paper source.
 */
#include "reports/gvkPrinters.h"

#include "foundation/gvkLanguage.h"

#include <QPrinter>
#include <QPrinterInfo>

#include <cups/cups.h>

#include <memory>

namespace {

// Pdf marks the PDF file printer; CurrentPrinterName then answers PdfPrinterName instead of the
// QPrinter's own name.
struct TCurrent
{
  std::unique_ptr<QPrinter> Printer; // parentless
  bool Pdf = false;
};

TCurrent &Current()
{
  // Built on the first call, so it exists whenever any caller, including the paper source, reaches
  // it.
  static TCurrent current;
  return current;
}

void MakePdfPrinter(TCurrent &current)
{
  current.Printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  current.Printer->setOutputFormat(QPrinter::PdfFormat);
  // The PDF printer always starts with A4 paper.
  current.Printer->setPageSize(QPageSize(QPageSize::A4));
  current.Pdf = true;
}

void MakeSystemPrinter(TCurrent &current, const QString &name)
{
  current.Printer =
      std::make_unique<QPrinter>(QPrinterInfo::printerInfo(name), QPrinter::HighResolution);
  current.Pdf = false;
}

// An IPP answer of the print system, freed with this object.
class TIppResponse
{
public:
  explicit TIppResponse(ipp_t *response) : FResponse(response) {}
  ~TIppResponse() { ippDelete(FResponse); }
  TIppResponse(const TIppResponse &) = delete;
  TIppResponse &operator=(const TIppResponse &) = delete;

  bool IsOk() const
  {
    // Status codes up to IPP_STATUS_OK_CONFLICTING are successes; a null response, when there was
    // no answer, counts as failure.
    return FResponse && ippGetStatusCode(FResponse) <= IPP_STATUS_OK_CONFLICTING;
  }
  ipp_attribute_t *Find(const char *name, ipp_tag_t tag) const
  {
    return ippFindAttribute(FResponse, name, tag);
  }
  // The texts of an attribute, joined with ", "; the keyword "none" counts as no text.
  QString Texts(const char *name, ipp_tag_t tag) const
  {
    QStringList texts;
    ipp_attribute_t *attribute = Find(name, tag);
    // A missing attribute skips the loop and yields an empty string.
    for (int i = 0; attribute && i < ippGetCount(attribute); ++i) {
      const QString text = QString::fromUtf8(ippGetString(attribute, i, nullptr)).trimmed();
      if (!text.isEmpty() && text != QLatin1String("none"))
        texts << text;
    }
    return texts.join(QStringLiteral(", "));
  }

private:
  ipp_t *FResponse = nullptr;
};

// Wherever printers can be chosen, documents take their paper from the current one. Set
// while the program starts, before any document exists, by every program that links this.
[[maybe_unused]] const bool PaperSourceSet = [] {
  // The lambda reads the current printer on each call, so the paper follows later SelectPrinter
  // calls; its first call creates the default printer.
  SetPaperSource([] { return TPrinterPaper{CurrentPrinterName(), CurrentPaperCode()}; });
  return true;
}();

} // namespace

QStringList PrinterNames()
{
  QStringList names = QPrinterInfo::availablePrinterNames();
  names.append(PdfPrinterName());
  return names;
}

QString DefaultPrinterName()
{
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  return info.isNull() ? PdfPrinterName() : info.printerName();
}

QPrinter &CurrentPrinter()
{
  TCurrent &current = Current();
  // If the default name is not an available printer, SelectPrinter returns false and the PDF
  // printer is made instead.
  if (!current.Printer && !SelectPrinter(DefaultPrinterName()))
    MakePdfPrinter(current);
  return *current.Printer;
}

QString CurrentPrinterName()
{
  const QPrinter &printer = CurrentPrinter();
  return Current().Pdf ? PdfPrinterName() : printer.printerName();
}

bool IsPdfPrinterCurrent()
{
  CurrentPrinter();
  return Current().Pdf;
}

bool SelectPrinter(const QString &name)
{
  TCurrent &current = Current();
  if (name == PdfPrinterName()) {
    // An existing PDF printer is kept, so its page size and output file survive.
    if (!current.Printer || !current.Pdf)
      MakePdfPrinter(current);
    return true;
  }
  // An unknown or empty name leaves the current printer untouched.
  if (name.isEmpty() || !QPrinterInfo::availablePrinterNames().contains(name))
    return false;
  if (!current.Printer || current.Pdf || current.Printer->printerName() != name)
    MakeSystemPrinter(current, name);
  return true;
}

int CurrentPaperCode()
{
  // For example, A4 paper gives the Windows code 9.
  return CurrentPrinter().pageLayout().pageSize().windowsId();
}

TQueueState QueueState(const QString &name)
{
  TQueueState state;
  // A name "queue/instance" names options of the queue, which takes the job.
  const QByteArray queue = name.section(QLatin1Char('/'), 0, 0).toUtf8();
  if (queue.isEmpty())
    return state;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof(uri), "ipp", nullptr, "localhost", 0,
                   "/printers/%s", queue.constData());
  ipp_t *request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  static const char *const wanted[] = {"printer-is-accepting-jobs", "printer-state",
                                       "printer-state-message", "printer-state-reasons"};
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                static_cast<int>(std::size(wanted)), nullptr, wanted);
  const TIppResponse response(cupsDoRequest(CUPS_HTTP_DEFAULT, request, "/")); // frees request
  if (!response.IsOk())
    return state; // no answer for that name: nothing to say before the job
  state.Known = true;
  // Missing attributes keep the defaults: accepting and not stopped.
  if (ipp_attribute_t *accepting = response.Find("printer-is-accepting-jobs", IPP_TAG_BOOLEAN))
    state.Accepting = ippGetBoolean(accepting, 0) != 0;
  if (ipp_attribute_t *printerState = response.Find("printer-state", IPP_TAG_ENUM))
    state.Stopped = ippGetInteger(printerState, 0) == IPP_PSTATE_STOPPED;
  // IPP_TAG_ZERO matches any value tag, so both text and keyword values are found.
  state.Reason = response.Texts("printer-state-message", IPP_TAG_ZERO);
  if (state.Reason.isEmpty())
    state.Reason = response.Texts("printer-state-reasons", IPP_TAG_ZERO);
  return state;
}

QString LastJobRefusal()
{
  // Codes at or below IPP_STATUS_OK_EVENTS_COMPLETE are successes, so there is no refusal.
  if (cupsLastError() <= IPP_STATUS_OK_EVENTS_COMPLETE)
    return {};
  const QString reason = QString::fromUtf8(cupsLastErrorString()).trimmed();
  // Falls back to the code's standard text when CUPS gives no message.
  return reason.isEmpty() ? QString::fromUtf8(ippErrorString(cupsLastError())) : reason;
}
