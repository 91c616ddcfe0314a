#pragma once
// Display texts of persons and competitions that the program's windows, its reports and the
// command line's reports share, and the name display choices they follow.
#include "format/aqnElements.h"

#include <QString>
#include <vector>

class QCollator;
class TGvkCustomIniFile;

// How names are shown: the main window's two choices, handed to whoever shows or sorts names.
struct TNameDisplay
{
  bool UpperCase = false;      // the surname in capitals
  bool FirstNameFirst = false; // first name, then surname
  bool operator==(const TNameDisplay &) const = default;
};

// The choices as the main window keeps them in its settings, for programs that show names
// without the main window (the command line's reports).
TNameDisplay LoadNameDisplay(const TGvkCustomIniFile &ini);

// Surname and first name in the chosen order; with the birth date (short format) or, when
// the person has none, the stored YOB after ", ".
QString PersonText(const TAqnAbstractObject &person, bool withBirth, const TNameDisplay &display);
// The year of the birth date in four digits, or the stored YOB when the person has no
// readable birth date.
QString BirthYearText(const TAqnAbstractObject &person);

// The collation of names, without regard to case: the system locale's, or the screen
// language's where the system locale is C or POSIX.
const QCollator &NameCollator();
// Name collation without regard to case: surname then first name, or first name then
// surname when the display shows the first name first.
int ComparePersons(const TAqnAbstractElement *a, const TAqnAbstractElement *b,
                   const TNameDisplay &display);
// Sorts the members of a PERSONS collection in place, in the order the display shows names.
void SortPersons(TAqnAbstractObject &persons, const TNameDisplay &display);
// The members of a PERSONS collection in the order the display shows names; the
// collection stays as it is (lists and printouts show a meet in that order).
std::vector<TAqnObject *> PersonsInNameOrder(const TAqnAbstractObject &persons,
                                             const TNameDisplay &display);

// "NAME,  PLACE   ( PL PM )".
QString CompetitionLine(const TAqnAbstractObject &competition);
