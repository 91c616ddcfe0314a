#include "reports/engine/meetReports.h"

#include "format/aqnTotals.h"
#include "format/aquon.h"
#include "format/entryRules.h"
#include "format/meetTexts.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"
#include "foundation/gvkVersion.h"

#include <algorithm>
#include <limits>
#include <vector>

namespace {

const QString ClubLayout = QStringLiteral("L800;R200");
const QString ContactLayout = QStringLiteral("L600;L400");
// In the packaged font the event number's column takes "999.", the time's "59:59.99".
const QString PersonLayout = QStringLiteral("L380;L70;L135;R55;L10;L235;R115");
const QString WholeLineLayout = QStringLiteral("L1000");
const QString RelayLayout = QStringLiteral("L380;L205;R55;L10;L235;R115");
// The header's columns end where the row's limit and fee columns end, its limit title right
// before the limits. At 90 % in the packaged font the columns take "999.", "200m Breaststroke
// Women, Final", "12 years and younger," (an age group's name may go below) and "29:59.99";
// the fee column is wider than its text, so the fee stands apart from the times.
const QString ProgrammeHeaderLayout = QStringLiteral("L395;R270;R100;R100;R135");
const QString ProgrammeLayout = QStringLiteral("L55;L340;L270;R100;R100;R135");

QString Text(int number, int field = 0)
{
  return GetLanguage().GetText('E', number, field);
}

// An amount of hundredths in the printout language's form ("3.140,00", "3,140.00").
QString AmountText(qint64 hundredths)
{
  return TLanguage::LanguageLocale(GetLanguage().Language()).toString(hundredths / 100.0, 'f', 2);
}

QString MoneyText(const QString &currency, qint64 hundredths)
{
  return (currency + QLatin1Char(' ') + AmountText(hundredths)).trimmed();
}

// "SCW - GER": code and nation with every blank between words shown as " - ".
QString CodeAndNation(const TAqnAbstractObject &club)
{
  const QString text =
      (club.GetText(aqtCODE) + QLatin1Char(' ') + club.GetText(aqtNATION)).trimmed();
  return ReplaceAll(text, QStringLiteral(" "), QStringLiteral(" - "));
}

QString EntryTimeText(const TAqnAbstractObject &entry)
{
  const TChron time = EntryTime(entry);
  return IsNoTime(time) ? QString() : ChronToText(time, true).trimmed();
}

QString EventNumberText(const TAqnAbstractObject *event)
{
  return event ? event->GetText(aqtNUM) + QLatin1Char('.') : QString();
}

// A swimmer's entries with their events, in the order of the events' numbers (an entry of an
// event the meet does not have last); the meet keeps the order of its file.
std::vector<std::pair<const TAqnObject *, const TAqnObject *>>
EntriesInEventOrder(const TAquon &document, int competition, const TAqnAbstractObject &entries)
{
  std::vector<std::pair<const TAqnObject *, const TAqnObject *>> ordered;
  for (const TAqnObject *entry : TAqnMembers(entries))
    ordered.emplace_back(entry, document.EventById(competition, entry->GetInt(aqtEID)));
  const auto number = [](const TAqnObject *event) {
    return event ? event->GetText(aqtNUM).toInt() : std::numeric_limits<int>::max();
  };
  std::stable_sort(ordered.begin(), ordered.end(), [&number](const auto &a, const auto &b) {
    return number(a.second) < number(b.second);
  });
  return ordered;
}

// "80 - 99", "- 99", "80 -" or "-": the relay's age class; empty without one.
QString AgeRangeText(const TAqnAbstractObject &relay)
{
  const TAqnAbstractObject *cat = relay.ChildObject(aqtCAT);
  if (!cat)
    return {};
  const int minimum = cat->GetInt(aqtMIN);
  const int maximum = cat->GetInt(aqtMAX);
  const QString text = (minimum > 0 ? QString::number(minimum) : QString()) +
                       QStringLiteral(" - ") + (maximum > 0 ? QString::number(maximum) : QString());
  return text.trimmed();
}

// The legs of a relay entry in NUM order. A copy is sorted: the report reads the meet and
// must not reorder what the next save writes.
std::vector<const TAqnObject *> LegsInOrder(const TAqnAbstractObject &positions)
{
  std::vector<const TAqnObject *> legs;
  for (const TAqnObject *position : TAqnMembers(positions))
    legs.push_back(position);
  std::stable_sort(legs.begin(), legs.end(), [](const TAqnObject *a, const TAqnObject *b) {
    return a->GetInt(aqtNUM) < b->GetInt(aqtNUM);
  });
  return legs;
}

} // namespace

