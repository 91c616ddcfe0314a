#pragma once
// The program's side of the update service: the status dialog as a transfer's display, the
// update check of the system information dialog, and the verified update that the updater
// applies once the program has ended.
#include "platform/gvkHTTP.h"

#include <QByteArray>
#include <QString>
#include <optional>

class QWidget;
class TGvkStatusDlg;

// Line 0 of the status dialog shows the work, line 1 the bytes moved; the dialog's abort
// button stops the transfer.
class TStatusTransferProgress : public TGvkTransferProgress
{
public:
  explicit TStatusTransferProgress(TGvkStatusDlg &status) : FStatus(status) {}
  void TransferStarted(const QString &work, qint64 expected) override;
  bool TransferProgress(bool sending, qint64 done, qint64 expected) override;
  void TransferEnded(bool sending) override;

private:
  TGvkStatusDlg &FStatus;
};

// A downloaded package whose digest matched the signed update information.
struct TPreparedUpdate
{
  QString Package;
  QByteArray Sha256;
};

// Runs the update check in a status dialog over owner and tells the outcome. True when an
// update was prepared: the program should end, so that the updater can apply it.
bool RunUpdateCheck(QWidget *owner);
const std::optional<TPreparedUpdate> &PreparedUpdate();
// After the program's last window: starts quillet-updater on the prepared update, if any,
// which waits for this process to end, applies the update and starts the program again.
// False when the updater could not be started (the package stays in the cache folder).
bool StartPreparedUpdate();
// At start: why the last update could not be applied, when the updater said so (once).
void ShowUpdaterOutcome();
// The program's own folder can take the update (a copy that was unpacked, not installed by
// the system's package manager).
bool ProgramFolderTakesUpdates();
