#include "app/editorDialogs.h"

#include "app/club.h"
#include "app/entry.h"
#include "app/person.h"
#include "app/relay.h"

int EditClub(TAqnObject &club)
{
  return EditClubDialog(club);
}
// Without the document the person dialog offers no entries button.
int EditPerson(TAqnObject &person, TAqnObject &club, bool showEntries)
{
  return EditPersonDialog(nullptr, person, club, showEntries);
}
int EditEntries(TAquon &document, TAqnObject &person)
{
  return ExecEntriesDialog(document, person);
}
int EditRelays(TAquon &document, TAqnCollection &relays)
{
  return ExecRelayDialog(document, relays);
}
// Placeholder until the base data editor is built: "cancelled" changes nothing.
int EditBaseData(TBaseData &)
{
  return 2;
}
