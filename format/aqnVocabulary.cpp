/*
 * Maps the tag and attribute enumerations to their name texts and back, and TYPE codes to event
 * stages. Both name tables are indexed by ordinal and checked at compile time for length and a few
 * fixed positions. TagByName goes through an open-addressing hash table built on first use.
 * Attributes are few enough for a linear scan. TagName keeps prebuilt QStrings rather than
 * converting on each call.
 */
#include "format/aqnVocabulary.h"

#include <string_view>

namespace {

constexpr std::array<const char *, AqnTagCount> TagNames = {
    "AQUON",
    "CONTACT",
    "CONSTRUCTOR",
    "MEETINFO",
    "POINTTABLE",
    "CAT",
    "CLUB",
    "COMPETITION",
    "ENTRY",
    "EVENT",
    "JUDGE",
    "PERIOD",
    "PERSON",
    "POSITION",
    "RECORD",
    "RECORDLIST",
    "RELAY",
    "RESULT",
    "TEAM",
    "SPLIT",
    "GROUP",
    "CATS",
    "CLUBS",
    "COMPETITIONS",
    "ENTRIES",
    "EVENTS",
    "JUDGES",
    "PERIODS",
    "PERSONS",
    "POSITIONS",
    "RECORDS",
    "RECORDLISTS",
    "RELAYS",
    "RESULTS",
    "TEAMS",
    "SPLITS",
    "GROUPS",
    "BIRTHDATE",
    "CID",
    "CODE",
    "COMMENT",
    "DATE",
    "DEADLINE",
    "DIS",
    "DISCNT",
    "EID",
    "EMAIL",
    "FAX",
    "FEE",
    "FNAME",
    "HEAT",
    "INTERNET",
    "LANE",
    "LANEMAX",
    "LANEMIN",
    "LCT",
    "LICENSE",
    "LSC",
    "MAX",
    "MAXAGE",
    "MIN",
    "MINAGE",
    "MOBILE",
    "NAME",
    "NATION",
    "NUM",
    "ORGANIZER",
    "PEID",
    "PHONE",
    "PID",
    "PLACE",
    "PL",
    "PM",
    "POINTS",
    "POOLNAME",
    "PROMOTER",
    "RANK",
    "REGISTRATION",
    "RT",
    "DBID",
    "SCT",
    "SEX",
    "SID",
    "STR",
    "STATE",
    "STREET",
    "STREET2",
    "TI",
    "TIME",
    "TYPE",
    "UPDATED",
    "VERSION",
    "YOB",
    "ZIP",
    "GENDER",
    "PHONE2",
    "MEDICAL-EXPIRY",
    "SIN",
    "SHORTNAME",
    "LONGCODE",
    "MAXIENTRIES",
    "MAXRENTRIES",
    "MAXIRENTRIES",
    "ETMFROM",
    "ETMCORRECTTO",
    "STDSFROM",
    "STDSTO",
    "STDSREACHED",
    "CALCAGETYPE",
    "???",
};

// Indexed by TAqnAttribute and written in lower case, since AttributeByName compares with names
// already lowered.
constexpr std::array<const char *, AqnAttributeCount> AttributeNames = {"currency", "dis",  "id",
                                                                        "nation",   "type", "???"};

// A table one name short would leave a null name at its end.
template <std::size_t N> constexpr bool AllNamed(const std::array<const char *, N> &names)
{
  for (const char *name : names)
    if (!name)
      return false;
  return true;
}
static_assert(AllNamed(TagNames) && AllNamed(AttributeNames));
// Spot checks at the ends and at the group borders catch a shifted or swapped name, which the null
// check cannot.
static_assert(std::string_view(TagNames[aqtTEAM]) == "TEAM" &&
              std::string_view(TagNames[aqtGROUPS]) == "GROUPS" &&
              std::string_view(TagNames[aqtMEDICAL_EXPIRY]) == "MEDICAL-EXPIRY" &&
              std::string_view(TagNames[aqtCALCAGETYPE]) == "CALCAGETYPE" &&
              std::string_view(TagNames[aqtUnknown]) == "???");
static_assert(std::string_view(AttributeNames[aqaID]) == "id" &&
              std::string_view(AttributeNames[aqaUnknown]) == "???");

// The reader looks up one name per start tag. An open table hashed on the length and
// three letters finds most names with one comparison and no hashing of the whole name.
class TTagTable
{
public:
  TTagTable()
  {
    FSlots.fill(aqtUnknown);
    // aqtUnknown marks an empty slot, so it is never inserted itself. The 109 real tags in 1024
    // slots keep probes short.
    for (int t = 0; t < aqtUnknown; ++t) {
      FNames[t] = TagNames[t];
      std::size_t slot = Hash(FNames[t]);
      while (FSlots[slot] != aqtUnknown)
        slot = (slot + 1) & Mask;
      FSlots[slot] = TAqnTag(t);
    }
  }

