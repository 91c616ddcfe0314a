#include "format/athleteImport.h"

#include "format/aqnElements.h"
#include "format/entryRules.h"
#include "foundation/gvkLanguage.h"

#include <QHash>
#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// Text numbers of section E.
constexpr int FirstProblemText = 70; // TImportProblem::UnclosedQuote; the others follow
constexpr int FieldNamesText = 82;
constexpr int ActionNamesText = 83;
// The person dialog takes no earlier year either.

// Without a regular expression: a file may have a million header names.
QString HeaderKey(const QString &name)
{
  QString key;
  for (const QChar c : name.toLower())
    if (!c.isSpace() && c != QLatin1Char('_') && c != QLatin1Char('.') && c != QLatin1Char('-'))
      key += c;
  return key;
}

const QHash<QString, TAthleteField> &HeaderNames()
{
  static const QHash<QString, TAthleteField> names = [] {
    QHash<QString, TAthleteField> result;
    const auto add = [&result](TAthleteField field, std::initializer_list<const char *> keys) {
      for (const char *key : keys)
        result.insert(QString::fromUtf8(key), field);
    };
    add(TAthleteField::Surname,
        {"name", "nachname", "familienname", "surname", "lastname", "familyname"});
    add(TAthleteField::FirstName, {"vorname", "firstname", "givenname", "forename"});
    add(TAthleteField::Gender, {"geschlecht", "gender", "sex"});
    add(TAthleteField::BirthDate,
        {"geburtsdatum", "geburtstag", "geboren", "birthdate", "dateofbirth", "birthday", "dob"});
    add(TAthleteField::YearOfBirth,
        {"jahrgang", "geburtsjahr", "jg", "yearofbirth", "birthyear", "yob"});
    add(TAthleteField::License,
        {"lizenz", "lizenznummer", "licence", "license", "licencenumber", "licensenumber"});
    add(TAthleteField::Nation, {"nation", "nationalität", "nationality", "land", "country"});
    return result;
  }();
  return names;
}

bool IsPossibleYear(int year)
{
  return year >= OldestBirthYear && year <= QDate::currentDate().year();
}

// A row's birth: the date when one is given (its year wins over a year column), else the
// year. The row's problem is set when neither can be read.
void ReadBirth(TAthleteRow &row, const QString &dateText, const QString &yearText, QDate date)
{
  if (!dateText.isEmpty()) {
    if (!date.isValid()) {
      row.Problem = TImportProblem::UnreadableDate;
      row.ProblemValue = dateText;
      return;
    }
    row.BirthDate = date;
    row.Yob = date.year();
  } else if (!yearText.isEmpty()) {
    bool isNumber = false;
    row.Yob = yearText.toInt(&isNumber);
    if (!isNumber || yearText.size() != 4)
      row.Yob = 0;
  } else {
    row.Problem = TImportProblem::NoBirth;
    return;
  }
  if (!IsPossibleYear(row.Yob)) {
    row.Problem = TImportProblem::ImpossibleYear;
    row.ProblemValue = dateText.isEmpty() ? yearText : dateText;
  }
}

void SetProblem(TAthleteRow &row, TImportProblem problem, const QString &value = QString())
{
  if (row.Problem != TImportProblem::None)
    return; // the first one found is the one shown
  row.Problem = problem;
  row.ProblemValue = value;
}

} // namespace

TAthleteImport::TAthleteImport(TCsvTable table, const QLocale &locale)
    : FTable(std::move(table)), FLocale(locale)
{
  // Only the first column of a field's name gives it.
  bool given[AthleteFieldCount] = {};
  for (const QString &name : Header()) {
    const TAthleteField field = FieldOfHeader(name);
    const bool first = field != TAthleteField::Ignored && !given[int(field)];
    given[int(field)] = true;
    FMapping.append(first ? field : TAthleteField::Ignored);
  }
}

TAthleteField TAthleteImport::FieldOfHeader(const QString &name)
{
  return HeaderNames().value(HeaderKey(name), TAthleteField::Ignored);
}

QStringList TAthleteImport::Header() const
{
  return FTable.RecordCount() == 0 ? QStringList() : FTable.Fields(0);
}

void TAthleteImport::SetMapping(int column, TAthleteField field)
{
  if (column >= 0 && column < FMapping.size())
    FMapping[column] = field;
}

