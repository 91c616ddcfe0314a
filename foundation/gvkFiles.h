#pragma once
// File operations that Qt leaves out: making written data durable and replacing a file
// by another in one step. Each returns an empty text on success, otherwise the system's
// reason.
#include <QString>

class QFileDevice;

// Flushes Qt's buffer and waits until the file's content is on the disk.
QString SyncToDisk(QFileDevice &file);
// Renames source to target, replacing an existing target atomically: a reader sees the
// old file or the new one, never a part.
QString ReplaceFile(const QString &source, const QString &target);
// Gives a file written under a temporary name the permissions of the file it is about to
// replace, or those a new file gets (read and write for all, less the process's umask): a
// temporary file is private to its owner, which the finished file must not stay.
void TakeOverPermissions(const QString &temporary, const QString &target);
// Empty when fileName names a regular file (or a link to one), or nothing at all; otherwise
// what it is instead ("a folder", "a device", ...): reading a device or a pipe may block or
// never end, so such a name is refused before it is opened.
QString NotAFileProblem(const QString &fileName);
