#pragma once
// TGvkFErrorSend offers the error file of an earlier crash for sending to the program's
// developers: the user sees the report exactly as it will be sent, may add an address and
// remarks, and sends it, deletes it unsent, or keeps it for the next start.
#include "foundation/widgets/gvkForm.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class TGvkFErrorSend : public TGvkForm
{
  Q_OBJECT

public:
  explicit TGvkFErrorSend(const QString &errorFile, QWidget *parent = nullptr);
  ~TGvkFErrorSend() override;

  QLineEdit *EmailEdit() const { return EEmail; }
  QPlainTextEdit *RemarksMemo() const { return MemRemarks; }
  QPlainTextEdit *ReportView() const { return MemReport; }
  QPushButton *SendButton() const { return BSend; }
  QPushButton *DeleteButton() const { return BDelete; }
  QPushButton *CancelButton() const { return BCancel; }
  // The remarks as sent: their lines joined with CR LF, blank lines left out.
  QString Remarks() const;
  // What the server answered to the report.
  const QString &Answer() const { return FAnswer; }

private:
  void BSendClick();
  void BDeleteClick();

  QString FErrorFile;
  QByteArray FReport;         // what the form shows and sends
  qint64 FFileSizeAtShow = 0; // the error file's size when it was read
  QString FAnswer;
  // Children of the form.
  QLineEdit *EEmail = nullptr;
  QPlainTextEdit *MemRemarks = nullptr;
  QPlainTextEdit *MemReport = nullptr;
  QPushButton *BSend = nullptr;
  QPushButton *BDelete = nullptr;
  QPushButton *BCancel = nullptr;
};

// At start: when the error file exists, shows the form for it.
void OfferErrorReport(QWidget *parent);
