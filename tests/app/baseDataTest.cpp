// The base data of clubs and persons: matching, merging and copying, prompt and atomic
// writing with its errors, a damaged file kept aside, the base data editor, and the main
// window's pick commands fed from it.
#include "app/basedata/baseData.h"
#include "app/basedata/baseDataEdit.h"
#include "app/dialogs/club.h"
#include "app/dialogs/person.h"
#include "app/shared/editorTexts.h"
#include "app/window/editorDialogs.h"
#include "app/window/personList.h"
#include "format/aqnWriter.h"
#include "format/gvkZip.h"
#include "foundation/widgets/gvkEdit.h"
#include "meet/meetCommands.h"
#include "tests/app/dialogShots.h"
#include "tests/app/editorTestSupport.h"

#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

namespace {

// One person for AddClub: surname, first name and year of birth, the year stored with SetInt
// rather than as text.
struct TPersonRow
{
  const char *Name;
  const char *FName;
  int Yob;
};

// Appends a club to any clubs collection (a base's Clubs(), the fixture's Meet, or a throwaway key
// collection), sets name, code and nation from UTF-8, then appends one person per row. Empty
// strings are set as they are; tests pass "" for a club without code or nation. The returned
// reference points into the collection and lives only as long as it.
TAqnObject &AddClub(TAqnAbstractObject &clubs, const char *name, const char *code,
                    const char *nation, std::initializer_list<TPersonRow> persons = {})
{
  TAqnObject *club = clubs.Add(std::make_unique<TAqnObject>(aqtCLUB));
  club->SetText(aqtNAME, QString::fromUtf8(name));
  club->SetText(aqtCODE, QString::fromUtf8(code));
  club->SetText(aqtNATION, QString::fromUtf8(nation));
  // The persons go into the collection PersonsOf gives for the club, the same one the tests read
  // back with Names and PersonAt.
  TAqnAbstractObject &collection = TBaseData::PersonsOf(*club);
  for (const TPersonRow &row : persons) {
    TAqnObject *person = collection.Add(std::make_unique<TAqnObject>(aqtPERSON));
    person->SetText(aqtNAME, QString::fromUtf8(row.Name));
    person->SetText(aqtFNAME, QString::fromUtf8(row.FName));
    person->SetInt(aqtYOB, row.Yob);
  }
  return *club;
}

// One "surname/first name" entry per member, in stored order; a club has no first name, so a club
// reads as "SC Nord/".
QStringList Names(const TAqnAbstractObject &collection)
{
  QStringList names;
  for (const TAqnObject *member : TAqnMembers(collection))
    names << member->GetText(aqtNAME) + QLatin1Char('/') + member->GetText(aqtFNAME);
  return names;
}

QByteArray Bytes(const QString &fileName)
{
  QFile file(fileName);
  // A file that cannot be opened gives an empty array, so a missing file and an empty file compare
  // equal here.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QString E(int number)
{
  // Texts come from the active language, so expectations built with E follow whichever language a
  // test has switched to.
  return GetLanguage().GetText('E', number);
}

// The first line of a language text with one "%s" at its end: what a shown box begins with.
QString Lead(int number)
{
  // Section 0 at "%s" is everything before the first "%s"; a text "A: %s" gives "A: ", and a text
  // without "%s" is returned whole.
  return E(number).section(QStringLiteral("%s"), 0, 0);
}

// Counts the messages recorded by the dialog script that begin with lead, so a test can tell
// whether one kind of message appeared once, twice or not again.
int ShownStartingWith(const QString &lead)
{
  int count = 0;
  for (const QString &text : TGvkDialogScript::Shown())
    count += text.startsWith(lead) ? 1 : 0;
  return count;
}

// Each test gets a fresh temporary folder, a base data path inside it and an empty clubs
// collection standing for a meet's clubs.
class BaseData : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Scratch.isValid());
    // Clearing the script first keeps messages and answers of an earlier test out of this one's
    // counts.
    TGvkDialogScript::Clear();
  }
  void TearDown() override
  {
    // Every answer a test queued must have been used by a dialog; a leftover one means the
    // expected dialog never opened.
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
    TGvkDialogScript::Clear();
  }

  // A base data file with SC Alt and two persons, Anna (2000) and Bert (2001).
  void WriteAltClub()
  {
    // Writes the file through a TBaseData of its own, so a later TBaseData on File reads it from
    // disk like a second program copy would.
    TBaseData first(File);
    AddClub(first.Clubs(), "SC Alt", "ALT", "GER", {{"Alt", "Anna", 2000}, {"Alt", "Bert", 2001}});
    // Clubs added straight to Clubs() are marked changed before Save, as every test here does.
    first.SetModified();
    ASSERT_TRUE(first.Save());
  }

  QTemporaryDir Scratch;
  // Members are built in declaration order, so Scratch must stay above File: File's initializer
  // calls Scratch.filePath.
  QString File = Scratch.filePath(QStringLiteral("clubs.aqb"));
  TAqnCollection Meet{aqtCLUBS};
};

