/*
 * Text helpers shared across the program: splitting text into tokens and ";"-separated fields,
 * converting swim times (TChron) to and from text, padding, filling "%s" and printf-style
 * placeholders in language texts, folding accented letters to ASCII, and formatting dates with the
 * locale. Month and day names and a long date format can be replaced at run time through
 * SetDateNames and SetLanguageLongDateFormat. These values are kept in function-local statics and
 * read on every date call, so a language switch takes effect on the next call. Field helpers count
 * empty fields; plain token helpers skip runs of delimiters.
 */
#include "foundation/gvkStrings.h"

#include "foundation/gvkErrors.h"

#include <QLocale>

#include <algorithm>
#include <limits>
#include <utility>

namespace {

// A half-open range: the token is text[Start, End).
struct TokenRange
{
  qsizetype Start = -1; // -1: no such token
  qsizetype End = -1;
};

bool IsDelimiter(QChar c, const QString &delimiters)
{
  return delimiters.contains(c);
}

// The n-th token (1-based) of text; fieldMode makes every delimiter end a field.
TokenRange FindToken(const QString &text, const QString &delimiters, int n, bool fieldMode)
{
  if (text.isEmpty())
    return {};
  if (n < 1)
    n = 1;
  int index = 0;
  qsizetype i = 0;
  const qsizetype len = text.size();
  // In field mode the end of the text also closes a field, so "a;;b" has three fields and field 2
  // is empty.
  if (fieldMode) {
    qsizetype start = 0;
    for (i = 0; i <= len; ++i) {
      if (i == len || IsDelimiter(text.at(i), delimiters)) {
        if (++index == n)
          return {start, i};
        start = i + 1;
      }
    }
    return {};
  }
  // Outside field mode, runs of delimiters are skipped, so in "a;;b" token 2 is "b".
  while (i < len) {
    while (i < len && IsDelimiter(text.at(i), delimiters))
      ++i;
    if (i == len)
      break;
    const qsizetype start = i;
    while (i < len && !IsDelimiter(text.at(i), delimiters))
      ++i;
    if (++index == n)
      return {start, i};
  }
  return {};
}

} // namespace

int TokenCount(const QString &text, const QString &delimiters, bool countEmpty)
{
  if (text.isEmpty())
    return 0;
  int count = 0;
  // Every delimiter starts one more field: "a;;b" counts 3, and "a;" counts 2.
  if (countEmpty) {
    count = 1;
    for (QChar c : text)
      if (IsDelimiter(c, delimiters))
        ++count;
    return count;
  }
  // Counts the starts of words, meaning non-delimiters that follow a delimiter or the text start.
  bool inWord = false;
  for (QChar c : text) {
    const bool delimiter = IsDelimiter(c, delimiters);
    if (!delimiter && !inWord)
      ++count;
    inWord = !delimiter;
  }
  return count;
}

QString GetToken(const QString &text, const QString &delimiters, int n, bool everyDelimiter)
{
  const TokenRange range = FindToken(text, delimiters, n, everyDelimiter);
  if (range.Start < 0)
    return {};
  return text.mid(range.Start, range.End - range.Start);
}

// A TChron counts thousandths of a second, so 1:23.45 is 1*600000 + 23*10000 + 4*1000 + 5*10 =
// 834050, printed as " 1:23.45".
QString ChronToText(TChron value, bool withHundredths)
{
  // Zero, or any value below 1000 whose (value % 100) / 10 is 0 (for example 100), gives an empty
  // text.
  if (value / 1000 == 0 && (value % 100) / 10 == 0)
    return {};
  QString text = QStringLiteral("%1:%2.%3")
                     .arg(value / 600000, 2, 10, QLatin1Char(' '))
                     .arg((value % 600000) / 10000, 2, 10, QLatin1Char('0'))
                     .arg((value % 10000) / 1000);
  if (withHundredths) {
    const int hundredths = (value % 1000) / 10;
    // A hundredths part above 9 marks a time known only to tenths (see IsTenthsOnlyChron) and
    // prints as "*".
    text += hundredths > 9 ? QStringLiteral("*") : QString::number(hundredths);
  }
  // A zero minute is blanked to keep the same width: 23.45 seconds prints as "   23.45".
  if (text.startsWith(QLatin1String(" 0:")))
    text = QStringLiteral("   ") + text.mid(3);
  return text;
}

