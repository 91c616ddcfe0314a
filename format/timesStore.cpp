/*
 * Keeps a SQLite store of individual swim times read from result files and answers best-time
 * questions from it. TTimesDatabase owns one Qt SQL connection. While opening, it checks that the
 * file belongs to the store, creates or migrates the schema inside an immediate transaction, and
 * keeps any failure as a text instead of throwing. ImportResultFile first reads a meet file into a
 * TResultFile in memory, then writes sources, meets, athletes and swims in one transaction, rolled
 * back on cancel or error. TTimesLookup caches matched athletes and their best swims per stroke
 * and distance for one course and date window; BestTime, BestTimesOf and FillEntryTimes all go
 * through it.
 */
#include "format/timesStore.h"

#include "format/aqnMeetFile.h"
#include "format/aquon.h"
#include "format/athleteImport.h"
#include "format/entryRules.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkPaths.h"

#include <QAtomicInteger>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

#include <algorithm>
#include <map>
#include <vector>

namespace {

// The language lines (section E).
enum TTimesText : int
{
  txImportSummary = 117, // fields: the counts, what was skipped
  // Read without a field number by FillSummaryText; its text takes the counts filled, kept and
  // without time, in that order.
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
  // The year fills the digits above the fourth, the month the third and fourth, and the day the
  // last two, so comparing numbers compares dates.
  return date.isValid() ? date.year() * 10000 + date.month() * 100 + date.day() : 0;
}

QDate DateOfNumber(int number)
{
  // The inverse of DateNumber: division and remainder by 100 take the day and month back out; 0 or
  // less gives an invalid date.
  return number > 0 ? QDate(number / 10000, number / 100 % 100, number % 100) : QDate();
}

QDate DateOf(const TAqnAbstractObject &element)
{
  // A missing DATE child, or one that is not a data element, gives an invalid date.
  TAqnAbstractElement *child = element.FindChild(aqtDATE);
  const TAqnDataElement *date = child ? child->AsData() : nullptr;
  return date ? date->AsDate() : QDate();
}

// The earliest period date of a competition; invalid when no period has one.
QDate FirstPeriodDate(const TAqnAbstractObject &competition)
{
  QDate first;
  // Periods without a valid date are ignored; the earliest valid one wins.
  for (const TAqnObject *period : competition.Members(aqtPERIODS))
    if (const QDate date = DateOf(*period); date.isValid() && (!first.isValid() || date < first))
      first = date;
  return first;
}

QString Hex(const QByteArray &bytes)
{
  return QString::fromLatin1(bytes.toHex());
}

QByteArray FileDigest(const QString &fileName)
{
  // An empty result means the file could not be opened; ImportResultFile turns it into a read
  // failure after parsing.
  QFile file(fileName);
  if (!file.open(QIODevice::ReadOnly))
    return {};
  QCryptographicHash hash(QCryptographicHash::Sha256);
  hash.addData(&file);
  return hash.result();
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

  // The value of the store's match_key column; only athletes with equal keys are compared further
  // by IsSameAthlete.
  QString Key() const { return PersonMatchKey(Surname, FirstName, BirthYear); }
};

TAthleteFacts AthleteFactsOf(const TAqnAbstractObject &person, const TAqnAbstractObject &club)
{
  // Texts are trimmed, so stray spaces in a file do not create a second athlete.
  return {person.GetText(aqtNAME).trimmed(),
          person.GetText(aqtFNAME).trimmed(),
          PersonBirthYear(person),
          person.GetText(aqtSEX).trimmed(),
          ClubKeyOf(club),
          person.GetText(aqtLICENSE).trimmed()};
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
  // Without a licence on both sides, any club match other than None counts as the same athlete.
  return MatchClub(known.Club, athlete.Club) != TClubMatch::None;
}

// One swim read from a result file.
struct TSwim
{
  int Person = 0; // index into the file's athletes
  int Stroke = -1;
  int Distance = 0;
  TCourse Course = TCourse::Long;
  TChron Time = 0;
  // A yyyymmdd number: the period's date, else the competition's first period date, else 0.
  int Date = 0;
  // The event TYPE, trimmed and in capitals. It is part of the swims key, so heat and final swims
  // with equal times stay separate rows.
  QString Round;
  int Meet = 0; // index into the file's meets
};

struct TMeetName
{
  QString Name;
  QString Place;
};

// What a result file holds, read before the database is touched.
struct TResultFile
{
  // One entry per person with at least one timed individual swim.
  std::vector<TAthleteFacts> Athletes;
  std::vector<TMeetName> Meets;
  std::vector<TSwim> Swims;
  // Counts every relay RESULT, and every person RESULT whose event has more than one swimmer.
  int SkippedRelays = 0;
  int SkippedWithoutEvent = 0;
  // Zero means the file holds no result at all, which the import reports as a failure.
  int Results = 0; // every RESULT of a person or relay
};

// The PERIOD that holds an event (EVENTS is the event's parent, the PERIOD that of EVENTS).
const TAqnAbstractObject *PeriodOf(const TAqnAbstractObject &event)
{
  // A missing parent at either step gives nullptr, and the swim then takes the competition's first
  // date.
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
  // The competition is selected in the document before any of its events is looked up by id below.
  document.SelectCompetition(index);
  // Without a known course, every person result with an event counts as skipped without event.
  const std::optional<TCourse> course = CourseOf(competition);
  const int firstDate = DateNumber(FirstPeriodDate(competition));
  // The meet's position in file.Meets, which each swim of this competition stores.
  const int meet = int(file.Meets.size());
  file.Meets.push_back(
      {competition.GetText(aqtNAME).trimmed(), competition.GetText(aqtPLACE).trimmed()});
  for (const TAqnObject *club : competition.Members(aqtCLUBS)) {
    for (const TAqnObject *relay : club->Members(aqtRELAYS)) {
      const int results = ResultCount(*relay);
      file.Results += results;
      file.SkippedRelays += results;
    }
    for (const TAqnObject *person : club->Members(aqtPERSONS)) {
      // Stays -1 until the person's first timed swim, so persons with only untimed results are
      // never added.
      int athlete = -1;
      for (const TAqnObject *result : person->Members(aqtRESULTS)) {
        ++file.Results;
        const TAqnObject *event = document.EventById(result->GetInt(aqtEID));
        // Relay events are caught here, before SwimEventOf, so they count as skipped relays rather
        // than as skipped without event.
        if (event && event->GetInt(aqtDISCNT) > 1) {
          ++file.SkippedRelays;
          continue;
        }
        const std::optional<TSwimEvent> swimEvent = event ? SwimEventOf(*event) : std::nullopt;
        if (!swimEvent || !course) {
          ++file.SkippedWithoutEvent;
          continue;
        }
        TAqnAbstractElement *timeChild = result->FindChild(aqtTIME);
        const TAqnDataElement *timeElement = timeChild ? timeChild->AsData() : nullptr;
        // A result without a TIME element gets 0 and goes through the same IsNoTime test.
        const TChron time = timeElement ? timeElement->GetTime(aqpAny) : 0;
        // Such a result is counted in Results but in neither skip count.
        if (IsNoTime(time))
          continue; // not started, disqualified, or no time written
        if (athlete < 0) {
          athlete = int(file.Athletes.size());
          file.Athletes.push_back(AthleteFactsOf(*person, *club));
        }
        const TAqnAbstractObject *period = PeriodOf(*event);
        const int date = period ? DateNumber(DateOf(*period)) : 0;
        file.Swims.push_back({athlete, swimEvent->Stroke, swimEvent->Distance, *course, time,
                              date > 0 ? date : firstDate,
                              event->GetText(aqtTYPE).trimmed().toUpper(), meet});
      }
    }
  }
}

// Binds the values of a statement's "?" in order. Qt SQL binds a null text as NULL; the
// columns hold an empty text for a field not given.
void Bind(QSqlQuery &query, std::initializer_list<QVariant> values)
{
  // Values are bound by position from 0, in list order, so the list must follow the statement's
  // "?" in order.
  int i = 0;
  for (const QVariant &value : values)
    if (value.typeId() == QMetaType::QString && value.toString().isNull())
      query.bindValue(i++, QStringLiteral(""));
    else
      query.bindValue(i++, value);
}

QString StoreText(int field)
{
  return GetLanguage().GetText('E', txStoreProblem, field);
}

} // namespace

