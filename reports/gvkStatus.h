#pragma once
// The status dialog of a long job (printing, preview, HTML export): up to three info lines,
// an optional progress bar and an optional abort button. The job starts from a 100 ms timer,
// so the dialog is painted before it, and runs inside the dialog's modal loop; it polls
// Aborted, which lets the user interface handle pending input (the abort button, repainting).
#include "foundation/widgets/gvkForm.h"
#include "reports/engine/gvkPrint.h"

#include <QPointer>
#include <exception>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class TGvkStatusDlg : public TGvkForm, public TGvkRunStatus
{
  Q_OBJECT

public:
  using TJob = std::function<void(TGvkStatusDlg &status)>;
  static constexpr int MaxLines = 3;
  static constexpr int StartDelayMs = 100;

  // lines is cut to 1 .. 3.
  TGvkStatusDlg(QWidget *owner, int lines, bool progressBar, bool abortButton);
  ~TGvkStatusDlg() override;

  void SetJob(TJob job) { FJob = std::move(job); }
  // Sets an info line (0 .. 2) and repaints the dialog at once.
  void SetInfo(int line, const QString &text) override;
  QString GetInfo(int line) const;
  // Handles the pending input first, so a click on the abort button is seen.
  bool Aborted() override;
  bool IsAborted() const override { return FAborted; }
  void SetAborted(bool value) override { FAborted = value; }
  bool IsRunning() const { return FRunning; }

  QLabel *InfoLabel(int line) const;
  QProgressBar *ProgressBar() const { return PrbStand; }
  QPushButton *AbortButton() const { return btnAbort; }
  QTimer *StartingTimer() const { return FStartingTimer; }
  // The error that ended the job, if any.
  std::exception_ptr Error() const { return FError; }

  void btnAbortClick();

protected:
  void reject() override;
  void closeEvent(QCloseEvent *event) override;

private:
  void StartingTimerTimer();

  // Children of the form.
  QLabel *lblInfo0 = nullptr;
  QLabel *lblInfo1 = nullptr;
  QLabel *lblInfo2 = nullptr;
  QProgressBar *PrbStand = nullptr;
  QPushButton *btnAbort = nullptr;
  QTimer *FStartingTimer = nullptr;

  TJob FJob;
  bool FAborted = false;
  bool FRunning = false;
  bool FAsking = false;
  std::exception_ptr FError;
  QPointer<QWidget> FActiveBefore;
};

// Runs job inside a modal status dialog over owner; true when the job was neither aborted
// nor ended by an error. An error of the job is raised again here, after the dialog closed.
bool RunWithStatus(QWidget *owner, int lines, bool progressBar, bool abortButton,
                   const TGvkStatusDlg::TJob &job);
