/*
 * Checks the nation, region and state table that is built into the program as a resource. The
 * first test reads the resource raw through the in-memory INI reader and checks its section list,
 * line counts, key lengths, unique codes and the sorted order of NATIONS. The other tests go
 * through the NationRegions() accessor: they look for sample lines, fill TGvkEdit lookups with
 * nations, regions and states, and check which nation the table records as current.
 * NationRegions() must be called before the resource is opened by name.
 */
#include "app/dialogs/nationRegions.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/widgets/gvkEdit.h"

#include <QSet>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Cuts each "code=name" line at its first '=' and keeps the part before it; a line without '=' is
// kept whole. The order is kept, so the result can be compared with a sorted copy of itself.
QStringList Codes(const QStringList &lines)
{
  QStringList codes;
  for (const QString &line : lines)
    codes.append(line.section(QLatin1Char('='), 0, 0));
  return codes;
}

} // namespace

// The sections and sizes other programs exchanging these codes count on.
TEST(Nations, TableHasEverySectionWithItsSize)
{
  NationRegions(); // registers the resource
  const TGvkMemIniFile table(TGvkMemIniFile::TResource{QStringLiteral("GVKNATIONREGIONSTATEDATA")});
  const struct
  {
    const char *Section;
    int Lines;
    int KeyLength; // 0: two or three characters
  } cases[] = {
      {"NATIONS", 214, 3},    {"POSTCODES", 51, 2},   {"NATIONS_POSTCODES", 51, 3},
      {"REGIONS_AUT", 9, 2},  {"REGIONS_FRA", 28, 2}, {"REGIONS_GBR", 7, 1},
      {"REGIONS_GER", 18, 2}, {"REGIONS_POL", 16, 2}, {"REGIONS_POR", 14, 3},
      {"REGIONS_SUI", 5, 3},  {"REGIONS_USA", 59, 2}, {"STATES_AUS", 8, 0},
      {"STATES_AUT", 9, 2},   {"STATES_CAN", 13, 2},  {"STATES_FRA", 99, 0},
      {"STATES_GBR", 97, 3},  {"STATES_GER", 16, 2},  {"STATES_IRL", 26, 3},
      {"STATES_SUI", 26, 2},  {"STATES_USA", 52, 2},  {"REGISTRATIONS_SUI", 5, 3},
  };
  QStringList sections;
  table.ReadSections(sections);
  // The count ties the table to the list below: a section added to the table but not to the list
  // fails here instead of going unchecked.
  EXPECT_EQ(sections.size(), int(std::size(cases)));
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Section);
    QStringList lines;
    table.ReadSectionValues(QString::fromLatin1(c.Section), lines);
    EXPECT_EQ(lines.size(), c.Lines);
    const QStringList codes = Codes(lines);
    // A set drops repeats, so a set smaller than the list means some code appears twice; for
    // example, 51 lines with one code repeated give a set of 50.
    EXPECT_EQ(QSet<QString>(codes.begin(), codes.end()).size(), codes.size()) << "a code twice";
    for (const QString &line : lines) {
      const QString code = line.section(QLatin1Char('='), 0, 0);
      // section(sep, 1) keeps everything after the first '=', so a name that itself contains '='
      // still counts as one name that is not blank.
      EXPECT_FALSE(line.section(QLatin1Char('='), 1).trimmed().isEmpty()) << line.toStdString();
      if (c.KeyLength > 0) {
        EXPECT_EQ(code.size(), c.KeyLength) << line.toStdString();
      } else {
        // KeyLength 0 covers the sections whose codes mix two- and three-character forms, such as
        // STATES_AUS and STATES_FRA.
        EXPECT_TRUE(code.size() >= 2 && code.size() <= 3) << line.toStdString();
      }
    }
  }
  QStringList nations;
  table.ReadSectionValues(QStringLiteral("NATIONS"), nations);
  QStringList sorted = Codes(nations);
  std::sort(sorted.begin(), sorted.end());
  // The NATIONS codes must already be in ascending order as stored; QString's operator< compares
  // UTF-16 code units, so case takes part in the order.
  EXPECT_EQ(Codes(nations), sorted);
}

