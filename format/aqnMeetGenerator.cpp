/*
 * Builds a made-up Aquon meet from a plan: one competition with periods, events and their age
 * groups, then clubs with persons, individual entries and relay teams, and optionally the same
 * meet turned into the results of an earlier one. One builder object carries the shared state: the
 * year, first day, pool length, the running relay id and the list of built events. BuildPeriods
 * must fill that list before BuildClubs reads it to choose entries. All draws come from
 * std::mt19937 streams seeded from the plan's seed, so a seed always gives the same meet. Entry
 * times, relay entry times and results each use a separate stream.
 */
#include "format/aqnMeetGenerator.h"

#include "format/entryRules.h"
#include "foundation/gvkErrors.h"

#include <QDate>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>
#include <random>
#include <vector>

namespace {

// ---- Name pools. Texts are UTF-8; they carry the letters other programs get wrong.

struct TNamePool
{
  const char *Nation;
  std::vector<const char *> MaleFirst;
  std::vector<const char *> FemaleFirst;
  std::vector<const char *> MaleLast;
  std::vector<const char *> FemaleLast; // empty: as MaleLast
};

// The pools are built once, on the first call, and returned by reference. PoolOf falls back on the
// first pool, GER, for any nation not listed here.
const std::vector<TNamePool> &NamePools()
{
  static const std::vector<TNamePool> pools = {
      {"GER",
       {"Jürgen", "Lukas", "Maximilian", "Jörg", "Felix", "Björn", "Niklas", "Sören"},
       {"Anna", "Lea", "Sophie", "Mareike", "Jördis", "Hannah", "Grete", "Lilli"},
       {"Müller", "Schröder", "Weiß", "Strauß", "Groß", "Köhler", "Jäger", "Fuß", "Meißner",
        "Schäfer"},
       {}},
      {"POL",
       {"Łukasz", "Paweł", "Michał", "Wojciech", "Jakub", "Bartłomiej"},
       {"Małgorzata", "Zofia", "Agnieszka", "Joanna", "Żaneta", "Łucja"},
       {"Wójcik", "Nowak", "Łuczak", "Zieliński", "Kowalski", "Wiśniewski", "Dąbrowski"},
       {"Wójcik", "Nowak", "Łuczak", "Zielińska", "Kowalska", "Wiśniewska", "Dąbrowska"}},
      {"GRE",
       {"Γιώργος", "Νίκος", "Δημήτρης", "Ωρίων", "Κώστας"},
       {"Ελένη", "Μαρία", "Ωραιοζήλη", "Σοφία", "Κατερίνα"},
       {"Παπαδόπουλος", "Ωραιόπουλος", "Γεωργίου", "Νικολάου", "Οικονόμου"},
       {"Παπαδοπούλου", "Ωραιοπούλου", "Γεωργίου", "Νικολάου", "Οικονόμου"}},
      {"CZE",
       {"Jiří", "Tomáš", "Ondřej", "Vojtěch"},
       {"Kateřina", "Tereza", "Markéta", "Zuzana"},
       {"Dvořák", "Novák", "Černý", "Procházka"},
       {"Dvořáková", "Nováková", "Černá", "Procházková"}},
      {"HUN",
       {"Ádám", "Bence", "Gergő", "Levente"},
       {"Dóra", "Réka", "Zsófia", "Boglárka"},
       {"Szőke", "Kovács", "Tóth", "Hosszú", "Gyurta"},
       {}},
      {"TUR",
       {"Ömer", "Çağrı", "Emre", "Oğuz"},
       {"Şule", "Ayşe", "Gülşen", "Elif"},
       {"Yılmaz", "Çelik", "Öztürk", "Şahin"},
       {}},
      {"FRA",
       {"Étienne", "Loïc", "François", "Jérôme"},
       {"Chloé", "Zoé", "Anaïs", "Hélène"},
       {"Lefèvre", "Dubois", "Giraud", "Noël"},
       {}},
      {"DEN",
       {"Søren", "Mads", "Jørgen", "Asger"},
       {"Frederikke", "Åse", "Signe", "Mette"},
       {"Sørensen", "Møller", "Jørgensen", "Kjær"},
       {}},
  };
  return pools;
}

struct TClubTemplate
{
  const char *Name;
  const char *Nation;
  const char *Region;
  const char *Place;
};

// BuildClubs walks these 14 templates in order and starts over when the plan asks for more clubs.
// From the second pass on it appends a number: the 15th club (c = 14) is "SV Neptun Hamburg 2".
const std::vector<TClubTemplate> &ClubTemplates()
{
  static const std::vector<TClubTemplate> clubs = {
      {"SV Neptun Hamburg", "GER", "HH", "Hamburg"},
      {"SG Bietigheim & Bissingen", "GER", "BW", "Bietigheim-Bissingen"},
      {"MKS Łódź Pływanie", "POL", "LD", "Łódź"},
      {"Ο.Φ. Ωραιοκάστρου", "GRE", "MAK", "Ωραιόκαστρο"},
      {"Würzburger Schwimmverein 05", "GER", "BY", "Würzburg"},
      {"TJ Slávie Plzeň", "CZE", "PL", "Plzeň"},
      {"Győri Úszó SE", "HUN", "GY", "Győr"},
      {"Fenerbahçe Yüzme", "TUR", "IST", "İstanbul"},
      {"CN Aix-les-Bains Élite", "FRA", "ARA", "Aix-les-Bains"},
      {"Århus Svømmeklub", "DEN", "MJ", "Århus"},
      {"SC Wiesbaden 1911", "GER", "HE", "Wiesbaden"},
      {"KS Warta Poznań", "POL", "WP", "Poznań"},
      {"Schwimmfreunde Gießen", "GER", "HE", "Gießen"},
      {"Α.Ο. Πειραιώς", "GRE", "ATT", "Πειραιάς"},
  };
  return clubs;
}

const char *DialCode(const char *nation)
{
  static const std::array<std::pair<const char *, const char *>, 8> codes = {{{"GER", "+49"},
                                                                              {"POL", "+48"},
                                                                              {"GRE", "+30"},
                                                                              {"CZE", "+420"},
                                                                              {"HUN", "+36"},
                                                                              {"TUR", "+90"},
                                                                              {"FRA", "+33"},
                                                                              {"DEN", "+45"}}};
  // Bytes are compared, not pointers, so any equal nation text matches. A nation outside the eight
  // gets "+49".
  for (const auto &[n, code] : codes)
    if (QByteArrayView(n) == QByteArrayView(nation))
      return code;
  return "+49";
}

QString Utf8(const char *text)
{
  return QString::fromUtf8(text);
}

// ---- The event programme

enum class TSex
{
  Female,
  Male,
  Mixed
};

const char *SexCode(TSex sex)
{
  switch (sex) {
  case TSex::Female:
    return "F";
  case TSex::Male:
    return "M";
  // Only Mixed reaches this branch, so mixed events and teams are coded "X".
  default:
    return "X";
  }
}

struct TEventShape
{
  const char *Stroke;
  int Distance;
  int Swimmers; // DISCNT
  TSex Sex;
  const char *Type;
};

struct TRace
{
  const char *Stroke;
  int Distance;
};

// EventProgramme takes each race twice in a row, women first and then men, by indexing with
// individual / 2. After 34 individual events the list starts over.
constexpr std::array<TRace, 17> IndividualRaces = {{{"FR", 100},
                                                    {"BR", 50},
                                                    {"BA", 100},
                                                    {"BU", 50},
                                                    {"IM", 200},
                                                    {"FR", 400},
                                                    {"BR", 100},
                                                    {"BA", 50},
                                                    {"BU", 100},
                                                    {"FR", 50},
                                                    {"BR", 200},
                                                    {"BA", 200},
                                                    {"BU", 200},
                                                    {"FR", 200},
                                                    {"IM", 400},
                                                    {"FR", 800},
                                                    {"FR", 1500}}};
constexpr std::array<TRace, 5> RelayRaces = {
    {{"FR", 50}, {"IM", 100}, {"FR", 100}, {"IM", 50}, {"FR", 200}}};

bool IsSprint(int distance)
{
  // 50 m and 100 m races count as sprints; only these can be swum as heats and final.
  return distance <= 100;
}

// Every sixth event is a relay; individual races come as a women's and a men's event;
// every fourth sprint is swum as heats and final.
std::vector<TEventShape> EventProgramme(int eventCount)
{
  // Worked example for eventCount 6: women's FR 100, men's FR 100, women's BR 50, men's BR 50 PRE,
  // men's BR 50 FIN, then the women's FR relay at place 5.
  std::vector<TEventShape> events;
  int individual = 0;
  int relay = 0;
  int sprints = 0;
  while (int(events.size()) < eventCount) {
    // Places 5, 11, 17 … (counting from 0) are always relays. A relay's sex cycles women, men,
    // mixed, and its race cycles over the five relay races, so the pairing repeats after 15
    // relays.
    if (events.size() % 6 == 5) {
      const TRace race = RelayRaces[relay % RelayRaces.size()];
      const TSex sex = std::array{TSex::Female, TSex::Male, TSex::Mixed}[relay % 3];
      events.push_back({race.Stroke, race.Distance, 4, sex, "TIM"});
      ++relay;
      continue;
    }
    const TRace race = IndividualRaces[(individual / 2) % IndividualRaces.size()];
    const TSex sex = individual % 2 == 0 ? TSex::Female : TSex::Male;
    ++individual;
    // A heats-and-final pair needs two free places, so the programme never goes past eventCount.
    // It also must not start at a place that leaves 4 after division by 6, because its final would
    // then take the relay's place.
    const bool roomForFinal = int(events.size()) + 2 <= eventCount && events.size() % 6 != 4;
    // sprints is counted only for sprints with room for a pair, because of the short-circuit;
    // every fourth such sprint becomes PRE plus FIN.
    if (IsSprint(race.Distance) && roomForFinal && sprints++ % 4 == 3) {
      events.push_back({race.Stroke, race.Distance, 1, sex, "PRE"});
      events.push_back({race.Stroke, race.Distance, 1, sex, "FIN"});
    } else {
      events.push_back({race.Stroke, race.Distance, 1, sex, "TIM"});
    }
  }
  return events;
}

// Seconds per 100 m of a fast adult man; women and young swimmers are slower.
double BaseSecondsPer100(const char *stroke)
{
  const QByteArrayView s(stroke);
  if (s == "BU")
    return 57.0;
  if (s == "BA")
    return 58.0;
  if (s == "BR")
    return 65.0;
  if (s == "IM")
    return 61.0;
  // Freestyle, and any stroke not listed, gets the fastest base.
  return 52.0;
}

// The endurance factor adds 6 % per doubling of the distance above 100 m and takes 6 % off per
// halving below it. Example: a man's FR 400 at slowness 1 gives 52 × 4 × 1.12 = 232.96 s. A FR 50
// gives 52 × 0.5 × 0.94 = 24.44 s.
double RaceSeconds(const char *stroke, int distance, bool female, double slowness)
{
  const double legs = distance / 100.0;
  const double endurance = 1.0 + 0.06 * std::log2(legs);
  return BaseSecondsPer100(stroke) * legs * endurance * (female ? 1.1 : 1.0) * slowness;
}

// Example: 232.96 s rounds to 23296 hundredths, which is 2329600 in chron units.
TChron SecondsToChron(double seconds)
{
  // Hundredths, in the chron unit of ten-thousandths.
  return TChron(std::lround(seconds * 100.0)) * 100;
}

// ---- The builder

struct TPersonInfo
{
  TAqnObject *Element;
  int Id;
  bool Female;
  int BirthYear;
  double Slowness;
};

struct TAgeRange
{
  int Earliest; // year of birth, -1 open
  int Latest;
  TChron LongCourse; // the qualifying times, LCT and SCT
  TChron ShortCourse;

