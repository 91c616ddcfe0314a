#include "app/window/eventTree.h"

namespace {

// A node that knows the element it shows and sorts by TrvEventsCompare.
class TEventTreeItem : public QTreeWidgetItem
{
public:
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

  TAqnAbstractObject &Element;
};

} // namespace

void BuildEventTree(QTreeWidget &tree, const TAquon &document, TAqnObject &competition,
                    const TEventTreeIcons &icons, const TEventScanProgress &progress)
{
  const bool updates = tree.updatesEnabled();
  tree.setUpdatesEnabled(false);
  tree.clear();
  SortProgrammeEvents(competition);
  const std::vector<TProgrammeNode> nodes = EventProgramme(document, competition, progress);
  QTreeWidgetItem *period = nullptr;
  QTreeWidgetItem *event = nullptr;
  for (const TProgrammeNode &node : nodes) {
    // Each node is owned by its parent node or the tree from here.
    if (node.Level == 0) {
      period = new TEventTreeItem(*node.Element, node.Text, icons.Period);
      tree.addTopLevelItem(period);
    } else if (node.Level == 1 && period) {
      event = new TEventTreeItem(*node.Element, node.Text, icons.Event);
      period->addChild(event);
    } else if (node.Level == 2 && event) {
      event->addChild(new TEventTreeItem(*node.Element, node.Text, icons.AgeGroup));
    }
  }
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
