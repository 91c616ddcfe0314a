/*
 * Implements the check command. It parses its options, refuses --times without --entries, and
 * loads the meet. Only when loading reported no errors does it run the entry checks of every
 * competition, with English texts. The result is printed either as indented JSON or as message
 * lines followed by a count summary. Warnings alone never fail the command: the exit code is
 * cliFailed as soon as there is a load error or an entry problem.
 */
#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"
#include "format/aqnMeetFile.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "meet/entryCheck.h"
#include "times/timesStore.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

#include <memory>

namespace {

QString Counted(qsizetype n, const char *singular, const char *plural)
{
  // For example, (1, "error", "errors") gives "1 error", and n = 0 gives "0 errors".
  return QStringLiteral("%1 %2").arg(n).arg(QLatin1String(n == 1 ? singular : plural));
}

// The messages are English whatever the user's settings say, so that scripts can rely on
// them; null after an error message when the language file is missing.
std::unique_ptr<TLanguage> EnglishTexts()
{
  auto language = std::make_unique<TLanguage>(TLanguage::DefaultProgramBase(),
                                              QLocale(QLocale::English, QLocale::UnitedKingdom));
  if (!language->LoadLanguage(TLanguage::DefaultLanguage, false)) {
    // The path is shown with native separators, as the system shows it, so the user can look the
    // file up.
    Fail(cliUsage, QStringLiteral("check --entries: the language file %1 cannot be read; the entry "
                                  "problems need its texts")
                       .arg(QDir::toNativeSeparators(
                           language->LanguageFileName(TLanguage::DefaultLanguage))));
    return nullptr;
  }
  // The vocabulary texts come from this same English language, not from the one the user's
  // settings chose.
  LoadVocabularyTexts(*language);
  return language;
}

// Every competition in turn is selected, so that event names carry its pool measure.
std::vector<TEntryProblem> EntryProblems(TAquon &document, const TLanguage &language,
                                         const TTimesStore *times)
{
  std::vector<TEntryProblem> problems;
  // A meet without competitions gives an empty list rather than an error.
  if (!document.HasCompetitions())
    return problems;
  TEntryCheckOptions options;
  options.Language = &language;
  options.Times = times;
  for (const TAqnObject *competition : document.Root()->Members(aqtCOMPETITIONS)) {
    std::vector<TEntryProblem> found = CheckEntries(document, *competition, options);
    // Problems are appended one competition after another, in the order of the COMPETITIONS
    // members, so the output stays grouped by competition.
    std::move(found.begin(), found.end(), std::back_inserter(problems));
  }
  return problems;
}

QJsonObject ProblemJson(const TEntryProblem &problem)
{
  // A problem without a club gets an empty club name. The relay and person keys appear only when
  // set, so JSON readers must treat them as optional.
  QJsonObject object{{"kind", EntryProblemKindName(problem.Kind)},
                     {"club", problem.Club ? problem.Club->GetText(aqtNAME) : QString()},
                     {"event", problem.EventNumber},
                     {"message", problem.Message}};
  if (problem.Relay)
    object.insert(QStringLiteral("relay"), TAquon::EntrantName(*problem.Relay, false));
  if (problem.Person)
    object.insert(QStringLiteral("person"), TAquon::EntrantName(*problem.Person, false));
  return object;
}

} // namespace

int RunCheck(const QStringList &args)
{
  TCliArguments arguments(
      QStringLiteral("check FILE [--entries [--times DB]] [--json]"),
      QStringLiteral("Loads and indexes an Aquon file and lists its errors "
                     "and warnings."),
      {{QStringLiteral("FILE"), QStringLiteral("The Aquon file, plain or zipped.")}},
      {{QStringLiteral("entries"),
        {},
        QStringLiteral("Also check the entries: qualifying times, eligibility, limits, "
                       "deadline, relay legs and persons recorded twice.")},
       {QStringLiteral("times"), QStringLiteral("DB"),
        QStringLiteral("With --entries: also hold entry times against the swimmers' best times "
                       "in this times store.")},
       {QStringLiteral("json"), {}, QStringLiteral("Print JSON.")}});
  arguments.Parse(args);
  // true makes EarlyExit also check that FILE is readable before anything is loaded.
  if (const auto exit = EarlyExit(arguments, true))
    return *exit;
  const QString fileName = arguments.Positional(0);
  const bool checkEntries = arguments.HasFlag(QStringLiteral("entries"));
  const bool json = arguments.HasFlag(QStringLiteral("json"));

  std::unique_ptr<TTimesStore> times;
  // HasFlag only tells whether --times was given; the option's value is read by
  // OpenExistingTimesStore.
  if (arguments.HasFlag(QStringLiteral("times"))) {
    if (!checkEntries)
      return Fail(cliUsage,
                  QStringLiteral("check: --times needs --entries (%1)").arg(arguments.Synopsis()));
    // A null store means the usage message has already been printed.
    if (!(times = OpenExistingTimesStore(arguments, QStringLiteral("check"))))
      return cliUsage;
  }
  std::unique_ptr<TLanguage> language;
  // The language file is read only for --entries, so without that option a missing language file
  // does no harm.
  if (checkEntries && !(language = EnglishTexts()))
    return cliUsage;

  TAquon document;
  OpenMeetFile(document, fileName);
  const qsizetype errors = document.Errors().size();
  std::vector<TEntryProblem> problems;
  // With load errors the entry checks are skipped, so the summary shows 0 entry problems, and the
  // exit code is cliFailed because of the errors.
  if (checkEntries && errors == 0)
    problems = EntryProblems(document, *language, times.get());

  if (json) {
    QJsonObject result{{"file", fileName},
                       {"errors", QJsonArray::fromStringList(document.Errors())},
                       {"warnings", QJsonArray::fromStringList(document.Warnings())}};
    if (checkEntries) {
      QJsonArray entryProblems;
      for (const TEntryProblem &problem : problems)
        entryProblems.append(ProblemJson(problem));
      result.insert(QStringLiteral("entryProblems"), entryProblems);
    }
    // The errors and warnings arrays are always present, even when empty.
    Out() << QJsonDocument(result).toJson(QJsonDocument::Indented);
  } else {
    PrintMessages(document, Out());
    for (const TEntryProblem &problem : problems)
      Out() << "warning: [" << EntryProblemKindName(problem.Kind) << "] " << problem.Message
            << '\n';
    Out() << fileName << ": " << Counted(errors, "error", "errors") << ", "
          << Counted(document.Warnings().size(), "warning", "warnings");
    if (checkEntries)
      Out() << ", " << Counted(qsizetype(problems.size()), "entry problem", "entry problems");
    Out() << '\n';
  }
  Out().flush();
  // For example, 0 errors, 3 warnings and 0 entry problems give cliOk, while 0 errors and 1 entry
  // problem give cliFailed.
  return errors == 0 && problems.empty() ? cliOk : cliFailed;
}
