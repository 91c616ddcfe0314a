/*
 * Tests the times store, which keeps swims in a SQLite file and answers best-time queries. The
 * helpers at the top build Aquon result-file text from small pieces. The fixture writes that text
 * into a temporary folder, and a `TTimesStore` imports it and reports counts and errors in a
 * `TResultsImport`. Queries take meet-side person, club and event objects built separately, plus a
 * course and a date window, so matching an athlete across meets is part of what is tested. Later
 * tests cover refusing foreign database files, migrating a first-version schema, filling entry
 * times, the entry check against best times, and generated result files.
 */
#include "times/timesStore.h"
#include "tests/foundation/printers.h"

#include "format/aqnMeetFile.h"
#include "format/aqnMeetGenerator.h"
#include "format/aquon.h"
#include "format/athleteImport.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "meet/entryCheck.h"
#include "tests/format/readerTestSupport.h"

#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QFile>
#include <QLocale>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

namespace {

// ---- Result files written as Aquon text

QByteArray Tag(const char *tag, const QByteArray &value)
{
  // An empty value yields no element at all, so optional parts simply vanish. For example,
  // `Result(1, "")` has an EID but no TIME, and `Club` with an empty code has no CODE.
  return value.isEmpty() ? QByteArray() : "<" + QByteArray(tag) + ">" + value + "</" + tag + ">";
}

// time is the stored text with its prefix letter ("E00h01:05.37"); empty for none.
QByteArray Result(int eventId, const char *time)
{
  return "<RESULT>" + Tag("EID", QByteArray::number(eventId)) + Tag("TIME", time) + "</RESULT>";
}

// Every person is written as female (SEX F), and LICENSE appears only when a licence is given.
QByteArray Person(int id, const char *surname, const char *firstName, int yob,
                  const QByteArray &results, const char *licence = "")
{
  return "<PERSON id=\"" + QByteArray::number(id) + "\">" + Tag("NAME", surname) +
         Tag("FNAME", firstName) + "<SEX>F</SEX>" + Tag("YOB", QByteArray::number(yob)) +
         Tag("LICENSE", licence) + "<RESULTS>" + results + "</RESULTS></PERSON>\n";
}

// RELAYS is written only when relay text is passed, because `Tag` drops empty values.
QByteArray Club(const char *name, const char *code, const QByteArray &persons,
                const QByteArray &relays = {})
{
  return "<CLUB>" + Tag("NAME", name) + Tag("CODE", code) + "<NATION>GER</NATION><PERSONS>\n" +
         persons + "</PERSONS>" + Tag("RELAYS", relays) + "</CLUB>\n";
}

// Events 1: 100 m freestyle, 2: 50 m breaststroke heats, 3: its final, 4: a relay, 5: an event
// without a standard stroke.
const QByteArray Events =
    "<EVENT id=\"1\"><NUM>1</NUM><DIS>100</DIS><STR>FR</STR><TYPE>TIM</TYPE></EVENT>\n"
    "<EVENT id=\"2\"><NUM>2</NUM><DIS>50</DIS><STR>BR</STR><TYPE>PRE</TYPE></EVENT>\n"
    "<EVENT id=\"3\"><NUM>3</NUM><DIS>50</DIS><STR>BR</STR><TYPE>FIN</TYPE></EVENT>\n"
    "<EVENT id=\"4\"><NUM>4</NUM><DIS>100</DIS><DISCNT>4</DISCNT><STR>FR</STR></EVENT>\n"
    "<EVENT id=\"5\"><NUM>5</NUM><DIS>100</DIS><STR>XX</STR><NAME>Fun</NAME></EVENT>\n";

// Aggregate order is name, date, pool length, pool measure, as in `{"Kurzbahn", "20261010", "25",
// ""}`. Fields left out keep these defaults, and an empty measure leaves PM out of the file.
struct TMeetSettings
{
  const char *Name = "Herbstmeeting";
  const char *Date = "20261010";
  const char *PoolLength = "50";
  const char *PoolMeasure = "";
};

// Every meet has one period, whose DATE is the meet's date, holds the same five events and is
// placed in the same place. Only the name, date, pool length, measure and clubs vary between
// files.
QByteArray ResultMeet(const TMeetSettings &meet, const QByteArray &clubs)
{
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<AQUON><COMPETITIONS><COMPETITION>" +
         Tag("NAME", meet.Name) + "<PLACE>Kassel</PLACE>" + Tag("PL", meet.PoolLength) +
         Tag("PM", meet.PoolMeasure) + "<PERIODS><PERIOD><NUM>1</NUM>" + Tag("DATE", meet.Date) +
         "<EVENTS>\n" + Events + "</EVENTS></PERIOD></PERIODS><CLUBS>\n" + clubs +
         "</CLUBS></COMPETITION></COMPETITIONS></AQUON>\n";
}

// Anna Meier of SV Alt (code 123, GER): 1:05.37 and 1:04.90 over 100 m freestyle, 36.10 in the
// heats and 35.80 in the final of 50 m breaststroke (with other prefix letters), a result of an
// unknown event, one of an event without a stroke, one without a time; her club's relay swam too,
// and a swimmer without a name, whose result is nobody's.
QByteArray AnnasMeet(const TMeetSettings &meet = {})
{
  // Each result is chosen to land in one counter of the import summary. There are four importable
  // times, two results without a usable event, one without a time, a relay result, and a nameless
  // swimmer whose result counts for nobody.
  return ResultMeet(
      meet,
      Club("SV Alt", "123",
           Person(1, "Meier", "Anna", 2010,
                  Result(1, "E00h01:05.37") + Result(1, "E00h01:04.90") +
                      Result(2, "I00h00:36.10") + Result(3, "R00h00:35.80") +
                      Result(99, "E00h01:00.00") + Result(5, "E00h01:10.00") + Result(1, "")) +
               Person(2, "Schulz", "Lea", 2011, Result(1, "E00h01:09.00")) +
               Person(3, "", "", 2011, Result(1, "E00h00:59.00")),
           "<RELAY id=\"1\"><RESULTS>" + Result(4, "E00h04:10.00") + "</RESULTS></RELAY>"));
}

// ---- The meet side: persons, clubs and events as a meet holds them

std::unique_ptr<TAqnObject> MeetPerson(const char *surname, const char *firstName, int yob,
                                       const char *licence = "")
{
  // The licence is set only when given, so a person built without one has no LICENSE child at all,
  // not an empty one.
  auto person = std::make_unique<TAqnObject>(aqtPERSON, 1);
  person->SetText(aqtNAME, QString::fromUtf8(surname));
  person->SetText(aqtFNAME, QString::fromUtf8(firstName));
  person->SetInt(aqtYOB, yob);
  if (*licence)
    person->SetText(aqtLICENSE, QString::fromLatin1(licence));
  return person;
}

// The nation defaults to GER, the nation every club in the result files carries, so code matches
// need no extra argument.
std::unique_ptr<TAqnObject> MeetClub(const char *name, const char *code, const char *nation = "GER")
{
  auto club = std::make_unique<TAqnObject>(aqtCLUB);
  club->SetText(aqtNAME, QString::fromUtf8(name));
  club->SetText(aqtCODE, QString::fromLatin1(code));
  club->SetText(aqtNATION, QString::fromLatin1(nation));
  return club;
}

// DISCNT is the number of swimmers per team. Passing 4 makes a relay event, which `BestTime`
// answers with nothing.
std::unique_ptr<TAqnObject> MeetEvent(const char *stroke, int distance, int swimmers = 1)
{
  auto event = std::make_unique<TAqnObject>(aqtEVENT, 7);
  event->SetText(aqtSTR, QString::fromLatin1(stroke));
  event->SetInt(aqtDIS, distance);
  event->SetInt(aqtDISCNT, swimmers);
  return event;
}

// A default-constructed window. In these tests it limits no date, so queries with it see every
// stored swim.
const TTimesWindow Always{};

// Builds a time in the store's encoding. For example, `Chron(1, 5, 37)` = 600000 + 50000 + 3 *
// 1000 + 7 * 10 = 653070, and `Chron(1, 4, 90)` = 649000. These are the same numbers the
// first-version database rows below hold.
TChron Chron(int minutes, int seconds, int hundredths)
{
  return minutes * 600000 + seconds * 10000 + hundredths / 10 * 1000 + hundredths % 10 * 10;
}

const TLanguage &LanguageOf(const char *code)
{
  // Each language is loaded once per code and kept for the whole test run, so tests can hold the
  // returned reference across calls.
  static std::map<std::string, std::unique_ptr<TLanguage>> loaded;
  std::unique_ptr<TLanguage> &language = loaded[code];
  if (!language) {
    language = std::make_unique<TLanguage>(TLanguage::DefaultProgramBase(),
                                           QLocale(QLocale::English, QLocale::UnitedKingdom));
    int index = 0;
    // Searches language indexes upward until one has this code, so the code passed in must be one
    // the program knows.
    while (TLanguage::LanguageCode(index) != QLatin1String(code))
      ++index;
    EXPECT_TRUE(language->LoadLanguage(index, false)) << code;
  }
  return *language;
}

// Each test gets its own temporary folder, deleted with the fixture, so store files and result
// files never carry over between tests.
class TimesStore : public ::testing::Test
{
protected:
  QString Path(const QString &name) const { return FDir.filePath(name); }

