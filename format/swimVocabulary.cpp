/*
 * Turns the codes of swimming events into words: relay sizes and distances map to indexes by table
 * search, stroke codes by text search, and indexes pick items from ";"-separated lists counted
 * from 1. The nine word lists live in one TVocabulary, built on first use with its German texts.
 * LoadVocabularyTexts overwrites them from section "S" of a language, and ResetVocabularyTexts
 * puts the built-in texts back. Distance texts and stroke codes are fixed tables that no language
 * replaces, while stage names are read from the given language at each call.
 */
#include "format/swimVocabulary.h"

#include "format/aqnElements.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"

#include <algorithm>

namespace {

// A text list and the number of its language text in section "S".
struct TVocabularyList
{
  // Number of the line in section "S" that LoadVocabularyTexts copies into Items.
  int TextNumber;
  // Built-in UTF-8 text that Reset copies into Items.
  const char *Initial;
  QString Items;
};

struct TVocabulary
{
  // Item 1 is the individual event, so relay index i reads item i + 1, in the same order as
  // RelaySizes.
  TVocabularyList RelayCounts{1, "Einzel;4 x;5 x;8 x;10 x;2 x;3 x;6 x", {}};
  TVocabularyList Strokes{2, "Freistil;Delphin;Rücken;Brust;Vierlagen;Beinschlag;frei", {}};
  TVocabularyList RelayStrokes{28, "Freistil;Delphin;Rücken;Brust;Vierlagen;Beinschlag;frei", {}};
  TVocabularyList Genders{3, "Herren;Damen;gemischt", {}};
  TVocabularyList OpenCategory{7, "allg.;allg. Kategorie", {}};
  // Item 1 is the plain form; item 2 is used when AgeText picks form 2.
  TVocabularyList ExactAge{9, "%s Jahre;AK.  %s", {}};
  TVocabularyList AgeAndYounger{10, "%d Jahre und jünger;AK. %d und jünger", {}};
  TVocabularyList AgeAndOlder{11, "%d Jahre und älter;AK. %d und älter", {}};
  TVocabularyList RelayTeam{29, "%d. Mannschaft", {}};

  // Reset and LoadVocabularyTexts walk this array, so a new list needs an entry here and a larger
  // array size.
  std::array<TVocabularyList *, 9> All()
  {
    return {&RelayCounts, &Strokes,       &RelayStrokes, &Genders,  &OpenCategory,
            &ExactAge,    &AgeAndYounger, &AgeAndOlder,  &RelayTeam};
  }

  TVocabulary() { Reset(); }
  void Reset()
  {
    for (TVocabularyList *list : All())
      list->Items = QString::fromUtf8(list->Initial);
  }
};

TVocabulary &Vocabulary()
{
  // Built on the first call and shared by every function of the file.
  static TVocabulary vocabulary;
  return vocabulary;
}

// Item k + 1 is the wording of Distances[k]; both lists run in the same order.
const QString DistanceTexts =
    QStringLiteral("25;50;100;200;300;400;800;1000;1500;2000;3000;4000;5000;500;1650;33;66;133");

// Stroke code lists by stroke index; the last holds no code.
const std::array<QString, 7> StrokeCodes = {QStringLiteral("@CR@NL@FR@LI@FF@KR@"),
                                            QStringLiteral("@DE@DP@FL@SM@SS@BU@PA@"),
                                            QStringLiteral("@RÜ@DO@BA@RR@EP@CO@BK@"),
                                            QStringLiteral("@BR@BB@RA@"),
                                            QStringLiteral("@LA@VL@IM@MD@ME@4N@ES@ET@LL@"),
                                            QStringLiteral("@BS@KI@PE@"),
                                            QStringLiteral("$$$")};

const QString MaleLetters = QStringLiteral("HM");
const QString FemaleLetters = QStringLiteral("DFW");

const QString UnknownPart = QStringLiteral("?");

QString Item(const QString &list, int k)
{
  return GetFields(list, k, 1);
}

// Searches from the end, so a value listed twice gives the higher index; -1 when absent.
template <std::size_t N> int LastIndexOf(const std::array<int, N> &table, int value)
{
  for (int i = int(N) - 1; i >= 0; --i)
    if (table[std::size_t(i)] == value)
      return i;
  return -1;
}

// Fills the first "%s" or "%d" of a text from the language file; a text without one is
// returned as it stands, so a damaged text never reads arguments that are not there.
QString FillArgument(const QString &format, const QString &value)
{
  // Whichever of "%s" and "%d" comes first is replaced, exactly its two characters, and any later
  // placeholder stays. For example, "%d Jahre und älter" with "12" gives "12 Jahre und älter".
  static const QString placeholders[] = {QStringLiteral("%s"), QStringLiteral("%d")};
  qsizetype at = -1;
  for (const QString &placeholder : placeholders) {
    const qsizetype found = format.indexOf(placeholder);
    if (found >= 0 && (at < 0 || found < at))
      at = found;
  }
  if (at < 0)
    return format;
  QString text = format;
  return text.replace(at, 2, value);
}

// Both 99 and 999 stand for an age group without an upper limit.
bool IsOpenEnd(int toAge)
{
  return toAge == 99 || toAge == 999;
}

} // namespace

int RelayIndex(int swimmers)
{
  return LastIndexOf(RelaySizes, swimmers);
}

QString RelayPrefix(int relayIndex)
{
  // Index 0 (individual) and -1 (unknown size) both give no prefix.
  if (relayIndex < 1)
    return {};
  return Item(Vocabulary().RelayCounts.Items, relayIndex + 1) + QLatin1Char(' ');
}

int DistanceIndex(int distance)
{
  return LastIndexOf(Distances, distance);
}

