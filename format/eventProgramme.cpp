/*
 * Builds the printable event programme as a flat list of nodes. The first value of each node is 0
 * for a period, 1 for an event and 2 for an age group, and every node carries the period's year
 * for age texts. Periods, events and age groups are each ordered by TrvEventsCompare, which
 * compares NUM for periods and events and puts the youngest age group first. An event with exactly
 * one age group carries it on its own line; with several, each gets a child node.
 * SortProgrammeEvents instead reorders the document's EVENTS collections in place by NUM.
 */
#include "format/eventProgramme.h"

#include "format/entryRules.h"
#include "format/meetTexts.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"

#include <algorithm>
#include <compare>
#include <limits>

namespace {

// Returns 0 for a null element, or when AsObject gives no object; the const_cast is there only to
// reach AsObject.
int IntOf(const TAqnAbstractElement *element, TAqnTag tag)
{
  const TAqnAbstractObject *object =
      element ? const_cast<TAqnAbstractElement *>(element)->AsObject() : nullptr;
  return object ? object->GetInt(tag) : 0;
}

int ThreeWay(int a, int b)
{
  // Subtracting could overflow with hostile numbers.
  const std::strong_ordering order = a <=> b;
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString PeriodText(const TAqnObject &period)
{
  QString text =
      FormatLanguageText(GetLanguage().GetText(TextE::SessionHeading),
                         {period.GetInt(aqtNUM), DateToText(true, period.GetDate(aqtDATE))});
  const QString time = period.GetText(aqtTIME);
  // A TIME of "0930" becomes "09", the locale time separator, then "30"; shorter non-empty text is
  // shown as it stands.
  if (time.size() >= 4)
    text += QStringLiteral(", ") + time.left(2) + TimeSeparator() + time.mid(2, 2);
  else if (!time.isEmpty())
    text += QStringLiteral(", ") + time;
  return text;
}

// The year the ages of a period's age groups are counted against; the competition's year
// when the period has no valid date, so that ages never come out in the thousands.
int PeriodYear(const TAqnObject &period)
{
  const QDate day = period.GetDate(aqtDATE);
  const TAqnObject *competition = TAquon::CompetitionHolding(period);
  // Falls back to the competition's year, and to 0 when no competition holds the period.
  return day.isValid() ? day.year() : competition ? TAquon::CompetitionYear(*competition) : 0;
}

QString LimitText(const TAqnAbstractObject &cat, TAqnTag tag, const QString &format,
                  const QString &poolMeasure)
{
  const TChron time = CatLimit(cat, tag);
  if (time <= 0)
    return {};
  // Each limit begins with ", ", so the concatenated pieces form a list; AgeGroupLine strips the
  // first separator with mid(2) after the label.
  return QStringLiteral(", ") +
         FormatLanguageText(format, {poolMeasure, ChronToText(time, true).trimmed()});
}

QString AgeGroupLine(const TAqnAbstractObject &cat, int periodYear, const QString &poolMeasure)
{
  const QString limits = LimitText(cat, aqtSCT, QStringLiteral("25%s: %s"), poolMeasure) +
                         LimitText(cat, aqtLCT, QStringLiteral("50%s: %s"), poolMeasure);
  QString text = CatAgeText(cat, periodYear);
  if (const QString name = cat.GetText(aqtNAME); !name.isEmpty())
    text += QStringLiteral(", ") + name;
  if (!limits.isEmpty())
    text += GetLanguage().GetText(TextE::QualifyingTimesLabel) + limits.mid(2);
  return text;
}

QString EventLine(const TAqnObject &event, const TAquon &document)
{
  return GetLanguage().GetText(TextS::EventPrefix) +
         FormatLanguageText(QStringLiteral("%d - %s"),
                            {event.GetInt(aqtNUM), EventTitle(event, document)});
}

QString WithFee(const QString &text, const TAqnObject &event)
{
  const TAqnAbstractElement *fee = event.FindChild(aqtFEE);
  if (!fee)
    return text;
  // FEE is stored in hundredths, so 1250 is shown as 12.5 in the given currency.
  return FormatLanguageText(GetLanguage().GetText(TextE::EventWithFee),
                            {text, fee->GetAttribute(aqaCURRENCY), event.GetInt(aqtFEE) / 100.0});
}

// Members of a collection sorted by TrvEventsCompare, ties in document order.
std::vector<TAqnObject *> SortedMembers(const TAqnAbstractObject *collection)
{
  std::vector<TAqnObject *> members;
  if (!collection)
    return members;
  for (TAqnObject *member : TAqnMembers(*collection))
    members.push_back(member);
  // The stable sort keeps document order for everything TrvEventsCompare calls equal, including
  // members with different tags.
  std::stable_sort(members.begin(), members.end(), [](const TAqnObject *a, const TAqnObject *b) {
    return TrvEventsCompare(*a, *b) < 0;
  });
  return members;
}

void AddEvent(std::vector<TProgrammeNode> &nodes, TAqnObject &event, const TAquon &document,
              int periodYear)
{
  // The event's position is stored as an index rather than a pointer, because the push_back calls
  // below may reallocate nodes.
  const std::size_t eventIndex = nodes.size();
  nodes.push_back({1, &event, QString(), periodYear});
  QString text = EventLine(event, document);
  const TAqnObject *competition = TAquon::CompetitionHolding(event);
  const QString poolMeasure = competition ? TAquon::PoolMeasure(*competition) : QString();
  const std::vector<TAqnObject *> cats = SortedMembers(event.ChildObject(aqtCATS));
  // An event without age groups gets neither an age text nor child nodes.
  if (cats.size() == 1) {
    text += QStringLiteral(",  ") + AgeGroupLine(*cats.front(), periodYear, poolMeasure);
  } else {
    for (TAqnObject *cat : cats)
      nodes.push_back({2, cat, AgeGroupLine(*cat, periodYear, poolMeasure), periodYear});
  }
  // The fee is appended last, after any single age-group text.
  nodes[eventIndex].Text = WithFee(text, event);
}

} // namespace

QString CatAgeText(const TAqnAbstractObject &cat, int periodYear)
{
  const int latest = CatYearBound(cat, aqtMAX);
  const int earliest = CatYearBound(cat, aqtMIN);
  // Ages are counted at the period year: with a year of 2024, MAX 2012 and MIN 2010 give ages 12
  // to 14. An open MAX gives a minimum age of 0, and an open MIN gives 99.
  const int minimumAge = latest != AqnCodes::NoYearBound ? periodYear - latest : 0;
  const int maximumAge = earliest != AqnCodes::NoYearBound ? periodYear - earliest : 99;
  return AgeText(minimumAge, maximumAge);
}

QString EventTitle(const TAqnAbstractObject &event, const TAquon &document)
{
  QString text = document.EventName(event) + QLatin1Char(' ') + TAquon::SexText(event);
  // Timed finals and unknown codes have no stage text; no lone ", " then.
  if (const QString stage = StageText(event, GetLanguage()); !stage.isEmpty())
    text += QStringLiteral(", ") + stage;
  return text;
}

std::vector<TProgrammeNode> EventProgramme(const TAquon &document, const TAqnObject &competition,
                                           const TEventScanProgress &progress)
{
  std::vector<TProgrammeNode> nodes;
  int scanned = 0;
  for (TAqnObject *period : SortedMembers(competition.ChildObject(aqtPERIODS))) {
    const int periodYear = PeriodYear(*period);
    nodes.push_back({0, period, PeriodText(*period), periodYear});
    for (TAqnObject *event : SortedMembers(period->ChildObject(aqtEVENTS))) {
      // The count runs across all periods and is reported before each event is added; an empty
      // callback is skipped.
      ++scanned;
      if (progress)
        progress(scanned);
      AddEvent(nodes, *event, document, periodYear);
    }
  }
  return nodes;
}

void SortProgrammeEvents(TAqnObject &competition)
{
  // Only events within each period are reordered; periods keep their order, and a missing NUM
  // sorts as 0.
  for (TAqnObject *period : competition.Members(aqtPERIODS))
    if (TAqnAbstractObject *events = period->ChildObject(aqtEVENTS))
      events->Sort([](const TAqnAbstractElement *a, const TAqnAbstractElement *b) {
        return ThreeWay(IntOf(a, aqtNUM), IntOf(b, aqtNUM));
      });
}

int TrvEventsCompare(const TAqnAbstractObject &a, const TAqnAbstractObject &b)
{
  // Elements with different tags compare as equal, which leaves their order to the caller's stable
  // sort.
  if (a.Tag != b.Tag)
    return 0;
  if (a.Tag == aqtPERIOD || a.Tag == aqtEVENT)
    return ThreeWay(a.GetInt(aqtNUM), b.GetInt(aqtNUM));
  if (a.Tag == aqtCAT) {
    // Youngest first: by the latest year of birth, then the earliest, both descending. An
    // open latest year ("and younger") is the youngest end, an open earliest year ("and
    // older") the oldest.
    const auto latest = [](const TAqnAbstractObject &cat) {
      const int year = CatYearBound(cat, aqtMAX);
      return year == AqnCodes::NoYearBound ? std::numeric_limits<int>::max() : year;
    };
    const auto earliest = [](const TAqnAbstractObject &cat) {
      const int year = CatYearBound(cat, aqtMIN);
      return year == AqnCodes::NoYearBound ? std::numeric_limits<int>::min() : year;
    };
    // The arguments are swapped so that the order is descending: MAX 2012 comes before MAX 2010,
    // and an open MAX (int max) comes first of all.
    if (const int order = ThreeWay(latest(b), latest(a)); order != 0)
      return order;
    return ThreeWay(earliest(b), earliest(a));
  }
  return 0;
}
