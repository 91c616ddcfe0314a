// quillet-cli report, run by quillet-report: the entries report or the event programme as PDF
// or HTML, made as the print dialogs make it, with their stored page settings.
#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"
#include "format/aqnMeetFile.h"
#include "format/meetTexts.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "reports/engine/gvkHTML.h"
#include "reports/engine/meetReports.h"

#include <QDir>
#include <QFileInfo>

#include <memory>
#include <optional>
#include <variant>

namespace {

enum class TReportKind
{
  Entries,
  Events
};

// The words are compared exactly and case sensitively, so "Entries" is refused.
std::optional<TReportKind> ReportKind(const QString &word)
{
  if (word == QLatin1String("entries"))
    return TReportKind::Entries;
  if (word == QLatin1String("events"))
    return TReportKind::Events;
  return std::nullopt;
}

// The language index of a two-letter code; nothing for an unknown code.
std::optional<int> LanguageOfCode(const QString &code)
{
  // The NoLanguage index is skipped even if its code were to match, so it is never returned.
  for (int index = 0; index < TLanguage::LanguageCount; ++index)
    if (index != TLanguage::NoLanguage && TLanguage::LanguageCode(index) == code)
      return index;
  return std::nullopt;
}

// Screen and printout language become the one asked for, or the printout language of the
// settings, so that every text of the report, the job title and the vocabulary included, is
// in one language. False after a message when its file cannot be read.
bool UseLanguage(const QString &code)
{
  TLanguage &language = GetLanguage();
  // Starts from the printout language of the settings. A given code replaces it.
  std::optional<int> index = language.PrintLanguage();
  if (!code.isEmpty()) {
    index = LanguageOfCode(code);
    if (!index) {
      Fail(cliUsage, QStringLiteral("report: unknown language \"%1\" (de or uk)").arg(code));
      return false;
    }
  }
  // The printout language is set only after a successful load, and the vocabulary texts are loaded
  // after that, so they come from the language just chosen.
  if (!language.LoadLanguage(*index, false)) {
    Fail(cliUsage, QStringLiteral("report: the language file %1 cannot be read")
                       .arg(QDir::toNativeSeparators(language.LanguageFileName(*index))));
    return false;
  }
  language.SetPrintLanguage(*index);
  LoadVocabularyTexts(language);
  return true;
}

// The club of the competition whose CODE is code, ignoring letter case; null when none.
const TAqnAbstractObject *ClubOfCode(const TMeetReportSource &source, const QString &code)
{
  // A source without a clubs collection has no club to find.
  if (!source.Clubs)
    return nullptr;
  // The stored code is trimmed here; the caller has already trimmed the given one. So " ABC " in
  // the file matches "abc".
  for (const TAqnObject *club : TAqnMembers(*source.Clubs))
    if (club->GetText(aqtCODE).trimmed().compare(code, Qt::CaseInsensitive) == 0)
      return club;
  return nullptr;
}

void WritePdf(TGvkReport &report, const QString &fileName)
{
  // A relative name is turned into an absolute path before the report writes to it.
  report.WritePdf(nullptr, QFileInfo(fileName).absoluteFilePath());
}

void WriteHtml(TGvkReport &report, const QString &fileName)
{
  // The HTML target is set on the report field before WriteReportHtml writes it.
  report.HtmlFileName = QFileInfo(fileName).absoluteFilePath();
  WriteReportHtml(report, nullptr);
}

} // namespace