  // The `QFile` closes when it leaves scope, so the bytes are on disk before the returned path is
  // imported.
  QString Write(const QString &name, const QByteArray &bytes) const
  {
    QFile file(Path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return file.fileName();
  }

  // A result file imported into a new store; the summary must hold no error.
  std::unique_ptr<TTimesStore> StoreWith(const QByteArray &meet, const QString &name = "store")
  {
    // The store's file is named after the given name plus ".sqlite", and the result file after the
    // same name plus ".aqe".
    auto store = std::make_unique<TTimesStore>(Path(name + ".sqlite"));
    EXPECT_TRUE(store->IsOpen()) << store->ErrorText().toStdString();
    TResultsImport summary;
    EXPECT_TRUE(store->ImportResultFile(Write(name + ".aqe", meet), summary));
    EXPECT_EQ(summary.Errors, QStringList());
    return store;
  }

private:
  // `QTemporaryDir` removes the folder and everything written into it when the fixture is
  // destroyed.
  QTemporaryDir FDir;
};

// ---- Import

TEST_F(TimesStore, ImportsIndividualResultsAndCountsWhatItSkipped)
{
  TTimesStore store(Path("times.sqlite"));
  ASSERT_TRUE(store.IsOpen()) << store.ErrorText().toStdString();
  TResultsImport summary;
  EXPECT_TRUE(store.ImportResultFile(Write("results.aqe", AnnasMeet()), summary));
  EXPECT_EQ(summary.Errors, QStringList());
  EXPECT_EQ(summary.Files, 1);
  EXPECT_EQ(summary.Times, 5); // four of Anna's, one of Lea's
  EXPECT_EQ(summary.Swimmers, 2);
  EXPECT_EQ(summary.New, 5);
  EXPECT_EQ(summary.SkippedRelays, 1);
  // The two skipped results are the one for the unknown event 99 and the one for event 5, whose
  // stroke "XX" is no standard stroke. The result without a time and the nameless swimmer's result
  // show up in none of these counts.
  EXPECT_EQ(summary.SkippedWithoutEvent, 2);
  EXPECT_EQ(store.SwimCount(), 5);
  // The summary is worded in the language passed in, with the counts in the order files, times,
  // swimmers, new, then the skip counters.
  EXPECT_EQ(ResultsImportSummary(summary, LanguageOf("uk")),
            QStringLiteral("5 times of 2 swimmers from 1 files, 5 of them new; skipped: 1 relay "
                           "results, 2 results without a readable event"));
  EXPECT_EQ(ResultsImportSummary(summary, LanguageOf("de")),
            QString::fromUtf8("5 Zeiten von 2 Schwimmern aus 1 Dateien, davon 5 neu; übersprungen: "
                              "1 Staffelergebnisse, 2 Ergebnisse ohne lesbaren Wettkampf"));

  const auto anna = MeetPerson("meier", "ANNA", 2010); // case does not matter
  const auto club = MeetClub("SV Alt", "123");
  // Of the two 100 m freestyle swims, the smaller time value wins: 649000 (1:04.90) against 653070
  // (1:05.37).
  const std::optional<TBestTime> free =
      store.BestTime(*anna, *club, *MeetEvent("FR", 100), TCourse::Long, Always);
  ASSERT_TRUE(free);
  EXPECT_EQ(free->Time, Chron(1, 4, 90));
  // The date comes from the period's DATE, and the meet name and place from the competition.
  EXPECT_EQ(free->Date, QDate(2026, 10, 10));
  EXPECT_EQ(free->Meet, QStringLiteral("Herbstmeeting"));
  EXPECT_EQ(free->Place, QStringLiteral("Kassel"));
  // The final's time, read with its other prefix letter, is the best over 50 m breaststroke.
  const std::optional<TBestTime> breast =
      store.BestTime(*anna, *club, *MeetEvent("BR", 50), TCourse::Long, Always);
  ASSERT_TRUE(breast);
  EXPECT_EQ(breast->Time, Chron(0, 35, 80));
  // No stored swim has stroke "BA", so there is no best time.
  EXPECT_FALSE(store.BestTime(*anna, *club, *MeetEvent("BA", 100), TCourse::Long, Always));
  // Four swimmers make the event a relay, and individual swims never answer a relay.
  EXPECT_FALSE(store.BestTime(*anna, *club, *MeetEvent("FR", 100, 4), TCourse::Long, Always));

  // One best per stroke and distance, ordered by stroke index: freestyle (0) before breaststroke
  // (3).
  const QList<TPersonBest> bests = store.BestTimesOf(*anna, *club);
  ASSERT_EQ(bests.size(), 2);
  EXPECT_EQ(bests[0].Stroke, 0);
  EXPECT_EQ(bests[0].Distance, 100);
  EXPECT_EQ(bests[0].Best.Time, Chron(1, 4, 90));
  EXPECT_EQ(bests[1].Stroke, 3);
  EXPECT_EQ(bests[1].Best.Time, Chron(0, 35, 80));
}

// A store that cannot be opened on the disk says so in words, with the system's reason.
TEST_F(TimesStore, ADiskProblemIsSaidInWords)
{
  // A plain file named "blocker" stands where the store's folder would have to be, so the database
  // cannot be created beneath it.
  Write("blocker", "a file where the store's folder should be");
  const QString fileName = Path(QStringLiteral("blocker/times.sqlite"));
  TTimesStore store(fileName);
  EXPECT_FALSE(store.IsOpen());
  EXPECT_TRUE(store.ErrorText().contains(fileName)) << store.ErrorText().toStdString();
  EXPECT_TRUE(store.ErrorText().contains(QLatin1String("the file or its folder cannot be opened")))
      << store.ErrorText().toStdString();
}

TEST_F(TimesStore, TheSameResultsAgainAddNothingPlainOrZipped)
{
  // The same meet is saved a second time through the meet-file functions as a zipped ".aqz". Both
  // forms must be recognised as the swims already stored.
  const QString plain = Write("results.aqe", AnnasMeet());
  TAquon document;
  OpenMeetFile(document, plain);
  ASSERT_TRUE(document.Errors().isEmpty());
  const QString zipped = Path("results.aqz");
  SaveMeetFile(document, zipped);

  TTimesStore store(Path("times.sqlite"));
  TResultsImport first;
  ASSERT_TRUE(store.ImportResultFile(plain, first));
  for (const QString &again : {plain, zipped}) {
    TResultsImport summary;
    EXPECT_TRUE(store.ImportResultFile(again, summary)) << again.toStdString();
    EXPECT_EQ(summary.Times, 5);
    // Each import still reads five times, but none is new and the swim count stays at five.
    EXPECT_EQ(summary.New, 0);
    EXPECT_EQ(store.SwimCount(), 5);
  }
}

// One file at a time, and all at once (the next file read while one is written).
TEST_F(TimesStore, ADamagedFileAmongGoodOnesIsNamedAndLeavesNothing)
{
  const QString good = Write("good.aqe", AnnasMeet());
  QByteArray cut = AnnasMeet({"Wintermeeting", "20261210"});
  // Cuts the text 40 bytes into the second person's element, leaving elements unclosed so the
  // whole file fails to load.
  cut.truncate(cut.indexOf("<PERSON id=\"2\"") + 40);
  const QString damaged = Write("damaged.aqe", cut);
  // This file has events but no persons, so it holds no results and is reported as an error rather
  // than imported silently.
  const QString invitation = Write("invitation.aqe", ResultMeet({}, Club("SV Alt", "123", "")));
  const QString other = Write("other.aqe", AnnasMeet({"Frühjahrsmeeting", "20270301"}));
  const QStringList files = {good, damaged, invitation, other};
  // The same four files go through `ImportResultFile` one by one, then through `ImportResultFiles`
  // at once, and both must end in the same state.
  for (const bool atOnce : {false, true}) {
    TTimesStore store(Path(atOnce ? "at-once.sqlite" : "one-by-one.sqlite"));
    TResultsImport summary;
    if (atOnce) {
      EXPECT_FALSE(store.ImportResultFiles(files, summary));
    } else {
      for (const QString &file : files)
        EXPECT_EQ(store.ImportResultFile(file, summary), file == good || file == other);
    }
    // Errors come in file order: the damaged file, whose message starts with its path, and then
    // the invitation.
    ASSERT_EQ(summary.Errors.size(), 2) << atOnce;
    EXPECT_TRUE(summary.Errors[0].startsWith(damaged)) << summary.Errors[0].toStdString();
    EXPECT_TRUE(summary.Errors[1].contains(invitation)) << summary.Errors[1].toStdString();
    EXPECT_TRUE(summary.Errors[1].contains(QLatin1String("holds no results")));
    EXPECT_EQ(summary.Files, 2);
    // Five times from each of the two good files. The damaged file adds none of the swims it read
    // before the cut.
    EXPECT_EQ(summary.Times, 10);
    EXPECT_EQ(summary.Swimmers, 2); // the same two swimmers in both files
    EXPECT_EQ(store.SwimCount(), 10);
    // Nothing of the damaged meet's date came in.
    const auto anna = MeetPerson("Meier", "Anna", 2010);
    const auto club = MeetClub("SV Alt", "123");
    // The damaged meet was dated in December, so a December window must find nothing of it.
    const TTimesWindow december{QDate(2026, 12, 1), QDate(2026, 12, 31)};
    EXPECT_FALSE(store.BestTime(*anna, *club, *MeetEvent("FR", 100), TCourse::Long, december));
  }
}

TEST_F(TimesStore, ACancelledImportLeavesNothing)
{
  TTimesStore store(Path("times.sqlite"));
  TResultsImport summary;
  int calls = 0;
  // The callback returns true only while total is 0. It lets reading go on and stops the import at
  // the first report with a known total.
  EXPECT_FALSE(store.ImportResultFile(Write("results.aqe", AnnasMeet()), summary,
                                      [&calls](qint64, qint64 total) {
                                        ++calls;
                                        return total == 0; // goes on while reading, then stops
                                      }));
  EXPECT_GE(calls, 1);
  EXPECT_EQ(summary.Errors, QStringList());
  // A cancelled file is not counted and writes no swim, and cancelling adds no error.
  EXPECT_EQ(summary.Files, 0);
  EXPECT_EQ(store.SwimCount(), 0);

  // Of several files, the one being written is rolled back and the rest are left.
  const QStringList files = {Write("first.aqe", AnnasMeet()),
                             Write("second.aqe", AnnasMeet({"Zweites", "20261111"})),
                             Write("third.aqe", AnnasMeet({"Drittes", "20261212"}))};
  int started = 0;
  // `started` counts reports that begin writing a file, where total is known and done is 0.
  // Returning `started < 2` cancels as the second file begins, so only the first file's five swims
  // stay. The summary reused from above goes from 0 to 1 file.
  EXPECT_FALSE(store.ImportResultFiles(files, summary, [&started](qint64 done, qint64 total) {
    if (total > 0 && done == 0)
      ++started;
    return started < 2; // the second file is cancelled as it starts
  }));
  EXPECT_EQ(summary.Errors, QStringList());
  EXPECT_EQ(summary.Files, 1);
  EXPECT_EQ(store.SwimCount(), 5);
}

// Cancelled in the middle of writing a file: what it had written is rolled back, athletes too,
// and the same file imported afterwards is new throughout.
TEST_F(TimesStore, ACancelInTheMiddleOfAFileRollsItBack)
{
  QByteArray persons;
  // 300 persons with two results each give 600 swims, enough that progress is reported partway
  // through writing.
  for (int i = 1; i <= 300; ++i) {
    const QByteArray surname = "Swimmer" + QByteArray::number(i);
    persons += Person(i, surname.constData(), "Kim", 2000 + i % 15,
                      Result(1, "E00h01:05.37") + Result(2, "E00h00:36.10"));
  }
  const QString file = Write("large.aqe", ResultMeet({}, Club("SV Gross", "777", persons)));
  TTimesStore store(Path("times.sqlite"));
  TResultsImport summary;
  qint64 cancelledAt = 0;
  // The import is cancelled at the first report that has written something but not everything.
  EXPECT_FALSE(store.ImportResultFile(file, summary, [&cancelledAt](qint64 done, qint64 total) {
    if (total > 0 && done > 0 && done < total) {
      cancelledAt = done;
      return false;
    }
    return true;
  }));
  EXPECT_GT(cancelledAt, 0); // stopped while writing, not before
  EXPECT_EQ(summary.Files, 0);
  EXPECT_EQ(store.SwimCount(), 0);

  TResultsImport again;
  EXPECT_TRUE(store.ImportResultFile(file, again));
  // After the rollback nothing of the file is left, so importing it again counts all 600 times and
  // all 300 swimmers as new.
  EXPECT_EQ(again.Times, 600);
  EXPECT_EQ(again.New, 600);
  EXPECT_EQ(again.Swimmers, 300);
  EXPECT_EQ(store.SwimCount(), 600);
}

// ---- Which athlete

TEST_F(TimesStore, FindsTheAthleteByTheBaseDataRuleAndTheLicence)
{
  // The stored side has a club with code 123 and a licence for the first swimmer, plus a club
  // without a code.
  const auto store = StoreWith(
      ResultMeet({}, Club("SV Alt", "123",
                          Person(1, "Meier", "Anna", 2010, Result(1, "E00h01:05.37"), "A-77") +
                              Person(2, "Schulz", "Lea", 2011, Result(1, "E00h01:09.00"))) +
                         Club("SC Ohne Code", "",
                              Person(3, "Weiß", "Jördis", 2009, Result(1, "E00h01:02.00")))));
  struct TCase
  {
    const char *Why;
    const char *Surname, *FirstName;
    int Yob;
    const char *Licence, *Club, *Code, *Nation;
    TChron Expected; // 0: not found
  };
  // The cases show the rule. Surname, first name and year of birth must match, ignoring letter
  // case. The club must then match by code and nation, or by name where the meet-side club gives
  // no code, and a club of the same name with another code is a different one. A licence given on
  // both sides decides on its own, ignoring case: the same licence finds the swimmer in another
  // club, and another licence rejects a namesake in the same club.
  const TCase cases[] = {
      {"same club", "Meier", "Anna", 2010, "", "SV Alt", "123", "GER", Chron(1, 5, 37)},
      {"club renamed, code kept", "Schulz", "Lea", 2011, "", "SV Neu 1920", "123", "GER",
       Chron(1, 9, 0)},
      {"code of another nation", "Schulz", "Lea", 2011, "", "SV Neu", "123", "AUT", 0},
      {"another club", "Schulz", "Lea", 2011, "", "SC Anders", "999", "GER", 0},
      {"a club of the same name with another code: a namesake", "Schulz", "Lea", 2011, "", "SV Alt",
       "456", "GER", 0},
      {"the club's name where the meet gives no code", "Schulz", "Lea", 2011, "", "SV Alt", "",
       "GER", Chron(1, 9, 0)},
      {"club without code found by name", "WEISS", "Jördis", 2009, "", "sc ohne code", "", "GER",
       0}, // "Weiß" and "WEISS" fold apart: the base data holds them apart too
      {"club without code found by name", "weiß", "jördis", 2009, "", "sc ohne code", "", "GER",
       Chron(1, 2, 0)},
      {"another year of birth", "Meier", "Anna", 2009, "", "SV Alt", "123", "GER", 0},
      {"changed clubs, same licence", "Meier", "Anna", 2010, "a-77", "SC Anders", "999", "GER",
       Chron(1, 5, 37)},
      {"same club, other licence: a namesake", "Meier", "Anna", 2010, "B-1", "SV Alt", "123", "GER",
       0},
  };
  for (const TCase &c : cases) {
    const auto person = MeetPerson(c.Surname, c.FirstName, c.Yob, c.Licence);
    const auto club = MeetClub(c.Club, c.Code, c.Nation);
    const std::optional<TBestTime> best =
        store->BestTime(*person, *club, *MeetEvent("FR", 100), TCourse::Long, Always);
    // A time of 0 stands for "not found", matching the `Expected` field's convention.
    EXPECT_EQ(best ? best->Time : 0, c.Expected) << c.Why;
  }
}

// ---- Courses and windows

TEST(TimesCourse, FromPoolLengthAndMeasure)
{
  struct TCase
  {
    const char *Length; // null: no PL
    const char *Measure;
    std::optional<TCourse> Expected;
  };
  // A missing or empty pool length counts as long course, and a measure of "y" in either case
  // gives yards. A length of 33 or 0, or an unknown measure, gives no course at all.
  const TCase cases[] = {
      {"50", "m", TCourse::Long}, {"25", "", TCourse::Short},  {nullptr, "", TCourse::Long},
      {"", "", TCourse::Long},    {"25", "y", TCourse::Yards}, {"25", "Y", TCourse::Yards},
      {"33", "m", std::nullopt},  {"0", "", std::nullopt},     {"50", "x", std::nullopt},
  };
  for (const TCase &c : cases) {
    TAqnObject competition(aqtCOMPETITION);
    if (c.Length)
      competition.SetText(aqtPL, QString::fromLatin1(c.Length));
    competition.SetText(aqtPM, QString::fromLatin1(c.Measure));
    EXPECT_EQ(CourseOf(competition), c.Expected) << (c.Length ? c.Length : "none") << c.Measure;
  }
  EXPECT_EQ(CourseName(TCourse::Short), QStringLiteral("25 m"));
}

TEST_F(TimesStore, SwimsCountInTheCourseOfTheirMeet)
{
  TTimesStore store(Path("times.sqlite"));
  TResultsImport summary;
  ASSERT_TRUE(store.ImportResultFile(
      Write("short.aqe", AnnasMeet({"Kurzbahn", "20261010", "25", ""})), summary));
  ASSERT_TRUE(store.ImportResultFile(
      Write("yards.aqe",
            ResultMeet({"Yards", "20261011", "25", "y"},
                       Club("SV Alt", "123",
                            Person(1, "Meier", "Anna", 2010, Result(1, "E00h00:59.00"))))),
      summary));
  ASSERT_TRUE(store.ImportResultFile(
      Write("odd.aqe", AnnasMeet({"Odd pool", "20261012", "33", ""})), summary));
  EXPECT_EQ(summary.Errors, QStringList());
  // The short-course meet skips its usual 2 results. The 33 m meet has no course, so 9 of its
  // results are skipped as well.
  EXPECT_EQ(summary.SkippedWithoutEvent, 2 + 9); // a pool of 33 m says no course
  const auto anna = MeetPerson("Meier", "Anna", 2010);
  const auto club = MeetClub("SV Alt", "123");
  const auto event = MeetEvent("FR", 100);
  const auto best = [&](TCourse course) {
    const std::optional<TBestTime> found = store.BestTime(*anna, *club, *event, course, Always);
    return found ? found->Time : 0;
  };
  // All three meets are short course or yards, or have no course, so the long course has no best
  // time.
  EXPECT_EQ(best(TCourse::Long), 0);
  EXPECT_EQ(best(TCourse::Short), Chron(1, 4, 90));
  EXPECT_EQ(best(TCourse::Yards), Chron(0, 59, 0));
}

TEST_F(TimesStore, TheWindowEndsTheDayBeforeTheCompetitionAndCoversTheMonthsBefore)
{
  TTimesStore store(Path("times.sqlite"));
  TResultsImport summary;
  // 1:05.00 swum on each of these days, 1 s faster each day later.
  const char *days[] = {"20260509", "20260510", "20270509", "20270510"};
  int hundredths = 0;
  for (const char *day : days) {
    // The counter actually steps the seconds, giving 1:05.00, 1:04.00, 1:03.00 and 1:02.00 on the
    // four days. Each day's date is also used as its meet name.
    const QByteArray time = "E00h01:0" + QByteArray::number(5 - hundredths++) + ".00";
    ASSERT_TRUE(store.ImportResultFile(
        Write(QStringLiteral("%1.aqe").arg(QLatin1String(day)),
              ResultMeet({day, day},
                         Club("SV Alt", "123",
                              Person(1, "Meier", "Anna", 2010, Result(1, time.constData()))))),
        summary));
  }
  // The competition's periods: the first one (by date, not by order) decides.
  TAqnObject competition(aqtCOMPETITION);
  // The later date is added first, so the window must come from the earliest period by date, not
  // the first in order.
  auto &periods = competition.ChildCollection(aqtPERIODS);
  for (const char *date : {"20270511", "20270510"})
    static_cast<TAqnCollection &>(periods).AddNew()->SetText(aqtDATE, QLatin1String(date));
  const TTimesWindow window = DefaultTimesWindow(competition);
  // With no setting the window begins a year before the first period's date and ends the day
  // before it.
  EXPECT_EQ(window.Since, QDate(2026, 5, 10));
  EXPECT_EQ(window.Until, QDate(2027, 5, 9));
  const auto anna = MeetPerson("Meier", "Anna", 2010);
  const auto club = MeetClub("SV Alt", "123");
  const auto event = MeetEvent("FR", 100);
  const auto best = [&](const TTimesWindow &within) {
    const std::optional<TBestTime> found =
        store.BestTime(*anna, *club, *event, TCourse::Long, within);
    return found ? found->Date : QDate();
  };
  // The window covers the third day but not the competition's day, so the 1:03.00 swim wins over
  // the faster 1:02.00.
  EXPECT_EQ(best(window), QDate(2027, 5, 9)); // not the faster swim on the competition's day
  EXPECT_EQ(best({QDate(2026, 5, 10), QDate(2027, 5, 8)}), QDate(2026, 5, 10));
  // Starting one day later leaves out the second day's swim, and no other swim falls inside.
  EXPECT_EQ(best({QDate(2026, 5, 11), QDate(2027, 5, 8)}), QDate());
  EXPECT_EQ(best(Always), QDate(2027, 5, 10));

  // The settings' window length.
  WriteSetting(SettingsFile(), Settings::Times::WindowMonths, 6);
  EXPECT_EQ(DefaultTimesWindow(competition).Since, QDate(2026, 11, 10));
  SettingsFile().DeleteKey(Settings::Times::WindowMonths.Section,
                           Settings::Times::WindowMonths.Key);
  EXPECT_EQ(DefaultTimesWindow(competition).Since, QDate(2026, 5, 10));
}

// ---- The database file

TEST_F(TimesStore, RefusesDatabasesThatAreNotOursAndLeavesThemAsTheyAre)
{
  {
    // The inner scope destroys the `QSqlDatabase` handle before `removeDatabase`, which Qt needs
    // so the connection is no longer in use when it is removed.
    QSqlDatabase other =
        QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("other"));
    other.setDatabaseName(Path("other.sqlite"));
    ASSERT_TRUE(other.open());
    QSqlQuery(other).exec(QStringLiteral("CREATE TABLE orders(id INTEGER PRIMARY KEY)"));
    other.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("other"));
  // A text file must be long enough to be read as a file header, so it is refused as "not a
  // database" rather than treated as empty.
  Write("text.sqlite", "not a database at all, just text that is long enough to be read\n");
  {
    // A genuine store is created first and then given a user_version of 99, higher than the
    // program's schema version.
    TTimesStore newer(Path("newer.sqlite"));
    ASSERT_TRUE(newer.IsOpen());
  }
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("newer"));
    db.setDatabaseName(Path("newer.sqlite"));
    ASSERT_TRUE(db.open());
    QSqlQuery(db).exec(QStringLiteral("PRAGMA user_version = 99"));
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("newer"));

  struct TCase
  {
    const char *Name;
    const char *Reason;
  };
  for (const TCase c :
       {TCase{"other.sqlite", "is not a times database"},
        TCase{"text.sqlite", "file is not a database"}, TCase{"newer.sqlite", "newer version"}}) {
    const QString fileName = Path(QString::fromLatin1(c.Name));
    // The SHA-256 of the whole file, taken before and after opening it as a store, shows the file
    // was not changed.
    const auto digest = [&fileName] {
      QFile file(fileName);
      file.open(QIODevice::ReadOnly);
      return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray before = digest();
    {
      TTimesStore store(fileName);
      EXPECT_FALSE(store.IsOpen()) << c.Name;
      EXPECT_TRUE(store.ErrorText().contains(fileName)) << store.ErrorText().toStdString();
      EXPECT_TRUE(store.ErrorText().contains(QLatin1String(c.Reason)))
          << store.ErrorText().toStdString();
      TResultsImport summary;
      // A refused store imports nothing and reports exactly one error for the attempt.
      EXPECT_FALSE(store.ImportResultFile(Write("results.aqe", AnnasMeet()), summary));
      ASSERT_EQ(summary.Errors.size(), 1);
      EXPECT_FALSE(store.BestTime(*MeetPerson("Meier", "Anna", 2010), *MeetClub("SV Alt", "123"),
                                  *MeetEvent("FR", 100), TCourse::Long, Always));
    }
    EXPECT_EQ(digest(), before) << c.Name;
  }
}

