/*
 * Writes, finds and removes the recovery copy of a document and its side file in the writable data
 * folder. The side file holds two lines, "Original=" with the path in UTF-8 and "Written=" with
 * the UTC time in ISO form, and Find reads them back by these prefixes. Write puts the copy first
 * and the side file second, and Remove deletes in the opposite order.
 */
#include "app/recovery.h"

#include "format/aqnWriter.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkPaths.h"

#include <QFile>
#include <QSaveFile>

namespace {

const QByteArray OriginalKey = QByteArrayLiteral("Original=");
const QByteArray WrittenKey = QByteArrayLiteral("Written=");

} // namespace

QString TRecoveryCopy::CopyFileName()
{
  return WritableFilePath(QStringLiteral("recovery.aqe"), TUserFolder::Data);
}

QString TRecoveryCopy::InfoFileName()
{
  return WritableFilePath(QStringLiteral("recovery.info"), TUserFolder::Data);
}

void TRecoveryCopy::Write(TAqnObject &root, const QString &originalFile)
{
  // The copy goes first, so the side file only exists once the copy is complete.
  SaveAquonFile(root, CopyFileName(), TAqnFileFormat::Plain);
  QSaveFile info(InfoFileName());
  const QByteArray text = OriginalKey + originalFile.toUtf8() + '\n' + WrittenKey +
                          QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n';
  // QSaveFile replaces the old side file only on commit; a short write or a failed commit throws
  // an error naming the side file.
  if (!info.open(QIODevice::WriteOnly) || info.write(text) != text.size() || !info.commit())
    throw EGvkError(QStringLiteral("Cannot write %1: %2").arg(InfoFileName(), info.errorString()));
}

bool TRecoveryCopy::Find(TRecoveryInfo &info)
{
  QFile file(InfoFileName());
  // Both files must be there.
  if (!QFile::exists(CopyFileName()) || !file.open(QIODevice::ReadOnly))
    return false;
  // Clears what the caller passed in; unknown lines are skipped and a repeated key keeps its last
  // value.
  info = {};
  for (const QByteArray &line : file.readAll().split('\n')) {
    if (line.startsWith(OriginalKey))
      info.OriginalFile = QString::fromUtf8(line.mid(OriginalKey.size()));
    else if (line.startsWith(WrittenKey))
      info.Written =
          QDateTime::fromString(QString::fromLatin1(line.mid(WrittenKey.size())), Qt::ISODate);
  }
  // A missing path or an unreadable time counts as no copy.
  return !info.OriginalFile.isEmpty() && info.Written.isValid();
}

void TRecoveryCopy::Remove()
{
  // The side file first: a copy without it is never offered.
  QFile::remove(InfoFileName());
  QFile::remove(CopyFileName());
}