  // A bound of -1 leaves that side open. Example: Earliest 2013 and Latest 2014 hold the years
  // 2013 and 2014 and nothing else.
  bool Holds(int birthYear) const
  {
    return (Earliest < 0 || Earliest <= birthYear) && (Latest < 0 || Latest >= birthYear);
  }
};

struct TEventInfo
{
  TEventShape Shape;
  int Id;
  std::vector<TAgeRange> Ages; // in the order of the event's age groups
};

class TMeetBuilder
{
public:
  // All three streams start from the same seed, each XORed with a different constant, so they give
  // different sequences. Draws on one stream never shift the others.
  explicit TMeetBuilder(const TAqnMeetPlan &plan)
      : FPlan(plan), FRandom(plan.Seed), FTimeRandom(plan.Seed ^ 0x9e3779b9u),
        FRelayTimeRandom(plan.Seed ^ 0x85ebca6bu)
  {
  }

  // The version goes on the root first; the competition is built in full before it may be turned
  // into results.
  std::unique_ptr<TAqnObject> Build()
  {
    auto root = std::make_unique<TAqnObject>(aqtAQUON);
    root->SetText(aqtVERSION, QLatin1String(AqnWrittenVersion));
    auto *competitions = AddCollection(root.get(), aqtCOMPETITIONS);
    TAqnObject *competition = competitions->AddNew();
    BuildCompetition(competition);
    if (FPlan.Results)
      TurnIntoResults(competition);
    return root;
  }

private:
  // Portable draws: std::mt19937's output is fixed by the standard, the library's
  // distributions are not.
  static int Draw(std::mt19937 &random, int low, int high)
  {
    // Both bounds are inclusive, so Draw(random, 1, 100) gives 1 to 100; high must not be below
    // low.
    return low + int(random() % std::uint32_t(high - low + 1));
  }
  // Every Pick, Chance and PickOf draws from the one main stream. Adding, removing or reordering a
  // call changes every draw after it, and so the rest of the meet for a given seed.
  int Pick(int low, int high) { return Draw(FRandom, low, high); }
  // Chance(70) is true for draws 1 to 70, so 70 times in 100.
  bool Chance(int percent) { return Pick(1, 100) <= percent; }
  template <class T> const T &PickOf(const std::vector<T> &items)
  {
    // items must not be empty.
    return items.at(Pick(0, int(items.size()) - 1));
  }

