#include "app/eventTree.h"

void BuildEventTree(QTreeWidget &tree, TAquon &document, const TEventTreeIcons &icons,
                    const TEventScanProgress &progress)
{
  Q_UNUSED(document);
  Q_UNUSED(icons);
  Q_UNUSED(progress);
  tree.clear();
}

TAqnAbstractObject *EventTreeElement(const QTreeWidgetItem &item)
{
  Q_UNUSED(item);
  return nullptr;
}

int TrvEventsCompare(const TAqnAbstractObject &a, const TAqnAbstractObject &b)
{
  Q_UNUSED(a);
  Q_UNUSED(b);
  return 0;
}
