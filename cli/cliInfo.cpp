#include "cli/cliInfo.h"

#include "cli/cliArguments.h"
#include "cli/cliCommands.h"
#include "cli/cliCommon.h"
#include "format/aqnMeetFile.h"
#include "format/aquon.h"
#include "foundation/gvkStrings.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

// How many members the collections named by inner hold, over all members of outer.
int CountBelow(const TAqnAbstractObject &parent, TAqnTag outer, TAqnTag inner)
{
  int count = 0;
  // Sums over each outer member. For example, two periods with 3 and 5 events give 8.
  for (const TAqnObject *member : parent.Members(outer))
    count += member->Members(inner).Count();
  return count;
}

TCompetitionInfo GatherInfo(TAquon &document, const TAqnObject &competition)
{
  TCompetitionInfo info;
  info.Name = competition.GetText(aqtNAME);
  info.Place = competition.GetText(aqtPLACE);
  info.PoolLength = competition.GetInt(aqtPL);
  info.PoolMeasure = competition.GetText(aqtPM);
  // The deadline is taken only when the child exists and holds data. Otherwise Deadline stays
  // empty, which ToText shows as "-".
  if (auto *deadline = competition.FindChild(aqtDEADLINE); deadline && deadline->AsData())
    info.Deadline = deadline->AsData()->AsDate().toString(Qt::ISODate);
  info.Periods = competition.Members(aqtPERIODS).Count();
  info.Events = CountBelow(competition, aqtPERIODS, aqtEVENTS);
  info.Clubs = competition.Members(aqtCLUBS).Count();
  info.Persons = CountBelow(competition, aqtCLUBS, aqtPERSONS);
  info.Totals = ComputeTotals(document, competition);
  return info;
}

// Takes an amount in hundredths, so 1250 stands for 12.50. Any value other than zero is formatted
// by AmountText with '.' passed as the decimal separator.
QString Amount(qint64 hundredths)
{
  // Zero is shown as an amount here, not as the main window's "-".
  return hundredths == 0 ? QStringLiteral("0.00")
                         : TAqnTotals::AmountText(hundredths, QLatin1Char('.'));
}

} // namespace

QList<TCompetitionInfo> CompetitionInfos(TAquon &document)
{
  QList<TCompetitionInfo> infos;
  // A document without competitions gives an empty list, and RunInfo then prints "No
  // competitions.".
  if (!document.HasCompetitions())
    return infos;
  const int count = document.Root()->Members(aqtCOMPETITIONS).Count();
  for (int i = 0; i < count; ++i)
    if (const TAqnObject *competition = document.CompetitionAt(i))
      infos << GatherInfo(document, *competition);
  return infos;
}

QJsonObject TCompetitionInfo::ToJson() const
{
  // The fees are written as raw hundredths, not as the formatted amounts that ToText prints.
  return QJsonObject{
      {"name", Name},
      {"place", Place},
      {"poolLength", PoolLength},
      {"poolMeasure", PoolMeasure},
      {"deadline", Deadline},
      {"periods", Periods},
      {"events", Events},
      {"clubs", Clubs},
      {"persons", Persons},
      {"individualEntries", Totals.IndividualCount},
      {"individualFee", Totals.IndividualFee},
      {"relayEntries", Totals.RelayCount},
      {"relayFee", Totals.RelayFee},
      {"totalFee", Totals.TotalFee()},
      {"currency", Totals.Currency},
  };
}

QString TCompetitionInfo::ToText(int number) const
{
  QString text;
  QTextStream stream(&text);
  // The currency is put in front of the total fee only when it is not empty, followed by one
  // space.
  stream << "Competition " << number << ": " << Name << '\n'
         << "  Place:              " << Place << '\n'
         << "  Pool:               " << PoolLength << ' ' << PoolMeasure << '\n'
         << "  Entry deadline:     " << (Deadline.isEmpty() ? QStringLiteral("-") : Deadline)
         << '\n'
         << "  Periods:            " << Periods << '\n'
         << "  Events:             " << Events << '\n'
         << "  Clubs:              " << Clubs << '\n'
         << "  Persons:            " << Persons << '\n'
         << "  Individual entries: " << Totals.IndividualCount << ", fees "
         << Amount(Totals.IndividualFee) << '\n'
         << "  Relay entries:      " << Totals.RelayCount << ", fees " << Amount(Totals.RelayFee)
         << '\n'
         << "  Total fees:         "
         << (Totals.Currency.isEmpty() ? QString() : Totals.Currency + QLatin1Char(' '))
         << Amount(Totals.TotalFee()) << '\n';
  return text;
}

int RunInfo(const QStringList &args)
{
  TCliArguments arguments(
      QStringLiteral("info FILE [--json]"),
      QStringLiteral("Creator, competitions, counts and entry fees."),
      {{QStringLiteral("FILE"), QStringLiteral("The Aquon file, plain or zipped.")}},
      {{QStringLiteral("json"), {}, QStringLiteral("Print JSON.")}});
  arguments.Parse(args);
  if (const auto exit = EarlyExit(arguments, true))
    return *exit;
  const QString fileName = arguments.Positional(0);

  TAquon document;
  OpenMeetFile(document, fileName);
  if (!document.Errors().isEmpty()) {
    PrintMessages(document, Err());
    return Fail(cliFailed, QStringLiteral("%1 has errors").arg(fileName));
  }
  // CrLf sequences in the creator text are replaced by "\n" so the terminal and the JSON see plain
  // line breaks.
  const QString fileInfo = document.FileInfoText().replace(CrLf, QStringLiteral("\n"));
  const QList<TCompetitionInfo> infos = CompetitionInfos(document);
  // The JSON output is one object with the file name, the file info and an array of competitions
  // in list order.
  if (arguments.HasFlag(QStringLiteral("json"))) {
    QJsonArray competitions;
    for (const TCompetitionInfo &info : infos)
      competitions.append(info.ToJson());
    const QJsonObject result{
        {"file", fileName}, {"fileInfo", fileInfo}, {"competitions", competitions}};
    Out() << QJsonDocument(result).toJson(QJsonDocument::Indented);
  } else {
    Out() << fileInfo << '\n';
    if (infos.isEmpty())
      Out() << "No competitions.\n";
    for (int i = 0; i < infos.size(); ++i)
      Out() << '\n' << infos.at(i).ToText(i + 1);
  }
  Out().flush();
  return cliOk;
}
