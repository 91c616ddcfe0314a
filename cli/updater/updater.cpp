#include "cli/updater/updater.h"

#include "format/gvkZip.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <vector>

namespace {

const QString OldSuffix = QStringLiteral(".quillet-old");

QString CheckDigest(const TUpdateRequest &request)
{
  QFile archive(request.Archive);
  if (!archive.open(QIODevice::ReadOnly))
    return QStringLiteral("The update package %1 cannot be read: %2").arg(request.Archive, archive.errorString());
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!hash.addData(&archive))
    return QStringLiteral("The update package %1 cannot be read: %2").arg(request.Archive, archive.errorString());
  if (request.Sha256.size() != 32 || hash.result() != request.Sha256)
    return QStringLiteral("The update package %1 is not the one that was checked (its SHA-256 differs).")
        .arg(request.Archive);
  return QString();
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

QString MoveIntoPlace(const QString &staging, const TGvkFileList &files, const QString &target)
{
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
    if (QFileInfo::exists(to)) {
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
  if (const QString wrong = CheckDigest(request); !wrong.isEmpty())
    return wrong;
  if (!QFileInfo(request.Target).isDir())
    return QStringLiteral("The program folder %1 does not exist.").arg(request.Target);
  // Beside the program's files, so that the moves are renames within one file system.
  QTemporaryDir staging(QDir(request.Target).filePath(QStringLiteral(".quillet-update-XXXXXX")));
  if (!staging.isValid())
    return QStringLiteral("No staging folder can be made in %1: %2").arg(request.Target, staging.errorString());
  TGvkFileList files;
  if (files.ListArchive(request.Archive, staging.path() + QStringLiteral("/*")) != TGvkZipResult::Ok)
    return files.LastError();
  if (files.Count() == 0)
    return QStringLiteral("The update package %1 holds no files.").arg(request.Archive);
  if (files.Extract(request.Archive) != TGvkZipResult::Ok)
    return files.LastError();
  for (int i = 0; i < files.Count(); ++i) {
    const QString staged = QDir(staging.path()).filePath(files.Name(i));
    if (LooksExecutable(staged))
      QFile::setPermissions(staged, QFile::permissions(staged) | QFileDevice::ExeOwner |
                                        QFileDevice::ExeGroup | QFileDevice::ExeOther);
  }
  return MoveIntoPlace(staging.path(), files, request.Target);
}
