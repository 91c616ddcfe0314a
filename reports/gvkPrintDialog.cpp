/*
 * The report print dialog: the user picks a printer and a copy count, edits page setup and report
 * options, then prints, previews or writes HTML, or a test page instead when the report allows it.
 * Each output first saves the settings, then runs as a job under a status dialog through RunJob,
 * which turns errors into messages and leaves the dialog up for another try; success closes it
 * with mrOk and announces a written file through OutputWritten. The printer name and control
 * values go to the settings file, the report's document settings to IniVarSection, read once at
 * the first show.
 */
#include "reports/gvkPrintDialog.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"
#include "foundation/widgets/gvkFileCtrls.h"
#include "reports/engine/gvkHTML.h"
#include "reports/gvkPrintPreview.h"
#include "reports/gvkPrintSetup.h"
#include "reports/gvkPrinterOutput.h"
#include "reports/gvkPrinters.h"
#include "reports/gvkStatus.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace {

// The output runs with the dialog hidden; whatever ends it, a dialog that did not close
// comes back.
constexpr int StatusLines = 2;

// Empty stays empty; otherwise an absolute path with dot segments and doubled or trailing
// separators removed, so two spellings of one folder compare equal, e.g. "data/../out/" becomes
// the current folder's "out".
QString CleanFolder(const QString &folder)
{
  return folder.isEmpty() ? QString() : QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
}

// The folders that hold the program's own files: its settings, its base data and, when they
// lie beside it, the program itself.
bool IsProgramDataFolder(const QString &folder)
{
  const QString candidate = CleanFolder(folder);
  for (const QString &own :
       {QFileInfo(SettingsFilePath()).absolutePath(),
        QFileInfo(WritableFilePath(QStringLiteral("clubs.aqb"), TUserFolder::Data)).absolutePath(),
        ProgramDir()})
    if (candidate == CleanFolder(own))
      return true;
  return false;
}

} // namespace

// Takes the first candidate that exists as a folder and is none of the program's own: the stored
// folder, the documents folder, the meet's folder, then home. A stored folder equal to the
// settings folder is passed over for the documents folder. Home is the fallback, unchecked.
QString OutputStartFolder(const TSetting<QLatin1StringView> &stored, const QString &meetFolder)
{
  const QString candidates[] = {ReadSetting(SettingsFile(), stored),
                                QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation),
                                meetFolder, QDir::homePath()};
  for (const QString &folder : candidates)
    if (!folder.isEmpty() && QFileInfo(folder).isDir() && !IsProgramDataFolder(folder))
      return CleanFolder(folder);
  return QDir::homePath();
}

// Replaces the last extension of the picked name with .htm: "list.html" and "list" both give
// "list.htm", "a.b.txt" gives "a.b.htm"; a name whose only dot leads, ".list", is kept whole as
// ".list.htm".
QString HtmlTargetName(const QString &picked)
{
  const QFileInfo info(picked);
  const QString name = info.fileName();
  const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
  const QString base = dot > 0 ? name.left(dot) : name;
  return QDir(info.path()).filePath(base + QStringLiteral(".htm"));
}

