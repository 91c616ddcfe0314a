// The spreadsheet reader and the athlete import on real exports of Python's csv module.
#include "format/athleteImport.h"
#include "format/aqnElements.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkLanguage.h"
#include "tests/spreadsheetExport.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

const QStringList Header = {QStringLiteral("Name"), QStringLiteral("Vorname"),
                            QStringLiteral("Geschlecht"), QStringLiteral("Geburtsdatum"),
                            QStringLiteral("Bemerkung")};

// Fields that need quoting: separators of every dialect, quotes, line breaks, umlauts.
const QList<QStringList> TrickyRows = {
    Header,
    {QStringLiteral("Müller, jun."), QStringLiteral("Jörg"), QStringLiteral("m"),
     QStringLiteral("03.04.2010"), QStringLiteral("a;b\tc")},
    {QStringLiteral("O\"Brien"), QStringLiteral("Anna"), QStringLiteral("w"),
     QStringLiteral("2011-12-31"), QStringLiteral("first line\nsecond line")},
    {QStringLiteral("Weiß"), QStringLiteral("Zoë"), QStringLiteral("F"), QStringLiteral("1.2.2012"),
     QString()},
};

class SpreadsheetTest : public ::testing::Test
{
protected:
  QString Write(const QList<QStringList> &rows, const QString &dialect,
                const QString &encoding = QStringLiteral("utf-8"), const QString &tail = {})
  {
    const QString name = FDir.filePath(QStringLiteral("athletes%1.csv").arg(++FCount));
    const QString problem = WriteSpreadsheet(name, rows, dialect, encoding, tail);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    return name;
  }

  QTemporaryDir FDir;
  int FCount = 0;
};

QList<QStringList> FieldsOf(const TCsvTable &table)
{
  QList<QStringList> rows;
  for (qsizetype record = 0; record < table.RecordCount(); ++record)
    rows.append(table.Fields(record));
  return rows;
}

struct TDialectCase
{
  const char *Dialect;
  const char *Encoding;
  char Separator;
};

TEST_F(SpreadsheetTest, EveryDialectAndEncodingReadsBackTheSameFields)
{
  const TDialectCase cases[] = {
      {"excel", "utf-8", ','},      {"excel-tab", "utf-8", '\t'},  {"unix", "utf-8", ','},
      {"semicolon", "utf-8", ';'},  {"excel", "utf-8-sig", ','},   {"semicolon", "utf-8-sig", ';'},
      {"semicolon", "cp1252", ';'}, {"excel-tab", "cp1252", '\t'},
  };
  for (const TDialectCase &each : cases) {
    SCOPED_TRACE(std::string(each.Dialect) + " " + each.Encoding);
    const TCsvTable table = ReadCsvFile(
        Write(TrickyRows, QString::fromLatin1(each.Dialect), QString::fromLatin1(each.Encoding)));
    EXPECT_EQ(table.Separator, QLatin1Char(each.Separator));
    EXPECT_EQ(FieldsOf(table), TrickyRows);
    ASSERT_EQ(table.RecordCount(), 4);
    // The line break inside a field moves the next record's line on.
    EXPECT_EQ(table.Record(2).Line, 3);
    EXPECT_EQ(table.Record(3).Line, 5);
  }
}

TEST(CsvTable, SeparatorComesFromTheHeaderOutsideQuotes)
{
  const struct
  {
    const char *Text;
    char Separator;
  } cases[] = {
      {"\"a;b;c\",x\n1;2;3;4,5\n", ','}, // the data lines do not count
      {"a;b,c;d\n", ';'},
      {"a\tb;c\td\n", '\t'},
      {"a;b\tc,d\n", '\t'}, // a tie goes to the tab, then the semicolon
      {"single\n", ','},
  };
  for (const auto &each : cases)
    EXPECT_EQ(DetectSeparator(QString::fromLatin1(each.Text)), QLatin1Char(each.Separator))
        << each.Text;
}

TEST(CsvTable, BytesDecodeAsUtf8WithOrWithoutMarkElseAsWindows1252)
{
  EXPECT_EQ(DecodeSpreadsheetBytes("\xEF\xBB\xBFM\xC3\xBCller"), QStringLiteral("Müller"));
  EXPECT_EQ(DecodeSpreadsheetBytes("M\xC3\xBCller"), QStringLiteral("Müller"));
  EXPECT_EQ(DecodeSpreadsheetBytes("M\xFCller \x80"), QStringLiteral("Müller €"));
}

// Whatever the file's encoding, fields with letters of several bytes, quoted or not and beside
// separators, read the same.
// Every byte of a file that is not UTF-8, read as Windows-1252 straight into the table's
// UTF-8 text, is the character DecodeSpreadsheetBytes gives it.
TEST(CsvTable, EveryByteOfAWindows1252FileIsItsCharacter)
{
  QByteArray bytes = "Name;Zeichen\r\n";
  for (int b = 0x20; b < 0x100; ++b)
    if (b != ';' && b != '"' && b != 0x7F)
      bytes += "B" + QByteArray::number(b) + ";" + char(b) + "\r\n";
  const TCsvTable table = ReadCsvBytes(bytes);
  const QString text = DecodeSpreadsheetBytes(bytes);
  const QStringList lines = text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts);
  ASSERT_EQ(table.RecordCount(), lines.size());
  EXPECT_TRUE(table.ReplacedLines.isEmpty());
  for (qsizetype record = 0; record < lines.size(); ++record)
    EXPECT_EQ(table.Fields(record), lines[record].split(QLatin1Char(';'))) << record;
  EXPECT_EQ(table.Field(1 + 0xE4 - 0x20 - 3, 1), QStringLiteral("ä"));
  EXPECT_EQ(table.Field(1 + 0x80 - 0x20 - 3, 1), QStringLiteral("€"));
}

