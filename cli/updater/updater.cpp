#include "cli/updater/updater.h"

#include "format/gvkZip.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

const QString OldSuffix = QStringLiteral(".quillet-old");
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

// Written through to the disk, so that a power cut after the moves finds whole files.
void SyncPath(const QString &path)
{
  const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// A file moved into place, and where the file it replaced waits until all moves succeeded.
struct TMove
{
  QString Target;
  QString Old; // empty when there was no file of that name
};

void PutBack(const std::vector<TMove> &moves)
{
  for (auto move = moves.rbegin(); move != moves.rend(); ++move) {
    QFile::remove(move->Target);
    if (!move->Old.isEmpty())
      QFile::rename(move->Old, move->Target);
  }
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

QString MoveIntoPlace(const QString &staging, const TGvkFileList &files, const QString &target)
{
  for (int i = 0; i < files.Count(); ++i) {
    const QString staged = QDir(staging).filePath(files.Name(i));
    SetPermissions(staged, QDir(target).filePath(files.Name(i)));
    SyncPath(staged);
  }
  std::vector<TMove> moves;
  for (int i = 0; i < files.Count(); ++i) {
    const QString path = files.Name(i);
    const QString from = QDir(staging).filePath(path);
    const QString to = QDir(target).filePath(path);
    if (!QDir().mkpath(QFileInfo(to).absolutePath())) {
      PutBack(moves);
      return QStringLiteral("The folder of %1 cannot be made.").arg(to);
    }
    TMove move{to, QString()};
    const QFileInfo existing(to);
    if (existing.isDir() && !existing.isSymLink()) {
      PutBack(moves);
      return QStringLiteral("%1 is a folder; the package holds a file of that name.").arg(to);
    }
    if (existing.exists() || existing.isSymLink()) {
      move.Old = to + OldSuffix;
      QFile::remove(move.Old);
      if (!QFile::rename(to, move.Old)) {
        PutBack(moves);
        return QStringLiteral("%1 cannot be replaced.").arg(to);
      }
    }
    if (!QFile::rename(from, to)) {
      if (!move.Old.isEmpty())
        QFile::rename(move.Old, to);
      PutBack(moves);
      return QStringLiteral("%1 cannot be written.").arg(to);
    }
    moves.push_back(move);
  }
  SyncPath(target);
  for (const TMove &move : moves)
    if (!move.Old.isEmpty())
      QFile::remove(move.Old);
  return QString();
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

QString ApplyUpdate(const TUpdateRequest &request)
{
  if (!QFileInfo(request.Target).isDir())
    return QStringLiteral("The program folder %1 does not exist.").arg(request.Target);
  QByteArray package;
  if (const QString wrong = ReadVerifiedPackage(request, &package); !wrong.isEmpty())
    return wrong;
  // Beside the program's files, so that the moves are renames within one file system.
  QTemporaryDir staging(QDir(request.Target).filePath(QStringLiteral(".quillet-update-XXXXXX")));
  if (!staging.isValid())
    return QStringLiteral("No staging folder can be made in %1: %2").arg(request.Target, staging.errorString());
  QBuffer archive(&package);
  archive.open(QIODevice::ReadOnly);
  TGvkFileList files;
  if (files.ListArchive(archive, staging.path() + QStringLiteral("/*")) != TGvkZipResult::Ok)
    return QStringLiteral("%1: %2").arg(request.Archive, files.LastError());
  if (files.Count() == 0)
    return QStringLiteral("The update package %1 holds no files.").arg(request.Archive);
  archive.seek(0);
  if (files.Extract(archive) != TGvkZipResult::Ok)
    return QStringLiteral("%1: %2").arg(request.Archive, files.LastError());
  return MoveIntoPlace(staging.path(), files, request.Target);
}