TgvkPrintDlg::TgvkPrintDlg(QWidget *parent) : TGvkForm(parent)
{
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  PnDefaults = new QWidget(this);
  PnDefaults->setObjectName(QStringLiteral("PnDefaults"));
  LPrintername = new QLabel(QStringLiteral("Druckername:"), PnDefaults);
  LPrintername->setObjectName(QStringLiteral("LPrintername"));
  CBPrinters = new TGvkComboBox(PnDefaults);
  CBPrinters->setObjectName(QStringLiteral("CBPrinters"));
  CBPrinters->SetStyle(TComboStyle::csDropDownList);
  CBPrinters->setToolTip(QStringLiteral("Anderer Drucker wählen"));
  LPrintername->setBuddy(CBPrinters);
  Label2 = new QLabel(QStringLiteral("Anzahl Exemplare:"), PnDefaults);
  Label2->setObjectName(QStringLiteral("Label2"));
  edtExemplare = new TGvkEdit(PnDefaults);
  edtExemplare->setObjectName(QStringLiteral("edtExemplare"));
  edtExemplare->SetEditType(TEditType::etInteger);
  edtExemplare->SetMinValue(1);
  edtExemplare->SetMaxValue(999);
  edtExemplare->SetText(QStringLiteral("1"));
  edtExemplare->setMaximumWidth(60);
  Label2->setBuddy(edtExemplare);
  btnSetup = new QPushButton(QStringLiteral("Eigenschaften"), PnDefaults);
  btnSetup->setObjectName(QStringLiteral("btnSetup"));
  btnOptions = new QPushButton(QStringLiteral("Optionen"), PnDefaults);
  btnOptions->setObjectName(QStringLiteral("btnOptions"));
  btnOptions->setToolTip(
      QStringLiteral("Ausrichtung, Schrift, Ränder, Spalten, Fusszeilen ändern"));
  auto *defaults = new QGridLayout(PnDefaults);
  defaults->addWidget(LPrintername, 0, 0);
  defaults->addWidget(CBPrinters, 0, 1, 1, 2);
  defaults->addWidget(btnSetup, 0, 3);
  defaults->addWidget(Label2, 1, 0);
  defaults->addWidget(edtExemplare, 1, 1);
  defaults->addWidget(btnOptions, 1, 3);
  defaults->setColumnStretch(2, 1);

  PnButtons = new QWidget(this);
  PnButtons->setObjectName(QStringLiteral("PnButtons"));
  btnPrint = new QPushButton(QStringLiteral("Drucken"), PnButtons);
  btnPrint->setObjectName(QStringLiteral("btnPrint"));
  btnPrint->setToolTip(QStringLiteral("Ausgabe auf Drucker starten"));
  btnPrint->setDefault(true);
  btnPreview = new QPushButton(QStringLiteral("Voransicht"), PnButtons);
  btnPreview->setObjectName(QStringLiteral("btnPreview"));
  btnPreview->setToolTip(QStringLiteral("Ausgabe auf Bildschirm starten"));
  btnHtml = new QPushButton(QStringLiteral("HTML-Datei"), PnButtons);
  btnHtml->setObjectName(QStringLiteral("btnHtml"));
  btnHtml->setToolTip(QStringLiteral("Ausgabe in Datei mit HTML-Format"));
  btnCancel = new QPushButton(QStringLiteral("Abbrechen"), PnButtons);
  btnCancel->setObjectName(QStringLiteral("btnCancel"));
  auto *buttons = new QHBoxLayout(PnButtons);
  for (QPushButton *button : {btnPrint, btnPreview, btnHtml, btnCancel})
    buttons->addWidget(button);

  auto *layout = new QVBoxLayout(this);
  layout->addWidget(PnDefaults);
  layout->addWidget(PnButtons);
  resize(420, 130);

  FReport = new TGvkReport(this);
  FReport->Document.Name = QStringLiteral("Hoch75");

  connect(CBPrinters, &QComboBox::activated, this, &TgvkPrintDlg::CBPrintersClick);
  connect(btnSetup, &QPushButton::clicked, this, &TgvkPrintDlg::btnSetupClick);
  connect(btnOptions, &QPushButton::clicked, this, &TgvkPrintDlg::btnOptionsClick);
  connect(btnPrint, &QPushButton::clicked, this, &TgvkPrintDlg::btnPrintClick);
  connect(btnPreview, &QPushButton::clicked, this, &TgvkPrintDlg::btnPreviewClick);
  connect(btnHtml, &QPushButton::clicked, this, &TgvkPrintDlg::btnHtmlClick);
  connect(btnCancel, &QPushButton::clicked, this, &TgvkPrintDlg::reject);
  SetCancelButton(btnCancel);
  connect(FReport, &TGvkReport::OptionsChanged, this, &TgvkPrintDlg::ReportOptionsChanged);
  // The report dialog's class names its placement and its settings section.

  // FormCreate
  CBPrinters->SetItems(PrinterNames());
  // The system's current printer is selected first, so its name is the default for the stored one;
  // when the stored name leaves no selection, the current printer is chosen again.
  CBPrinters->SelectText(CurrentPrinterName());
  CBPrinters->SelectText(
      ReadSetting(SettingsFile(), Settings::Printer::Current, CBPrinters->currentText()));
  if (CBPrinters->ItemIndex() < 0)
    CBPrinters->SelectText(CurrentPrinterName());
  // Applies the selection to the printer and its paper and sets the buttons.
  CBPrintersClick();
  // The button texts set above are for HTML; only a test page report needs them replaced now, and
  // later changes come through OptionsChanged.
  if (FReport->Options().testFlag(TPrnDlgOption::pdCanTestPage))
    ReportOptionsChanged();
  edtExemplare->setFocus();
}

