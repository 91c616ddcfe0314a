/*
 * Helpers for the program's own files: the meet lying beside the program, the path and start of
 * the companion viewer, and the registration of the meet file types.
 */
#include "app/window/programFiles.h"

#include "platform/registerExt.h"

#include <QDir>
#include <QProcess>

QString DedicatedMeetFile(const QString &programDir)
{
  const QDir folder(programDir);
  const QStringList meets =
      folder.entryList({QStringLiteral("*.aqz")}, QDir::Files | QDir::Readable);
  // Only a single readable .aqz counts; none or several give an empty name.
  return meets.size() == 1 ? folder.filePath(meets.first()) : QString();
}

QString CompanionViewerPath(const QString &programDir)
{
  return programDir + QStringLiteral("/heatboard");
}

bool StartCompanionViewer(const QString &viewer, const QString &file)
{
  // Detached, so the viewer runs on after this program ends; false when it could not be started.
  return QProcess::startDetached(viewer, {file});
}

bool RegisterAquonFiles(const QString &program, QString &failure)
{
  return RegisterExtensions({QStringLiteral(".aqe"), QStringLiteral(".aqz")},
                            QStringLiteral("Quillet"), program, QStringLiteral("AQUON File"),
                            failure);
}