// A base on a missing file starts empty with its constructor record and unchanged; destroying it
// leaves no file, and only a change followed by Save creates one, with no message shown.
TEST_F(BaseData, NewBaseIsEmptyAndWrittenOnlyWhenChanged)
{
  {
    TBaseData base(File);
    EXPECT_EQ(base.Clubs().Count(), 0);
    EXPECT_TRUE(base.Root().HasChild(aqtCONSTRUCTOR));
    EXPECT_FALSE(base.Modified());
  }
  EXPECT_FALSE(QFileInfo::exists(File));
  {
    TBaseData base(File);
    AddClub(base.Clubs(), "SC Nord", "SCN", "GER");
    base.SetModified();
    EXPECT_TRUE(base.Save());
  }
  TBaseData reloaded(File);
  EXPECT_EQ(Names(reloaded.Clubs()), QStringList{QStringLiteral("SC Nord/")});
  EXPECT_TRUE(TGvkDialogScript::Shown().isEmpty());
}

// The meet club's first person carries an entries collection with one entry, which the merge must
// not copy into the base data.
TEST_F(BaseData, MergeAddsAClubWithItsPersonsAndARenamedClubUpdatesIt)
{
  TAqnObject &club =
      AddClub(Meet, "SC Nord", "SCN", "GER", {{"Zeller", "Anna", 2010}, {"Adam", "Berta", 2011}});
  TBaseData::PersonAt(club, 0)
      ->Add(std::make_unique<TAqnCollection>(aqtENTRIES))
      ->Add(std::make_unique<TAqnObject>(aqtENTRY))
      ->SetText(aqtEID, QStringLiteral("1"));
  TBaseData base(File);
  // The merge writes the file itself: onDisk below reads it while base is still alive, and base is
  // left unmodified.
  ASSERT_TRUE(base.MergeClubs(Meet));
  EXPECT_FALSE(base.Modified());
  {
    // Written at once, not only at the program's end.
    TBaseData onDisk(File);
    ASSERT_EQ(onDisk.Clubs().Count(), 1);
    TAqnObject *baseClub = onDisk.ClubAt(0);
    EXPECT_EQ(baseClub->GetText(aqtCODE), QStringLiteral("SCN"));
    EXPECT_EQ(Names(TBaseData::PersonsOf(*baseClub)),
              (QStringList{QStringLiteral("Zeller/Anna"), QStringLiteral("Adam/Berta")}));
    for (const TAqnObject *person : baseClub->Members(aqtPERSONS))
      EXPECT_FALSE(person->HasChild(aqtENTRIES));
  }

  // A renamed meet club keeps its code and nation, so the second merge matches it by those and
  // updates its name instead of adding a club; its two persons are not doubled.
  club.SetText(aqtNAME, QStringLiteral("SC Nord 1900"));
  ASSERT_TRUE(base.MergeClubs(Meet));
  TBaseData onDisk(File);
  EXPECT_EQ(Names(onDisk.Clubs()), QStringList{QStringLiteral("SC Nord 1900/")});
  EXPECT_EQ(TBaseData::PersonsOf(*onDisk.ClubAt(0)).Count(), 2);
}

TEST_F(BaseData, ClubsMatchByCodeAndNationOrElseByName)
{
  TBaseData base(File);
  AddClub(base.Clubs(), "SC Nord", "SCN", "GER");   // 0
  AddClub(base.Clubs(), "Delfine Wien", "", "AUT"); // 1
  AddClub(base.Clubs(), "SV Ost", "SVO", "SUI");    // 2
  AddClub(base.Clubs(), "Twin", "TW1", "GER");      // 3
  AddClub(base.Clubs(), "twin", "TW2", "GER");      // 4
  struct TCase
  {
    const char *Name, *Code, *Nation;
    int Expected;
  } cases[] = {
      {"sc nord 1900", "scn", "ger", 0}, // code and nation, ignoring case
      {"Other", "SCN", "AUT", -1},       // same code, other nation
      {"DELFINE WIEN", "X", "GER", 1},   // name alone
      {"Other", "", "AUT", -1},          // an empty code matches no empty code
      {"SV Ost", "XXX", "GER", 2},       // name, although the code differs
      {"TWIN", "", "", 4},               // the last of two matches
      {"Other", "TW1", "GER", 3},
  };
  // Each case builds its club in a collection of its own, so it is never one of the base's clubs;
  // an expected -1 means FindClub must give null.
  for (const TCase &c : cases) {
    TAqnCollection clubs(aqtCLUBS);
    const TAqnObject &club = AddClub(clubs, c.Name, c.Code, c.Nation);
    EXPECT_EQ(base.FindClub(club), c.Expected < 0 ? nullptr : base.ClubAt(c.Expected)) << c.Name;
  }
}

