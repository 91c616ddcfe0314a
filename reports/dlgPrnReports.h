#pragma once
// The print dialogs of the two meet reports: "Meldungen drucken" (the entries report) and
// "Programm drucken" (the event programme, with its two check boxes).
#include "reports/engine/meetReports.h"
#include "reports/gvkPrintDialog.h"

class TGvkCheckBox;
class TGvkRadioGroup;

class TdlgPrnEntries : public TgvkPrintDlg
{
  Q_OBJECT

public:
  TdlgPrnEntries(const TMeetReportSource &source, QWidget *parent = nullptr);

  // All clubs (0) or the selected club alone (1); stored with the report's settings.
  TGvkRadioGroup *Clubs() const { return rgClubs; }

private:
  TEntriesReport FEntries;
  TGvkRadioGroup *rgClubs = nullptr;
};

class TdlgPrnEvents : public TgvkPrintDlg
{
  Q_OBJECT

public:
  TdlgPrnEvents(const TMeetReportSource &source, QWidget *parent = nullptr);

  TGvkCheckBox *DoFinals() const { return chkDoFinals; }
  TGvkCheckBox *DoCatDetails() const { return chkDoCatDetails; }

private:
  TEventsReport FEvents;
  TGvkCheckBox *chkDoFinals = nullptr;
  TGvkCheckBox *chkDoCatDetails = nullptr;
};
