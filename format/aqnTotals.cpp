#include "format/aqnTotals.h"

#include "format/aquon.h"

namespace {

// Adds the entries of the persons or relays of a club: each counts, and costs its
// event's fee.
void AddEntries(const TAquon &document, const TAqnAbstractObject &club, TAqnTag entrants,
                int &count, qint64 &fee, QString &currency)
{
  for (const TAqnObject *entrant : club.Members(entrants))
    for (const TAqnObject *entry : entrant->Members(aqtENTRIES)) {
      ++count;
      const TAqnObject *event = document.EventById(entry->GetInt(aqtEID));
      if (!event)
        continue;
      fee += event->GetInt(aqtFEE);
      if (currency.isEmpty())
        if (const TAqnAbstractElement *feeElement = event->FindChild(aqtFEE))
          currency = feeElement->GetAttribute(aqaCURRENCY);
    }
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

TAqnTotals ComputeTotals(const TAquon &document)
{
  TAqnTotals totals;
  const TAqnObject *competition = document.Competition();
  if (!competition)
    return totals;
  for (const TAqnObject *club : competition->Members(aqtCLUBS)) {
    AddEntries(document, *club, aqtPERSONS, totals.IndividualCount, totals.IndividualFee,
               totals.Currency);
    AddEntries(document, *club, aqtRELAYS, totals.RelayCount, totals.RelayFee, totals.Currency);
  }
  return totals;
}
