/*
 * Prepares a meet document and saves it: relays are renumbered, the creator record is replaced by
 * this program's, the written version is set, and the ending .aqz (in any letter case) chooses
 * zipped output.
 */
#include "cli/cliSave.h"

#include "cli/cliCommon.h"
#include "format/aqnWriter.h"
#include "format/aquon.h"
#include "foundation/gvkVersion.h"

QString SaveMeet(TAquon &document, const QString &fileName)
{
  TAqnObject *root = document.Root();
  document.RenumberRelays();
  root->DeleteChild(aqtCONSTRUCTOR);
  root->Add(CreateCreatorRecord(CreatorProductName(), CreatorVersion()));
  root->SetText(aqtVERSION, QLatin1String(AqnWrittenVersion));
  const bool zipped = fileName.endsWith(QLatin1String(".aqz"), Qt::CaseInsensitive);
  return SaveAquonFile(*root, fileName, zipped ? TAqnFileFormat::Zipped : TAqnFileFormat::Plain);
}
