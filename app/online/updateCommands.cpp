/*
 * Runs the update check inside a status dialog and keeps its result for the end of the program.
 * RunUpdateCheck forgets any earlier prepared update and runs CheckForUpdate through
 * RunWithStatus. There a TStatusTransferProgress shows the transfer on the dialog and passes on
 * its abort; the message gathered in a TCheckOutcome is shown afterwards. When the user accepts an
 * available update and it downloads, DownloadUpdate keeps the package and its SHA-256 in a
 * function-local static, but only when the program folder takes updates. StartPreparedUpdate hands
 * that to the updater, whose report ShowUpdaterOutcome shows once at the next start.
 */
#include "app/online/updateCommands.h"

#include "foundation/gvkLanguage.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkStrings.h"
#include "foundation/gvkVersion.h"
#include "foundation/widgets/gvkDialogs.h"
#include "platform/gvkUpdate.h"
#include "reports/gvkStatus.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace {

constexpr int BytesSentText = 114;
constexpr int BytesReceivedText = 122;
constexpr int DownloadCompleteText = 123;
constexpr int UploadCompleteText = 128;
constexpr int UnknownProgramText = 84;
constexpr int UpToDateText = 129;
constexpr int UpdateQuestionText = 130;
constexpr int UpdatePreparedText = 131;
constexpr int FileMissingText = 140;
constexpr int InstalledCopyText = 112;
constexpr int CheckFailedText = 113;

// Text number of the language's group 'G'.
QString G(int number)
{
  return GetLanguage().GetText('G', number);
}

// A function-local static: made on first use and kept after the dialog closes, so
// StartPreparedUpdate still finds it.
std::optional<TPreparedUpdate> &Prepared()
{
  static std::optional<TPreparedUpdate> prepared;
  return prepared;
}

QString UpdaterReportPath()
{
  // Not made here: the start looks for a report on every run.
  return QDir(UpdateCacheFolderPath()).filePath(QStringLiteral("update-result.txt"));
}

QString UpdaterPath()
{
  // The updater is looked for in the program's own folder.
  return QDir(ProgramDir()).filePath(QStringLiteral("quillet-updater"));
}

// The outcome of the check job: the message to show and whether an update is ready.
struct TCheckOutcome
{
  QString Message;
  bool Failed = false; // shown with the warning icon
  bool Prepared = false;
};

void DownloadUpdate(TGvkUpdateService &service, TGvkHTTP &http, const TUpdateCheck &check,
                    TCheckOutcome &outcome)
{
  QString package;
  QString reason;
  // A download the user aborted leaves Message empty, so RunUpdateCheck shows nothing.
  if (!service.DownloadPackage(http, check, &package, &reason)) {
    if (!http.WasAborted()) {
      outcome.Message =
          QStringLiteral("%1 (%2)\n%3").arg(G(FileMissingText), PackageFileName(), reason);
      outcome.Failed = true;
    }
    return;
  }
  // The package is downloaded but not prepared: the message names the newest version, the package
  // path and the program folder in native separators, and Prepared stays false.
  if (!ProgramFolderTakesUpdates()) {
    outcome.Message = FormatLanguageText(
        GetLanguage().GetText('E', InstalledCopyText),
        {check.Newest, QDir::toNativeSeparators(package), QDir::toNativeSeparators(ProgramDir())});
    return;
  }
  Prepared() = TPreparedUpdate{package, check.PackageSha256};
  outcome.Message = G(UpdatePreparedText);
  outcome.Prepared = true;
}