// The first schema kept each swim in one row with its athlete and meet written out.
TEST_F(TimesStore, OpensADatabaseOfTheFirstVersion)
{
  const QString fileName = Path("v1.sqlite");
  {
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("v1"));
    db.setDatabaseName(fileName);
    ASSERT_TRUE(db.open());
    QSqlQuery sql(db);
    // The first schema, written by hand: the old user_version, one row per swim with the athlete
    // and meet written out, and one source row the swims point to. The same athlete appears in two
    // letter cases, and the last swim has an empty date.
    for (const char *statement : {
             "PRAGMA application_id = 1364478285",
             "PRAGMA user_version = 1",
             "CREATE TABLE sources(digest TEXT PRIMARY KEY, file_name TEXT NOT NULL, imported TEXT "
             "NOT NULL)",
             "CREATE TABLE swims(surname TEXT NOT NULL, first_name TEXT NOT NULL, yob INTEGER NOT "
             "NULL, gender TEXT NOT NULL, club_code TEXT NOT NULL, club_nation TEXT NOT NULL, "
             "club_name TEXT NOT NULL, licence TEXT NOT NULL, stroke INTEGER NOT NULL, distance "
             "INTEGER NOT NULL, course INTEGER NOT NULL, time INTEGER NOT NULL, date TEXT NOT "
             "NULL, "
             "meet TEXT NOT NULL, place TEXT NOT NULL, round TEXT NOT NULL, source TEXT NOT NULL)",
             "INSERT INTO sources VALUES('ab12', '/old/herbst.aqe', '2026-10-20T10:00:00Z')",
             // Anna twice over 100 m freestyle in the long course, once in the short course.
             "INSERT INTO swims VALUES('Meier', 'Anna', 2010, 'F', '123', 'GER', 'SV Alt', '', 0, "
             "100, 0, 653070, '2026-10-10', 'Herbstmeeting', 'Kassel', 'TIM', 'ab12')",
             "INSERT INTO swims VALUES('Meier', 'Anna', 2010, 'F', '123', 'GER', 'SV Alt', '', 0, "
             "100, 0, 649000, '2026-10-11', 'Herbstmeeting', 'Kassel', 'FIN', 'ab12')",
             "INSERT INTO swims VALUES('MEIER', 'anna', 2010, 'F', '123', 'GER', 'SV Alt', '', 0, "
             "100, 1, 630000, '2026-11-01', 'Kurzbahn', 'Bonn', 'TIM', 'ab12')",
             "INSERT INTO swims VALUES('Schulz', 'Lea', 2011, 'F', '', '', 'SC Ohne Code', '', 3, "
             "50, 0, 371000, '', 'Ohne Datum', '', 'TIM', 'ab12')",
         })
      ASSERT_TRUE(sql.exec(QLatin1String(statement))) << statement;
    db.close();
  }
  QSqlDatabase::removeDatabase(QStringLiteral("v1"));

  {
    TTimesStore store(fileName);
    ASSERT_TRUE(store.IsOpen()) << store.ErrorText().toStdString();
    // Migration keeps all four rows as swims.
    EXPECT_EQ(store.SwimCount(), 4);
    const auto anna = MeetPerson("Meier", "Anna", 2010);
    const auto club = MeetClub("SV Alt", "123");
    const std::optional<TBestTime> best =
        store.BestTime(*anna, *club, *MeetEvent("FR", 100), TCourse::Long, Always);
    ASSERT_TRUE(best);
    EXPECT_EQ(best->Time, Chron(1, 4, 90));
    // Of the two long-course rows, 649000 is the faster, so its date is the one given.
    EXPECT_EQ(best->Date, QDate(2026, 10, 11));
    EXPECT_EQ(best->Meet, QStringLiteral("Herbstmeeting"));
    // The short-course row, written in other letter case, belongs to the same athlete and adds a
    // second best.
    EXPECT_EQ(store.BestTimesOf(*anna, *club).size(), 2); // one athlete, two courses
    const std::optional<TBestTime> undated =
        store.BestTime(*MeetPerson("Schulz", "Lea", 2011), *MeetClub("SC Ohne Code", ""),
                       *MeetEvent("BR", 50), TCourse::Long, Always);
    ASSERT_TRUE(undated);
    // An empty date text in the old row reads back as an invalid date, not as a failure to find
    // the swim.
    EXPECT_FALSE(undated->Date.isValid());
    // New imports go into the migrated store.
    TResultsImport summary;
    EXPECT_TRUE(store.ImportResultFile(Write("results.aqe", AnnasMeet()), summary));
    EXPECT_EQ(summary.New, 4); // 1:05.37 of Anna was there already
  }
  QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
  db.setDatabaseName(fileName);
  ASSERT_TRUE(db.open());
  QSqlQuery sql(db);
  ASSERT_TRUE(sql.exec(QStringLiteral("PRAGMA user_version")) && sql.next());
  // After the migration the file carries the program's current schema version.
  EXPECT_EQ(sql.value(0).toInt(), TTimesStore::SchemaVersion);
  ASSERT_TRUE(sql.exec(QStringLiteral("SELECT count(*) FROM athletes")) && sql.next());
  EXPECT_EQ(sql.value(0).toInt(), 3); // Lea of SV Alt is not Lea of SC Ohne Code
  // The query and the database handle are released before `removeDatabase`, so no reference to the
  // connection is left.
  sql = QSqlQuery();
  db.close();
  db = QSqlDatabase();
  QSqlDatabase::removeDatabase(QStringLiteral("check"));
}

