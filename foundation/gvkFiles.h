#pragma once
// File operations that Qt leaves out: making written data durable and replacing a file
// by another in one step. Each returns an empty text on success, otherwise the system's
// reason.
#include <QString>

class QByteArray;
class QFile;
class QFileDevice;
class QIODevice;
class QSaveFile;

// Writes all bytes, or returns the system's reason why not. A write that stops short (a full
// disk) is tried again, so that the reason comes from the system instead of "Unknown error".
QString WriteAll(QIODevice &device, const char *data, qint64 size);
// Replaces the file by bytes in one step (a temporary file renamed into place), or returns
// the system's reason and leaves the old file as it was.
QString WriteFileAtomically(const QString &fileName, const QByteArray &bytes);
// Why the last write to the device failed, in the system's words where it can be learnt.
QString WriteFailureReason(QIODevice &device);
QString WriteAll(QIODevice &device, const QByteArray &bytes);
// Flushes Qt's buffer and waits until the file's content is on the disk.
QString SyncToDisk(QFileDevice &file);
// Renames source to target, replacing an existing target atomically: a reader sees the
// old file or the new one, never a part. The folder is synced, so the new name outlives a
// power loss.
QString ReplaceFile(const QString &source, const QString &target);
// Puts a QSaveFile's content in place only after every byte was written and synced, then
// syncs the folder; on failure the old file stays and the system's reason comes back.
QString CommitSaveFile(QSaveFile &file);
// Waits until the content of a file another writer wrote (a printed PDF) is on the disk.
QString SyncFileToDisk(const QString &fileName);
// Waits until the folder holding the file has its entries (a rename into it) on the disk.
QString SyncFolderOf(const QString &fileName);
// The same for a folder by its own name: what was renamed, made or removed in it is on disk.
QString SyncFolder(const QString &folderName);
// Gives a file written under a temporary name the permissions of the file it is about to
// replace, or those a new file gets (read and write for all, less the process's umask): a
// temporary file is private to its owner, which the finished file must not stay.
void TakeOverPermissions(const QString &temporary, const QString &target);
// Opens a file for reading and writing in the temporary folder that has no name from the
// start (or loses it at once where the file system cannot do that): nothing of what is
// written to it can be found on disk, also after the program was killed, and its space is
// freed when it is closed. Only the owner could read it anyway (mode 0600).
QString OpenUnnamedTemporaryFile(QFile &file);
// The SHA-256 of the file's bytes; empty when it cannot be read whole.
QByteArray FileSha256(const QString &fileName);
// Empty when fileName names a regular file (or a link to one), or nothing at all; otherwise
// what it is instead ("a folder", "a device", ...): reading a device or a pipe may block or
// never end, so such a name is refused before it is opened.
QString NotAFileProblem(const QString &fileName);