namespace {

// A birth year as written: four digits as they stand; two digits (spreadsheets export dates
// as they show them, "12.03.11") in the century that puts the birth date in the past.
QDate BirthDateOf(const QString &yearText, int month, int day)
{
  const int year = yearText.toInt();
  if (yearText.size() == 4)
    return QDate(year, month, day);
  const QDate recent(2000 + year, month, day);
  if (recent.isValid() && recent <= QDate::currentDate())
    return recent;
  return QDate(1900 + year, month, day);
}

// A date with slashes: its two first numbers as written, day and month in either order.
struct TSlashedDate
{
  int First = 0;
  int Second = 0;
  QString Year;
};

std::optional<TSlashedDate> SlashedDate(const QString &text)
{
  static const QRegularExpression slashed(
      QStringLiteral("^(\\d{1,2})/(\\d{1,2})/(\\d{4}|\\d{2})$"));
  const QRegularExpressionMatch match = slashed.match(text);
  if (!match.hasMatch())
    return std::nullopt;
  return TSlashedDate{match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3)};
}

// ISO and points (day first) as they stand; slashes in the column's order first, and a date
// that only reads the other way (13/04) is taken so.
QDate ReadDate(const QString &text, bool monthFirst)
{
  static const QRegularExpression iso(QStringLiteral("^(\\d{4})-(\\d{1,2})-(\\d{1,2})$"));
  static const QRegularExpression dotted(
      QStringLiteral("^(\\d{1,2})\\.(\\d{1,2})\\.(\\d{4}|\\d{2})$"));
  QRegularExpressionMatch match = iso.match(text);
  if (match.hasMatch())
    return QDate(match.captured(1).toInt(), match.captured(2).toInt(), match.captured(3).toInt());
  match = dotted.match(text);
  if (match.hasMatch())
    return BirthDateOf(match.captured(3), match.captured(2).toInt(), match.captured(1).toInt());
  const std::optional<TSlashedDate> date = SlashedDate(text);
  if (!date)
    return {};
  const auto inOrder = [&date](bool monthFirst) {
    return monthFirst ? BirthDateOf(date->Year, date->First, date->Second)
                      : BirthDateOf(date->Year, date->Second, date->First);
  };
  const QDate read = inOrder(monthFirst);
  return read.isValid() ? read : inOrder(!monthFirst);
}

} // namespace

TAthleteImport::TFieldValues TAthleteImport::ReadValues(qsizetype record,
                                                        const QList<int> &columns) const
{
  const qsizetype fieldCount = FTable.FieldCount(record);
  TFieldValues values;
  for (const int column : columns) {
    if (column >= fieldCount)
      break;
    QString &value = values[int(FMapping[column])];
    if (!value.isEmpty())
      value += QLatin1Char(' ');
    value += FTable.Field(record, column);
  }
  // A line break inside a cell is no part of a name: one line, single blanks.
  for (QString &value : values)
    value = value.simplified();
  return values;
}

bool TAthleteImport::MonthFirst(const QList<int> &columns) const
{
  QList<int> dateColumns;
  for (const int column : columns)
    if (FMapping[column] == TAthleteField::BirthDate)
      dateColumns.append(column);
  // An export writes all its dates in one order: 03/12/11 beside 11/30/09 is month first
  // wherever the file is read. One pass, ended as soon as neither order fits.
  bool monthFirstFits = true;
  bool dayFirstFits = true;
  for (qsizetype record = 1; record < FTable.RecordCount() && !dateColumns.isEmpty(); ++record) {
    const std::optional<TSlashedDate> date =
        SlashedDate(ReadValues(record, dateColumns)[int(TAthleteField::BirthDate)]);
    if (!date)
      continue;
    monthFirstFits = monthFirstFits && BirthDateOf(date->Year, date->First, date->Second).isValid();
    dayFirstFits = dayFirstFits && BirthDateOf(date->Year, date->Second, date->First).isValid();
    if (!monthFirstFits && !dayFirstFits)
      break;
  }
  if (monthFirstFits != dayFirstFits)
    return monthFirstFits;
  // Both fit (or neither, and each date is then read on its own): the locale's order.
  const QString format = FLocale.dateFormat(QLocale::ShortFormat);
  return format.indexOf(QLatin1Char('M')) < format.indexOf(QLatin1Char('d'));
}

