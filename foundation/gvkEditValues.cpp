/*
 * Converts between typed text and the values of the edit: mask positions, dates, swim times typed
 * key by key, and floats for display or storage. DateMask, ReadDate and WriteDate expect the
 * output of NormalisedDateFormat, which UserDateFormat computes once per process. A clock time
 * lies on ZeroDay, and midnight of that day counts as an empty value.
 */
#include "foundation/gvkEditValues.h"

#include "foundation/gvkStrings.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <array>
#include <vector>

namespace {

bool IsAsciiLetter(QChar c)
{
  return (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
         (c >= QLatin1Char('a') && c <= QLatin1Char('z'));
}

bool IsAsciiDigit(QChar c)
{
  return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsDateField(QChar c)
{
  return QStringLiteral("dhmnsy").contains(c);
}

int ExpandTwoDigitYear(int year)
{
  if (year >= 100)
    return year;
  // The century that puts the year within 50 years of today.
  const int now = QDate::currentDate().year();
  // Suppose the current year is 30 into its century. Then 85 first lands 55 years ahead and goes
  // back a century, while 10 stays in the current century.
  int full = now / 100 * 100 + year;
  if (full > now + 50)
    full -= 100;
  else if (full <= now - 50)
    full += 100;
  return full;
}
// The user's number format without group separators, as "0.##" patterns write numbers.
QLocale NumberLocale()
{
  QLocale locale = QLocale::system();
  locale.setNumberOptions(QLocale::OmitGroupSeparator);
  return locale;
}

} // namespace

// --- Masks

bool IsMaskInput(QChar maskChar)
{
  return maskChar == QLatin1Char('#') || maskChar == QLatin1Char('$') ||
         maskChar == QLatin1Char('@');
}

bool FitsMask(QChar typed, QChar maskChar)
{
  if (typed == maskChar)
    return true;
  if (IsAsciiDigit(typed) || typed == QLatin1Char('.'))
    return maskChar == QLatin1Char('#') || maskChar == QLatin1Char('@');
  if (IsAsciiLetter(typed))
    return maskChar == QLatin1Char('$') || maskChar == QLatin1Char('@');
  // Any other character fits only "@", except a blank, which fits every position.
  return maskChar == QLatin1Char('@') || typed == QLatin1Char(' ');
}

QString ApplyMask(const QString &text, const QString &mask)
{
  if (mask.isEmpty())
    return text;
  // The text is padded with blanks or cut to the mask length, and then checked position by
  // position. For example, "12a" with "##-$" gives "12-_": the literal takes the "a"'s place.
  QString result = text.leftJustified(mask.size(), QLatin1Char(' '), true);
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar m = mask.at(i);
    const QChar c = result.at(i);
    if (m == QLatin1Char('#'))
      result[i] = IsAsciiDigit(c) ? c : QLatin1Char('_');
    else if (m == QLatin1Char('$'))
      result[i] = IsAsciiLetter(c) ? c : QLatin1Char('_');
    else if (m == QLatin1Char('@'))
      result[i] = c == QLatin1Char(' ') ? QLatin1Char('_') : c;
    else
      result[i] = m;
  }
  return result;
}

QString FillMask(const QString &text, const QString &mask)
{
  QString result;
  qsizetype next = 0;
  // Unlike ApplyMask, text characters go only into input positions and are not checked, and extra
  // text is dropped. For example, "1205" with "##:##" gives "12:05", and "1" gives "1_:__".
  for (const QChar m : mask) {
    if (!IsMaskInput(m))
      result += m;
    else
      result += next < text.size() ? text.at(next++) : QLatin1Char('_');
  }
  return result;
}

QString NormalisedDateFormat(const QString &shortFormat, QChar separator)
{
  // A field letter cannot separate fields (widening its own field would never end).
  if (IsDateField(separator.toLower()))
    separator = QLatin1Char('.');
  QString format = shortFormat.toLower();
  // Names of months or days cannot be typed into digit positions: they become numbers.
  format.replace(QRegularExpression(QStringLiteral("m{3,}")), QStringLiteral("mm"));
  format.replace(QRegularExpression(QStringLiteral("d{3,}")), QStringLiteral("dd"));
  for (QChar &c : format)
    if (!IsDateField(c))
      c = separator;
  // The surrounding separators let the first and last fields match the single-letter patterns. For
  // example, "d.m.yy" becomes ".dd.mm.yyyy." before trimming.
  format = separator + format + separator;
  for (const QChar field : QStringLiteral("dmshn")) {
    const QString single = QString(separator) + field + separator;
    const QString doubled = QString(separator) + field + field + separator;
    // Each replacement consumes the closing separator of a field the next one needs.
    while (format.contains(single))
      format.replace(single, doubled);
  }
  const QString yy = QString(separator) + QStringLiteral("yy") + separator;
  while (format.contains(yy))
    format.replace(yy, QString(separator) + QStringLiteral("yyyy") + separator);
  // Two non-field characters in a row, such as ", " in "dd, mm", become one separator.
  const QString twice = QString(separator) + separator;
  while (format.contains(twice))
    format.replace(twice, QString(separator));
  while (format.startsWith(separator))
    format.remove(0, 1);
  while (format.endsWith(separator))
    format.chop(1);
  return format;
}

QString UserDateFormat()
{
  // Taken once: the regional settings stay as they were when the program started.
  static const QString format = NormalisedDateFormat(
      QLocale::system().dateFormat(QLocale::ShortFormat), DateSeparator().at(0));
  return format;
}

QString DateMask(const QString &normalisedFormat)
{
  QString mask = normalisedFormat;
  for (QChar &c : mask)
    if (IsDateField(c))
      c = QLatin1Char('#');
  return mask;
}

QDate ReadDate(const QString &text, const QString &normalisedFormat)
{
  QString compact = text;
  // Blanks are removed before splitting, so they never separate fields: "5 3 7" is the single run
  // "537" and fails.
  compact.remove(QLatin1Char(' '));
  // The order of the fields in the format, and the texts between the separators.
  QString order;
  for (const QChar c : normalisedFormat)
    if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) &&
        !order.contains(c))
      order += c;
  QStringList fields;
  QString current;
  // Any non-digit ends a field, so the typed separator need not match the format's.
  for (const QChar c : compact) {
    if (IsAsciiDigit(c)) {
      current += c;
    } else if (!current.isEmpty()) {
      fields.append(current);
      current.clear();
    }
  }
  if (!current.isEmpty())
    fields.append(current);
  // Exactly three digit runs are needed, and the format must hold d, m and y. An out-of-range day
  // or month still yields an invalid QDate.
  if (order.size() != 3 || fields.size() != 3)
    return {};
  int day = 0, month = 0, year = 0;
  for (int i = 0; i < 3; ++i) {
    const int value = fields.at(i).toInt();
    if (order.at(i) == QLatin1Char('d'))
      day = value;
    else if (order.at(i) == QLatin1Char('m'))
      month = value;
    else
      year = fields.at(i).size() <= 2 ? ExpandTwoDigitYear(value) : value;
  }
  return QDate(year, month, day);
}

