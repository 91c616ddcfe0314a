#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"
#include "cli/cliSave.h"

int RunConvert(const QStringList &args)
{
  TCliArguments arguments(QStringLiteral("convert IN OUT"),
                          QStringLiteral("Saves IN as the program does; OUT ending in .aqz is "
                                         "zipped."),
                          {{QStringLiteral("IN"), QStringLiteral("The Aquon file to read.")},
                           {QStringLiteral("OUT"), QStringLiteral("The file to write.")}});
  arguments.Parse(args);
  if (const auto exit = EarlyExit(arguments, true))
    return *exit;
  const QString input = arguments.Positional(0);

  TAquon document;
  LoadMeet(document, input);
  if (!document.Errors().isEmpty() || !document.Root()) {
    PrintMessages(document, Err());
    return Fail(cliFailed, QStringLiteral("%1 has errors; nothing was written").arg(input));
  }
  Out() << "wrote " << SaveMeet(document, arguments.Positional(1)) << '\n';
  return cliOk;
}