// ---- Courses and windows

QString CourseName(TCourse course)
{
  // Long reads field 1, Short field 2 and Yards field 3; an empty language text falls back to the
  // built-in names.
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
  // A measure other than the default decides alone: one starting with "y" means yards, and any
  // other means no known course. An empty or default measure leaves the choice to the pool length.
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
  // PL "50" gives Long and "25" gives Short; any other length, for example 33, gives no course.
  if (length == 50)
    return TCourse::Long;
  if (length == 25)
    return TCourse::Short;
  return std::nullopt;
}

bool TTimesWindow::Holds(const QDate &date) const
{
  // An invalid bound leaves that side open, while an invalid date fails any bound that is set.
  if (Since.isValid() && (!date.isValid() || date < Since))
    return false;
  if (Until.isValid() && (!date.isValid() || date > Until))
    return false;
  return true;
}

int TimesWindowMonths()
{
  const int months = SettingsFile().ReadInteger(
      QStringLiteral("Times"), QStringLiteral("WindowMonths"), DefaultWindowMonths);
  // A setting of 0, a negative one, or one above 1200 falls back to DefaultWindowMonths.
  return months > 0 && months <= 1200 ? months : DefaultWindowMonths;
}

TTimesWindow DefaultTimesWindow(const TAqnAbstractObject &competition)
{
  // With 12 months and a first period date D, the window runs from D minus 12 months to the day
  // before D. Without any period date it ends today.
  QDate first = FirstPeriodDate(competition);
  if (!first.isValid())
    first = QDate::currentDate().addDays(1);
  return {first.addMonths(-TimesWindowMonths()), first.addDays(-1)};
}

