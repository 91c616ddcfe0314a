#include "times/timesStore.h"

#include "format/aqnMeetFile.h"
#include "format/aqnTreeDisposal.h"
#include "format/aquon.h"
#include "format/athleteImport.h"
#include "format/entryRules.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkSettings.h"

#include <QAtomicInteger>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <cstring>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

// The language lines (section E).
enum TTimesText : int
{
  txImportSummary = 117, // fields: the counts, what was skipped
  txFillSummary = 118,
  txCourseNames = 119,  // fields: long, short, yards
  txStoreProblem = 120, // fields: cannot be opened, not ours, newer schema
  txImportProblem = 121 // fields: read errors, no results, not written
};

// Marks a database as the program's times store (PRAGMA application_id): "QTIM".
constexpr int ApplicationId = 0x5154494D;
// How long a write waits for another copy of the program that is importing.
constexpr int BusyTimeoutMs = 60000;
// How often an import reports its progress, in results.
constexpr int ProgressStep = 500;

QString Num(qint64 value)
{
  return QString::number(value);
}

// Dates are stored as yyyymmdd numbers (0 when unknown), which order as dates do.
int DateNumber(const QDate &date)
{
  return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

QDate DateOfNumber(int number)
{
  return number > 0 ? QDate(number / 10000, number / 100 % 100, number % 100) : QDate();
}

// The earliest period date of a competition; invalid when no period has one.
QDate FirstPeriodDate(const TAqnAbstractObject &competition)
{
  QDate first;
  for (const TAqnObject *period : competition.Members(aqtPERIODS))
    if (const QDate date = period->GetDate(aqtDATE);
        date.isValid() && (!first.isValid() || date < first))
      first = date;
  return first;
}

QString Hex(const QByteArray &bytes)
{
  return QString::fromLatin1(bytes.toHex());
}

// Who swam, as a result file or the meet names the swimmer.
struct TAthleteFacts
{
  QString Surname;
  QString FirstName;
  int BirthYear = 0;
  QString Gender;
  TClubKey Club;
  QString Licence;

  QString Key() const { return PersonMatchKey(Surname, FirstName, BirthYear); }
};

TAthleteFacts AthleteFactsOf(const TAqnAbstractObject &person, const TAqnAbstractObject &club)
{
  return {person.GetText(aqtNAME).trimmed(),
          person.GetText(aqtFNAME).trimmed(),
          PersonBirthYear(person),
          person.GetText(aqtSEX).trimmed(),
          ClubKeyOf(club),
          person.GetText(aqtLICENSE).trimmed()};
}

// FNV-1a over the text's UTF-16 units: the same in every run and every copy of the program,
// unlike qHash.
qint64 StableHash(const QString &text)
{
  std::uint64_t hash = 14695981039346656037ull;
  for (const QChar c : text) {
    hash = (hash ^ c.unicode()) * 1099511628211ull;
  }
  return qint64(hash);
}

// An athlete of the store, as far as matching needs it.
struct TKnownAthlete
{
  qint64 Id = 0;
  TClubKey Club;
  QString Licence;
};

// The base data's rule (same surname, first name and year of birth, asked by the caller
// through the match key, in the same club); a licence known on both sides decides alone, so a
// swimmer who changed clubs keeps the times, and two namesakes with different licences stay
// apart.
bool IsSameAthlete(const TKnownAthlete &known, const TAthleteFacts &athlete)
{
  if (!known.Licence.isEmpty() && !athlete.Licence.isEmpty())
    return known.Licence.compare(athlete.Licence, Qt::CaseInsensitive) == 0;
  const TClubMatch club = MatchClub(known.Club, athlete.Club);
  // Two clubs that both carry a code are one club only by that code: namesakes of two towns'
  // clubs of the same name stay apart. The name serves where a side has no code.
  if (!known.Club.Code.isEmpty() && !athlete.Club.Code.isEmpty())
    return club == TClubMatch::ByCode;
  return club != TClubMatch::None;
}

// One swim read from a result file.
struct TSwim
{
  int Person = 0; // index into the file's athletes
  int Stroke = -1;
  int Distance = 0;
  TCourse Course = TCourse::Long;
  TChron Time = 0;
  int Date = 0;
  int Round = 0; // TAqnEventStage of the event's TYPE; 0 for a code the format does not know
  int Meet = 0;  // index into the file's meets
};

struct TMeetName
{
  QString Name;
  QString Place;
};

// What a result file holds, read before the database is touched.
struct TResultFile
{
  std::vector<TAthleteFacts> Athletes;
  std::vector<TMeetName> Meets;
  std::vector<TSwim> Swims;
  int SkippedRelays = 0;
  int SkippedWithoutEvent = 0;
  int Results = 0; // every RESULT of a person or relay
};

// The round of a swim as stored: the stage of the event's TYPE (a timed final when empty).
int RoundOf(const QString &type)
{
  const std::optional<TAqnEventStage> stage = EventStageByCode(type.trimmed());
  return stage ? int(*stage) : 0;
}

// The PERIOD that holds an event (EVENTS is the event's parent, the PERIOD that of EVENTS).
const TAqnAbstractObject *PeriodOf(const TAqnAbstractObject &event)
{
  const TAqnAbstractObject *events = event.Parent();
  return events ? events->Parent() : nullptr;
}

int ResultCount(const TAqnAbstractObject &holder)
{
  return holder.Members(aqtRESULTS).Count();
}

void ReadCompetitionResults(TAquon &document, int index, const TAqnObject &competition,
                            TResultFile &file)
{
  const std::optional<TCourse> course = CourseOf(competition);
  const int firstDate = DateNumber(FirstPeriodDate(competition));
  const int meet = int(file.Meets.size());
  file.Meets.push_back(
      {competition.GetText(aqtNAME).trimmed(), competition.GetText(aqtPLACE).trimmed()});
  // What a result's event says, read once per event: a meet has few events and many results.
  struct TEventFacts
  {
    bool Relay = false;
    std::optional<TSwimEvent> Swim;
    int Date = 0;
    int Round = 0;
  };
  std::unordered_map<const TAqnObject *, TEventFacts> events;
  const auto factsOf = [&](const TAqnObject &event) -> const TEventFacts & {
    const auto [at, added] = events.try_emplace(&event);
    if (added) {
      TEventFacts &facts = at->second;
      facts.Relay = event.GetInt(aqtDISCNT) > 1;
      facts.Swim = SwimEventOf(event);
      const TAqnAbstractObject *period = PeriodOf(event);
      const int date = period ? DateNumber(period->GetDate(aqtDATE)) : 0;
      facts.Date = date > 0 ? date : firstDate;
      facts.Round = RoundOf(event.GetText(aqtTYPE));
    }
    return at->second;
  };
  for (const TAqnObject *club : competition.Members(aqtCLUBS)) {
    for (const TAqnObject *relay : club->Members(aqtRELAYS)) {
      const int results = ResultCount(*relay);
      file.Results += results;
      file.SkippedRelays += results;
    }
    for (const TAqnObject *person : club->Members(aqtPERSONS)) {
      int athlete = -1;
      // Results of a person without a name belong to nobody the store could find again, and
      // would merge every nameless swimmer of the club into one.
      const bool named = !person->GetText(aqtNAME).trimmed().isEmpty() ||
                         !person->GetText(aqtFNAME).trimmed().isEmpty();
      for (const TAqnObject *result : person->Members(aqtRESULTS)) {
        ++file.Results;
        const TAqnObject *event = document.EventById(index, result->GetInt(aqtEID));
        const TEventFacts *facts = event ? &factsOf(*event) : nullptr;
        if (facts && facts->Relay) {
          ++file.SkippedRelays;
          continue;
        }
        if (!facts || !facts->Swim || !course) {
          ++file.SkippedWithoutEvent;
          continue;
        }
        TAqnAbstractElement *timeChild = result->FindChild(aqtTIME);
        const TAqnDataElement *timeElement = timeChild ? timeChild->AsData() : nullptr;
        const TChron time = timeElement ? timeElement->GetTime(aqpAny) : 0;
        if (IsNoTime(time) || !named)
          continue; // not started, disqualified, no time written, or nobody's
        if (athlete < 0) {
          athlete = int(file.Athletes.size());
          file.Athletes.push_back(AthleteFactsOf(*person, *club));
        }
        file.Swims.push_back({athlete, facts->Swim->Stroke, facts->Swim->Distance, *course, time,
                              facts->Date, facts->Round, meet});
      }
    }
  }
}

QString StoreText(int field)
{
  return GetLanguage().GetText('E', txStoreProblem, field);
}

} // namespace

