#pragma once
// TFAthleteImport previews athletes read from a spreadsheet export before they go into a
// club: the rows as read, one column choice per column for the mapping, each row's problem
// (its row marked) and what OK will do in all. ImportAthletes runs the whole command.
#include "app/editForm.h"
#include "format/athleteImport.h"

#include <QList>
#include <functional>

class QLabel;
class QTableWidget;
class TGvkComboBox;

class TFAthleteImport : public TEditForm
{
  Q_OBJECT

public:
  // athletes is changed by the column choices; club is what the rows are matched against.
  TFAthleteImport(TAthleteImport &athletes, const TAqnObject &club, const QString &fileName,
                  QWidget *parent = nullptr);
  ~TFAthleteImport() override;

  void btnOkClick() override;
  // Reads the rows again with the current mapping and shows what happens to each.
  void ShowRows();

  QTableWidget *RowsTable() const { return grdRows; }
  TGvkComboBox *ColumnChoice(int column) const { return FColumnChoices.at(column); }
  QLabel *SummaryLabel() const { return lblSummary; }

  // Table columns before the file's: what happens to the row, and its problem.
  static constexpr int ActionColumn = 0;
  static constexpr int ProblemColumn = 1;
  static constexpr int FirstFileColumn = 2;

private:
  // The file's rows as read, once.
  void ShowFileRows();
  void ColumnChoiceChange(int column);
  void FitToColumns();

  TAthleteImport &FAthletes;
  const TAqnObject &FClub;
  QList<TGvkComboBox *> FColumnChoices;
  QStringList FShownProblems; // of each data row, as its cells show it

  // Children of the form.
  QLabel *lblFile = nullptr;
  QLabel *lblClub = nullptr;
  QTableWidget *grdRows = nullptr;
  QLabel *lblSummary = nullptr;
};

// The import command of the main window and the base data editor: asks for the file, reads
// it, shows the preview and, on OK, writes the rows into club; added is called for every new
// person. Returns 1 when persons were added or updated, else 2. Every problem with the file
// is shown to the user.
int ImportAthletes(TAqnObject &club, const std::function<void(TAqnObject &person)> &added = {});