void CheckForUpdate(TGvkStatusDlg &status, TCheckOutcome &outcome)
{
  TStatusTransferProgress progress(status);
  TGvkHTTP http(&progress);
  TGvkUpdateService service(UpdateBaseUrl(), UpdatePublicKey());
  // The version sent is derived from the program's file version.
  const TUpdateCheck check = service.Check(http, VersionFromFileVersion(ProgramFileVersion()));
  // After an abort the outcome stays empty and nothing is shown.
  if (http.WasAborted())
    return;
  switch (check.State) {
  case TUpdateState::NoAnswer:
  case TUpdateState::BadAnswer:
    outcome.Message =
        FormatLanguageText(GetLanguage().GetText('E', CheckFailedText), {check.Reason});
    outcome.Failed = true;
    break;
  case TUpdateState::UnknownProgram:
    outcome.Message = G(UnknownProgramText);
    break;
  case TUpdateState::UpToDate:
    outcome.Message = G(UpToDateText);
    break;
  case TUpdateState::UpdateAvailable:
    // The package is only downloaded after the user answers yes; a no leaves the outcome empty.
    if (AskYesNo(
            QStringLiteral("I ACCEPT THE TERMS AND CONDITIONS OF THE SOFTWARE AGREEMENT.\n\n") +
            G(UpdateQuestionText)))
      DownloadUpdate(service, http, check, outcome);
    break;
  }
}

} // namespace

void TStatusTransferProgress::TransferStarted(const QString &work, qint64 /*expected*/)
{
  FStatus.SetInfo(0, work);
  FStatus.SetInfo(1, QString());
}

bool TStatusTransferProgress::TransferProgress(bool sending, qint64 done, qint64 expected)
{
  FStatus.SetInfo(
      1, FormatLanguageText(G(sending ? BytesSentText : BytesReceivedText), {done, expected}));
  // False once the dialog's abort was pressed, which stops the transfer.
  return !FStatus.Aborted();
}

void TStatusTransferProgress::TransferEnded(bool sending)
{
  FStatus.SetInfo(1, G(sending ? UploadCompleteText : DownloadCompleteText));
}

bool RunUpdateCheck(QWidget *owner)
{
  // A new check replaces what an earlier one prepared.
  Prepared().reset();
  TCheckOutcome outcome;
  // With finished false nothing is shown and nothing counts as prepared.
  const bool finished = RunWithStatus(owner, 2, false, true, [&outcome](TGvkStatusDlg &status) {
    CheckForUpdate(status, outcome);
  });
  if (finished && !outcome.Message.isEmpty())
    ShowMessageBox(outcome.Message, outcome.Failed);
  // An update counts only when the dialog finished and the download was prepared.
  return finished && outcome.Prepared;
}

const std::optional<TPreparedUpdate> &PreparedUpdate()
{
  return Prepared();
}

bool ProgramFolderTakesUpdates()
{
  const QFileInfo folder(ProgramDir());
  // Both are needed: a folder the updater can write and an executable updater in it.
  return folder.isWritable() && QFileInfo(UpdaterPath()).isExecutable();
}

bool StartPreparedUpdate()
{
  if (!Prepared())
    return false;
  // The updater waits for this process id, checks the archive against the digest in hex (32 bytes
  // give 64 characters), unpacks into the program folder, starts the program by its file name and
  // writes its report.
  const QStringList arguments{
      QStringLiteral("--wait"),    QString::number(QCoreApplication::applicationPid()),
      QStringLiteral("--archive"), Prepared()->Package,
      QStringLiteral("--sha256"),  QString::fromLatin1(Prepared()->Sha256.toHex()),
      QStringLiteral("--target"),  ProgramDir(),
      QStringLiteral("--start"),   QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
      QStringLiteral("--report"),  UpdaterReportPath()};
  // True only when the updater process could be started.
  return QProcess::startDetached(UpdaterPath(), arguments);
}

void ShowUpdaterOutcome()
{
  QFile report(UpdaterReportPath());
  if (!report.open(QIODevice::ReadOnly))
    return;
  // Reads at most 64 KiB; the report is removed after reading, so it is shown once. No report
  // means nothing is shown.
  const QString text = QString::fromUtf8(report.read(64 * 1024));
  report.close();
  report.remove();
  ShowMessageBox(text, true);
}
