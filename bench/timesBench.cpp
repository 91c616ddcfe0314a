// The times store on the generated meet of about 46 MB (600 clubs, 80 events, 60000 persons)
// and its results (the same persons, generate --results): the import of the results, the size
// of the store per swim, the best-time look-ups of an entries dialog (up to 20 event rows of
// one swimmer, 500 swimmers spread over the meet), and the fill of every entry time beside the
// load and index that quillet-cli check does. Whole processes (50 result files imported at once,
// fill-times against check) are measured by the times section of scripts/bench.
//
// Usage: timesBench [--persons N] [--dialogs N]
//
// Goals: a dialog's look-ups well within 20 ms; the store at most 200 bytes per swim; the fill
// within 2x the load.
#include "format/aqnMeetFile.h"
#include "format/aqnMeetGenerator.h"
#include "format/aqnWriter.h"
#include "format/aquon.h"
#include "format/entryRules.h"
#include "foundation/gvkLanguage.h"
#include "meet/entryCheck.h"
#include "times/timesStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>

namespace {

int Option(const QStringList &args, const QString &name, int fallback)
{
  const int i = args.indexOf(name);
  return i >= 0 ? args.value(i + 1).toInt() : fallback;
}

double Ms(const QElapsedTimer &timer)
{
  return timer.nsecsElapsed() / 1e6;
}

qint64 StoreBytes(const QString &fileName)
{
  qint64 bytes = 0;
  for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
    bytes += QFileInfo(fileName + suffix).size();
  return bytes;
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int persons = Option(args, QStringLiteral("--persons"), 60000);
  const int dialogs = std::max(1, Option(args, QStringLiteral("--dialogs"), 500));
  QTextStream out(stdout);
  QTemporaryDir dir;
  qputenv("QUILLET_HOME", QFile::encodeName(dir.path()));

  const QString meetFile = dir.filePath(QStringLiteral("meet.aqe"));
  const QString resultsFile = dir.filePath(QStringLiteral("results.aqe"));
  const QString storeFile = dir.filePath(QStringLiteral("times.sqlite"));
  TAqnMeetPlan plan{600, persons, 80, 1};
  SaveAquonFile(*GenerateMeet(plan), meetFile, TAqnFileFormat::Plain);
  plan.Results = true;
  SaveAquonFile(*GenerateMeet(plan), resultsFile, TAqnFileFormat::Plain);

  QElapsedTimer timer;
  TResultsImport summary;
  {
    timer.start();
    TTimesStore store(storeFile);
    if (!store.IsOpen() || !store.ImportResultFile(resultsFile, summary)) {
      out << "import failed: " << store.ErrorText() << summary.Errors.join(QLatin1Char('\n'))
          << '\n';
      return 1;
    }
    out << QString::asprintf("import    %.1f MB of results: %d times of %d swimmers in %.0f ms\n",
                             QFileInfo(resultsFile).size() / 1e6, summary.Times, summary.Swimmers,
                             Ms(timer));
  }
  out << QString::asprintf("size      %.1f MB, %.0f bytes per swim (goal <= 200)\n",
                           StoreBytes(storeFile) / 1e6,
                           double(StoreBytes(storeFile)) / std::max(1, summary.Times));
  out.flush();

  TTimesStore store(storeFile);
  timer.restart();
  TAquon document;
  OpenMeetFile(document, meetFile);
  if (!document.Errors().isEmpty())
    return 1;
  const double loadMs = Ms(timer);
  TAqnObject &competition = *document.CompetitionAt(0);

  // The entries dialog: one swimmer's event rows, each with its best time.
  const std::optional<TCourse> course = CourseOf(competition);
  const TTimesWindow window = DefaultTimesWindow(competition);
  std::vector<const TAqnObject *> clubs;
  std::vector<const TAqnObject *> swimmers;
  for (const TAqnObject *club : competition.Members(aqtCLUBS))
    for (const TAqnObject *person : club->Members(aqtPERSONS)) {
      clubs.push_back(club);
      swimmers.push_back(person);
    }
  std::vector<double> dialogMs;
  int rows = 0, found = 0;
  for (int d = 0; d < dialogs && !swimmers.empty(); ++d) {
    const std::size_t at = std::size_t(d) * swimmers.size() / std::size_t(dialogs);
    const std::vector<TEntryRow> eventRows = EntryRows(competition, *swimmers[at]);
    timer.restart();
    for (std::size_t r = 0; r < eventRows.size() && r < 20; ++r) {
      ++rows;
      found +=
          store.BestTime(*swimmers[at], *clubs[at], *eventRows[r].Event, *course, window) ? 1 : 0;
    }
    dialogMs.push_back(Ms(timer));
  }
  std::sort(dialogMs.begin(), dialogMs.end());
  out << QString::asprintf(
      "dialog    %zu swimmers, %d rows (%d with a best time): median %.2f ms, 95th %.2f ms, max "
      "%.2f ms (goal < 20 ms)\n",
      dialogMs.size(), rows, found, dialogMs[dialogMs.size() / 2],
      dialogMs[dialogMs.size() * 95 / 100], dialogMs.back());

  // The check with the best times, then the fill, on the loaded meet.
  TLanguage language(TLanguage::DefaultProgramBase(),
                     QLocale(QLocale::English, QLocale::UnitedKingdom));
  language.LoadLanguage(TLanguage::DefaultLanguage, false);
  TEntryCheckOptions options;
  options.Language = &language;
  timer.restart();
  const std::size_t plain = CheckEntries(document, competition, options).size();
  const double checkMs = Ms(timer);
  options.Times = &store;
  timer.restart();
  const std::size_t withTimes = CheckEntries(document, competition, options).size();
  const double checkTimesMs = Ms(timer);
  timer.restart();
  const TFillSummary filled = FillEntryTimes(document, competition, store, {{}, {}, true});
  const double fillMs = Ms(timer);
  out << QString::asprintf(
      "meet      %.1f MB: load and index %.0f ms | entry check %.0f ms (%zu problems), with best "
      "times %.0f ms (%zu) | fill %.0f ms = %.2fx the load (goal <= 2x): %d filled, %d kept, "
      "%d without a time\n",
      QFileInfo(meetFile).size() / 1e6, loadMs, checkMs, plain, checkTimesMs, withTimes, fillMs,
      fillMs / loadMs, filled.Filled, filled.Kept, filled.WithoutTime);
  return 0;
}