  TAqnTag Find(std::string_view name) const
  {
    // Probing stops at the first empty slot. Nothing is ever removed, so a name not found by then
    // is not in the table.
    for (std::size_t slot = Hash(name); FSlots[slot] != aqtUnknown; slot = (slot + 1) & Mask)
      if (name == FNames[FSlots[slot]])
        return FSlots[slot];
    return aqtUnknown;
  }

private:
  static constexpr std::size_t Size = 1024; // a power of two, sparse for short probes
  static constexpr std::size_t Mask = Size - 1;
  static std::size_t Hash(std::string_view name)
  {
    // An empty name has no byte(0) to read, so it starts at slot 0 and then fails every compare.
    if (name.empty())
      return 0;
    const auto byte = [&name](std::size_t i) { return std::size_t(std::uint8_t(name[i])); };
    // For "CLUB": length 4 and the bytes 'C', 'U' and 'B' (at 0, 2 and 3) give 4*97 + 67*31 + 85*7
    // + 66 = 3126, and 3126 & 1023 = 54.
    return (name.size() * 97 + byte(0) * 31 + byte(name.size() / 2) * 7 + byte(name.size() - 1)) &
           Mask;
  }
  std::array<TAqnTag, Size> FSlots{};
  std::array<std::string_view, AqnTagCount> FNames{}; // measured once, not per look-up
};

} // namespace

TAqnTag TagByName(QByteArrayView name)
{
  // Built on the first call; C++ makes the initialization of a function-local static thread-safe.
  static const TTagTable table;
  return table.Find(std::string_view(name.data(), size_t(name.size())));
}

TAqnTag TagByName(const QString &name)
{
  // Characters outside Latin-1 become '?', which no inserted name contains, so they give
  // aqtUnknown. The temporary array lives until the call returns.
  return TagByName(QByteArrayView(name.toLatin1()));
}

TAqnAttribute AttributeByName(QByteArrayView loweredName)
{
  // A linear scan of five names. The match is case-sensitive, so callers must lower the name
  // first.
  for (int a = 0; a < aqaUnknown; ++a)
    if (loweredName == QByteArrayView(AttributeNames[a]))
      return TAqnAttribute(a);
  return aqaUnknown;
}

TAqnAttribute AttributeByName(const QString &loweredName)
{
  return AttributeByName(QByteArrayView(loweredName.toLatin1()));
}

QString TagName(TAqnTag tag)
{
  // Shared copies: the writer asks for two names per element.
  static const std::array<QString, AqnTagCount> names = [] {
    std::array<QString, AqnTagCount> result;
    for (int t = 0; t < AqnTagCount; ++t)
      result[t] = QString::fromLatin1(TagNames[t]);
    return result;
  }();
  return names[tag < AqnTagCount ? tag : aqtUnknown];
}

QString AttributeName(TAqnAttribute attr)
{
  return QString::fromLatin1(attr < AqnAttributeCount ? AttributeNames[attr]
                                                      : AttributeNames[aqaUnknown]);
}

std::optional<TAqnEventStage> EventStageByCode(const QString &code)
{
  static const std::pair<const char *, TAqnEventStage> stages[] = {
      {"TIM", TAqnEventStage::TimedFinal},  {"PRE", TAqnEventStage::Preliminary},
      {"SEM", TAqnEventStage::SemiFinal},   {"FIN", TAqnEventStage::Final},
      {"SOS", TAqnEventStage::SwimOffSemi}, {"SOF", TAqnEventStage::SwimOffFinal}};
  // An empty code is checked first, since it matches no entry in the table.
  if (code.isEmpty())
    return TAqnEventStage::TimedFinal;
  for (const auto &[text, stage] : stages)
    if (code.compare(QLatin1String(text), Qt::CaseInsensitive) == 0)
      return stage;
  return std::nullopt;
}

bool IsEntryStage(const QString &code)
{
  const std::optional<TAqnEventStage> stage = EventStageByCode(code);
  // An unrecognized code gives no stage, and so the event takes no entries.
  return stage && AqnEntryStages.testFlag(*stage);
}
