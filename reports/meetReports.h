#pragma once
// The two reports of a meet: the entries report (clubs with their contact lines, persons with
// their entries, relays with their legs, the totals) and the event programme report (periods,
// events, age groups with their qualifying times and fees). Each fills the handlers of a
// TGvkReport; the print dialogs and the command line run them alike.
#include "format/eventProgramme.h"
#include "reports/gvkPrint.h"

#include <QHash>
#include <QString>

#include <utility>

class TAqnAbstractObject;
class TAquon;

// What a report prints of the open meet: what the main window shows of it.
struct TMeetReportSource
{
  const TAquon *Document = nullptr;
  QString CompetitionText;                   // the competition list's selected line
  const TAqnAbstractObject *Clubs = nullptr; // the CLUBS of the selected competition
  // The main window's totals labels, printed as they stand.
  QString IndividualEntries;
  QString RelayEntries;
  QString TotalFee;

  // The same values computed from a document whose competition is selected, as the main
  // window shows them; for output without the window.
  static TMeetReportSource OfDocument(const TAquon &document);
};

// The settings sections of the two reports' page documents and options.
inline const QString EntriesReportSection = QStringLiteral("TdlgPrnEntries");
inline const QString EventsReportSection = QStringLiteral("TdlgPrnEvents");

class TEntriesReport
{
public:
  explicit TEntriesReport(TMeetReportSource source) : FSource(std::move(source)) {}

  // Assigns the report's handlers; the report must not run after this object is gone.
  void Attach(TGvkReport &report);

  void ReportInitReport(TGvkReport &report);
  void ReportOneExemplar(TGvkReport &report);

private:
  void PrintClub(TGvkReport &report, const TAqnAbstractObject &club, bool ruleAfter);
  void PrintPersons(TGvkReport &report, const TAqnAbstractObject &persons);
  void PrintRelays(TGvkReport &report, const TAqnAbstractObject &relays);
  void PrintRelayEntry(TGvkReport &report, const TAqnAbstractObject &relay,
                       const TAqnAbstractObject &entry, const QString &ageRange, bool first);
  // The event's name without age group; empty without an event. Made once per event and
  // run: a meet's few events carry hundreds of thousands of entries.
  QString EventNameOf(const TAqnObject *event);

  TMeetReportSource FSource;
  QHash<const TAqnObject *, QString> FEventNames;
};

struct TEventsReportOptions
{
  bool DoFinals = false;     // events of every round, not only timed finals and heats
  bool DoCatDetails = false; // a line per age group with its qualifying times
};

class TEventsReport
{
public:
  explicit TEventsReport(TMeetReportSource source) : FSource(std::move(source)) {}

  void Attach(TGvkReport &report);

  void ReportInitReport(TGvkReport &report);
  void ReportOneExemplar(TGvkReport &report);

  // Read while the report runs; the dialog sets them from its boxes as a run starts.
  TEventsReportOptions Options;

private:
  // The texts of one printed row; number, name and fee stay for the event's age group lines.
  struct TRow
  {
    QString Number, Name, AgeGroup, ShortCourse, LongCourse, Fee;
    QStringList Cells() const { return {Number, Name, AgeGroup, ShortCourse, LongCourse, Fee}; }
  };
  static void CatValues(TRow &row, const TAqnAbstractObject &cat, int periodYear);
  void PrintHeader(TGvkReport &report) const;

  TMeetReportSource FSource;
  std::vector<TProgrammeNode> FNodes; // the programme of the run, in display order
};

// The head lists that both reports start with: the product name, the title and the
// competition on the first page, title and competition on the following ones.
void SetMeetReportHeads(TGvkReport &report, const QString &title, const QString &competition);
