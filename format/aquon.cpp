/*
 * Manages the document's tree: handing it over, taking it back, clearing it and loading it from a
 * file or device. Every change of tree first resets the index. Loading empties the old messages
 * and tree, then a parser bound to this document and its read limits builds the new root.
 */
#include "format/aquon.h"

#include <QFileInfo>

TAquon::TAquon(std::unique_ptr<TAqnObject> root) : FRoot(std::move(root))
{
}

TAquon::~TAquon()
{
  Clear();
}

void TAquon::SetRoot(std::unique_ptr<TAqnObject> root)
{
  // The index was built over the old tree, so it is dropped before the tree is replaced.
  ResetIndex();
  FRoot = std::move(root);
}

std::unique_ptr<TAqnObject> TAquon::TakeRoot()
{
  ResetIndex();
  return std::move(FRoot);
}

void TAquon::Clear()
{
  FErrors.clear();
  FWarnings.clear();
  ResetIndex();
  FRoot.reset();
}

void TAquon::AddMessage(const QString &message, int line, TAqnMessageKind kind)
{
  const QString text = line == 0 ? message : QStringLiteral("Line %1: %2").arg(line).arg(message);
  (kind == TAqnMessageKind::Warning ? FWarnings : FErrors).append(text);
}

void TAquon::LoadFromFile(const QString &fileName, const TAqnProgress &progress)
{
  FFileName = QFileInfo(fileName).fileName();
  // Clear leaves the file name just set and empties the earlier load's messages.
  Clear();
  TAqnParser parser(*this, FReadLimits);
  FRoot = parser.Parse(fileName, progress);
  FIsDunelle = parser.IsScrambled();
}

void TAquon::LoadFromDevice(QIODevice &device, const QString &fileName,
                            const TAqnProgress &progress)
{
  FFileName = QFileInfo(fileName).fileName();
  Clear();
  TAqnParser parser(*this, FReadLimits);
  FRoot = parser.Parse(device, progress);
  // Only a plain Aquon text is read from a device, so it never counts as scrambled.
  FIsDunelle = false;
}