TEST_F(BaseData, PersonsMatchByNameFirstNameAndYear)
{
  TBaseData base(File);
  // Base persons 1 and 2 differ only in case, so both match the meet's "BRUNNER lea 2011".
  TAqnObject &baseClub =
      AddClub(base.Clubs(), "SC Nord", "SCN", "GER",
              {{"Zeller", "Anna", 2010}, {"Brunner", "Lea", 2011}, {"brunner", "LEA", 2011}});
  TAqnObject &meetClub =
      AddClub(Meet, "SC Nord", "SCN", "GER", {{"Zeller", "Anna", 2011}, {"BRUNNER", "lea", 2011}});
  TBaseData::PersonAt(meetClub, 1)->SetText(aqtLICENSE, QStringLiteral("L-77"));
  // Zeller 2011 differs from Zeller 2010 by year and is added as a fourth person (index 3); the
  // Brunner match goes to the later of the two equal persons, index 2, which takes the licence and
  // the meet's spelling, while index 1 is left as it was.
  ASSERT_TRUE(base.MergeClubs(Meet));

  // A changed year adds a second person; of two equal persons the later one takes the data.
  TAqnAbstractObject &persons = TBaseData::PersonsOf(baseClub);
  ASSERT_EQ(persons.Count(), 4);
  EXPECT_EQ(TBaseData::PersonAt(baseClub, 0)->GetInt(aqtYOB), 2010);
  EXPECT_EQ(TBaseData::PersonAt(baseClub, 3)->GetInt(aqtYOB), 2011);
  EXPECT_EQ(TBaseData::PersonAt(baseClub, 1)->GetText(aqtLICENSE), QString());
  EXPECT_EQ(TBaseData::PersonAt(baseClub, 2)->GetText(aqtLICENSE), QStringLiteral("L-77"));
  EXPECT_EQ(TBaseData::PersonAt(baseClub, 2)->GetText(aqtNAME), QStringLiteral("BRUNNER"));
}

// CopyClub copies empty values too: the target's LSC "08" becomes empty because the source has
// none. The target's contact stays while the source has no contact, and is replaced as a whole
// (its name cleared) once the source has one.
TEST_F(BaseData, CopiesSetEmptyValuesAndTheContactOnlyWhenThereIsOne)
{
  TAqnObject target(aqtCLUB);
  target.SetText(aqtLSC, QStringLiteral("08"));
  target.Add(std::make_unique<TAqnObject>(aqtCONTACT))->SetText(aqtNAME, QStringLiteral("Keep"));
  TAqnObject source(aqtCLUB);
  source.SetText(aqtNAME, QStringLiteral("SC Nord"));
  TBaseData::CopyClub(source, target);
  EXPECT_EQ(target.GetText(aqtLSC), QString());
  EXPECT_EQ(target.ChildObject(aqtCONTACT)->GetText(aqtNAME), QStringLiteral("Keep"));

  source.Add(std::make_unique<TAqnObject>(aqtCONTACT))->SetText(aqtEMAIL, QStringLiteral("a@b.c"));
  TBaseData::CopyClub(source, target);
  EXPECT_EQ(target.ChildObject(aqtCONTACT)->GetText(aqtNAME), QString());
  EXPECT_EQ(target.ChildObject(aqtCONTACT)->GetText(aqtEMAIL), QStringLiteral("a@b.c"));
}

TEST_F(BaseData, AWriteErrorIsShownAndTheChangesStayPending)
{
  // A folder that cannot be made: its name is taken by a file.
  QFile blocker(Scratch.filePath(QStringLiteral("blocker")));
  // A plain file named "blocker" makes any path below it impossible to create.
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const QString unwritable = blocker.fileName() + QStringLiteral("/clubs.aqb");
  AddClub(Meet, "SC Nord", "SCN", "GER");
  {
    TBaseData base(unwritable);
    // A failed write returns false and leaves the changes marked pending, shown once as message
    // 45.
    EXPECT_FALSE(base.MergeClubs(Meet));
    EXPECT_TRUE(base.Modified());
    EXPECT_EQ(ShownStartingWith(Lead(45)), 1);
    // The writers' lock names its folder and the system's reason.
    const QString told = TGvkDialogScript::Shown().join(QLatin1Char('\n'));
    // The expected text is built from the native path of the blocker and the system's "Not a
    // directory" reason.
    EXPECT_TRUE(told.contains(QStringLiteral("cannot be made in the folder ") +
                              QDir::toNativeSeparators(blocker.fileName()) +
                              QStringLiteral(": Not a directory")))
        << told.toStdString();
    // The owner's close step tries again and shows the error instead of throwing it.
    EXPECT_FALSE(base.Save());
    // A second Save fails again and shows the message a second time rather than throwing.
    EXPECT_EQ(ShownStartingWith(Lead(45)), 2);
  } // the end writes nothing
  // Destroying the modified base neither writes nor shows anything further: the count stays at 2.
  EXPECT_EQ(ShownStartingWith(Lead(45)), 2);
}

// A base data path taken by a folder is named with the reason, once per run, and left as it
// is: no copy of it is attempted and nothing replaces it.
TEST_F(BaseData, APathThatIsAFolderIsNamedOnceAndLeftAlone)
{
  // File is made a folder, so the base data path exists but is no file.
  ASSERT_TRUE(QDir().mkpath(File));
  AddClub(Meet, "SC Nord", "SCN", "GER");
  TBaseData base(File);
  EXPECT_FALSE(base.MergeClubs(Meet));
  EXPECT_FALSE(base.Save());
  const QStringList shown = TGvkDialogScript::Shown();
  // Two failing writes, one merge and one Save, show a single message in all.
  ASSERT_EQ(shown.size(), 1) << shown.join('|').toStdString();
  EXPECT_EQ(shown.first(), FormatLanguageText(E(110), {QDir::toNativeSeparators(File),
                                                       QStringLiteral("it is a folder")}));
  EXPECT_TRUE(QFileInfo(File).isDir());
  // The folder is still the only entry: no damaged copy beside it and no lock file.
  EXPECT_EQ(QDir(Scratch.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("clubs.aqb")})
      << "no damaged copy, no lock left";
}