TgvkPrintDlg::~TgvkPrintDlg() = default;

void TgvkPrintDlg::ReportOptionsChanged()
{
  const bool testPage = FReport->Options().testFlag(TPrnDlgOption::pdCanTestPage);
  const TLanguage &language = GetLanguage();
  btnHtml->setText(language.GetText(testPage ? TextG::TestPageButton : TextG::HtmlButton));
  btnHtml->setToolTip(language.GetText(testPage ? TextG::TestPageHint : TextG::SaveAsHtml));
  UpdateButtons();
}

void TgvkPrintDlg::showEvent(QShowEvent *event)
{
  // Settings load at the first show only, so IniVarSection and IniVarID set on the report after
  // construction are in place, and later shows keep what the user changed.
  if (!FShownOnce) {
    FShownOnce = true;
    FormShow();
  }
  TGvkForm::showEvent(event);
}

void TgvkPrintDlg::FormShow()
{
  if (FReport->IniVarSection.isEmpty())
    FReport->IniVarSection = FormSection(*this);
  LoadSettings();
}

void TgvkPrintDlg::LoadSettings()
{
  FReport->Document.LoadSettings(FReport->IniVarSection);
  if (FReport->IniVarID > 0)
    LoadControls(SettingsFile(), FReport->IniVarSection, FReport->IniVarID);
}

void TgvkPrintDlg::SaveSettings()
{
  WriteSetting(SettingsFile(), Settings::Printer::Current, CBPrinters->currentText());
  if (FReport->IniVarID > 0) {
    // The section LoadSettings reads, also before the dialog was first shown.
    const QString section =
        FReport->IniVarSection.isEmpty() ? FormSection(*this) : FReport->IniVarSection;
    SaveControls(SettingsFile(), section, FReport->IniVarID);
  }
}

void TgvkPrintDlg::UpdateButtons()
{
  const TPrnDlgOptions options = FReport->Options();
  // Printing and preview need a selected printer; HTML or a test page depends on the report's
  // options alone.
  const bool printer = CBPrinters->ItemIndex() >= 0;
  btnPrint->setEnabled(printer);
  btnPreview->setEnabled(options.testFlag(TPrnDlgOption::pdCanPreview) && printer);
  btnHtml->setEnabled(options.testFlag(TPrnDlgOption::pdCanHTML) ||
                      options.testFlag(TPrnDlgOption::pdCanTestPage));
}

void TgvkPrintDlg::SelectCurrentPrinter()
{
  CBPrinters->SelectText(CurrentPrinterName());
}

void TgvkPrintDlg::CBPrintersClick()
{
  // A printer that cannot be selected puts the box back to the current one; the paper is read
  // again for whichever printer is now current.
  if (!SelectPrinter(CBPrinters->currentText()))
    SelectCurrentPrinter();
  FReport->Document.DetectPaper();
  UpdateButtons();
}

