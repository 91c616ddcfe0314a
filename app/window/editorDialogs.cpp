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
int EditPerson(TAquon &document, TAqnObject &person, TAqnObject &club, bool showEntries,
               const TNameDisplay &display)
{
  return EditPersonDialog(&document, person, club, showEntries, display);
}
// Without the document the person dialog offers no entries button.
int EditPerson(TAqnObject &person, TAqnObject &club, bool showEntries, const TNameDisplay &display)
{
  return EditPersonDialog(nullptr, person, club, showEntries, display);
}
int EditEntries(TAquon &document, TAqnObject &person, const TNameDisplay &display,
                const TAqnObject *focusEvent)
{
  return ExecEntriesDialog(document, person, display, focusEvent);
}
int EditRelays(TAquon &document, TAqnCollection &relays, const TNameDisplay &display,
               int firstRecord)
{
  return ExecRelayDialog(document, relays, display, firstRecord);
}
// What the editor changed is written as soon as it closes, not only at the program's end.
int EditBaseData(TBaseData &baseData, const TNameDisplay &display)
{
  const int result = ShowModalForm<TFBaseDataEdit>(baseData, display);
  baseData.Save();
  return result;
}
