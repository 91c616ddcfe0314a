#pragma once
// TGvkFSystemInfo: the program, the computer's memory and system, whether it is online, the
// check for a newer program version, and the desktop's own system information tool.
#include "foundation/widgets/gvkForm.h"

class QLabel;
class QPushButton;
class TGvkOnlineLabel;
struct TMemoryFacts;

// "Physical: total 15932 MB,  avail 9120 MB" and the swap line below it.
QString MemoryText(const TMemoryFacts &facts);

class TGvkFSystemInfo : public TGvkForm
{
  Q_OBJECT

public:
  explicit TGvkFSystemInfo(QWidget *parent = nullptr);
  ~TGvkFSystemInfo() override;

  QLabel *ApplicationLabel() const { return LApplication; }
  QLabel *MemoryLabel() const { return LMemory; }
  QLabel *OsVersionLabel() const { return LOsVersion; }
  TGvkOnlineLabel *OnlineLabel() const { return LOnline; }
  QPushButton *CheckUpdateButton() const { return BCheckUpdate; }
  QPushButton *DetailsButton() const { return BDetails; }
  QPushButton *CloseButton() const { return BClose; }
  const QString &SystemInfoTool() const { return FSystemInfoTool; }

private:
  void LOnlineOnlineChange();
  void BCheckUpdateClick();
  void BDetailsClick();

  // Children of the form.
  QLabel *LApplication = nullptr;
  QLabel *LMemory = nullptr;
  QLabel *LOsVersion = nullptr;
  TGvkOnlineLabel *LOnline = nullptr;
  QPushButton *BCheckUpdate = nullptr;
  QPushButton *BDetails = nullptr;
  QPushButton *BClose = nullptr;

  QString FSystemInfoTool;
};