TEST_F(BaseData, ADamagedFileIsKeptAsideOnceBeforeItIsReplaced)
{
  // The second CLUB tag is never closed, so the document ends unfinished.
  const QByteArray damaged = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<AQUON>\r\n"
                             "<CLUBS>\r\n<CLUB>\r\n<NAME>SC Nord</NAME>\r\n<CLUB>\r\n";
  {
    QFile file(File);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(damaged);
  }
  {
    // Only reading the damaged file must neither change it nor show a message.
    TBaseData untouched(File);
  }
  EXPECT_EQ(Bytes(File), damaged);
  EXPECT_TRUE(TGvkDialogScript::Shown().isEmpty());

  TBaseData base(File);
  AddClub(Meet, "SV Ost", "SVO", "SUI");
  ASSERT_TRUE(base.MergeClubs(Meet));
  // The first write keeps the old bytes under DamagedCopy's path before replacing File, and
  // message 46 ends with that path.
  ASSERT_FALSE(base.DamagedCopy().isEmpty());
  EXPECT_EQ(Bytes(base.DamagedCopy()), damaged);
  EXPECT_EQ(ShownStartingWith(Lead(46)), 1);
  EXPECT_TRUE(TGvkDialogScript::Shown().constLast().endsWith(base.DamagedCopy()));
  // A second write does not copy again or show message 46 again.
  ASSERT_TRUE(base.MergeClubs(Meet));
  EXPECT_EQ(ShownStartingWith(Lead(46)), 1);

  // The replaced file reads back without errors.
  TAquon written;
  written.LoadFromFile(File);
  EXPECT_TRUE(written.Errors().isEmpty()) << written.Errors().join(QLatin1Char('\n')).toStdString();
}

// A tag the reader does not know is only a warning, but what it holds is left out: such a
// file is kept aside as well before the first write replaces it.
TEST_F(BaseData, AFileReadWithWarningsIsKeptAsideToo)
{
  // The person sits inside an unknown PERSONX tag, so reading drops it with only a warning; the
  // old file is still kept aside before the first write.
  const QByteArray unknownTag =
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<AQUON>\r\n<CLUBS>\r\n<CLUB>\r\n"
      "<NAME>SC Nord</NAME>\r\n<PERSONX>\r\n<PERSON><NAME>Nord</NAME><FNAME>Nina</FNAME>"
      "<YOB>2010</YOB></PERSON>\r\n</PERSONX>\r\n</CLUB>\r\n</CLUBS>\r\n</AQUON>\r\n";
  {
    QFile file(File);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(unknownTag);
  }
  TBaseData base(File);
  AddClub(Meet, "SV Ost", "SVO", "SUI");
  ASSERT_TRUE(base.MergeClubs(Meet));
  ASSERT_FALSE(base.DamagedCopy().isEmpty());
  EXPECT_EQ(Bytes(base.DamagedCopy()), unknownTag);
  EXPECT_EQ(ShownStartingWith(Lead(46)), 1);
}

// ---- Two running copies of the program

QStringList ClubNames(const QString &file)
{
  // Reads the file anew through its own TBaseData and sorts the names, so comparisons do not
  // depend on stored order.
  TBaseData base(file);
  QStringList names;
  for (const TAqnObject *club : TAqnMembers(base.Clubs()))
    names << club->GetText(aqtNAME);
  names.sort();
  return names;
}

// Builds a key club with only a name (empty code and nation, so it matches by name) holding one
// person, finds that club in base, then the person in it by name, first name and year; the result
// is the base's own person object.
TAqnObject &PersonOf(TBaseData &base, const char *club, const char *name, const char *firstName,
                     int yob)
{
  TAqnCollection clubs(aqtCLUBS);
  TAqnObject &key = AddClub(clubs, club, "", "", {{name, firstName, yob}});
  TAqnObject *baseClub = base.FindClub(key);
  EXPECT_NE(baseClub, nullptr);
  TAqnObject *person =
      TBaseData::FindPerson(*baseClub, *TAqnMembers(TBaseData::PersonsOf(key)).At(0));
  EXPECT_NE(person, nullptr);
  return *person;
}

