#include "app/dialogs/athleteRowsModel.h"

#include "format/aqnElements.h"
#include "foundation/gvkLanguage.h"

#include <QBrush>
#include <QColor>

namespace {

constexpr int ColumnCaptionsText = 87; // "Action;Problem"
// A skipped row stands out in the warning colour of the program's edits.
const QColor SkippedRowColor(255, 220, 220);

// A field's text on one line: a line break inside a field would make the row tall.
QString OneLine(QString text)
{
  return text.replace(QLatin1String("\r\n"), QStringLiteral(" ⏎ "))
      .replace(QLatin1Char('\n'), QStringLiteral(" ⏎ "));
}

} // namespace

TAthleteRowsModel::TAthleteRowsModel(TAthleteImport &athletes, const TAqnObject &club,
                                     QObject *parent)
    : QAbstractTableModel(parent), FAthletes(athletes), FClub(club)
{
  ReadRows();
}

int TAthleteRowsModel::rowCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : int(FOutcomes.Count());
}

int TAthleteRowsModel::columnCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : FirstFileColumn + FAthletes.ColumnCount();
}

QVariant TAthleteRowsModel::data(const QModelIndex &index, int role) const
{
  if (!index.isValid() || index.row() >= FOutcomes.Count())
    return {};
  const TImportAction action = FOutcomes.Action(index.row());
  const bool skipped = action == TImportAction::Skip;
  // The row is read again for the text of its problem: only rows shown are asked for it.
  const auto problemText = [this, &index] {
    return FOutcomes.Problem(index.row()) == TImportProblem::None
               ? QString()
               : ProblemText(FOutcomes.Row(index.row()));
  };
  switch (role) {
  case Qt::DisplayRole:
    if (index.column() == ActionColumn)
      return ImportActionText(action);
    if (index.column() == ProblemColumn)
      return problemText();
    // Data row i is the table's record i + 1, after the header.
    return OneLine(FAthletes.Table().Field(index.row() + 1, FileColumn(index.column())));
  case Qt::BackgroundRole:
    return skipped ? QVariant(QBrush(SkippedRowColor)) : QVariant();
  case Qt::ForegroundRole:
    return skipped ? QVariant(QBrush(Qt::black)) : QVariant();
  case Qt::ToolTipRole:
    return skipped ? QVariant(problemText()) : QVariant();
  default:
    return {};
  }
}

QVariant TAthleteRowsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
  if (role != Qt::DisplayRole || section < 0)
    return QAbstractTableModel::headerData(section, orientation, role);
  if (orientation == Qt::Vertical)
    return section < FOutcomes.Count()
               ? QVariant(QString::number(FAthletes.Table().Line(section + 1)))
               : QVariant();
  if (section < FirstFileColumn)
    return GetLanguage().GetText('E', ColumnCaptionsText, section + 1);
  // The file's title over the field it gives: the mapping is read where the values are.
  return OneLine(FAthletes.Table().Field(0, FileColumn(section))) + QLatin1Char('\n') +
         AthleteFieldName(FieldOf(section));
}

TAthleteField TAthleteRowsModel::FieldOf(int column) const
{
  const int fileColumn = FileColumn(column);
  return fileColumn >= 0 && fileColumn < FAthletes.ColumnCount()
             ? FAthletes.Mapping().at(fileColumn)
             : TAthleteField::Ignored;
}

void TAthleteRowsModel::SetMapping(int column, TAthleteField field)
{
  const int fileColumn = FileColumn(column);
  if (fileColumn < 0 || fileColumn >= FAthletes.ColumnCount() || FieldOf(column) == field)
    return;
  FAthletes.SetMapping(fileColumn, field);
  // Only the mapped columns of each row are read again; the file's cells stay as they are
  // and are asked for again only where they are shown.
  ReadRows();
  Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
  if (FOutcomes.Count() > 0)
    Q_EMIT dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1),
                       {Qt::DisplayRole, Qt::BackgroundRole, Qt::ForegroundRole, Qt::ToolTipRole});
}

void TAthleteRowsModel::ReadRows()
{
  // The rows are read again without a view asking in between: the old outcomes go first, so
  // they are never held twice.
  FOutcomes = TImportOutcomes();
  FOutcomes = FAthletes.Outcomes(FClub);
}