TAthleteRow TAthleteImport::ReadRow(qsizetype record, const QList<int> &columns,
                                    bool monthFirst) const
{
  TAthleteRow row;
  row.Line = FTable.Line(record);
  if (FTable.Unterminated(record))
    SetProblem(row, TImportProblem::UnclosedQuote);
  else if (FTable.FieldCount(record) != FMapping.size())
    SetProblem(row, TImportProblem::FieldCount);
  const TFieldValues values = ReadValues(record, columns);
  const auto value = [&values](TAthleteField field) { return values[int(field)]; };

  row.Surname = value(TAthleteField::Surname);
  row.FirstName = value(TAthleteField::FirstName);
  row.License = value(TAthleteField::License);
  row.Nation = value(TAthleteField::Nation).toUpper();
  if (row.Surname.isEmpty())
    SetProblem(row, TImportProblem::NoSurname);
  if (row.FirstName.isEmpty())
    SetProblem(row, TImportProblem::NoFirstName);
  const QString gender = value(TAthleteField::Gender);
  row.Sex = GenderCode(gender);
  if (gender.isEmpty())
    SetProblem(row, TImportProblem::NoGender);
  else if (row.Sex.isEmpty())
    SetProblem(row, TImportProblem::UnreadableGender, gender);
  TAthleteRow birth;
  const QString dateText = value(TAthleteField::BirthDate);
  ReadBirth(birth, dateText, value(TAthleteField::YearOfBirth), ReadDate(dateText, monthFirst));
  row.BirthDate = birth.BirthDate;
  row.Yob = birth.Yob;
  SetProblem(row, birth.Problem, birth.ProblemValue);
  static const QRegularExpression nationCode(QStringLiteral("^[A-Z]{3}$"));
  if (!row.Nation.isEmpty() && !nationCode.match(row.Nation).hasMatch())
    SetProblem(row, TImportProblem::UnreadableNation, value(TAthleteField::Nation));
  return row;
}

void TAthleteImport::ForEachRow(const TAqnAbstractObject &club,
                                const std::function<void(TAthleteRow &row)> &each) const
{
  // Keyed look-ups: the preview reads every row again on each change of the mapping.
  QHash<QString, TAqnObject *> persons;
  for (TAqnObject *person : club.Members(aqtPERSONS)) // the last one wins, as in the base data
    persons.insert(PersonMatchKey(*person), person);
  // Columns without a field are not even looked at: a wide file costs no more per row.
  QList<int> columns;
  for (int column = 0; column < FMapping.size(); ++column)
    if (FMapping[column] != TAthleteField::Ignored)
      columns.append(column);
  // Decided once for the whole column; an earlier row read again is read the same way.
  const bool monthFirst = MonthFirst(columns);
  // The rows taken so far by the hash of their key, not the key: a million keys as texts
  // would cost as much as the table. An equal hash is checked against the earlier row, read
  // again; a key whose hash another key has is kept as text. The seed is the process's own,
  // so no file can be made to collide.
  QHash<std::size_t, qsizetype> takenByHash;
  QHash<QString, qsizetype> takenByKey;
  const std::size_t seed = QHashSeed::globalSeed();
  // The record of an earlier row with key, or -1 when record is the first.
  const auto EarlierRecord = [&](const QString &key, qsizetype record) -> qsizetype {
    const std::size_t hash = qHash(key, seed);
    const auto first = takenByHash.constFind(hash);
    if (first == takenByHash.cend()) {
      takenByHash.insert(hash, record);
      return -1;
    }
    const TAthleteRow earlier = ReadRow(*first, columns, monthFirst);
    if (PersonMatchKey(earlier.Surname, earlier.FirstName, earlier.Yob) == key)
      return *first;
    const auto other = takenByKey.constFind(key);
    if (other != takenByKey.cend())
      return *other;
    takenByKey.insert(key, record);
    return -1;
  };
  for (qsizetype i = 1; i < FTable.RecordCount(); ++i) {
    TAthleteRow row = ReadRow(i, columns, monthFirst);
    if (row.Problem == TImportProblem::None) {
      const QString key = PersonMatchKey(row.Surname, row.FirstName, row.Yob);
      const qsizetype earlier = EarlierRecord(key, i);
      if (earlier >= 0) {
        SetProblem(row, TImportProblem::RepeatedAthlete, QString::number(FTable.Line(earlier)));
      } else {
        row.Match = persons.value(key);
        row.Action = row.Match ? TImportAction::Update : TImportAction::Add;
      }
    }
    each(row);
  }
}

QList<TAthleteRow> TAthleteImport::Rows(const TAqnAbstractObject &club) const
{
  QList<TAthleteRow> rows;
  rows.reserve(std::max(DataRowCount(), 0));
  ForEachRow(club, [&rows](TAthleteRow &row) { rows.append(std::move(row)); });
  return rows;
}

