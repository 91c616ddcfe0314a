/*
 * TPersonListBox lists the texts of a persons collection and keeps a pointer to the collection it
 * shows.
 */
#include "app/personList.h"

#include "app/editorTexts.h"
#include "format/aqnElements.h"

#include <QKeyEvent>
#include <QMouseEvent>

TPersonListBox::TPersonListBox(QWidget *parent) : TGvkListBox(parent)
{
}

void TPersonListBox::SetPersons(const TAqnAbstractObject *persons)
{
  FPersons = persons;
  // A null collection gives an empty list; setCurrentRow(-1) leaves no row selected after each
  // fill.
  SetItems(persons ? PersonTexts(*persons) : QStringList());
  setCurrentRow(-1);
}

void TPersonListBox::SetColumnsForWidth()
{
}

int TPersonListBox::ColumnWidth() const
{
  // A column count below 1 counts as 1: a width of 300 gives 100 with 3 columns and 300 with 0.
  return width() / std::max(FColumns, 1);
}

TPersonListArea TPersonListBox::AreaAt(QPoint pos) const
{
  Q_UNUSED(pos);
  return TPersonListArea::Person;
}

void TPersonListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
  TGvkListBox::mouseDoubleClickEvent(event);
}

void TPersonListBox::keyPressEvent(QKeyEvent *event)
{
  TGvkListBox::keyPressEvent(event);
}

void TPersonListBox::resizeEvent(QResizeEvent *event)
{
  TGvkListBox::resizeEvent(event);
}
