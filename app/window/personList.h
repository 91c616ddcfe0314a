#pragma once
// The person list of the main window: a view of a TPersonListModel, one row per person of
// the shown club with the person's entry count drawn at the right end of the row; wide lists
// flow into columns.
#include <QListView>
#include <QPoint>
#include <QStringList>

class TAqnObject;
class TPersonListModel;

// Where a double click lands: on the person's text or on its entry count.
enum class TPersonListArea
{
  Person,
  EntryCount
};

class TPersonListBox : public QListView
{
  Q_OBJECT

public:
  // Shows the model (owned elsewhere, for as long as this list lives).
  explicit TPersonListBox(TPersonListModel &persons, QWidget *parent = nullptr);

  int RowCount() const;
  // The text of a row; empty when there is no such row.
  QString RowText(int row) const;
  QStringList RowTexts() const;
  // The person a row shows; null when there is none.
  TAqnObject *PersonAt(int row) const;
  // The current row, -1 for none; setting -1 (or a row that is not there) selects nothing.
  int CurrentRow() const;
  void SetCurrentRow(int row);
  // The person of the current row while it is selected; null otherwise.
  TAqnObject *SelectedPerson() const;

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
  // The selected row changed, or the rows were built anew.
  void SelectionChanged();

protected:
  void mouseDoubleClickEvent(QMouseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  void resizeEvent(QResizeEvent *event) override;

private:
  TPersonListModel &FPersons;
  int FColumns = 0;
};
