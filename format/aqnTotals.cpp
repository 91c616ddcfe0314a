/*
 * Totals entry counts and fees over all clubs of a competition, one club, or a list of clubs. Each
 * Compute function builds one TEventFees cache for the competition and passes every club to
 * AddClub. AddClub walks the persons' and then the relays' entries through AddEntries into the
 * same TAqnTotals. The cache resolves each event id to its FEE once, so many entries for one event
 * cost one hash look-up each.
 */
#include "format/aqnTotals.h"

#include "format/aquon.h"

#include <QHash>

namespace {

// The fee of each event, looked up once per calculation: a large meet has tens of thousands
// of entries for a few dozen events.
struct TEventFee
{
  bool Known = false; // the event exists
  qint64 Fee = 0;
  const TAqnAbstractElement *FeeElement = nullptr;
};

class TEventFees
{
public:
  TEventFees(const TAquon &document, int competition)
      : FDocument(document), FCompetition(competition)
  {
  }

  // Returns a reference into FFees. A later insert for another id may rehash the table, so a
  // caller must use the reference before calling Of again, as AddEntries does.
  const TEventFee &Of(int eventId)
  {
    auto found = FFees.find(eventId);
    // A missing event is cached too, with Known false, so its id is not searched again.
    if (found == FFees.end()) {
      TEventFee fee;
      if (const TAqnObject *event = FDocument.EventById(FCompetition, eventId)) {
        fee.Known = true;
        fee.Fee = event->GetInt(aqtFEE);
        fee.FeeElement = event->FindChild(aqtFEE);
      }
      found = FFees.insert(eventId, fee);
    }
    return *found;
  }

private:
  const TAquon &FDocument;
  int FCompetition;
  QHash<int, TEventFee> FFees;
};

// Adds the entries of the persons or relays of a club: each counts, and costs its
// event's fee.
void AddEntries(TEventFees &fees, const TAqnAbstractObject &club, TAqnTag entrants, int &count,
                qint64 &fee, QString &currency)
{
  for (const TAqnObject *entrant : club.Members(entrants))
    for (const TAqnObject *entry : entrant->Members(aqtENTRIES)) {
      // Counted before the look-up, so an entry of a missing event still counts but adds no fee.
      ++count;
      const TEventFee &event = fees.Of(entry->GetInt(aqtEID));
      if (!event.Known)
        continue;
      fee += event.Fee;
      // The currency is taken from the first known event with a FEE element, in club, entrant and
      // entry order. Later currencies are not compared with it.
      if (currency.isEmpty() && event.FeeElement)
        currency = event.FeeElement->GetAttribute(aqaCURRENCY);
    }
}

void AddClub(TEventFees &fees, const TAqnAbstractObject &club, TAqnTotals &totals)
{
  AddEntries(fees, club, aqtPERSONS, totals.IndividualCount, totals.IndividualFee, totals.Currency);
  AddEntries(fees, club, aqtRELAYS, totals.RelayCount, totals.RelayFee, totals.Currency);
}

} // namespace

QString TAqnTotals::CountText(int count)
{
  return count == 0 ? QStringLiteral("-") : QString::number(count);
}

QString TAqnTotals::AmountText(qint64 hundredths, QChar decimalPoint)
{
  if (hundredths == 0)
    return QStringLiteral("-");
  const qint64 magnitude = hundredths < 0 ? -hundredths : hundredths;
  // For -1205 hundredths: the sign "-", then 1205 / 100 = 12, the separator, and 1205 % 100 = 5
  // padded to "05", giving "-12.05".
  return QStringLiteral("%1%2%3%4")
      .arg(hundredths < 0 ? QStringLiteral("-") : QString())
      .arg(magnitude / 100)
      .arg(decimalPoint)
      .arg(int(magnitude % 100), 2, 10, QLatin1Char('0'));
}

QString TAqnTotals::TotalText(QChar decimalPoint) const
{
  const qint64 total = TotalFee();
  return total == 0 ? QStringLiteral("-")
                    : Currency + QLatin1Char(' ') + AmountText(total, decimalPoint);
}

TAqnTotals ComputeTotals(const TAquon &document, const TAqnObject &competition)
{
  TAqnTotals totals;
  TEventFees fees(document, document.CompetitionOf(competition));
  for (const TAqnObject *club : competition.Members(aqtCLUBS))
    AddClub(fees, *club, totals);
  return totals;
}

TAqnTotals ComputeClubTotals(const TAquon &document, const TAqnAbstractObject &club)
{
  TAqnTotals totals;
  TEventFees fees(document, document.CompetitionOf(club));
  AddClub(fees, club, totals);
  return totals;
}

TAqnTotals ComputeClubsTotals(const TAquon &document, const std::vector<const TAqnObject *> &clubs)
{
  TAqnTotals totals;
  // With no clubs there is no competition to look up, so zero totals return before clubs.front()
  // is read.
  if (clubs.empty())
    return totals;
  // The competition of the first club serves every club in the list.
  TEventFees fees(document, document.CompetitionOf(*clubs.front()));
  for (const TAqnObject *club : clubs)
    AddClub(fees, *club, totals);
  return totals;
}
