#pragma once
// TFAthleteImport previews athletes read from a spreadsheet export before they go into a
// club: the rows as read, each column's title naming the field it gives, each row's problem
// (its row marked) and what OK will do in all. The field of a column is chosen for the
// current column in one field choice, or from the menu a click on a column's title opens:
// no control per column, so a file of a million columns opens as fast as a small one.
// ImportAthletes runs the whole command.
#include "app/dialogs/athleteRowsModel.h"
#include "app/dialogs/editForm.h"
#include "format/athleteImport.h"

#include <functional>

class QLabel;
class QMenu;
class QTableView;
class TGvkComboBox;

class TFAthleteImport : public TEditForm
{
  Q_OBJECT

public:
  // athletes is changed by the field choices; club is what the rows are matched against.
  TFAthleteImport(TAthleteImport &athletes, const TAqnObject &club, const QString &fileName,
                  QWidget *parent = nullptr);
  ~TFAthleteImport() override;

  void btnOkClick() override;

  QTableView *RowsTable() const { return grdRows; }
  TAthleteRowsModel *RowsModel() const { return FRows; }
  // The field of the current column.
  TGvkComboBox *FieldChoice() const { return CBField; }
  // The fields, as a click on a file column's title offers them.
  QMenu *FieldMenu() const { return FFieldMenu; }
  QLabel *SummaryLabel() const { return lblSummary; }
  // The model's column the field choice is for.
  int ChosenColumn() const { return FChosenColumn; }

  // Table columns before the file's: what happens to the row, and its problem.
  static constexpr int ActionColumn = TAthleteRowsModel::ActionColumn;
  static constexpr int ProblemColumn = TAthleteRowsModel::ProblemColumn;
  static constexpr int FirstFileColumn = TAthleteRowsModel::FirstFileColumn;

private:
  // The field choice is for column from now on.
  void ChooseColumn(int column);
  void ColumnTitleClick(int column);
  void SetField(int column, TAthleteField field);
  // What OK does, and why nothing when nothing.
  void ShowSummary();
  void SizeColumns();
  void FitToColumns();

  TAthleteRowsModel *FRows = nullptr; // child of the form
  QMenu *FFieldMenu = nullptr;        // child of the form
  int FChosenColumn = FirstFileColumn;
  int FMenuColumn = FirstFileColumn; // the column whose title opened the menu

  // Children of the form.
  QLabel *lblFile = nullptr;
  QLabel *lblClub = nullptr;
  QLabel *lblColumn = nullptr;
  TGvkComboBox *CBField = nullptr;
  QTableView *grdRows = nullptr;
  QLabel *lblSummary = nullptr;
};

// The import command of the main window and the base data editor: asks for the file, reads
// it, shows the preview and, on OK, writes the rows into club through apply (the meet's
// session, which records the step), or straight when there is none. Returns 1 when persons
// were added or updated, else 2. Every problem with the file is shown to the user.
int ImportAthletes(TAqnObject &club,
                   const std::function<TImportSummary(const TAthleteImport &)> &apply = {});
