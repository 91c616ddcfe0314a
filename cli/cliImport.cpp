/*
 * Runs import-athletes. It checks the names, opens the meet in a TMeetSession and finds the target
 * club by its code. The session then adds or updates the athletes of a parsed CSV table, and the
 * changed document is saved. The cheap checks come first, so a bad OUT, an unreadable MEET or a
 * missing code fails with cliUsage before anything is parsed. Skipped rows are printed as the
 * session meets them and only turn the exit code into cliFailed; OUT is still written.
 */
#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"
#include "format/aqnMeetFile.h"
#include "format/athleteImport.h"
#include "foundation/gvkLanguage.h"
#include "meet/meetSession.h"

namespace {

// The first club with the code (ignoring case), in the order of the competitions.
TAqnObject *FindClubByCode(const TAquon &document, const QString &code)
{
  // Competitions are searched in file order and the first match wins, so if two competitions both
  // have a club "SCB", the first one gets the athletes. Both codes are trimmed, so " scb " matches
  // "SCB".
  for (const TAqnObject *each : document.Root()->Members(aqtCOMPETITIONS))
    for (TAqnObject *club : each->Members(aqtCLUBS))
      if (club->GetText(aqtCODE).trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
        return club;
  return nullptr;
}

} // namespace

int RunImportAthletes(const QStringList &args)
{
  TCliArguments arguments(
      QStringLiteral("import-athletes FILE.csv MEET OUT --club CODE"),
      QStringLiteral("Adds the athletes of a spreadsheet export to a club of MEET and saves "
                     "OUT; persons already there are updated."),
      {{QStringLiteral("FILE.csv"),
        QStringLiteral("The athletes: comma, semicolon or tab separated, with a header.")},
       {QStringLiteral("MEET"), QStringLiteral("The Aquon file, plain or zipped.")},
       {QStringLiteral("OUT"), QStringLiteral("The file to write: .aqe plain, .aqz zipped.")}},
      {{QStringLiteral("club"), QStringLiteral("CODE"),
        QStringLiteral("The CODE of the club that receives the athletes.")}});
  arguments.Parse(args);
  if (const auto exit = EarlyExit(arguments, true))
    return *exit;
  // The output name is checked before either input, so a bad OUT fails without reading any file.
  if (const QString problem = OutputNameProblem(arguments.Positional(2)); !problem.isEmpty())
    return Fail(cliUsage, problem);
  const QString csvName = arguments.Positional(0);
  const QString meetName = arguments.Positional(1);
  if (const QString problem = UnreadableFileProblem(meetName); !problem.isEmpty())
    return Fail(cliUsage, problem);
  const QString code = arguments.Value(QStringLiteral("club"));
  // A blank code counts as missing. After trimming it would otherwise match a club whose CODE is
  // blank.
  if (code.trimmed().isEmpty())
    return Fail(
        cliUsage,
        QStringLiteral("import-athletes: --club CODE is required (%1)").arg(arguments.Synopsis()));

  TMeetSession session;
  session.Open(meetName);
  TAquon &document = session.Document();
  // A document with errors, or one without a root, stops the command before the club search and
  // before anything is written.
  if (!document.Errors().isEmpty() || !document.Root()) {
    PrintMessages(document, Err());
    return Fail(cliFailed, QStringLiteral("%1 has errors; nothing was written").arg(meetName));
  }
  TAqnObject *club = FindClubByCode(document, code);
  if (!club)
    return Fail(cliUsage,
                QStringLiteral("%1 has no club with the code \"%2\"").arg(meetName, code));

  TImportSummary summary;
  {
    // The table is let go before the save: by then the meet holds what it gave.
    const TAthleteImport athletes(ReadCsvFile(csvName));
    for (const int line : athletes.Table().ReplacedLines)
      Out() << csvName << ':' << line
            << ": warning: bytes that are not UTF-8 were replaced by U+FFFD\n";
    // A CSV file with only a header, or with nothing at all, fails with cliFailed and no file is
    // written.
    if (athletes.DataRowCount() <= 0)
      return Fail(cliFailed, GetLanguage().GetText(TextE::NoSwimmerRows));
    // One pass: each skipped row is named as it is read.
    summary = session.ImportAthletes(*club, athletes, [&csvName](const TAthleteRow &row) {
      Out() << csvName << ':' << row.Line << ": " << ProblemText(row) << '\n';
    });
  }
  // The counts are printed before the save, so they appear even if saving goes wrong.
  Out() << summary.Added << " added, " << summary.Updated << " updated, " << summary.Skipped
        << " skipped\n";
  SaveMeet(document, arguments.Positional(2));
  Out().flush();
  // Skipped rows give exit 1 even though OUT has been written.
  return summary.Skipped == 0 ? cliOk : cliFailed;
}
