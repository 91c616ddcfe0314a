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

void TakeOverPermissions(const QString &temporary, const QString &target)
{
  if (QFileInfo::exists(target)) {
    QFile::setPermissions(temporary, QFile::permissions(target));
    return;
  }
  const mode_t mask = ::umask(0);
  ::umask(mask);
  const mode_t mode = 0666 & ~mask;
  ::chmod(QFile::encodeName(temporary).constData(), mode);
}
