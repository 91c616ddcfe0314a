#include "app/editorDialogs.h"

#include "app/club.h"
#include "app/person.h"

int EditClub(TAqnObject &club)
{
  return EditClubDialog(club);
}
// Without the document the person dialog offers no entries button.
int EditPerson(TAqnObject &person, TAqnObject &club, bool showEntries)
{
  return EditPersonDialog(nullptr, person, club, showEntries);
}
// Placeholders until the dialogs are built: each answers "cancelled", so the commands
// undo what they prepared and nothing is changed.
int EditEntries(TAquon &, TAqnObject &)
{
  return 2;
}
int EditRelays(TAqnCollection &)
{
  return 2;
}
int EditBaseData(TBaseData &)
{
  return 2;
}