std::optional<TSwimEvent> SwimEventOf(const TAqnAbstractObject &event)
{
  // Relays (DISCNT above 1), unknown strokes and non-positive distances give no event; the
  // distance need not be one of Distances.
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
  // Field 1 takes Times, Swimmers, Files and New in that order; field 2 is added only when
  // something was skipped.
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

// One connection of Qt SQL to the file, with the statements the store repeats.
class TTimesDatabase
{
public:
  // Qt SQL keys connections by name, so a counter gives each instance its own name, and two stores
  // of one file get separate connections.
  explicit TTimesDatabase(const QString &fileName)
      : FName(QStringLiteral("quillet-times-%1").arg(NextConnection()))
  {
    FDb = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), FName);
    // An invalid handle means Qt has no SQLite driver; the error is kept and nothing else is
    // tried.
    if (!FDb.isValid()) {
      FError = FillText(StoreText(1), {QDir::toNativeSeparators(fileName),
                                       QStringLiteral("the SQLite driver of Qt SQL is missing "
                                                      "(package libqt6sql6-sqlite)")});
      return;
    }
    FDb.setDatabaseName(fileName);
    // A locked database makes a statement wait up to BusyTimeoutMs before it fails.
    FDb.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
    Open(fileName);
  }

  ~TTimesDatabase()
  {
    // The cached statements and the handle are released before removeDatabase, which Qt requires
    // so that the connection is no longer in use.
    FQueries.clear();
    if (FDb.isValid())
      FDb.close();
    FDb = QSqlDatabase();
    QSqlDatabase::removeDatabase(FName);
  }

  // FError is set only while opening, so an empty text means the open and schema check succeeded.
  bool IsOpen() const { return FError.isEmpty(); }
  const QString &Error() const { return FError; }
  QSqlDatabase &Db() { return FDb; }

  // A statement prepared once per connection, its bound values cleared.
  QSqlQuery &Query(const QString &sql)
  {
    // Statements are cached by their SQL text. A failed prepare throws, and nothing is cached.
    auto found = FQueries.find(sql);
    if (found == FQueries.end()) {
      QSqlQuery query(FDb);
      query.setForwardOnly(true);
      if (!query.prepare(sql))
        throw EGvkFileError(SqlProblem(query.lastError()));
      found = FQueries.emplace(sql, std::move(query)).first;
    }
    // finish() drops the rows of the previous run, so the statement can run again.
    found->second.finish();
    return found->second;
  }

  void Run(QSqlQuery &query)
  {
    if (!query.exec())
      throw EGvkFileError(SqlProblem(query.lastError()));
  }

  void Exec(const QString &sql)
  {
    QSqlQuery query(FDb);
    if (!query.exec(sql))
      throw EGvkFileError(SqlProblem(query.lastError()));
  }

  // Takes the write lock at once (waiting for another copy that holds it), so that a
  // transaction never has to upgrade a read lock, which SQLite would refuse while another
  // copy writes.
  void Begin() { Exec(QStringLiteral("BEGIN IMMEDIATE")); }
  void Commit()
  {
    FinishQueries();
    Exec(QStringLiteral("COMMIT"));
  }
  // The ROLLBACK result is ignored, so this can run inside catch blocks, even without an open
  // transaction, without throwing a second time.
  void Rollback()
  {
    FinishQueries();
    QSqlQuery query(FDb);
    query.exec(QStringLiteral("ROLLBACK"));
  }

  // SQLite refuses to commit, and to drop a table, while a statement is still reading.
  void FinishQueries()
  {
    for (auto &[sql, query] : FQueries)
      query.finish();
  }

  QVariant Scalar(const QString &sql)
  {
    QSqlQuery query(FDb);
    if (!query.exec(sql))
      throw EGvkFileError(SqlProblem(query.lastError()));
    // No row gives an invalid QVariant, which toInt and toLongLong turn into 0.
    return query.next() ? query.value(0) : QVariant();
  }

  // ---- Writing swims (the import and the migration share it)

  qint64 SourceId(const QString &digest, const QString &fileName, const QString &imported)
  {
    // The digest is UNIQUE, so a file imported again keeps its first row, name and time, and the
    // SELECT returns that id either way.
    QSqlQuery &insert = Query(QStringLiteral(
        "INSERT OR IGNORE INTO sources(digest, file_name, imported) VALUES(?, ?, ?)"));
    Bind(insert, {digest, fileName, imported});
    Run(insert);
    QSqlQuery &select = Query(QStringLiteral("SELECT id FROM sources WHERE digest = ?"));
    Bind(select, {digest});
    Run(select);
    return select.next() ? select.value(0).toLongLong() : 0;
  }

  qint64 MeetId(const TMeetName &meet)
  {
    // UNIQUE(name, place) makes a meet read again reuse its id.
    QSqlQuery &insert =
        Query(QStringLiteral("INSERT OR IGNORE INTO meets(name, place) VALUES(?, ?)"));
    Bind(insert, {meet.Name, meet.Place});
    Run(insert);
    QSqlQuery &select = Query(QStringLiteral("SELECT id FROM meets WHERE name = ? AND place = ?"));
    Bind(select, {meet.Name, meet.Place});
    Run(select);
    return select.next() ? select.value(0).toLongLong() : 0;
  }

  std::vector<TKnownAthlete> AthletesByKey(const QString &key)
  {
    QSqlQuery &select = Query(QStringLiteral(
        "SELECT id, club_code, club_nation, club_name, licence FROM athletes WHERE match_key = ?"));
    Bind(select, {key});
    Run(select);
    std::vector<TKnownAthlete> found;
    while (select.next())
      found.push_back(
          {select.value(0).toLongLong(),
           {select.value(1).toString(), select.value(2).toString(), select.value(3).toString()},
           select.value(4).toString()});
    // The rows are already copied out, so the statement is released at once.
    select.finish();
    return found;
  }

  // The athlete the facts name, added when the store has none.
  qint64 AthleteId(const TAthleteFacts &athlete)
  {
    const QString key = athlete.Key();
    // The first stored athlete that IsSameAthlete accepts is used; the others with the same key
    // are not examined.
    for (const TKnownAthlete &known : AthletesByKey(key))
      if (IsSameAthlete(known, athlete)) {
        // A licence learned later is stored, so later imports can match on it alone.
        if (known.Licence.isEmpty() && !athlete.Licence.isEmpty()) {
          QSqlQuery &update = Query(QStringLiteral("UPDATE athletes SET licence = ? WHERE id = ?"));
          Bind(update, {athlete.Licence, known.Id});
          Run(update);
        }
        return known.Id;
      }
    QSqlQuery &insert = Query(QStringLiteral(
        "INSERT INTO athletes(match_key, surname, first_name, yob, gender, club_code, "
        "club_nation, club_name, licence) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Bind(insert, {key, athlete.Surname, athlete.FirstName, athlete.BirthYear, athlete.Gender,
                  athlete.Club.Code, athlete.Club.Nation, athlete.Club.Name, athlete.Licence});
    Run(insert);
    // The new row's id, used as the swim's athlete.
    return insert.lastInsertId().toLongLong();
  }

  // True when the swim was new.
  bool AddSwim(qint64 athlete, const TSwim &swim, qint64 meet, qint64 source)
  {
    // The primary key covers every column except source, so a swim read again from any file is
    // ignored. The row keeps its first source, and numRowsAffected is 0.
    QSqlQuery &insert = Query(QStringLiteral(
        "INSERT OR IGNORE INTO swims(athlete, stroke, distance, course, time, date, meet, round, "
        "source) VALUES(?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    Bind(insert, {athlete, swim.Stroke, swim.Distance, int(swim.Course), swim.Time, swim.Date, meet,
                  swim.Round, source});
    Run(insert);
    return insert.numRowsAffected() > 0;
  }

  // SQLite's own words ("file is not a database", "database is locked"), else Qt's.
  static QString SqlProblem(const QSqlError &error)
  {
    // The database's own text is tried before the driver's; blank texts are passed over.
    for (const QString &text : {error.databaseText(), error.driverText()})
      if (!text.trimmed().isEmpty())
        return text.trimmed();
    return QStringLiteral("unknown database error");
  }

