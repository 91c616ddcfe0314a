/*
 * Turns clubs, persons, competitions and relays of the meet tree into display text and sort order.
 * Two global switches, NameUpperCase and FirstNameFirst, shape both PersonText and the person
 * sort, so changing one changes both. FormatLanguageText is a small printf-style formatter that
 * fills language texts from a QVariantList, taking one argument per conversion in order; StepText
 * and CompetitionLine go through it. WithoutShownRows and RemovePersonFromRelays keep pick lists
 * and relay positions in step with the clubs and persons shown.
 */
#include "app/editorTexts.h"

#include "foundation/gvkClasses.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"

#include <QCollator>
#include <QLocale>

bool NameUpperCase = false;
bool FirstNameFirst = false;

QString ClubText(const TAqnAbstractObject &club)
{
  // Name, a comma, two spaces, then the code: name "Northside" with code "NSC" gives "Northside,
  // NSC".
  return club.GetText(aqtNAME) + QStringLiteral(",  ") + club.GetText(aqtCODE);
}

QString PersonText(const TAqnAbstractObject &person, bool withBirth)
{
  QString surname = person.GetText(aqtNAME);
  // Upper-casing follows the system locale's rules, not plain ASCII.
  if (NameUpperCase)
    surname = QLocale::system().toUpper(surname);
  const QString firstName = person.GetText(aqtFNAME);
  QString text = FirstNameFirst ? firstName + QLatin1Char(' ') + surname
                                : surname + QLatin1Char(' ') + firstName;
  if (withBirth) {
    text += QStringLiteral(", ");
    TAqnAbstractElement *birth = person.FindChild(aqtBIRTHDATE);
    const TAqnDataElement *birthDate = birth ? birth->AsData() : nullptr;
    // A malformed date would show nothing; the year of birth still tells the age.
    if (const QDate date = birthDate ? birthDate->AsDate() : QDate(); date.isValid()) {
      text += DateToText(false, date);
    } else {
      text += person.GetText(aqtYOB);
    }
  }
  return text;
}

namespace {

const QCollator &PersonCollator()
{
  // Built once: a collator is costly to make and sorting compares often.
  static const QCollator collator = [] {
    // Case-insensitive and using the system locale, so "berg" and "Berg" compare equal.
    QCollator made(QLocale::system());
    made.setCaseSensitivity(Qt::CaseInsensitive);
    return made;
  }();
  return collator;
}

QString TextOf(const TAqnAbstractElement *element, TAqnTag tag)
{
  // A null element, or one that is not an object, yields empty text, and that text sorts against
  // the other name as an empty string.
  const TAqnAbstractObject *object =
      element ? const_cast<TAqnAbstractElement *>(element)->AsObject() : nullptr;
  return object ? object->GetText(tag) : QString();
}

} // namespace

int ComparePersons(const TAqnAbstractElement *a, const TAqnAbstractElement *b)
{
  const TAqnTag first = FirstNameFirst ? aqtFNAME : aqtNAME;
  const TAqnTag second = FirstNameFirst ? aqtNAME : aqtFNAME;
  const QCollator &collator = PersonCollator();
  // The first key decides unless equal. With FirstNameFirst false, "Berg Anna" against "berg Carl"
  // ties on the surname ignoring case, so "Anna" against "Carl" gives a negative result.
  const int result = collator.compare(TextOf(a, first), TextOf(b, first));
  return result != 0 ? result : collator.compare(TextOf(a, second), TextOf(b, second));
}

void SortPersons(TAqnAbstractObject &persons)
{
  persons.Sort(ComparePersons);
}

QStringList PersonTexts(const TAqnAbstractObject &persons)
{
  QStringList texts;
  for (const TAqnObject *person : TAqnMembers(persons))
    texts << PersonText(*person, true);
  return texts;
}

QString CompetitionLine(const TAqnAbstractObject &competition)
{
  return FormatLanguageText(QStringLiteral("%s,  %s   ( %d %s )"),
                            {competition.GetText(aqtNAME), competition.GetText(aqtPLACE),
                             competition.GetInt(aqtPL), competition.GetText(aqtPM)});
}

QString EntryCountText(const TAqnAbstractObject &person)
{
  const TAqnAbstractObject *entries = person.ChildObject(aqtENTRIES);
  const int count = entries ? TAqnMembers(*entries).Count() : 0;
  // Three entries give "( 3 )"; no entries object or zero members give "( - )".
  return count > 0 ? QStringLiteral("( %1 )").arg(count) : QStringLiteral("( - )");
}

QString RelayInfoText(const TAqnAbstractObject *club)
{
  if (!club)
    return {};
  int relays = 0;
  int entries = 0;
  for (const TAqnObject *relay : club->Members(aqtRELAYS)) {
    ++relays;
    entries += relay->Members(aqtENTRIES).Count();
  }
  const TLanguage &language = GetLanguage();
  // Relays that have no entries at all get text 19, even when relays exist.
  if (entries == 0)
    return language.GetText('E', 19);
  return FormatLanguageText(language.GetText('E', 18), {relays, entries});
}

void RemovePersonFromRelays(TAqnAbstractObject &club, int personId)
{
  for (TAqnObject *relay : club.Members(aqtRELAYS))
    for (TAqnObject *entry : relay->Members(aqtENTRIES)) {
      TAqnAbstractObject *positions = entry->ChildObject(aqtPOSITIONS);
      if (!positions)
        continue;
      // Walking backwards lets Delete(i) remove items without shifting positions still to be
      // visited.
      for (int i = positions->Count() - 1; i >= 0; --i) {
        TAqnAbstractObject *position = positions->Items(i)->AsObject();
        if (position && position->Tag == aqtPOSITION && position->GetInt(aqtPID) == personId)
          positions->Delete(i);
      }
    }
}

