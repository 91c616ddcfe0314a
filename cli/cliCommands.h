#pragma once
// The commands of quillet-cli. Each takes the arguments after its name and returns the
// process exit code (TCliExit).
#include <QStringList>

int RunCheck(const QStringList &args);
int RunInfo(const QStringList &args);
int RunConvert(const QStringList &args);
int RunGenerate(const QStringList &args);
int RunImportAthletes(const QStringList &args);
int RunImportResults(const QStringList &args);
int RunFillTimes(const QStringList &args);
// Exit 0 up to date, 1 an update exists, 2 no answer or a bad answer.
int RunUpdateCheck(const QStringList &args);
// The report command of quillet-report (cli/report), which needs a QGuiApplication.
int RunReport(const QStringList &args);
// quillet-cli report: replaces this process with the report program beside it, given the
// arguments after "report" (null-terminated) unchanged; returns only when that fails, after
// a message naming the program.
int RunReportProgram(char **arguments);

// The usage text on the given stream; code is returned so callers can end with it.
int PrintUsage(int code);
// Runs the command named by the first argument.
int RunCommand(const QStringList &args);
