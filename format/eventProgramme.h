#pragma once
// The event programme of a competition as the main window's tree shows it and
// the programme report prints it: periods, their events and the age groups of events with
// more than one, each with its display text, in display order.
#include "format/aquon.h"

#include <QString>

#include <functional>
#include <vector>

struct TProgrammeNode
{
  int Level = 0;                 // 0 period, 1 event, 2 age group
  TAqnObject *Element = nullptr; // the PERIOD, EVENT or CAT shown (owned by the document)
  QString Text;
  int PeriodYear = 0; // the year the ages of the node's period are counted against
};

// Told the running number of events after each event, so a caller can show progress.
using TEventScanProgress = std::function<void(int eventsScanned)>;

// Periods and events by NUM ascending, age groups youngest first (open bounds at the ends), each
// kept in document order on a tie. Reads the document only.
std::vector<TProgrammeNode> EventProgramme(const TAquon &document, const TAqnObject &competition,
                                           const TEventScanProgress &progress = {});
// Sorts each period's EVENTS by NUM in the document itself, so a save keeps that order.
void SortProgrammeEvents(TAqnObject &competition);

// The ages of an age group in the period's year as text ("13 - 14 Jahre"); an open bound
// counts as 0 or 99 years.
QString CatAgeText(const TAqnAbstractObject &cat, int periodYear);

// The event's name, gender and round ("100m Freistil weiblich, Vorlauf"): the event line
// without its number.
QString EventTitle(const TAqnAbstractObject &event, const TAquon &document);

// Periods and events by NUM ascending, age groups youngest first (open bounds at the ends); 0 for
// elements of different tags.
int TrvEventsCompare(const TAqnAbstractObject &a, const TAqnAbstractObject &b);