QStringList WithoutShownRows(const QStringList &pickLines, const QStringList &rows)
{
  TGvkStringList left(pickLines);
  // Each shown row removes every equal line, not just the first, because the search is repeated
  // after each removal.
  for (const QString &row : rows)
    for (qsizetype i = left.IndexOfValue(row); i >= 0; i = left.IndexOfValue(row))
      left.removeAt(i);
  return left;
}

namespace {

// One printf conversion: "%", flags, width, precision and its letter.
struct TConversion
{
  bool LeftAlign = false;
  bool ZeroPad = false;
  int Width = 0;
  int Precision = -1;
  QChar Letter;
  qsizetype Length = 0; // characters from the "%" on
};

// The conversion at format[at] (a "%"); Letter stays null when none follows.
TConversion ReadConversion(const QString &format, qsizetype at)
{
  TConversion conversion;
  qsizetype i = at + 1;
  // The flags "+", " " and "#" are skipped, but only "-" and "0" are kept.
  for (; i < format.size() && QStringLiteral("-+ #0").contains(format.at(i)); ++i) {
    conversion.LeftAlign = conversion.LeftAlign || format.at(i) == QLatin1Char('-');
    conversion.ZeroPad = conversion.ZeroPad || format.at(i) == QLatin1Char('0');
  }
  // Widths beyond three digits are no sensible layout; they end the conversion.
  for (int digits = 0; i < format.size() && format.at(i).isDigit() && digits < 3; ++i, ++digits)
    conversion.Width = conversion.Width * 10 + format.at(i).digitValue();
  if (i < format.size() && format.at(i) == QLatin1Char('.')) {
    conversion.Precision = 0;
    // The precision stops at its first value of 100 or more. For ".1234f" the digits give 123, the
    // next character "4" is no conversion letter, and the Letter stays null.
    for (++i; i < format.size() && format.at(i).isDigit() && conversion.Precision < 100; ++i)
      conversion.Precision = conversion.Precision * 10 + format.at(i).digitValue();
  }
  if (i < format.size() && QStringLiteral("dixXusfFeEgGcp").contains(format.at(i))) {
    conversion.Letter = format.at(i);
    // For "%-5d" starting at 0, the letter sits at 3, so Length is 4.
    conversion.Length = i + 1 - at;
  }
  return conversion;
}

bool IsNumber(const QVariant &value)
{
  return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
         value.typeId() == QMetaType::Double || value.typeId() == QMetaType::UInt ||
         value.typeId() == QMetaType::ULongLong;
}

QString ConvertedText(const TConversion &conversion, const QVariant &argument)
{
  const QChar letter = conversion.Letter.toLower();
  QString text;
  // An argument that is not a number prints as its string whatever the letter, so a QString under
  // %d still shows as text.
  if (!IsNumber(argument) || letter == QLatin1Char('s') || letter == QLatin1Char('c') ||
      letter == QLatin1Char('p'))
    text = argument.toString();
  else if (letter == QLatin1Char('f') || letter == QLatin1Char('e') || letter == QLatin1Char('g')) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Six decimals when no precision is given, as in printf; grouping separators are left out.
    text = locale.toString(argument.toDouble(), letter.toLatin1(),
                           conversion.Precision < 0 ? 6 : conversion.Precision);
  } else
    text = QString::number(argument.toLongLong());
  if (text.size() < conversion.Width) {
    // Zero padding applies only to numbers and goes after a leading minus: width 5 with "0" and
    // -42 gives "-0042". Left alignment always pads with spaces on the right.
    const QString padding(conversion.Width - text.size(), conversion.ZeroPad && IsNumber(argument)
                                                              ? QLatin1Char('0')
                                                              : QLatin1Char(' '));
    if (conversion.LeftAlign)
      text += QString(padding).fill(QLatin1Char(' '));
    else if (padding.startsWith(QLatin1Char('0')) && text.startsWith(QLatin1Char('-')))
      text = QLatin1Char('-') + padding + text.mid(1);
    else
      text = padding + text;
  }
  return text;
}

} // namespace

QString FormatLanguageText(const QString &format, const QVariantList &arguments)
{
  QString result;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format.at(i) != QLatin1Char('%')) {
      result += format.at(i);
      continue;
    }
    if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%')) {
      result += QLatin1Char('%');
      ++i;
      continue;
    }
    const TConversion conversion = ReadConversion(format, i);
    // An unknown conversion, or one left without an argument, copies only the "%" and goes on from
    // the next character, so the rest of the spec appears as plain text: "%d%d" with the argument
    // 7 gives "7%d".
    if (conversion.Letter.isNull() || next >= arguments.size()) {
      result += format.at(i);
      continue;
    }
    result += ConvertedText(conversion, arguments.at(next++));
    // One less than the length, because the loop's ++i steps past the last character.
    i += conversion.Length - 1;
  }
  return result;
}

QString StepText(TStep step, const QString &name)
{
  // The step's value picks the sub-text of language text 67, and the name is trimmed so stray
  // spaces do not reach the step text.
  return FormatLanguageText(GetLanguage().GetText('E', 67, int(step)), {name.trimmed()});
}
