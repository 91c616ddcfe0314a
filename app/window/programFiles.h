#pragma once
// What the program finds or starts beside itself and registers with the desktop, apart
// from the window that asks for it.
#include <QString>

// A program folder that holds exactly one readable zipped meet (*.aqz) is dedicated to it:
// the program opens that meet at start. Empty when there is none or more than one.
QString DedicatedMeetFile(const QString &programDir);
// The companion viewer beside the program, and its start on file (false when it cannot
// start).
QString CompanionViewerPath(const QString &programDir);
bool StartCompanionViewer(const QString &viewer, const QString &file);
// This program as the handler of the Aquon files (.aqe, .aqz) for the user; the reason in
// failure when it could not be registered.
bool RegisterAquonFiles(const QString &program, QString &failure);
