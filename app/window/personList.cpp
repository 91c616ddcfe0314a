/*
 * Draws and handles the main window's person list, a QListView over TPersonListModel whose
 * delegate paints each name with the entry count right-aligned in the same row. On resize the list
 * derives a column count from its width and switches to a wrapping grid when more than one column
 * fits; the delegate sizes rows from the same ColumnWidth and RowHeight. AreaAt maps a point to
 * the name or count part of its column, and double clicks and Enter report that part through
 * ActivatedAt. A model reset clears the current row and emits SelectionChanged.
 */
#include "app/window/personList.h"

#include "app/shared/editorTexts.h"
#include "app/window/personListModel.h"
#include "format/aqnElements.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <algorithm>

namespace {

constexpr int MinimumColumnWidth = 250;
constexpr int TextIndent = 2;
constexpr int CountSpace = 30;     // kept free for the entry count at the right of a row
constexpr int EntryCountArea = 26; // a double click this close to the right edge opens entries

// Draws a person row: its text, and the person's entry count at the right end.
class TPersonRowDelegate : public QStyledItemDelegate
{
public:
  explicit TPersonRowDelegate(TPersonListBox &list) : QStyledItemDelegate(&list), FList(list) {}

  void paint(QPainter *painter, const QStyleOptionViewItem &option,
             const QModelIndex &index) const override
  {
    const bool selected = option.state.testFlag(QStyle::State_Selected);
    const QPalette &palette = option.palette;
    painter->save();
    painter->fillRect(option.rect, selected ? palette.highlight() : palette.base());
    painter->setPen(selected ? palette.highlightedText().color() : palette.text().color());
    painter->setFont(option.font);
    const QVariant entries = index.data(TPersonListModel::EntryCountRole);
    const QString count = entries.isValid() ? EntryCountText(entries.toInt()) : QString();
    // A multi-column grid keeps 7 pixels between the count and the column's right end, a plain
    // list 2.
    const int gap = FList.Columns() > 1 ? 7 : 2;
    const QFontMetrics metrics = painter->fontMetrics();
    // The count keeps its space even where a larger font makes it wider than the nominal 30
    // pixels, and two blanks stay free before it: a long name ends in "..." well before the
    // count instead of reading as one word with it ("2009( 2 )").
    const int separation = metrics.horizontalAdvance(QStringLiteral("  "));
    // Worked: gap 2, a count 20 pixels wide and two blanks of 8 give 30, so 30 stays; a count 24
    // wide gives 34.
    const int countSpace =
        std::max(CountSpace, gap + metrics.horizontalAdvance(count) + separation);
    const QRect textRect = option.rect.adjusted(TextIndent, 0, -countSpace, 0);
    const QString text = metrics.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight,
                                            std::max(textRect.width(), 0));
    painter->save();
    // The clip keeps any overhang of the name out of the count's space.
    painter->setClipRect(textRect, Qt::IntersectClip);
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
    painter->restore();
    if (!count.isEmpty())
      painter->drawText(option.rect.adjusted(0, 0, -gap, 0),
                        Qt::AlignRight | Qt::AlignTop | Qt::TextSingleLine, count);
    painter->restore();
  }

  QSize sizeHint(const QStyleOptionViewItem &, const QModelIndex &) const override
  {
    // Uniform item sizes are set, so this one size stands for every row.
    return {FList.ColumnWidth(), FList.RowHeight()};
  }

private:
  TPersonListBox &FList;
};

} // namespace

TPersonListBox::TPersonListBox(TPersonListModel &persons, QWidget *parent)
    : QListView(parent), FPersons(persons)
{
  setModel(&persons);
  setItemDelegate(new TPersonRowDelegate(*this)); // owned by this list as its parent
  setSelectionMode(QAbstractItemView::SingleSelection);
  setUniformItemSizes(true);
  setFlow(QListView::TopToBottom);
  setResizeMode(QListView::Adjust);
  setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
  connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &TPersonListBox::SelectionChanged);
  // Rows built anew select nothing.
  connect(&persons, &QAbstractItemModel::modelReset, this, [this] {
    // Clearing an already empty selection may emit no selectionChanged, so the explicit emit tells
    // listeners either way.
    SetCurrentRow(-1);
    Q_EMIT SelectionChanged();
  });
}

int TPersonListBox::RowCount() const
{
  return FPersons.rowCount();
}

QString TPersonListBox::RowText(int row) const
{
  return FPersons.index(row).data().toString();
}

QStringList TPersonListBox::RowTexts() const
{
  QStringList texts;
  for (int row = 0; row < RowCount(); ++row)
    texts.append(RowText(row));
  return texts;
}

TAqnObject *TPersonListBox::PersonAt(int row) const
{
  return FPersons.PersonAt(row);
}

int TPersonListBox::CurrentRow() const
{
  return currentIndex().row();
}

void TPersonListBox::SetCurrentRow(int row)
{
  if (row >= 0 && row < RowCount()) {
    setCurrentIndex(FPersons.index(row));
  } else {
    selectionModel()->clear();
  }
}

TAqnObject *TPersonListBox::SelectedPerson() const
{
  const QModelIndex current = currentIndex();
  // The current index can stay set while its row is deselected, so both are checked.
  return current.isValid() && selectionModel()->isSelected(current) ? PersonAt(current.row())
                                                                    : nullptr;
}

void TPersonListBox::SetColumnsForWidth()
{
  // Worked: 800 pixels give 3 columns in a grid; 400 give 1, stored as 0 for a plain list; below
  // 250 also give 0.
  const int columns = width() / MinimumColumnWidth;
  FColumns = columns == 1 ? 0 : columns;
  setWrapping(FColumns > 1);
  if (FColumns > 1)
    setGridSize(QSize(ColumnWidth(), RowHeight()));
  else
    setGridSize(QSize());
  // The delayed layout places the rows on the new grid.
  scheduleDelayedItemsLayout();
}

int TPersonListBox::ColumnWidth() const
{
  // max(FColumns, 1) makes a plain list one full-width column; the outer max keeps the width at
  // least 1, so AreaAt's subtraction loop always ends.
  return std::max(viewport()->width() / std::max(FColumns, 1), 1);
}

int TPersonListBox::RowHeight() const
{
  return fontMetrics().height() + 2;
}

TPersonListArea TPersonListBox::AreaAt(QPoint pos) const
{
  const int columnWidth = ColumnWidth();
  int x = pos.x() + horizontalOffset();
  // Folds x into its column: width 300 and x 650 give 50, and 300 - 50 is not under 26, so Person;
  // x 290 gives 10 and so EntryCount.
  while (x > columnWidth)
    x -= columnWidth;
  return columnWidth - x < EntryCountArea ? TPersonListArea::EntryCount : TPersonListArea::Person;
}

void TPersonListBox::mouseDoubleClickEvent(QMouseEvent *event)
{
  // The base handler runs first, so the clicked row is current before the area is reported.
  QListView::mouseDoubleClickEvent(event);
  Q_EMIT ActivatedAt(AreaAt(event->position().toPoint()));
}

void TPersonListBox::keyPressEvent(QKeyEvent *event)
{
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    event->accept();
    // Enter has no point of its own, so the mouse's current position decides between name and
    // count.
    Q_EMIT ActivatedAt(AreaAt(viewport()->mapFromGlobal(QCursor::pos())));
    return;
  }
  QListView::keyPressEvent(event);
}

void TPersonListBox::resizeEvent(QResizeEvent *event)
{
  QListView::resizeEvent(event);
  // The base resize runs first, so width() and the viewport already have their new sizes for the
  // column count.
  SetColumnsForWidth();
}