// ---- Courses and windows

QString CourseName(TCourse course)
{
  const int field = int(course) + 1;
  const QString name = GetLanguage().GetText('E', txCourseNames, field);
  if (!name.isEmpty())
    return name;
  switch (course) {
  case TCourse::Long:
    return QStringLiteral("50 m");
  case TCourse::Short:
    return QStringLiteral("25 m");
  case TCourse::Yards:
    return QStringLiteral("yards");
  }
  return {};
}

std::optional<TCourse> CourseOf(const TAqnAbstractObject &competition)
{
  const QString measure = competition.GetText(aqtPM).trimmed();
  if (!measure.isEmpty() &&
      measure.compare(QLatin1String(AqnCodes::DefaultPoolMeasure), Qt::CaseInsensitive) != 0) {
    if (measure.startsWith(QLatin1Char('y'), Qt::CaseInsensitive))
      return TCourse::Yards;
    return std::nullopt;
  }
  // An empty PL is an absent one: a save drops it, and the next load gives the default.
  const int length = competition.GetText(aqtPL).trimmed().isEmpty() ? AqnCodes::DefaultPoolLength
                                                                    : competition.GetInt(aqtPL);
  if (length == 50)
    return TCourse::Long;
  if (length == 25)
    return TCourse::Short;
  return std::nullopt;
}

bool TTimesWindow::Holds(const QDate &date) const
{
  if (Since.isValid() && (!date.isValid() || date < Since))
    return false;
  if (Until.isValid() && (!date.isValid() || date > Until))
    return false;
  return true;
}

static_assert(Settings::Times::WindowMonths.Default == DefaultWindowMonths);

int TimesWindowMonths()
{
  const int months = ReadSetting(SettingsFile(), Settings::Times::WindowMonths);
  return months > 0 && months <= 1200 ? months : DefaultWindowMonths;
}

TTimesWindow DefaultTimesWindow(const TAqnAbstractObject &competition)
{
  QDate first = FirstPeriodDate(competition);
  if (!first.isValid())
    first = QDate::currentDate().addDays(1);
  return {first.addMonths(-TimesWindowMonths()), first.addDays(-1)};
}

int CompetitionPersonCount(const TAqnAbstractObject &competition)
{
  int count = 0;
  for (const TAqnObject *club : competition.Members(aqtCLUBS))
    count += club->Members(aqtPERSONS).Count();
  return count;
}

std::optional<TSwimEvent> SwimEventOf(const TAqnAbstractObject &event)
{
  if (event.GetInt(aqtDISCNT) > 1)
    return std::nullopt;
  const int stroke = StrokeIndex(event.GetText(aqtSTR).trimmed());
  const int distance = event.GetInt(aqtDIS);
  if (stroke < 0 || distance <= 0)
    return std::nullopt;
  return TSwimEvent{stroke, distance};
}

// ---- Texts

QString ResultsImportSummary(const TResultsImport &summary)
{
  return ResultsImportSummary(summary, GetLanguage());
}

QString ResultsImportSummary(const TResultsImport &summary, const TLanguage &language)
{
  QString text =
      FillText(language.GetText('E', txImportSummary, 1),
               {Num(summary.Times), Num(summary.Swimmers), Num(summary.Files), Num(summary.New)});
  if (summary.SkippedRelays > 0 || summary.SkippedWithoutEvent > 0)
    text += QStringLiteral("; ") +
            FillText(language.GetText('E', txImportSummary, 2),
                     {Num(summary.SkippedRelays), Num(summary.SkippedWithoutEvent)});
  return text;
}

QString FillSummaryText(const TFillSummary &summary)
{
  return FillSummaryText(summary, GetLanguage());
}

QString FillSummaryText(const TFillSummary &summary, const TLanguage &language)
{
  return FillText(language.GetText('E', txFillSummary),
                  {Num(summary.Filled), Num(summary.Kept), Num(summary.WithoutTime)});
}

// ---- The database

