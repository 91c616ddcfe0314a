#include "app/window/editorDialogs.h"

#include "app/basedata/baseData.h"
#include "app/basedata/baseDataEdit.h"
#include "app/dialogs/club.h"
#include "app/dialogs/entry.h"
#include "app/dialogs/person.h"
#include "app/dialogs/relay.h"

int EditClub(TAqnObject &club)
{
  return EditClubDialog(club);
}
int EditPerson(TAquon &document, TAqnObject &person, TAqnObject &club, bool showEntries)
{
  return EditPersonDialog(&document, person, club, showEntries);
}
// Without the document the person dialog offers no entries button.
int EditPerson(TAqnObject &person, TAqnObject &club, bool showEntries)
{
  return EditPersonDialog(nullptr, person, club, showEntries);
}
int EditEntries(TAquon &document, TAqnObject &person, const TAqnObject *focusEvent)
{
  return ExecEntriesDialog(document, person, focusEvent);
}
int EditRelays(TAquon &document, TAqnCollection &relays, int firstRecord)
{
  return ExecRelayDialog(document, relays, firstRecord);
}
// What the editor changed is written as soon as it closes, not only at the program's end.
int EditBaseData(TBaseData &baseData)
{
  const int result = ShowModalForm<TFBaseDataEdit>(baseData);
  baseData.Save();
  return result;
}
