/*
 * Collects debug lines in memory and writes them all as one UTF-8 file when WriteLog is called or
 * the object is destroyed. The file is named by the DebugFile entry of the Special section.
 */
#include "foundation/gvkDebug.h"

#include "foundation/gvkFiles.h"
#include "foundation/gvkIniFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace {
const QString Off = QStringLiteral("$");
}

TGvkDebug::TGvkDebug(const TGvkCustomIniFile &settings)
{
  const QString name =
      settings.ReadString(QStringLiteral("Special"), QStringLiteral("DebugFile"), Off);
  // The default "$" or a blank name leaves FFileName empty. A relative name lies in the settings
  // file's folder.
  if (name == Off || name.trimmed().isEmpty())
    return;
  FFileName = QFileInfo(name).isAbsolute()
                  ? name
                  : QFileInfo(settings.FileName()).absoluteDir().absoluteFilePath(name);
}

TGvkDebug::~TGvkDebug()
{
  WriteLog();
}

void TGvkDebug::Add(const QString &line)
{
  if (IsOn())
    FLines.append(line);
}

bool TGvkDebug::WriteLog() const
{
  if (!IsOn())
    return false;
  // QSaveFile replaces the whole file, so each call writes every line added so far.
  QSaveFile file(FFileName);
  if (!file.open(QIODevice::WriteOnly))
    return false;
  for (const QString &line : FLines)
    file.write(line.toUtf8() + '\n');
  return CommitSaveFile(file).isEmpty();
}
