#include "meet/recovery.h"

#include "format/aqnWriter.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"
#include "foundation/gvkPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <algorithm>

namespace {

const QByteArray OriginalKey = QByteArrayLiteral("Original=");
const QByteArray WrittenKey = QByteArrayLiteral("Written=");
const QString Prefix = QStringLiteral("recovery-");

QString DataFolder()
{
  return QFileInfo(WritableFilePath(QStringLiteral("recovery.info"), TUserFolder::Data))
      .absolutePath();
}

QString LockFileName(const QString &base)
{
  return base + QStringLiteral(".lock");
}

// A lock is stale only when its program no longer runs, however old it is.
std::unique_ptr<QLockFile> NewLock(const QString &base)
{
  auto lock = std::make_unique<QLockFile>(LockFileName(base));
  lock->setStaleLockTime(0);
  return lock;
}

// The note beside a copy. A missing or damaged note loses no entries: the copy is still
// offered, with the time the copy itself was written and without the file it came from.
void ReadInfo(const QString &infoFile, TRecoveryInfo &info)
{
  QFile file(infoFile);
  if (file.open(QIODevice::ReadOnly)) {
    for (const QByteArray &line : file.read(64 * 1024).split('\n')) {
      if (line.startsWith(OriginalKey))
        info.OriginalFile = QString::fromUtf8(line.mid(OriginalKey.size()));
      else if (line.startsWith(WrittenKey))
        info.Written =
            QDateTime::fromString(QString::fromLatin1(line.mid(WrittenKey.size())), Qt::ISODate);
    }
  }
  if (!info.Written.isValid())
    info.Written = QFileInfo(info.CopyFileName()).lastModified().toUTC();
}

void RemoveFiles(const TRecoveryInfo &info)
{
  // The side file first: a copy without it is never offered.
  QFile::remove(info.InfoFileName());
  QFile::remove(info.CopyFileName());
}

} // namespace

TRecoveryCopy::TRecoveryCopy()
{
  const QString stamp =
      QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddhhmmsszzz"));
  FInfo.Base = QDir(DataFolder())
                   .filePath(Prefix + stamp + QLatin1Char('-') +
                             QString::number(QCoreApplication::applicationPid()) +
                             QLatin1Char('-') + QString::number(quintptr(this), 16));
}

TRecoveryCopy::TRecoveryCopy(const TRecoveryInfo &info) : FInfo(info)
{
}

TRecoveryCopy::~TRecoveryCopy() = default; // the lock goes, a copy on disk stays

bool TRecoveryCopy::Lock()
{
  if (FLock)
    return true;
  std::unique_ptr<QLockFile> lock = NewLock(FInfo.Base);
  if (!lock->tryLock(0))
    return false;
  FLock = std::move(lock);
  return true;
}

void TRecoveryCopy::Write(TAqnObject &root, const QString &originalFile)
{
  // The data folder may not exist yet on a first run.
  QDir().mkpath(QFileInfo(FInfo.Base).absolutePath());
  if (!Lock())
    throw EGvkError(QStringLiteral("The recovery copy %1 cannot be written: its lock file %2 "
                                   "cannot be taken.")
                        .arg(QDir::toNativeSeparators(CopyFileName()),
                             QDir::toNativeSeparators(LockFileName(FInfo.Base))));
  try {
    SaveAquonFileAs(root, CopyFileName(), TAqnFileFormat::Plain);
  } catch (const EGvkError &error) {
    // Said as what it is: the user did not save anything just now.
    throw EGvkError(QStringLiteral("The recovery copy of the unsaved entries cannot be written: %1")
                        .arg(error.Message()));
  }
  const QByteArray text = OriginalKey + originalFile.toUtf8() + '\n' + WrittenKey +
                          QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toLatin1() + '\n';
  if (const QString reason = WriteFileAtomically(InfoFileName(), text); !reason.isEmpty())
    throw EGvkError(QStringLiteral("The recovery copy %1 cannot be written: %2")
                        .arg(QDir::toNativeSeparators(InfoFileName()), reason));
}

void TRecoveryCopy::Remove()
{
  RemoveFiles(FInfo);
}

std::unique_ptr<TRecoveryCopy> TRecoveryCopy::Claim(const TRecoveryInfo &left)
{
  std::unique_ptr<TRecoveryCopy> copy(new TRecoveryCopy(left));
  return copy->Lock() ? std::move(copy) : nullptr;
}

QList<TRecoveryInfo> TRecoveryCopy::FindLeft()
{
  QList<TRecoveryInfo> left;
  const QDir folder(DataFolder());
  // The copies themselves are looked for, not their notes: a copy whose note was lost is
  // offered too. A copy is written whole before its note, so an unfinished one is never found.
  for (const QString &name :
       folder.entryList({Prefix + QStringLiteral("*.aqe"), QStringLiteral("recovery.aqe")},
                        QDir::Files, QDir::Name)) {
    TRecoveryInfo info;
    info.Base = folder.filePath(name.chopped(4));
    // A copy whose lock can be taken has no running program; the lock is given back at once.
    if (!NewLock(info.Base)->tryLock(0))
      continue;
    ReadInfo(info.InfoFileName(), info);
    left.append(info);
  }
  std::stable_sort(left.begin(), left.end(), [](const TRecoveryInfo &a, const TRecoveryInfo &b) {
    return a.Written < b.Written;
  });
  return left;
}

void TRecoveryCopy::Discard(const TRecoveryInfo &left)
{
  std::unique_ptr<QLockFile> lock = NewLock(left.Base);
  if (lock->tryLock(0))
    RemoveFiles(left);
}

void TRecoveryCopy::DiscardLeftOf(const QString &originalFile)
{
  const QString original = QFileInfo(originalFile).absoluteFilePath();
  for (const TRecoveryInfo &left : FindLeft())
    if (QFileInfo(left.OriginalFile).absoluteFilePath() == original)
      Discard(left);
}
