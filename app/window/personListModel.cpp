/*
 * Holds the rows of one club's persons for TPersonListModel, sorted by the session's name display.
 * SetClub and Refresh rebuild the rows inside a model reset. The session's ClubAboutToChange
 * empties them before a change to the shown club or the whole meet, and ClubChanged rebuilds them
 * after it, keeping the rows and only signalling changed data when the same persons come back in
 * the same order.
 */
#include "app/window/personListModel.h"

#include "app/shared/editorTexts.h"
#include "foundation/gvkLanguage.h"
#include "meet/meetSession.h"

#include <algorithm>

namespace {

constexpr int SpokenRowText = 134; // "%s, entries: %d"

} // namespace

TPersonListModel::TPersonListModel(TMeetSession &session, QObject *parent)
    : QAbstractListModel(parent), FSession(session)
{
  connect(&session, &TMeetSession::ClubAboutToChange, this, &TPersonListModel::ClubAboutToChange);
  connect(&session, &TMeetSession::ClubChanged, this, &TPersonListModel::ClubChanged);
}

void TPersonListModel::SetClub(TAqnObject *club)
{
  beginResetModel();
  FClub = club;
  FRows = SortedPersons();
  endResetModel();
}

TAqnObject *TPersonListModel::PersonAt(int row) const
{
  // The size_t cast comes after the sign check, so a negative row cannot wrap to a large index.
  return row >= 0 && std::size_t(row) < FRows.size() ? FRows[std::size_t(row)] : nullptr;
}

int TPersonListModel::RowOf(const TAqnObject *person) const
{
  const auto found = std::find(FRows.begin(), FRows.end(), person);
  // A null person gives -1 whatever find returns.
  return person && found != FRows.end() ? int(found - FRows.begin()) : -1;
}

void TPersonListModel::Refresh()
{
  SetClub(FClub);
}

int TPersonListModel::rowCount(const QModelIndex &parent) const
{
  return parent.isValid() ? 0 : int(FRows.size());
}

QVariant TPersonListModel::data(const QModelIndex &index, int role) const
{
  const TAqnObject *person = index.isValid() ? PersonAt(index.row()) : nullptr;
  if (!person)
    return {};
  switch (role) {
  case Qt::DisplayRole:
    return PersonText(*person, true, FSession.NameDisplay());
  case EntryCountRole:
    return EntryCount(*person);
  case Qt::AccessibleTextRole:
    // A screen reader reads the count drawn beside the name with it.
    return FormatLanguageText(
        GetLanguage().GetText('E', SpokenRowText),
        {PersonText(*person, true, FSession.NameDisplay()), EntryCount(*person)});
  default:
    return {};
  }
}

void TPersonListModel::ClubAboutToChange(const TAqnObject *club)
{
  // Changes to other clubs leave these rows alone; a null club always clears them.
  if (club && club != FClub)
    return;
  beginResetModel();
  FRows.clear();
  // A null club is the whole meet going: the club goes with it.
  if (!club)
    FClub = nullptr;
  endResetModel();
}

void TPersonListModel::ClubChanged(const TAqnObject *club)
{
  if (!club || club != FClub)
    return;
  std::vector<TAqnObject *> rows = SortedPersons();
  // Entries, relays or values changed, the same persons in the same order: the rows (and
  // the row a view has selected) stay and show the new counts.
  if (rows == FRows) {
    if (!FRows.empty())
      Q_EMIT dataChanged(index(0), index(rowCount() - 1));
    return;
  }
  beginResetModel();
  FRows = std::move(rows);
  endResetModel();
}

std::vector<TAqnObject *> TPersonListModel::SortedPersons() const
{
  std::vector<TAqnObject *> persons;
  if (!FClub)
    return persons;
  if (const TAqnAbstractObject *members = FClub->ChildObject(aqtPERSONS))
    for (TAqnObject *person : TAqnMembers(*members))
      persons.push_back(person);
  const TNameDisplay &display = FSession.NameDisplay();
  // stable_sort keeps persons that compare equal in their member order, so each rebuild gives the
  // same order and ClubChanged's comparison can match.
  std::stable_sort(persons.begin(), persons.end(),
                   [&display](const TAqnObject *a, const TAqnObject *b) {
                     return ComparePersons(a, b, display) < 0;
                   });
  return persons;
}