namespace {

// SQLite's reason in words a user understands where it is about the disk ("disk I/O error"
// alone says nothing), with the system's own reason where SQLite kept it.
QString SqliteProblemInWords(int primaryCode, const QString &sqliteText, int systemError)
{
  QString words;
  switch (primaryCode) {
  case SQLITE_IOERR:
    words = QStringLiteral("the disk could not be read or written (it may be full, removed or "
                           "failing)");
    break;
  case SQLITE_FULL:
    words = QStringLiteral("the disk is full");
    break;
  case SQLITE_CANTOPEN:
    words = QStringLiteral("the file or its folder cannot be opened");
    break;
  case SQLITE_READONLY:
  case SQLITE_PERM:
    words = QStringLiteral("the file or its folder may not be written");
    break;
  default:
    return sqliteText;
  }
  if (systemError != 0)
    words += QStringLiteral(": ") + QString::fromLocal8Bit(std::strerror(systemError));
  return words + QStringLiteral(" (") + sqliteText + QLatin1Char(')');
}

// One prepared statement of SQLite's own interface. The import and the walks over a whole
// meet run tens of thousands of statements; Qt SQL's binding costs more per value than SQLite
// needs for the whole statement, so these run on the connection's native handle.
class TStatement
{
public:
  TStatement(sqlite3 *db, const char *sql) : FDb(db)
  {
    if (sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &FStatement, nullptr) !=
        SQLITE_OK)
      throw EGvkFileError(Problem());
  }
  ~TStatement() { sqlite3_finalize(FStatement); }
  TStatement(const TStatement &) = delete;
  TStatement &operator=(const TStatement &) = delete;

  // Ready for new values; a statement still reading lets go of its rows.
  TStatement &Start()
  {
    sqlite3_reset(FStatement);
    sqlite3_clear_bindings(FStatement); // no binding outlives the texts it points to
    FNext = 1;
    FTexts.clear();
    return *this;
  }
  TStatement &operator<<(qint64 value)
  {
    Check(sqlite3_bind_int64(FStatement, FNext++, value));
    return *this;
  }
  TStatement &operator<<(int value) { return *this << qint64(value); }
  // None binds NULL, which equals nothing.
  TStatement &operator<<(std::optional<qint64> value)
  {
    if (value)
      return *this << *value;
    Check(sqlite3_bind_null(FStatement, FNext++));
    return *this;
  }
  // Texts travel as UTF-8, the database's own encoding, which spares SQLite a conversion.
  // The statement keeps the bound bytes until it starts again, so SQLite need not copy them.
  TStatement &operator<<(const QString &text)
  {
    const QByteArray &utf8 = FTexts.emplace_back(text.toUtf8());
    Check(
        sqlite3_bind_text(FStatement, FNext++, utf8.constData(), int(utf8.size()), SQLITE_STATIC));
    return *this;
  }
  // True while there is a row to read.
  bool Step()
  {
    const int result = sqlite3_step(FStatement);
    if (result == SQLITE_ROW)
      return true;
    if (result != SQLITE_DONE) {
      const QString problem = Problem();
      sqlite3_reset(FStatement);
      throw EGvkFileError(problem);
    }
    return false;
  }
  // Runs a statement that reads nothing; true when it changed a row.
  bool Run()
  {
    Step();
    return sqlite3_changes(FDb) > 0;
  }
  qint64 Int(int column) const { return sqlite3_column_int64(FStatement, column); }
  QString Text(int column) const
  {
    const unsigned char *text = sqlite3_column_text(FStatement, column);
    const int bytes = sqlite3_column_bytes(FStatement, column);
    return text ? QString::fromUtf8(reinterpret_cast<const char *>(text), bytes) : QString();
  }
  void Finish() { sqlite3_reset(FStatement); }

private:
  void Check(int result)
  {
    if (result != SQLITE_OK)
      throw EGvkFileError(Problem());
  }
  QString Problem() const
  {
    return SqliteProblemInWords(sqlite3_errcode(FDb) & 0xff, QString::fromUtf8(sqlite3_errmsg(FDb)),
                                sqlite3_system_errno(FDb));
  }

  sqlite3 *FDb;
  sqlite3_stmt *FStatement = nullptr;
  int FNext = 1;
  std::deque<QByteArray> FTexts; // the bound texts; a deque keeps them in place as it grows
};

} // namespace

// Another connection holds a lock that SQLite did not wait for.
class EStoreBusy : public EGvkFileError
{
public:
  using EGvkFileError::EGvkFileError;
};

// One connection of Qt SQL to the file, with the statements the store repeats.
class TTimesDatabase
{
public:
  explicit TTimesDatabase(const QString &fileName)
      : FName(QStringLiteral("quillet-times-%1").arg(NextConnection()))
  {
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
    if (!FDb.isValid()) {
      FError = FillText(StoreText(1), {QDir::toNativeSeparators(fileName),
                                       QStringLiteral("the SQLite driver of Qt SQL is missing "
                                                      "(package libqt6sql6-sqlite)")});
      return;
    }
    FDb.setDatabaseName(fileName);
    FDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    Open(fileName);
  }

  ~TTimesDatabase()
  {
    FStatements.clear(); // SQLite closes no connection that still has statements
    if (FDb.isValid())
      FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
  }

  bool IsOpen() const { return FError.isEmpty(); }
  const QString &Error() const { return FError; }

  // A statement prepared once per connection, ready for its values.
  TStatement &Statement(const char *sql)
  {
    auto found = FStatements.find(sql);
    if (found == FStatements.end())
      found = FStatements.emplace(sql, std::make_unique<TStatement>(FHandle, sql)).first;
    return found->second->Start();
  }

  void Exec(const QString &sql)
  {
    QSqlQuery query(FDb);
    if (!query.exec(sql))
      Throw(query.lastError());
  }

  // Takes the write lock at once (waiting for another copy that holds it), so that a
  // transaction never has to upgrade a read lock, which SQLite would refuse while another
  // copy writes.
  void Begin() { Exec(QStringLiteral("BEGIN IMMEDIATE")); }
  void Commit()
  {
    FinishStatements();
    Exec(QStringLiteral("COMMIT"));
  }
  void Rollback()
  {
    FinishStatements();
    QSqlQuery query(FDb);
    query.exec(QStringLiteral("ROLLBACK"));
  }

  // SQLite refuses to commit, and to drop a table, while a statement is still reading.
  void FinishStatements()
  {
    for (auto &[sql, statement] : FStatements)
      statement->Finish();
  }

  QVariant Scalar(const QString &sql)
  {
    QSqlQuery query(FDb);
    if (!query.exec(sql))
      Throw(query.lastError());
    return query.next() ? query.value(0) : QVariant();
  }

  // ---- Writing swims (the import and the migration share it)

