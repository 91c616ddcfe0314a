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
  // Name by name: a header of a million names is never held as a list.
  if (FTable.RecordCount() > 0)
    FTable.ForEachField(0, [&](const QString &name) {
      const TAthleteField field = FieldOfHeader(name);
      const bool first = field != TAthleteField::Ignored && !given[int(field)];
      given[int(field)] = true;
      FMapping.append(first ? field : TAthleteField::Ignored);
    });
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

TAthleteImport::TFieldValues TAthleteImport::ReadValues(qsizetype record, const QList<int> &columns,
                                                        qsizetype *count) const
{
  // One pass over the record for all its fields.
  QList<QString> texts;
  const qsizetype fieldCount = FTable.FieldsAt(record, columns, texts);
  if (count)
    *count = fieldCount;
  TFieldValues values;
  for (qsizetype i = 0; i < columns.size(); ++i) {
    const int column = columns[i];
    if (column >= fieldCount)
      break;
    QString &value = values[int(FMapping[column])];
    if (!value.isEmpty())
      value += QLatin1Char(' ');
    value += texts[i];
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

TAthleteRow TAthleteImport::ReadRow(qsizetype record, const TReading &reading) const
{
  TAthleteRow row;
  row.Line = FTable.Line(record);
  qsizetype fieldCount = 0;
  const TFieldValues values = ReadValues(record, reading.Columns, &fieldCount);
  if (FTable.Unterminated(record))
    SetProblem(row, TImportProblem::UnclosedQuote);
  else if (fieldCount != FMapping.size())
    SetProblem(row, TImportProblem::FieldCount);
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
  ReadBirth(birth, dateText, value(TAthleteField::YearOfBirth),
            ReadDate(dateText, reading.MonthFirst));
  row.BirthDate = birth.BirthDate;
  row.Yob = birth.Yob;
  SetProblem(row, birth.Problem, birth.ProblemValue);
  static const QRegularExpression nationCode(QStringLiteral("^[A-Z]{3}$"));
  if (!row.Nation.isEmpty() && !nationCode.match(row.Nation).hasMatch())
    SetProblem(row, TImportProblem::UnreadableNation, value(TAthleteField::Nation));
  return row;
}

namespace {

// Indices found by the hash of a key that is not kept: a slot holds 32 bits of the key's hash
// and the index, and a key whose bits match is told from another by the caller, who reads the
// key of the index again. 8 bytes a slot, 1.5 slots an index, made once for count indices.
// (A QHash of the keys as texts would cost as much as a table of short rows.)
class TKeyIndex
{
public:
  explicit TKeyIndex(qsizetype count) : FSlots(std::size_t(count + count / 2 + 1), 0) {}

  // The index stored with a key that is key (sameKey(index) tells), or -1 when none is: then
  // index is stored. With replace a key's later index replaces the one stored.
  template <typename SameKey>
  qint64 Insert(std::size_t hash, std::uint32_t index, const SameKey &sameKey, bool replace = false)
  {
    for (std::size_t at = Start(hash);; at = at + 1 == FSlots.size() ? 0 : at + 1) {
      std::uint64_t &slot = FSlots[at];
      if (slot == 0) {
        slot = (std::uint64_t(Bits(hash)) << 32) | (std::uint64_t(index) + 1);
        return -1;
      }
      if (std::uint32_t(slot >> 32) == Bits(hash) && sameKey(StoredIndex(slot))) {
        const std::uint32_t stored = StoredIndex(slot);
        if (replace)
          slot = (std::uint64_t(Bits(hash)) << 32) | (std::uint64_t(index) + 1);
        return stored;
      }
    }
  }

  template <typename SameKey> qint64 Find(std::size_t hash, const SameKey &sameKey) const
  {
    for (std::size_t at = Start(hash);; at = at + 1 == FSlots.size() ? 0 : at + 1) {
      const std::uint64_t slot = FSlots[at];
      if (slot == 0)
        return -1;
      if (std::uint32_t(slot >> 32) == Bits(hash) && sameKey(StoredIndex(slot)))
        return StoredIndex(slot);
    }
  }

private:
  // The low bits choose the slot, the high ones are kept.
  std::size_t Start(std::size_t hash) const
  {
    return std::size_t((std::uint64_t(std::uint32_t(hash)) * FSlots.size()) >> 32);
  }
  static std::uint32_t Bits(std::size_t hash) { return std::uint32_t(std::uint64_t(hash) >> 32); }
  static std::uint32_t StoredIndex(std::uint64_t slot) { return std::uint32_t(slot) - 1; }

  std::vector<std::uint64_t> FSlots; // 0 is free
};

} // namespace

TAthleteImport::TReading TAthleteImport::Reading() const
{
  TReading reading;
  // Columns without a field are not even looked at: a wide file costs no more per row.
  for (int column = 0; column < FMapping.size(); ++column)
    if (FMapping[column] != TAthleteField::Ignored)
      reading.Columns.append(column);
  // Decided once for the whole column; an earlier row read again is read the same way.
  reading.MonthFirst = MonthFirst(reading.Columns);
  return reading;
}

void TAthleteImport::ForEachRow(
    const TAqnAbstractObject &club,
    const std::function<void(TAthleteRow &row, qsizetype earlier)> &each) const
{
  // The seed is the process's own, so no file can be made to collide.
  const std::size_t seed = QHashSeed::globalSeed();
  // Keyed look-ups: the preview reads every row again on each change of the mapping.
  std::vector<TAqnObject *> persons;
  for (TAqnObject *person : club.Members(aqtPERSONS))
    persons.push_back(person);
  TKeyIndex personIndex(qsizetype(persons.size()));
  for (std::size_t i = 0; i < persons.size(); ++i) {
    const QString key = PersonMatchKey(*persons[i]);
    // The last one wins, as in the base data.
    personIndex.Insert(
        qHash(key, seed), std::uint32_t(i),
        [&](std::uint32_t other) { return PersonMatchKey(*persons[other]) == key; }, true);
  }
  const TReading reading = Reading();
  // The rows taken so far: an equal hash is checked against the earlier row, read again.
  TKeyIndex taken(std::max(DataRowCount(), 0));
  for (qsizetype i = 1; i < FTable.RecordCount(); ++i) {
    TAthleteRow row = ReadRow(i, reading);
    qsizetype earlier = -1;
    if (row.Problem == TImportProblem::None) {
      const QString key = PersonMatchKey(row.Surname, row.FirstName, row.Yob);
      const std::size_t hash = qHash(key, seed);
      earlier = taken.Insert(hash, std::uint32_t(i), [&](std::uint32_t record) {
        const TAthleteRow other = ReadRow(record, reading);
        return PersonMatchKey(other.Surname, other.FirstName, other.Yob) == key;
      });
      if (earlier >= 0) {
        SetProblem(row, TImportProblem::RepeatedAthlete, QString::number(FTable.Line(earlier)));
      } else {
        const qint64 person = personIndex.Find(
            hash, [&](std::uint32_t index) { return PersonMatchKey(*persons[index]) == key; });
        row.Match = person >= 0 ? persons[std::size_t(person)] : nullptr;
        row.Action = row.Match ? TImportAction::Update : TImportAction::Add;
      }
    }
    each(row, earlier);
  }
}

QList<TAthleteRow> TAthleteImport::Rows(const TAqnAbstractObject &club) const
{
  QList<TAthleteRow> rows;
  rows.reserve(std::max(DataRowCount(), 0));
  ForEachRow(club, [&rows](TAthleteRow &row, qsizetype) { rows.append(std::move(row)); });
  return rows;
}

TImportOutcomes TAthleteImport::Outcomes(const TAqnAbstractObject &club) const
{
  TImportOutcomes outcomes;
  outcomes.FImport = this;
  outcomes.FReading = Reading();
  outcomes.FOutcomes.reserve(std::size_t(std::max(DataRowCount(), 0)));
  ForEachRow(club, [&outcomes](const TAthleteRow &row, qsizetype earlier) {
    outcomes.FOutcomes.push_back(
        {std::uint8_t(row.Action), std::uint8_t(row.Problem), std::int32_t(earlier)});
  });
  return outcomes;
}

TAthleteRow TImportOutcomes::Row(qsizetype row) const
{
  // Data row i is record i + 1, after the header.
  TAthleteRow read = FImport->ReadRow(row + 1, FReading);
  const TOutcome &outcome = FOutcomes[std::size_t(row)];
  read.Action = TImportAction(outcome.Action);
  if (outcome.Earlier >= 0)
    SetProblem(read, TImportProblem::RepeatedAthlete,
               QString::number(FImport->Table().Line(outcome.Earlier)));
  return read;
}

TImportSummary TImportOutcomes::Summary() const
{
  TImportSummary summary;
  for (const TOutcome &outcome : FOutcomes)
    summary.Count(TImportAction(outcome.Action));
  return summary;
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
  ForEachRow(club, [&](const TAthleteRow &row, qsizetype) {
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
