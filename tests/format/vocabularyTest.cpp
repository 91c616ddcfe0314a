#include "format/aqnVocabulary.h"

#include <gtest/gtest.h>

namespace {

// One lookup case: a tag name and the tag it must resolve to.
struct TagNameCase
{
  const char *Name;
  TAqnTag Tag;
};

TEST(Vocabulary, TagsMatchExactlyAndCaseSensitively)
{
  const TagNameCase cases[] = {
      {"AQUON", aqtAQUON},
      {"TEAM", aqtTEAM},
      {"SPLIT", aqtSPLIT},
      {"CATS", aqtCATS},
      {"GROUPS", aqtGROUPS},
      {"DBID", aqtDBID},
      {"MEDICAL-EXPIRY", aqtMEDICAL_EXPIRY},
      {"CALCAGETYPE", aqtCALCAGETYPE},
      {"club", aqtUnknown},
      {"Club", aqtUnknown},
      {"MEDICAL_EXPIRY", aqtUnknown},
      {"???", aqtUnknown},
      {"", aqtUnknown},
      {"CLUBX", aqtUnknown},
  };
  for (const auto &c : cases) {
    // Both overloads are checked with the same expectation, so the byte-view path and the QString
    // path cannot drift apart.
    EXPECT_EQ(TagByName(QByteArrayView(c.Name)), c.Tag) << c.Name;
    EXPECT_EQ(TagByName(QString::fromLatin1(c.Name)), c.Tag) << c.Name;
  }
}

// The counts, ordinals, kinds and collection members are static_asserts beside the tables.
TEST(Vocabulary, EveryTagNameLooksUpToItsOwnTag)
{
  // Walks every ordinal below aqtUnknown, which treats aqtUnknown as the first value past the real
  // tags; a tag added after it would escape this round trip.
  for (int t = 0; t < aqtUnknown; ++t)
    EXPECT_EQ(TagByName(TagName(TAqnTag(t))), TAqnTag(t)) << t;
  EXPECT_EQ(TagName(aqtUnknown), QStringLiteral("???"));
  // The hyphen in the written name differs from the underscore in the enum name, so the name table
  // is not derived from the identifiers.
  EXPECT_EQ(TagName(aqtMEDICAL_EXPIRY), QStringLiteral("MEDICAL-EXPIRY"));
  EXPECT_EQ(TagName(aqtVERSION), QStringLiteral("VERSION"));
}

TEST(Vocabulary, AttributesAreLookedUpLowered)
{
  EXPECT_EQ(AttributeByName(QStringLiteral("id")), aqaID);
  EXPECT_EQ(AttributeByName(QStringLiteral("currency")), aqaCURRENCY);
  // The lookup does not lower its argument; a caller passing an upper-case name gets aqaUnknown.
  EXPECT_EQ(AttributeByName(QStringLiteral("ID")), aqaUnknown); // the caller lowers
  EXPECT_EQ(AttributeByName(QStringLiteral("Id").toLower()), aqaID);
  EXPECT_EQ(AttributeByName(QStringLiteral("???")), aqaUnknown);
  EXPECT_EQ(AttributeName(aqaNATION), QStringLiteral("nation"));
  EXPECT_EQ(AttributeName(aqaUnknown), QStringLiteral("???"));
}

// An entry stage is one whose type code is TIM or PRE in any case, or an empty code. Codes
// containing '@' are not split into parts. "IM" and "TIMX" show that only the whole code counts.
TEST(Vocabulary, TimedFinalsAndPreliminariesTakeEntries)
{
  const struct
  {
    const char *Type;
    bool TakesEntries;
  } cases[] = {{"TIM", true},  {"PRE", true},  {"pre", true},      {"", true},
               {"FIN", false}, {"SEM", false}, {"SOF", false},     {"IM", false},
               {"@", false},   {"M@P", false}, {"TIM@PRE", false}, {"TIMX", false}};
  for (const auto &c : cases)
    EXPECT_EQ(IsEntryStage(QString::fromLatin1(c.Type)), c.TakesEntries) << c.Type;
  // Stage codes are matched without regard to case; an unknown code yields no stage rather than a
  // default.
  EXPECT_EQ(EventStageByCode(QStringLiteral("sof")), TAqnEventStage::SwimOffFinal);
  EXPECT_EQ(EventStageByCode(QStringLiteral("XYZ")), std::nullopt);
}

} // namespace