void SetMeetReportHeads(TGvkReport &report, const QString &title, const QString &competition)
{
  TGvkDocument &document = report.Document;
  document.FirstHeadLeft << title << competition;
  document.HeadLeft = document.FirstHeadLeft;
  document.FirstHeadLeft.prepend(ProgramProductName());
}

TMeetReportSource TMeetReportSource::OfDocument(const TAquon &document,
                                                const TAqnObject &competition,
                                                const TNameDisplay &display,
                                                const TAqnObject *selectedClub)
{
  TMeetReportSource source;
  source.Document = &document;
  source.NameDisplay = display;
  source.CompetitionText = CompetitionLine(competition);
  source.Competition = document.CompetitionOf(competition);
  source.Clubs = competition.ChildObject(aqtCLUBS);
  source.SelectedClub = selectedClub;
  if (source.Clubs && !selectedClub) {
    const TAqnMembers clubs(*source.Clubs);
    if (clubs.Count() > 0)
      source.SelectedClub = *clubs.begin();
  }
  return source;
}

// --- Entries report

void TEntriesReport::Attach(TGvkReport &report)
{
  report.OnInitReport = [this](TGvkReport &r) { ReportInitReport(r); };
  report.OnOneExemplar = [this](TGvkReport &r) { ReportOneExemplar(r); };
  report.OnPageHead = [this](TGvkReport &r) { ReportPageHead(r); };
}

QString TEntriesReport::EventNameOf(const TAqnObject *event)
{
  auto known = FEventNames.find(event);
  if (known == FEventNames.end())
    known = FEventNames.insert(event, event ? FSource.Document->EventName(*event) : QString());
  return *known;
}

void TEntriesReport::ReportInitReport(TGvkReport &report)
{
  FEventNames.clear(); // the names of this run's language
  SetMeetReportHeads(report, Text(29), FSource.CompetitionText);
}

std::vector<const TAqnObject *> TEntriesReport::PrintedClubs() const
{
  std::vector<const TAqnObject *> clubs;
  if (!FSource.Clubs || !FSource.Document)
    return clubs;
  for (const TAqnObject *club : TAqnMembers(*FSource.Clubs))
    if (!Options.SelectedClubOnly || !FSource.SelectedClub || club == FSource.SelectedClub)
      clubs.push_back(club);
  return clubs;
}

void TEntriesReport::ReportOneExemplar(TGvkReport &report)
{
  report.StartExemplar(15);
  const std::vector<const TAqnObject *> clubs = PrintedClubs();
  for (const TAqnObject *club : clubs)
    PrintClub(report, *club, clubs.size() > 1);
  PrintTotals(report, clubs);
}

void TEntriesReport::PrintTotals(TGvkReport &report, const std::vector<const TAqnObject *> &clubs)
{
  // What was printed: one club's entries say whose they are.
  const bool oneOfSeveral =
      clubs.size() == 1 && FSource.Clubs && TAqnMembers(*FSource.Clubs).Count() > 1;
  const TAqnTotals totals = ComputeClubsTotals(*FSource.Document, clubs);
  report.Skip(5);
  report.SetColumns(WholeLineLayout);
  if (oneOfSeveral)
    report.PrintRow({FillText(Text(127), {clubs.front()->GetText(aqtNAME)})});
  report.PrintRow({FormatLanguageText(
      Text(32),
      {TAqnTotals::CountText(totals.IndividualCount), TAqnTotals::CountText(totals.RelayCount),
       totals.TotalFee() == 0 ? QStringLiteral("-")
                              : MoneyText(totals.Currency, totals.TotalFee())})});
}