  static TAqnCollection *AddCollection(TAqnAbstractObject *parent, TAqnTag tag)
  {
    return parent->Add(std::make_unique<TAqnCollection>(tag, parent));
  }
  static TAqnObject *AddObject(TAqnAbstractObject *parent, TAqnTag tag)
  {
    return parent->Add(std::make_unique<TAqnObject>(tag, 0, parent));
  }
  static void SetDate(TAqnAbstractObject *element, TAqnTag tag, const QDate &date)
  {
    element->Child(tag, true)->SetAsDate(date);
  }
  static void SetTime(TAqnAbstractObject *element, TAqnTag tag, TAqnTimePrefix prefix, TChron time)
  {
    element->Child(tag, true)->SetTime(prefix, time);
  }

  // A contact's name is drawn from the given nation's pool, and its phone number uses that
  // nation's dialling code.
  void AddContact(TAqnAbstractObject *parent, const TNamePool &names, const QString &place)
  {
    auto *contact = AddObject(parent, aqtCONTACT);
    const bool female = Chance(50);
    const QString last = Utf8(female && !names.FemaleLast.empty() ? PickOf(names.FemaleLast)
                                                                  : PickOf(names.MaleLast));
    contact->SetText(aqtNAME, last);
    contact->SetText(aqtFNAME, Utf8(female ? PickOf(names.FemaleFirst) : PickOf(names.MaleFirst)));
    contact->SetText(aqtSTREET, QStringLiteral("Badstraße %1").arg(Pick(1, 120)));
    contact->SetText(aqtZIP, QString::number(Pick(10000, 99999)));
    contact->SetText(aqtPLACE, place);
    contact->SetText(aqtPHONE, QStringLiteral("%1 %2 %3")
                                   .arg(QLatin1String(DialCode(names.Nation)))
                                   .arg(Pick(30, 999))
                                   .arg(Pick(100000, 999999)));
    contact->SetText(aqtEMAIL, QStringLiteral("meldung%1@example.org").arg(Pick(1, 999)));
  }

