#include "format/meetTexts.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

TNameDisplay LoadNameDisplay(const TGvkCustomIniFile &ini)
{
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
  return FormatLanguageText(QStringLiteral("%s,  %s   ( %d %s )"),
                            {competition.GetText(aqtNAME), competition.GetText(aqtPLACE),
                             competition.GetInt(aqtPL), competition.GetText(aqtPM)});
}

namespace {

QString TextOf(const TAqnAbstractElement *element, TAqnTag tag)
{
  const TAqnAbstractObject *object =
      element ? const_cast<TAqnAbstractElement *>(element)->AsObject() : nullptr;
  return object ? object->GetText(tag) : QString();
}

} // namespace

const QCollator &NameCollator()
{
  // Made again only when the language it follows changes: a collator is costly to make and
  // sorting compares often.
  static const bool systemIsC = QLocale::system().language() == QLocale::C;
  static QCollator collator;
  static int madeFor = -2;
  const int language = systemIsC ? GetLanguage().ScreenLanguage() : -1;
  if (language != madeFor) {
    QLocale locale = QLocale::system();
    // A machine set to C or POSIX orders by character code ("Weißgerber" before "Özdemir");
    // names are then compared as the screen language's readers expect.
    if (systemIsC)
      locale = TLanguage::LanguageLocale(language);
    collator = QCollator(locale);
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    madeFor = language;
  }
  return collator;
}

int ComparePersons(const TAqnAbstractElement *a, const TAqnAbstractElement *b,
                   const TNameDisplay &display)
{
  const TAqnTag first = display.FirstNameFirst ? aqtFNAME : aqtNAME;
  const TAqnTag second = display.FirstNameFirst ? aqtNAME : aqtFNAME;
  const QCollator &collator = NameCollator();
  const int result = collator.compare(TextOf(a, first), TextOf(b, first));
  return result != 0 ? result : collator.compare(TextOf(a, second), TextOf(b, second));
}

void SortPersons(TAqnAbstractObject &persons, const TNameDisplay &display)
{
  persons.Sort([&display](const TAqnAbstractElement *a, const TAqnAbstractElement *b) {
    return ComparePersons(a, b, display);
  });
}

std::vector<TAqnObject *> PersonsInNameOrder(const TAqnAbstractObject &persons,
                                             const TNameDisplay &display)
{
  std::vector<TAqnObject *> ordered;
  for (TAqnObject *person : TAqnMembers(persons))
    ordered.push_back(person);
  std::stable_sort(ordered.begin(), ordered.end(),
                   [&display](const TAqnObject *a, const TAqnObject *b) {
                     return ComparePersons(a, b, display) < 0;
                   });
  return ordered;
}