void TEntriesReport::ReportPageHead(TGvkReport &report)
{
  if (!FClub)
    return;
  report.SetColumns(ClubLayout);
  report.PrintRow({FClub->GetText(aqtNAME), Text(130)}, TTextFlag::tfBold);
  report.Skip(3);
  PrintBlockHeads(report, FBlock);
}

void TEntriesReport::PrintBlockHeads(TGvkReport &report, TBlock block)
{
  if (block == TBlock::None)
    return;
  report.SetFontPercent(90);
  if (block == TBlock::Persons) {
    report.SetColumns(PersonLayout);
    report.PrintRow({Text(128, 1), Text(128, 2), Text(128, 3), QString(), QString(), Text(128, 4),
                     Text(128, 5)},
                    TTextFlag::tfBold);
  } else {
    report.SetColumns(RelayLayout);
    report.PrintRow({Text(129, 1), Text(129, 2), QString(), QString(), Text(129, 3), Text(129, 4)},
                    TTextFlag::tfBold);
  }
  report.SetFontPercent(100);
  report.Skip(3);
}

void TEntriesReport::PrintClub(TGvkReport &report, const TAqnAbstractObject &club, bool ruleAfter)
{
  FClub = nullptr; // a page broken before the club's head continues nothing
  FBlock = TBlock::None;
  report.NewLine(100); // a club starts on a new page when fewer than ten lines are left
  report.SetColumns(ClubLayout);
  report.SetFontPercent(120);
  report.PrintRow({club.GetText(aqtNAME), CodeAndNation(club)});
  report.SetFontPercent(100);
  report.Skip(5);
  if (const TAqnAbstractObject *contact = club.ChildObject(aqtCONTACT))
    PrintContact(report, *contact);
  report.Skip(5);
  FClub = &club;
  if (const TAqnAbstractObject *persons = club.ChildObject(aqtPERSONS))
    PrintPersons(report, *persons);
  if (const TAqnAbstractObject *relays = club.ChildObject(aqtRELAYS))
    PrintRelays(report, *relays);
  FClub = nullptr;
  FBlock = TBlock::None;
  if (ruleAfter)
    report.DrawRule(-1);
}

void TEntriesReport::PrintContact(TGvkReport &report, const TAqnAbstractObject &contact)
{
  // A label stands only with its value; a line with nothing on it is left out.
  const auto labelled = [](int label, const QString &value) {
    return value.trimmed().isEmpty() ? QString() : Text(label) + value;
  };
  const QList<QStringList> rows = {
      {PersonText(contact, false, FSource.NameDisplay), labelled(30, contact.GetText(aqtPHONE))},
      {contact.GetText(aqtSTREET), labelled(31, contact.GetText(aqtFAX))},
      {(contact.GetText(aqtZIP) + QLatin1Char(' ') + contact.GetText(aqtPLACE)).trimmed(),
       contact.GetText(aqtEMAIL)}};
  report.SetColumns(ContactLayout);
  for (const QStringList &row : rows)
    if (!row.join(QString()).trimmed().isEmpty())
      report.PrintRow(row);
  report.Skip(5);
  report.DrawRule(3);
}

void TEntriesReport::PrintPersons(TGvkReport &report, const TAqnAbstractObject &persons)
{
  FBlock = TBlock::None;
  report.NewLine(30); // the heads with at least one swimmer
  PrintBlockHeads(report, TBlock::Persons);
  FBlock = TBlock::Persons;
  report.SetColumns(PersonLayout);
  for (const TAqnObject *person : TAqnMembers(persons)) {
    const QStringList head = {PersonText(*person, false, FSource.NameDisplay),
                              person->GetText(aqtYOB), person->GetText(aqtLICENSE)};
    report.NewLine(20);
    report.PrintCells(head);
    if (const TAqnAbstractObject *entries = person->ChildObject(aqtENTRIES)) {
      // The first entry stands on the person's line; a page break before it repeats the head.
      if (report.NewLine(10))
        report.PrintCells(head);
      bool first = true;
      for (const auto &[entry, event] :
           EntriesInEventOrder(*FSource.Document, FSource.Competition, *entries)) {
        // A further entry that does not fit goes on the next page under the head again,
        // never below the body.
        if (!first && report.KeepLines(10))
          report.PrintCells(head);
        first = false;
        report.PrintCells({QString(), QString(), QString(), EventNumberText(event), QString(),
                           EventNameOf(event), EntryTimeText(*entry)});
        report.Skip(10);
      }
    } else {
      report.Skip(10);
    }
    report.Skip(5);
  }
}

