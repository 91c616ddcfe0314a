// quillet-cli import-athletes end to end: a real spreadsheet export into a real meet file,
// the result read back by quillet-cli itself.
#include "tests/cli/cliTestSupport.h"
#include "tests/spreadsheetExport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

namespace {

const QByteArray Meet =
    "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n"
    "<AQUON><VERSION>4.0</VERSION><COMPETITIONS><COMPETITION>\n"
    " <NAME>Test meet</NAME>\n"
    " <CLUBS>\n"
    "  <CLUB><NAME>Other club</NAME><CODE>OTH</CODE><PERSONS>\n"
    "   <PERSON id=\"9\"><NAME>Zorn</NAME><FNAME>Zoe</FNAME><YOB>2008</YOB>"
    "<SEX>F</SEX></PERSON>\n"
    "  </PERSONS></CLUB>\n"
    "  <CLUB><NAME>SV Test</NAME><CODE>SVT</CODE><NATION>GER</NATION><PERSONS>\n"
    "   <PERSON id=\"5\"><NAME>Adam</NAME><FNAME>Ben</FNAME><YOB>2010</YOB>"
    "<LICENSE>111</LICENSE><SEX>M</SEX></PERSON>\n"
    "  </PERSONS></CLUB>\n"
    " </CLUBS>\n"
    "</COMPETITION></COMPETITIONS></AQUON>\n";

const QList<QStringList> Athletes = {
    {"Nachname", "Vorname", "Geschlecht", "Geburtsdatum", "Lizenz", "Nation"},
    {"Adam", "Ben", "m", "03.04.2010", "", "GER"},
    {"Cole; sen.", "Dora", "w", "2011-06-05", "222", "AUT"},
    {"Eck", "Finn\nPeter", "männlich", "1.2.2012", "333", ""},
};

class ImportAthletesCli : public CliTest
{
protected:
  void SetUp() override { WriteBytes(Path("meet.aqe"), Meet); }

  QString Spreadsheet(const QString &tail = QString())
  {
    const QString name = Path("athletes.csv");
    const QString problem = WriteSpreadsheet(name, Athletes, QStringLiteral("semicolon"),
                                             QStringLiteral("utf-8-sig"), tail);
    EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
    return name;
  }

  // The meet written, as plain text (a zipped one through convert).
  QString Written(const QString &name)
  {
    if (!name.endsWith(QLatin1String(".aqz")))
      return QString::fromLatin1(ReadBytes(Path(name)));
    const TCliRun plain = RunCli({"convert", Path(name), Path("plain.aqe")});
    EXPECT_EQ(plain.ExitCode, 0) << plain.Err.toStdString();
    return QString::fromLatin1(ReadBytes(Path("plain.aqe")));
  }
};

// The elements of the person with the id, as written.
QString PersonBlock(const QString &meet, int id)
{
  const qsizetype start = meet.indexOf(QStringLiteral("<PERSON id=\"%1\">").arg(id));
  return start < 0 ? QString() : meet.mid(start, meet.indexOf("</PERSON>", start) - start);
}

int PersonCount(const QString &meet)
{
  return int(meet.count(QStringLiteral("<PERSON ")));
}

TEST_F(ImportAthletesCli, AddsNewRowsUpdatesMatchesAndSavesAFileThatChecksClean)
{
  const TCliRun run = RunCli(
      {"import-athletes", Spreadsheet(), Path("meet.aqe"), Path("out.aqz"), "--club", "svt"});
  ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
  EXPECT_TRUE(run.Out.contains("2 added, 1 updated, 0 skipped")) << run.Out.toStdString();

  const TCliRun check = RunCli({"check", Path("out.aqz")});
  EXPECT_EQ(check.ExitCode, 0) << check.Out.toStdString();
  EXPECT_TRUE(check.Out.contains("0 errors, 0 warnings")) << check.Out.toStdString();

  const QString meet = Written("out.aqz");
  EXPECT_EQ(PersonCount(meet), 4);
  // The typed person keeps its id and licence and gains its birth date; the new ones get
  // the next free ids of the competition (9 belongs to the other club).
  const QString adam = PersonBlock(meet, 5);
  EXPECT_TRUE(adam.contains("<BIRTHDATE>20100403</BIRTHDATE>")) << adam.toStdString();
  EXPECT_TRUE(adam.contains("<LICENSE>111</LICENSE>")) << adam.toStdString();
  const QString cole = PersonBlock(meet, 10);
  EXPECT_TRUE(cole.contains("<NAME>Cole; sen.</NAME>")) << meet.toStdString();
  EXPECT_TRUE(cole.contains("<NATION>AUT</NATION>"));
  EXPECT_TRUE(cole.contains("<SEX>F</SEX>"));
  const QString eck = PersonBlock(meet, 11);
  EXPECT_TRUE(eck.contains("<FNAME>Finn Peter</FNAME>")) << eck.toStdString();
  EXPECT_TRUE(eck.contains("<YOB>2012</YOB>"));
  // The club's own nation is not repeated at its persons.
  EXPECT_EQ(meet.count("<NATION>GER</NATION>"), 1);

  // The same file into the written meet: updates, no person doubled.
  const TCliRun again = RunCli({"import-athletes", Path("athletes.csv"), Path("out.aqz"),
                                Path("again.aqe"), "--club", "SVT"});
  ASSERT_EQ(again.ExitCode, 0) << again.Err.toStdString();
  EXPECT_TRUE(again.Out.contains("0 added, 3 updated, 0 skipped")) << again.Out.toStdString();
  EXPECT_EQ(PersonCount(Written("again.aqe")), 4);
}

TEST_F(ImportAthletesCli, SkippedRowsAreListedWithTheirLineAndExitWithOne)
{
  const QString csv = Spreadsheet(QStringLiteral("\"Broken;Carl;m;01.01.2010;;\r\n"
                                                 "Gast;Greta;x;01.01.2010;;\r\n"));
  const TCliRun run =
      RunCli({"import-athletes", csv, Path("meet.aqe"), Path("out.aqe"), "--club", "SVT"});
  EXPECT_EQ(run.ExitCode, 1);
  // Line 5 holds a line break inside a field of line 4's record.
  EXPECT_TRUE(run.Out.contains(csv + ":6: ")) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(csv + ":7: ")) << run.Out.toStdString();
  EXPECT_TRUE(run.Out.contains(": x")) << "the unreadable gender is named";
  EXPECT_TRUE(run.Out.contains("2 added, 1 updated, 2 skipped")) << run.Out.toStdString();
  EXPECT_EQ(PersonCount(Written("out.aqe")), 4);
}

