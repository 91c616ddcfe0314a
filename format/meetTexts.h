#pragma once
// Display texts of persons and competitions that the program's windows, its reports and the
// command line's reports share, and the name display choices they follow.
#include "format/aqnElements.h"

#include <QString>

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

// "NAME,  PLACE   ( PL PM )".
QString CompetitionLine(const TAqnAbstractObject &competition);