void TEntriesReport::PrintRelays(TGvkReport &report, const TAqnAbstractObject &relays)
{
  FBlock = TBlock::None;
  report.DrawRule(3);
  report.Skip(5);
  report.NewLine(70);
  report.SetColumns(WholeLineLayout);
  report.PrintRow({Text(33)}, TTextFlag::tfBold);
  report.Skip(5);
  PrintBlockHeads(report, TBlock::Relays);
  FBlock = TBlock::Relays;
  report.SetColumns(RelayLayout);
  for (const TAqnObject *relay : TAqnMembers(relays)) {
    const QString ageRange = AgeRangeText(*relay);
    if (const TAqnAbstractObject *entries = relay->ChildObject(aqtENTRIES)) {
      bool first = true;
      for (const TAqnObject *entry : TAqnMembers(*entries)) {
        PrintRelayEntry(report, *relay, *entry, ageRange, first);
        first = false;
      }
    } else {
      report.Skip(10);
    }
    report.Skip(5);
  }
}

void TEntriesReport::PrintRelayEntry(TGvkReport &report, const TAqnAbstractObject &relay,
                                     const TAqnAbstractObject &entry, const QString &ageRange,
                                     bool first)
{
  const TAqnObject *event = FSource.Document->EventById(FSource.Competition, entry.GetInt(aqtEID));
  const TAqnAbstractObject *positions = entry.ChildObject(aqtPOSITIONS);
  const int need = positions ? 9 * TAqnMembers(*positions).Count() + 10 : 10;
  if (report.NewLine(need) || first)
    report.PrintCells({TAquon::EntrantName(relay, true), ageRange});
  report.PrintCells({QString(), QString(), EventNumberText(event), QString(), EventNameOf(event),
                     EntryTimeText(entry)});
  if (!positions) {
    report.Skip(10);
    return;
  }
  report.SetFontPercent(90);
  report.Skip(10);
  for (const TAqnObject *leg : LegsInOrder(*positions)) {
    const TAqnObject *person =
        FSource.Document->PersonById(FSource.Competition, leg->GetInt(aqtPID));
    if (!person)
      continue;
    // The leg's line has no time: the name may take that column too.
    report.PrintCells({QString(), QString(), QString(), QString(),
                       PersonText(*person, false, FSource.NameDisplay) + QStringLiteral(", ") +
                           BirthYearText(*person),
                       QString()},
                      TTextFlag::tfItalic);
    report.Skip(10);
  }
  report.Skip(3);
  report.SetFontPercent(100);
}

// --- Event programme report

void TEventsReport::Attach(TGvkReport &report)
{
  report.OnInitReport = [this](TGvkReport &r) { ReportInitReport(r); };
  report.OnOneExemplar = [this](TGvkReport &r) { ReportOneExemplar(r); };
  report.OnPageHead = [this](TGvkReport &r) { ReportPageHead(r); };
}

void TEventsReport::ReportInitReport(TGvkReport &report)
{
  SetMeetReportHeads(report, Text(34), FSource.CompetitionText);
  // Built here, in the printout language, with the functions that build the main window's
  // tree, so the printout follows the tree.
  // An invitation that no club has entered yet has no CLUBS: its programme prints all the same.
  const TAqnObject *competition =
      FSource.Document ? FSource.Document->CompetitionAt(FSource.Competition) : nullptr;
  FNodes = FSource.Document && competition ? EventProgramme(*FSource.Document, *competition)
                                           : std::vector<TProgrammeNode>();
}

void TEventsReport::CatValues(TRow &row, const TAqnAbstractObject &cat, int periodYear)
{
  if (const TChron time = CatLimit(cat, aqtSCT); time > 0)
    row.ShortCourse = ChronToText(time, true).trimmed();
  if (const TChron time = CatLimit(cat, aqtLCT); time > 0)
    row.LongCourse = ChronToText(time, true).trimmed();
  row.Ages = CatAgeText(cat, periodYear);
  row.AgeName = cat.GetText(aqtNAME).trimmed();
}

