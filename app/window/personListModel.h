#pragma once
// The swimmers of one club of the open meet as a list model: a row per person in name
// order, with the person's entry count. The rows follow the session: they are let go before
// a change can take persons out of the tree and built again after it, so that no view reads
// a person that is gone. Showing a club changes nothing in the meet.
#include <QAbstractListModel>
#include <vector>

class TAqnObject;
class TMeetSession;

class TPersonListModel : public QAbstractListModel
{
  Q_OBJECT

public:
  enum Role
  {
    EntryCountRole = Qt::UserRole + 1, // int: the ENTRY elements of the person
  };

  explicit TPersonListModel(TMeetSession &session, QObject *parent = nullptr);

  // Shows the persons of the club (a CLUB of the session's meet); null shows none.
  void SetClub(TAqnObject *club);
  TAqnObject *Club() const { return FClub; }
  // The person of a row; null when there is no such row.
  TAqnObject *PersonAt(int row) const;
  // The row of the person; -1 when it shows none.
  int RowOf(const TAqnObject *person) const;
  // Builds the rows anew, for a change of how names are shown and sorted; selects nothing.
  void Refresh();

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
  void ClubAboutToChange(const TAqnObject *club);
  void ClubChanged(const TAqnObject *club);
  // The club's persons, sorted, as the rows.
  std::vector<TAqnObject *> SortedPersons() const;

  TMeetSession &FSession;      // its name display orders and shows the names
  TAqnObject *FClub = nullptr; // in the session's tree, or held by one of its steps
  std::vector<TAqnObject *> FRows;
};
