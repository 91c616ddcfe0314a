#include "foundation/gvkFiles.h"

#include <QFile>
#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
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

QString ReplaceFile(const QString &source, const QString &target)
{
  if (std::rename(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) !=
      0)
    return qt_error_string(errno);
  return {};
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