// ---- Filling entry times and the entry check

// A competition in a 50 m pool on 2027-05-10 with events 1 (100 m freestyle) and 2 (50 m
// breaststroke), club SV Neu (code 123) with Anna (entries as given) and Lea.
std::unique_ptr<TAquon> Invitation(const QByteArray &annasEntries, const QByteArray &leasEntries)
{
  // The meet-side club is named "SV Neu" but has code 123, so its swimmers match the stored swims
  // of SV Alt by code.
  const QByteArray text =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<AQUON><COMPETITIONS><COMPETITION>"
      "<NAME>Cup</NAME><PL>50</PL><PERIODS><PERIOD><NUM>1</NUM><DATE>20270510</DATE><EVENTS>\n"
      "<EVENT id=\"1\"><NUM>1</NUM><DIS>100</DIS><STR>FR</STR><TYPE>TIM</TYPE></EVENT>\n"
      "<EVENT id=\"2\"><NUM>2</NUM><DIS>50</DIS><STR>BR</STR><TYPE>TIM</TYPE></EVENT>\n"
      "</EVENTS></PERIOD></PERIODS><CLUBS><CLUB><NAME>SV Neu</NAME><CODE>123</CODE>"
      "<NATION>GER</NATION><PERSONS>"
      "<PERSON id=\"1\"><NAME>Meier</NAME><FNAME>Anna</FNAME><SEX>F</SEX><YOB>2010</YOB>"
      "<ENTRIES>" +
      annasEntries +
      "</ENTRIES></PERSON>"
      "<PERSON id=\"2\"><NAME>Schulz</NAME><FNAME>Lea</FNAME><SEX>F</SEX><YOB>2011</YOB>"
      "<ENTRIES>" +
      leasEntries +
      "</ENTRIES></PERSON></PERSONS></CLUB></CLUBS></COMPETITION></COMPETITIONS></AQUON>\n";
  std::unique_ptr<TAquon> document = LoadBytes(text);
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  // The document's index is built after loading, so the returned invitation is ready for the fill
  // and check functions to use.
  document->BuildIndex();
  return document;
}

