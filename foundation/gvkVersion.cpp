/*
 * Derives version texts and numbers from the build's dot-separated file version, orders "a.b"
 * versions part by part, and keeps the program's title. Fields are read in field mode, so empty
 * fields between dots still count toward a field's number. CompareVersions works on digit texts
 * and never converts to int, while VersionNumber converts each part with toInt.
 */
#include "foundation/gvkVersion.h"

#include "foundation/gvkStrings.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

QString FieldOf(const QString &text, int n)
{
  return GetToken(text, QStringLiteral("."), n, true);
}

// A version part as digits without leading zeros; empty for 0 or a part that is no number.
QString NumberDigits(const QString &part)
{
  const QString digits = part.trimmed();
  if (digits.isEmpty() || !std::all_of(digits.begin(), digits.end(), [](QChar c) {
        return c >= QLatin1Char('0') && c <= QLatin1Char('9');
      }))
    return {};
  // The first non-zero digit starts the result, so "007" gives "7" and "000" gives an empty text,
  // the same as a part that is no number.
  const qsizetype first = digits.indexOf(QRegularExpression(QStringLiteral("[1-9]")));
  return first < 0 ? QString() : digits.mid(first);
}

// Whole numbers as digit texts: the longer is larger, else the text order decides.
int CompareNumbers(const QString &first, const QString &second)
{
  const QString a = NumberDigits(first);
  const QString b = NumberDigits(second);
  // Once leading zeros are gone, more digits means a larger number: "10" against "9" gives lengths
  // 2 and 1, so 1.
  if (a.size() != b.size())
    return a.size() < b.size() ? -1 : 1;
  // Equal lengths make text order match number order. Only the sign of the result is used.
  return a.compare(b);
}

} // namespace

int CompareVersions(const QString &first, const QString &second)
{
  // The build is compared only when the major numbers are equal.
  if (const int major = CompareNumbers(FieldOf(first, 1), FieldOf(second, 1)); major != 0)
    return major < 0 ? -1 : 1;
  const int build = CompareNumbers(FieldOf(first, 2), FieldOf(second, 2));
  return build < 0 ? -1 : (build > 0 ? 1 : 0);
}

QString ProgramProductName()
{
  return QStringLiteral("Quillet");
}

QString ProgramInternalName()
{
  return QStringLiteral("quillet");
}

QString ProgramFileVersion()
{
  return QStringLiteral(QUILLET_VERSION);
}

QString VersionFromFileVersion(const QString &fileVersion)
{
  return FieldOf(fileVersion, 1) + QLatin1Char('.') + FieldOf(fileVersion, 4);
}

int VersionNumber(const QString &version)
{
  return FieldOf(version, 1).toInt() * 1000 + FieldOf(version, 2).toInt();
}

QString CreatorVersionOf(const QString &version)
{
  // Characters after the ninth are dropped, and a fourth part that is no number becomes "0000".
  return version.mid(2, 2) + QStringLiteral(".00.") + IntToZeroPadded(version.mid(5, 4).toInt(), 4);
}

QString CreatorProductName()
{
  return QStringLiteral("Marovia ") + ProgramProductName().toUpper();
}

QString CreatorVersion()
{
  return CreatorVersionOf(VersionFromFileVersion(ProgramFileVersion()));
}

namespace {

QString &TitleStore()
{
  // An empty title means none was set, and ApplicationTitle then falls back to the product name.
  static QString title;
  return title;
}

} // namespace

QString ApplicationTitle()
{
  return TitleStore().isEmpty() ? ProgramProductName() : TitleStore();
}

void SetApplicationTitle(const QString &title)
{
  TitleStore() = title;
}
