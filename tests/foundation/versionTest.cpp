#include "foundation/gvkVersion.h"
#include "tests/foundation/printers.h"

#include <gtest/gtest.h>

namespace {

TEST(VersionTexts, FromFileVersionToCreatorVersionAndNumbers)
{
  EXPECT_EQ(VersionFromFileVersion(QStringLiteral("2011.0.0.27")), "2011.27");
  EXPECT_EQ(VersionFromFileVersion(QString()), ".");
  EXPECT_EQ(CreatorVersionOf(QStringLiteral("2011.27")), "11.00.0027");
  struct TCase
  {
    const char *Text;
    int Number;
  } cases[] = {{"2011.27", 2011027}, {"2011.9", 2011009}, {"2012.1", 2012001}, {".", 0},
               {"x.5", 5},           {"3", 3000},         {"1.2.3", 1002}};
  for (const TCase &c : cases)
    EXPECT_EQ(VersionNumber(QString::fromLatin1(c.Text)), c.Number) << c.Text;
}

} // namespace

namespace {

// Major first, then the build, each as a whole number: a build of 1000 and more does not
// reach into the major number, and numbers beyond any integer still order.
TEST(VersionTexts, VersionsCompareByMajorThenBuildWithoutOverflow)
{
  const struct
  {
    const char *First;
    const char *Second;
    int Order;
  } cases[] = {
      {"2026.27", "2026.27", 0},
      {"2026.28", "2026.27", 1},
      {"2026.1000", "2026.999", 1},  // a build above 999
      {"2026.1000", "2027.0", -1},   // a build of 1000 is not the next major
      {"2027.1", "2026.99999", 1},
      {"2026.9", "2026.10", -1},     // numbers, not texts
      {"2026.010", "2026.10", 0},    // leading zeros
      {"99999999999999999999.1", "99999999999999999998.5", 1}, // beyond 64 bits
      {"2026.4294967297", "2026.1", 1}, // would wrap to 1 in 32 bits
      {".", "0.0", 0},
      {"x.5", "0.5", 0},             // a part that is no number counts 0
      {"2026", "2026.0", 0},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.First) + " vs " + c.Second);
    EXPECT_EQ(CompareVersions(QString::fromLatin1(c.First), QString::fromLatin1(c.Second)), c.Order);
    EXPECT_EQ(CompareVersions(QString::fromLatin1(c.Second), QString::fromLatin1(c.First)), -c.Order);
  }
}

} // namespace
