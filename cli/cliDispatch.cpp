/*
 * Turns the first command-line word into a call to one command's runner, and prints the usage
 * text. RunCommand passes the remaining words to the chosen Run function inside the lambda given
 * to RunCatching, and returns that lambda's int result as the exit code. PrintUsage picks its
 * stream by the code it gets, writes the whole usage, flushes, and returns the same code, so a
 * caller can return its result directly. When reports are built in, main hands the report command
 * on before RunCommand is reached. Here it only answers with a usage failure.
 */
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"

int PrintUsage(int code)
{
  // A help request (cliOk) prints to standard output. Usage shown after a mistake goes to standard
  // error, so a script that captures standard output does not receive it.
  QTextStream &stream = code == cliOk ? Out() : Err();
  stream << "Usage: quillet-cli COMMAND ARGUMENTS\n"
            "\n"
            "  check FILE [--entries [--times DB]] [--json]\n"
            "                         load and index an Aquon file, list its errors and\n"
            "                         warnings; with --entries also the entry problems, with\n"
            "                         --times also entry times against the best times in DB\n"
            "  info FILE [--json]     creator, competitions, counts and entry fees\n"
            "  convert IN OUT         save IN as the program does; OUT .aqe plain, .aqz zipped\n"
            "  generate OUT --clubs N --persons M --events E [--seed S] [--results]\n"
            "                         write a synthetic meet (M persons in all); with\n"
            "                         --results the results of an earlier meet of its persons\n"
            "  import-athletes FILE.csv MEET OUT --club CODE\n"
            "                         add the athletes of a spreadsheet export to the club of\n"
            "                         MEET with that CODE (matched ones are updated), save OUT;\n"
            "                         each skipped row is listed with its problem, exit 1 when\n"
            "                         rows were skipped (OUT is still written), 2 for an\n"
            "                         unknown club\n"
            "  import-results FILE... [--times DB]\n"
            "                         add the individual results of result files (plain or\n"
            "                         zipped) to the times store (times.sqlite beside the base\n"
            "                         data unless DB is given); exit 1 when a file had errors\n"
            "                         (the others are imported)\n"
            "  fill-times MEET OUT --times DB [--club CODE] [--since DATE] [--overwrite]\n"
            "                         fill the empty entry times (all with --overwrite) of the\n"
            "                         entered swimmers from their best times, save OUT\n"
            "  report entries|events FILE (--pdf OUT | --html OUT) [--competition N]\n"
            "         [--language de|uk] [--finals] [--details]\n"
            "                         the entries report or the event programme as the print\n"
            "                         dialogs make it, with their stored page settings\n"
            "  update-check [--url BASE]\n"
            "                         ask the update service for the newest version; exit 0\n"
            "                         up to date, 1 an update exists, 2 no answer or a bad\n"
            "                         answer\n"
            "\n"
            "Exit codes: 0 success, 1 errors in the file, entry problems or a failed save,\n"
            "2 wrong arguments or a file that cannot be opened.\n";
  // The text is flushed before the code goes back, so it is written out whatever the caller does
  // next.
  stream.flush();
  return code;
}

int RunCommand(const QStringList &args)
{
  // An empty argument list is a usage error: the usage goes to standard error and the exit code is
  // cliUsage.
  if (args.isEmpty())
    return PrintUsage(cliUsage);
  // Each runner gets only its own words. For example, "info a.aqe --json" gives RunInfo the list
  // a.aqe, --json.
  const QString command = args.first();
  const QStringList rest = args.mid(1);
  // The comparisons are exact and case sensitive, so "Check" does not match "check" and ends in
  // the unknown-command branch.
  return RunCatching([&] {
    if (command == QLatin1String("check"))
      return RunCheck(rest);
    if (command == QLatin1String("info"))
      return RunInfo(rest);
    if (command == QLatin1String("convert"))
      return RunConvert(rest);
    if (command == QLatin1String("generate"))
      return RunGenerate(rest);
    if (command == QLatin1String("import-athletes"))
      return RunImportAthletes(rest);
    if (command == QLatin1String("import-results"))
      return RunImportResults(rest);
    if (command == QLatin1String("fill-times"))
      return RunFillTimes(rest);
    if (command == QLatin1String("update-check"))
      return RunUpdateCheck(rest);
    // Where the report program is built, main has handed the command to it.
    if (command == QLatin1String("report"))
      return Fail(cliUsage, QStringLiteral("report: this quillet-cli was built without reports"));
    if (command == QLatin1String("help") || command == QLatin1String("--help") ||
        command == QLatin1String("-h"))
      return PrintUsage(cliOk);
    // The message from Fail comes first, then the full usage on standard error. The result of Fail
    // is not needed because PrintUsage returns the same cliUsage.
    Fail(cliUsage, QStringLiteral("unknown command \"%1\"").arg(command));
    return PrintUsage(cliUsage);
  });
}
