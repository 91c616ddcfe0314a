#pragma once
// Applying an update package: the program has checked the package against the signed update
// information before it ended; the updater checks its SHA-256 again (the file lay in the
// cache folder meanwhile), unpacks every entry with the zip layer's checks into a staging
// folder beside the program's files, and only then moves the files into place, putting back
// the old ones when a move fails. A package that fails any check changes nothing.
#include <QByteArray>
#include <QString>

struct TUpdateRequest
{
  QString Archive;     // the package
  QByteArray Sha256;   // 32 raw bytes the package must have
  QString Target;      // the program's folder
};

// Empty when the update was applied; otherwise why nothing was changed.
QString ApplyUpdate(const TUpdateRequest &request);
// A file that must be executable after unpacking: a program (ELF) or a script.
bool LooksExecutable(const QString &fileName);
