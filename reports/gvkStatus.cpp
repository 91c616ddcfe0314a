/*
 * A modal status dialog that runs a job inside its own event loop. RunWithStatus builds the
 * dialog, hands it the job and starts the single-shot timer before exec. When the timer fires,
 * StartingTimerTimer runs the job, keeps any exception and closes the dialog. While the job runs,
 * Escape and the window manager's close become the abort question; the job sees the answer through
 * Aborted, which handles pending events first. After exec the caller reads the error and the abort
 * flag, destroys the dialog, which brings the earlier active window to the front again, and then
 * rethrows the error.
 */
#include "reports/gvkStatus.h"

#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkDialogs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int DialogWidth = 320;
constexpr int LineSpacing = 20;
constexpr int InfoTop = 12;

} // namespace

TGvkStatusDlg::TGvkStatusDlg(QWidget *owner, int lines, bool progressBar, bool abortButton)
    : TGvkForm(owner)
{
  setObjectName(QStringLiteral("GvkStatusDlg"));
  SetAutoSave(false);
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  setWindowTitle(ApplicationTitle());
  // Remembered so the destructor can hand the focus back; the QPointer becomes null if that window
  // is destroyed.
  FActiveBefore = QApplication::activeWindow();

  // For example, 5 becomes 3 and 0 becomes 1.
  lines = std::clamp(lines, 1, MaxLines);
  // For example, 2 lines with bar and button give 2*20+90+50 = 180 pixels.
  const int height = lines * LineSpacing + (progressBar ? 90 : 57) + (abortButton ? 50 : 0);
  setFixedSize(DialogWidth, height);

  QLabel **labels[] = {&lblInfo0, &lblInfo1, &lblInfo2};
  // All three labels exist, so InfoLabel and SetInfo also work for hidden lines; only the first
  // lines are shown.
  for (int i = 0; i < MaxLines; ++i) {
    auto *label = new QLabel(this);
    label->setObjectName(QStringLiteral("lblInfo%1").arg(i));
    label->setAlignment(Qt::AlignCenter);
    label->setGeometry(8, InfoTop + i * LineSpacing, DialogWidth - 16, LineSpacing);
    label->setVisible(i < lines);
    *labels[i] = label;
  }

  PrbStand = new QProgressBar(this);
  PrbStand->setObjectName(QStringLiteral("PrbStand"));
  PrbStand->setRange(0, 100);
  PrbStand->setValue(0);
  // The bar sits just below the last shown line.
  PrbStand->setGeometry(16, lines * LineSpacing + 30, DialogWidth - 32, 18);
  PrbStand->setVisible(progressBar);

  btnAbort = new QPushButton(QStringLiteral("Abbrechen"), this);
  btnAbort->setObjectName(QStringLiteral("btnAbort"));
  // The button's top is height-45; for a height of 180 that is 135.
  btnAbort->setGeometry((DialogWidth - 90) / 2, height - 70 + 25, 90, 27);
  btnAbort->setVisible(abortButton);
  btnAbort->setAutoDefault(false);
  SetCancelButton(btnAbort);
  connect(btnAbort, &QPushButton::clicked, this, &TGvkStatusDlg::btnAbortClick);

  FStartingTimer = new QTimer(this);
  FStartingTimer->setObjectName(QStringLiteral("StartingTimer"));
  FStartingTimer->setSingleShot(true);
  FStartingTimer->setInterval(StartDelayMs);
  connect(FStartingTimer, &QTimer::timeout, this, &TGvkStatusDlg::StartingTimerTimer);

  FormLoaded();
  setWindowTitle(ApplicationTitle());
}

TGvkStatusDlg::~TGvkStatusDlg()
{
  // Falls back to the owner when the remembered window is gone or hidden.
  QWidget *front =
      FActiveBefore && FActiveBefore->isVisible() ? FActiveBefore.data() : parentWidget();
  if (front) {
    front->window()->raise();
    front->window()->activateWindow();
  }
}

QLabel *TGvkStatusDlg::InfoLabel(int line) const
{
  switch (line) {
  case 0:
    return lblInfo0;
  case 1:
    return lblInfo1;
  case 2:
    return lblInfo2;
  default:
    return nullptr;
  }
}

void TGvkStatusDlg::SetInfo(int line, const QString &text)
{
  if (QLabel *label = InfoLabel(line)) {
    label->setText(text);
    // An immediate repaint, because the job holds the event loop and a queued update would wait
    // for the next poll.
    if (isVisible())
      repaint();
  }
}

QString TGvkStatusDlg::GetInfo(int line) const
{
  const QLabel *label = InfoLabel(line);
  return label ? label->text() : QString();
}

bool TGvkStatusDlg::Aborted()
{
  QCoreApplication::processEvents();
  return FAborted;
}

void TGvkStatusDlg::btnAbortClick()
{
  // The question runs its own loop, in which the job's polls could click again.
  if (FAborted || FAsking)
    return;
  FAsking = true;
  // Answering No leaves FAborted false, so the job goes on.
  FAborted = AskYesNo(GetLanguage().GetText(TextG::AskStopJob));
  FAsking = false;
}

void TGvkStatusDlg::reject()
{
  // Escape or the window manager: the job decides when the dialog closes.
  if (FRunning)
    btnAbortClick();
  else if (!FStartingTimer->isActive())
    TGvkForm::reject();
}

void TGvkStatusDlg::closeEvent(QCloseEvent *event)
{
  // The dialog cannot close while the job is about to start or is running.
  if (FRunning || FStartingTimer->isActive()) {
    event->ignore();
    return;
  }
  TGvkForm::closeEvent(event);
}

void TGvkStatusDlg::StartingTimerTimer()
{
  FStartingTimer->stop();
  FRunning = true;
  try {
    if (FJob)
      FJob(*this);
  } catch (...) {
    // The exception is kept rather than thrown through Qt's event loop; RunWithStatus rethrows it
    // after exec returns.
    FError = std::current_exception();
  }
  FRunning = false;
  // Closes with mrOk even after an abort or an error; callers read IsAborted and Error instead.
  done(mrOk);
}

bool RunWithStatus(QWidget *owner, int lines, bool progressBar, bool abortButton,
                   const TGvkStatusDlg::TJob &job)
{
  auto dialog = std::make_unique<TGvkStatusDlg>(owner, lines, progressBar, abortButton);
  dialog->SetJob(job);
  dialog->StartingTimer()->start();
  dialog->exec();
  const std::exception_ptr error = dialog->Error();
  const bool aborted = dialog->IsAborted();
  // Destroyed before the rethrow, so the earlier window is back in front when the caller sees the
  // error.
  dialog.reset();
  if (error)
    std::rethrow_exception(error);
  // An error takes precedence over an abort; it is rethrown, not reported as false.
  return !aborted;
}
