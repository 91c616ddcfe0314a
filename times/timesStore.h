#pragma once
// The club's results history: every individual swim read from published result files, kept
// in an SQLite database (times.sqlite beside the base data) and asked for a swimmer's best
// time in a stroke, distance and course. The entries dialog, the entry check and the fill
// command use it; athletes are matched to the meet's persons by the same rule as the base
// data (surname, first name and year of birth; the club by code and nation, else by name).
//
// The database runs in WAL mode with a busy timeout, so two running copies of the program
// (or of quillet-cli) can read and import at once; each imported file is one transaction.
#include "format/aqnElements.h"
#include "foundation/gvkStrings.h"

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

class TAquon;
class TLanguage;

enum class TCourse
{
  Long,  // 50 m pool
  Short, // 25 m pool
  Yards  // yards pool
};
// "50 m", "25 m", "yards" as the language file names them.
QString CourseName(TCourse course);
// The course of a competition from its pool length and measure: a measure other than metres
// ("y") is yards; else PL 50 (also when absent) long, PL 25 short. None for any other length
// or measure.
std::optional<TCourse> CourseOf(const TAqnAbstractObject &competition);

// A swim counts when Since <= date <= Until; an invalid bound is open.
struct TTimesWindow
{
  QDate Since;
  QDate Until;
  bool Holds(const QDate &date) const;
};
// The months before a competition in which swims count: settings file [Times] WindowMonths.
inline constexpr int DefaultWindowMonths = 12;
int TimesWindowMonths();
// WindowMonths (12 unless set) before the competition's first period, up to the day before it;
// a competition without a period date takes today as its first day.
TTimesWindow DefaultTimesWindow(const TAqnAbstractObject &competition);

struct TBestTime
{
  TChron Time = 0;
  QDate Date;
  QString Meet;
  QString Place;
};
struct TPersonBest
{
  int Stroke = -1; // StrokeIndex of swimVocabulary.h: 0 freestyle .. 4 medley
  int Distance = 0;
  TCourse Course = TCourse::Long;
  TBestTime Best;
};

// The summary of one or many imported files.
struct TResultsImport
{
  int Files = 0; // files read without errors
  int Times = 0; // individual results with a time in them
  int Swimmers = 0;
  int New = 0; // swims the store did not hold yet
  int SkippedRelays = 0;
  int SkippedWithoutEvent = 0; // no event, or one without a standard stroke or distance
  QStringList Errors;          // one line per file that failed, naming it and why
  QSet<qint64> AthleteIds;     // the store's athletes the times belong to (Swimmers counts them)
};
// "n times of m swimmers from k files, x of them new" (and what was skipped) in the program's
// language.
QString ResultsImportSummary(const TResultsImport &summary);
QString ResultsImportSummary(const TResultsImport &summary, const TLanguage &language);

// Progress of an import: while the file is read, total is 0 and done the lines read so far;
// then done and total count the file's results. Returning false cancels.
using TImportProgress = std::function<bool(qint64 done, qint64 total)>;

class TAqnTreeDisposal;
class TTimesDatabase;
class TTimesLookup;

class TTimesStore
{
public:
  // times.sqlite beside the base data (QUILLET_HOME when set).
  static QString DefaultFileName();
  // Opens the database, creating it (and its folder) when there is none, and brings a
  // database of an earlier schema version up to date.
  explicit TTimesStore(const QString &fileName = DefaultFileName());
  ~TTimesStore();
  TTimesStore(const TTimesStore &) = delete;
  TTimesStore &operator=(const TTimesStore &) = delete;

  const QString &FileName() const { return FFileName; }
  // False for a database that cannot be opened or is not ours; ErrorText says why, naming
  // the file.
  bool IsOpen() const;
  QString ErrorText() const;