  qint64 SourceId(const QString &digest, const QString &fileName, const QString &imported)
  {
    (Statement("INSERT OR IGNORE INTO sources(digest, file_name, imported) VALUES(?, ?, ?)")
     << digest << fileName << imported)
        .Run();
    TStatement &select = Statement("SELECT id FROM sources WHERE digest = ?") << digest;
    const qint64 id = select.Step() ? select.Int(0) : 0;
    select.Finish();
    return id;
  }

  qint64 MeetId(const TMeetName &meet)
  {
    (Statement("INSERT OR IGNORE INTO meets(name, place) VALUES(?, ?)") << meet.Name << meet.Place)
        .Run();
    TStatement &select = Statement("SELECT id FROM meets WHERE name = ? AND place = ?")
                         << meet.Name << meet.Place;
    const qint64 id = select.Step() ? select.Int(0) : 0;
    select.Finish();
    return id;
  }

  // The store's athletes with the person key (surname, first name, year of birth), found
  // through the key's hash, a small integer index.
  std::vector<TKnownAthlete> Candidates(const QString &key)
  {
    TStatement &select = Statement("SELECT id, club_code, club_nation, club_name, licence, "
                                   "match_key FROM athletes WHERE person_hash = ?")
                         << StableHash(key);
    std::vector<TKnownAthlete> found;
    while (select.Step())
      if (select.Text(5) == key)
        found.push_back(KnownAthlete(select));
    return found;
  }

  // ---- The athletes of an import, kept in memory from file to file while no other copy of
  // the program writes: most of an import's work would otherwise be finding them.

  // Called in the write transaction, before the first AthleteId.
  void PrepareAthleteCache()
  {
    TStatement &version = Statement("PRAGMA data_version");
    const qint64 now = version.Step() ? version.Int(0) : -1;
    version.Finish();
    if (FAthleteCache && now == FCacheVersion)
      return;
    FAthleteCache.emplace();
    FCacheVersion = now;
    TStatement &all =
        Statement("SELECT id, club_code, club_nation, club_name, licence, match_key FROM athletes");
    while (all.Step())
      (*FAthleteCache)[all.Text(5)].push_back(KnownAthlete(all));
  }
  // After a rollback the cache may hold athletes that are not in the store.
  void DropAthleteCache() { FAthleteCache.reset(); }

  // Columns: id, club code, club nation, club name, licence.
  static TKnownAthlete KnownAthlete(const TStatement &row, int first = 0)
  {
    return {row.Int(first),
            {row.Text(first + 1), row.Text(first + 2), row.Text(first + 3)},
            row.Text(first + 4)};
  }

  // The athlete the facts name, added when the store has none.
  qint64 AthleteId(const TAthleteFacts &athlete)
  {
    const QString key = athlete.Key();
    std::vector<TKnownAthlete> uncached;
    std::vector<TKnownAthlete> &candidates =
        FAthleteCache ? (*FAthleteCache)[key] : (uncached = Candidates(key));
    for (TKnownAthlete &known : candidates)
      if (IsSameAthlete(known, athlete)) {
        if (known.Licence.isEmpty() && !athlete.Licence.isEmpty()) {
          (Statement("UPDATE athletes SET licence = ? WHERE id = ?") << athlete.Licence << known.Id)
              .Run();
          known.Licence = athlete.Licence;
        }
        return known.Id;
      }
    (Statement("INSERT INTO athletes(match_key, person_hash, surname, first_name, yob, gender, "
               "club_code, club_nation, club_name, licence) "
               "VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?, ?)")
     << key << StableHash(key) << athlete.Surname << athlete.FirstName << athlete.BirthYear
     << athlete.Gender << athlete.Club.Code << athlete.Club.Nation << athlete.Club.Name
     << athlete.Licence)
        .Run();
    const qint64 id = sqlite3_last_insert_rowid(FHandle);
    candidates.push_back({id, athlete.Club, athlete.Licence});
    return id;
  }

  // True when the swim was new.
  bool AddSwim(qint64 athlete, const TSwim &swim, qint64 meet, qint64 source)
  {
    return (Statement("INSERT OR IGNORE INTO swims(athlete, stroke, distance, course, time, date, "
                      "meet, round, source) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)")
            << athlete << swim.Stroke << swim.Distance << int(swim.Course) << swim.Time << swim.Date
            << meet << swim.Round << source)
        .Run();
  }

  [[noreturn]] static void Throw(const QSqlError &error)
  {
    const int code = error.nativeErrorCode().toInt() & 0xff; // the primary result code
    if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
      throw EStoreBusy(SqlProblem(error));
    throw EGvkFileError(SqlProblem(error));
  }

  // SQLite's own words ("file is not a database", "database is locked"), else Qt's.
  static QString SqlProblem(const QSqlError &error)
  {
    for (const QString &text : {error.databaseText(), error.driverText()})
      if (!text.trimmed().isEmpty())
        return SqliteProblemInWords(error.nativeErrorCode().toInt() & 0xff, text.trimmed(), 0);
    return QStringLiteral("unknown database error");
  }

private:
  static int NextConnection()
  {
    static QAtomicInteger<int> counter;
    return counter.fetchAndAddRelaxed(1) + 1;
  }

  void Open(const QString &fileName);
  // Checks that the database is ours (FError says why not) and creates or migrates its schema.
  void PrepareSchema(const QString &shown);
  void CreateSchema();
  void MigrateFromVersion1();

  QString FName;
  QSqlDatabase FDb;
  sqlite3 *FHandle = nullptr; // FDb's connection
  QString FError;
  std::optional<QHash<QString, std::vector<TKnownAthlete>>> FAthleteCache; // by person key
  qint64 FCacheVersion = -1; // PRAGMA data_version when the cache was read
  // By the text of the statement, which is always a literal.
  std::map<const char *, std::unique_ptr<TStatement>> FStatements;
};

