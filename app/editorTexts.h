#pragma once
// Display texts of clubs, persons, competitions and relays that every window of the editor
// shows, and the order of persons, which is also the order in the saved file.
#include "format/aqnElements.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

// Program-wide display choices, set by the main window from its settings; both false at start.
extern bool NameUpperCase;
extern bool FirstNameFirst;

// NAME + ",  " + CODE.
QString ClubText(const TAqnAbstractObject &club);
// Surname and first name in the chosen order; with the birth date (short format) or, when
// the person has none, the stored YOB after ", ".
QString PersonText(const TAqnAbstractObject &person, bool withBirth);
// Locale collation without regard to case: surname then first name, or first name then
// surname with FirstNameFirst. Fits TAqnAbstractObject::Sort.
int ComparePersons(const TAqnAbstractElement *a, const TAqnAbstractElement *b);
// Sorts the members of a PERSONS collection in place.
void SortPersons(TAqnAbstractObject &persons);
// PersonText with birth of every PERSON member, in collection order.
QStringList PersonTexts(const TAqnAbstractObject &persons);

// "NAME,  PLACE   ( PL PM )".
QString CompetitionLine(const TAqnAbstractObject &competition);
// "( n )" with the number of ENTRY elements under the person's ENTRIES, "( - )" for none.
QString EntryCountText(const TAqnAbstractObject &person);
// The relay summary of a club (relay count and entry count); empty without a club.
QString RelayInfoText(const TAqnAbstractObject *club);
// Takes the person out of every relay POSITION of the club; the relay entries stay.
void RemovePersonFromRelays(TAqnAbstractObject &club, int personId);
// The "index=text" pick lines whose text equals no row, compared without regard to case.
QStringList WithoutShownRows(const QStringList &pickLines, const QStringList &rows);

// The undo steps of the editing commands; the numbers are the fields of language text E67.
enum class TStep
{
  NewClub = 1,
  PickClub,
  EditClub,
  DeleteClub,
  NewPerson,
  PickPerson,
  EditPerson,
  DeletePerson,
  EditEntries,
  EditRelays,
  ImportAthletes
};
// The name of a step as the Edit menu shows it, e.g. "delete swimmer Meyer Anna".
QString StepText(TStep step, const QString &name);

// Fills a language text's printf-style conversions (%d, %s, %f with width and precision,
// %%) with the arguments in order. A conversion without an argument stays as written, an
// argument of another type is converted, so a reworded text can never crash the program.
// Amounts use the system locale's decimal separator.
QString FormatLanguageText(const QString &format, const QVariantList &arguments);
