#include "platform/updateJournal.h"

#include "foundation/gvkFiles.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QThread>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString StagingPrefix = QStringLiteral(".quillet-update-");
const QString JournalName = QStringLiteral(".quillet-update.journal");
const QString JournalTemporaryName = QStringLiteral(".quillet-update.journal.tmp");
// What the updater before the journal left beside a file it was replacing.
const QString OldSuffix = QStringLiteral(".quillet-old");
const QByteArray JournalHeader = "Quillet update journal 1";
const QByteArray JournalEnd = "end";

// The program at its start waits this long for an updater at work on its folder.
constexpr int StartWaitMs = 10000;

QString SystemReason(int error)
{
  return QString::fromLocal8Bit(std::strerror(error));
}

QByteArray Native(const QString &path)
{
  return QFile::encodeName(path);
}

bool Exists(const QString &path) // also a link whose target is missing
{
  struct stat status = {};
  return ::lstat(Native(path).constData(), &status) == 0;
}

// Everything written to the file system that holds path, files and folders alike: one call
// for some thousands of unpacked files instead of one each.
QString SyncFileSystemOf(const QString &path)
{
  const int handle = ::open(Native(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (handle < 0)
    return SystemReason(errno);
  const int result = ::syncfs(handle);
  const int error = errno;
  ::close(handle);
  return result == 0 ? QString() : SystemReason(error);
}

// A path below the folder: relative, without empty, "." or ".." parts.
bool IsInsideName(const QString &name)
{
  if (name.isEmpty() || name.startsWith(QLatin1Char('/')) || name.contains(QChar(0)))
    return false;
  for (const QString &part : name.split(QLatin1Char('/')))
    if (part.isEmpty() || part == QLatin1String(".") || part == QLatin1String(".."))
      return false;
  return true;
}

bool IsStagingName(const QString &name)
{
  return name.startsWith(StagingPrefix) && name.size() > StagingPrefix.size() &&
         !name.contains(QLatin1Char('/'));
}

// One line for each name, percent-encoded so that any file name fits on a line.
QByteArray EncodeName(const QString &name)
{
  return Native(name).toPercentEncoding("/");
}

QString DecodeName(const QByteArray &line)
{
  return QFile::decodeName(QByteArray::fromPercentEncoding(line));
}

struct TJournal
{
  QString Staging; // the staging folder's name in the program's folder
  QStringList Files;
};

QByteArray JournalText(const TJournal &journal)
{
  QByteArray text = JournalHeader + '\n';
  text += "staging " + EncodeName(journal.Staging) + '\n';
  for (const QString &file : journal.Files)
    text += "file " + EncodeName(file) + '\n';
  return text + JournalEnd + '\n';
}

// False for anything but a whole journal of this form (it is written in one step, so a part
// of one is never seen; a damaged one is left for a person to look at).
bool ParseJournal(const QByteArray &text, TJournal *journal)
{
  const QList<QByteArray> lines = text.split('\n');
  // The text ends in a newline: the last part is empty.
  if (lines.size() < 4 || lines.first() != JournalHeader || !lines.last().isEmpty() ||
      lines.at(lines.size() - 2) != JournalEnd || !lines.at(1).startsWith("staging "))
    return false;
  journal->Staging = DecodeName(lines.at(1).mid(8));
  if (!IsStagingName(journal->Staging))
    return false;
  for (qsizetype i = 2; i < lines.size() - 2; ++i) {
    if (!lines.at(i).startsWith("file "))
      return false;
    const QString file = DecodeName(lines.at(i).mid(5));
    if (!IsInsideName(file))
      return false;
    journal->Files.append(file);
  }
  return !journal->Files.isEmpty();
}

// The commit: a temporary file written through to the disk and renamed to the journal's
// name, then the folder synced. committed tells whether the rename happened, whatever else
// failed.
QString WriteJournal(const QString &folder, const QByteArray &text, bool *committed)
{
  *committed = false;
  const QString temporary = QDir(folder).filePath(JournalTemporaryName);
  const int handle =
      ::open(Native(temporary).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (handle < 0)
    return SystemReason(errno);
  qsizetype done = 0;
  while (done < text.size()) {
    const ssize_t written = ::write(handle, text.constData() + done, size_t(text.size() - done));
    if (written < 0 && errno == EINTR)
      continue;
    if (written <= 0) {
      const int error = written < 0 ? errno : ENOSPC;
      ::close(handle);
      ::unlink(Native(temporary).constData());
      return SystemReason(error);
    }
    done += written;
  }
  if (::fsync(handle) != 0) {
    const int error = errno;
    ::close(handle);
    ::unlink(Native(temporary).constData());
    return SystemReason(error);
  }
  ::close(handle);
  if (::rename(Native(temporary).constData(),
               Native(QDir(folder).filePath(JournalName)).constData()) != 0) {
    const int error = errno;
    ::unlink(Native(temporary).constData());
    return SystemReason(error);
  }
  *committed = true;
  // A failure here leaves the journal visible; the sync after the roll-forward covers it.
  SyncFolder(folder);
  return {};
}

// Steps 3 and 4: idempotent, so that it completes whatever an earlier run did before it
// was killed.
QString RollForward(const QString &folder, const TJournal &journal)
{
  const QDir program(folder);
  const QString staging = program.filePath(journal.Staging);
  QSet<QString> folders; // made or found, each once
  for (const QString &file : journal.Files) {
    const QString from = QDir(staging).filePath(file);
    const QString to = program.filePath(file);
    if (!Exists(from))
      continue; // moved into place before
    const QString parent = QFileInfo(to).path();
    if (!folders.contains(parent)) {
      if (!QDir().mkpath(parent))
        return QStringLiteral("The folder %1 cannot be made.").arg(parent);
      folders.insert(parent);
    }
    if (::rename(Native(from).constData(), Native(to).constData()) != 0)
      return QStringLiteral("%1 cannot be put in place: %2").arg(to, SystemReason(errno));
  }
  // Every rename and every new folder on the disk before the journal goes.
  if (const QString reason = SyncFileSystemOf(folder); !reason.isEmpty())
    return QStringLiteral("The updated files in %1 cannot be written to the disk: %2")
        .arg(folder, reason);
  const QString journalPath = program.filePath(JournalName);
  if (::unlink(Native(journalPath).constData()) != 0 && errno != ENOENT)
    return QStringLiteral("The update journal %1 cannot be removed: %2")
        .arg(journalPath, SystemReason(errno));
  SyncFolder(folder);
  // Nothing in it is needed any more; what a failure leaves is removed as a stray next time.
  QDir(staging).removeRecursively();
  return {};
}

// The older updater moved a file aside before it moved the new one in; killed in between,
// the file itself is missing: the old one goes back. Otherwise the old copy is removed.
void TidyOldCopies(const QString &folder)
{
  QDirIterator copies(folder, {QLatin1Char('*') + OldSuffix},
                      QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (copies.hasNext()) {
    const QString copy = copies.next();
    const QString file = copy.chopped(OldSuffix.size());
    if (Exists(file))
      ::unlink(Native(copy).constData());
    else
      ::rename(Native(copy).constData(), Native(file).constData());
  }
}

} // namespace

QString UpdateStagingTemplate()
{
  return StagingPrefix + QStringLiteral("XXXXXX");
}

TUpdateFolderLock::TUpdateFolderLock(const QString &folder, int waitMs)
{
  FHandle = ::open(Native(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (FHandle < 0) {
    FHeld = true; // nothing to lock: whatever follows finds out what it cannot do
    return;
  }
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0) {
      FHeld = true;
      return;
    }
    if (errno != EWOULDBLOCK && errno != EINTR) {
      FHeld = true; // a file system without locks
      return;
    }
    if (waited.elapsed() >= waitMs)
      return;
    QThread::msleep(50);
  }
}

TUpdateFolderLock::~TUpdateFolderLock()
{
  if (FHandle >= 0)
    ::close(FHandle); // lets go of the lock
}

TUpdateRecovery FinishInterruptedUpdate(const QString &folder, const TUpdateFolderLock & /*lock*/)
{
  TUpdateRecovery recovery;
  const QDir program(folder);
  // A journal that was not renamed into place: the update it was for was not committed.
  ::unlink(Native(program.filePath(JournalTemporaryName)).constData());
  const QString journalPath = program.filePath(JournalName);
  bool tidy = false;
  if (Exists(journalPath)) {
    QFile file(journalPath);
    TJournal journal;
    if (!file.open(QIODevice::ReadOnly) || !ParseJournal(file.read(1 << 26), &journal)) {
      // Which staging folder belongs to it is unknown: nothing is touched.
      recovery.Problem = QStringLiteral("The update journal %1 cannot be read.").arg(journalPath);
      return recovery;
    }
    recovery.Problem = RollForward(folder, journal);
    if (!recovery.Problem.isEmpty())
      return recovery;
    recovery.RolledForward = true;
    tidy = true;
  }
  // Staging folders that no journal names: updates that were not committed.
  const QStringList strays =
      program.entryList({StagingPrefix + QLatin1Char('*')},
                        QDir::Dirs | QDir::Hidden | QDir::NoSymLinks | QDir::NoDotAndDotDot);
  for (const QString &stray : strays)
    if (IsStagingName(stray)) {
      QDir(program.filePath(stray)).removeRecursively();
      tidy = true;
    }
  // The older updater's copies lie only where it left a staging folder too.
  if (tidy)
    TidyOldCopies(folder);
  return recovery;
}

TUpdateRecovery FinishInterruptedUpdate(const QString &folder)
{
  if (folder.isEmpty() || !QFileInfo(folder).isDir())
    return {};
  const TUpdateFolderLock lock(folder, StartWaitMs);
  if (!lock.Held())
    return {false, QStringLiteral("Another process is updating %1.").arg(folder)};
  return FinishInterruptedUpdate(folder, lock);
}

QString CheckUpdateTargets(const QString &folder, const QString &staging, const QStringList &files)
{
  const QDir program(folder);
  QSet<QString> checkedFolders; // of the program, each checked once
  for (const QString &file : files) {
    if (!IsInsideName(file))
      return QStringLiteral("%1 is not a file of the program's folder.").arg(file);
    struct stat status = {};
    const QString staged = QDir(staging).filePath(file);
    if (::lstat(Native(staged).constData(), &status) != 0 || !S_ISREG(status.st_mode))
      return QStringLiteral("%1 was not unpacked.").arg(file);
    // Every folder on the way is a folder or is still to be made, in one that can be written.
    const QStringList parts = file.split(QLatin1Char('/'));
    QString path = program.absolutePath();
    QString writable = path;
    for (qsizetype i = 0; i + 1 < parts.size(); ++i) {
      path += QLatin1Char('/') + parts.at(i);
      const QFileInfo info(path);
      if (!info.exists()) {
        if (info.isSymLink())
          return QStringLiteral("%1 is a link to nothing; the package holds a folder of that name.")
              .arg(path);
        break;
      }
      if (!info.isDir())
        return QStringLiteral("%1 is a file; the package holds a folder of that name.").arg(path);
      writable = path;
    }
    if (!checkedFolders.contains(writable)) {
      if (::access(Native(writable).constData(), W_OK | X_OK) != 0)
        return QStringLiteral("The folder %1 cannot be written: %2")
            .arg(writable, SystemReason(errno));
      // A rename does not cross into another file system (a folder mounted there).
      struct stat place = {};
      if (::stat(Native(writable).constData(), &place) != 0 || place.st_dev != status.st_dev)
        return QStringLiteral("The folder %1 is not on the file system of %2.")
            .arg(writable, staging);
      checkedFolders.insert(writable);
    }
    const QString target = program.filePath(file);
    const QFileInfo existing(target);
    if (existing.isDir() && !existing.isSymLink())
      return QStringLiteral("%1 is a folder; the package holds a file of that name.").arg(target);
  }
  return {};
}

TUpdateCommit CommitUpdate(const QString &folder, const QString &staging, const QStringList &files,
                           const TUpdateFolderLock & /*lock*/)
{
  TUpdateCommit commit;
  const QDir program(folder);
  const TJournal journal{QFileInfo(staging).fileName(), files};
  if (!IsStagingName(journal.Staging) ||
      QDir::cleanPath(program.filePath(journal.Staging)) != QDir::cleanPath(staging) ||
      files.isEmpty()) {
    commit.Problem = QStringLiteral("%1 is not a staging folder of %2.").arg(staging, folder);
    return commit;
  }
  for (const QString &file : files)
    if (!IsInsideName(file)) {
      commit.Problem = QStringLiteral("%1 is not a file of the program's folder.").arg(file);
      return commit;
    }
  // The unpacked files on the disk before the journal says they are there.
  if (const QString reason = SyncFileSystemOf(staging); !reason.isEmpty()) {
    commit.Problem =
        QStringLiteral("The unpacked files cannot be written to the disk: %1").arg(reason);
    return commit;
  }
  if (const QString reason = WriteJournal(folder, JournalText(journal), &commit.Committed);
      !commit.Committed) {
    commit.Problem =
        QStringLiteral("The update journal cannot be written in %1: %2").arg(folder, reason);
    return commit;
  }
  commit.Problem = RollForward(folder, journal);
  return commit;
}