  void BuildCompetition(TAqnObject *competition)
  {
    const TClubTemplate &host = PickOf(ClubTemplates());
    // The year is fixed, and the age groups and birth years are computed from it. The first day
    // falls between 1 May and 10 June.
    FYear = 2027;
    FFirstDay = QDate(FYear, 5, 1).addDays(Pick(0, 40));
    FPoolLength = Chance(70) ? 50 : 25;
    competition->SetText(aqtNAME,
                         QStringLiteral("%1 Frühjahrsmeeting %2").arg(Utf8(host.Place)).arg(FYear));
    competition->SetText(aqtPLACE, Utf8(host.Place));
    competition->SetInt(aqtPL, FPoolLength);
    competition->SetText(aqtPM, QLatin1String(AqnCodes::DefaultPoolMeasure));
    competition->SetText(aqtTI, Chance(50) ? QStringLiteral("A") : QStringLiteral("M3"));
    // The entry deadline is ten days before the first day.
    SetDate(competition, aqtDEADLINE, FFirstDay.addDays(-10));
    AddContact(competition, PoolOf(host.Nation), Utf8(host.Place));
    // Periods come before clubs on purpose: AddEvent fills FEvents, and AddPerson and AddRelays
    // pick their entries from it.
    BuildPeriods(AddCollection(competition, aqtPERIODS));
    BuildClubs(AddCollection(competition, aqtCLUBS));
  }

  void BuildPeriods(TAqnCollection *periods)
  {
    const std::vector<TEventShape> programme = EventProgramme(FPlan.Events);
    const int eventCount = int(programme.size());
    // Each period holds up to about 12 events, and the count is rounded up. Example: 25 events
    // give 3 periods, split at 0, 8, 16 and 25 by the two lines below, so they hold 8, 8 and 9
    // events.
    const int periodCount = std::max(1, (eventCount + 11) / 12);
    const std::array<const char *, 2> startTimes = {"0900", "1530"};
    // The individual fee is one of 400, 450, 500, 550 or 600. The relay fee is twice that plus
    // 200, e.g. 500 gives 1200.
    const int individualFee = 400 + 50 * Pick(0, 4);
    const int relayFee = 2 * individualFee + 200;
    for (int p = 0; p < periodCount; ++p) {
      auto *period = periods->AddNew();
      period->SetInt(aqtNUM, p + 1);
      // Two periods per day: even periods start at 0900 and odd ones at 1530 on the same date.
      SetDate(period, aqtDATE, FFirstDay.addDays(p / 2));
      period->SetText(aqtTIME, QLatin1String(startTimes[p % 2]));
      auto *events = AddCollection(period, aqtEVENTS);
      const int first = p * eventCount / periodCount;
      const int last = (p + 1) * eventCount / periodCount;
      for (int e = first; e < last; ++e)
        AddEvent(events, programme[e], e + 1, programme[e].Swimmers > 1 ? relayFee : individualFee);
    }
  }