namespace {

// The first schema: one row per swim with the athlete and the meet written out.
// Kept here only to be read by the migration.
// Version 2: athletes and meets once each, swims as small rows clustered by athlete, stroke,
// distance, course and time, so that a best time is the first row of a short range; a swim
// read again (the same file, or the same results in another file) is the same row.
const char *const SchemaVersion2[] = {
    "CREATE TABLE sources(id INTEGER PRIMARY KEY, digest TEXT NOT NULL UNIQUE, "
    "file_name TEXT NOT NULL, imported TEXT NOT NULL)",
    "CREATE TABLE meets(id INTEGER PRIMARY KEY, name TEXT NOT NULL, place TEXT NOT NULL, "
    "UNIQUE(name, place))",
    // match_key: PersonMatchKey of the athlete; person_hash: its StableHash, indexed.
    "CREATE TABLE athletes(id INTEGER PRIMARY KEY, match_key TEXT NOT NULL, "
    "person_hash INTEGER NOT NULL, surname TEXT NOT NULL, first_name TEXT NOT NULL, "
    "yob INTEGER NOT NULL, gender TEXT NOT NULL, club_code TEXT NOT NULL, "
    "club_nation TEXT NOT NULL, club_name TEXT NOT NULL, licence TEXT NOT NULL)",
    "CREATE INDEX athletes_by_person ON athletes(person_hash)",
    "CREATE TABLE swims(athlete INTEGER NOT NULL, stroke INTEGER NOT NULL, "
    "distance INTEGER NOT NULL, course INTEGER NOT NULL, time INTEGER NOT NULL, "
    "date INTEGER NOT NULL, meet INTEGER NOT NULL, round INTEGER NOT NULL, "
    "source INTEGER NOT NULL, "
    "PRIMARY KEY(athlete, stroke, distance, course, time, date, meet, round)) WITHOUT ROWID",
};

} // namespace

void TTimesDatabase::Open(const QString &fileName)
{
  const QString shown = QDir::toNativeSeparators(fileName);
  const QFileInfo info(fileName);
  if (info.exists() && !info.isFile()) {
    FError = FillText(StoreText(1), {shown, QStringLiteral("it is not a file")});
    return;
  }
  QDir().mkpath(info.absolutePath());
  if (!FDb.open()) {
    FError = FillText(StoreText(1), {shown, SqlProblem(FDb.lastError())});
    return;
  }
  const QVariant handle = FDb.driver()->handle();
  if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0 ||
      !(FHandle = *static_cast<sqlite3 *const *>(handle.constData()))) {
    FError = FillText(StoreText(1), {shown, QStringLiteral("no SQLite connection")});
    return;
  }
  // Another copy of the program that opens the same new store at this moment holds locks that
  // SQLite does not wait for (changing the journal mode, say): try again for a while.
  QElapsedTimer waited;
  waited.start();
  for (;;) {
    try {
      PrepareSchema(shown);
      return;
    } catch (const EStoreBusy &error) {
      if (waited.elapsed() >= BusyTimeoutMs) {
        FError = FillText(StoreText(1), {shown, error.Message()});
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    } catch (const EGvkError &error) {
      FError = FillText(StoreText(1), {shown, error.Message()});
      return;
    }
  }
}

void TTimesDatabase::PrepareSchema(const QString &shown)
{
  // Read only, before anything is written: a database of another program stays untouched.
  // One statement, so that both come from the same state of a store another copy creates.
  QSqlQuery header(FDb);
  if (!header.exec(QStringLiteral("SELECT (SELECT application_id FROM pragma_application_id), "
                                  "(SELECT count(*) FROM sqlite_master WHERE type = 'table'), "
                                  "(SELECT user_version FROM pragma_user_version)")) ||
      !header.next())
    Throw(header.lastError());
  const int applicationId = header.value(0).toInt();
  const int tables = header.value(1).toInt();
  const int storedVersion = header.value(2).toInt();
  header.finish();
  if (applicationId != ApplicationId && (applicationId != 0 || tables > 0)) {
    FError = FillText(StoreText(2), {shown});
    return;
  }
  // A newer program's store is left exactly as it is, its journal mode too.
  if (applicationId == ApplicationId && storedVersion > TTimesStore::SchemaVersion) {
    FError = FillText(StoreText(3), {shown, Num(storedVersion)});
    return;
  }
  Exec(QStringLiteral("PRAGMA journal_mode = WAL"));
  // In WAL mode a commit is safe against a crash of the program without a sync of its own.
  Exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
  // An import touches pages all over the athletes' index; a large store's index stays in
  // memory instead of being read again for every file (64 MB at most).
  Exec(QStringLiteral("PRAGMA cache_size = -65536"));
  // Pages that file after file changes (the athletes' index) are copied into the database once
  // per 16 MB of log rather than once per 4 MB.
  Exec(QStringLiteral("PRAGMA wal_autocheckpoint = 4000"));
  // A store that is up to date needs no write lock to be opened: a copy that imports
  // meanwhile does not keep this one waiting.
  if (applicationId == ApplicationId && storedVersion == TTimesStore::SchemaVersion)
    return;
  Begin();
  try {
    // Asked again under the lock: another copy may have created the store meanwhile.
    const int version = Scalar(QStringLiteral("PRAGMA user_version")).toInt();
    if (Scalar(QStringLiteral("PRAGMA application_id")).toInt() != ApplicationId)
      CreateSchema();
    else if (version == 1)
      MigrateFromVersion1();
    else if (version > TTimesStore::SchemaVersion) {
      Rollback();
      FError = FillText(StoreText(3), {shown, Num(version)});
      return;
    }
    Commit();
  } catch (...) {
    Rollback();
    throw;
  }
}

void TTimesDatabase::CreateSchema()
{
  for (const char *statement : SchemaVersion2)
    Exec(QString::fromLatin1(statement));
  Exec(QStringLiteral("PRAGMA application_id = %1").arg(ApplicationId));
  Exec(QStringLiteral("PRAGMA user_version = %1").arg(TTimesStore::SchemaVersion));
}