QString WriteDate(const QDate &date, const QString &normalisedFormat)
{
  // Every run of a field letter is the field as a number of that many digits.
  QString text;
  for (qsizetype i = 0; i < normalisedFormat.size();) {
    const QChar c = normalisedFormat.at(i);
    qsizetype run = 1;
    while (i + run < normalisedFormat.size() && normalisedFormat.at(i + run) == c)
      ++run;
    int value = -1;
    if (c == QLatin1Char('d'))
      value = date.day();
    else if (c == QLatin1Char('m'))
      value = date.month();
    else if (c == QLatin1Char('y'))
      value = run <= 2 ? date.year() % 100 : date.year();
    // Non-date letters and separators are copied with their run length. Fields are zero-padded to
    // the run, so "yy" gives the year's last two digits.
    text +=
        value < 0 ? QString(run, c) : QString::number(value).rightJustified(run, QLatin1Char('0'));
    i += run;
  }
  return text;
}

QString ChronMask(TEditOptions options)
{
  // Position 0 is an input "@" that takes the tens of minutes, or a literal blank. For example,
  // with both options the mask is "@#:##.#@ $".
  QString mask =
      options.testFlag(TEditOption::eoAllowZMinuten) ? QStringLiteral("@") : QStringLiteral(" ");
  mask += QStringLiteral("#:##.#@");
  if (options.testFlag(TEditOption::eoHasChronPool))
    mask += QStringLiteral(" $");
  return mask;
}

QDate ZeroDay()
{
  return QDate(1899, 12, 30);
}

bool IsZeroDateTime(const QDateTime &value)
{
  return !value.isValid() || value == QDateTime(ZeroDay(), QTime(0, 0));
}

// --- Numbers