  void AddEvent(TAqnCollection *events, const TEventShape &shape, int number, int fee)
  {
    // The id is 100 + number, e.g. event 7 gets 107. A FIN always directly follows its PRE, so its
    // id is the PRE's id + 1, and TurnIntoResults relies on that.
    TEventInfo info{shape, 100 + number, {}};
    auto *event = events->AddNew();
    event->Id = info.Id;
    event->SetInt(aqtNUM, number);
    event->SetInt(aqtDIS, shape.Distance);
    event->SetInt(aqtDISCNT, shape.Swimmers);
    event->SetText(aqtSTR, QLatin1String(shape.Stroke));
    event->SetText(aqtSEX, QLatin1String(SexCode(shape.Sex)));
    event->SetText(aqtTYPE, QLatin1String(shape.Type));
    auto *feeElement = event->Child(aqtFEE, true);
    feeElement->SetAsInteger(fee);
    feeElement->SetAttribute(aqaCURRENCY, QStringLiteral("EUR"));

    struct TAgeGroup
    {
      const char *Name;
      int Earliest; // years before the meet, -1 open
      int Latest;
      double Slowness;
    };
    // In 2027 these are: the open class born 2012 or earlier, Jugend B born 2013–2014 and Jugend C
    // born 2015 or later. Together they cover every birth year AddPerson can draw.
    static const std::array<TAgeGroup, 3> individualGroups = {
        {{"Offene Klasse", -1, 15, 1.25}, {"Jugend B", 14, 13, 1.45}, {"Jugend C", 12, -1, 1.7}}};
    static const std::array<TAgeGroup, 1> relayGroups = {{{"Offene Klasse", -1, -1, 1.3}}};
    auto *cats = AddCollection(event, aqtCATS);
    int catId = 0;
    const auto addGroups = [&](const auto &groups) {
      for (const TAgeGroup &group : groups) {
        auto *cat = cats->AddNew();
        // Age group ids start at 1 again for each event.
        cat->Id = ++catId;
        const int earliest = group.Earliest < 0 ? -1 : FYear - group.Earliest;
        const int latest = group.Latest < 0 ? -1 : FYear - group.Latest;
        cat->SetText(aqtNAME, Utf8(group.Name));
        cat->SetInt(aqtMIN, earliest);
        cat->SetInt(aqtMAX, latest);
        // A relay's time is the single-swimmer time for one leg's distance times the number of
        // swimmers.
        const double seconds =
            RaceSeconds(shape.Stroke, shape.Distance, shape.Sex == TSex::Female, group.Slowness) *
            (shape.Swimmers > 1 ? shape.Swimmers : 1);
        const TChron longCourse = SecondsToChron(seconds);
        // The short-course limit is 3 % below the long-course one.
        const TChron shortCourse = SecondsToChron(seconds * 0.97);
        SetTime(cat, aqtLCT, aqpLimit, longCourse);
        SetTime(cat, aqtSCT, aqpLimit, shortCourse);
        // Ages keeps the same order as the CATS elements, and AgeGroupOf takes the first range
        // that holds a year.
        info.Ages.push_back({earliest, latest, longCourse, shortCourse});
      }
    };
    if (shape.Swimmers > 1)
      addGroups(relayGroups);
    else
      addGroups(individualGroups);
    FEvents.push_back(std::move(info));
  }

  void BuildClubs(TAqnCollection *clubs)
  {
    const auto &templates = ClubTemplates();
    // Person ids run across all clubs, so they are 1 to plan.Persons and each appears once in the
    // competition.
    int nextPersonId = 0;
    for (int c = 0; c < FPlan.Clubs; ++c) {
      const TClubTemplate &base = templates[c % templates.size()];
      const int round = c / int(templates.size());
      QString name = Utf8(base.Name);
      if (round > 0)
        name += QStringLiteral(" %1").arg(round + 1);
      auto *club = clubs->AddNew();
      club->SetText(aqtNAME, name);
      // Each club gets its own block of 37 codes, so codes never repeat: club 2 draws from 10074
      // to 10110.
      club->SetText(aqtCODE, QString::number(10000 + c * 37 + Pick(0, 36)));
      club->SetText(aqtNATION, QLatin1String(base.Nation));
      club->SetText(aqtLSC, QLatin1String(base.Region));
      AddContact(club, PoolOf(base.Nation), Utf8(base.Place));

      // Persons are spread as evenly as possible, with the first clubs taking the remainder: 10
      // persons in 3 clubs gives 4, 3, 3. MeetPlanProblem guarantees at least one club, so the
      // division is defined.
      const int members = FPlan.Persons / FPlan.Clubs + (c < FPlan.Persons % FPlan.Clubs ? 1 : 0);
      std::vector<TPersonInfo> persons;
      persons.reserve(members);
      auto *personList = AddCollection(club, aqtPERSONS);
      for (int i = 0; i < members; ++i)
        persons.push_back(AddPerson(personList, ++nextPersonId, base.Nation));
      // persons lives until AddRelays returns, so the pointers AddRelays keeps into it stay valid.
      AddRelays(club, persons, name);
    }
  }

  const TNamePool &PoolOf(const char *nation) const
  {
    for (const TNamePool &pool : NamePools())
      if (QByteArrayView(pool.Nation) == QByteArrayView(nation))
        return pool;
    return NamePools().front();
  }