private:
  static int NextConnection()
  {
    static QAtomicInteger<int> counter;
    // Atomic, so threads opening stores at the same time still get distinct names; numbering
    // starts at 1.
    return counter.fetchAndAddRelaxed(1) + 1;
  }

  void Open(const QString &fileName);
  void CreateSchema();
  void MigrateFromVersion1();

  QString FName;
  QSqlDatabase FDb;
  QString FError;
  std::map<QString, QSqlQuery> FQueries;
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
    "CREATE TABLE athletes(id INTEGER PRIMARY KEY, match_key TEXT NOT NULL, "
    "surname TEXT NOT NULL, first_name TEXT NOT NULL, yob INTEGER NOT NULL, "
    "gender TEXT NOT NULL, club_code TEXT NOT NULL, club_nation TEXT NOT NULL, "
    "club_name TEXT NOT NULL, licence TEXT NOT NULL)",
    "CREATE INDEX athletes_by_key ON athletes(match_key)",
    "CREATE TABLE swims(athlete INTEGER NOT NULL, stroke INTEGER NOT NULL, "
    "distance INTEGER NOT NULL, course INTEGER NOT NULL, time INTEGER NOT NULL, "
    "date INTEGER NOT NULL, meet INTEGER NOT NULL, round TEXT NOT NULL, "
    "source INTEGER NOT NULL, "
    "PRIMARY KEY(athlete, stroke, distance, course, time, date, meet, round)) WITHOUT ROWID",
};

} // namespace

