/*
 * Builds the display texts of persons and competitions from Aquon elements, following the name
 * display choices read from the settings file. PersonText and BirthYearText both read the birth
 * date through BirthDate, and both fall back to the stored YOB text when that date is not valid.
 */
#include "format/meetTexts.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"

#include <QLocale>

TNameDisplay LoadNameDisplay(const TGvkCustomIniFile &ini)
{
  // A stored NameOrder of 1 puts the first name first; any other value keeps the surname first.
  return {ReadSetting(ini, Settings::Editor::NameUpperCase),
          ReadSetting(ini, Settings::Editor::NameOrder) == 1};
}

namespace {

QDate BirthDate(const TAqnAbstractObject &person)
{
  return person.GetDate(aqtBIRTHDATE);
}

} // namespace

QString PersonText(const TAqnAbstractObject &person, bool withBirth, const TNameDisplay &display)
{
  QString surname = person.GetText(aqtNAME);
  // Only the surname is changed to capitals, using the system locale's case rules.
  if (display.UpperCase)
    surname = QLocale::system().toUpper(surname);
  const QString firstName = person.GetText(aqtFNAME);
  QString text = display.FirstNameFirst ? firstName + QLatin1Char(' ') + surname
                                        : surname + QLatin1Char(' ') + firstName;
  if (withBirth) {
    text += QStringLiteral(", ");
    // A malformed date would show nothing; the year of birth still tells the age.
    if (const QDate date = BirthDate(person); date.isValid())
      text += DateToText(false, date);
    else
      text += person.GetText(aqtYOB);
  }
  return text;
}

QString BirthYearText(const TAqnAbstractObject &person)
{
  if (const QDate date = BirthDate(person); date.isValid())
    return IntToZeroPadded(date.year(), 4);
  return person.GetText(aqtYOB);
}

QString CompetitionLine(const TAqnAbstractObject &competition)
{
  // The values fill the placeholders in order: name, place, pool length as a number, then pool
  // measure.
  return FormatLanguageText(QStringLiteral("%s,  %s   ( %d %s )"),
                            {competition.GetText(aqtNAME), competition.GetText(aqtPLACE),
                             competition.GetInt(aqtPL), competition.GetText(aqtPM)});
}
