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
