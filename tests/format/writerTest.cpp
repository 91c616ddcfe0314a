/*
 * Exercises the Aquon writer from the names a save picks to the bytes it writes. It checks
 * ISO-8859-1 text with CRLF line ends, character references, replaced forbidden characters, and
 * the values a save drops from or adds to the tree. TFailingDevice is installed through the output
 * filter that SaveAquonFile accepts. It counts every write of one save in a shared counter and can
 * fail or end the process at a chosen write. The AtomicSave fixture runs once per format and uses
 * it to show the previous file survives every failure point. Written files are read back through
 * the reader and the zip layer, and trees are compared line by line.
 */
#include "format/aqnWriter.h"
#include "format/aquon.h"
#include "format/gvkZip.h"
#include "foundation/gvkErrors.h"
#include "tests/format/readerTestSupport.h"
#include "tests/format/zipTestSupport.h"
#include "tests/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A device of the test that forwards to a real file and fails (or ends the process) at the
// n-th write counted over every device of one save; 0 never fails, so it only counts.
class TFailingDevice : public QIODevice
{
public:
  // How the device reacts at its chosen write: report an I/O error, or end the process on the
  // spot.
  enum TFailure
  {
    ReportError,
    EndProcess
  };

  // Opens itself at once, so the writer receives a ready device; unbuffered, each write reaches
  // writeData and is counted one by one.
  TFailingDevice(QIODevice &target, int &writes, int failAt, TFailure failure)
      : FTarget(target), FWrites(writes), FFailAt(failAt), FFailure(failure)
  {
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

protected:
  // The device is write-only; any read reports failure.
  qint64 readData(char *, qint64) override { return -1; }
  // Increments the shared counter before comparing, so counting starts at 1 and a failAt of 0 is
  // never reached. The failing write returns -1 with an error string the tests later look for in
  // the raised message.
  qint64 writeData(const char *data, qint64 size) override
  {
    // Counts every write across every device of one save, because FWrites is shared through the
    // reference.
    if (++FWrites == FFailAt) {
      if (FFailure == EndProcess)
        _exit(3); // as if the program died here
      setErrorString(QStringLiteral("No space left on device"));
      return -1;
    }
    // Below the failure point the bytes pass through unchanged to the real file, so a save with
    // failAt 0 produces the normal output.
    return FTarget.write(data, size);
  }

private:
  QIODevice &FTarget;
  // A reference to the caller's counter; that counter must outlive every device the save creates.
  int &FWrites;
  int FFailAt;
  TFailure FFailure;
};

// Builds an output filter that wraps each file of the save in a TFailingDevice. writes is captured
// by reference, so all wrapped files share one count and the caller can read the total afterwards.
TAqnOutputFilter FailingAt(int &writes, int failAt,
                           TFailingDevice::TFailure failure = TFailingDevice::ReportError)
{
  return [&writes, failAt, failure](QIODevice &file) {
    return std::make_unique<TFailingDevice>(file, writes, failAt, failure);
  };
}

// Returns an empty array when the file cannot be opened, so a missing file compares unequal to any
// real content.
QByteArray ReadFile(const QString &name)
{
  QFile file(name);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The ASSERTs end only this helper on failure; the calling test keeps running.
void WriteFile(const QString &name, const QByteArray &bytes)
{
  QFile file(name);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Lists hidden entries too and sorts by name, so a leftover temporary file, even one starting with
// a dot, shows up in the comparisons.
QStringList FolderEntries(const QString &dir)
{
  return QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

// Serialises an element tree to lines so two trees can be compared with a plain list equality.
QStringList XmlLines(TAqnAbstractElement &element)
{
  QStringList lines;
  element.WriteXml(lines);
  return lines;
}

// A small meet with special characters, non-Latin names, attributes and empty values.
const char *const MeetText = R"(<?xml version="1.0" encoding="UTF-8"?>
<AQUON>
<VERSION>01.03.0007</VERSION>
<CONSTRUCTOR><NAME>Quillet</NAME><VERSION>1.0</VERSION></CONSTRUCTOR>
<COMPETITIONS>
<COMPETITION id="1">
<NAME>Smith &amp; Sons &lt;Cup&gt; "2026" 'open'</NAME>
<PLACE>Łódź</PLACE>
<PERIODS><PERIOD id="1"><DATE>20260510</DATE><EVENTS>
<EVENT id="3"><NUM>1</NUM><DIS>100</DIS><STR>FR</STR><FEE currency="EUR">500</FEE></EVENT>
</EVENTS></PERIOD><PERIOD id="2"></PERIOD></PERIODS>
<CLUBS><CLUB id="4" nation="A&quot;B&amp;C">
<NAME>Αθήνα Κολύμβηση</NAME><CODE>0</CODE><LSC></LSC>
<PERSONS><PERSON id="7"><NAME>Müller-Lüdenscheidt</NAME><FNAME lang="de">Jürgen</FNAME>
<YOB>1996</YOB><ENTRIES><ENTRY><EID>3</EID><TIME>E00h01:05.37</TIME></ENTRY></ENTRIES>
</PERSON></PERSONS>
<RELAYS><RELAY id="9"><NUM>1</NUM><NAME>Zürich € 🏊</NAME></RELAY></RELAYS>
</CLUB></CLUBS>
</COMPETITION>
</COMPETITIONS>
</AQUON>
)";

// Uses EXPECT rather than ASSERT, so a document with load errors is still returned and the caller
// goes on with it.
std::unique_ptr<TAquon> LoadedMeet()
{
  std::unique_ptr<TAquon> document = LoadBytes(QByteArray(MeetText));
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  return document;
}

class Writer : public ::testing::Test
{
protected:
  // Every test of the fixture writes into FDir; without a valid temporary folder nothing else can
  // run.
  void SetUp() override { ASSERT_TRUE(FDir.isValid()); }
  QString Path(const QString &name) const { return FDir.filePath(name); }

  // The plain text inside a container, extracted by the zip layer.
  QByteArray EntryText(const QString &container, QString *entryName = nullptr)
  {
    // A fresh folder per call, deleted on return after the entry has been read into memory.
    QTemporaryDir out;
    TGvkFileList list;
    // The "*.*" mask also matches names without a dot, so the listing holds every entry of the
    // container.
    EXPECT_EQ(list.ListArchive(container, out.path() + QStringLiteral("/*.*")), TGvkZipResult::Ok);
    EXPECT_EQ(list.Count(), 1);
    // A container with other than one entry returns empty text after the count expectation has
    // failed.
    if (list.Count() != 1)
      return {};
    EXPECT_EQ(list.Extract(container), TGvkZipResult::Ok) << list.LastError().toStdString();
    if (entryName)
      *entryName = list.Name(0);
    return ReadFile(out.filePath(list.Name(0)));
  }

  QTemporaryDir FDir;
};

// Plain saves always get .aqe, Zipped .aqz and BaseData .aqb. Only the last suffix of the
// file-name part is replaced: "a.b.xml" becomes "a.b.aqe", and the dot in the folder "/d.x" is
// ignored. The entry name inside a container transliterates umlauts to two letters, drops accents,
// and drops blanks and characters it cannot transliterate, as "Meet 東京" becoming "Meet".
TEST(WriterNames, ExtensionsAndEntryNames)
{
  struct Case
  {
    const char *FileName;
    TAqnFileFormat Format;
    const char *Written;
  };
  const Case cases[] = {
      {"/d/meet.xml", TAqnFileFormat::Plain, "/d/meet.aqe"},
      {"/d/meet.aqz", TAqnFileFormat::Plain, "/d/meet.aqe"},
      {"/d/meet", TAqnFileFormat::Plain, "/d/meet.aqe"},
      {"/d.x/meet", TAqnFileFormat::Plain, "/d.x/meet.aqe"},
      {"/d/a.b.xml", TAqnFileFormat::Plain, "/d/a.b.aqe"},
      {"/d/meet.xml", TAqnFileFormat::Zipped, "/d/meet.aqz"},
      {"/d/meet.aqe", TAqnFileFormat::BaseData, "/d/meet.aqb"},
      {"/d/meet", TAqnFileFormat::Zipped, "/d/meet.aqz"},
  };
  for (const Case &c : cases) {
    const QString name = QString::fromUtf8(c.FileName);
    EXPECT_EQ(c.Format == TAqnFileFormat::Plain ? AquonPlainName(name)
                                                : AquonContainerName(name, c.Format),
              QString::fromUtf8(c.Written))
        << c.FileName;
  }
  const std::pair<const char *, const char *> entries[] = {
      {"Meldung Köln.aqe", "MeldungKoeln.aqe"},
      {"Café Zürich 2026.aqe", "CafeZuerich2026.aqe"},
      {"ÄÖÜ äöü.aqe", "AEOEUEaeoeue.aqe"},
      {"Meet 東京.aqe", "Meet.aqe"},
      {"plain.aqe", "plain.aqe"},
  };
  for (const auto &[plain, entry] : entries)
    EXPECT_EQ(AquonEntryName(QString::fromUtf8(plain)), QString::fromUtf8(entry)) << plain;
}

TEST(WriterText, LatinOneBytesWithReferencesAndCrLf)
{
  // Builds a tree by hand to pin the exact bytes: each level is indented one blank, each line ends
  // in CRLF, and the declaration names ISO-8859-1.
  TAqnObject root(aqtAQUON);
  root.SetText(aqtVERSION, QStringLiteral("01.03.0007"));
  auto *clubs = root.Add(std::make_unique<TAqnCollection>(aqtCLUBS));
  TAqnObject *club = clubs->AddNew();
  club->SetAttribute(aqaNATION, QStringLiteral("A\"B"));
  club->Id = 3;
  club->SetText(aqtNAME, QStringLiteral(u"Łódź & Αθήνα <x>"));
  club->SetText(aqtCODE, QStringLiteral("0"));
  // Mixes a Latin-1 letter, a character beyond Latin-1, the C1 control U+0085 and a character
  // outside the BMP, each taking a different encoding path.
  club->SetText(aqtPLACE, QStringLiteral(u"Müller € \u0085 \U0001F3CA"));
  club->SetText(aqtLSC, QString());

  QBuffer buffer;
  buffer.open(QIODevice::WriteOnly);
  SaveAquonFile(root, buffer, QStringLiteral("buffer"));
  // The literal is split after "\xF3" because a following "d" would otherwise extend the hex
  // escape. The expected bytes show the nation attribute written before id, a double quote in an
  // attribute as &quot;, and the surrogate pair as the single reference &#127946;.
  EXPECT_EQ(buffer.data(),
            QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n"
                       "<AQUON>\r\n"
                       " <VERSION>01.03.0007</VERSION>\r\n"
                       " <CLUBS>\r\n"
                       "  <CLUB nation=\"A&quot;B\" id=\"3\">\r\n"
                       "   <NAME>&#321;\xF3"
                       "d&#378; &amp; &#913;&#952;&#942;&#957;&#945; &lt;x&gt;</NAME>\r\n"
                       "   <PLACE>M\xFCller &#8364; &#133; &#127946;</PLACE>\r\n"
                       "  </CLUB>\r\n"
                       " </CLUBS>\r\n"
                       "</AQUON>\r\n"));
  // The empty values went from the tree itself.
  EXPECT_FALSE(club->HasChild(aqtCODE));
  // Saving changes the tree: CODE "0" and an empty LSC are removed from the object itself, not
  // only left out of the file.
  EXPECT_FALSE(club->HasChild(aqtLSC));

  // Well-formed for any XML reader, with the texts intact.
  QXmlStreamReader xml(buffer.data());
  QStringList texts;
  // readElementText resolves the references, so equal texts prove the bytes decode back to the
  // original strings.
  while (!xml.atEnd())
    if (xml.readNext() == QXmlStreamReader::StartElement &&
        (xml.name() == QLatin1String("NAME") || xml.name() == QLatin1String("PLACE")))
      texts.append(xml.readElementText());
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_EQ(texts, QStringList({QStringLiteral(u"Łódź & Αθήνα <x>"),
                                QStringLiteral(u"Müller € \u0085 \U0001F3CA")}));
}

// NUL and the other characters XML forbids, set by any path (an import, a paste), never
// reach a file: each is written as U+FFFD; tab, line feed and carriage return stay.
TEST(WriterText, CharactersXmlForbidsAreNeverWritten)
{
  // Vertical tab (0x0B) and the code points U+FFFE and U+FFFF are forbidden alongside NUL and the
  // other C0 controls. The tab case shows the three allowed controls are kept.
  const std::pair<QString, QString> cases[] = {
      {QStringLiteral("M") + QChar(0) + QStringLiteral("ller"), QStringLiteral(u"M\uFFFDller")},
      {QString(QChar(0x01)) + QChar(0x1F) + QChar(0x0B), QStringLiteral(u"\uFFFD\uFFFD\uFFFD")},
      {QString(QChar(0xFFFE)) + QChar(0xFFFF), QStringLiteral(u"\uFFFD\uFFFD")},
      {QStringLiteral("a\tb"), QStringLiteral("a\tb")},
  };
  for (const auto &[text, expected] : cases) {
    SCOPED_TRACE(text.toStdString());
    TAqnObject root(aqtAQUON);
    auto *clubs = root.Add(std::make_unique<TAqnCollection>(aqtCLUBS));
    TAqnObject *club = clubs->AddNew();
    // The same text goes into an attribute and an element, so both escaping paths are checked.
    club->SetAttribute(aqaNATION, text);
    club->SetText(aqtNAME, text);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    SaveAquonFile(root, buffer, QStringLiteral("buffer"));
    QXmlStreamReader xml(buffer.data());
    QString name;
    QString nation;
    while (!xml.atEnd())
      if (xml.readNext() == QXmlStreamReader::StartElement) {
        if (xml.name() == QLatin1String("CLUB"))
          nation = xml.attributes().value(QStringLiteral("nation")).toString();
        else if (xml.name() == QLatin1String("NAME"))
          name = xml.readElementText();
      }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(name, expected);
    // A reader normalises a tab in an attribute to a blank.
    EXPECT_EQ(nation, QString(expected).replace(QLatin1Char('\t'), QLatin1Char(' ')));
  }
}

TEST(WriterText, CharactersBeyondLatinOneBecomeReferences)
{
  // U+007F and U+00A0 to U+00FF are written as raw bytes. U+0080 to U+009F and everything above
  // U+00FF become decimal references. A lone surrogate half becomes &#65533;. "<&>" comes out
  // unescaped: this function only encodes characters, and markup escaping happens elsewhere.
  const std::pair<QString, QByteArray> cases[] = {
      {QStringLiteral("plain <&>"), "plain <&>"},
      {QString(QChar(0x7F)), "\x7F"},
      {QString(QChar(0x80)), "&#128;"}, // windows-1252 readers would take the byte for "€"
      {QString(QChar(0x9F)), "&#159;"},
      {QString(QChar(0xA0)), "\xA0"},
      {QString(QChar(0xFF)), "\xFF"},
      {QString(QChar(0x100)), "&#256;"},
      {QStringLiteral(u"\U0001F3CA!"), "&#127946;!"},           // one reference for the pair
      {QString(QChar(0xD83C)) + QLatin1Char('x'), "&#65533;x"}, // a lone half
      {QLatin1Char('x') + QString(QChar(0xDFCA)), "x&#65533;"},
  };
  for (const auto &[text, bytes] : cases) {
    QByteArray out("> ");
    // Appends to the bytes already in out without a line end, as the "> " prefix surviving in the
    // comparison shows.
    AppendAquonLine(out, text);
    EXPECT_EQ(out, "> " + bytes) << text.toStdString();
  }
}

TEST_F(Writer, SavesEveryFormatUnderItsNames)
{
  struct Case
  {
    const char *Given;
    TAqnFileFormat Format;
    const char *Written;
    const char *Entry; // empty for a plain file
  };
  // The given name's suffix is replaced or kept according to the format. A container's entry name
  // is derived from the written file's name, so "Meldung Köln-Süd" yields "MeldungKoeln-Sued.aqe"
  // with the hyphen kept.
  const Case cases[] = {
      {"meet.xml", TAqnFileFormat::Plain, "meet.aqe", ""},
      {"Meldung Köln.aqz", TAqnFileFormat::Plain, "Meldung Köln.aqe", ""},
      {"Meldung Köln-Süd.xml", TAqnFileFormat::Zipped, "Meldung Köln-Süd.aqz",
       "MeldungKoeln-Sued.aqe"},
      {"clubs.aqe", TAqnFileFormat::BaseData, "clubs.aqb", "clubs.aqe"},
      {"Café Zürich 2026.aqz", TAqnFileFormat::Zipped, "Café Zürich 2026.aqz",
       "CafeZuerich2026.aqe"},
  };
  for (const Case &c : cases) {
    QTemporaryDir dir;
    // Each case loads its own document because the save removes empty values from the tree it
    // writes.
    const std::unique_ptr<TAquon> document = LoadedMeet();
    const QString written =
        SaveAquonFile(*document->Root(), dir.filePath(QString::fromUtf8(c.Given)), c.Format);
    EXPECT_EQ(written, dir.filePath(QString::fromUtf8(c.Written))) << c.Given;
    // The folder holds exactly the written file, so no temporary file is left after a successful
    // save.
    EXPECT_EQ(FolderEntries(dir.path()), QStringList(QString::fromUtf8(c.Written))) << c.Given;

    QByteArray text = ReadFile(written);
    // Only containers have an entry name; their text is extracted before the header check.
    if (*c.Entry) {
      QString entry;
      text = EntryText(written, &entry);
      EXPECT_EQ(entry, QString::fromUtf8(c.Entry)) << c.Given;
    }
    EXPECT_TRUE(text.startsWith("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\r\n<AQUON>\r\n"))
        << c.Given;
    const std::unique_ptr<TAquon> again = LoadBytes(text);
    ASSERT_TRUE(again->Root()) << c.Given;
    // The tree's lines are taken after the save, so they already lack the dropped empty values and
    // match what was read back.
    EXPECT_EQ(XmlLines(*again->Root()), XmlLines(*document->Root())) << c.Given;
    // The reader takes the written file back, container or not.
    TAquon loaded;
    loaded.LoadFromFile(written);
    ASSERT_TRUE(loaded.Root()) << loaded.Errors().join('\n').toStdString();
    EXPECT_TRUE(loaded.Errors().isEmpty()) << loaded.Errors().join('\n').toStdString();
    EXPECT_EQ(XmlLines(*loaded.Root()), XmlLines(*document->Root())) << c.Given;
  }
}

TEST_F(Writer, FileInformationNamesTheScrambledFormat)
{
  TAquon document;
  document.NewDocument(QStringLiteral("Quillet"), QStringLiteral("1.0.0.0"));
  // Big enough an archive to be scrambled (at least 1024 bytes).
  auto *clubs = document.Root()->Add(std::make_unique<TAqnCollection>(aqtCLUBS));
  // The name text varies with i so the archive passes the 1024-byte minimum the scrambling needs.
  for (int i = 0; i < 200; ++i)
    clubs->AddNew()->SetText(aqtNAME, QStringLiteral("Club %1 %2").arg(i).arg(i * 7919 % 1000));
  const QString zipped =
      SaveAquonFile(*document.Root(), Path(QStringLiteral("old.aqe")), TAqnFileFormat::Zipped);
  ASSERT_GE(QFileInfo(zipped).size(), 1024);
  ScrambleFile(zipped);
  const QString scrambled = Path(QStringLiteral("old.dnf"));
  // The .dnf name makes the reader treat the file as the scrambled format.
  ASSERT_TRUE(QFile::rename(zipped, scrambled));

  TAquon loaded;
  loaded.LoadFromFile(scrambled);
  ASSERT_TRUE(loaded.Root()) << loaded.Errors().join('\n').toStdString();
  EXPECT_TRUE(loaded.IsDunelle());
  EXPECT_EQ(loaded.FileInfoText(),
            QStringLiteral("Dunelle Format, created with :\r\nQuillet, version 1.0.0.0"));
  // Loading a missing file clears the scrambled-format flag, so the flag follows the latest load
  // and not the first.
  loaded.LoadFromFile(Path(QStringLiteral("missing.aqe")));
  EXPECT_FALSE(loaded.IsDunelle());
}

TEST_F(Writer, RoundTripKeepsEveryElementValueAndAttribute)
{
  const std::unique_ptr<TAquon> document = LoadedMeet();
  // Captured before saving, since the save strips CODE and LSC from this tree.
  const QStringList loaded = XmlLines(*document->Root());
  const QString name =
      SaveAquonFile(*document->Root(), Path(QStringLiteral("meet.aqe")), TAqnFileFormat::Plain);

  TAquon again;
  again.LoadFromFile(name);
  ASSERT_TRUE(again.Root());
  EXPECT_TRUE(again.Errors().isEmpty()) << again.Errors().join('\n').toStdString();
  EXPECT_TRUE(again.Warnings().isEmpty()) << again.Warnings().join('\n').toStdString();
  // FileName reports the name without its folder.
  EXPECT_EQ(again.FileName(), QStringLiteral("meet.aqe"));
  // Only the empty values (CODE "0" and LSC "") are gone.
  QStringList expected = loaded;
  // Only lines holding a dropped tag are removed from the expected lines; every other element,
  // value and attribute must come back unchanged.
  expected.removeIf([](const QString &line) {
    return line.contains(QLatin1String("<CODE>")) || line.contains(QLatin1String("<LSC>"));
  });
  EXPECT_EQ(XmlLines(*again.Root()), expected);

  again.BuildIndex();
  TAqnObject *competition = again.CompetitionAt(0);
  ASSERT_TRUE(competition);
  EXPECT_EQ(competition->GetText(aqtNAME), QStringLiteral("Smith & Sons <Cup> \"2026\" 'open'"));
  EXPECT_EQ(competition->GetText(aqtPLACE), QStringLiteral(u"Łódź"));
  TAqnObject *person = again.PersonById(0, 7);
  ASSERT_TRUE(person);
  EXPECT_EQ(person->GetText(aqtNAME), QStringLiteral(u"Müller-Lüdenscheidt"));
  // An attribute outside the vocabulary, lang, is kept and written back.
  EXPECT_EQ(person->FindChild(aqtFNAME)->GetUnknownAttribute(QStringLiteral("lang")),
            QStringLiteral("de"));
  // A person's parent is the PERSONS collection, and its parent the club.
  auto *club = dynamic_cast<TAqnObject *>(person->Parent()->Parent());
  ASSERT_TRUE(club);
  // References decoded on load and re-encoded on save give back the quote and ampersand.
  EXPECT_EQ(club->GetAttribute(aqaNATION), QStringLiteral("A\"B&C"));
  EXPECT_EQ(club->GetText(aqtNAME), QStringLiteral(u"Αθήνα Κολύμβηση"));
  EXPECT_EQ(FirstElement(club, aqtRELAY)->AsObject()->GetText(aqtNAME),
            QStringLiteral(u"Zürich € \U0001F3CA"));
  EXPECT_EQ(again.EventById(0, 3)->FindChild(aqtFEE)->GetAttribute(aqaCURRENCY),
            QStringLiteral("EUR"));
}

TEST_F(Writer, DefaultsAreWrittenLastAndEmptyDatesDropped)
{
  std::unique_ptr<TAquon> document = LoadBytes(
      "<AQUON><COMPETITIONS><COMPETITION><NAME>Cup</NAME><PERIODS><PERIOD><DATE></DATE><EVENTS>"
      "<EVENT id=\"1\"><DISCNT>0</DISCNT><STR>FR</STR></EVENT></EVENTS></PERIOD></PERIODS>"
      "</COMPETITION></COMPETITIONS></AQUON>");
  document->BuildIndex();
  // An empty DATE gives the competition year 0 before the save.
  EXPECT_EQ(TAquon::CompetitionYear(*document->CompetitionAt(0)), 0);
  ASSERT_TRUE(FirstElement(document->Root(), aqtDATE));

  // The expected block shows what the save changes. It drops the empty DATE, writes DISCNT 0 as 1,
  // and appends the missing SEX and TYPE after the event's existing children. It also appends PL,
  // PM and TI after PERIODS.
  const QString name =
      SaveAquonFile(*document->Root(), Path(QStringLiteral("cup.aqe")), TAqnFileFormat::Plain);
  const QByteArray text = ReadFile(name);
  EXPECT_FALSE(text.contains("<DATE>"));
  EXPECT_TRUE(text.contains("  <COMPETITION>\r\n"
                            "   <NAME>Cup</NAME>\r\n"
                            "   <PERIODS>\r\n"
                            "    <PERIOD>\r\n"
                            "     <EVENTS>\r\n"
                            "      <EVENT id=\"1\">\r\n"
                            "       <DISCNT>1</DISCNT>\r\n"
                            "       <STR>FR</STR>\r\n"
                            "       <SEX>X</SEX>\r\n"
                            "       <TYPE>TIM</TYPE>\r\n"
                            "      </EVENT>\r\n"
                            "     </EVENTS>\r\n"
                            "    </PERIOD>\r\n"
                            "   </PERIODS>\r\n"
                            "   <PL>50</PL>\r\n"
                            "   <PM>m</PM>\r\n"
                            "   <TI>A</TI>\r\n"
                            "  </COMPETITION>\r\n"))
      << text.toStdString();
}

// ---- Atomic saves

class AtomicSave : public Writer, public ::testing::WithParamInterface<TAqnFileFormat>
{
protected:
  // The target name is derived the same way the writer derives it, so FPrevious sits exactly where
  // each save must land.
  void SetUp() override
  {
    Writer::SetUp();
    const QString given = Path(QStringLiteral("meet.xml"));
    FTarget = GetParam() == TAqnFileFormat::Plain ? AquonPlainName(given)
                                                  : AquonContainerName(given, GetParam());
    WriteFile(FTarget, FPrevious);
  }

  // Saves the sample meet; the filter sees every file the save writes.
  QString Save(const TAqnOutputFilter &filter = {})
  {
    const std::unique_ptr<TAquon> document = LoadedMeet();
    // Always given "meet.xml", so the writer has to rename it to FTarget itself.
    return SaveAquonFile(*document->Root(), Path(QStringLiteral("meet.xml")), GetParam(), filter);
  }

  // The Aquon text of the target (archives differ in their entry times).
  QByteArray SavedText()
  {
    // Archives are compared by entry text, since their raw bytes differ in entry times.
    return GetParam() == TAqnFileFormat::Plain ? ReadFile(FTarget) : EntryText(FTarget);
  }

  void ExpectPreviousIntact(const std::string &context)
  {
    EXPECT_EQ(ReadFile(FTarget), FPrevious) << context;
  }

  QString FTarget;
  // The explicit size 24 keeps the embedded NUL and the bytes after it, which a constructor
  // reading up to the first NUL would lose.
  const QByteArray FPrevious = QByteArray("previous content\r\n\xFF\x00 end", 24);
};

TEST_P(AtomicSave, FailingAtEveryWriteKeepsThePreviousFile)
{
  int writes = 0;
  // A failAt of 0 never fails, so this run only counts the writes of a complete save and records
  // its text.
  EXPECT_EQ(Save(FailingAt(writes, 0)), FTarget);
  const QByteArray complete = SavedText();
  const int total = writes;
  ASSERT_GT(total, 10); // one write per line at least
  // The counting run replaced the target, so the previous content is written back before the
  // failure runs.
  WriteFile(FTarget, FPrevious);

  // Fails at each write from the first to the last. Every failure must raise with the target's
  // native path and the device's error text. The target must stay untouched, and the folder must
  // hold nothing else.
  for (int failAt = 1; failAt <= total; ++failAt) {
    writes = 0;
    try {
      Save(FailingAt(writes, failAt));
      ADD_FAILURE() << "no error at write " << failAt;
    } catch (const EGvkFileError &error) {
      EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(FTarget)))
          << error.Message().toStdString();
      EXPECT_TRUE(error.Message().contains(QLatin1String("No space left on device")))
          << error.Message().toStdString();
    }
    ExpectPreviousIntact("write " + std::to_string(failAt));
    EXPECT_EQ(FolderEntries(FDir.path()), QStringList(QFileInfo(FTarget).fileName()))
        << "write " << failAt;
  }
  writes = 0;
  // total + 1 is never reached; equal text shows the save is repeatable, so each failAt above hit
  // the write it was meant to.
  Save(FailingAt(writes, total + 1));
  EXPECT_EQ(SavedText(), complete);
}

