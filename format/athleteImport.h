#pragma once
// Athletes from a spreadsheet: the columns of a table mapped to the fields of a person (a
// guess from the header names the caller can change), every row read into a person with its
// first problem, matched against the club's persons by surname, first name and year of
// birth, and the valid rows written into the club: new persons added, matched ones updated.
#include "format/csvTable.h"

#include <QDate>
#include <QList>
#include <QLocale>
#include <QString>
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

class TAqnAbstractObject;
class TAqnObject;
class TImportOutcomes;

enum class TAthleteField
{
  Ignored,
  Surname,
  FirstName,
  Gender,
  BirthDate,
  YearOfBirth,
  License,
  Nation,
};
constexpr int AthleteFieldCount = int(TAthleteField::Nation) + 1;

// Why a row is not taken; each has its language text (ProblemText).
enum class TImportProblem
{
  None,
  UnclosedQuote,
  FieldCount,
  NoSurname,
  NoFirstName,
  NoGender,
  UnreadableGender,
  NoBirth,
  UnreadableDate,
  ImpossibleYear,
  UnreadableNation,
  RepeatedAthlete,
};

enum class TImportAction
{
  Add,
  Update,
  Skip,
};

struct TAthleteRow
{
  int Line = 0; // in the file, from 1
  QString Surname;
  QString FirstName;
  QString Sex; // "M", "F" or empty when the file has no gender column
  QDate BirthDate;
  int Yob = 0;
  QString License;
  QString Nation; // upper case; empty when not given
  TImportProblem Problem = TImportProblem::None;
  QString ProblemValue; // the text that could not be read, or the earlier row's line
  TImportAction Action = TImportAction::Skip;
  TAqnObject *Match = nullptr; // the club's person a row updates
};

struct TImportSummary
{
  int Added = 0;
  int Updated = 0;
  int Skipped = 0;

  void Count(TImportAction action);
};

class TAthleteImport
{
public:
  // The first record of table is the header. Dates with slashes are read in one order for
  // the whole column: the one that makes every date of it a date, or, where both do or
  // neither does, the order of locale's short date format first.
  explicit TAthleteImport(TCsvTable table, const QLocale &locale = QLocale::system());

  // The field a header name stands for (German or English, case, blanks, "_", "-" and "."
  // ignored); Ignored when unknown.
  static TAthleteField FieldOfHeader(const QString &name);

  QStringList Header() const;
  int ColumnCount() const { return int(FMapping.size()); }
  const QList<TAthleteField> &Mapping() const { return FMapping; }
  // Several columns may give one field: their texts are joined with a blank (a second
  // first name); a gender or date given twice is then unreadable, and the row says so.
  void SetMapping(int column, TAthleteField field);
  int DataRowCount() const { return int(FTable.RecordCount()) - 1; }
  // The rows as read: record i + 1 holds data row i.
  const TCsvTable &Table() const { return FTable; }

  // Every data row read with the mapping and matched against club's PERSONS as they are
  // now.
  QList<TAthleteRow> Rows(const TAqnAbstractObject &club) const;
  // The same rows as the preview keeps them: what happens to each and why, 8 bytes a row;
  // a row's values are read again when asked for.
  TImportOutcomes Outcomes(const TAqnAbstractObject &club) const;
  static TImportSummary Summarize(const QList<TAthleteRow> &rows);
  // Writes the rows into club as the person dialog writes a person; added is called for
  // each new person (the meet gives it its id there), skipped for each row not taken. The
  // rows are the same as Rows gives, but read and written one at a time: a table of a
  // million athletes keeps no list of them all beside the persons it makes.
  TImportSummary Apply(TAqnObject &club, const std::function<void(TAqnObject &person)> &added = {},
                       const std::function<void(const TAthleteRow &row)> &skipped = {}) const;

private:
  friend class TImportOutcomes;

  // How the rows are read with the mapping of the moment.
  struct TReading
  {
    QList<int> Columns; // those with a field, in order
    bool MonthFirst = false;
  };
  TReading Reading() const;
  // Hands each data row, read and matched, to each in file order (each may take it), with the
  // record of the earlier row it repeats (else -1). The club's persons are looked up as they
  // were at the start, so each may change them.
  void ForEachRow(const TAqnAbstractObject &club,
                  const std::function<void(TAthleteRow &row, qsizetype earlier)> &each) const;
  using TFieldValues = std::array<QString, AthleteFieldCount>;
  // count, when given, takes the record's field count.
  TFieldValues ReadValues(qsizetype record, const QList<int> &columns,
                          qsizetype *count = nullptr) const;
  // Whether the slashed dates of the columns' birth dates are read month first.
  bool MonthFirst(const QList<int> &columns) const;
  // The row of record without the problems only other rows give (RepeatedAthlete).
  TAthleteRow ReadRow(qsizetype record, const TReading &reading) const;

  TCsvTable FTable;
  QLocale FLocale;
  QList<TAthleteField> FMapping;
};

// What happens to every data row of an import and why, as TAthleteImport::Outcomes read them:
// 8 bytes a row. The rest of a row is read again from the import's table when asked for, so
// the import must outlive its outcomes; they stand for the mapping they were read with.
class TImportOutcomes
{
public:
  qsizetype Count() const { return qsizetype(FOutcomes.size()); }
  TImportAction Action(qsizetype row) const
  {
    return TImportAction(FOutcomes[std::size_t(row)].Action);
  }
  TImportProblem Problem(qsizetype row) const
  {
    return TImportProblem(FOutcomes[std::size_t(row)].Problem);
  }
  // Data row row as Rows reads it, problem and its value included; without its Match.
  TAthleteRow Row(qsizetype row) const;
  TImportSummary Summary() const;

private:
  friend class TAthleteImport;

  struct TOutcome
  {
    std::uint8_t Action = 0;
    std::uint8_t Problem = 0;
    std::int32_t Earlier = -1; // the record a RepeatedAthlete row repeats
  };

  const TAthleteImport *FImport = nullptr;
  TAthleteImport::TReading FReading;
  std::vector<TOutcome> FOutcomes;
};

// When two persons are the same athlete, for the import and the base data alike: surname and
// first name without regard to case, and the same YOB.
QString PersonMatchKey(const QString &surname, const QString &firstName, int yob);
QString PersonMatchKey(const TAqnAbstractObject &person);
// The club fields that tell whether two clubs are the same club.
struct TClubKey
{
  QString Code;
  QString Nation;
  QString Name;
};
TClubKey ClubKeyOf(const TAqnAbstractObject &club);
// How a club is found again, for the base data and the times store alike: by the same
// non-empty CODE and the same NATION, or else by the same NAME (all ignoring case). A club
// that renamed itself is thus still found by its code.
enum class TClubMatch
{
  None,
  ByName,
  ByCode
};
TClubMatch MatchClub(const TClubKey &known, const TClubKey &club);
// "M" or "F" for the ways spreadsheets write a gender (M/F/W, male/female, männlich/
// weiblich, ...); empty when unknown.
QString GenderCode(const QString &text);
// The row's problem as a language text; empty for a valid row.
QString ProblemText(const TAthleteRow &row);
// The field's name as the preview's column choice shows it.
QString AthleteFieldName(TAthleteField field);
// "new", "update" or "skipped" from the language file.
QString ImportActionText(TImportAction action);
