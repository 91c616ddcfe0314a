#include "app/editorDialogs.h"

#include "app/entry.h"
#include "app/relay.h"

// Placeholders until the dialogs are built: each answers "cancelled", so the commands
// undo what they prepared and nothing is changed.
int EditClub(TAqnObject &)
{
  return 2;
}
int EditPerson(TAqnObject &, TAqnObject &, bool)
{
  return 2;
}
int EditEntries(TAquon &document, TAqnObject &person)
{
  return ExecEntriesDialog(document, person);
}
int EditRelays(TAquon &document, TAqnCollection &relays)
{
  return ExecRelayDialog(document, relays);
}
int EditBaseData(TBaseData &)
{
  return 2;
}
