// Feeds the fuzz input to the text helpers that read typed or stored text: swim times,
// fields, the settings file's date-times, date formats, dates and input masks. The first
// line is the text; the rest, when there is a second line, a date format or a mask.
// Besides crashes and undefined behaviour it checks the round trips that must hold.
#include "foundation/gvkEditValues.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkStrings.h"

#include <cstdint>
#include <cstdlib>

namespace {

void Require(bool condition)
{
  if (!condition)
    std::abort();
}

// A time read from text is either refused as too large or written and read back unchanged.
void CheckChron(const QString &text)
{
  TChron value = 0;
  try {
    value = TextToChron(text);
  } catch (const EGvkOverflow &) {
    return;
  }
  // Below one second and without hundredths a time writes as no time.
  if (value >= 1000)
    Require(TextToChron(ChronToText(value, true)) == value);
}

// count fields taken from text are count fields again (an empty single field aside).
void CheckFields(const QString &text, int first, int count)
{
  const QString fields = GetFields(text, first, count);
  if (count > 0 && !fields.isEmpty())
    Require(FieldCount(fields) == count);
  for (int n = 1; n <= FieldCount(text) && n <= 8; ++n)
    Require(GetToken(text, QStringLiteral(";"), n, true) == GetFields(text, n, 1));
}

void CheckSettingsDate(const QString &text)
{
  TGvkMemIniFile ini;
  ini.WriteString(QStringLiteral("S"), QStringLiteral("K"), text);
  const QDateTime read = ini.ReadDateTime(QStringLiteral("S"), QStringLiteral("K"), QDateTime());
  Require(!read.isValid() || read.date().year() <= 9999);
}

void CheckDates(const QString &text, const QString &format)
{
  const QString normalised =
      NormalisedDateFormat(format, format.isEmpty() ? QLatin1Char('.') : format.at(0));
  const QString mask = DateMask(normalised);
  Require(mask.size() == normalised.size());
  const QDate date = ReadDate(text, normalised);
  if (date.isValid())
    (void)WriteDate(date, normalised);
  (void)FormatDateText(format, date);
}

void CheckMasks(const QString &text, const QString &mask)
{
  const QString applied = ApplyMask(text, mask);
  if (!mask.isEmpty()) {
    Require(applied.size() == mask.size());
    Require(ApplyMask(applied, mask) == applied);
  }
  Require(FillMask(text, mask).size() == mask.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  const QString input = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
  const qsizetype lineEnd = input.indexOf(QLatin1Char('\n'));
  const QString text = lineEnd < 0 ? input : input.left(lineEnd);
  const QString pattern = lineEnd < 0 ? QString() : input.mid(lineEnd + 1);
  // Small field numbers from the first bytes, some of them out of range on purpose.
  const int first = size > 0 ? int(data[0] % 16) - 2 : 1;
  const int count = size > 1 ? int(data[1] % 16) - 2 : 1;
  CheckChron(text);
  CheckFields(text, first, count);
  CheckSettingsDate(text);
  CheckDates(text, pattern);
  CheckMasks(text, pattern);
  return 0;
}
