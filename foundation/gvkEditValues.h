#pragma once
// The values of the typed edit without its widget: the edit types and options, the input
// masks, and the dates and clock times as the edit reads and writes them.
#include <QDate>
#include <QDateTime>
#include <QFlags>
#include <QString>

#include <optional>

enum class TEditType
{
  etString,
  etChron,
  etTime,
  etDate,
  etInteger,
  etFloat
};

enum class TEditOption
{
  eoAllowZMinuten = 0x01,
  eoSaveMaskChars = 0x02,
  eoZeroAsBlanks = 0x04,
  eoHasUpDown = 0x08,
  eoTrimStrings = 0x10,
  eoHasChronPool = 0x20
};
Q_DECLARE_FLAGS(TEditOptions, TEditOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TEditOptions)

enum class TEditCharCase
{
  ecNormal,
  ecUpperCase,
  ecLowerCase
};

// Course letter of a swim time: none, short course, long course, yards.
enum class TChronPool
{
  cpNone = 0,
  cpShort = 1,
  cpLong = 2,
  cpYards = 3
};

// --- Masks: "#" a digit (or "."), "$" a letter A-Z/a-z, "@" any character, anything else
// a literal. Empty input positions show "_".

bool IsMaskInput(QChar maskChar);
// Whether a typed character may stand at a mask position.
bool FitsMask(QChar typed, QChar maskChar);
// The text with exactly the mask's length: each input position keeps a character it
// accepts (else "_"), literals come from the mask. An empty mask leaves the text alone.
QString ApplyMask(const QString &text, const QString &mask);
// The characters of text placed one after another into the input positions of the mask.
QString FillMask(const QString &text, const QString &mask);

// The short date format lower-cased with every field widened ("d.M.yy" with "." gives
// "dd.mm.yyyy"); every character that is no field letter becomes the separator. A field
// letter given as the separator stands for ".".
QString NormalisedDateFormat(const QString &shortFormat, QChar separator);
// The normalised format of the user's short date format at start.
QString UserDateFormat();
// Every field letter of the normalised format replaced by "#".
QString DateMask(const QString &normalisedFormat);
// A date typed in the normalised format's field order, blanks ignored; invalid if none.
QDate ReadDate(const QString &text, const QString &normalisedFormat);
QString WriteDate(const QDate &date, const QString &normalisedFormat);
QString ChronMask(TEditOptions options);

// A time typed key by key into an empty time field, as the field's first eight characters
// (tens of minutes, minutes, ":", two of seconds, ".", tenths, hundredths), with "_" where
// nothing was typed (a typed blank stays a blank). Digits and
// blanks alone fill the positions from the left, the first being a fixed blank without tens
// of minutes. A typed separator aligns what was typed to the field it ends: ":" ends the
// minutes; "." or "," ends the seconds, and with three or four digits before it and no ":"
// the digits in front of the last two are minutes; a second "." means the first one ended
// the minutes. Minutes stand right before the ":", seconds ended by a separator are padded to
// two digits, tenths and hundredths fill from the left. Nothing when the keys make no time (a
// field overflows, a separator too many, another character).
struct TTypedChron
{
  QString Text;
  bool NeedsTens = false; // the minutes take two digits: the tens position is needed
};
std::optional<TTypedChron> TypedChronText(const QString &typed, bool tensOfMinutes);

// A decimal number in the user's format without group separators, with at most precision
// decimals and no zeros at the end ("0.##" for precision 2; a whole number for 0).
QString FormatFloat(double value, int precision);
// The decimal text of a float as the settings file keeps it: "." and up to 13 decimals.
QString StoredFloat(double value);

// Date-time values as the edit reads and writes them: a clock time lies on the zero day;
// zero (empty) is an invalid date-time or midnight of the zero day.
QDate ZeroDay();
bool IsZeroDateTime(const QDateTime &value);
