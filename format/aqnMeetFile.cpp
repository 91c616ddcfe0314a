/*
 * Decides a meet file's format from its name's extension, opens a file into a document and saves a
 * document to one. Opening reads the file with the given or configured limits and builds the index
 * only after a clean read. Saving checks the name first, then renumbers the relays, replaces the
 * root's creator record, stamps the written format version and writes the whole tree.
 */
#include "format/aqnMeetFile.h"

#include "format/aquon.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkVersion.h"

#include <QDir>
#include <QFileInfo>

std::optional<TAqnFileFormat> MeetFileFormat(const QString &fileName)
{
  if (QFileInfo(fileName).suffix().compare(QLatin1String("aqe"), Qt::CaseInsensitive) == 0)
    return TAqnFileFormat::Plain;
  if (IsAquonContainerName(fileName))
    return TAqnFileFormat::Zipped;
  return std::nullopt;
}

QString MeetFileNameProblem(const QString &fileName)
{
  return QStringLiteral("%1: the name must end in .aqe (plain) or .aqz, .zip, .aqb, .gvt, .dnf "
                        "(zipped); nothing was written")
      .arg(QDir::toNativeSeparators(fileName));
}

void OpenMeetFile(TAquon &document, const QString &fileName, const TAqnProgress &progress,
                  const std::function<void()> &indexing)
{
  OpenMeetFileWithLimits(document, fileName, ReadLimitsFromSettings(), progress, indexing);
}

void OpenMeetFileWithLimits(TAquon &document, const QString &fileName, const TAqnReadLimits &limits,
                            const TAqnProgress &progress, const std::function<void()> &indexing)
{
  document.SetReadLimits(limits);
  document.LoadFromFile(fileName, progress);
  // Reader errors or a missing root end the open here, so neither the `indexing` callback nor
  // BuildIndex ever sees a partly read tree.
  if (!document.Errors().isEmpty() || !document.Root())
    return;
  if (indexing)
    indexing();
  document.BuildIndex();
}

void SaveMeetFile(TAquon &document, const QString &fileName, const TAqnProgress &progress,
                  const TAqnOutputFilter &filter)
{
  // The name is checked before anything else, so a refused name throws while the document is still
  // untouched: no renumbering, no new creator record.
  const std::optional<TAqnFileFormat> format = MeetFileFormat(fileName);
  if (!format)
    throw EGvkFileError(MeetFileNameProblem(fileName));
  TAqnObject *root = document.Root();
  GVK_ASSERT(root, "No document to save!", "aquon");
  document.RenumberRelays();
  // The old aqtCONSTRUCTOR child is deleted before the new creator record is added, so repeated
  // saves do not pile up records.
  root->DeleteChild(aqtCONSTRUCTOR);
  root->Add(CreateCreatorRecord(CreatorProductName(), CreatorVersion()));
  root->SetText(aqtVERSION, QLatin1String(AqnWrittenVersion));
  SaveAquonFileAs(*root, fileName, *format, filter, progress);
}