// Version 1 kept each swim with its athlete, meet and source written out in one table. Each
// row goes through the current import path, so its athlete is matched as an import would.
void TTimesDatabase::MigrateFromVersion1()
{
  Exec(QStringLiteral("ALTER TABLE swims RENAME TO swims_v1"));
  Exec(QStringLiteral("ALTER TABLE sources RENAME TO sources_v1"));
  CreateSchema();
  // The statements on the old tables are gone before the tables are dropped.
  QHash<QString, qint64> sources;
  {
    TStatement oldSources(FHandle, "SELECT digest, file_name, imported FROM sources_v1");
    while (oldSources.Step())
      sources.insert(oldSources.Text(0),
                     SourceId(oldSources.Text(0), oldSources.Text(1), oldSources.Text(2)));
    TStatement old(
        FHandle,
        "SELECT surname, first_name, yob, gender, club_code, club_nation, club_name, licence, "
        "stroke, distance, course, time, date, meet, place, round, source FROM swims_v1");
    QHash<QString, qint64> athletes; // by every field of the athlete
    while (old.Step()) {
      const TAthleteFacts athlete{old.Text(0),
                                  old.Text(1),
                                  int(old.Int(2)),
                                  old.Text(3),
                                  {old.Text(4), old.Text(5), old.Text(6)},
                                  old.Text(7)};
      QString athleteKey;
      for (int i = 0; i < 8; ++i)
        athleteKey += old.Text(i) + QChar(0x1F);
      auto known = athletes.find(athleteKey);
      if (known == athletes.end())
        known = athletes.insert(athleteKey, AthleteId(athlete));
      const qint64 course = old.Int(10);
      TSwim swim;
      swim.Stroke = int(old.Int(8));
      swim.Distance = int(old.Int(9));
      swim.Course = course >= 0 && course <= int(TCourse::Yards) ? TCourse(course) : TCourse::Long;
      swim.Time = TChron(old.Int(11));
      swim.Date = DateNumber(QDate::fromString(old.Text(12), Qt::ISODate));
      swim.Round = RoundOf(old.Text(15));
      const QString digest = old.Text(16);
      const qint64 source =
          sources.contains(digest) ? sources.value(digest) : SourceId(digest, QString(), QString());
      AddSwim(*known, swim, MeetId({old.Text(13), old.Text(14)}), source);
    }
  }
  FinishStatements();
  Exec(QStringLiteral("DROP TABLE swims_v1"));
  Exec(QStringLiteral("DROP TABLE sources_v1"));
}

// ---- The store

QString TTimesStore::DefaultFileName()
{
  return WritableFilePath(QStringLiteral("times.sqlite"), TUserFolder::Data);
}

TTimesStore::TTimesStore(const QString &fileName)
    : FDatabase(std::make_unique<TTimesDatabase>(fileName)),
      FDisposal(std::make_unique<TAqnTreeDisposal>()), FFileName(fileName)
{
}

TTimesStore::~TTimesStore() = default;

bool TTimesStore::IsOpen() const
{
  return FDatabase->IsOpen();
}

QString TTimesStore::ErrorText() const
{
  return FDatabase->Error();
}

qint64 TTimesStore::SwimCount() const
{
  if (!IsOpen())
    return -1;
  return FDatabase->Scalar(QStringLiteral("SELECT count(*) FROM swims")).toLongLong();
}

namespace {

// A result file as read, before anything is written: reading touches neither the store nor the
// settings, so the next file can be read on another thread while this one is written.
struct TReadResults
{
  QString FileName;
  QByteArray Digest;
  TResultFile Content;
  int ErrorField = 0; // of txImportProblem; 0 when the file was read
  QString Reason;
  bool Cancelled = false;
  std::unique_ptr<TAqnObject> Tree; // the document's tree, to be freed
};

TReadResults ReadResults(const QString &fileName, const TAqnReadLimits &limits,
                         const TImportProgress &progress)
{
  TReadResults read;
  read.FileName = fileName;
  const auto fail = [&read](int field, const QString &reason) {
    read.ErrorField = field;
    read.Reason = reason;
    return std::move(read);
  };
  if (!MeetFileFormat(fileName))
    return fail(1, MeetFileNameProblem(fileName));
  read.Digest = FileSha256(fileName);
  TAquon document;
  OpenMeetFileWithLimits(document, fileName, limits, [&](int line) {
    if (progress && !read.Cancelled && !progress(line, 0))
      read.Cancelled = true;
  });
  if (read.Cancelled)
    return read;
  if (!document.Errors().isEmpty() || !document.Root())
    return fail(1, document.Errors().isEmpty() ? QStringLiteral("no Aquon file")
                                               : document.Errors().first());
  if (read.Digest.isEmpty())
    return fail(1, QStringLiteral("the file cannot be read"));
  int index = 0;
  if (document.HasCompetitions())
    for (const TAqnObject *competition : document.Root()->Members(aqtCOMPETITIONS))
      ReadCompetitionResults(document, index++, *competition, read.Content);
  read.Tree = document.TakeRoot();
  if (read.Content.Results == 0)
    return fail(2, {});
  return read;
}

void AddImportProblem(TResultsImport &summary, const QString &fileName, int field,
                      const QString &reason)
{
  summary.Errors.append(FillText(GetLanguage().GetText('E', txImportProblem, field),
                                 {QDir::toNativeSeparators(fileName), reason}));
}

enum class TWritten
{
  Yes,
  Failed,   // a line in the summary's errors
  Cancelled // by progress
};

// Writes what was read in one transaction; when the store fails or progress cancels, the
// file is rolled back.
TWritten WriteResults(TTimesDatabase &db, const TReadResults &read, TResultsImport &summary,
                      const TImportProgress &progress)
{
  const TResultFile &file = read.Content;
  const qint64 total = qint64(file.Swims.size());
  if (progress && !progress(0, total))
    return TWritten::Cancelled;
  int added = 0;
  QSet<qint64> swimmers;
  try {
    db.Begin();
    try {
      db.PrepareAthleteCache();
      const qint64 source =
          db.SourceId(Hex(read.Digest), QFileInfo(read.FileName).absoluteFilePath(),
                      QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
      std::vector<qint64> meets;
      for (const TMeetName &meet : file.Meets)
        meets.push_back(db.MeetId(meet));
      std::vector<qint64> athletes(file.Athletes.size(), 0);
      for (qint64 done = 0; done < total; ++done) {
        const TSwim &swim = file.Swims[std::size_t(done)];
        qint64 &athlete = athletes[std::size_t(swim.Person)];
        if (athlete == 0)
          athlete = db.AthleteId(file.Athletes[std::size_t(swim.Person)]);
        swimmers.insert(athlete);
        if (db.AddSwim(athlete, swim, meets[std::size_t(swim.Meet)], source))
          ++added;
        if (progress && done % ProgressStep == ProgressStep - 1 && !progress(done + 1, total)) {
          db.Rollback();
          db.DropAthleteCache();
          return TWritten::Cancelled;
        }
      }
      db.Commit();
    } catch (...) {
      db.Rollback();
      db.DropAthleteCache();
      throw;
    }
  } catch (const EGvkError &error) {
    AddImportProblem(summary, read.FileName, 3, error.Message());
    return TWritten::Failed;
  }
  if (progress)
    progress(total, total);
  ++summary.Files;
  summary.Times += int(total);
  summary.New += added;
  summary.SkippedRelays += file.SkippedRelays;
  summary.SkippedWithoutEvent += file.SkippedWithoutEvent;
  summary.AthleteIds.unite(swimmers);
  summary.Swimmers = int(summary.AthleteIds.size());
  return TWritten::Yes;
}

} // namespace

bool TTimesStore::ImportResultFile(const QString &fileName, TResultsImport &summary,
                                   const TImportProgress &progress)
{
  if (!IsOpen()) {
    AddImportProblem(summary, fileName, 3, ErrorText());
    return false;
  }
  TReadResults read = ReadResults(fileName, ReadLimitsFromSettings(), progress);
  FDisposal->Dispose(std::move(read.Tree)); // freed beside the writing
  if (read.Cancelled)
    return false;
  if (read.ErrorField != 0) {
    AddImportProblem(summary, fileName, read.ErrorField, read.Reason);
    return false;
  }
  return WriteResults(*FDatabase, read, summary, progress) == TWritten::Yes;
}

bool TTimesStore::ImportResultFiles(const QStringList &fileNames, TResultsImport &summary,
                                    const TImportProgress &progress)
{
  if (!IsOpen()) {
    for (const QString &fileName : fileNames)
      AddImportProblem(summary, fileName, 3, ErrorText());
    return fileNames.isEmpty();
  }
  const TAqnReadLimits limits = ReadLimitsFromSettings();
  const auto readInBackground = [&limits](const QString &fileName) {
    return std::async(std::launch::async, ReadResults, fileName, limits, TImportProgress());
  };
  bool allImported = true;
  std::future<TReadResults> next;
  if (!fileNames.isEmpty())
    next = readInBackground(fileNames.first());
  for (qsizetype i = 0; i < fileNames.size(); ++i) {
    TReadResults read;
    try {
      read = next.get();
    } catch (const EGvkError &error) {
      read.FileName = fileNames[i];
      read.ErrorField = 1;
      read.Reason = error.Message();
    }
    if (i + 1 < fileNames.size())
      next = readInBackground(fileNames[i + 1]);
    FDisposal->Dispose(std::move(read.Tree));
    if (read.ErrorField != 0) {
      AddImportProblem(summary, read.FileName, read.ErrorField, read.Reason);
      allImported = false;
    } else if (const TWritten written = WriteResults(*FDatabase, read, summary, progress);
               written != TWritten::Yes) {
      allImported = false;
      if (written == TWritten::Cancelled)
        break; // the file being read is dropped with its future
    }
  }
  return allImported;
}

// ---- Best times

struct TTimesLookup::TData
{
  TData(TTimesDatabase &db, TCourse course, const TTimesWindow &window)
      : Db(db), Course(course), Since(window.Since.isValid() ? DateNumber(window.Since) : 0),
        Until(window.Until.isValid() ? DateNumber(window.Until) : 99999999)
  {
  }