// Two copies read the same file and write in turn: each keeps what the other added,
// changed or deleted; where both changed one person, the later write wins.
TEST_F(BaseData, TwoCopiesKeepEachOthersChanges)
{
  // a and b both read the file with SC Alt, Anna and Bert before either writes.
  WriteAltClub();
  TBaseData a(File);
  TBaseData b(File);
  TAqnCollection meetA(aqtCLUBS);
  TAqnCollection meetB(aqtCLUBS);
  for (int i = 1; i <= 6; ++i) {
    AddClub(meetA, qPrintable(QStringLiteral("B%1").arg(i)), "", "");
    AddClub(meetB, qPrintable(QStringLiteral("C%1").arg(i)), "", "");
  }
  ASSERT_TRUE(a.MergeClubs(meetA));
  ASSERT_TRUE(b.MergeClubs(meetB));
  // b's merge keeps a's six clubs: 1 + 6 + 6 = 13.
  EXPECT_EQ(ClubNames(File).size(), 13) << ClubNames(File).join(',').toStdString();

  // A deletes Bert and sets Anna's licence; B, not knowing, adds Cora and sets Anna's too.
  TAqnObject &bert = PersonOf(a, "SC Alt", "Alt", "Bert", 2001);
  // Bert's parent is the persons collection and its parent the club; that club is looked up in a
  // again to reach the collection to remove Bert from.
  TBaseData::PersonsOf(*a.FindClub(*bert.Parent()->Parent())).Remove(&bert);
  PersonOf(a, "SC Alt", "Alt", "Anna", 2000).SetText(aqtLICENSE, QStringLiteral("111"));
  a.SetModified();
  ASSERT_TRUE(a.Save());
  TAqnCollection alt(aqtCLUBS);
  AddClub(alt, "SC Alt", "ALT", "GER", {{"Alt", "Cora", 2002}});
  PersonOf(b, "SC Alt", "Alt", "Anna", 2000).SetText(aqtLICENSE, QStringLiteral("222"));
  // b still holds Bert and sets Anna's licence to 222; its merge writes after a's Save.
  ASSERT_TRUE(b.MergeClubs(alt));

  TBaseData read(File);
  EXPECT_EQ(ClubNames(File).size(), 13);
  TAqnCollection key(aqtCLUBS);
  TAqnObject *club = read.FindClub(AddClub(key, "SC Alt", "ALT", "GER"));
  ASSERT_NE(club, nullptr);
  QStringList persons = Names(TBaseData::PersonsOf(*club));
  persons.sort();
  // Bert stays deleted although b still held him, Cora is added, and Anna carries 222 because b
  // wrote last.
  EXPECT_EQ(persons, (QStringList{QStringLiteral("Alt/Anna"), QStringLiteral("Alt/Cora")}));
  EXPECT_EQ(PersonOf(read, "SC Alt", "Alt", "Anna", 2000).GetText(aqtLICENSE),
            QStringLiteral("222"));
  // A copy that deleted a club keeps it deleted, also when the other writes later.
  TBaseData c(File);
  TBaseData d(File);
  // c and d both read the 13 clubs; c deletes B1 and saves, then d, which still holds B1, merges
  // D1: 13 - 1 + 1 = 13.
  c.Clubs().Remove(c.FindClub(AddClub(key, "B1", "", "")));
  c.SetModified();
  ASSERT_TRUE(c.Save());
  TAqnCollection more(aqtCLUBS);
  AddClub(more, "D1", "", "");
  ASSERT_TRUE(d.MergeClubs(more));
  const QStringList names = ClubNames(File);
  EXPECT_FALSE(names.contains(QStringLiteral("B1")));
  EXPECT_TRUE(names.contains(QStringLiteral("D1")));
  EXPECT_EQ(names.size(), 13);
}

// Two real processes of this test program, each a copy of the program with its base data
// read before the other wrote: started together, they write at once.
constexpr char CopyVariable[] = "QUILLET_BASE_DATA_COPY"; // "file|club prefix"

TEST(BaseDataCopy, MergesItsClubsWhenTheGoFileAppears)
{
  // The variable holds "file|club prefix"; without it this child side is skipped in normal runs.
  const QStringList job = qEnvironmentVariable(CopyVariable).split(QLatin1Char('|'));
  if (job.size() != 2)
    GTEST_SKIP() << "run by TwoProgramProcessesWritingAtOnceKeepEveryClub";
  const QString &file = job[0];
  // The base is read before the ready marker is made, so both children have read the file before
  // either writes.
  TBaseData base(file);
  TAqnCollection meet(aqtCLUBS);
  for (int i = 1; i <= 6; ++i)
    AddClub(meet, qPrintable(job[1] + QString::number(i)), "", "");
  QFile ready(file + QStringLiteral(".ready-") + job[1]);
  ASSERT_TRUE(ready.open(QIODevice::WriteOnly));
  ready.close();
  // Waits up to 20 s for the parent's go marker, then merges clubs prefix1 to prefix6 at once.
  ASSERT_TRUE(
      QTest::qWaitFor([&file] { return QFile::exists(file + QStringLiteral(".go")); }, 20000));
  ASSERT_TRUE(base.MergeClubs(meet));
}

TEST_F(BaseData, TwoProgramProcessesWritingAtOnceKeepEveryClub)
{
  std::vector<std::unique_ptr<QProcess>> copies;
  // Each child is this test program filtered to the BaseDataCopy test, told File and its prefix B
  // or C through the environment.
  for (const char *prefix : {"B", "C"}) {
    auto copy = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QLatin1String(CopyVariable),
                       File + QLatin1Char('|') + QLatin1String(prefix));
    copy->setProcessEnvironment(environment);
    // Merged channels put the child's whole test output in one stream for the checks below.
    copy->setProcessChannelMode(QProcess::MergedChannels);
    copy->start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=BaseDataCopy.*")});
    copies.push_back(std::move(copy));
  }
  // Both have read the (missing) file before either writes.
  EXPECT_TRUE(QTest::qWaitFor(
      [this] {
        return QFile::exists(File + QStringLiteral(".ready-B")) &&
               QFile::exists(File + QStringLiteral(".ready-C"));
      },
      20000));
  // The go marker is made only after both ready markers exist, so both writes start from a file
  // neither has written.
  QFile go(File + QStringLiteral(".go"));
  ASSERT_TRUE(go.open(QIODevice::WriteOnly));
  go.close();
  for (const auto &copy : copies) {
    ASSERT_TRUE(copy->waitForFinished(30000));
    const QByteArray output = copy->readAll();
    EXPECT_EQ(copy->exitCode(), 0) << output.toStdString();
    // A skipped child also exits with 0; only "1 test" passed shows the merge really ran.
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << output.toStdString();
  }
  // Both children's clubs survive writing at the same time, and the writers' lock file is gone
  // afterwards.
  EXPECT_EQ(ClubNames(File),
            (QStringList{"B1", "B2", "B3", "B4", "B5", "B6", "C1", "C2", "C3", "C4", "C5", "C6"}));
  EXPECT_FALSE(QFile::exists(File + QStringLiteral(".lock")));
}

