#pragma once
// Display texts of persons and competitions that the program's windows, its reports and the
// command line's reports share, and the two name display choices they follow.
#include "format/aqnElements.h"

#include <QString>

class TGvkCustomIniFile;

// Program-wide display choices, set by the main window from its settings; both false at start.
extern bool NameUpperCase;
extern bool FirstNameFirst;

// The two choices as the main window keeps them, for programs that show names without the
// main window (the command line's reports).
void LoadNameDisplay(const TGvkCustomIniFile &ini);

// Surname and first name in the chosen order; with the birth date (short format) or, when
// the person has none, the stored YOB after ", ".
QString PersonText(const TAqnAbstractObject &person, bool withBirth);
// The year of the birth date in four digits, or the stored YOB when the person has no
// readable birth date.
QString BirthYearText(const TAqnAbstractObject &person);

// "NAME,  PLACE   ( PL PM )".
QString CompetitionLine(const TAqnAbstractObject &competition);