QByteArray Entry(int eventId, const char *time = "")
{
  return "<ENTRY>" + Tag("EID", QByteArray::number(eventId)) + Tag("TIME", time) + "</ENTRY>";
}

TEST_F(TimesStore, FillsEmptyEntryTimesFromTheBestTimes)
{
  const auto store = StoreWith(AnnasMeet());
  struct TCase
  {
    const char *Why;
    TFillOptions Options;
    int Filled, Kept, WithoutTime;
    const char *AnnasFreestyle; // the stored entry times afterwards
    const char *AnnasBreaststroke;
  };
  // The options are, in order, a club code to restrict to, an earliest swim date, and whether to
  // overwrite times already entered. With defaults, the empty freestyle entry is filled, the
  // entered 40.00 is kept, and the second swimmer's breaststroke has no best. Overwriting also
  // replaces 40.00 with 35.80. Club 999 touches no entry. A start date after the meet leaves all
  // three entries without a best and changes nothing.
  const TCase cases[] = {
      {"empty ones only", {}, 1, 1, 1, "E00h01:04.90", "E00h00:40.00"},
      {"overwriting", {QString(), std::nullopt, true}, 2, 0, 1, "E00h01:04.90", "E00h00:35.80"},
      {"another club", {QStringLiteral("999"), std::nullopt, true}, 0, 0, 0, "", "E00h00:40.00"},
      {"since after the swims",
       {QString(), QDate(2026, 10, 11), true},
       0,
       0,
       3,
       "",
       "E00h00:40.00"},
  };
  for (const TCase &c : cases) {
    // Lea's 100 m freestyle was swum, but her 50 m breaststroke was not.
    const auto document = Invitation(Entry(1) + Entry(2, "E00h00:40.00"), Entry(2));
    const TAqnObject &competition = *document->CompetitionAt(0);
    std::vector<std::string> changes;
    // The callback runs once for each entry whose time changes, with the old and new time texts.
    const TFillSummary summary = FillEntryTimes(
        *document, competition, *store, c.Options,
        [&changes](TAqnObject &entry, const QString &oldTime, const QString &newTime) {
          changes.push_back(QStringLiteral("%1:%2>%3")
                                .arg(entry.GetInt(aqtEID))
                                .arg(oldTime, newTime)
                                .toStdString());
        });
    EXPECT_EQ(summary.Filled, c.Filled) << c.Why;
    EXPECT_EQ(summary.Kept, c.Kept) << c.Why;
    EXPECT_EQ(summary.WithoutTime, c.WithoutTime) << c.Why;
    // One callback per filled entry, and none for kept entries or entries without a best.
    EXPECT_EQ(int(changes.size()), c.Filled) << c.Why;
    const TAqnObject *anna = competition.Members(aqtCLUBS).At(0)->Members(aqtPERSONS).At(0);
    const TAqnMembers entries = anna->Members(aqtENTRIES);
    EXPECT_EQ(entries.At(0)->GetText(aqtTIME), QLatin1String(c.AnnasFreestyle)) << c.Why;
    EXPECT_EQ(entries.At(1)->GetText(aqtTIME), QLatin1String(c.AnnasBreaststroke)) << c.Why;
  }
  EXPECT_EQ(
      FillSummaryText({1, 1, 1}, LanguageOf("uk")),
      QStringLiteral("1 entry times filled from best times, 1 existing kept, 1 without a best "
                     "time"));
  EXPECT_EQ(
      FillSummaryText({1, 1, 1}, LanguageOf("de")),
      QStringLiteral("1 Meldezeiten aus Bestzeiten eingetragen, 1 vorhandene behalten, 1 ohne "
                     "Bestzeit"));
}