  TTimesDatabase &Db;
  TCourse Course;
  int Since;
  int Until;
  bool Everything = false; // the whole store read at once
  // The athletes of the last person asked for.
  const TAqnAbstractObject *Person = nullptr;
  const TAqnAbstractObject *Club = nullptr;
  std::vector<qint64> Athletes;
  // The fastest swim per stroke and distance within the window, per athlete asked for (or
  // per athlete that has one, when Everything).
  struct TBest
  {
    int Stroke;
    int Distance;
    TChron Time;
    int Date;
    qint64 Meet;
  };
  QHash<qint64, std::vector<TBest>> Bests;
  QHash<QString, std::vector<TKnownAthlete>> AthletesByKey; // when Everything
  QHash<qint64, TMeetName> Meets;

  // Reads every athlete and every best time of the course and window in two passes, for a
  // walk over a large meet: far fewer statements than two per person.
  void ReadEverything()
  {
    Everything = true;
    TStatement &athletes = Db.Statement(
        "SELECT id, club_code, club_nation, club_name, licence, match_key FROM athletes");
    while (athletes.Step())
      AthletesByKey[athletes.Text(5)].push_back(TTimesDatabase::KnownAthlete(athletes));
    TStatement &swims =
        Db.Statement("SELECT athlete, stroke, distance, time, date, meet FROM swims "
                     "WHERE course = ? AND date BETWEEN ? AND ?")
        << int(Course) << Since << Until;
    while (swims.Step())
      Keep(swims.Int(0), swims);
  }

  // Keeps the row (stroke, distance, time, date, meet from column 1 on) when it is the
  // athlete's fastest of its stroke and distance so far.
  void Keep(qint64 athlete, const TStatement &row)
  {
    std::vector<TBest> &bests = Bests[athlete];
    const TBest best{int(row.Int(1)), int(row.Int(2)), TChron(row.Int(3)), int(row.Int(4)),
                     row.Int(5)};
    for (TBest &known : bests)
      if (known.Stroke == best.Stroke && known.Distance == best.Distance) {
        if (best.Time < known.Time)
          known = best;
        return;
      }
    bests.push_back(best);
  }

  const std::vector<qint64> &AthletesOf(const TAqnAbstractObject &person,
                                        const TAqnAbstractObject &club)
  {
    if (Person == &person && Club == &club)
      return Athletes;
    Person = &person;
    Club = &club;
    Athletes.clear();
    const TAthleteFacts facts = AthleteFactsOf(person, club);
    const auto take = [&](const std::vector<TKnownAthlete> &candidates) {
      for (const TKnownAthlete &known : candidates)
        if (IsSameAthlete(known, facts))
          Athletes.push_back(known.Id);
    };
    if (Everything) {
      const auto found = AthletesByKey.constFind(facts.Key());
      if (found != AthletesByKey.cend())
        take(*found);
    } else {
      take(Db.Candidates(facts.Key()));
    }
    return Athletes;
  }

  const std::vector<TBest> &BestsOf(qint64 athlete)
  {
    static const std::vector<TBest> none;
    auto found = Bests.constFind(athlete);
    if (found != Bests.cend())
      return *found;
    if (Everything)
      return none;
    Bests[athlete]; // known to have none, unless a row follows
    TStatement &swims =
        Db.Statement("SELECT athlete, stroke, distance, time, date, meet FROM swims "
                     "WHERE athlete = ? AND course = ? AND date BETWEEN ? AND ?")
        << athlete << int(Course) << Since << Until;
    while (swims.Step())
      Keep(athlete, swims);
    return Bests[athlete];
  }

