#pragma once
// The two reports of a meet: the entries report (clubs with their contact lines, persons with
// their entries, relays with their legs, the totals) and the event programme report (periods,
// events, age groups with their qualifying times and fees). Each fills the handlers of a
// TGvkReport; the print dialogs and the command line run them alike.
#include "format/eventProgramme.h"
#include "format/meetTexts.h"
#include "reports/engine/gvkPrint.h"

#include <QHash>
#include <QString>

#include <utility>
#include <vector>

class TAqnAbstractObject;
class TAquon;

// What a report prints of the open meet: what the main window shows of it.
struct TMeetReportSource
{
  const TAquon *Document = nullptr;
  QString CompetitionText;                          // the competition list's selected line
  const TAqnAbstractObject *Clubs = nullptr;        // the CLUBS of the competition reported
  const TAqnAbstractObject *SelectedClub = nullptr; // one of them; null when none is chosen
  int Competition = -1; // the number of that competition in the document
  TNameDisplay NameDisplay; // as the main window shows names

  // The values of a competition of the document, with the club selected (the first club
  // when none is given), as the main window and the command line print them.
  static TMeetReportSource OfDocument(const TAquon &document, const TAqnObject &competition,
                                      const TNameDisplay &display,
                                      const TAqnObject *selectedClub = nullptr);
};

struct TEntriesReportOptions
{
  bool SelectedClubOnly = false; // only the source's selected club, when it has one
};

class TEntriesReport
{
public:
  explicit TEntriesReport(TMeetReportSource source) : FSource(std::move(source)) {}

  // Assigns the report's handlers; the report must not run after this object is gone.
  void Attach(TGvkReport &report);

  void ReportInitReport(TGvkReport &report);
  void ReportOneExemplar(TGvkReport &report);
  // A page that continues a club starts with its name and the heads of the block it is in.
  void ReportPageHead(TGvkReport &report);

  // Read while the report runs; the dialog sets them as a run starts.
  TEntriesReportOptions Options;

private:
  // Which part of a club is being printed, for the heads of a continuation page.
  enum class TBlock
  {
    None,
    Persons,
    Relays
  };
  // The clubs this run prints: all, or the selected one alone.
  std::vector<const TAqnObject *> PrintedClubs() const;
  void PrintTotals(TGvkReport &report, const std::vector<const TAqnObject *> &clubs);
  void PrintClub(TGvkReport &report, const TAqnAbstractObject &club, bool ruleAfter);
  void PrintContact(TGvkReport &report, const TAqnAbstractObject &contact);
  void PrintBlockHeads(TGvkReport &report, TBlock block);
  void PrintPersons(TGvkReport &report, const TAqnAbstractObject &persons);
  void PrintRelays(TGvkReport &report, const TAqnAbstractObject &relays);
  void PrintRelayEntry(TGvkReport &report, const TAqnAbstractObject &relay,
                       const TAqnAbstractObject &entry, const QString &ageRange, bool first);
  // The event's name without age group; empty without an event. Made once per event and
  // run: a meet's few events carry hundreds of thousands of entries.
  QString EventNameOf(const TAqnObject *event);

  TMeetReportSource FSource;
  QHash<const TAqnObject *, QString> FEventNames;
  const TAqnAbstractObject *FClub = nullptr; // the club whose persons or relays are printing
  TBlock FBlock = TBlock::None;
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
    QString Number, Name, Ages, AgeName, ShortCourse, LongCourse, Fee;
    // The age group as the event tree shows it: its years, then its name.
    QString AgeGroup() const
    {
      return AgeName.isEmpty() ? Ages : Ages + QStringLiteral(", ") + AgeName;
    }
    QStringList Cells(const QString &ageGroup, bool withEvent) const
    {
      if (!withEvent)
        return {QString(), QString(), ageGroup, ShortCourse, LongCourse};
      return {Number, Name, ageGroup, ShortCourse, LongCourse, Fee};
    }
  };
  static void CatValues(TRow &row, const TAqnAbstractObject &cat, int periodYear);
  void PrintHeader(TGvkReport &report) const;
  // A row; an age group whose name does not fit beside its years has the name on a line of its
  // own below them, rather than cut. withEvent prints number, name and fee.
  static void PrintRow(TGvkReport &report, const TRow &row, bool withEvent);
  // Every page's column heads; a page that continues a period names it again.
  void ReportPageHead(TGvkReport &report) const;

  TMeetReportSource FSource;
  std::vector<TProgrammeNode> FNodes; // the programme of the run, in display order
  QString FPeriodText;                // the period being printed; empty before its head
};

// The head lists that both reports start with: the product name, the title and the
// competition on the first page, title and competition on the following ones.
void SetMeetReportHeads(TGvkReport &report, const QString &title, const QString &competition);