TEST_F(TimesStore, TheEntryCheckHoldsEntryTimesAgainstTheBestTimes)
{
  const auto store = StoreWith(AnnasMeet());
  // Anna: 1:04.50 beats her best of 1:04.90; her 50 m breaststroke has no time though she has a
  // best. Lea: 1:08.95 beats her 1:09.00.
  const auto document = Invitation(Entry(1, "E00h01:04.50") + Entry(2), Entry(1, "E00h01:08.95"));
  // Times and dates are written as everywhere else in the program's messages.
  const QString date = DateToText(false, QDate(2026, 10, 10));
  const auto time = [](int minutes, int seconds, int hundredths) {
    return ChronToText(Chron(minutes, seconds, hundredths), true).trimmed();
  };
  struct TCase
  {
    const char *Language;
    QStringList Expected;
  };
  const TCase cases[] = {
      {"uk",
       {QStringLiteral("faster-than-best|SV Neu, Meier Anna, 10: event 1 (100m Freestyle): the "
                       "entry time %1 is faster than the best time %2 (%3, Herbstmeeting).")
            .arg(time(1, 4, 50), time(1, 4, 90), date),
        QStringLiteral("best-time-not-entered|SV Neu, Meier Anna, 10: event 2 (50m Breaststroke) "
                       "has no entry time, but a best time of %1 (%2, Herbstmeeting).")
            .arg(time(0, 35, 80), date),
        QStringLiteral("faster-than-best|SV Neu, Schulz Lea, 11: event 1 (100m Freestyle): the "
                       "entry time %1 is faster than the best time %2 (%3, Herbstmeeting).")
            .arg(time(1, 8, 95), time(1, 9, 0), date)}},
      {"de",
       {QStringLiteral("faster-than-best|SV Neu, Meier Anna, 10: Wettkampf 1 (100m Freistil): die "
                       "Meldezeit %1 ist schneller als die Bestzeit %2 (%3, Herbstmeeting).")
            .arg(time(1, 4, 50), time(1, 4, 90), date),
        QStringLiteral("best-time-not-entered|SV Neu, Meier Anna, 10: Wettkampf 2 (50m Brust) hat "
                       "keine Meldezeit, aber eine Bestzeit von %1 (%2, Herbstmeeting).")
            .arg(time(0, 35, 80), date),
        QStringLiteral("faster-than-best|SV Neu, Schulz Lea, 11: Wettkampf 1 (100m Freistil): die "
                       "Meldezeit %1 ist schneller als die Bestzeit %2 (%3, Herbstmeeting).")
            .arg(time(1, 8, 95), time(1, 9, 0), date)}},
  };
  for (const TCase &c : cases) {
    // Event names inside the messages, such as "100m Freestyle", come from the vocabulary, so it
    // is loaded in the language being checked.
    LoadVocabularyTexts(LanguageOf(c.Language));
    TEntryCheckOptions options;
    options.Today = QDate(2027, 1, 1);
    options.Language = &LanguageOf(c.Language);
    options.Times = store.get();
    QStringList found;
    for (const TEntryProblem &problem :
         CheckEntries(*document, *document->CompetitionAt(0), options)) {
      EXPECT_TRUE(IsEntryTimeProblem(problem.Kind));
      // Each problem is recorded as its kind's name and message, so both are compared in one list.
      found << EntryProblemKindName(problem.Kind) + QLatin1Char('|') + problem.Message;
    }
    EXPECT_EQ(found, c.Expected) << c.Language;
  }
  // This fixture does not reset the vocabulary, so the built-in texts are restored here before the
  // remaining checks.
  ResetVocabularyTexts();

  // Outside the window, or without a store, the best times say nothing.
  TEntryCheckOptions options;
  options.Language = &LanguageOf("uk");
  options.Times = store.get();
  // The only meet was dated before this window's start, so none of its swims count and no problem
  // is reported.
  options.Window = TTimesWindow{QDate(2026, 11, 1), QDate(2027, 5, 9)};
  EXPECT_TRUE(CheckEntries(*document, *document->CompetitionAt(0), options).empty());
  // Without a window, the store set to null also silences every best-time problem.
  options.Window.reset();
  options.Times = nullptr;
  EXPECT_TRUE(CheckEntries(*document, *document->CompetitionAt(0), options).empty());
}