  // Reads one result file (plain or zipped) and adds its individual swims in one transaction.
  // False when the file could not be read or written (a line in summary.Errors; nothing of
  // it stays) or when progress cancelled (the file is rolled back, no error line).
  bool ImportResultFile(const QString &fileName, TResultsImport &summary,
                        const TImportProgress &progress = {});
  // The files in order, each as ImportResultFile does, the next one read on another thread
  // while one is written. progress hears only the writing of each file; when it cancels, that
  // file is rolled back and the rest are not imported. True when every file was imported.
  bool ImportResultFiles(const QStringList &fileNames, TResultsImport &summary,
                         const TImportProgress &progress = {});

  // The swimmer's best time for the event's stroke and distance in the course, within the
  // window. club is the CLUB the person belongs to in the meet.
  std::optional<TBestTime> BestTime(const TAqnAbstractObject &person,
                                    const TAqnAbstractObject &club, const TAqnAbstractObject &event,
                                    TCourse course, const TTimesWindow &window) const;
  // The same by stroke index and distance.
  std::optional<TBestTime> BestTime(const TAqnAbstractObject &person,
                                    const TAqnAbstractObject &club, int stroke, int distance,
                                    TCourse course, const TTimesWindow &window) const;
  // Every best time of the swimmer per stroke, distance and course (no window), ordered by
  // course, stroke and distance: the base data editor's list.
  QList<TPersonBest> BestTimesOf(const TAqnAbstractObject &person,
                                 const TAqnAbstractObject &club) const;

  // Swims in the store; -1 when it is not open.
  qint64 SwimCount() const;
  // The schema version the store writes.
  static constexpr int SchemaVersion = 2;

private:
  friend class TTimesLookup;
  std::unique_ptr<TTimesDatabase> FDatabase;
  std::unique_ptr<TAqnTreeDisposal> FDisposal; // frees the trees of imported files
  QString FFileName;
};

// Best times of many swimmers at once, for the walks over a whole meet (the entry check and
// the fill command): the store is read once per course and window instead of once per entry.
class TTimesLookup
{
public:
  // With many persons to look up (expectedPersons), the store is read once, whole; else each
  // person is asked for when first needed.
  TTimesLookup(const TTimesStore &store, TCourse course, const TTimesWindow &window,
               int expectedPersons = 0);
  ~TTimesLookup();
  TTimesLookup(const TTimesLookup &) = delete;
  TTimesLookup &operator=(const TTimesLookup &) = delete;

  std::optional<TBestTime> Find(const TAqnAbstractObject &person, const TAqnAbstractObject &club,
                                int stroke, int distance);

private:
  friend class TTimesStore;
  struct TData;
  std::unique_ptr<TData> FData;
};

// The stroke index and distance of an individual event that best times are kept for; none for
// a relay or an event without a standard stroke or distance.
struct TSwimEvent
{
  int Stroke = -1;
  int Distance = 0;
};
std::optional<TSwimEvent> SwimEventOf(const TAqnAbstractObject &event);

// The persons of all clubs of a competition: how many a walk over it looks up.
int CompetitionPersonCount(const TAqnAbstractObject &competition);

struct TFillOptions
{
  QString ClubCode;           // only that club (code ignoring case); empty for every club
  std::optional<QDate> Since; // instead of the window's start
  bool Overwrite = false;     // also entries that have a time
  // Only this club (the program fills the selected club, which may have no code); null for
  // every club.
  const TAqnObject *Club = nullptr;

  // The club is one whose times are filled.
  bool Includes(const TAqnObject &club) const;
};
struct TFillSummary
{
  int Filled = 0;      // entry times set
  int Kept = 0;        // entries that had a time and kept it
  int WithoutTime = 0; // entries the store has no best time for
};
// Fills the entry times of the competition's entered swimmers from the store, within
// DefaultTimesWindow (from options.Since when given). changed(entry, old time text, new time text)
// is called for every entry time set.
TFillSummary FillEntryTimes(TAquon &document, const TAqnObject &competition,
                            const TTimesStore &store, const TFillOptions &options,
                            const std::function<void(TAqnObject &entry, const QString &oldTime,
                                                     const QString &newTime)> &changed = {});
QString FillSummaryText(const TFillSummary &summary);
QString FillSummaryText(const TFillSummary &summary, const TLanguage &language);
