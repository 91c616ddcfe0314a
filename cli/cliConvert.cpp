/*
 * Implements convert. OUT's extension is checked before IN is loaded, so a bad output name fails
 * before any work is done. The file is written only when the document loaded without errors and
 * has a root; otherwise the load messages go to stderr and nothing is written.
 */
#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"
#include "format/aqnMeetFile.h"

int RunConvert(const QStringList &args)
{
  TCliArguments arguments(QStringLiteral("convert IN OUT"),
                          QStringLiteral("Saves IN as the program does, to exactly OUT: .aqe "
                                         "plain; .aqz, .zip, .aqb, .gvt, .dnf zipped."),
                          {{QStringLiteral("IN"), QStringLiteral("The Aquon file to read.")},
                           {QStringLiteral("OUT"), QStringLiteral("The file to write.")}});
  arguments.Parse(args);
  if (const auto exit = EarlyExit(arguments, true))
    return *exit;
  if (const QString problem = OutputNameProblem(arguments.Positional(1)); !problem.isEmpty())
    return Fail(cliUsage, problem);
  const QString input = arguments.Positional(0);

  TAquon document;
  OpenMeetFile(document, input);
  // Warnings alone do not stop the conversion; a document without a root fails even when there are
  // no errors.
  if (!document.Errors().isEmpty() || !document.Root()) {
    PrintMessages(document, Err());
    return Fail(cliFailed, QStringLiteral("%1 has errors; nothing was written").arg(input));
  }
  SaveMeet(document, arguments.Positional(1));
  return cliOk;
}
