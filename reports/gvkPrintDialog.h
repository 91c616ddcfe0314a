#pragma once
// TgvkPrintDlg, the base form of every report dialog: it chooses the printer (the PDF file
// printer is always among them) and the number of copies, opens the page setup, and starts
// printing, the preview or the HTML export of its Report, each under the status dialog.
// A report dialog derives from it and assigns the Report's handlers.
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkForm.h"
#include "reports/engine/gvkPrint.h"

#include <functional>
#include <optional>

class TGvkStatusDlg;

class QLabel;
class QPushButton;
class TGvkComboBox;
class TGvkEdit;

// The HTML target for a picked file name: its extension becomes ".htm".
QString HtmlTargetName(const QString &picked);
// The folder in which the save dialog for a PDF or HTML file opens: the one stored
// (the user's last choice) while it exists, else the user's documents folder, else the meet's
// folder, else the home folder; never a folder of the program's own files (settings, base
// data), where an output file would sit among them.
QString OutputStartFolder(const TSetting<QLatin1StringView> &stored, const QString &meetFolder);

class TgvkPrintDlg : public TGvkForm
{
  Q_OBJECT

public:
  explicit TgvkPrintDlg(QWidget *parent = nullptr);
  ~TgvkPrintDlg() override;

  TGvkReport &Report() const { return *FReport; }
  // The folder of the open meet, offered for PDF and HTML files when the user has no
  // documents folder.
  void SetMeetFolder(const QString &folder) { FMeetFolder = folder; }

  virtual void LoadSettings();
  virtual void SaveSettings();
  void UpdateButtons();

  void CBPrintersClick();
  void btnSetupClick();
  void btnOptionsClick();
  void btnPrintClick();
  void btnPreviewClick();
  void btnHtmlClick();

  TGvkComboBox *Printers() const { return CBPrinters; }
  TGvkEdit *CopiesEdit() const { return edtExemplare; }
  QPushButton *PrintButton() const { return btnPrint; }
  QPushButton *PreviewButton() const { return btnPreview; }
  QPushButton *HtmlButton() const { return btnHtml; }
  QPushButton *OptionsButton() const { return btnOptions; }
  QPushButton *SetupButton() const { return btnSetup; }

Q_SIGNALS:
  // A PDF or HTML file was written completely, under this name.
  void OutputWritten(const QString &fileName);

protected:
  void showEvent(QShowEvent *event) override;

private:
  void FormShow();
  void ReportOptionsChanged();
  void SelectCurrentPrinter();
  // Asks for the PDF file when the PDF printer is current; false when the user cancelled.
  bool ChoosePdfFile();
  // Asks the print system whether the chosen queue takes the job; false (with the reason
  // shown) when it refuses jobs, or when it is stopped and the user does not want to wait.
  bool QueueTakesJob();
  // Prints and closes the dialog; false when nothing was printed or the dialog stays.
  bool RunPrint(bool testPage);
  // Shows the dialog again after an output that did not close it.
  // Runs an output job in the status dialog: completed or aborted, or none when it failed
  // (the error was shown and the dialog is back).
  std::optional<bool> RunJob(const std::function<void(TGvkStatusDlg &)> &job);
  void ShowAgain();
  void CloseAfterOutput();

  // Children of the form.
  QWidget *PnDefaults = nullptr;
  QLabel *LPrintername = nullptr;
  TGvkComboBox *CBPrinters = nullptr;
  QLabel *Label2 = nullptr;
  TGvkEdit *edtExemplare = nullptr;
  QPushButton *btnSetup = nullptr;
  QPushButton *btnOptions = nullptr;
  QWidget *PnButtons = nullptr;
  QPushButton *btnPrint = nullptr;
  QPushButton *btnPreview = nullptr;
  QPushButton *btnHtml = nullptr;
  QPushButton *btnCancel = nullptr;
  TGvkReport *FReport = nullptr;
  bool FShownOnce = false;
  QString FMeetFolder;
};