  TPersonInfo AddPerson(TAqnCollection *persons, int id, const char *clubNation)
  {
    // A person usually has the club's nationality: 85 in 100 take the club nation's pool, the rest
    // a random one.
    const TNamePool &names = Chance(85) ? PoolOf(clubNation) : PickOf(NamePools());
    const bool female = Chance(50);
    const int age = Chance(70) ? Pick(10, 18) : Pick(19, 45);
    const int birthYear = FYear - age;
    auto *person = persons->AddNew();
    person->Id = id;
    person->SetText(aqtNAME, Utf8(female && !names.FemaleLast.empty() ? PickOf(names.FemaleLast)
                                                                      : PickOf(names.MaleLast)));
    person->SetText(aqtFNAME, Utf8(female ? PickOf(names.FemaleFirst) : PickOf(names.MaleFirst)));
    person->SetText(aqtSEX, female ? QStringLiteral("F") : QStringLiteral("M"));
    person->SetInt(aqtYOB, birthYear);
    SetDate(person, aqtBIRTHDATE, QDate(birthYear, 1, 1).addDays(Pick(0, 364)));
    person->SetText(aqtNATION, QLatin1String(names.Nation));
    person->SetText(aqtLICENSE, QString::number(100000 + id * 13 + Pick(0, 12)));

    // Under 19, a person is 5 % slower for each year short of 19, and everyone gets a further
    // factor of 1.10 to 1.40. Example: age 14 with a draw of 20 gives 1.25 × 1.30 = 1.625.
    const double youth = age >= 19 ? 1.0 : 1.0 + 0.05 * (19 - age);
    TPersonInfo info{person, id, female, birthYear, youth * (1.1 + Pick(0, 30) / 100.0)};
    // Entries are made as each person is created, so FEvents must be complete by now.
    AddIndividualEntries(info);
    return info;
  }

  static bool TakesEntries(const TEventShape &shape)
  {
    // Which event types take entries is decided by IsEntryStage, from the type text.
    return IsEntryStage(QString::fromLatin1(shape.Type));
  }
  static bool SexFits(TSex eventSex, bool female)
  {
    return eventSex == TSex::Mixed || (eventSex == TSex::Female) == female;
  }
  static const TAgeRange *AgeGroupOf(const TEventInfo &event, int birthYear)
  {
    const auto found =
        std::find_if(event.Ages.begin(), event.Ages.end(),
                     [birthYear](const TAgeRange &range) { return range.Holds(birthYear); });
    return found == event.Ages.end() ? nullptr : &*found;
  }
  static bool AgeFits(const TEventInfo &event, int birthYear)
  {
    return AgeGroupOf(event, birthYear) != nullptr;
  }

  // A club enters the swimmers who make the qualifying time of their age group in the
  // competition's pool, up to a fifth faster; a few entries (3 in 100) miss it by up to 8 %,
  // as a club's real entries do. Drawn from a stream of their own, so that the rest of a
  // seed's meet does not depend on them.
  TChron EntryTime(const TEventInfo &event, const TPersonInfo &person)
  {
    // Without a matching age group, or with no positive limit, the time comes from the person's
    // own race estimate.
    const TAgeRange *group = AgeGroupOf(event, person.BirthYear);
    const TChron limit = group ? PoolLimit(*group) : 0;
    if (limit <= 0)
      return SecondsToChron(
          RaceSeconds(event.Shape.Stroke, event.Shape.Distance, person.Female, person.Slowness));
    return NearTheLimit(limit, FTimeRandom);
  }
  TChron PoolLimit(const TAgeRange &group) const
  {
    return FPoolLength >= 50 ? group.LongCourse : group.ShortCourse;
  }
  static TChron NearTheLimit(TChron limit, std::mt19937 &random)
  {
    // Two draws are made each time: 3 in 100 give 100.5 % to 108 % of the limit, the rest 80 % to
    // 99.5 %. Example: a 60.00 s limit (600000) at 900 per mille gives 540000, i.e. 54.00 s.
    const int perMille =
        Draw(random, 1, 100) <= 3 ? Draw(random, 1005, 1080) : Draw(random, 800, 995);
    return SecondsToChron(limit / 10000.0 * perMille / 1000.0);
  }

  void AddIndividualEntries(const TPersonInfo &person)
  {
    std::vector<const TEventInfo *> open;
    for (const TEventInfo &event : FEvents)
      if (event.Shape.Swimmers == 1 && TakesEntries(event.Shape) &&
          SexFits(event.Shape.Sex, person.Female) && AgeFits(event, person.BirthYear))
        open.push_back(&event);
    // Pick is evaluated even when no event is open, so the main stream always advances by one draw
    // here. Each person wants 1 to 6 events, capped by the number open.
    const int wanted = std::min(int(open.size()), Pick(1, 6));
    if (wanted == 0)
      return;
    auto *entries = AddCollection(person.Element, aqtENTRIES);
    for (int i = 0; i < wanted; ++i) {
      // This is a partial shuffle: each step swaps a random not-yet-chosen event into place i, so
      // the wanted events are distinct.
      std::swap(open[i], open[Pick(i, int(open.size()) - 1)]);
      const TEventInfo &event = *open[i];
      auto *entry = entries->AddNew();
      entry->SetInt(aqtEID, event.Id);
      SetTime(entry, aqtTIME, aqpEntry, EntryTime(event, person));
    }
  }

