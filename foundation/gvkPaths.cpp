/*
 * Works out where the program's files live: the program's base name and folder, an optional home
 * folder from the QUILLET_HOME environment variable, and from these the paths of installation
 * files, written files and the settings file. The base name can be set once by SetProgramBaseName;
 * otherwise it comes from the running executable. Path functions read the environment on every
 * call, so a change to QUILLET_HOME takes effect on the next call.
 */
#include "foundation/gvkPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace {

QString &ProgramBaseNameOverride()
{
  // Holds the name given to SetProgramBaseName; it stays empty until that is called.
  static QString name;
  return name;
}

QString UserFolder(TUserFolder folder)
{
  const auto location = folder == TUserFolder::Config ? QStandardPaths::GenericConfigLocation
                                                      : QStandardPaths::GenericDataLocation;
  return QStandardPaths::writableLocation(location) + QStringLiteral("/quillet");
}

} // namespace

QString ProgramBaseName()
{
  if (!ProgramBaseNameOverride().isEmpty())
    return ProgramBaseNameOverride();
  // Without a QCoreApplication there is no executable path to read, so the fixed name serves.
  if (!QCoreApplication::instance())
    return QStringLiteral("quillet");
  QString name = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
  // Removes ".exe" wherever it occurs and in any case, so "Quillet.EXE" becomes "quillet" after
  // the lowering below.
  name.remove(QStringLiteral(".exe"), Qt::CaseInsensitive);
  return name.isEmpty() ? QStringLiteral("quillet") : name.toLower();
}

void SetProgramBaseName(const QString &baseName)
{
  ProgramBaseNameOverride() = baseName.toLower();
}

QString ProgramDir()
{
  if (!QCoreApplication::instance())
    return QDir::currentPath();
  return QCoreApplication::applicationDirPath();
}

QString HomeOverrideDir()
{
  const QString home = qEnvironmentVariable("QUILLET_HOME");
  return home.isEmpty() ? QString() : QDir::cleanPath(home);
}

QString InstallationFilePath(const QString &fileName)
{
  const QString home = HomeOverrideDir();
  // The home folder is used for an installation file only when the file is actually there;
  // otherwise the program's folder is returned, whether or not the file exists in it.
  if (!home.isEmpty()) {
    const QString path = home + QLatin1Char('/') + fileName;
    if (QFileInfo::exists(path))
      return path;
  }
  return ProgramDir() + QLatin1Char('/') + fileName;
}

QString WritableFilePath(const QString &fileName, TUserFolder fallback)
{
  // QUILLET_HOME wins whenever it is set, even if the file does not exist there yet.
  QString folder = HomeOverrideDir();
  if (folder.isEmpty()) {
    const QFileInfo programDir(ProgramDir());
    folder = programDir.isDir() && programDir.isWritable() ? programDir.absoluteFilePath()
                                                           : UserFolder(fallback);
  }
  return folder + QLatin1Char('/') + fileName;
}

void KeepQtSettingsInHome()
{
  const QString home = HomeOverrideDir();
  if (home.isEmpty())
    return;
  // Both the native and the INI format are redirected, so either kind of QSettings in user scope
  // writes into the home folder.
  for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(format, QSettings::UserScope, home);
}

QString SettingsFilePath()
{
  // For the base name "quillet" this gives "quillet.INI", in the program's folder or under the
  // config fallback.
  return WritableFilePath(ProgramBaseName() + QStringLiteral(".INI"), TUserFolder::Config);
}
