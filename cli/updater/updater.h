#pragma once
// Applying an update package: the program has checked the package against the signed update
// information before it ended; the updater checks its SHA-256 again (the file lay in the
// cache folder meanwhile), unpacks every entry with the zip layer's checks into a staging
// folder beside the program's files, checks that each file can take its place, and then
// commits the update through a journal and rolls it forward (platform/updateJournal.h): a
// kill at any moment leaves the old program or, once the next updater or program starts, the
// new one. A package that fails any check changes nothing.
#include <QByteArray>
#include <QString>

struct TUpdateRequest
{
  QString Archive;     // the package
  QByteArray Sha256;   // 32 raw bytes the package must have
  QString Target;      // the program's folder
};

struct TUpdateOutcome
{
  QString Failure;        // empty when the update was applied
  bool Committed = false; // with a failure: the update is finished at the next start
};

// Finishes or undoes an update that was interrupted, before anything else of a run.
void FinishInterruptedUpdateOf(const QString &target);
TUpdateOutcome ApplyUpdate(const TUpdateRequest &request);
// A file that must be executable after unpacking: a program (ELF) or a script.
bool LooksExecutable(const QString &fileName);
