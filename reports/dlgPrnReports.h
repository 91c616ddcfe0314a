#pragma once
// The print dialogs of the two meet reports: "Meldungen drucken" (the entries report) and
// "Programm drucken" (the event programme, with its two check boxes).
#include "reports/gvkPrintDialog.h"
#include "reports/meetReports.h"

class TGvkCheckBox;

class TdlgPrnEntries : public TgvkPrintDlg
{
  Q_OBJECT

public:
  TdlgPrnEntries(const TMeetReportSource &source, QWidget *parent = nullptr);

private:
  TEntriesReport FEntries;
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