// The other copy's file reads with a warning (a tag that hides a person): it is kept aside
// before this copy writes, and the hidden person is not taken for deleted.
TEST_F(BaseData, AnOtherCopysDamagedFileIsKeptAsideAndLosesNothing)
{
  WriteAltClub();
  TBaseData base(File);
  // The other copy's file: the same base, Bert inside a tag the reader does not know.
  const QString plain = Scratch.filePath(QStringLiteral("plain.aqe"));
  // Saves the same base as a plain file to get its text, then wraps Bert's PERSON element in an
  // unknown HIDDEN tag.
  SaveAquonFileAs(base.Root(), plain, TAqnFileFormat::Plain);
  QByteArray damaged = Bytes(plain);
  const qsizetype bert = damaged.indexOf("Bert");
  ASSERT_GT(bert, 0);
  // The closing tag is inserted first: it lies after Bert, so the position of the opening tag
  // found before Bert is not moved by it.
  damaged.insert(damaged.indexOf("</PERSON>", bert) + 9, "</HIDDEN>");
  damaged.insert(damaged.lastIndexOf("<PERSON", bert), "<HIDDEN>");
  {
    QFile file(File);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The damaged text is written packed as a zip entry into File, standing for the other copy's
    // write.
    TGvkZipEntryWriter packed(file, QStringLiteral("clubs.aqe"), QDateTime::currentDateTime());
    ASSERT_TRUE(packed.open(QIODevice::WriteOnly));
    packed.write(damaged);
    ASSERT_TRUE(packed.Finish());
  }
  AddClub(Meet, "SC Neu", "NEU", "GER");
  // The merge keeps the damaged file aside once; reading back, SC Alt still has both persons, so
  // Bert, hidden from the reader, was not taken for deleted, and SC Neu is added.
  ASSERT_TRUE(base.MergeClubs(Meet));
  EXPECT_EQ(ShownStartingWith(Lead(46)), 1);
  TBaseData read(File);
  TAqnCollection key(aqtCLUBS);
  TAqnObject *club = read.FindClub(AddClub(key, "SC Alt", "ALT", "GER"));
  ASSERT_NE(club, nullptr);
  EXPECT_EQ(Names(TBaseData::PersonsOf(*club)).size(), 2);
  EXPECT_TRUE(read.FindClub(AddClub(key, "SC Neu", "NEU", "GER")));
}

// ---- The base data editor

// Accepts the club dialog with a name, a code and a contact.
void AnswerClubDialog(const QString &name, const QString &code)
{
  // Queues the answer for the next form, which must be a club dialog: it sets name, code and a
  // contact name, presses OK and returns whatever result that left.
  TGvkDialogScript::AnswerForm([name, code](TGvkForm &form) {
    auto &dialog = dynamic_cast<TFClub &>(form);
    dialog.ClubNameEdit()->SetText(name);
    dialog.CodeEdit()->SetText(code);
    dialog.ContactNameEdit()->SetText(QStringLiteral("Muster"));
    dialog.btnOkClick();
    return dialog.result();
  });
}

void AnswerPersonDialog(const QString &name, const QString &firstName)
{
  // Queues a person dialog answer with a birth date of 2012-05-06, the first gender button and OK.
  TGvkDialogScript::AnswerForm([name, firstName](TGvkForm &form) {
    auto &dialog = dynamic_cast<TFPerson &>(form);
    dialog.NameEdit()->SetText(name);
    dialog.FirstNameEdit()->SetText(firstName);
    dialog.BirthdateEdit()->SetAsDateTime(QDateTime(QDate(2012, 5, 6), QTime(0, 0)));
    dialog.GenderGroup()->ItemButton(0)->click();
    dialog.btnOkClick();
    return dialog.result();
  });
}

void CancelForm()
{
  // The next form is cancelled without touching any of its fields.
  TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrCancel; });
}

// Runs the base data editor; act drives it.
void RunEditor(TBaseData &base, const std::function<void(TFBaseDataEdit &)> &act)
{
  // Queues act for the editor form and closes it with mrCancel; answers queued inside act are
  // taken by the dialogs the editor opens, in order.
  TGvkDialogScript::AnswerForm([act](TGvkForm &form) {
    act(dynamic_cast<TFBaseDataEdit &>(form));
    return mrCancel;
  });
  // EditBaseData shows the form, which runs the queued answer; closing the editor writes its
  // changes, as the tests below read them from disk afterwards.
  EditBaseData(base, {});
}

QStringList NodeTexts(const QTreeWidget &tree)
{
  // Each club's text, followed by its persons indented by two spaces, in tree order.
  QStringList texts;
  for (int i = 0; i < tree.topLevelItemCount(); ++i) {
    const QTreeWidgetItem *club = tree.topLevelItem(i);
    texts << club->text(0);
    for (int j = 0; j < club->childCount(); ++j)
      texts << QStringLiteral("  ") + club->child(j)->text(0);
  }
  return texts;
}