namespace {

EGvkOverflow TimeTooLarge(const QString &text)
{
  return EGvkOverflow(QStringLiteral("The time \"%1\" is too large.").arg(text));
}

bool FitsChron(qint64 value)
{
  return value >= std::numeric_limits<TChron>::min() && value <= std::numeric_limits<TChron>::max();
}

// A trimmed field as an integer: 0 when it is not a number; an overflow error when it
// is a number too large to hold.
qint64 ChronField(const QString &field)
{
  const QString trimmed = field.trimmed();
  bool ok = false;
  // toLongLong fails both on non-numbers and on numbers outside 64 bits; the checks below tell the
  // two cases apart.
  const qint64 value = trimmed.toLongLong(&ok);
  if (ok)
    return value;
  const QString unsignedPart = trimmed.startsWith(QLatin1Char('-')) ? trimmed.mid(1) : trimmed;
  const bool allDigits =
      !unsignedPart.isEmpty() && std::all_of(unsignedPart.begin(), unsignedPart.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
      });
  // "99999999999999999999" throws, while "12a" or an empty field gives 0.
  if (allDigits)
    throw TimeTooLarge(field);
  return 0;
}

int DigitOr(const QString &text, qsizetype pos, int fallback)
{
  if (pos < text.size() && text.at(pos) >= QLatin1Char('0') && text.at(pos) <= QLatin1Char('9'))
    return text.at(pos).unicode() - '0';
  return fallback;
}

} // namespace

namespace {

template <class TArguments> QString FillTextWith(QStringView format, const TArguments &arguments)
{
  qsizetype length = format.size();
  for (QStringView argument : arguments)
    length += argument.size();
  QString result;
  result.reserve(length);
  auto argument = arguments.begin();
  qsizetype done = 0;
  // The search resumes after each replacement, so "%" characters inside an inserted argument are
  // never read as placeholders.
  for (qsizetype at = format.indexOf(QLatin1Char('%')); at >= 0 && at + 1 < format.size();
       at = format.indexOf(QLatin1Char('%'), at)) {
    const QChar letter = format.at(at + 1);
    // Both "%s" and "%d" take the next argument in order, whatever its letter.
    const bool placeholder = letter == QLatin1Char('s') || letter == QLatin1Char('d');
    // A "%" followed by another letter is kept as written.
    if (!placeholder && letter != QLatin1Char('%')) {
      ++at;
      continue;
    }
    // Once the arguments run out, a placeholder stays in the result as written, because done is
    // not moved past it.
    if (placeholder && argument == arguments.end()) {
      at += 2;
      continue;
    }
    result.append(format.mid(done, at - done));
    result.append(placeholder ? QStringView(*argument++) : QStringView(u"%"));
    done = at + 2;
    at = done;
  }
  result.append(format.mid(done));
  return result;
}

} // namespace

QString FillText(QStringView format, std::initializer_list<QStringView> arguments)
{
  return FillTextWith(format, arguments);
}

QString FillText(QStringView format, const QStringList &arguments)
{
  return FillTextWith(format, arguments);
}

bool IsTenthsOnlyChron(TChron value)
{
  // This is true when the stored hundredths are 10 or more; TextToChron stores 10 for a non-digit
  // second fraction character, as in "1:23.4x".
  return (value % 1000) / 10 > 9;
}

