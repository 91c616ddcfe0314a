#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"

namespace {

QString Counted(qsizetype n, const char *singular, const char *plural)
{
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? singular : plural));
}

} // namespace

int RunCheck(const QStringList &args)
{
  TCliArguments arguments(
      QStringLiteral("check FILE"),
      QStringLiteral("Loads and indexes an Aquon file and lists its errors "
                     "and warnings."),
      {{QStringLiteral("FILE"), QStringLiteral("The Aquon file, plain or zipped.")}});
  arguments.Parse(args);
  if (const auto exit = EarlyExit(arguments, true))
    return *exit;
  const QString fileName = arguments.Positional(0);

  TAquon document;
  LoadMeet(document, fileName);
  PrintMessages(document, Out());
  const qsizetype errors = document.Errors().size();
  Out() << fileName << ": " << Counted(errors, "error", "errors") << ", "
        << Counted(document.Warnings().size(), "warning", "warnings") << '\n';
  Out().flush();
  return errors == 0 ? cliOk : cliFailed;
}
