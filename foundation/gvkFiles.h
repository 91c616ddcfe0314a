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
