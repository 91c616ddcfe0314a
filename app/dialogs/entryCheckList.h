#pragma once
// TFEntryCheck, the list of what the entry checker found, grouped by club: a club line with
// its count and under it one line per problem (kind, event, person or relay, message). A
// double click or Enter on a problem opens the dialog of that person or relay through the
// main window; the check then runs again and the list follows. Shown by the check command
// and, with "Save anyway" and "Cancel", by the save command.
#include "format/meetTexts.h"
#include "foundation/widgets/gvkForm.h"
#include "meet/entryCheck.h"

#include <functional>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TGvkCheckBox;

enum class TEntryCheckMode
{
  Check, // a close button
  Save   // "Save anyway" (result mrOk) and "Cancel"
};

class TFEntryCheck : public TGvkForm
{
  Q_OBJECT

public:
  using TCheck = std::function<std::vector<TEntryProblem>()>;
  using TOpenProblem = std::function<void(const TEntryProblem &problem)>;

  using TProblemFilter = std::function<bool(const TEntryProblem &problem)>;

  // check runs at once and after every opened problem; open shows the problem's dialog.
  TFEntryCheck(TEntryCheckMode mode, TCheck check, TOpenProblem open, const TNameDisplay &display,
               QWidget *parent = nullptr);
  ~TFEntryCheck() override;

  TEntryCheckMode Mode() const { return FMode; }
  const std::vector<TEntryProblem> &Problems() const { return FProblems; }
  // The problem of a line of the tree; null for a club line and the empty list's line.
  const TEntryProblem *ProblemAt(const QTreeWidgetItem *item) const;
  // Opens the dialog of the line's problem, then checks again; nothing for other lines.
  void OpenProblem(const QTreeWidgetItem *item);
  // Checks again and refills the tree, keeping the selected problem where it still exists.
  void Refresh();

  QTreeWidget *ProblemTree() const { return TrvProblems; }
  QLabel *SummaryLabel() const { return lblSummary; }
  QLabel *MessageLabel() const { return lblMessage; }
  QPushButton *SaveButton() const { return btnSave; }
  QPushButton *CancelButton() const { return btnCancel; }
  QPushButton *CloseButton() const { return btnClose; }
  // Lists only the problems the filter keeps, with a check box that shows all of them.
  void SetShownFilter(TProblemFilter filter);
  TGvkCheckBox *AllClubsBox() const { return chkAllClubs; }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void FillTree();
  void FitColumns();
  void ShowSummary();
  // Lists what the last check found, as far as the filter shows it.
  void ShowFound();

  TEntryCheckMode FMode;
  TCheck FCheck;
  TOpenProblem FOpen;
  TProblemFilter FShownFilter;
  const TNameDisplay FNameDisplay;
  std::vector<TEntryProblem> FFound;    // by the last check
  std::vector<TEntryProblem> FProblems; // of those, the ones listed

  // Children of the form.
  QLabel *lblSummary = nullptr;
  QTreeWidget *TrvProblems = nullptr;
  QLabel *lblMessage = nullptr; // the selected problem's whole message
  QLabel *lblHint = nullptr;
  TGvkCheckBox *chkAllClubs = nullptr; // shown with a filter
  QPushButton *btnSave = nullptr;
  QPushButton *btnCancel = nullptr;
  QPushButton *btnClose = nullptr;
};

// The display texts of a problem's columns: kind, event, person or relay.
QString EntryProblemKindText(TEntryProblemKind kind);
QString EntryProblemEventText(const TEntryProblem &problem);
QString EntryProblemSubjectText(const TEntryProblem &problem, const TNameDisplay &display);