int RunReport(const QStringList &args)
{
  TCliArguments arguments(
      QStringLiteral("report entries|events FILE (--pdf OUT | --html OUT)"),
      QStringLiteral("Writes the entries report or the event programme of a competition as the "
                     "print dialogs make it, with their stored page settings."),
      {{QStringLiteral("KIND"), QStringLiteral("entries or events.")},
       {QStringLiteral("FILE"), QStringLiteral("The Aquon file to read.")}},
      {{QStringLiteral("pdf"), QStringLiteral("OUT"), QStringLiteral("Write a PDF file.")},
       {QStringLiteral("html"), QStringLiteral("OUT"), QStringLiteral("Write an HTML page.")},
       {QStringLiteral("competition"), QStringLiteral("N"),
        QStringLiteral("The competition of the file to report, 1 for the first (default 1).")},
       {QStringLiteral("language"), QStringLiteral("de|uk"),
        QStringLiteral("The language of the report (default: the printout language of the "
                       "settings).")},
       {QStringLiteral("club"), QStringLiteral("CODE"),
        QStringLiteral("entries: only the club with this code, and its totals.")},
       {QStringLiteral("finals"), QString(),
        QStringLiteral("events: also the events of final rounds.")},
       {QStringLiteral("details"), QString(),
        QStringLiteral("events: a line for each age group with its qualifying times.")}});
  arguments.Parse(args);
  // The competition number is 1-based, from 1 to 1000000, and defaults to 1 when not given.
  const std::optional<qint64> competition =
      arguments.Number(QStringLiteral("competition"), 1, 1000000, 1);
  if (const auto exit = EarlyExit(arguments, false))
    return *exit;
  const std::optional<TReportKind> kind = ReportKind(arguments.Positional(0));
  if (!kind)
    return Fail(cliUsage, QStringLiteral("report: the report is entries or events, not \"%1\"")
                              .arg(arguments.Positional(0)));
  const QString pdf = arguments.Value(QStringLiteral("pdf"));
  const QString html = arguments.Value(QStringLiteral("html"));
  // Exactly one output must be named. Giving both, or neither, is a usage error.
  if (pdf.isEmpty() == html.isEmpty())
    return Fail(cliUsage, QStringLiteral("report: give either --pdf OUT or --html OUT"));
  const QString input = arguments.Positional(1);
  if (const QString problem = UnreadableFileProblem(input); !problem.isEmpty())
    return Fail(cliUsage, problem);
  // The language is set before the document is loaded or any report text is fetched, so the job
  // caption and the vocabulary use it.
  if (!UseLanguage(arguments.Value(QStringLiteral("language"))))
    return cliUsage;

  TAquon document;
  OpenMeetFile(document, input);
  if (!document.Errors().isEmpty() || !document.Root()) {
    PrintMessages(document, Err());
    return Fail(cliFailed, QStringLiteral("%1 has errors; no report was written").arg(input));
  }
  const int competitions = document.Root()->Members(aqtCOMPETITIONS).Count();
  // A number beyond the count is a usage error. For example, --competition 3 for a file with 2
  // competitions fails here, and 2 would become index 1 below.
  if (*competition > competitions)
    return Fail(cliUsage, QStringLiteral("report: %1 has %2 competition(s), not %3")
                              .arg(input)
                              .arg(competitions)
                              .arg(*competition));
  const TAqnObject *chosen = document.CompetitionAt(int(*competition) - 1);
  if (!chosen)
    return Fail(cliFailed,
                QStringLiteral("report: %1 has no competition %2").arg(input).arg(*competition));
  // The name display settings are read from the settings file so names appear as the program shows
  // them.
  TMeetReportSource source =
      TMeetReportSource::OfDocument(document, *chosen, LoadNameDisplay(SettingsFile()));
  const QString clubCode = arguments.Value(QStringLiteral("club")).trimmed();
  if (!clubCode.isEmpty()) {
    // --club only applies to the entries report. For events it is refused rather than ignored.
    if (*kind != TReportKind::Entries)
      return Fail(cliUsage, QStringLiteral("report: --club is for the entries report"));
    source.SelectedClub = ClubOfCode(source, clubCode);
    if (!source.SelectedClub)
      return Fail(cliUsage, QStringLiteral("report: competition %1 of %2 has no club with the "
                                           "code \"%3\"")
                                .arg(*competition)
                                .arg(input, clubCode));
  }
  TGvkReport report;
  // The content object lives in this variant until the function returns, so it is still alive
  // while the report is written below. The monostate is only the empty starting value.
  std::variant<std::monostate, TEntriesReport, TEventsReport> content;
  if (*kind == TReportKind::Entries) {
    // IniVarSection names the settings section from which LoadSettings below takes the stored page
    // settings.
    report.IniVarSection = Settings::EntriesReport::Section;
    report.JobCaption = GetLanguage().GetText(TextE::EntryList);
    auto &entries = content.emplace<TEntriesReport>(source);
    // Only the selected club is reported when a code was given. Otherwise the whole competition
    // is.
    entries.Options.SelectedClubOnly = !clubCode.isEmpty();
    entries.Attach(report);
  } else {
    report.IniVarSection = Settings::EventsReport::Section;
    report.JobCaption = GetLanguage().GetText(TextE::EventProgramme);
    auto &events = content.emplace<TEventsReport>(source);
    // The options are listed in the order finals, then details.
    events.Options = {arguments.HasFlag(QStringLiteral("finals")),
                      arguments.HasFlag(QStringLiteral("details"))};
    events.Attach(report);
  }
  // As the print dialog with the PDF file printer: its paper (the only one this program knows),
  // then the stored settings.
  report.Document.LoadSettings(report.IniVarSection);
  if (!pdf.isEmpty())
    WritePdf(report, pdf);
  else
    WriteHtml(report, html);
  // The name is printed as it was given, with native separators, not as the absolute path that was
  // written.
  Out() << "wrote " << QDir::toNativeSeparators(pdf.isEmpty() ? html : pdf) << '\n';
  Out().flush();
  return cliOk;
}
