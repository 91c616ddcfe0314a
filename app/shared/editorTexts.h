#pragma once
// Display texts of clubs, persons, competitions and relays that every window of the editor
// shows, and the order of persons, which is also the order in the saved file.
#include "format/aqnElements.h"
#include "format/meetTexts.h"

#include <QCollator>
#include <QString>
#include <QStringList>
#include <QVariantList>

// The file dialogs' filter for Aquon files (plain and zipped), then all files.
QString AquonFileFilter();
// NAME + ",  " + CODE.
QString ClubText(const TAqnAbstractObject &club);
// The collation of names, without regard to case: the system locale's, or the screen
// language's where the system locale is C or POSIX.
const QCollator &NameCollator();
// Name collation without regard to case: surname then first name, or first name then
// surname when the display shows the first name first.
int ComparePersons(const TAqnAbstractElement *a, const TAqnAbstractElement *b,
                   const TNameDisplay &display);
// Sorts the members of a PERSONS collection in place, in the order the display shows names.
void SortPersons(TAqnAbstractObject &persons, const TNameDisplay &display);
// PersonText with birth of every PERSON member, in collection order.
QStringList PersonTexts(const TAqnAbstractObject &persons, const TNameDisplay &display);

// The number of ENTRY elements under the person's ENTRIES.
int EntryCount(const TAqnAbstractObject &person);
// "( n )" with that number, "( - )" for none.
QString EntryCountText(const TAqnAbstractObject &person);
QString EntryCountText(int count);
// The relay summary of a club (relay count and entry count); empty without a club.
QString RelayInfoText(const TAqnAbstractObject *club);
// The "index=text" pick lines whose text equals no row, compared without regard to case.
QStringList WithoutShownRows(const QStringList &pickLines, const QStringList &rows);
