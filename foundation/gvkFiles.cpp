#include "foundation/gvkFiles.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

QString SyncToDisk(QFileDevice &file)
{
  if (!file.flush())
    return file.errorString();
  if (::fsync(file.handle()) != 0)
    return qt_error_string(errno);
  return {};
}

QString SyncFileToDisk(const QString &fileName)
{
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return file.errorString();
  return ::fsync(file.handle()) == 0 ? QString() : qt_error_string(errno);
}

QString SyncFolderOf(const QString &fileName)
{
  return SyncFolder(QFileInfo(fileName).absolutePath());
}

QString SyncFolder(const QString &folderName)
{
  const QByteArray folder = QFile::encodeName(folderName);
  const int handle = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0)
    return qt_error_string(errno);
  // A file system that cannot sync a folder (EINVAL) keeps its names by other means.
  const bool synced = ::fsync(handle) == 0 || errno == EINVAL;
  const int error = errno;
  ::close(handle);
  return synced ? QString() : qt_error_string(error);
}

QString ReplaceFile(const QString &source, const QString &target)
{
  if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
      0)
    return qt_error_string(errno);
  return SyncFolderOf(target);
}

QString CommitSaveFile(QSaveFile &file)
{
  // QSaveFile puts its file in place even when the last write from its buffer failed (a full
  // disk) or the sync did: both are checked here, before the commit.
  if (QString reason = SyncToDisk(file); !reason.isEmpty()) {
    file.cancelWriting(); // dropped when the file object goes
    return reason;
  }
  if (!file.commit())
    return file.errorString();
  return SyncFolderOf(file.fileName());
}

namespace {

// The process's umask as the kernel reports it; reading it with umask() would change it for
// a moment under every other thread.
mode_t CurrentUmask()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (status.open(QIODevice::ReadOnly))
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
      if (line.startsWith("Umask:")) {
        bool ok = false;
        const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
        if (ok)
          return mode_t(mask);
      }
  return 022; // the common default where the kernel does not say
}

} // namespace

void TakeOverPermissions(const QString &temporary, const QString &target)
{
  // A file that keeps its private permissions is still complete; nothing more to do then.
  if (QFileInfo::exists(target)) {
    QFile::setPermissions(temporary, QFile::permissions(target));
    return;
  }
  ::chmod(QFile::encodeName(temporary).constData(), 0666 & ~CurrentUmask());
}

QString OpenUnnamedTemporaryFile(QFile &file)
{
  const QByteArray folder = QFile::encodeName(QDir::tempPath());
  int handle = ::open(folder.constData(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (handle < 0) {
    // A file system without unnamed files: a private name, removed before anything is written.
    QByteArray name = folder + "/quillet-XXXXXX";
    handle = ::mkostemp(name.data(), O_CLOEXEC);
    if (handle >= 0)
      ::unlink(name.constData());
  }
  if (handle < 0) {
    const int error = errno; // before anything else may change it
    return QStringLiteral("Cannot create a temporary file in %1: %2")
        .arg(QDir::toNativeSeparators(QDir::tempPath()), QString::fromLocal8Bit(std::strerror(error)));
  }
  if (!file.open(handle, QIODevice::ReadWrite, QFileDevice::AutoCloseHandle)) {
    ::close(handle);
    return QStringLiteral("Cannot use a temporary file in %1: %2")
        .arg(QDir::toNativeSeparators(QDir::tempPath()), file.errorString());
  }
  return {};
}

QString WriteFailureReason(QIODevice &device)
{
  QString reason = device.errorString();
  // A buffered file whose write stopped short says "Unknown error"; flushing what is left in
  // its buffer makes the system say why.
  if (auto *file = qobject_cast<QFileDevice *>(&device); file && !file->flush())
    reason = file->errorString();
  return reason.isEmpty() ? QStringLiteral("the data could not be written") : reason;
}

QString WriteAll(QIODevice &device, const char *data, qint64 size)
{
  qint64 done = 0;
  while (done < size) {
    const qint64 written = device.write(data + done, size - done);
    if (written <= 0)
      return WriteFailureReason(device);
    done += written;
  }
  return {};
}

QString WriteAll(QIODevice &device, const QByteArray &bytes)
{
  return WriteAll(device, bytes.constData(), bytes.size());
}

QByteArray FileSha256(const QString &fileName)
{
  QFile file(fileName);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file))
    return {};
  return hash.result();
}

QString NotAFileProblem(const QString &fileName)
{
  struct stat status = {};
  if (::stat(QFile::encodeName(fileName).constData(), &status) != 0 || S_ISREG(status.st_mode))
    return {};
  if (S_ISDIR(status.st_mode))
    return QStringLiteral("it is a folder, not a file");
  if (S_ISCHR(status.st_mode) || S_ISBLK(status.st_mode))
    return QStringLiteral("it is a device, not a file");
  if (S_ISFIFO(status.st_mode))
    return QStringLiteral("it is a pipe (FIFO), not a file");
  if (S_ISSOCK(status.st_mode))
    return QStringLiteral("it is a socket, not a file");
  return QStringLiteral("it is not a regular file");
}

QString WriteFileAtomically(const QString &fileName, const QByteArray &bytes)
{
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly))
    return file.errorString();
  if (QString reason = WriteAll(file, bytes); !reason.isEmpty())
    return reason;
  return CommitSaveFile(file);
}
