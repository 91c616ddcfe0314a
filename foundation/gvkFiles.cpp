#include "foundation/gvkFiles.h"

#include <QFile>
#include <QFileDevice>

#include <cerrno>
#include <cstdio>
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