TChron TextToChron(const QString &input)
{
  QString text = input;
  // Both spellings of the largest time become 59:59.99.
  if (text == QLatin1String("99:99.99") || text == QLatin1String("99:99,99"))
    text = QStringLiteral("59:59.99");
  static const QString delimiters = QStringLiteral(":.,");
  // Fields are counted with empties, so "1:23.45" has 3 fields: minutes 1, seconds 23 and fraction
  // "45". "23.45" has 2 fields and no minutes. Fewer than 2 fields give 0.
  const int n = TokenCount(text, delimiters, true);
  if (n < 2)
    return 0;
  const qint64 minutes = n >= 3 ? ChronField(GetToken(text, delimiters, 1, true)) : 0;
  const qint64 seconds = ChronField(GetToken(text, delimiters, n - 1, true));
  const QString fraction = GetToken(text, delimiters, n, true).trimmed();
  const int tenths = DigitOr(fraction, 0, 0);
  // A single fraction digit gives hundredths 0, so "1:23.4" is not marked as tenths-only.
  const int hundredths = fraction.size() < 2 ? 0 : DigitOr(fraction, 1, 10);
  // Each part is checked before it is scaled: a part beyond the 32-bit range would carry
  // the product past the 64-bit one.
  if (!FitsChron(minutes) || !FitsChron(seconds))
    throw TimeTooLarge(input);
  const qint64 result = minutes * 600000 + seconds * 10000 + tenths * 1000 + hundredths * 10;
  if (!FitsChron(result))
    throw TimeTooLarge(input);
  return static_cast<TChron>(result);
}

QString Spaces(int n)
{
  return n > 0 ? QString(n, QLatin1Char(' ')) : QString();
}

QString PadRight(const QString &text, int width)
{
  if (width <= 0)
    return {};
  // A text longer than the width is cut: PadRight("abc", 2) gives "ab".
  return text.size() >= width ? text.left(width) : text + Spaces(width - int(text.size()));
}

QString PadLeft(const QString &text, int width)
{
  if (width <= 0)
    return {};
  return text.size() >= width ? text.left(width) : Spaces(width - int(text.size())) + text;
}

QString IntToZeroPadded(int value, int width)
{
  // The minus sign stays where the number puts it: -5 at width 3 gives "0-5".
  return QString::number(value).rightJustified(width, QLatin1Char('0'));
}

bool IsToken(const QString &list, const QString &delimiters, const QString &word)
{
  // An empty list accepts any word.
  if (list.isEmpty())
    return true;
  const int count = TokenCount(list, delimiters, false);
  for (int i = 1; i <= count; ++i)
    if (GetToken(list, delimiters, i, false) == word)
      return true;
  return false;
}

namespace {
const QString FieldDelimiter = QStringLiteral(";");
}

int FieldCount(const QString &text)
{
  return TokenCount(text, FieldDelimiter, true);
}

QString GetFields(const QString &text, int first, int count)
{
  QStringList fields;
  const int available = FieldCount(text);
  const qint64 start = std::max(first, 1); // wide, so first + count cannot overflow
  // Fields beyond the text come back empty: GetFields("a;b", 2, 3) gives "b;;". A count of zero or
  // less gives an empty text.
  for (qint64 n = start; n < start + count; ++n)
    fields.append(n <= available ? GetToken(text, FieldDelimiter, int(n), true) : QString());
  return JoinFields(fields);
}

bool IsInList(const QString &value, const QString &list)
{
  // Both sides are wrapped in ";", so "ab" is not found in "abc;d" but is found in "x;ab".
  return (FieldDelimiter + list + FieldDelimiter).contains(FieldDelimiter + value + FieldDelimiter);
}

QString JoinFields(const QStringList &texts)
{
  return texts.join(FieldDelimiter);
}

QString ReplaceAll(const QString &text, const QString &oldText, const QString &newText)
{
  if (oldText.isEmpty())
    return text; // nothing to find; an empty pattern would match between every character
  QString result = text;
  return result.replace(oldText, newText, Qt::CaseSensitive);
}