void TEventsReport::PrintRow(TGvkReport &report, const TRow &row, bool withEvent)
{
  if (row.AgeName.isEmpty() || report.CellFits(2, row.AgeGroup())) {
    report.PrintRow(row.Cells(row.AgeGroup(), withEvent));
    return;
  }
  // Both lines on one page; a new page repeats the event.
  if (report.KeepLines(22))
    withEvent = true;
  report.PrintRow(row.Cells(row.Ages + QLatin1Char(','), withEvent));
  report.PrintRow({QString(), QString(), row.AgeName});
}

void TEventsReport::PrintHeader(TGvkReport &report) const
{
  const TAqnObject *competition =
      FSource.Document ? FSource.Document->CompetitionAt(FSource.Competition) : nullptr;
  const QString measure = competition ? TAquon::PoolMeasure(*competition) : QString();
  report.SetFontPercent(80);
  report.SetColumns(ProgrammeHeaderLayout);
  report.PrintRow({QString(), Text(35), QStringLiteral("25 ") + measure,
                   QStringLiteral("50 ") + measure, Text(36)});
  report.SetFontPercent(100);
}

void TEventsReport::ReportPageHead(TGvkReport &report) const
{
  PrintHeader(report);
  if (FPeriodText.isEmpty())
    return;
  report.SetColumns(WholeLineLayout);
  report.Skip(5);
  report.PrintRow({FPeriodText + QLatin1Char(' ') + Text(130)}, TTextFlag::tfBold);
}

void TEventsReport::ReportOneExemplar(TGvkReport &report)
{
  report.StartExemplar(15);
  PrintHeader(report);
  FPeriodText.clear();
  TRow row;
  QString periodText;
  int periodYear = 0;
  bool periodHeaded = false;
  bool included = false;
  for (std::size_t i = 0; i < FNodes.size(); ++i) {
    const TProgrammeNode &node = FNodes[i];
    row.Ages.clear();
    row.AgeName.clear();
    row.ShortCourse.clear();
    row.LongCourse.clear();
    if (node.Level == 0) {
      periodText = node.Text;
      periodYear = node.PeriodYear;
      periodHeaded = false;
      FPeriodText.clear();
    } else if (node.Level == 1) {
      const TAqnObject &event = *node.Element;
      // Timed finals and heats always; the other rounds only when asked for.
      included = Options.DoFinals || QStringLiteral("TIM@PRE").contains(event.GetText(aqtTYPE));
      if (!included)
        continue;
      if (!periodHeaded) {
        report.SetColumns(WholeLineLayout);
        report.Skip(5);
        report.NewLine(100);
        report.SetFontPercent(120);
        report.PrintRow({periodText}, TTextFlag::tfBold);
        report.SetFontPercent(90);
        periodHeaded = true;
        FPeriodText = periodText;
        report.SetColumns(ProgrammeLayout);
      }
      // The number and the name alone: the event line's word before the number and its
      // age group, limits and fee texts would run into the next columns.
      row.Number = EventNumberText(&event);
      row.Name = FSource.Document ? EventTitle(event, *FSource.Document) : QString();
      row.Fee.clear();
      if (const TAqnAbstractElement *fee = event.FindChild(aqtFEE))
        row.Fee = MoneyText(fee->GetAttribute(aqaCURRENCY), event.GetInt(aqtFEE));
      const TAqnMembers cats = event.Members(aqtCATS);
      if (cats.Count() == 1) {
        // The age group stays in its column: the name column no longer carries it.
        CatValues(row, **cats.begin(), periodYear);
      } else if (Options.DoCatDetails && i + 1 < FNodes.size() && FNodes[i + 1].Level == 2) {
        // The first age group shares the event's line.
        ++i;
        CatValues(row, *FNodes[i].Element, periodYear);
      }
      PrintRow(report, row, true);
    } else if (node.Level == 2 && included && Options.DoCatDetails) {
      CatValues(row, *node.Element, periodYear);
      // The event's number, name and fee again on a new page.
      PrintRow(report, row, report.NewLine(10));
    }
  }
}
