// The times store on the command line: import-results and fill-times.
#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"
#include "format/aqnMeetFile.h"
#include "meet/meetSession.h"
#include "times/timesStore.h"

#include <QDir>

namespace {

// A date as yyyy-mm-dd or yyyymmdd; invalid otherwise.
QDate ReadDate(const QString &text)
{
  // The text is trimmed and tried first as ISO, then in the compact yyyyMMdd form. Text that fits
  // neither gives an invalid QDate, which RunFillTimes turns into a usage error.
  const QString trimmed = text.trimmed();
  const QDate iso = QDate::fromString(trimmed, Qt::ISODate);
  return iso.isValid() ? iso : QDate::fromString(trimmed, QStringLiteral("yyyyMMdd"));
}

bool HasClubWithCode(const TAquon &document, const QString &code)
{
  // Uses the same trimmed, case-insensitive comparison over every club of every competition, and
  // returns true at the first match.
  for (const TAqnObject *competition : document.Root()->Members(aqtCOMPETITIONS))
    for (const TAqnObject *club : competition->Members(aqtCLUBS))
      if (club->GetText(aqtCODE).trimmed().compare(code.trimmed(), Qt::CaseInsensitive) == 0)
        return true;
  return false;
}

} // namespace

std::unique_ptr<TTimesStore> OpenExistingTimesStore(const TCliArguments &arguments,
                                                    const QString &command)
{
  // Unlike import-results, this helper has no default store: --times must be given and the file
  // must be readable before a TTimesStore is built from it.
  const QString fileName = arguments.Value(QStringLiteral("times"));
  if (fileName.isEmpty()) {
    Fail(cliUsage,
         QStringLiteral("%1: --times DB is required (%2)").arg(command, arguments.Synopsis()));
    // Fail has already printed the message. A null result only tells the caller to return
    // cliUsage.
    return nullptr;
  }
  if (const QString problem = UnreadableFileProblem(fileName); !problem.isEmpty()) {
    Fail(cliUsage, problem);
    return nullptr;
  }
  auto store = std::make_unique<TTimesStore>(fileName);
  if (!store->IsOpen()) {
    Fail(cliUsage, store->ErrorText());
    return nullptr;
  }
  return store;
}

int RunImportResults(const QStringList &args)
{
  TCliArguments arguments(
      QStringLiteral("import-results FILE... [--times DB]"),
      QStringLiteral("Adds the individual results of result files to the times store."),
      {{QStringLiteral("FILE"),
        QStringLiteral("A result file, plain or zipped; several may follow.")}},
      {{QStringLiteral("times"), QStringLiteral("DB"),
        QStringLiteral("The times store; times.sqlite beside the base data when not given.")}});
  // Lets the last positional repeat, so "import-results a.aqe b.aqz" yields both files from
  // PositionalValues.
  arguments.AllowRepeatedLastValue();
  arguments.Parse(args);
  if (const auto exit = EarlyExit(arguments, false))
    return *exit;
  const QString fileName = arguments.Value(QStringLiteral("times"));
  // Without --times, the store named by TTimesStore::DefaultFileName is used.
  TTimesStore store(fileName.isEmpty() ? TTimesStore::DefaultFileName() : fileName);
  if (!store.IsOpen())
    return Fail(cliUsage, store.ErrorText());

  TResultsImport summary;
  QStringList readable;
  // An unreadable file does not stop the run. Its problem joins summary.Errors and only the
  // readable files are imported, so the others still go in but the exit becomes 1.
  for (const QString &file : arguments.PositionalValues()) {
    if (const QString problem = UnreadableFileProblem(file); !problem.isEmpty())
      summary.Errors.append(problem);
    else
      readable.append(file);
  }
  store.ImportResultFiles(readable, summary);
  // The errors go to standard error before the summary line goes to standard output.
  for (const QString &error : summary.Errors)
    Err() << "quillet-cli: " << error << '\n';
  Err().flush();
  Out() << ResultsImportSummary(summary) << '\n';
  Out().flush();
  return summary.Errors.isEmpty() ? cliOk : cliFailed;
}