void TTimesDatabase::Open(const QString &fileName)
{
  const QString shown = QDir::toNativeSeparators(fileName);
  const QFileInfo info(fileName);
  // A folder or other non-file at the path is refused before SQLite touches it.
  if (info.exists() && !info.isFile()) {
    FError = FillText(StoreText(1), {shown, QStringLiteral("it is not a file")});
    return;
  }
  // Creates missing parent folders so SQLite can create the file; a failure shows in the open that
  // follows.
  QDir().mkpath(info.absolutePath());
  if (!FDb.open()) {
    FError = FillText(StoreText(1), {shown, SqlProblem(FDb.lastError())});
    return;
  }
  try {
    // Read only, before anything is written: a database of another program stays untouched.
    const int applicationId = Scalar(QStringLiteral("PRAGMA application_id")).toInt();
    const int tables =
        Scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table'")).toInt();
    // A new, empty file has id 0 and no tables, and becomes a store. Id 0 with tables, or any
    // other id, is another program's database and is refused.
    if (applicationId != ApplicationId && (applicationId != 0 || tables > 0)) {
      FError = FillText(StoreText(2), {shown});
      return;
    }
    // These settings run outside the transaction, since SQLite does not change the journal mode
    // inside one.
    Exec(QStringLiteral("PRAGMA journal_mode = WAL"));
    // In WAL mode a commit is safe against a crash of the program without a sync of its own.
    Exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    Begin();
    try {
      // Asked again under the lock: another copy may have created the store meanwhile.
      const int version = Scalar(QStringLiteral("PRAGMA user_version")).toInt();
      // A file that is still not marked as ours gets the full schema. Version 1 is migrated, and a
      // version above SchemaVersion is refused. Any other version is committed unchanged.
      if (Scalar(QStringLiteral("PRAGMA application_id")).toInt() != ApplicationId)
        CreateSchema();
      else if (version == 1)
        MigrateFromVersion1();
      else if (version > TTimesStore::SchemaVersion) {
        // The early return skips Commit, so the open transaction is rolled back here to release
        // the write lock.
        Rollback();
        FError = FillText(StoreText(3), {shown, Num(version)});
        return;
      }
      Commit();
    } catch (...) {
      // Undoes a half-created or half-migrated schema, then lets the outer handler turn the error
      // into the "cannot be opened" text.
      Rollback();
      throw;
    }
  } catch (const EGvkError &error) {
    FError = FillText(StoreText(1), {shown, error.Message()});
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
  // The old tables are renamed first, so the new schema can take their names.
  Exec(QStringLiteral("ALTER TABLE swims RENAME TO swims_v1"));
  Exec(QStringLiteral("ALTER TABLE sources RENAME TO sources_v1"));
  CreateSchema();
  QHash<QString, qint64> sources;
  {
    QSqlQuery old(FDb);
    old.setForwardOnly(true);
    if (!old.exec(QStringLiteral("SELECT digest, file_name, imported FROM sources_v1")))
      throw EGvkFileError(SqlProblem(old.lastError()));
    while (old.next())
      sources.insert(
          old.value(0).toString(),
          SourceId(old.value(0).toString(), old.value(1).toString(), old.value(2).toString()));
  }
  QSqlQuery old(FDb);
  old.setForwardOnly(true);
  if (!old.exec(QStringLiteral(
          "SELECT surname, first_name, yob, gender, club_code, club_nation, club_name, licence, "
          "stroke, distance, course, time, date, meet, place, round, source FROM swims_v1")))
    throw EGvkFileError(SqlProblem(old.lastError()));
  // Keyed by all eight athlete columns, so AthleteId runs once per distinct old athlete.
  QHash<QString, qint64> athletes; // by every field of the athlete
  while (old.next()) {
    const TAthleteFacts athlete{
        old.value(0).toString(),
        old.value(1).toString(),
        old.value(2).toInt(),
        old.value(3).toString(),
        {old.value(4).toString(), old.value(5).toString(), old.value(6).toString()},
        old.value(7).toString()};
    QString athleteKey;
    // The 0x1F separator keeps fields apart, so "ab" + "c" and "a" + "bc" give different keys.
    for (int i = 0; i < 8; ++i)
      athleteKey += old.value(i).toString() + QChar(0x1F);
    auto known = athletes.find(athleteKey);
    if (known == athletes.end())
      known = athletes.insert(athleteKey, AthleteId(athlete));
    const int course = old.value(10).toInt();
    TSwim swim;
    swim.Stroke = old.value(8).toInt();
    swim.Distance = old.value(9).toInt();
    // A stored course outside the enum's range is read as Long.
    swim.Course = course >= 0 && course <= int(TCourse::Yards) ? TCourse(course) : TCourse::Long;
    swim.Time = old.value(11).toInt();
    // Version 1 kept ISO date texts; an unreadable one becomes 0.
    swim.Date = DateNumber(QDate::fromString(old.value(12).toString(), Qt::ISODate));
    swim.Round = old.value(15).toString();
    const QString digest = old.value(16).toString();
    const qint64 source =
        sources.contains(digest) ? sources.value(digest) : SourceId(digest, QString(), QString());
    AddSwim(*known, swim, MeetId({old.value(13).toString(), old.value(14).toString()}), source);
  }
  // The old-table reader and all cached statements are finished before the tables are dropped.
  old.finish();
  FinishQueries();
  Exec(QStringLiteral("DROP TABLE swims_v1"));
  Exec(QStringLiteral("DROP TABLE sources_v1"));
}

// ---- The store

QString TTimesStore::DefaultFileName()
{
  return WritableFilePath(QStringLiteral("times.sqlite"), TUserFolder::Data);
}

// Never throws for a bad file: failure shows in IsOpen and ErrorText.
TTimesStore::TTimesStore(const QString &fileName)
    : FDatabase(std::make_unique<TTimesDatabase>(fileName)), FFileName(fileName)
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
  // -1 tells a closed store apart from an empty one.
  if (!IsOpen())
    return -1;
  return FDatabase->Scalar(QStringLiteral("SELECT count(*) FROM swims")).toLongLong();
}

