// The entry checker against loading: a generated meet of about 50 MB (600 clubs, 80 events
// and as many persons as that size takes) is loaded and indexed as quillet-cli does, then
// every competition is checked. The check should take under a tenth of the load.
//
// Usage: entryCheckBench [--persons N] (default 60000; the file size is printed).
#include "format/aqnMeetGenerator.h"
#include "format/aqnWriter.h"
#include "format/aquon.h"
#include "format/entryCheck.h"
#include "foundation/gvkLanguage.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>
#include <ctime>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  int persons = 60000;
  if (const int i = args.indexOf(QStringLiteral("--persons")); i >= 0)
    persons = args.value(i + 1).toInt();
  QTextStream out(stdout);

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("meet.aqe"));
  SaveAquonFile(*GenerateMeet(TAqnMeetPlan{600, persons, 80, 1}), file, TAqnFileFormat::Plain);

  TLanguage language(TLanguage::DefaultProgramBase(),
                     QLocale(QLocale::English, QLocale::UnitedKingdom));
  if (!language.LoadLanguage(TLanguage::DefaultLanguage, false))
    out << "no language file beside the program: messages stay empty\n";
  TEntryCheckOptions options;
  options.Language = &language;

  QElapsedTimer timer;
  timer.start();
  TAquon document;
  document.LoadFromFile(file);
  if (!document.Errors().isEmpty())
    return 1;
  document.BuildIndex();
  document.SelectCompetition(0);
  const double loadMs = timer.nsecsElapsed() / 1e6;

  timer.restart();
  const std::clock_t cpuStart = std::clock();
  std::vector<TEntryProblem> problems = CheckAllEntries(document, options);
  // More rounds for a profiler (--rounds N); the figures are of the first.
  const int rounds = args.indexOf(QStringLiteral("--rounds")) >= 0
                         ? args.value(args.indexOf(QStringLiteral("--rounds")) + 1).toInt()
                         : 1;
  const double checkMs = timer.nsecsElapsed() / 1e6;
  const double checkCpuMs = 1000.0 * double(std::clock() - cpuStart) / CLOCKS_PER_SEC;
  for (int round = 1; round < rounds; ++round)
    problems = CheckAllEntries(document, options);

  out << QString::asprintf("%.1f MB, %d persons | load %.0f ms | check %.0f ms (%.1f%% of load), "
                           "%zu problems (check CPU %.0f ms)\n",
                           QFileInfo(file).size() / 1e6, persons, loadMs, checkMs,
                           100.0 * checkMs / loadMs, problems.size(), checkCpuMs);
  return 0;
}
