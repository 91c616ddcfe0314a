#pragma once
// The event programme tree of the competition shown: periods, their events and the age
// groups with qualifying times and fees.
#include "format/eventProgramme.h"

#include <QIcon>
#include <QTreeWidget>
#include <functional>

struct TEventTreeIcons
{
  QIcon Period, Event, AgeGroup;
};

// Clears the tree and fills it from the competition of the document. Sorts each period's
// EVENTS by NUM in the document itself, so a save keeps that order.
void BuildEventTree(QTreeWidget &tree, const TAquon &document, TAqnObject &competition,
                    const TEventTreeIcons &icons, const TEventScanProgress &progress = {});
// The PERIOD, EVENT or CAT a node shows (valid while the document keeps it; rebuild or clear
// the tree before the tree of the document changes); null for a node not made here.
TAqnAbstractObject *EventTreeElement(const QTreeWidgetItem &item);