// ---- Generated result files

TEST(MeetGeneratorResults, TheInvitationsPersonsWithResultsInThePast)
{
  TAqnMeetPlan plan{4, 120, 30, 5};
  TAquon invitation(GenerateMeet(plan));
  // The same plan with `Results` set generates a result file for the invitation's persons.
  plan.Results = true;
  TAquon results(GenerateMeet(plan));
  invitation.BuildIndex();
  results.BuildIndex();
  ASSERT_TRUE(results.Errors().isEmpty());
  const TAqnObject *invited = invitation.Root()->Members(aqtCOMPETITIONS).At(0);
  const TAqnObject *swum = results.Root()->Members(aqtCOMPETITIONS).At(0);
  EXPECT_NE(invited->GetText(aqtNAME), swum->GetText(aqtNAME));
  const QDate invitedFirst = invited->Members(aqtPERIODS).At(0)->Child(aqtDATE, false)->AsDate();
  const TTimesWindow window = DefaultTimesWindow(*invited);
  for (TAqnObject *period : swum->Members(aqtPERIODS)) {
    const QDate date = period->Child(aqtDATE, false)->AsDate();
    EXPECT_TRUE(window.Holds(date)) << date.toString().toStdString();
    // Every result period lies inside the invitation's default window and at least 180 days before
    // its first period.
    EXPECT_LE(date, invitedFirst.addDays(-180));
  }
  const auto persons = [](const TAqnObject &competition) {
    QStringList keys;
    for (const TAqnObject *club : competition.Members(aqtCLUBS))
      for (const TAqnObject *person : club->Members(aqtPERSONS))
        keys << club->GetText(aqtCODE) + QLatin1Char('/') + PersonMatchKey(*person);
    return keys;
  };
  EXPECT_EQ(persons(*swum), persons(*invited));

  int resultCount = 0, entries = 0, finals = 0;
  for (const TAqnObject *club : swum->Members(aqtCLUBS))
    for (const TAqnObject *person : club->Members(aqtPERSONS)) {
      // A result file carries results, not entries.
      EXPECT_FALSE(person->HasChild(aqtENTRIES));
      for (const TAqnObject *result : person->Members(aqtRESULTS)) {
        ++resultCount;
        const TAqnObject *event = results.EventById(0, result->GetInt(aqtEID));
        ASSERT_TRUE(event);
        finals += event->GetText(aqtTYPE) == QLatin1String("FIN");
      }
    }
  for (const TAqnObject *club : invited->Members(aqtCLUBS))
    for (const TAqnObject *person : club->Members(aqtPERSONS))
      entries += person->Members(aqtENTRIES).Count();
  // Each entry of the invitation gives one result, and finals add results on top, so the counts
  // match once finals are subtracted.
  EXPECT_EQ(resultCount - finals, entries);
  EXPECT_GT(finals, 0);
}

} // namespace