bool TTimesStore::ImportResultFile(const QString &fileName, TResultsImport &summary,
                                   const TImportProgress &progress)
{
  const QString shown = QDir::toNativeSeparators(fileName);
  // Adds the language's problem text, with the shown file name and the reason, to summary.Errors
  // and returns false.
  const auto fail = [&](int field, const QString &reason) {
    summary.Errors.append(
        FillText(GetLanguage().GetText('E', txImportProblem, field), {shown, reason}));
    return false;
  };
  if (!IsOpen())
    return fail(3, ErrorText());
  // The file name is checked before anything is read.
  if (const std::optional<TAqnFileFormat> format = MeetFileFormat(fileName); !format)
    return fail(1, MeetFileNameProblem(fileName));
  // The digest is taken before parsing; an empty one fails only after a successful parse.
  const QByteArray digest = FileDigest(fileName);
  bool cancelled = false;
  TAquon document;
  // During reading, progress gets the line number and a total of 0; the first false return
  // cancels. A cancel returns false without an error text.
  OpenMeetFile(document, fileName, [&](int line) {
    if (progress && !cancelled && !progress(line, 0))
      cancelled = true;
  });
  if (cancelled)
    return false;
  if (!document.Errors().isEmpty() || !document.Root())
    return fail(1, document.Errors().isEmpty() ? QStringLiteral("no Aquon file")
                                               : document.Errors().first());
  if (digest.isEmpty())
    return fail(1, QStringLiteral("the file cannot be read"));

  TResultFile file;
  int index = 0;
  // The running index gives SelectCompetition each competition's position.
  if (document.HasCompetitions())
    for (const TAqnObject *competition : document.Root()->Members(aqtCOMPETITIONS))
      ReadCompetitionResults(document, index++, *competition, file);
  // Only a file without any result fails here. A file whose results were all skipped or untimed
  // passes with zero swims.
  if (file.Results == 0)
    return fail(2, {});

  const qint64 total = qint64(file.Swims.size());
  // The call with 0 marks the start of writing, and false cancels before the transaction begins.
  if (progress && !progress(0, total))
    return false;
  TTimesDatabase &db = *FDatabase;
  int added = 0;
  QSet<qint64> swimmers;
  try {
    db.Begin();
    try {
      const qint64 source = db.SourceId(Hex(digest), QFileInfo(fileName).absoluteFilePath(),
                                        QDateTime::currentDateTimeUtc().toString(Qt::ISODate));
      std::vector<qint64> meets;
      for (const TMeetName &meet : file.Meets)
        meets.push_back(db.MeetId(meet));
      // 0 marks an athlete not yet resolved; SQLite assigns row ids from 1, so 0 is never a real
      // id.
      std::vector<qint64> athletes(file.Athletes.size(), 0);
      for (qint64 done = 0; done < total; ++done) {
        const TSwim &swim = file.Swims[std::size_t(done)];
        qint64 &athlete = athletes[std::size_t(swim.Person)];
        if (athlete == 0)
          athlete = db.AthleteId(file.Athletes[std::size_t(swim.Person)]);
        swimmers.insert(athlete);
        if (db.AddSwim(athlete, swim, meets[std::size_t(swim.Meet)], source))
          ++added;
        // Reports after every 500th swim: at done 499 it calls progress(500, total). A cancel
        // rolls back the whole file.
        if (progress && done % ProgressStep == ProgressStep - 1 && !progress(done + 1, total)) {
          db.Rollback();
          return false;
        }
      }
      db.Commit();
    } catch (...) {
      db.Rollback();
      throw;
    }
  } catch (const EGvkError &error) {
    return fail(3, error.Message());
  }
  if (progress)
    progress(total, total);
  // The summary adds up over several files. Times counts every swim read and New only those
  // inserted; Swimmers counts distinct athlete ids over all files so far.
  ++summary.Files;
  summary.Times += int(total);
  summary.New += added;
  summary.SkippedRelays += file.SkippedRelays;
  summary.SkippedWithoutEvent += file.SkippedWithoutEvent;
  summary.AthleteIds.unite(swimmers);
  summary.Swimmers = int(summary.AthleteIds.size());
  return true;
}

