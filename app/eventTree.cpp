/*
 * Fills a tree widget with the competition's periods, their events and the events' age groups, and
 * each node holds a reference to the document element it shows. BuildEventTree walks PERIODS and
 * EVENTS in the document and reports one progress tick per event. AddEventNode writes each event
 * line and adds age-group children. Once the tree is built, the widget sorts every level through
 * TEventTreeItem's operator<, which defers to TrvEventsCompare. EventTreeElement maps a node back
 * to its element.
 */
#include "app/eventTree.h"

#include "app/editorTexts.h"
#include "format/entryRules.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"

#include <compare>

namespace {

// A node that knows the element it shows and sorts by TrvEventsCompare.
class TEventTreeItem : public QTreeWidgetItem
{
public:
  // A type of its own lets EventTreeElement tell these nodes from any other item before it casts.
  static constexpr int ItemType = QTreeWidgetItem::UserType + 1;

  TEventTreeItem(TAqnAbstractObject &element, const QString &text, const QIcon &icon)
      : QTreeWidgetItem(ItemType), Element(element)
  {
    setText(0, text);
    setIcon(0, icon);
  }

  bool operator<(const QTreeWidgetItem &other) const override
  {
    const TAqnAbstractObject *otherElement = EventTreeElement(other);
    return otherElement && TrvEventsCompare(Element, *otherElement) < 0;
  }

  // A reference, not a copy: the element must outlive the node, and each build clears the old
  // nodes first.
  TAqnAbstractObject &Element;
};

// Yields 0 for a null element or one that is not an object, so such members sort as if numbered 0.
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
  // Always -1, 0 or 1: ThreeWay(3, 7) gives -1 and ThreeWay(7, 7) gives 0.
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

QString PeriodText(const TAqnObject &period)
{
  TAqnAbstractElement *dateElement = period.FindChild(aqtDATE);
  const TAqnDataElement *date = dateElement ? dateElement->AsData() : nullptr;
  QString text = FormatLanguageText(
      GetLanguage().GetText('E', 15),
      {period.GetInt(aqtNUM), DateToText(true, date ? date->AsDate() : QDate())});
  const QString time = period.GetText(aqtTIME);
  // TIME is read as HHMM, so "0930" becomes 09, the time separator and 30. Characters past the
  // fourth are dropped, and a shorter non-empty value is shown unchanged.
  if (time.size() >= 4)
    text += QStringLiteral(", ") + time.left(2) + TimeSeparator() + time.mid(2, 2);
  else if (!time.isEmpty())
    text += QStringLiteral(", ") + time;
  return text;
}

// The year the ages of a period's age groups are counted against; the competition's year
// when the period has no valid date, so that ages never come out in the thousands.
int PeriodYear(const TAqnObject &period, const TAquon &document)
{
  TAqnAbstractElement *dateElement = period.FindChild(aqtDATE);
  const TAqnDataElement *date = dateElement ? dateElement->AsData() : nullptr;
  const QDate day = date ? date->AsDate() : QDate();
  return day.isValid() ? day.year() : document.CompetitionYear();
}

QString LimitText(const TAqnAbstractObject &cat, TAqnTag tag, const QString &format,
                  const QString &poolMeasure)
{
  // A CatLimit at or below zero means no limit, and the whole part is left out.
  const TChron time = CatLimit(cat, tag);
  if (time <= 0)
    return {};
  return QStringLiteral(", ") +
         FormatLanguageText(format, {poolMeasure, ChronToText(time, true).trimmed()});
}

QString AgeGroupLine(const TAqnAbstractObject &cat, int periodYear, const QString &poolMeasure)
{
  const int latest = CatYearBound(cat, aqtMAX);
  const int earliest = CatYearBound(cat, aqtMIN);
  // MAX is the latest birth year, so it gives the youngest age: a MAX of Y - 10 with period year Y
  // yields 10. A missing bound opens the range to 0 or to 99.
  const int minimumAge = latest != AqnCodes::NoYearBound ? periodYear - latest : 0;
  const int maximumAge = earliest != AqnCodes::NoYearBound ? periodYear - earliest : 99;
  const QString limits = LimitText(cat, aqtSCT, QStringLiteral("25%s: %s"), poolMeasure) +
                         LimitText(cat, aqtLCT, QStringLiteral("50%s: %s"), poolMeasure);
  QString text = AgeText(minimumAge, maximumAge);
  if (const QString name = cat.GetText(aqtNAME); !name.isEmpty())
    text += QStringLiteral(", ") + name;
  // Each limit starts with ", ". mid(2) drops only the first one because the language text goes in
  // front of it, and a second limit keeps its separator.
  if (!limits.isEmpty())
    text += GetLanguage().GetText('E', 16) + limits.mid(2);
  return text;
}

QString EventLine(const TAqnObject &event, const TAquon &document)
{
  const TLanguage &language = GetLanguage();
  QString text =
      language.GetText('S', 18) +
      FormatLanguageText(QStringLiteral("%d - %s"),
                         {event.GetInt(aqtNUM),
                          document.EventName(event) + QLatin1Char(' ') + TAquon::SexText(event)});
  // Timed finals and unknown codes have no stage text; no lone ", " then.
  if (const QString stage = StageText(event, language); !stage.isEmpty())
    text += QStringLiteral(", ") + stage;
  return text;
}

QString WithFee(const QString &text, const TAqnObject &event)
{
  const TAqnAbstractElement *fee = event.FindChild(aqtFEE);
  if (!fee)
    return text;
  return FormatLanguageText(GetLanguage().GetText('E', 17),
                            {text, fee->GetAttribute(aqaCURRENCY), event.GetInt(aqtFEE) / 100.0});
}

void AddEventNode(QTreeWidgetItem &periodNode, TAqnObject &event, const TAquon &document,
                  int periodYear, const TEventTreeIcons &icons)
{
  auto *eventNode = new TEventTreeItem(event, QString(), icons.Event);
  periodNode.addChild(eventNode); // the period node owns it from here
  QString text = EventLine(event, document);
  const TAqnMembers cats = event.Members(aqtCATS);
  // With exactly one age group, its line joins the event text and no child is made. With no age
  // group the event gets neither, and with several each one gets a child node.
  if (cats.Count() == 1) {
    text +=
        QStringLiteral(",  ") + AgeGroupLine(**cats.begin(), periodYear, document.PoolMeasure());
  } else {
    for (TAqnObject *cat : cats)
      eventNode->addChild(new TEventTreeItem(
          *cat, AgeGroupLine(*cat, periodYear, document.PoolMeasure()), icons.AgeGroup));
  }
  // The fee is added last, so it follows the age-group text when there is one.
  eventNode->setText(0, WithFee(text, event));
}

} // namespace

