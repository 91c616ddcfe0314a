#pragma once
// The error file ("quillet.err" in the writable place for data): short reports of crashes
// and of unexpected errors, offered for sending at the next start. A report is a block of
// text: its time, the program's version, the system, what happened and a backtrace.
#include <QString>

QString ErrorFilePath();

// Appends a report of an unexpected error (an exception that reached the error display).
// Never throws: a report that cannot be written is dropped, the program goes on.
void AppendErrorReport(const QString &what);

// Installs handlers for the fatal signals (SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT) that
// append a report to the error file, then let the signal end the program as it would have.
// The file's name and the report's head are prepared here, because the handler may only use
// calls that are safe in a signal handler.
void InstallCrashHandler();