void TImportSummary::Count(TImportAction action)
{
  switch (action) {
  case TImportAction::Add:
    ++Added;
    break;
  case TImportAction::Update:
    ++Updated;
    break;
  case TImportAction::Skip:
    ++Skipped;
    break;
  }
}

TImportSummary TAthleteImport::Summarize(const QList<TAthleteRow> &rows)
{
  TImportSummary summary;
  for (const TAthleteRow &row : rows)
    summary.Count(row.Action);
  return summary;
}

TImportSummary
TAthleteImport::Apply(TAqnObject &club, const std::function<void(TAqnObject &person)> &added,
                      const std::function<void(const TAthleteRow &row)> &skipped) const
{
  const QString clubNation = club.GetText(aqtNATION);
  TImportSummary summary;
  ForEachRow(club, [&](const TAthleteRow &row) {
    summary.Count(row.Action);
    if (row.Action == TImportAction::Skip) {
      if (skipped)
        skipped(row);
      return;
    }
    const bool isNew = row.Action == TImportAction::Add;
    TAqnObject &person =
        isNew ? *club.ChildCollection(aqtPERSONS).Add(std::make_unique<TAqnObject>(aqtPERSON))
              : *row.Match;
    // The order of the person dialog's elements; an update only writes what the file gives.
    person.SetText(aqtNAME, row.Surname);
    person.SetText(aqtFNAME, row.FirstName);
    person.SetInt(aqtYOB, row.Yob);
    if (row.BirthDate.isValid())
      person.Child(aqtBIRTHDATE, true)->SetAsDate(row.BirthDate);
    if (!row.Nation.isEmpty()) {
      // Like a typed person: the club's own nation is not repeated at the person.
      if (row.Nation == clubNation)
        person.DeleteChild(aqtNATION);
      else
        person.SetText(aqtNATION, row.Nation);
    }
    if (isNew || !row.License.isEmpty())
      person.SetText(aqtLICENSE, row.License);
    if (!row.Sex.isEmpty())
      person.SetText(aqtSEX, row.Sex);
    if (isNew && added)
      added(person);
  });
  return summary;
}

QString GenderCode(const QString &text)
{
  static const QHash<QString, QString> codes = [] {
    QHash<QString, QString> result;
    for (const char *male : {"m", "male", "man", "männlich", "maennlich", "mann", "herr"})
      result.insert(QString::fromUtf8(male), QStringLiteral("M"));
    for (const char *female : {"f", "w", "female", "woman", "weiblich", "frau", "dame"})
      result.insert(QString::fromUtf8(female), QStringLiteral("F"));
    return result;
  }();
  return codes.value(text.trimmed().toLower());
}

QString ProblemText(const TAthleteRow &row)
{
  if (row.Problem == TImportProblem::None)
    return {};
  const int number = FirstProblemText + int(row.Problem) - int(TImportProblem::UnclosedQuote);
  QString text = GetLanguage().GetText('E', number);
  return text.replace(QLatin1String("%s"), row.ProblemValue);
}

QString AthleteFieldName(TAthleteField field)
{
  return GetLanguage().GetText('E', FieldNamesText, int(field) + 1);
}

QString ImportActionText(TImportAction action)
{
  return GetLanguage().GetText('E', ActionNamesText, int(action) + 1);
}

QString PersonMatchKey(const QString &surname, const QString &firstName, int yob)
{
  return surname.toCaseFolded() + QChar(0x1F) + firstName.toCaseFolded() + QChar(0x1F) +
         QString::number(yob);
}

TClubKey ClubKeyOf(const TAqnAbstractObject &club)
{
  return {club.GetText(aqtCODE), club.GetText(aqtNATION), club.GetText(aqtNAME)};
}

TClubMatch MatchClub(const TClubKey &known, const TClubKey &club)
{
  const auto same = [](const QString &a, const QString &b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
  };
  if (!known.Code.isEmpty() && same(known.Code, club.Code) && same(known.Nation, club.Nation))
    return TClubMatch::ByCode;
  if (same(known.Name, club.Name))
    return TClubMatch::ByName;
  return TClubMatch::None;
}

QString PersonMatchKey(const TAqnAbstractObject &person)
{
  return PersonMatchKey(person.GetText(aqtNAME), person.GetText(aqtFNAME), person.GetInt(aqtYOB));
}
