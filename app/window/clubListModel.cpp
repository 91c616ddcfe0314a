#include "app/window/clubListModel.h"

#include "app/shared/editorTexts.h"
#include "meet/meetSession.h"

TClubListModel::TClubListModel(TMeetSession &session, QObject *parent) : QAbstractListModel(parent)
{
  connect(&session, &TMeetSession::ClubAboutToChange, this, &TClubListModel::ClubAboutToChange);
  connect(&session, &TMeetSession::ClubChanged, this, &TClubListModel::ClubChanged);
  connect(&session, &TMeetSession::ClubListChanged, this, &TClubListModel::ClubListChanged);
}

void TClubListModel::SetClubs(TAqnAbstractObject *clubs)
{
  beginResetModel();
  FClubs = clubs;
  endResetModel();
}

TAqnObject *TClubListModel::ClubAt(int row) const
{
  return FClubs ? TAqnMembers(*FClubs).At(row) : nullptr;
}

int TClubListModel::RowOf(const TAqnObject *club) const
{
  return FClubs && club ? TAqnMembers(*FClubs).IndexOf(club) : -1;
}

int TClubListModel::rowCount(const QModelIndex &parent) const
{
  return parent.isValid() || !FClubs ? 0 : TAqnMembers(*FClubs).Count();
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
  SetClubs(FClubs);
}
