#pragma once
// The program's side of the club's results history: the times store it opens at first use,
// the entry check with best times, and the import of result files with its progress and
// summary.
#include "meet/entryCheck.h"

class QWidget;
class TTimesStore;

// times.sqlite beside the base data, opened at first use and kept until the program ends.
TTimesStore &ProgramTimesStore();
// For look-ups: the store when it exists and opens; null otherwise. A program that never
// imported results leaves no database behind.
TTimesStore *ProgramTimesStoreIfAny();
// Lets the database go (the program's end, or a test that starts afresh).
void CloseProgramTimesStore();
// How the program checks entries: against the best times too, when the store is usable.
TEntryCheckOptions ProgramCheckOptions();

// Asks for result files and imports them into the program's store in a status dialog with
// progress and abort; ends with the summary. folder: where the file dialog opens.
void ImportResultFiles(QWidget *owner, const QString &folder);
// Imports the files without asking for them (the command's work after the file dialog).
void ImportResultFiles(QWidget *owner, const QStringList &files);