TEST_F(ImportAthletesCli, WrongArgumentsAndAnUnknownClubAreUsageErrors)
{
  const QString csv = Spreadsheet();
  const QString meet = Path("meet.aqe");
  const QString out = Path("out.aqe");
  const struct
  {
    QStringList Args;
    const char *Message;
  } cases[] = {
      {{csv, meet, out, "--club", "NONE"}, "no club with the code \"NONE\""},
      {{csv, meet, out}, "--club CODE is required"},
      {{csv, Path("missing.aqe"), out, "--club", "SVT"}, "missing.aqe"},
      {{Path("missing.csv"), meet, out, "--club", "SVT"}, "missing.csv"},
      {{csv, meet, "--club", "SVT"}, "import-athletes"},
  };
  for (const auto &each : cases) {
    SCOPED_TRACE(each.Message);
    const TCliRun run = RunCli(QStringList{"import-athletes"} + each.Args);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(each.Message))) << run.Err.toStdString();
    EXPECT_FALSE(QFile::exists(out));
  }
  const TCliRun help = RunCli({"import-athletes", "--help"});
  EXPECT_EQ(help.ExitCode, 0);
  EXPECT_TRUE(help.Out.startsWith("Usage: quillet-cli import-athletes")) << help.Out.toStdString();
}

// A device, a pipe or a folder given for the table or the meet ends the command at once with
// a message that names it; nothing is written.
TEST_F(ImportAthletesCli, NoRegularFileIsOpenedForTheTableOrTheMeet)
{
  const QString csv = Spreadsheet();
  const QString meet = Path("meet.aqe");
  const QString out = Path("out.aqe");
  const QString csvPipe = Path("pipe.csv");
  const QString meetPipe = Path("pipe.aqz");
  for (const QString &fifo : {csvPipe, meetPipe})
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString folder = Path("folder.csv");
  ASSERT_TRUE(QDir().mkpath(folder));
  const struct
  {
    QString Table;
    QString Meet;
    QString Refused;
    const char *What;
  } cases[] = {
      {"/dev/zero", meet, "/dev/zero", "a device"}, {csvPipe, meet, csvPipe, "a pipe (FIFO)"},
      {folder, meet, folder, "a folder"},           {csv, meetPipe, meetPipe, "a pipe (FIFO)"},
      {csv, "/dev/zero", "/dev/zero", "a device"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Refused.toStdString());
    const TCliRun run = RunCli({"import-athletes", c.Table, c.Meet, out, "--club", "SVT"});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Err, QStringLiteral("quillet-cli: cannot open %1: it is %2, not a file\n")
                           .arg(c.Refused, QLatin1String(c.What)));
    EXPECT_FALSE(QFile::exists(out));
  }
}

// A table marked as UTF-8 with a byte that is not: the line is warned about, the byte becomes
// U+FFFD, the rest of the name and the other fields are kept.
TEST_F(ImportAthletesCli, BadBytesOfAUtf8TableAreReplacedAndTheirLineWarned)
{
  const QString csv = Path("athletes.csv");
  WriteBytes(csv, "\xEF\xBB\xBFNachname;Vorname;Geschlecht;Jahrgang\r\n"
                  "M\xFCller;J\xC3\xB6rg;m;2010\r\n"
                  "Sch\xC3\xB6n;Eva;w;2011\r\n");
  const TCliRun run =
      RunCli({"import-athletes", csv, Path("meet.aqe"), Path("out.aqe"), "--club", "SVT"});
  ASSERT_EQ(run.ExitCode, 0) << run.Out.toStdString() << run.Err.toStdString();
  EXPECT_TRUE(run.Out.startsWith(
      csv + ":2: warning: bytes that are not UTF-8 were replaced by U+FFFD\n2 added"))
      << run.Out.toStdString();
  const QString meet = Written("out.aqe");
  const QString muller = PersonBlock(meet, 10);
  EXPECT_TRUE(muller.contains("<NAME>M&#65533;ller</NAME>")) << muller.toStdString();
  EXPECT_TRUE(muller.contains("<FNAME>J\u00F6rg</FNAME>")) << muller.toStdString();
  EXPECT_TRUE(PersonBlock(meet, 11).contains("<NAME>Sch\u00F6n</NAME>")) << meet.toStdString();
}

