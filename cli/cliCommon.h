#pragma once
// What the commands of quillet-cli share: exit codes, output streams, argument checks
// and loading a meet the way the program does.
#include "cli/cliArguments.h"
#include "format/aquon.h"

#include <functional>
#include <memory>
#include <optional>

#include <QString>
#include <QStringList>
#include <QTextStream>

// Exit codes: 0 success, 1 the file has errors or the work failed, 2 wrong arguments or
// a file that cannot be opened.
enum TCliExit : int
{
  cliOk = 0,
  cliFailed = 1,
  cliUsage = 2
};

QTextStream &Out();
QTextStream &Err();

// Prints "quillet-cli: " and the message to standard error and returns code.
int Fail(TCliExit code, const QString &message);

// Runs a command; an error that ends it becomes its message and cliFailed.
int RunCatching(const std::function<int()> &command);

// An empty text when fileName names a readable file, otherwise why it cannot be opened.
QString UnreadableFileProblem(const QString &fileName);

// The exit code when a command ends before its work: cliOk after printing its help
// ("--help"); cliUsage after a message when the arguments are wrong (the message ends with
// the synopsis, such as "check FILE") or when inputFile is set and the first positional
// value names no readable file. Nothing when the command may go on.
std::optional<int> EarlyExit(const TCliArguments &arguments, bool inputFile);

// Empty when `fileName` names an Aquon file to write (.aqe plain, .aqz and the other
// container extensions zipped); otherwise what is wrong with it, for a usage error.
QString OutputNameProblem(const QString &fileName);
// Saves the meet as the program does, to exactly `fileName`, then prints "wrote NAME";
// a failed save throws before anything is printed.
void SaveMeet(TAquon &document, const QString &fileName);

class TTimesStore;
// The times store that the option --times names, which must exist: a mistyped name would
// otherwise become a new, empty store that knows no times. Null after a usage message
// (command names the command in it).
std::unique_ptr<TTimesStore> OpenExistingTimesStore(const TCliArguments &arguments,
                                                    const QString &command);

// The message lines of a document as the check command prints them.
void PrintMessages(const TAquon &document, QTextStream &stream);