TEST(Nations, SampleLinesAndTheTwoBurundianCodes)
{
  // Each line must appear whole, code and name, so a name attached to the wrong code fails as
  // well.
  const QStringList nations = NationRegions().Nations();
  for (const char *line : {"AUT=Austria", "GER=Germany", "SUI=Switzerland", "USA=United States",
                           "BUR=Burkina Faso", "BDI=Burundi"})
    EXPECT_TRUE(nations.contains(QString::fromLatin1(line))) << line;
  // Regions and States take a nation code and return "code=name" lines; these names carry accented
  // characters, so text outside ASCII must come through the resource unchanged.
  EXPECT_TRUE(NationRegions()
                  .Regions(QStringLiteral("SUI"))
                  .contains(QStringLiteral("RSR=Région Suisse Romande")));
  EXPECT_TRUE(NationRegions().States(QStringLiteral("SUI")).contains(QStringLiteral("ZH=Zürich")));
}

TEST(Nations, FillNationsKeysByCodeAndShowsCodeWithName)
{
  TGvkEdit edit;
  edit.AddLookup(QStringLiteral("OLD"), QStringLiteral("gone"));
  // FillNations replaces the edit's lookup instead of adding to it: the entry added first is gone
  // afterwards, and the item count equals the 214 lines of NATIONS.
  NationRegions().FillNations(edit);
  EXPECT_EQ(edit.Lookup().Items().size(), 214);
  EXPECT_FALSE(edit.Lookup().DisplayOf(QStringLiteral("OLD")).has_value());
  EXPECT_EQ(edit.Lookup().DisplayOf(QStringLiteral("BUR")), QStringLiteral("BUR - Burkina Faso"));
  EXPECT_EQ(edit.Lookup().DisplayOf(QStringLiteral("BDI")), QStringLiteral("BDI - Burundi"));
  // A lower-case key still finds its entry, and the display is the upper-case code, " - ", then
  // the name.
  EXPECT_EQ(edit.Lookup().DisplayOf(QStringLiteral("afg")), QStringLiteral("AFG - Afghanistan"));
}

// Regions come from their own section, or from the states where a nation has none.
TEST(Nations, RegionsAndStatesOfANation)
{
  const struct
  {
    const char *Nation;
    int Regions;
    int States;
    const char *FirstRegion;
  } cases[] = {
      {"POR", 14, 0, "ACO=Açores"},
      {"AUS", 8, 8, "ACT=Australian Capital Territory"},
      {"GER", 18, 16, "01=Badischer Schwimm-Verband"},
      {"GBR", 7, 97, "E=North East"},
      {"USA", 59, 52, "AD=Adirondack"},
      {"CAN", 13, 13, "AB=Alberta"},
      {"NOR", 0, 0, ""},
      {"", 0, 0, ""}, // the default nation, which is none
  };
  // One table is shared by every case; after both fills CurrentNation must equal the nation just
  // asked for, the empty one included.
  TNationRegions &table = NationRegions();
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Nation);
    const QString nation = QString::fromLatin1(c.Nation);
    TGvkEdit regions;
    TGvkEdit states;
    table.FillRegions(regions, nation);
    table.FillStates(states, nation);
    EXPECT_EQ(table.CurrentNation(), nation);
    EXPECT_EQ(regions.Lookup().Items().size(), c.Regions);
    EXPECT_EQ(states.Lookup().Items().size(), c.States);
    // The first region is checked twice: as the raw line from Regions, and as its display in the
    // filled edit, built from code, " - " and name, so "AB=Alberta" is shown as "AB - Alberta".
    if (c.Regions > 0) {
      const QString first = QString::fromUtf8(c.FirstRegion);
      EXPECT_EQ(table.Regions(nation).first(), first);
      const QString code = first.section(QLatin1Char('='), 0, 0);
      EXPECT_EQ(regions.Lookup().DisplayOf(code),
                code + QStringLiteral(" - ") + first.section(QLatin1Char('='), 1));
    }
  }
  // For AUS the two lists must match in content and order, which is consistent with the 8 regions
  // and 8 states expected above.
  EXPECT_EQ(table.Regions(QStringLiteral("AUS")), table.States(QStringLiteral("AUS")));
}
