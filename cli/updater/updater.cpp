#include "cli/updater/updater.h"

#include "format/gvkZip.h"
#include "platform/updateJournal.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sys/stat.h>

namespace {

// How long a run waits for another process that updates the program's folder.
constexpr int LockWaitMs = 60000;
// Larger than any package we publish; a file beyond it is not read into memory.
constexpr qint64 MaxPackageSize = qint64(512) * 1024 * 1024;

// The package is read once: the bytes whose digest is checked are the bytes unpacked, even if
// the file is replaced meanwhile.
QString ReadVerifiedPackage(const TUpdateRequest &request, QByteArray *bytes)
{
  QFile archive(request.Archive);
  if (!archive.open(QIODevice::ReadOnly))
    return QStringLiteral("The update package %1 cannot be read: %2").arg(request.Archive, archive.errorString());
  if (archive.size() > MaxPackageSize)
    return QStringLiteral("The update package %1 is larger than %2 MiB.").arg(request.Archive).arg(MaxPackageSize >> 20);
  *bytes = archive.read(MaxPackageSize + 1);
  if (archive.error() != QFileDevice::NoError)
    return QStringLiteral("The update package %1 cannot be read: %2").arg(request.Archive, archive.errorString());
  if (request.Sha256.size() != 32 ||
      QCryptographicHash::hash(*bytes, QCryptographicHash::Sha256) != request.Sha256)
    return QStringLiteral("The update package %1 is not the one that was checked (its SHA-256 differs).")
        .arg(request.Archive);
  return QString();
}

// The new file gets the permissions of the one it replaces (others may read the program's
// files); a new file those of a program or a data file, as the owner's umask allows.
void SetPermissions(const QString &staged, const QString &replaced)
{
  const bool executable = LooksExecutable(staged);
  QFileDevice::Permissions permissions;
  if (QFileInfo::exists(replaced)) {
    permissions = QFile::permissions(replaced);
    if (executable)
      permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser;
  } else {
    permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
                  QFileDevice::WriteUser | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    if (executable)
      permissions |= QFileDevice::ExeOwner | QFileDevice::ExeUser | QFileDevice::ExeGroup |
                     QFileDevice::ExeOther;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    if (mask & S_IRGRP)
      permissions &= ~QFileDevice::ReadGroup;
    if (mask & S_IROTH)
      permissions &= ~QFileDevice::ReadOther;
    if (mask & S_IXGRP)
      permissions &= ~QFileDevice::ExeGroup;
    if (mask & S_IXOTH)
      permissions &= ~QFileDevice::ExeOther;
  }
  QFile::setPermissions(staged, permissions);
}

} // namespace

bool LooksExecutable(const QString &fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return false;
  const QByteArray head = file.read(4);
  return head == QByteArray("\x7f" "ELF", 4) || head.startsWith("#!");
}

void FinishInterruptedUpdateOf(const QString &target)
{
  if (!QFileInfo(target).isDir())
    return;
  const TUpdateFolderLock lock(target, LockWaitMs);
  // What cannot be finished now is reported by ApplyUpdate, which tries again.
  if (lock.Held())
    FinishInterruptedUpdate(target, lock);
}

TUpdateOutcome ApplyUpdate(const TUpdateRequest &request)
{
  if (!QFileInfo(request.Target).isDir())
    return {QStringLiteral("The program folder %1 does not exist.").arg(request.Target)};
  // One process at a time: no other's recovery takes the staging folder while it is filled.
  const TUpdateFolderLock lock(request.Target, LockWaitMs);
  if (!lock.Held())
    return {QStringLiteral("Another process is updating %1.").arg(request.Target)};
  if (const TUpdateRecovery recovery = FinishInterruptedUpdate(request.Target, lock);
      !recovery.Problem.isEmpty())
    return {QStringLiteral("An interrupted update cannot be finished: %1").arg(recovery.Problem)};
  QByteArray package;
  if (const QString wrong = ReadVerifiedPackage(request, &package); !wrong.isEmpty())
    return {wrong};
  // Beside the program's files, so that the moves are renames within one file system.
  QTemporaryDir staging(QDir(request.Target).filePath(UpdateStagingTemplate()));
  if (!staging.isValid())
    return {QStringLiteral("No staging folder can be made in %1: %2")
                .arg(request.Target, staging.errorString())};
  QBuffer archive(&package);
  archive.open(QIODevice::ReadOnly);
  TGvkFileList files;
  if (files.ListArchive(archive, staging.path() + QStringLiteral("/*")) != TGvkZipResult::Ok)
    return {QStringLiteral("%1: %2").arg(request.Archive, files.LastError())};
  if (files.Count() == 0)
    return {QStringLiteral("The update package %1 holds no files.").arg(request.Archive)};
  archive.seek(0);
  if (files.Extract(archive) != TGvkZipResult::Ok)
    return {QStringLiteral("%1: %2").arg(request.Archive, files.LastError())};
  QStringList names;
  for (int i = 0; i < files.Count(); ++i) {
    names.append(files.Name(i));
    SetPermissions(QDir(staging.path()).filePath(files.Name(i)),
                   QDir(request.Target).filePath(files.Name(i)));
  }
  if (const QString wrong = CheckUpdateTargets(request.Target, staging.path(), names);
      !wrong.isEmpty())
    return {wrong};
  const TUpdateCommit commit = CommitUpdate(request.Target, staging.path(), names, lock);
  // Committed, the staging folder belongs to the journal: it is removed with it.
  if (commit.Committed)
    staging.setAutoRemove(false);
  return {commit.Problem, commit.Committed};
}