void TgvkPrintDlg::btnSetupClick()
{
  // The page setup edits the current printer itself; the paper is read again whether it was
  // accepted or not.
  QPageSetupDialog dialog(&CurrentPrinter(), this);
  dialog.exec();
  FReport->Document.DetectPaper();
  edtExemplare->setFocus();
  UpdateButtons();
}

void TgvkPrintDlg::btnOptionsClick()
{
  TgvkPrintSetupDlg setup(this);
  setup.Setup(FReport->Document, FReport->Options().testFlag(TPrnDlgOption::pdCanHTML));
  // The setup dialog edits the document directly: Cancel undoes it from the settings.
  if (RunModalForm(setup) == mrOk)
    FReport->Document.SaveSettings(FReport->IniVarSection);
  else
    FReport->Document.LoadSettings(FReport->IniVarSection);
  SelectCurrentPrinter();
  edtExemplare->setFocus();
  UpdateButtons();
}

bool TgvkPrintDlg::ChoosePdfFile()
{
  // Only the PDF printer needs a file; true lets the print go on, false means the user cancelled
  // the file choice.
  if (!IsPdfPrinterCurrent())
    return true;
  const TLanguage &language = GetLanguage();
  const QString folder = OutputStartFolder(Settings::Printer::PdfFolder, FMeetFolder);
  QString picked = AskSaveFileName(language.GetText(TextG::PdfFile), folder,
                                   PlatformFileFilter(language.GetText(TextG::PdfFileFilter)));
  if (picked.isEmpty())
    return false;
  // A suffix is added only when the name has none: "report" becomes "report.pdf", "report.txt"
  // stays.
  if (QFileInfo(picked).suffix().isEmpty())
    picked += QStringLiteral(".pdf");
  WriteSetting(SettingsFile(), Settings::Printer::PdfFolder, QFileInfo(picked).absolutePath());
  CurrentPrinter().setOutputFileName(picked);
  return true;
}

void TgvkPrintDlg::btnPrintClick()
{
  RunPrint(false);
}

// Returns true only when the output was printed and the dialog closed; a test page prints and
// returns false with the dialog left up.
bool TgvkPrintDlg::RunPrint(bool testPage)
{
  // Leaving the copies edit applies its range; a value it still refuses keeps the focus.
  btnPrint->setFocus();
  const int copies = edtExemplare->AsInteger();
  if (copies < 1) {
    edtExemplare->setFocus();
    return false;
  }
  // Settings are saved before the PDF file and queue checks, so they keep the user's values even
  // when the print goes no further.
  SaveSettings();
  UpdateButtons();
  if (!ChoosePdfFile() || !QueueTakesJob())
    return false;
  FReport->Copies = copies;
  // The optional tests for a value: only a job that ended in an error stops here, and its message
  // is already shown.
  if (!RunJob(
          [this, testPage](TGvkStatusDlg &status) { PrintReport(*FReport, &status, testPage); }))
    return false;
  if (IsPdfPrinterCurrent())
    Q_EMIT OutputWritten(CurrentPrinter().outputFileName());
  if (testPage) {
    ShowAgain();
    return false;
  }
  CloseAfterOutput();
  return true;
}

bool TgvkPrintDlg::QueueTakesJob()
{
  if (IsPdfPrinterCurrent())
    return true;
  const QString name = CurrentPrinterName();
  const TQueueState state = QueueState(name);
  // A dash takes the place of an empty reason in both messages.
  const QString reason = state.Reason.isEmpty() ? QStringLiteral("-") : state.Reason;
  // A queue that refuses jobs ends the print; a stopped one only asks whether to queue the job
  // anyway.
  if (!state.Accepting) {
    ShowErrorMessage(FillText(GetLanguage().GetText(TextG::PrinterRefusesJobs), {name, reason}));
    ShowAgain();
    return false;
  }
  if (state.Stopped &&
      !AskYesNo(FillText(GetLanguage().GetText(TextG::PrinterStopped), {name, reason}))) {
    ShowAgain();
    return false;
  }
  return true;
}