TEST_P(AtomicSave, ProgramEndingMidwayKeepsThePreviousFile)
{
  int writes = 0;
  Save(FailingAt(writes, 0));
  WriteFile(FTarget, FPrevious);
  // Ends the process at the first, a middle and the last write.
  for (const int endAt : {1, writes / 2, writes}) {
    // Flushes stdio buffers so their contents are not written twice, once by the child and once by
    // the parent.
    fflush(nullptr);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      // What a dying save leaves behind stays inside the test's folder.
      qputenv("TMPDIR", QFile::encodeName(FDir.path()));
      int childWrites = 0;
      try {
        Save(FailingAt(childWrites, endAt, TFailingDevice::EndProcess));
      } catch (...) {
      }
      // Reached only if the device never ended the process; status 0 then fails the parent's check
      // for 3.
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The folder is not checked here: a process that dies may leave its temporary file behind, and
    // only the target must be intact.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << "write " << endAt;
    ExpectPreviousIntact("ended at write " + std::to_string(endAt));
  }
}

TEST_P(AtomicSave, ReadOnlyFolderRaisesAndKeepsThePreviousFile)
{
  // Makes the folder read-only, so the save cannot create its temporary file there.
  ASSERT_EQ(chmod(QFile::encodeName(FDir.path()).constData(), 0555), 0);
  try {
    TUnprivileged user;
    Save();
    ADD_FAILURE() << "no error";
  } catch (const EGvkFileError &error) {
    EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(FTarget)))
        << error.Message().toStdString();
  }
  // Permissions are restored before the checks so the folder can be listed and the temporary
  // directory removed.
  chmod(QFile::encodeName(FDir.path()).constData(), 0700);
  ExpectPreviousIntact("read-only folder");
  EXPECT_EQ(FolderEntries(FDir.path()), QStringList(QFileInfo(FTarget).fileName()));
}