  // Relay teams of one club: up to two teams per gender, each entered in every relay
  // of its gender with four distinct swimmers of the club on the legs.
  void AddRelays(TAqnObject *club, const std::vector<TPersonInfo> &persons, const QString &clubName)
  {
    std::vector<const TPersonInfo *> women, men;
    for (const TPersonInfo &p : persons)
      (p.Female ? women : men).push_back(&p);
    TAqnCollection *relays = nullptr;
    for (TSex sex : {TSex::Female, TSex::Male, TSex::Mixed}) {
      // There is at most one mixed team, and only with two women and two men. Single-sex teams
      // need four swimmers each and are capped at two: 8 women give 2 teams, 7 give 1.
      const int teams = sex == TSex::Mixed
                            ? std::min({int(women.size()) / 2, int(men.size()) / 2, 1})
                            : std::min(int((sex == TSex::Female ? women : men).size()) / 4, 2);
      for (int team = 1; team <= teams; ++team) {
        std::vector<const TEventInfo *> races;
        for (const TEventInfo &event : FEvents)
          if (event.Shape.Swimmers > 1 && event.Shape.Sex == sex && TakesEntries(event.Shape))
            races.push_back(&event);
        // Without a matching relay event no team is made, so the RELAYS collection is created only
        // for a club that enters at least one team.
        if (races.empty())
          continue;
        if (!relays)
          relays = AddCollection(club, aqtRELAYS);
        auto *relay = relays->AddNew();
        // Relay ids run across all clubs, so each team's id appears once in the competition.
        relay->Id = ++FRelayId;
        relay->SetInt(aqtNUM, team);
        if (team > 1)
          relay->SetText(aqtNAME, QStringLiteral("%1 II").arg(clubName));
        relay->SetText(aqtSEX, QLatin1String(SexCode(sex)));
        auto *entries = AddCollection(relay, aqtENTRIES);
        for (const TEventInfo *race : races)
          AddRelayEntry(entries, *race, Swimmers(sex, women, men));
      }
    }
  }

  // The lists are taken by value, so the shuffling works on copies and the caller's lists keep
  // their order. Each list must hold at least the number drawn from it, which the team count in
  // AddRelays ensures.
  std::vector<const TPersonInfo *> Swimmers(TSex sex, std::vector<const TPersonInfo *> women,
                                            std::vector<const TPersonInfo *> men)
  {
    const auto draw = [this](std::vector<const TPersonInfo *> &from, int count,
                             std::vector<const TPersonInfo *> &into) {
      for (int i = 0; i < count; ++i) {
        std::swap(from[i], from[Pick(i, int(from.size()) - 1)]);
        into.push_back(from[i]);
      }
    };
    std::vector<const TPersonInfo *> legs;
    if (sex == TSex::Mixed) {
      draw(women, 2, legs);
      draw(men, 2, legs);
      // The draws give women, women, men, men; swapping places 1 and 2 makes it woman, man, woman,
      // man.
      std::swap(legs[1], legs[2]); // alternate the genders over the legs
    } else {
      draw(sex == TSex::Female ? women : men, 4, legs);
    }
    return legs;
  }

  void AddRelayEntry(TAqnCollection *entries, const TEventInfo &event,
                     const std::vector<const TPersonInfo *> &legs)
  {
    auto *entry = entries->AddNew();
    entry->SetInt(aqtEID, event.Id);
    // Teams are entered as persons are: near the qualifying time of the relay's age group
    // (the open class, as the teams have none), from a stream of their own.
    const TChron limit = event.Ages.empty() ? 0 : PoolLimit(event.Ages.front());
    if (limit > 0) {
      SetTime(entry, aqtTIME, aqpEntry, NearTheLimit(limit, FRelayTimeRandom));
    } else {
      double seconds = 0;
      // The fallback time is the sum of each leg swimmer's own estimate for one leg.
      for (const TPersonInfo *swimmer : legs)
        seconds += RaceSeconds(event.Shape.Stroke, event.Shape.Distance, swimmer->Female,
                               swimmer->Slowness);
      SetTime(entry, aqtTIME, aqpEntry, SecondsToChron(seconds));
    }
    auto *positions = AddCollection(entry, aqtPOSITIONS);
    // Positions are numbered from 1 in leg order and hold the person ids.
    for (int leg = 0; leg < int(legs.size()); ++leg) {
      auto *position = positions->AddNew();
      position->SetInt(aqtNUM, leg + 1);
      position->SetInt(aqtPID, legs[leg]->Id);
    }
  }

  // ---- Results: the invitation turned into the results of an earlier meet, drawn from a
  // stream of their own so that the persons stay those of the invitation.