QString FormatFloat(double value, int precision)
{
  QString text = NumberLocale().toString(value, 'f', std::max(precision, 0));
  // Trailing zeros are stripped only after a decimal point, so with precision 0 "10" stays "10".
  // With precision 2, 2.5 gives "2.5" and 3 gives "3".
  if (precision > 0) {
    const QString point = NumberLocale().decimalPoint();
    while (text.endsWith(QLatin1Char('0')))
      text.chop(1);
    if (text.endsWith(point))
      text.chop(point.size());
  }
  return text.trimmed();
}

QString StoredFloat(double value)
{
  // QString::number ignores the locale and, with 13 decimals, always writes a point, so the
  // stripping never reaches whole digits: 0.1 gives "0.1".
  QString text = QString::number(value, 'f', 13);
  while (text.endsWith(QLatin1Char('0')))
    text.chop(1);
  if (text.endsWith(QLatin1Char('.')))
    text.chop(1);
  return text;
}

namespace {

bool IsTimeSeparator(QChar c)
{
  return c == QLatin1Char(':') || c == QLatin1Char('.') || c == QLatin1Char(',');
}

// Digits and blanks in the order typed, into the input positions from the left.
std::optional<TTypedChron> PositionalChron(const QString &typed, bool tensOfMinutes)
{
  static constexpr std::array<int, 6> Positions = {0, 1, 3, 4, 6, 7};
  TTypedChron result{QStringLiteral("__:__.__")};
  // Without tens the first key goes to the minutes' units. For example, "1234" gives "_1:23.4_",
  // and with tens it gives "12:34.__". More keys than positions give nothing.
  std::size_t next = tensOfMinutes ? 0 : 1;
  for (const QChar c : typed) {
    if (next >= Positions.size() || !(IsAsciiDigit(c) || c == QLatin1Char(' ')))
      return std::nullopt;
    result.Text[Positions[next++]] = c;
  }
  return result;
}

} // namespace

std::optional<TTypedChron> TypedChronText(const QString &typed, bool tensOfMinutes)
{
  if (std::none_of(typed.begin(), typed.end(), IsTimeSeparator))
    return PositionalChron(typed, tensOfMinutes);
  // The digits typed between separators, and the separator that ended each run.
  struct TRun
  {
    QString Digits;
    QChar End;
  };
  std::vector<TRun> runs(1);
  for (const QChar c : typed) {
    if (IsTimeSeparator(c)) {
      runs.back().End = c;
      runs.emplace_back();
    } else if (IsAsciiDigit(c)) {
      runs.back().Digits += c;
    } else if (c != QLatin1Char(' ')) {
      return std::nullopt;
    }
  }
  QString minutes, seconds, fraction;
  // Only a colon that ends the first run counts; a colon anywhere else fails below.
  const bool colon = runs.front().End == QLatin1Char(':');
  for (std::size_t i = colon ? 1 : 0; i < runs.size(); ++i)
    if (runs[i].End == QLatin1Char(':'))
      return std::nullopt; // ":" ends the minutes, which come first
  if (colon || runs.size() == 3) {
    if (runs.size() > 3)
      return std::nullopt;
    minutes = runs[0].Digits;
    seconds = runs.size() > 1 ? runs[1].Digits : QString();
    fraction = runs.size() > 2 ? runs[2].Digits : QString();
  } else if (runs.size() == 2) {
    const QString &whole = runs[0].Digits;
    if (whole.size() > 4)
      return std::nullopt;
    minutes = whole.left(std::max<qsizetype>(0, whole.size() - 2));
    seconds = whole.right(std::min<qsizetype>(2, whole.size()));
    fraction = runs[1].Digits;
  } else {
    // Reached only with more than two separators and no colon.
    return std::nullopt;
  }
  if (minutes.size() > 2 || seconds.size() > 2 || fraction.size() > 2)
    return std::nullopt;
  TTypedChron result{QStringLiteral("__:__.__")};
  result.NeedsTens = minutes.size() == 2;
  // Minutes typed stand before the ":" (" 1:05"); seconds ended by a separator are whole
  // seconds ("1:5," is 1:05).
  if (!minutes.isEmpty()) {
    if (minutes.size() == 1 && tensOfMinutes)
      minutes.prepend(QLatin1Char(' '));
    result.Text.replace(2 - minutes.size(), minutes.size(), minutes);
  }
  // A separator after the seconds closes them: "1:5." pads to "05". In "1:5" the seconds stay open
  // as "5_" for a second digit.
  const bool secondsEnded = runs.size() == (colon ? 3u : 2u);
  if (secondsEnded && !seconds.isEmpty())
    seconds = seconds.rightJustified(2, QLatin1Char('0'));
  result.Text.replace(3, seconds.size(), seconds);
  result.Text.replace(6, fraction.size(), fraction);
  return result;
}
