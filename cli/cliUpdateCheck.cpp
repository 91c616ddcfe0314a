/*
 * Runs update-check. It asks the update service, at the configured base URL or one given with
 * --url, whether a version newer than this program's exists, prints the answer and maps it to exit
 * codes of its own. Up to date gives 0 and an available update gives 1. Every failure (an unknown
 * program, no answer or a bad answer) gives 2 through Fail, with the reason on standard error.
 */
#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"
#include "foundation/gvkVersion.h"
#include "platform/gvkHTTP.h"
#include "platform/gvkUpdate.h"

namespace {

// Its own exit codes, for scripts on club computers.
enum TUpdateCheckExit : int
{
  updateUpToDate = 0,
  updateAvailable = 1,
  updateNoAnswer = 2
};

} // namespace

int RunUpdateCheck(const QStringList &args)
{
  TCliArguments arguments(
      QStringLiteral("update-check [--url BASE]"),
      QStringLiteral("Asks the update service whether a newer version exists. Exit 0 up to "
                     "date, 1 an update exists, 2 no answer or a bad answer."),
      {},
      {{QStringLiteral("url"), QStringLiteral("BASE"),
        QStringLiteral("The service's base address instead of [Update] BaseURL.")}});
  arguments.Parse(args);
  if (const auto exit = EarlyExit(arguments, false))
    return *exit;
  const QString given = arguments.Value(QStringLiteral("url"));
  // A given --url is parsed in strict mode. Without it, UpdateBaseUrl supplies the base.
  const QUrl base = given.isEmpty() ? UpdateBaseUrl() : QUrl(given, QUrl::StrictMode);
  // The running program's version is taken from its file version and sent to the service for the
  // comparison.
  const QString own = VersionFromFileVersion(ProgramFileVersion());

  TGvkHTTP http;
  TGvkUpdateService service(base, UpdatePublicKey());
  const TUpdateCheck check = service.Check(http, own);
  switch (check.State) {
  case TUpdateState::UpToDate:
  case TUpdateState::UpdateAvailable: {
    const bool newer = check.State == TUpdateState::UpdateAvailable;
    Out() << "this version: " << own << '\n' << "newest version: " << check.Newest << '\n';
    if (newer)
      Out() << "an update is available: " << check.PackageUrl.toDisplayString() << '\n';
    else
      Out() << "up to date\n";
    Out().flush();
    return newer ? updateAvailable : updateUpToDate;
  }
  case TUpdateState::UnknownProgram:
    return Fail(TCliExit(updateNoAnswer),
                QStringLiteral("update-check: the update service at %1 does not know %2")
                    .arg(base.toDisplayString(), ProgramInternalName()));
  case TUpdateState::NoAnswer:
    return Fail(TCliExit(updateNoAnswer),
                QStringLiteral("update-check: no answer: ") + check.Reason);
  // BadAnswer leaves the switch and ends in the final Fail below. That Fail is also reached by any
  // state that has no case here.
  case TUpdateState::BadAnswer:
    break;
  }
  return Fail(TCliExit(updateNoAnswer),
              QStringLiteral("update-check: bad answer: ") + check.Reason);
}