// ---- Best times

struct TTimesLookup::TData
{
  TTimesDatabase &Db;
  TCourse Course;
  // Since and Until are yyyymmdd numbers for the SQL BETWEEN.
  int Since;
  int Until;
  // The athletes of the last person asked for.
  const TAqnAbstractObject *Person = nullptr;
  const TAqnAbstractObject *Club = nullptr;
  // Cached for the Person and Club addresses above.
  std::vector<qint64> Athletes;
  // The fastest swim per stroke and distance within the window, per athlete asked for.
  struct TBest
  {
    int Stroke;
    int Distance;
    TChron Time;
    int Date;
    qint64 Meet;
  };
  QHash<qint64, std::vector<TBest>> Bests;
  QHash<qint64, TMeetName> Meets;

  const std::vector<qint64> &AthletesOf(const TAqnAbstractObject &person,
                                        const TAqnAbstractObject &club)
  {
    // Asking again for the same two objects reuses the earlier match without a query.
    if (Person == &person && Club == &club)
      return Athletes;
    Person = &person;
    Club = &club;
    Athletes.clear();
    const TAthleteFacts facts = AthleteFactsOf(person, club);
    for (const TKnownAthlete &known : Db.AthletesByKey(facts.Key()))
      if (IsSameAthlete(known, facts))
        Athletes.push_back(known.Id);
    return Athletes;
  }

  // Cached per athlete for the life of the lookup. From rows (0, 100, 6500), (0, 100, 6800), (0,
  // 200, 14000), only the first two stroke and distance pairs, 0/100 with 6500 and 0/200, are
  // kept.
  const std::vector<TBest> &BestsOf(qint64 athlete)
  {
    auto found = Bests.find(athlete);
    if (found != Bests.end())
      return *found;
    // Ordered by stroke, distance and time: the first row of each pair is its best.
    QSqlQuery &select = Db.Query(QStringLiteral(
        "SELECT stroke, distance, time, date, meet FROM swims WHERE athlete = ? AND course = ? "
        "AND date BETWEEN ? AND ? ORDER BY stroke, distance, time"));
    Bind(select, {athlete, int(Course), Since, Until});
    Db.Run(select);
    std::vector<TBest> bests;
    while (select.next()) {
      const int stroke = select.value(0).toInt();
      const int distance = select.value(1).toInt();
      if (!bests.empty() && bests.back().Stroke == stroke && bests.back().Distance == distance)
        continue;
      bests.push_back({stroke, distance, select.value(2).toInt(), select.value(3).toInt(),
                       select.value(4).toLongLong()});
    }
    select.finish();
    return *Bests.insert(athlete, std::move(bests));
  }

  // An unknown id gives empty names, cached like a found one.
  const TMeetName &MeetOf(qint64 id)
  {
    auto found = Meets.find(id);
    if (found != Meets.end())
      return *found;
    QSqlQuery &select = Db.Query(QStringLiteral("SELECT name, place FROM meets WHERE id = ?"));
    Bind(select, {id});
    Db.Run(select);
    TMeetName meet;
    if (select.next())
      meet = {select.value(0).toString(), select.value(1).toString()};
    select.finish();
    return *Meets.insert(id, meet);
  }
};