TEST(CsvTable, FieldsReadTheSameFromEachEncoding)
{
  const QByteArray utf8 = "a;b;c;d\r\nM\xC3\xBCller;\"J\xC3\xB6rg \"\"Jo\"\"\";\"Stra\xC3\x9F"
                          "e; 1\";\xE2\x82\xAC\r\n";
  const struct
  {
    const char *Name;
    QByteArray Bytes;
  } cases[] = {
      {"UTF-8", utf8},
      {"UTF-8 with mark", "\xEF\xBB\xBF" + utf8},
      {"Windows-1252", "a;b;c;d\r\nM\xFCller;\"J\xF6rg \"\"Jo\"\"\";\"Stra\xDF"
                       "e; 1\";\x80\r\n"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    const TCsvTable table = ReadCsvBytes(c.Bytes);
    ASSERT_EQ(table.RecordCount(), 2);
    EXPECT_EQ(table.Fields(0), (QStringList{"a", "b", "c", "d"}));
    EXPECT_EQ(table.Fields(1), (QStringList{QStringLiteral("Müller"), QStringLiteral("Jörg \"Jo\""),
                                            QStringLiteral("Straße; 1"), QStringLiteral("€")}));
    EXPECT_TRUE(table.ReplacedLines.isEmpty());
  }
}

TEST(CsvTable, QuotingEdgesAndBlankLines)
{
  const TCsvTable table = ReadCsvText(
      QStringLiteral("a,b\r\n\r\n\"x\"\"y\",\"\"\r\n\"ab\"cd,e\"f\r\nlast,\"no break\""),
      QChar(','));
  EXPECT_EQ(FieldsOf(table),
            (QList<QStringList>{{"a", "b"}, {"x\"y", ""}, {"abcd", "e\"f"}, {"last", "no break"}}));
  EXPECT_EQ(table.Record(1).Line, 3);
}

// A record as a spreadsheet writes it: a field with a separator, a quote or a line break is
// quoted, its quotes doubled.
QString CsvLine(const QStringList &fields)
{
  QStringList written;
  for (const QString &field : fields)
    written.append(field.contains(QLatin1Char(';')) || field.contains(QLatin1Char('"')) ||
                           field.contains(QLatin1Char('\n'))
                       ? QLatin1Char('"') +
                             QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                             QLatin1Char('"')
                       : field);
  return written.join(QLatin1Char(';')) + QStringLiteral("\r\n");
}

// A record of many fields keeps where every 64th starts: each field reads the same whether
// the record is read whole, field by field or a few fields at once, across those marks too.
TEST(CsvTable, FieldsOfWideRecordsReadTheSameEveryWay)
{
  constexpr int Columns = 300;
  QList<QStringList> rows;
  QStringList header;
  for (int column = 0; column < Columns; ++column)
    header.append(QStringLiteral("Spalte %1").arg(column));
  rows.append(header);
  for (int row = 0; row < 3; ++row) {
    QStringList fields;
    for (int column = 0; column < Columns; ++column) {
      // Quoted fields beside the marks (fields 64, 128, 192, 256) and everywhere else.
      if (column % 64 == 63 || column % 64 == 0 || column % 64 == 1 || column % 7 == row)
        fields.append(QStringLiteral("a;\"%1\"\nb").arg(column));
      else if (column % 5 == 0)
        fields.append(QString());
      else
        fields.append(QStringLiteral("Wert %1 %2").arg(row).arg(column));
    }
    rows.append(fields);
  }
  rows.append({QStringLiteral("kurz"), QStringLiteral("zwei")}); // few fields after many
  QString text;
  for (const QStringList &row : rows)
    text += CsvLine(row);
  // A quote left open in a wide line: that line alone, split at every separator.
  QStringList damaged;
  for (int column = 0; column < 200; ++column)
    damaged.append(column == 100 ? QStringLiteral("\"offen") : QStringLiteral("d%1").arg(column));
  text += damaged.join(QLatin1Char(';')) + QStringLiteral("\r\nEnde;x\r\n");

  const TCsvTable table = ReadCsvText(text);
  ASSERT_EQ(table.RecordCount(), rows.size() + 2);
  for (qsizetype record = 0; record < rows.size(); ++record) {
    SCOPED_TRACE(record);
    const QStringList &fields = rows[record];
    EXPECT_EQ(table.Fields(record), fields);
    EXPECT_EQ(table.FieldCount(record), fields.size());
    EXPECT_FALSE(table.Unterminated(record));
    for (int column = 0; column < fields.size(); ++column)
      ASSERT_EQ(table.Field(record, column), fields[column]) << column;
    EXPECT_EQ(table.Field(record, fields.size()), QString());
    EXPECT_EQ(table.Field(record, -1), QString());
    const QList<int> some = {0, 62, 63, 64, 65, 127, 128, 200, 299, 300, 1000};
    QList<QString> texts;
    EXPECT_EQ(table.FieldsAt(record, some, texts), fields.size());
    ASSERT_EQ(texts.size(), some.size());
    for (qsizetype i = 0; i < some.size(); ++i)
      EXPECT_EQ(texts[i], some[i] < fields.size() ? fields[some[i]] : QString()) << some[i];
  }
  // The lines: each quoted line break of a record counts.
  int line = 1;
  for (qsizetype record = 0; record < rows.size(); ++record) {
    EXPECT_EQ(table.Line(record), line) << record;
    line += int(CsvLine(rows[record]).count(QLatin1Char('\n')));
  }
  EXPECT_EQ(table.Line(rows.size()), line);
  const qsizetype open = rows.size();
  EXPECT_TRUE(table.Unterminated(open));
  EXPECT_EQ(table.Fields(open), damaged);
  EXPECT_EQ(table.FieldCount(open), 200);
  EXPECT_EQ(table.Field(open, 150), QStringLiteral("d150"));
  EXPECT_EQ(table.Line(open + 1), table.Line(open) + 1);
  EXPECT_EQ(table.Fields(open + 1), (QStringList{"Ende", "x"}));
}

TEST_F(SpreadsheetTest, AnUnclosedQuoteDamagesItsOwnLineOnly)
{
  const TCsvTable table = ReadCsvFile(
      Write({Header, {"Adam", "Ben", "m", "01.01.2010", ""}}, QStringLiteral("excel"),
            QStringLiteral("utf-8"),
            QStringLiteral("\"Broken,Carl,m,02.02.2010,\r\nDoe,Dana,w,03.03.2011,\r\n")));
  ASSERT_EQ(table.RecordCount(), 4);
  EXPECT_FALSE(table.Record(1).Unterminated);
  EXPECT_TRUE(table.Record(2).Unterminated);
  EXPECT_EQ(table.Record(2).Line, 3);
  EXPECT_FALSE(table.Record(3).Unterminated);
  EXPECT_EQ(table.Record(3).Fields, (QStringList{"Doe", "Dana", "w", "03.03.2011", ""}));
  EXPECT_EQ(table.Record(3).Line, 4);
}

TEST(CsvTable, AFileThatCannotBeReadIsAnError)
{
  EXPECT_THROW(ReadCsvFile(QStringLiteral("/nonexistent/athletes.csv")), EGvkFileError);
}

// A device or a pipe would be read for ever or wait for a writer: each is refused before it
// is opened, by a message that names it and says what it is.
TEST(CsvTable, WhatIsNoRegularFileIsRefusedAtOnce)
{
  QTemporaryDir dir;
  const QString fifo = dir.filePath(QStringLiteral("athletes.csv"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const struct
  {
    QString Name;
    const char *What;
  } cases[] = {
      {QStringLiteral("/dev/zero"), "device"},
      {fifo, "pipe"},
      {dir.path(), "folder"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name.toStdString());
    try {
      ReadCsvFile(c.Name);
      ADD_FAILURE() << "read";
    } catch (const EGvkFileError &error) {
      EXPECT_TRUE(error.Message().startsWith(c.Name + QStringLiteral(": "))) << error.what();
      EXPECT_TRUE(error.Message().contains(QLatin1String(c.What))) << error.what();
    }
  }
}

// With a byte order mark the file says it is UTF-8: a byte that is not becomes U+FFFD and its
// line is told; the characters around it stay. Without the mark the whole file is taken for
// Windows-1252 when it is not UTF-8, as before.
TEST(CsvTable, BadBytesOfAUtf8FileAreReplacedAndTheirLinesTold)
{
  // A field over two lines moves the line on; a cut sequence at the end is bad as well.
  const QByteArray acrossLines =
      "\xEF\xBB\xBFName;Vorname\r\n\"a\r\nb\";x\r\n\xE2\x82;\xC3\xBC\xC3";
  const struct
  {
    const char *What;
    QByteArray Bytes;
    QStringList SecondRecord;
    QList<int> ReplacedLines;
  } cases[] = {
      {"marked, one bad byte",
       "\xEF\xBB\xBFName;Vorname\r\nM\xFCller;J\xC3\xB6rg\r\n",
       {QStringLiteral(u"M\uFFFDller"), QStringLiteral(u"Jörg")},
       {2}},
      {"marked, sound",
       "\xEF\xBB\xBFName;Vorname\nM\xC3\xBCller;J\xC3\xB6rg\n",
       {QStringLiteral(u"Müller"), QStringLiteral(u"Jörg")},
       {}},
      {"marked, after a line break in a field",
       acrossLines,
       {QStringLiteral("a\r\nb"), QStringLiteral("x")},
       {4}},
      {"unmarked",
       "Name;Vorname\nM\xFCller;J\xF6rg\n",
       {QStringLiteral(u"Müller"), QStringLiteral(u"Jörg")},
       {}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    const TCsvTable table = ReadCsvBytes(c.Bytes);
    ASSERT_GE(table.RecordCount(), 2);
    EXPECT_EQ(table.Fields(1), c.SecondRecord);
    EXPECT_EQ(table.ReplacedLines, c.ReplacedLines);
  }
  const TCsvTable cut = ReadCsvBytes(acrossLines);
  ASSERT_EQ(cut.RecordCount(), 3);
  // Each byte of a cut sequence is replaced.
  EXPECT_EQ(cut.Fields(2),
            (QStringList{QStringLiteral(u"\uFFFD\uFFFD"), QStringLiteral(u"ü\uFFFD")}));
  EXPECT_EQ(cut.Line(2), 4);
}

// A million columns in a header and three rows: the columns without a field are passed over,
// the mapped ones at both ends are read, and a row short of columns says so.
TEST(AthleteImport, AWideFileReadsItsMappedColumnsAtBothEnds)
{
  constexpr int Columns = 1000000;
  const auto line = [](const QString &first, const QString &filler, const QString &last,
                       int columns) {
    QString text = first;
    for (int column = 2; column < columns; ++column)
      text += QLatin1Char(';') + filler;
    return text + QLatin1Char(';') + last + QLatin1Char('\n');
  };
  QString text = line(QStringLiteral("Name;Vorname;Geschlecht;Jahrgang"), QStringLiteral("x"),
                      QStringLiteral("Nation"), Columns - 3);
  text += line(QStringLiteral("Adam;Ben;m;2010"), QString(), QStringLiteral("aut"), Columns - 3);
  text += line(QStringLiteral("Berg;Cleo;w;2011"), QStringLiteral("1"), QStringLiteral("GER"),
               Columns - 3);
  text += line(QStringLiteral("Cole;Dora;w;2012"), QString(), QStringLiteral("ITA"), Columns - 4);
  const TAthleteImport athletes(ReadCsvText(text), QLocale(QLocale::German));
  ASSERT_EQ(athletes.ColumnCount(), Columns);
  EXPECT_EQ(athletes.Mapping().at(Columns - 1), TAthleteField::Nation);
  EXPECT_EQ(athletes.Mapping().at(Columns / 2), TAthleteField::Ignored);
  TAqnObject club(aqtCLUB);
  const QList<TAthleteRow> rows = athletes.Rows(club);
  ASSERT_EQ(rows.size(), 3);
  EXPECT_EQ(rows[0].Action, TImportAction::Add);
  EXPECT_EQ(rows[0].Nation, QStringLiteral("AUT"));
  EXPECT_EQ(rows[1].Nation, QStringLiteral("GER"));
  EXPECT_EQ(rows[1].Yob, 2011);
  EXPECT_EQ(rows[2].Problem, TImportProblem::FieldCount);
  EXPECT_EQ(athletes.Table().Field(2, Columns - 2), QStringLiteral("1"));
}

TEST(AthleteImport, HeaderNamesInGermanAndEnglish)
{
  const struct
  {
    const char *Name;
    TAthleteField Field;
  } cases[] = {
      {"Name", TAthleteField::Surname},           {"Nachname", TAthleteField::Surname},
      {"Last name", TAthleteField::Surname},      {"SURNAME", TAthleteField::Surname},
      {"Vorname", TAthleteField::FirstName},      {"first_name", TAthleteField::FirstName},
      {"Geschlecht", TAthleteField::Gender},      {"Sex", TAthleteField::Gender},
      {"Geburtsdatum", TAthleteField::BirthDate}, {"Date of birth", TAthleteField::BirthDate},
      {"Jahrgang", TAthleteField::YearOfBirth},   {"Year of birth", TAthleteField::YearOfBirth},
      {"Lizenz", TAthleteField::License},         {"Licence", TAthleteField::License},
      {" Nation ", TAthleteField::Nation},        {"Nationalität", TAthleteField::Nation},
      {"Bemerkung", TAthleteField::Ignored},      {"", TAthleteField::Ignored},
  };
  for (const auto &each : cases)
    EXPECT_EQ(TAthleteImport::FieldOfHeader(QString::fromUtf8(each.Name)), each.Field) << each.Name;
}

TAthleteImport ImportOf(const QString &text, const QLocale &locale = QLocale(QLocale::German))
{
  return TAthleteImport(ReadCsvText(text), locale);
}

TEST(AthleteImport, MappingIsGuessedFromTheHeaderAndTheCallerCanChangeIt)
{
  TAthleteImport athletes =
      ImportOf(QStringLiteral("Name;Vorname;Nachname;Jahrgang;Verein\nA;B;C;2010;X\n"));
  using F = TAthleteField;
  // "Nachname" finds the surname taken by "Name" already.
  EXPECT_EQ(athletes.Mapping(),
            (QList<F>{F::Surname, F::FirstName, F::Ignored, F::YearOfBirth, F::Ignored}));
  // Two columns for one field join their texts.
  athletes.SetMapping(4, F::FirstName);
  athletes.SetMapping(7, F::Gender); // no such column
  EXPECT_EQ(athletes.Mapping(),
            (QList<F>{F::Surname, F::FirstName, F::Ignored, F::YearOfBirth, F::FirstName}));
  TAqnObject club(aqtCLUB);
  EXPECT_EQ(athletes.Rows(club).first().FirstName, QStringLiteral("B X"));
  athletes.SetMapping(2, F::YearOfBirth);
  EXPECT_EQ(athletes.Rows(club).first().Yob, 0) << "\"C 2010\" is no year";
}

struct TRowCase
{
  const char *Row; // Name;Vorname;Geschlecht;Geburtsdatum;Jahrgang;Nation
  TImportProblem Problem;
  const char *Sex;
  QDate BirthDate;
  int Yob;
  const char *ProblemValue = "";
};

TEST(AthleteImport, EachRowIsReadOrGetsItsFirstProblem)
{
  const QString header = QStringLiteral("Name;Vorname;Geschlecht;Geburtsdatum;Jahrgang;Nation\n");
  using P = TImportProblem;
  const TRowCase cases[] = {
      {"Adam;Ben;m;03.04.2010;;", P::None, "M", QDate(2010, 4, 3), 2010},
      {"Adam;Ben;männlich;3.4.2010;;ger", P::None, "M", QDate(2010, 4, 3), 2010},
      {"Adam;Ben;W;2010-04-03;;", P::None, "F", QDate(2010, 4, 3), 2010},
      {"Adam;Ben;female;;2009;", P::None, "F", QDate(), 2009},
      {"Adam;Ben;weiblich;03.04.2010;2001;", P::None, "F", QDate(2010, 4, 3), 2010},
      {";Ben;m;03.04.2010;;", P::NoSurname, "M", QDate(2010, 4, 3), 2010},
      {"Adam; ;m;03.04.2010;;", P::NoFirstName, "M", QDate(2010, 4, 3), 2010},
      {"Adam;Ben;;03.04.2010;;", P::NoGender, "", QDate(2010, 4, 3), 2010},
      {"Adam;Ben;x;03.04.2010;;", P::UnreadableGender, "", QDate(2010, 4, 3), 2010, "x"},
      {"Adam;Ben;m;;;", P::NoBirth, "M", QDate(), 0},
      {"Adam;Ben;m;31.02.2010;;", P::UnreadableDate, "M", QDate(), 0, "31.02.2010"},
      // Two-digit years as spreadsheets export them: the century that lies in the past.
      {"Adam;Ben;m;3.4.10;;", P::None, "M", QDate(2010, 4, 3), 2010},
      {"Adam;Ben;m;12.03.85;;", P::None, "M", QDate(1985, 3, 12), 1985},
      {"Adam;Ben;m;31.12.99;2001;", P::None, "M", QDate(1999, 12, 31), 1999},
      {"Adam;Ben;m;3.4.010;;", P::UnreadableDate, "M", QDate(), 0, "3.4.010"},
      {"Adam;Ben;m;;1850;", P::ImpossibleYear, "M", QDate(), 1850, "1850"},
      {"Adam;Ben;m;;zehn;", P::ImpossibleYear, "M", QDate(), 0, "zehn"},
      {"Adam;Ben;m;;2010;Deutschland", P::UnreadableNation, "M", QDate(), 2010, "Deutschland"},
      {"Adam;Ben;m;;2010", P::FieldCount, "M", QDate(), 2010},
      {"\"Adam;Ben;m;;2010;", P::UnclosedQuote, "", QDate(), 0},
  };
  for (const TRowCase &each : cases) {
    SCOPED_TRACE(each.Row);
    const TAthleteImport athletes = ImportOf(header + QString::fromUtf8(each.Row));
    TAqnObject club(aqtCLUB);
    const QList<TAthleteRow> rows = athletes.Rows(club);
    ASSERT_EQ(rows.size(), 1);
    const TAthleteRow &row = rows.first();
    EXPECT_EQ(row.Problem, each.Problem);
    EXPECT_EQ(row.Line, 2);
    if (each.Problem == P::UnclosedQuote)
      continue;
    EXPECT_EQ(row.Sex, QLatin1String(each.Sex));
    EXPECT_EQ(row.BirthDate, each.BirthDate);
    EXPECT_EQ(row.Yob, each.Yob);
    EXPECT_EQ(row.ProblemValue, QString::fromUtf8(each.ProblemValue));
    EXPECT_EQ(row.Action, each.Problem == P::None ? TImportAction::Add : TImportAction::Skip);
    // Every problem has its text, with the value that could not be read.
    EXPECT_EQ(ProblemText(row).isEmpty(), each.Problem == P::None);
    EXPECT_TRUE(ProblemText(row).contains(row.ProblemValue));
  }
}

TEST(AthleteImport, SlashedDatesFollowTheLocaleUnlessOnlyTheOtherOrderIsADate)
{
  const struct
  {
    QLocale::Language Language;
    QLocale::Territory Territory;
    const char *Text;
    QDate Date;
  } cases[] = {
      {QLocale::English, QLocale::UnitedStates, "04/03/2010", QDate(2010, 4, 3)},
      {QLocale::English, QLocale::UnitedKingdom, "04/03/2010", QDate(2010, 3, 4)},
      {QLocale::English, QLocale::UnitedStates, "13/03/2010", QDate(2010, 3, 13)},
      {QLocale::German, QLocale::Germany, "03/13/2010", QDate(2010, 3, 13)},
      {QLocale::German, QLocale::Germany, "13/13/2010", QDate()},
      {QLocale::English, QLocale::UnitedStates, "03/12/11", QDate(2011, 3, 12)},
      {QLocale::English, QLocale::UnitedKingdom, "03/12/97", QDate(1997, 12, 3)},
  };
  for (const auto &each : cases) {
    const TAthleteImport athletes = ImportOf(QStringLiteral("Name,Vorname,Sex,Birthdate\nA,B,M,") +
                                                 QString::fromLatin1(each.Text),
                                             QLocale(each.Language, each.Territory));
    TAqnObject club(aqtCLUB);
    EXPECT_EQ(athletes.Rows(club).first().BirthDate, each.Date) << each.Text;
  }
}

// An export writes all dates of a column in one order: the order that makes every slashed
// date of the column a date is taken for each of them, whatever the locale. Where both orders
// do, the locale's is taken; where neither does, each date is read on its own as before.
TEST(AthleteImport, SlashedDatesOfAColumnAreReadInOneOrder)
{
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const QLocale german(QLocale::German, QLocale::Germany);
  const QStringList usExport = {"03/12/11", "11/30/09", "02/29/08"};
  const QList<QDate> usDates = {QDate(2011, 3, 12), QDate(2009, 11, 30), QDate(2008, 2, 29)};
  const QStringList ambiguous = {"01/02/10", "03/04/11"};
  const QStringList neither = {"13/02/2010", "02/13/2010", "04/03/2010", "32/01/2010"};
  const struct
  {
    const char *What;
    QLocale Locale;
    QStringList Texts;
    QList<QDate> Dates; // an invalid date: the row is skipped as unreadable
  } cases[] = {
      {"US export, C locale", QLocale::c(), usExport, usDates},
      {"US export, German locale", german, usExport, usDates},
      {"US export, US locale", us, usExport, usDates},
      // Points and ISO keep their order and do not count for the slashes.
      {"German export, US locale",
       us,
       {"31.12.09", "13/02/2010", "05/03/2010", "05.03.10", "2010-03-14"},
       {QDate(2009, 12, 31), QDate(2010, 2, 13), QDate(2010, 3, 5), QDate(2010, 3, 5),
        QDate(2010, 3, 14)}},
      {"ambiguous, US locale", us, ambiguous, {QDate(2010, 1, 2), QDate(2011, 3, 4)}},
      {"ambiguous, German locale", german, ambiguous, {QDate(2010, 2, 1), QDate(2011, 4, 3)}},
      {"ambiguous, C locale", QLocale::c(), ambiguous, {QDate(2010, 2, 1), QDate(2011, 4, 3)}},
      {"neither, US locale",
       us,
       neither,
       {QDate(2010, 2, 13), QDate(2010, 2, 13), QDate(2010, 4, 3), QDate()}},
      {"neither, German locale",
       german,
       neither,
       {QDate(2010, 2, 13), QDate(2010, 2, 13), QDate(2010, 3, 4), QDate()}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    QString text = QStringLiteral("Name,Vorname,Sex,Birthdate\n");
    for (int i = 0; i < c.Texts.size(); ++i)
      text += QStringLiteral("Athlete,N%1,F,%2\n").arg(i).arg(c.Texts[i]);
    const TAthleteImport athletes = ImportOf(text, c.Locale);
    TAqnObject club(aqtCLUB);
    const QList<TAthleteRow> rows = athletes.Rows(club);
    ASSERT_EQ(rows.size(), c.Dates.size());
    QList<QDate> taken;
    for (int i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(c.Texts[i].toStdString());
      EXPECT_EQ(rows[i].BirthDate, c.Dates[i]);
      if (c.Dates[i].isValid()) {
        EXPECT_EQ(rows[i].Problem, TImportProblem::None);
        EXPECT_EQ(rows[i].Yob, c.Dates[i].year());
        taken.append(c.Dates[i]);
      } else {
        EXPECT_EQ(rows[i].Problem, TImportProblem::UnreadableDate);
        EXPECT_EQ(rows[i].ProblemValue, c.Texts[i]);
      }
    }
    // The import reads the column as the preview showed it.
    athletes.Apply(club);
    QList<QDate> written;
    for (const TAqnObject *person : club.Members(aqtPERSONS))
      written.append(person->FindChild(aqtBIRTHDATE)->AsData()->AsDate());
    EXPECT_EQ(written, taken);
  }
}

// A club as the program holds it, with one typed person.
std::unique_ptr<TAqnObject> ClubWithPerson()
{
  auto club = std::make_unique<TAqnObject>(aqtCLUB);
  club->SetText(aqtNAME, QStringLiteral("SV Test"));
  club->SetText(aqtNATION, QStringLiteral("GER"));
  TAqnObject *person =
      club->ChildCollection(aqtPERSONS).Add(std::make_unique<TAqnObject>(aqtPERSON, 7));
  person->SetText(aqtNAME, QStringLiteral("Adam"));
  person->SetText(aqtFNAME, QStringLiteral("Ben"));
  person->SetInt(aqtYOB, 2010);
  person->SetText(aqtLICENSE, QStringLiteral("111"));
  person->SetText(aqtSEX, QStringLiteral("M"));
  return club;
}

TEST(AthleteImport, ApplyAddsNewRowsUpdatesMatchesAndSkipsTheRest)
{
  const TAthleteImport athletes = ImportOf(
      QStringLiteral("Nachname;Vorname;Geschlecht;Geburtsdatum;Lizenz;Nation\n"
                     "ADAM;ben;m;03.04.2010;;AUT\n"     // the typed person, other case: updated
                     "Cole;Dora;w;05.06.2011;222;GER\n" // new; the club's nation is not repeated
                     "Cole;Dora;w;05.06.2011;333;\n"    // the same athlete again: skipped
                     "Eck;Finn;x;05.06.2011;;\n"));     // unreadable gender: skipped
  auto club = ClubWithPerson();
  // Apply reads the rows once more, one at a time: it skips what the preview showed skipped.
  QList<std::pair<int, QString>> previewSkipped;
  for (const TAthleteRow &row : athletes.Rows(*club))
    if (row.Action == TImportAction::Skip)
      previewSkipped.append({row.Line, ProblemText(row)});
  QList<TAqnObject *> added;
  QList<std::pair<int, QString>> skipped;
  const TImportSummary summary = athletes.Apply(
      *club, [&added](TAqnObject &person) { added.append(&person); },
      [&skipped](const TAthleteRow &row) {
        skipped.append({row.Line, ProblemText(row)});
      });
  EXPECT_EQ(summary.Added, 1);
  EXPECT_EQ(summary.Updated, 1);
  EXPECT_EQ(summary.Skipped, 2);
  EXPECT_EQ(skipped, previewSkipped);
  ASSERT_EQ(skipped.size(), 2);
  EXPECT_EQ(skipped[0].first, 4);
  EXPECT_TRUE(skipped[0].second.contains(QLatin1Char('3'))) << "names the earlier line";

  const TAqnMembers persons = club->Members(aqtPERSONS);
  ASSERT_EQ(persons.Count(), 2);
  const TAqnObject *adam = persons.At(0);
  EXPECT_EQ(adam->Id, 7);
  EXPECT_EQ(adam->GetText(aqtNAME), QStringLiteral("ADAM"));
  EXPECT_EQ(adam->GetText(aqtLICENSE), QStringLiteral("111")); // the file gave none
  EXPECT_EQ(adam->GetText(aqtNATION), QStringLiteral("AUT"));
  EXPECT_EQ(adam->FindChild(aqtBIRTHDATE)->AsData()->AsDate(), QDate(2010, 4, 3));

  TAqnObject *dora = persons.At(1);
  ASSERT_EQ(added, QList<TAqnObject *>{dora});
  EXPECT_EQ(dora->GetText(aqtNAME), QStringLiteral("Cole"));
  EXPECT_EQ(dora->GetText(aqtFNAME), QStringLiteral("Dora"));
  EXPECT_EQ(dora->GetInt(aqtYOB), 2011);
  EXPECT_EQ(dora->FindChild(aqtBIRTHDATE)->AsData()->AsDate(), QDate(2011, 6, 5));
  EXPECT_EQ(dora->GetText(aqtLICENSE), QStringLiteral("222"));
  EXPECT_EQ(dora->GetText(aqtSEX), QStringLiteral("F"));
  EXPECT_FALSE(dora->HasChild(aqtNATION));

  // Once more: everything valid is now an update, nothing doubles.
  const TImportSummary again = athletes.Apply(*club);
  EXPECT_EQ(again.Added, 0);
  EXPECT_EQ(again.Updated, 2);
  EXPECT_EQ(club->Members(aqtPERSONS).Count(), 2);
}

// What the preview keeps of each row (its action and problem) tells the same as the rows read
// whole, and a row read again from it is the row: its values, its problem and the problem's
// value, the earlier line of a repeated athlete included.
TEST(AthleteImport, OutcomesAreTheRowsAsThePreviewKeepsThem)
{
  QString text = QStringLiteral("Nachname;Vorname;Geschlecht;Geburtsdatum;Lizenz;Nation\n"
                                "ADAM;ben;m;03.04.2010;;AUT\n"
                                "Eck;Finn;x;05.06.2011;;\n"
                                "Fox;Gil;m;31.02.2011;;\n"
                                "Gum;Hal;m;05.06.1850;;\n"
                                "Ivy;Jan;w;05.06.2011;;Deutschland\n"
                                "Kim;Lu;w;05.06.2011\n"
                                ";Mo;w;05.06.2011;;\n");
  // 1500 rows of 500 athletes: each athlete's second and third rows repeat its first.
  for (int row = 0; row < 1500; ++row)
    text += QStringLiteral("Name %1;Vorname;%2;01.01.%3;%4;\n")
                .arg(row % 500)
                .arg(row % 2 ? QStringLiteral("w") : QStringLiteral("m"))
                .arg(1990 + row % 500 % 20)
                .arg(row);
  text += QStringLiteral("\"Adam;Ben;m;;2010;\n");
  const TAthleteImport athletes = ImportOf(text);
  auto club = ClubWithPerson();
  // The same athlete twice in the club: the last one is matched, as in the base data.
  TAqnObject *second =
      club->ChildCollection(aqtPERSONS).Add(std::make_unique<TAqnObject>(aqtPERSON, 8));
  second->SetText(aqtNAME, QStringLiteral("Adam"));
  second->SetText(aqtFNAME, QStringLiteral("Ben"));
  second->SetInt(aqtYOB, 2010);

  const QList<TAthleteRow> rows = athletes.Rows(*club);
  const TImportOutcomes outcomes = athletes.Outcomes(*club);
  ASSERT_EQ(outcomes.Count(), rows.size());
  ASSERT_EQ(rows.size(), 1508);
  EXPECT_EQ(rows.first().Match, second);
  QSet<TImportProblem> problems;
  for (qsizetype i = 0; i < rows.size(); ++i) {
    SCOPED_TRACE(i);
    const TAthleteRow &row = rows[i];
    EXPECT_EQ(outcomes.Action(i), row.Action);
    EXPECT_EQ(outcomes.Problem(i), row.Problem);
    const TAthleteRow again = outcomes.Row(i);
    EXPECT_EQ(again.Line, row.Line);
    EXPECT_EQ(again.Surname, row.Surname);
    EXPECT_EQ(again.FirstName, row.FirstName);
    EXPECT_EQ(again.Sex, row.Sex);
    EXPECT_EQ(again.BirthDate, row.BirthDate);
    EXPECT_EQ(again.Yob, row.Yob);
    EXPECT_EQ(again.License, row.License);
    EXPECT_EQ(again.Nation, row.Nation);
    EXPECT_EQ(again.Problem, row.Problem);
    EXPECT_EQ(again.ProblemValue, row.ProblemValue);
    EXPECT_EQ(again.Action, row.Action);
    EXPECT_EQ(ProblemText(again), ProblemText(row));
    problems.insert(row.Problem);
    if (i >= 7 && i < 1507) {
      const int first = 9 + int(i - 7) % 500; // the line of the athlete's first row
      EXPECT_EQ(row.Problem, i - 7 < 500 ? TImportProblem::None : TImportProblem::RepeatedAthlete);
      if (i - 7 >= 500) {
        EXPECT_EQ(row.ProblemValue, QString::number(first));
      }
    }
  }
  EXPECT_EQ(problems.size(), 9) << "every problem a row can have, and none";
  const TImportSummary summary = outcomes.Summary();
  const TImportSummary expected = TAthleteImport::Summarize(rows);
  EXPECT_EQ(summary.Added, expected.Added);
  EXPECT_EQ(summary.Updated, expected.Updated);
  EXPECT_EQ(summary.Skipped, expected.Skipped);
  EXPECT_EQ(summary.Added, 500);
  EXPECT_EQ(summary.Updated, 1);
}

TEST(AthleteImport, AYearOnlyPersonGetsNoInventedBirthDate)
{
  const TAthleteImport athletes =
      ImportOf(QStringLiteral("Name,Vorname,Sex,Jahrgang\nGast,Greta,F,2012\n"));
  TAqnObject club(aqtCLUB);
  athletes.Apply(club);
  const TAqnObject *greta = club.Members(aqtPERSONS).At(0);
  EXPECT_EQ(greta->GetInt(aqtYOB), 2012);
  EXPECT_FALSE(greta->HasChild(aqtBIRTHDATE));
}

TEST(AthleteImport, GenderWords)
{
  for (const char *male : {"M", "m", "male", "Männlich", "maennlich", "Herr"})
    EXPECT_EQ(GenderCode(QString::fromUtf8(male)), QStringLiteral("M")) << male;
  for (const char *female : {"F", "w", "W", "female", "weiblich", "Frau"})
    EXPECT_EQ(GenderCode(QString::fromUtf8(female)), QStringLiteral("F")) << female;
  for (const char *other : {"", "x", "d", "divers", "mf"})
    EXPECT_TRUE(GenderCode(QString::fromUtf8(other)).isEmpty()) << other;
}

TEST_F(SpreadsheetTest, AWindows1252ExportImportsItsUmlauts)
{
  const TAthleteImport athletes(
      ReadCsvFile(Write(TrickyRows, QStringLiteral("semicolon"), QStringLiteral("cp1252"))),
      QLocale(QLocale::German));
  TAqnObject club(aqtCLUB);
  const TImportSummary summary = athletes.Apply(club);
  EXPECT_EQ(summary.Added, 3);
  const TAqnMembers persons = club.Members(aqtPERSONS);
  EXPECT_EQ(persons.At(0)->GetText(aqtNAME), QStringLiteral("Müller, jun."));
  EXPECT_EQ(persons.At(0)->GetText(aqtFNAME), QStringLiteral("Jörg"));
  EXPECT_EQ(persons.At(2)->GetText(aqtNAME), QStringLiteral("Weiß"));
  EXPECT_EQ(persons.At(2)->GetText(aqtFNAME), QStringLiteral("Zoë"));
}

TEST(AthleteImport, TextsOfFieldsAndActionsComeFromTheLanguageFile)
{
  for (int field = 0; field < AthleteFieldCount; ++field)
    EXPECT_FALSE(AthleteFieldName(TAthleteField(field)).isEmpty()) << field;
  for (TImportAction action : {TImportAction::Add, TImportAction::Update, TImportAction::Skip})
    EXPECT_FALSE(ImportActionText(action).isEmpty());
}

} // namespace
