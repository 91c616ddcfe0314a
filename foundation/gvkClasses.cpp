/*
 * Parses and writes column layouts in which each field is an alignment letter followed by a width,
 * fitted to a total of 1000. Also gives case-insensitive name=value lookups on a string list, a
 * replaceable sink for status messages, and a text describing the running system.
 */
#include "foundation/gvkClasses.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkStrings.h"

#include <QSysInfo>

#include <algorithm>

namespace {

// Every parsed layout is clipped or padded so its columns span exactly this width.
constexpr int FullWidth = 1000;

// Any letter other than C, D or R, lowercase included, means left alignment.
TColAlign AlignOfLetter(QChar letter)
{
  switch (letter.unicode()) {
  case 'C':
    return TColAlign::caCenter;
  case 'D':
    return TColAlign::caDecimal;
  case 'R':
    return TColAlign::caRight;
  default:
    return TColAlign::caLeft;
  }
}

QChar LetterOfAlign(TColAlign align)
{
  switch (align) {
  case TColAlign::caRight:
    return QLatin1Char('R');
  case TColAlign::caCenter:
    return QLatin1Char('C');
  case TColAlign::caDecimal:
    return QLatin1Char('D');
  default:
    return QLatin1Char('L');
  }
}

} // namespace

// Worked example: "R300;C800" gives R at 0 with width 300, then C at 300 whose width is clipped
// from 800 to 700; the total reaches 1000, so parsing stops. Empty fields are skipped.
void TColDivList::FromText(const QString &text)
{
  FEntries.clear();
  qint64 total = 0; // wide, so a huge width cannot overflow the sum
  const int fields = FieldCount(text);
  for (int i = 1; i <= fields; ++i) {
    const QString field = GetToken(text, QStringLiteral(";"), i, true);
    if (field.isEmpty())
      continue;
    TColDiv entry;
    entry.Start = static_cast<int>(total);
    entry.Align = AlignOfLetter(field.at(0));
    // A negative width would move the following columns backwards and over the line.
    entry.Width = std::max(field.mid(1).trimmed().toInt(), 0);
    total += entry.Width;
    // The overflowing column is shortened to end at FullWidth, and any later fields are ignored.
    if (total > FullWidth) {
      entry.Width = FullWidth - entry.Start;
      total = FullWidth;
      FEntries.push_back(entry);
      break;
    }
    FEntries.push_back(entry);
  }
  // A left-aligned filler takes the rest, so "L200" becomes L 0..200 plus L 200..1000.
  if (total < FullWidth)
    FEntries.push_back(
        {static_cast<int>(total), FullWidth - static_cast<int>(total), TColAlign::caLeft});
}

// Every entry ends with ';', the filler included. Parsing the result again gives the same layout.
QString TColDivList::ToText() const
{
  QString text;
  for (const TColDiv &entry : FEntries)
    text += LetterOfAlign(entry.Align) + QString::number(entry.Width) + QLatin1Char(';');
  return text;
}

const TColDivList::TColDiv &TColDivList::Entry(int index) const
{
  GVK_ASSERT(index >= 0 && index < Count(), "Column index out of range", "gvkClasses");
  return FEntries[static_cast<std::size_t>(index)];
}

// Only the part after the first '=' is compared. Lines without '=' never match, and -1 means not
// found.
qsizetype TGvkStringList::IndexOfValue(const QString &text) const
{
  for (qsizetype i = 0; i < size(); ++i) {
    const qsizetype equals = at(i).indexOf(QLatin1Char('='));
    if (equals >= 0 && QStringView(at(i)).mid(equals + 1).compare(text, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

qsizetype TGvkStringList::IndexOfName(const QString &name) const
{
  for (qsizetype i = 0; i < size(); ++i) {
    const qsizetype equals = at(i).indexOf(QLatin1Char('='));
    if (equals >= 0 && QStringView(at(i)).left(equals).compare(name, Qt::CaseInsensitive) == 0)
      return i;
  }
  return -1;
}

// A line without '=' is treated as all name; ValueAt then returns an empty string.
QString TGvkStringList::NameAt(qsizetype index) const
{
  const QString &line = at(index);
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  return equals < 0 ? line : line.left(equals);
}

QString TGvkStringList::ValueAt(qsizetype index) const
{
  const QString &line = at(index);
  const qsizetype equals = line.indexOf(QLatin1Char('='));
  return equals < 0 ? QString() : line.mid(equals + 1);
}

namespace {

// As a function-local static, the receiver is constructed on first use, even for calls made during
// static initialisation.
std::function<void(const QString &)> &ShowStatusReceiver()
{
  static std::function<void(const QString &)> receiver;
  return receiver;
}

} // namespace

// Messages are dropped while no receiver is set.
void ShowStatus(const QString &text)
{
  if (ShowStatusReceiver())
    ShowStatusReceiver()(text);
}

void SetShowStatusReceiver(std::function<void(const QString &)> receiver)
{
  ShowStatusReceiver() = std::move(receiver);
}

// Falls back to "Unknown system" and leaves out the kernel part when either query returns empty.
QString OsVersionText()
{
  QString product = QSysInfo::prettyProductName();
  if (product.isEmpty())
    product = QStringLiteral("Unknown system");
  const QString kernel = QSysInfo::kernelVersion();
  if (kernel.isEmpty())
    return product;
  return QStringLiteral("%1, Kernel %2").arg(product, kernel);
}