// The editor speaks the screen language like every other window.
TEST_F(BaseData, EditorCaptionsFollowTheLanguage)
{
  // German and the default language; TTextsIn switches the texts for the loop's scope.
  const struct
  {
    int Language;
    const char *Title;
    const char *Import;
  } cases[] = {{DialogShots::German, "Stammdaten bearbeiten", "Schwimmer importieren ..."},
               {TLanguage::DefaultLanguage, "Edit base data", "Import athletes ..."}};
  for (const auto &test : cases) {
    DialogShots::TTextsIn texts(test.Language);
    TBaseData base(File);
    RunEditor(base, [&test](TFBaseDataEdit &editor) {
      // The ampersand is removed because the form adds a mnemonic marker to each button caption.
      EXPECT_EQ(editor.windowTitle(), QString::fromUtf8(test.Title));
      // The form gives each button a mnemonic of its own.
      EXPECT_EQ(editor.BImport->text().remove(QLatin1Char('&')), QString::fromUtf8(test.Import));
    });
  }
}

TEST_F(BaseData, EditorAddsClubsAndPersonsAndWritesWhenItCloses)
{
  TBaseData base(File);
  RunEditor(base, [](TFBaseDataEdit &editor) {
    // With no club, only New club is enabled; a cancelled club dialog adds nothing.
    EXPECT_FALSE(editor.BNewPerson->isEnabled());
    EXPECT_FALSE(editor.BEdit->isEnabled());
    EXPECT_FALSE(editor.BDelete->isEnabled());
    CancelForm();
    editor.BNewClub->click(); // cancelled: leaves no trace
    AnswerClubDialog(QStringLiteral("SC Nord"), QStringLiteral("SCN"));
    editor.BNewClub->click();
    EXPECT_TRUE(editor.BNewPerson->isEnabled());
    CancelForm();
    editor.BNewPerson->click();
    AnswerPersonDialog(QStringLiteral("Zeller"), QStringLiteral("Anna"));
    editor.BNewPerson->click();
    // With the new person selected, the next one still goes to its club.
    AnswerPersonDialog(QStringLiteral("Adam"), QStringLiteral("Berta"));
    editor.BNewPerson->click();
    // The tree lists persons sorted (Adam before Zeller) and shows a club as name, two spaces and
    // code.
    const QStringList texts = NodeTexts(*editor.TrvBaseData);
    ASSERT_EQ(texts.size(), 3);
    EXPECT_EQ(texts[0], QStringLiteral("SC Nord,  SCN"));
    EXPECT_TRUE(texts[1].startsWith(QStringLiteral("  Adam Berta, "))) << texts[1].toStdString();
    EXPECT_TRUE(texts[2].startsWith(QStringLiteral("  Zeller Anna, "))) << texts[2].toStdString();
    // The person added last becomes the current item.
    EXPECT_TRUE(editor.TrvBaseData->currentItem()->text(0).startsWith(QStringLiteral("Adam")));
  });
  TBaseData onDisk(File);
  ASSERT_EQ(Names(onDisk.Clubs()), QStringList{QStringLiteral("SC Nord/")});
  // The file keeps the order of adding, Zeller then Adam, unlike the sorted tree.
  EXPECT_EQ(Names(TBaseData::PersonsOf(*onDisk.ClubAt(0))),
            (QStringList{QStringLiteral("Zeller/Anna"), QStringLiteral("Adam/Berta")}));
}

TEST_F(BaseData, EditorEditsAndDeletes)
{
  AddClub(Meet, "SC Nord", "SCN", "GER", {{"Zeller", "Anna", 2010}, {"Adam", "Berta", 2011}});
  AddClub(Meet, "SV Ost", "SVO", "SUI");
  TBaseData base(File);
  ASSERT_TRUE(base.MergeClubs(Meet));
  // The bytes before the editor runs are kept to prove it wrote something.
  const QByteArray before = Bytes(File);

  RunEditor(base, [](TFBaseDataEdit &editor) {
    QTreeWidget &tree = *editor.TrvBaseData;
    QTreeWidgetItem *nord = tree.topLevelItem(0);
    ASSERT_EQ(nord->childCount(), 2);
    // Child 0 is Adam because the tree sorts persons by name.
    tree.setCurrentItem(nord->child(0)); // Adam
    editor.BDelete->click();             // a person goes without a question
    EXPECT_EQ(nord->childCount(), 1);

    tree.setCurrentItem(nord);
    AnswerClubDialog(QStringLiteral("SC Nord 1900"), QStringLiteral("SCN"));
    // Return on a club item opens the club dialog, answered with the new name.
    QTest::keyClick(&tree, Qt::Key_Return);
    EXPECT_EQ(nord->text(0), QStringLiteral("SC Nord 1900,  SCN"));

    // Deleting a club asks first: No keeps it, Yes removes it.
    tree.setCurrentItem(tree.topLevelItem(1));
    TGvkDialogScript::AnswerNo();
    editor.BDelete->click();
    EXPECT_EQ(tree.topLevelItemCount(), 2);
    TGvkDialogScript::AnswerYes();
    editor.BDelete->click();
    EXPECT_EQ(tree.topLevelItemCount(), 1);
  });
  // Both questions begin with the club's name and text 43, so they are counted together.
  EXPECT_EQ(ShownStartingWith(QStringLiteral("SV Ost\n") + E(43)), 2);
  EXPECT_NE(Bytes(File), before);
  TBaseData onDisk(File);
  ASSERT_EQ(Names(onDisk.Clubs()), QStringList{QStringLiteral("SC Nord 1900/")});
  EXPECT_EQ(Names(TBaseData::PersonsOf(*onDisk.ClubAt(0))),
            QStringList{QStringLiteral("Zeller/Anna")});
}