namespace {

// The plain letter of an accented one, or 0 when the character has none.
char16_t PlainLetter(QChar c)
{
  struct TGroup
  {
    const char16_t *Characters;
    char16_t Plain;
  };
  static const TGroup groups[] = {{u"ÀÁÂ", u'A'}, {u"Ç", u'C'},    {u"ÈÉÊË", u'E'}, {u"ÌÍÎ", u'I'},
                                  {u"Ñ", u'N'},   {u"ÒÓÔ", u'O'},  {u"ÙÚÛ", u'U'},  {u"àáâ", u'a'},
                                  {u"ç", u'c'},   {u"èéêë", u'e'}, {u"ìíî", u'i'},  {u"ñ", u'n'},
                                  {u"òóô", u'o'}, {u"ùúû", u'u'}};
  // A linear search, so only the characters listed in the groups are mapped.
  for (const TGroup &group : groups)
    for (const char16_t *p = group.Characters; *p; ++p)
      if (c.unicode() == *p)
        return group.Plain;
  return 0;
}

} // namespace

QString ToPlainAscii(const QString &text, bool blankOthers)
{
  static const std::pair<QString, QString> umlauts[] = {
      {QStringLiteral("Ä"), QStringLiteral("AE")}, {QStringLiteral("Ö"), QStringLiteral("OE")},
      {QStringLiteral("Ü"), QStringLiteral("UE")}, {QStringLiteral("ä"), QStringLiteral("ae")},
      {QStringLiteral("ö"), QStringLiteral("oe")}, {QStringLiteral("ü"), QStringLiteral("ue")}};
  QString result = text;
  // The umlauts are replaced first because they become two letters and PlainLetter does not map
  // them; otherwise they would be blanked or kept as they are.
  for (const auto &[umlaut, letters] : umlauts)
    result.replace(umlaut, letters);
  for (QChar &c : result) {
    // Printable ASCII from 32 to 127 is kept; control characters below 32 go through the same
    // mapping and are blanked when blankOthers is set.
    if (c.unicode() >= 32 && c.unicode() <= 127)
      continue;
    if (const char16_t plain = PlainLetter(c))
      c = QChar(plain);
    else if (blankOthers)
      c = QLatin1Char(' ');
  }
  return result;
}

// ---------------------------------------------------------------------------------------
// Dates