// A member list as clubs export it, with many columns the import does not read, most of them
// empty: about megabytes MB of rows, each a new athlete. Returns the number of rows.
int WriteMemberList(const QString &fileName, int megabytes)
{
  constexpr int OtherColumns = 200;
  QByteArray header = "Nachname;Vorname;Geschlecht;Geburtsdatum;Lizenz;Nation";
  for (int column = 1; column <= OtherColumns; ++column)
    header += ";Feld " + QByteArray::number(column);
  QByteArray text = header + "\r\n";
  const QByteArray others(OtherColumns - 1, ';');
  int rows = 0;
  while (text.size() < qsizetype(megabytes) * 1000000) {
    text += "M\xC3\xBCller" + QByteArray::number(rows) + ";J\xC3\xB6rg" +
            QByteArray::number(rows % 997) + (rows % 2 ? ";w;" : ";m;") +
            QByteArray::number(10 + rows % 18) + ".0" + QByteArray::number(1 + rows % 9) + "." +
            QByteArray::number(1960 + rows % 60) + ";" + QByteArray::number(100000 + rows) +
            ";AUT;Hauptstra\xC3\x9F"
            "e " +
            QByteArray::number(rows % 200) + others + "Schwimmt seit " +
            QByteArray::number(2000 + rows % 20) + "\r\n";
    ++rows;
  }
  WriteBytes(fileName, text);
  return rows;
}

// The smallest data limit, to a megabyte, in which args succeed (found by halving): what the
// process needs whatever the table.
qint64 NeededData(const QStringList &args)
{
  qint64 enough = qint64(512) << 20;
  qint64 tooLittle = 0;
  while (enough - tooLittle > (qint64(1) << 20)) {
    const qint64 tried = (enough + tooLittle) / 2;
    const TCliRun run = RunCliWithDataLimit(args, tried);
    (run.ExitCode == 0 && !run.Crashed ? enough : tooLittle) = tried;
  }
  return enough;
}

// The import's memory, checked without timing: the import of a 20 MB table keeps at most 4
// bytes (of data segment: the heap and the other private writable mappings) per byte of the
// table and of the meet it writes, beyond what an import of a single athlete needs. The
// process runs under that limit (RLIMIT_DATA) and must give the same result as without it.
TEST_F(ImportAthletesCli, ALargeTableIsImportedInFourBytesPerByteOfTableAndMeet)
{
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the address sanitizer's shadow memory counts in the data limit";
#endif
  const QString one = Path("one.csv");
  WriteBytes(one, "Nachname;Vorname;Geschlecht;Jahrgang\r\nAdam;Ben;m;2010\r\n");
  const qint64 base =
      NeededData({"import-athletes", one, Path("meet.aqe"), Path("one.aqe"), "--club", "SVT"});

  const QString csv = Path("members.csv");
  const int rows = WriteMemberList(csv, 20);
  const QStringList args = {"import-athletes", csv,      Path("meet.aqe"),
                            Path("out.aqe"),   "--club", "SVT"};
  const TCliRun free = RunCli(args);
  ASSERT_EQ(free.ExitCode, 0) << free.Out.left(2000).toStdString() << free.Err.toStdString();
  // Adam, Ben of 2010 is the club's already; the table's Jörg 0 ... are all new.
  ASSERT_TRUE(free.Out.contains(QStringLiteral("%1 added, 0 updated, 0 skipped").arg(rows)))
      << free.Out.left(2000).toStdString();
  const QByteArray written = ReadBytes(Path("out.aqe"));
  const qint64 tableBytes = QFileInfo(csv).size();
  const qint64 limit = base + 4 * (tableBytes + written.size());
  ASSERT_TRUE(QFile::remove(Path("out.aqe")));

  const TCliRun bounded = RunCliWithDataLimit(args, limit);
  ASSERT_FALSE(bounded.Crashed) << bounded.Err.toStdString();
  ASSERT_EQ(bounded.ExitCode, 0) << bounded.Err.toStdString();
  EXPECT_EQ(bounded.Out.toStdString(), free.Out.toStdString());
  EXPECT_TRUE(ReadBytes(Path("out.aqe")) == written) << "the same meet, limited or not";
  std::printf("[ figures  ] table %.1f MB, meet written %.1f MB, limit %.1f MB beyond the %.1f MB "
              "of one athlete\n",
              double(tableBytes) / 1e6, double(written.size()) / 1e6, double(limit - base) / 1e6,
              double(base) / 1e6);
}

} // namespace
