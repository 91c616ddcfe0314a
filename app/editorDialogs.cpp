#include "app/editorDialogs.h"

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