int RunFillTimes(const QStringList &args)
{
  TCliArguments arguments(
      QStringLiteral("fill-times MEET OUT --times DB [--club CODE] [--since DATE] [--overwrite]"),
      QStringLiteral("Fills the entry times of the entered swimmers from their best times in the "
                     "competition's course and saves OUT."),
      {{QStringLiteral("MEET"), QStringLiteral("The Aquon file, plain or zipped.")},
       {QStringLiteral("OUT"), QStringLiteral("The file to write: .aqe plain, .aqz zipped.")}},
      {{QStringLiteral("times"), QStringLiteral("DB"), QStringLiteral("The times store.")},
       {QStringLiteral("club"), QStringLiteral("CODE"),
        QStringLiteral("Only the club with this CODE.")},
       {QStringLiteral("since"), QStringLiteral("DATE"),
        QStringLiteral("Swims from this day on (yyyy-mm-dd) count, instead of the 12 months "
                       "before the competition.")},
       {QStringLiteral("overwrite"),
        {},
        QStringLiteral("Also replace entry times that are already there.")}});
  arguments.Parse(args);
  if (const auto exit = EarlyExit(arguments, true))
    return *exit;
  const QString meetName = arguments.Positional(0);
  const QString outName = arguments.Positional(1);
  if (const QString problem = OutputNameProblem(outName); !problem.isEmpty())
    return Fail(cliUsage, problem);
  TFillOptions options;
  // The code is trimmed once here. An empty code skips the club check below.
  options.ClubCode = arguments.Value(QStringLiteral("club")).trimmed();
  options.Overwrite = arguments.HasFlag(QStringLiteral("overwrite"));
  // A --since value that cannot be read as a date is a usage error rather than being ignored.
  if (arguments.HasFlag(QStringLiteral("since"))) {
    const QDate since = ReadDate(arguments.Value(QStringLiteral("since")));
    if (!since.isValid())
      return Fail(cliUsage,
                  QStringLiteral("fill-times: --since needs a date as yyyy-mm-dd, not "
                                 "\"%1\" (%2)")
                      .arg(arguments.Value(QStringLiteral("since")), arguments.Synopsis()));
    options.Since = since;
  }
  // The store is opened before the meet, so a missing or unreadable DB fails with cliUsage before
  // the meet file is loaded.
  const std::unique_ptr<TTimesStore> store =
      OpenExistingTimesStore(arguments, QStringLiteral("fill-times"));
  if (!store)
    return cliUsage;

  TMeetSession session;
  session.Open(meetName);
  TAquon &document = session.Document();
  if (!document.Errors().isEmpty() || !document.Root()) {
    PrintMessages(document, Err());
    return Fail(cliFailed, QStringLiteral("%1 has errors; nothing was written").arg(meetName));
  }
  // A code that matches no club in any competition is refused, so a typo cannot produce an output
  // file with nothing filled.
  if (!options.ClubCode.isEmpty() && !HasClubWithCode(document, options.ClubCode))
    return Fail(
        cliUsage,
        QStringLiteral("%1 has no club with the code \"%2\"").arg(meetName, options.ClubCode));
  TFillSummary summary;
  // Each competition is filled separately with the same store and options, and the three counts
  // are added up. For example, 4 filled in the first competition and 2 in the second give 6.
  if (document.HasCompetitions())
    for (TAqnObject *competition : document.Root()->Members(aqtCOMPETITIONS)) {
      const TFillSummary filled = session.FillEntryTimes(*competition, *store, options);
      summary.Filled += filled.Filled;
      summary.Kept += filled.Kept;
      summary.WithoutTime += filled.WithoutTime;
    }
  Out() << FillSummaryText(summary) << '\n';
  // OUT is written even when nothing was filled, and the exit code is cliOk whatever the counts
  // are.
  SaveMeet(document, outName);
  Out().flush();
  return cliOk;
}
