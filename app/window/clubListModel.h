#pragma once
// The clubs of one competition of the open meet as a list model, in the order of its CLUBS.
// The rows follow the session: a club added or taken out (or that undone) builds them anew,
// a changed club shows its new name, and the meet's close empties them.
#include <QAbstractListModel>
#include <vector>

class TAqnAbstractObject;
class TAqnObject;
class TMeetSession;

class TClubListModel : public QAbstractListModel
{
  Q_OBJECT

public:
  explicit TClubListModel(TMeetSession &session, QObject *parent = nullptr);

  // Shows the members of a CLUBS collection of the session's meet; null shows none.
  void SetClubs(TAqnAbstractObject *clubs);
  TAqnAbstractObject *Clubs() const { return FClubs; }
  int Count() const { return rowCount(); }
  // The club of a row; null when there is no such row.
  TAqnObject *ClubAt(int row) const;
  // The row of the club; -1 when it shows none.
  int RowOf(const TAqnObject *club) const;

  int rowCount(const QModelIndex &parent = {}) const override;
  QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
  void ClubAboutToChange(const TAqnObject *club);
  void ClubChanged(const TAqnObject *club);
  void ClubListChanged();

  TAqnAbstractObject *FClubs = nullptr; // in the session's tree
  // The members of FClubs when the rows were last built: the rows stay as they are until
  // the session says the list changed.
  std::vector<TAqnObject *> FRows;
};
