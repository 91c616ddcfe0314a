#pragma once
// The person list of the main window: one row per person of the selected club, with the
// person's entry count drawn at the right end of the row; wide lists flow into columns.
#include "foundation/widgets/gvkBox.h"

#include <QPoint>

class TAqnAbstractObject;

// Where a double click lands: on the person's text or on its entry count.
enum class TPersonListArea
{
  Person,
  EntryCount
};

class TPersonListBox : public TGvkListBox
{
  Q_OBJECT

public:
  explicit TPersonListBox(QWidget *parent = nullptr);

  // Rows become the PersonTexts of the collection, none selected; the collection (owned by
  // the document) is kept for the entry counts. Null empties the list.
  void SetPersons(const TAqnAbstractObject *persons);
  const TAqnAbstractObject *Persons() const { return FPersons; }

  // The person row i shows (member i of the collection); null when there is none.
  const TAqnAbstractObject *PersonAt(int row) const;

  // One column per 250 pixels of width; a single column is shown as a plain list (0).
  void SetColumnsForWidth();
  int Columns() const { return FColumns; }
  // Width of one column of rows (the whole row width in a plain list).
  int ColumnWidth() const;
  int RowHeight() const;
  // pos in the coordinates of the rows (viewport). The entry count takes the last 26
  // pixels of each column.
  TPersonListArea AreaAt(QPoint pos) const;

Q_SIGNALS:
  // Double click (at the click) or Enter (at the mouse position).
  void ActivatedAt(TPersonListArea area);

protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  const TAqnAbstractObject *FPersons = nullptr;
  int FColumns = 0;
};