std::optional<bool> TgvkPrintDlg::RunJob(const std::function<void(TGvkStatusDlg &)> &job)
{
  // These run from the buttons' slots, where no exception may pass: a failed job is shown
  // here and the dialog comes back for another try.
  try {
    // Gives the job's result on success; nullopt below means an error was caught and shown.
    return RunWithStatus(this, StatusLines, false, true, job);
  } catch (const EGvkError &error) {
    ShowAgain();
    ShowErrorMessage(error.Message());
  } catch (const std::exception &error) {
    ShowAgain();
    ShowErrorMessage(QString::fromLocal8Bit(error.what()));
  }
  return std::nullopt;
}

// The dialog stays shown under the preview and the job's status: hiding a dialog ends its
// modal loop, and it could not come back for another try.
void TgvkPrintDlg::ShowAgain()
{
  activateWindow();
  edtExemplare->setFocus();
}

void TgvkPrintDlg::CloseAfterOutput()
{
  done(mrOk);
  QWidget *owner = parentWidget();
  if (owner && !owner->isVisible())
    owner->show();
}

void TgvkPrintDlg::btnPreviewClick()
{
  SaveSettings();
  const std::optional<bool> completed =
      RunJob([this](TGvkStatusDlg &status) { FReport->Preview(&status); });
  // No value: the error was shown; false: the preview was not made and the dialog comes back;
  // true: the pages are shown.
  if (!completed)
    return;
  if (!*completed) {
    ShowAgain();
    return;
  }
  // The preview lives in its own block so it is gone before a print from it runs.
  int result = mrCancel;
  {
    TgvkPreviewDlg preview(this);
    preview.SetPages(&FReport->Pages());
    preview.setWindowTitle(preview.windowTitle() + windowTitle());
    // A restored window keeps its saved zoom; a first preview fits the page to the window.
    if (preview.PlacementRestored())
      preview.RestoreZoom();
    else
      preview.FitWindow();
    result = RunModalForm(preview);
  }
  // mrOk from the preview asks for a print; the dialog closes only if that print is possible and
  // succeeds, otherwise it comes back.
  if (result != mrOk || !btnPrint->isEnabled() || !RunPrint(false))
    ShowAgain();
}

void TgvkPrintDlg::btnHtmlClick()
{
  SaveSettings();
  // Reports with a test page use this button for it, not for HTML.
  if (FReport->Options().testFlag(TPrnDlgOption::pdCanTestPage)) {
    RunPrint(true);
    return;
  }
  const TLanguage &language = GetLanguage();
  const QString folder = OutputStartFolder(Settings::Printer::HtmlFolder, FMeetFolder);
  const QString picked =
      AskSaveFileName(language.GetText(TextG::SaveAsHtml), folder,
                      PlatformFileFilter(language.GetText(TextG::HtmlFileFilter)));
  if (picked.isEmpty())
    return;
  WriteSetting(SettingsFile(), Settings::Printer::HtmlFolder, QFileInfo(picked).absolutePath());
  // The question names the .htm file actually written, not the name picked: picking "list.html"
  // checks "list.htm".
  const QString target = HtmlTargetName(picked);
  if (QFileInfo::exists(target) &&
      !AskYesNo(FillText(language.GetText(TextG::ReplaceFile), {target})))
    return;
  FReport->HtmlFileName = target;
  // Only a caught error, already shown, stops here; the dialog then stays up.
  const bool written =
      RunJob([this](TGvkStatusDlg &status) { WriteReportHtml(*FReport, &status); }).has_value();
  if (!written)
    return;
  Q_EMIT OutputWritten(target);
  CloseAfterOutput();
}
