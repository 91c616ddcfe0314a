#pragma once
// TFBaseDataEdit lets the user maintain the base data directly: a tree of the base clubs with
// their persons, and commands to add, edit and delete them through the club and person
// dialogs.
#include "format/meetTexts.h"
#include "foundation/widgets/gvkForm.h"

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class TAqnObject;
class TBaseData;

class TFBaseDataEdit : public TGvkForm
{
  Q_OBJECT

public:
  TFBaseDataEdit(TBaseData &baseData, const TNameDisplay &display, QWidget *parent = nullptr);
  ~TFBaseDataEdit() override;

  void BNewClubClick();
  void BNewPersonClick();
  void BEditClick();
  void BDeleteClick();
  // Athletes from a spreadsheet export into the selected club (or the selected person's).
  void BImportClick();

  // The element a node carries.
  static TAqnObject *ElementOf(const QTreeWidgetItem *node);

  QTreeWidget *TrvBaseData = nullptr;
  // The selected person's best times per course, stroke and distance (read only).
  QLabel *lblBestTimes = nullptr;
  QTreeWidget *TrvBestTimes = nullptr;
  QPushButton *BNewClub = nullptr;
  QPushButton *BNewPerson = nullptr;
  QPushButton *BEdit = nullptr;
  QPushButton *BDelete = nullptr;
  QPushButton *BImport = nullptr;
  QPushButton *BClose = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void BuildControls();
  void FillTree();
  QTreeWidgetItem *AddClubNode(TAqnObject &club);
  QTreeWidgetItem *AddPersonNode(QTreeWidgetItem &clubNode, TAqnObject &person);
  // The club's persons, sorted, as children of its node.
  void AddPersonNodes(QTreeWidgetItem &clubNode, TAqnObject &club);
  void SelectNode(QTreeWidgetItem *node);
  QTreeWidgetItem *SelectedNode() const;
  // The selected club's node, also when one of its persons is selected.
  QTreeWidgetItem *SelectedClubNode() const;
  void UpdateButtons();
  void ShowBestTimes();
  void Done();

  TBaseData &FBaseData;
  const TNameDisplay FNameDisplay;
};