QString DistanceText(int distanceIndex)
{
  // Index 2 reads item 3, "100", and adds 'm' to give "100m"; trimmed() removes spaces at the
  // ends.
  return (Item(DistanceTexts, distanceIndex + 1) + QLatin1Char(DefaultUnitLetter)).trimmed();
}

int StrokeIndex(const QString &code)
{
  if (code.isEmpty())
    return -1;
  // Wrapping the code in "@" makes only whole codes match: "rü" becomes "@RÜ@" and is found in
  // list 2 (backstroke), while "F" matches no list.
  const QString key = QLatin1Char('@') + code.toUpper() + QLatin1Char('@');
  // Lists are searched from the last one down. "$$$" holds no "@", so index 6 is never returned.
  for (int i = int(StrokeCodes.size()) - 1; i >= 0; --i)
    if (StrokeCodes[std::size_t(i)].contains(key))
      return i;
  return -1;
}

QString StrokeText(int strokeIndex, bool isRelay)
{
  const TVocabulary &vocabulary = Vocabulary();
  return Item(isRelay ? vocabulary.RelayStrokes.Items : vocabulary.Strokes.Items, strokeIndex + 1);
}

QString EventText(int relayIndex, int distanceIndex, int strokeIndex)
{
  const QString distance = distanceIndex < 0 ? UnknownPart : DistanceText(distanceIndex);
  const QString stroke = strokeIndex < 0 ? UnknownPart : StrokeText(strokeIndex, relayIndex > 0);
  // EventText(1, 2, 0) gives "4 x " + "100m" + " " + "Freistil".
  return RelayPrefix(relayIndex) + distance + QLatin1Char(' ') + stroke;
}

TGender GenderIndex(const QString &text)
{
  // QString::contains of an empty text is true, so without this test an empty SEX would read as
  // male.
  if (text.isEmpty())
    return TGender::Mixed;
  const QString upper = text.toUpper();
  // The whole upper-cased text must occur inside the letter string: "h" and "W" match, while
  // "MALE" matches neither and gives mixed.
  if (MaleLetters.contains(upper))
    return TGender::Male;
  if (FemaleLetters.contains(upper))
    return TGender::Female;
  return TGender::Mixed;
}

QString GenderLetter(TGender gender)
{
  switch (gender) {
  case TGender::Male:
    return QStringLiteral("M");
  case TGender::Female:
    return QStringLiteral("F");
  case TGender::Mixed:
    break;
  }
  return QStringLiteral("X");
}

QString GenderText(TGender gender)
{
  return Item(Vocabulary().Genders.Items, int(gender) + 1);
}

bool SexAllowed(TGender eventGender, TGender personGender)
{
  return eventGender == TGender::Mixed || eventGender == personGender;
}

QString AgeText(int fromAge, int toAge)
{
  const TVocabulary &vocabulary = Vocabulary();
  // Form 2 is used when fromAge is at least 100 or toAge is above 118; otherwise form 1 is used.
  const int form = fromAge >= 100 || toAge > 118 ? 2 : 1;
  // This test comes first, so 0 to 99 reads as the open category rather than as an upper age
  // limit.
  if (fromAge == 0 && IsOpenEnd(toAge))
    return Item(vocabulary.OpenCategory.Items, 2);
  if (fromAge == 0 && toAge == 0)
    return QStringLiteral("-");
  if (fromAge == toAge)
    return FillArgument(Item(vocabulary.ExactAge.Items, form), QString::number(fromAge));
  // AgeText(10, 99) gives "10 Jahre und älter".
  if (fromAge != 0 && IsOpenEnd(toAge))
    return FillArgument(Item(vocabulary.AgeAndOlder.Items, form), QString::number(fromAge));
  // AgeText(12, 13) fills ExactAge with "12 - 13" and gives "12 - 13 Jahre".
  if (fromAge != 0)
    return FillArgument(Item(vocabulary.ExactAge.Items, form),
                        QString::number(fromAge) + QStringLiteral(" - ") + QString::number(toAge));
  // Only fromAge 0 with a limited toAge gets here: AgeText(0, 10) gives "10 Jahre und jünger".
  return FillArgument(Item(vocabulary.AgeAndYounger.Items, form), QString::number(toAge));
}

QString RelayTeamText(int number)
{
  // RelayTeam holds a single item, so its whole text is the format.
  return FillArgument(Vocabulary().RelayTeam.Items, QString::number(number));
}

QString StageText(const QString &type, const TLanguage &language)
{
  // An unknown code gives an empty text, and so does TimedFinal below.
  const std::optional<TAqnEventStage> stage = EventStageByCode(type);
  if (!stage)
    return {};
  switch (*stage) {
  case TAqnEventStage::TimedFinal:
    return {};
  case TAqnEventStage::Preliminary:
    return language.GetText(TextS::RoundNames, 1);
  case TAqnEventStage::Final:
    return language.GetText(TextS::RoundNames, 2);
  case TAqnEventStage::SemiFinal:
    return language.GetText(TextS::RoundNames, 3);
  case TAqnEventStage::SwimOffSemi:
  case TAqnEventStage::SwimOffFinal:
    return language.GetText(TextS::RoundNames, 4);
  }
  return {};
}

QString StageText(const TAqnAbstractObject &event, const TLanguage &language)
{
  return StageText(event.GetText(aqtTYPE), language);
}

int YearOf(const QDate &date)
{
  return date.isValid() ? date.year() : 0;
}

void LoadVocabularyTexts(const TLanguage &language)
{
  for (TVocabularyList *list : Vocabulary().All())
    list->Items = language.GetText('S', list->TextNumber);
}

void ResetVocabularyTexts()
{
  Vocabulary().Reset();
}