// An open Since becomes 0 and an open Until 99999999, so BETWEEN covers everything. Swims with
// date 0 count only when Since is open, as in TTimesWindow::Holds.
TTimesLookup::TTimesLookup(const TTimesStore &store, TCourse course, const TTimesWindow &window)
    : FData(std::make_unique<TData>(
          TData{*store.FDatabase,
                course,
                window.Since.isValid() ? DateNumber(window.Since) : 0,
                window.Until.isValid() ? DateNumber(window.Until) : 99999999,
                nullptr,
                nullptr,
                {},
                {},
                {}}))
{
  // A closed store leaves FData empty, and Find then returns nothing.
  if (!store.IsOpen())
    FData.reset();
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
    // Looks through every matching athlete and keeps only a strictly faster time, so of equal
    // times the first one found stays.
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
  // A new lookup is built on each call, so nothing is cached between calls.
  return TTimesLookup(*this, course, window).Find(person, club, stroke, distance);
}

QList<TPersonBest> TTimesStore::BestTimesOf(const TAqnAbstractObject &person,
                                            const TAqnAbstractObject &club) const
{
  QList<TPersonBest> bests;
  if (!IsOpen())
    return bests;
  // One unbounded lookup per course; FData exists because the store was found open above.
  for (const TCourse course : {TCourse::Long, TCourse::Short, TCourse::Yards}) {
    TTimesLookup lookup(*this, course, {});
    TTimesLookup::TData &data = *lookup.FData;
    std::map<std::pair<int, int>, TBestTime> byEvent;
    try {
      for (const qint64 athlete : data.AthletesOf(person, club))
        for (const TTimesLookup::TData::TBest &best : data.BestsOf(athlete)) {
          const auto key = std::make_pair(best.Stroke, best.Distance);
          const auto found = byEvent.find(key);
          // An equal time keeps the one found first.
          if (found != byEvent.end() && found->second.Time <= best.Time)
            continue;
          const TMeetName &meet = data.MeetOf(best.Meet);
          byEvent[key] = {best.Time, DateOfNumber(best.Date), meet.Name, meet.Place};
        }
    } catch (const EGvkError &) {
      // A store error returns the bests of the courses already finished.
      return bests;
    }
    // The map is ordered by stroke, then distance, so the list runs by course, then stroke, then
    // distance.
    for (const auto &[key, best] : byEvent)
      bests.append({key.first, key.second, course, best});
  }
  return bests;
}

// ---- Filling entry times

TFillSummary FillEntryTimes(TAquon &document, const TAqnObject &competition,
                            const TTimesStore &store, const TFillOptions &options,
                            const std::function<void(TAqnObject &entry, const QString &oldTime,
                                                     const QString &newTime)> &changed)
{
  TFillSummary summary;
  const std::optional<TCourse> course = CourseOf(competition);
  // options.Since replaces only the start of the default window; its end stays the day before the
  // first period.
  TTimesWindow window = DefaultTimesWindow(competition);
  if (options.Since)
    window.Since = *options.Since;
  std::optional<TTimesLookup> lookup;
  // Without a known course there is no lookup, and every entry that needs a time counts as
  // WithoutTime.
  if (course)
    lookup.emplace(store, *course, window);
  const QString clubCode = options.ClubCode.trimmed();
  for (const TAqnObject *club : competition.Members(aqtCLUBS)) {
    // The club object and the club code filters both apply when both are given.
    if (options.Club && club != options.Club)
      continue;
    if (!clubCode.isEmpty() &&
        club->GetText(aqtCODE).trimmed().compare(clubCode, Qt::CaseInsensitive) != 0)
      continue;
    for (const TAqnObject *person : club->Members(aqtPERSONS))
      for (TAqnObject *entry : person->Members(aqtENTRIES)) {
        const TAqnObject *event = document.EventById(entry->GetInt(aqtEID));
        const std::optional<TSwimEvent> swim = event ? SwimEventOf(*event) : std::nullopt;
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
        // A best time equal to the entered one counts as kept, and changed is not called.
        if (best->Time == oldTime) {
          ++summary.Kept;
          continue;
        }
        const QString oldText = entry->GetText(aqtTIME);
        // The time is written in entry format; changed gets the TIME text from before and after.
        entry->Child(aqtTIME, true)->SetTime(aqpEntry, best->Time);
        ++summary.Filled;
        if (changed)
          changed(*entry, oldText, entry->GetText(aqtTIME));
      }
  }
  return summary;
}