void BuildEventTree(QTreeWidget &tree, TAquon &document, const TEventTreeIcons &icons,
                    const TEventScanProgress &progress)
{
  // The previous state is put back at the end rather than switched on, so a caller that had
  // updates off keeps them off.
  const bool updates = tree.updatesEnabled();
  tree.setUpdatesEnabled(false);
  tree.clear();
  int scanned = 0;
  if (TAqnObject *competition = document.Competition()) {
    for (TAqnObject *period : competition->Members(aqtPERIODS)) {
      auto *periodNode = new TEventTreeItem(*period, PeriodText(*period), icons.Period);
      tree.addTopLevelItem(periodNode); // the tree owns it from here
      const int periodYear = PeriodYear(*period, document);
      // Reorders the document's own EVENTS by NUM, not only the display, before the events are
      // walked.
      if (TAqnAbstractObject *events = period->ChildObject(aqtEVENTS))
        events->Sort([](const TAqnAbstractElement *a, const TAqnAbstractElement *b) {
          return ThreeWay(IntOf(a, aqtNUM), IntOf(b, aqtNUM));
        });
      for (TAqnObject *event : period->Members(aqtEVENTS)) {
        // The count runs on across periods, so the last call reports the number of events in the
        // whole competition.
        ++scanned;
        if (progress)
          progress(scanned);
        AddEventNode(*periodNode, *event, document, periodYear, icons);
      }
    }
  }
  // Sorts every level: periods and events by NUM, and age groups by MAX with the largest first.
  tree.sortItems(0, Qt::AscendingOrder);
  // The sessions open on their events: a programme of three closed lines shows nothing.
  tree.expandToDepth(0);
  tree.setUpdatesEnabled(updates);
}

TAqnAbstractObject *EventTreeElement(const QTreeWidgetItem &item)
{
  if (item.type() != TEventTreeItem::ItemType)
    return nullptr;
  return &static_cast<const TEventTreeItem &>(item).Element;
}

int TrvEventsCompare(const TAqnAbstractObject &a, const TAqnAbstractObject &b)
{
  // Elements of different tags count as equal, and so do tags other than PERIOD, EVENT and CAT.
  if (a.Tag != b.Tag)
    return 0;
  if (a.Tag == aqtPERIOD || a.Tag == aqtEVENT)
    return ThreeWay(a.GetInt(aqtNUM), b.GetInt(aqtNUM));
  if (a.Tag == aqtCAT)
    return ThreeWay(b.GetInt(aqtMAX), a.GetInt(aqtMAX));
  return 0;
}