  void TurnIntoResults(TAqnObject *competition)
  {
    // The stream is seeded from the seed XORed with yet another constant. It runs only after the
    // whole invitation is built, so the persons and entries are the same as without results.
    std::mt19937 random(FPlan.Seed ^ 0x27d4eb2fu);
    // Before the invitation's first day by more than half a year (so in the past for a while
    // yet) and less than a year (so within the usual window of the invitation).
    const int daysBack = Draw(random, 185, 330);
    const QDate first = FFirstDay.addDays(-daysBack);
    competition->SetText(aqtNAME, QStringLiteral("%1 Wintermeeting %2")
                                      .arg(competition->GetText(aqtPLACE))
                                      .arg(first.year()));
    competition->DeleteChild(aqtDEADLINE);
    std::vector<const TAqnObject *> finals; // the FIN event after a PRE one, by the PRE's id
    for (TAqnObject *period : competition->Members(aqtPERIODS)) {
      // Each period's date moves back by the same number of days, so gaps between days stay as
      // they were.
      SetDate(period, aqtDATE, period->Child(aqtDATE, true)->AsDate().addDays(-daysBack));
      for (const TAqnObject *event : period->Members(aqtEVENTS))
        if (event->GetText(aqtTYPE) == QLatin1String("FIN"))
          finals.push_back(event);
    }
    // The final after an event is the FIN whose id is that event's id + 1, which only a PRE event
    // has. Other events get nullptr.
    const auto finalAfter = [&finals](int eventId) -> const TAqnObject * {
      for (const TAqnObject *final : finals)
        if (final->Id == eventId + 1)
          return final;
      return nullptr;
    };
    for (TAqnObject *club : competition->Members(aqtCLUBS)) {
      for (TAqnObject *person : club->Members(aqtPERSONS))
        EntriesToResults(person, random, finalAfter);
      for (TAqnObject *relay : club->Members(aqtRELAYS))
        EntriesToResults(relay, random, finalAfter);
    }
  }

  // Each entry becomes a result: a time within 6 % of the entry time (which lies near the
  // qualifying time), none for 2 in 100 (not started); a third of the swimmers of heats swim
  // the final too.
  template <class TFinalAfter>
  static void EntriesToResults(TAqnObject *holder, std::mt19937 &random, TFinalAfter finalAfter)
  {
    // A person or relay without entries gets no RESULTS collection.
    TAqnAbstractObject *entries = holder->ChildObject(aqtENTRIES);
    if (!entries)
      return;
    auto *results = AddCollection(holder, aqtRESULTS);
    const auto addResult = [&](int eventId, TChron around, const TAqnAbstractObject *positions) {
      auto *result = results->AddNew();
      result->SetInt(aqtEID, eventId);
      // With no positive entry time no draw is made and the result has no time. Otherwise 98 in
      // 100 get 96 % to 106 % of it: 54.00 s at 1000 per mille stays 54.00 s.
      if (around > 0 && Draw(random, 1, 100) > 2)
        SetTime(result, aqtTIME, aqpEntry,
                SecondsToChron(around / 10000.0 * Draw(random, 960, 1060) / 1000.0));
      if (positions)
        result->Add(CloneElement(*positions));
    };
    for (const TAqnObject *entry : TAqnMembers(*entries)) {
      const int eventId = entry->GetInt(aqtEID);
      // ::EntryTime is the namespace-scope function taking the entry element, not the builder's
      // member of the same name.
      const TChron time = ::EntryTime(*entry);
      const TAqnAbstractObject *positions = entry->ChildObject(aqtPOSITIONS);
      addResult(eventId, time, positions);
      // The 1-in-3 draw is made only when the event has a final, so events without one take
      // nothing from the stream.
      if (const TAqnObject *final = finalAfter(eventId); final && Draw(random, 1, 3) == 1)
        addResult(final->Id, time, positions);
    }
    holder->Remove(entries);
  }

  // The plan is held as a copy of its own, so the builder does not depend on the caller's object
  // staying alive.
  const TAqnMeetPlan FPlan;
  std::mt19937 FRandom;
  std::mt19937 FTimeRandom;      // entry times alone
  std::mt19937 FRelayTimeRandom; // relay entry times alone
  // FYear and FFirstDay are set in BuildCompetition before any event or person uses them.
  int FYear = 0;
  QDate FFirstDay;
  // PoolLimit reads the pool length to choose long- or short-course limits.
  int FPoolLength = 50;
  int FRelayId = 0;
  std::vector<TEventInfo> FEvents;
};

} // namespace

// Returns an empty text when the plan is accepted; otherwise the message for the first bad count,
// checking clubs, then persons, then events. Zero persons are allowed, which leaves the clubs
// without persons and relays.
QString MeetPlanProblem(const TAqnMeetPlan &plan)
{
  using namespace AqnMeetLimits;
  if (plan.Clubs < 1 || plan.Clubs > MaxClubs)
    return QStringLiteral("the number of clubs must be between 1 and %1").arg(MaxClubs);
  if (plan.Persons < 0 || plan.Persons > MaxPersons)
    return QStringLiteral("the number of persons must be between 0 and %1").arg(MaxPersons);
  if (plan.Events < 1 || plan.Events > MaxEvents)
    return QStringLiteral("the number of events must be between 1 and %1").arg(MaxEvents);
  return {};
}

std::unique_ptr<TAqnObject> GenerateMeet(const TAqnMeetPlan &plan)
{
  const QString problem = MeetPlanProblem(plan);
  if (!problem.isEmpty())
    throw EGvkAssertion(QStringLiteral("Meet plan refused: %1").arg(problem));
  return TMeetBuilder(plan).Build();
}
