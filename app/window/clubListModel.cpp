/*
 * Turns a CLUBS collection into a snapshot of rows and keeps it current through the session's
 * signals. A change of the list rebuilds the rows from the same collection, and a changed club
 * repaints only its own row. A club about to change that is null means the meet is closing, and
 * that drops the collection. Reads go through the snapshot, never through the collection.
 */
#include "app/window/clubListModel.h"

#include "app/shared/editorTexts.h"
#include "meet/meetSession.h"

#include <algorithm>

TClubListModel::TClubListModel(TMeetSession &session, QObject *parent) : QAbstractListModel(parent)
{
  connect(&session, &TMeetSession::ClubAboutToChange, this, &TClubListModel::ClubAboutToChange);
  connect(&session, &TMeetSession::ClubChanged, this, &TClubListModel::ClubChanged);
  connect(&session, &TMeetSession::ClubListChanged, this, &TClubListModel::ClubListChanged);
}

void TClubListModel::SetClubs(TAqnAbstractObject *clubs)
{
  // The reset makes the views drop every index they hold into the old rows.
  beginResetModel();
  FClubs = clubs;
  FRows.clear();
  if (clubs)
    for (TAqnObject *club : TAqnMembers(*clubs))
      FRows.push_back(club);
  endResetModel();
}

TAqnObject *TClubListModel::ClubAt(int row) const
{
  // The negative check comes first, so the unsigned cast can never wrap a negative row into a huge
  // one.
  return row >= 0 && std::size_t(row) < FRows.size() ? FRows[std::size_t(row)] : nullptr;
}

int TClubListModel::RowOf(const TAqnObject *club) const
{
  const auto found = std::find(FRows.begin(), FRows.end(), club);
  // A null club gives -1 even if some row were null.
  return club && found != FRows.end() ? int(found - FRows.begin()) : -1;
}

int TClubListModel::rowCount(const QModelIndex &parent) const
{
  // A flat list: no index has children.
  return parent.isValid() ? 0 : int(FRows.size());
}

QVariant TClubListModel::data(const QModelIndex &index, int role) const
{
  const TAqnObject *club = index.isValid() ? ClubAt(index.row()) : nullptr;
  if (!club || (role != Qt::DisplayRole && role != Qt::AccessibleTextRole))
    return {};
  return ClubText(*club);
}

void TClubListModel::ClubAboutToChange(const TAqnObject *club)
{
  // The meet is closing: its clubs go.
  if (!club)
    SetClubs(nullptr);
}

void TClubListModel::ClubChanged(const TAqnObject *club)
{
  if (const int row = RowOf(club); row >= 0)
    Q_EMIT dataChanged(index(row), index(row));
}

void TClubListModel::ClubListChanged()
{
  // Rebuilds from the collection that was last set, which must still be in the session's tree.
  // After a close FClubs is null, and this shows no rows.
  SetClubs(FClubs);
}
