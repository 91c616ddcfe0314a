#pragma once
// The athlete import's preview as a table model: for each data row of the file what happens
// to it and its problem, then the file's own cells. The model keeps what happens to each row
// and why (8 bytes a row); the cells, and the text of a row's problem, are read from the
// import's table when a view asks for them, so only the rows and columns shown cost anything
// more, however large the file; a column's title names the field it gives.
#include "format/athleteImport.h"

#include <QAbstractTableModel>
#include <QList>

class TAqnObject;

class TAthleteRowsModel : public QAbstractTableModel
{
  Q_OBJECT

public:
  // Columns before the file's: what happens to the row, and its problem.
  static constexpr int ActionColumn = 0;
  static constexpr int ProblemColumn = 1;
  static constexpr int FirstFileColumn = 2;

  // athletes is changed by SetMapping; club is what the rows are matched against.
  TAthleteRowsModel(TAthleteImport &athletes, const TAqnObject &club, QObject *parent = nullptr);

  int rowCount(const QModelIndex &parent = QModelIndex()) const override;
  int columnCount(const QModelIndex &parent = QModelIndex()) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
  QVariant headerData(int section, Qt::Orientation orientation,
                      int role = Qt::DisplayRole) const override;

  // The file's column shown in the model's column; -1 for the columns before the file's.
  static int FileColumn(int column)
  {
    return column >= FirstFileColumn ? column - FirstFileColumn : -1;
  }
  // The field the model's column gives (Ignored for the columns before the file's).
  TAthleteField FieldOf(int column) const;
  // The file's column gives field from now on: the rows are read again and what changed is
  // told to the views, without a reset, so they keep their place.
  void SetMapping(int column, TAthleteField field);
  // What happens to the rows with the current mapping, in file order.
  const TImportOutcomes &Outcomes() const { return FOutcomes; }
  const TAthleteImport &Athletes() const { return FAthletes; }

private:
  void ReadRows();

  TAthleteImport &FAthletes;
  const TAqnObject &FClub;
  TImportOutcomes FOutcomes;
};
