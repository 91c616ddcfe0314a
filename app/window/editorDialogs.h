#pragma once
// The dialogs that the main window's club, person, entry, relay and base data commands
// open. Each shows its dialog modally and returns 1 when the user accepted the data,
// otherwise 2; the caller then keeps or drops what it prepared for the dialog. Names are
// shown as the display says.
#include "format/meetTexts.h"

class TAquon;
class TAqnObject;
class TAqnCollection;
class TBaseData;

int EditClub(TAqnObject &club);
// In the open meet: the entries button when asked for, and the birth year checked against
// the competition's year.
int EditPerson(TAquon &document, TAqnObject &person, TAqnObject &club, bool showEntries,
               const TNameDisplay &display);
// Without a meet (the base data editor): no entries button, no competition year.
int EditPerson(TAqnObject &person, TAqnObject &club, bool showEntries, const TNameDisplay &display);
int EditEntries(TAquon &document, TAqnObject &person, const TNameDisplay &display,
                const TAqnObject *focusEvent = nullptr);
// relays: the club's RELAYS, a child of the club (its PERSONS supply the swimmers); the
// dialog shows the record firstRecord (one per relay entry, in collection order) first.
int EditRelays(TAquon &document, TAqnCollection &relays, const TNameDisplay &display,
               int firstRecord = 0);
int EditBaseData(TBaseData &baseData, const TNameDisplay &display);