// ---- The main window's pick commands and base data command

class BaseDataWindow : public EditorTest
{
protected:
  // The default base data file is removed before and after each test, so each starts without one
  // and leaves none.
  void SetUp() override
  {
    EditorTest::SetUp();
    QFile::remove(TBaseData::DefaultFileName());
  }
  void TearDown() override
  {
    EditorTest::TearDown();
    QFile::remove(TBaseData::DefaultFileName());
  }
};

TEST_F(BaseDataWindow, PickCommandsOfferOnlyWhatIsNotShown)
{
  {
    TBaseData base(TBaseData::DefaultFileName());
    AddClub(base.Clubs(), "SC Beta", "BET", "SUI");
    AddClub(base.Clubs(), "SC Alpha", "ALP", "",
            {{"Zeller", "Anna", 2010}, {"Neu", "Nina", 2012}, {"Adam", "Berta", 2011}});
    base.SetModified();
    ASSERT_TRUE(base.Save());
  }
  TFEditor &editor = StartWith("totals.aqe");
  // The meet already holds SC Alpha, so the club combo starts with one club.
  ASSERT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 1);

  Child<QAction>(editor, "ActPickClub")->trigger();
  // Pick keys are positions in name order: Alpha 0, Beta 1; only SC Beta, not yet in the meet, is
  // offered.
  EXPECT_EQ(Child<TGvkLookupListbox>(editor, "PickList")->Keys(),
            QStringList{QStringLiteral("1")}); // SC Alpha is shown
  Pick(*Child<TGvkLookupListbox>(editor, "PickList"), 0);
  ASSERT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 2);
  // The picked club arrives with its code and nation from the base data.
  EXPECT_EQ(SelectedClub(editor)->GetText(aqtCODE), QStringLiteral("BET"));
  EXPECT_EQ(SelectedClub(editor)->GetText(aqtNATION), QStringLiteral("SUI"));
  EXPECT_TRUE(editor.Session().IsModified());

  // Choosing club 0 is followed by Activate, as a user's choice would be, so the person pick works
  // on that club.
  Child<TGvkComboBox>(editor, "CBClubs")->SetItemIndex(0);
  Activate(Child<TGvkComboBox>(editor, "CBClubs"));
  Child<QAction>(editor, "ActPickPerson")->trigger();
  // Sorted Adam, Neu, Zeller; Adam and Zeller are in the meet already.
  EXPECT_EQ(Child<TGvkLookupListbox>(editor, "PickList")->Keys(), QStringList{QStringLiteral("1")});
  Pick(*Child<TGvkLookupListbox>(editor, "PickList"), 0);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 3);
  EXPECT_EQ(SelectedPerson(editor)->GetText(aqtNAME), QStringLiteral("Neu"));
  EXPECT_EQ(SelectedPerson(editor)->GetInt(aqtYOB), 2012);

  // Each pick is one undo step: the person goes, then the club.
  EXPECT_EQ(editor.Session().UndoStack().UndoText(),
            StepText(TStep::PickPerson, QStringLiteral("Neu Nina")));
  Child<QAction>(editor, "ActUndo")->trigger();
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 2);
  EXPECT_EQ(editor.Session().UndoStack().UndoText(),
            StepText(TStep::PickClub, QStringLiteral("SC Beta")));
  Child<QAction>(editor, "ActUndo")->trigger();
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 1);
  // With both picks undone, the session is unmodified again; redo brings the club back.
  EXPECT_FALSE(editor.Session().IsModified());
  Child<QAction>(editor, "ActRedo")->trigger();
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 2);
}

// The window's base data command shows the default file's clubs and persons, one indented line per
// person.
TEST_F(BaseDataWindow, TheBaseDataCommandShowsTheWindowsBaseData)
{
  {
    TBaseData base(TBaseData::DefaultFileName());
    AddClub(base.Clubs(), "SC Beta", "BET", "SUI", {{"Neu", "Nina", 2012}});
    base.SetModified();
    ASSERT_TRUE(base.Save());
  }
  TFEditor &editor = Start();
  QStringList texts;
  TGvkDialogScript::AnswerForm([&texts](TGvkForm &form) {
    texts = NodeTexts(*dynamic_cast<TFBaseDataEdit &>(form).TrvBaseData);
    return mrCancel;
  });
  Child<QAction>(editor, "ActEditBaseData")->trigger();
  EXPECT_EQ(texts,
            (QStringList{QStringLiteral("SC Beta,  BET"), QStringLiteral("  Neu Nina, 2012")}));
  // Cancelling the editor leaves the default file with its one club.
  EXPECT_EQ(TBaseData(TBaseData::DefaultFileName()).Clubs().Count(), 1);
}

} // namespace