  const TMeetName &MeetOf(qint64 id)
  {
    auto found = Meets.constFind(id);
    if (found != Meets.cend())
      return *found;
    TStatement &select = Db.Statement("SELECT name, place FROM meets WHERE id = ?") << id;
    TMeetName meet;
    if (select.Step())
      meet = {select.Text(0), select.Text(1)};
    select.Finish();
    return *Meets.insert(id, meet);
  }
};

TTimesLookup::TTimesLookup(const TTimesStore &store, TCourse course, const TTimesWindow &window,
                           int expectedPersons)
    : FData(store.IsOpen() ? std::make_unique<TData>(*store.FDatabase, course, window) : nullptr)
{
  // Reading everything costs about as much as asking for a few thousand persons one by one.
  constexpr int ReadAllFrom = 2000;
  if (FData && expectedPersons >= ReadAllFrom) {
    try {
      FData->ReadEverything();
    } catch (const EGvkError &) {
      FData.reset(); // a store that fails to answer knows no time
    }
  }
}

TTimesLookup::~TTimesLookup() = default;

std::optional<TBestTime> TTimesLookup::Find(const TAqnAbstractObject &person,
                                            const TAqnAbstractObject &club, int stroke,
                                            int distance)
{
  if (!FData)
    return std::nullopt;
  try {
    const TData::TBest *best = nullptr;
    for (const qint64 athlete : FData->AthletesOf(person, club))
      for (const TData::TBest &each : FData->BestsOf(athlete))
        if (each.Stroke == stroke && each.Distance == distance && (!best || each.Time < best->Time))
          best = &each;
    if (!best)
      return std::nullopt;
    const TMeetName &meet = FData->MeetOf(best->Meet);
    return TBestTime{best->Time, DateOfNumber(best->Date), meet.Name, meet.Place};
  } catch (const EGvkError &) {
    return std::nullopt; // a store that fails to answer knows no time
  }
}

std::optional<TBestTime> TTimesStore::BestTime(const TAqnAbstractObject &person,
                                               const TAqnAbstractObject &club,
                                               const TAqnAbstractObject &event, TCourse course,
                                               const TTimesWindow &window) const
{
  const std::optional<TSwimEvent> swim = SwimEventOf(event);
  if (!swim)
    return std::nullopt;
  return BestTime(person, club, swim->Stroke, swim->Distance, course, window);
}

std::optional<TBestTime> TTimesStore::BestTime(const TAqnAbstractObject &person,
                                               const TAqnAbstractObject &club, int stroke,
                                               int distance, TCourse course,
                                               const TTimesWindow &window) const
{
  return TTimesLookup(*this, course, window).Find(person, club, stroke, distance);
}

QList<TPersonBest> TTimesStore::BestTimesOf(const TAqnAbstractObject &person,
                                            const TAqnAbstractObject &club) const
{
  QList<TPersonBest> bests;
  if (!IsOpen())
    return bests;
  for (const TCourse course : {TCourse::Long, TCourse::Short, TCourse::Yards}) {
    TTimesLookup lookup(*this, course, {});
    TTimesLookup::TData &data = *lookup.FData;
    std::map<std::pair<int, int>, TBestTime> byEvent;
    try {
      for (const qint64 athlete : data.AthletesOf(person, club))
        for (const TTimesLookup::TData::TBest &best : data.BestsOf(athlete)) {
          const auto key = std::make_pair(best.Stroke, best.Distance);
          const auto found = byEvent.find(key);
          if (found != byEvent.end() && found->second.Time <= best.Time)
            continue;
          const TMeetName &meet = data.MeetOf(best.Meet);
          byEvent[key] = {best.Time, DateOfNumber(best.Date), meet.Name, meet.Place};
        }
    } catch (const EGvkError &) {
      return bests;
    }
    for (const auto &[key, best] : byEvent)
      bests.append({key.first, key.second, course, best});
  }
  return bests;
}

// ---- Filling entry times

bool TFillOptions::Includes(const TAqnObject &club) const
{
  const QString code = ClubCode.trimmed();
  return (!Club || &club == Club) && (code.isEmpty() || club.GetText(aqtCODE).trimmed().compare(
                                                            code, Qt::CaseInsensitive) == 0);
}

TFillSummary FillEntryTimes(TAquon &document, const TAqnObject &competition,
                            const TTimesStore &store, const TFillOptions &options,
                            const std::function<void(TAqnObject &entry, const QString &oldTime,
                                                     const QString &newTime)> &changed)
{
  TFillSummary summary;
  const std::optional<TCourse> course = CourseOf(competition);
  TTimesWindow window = DefaultTimesWindow(competition);
  if (options.Since)
    window.Since = *options.Since;
  const auto filled = [&options](const TAqnObject &club) { return options.Includes(club); };
  int persons = 0;
  for (const TAqnObject *club : competition.Members(aqtCLUBS))
    if (filled(*club))
      persons += club->Members(aqtPERSONS).Count();
  std::optional<TTimesLookup> lookup;
  if (course)
    lookup.emplace(store, *course, window, persons);
  std::unordered_map<int, std::optional<TSwimEvent>> swimEvents; // by event id
  const int competitionIndex = document.CompetitionOf(competition);
  const auto swimEventOf = [&](int eventId) -> const std::optional<TSwimEvent> & {
    const auto [at, added] = swimEvents.try_emplace(eventId);
    if (added)
      if (const TAqnObject *event = document.EventById(competitionIndex, eventId))
        at->second = SwimEventOf(*event);
    return at->second;
  };
  for (const TAqnObject *club : competition.Members(aqtCLUBS)) {
    if (!filled(*club))
      continue;
    for (const TAqnObject *person : club->Members(aqtPERSONS))
      for (TAqnObject *entry : person->Members(aqtENTRIES)) {
        const std::optional<TSwimEvent> &swim = swimEventOf(entry->GetInt(aqtEID));
        if (!swim)
          continue; // no individual event: nothing a best time could fill
        const TChron oldTime = EntryTime(*entry);
        if (!IsNoTime(oldTime) && !options.Overwrite) {
          ++summary.Kept;
          continue;
        }
        const std::optional<TBestTime> best =
            lookup ? lookup->Find(*person, *club, swim->Stroke, swim->Distance) : std::nullopt;
        if (!best) {
          ++summary.WithoutTime;
          continue;
        }
        if (best->Time == oldTime) {
          ++summary.Kept;
          continue;
        }
        const QString oldText = entry->GetText(aqtTIME);
        entry->Child(aqtTIME, true)->SetTime(aqpEntry, best->Time);
        ++summary.Filled;
        if (changed)
          changed(*entry, oldText, entry->GetText(aqtTIME));
      }
  }
  return summary;
}