TEST_P(AtomicSave, TargetThatCannotBeReplacedRaises)
{
  // A folder in the target's place: the rename into place fails.
  QFile::remove(FTarget);
  // A folder with content in the target's place cannot be replaced by a file; the save raises and
  // leaves the folder as it was.
  ASSERT_TRUE(QDir().mkpath(FTarget + QStringLiteral("/inside")));
  EXPECT_THROW(Save(), EGvkFileError);
  EXPECT_TRUE(QFileInfo(FTarget + QStringLiteral("/inside")).isDir());
  // A missing folder.
  const std::unique_ptr<TAquon> document = LoadedMeet();
  // A parent folder that does not exist also raises, before anything is written.
  EXPECT_THROW(SaveAquonFile(*document->Root(), Path(QStringLiteral("none/meet.xml")), GetParam()),
               EGvkFileError);
}

// Runs every AtomicSave test once for each of the three formats.
INSTANTIATE_TEST_SUITE_P(Formats, AtomicSave,
                         ::testing::Values(TAqnFileFormat::Plain, TAqnFileFormat::Zipped,
                                           TAqnFileFormat::BaseData));

TEST(WriterFormats, UnknownFormatIsRefused)
{
  TAqnObject root(aqtAQUON);
  QTemporaryDir dir;
  // A format value the writer does not accept raises EGvkAssertion, and the empty folder shows no
  // file was created first.
  EXPECT_THROW(SaveAquonFile(root, dir.filePath(QStringLiteral("meet.aqe")), TAqnFileFormat(2)),
               EGvkAssertion);
  EXPECT_TRUE(FolderEntries(dir.path()).isEmpty());
}

} // namespace
