#pragma once
// The one way a meet is opened from a file and saved to one, for the program and the
// command line alike: the reader limits of the settings, the name's extension deciding the
// format, the creator record of this program.
#include "format/aqnParser.h"
#include "format/aqnWriter.h"

#include <QString>
#include <functional>
#include <optional>

class TAquon;

// The format a meet file name asks for: ".aqe" plain; ".aqz", ".zip", ".aqb", ".gvt" and
// ".dnf" zipped (case ignored); none for any other extension or none at all.
std::optional<TAqnFileFormat> MeetFileFormat(const QString &fileName);
// The English message for a name MeetFileFormat refuses.
QString MeetFileNameProblem(const QString &fileName);

// Reads the file into the document with the reader limits of the settings and, when it was
// read without errors, indexes it (`indexing` is called just before). Problems go to the
// document's lists, as for LoadFromFile.
void OpenMeetFile(TAquon &document, const QString &fileName, const TAqnProgress &progress = {},
                  const std::function<void()> &indexing = {});
// The same with the reader limits given instead of read from the settings: for reading on
// another thread, as the settings file belongs to the program's main thread.
void OpenMeetFileWithLimits(TAquon &document, const QString &fileName, const TAqnReadLimits &limits,
                            const TAqnProgress &progress = {},
                            const std::function<void()> &indexing = {});

// Renumbers the relays, puts this program's creator record and the written format version
// into the root and writes the whole document to exactly `fileName`, in the format its
// extension names. Throws EGvkFileError before anything is written for a name without an
// Aquon extension, and naming the file when it cannot be written (the previous file is then
// unchanged). `progress` hears the lines written every few thousand lines.
void SaveMeetFile(TAquon &document, const QString &fileName, const TAqnProgress &progress = {},
                  const TAqnOutputFilter &filter = {});