namespace {

struct TDateNames
{
  QStringList LongMonths, ShortMonths, LongDays, ShortDays; // empty: the locale's names
};

TDateNames &DateNames()
{
  static TDateNames names;
  return names;
}

// dayOfWeek is Qt's 1 (Monday) .. 7 (Sunday); the name lists begin with Sunday.
QString DayName(int dayOfWeek, bool longName)
{
  const QStringList &names = longName ? DateNames().LongDays : DateNames().ShortDays;
  if (!names.isEmpty())
    return names.at(dayOfWeek % 7);
  return QLocale::system().dayName(dayOfWeek,
                                   longName ? QLocale::LongFormat : QLocale::ShortFormat);
}

QString MonthName(int month, bool longName)
{
  const QStringList &names = longName ? DateNames().LongMonths : DateNames().ShortMonths;
  if (!names.isEmpty())
    return names.at(month - 1);
  return QLocale::system().monthName(month, longName ? QLocale::LongFormat : QLocale::ShortFormat);
}

QString Quoted(const QString &text)
{
  QString escaped = text;
  // A quote inside a name is doubled, as Qt's date formats require for literal quotes.
  escaped.replace(QLatin1Char('\''), QLatin1String("''"));
  return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// The date format with every month and day name written out as quoted text, so the
// names set by SetDateNames take the place of the locale's.
QString WithNamesFilledIn(const QString &format, const QDate &date)
{
  QString result;
  qsizetype i = 0;
  while (i < format.size()) {
    const QChar c = format.at(i);
    // An unterminated quote runs to the end of the format and is copied whole.
    if (c == QLatin1Char('\'')) { // quoted literal text, '' inside stands for a quote
      qsizetype end = i + 1;
      while (end < format.size()) {
        if (format.at(end) == QLatin1Char('\'')) {
          if (end + 1 < format.size() && format.at(end + 1) == QLatin1Char('\''))
            end += 2;
          else
            break;
        } else {
          ++end;
        }
      }
      result += format.mid(i, end + 1 - i);
      i = end + 1;
      continue;
    }
    qsizetype run = 1;
    while (i + run < format.size() && format.at(i + run) == c)
      ++run;
    // A run of three "M" or "d" characters is a short name and four or more a long one. The name
    // is quoted so that QLocale::toString cannot read its letters as format codes.
    if ((c == QLatin1Char('M') || c == QLatin1Char('d')) && run >= 3) {
      const bool longName = run >= 4;
      result += c == QLatin1Char('M') ? Quoted(MonthName(date.month(), longName))
                                      : Quoted(DayName(date.dayOfWeek(), longName));
      // At most four characters are consumed, so "MMMMM" becomes the long name followed by a
      // single "M", the month number.
      i += std::min<qsizetype>(run, 4);
      continue;
    }
    result += format.mid(i, run);
    i += run;
  }
  return result;
}

// The first character between two fields of a locale format that is no letter, no
// digit and no quote; fallback when there is none or it is a blank.
QString FormatSeparator(const QString &format, const QString &fallback)
{
  bool seenField = false;
  for (QChar c : format) {
    if (c.isLetter()) {
      seenField = true;
    } else if (seenField && c != QLatin1Char('\'')) {
      // Digits after a field are returned too. "HH:mm" gives ":", "dd.MM.yyyy" gives ".", and "h
      // mm" gives the fallback.
      return c.isSpace() ? fallback : QString(c);
    }
  }
  return fallback;
}

} // namespace

namespace {

QString &LanguageLongDateFormat()
{
  static QString format;
  return format;
}

} // namespace

void SetLanguageLongDateFormat(const QString &format)
{
  LanguageLongDateFormat() = format;
}

QString DateToText(bool longFormat, const QDate &date)
{
  const QLocale locale = QLocale::system();
  // The language's long format is used only when the system locale is C, which has no long format
  // of its own; otherwise the locale's format always wins.
  if (longFormat && locale.language() == QLocale::C && !LanguageLongDateFormat().isEmpty())
    return FormatDateText(LanguageLongDateFormat(), date);
  return FormatDateText(locale.dateFormat(longFormat ? QLocale::LongFormat : QLocale::ShortFormat),
                        date);
}

QString FormatDateText(const QString &format, const QDate &date)
{
  if (!date.isValid())
    return {};
  // The names are filled in before Qt formats the date, so the replacement names from SetDateNames
  // appear in place of the locale's.
  return QLocale::system().toString(date, WithNamesFilledIn(format, date));
}

void SetDateNames(const QStringList &longMonths, const QStringList &shortMonths,
                  const QStringList &longDays, const QStringList &shortDays)
{
  // A list of the wrong length cannot serve every date: the locale's names stand in.
  auto checked = [](const QStringList &names, qsizetype size) {
    return names.size() == size ? names : QStringList();
  };
  DateNames() = {checked(longMonths, 12), checked(shortMonths, 12), checked(longDays, 7),
                 checked(shortDays, 7)};
}

QString TimeSeparator()
{
  return FormatSeparator(QLocale::system().timeFormat(QLocale::ShortFormat), QStringLiteral(":"));
}

QString DateSeparator()
{
  return FormatSeparator(QLocale::system().dateFormat(QLocale::ShortFormat), QStringLiteral("."));
}

namespace {

// One printf conversion: "%", flags, width, precision and its letter.
struct TConversion
{
  bool LeftAlign = false;
  bool ZeroPad = false;
  int Width = 0;
  int Precision = -1;
  QChar Letter;
  qsizetype Length = 0; // characters from the "%" on
};

// The conversion at format[at] (a "%"); Letter stays null when none follows.
TConversion ReadConversion(const QString &format, qsizetype at)
{
  TConversion conversion;
  qsizetype i = at + 1;
  // Only "-" and "0" affect the result; "+", " " and "#" are accepted and ignored.
  for (; i < format.size() && QStringLiteral("-+ #0").contains(format.at(i)); ++i) {
    conversion.LeftAlign = conversion.LeftAlign || format.at(i) == QLatin1Char('-');
    conversion.ZeroPad = conversion.ZeroPad || format.at(i) == QLatin1Char('0');
  }
  // Widths beyond three digits are no sensible layout; they end the conversion.
  for (int digits = 0; i < format.size() && format.at(i).isDigit() && digits < 3; ++i, ++digits)
    conversion.Width = conversion.Width * 10 + format.at(i).digitValue();
  // The precision stops growing once it reaches 100, and the next digit then fails the letter
  // check below.
  if (i < format.size() && format.at(i) == QLatin1Char('.')) {
    conversion.Precision = 0;
    for (++i; i < format.size() && format.at(i).isDigit() && conversion.Precision < 100; ++i)
      conversion.Precision = conversion.Precision * 10 + format.at(i).digitValue();
  }
  // With no conversion letter here (for example a fourth width digit), Letter stays null and the
  // caller prints the "%" as plain text.
  if (i < format.size() && QStringLiteral("dixXusfFeEgGcp").contains(format.at(i))) {
    conversion.Letter = format.at(i);
    conversion.Length = i + 1 - at;
  }
  return conversion;
}

bool IsNumber(const QVariant &value)
{
  return value.typeId() == QMetaType::Int || value.typeId() == QMetaType::LongLong ||
         value.typeId() == QMetaType::Double || value.typeId() == QMetaType::UInt ||
         value.typeId() == QMetaType::ULongLong;
}

QString ConvertedText(const TConversion &conversion, const QVariant &argument)
{
  const QChar letter = conversion.Letter.toLower();
  QString text;
  // Non-numeric arguments are always printed with toString, whatever the letter.
  if (!IsNumber(argument) || letter == QLatin1Char('s') || letter == QLatin1Char('c') ||
      letter == QLatin1Char('p'))
    text = argument.toString();
  else if (letter == QLatin1Char('f') || letter == QLatin1Char('e') || letter == QLatin1Char('g')) {
    QLocale locale = QLocale::system();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    // Floating conversions use the system decimal point without group separators, with precision 6
    // when none is given.
    text = locale.toString(argument.toDouble(), letter.toLatin1(),
                           conversion.Precision < 0 ? 6 : conversion.Precision);
  } else
    text = QString::number(argument.toLongLong());
  if (text.size() < conversion.Width) {
    const QString padding(conversion.Width - text.size(), conversion.ZeroPad && IsNumber(argument)
                                                              ? QLatin1Char('0')
                                                              : QLatin1Char(' '));
    if (conversion.LeftAlign)
      text += QString(padding).fill(QLatin1Char(' '));
    else if (padding.startsWith(QLatin1Char('0')) && text.startsWith(QLatin1Char('-')))
      text = QLatin1Char('-') + padding + text.mid(1);
    else
      text = padding + text;
  }
  return text;
}

} // namespace

QString FormatLanguageText(const QString &format, const QVariantList &arguments)
{
  QString result;
  qsizetype next = 0;
  for (qsizetype i = 0; i < format.size(); ++i) {
    if (format.at(i) != QLatin1Char('%')) {
      result += format.at(i);
      continue;
    }
    if (i + 1 < format.size() && format.at(i + 1) == QLatin1Char('%')) {
      result += QLatin1Char('%');
      ++i;
      continue;
    }
    const TConversion conversion = ReadConversion(format, i);
    // With no letter, or no argument left, only the "%" is copied, and the characters after it are
    // copied as plain text on the following iterations.
    if (conversion.Letter.isNull() || next >= arguments.size()) {
      result += format.at(i);
      continue;
    }
    result += ConvertedText(conversion, arguments.at(next++));
    // The loop's own increment accounts for the last character of the conversion.
    i += conversion.Length - 1;
  }
  return result;
}

QChar SystemDecimalPoint()
{
  const QString point = QLocale::system().decimalPoint();
  // The first character of the locale's decimal point is used, or "." when the locale gives an
  // empty text.
  return point.isEmpty() ? QLatin1Char('.') : point.front();
}
