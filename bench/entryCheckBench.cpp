// The entry checker against loading: a generated meet of about 50 MB (600 clubs, 80 events,
// 60000 persons) is loaded and indexed as quillet-cli does, then every competition is checked.
// The generator draws entry times from the qualifying times, so about 3 in 100 entries miss
// them, as in a club's real entries; the second row lifts every qualifying time first, which
// leaves only the other problems. The check time is the fastest of the rounds.
//
// Usage: entryCheckBench [--persons N] [--rounds N] (more rounds of the check for a profiler).
//
// Measured on the shared 2-core development machine (46 MB, best of 3 runs of --rounds 5; the
// load varies by a third with the neighbours' work):
//   as generated              load 490-520 ms, check 47-50 ms (8541 problems)
//   qualifying times lifted   load 390-430 ms, check 40-42 ms (2081 problems)
#include "format/aqnMeetGenerator.h"
#include "format/aqnWriter.h"
#include "format/aquon.h"
#include "foundation/gvkLanguage.h"
#include "meet/entryCheck.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLocale>
#include <QTemporaryDir>
#include <QTextStream>

namespace {

int Option(const QStringList &args, const QString &name, int fallback)
{
  const int i = args.indexOf(name);
  return i >= 0 ? args.value(i + 1).toInt() : fallback;
}

// Every age group's qualifying times set to the slowest time the format stores.
void LiftQualifyingTimes(TAqnObject &root)
{
  root.ForEachDescendant([](TAqnAbstractElement *element) {
    if (element->Tag == aqtCAT)
      if (TAqnAbstractObject *cat = element->AsObject())
        for (TAqnTag tag : {aqtLCT, aqtSCT})
          if (cat->HasChild(tag))
            cat->Child(tag, false)->SetTime(aqpLimit, TextToChron(QStringLiteral("59:59.99")));
    return true;
  });
}

void Measure(QTextStream &out, const QString &label, const QString &file,
             const TEntryCheckOptions &options, int rounds)
{
  QElapsedTimer timer;
  timer.start();
  TAquon document;
  document.LoadFromFile(file);
  if (!document.Errors().isEmpty()) {
    out << file << " has errors\n";
    return;
  }
  document.BuildIndex();
  const double loadMs = timer.nsecsElapsed() / 1e6;

  // The fastest round: on a shared machine the others measure the neighbours.
  std::vector<TEntryProblem> problems;
  double checkMs = 0;
  for (int round = 0; round < rounds; ++round) {
    problems = {};
    timer.restart();
    problems = CheckAllEntries(document, options);
    const double ms = timer.nsecsElapsed() / 1e6;
    checkMs = round == 0 ? ms : std::min(checkMs, ms);
  }

  out << QString::asprintf("%-28s %.1f MB | load %4.0f ms | check %4.0f ms = %5.1f%% of load | "
                           "%zu problems\n",
                           qPrintable(label), QFileInfo(file).size() / 1e6, loadMs, checkMs,
                           100.0 * checkMs / loadMs, problems.size());
  out.flush();
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  const int persons = Option(args, QStringLiteral("--persons"), 60000);
  const int rounds = std::max(1, Option(args, QStringLiteral("--rounds"), 1));
  QTextStream out(stdout);

  TLanguage language(TLanguage::DefaultProgramBase(),
                     QLocale(QLocale::English, QLocale::UnitedKingdom));
  if (!language.LoadLanguage(TLanguage::DefaultLanguage, false))
    out << "no language file beside the program: messages stay empty\n";
  TEntryCheckOptions options;
  options.Language = &language;

  QTemporaryDir dir;
  const QString generated = dir.filePath(QStringLiteral("meet.aqe"));
  const QString lifted = dir.filePath(QStringLiteral("lifted.aqe"));
  {
    auto root = GenerateMeet(TAqnMeetPlan{600, persons, 80, 1});
    SaveAquonFile(*root, generated, TAqnFileFormat::Plain);
    LiftQualifyingTimes(*root);
    SaveAquonFile(*root, lifted, TAqnFileFormat::Plain);
  }
  Measure(out, QStringLiteral("as generated"), generated, options, rounds);
  Measure(out, QStringLiteral("qualifying times lifted"), lifted, options, rounds);
  return 0;
}
