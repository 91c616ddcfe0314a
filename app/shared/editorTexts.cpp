/*
 * Builds the display texts that the editor's windows share and puts persons in name order. Every
 * name comparison goes through one cached collator that ignores case. ComparePersons uses it, and
 * SortPersons passes ComparePersons to the collection's own Sort. Elements that are null, or are
 * not objects, read as empty texts. The entry and relay counts walk the ENTRIES and RELAYS members
 * of the tree on each call and cache nothing.
 */
#include "app/shared/editorTexts.h"

#include "foundation/gvkClasses.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"

#include <QCollator>
#include <QLocale>

QString ClubText(const TAqnAbstractObject &club)
{
  return club.GetText(aqtNAME) + QStringLiteral(",  ") + club.GetText(aqtCODE);
}

namespace {

QString TextOf(const TAqnAbstractElement *element, TAqnTag tag)
{
  // The cast is only there so that AsObject can be called on a const element. The object it yields
  // is only read here. A null element, or one that is not an object, gives an empty string.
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
  // Starts at -2, which never equals the -1 used on a system not set to C. So on such a system the
  // first call builds the collator, and later calls never build it again.
  static int madeFor = -2;
  // -1 stands for the system locale, which never changes here. Only on a C system does the screen
  // language take part, and then a change of it rebuilds the collator.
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
  // The shown order decides which part is compared first. With the surname first, "Meier Anna" and
  // "Meier Beat" tie on the surname and are then ordered by first name.
  const TAqnTag first = display.FirstNameFirst ? aqtFNAME : aqtNAME;
  const TAqnTag second = display.FirstNameFirst ? aqtNAME : aqtFNAME;
  const QCollator &collator = NameCollator();
  const int result = collator.compare(TextOf(a, first), TextOf(b, first));
  // The second part is compared only when the first parts are equal without regard to case. The
  // result keeps the collator's sign: negative, zero or positive.
  return result != 0 ? result : collator.compare(TextOf(a, second), TextOf(b, second));
}

void SortPersons(TAqnAbstractObject &persons, const TNameDisplay &display)
{
  persons.Sort([&display](const TAqnAbstractElement *a, const TAqnAbstractElement *b) {
    return ComparePersons(a, b, display);
  });
}

QStringList PersonTexts(const TAqnAbstractObject &persons, const TNameDisplay &display)
{
  QStringList texts;
  // The texts follow the collection's current order. For name order, SortPersons must run first.
  for (const TAqnObject *person : TAqnMembers(persons))
    texts << PersonText(*person, true, display);
  return texts;
}

int EntryCount(const TAqnAbstractObject &person)
{
  const TAqnAbstractObject *entries = person.ChildObject(aqtENTRIES);
  // A person without ENTRIES counts 0, like one whose ENTRIES is empty.
  return entries ? TAqnMembers(*entries).Count() : 0;
}

QString EntryCountText(const TAqnAbstractObject &person)
{
  return EntryCountText(EntryCount(person));
}

QString EntryCountText(int count)
{
  // For example, 3 gives "( 3 )". Zero and any negative count give "( - )".
  return count > 0 ? QStringLiteral("( %1 )").arg(count) : QStringLiteral("( - )");
}

QString RelayInfoText(const TAqnAbstractObject *club)
{
  if (!club)
    return {};
  int relays = 0;
  int entries = 0;
  // A club without RELAYS gives 0 relays and 0 entries, and so the no-entries text.
  for (const TAqnObject *relay : club->Members(aqtRELAYS)) {
    ++relays;
    entries += relay->Members(aqtENTRIES).Count();
  }
  const TLanguage &language = GetLanguage();
  // Relays that have no entries still give the no-entries text, whatever their number.
  if (entries == 0)
    return language.GetText(TextE::NoRelayEntries);
  // Singular and plural: the field for one or more relays and one or more entries.
  const int field = 1 + (relays != 1 ? 2 : 0) + (entries != 1 ? 1 : 0);
  QString format = language.GetText(TextE::RelayEntryCounts, field);
  // A language file without the numbered field falls back to the text's plain form.
  if (format.isEmpty())
    format = language.GetText(TextE::RelayEntryCounts);
  return FormatLanguageText(format, {relays, entries});
}

QStringList WithoutShownRows(const QStringList &pickLines, const QStringList &rows)
{
  TGvkStringList left(pickLines);
  for (const QString &row : rows)
    for (qsizetype i = left.IndexOfValue(row); i >= 0; i = left.IndexOfValue(row))
      left.removeAt(i);
  return left;
}

QString AquonFileFilter()
{
  // The last list in parentheses holds the patterns. The extensions appear in both cases for file
  // systems that compare case.
  return QStringLiteral("Aquon files (*.AQE, *.AQZ) (*.aqe *.aqz *.AQE *.AQZ);;"
                        "All files (*.*) (*)");
}
