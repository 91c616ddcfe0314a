/*
 * Tests two settings file classes. TGvkIniFile goes to its file on each access, while
 * TGvkMemIniFile reads its content once and keeps changes in memory. The typed suite runs the
 * shared reading and writing rules against both through the TGvkCustomIniFile interface. The
 * IniFileTest fixture covers what only the file class does: keeping untouched lines and line ends,
 * leaving the old file when a rewrite fails, a failure handler, and grouped updates. Each test
 * works in its own temporary folder, and the last tests check where settings, data and
 * installation files are looked for.
 */
#include "foundation/gvkErrors.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkPaths.h"
#include "tests/fileSizeLimit.h"
#include "tests/foundation/printers.h"
#include "tests/unprivileged.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <unistd.h>

namespace {

// Takes the length from the array size minus the terminator, so a literal with embedded zero bytes
// is kept whole; a const char* constructor would stop at the first zero.
template <std::size_t N> QByteArray Bytes(const char (&text)[N])
{
  return QByteArray(text, N - 1);
}

// Gives an empty array when the file cannot be opened, so a missing file compares unequal to any
// expected non-empty content.
QByteArray ReadBytes(const QString &path)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteBytes(const QString &path, const QByteArray &bytes)
{
  QFile file(path);
  // ASSERT_TRUE in a void helper only returns from the helper; the calling test goes on but is
  // marked as failed.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(bytes);
}

// A settings file in a private folder, opened by the class under test. The memory class
// reads the file's content once at construction, like the file class reads it each time.
class IniFixture
{
public:
  // FDir is declared before FPath, so the folder exists when FPath is built from it.
  IniFixture() : FPath(FDir.filePath(QStringLiteral("test.INI"))) {}
  const QString &Path() const { return FPath; }
  QString Dir() const { return FDir.path(); }

private:
  QTemporaryDir FDir;
  QString FPath;
};

template <typename TIni> class IniBehaviour : public ::testing::Test
{
protected:
  // A null array leaves the file as it is, which in a fresh fixture means absent; an empty but
  // non-null array writes an empty file. The object is made after the write so the memory class
  // reads the content.
  std::unique_ptr<TGvkCustomIniFile> Open(const QByteArray &content = QByteArray())
  {
    if (!content.isNull())
      WriteBytes(FFiles.Path(), content);
    return std::make_unique<TIni>(FFiles.Path());
  }
  IniFixture FFiles;
};

using IniClasses = ::testing::Types<TGvkIniFile, TGvkMemIniFile>;
TYPED_TEST_SUITE(IniBehaviour, IniClasses);

TYPED_TEST(IniBehaviour, NumbersAndBooleansFallBackToTheDefault)
{
  // Each key is read as an integer with default -1 and as a bool with default true. Surrounding
  // spaces are accepted; a word, an empty value and a number beyond int range fall back to the
  // default. Any non-zero number reads as true and 0 as false.
  auto ini = this->Open("[S]\nnum=42\nspaced= 7 \nneg=-3\nword=abc\nempty=\nhuge=99999999999\n"
                        "two=2\nzero=0\n");
  struct Case
  {
    const char *Key;
    int Integer; // read with default -1
    bool Bool;   // read with default true
  };
  const Case cases[] = {{"num", 42, true},  {"spaced", 7, true}, {"neg", -3, true},
                        {"word", -1, true}, {"empty", -1, true}, {"huge", -1, true},
                        {"two", 2, true},   {"zero", 0, false},  {"missing", -1, true}};
  for (const Case &c : cases) {
    const QString key = QString::fromLatin1(c.Key);
    EXPECT_EQ(ini->ReadInteger(QStringLiteral("S"), key, -1), c.Integer) << c.Key;
    EXPECT_EQ(ini->ReadBool(QStringLiteral("S"), key, true), c.Bool) << c.Key;
  }
  // A word gives the default for a bool too, so "abc" is not taken as true.
  EXPECT_FALSE(ini->ReadBool(QStringLiteral("S"), QStringLiteral("word"), false));
}

TYPED_TEST(IniBehaviour, WrittenValuesReadBackInTheirStoredForm)
{
  auto ini = this->Open();
  ini->WriteInteger(QStringLiteral("S"), QStringLiteral("Int"), -17);
  ini->WriteBool(QStringLiteral("S"), QStringLiteral("Yes"), true);
  ini->WriteBool(QStringLiteral("S"), QStringLiteral("No"), false);
  ini->WriteString(QStringLiteral("S"), QStringLiteral("Text"), QStringLiteral(" Müller = 1 "));
  ini->WriteString(QStringLiteral("S"), QStringLiteral("Broken"), QStringLiteral("a\nb\r\nc"));
  // Integers are stored as decimal text and bools as 1 and 0. Strings keep their leading and
  // trailing spaces and any inner '='.
  EXPECT_EQ(ini->ReadString(QStringLiteral("S"), QStringLiteral("Int"), {}), "-17");
  EXPECT_EQ(ini->ReadString(QStringLiteral("S"), QStringLiteral("Yes"), {}), "1");
  EXPECT_EQ(ini->ReadString(QStringLiteral("S"), QStringLiteral("No"), {}), "0");
  EXPECT_EQ(ini->ReadString(QStringLiteral("S"), QStringLiteral("Text"), {}),
            QStringLiteral(" Müller = 1 "));
  // A value is one line: a line break must not smuggle further lines into the file.
  EXPECT_EQ(ini->ReadString(QStringLiteral("S"), QStringLiteral("Broken"), {}), "a b c");
  QStringList values;
  // The section name matches without regard to case, and ReadSectionValues lists name=value lines
  // in the order they were written.
  ini->ReadSectionValues(QStringLiteral("s"), values);
  EXPECT_EQ(values,
            QStringList({QStringLiteral("Int=-17"), QStringLiteral("Yes=1"), QStringLiteral("No=0"),
                         QStringLiteral("Text= Müller = 1 "), QStringLiteral("Broken=a b c")}));
}

TYPED_TEST(IniBehaviour, SectionsAndKeysMatchWithoutRegardToCase)
{
  // A write with other case updates the existing key under its stored spelling instead of adding a
  // second key.
  auto ini = this->Open("[Main]\nOpenPath=/meets\n");
  EXPECT_EQ(ini->ReadString(QStringLiteral("MAIN"), QStringLiteral("openpath"), {}), "/meets");
  ini->WriteString(QStringLiteral("main"), QStringLiteral("OPENPATH"), QStringLiteral("/new"));
  QStringList values;
  ini->ReadSectionValues(QStringLiteral("Main"), values);
  EXPECT_EQ(values, QStringList(QStringLiteral("OpenPath=/new")));
  EXPECT_TRUE(ini->SectionExists(QStringLiteral("mAiN")));
  EXPECT_TRUE(ini->ValueExists(QStringLiteral("main"), QStringLiteral("openPATH")));
  ini->DeleteKey(QStringLiteral("MAIN"), QStringLiteral("openpath"));
  EXPECT_FALSE(ini->ValueExists(QStringLiteral("main"), QStringLiteral("OpenPath")));
  EXPECT_EQ(ini->ReadString(QStringLiteral("Main"), QStringLiteral("OpenPath"), "def"), "def");
}

TYPED_TEST(IniBehaviour, ReadDateTimeFollowsTheFourteenDigitForm)
{
  // Only 14 digits, or 8 digits read as midnight, are accepted; an impossible date, a letter, a
  // leading space or another length gives the default. A valid date with an impossible time, as in
  // badtime, still gives midnight of that date.
  auto ini = this->Open("[D]\nfull=20080517140309\ndate=20080517\nyear=2008\nempty=\n"
                        "month13=20081317000000\nbadtime=20080517256199\n"
                        "letter=2008O517140309\nfeb30=20080230\nspaced= 20080517\n");
  const QDateTime def(QDate(1999, 1, 2), QTime(3, 4, 5));
  struct Case
  {
    const char *Key;
    QDateTime Expected;
  };
  const QDateTime midnight(QDate(2008, 5, 17), QTime(0, 0));
  const Case cases[] = {{"full", QDateTime(QDate(2008, 5, 17), QTime(14, 3, 9))},
                        {"date", midnight},
                        {"badtime", midnight},
                        {"year", def},
                        {"empty", def},
                        {"month13", def},
                        {"letter", def},
                        {"feb30", def},
                        {"spaced", def},
                        {"missing", def}};
  for (const Case &c : cases)
    EXPECT_EQ(ini->ReadDateTime(QStringLiteral("D"), QString::fromLatin1(c.Key), def), c.Expected)
        << c.Key;
  ini->WriteDateTime(QStringLiteral("D"), QStringLiteral("w"),
                     QDateTime(QDate(2008, 5, 17), QTime(14, 3, 9)));
  // WriteDateTime writes the full 14-digit form, yyyyMMddhhmmss.
  EXPECT_EQ(ini->ReadString(QStringLiteral("D"), QStringLiteral("w"), {}), "20080517140309");
}

TYPED_TEST(IniBehaviour, WriteTextOverALongerTextLeavesOnlyTheNewLineKeys)
{
  // A text is stored one key per line, Foot000, Foot001 and on, with the line count under FootXX.
  // The file holds 8 old lines and a separate Foot010 after a gap. Writing 5 lines must remove
  // Foot005 to Foot007 but leave Foot010.
  auto ini = this->Open("[R]\nFootXX=8\nFoot000=a\nFoot001=b\nFoot002=c\nFoot003=d\n"
                        "Foot004=e\nFoot005=f\nFoot006=$@@$\nFoot007=h\nFoot010=kept\n");
  ini->WriteText(QStringLiteral("R"), QStringLiteral("Foot"), QStringLiteral("1\r\n2\n\n4\r\n5"));
  QStringList keys;
  ini->ReadSection(QStringLiteral("R"), keys);
  // Foot010 is beyond the first gap and not part of the text.
  EXPECT_EQ(keys, QStringList({"FootXX", "Foot000", "Foot001", "Foot002", "Foot003", "Foot004",
                               "Foot010"}));
  EXPECT_EQ(ini->ReadInteger(QStringLiteral("R"), QStringLiteral("FootXX"), -1), 5);
  // Lines are joined with CR LF, whatever line end they were written with.
  EXPECT_EQ(ini->ReadText(QStringLiteral("R"), QStringLiteral("Foot"), {}),
            QStringLiteral("1\r\n2\r\n\r\n4\r\n5"));
}

TYPED_TEST(IniBehaviour, WriteTextDropsTrailingEmptyLinesAndReadTextKeepsTheDefault)
{
  auto ini = this->Open("[R]\nGapXX=3\nGap000=x\nGap002=z\n");
  // Without a count key ReadText returns the default untouched.
  EXPECT_EQ(ini->ReadText(QStringLiteral("R"), QStringLiteral("Never"), "def\r\nault"),
            "def\r\nault");
  // A missing line key reads as an empty line.
  EXPECT_EQ(ini->ReadText(QStringLiteral("R"), QStringLiteral("Gap"), {}), "x\r\n\r\nz");
  ini->WriteText(QStringLiteral("R"), QStringLiteral("Head"), QStringLiteral("a\r\nb\r\n\r\n\n"));
  // Trailing empty lines are dropped, so "a\r\nb\r\n\r\n\n" stores a count of 2. An empty text
  // stores 0 with no line keys and then reads as empty, not as the default.
  EXPECT_EQ(ini->ReadInteger(QStringLiteral("R"), QStringLiteral("HeadXX"), -1), 2);
  EXPECT_EQ(ini->ReadText(QStringLiteral("R"), QStringLiteral("Head"), "def"), "a\r\nb");
  ini->WriteText(QStringLiteral("R"), QStringLiteral("Head"), QString());
  EXPECT_EQ(ini->ReadInteger(QStringLiteral("R"), QStringLiteral("HeadXX"), -1), 0);
  EXPECT_EQ(ini->ReadText(QStringLiteral("R"), QStringLiteral("Head"), "def"), "");
  EXPECT_FALSE(ini->ValueExists(QStringLiteral("R"), QStringLiteral("Head000")));
}

TYPED_TEST(IniBehaviour, NamesThatCannotBeStoredAreRefused)
{
  auto ini = this->Open();
  // Names that would break the file's lines throw the assertion exception: a key with '=', an
  // empty key, a section with ']', and a key with a line break.
  EXPECT_THROW(ini->WriteString(QStringLiteral("S"), QStringLiteral("a=b"), {}), EGvkAssertion);
  EXPECT_THROW(ini->WriteString(QStringLiteral("S"), QStringLiteral(""), {}), EGvkAssertion);
  EXPECT_THROW(ini->WriteString(QStringLiteral("S]x"), QStringLiteral("k"), {}), EGvkAssertion);
  EXPECT_THROW(ini->WriteString(QStringLiteral("S"), QStringLiteral("k\n[T]"), {}), EGvkAssertion);
}

class IniFileTest : public ::testing::Test
{
protected:
  IniFixture FFiles;
};

TEST_F(IniFileTest, ARewriteKeepsEveryLineItDoesNotChange)
{
  // Apart from the changed value, the file must match byte for byte. Comments, blank lines, a line
  // without '=' and a key before any section all survive. A new key goes after the section's last
  // non-empty line, before its blank line, and a new section is appended at the end.
  const QByteArray before = "; settings of the program\n"
                            "orphan=before any section\n"
                            "\n"
                            "[Main]\n"
                            "# a comment\n"
                            "OpenPath=/old\n"
                            "no equals sign here\n"
                            "Foreign=kept\n"
                            "\n"
                            "[Other]\n"
                            "Key=other\n";
  WriteBytes(FFiles.Path(), before);
  TGvkIniFile ini(FFiles.Path());
  ini.WriteString(QStringLiteral("main"), QStringLiteral("openpath"), QStringLiteral("/new"));
  ini.WriteString(QStringLiteral("Main"), QStringLiteral("Added"), QStringLiteral("1"));
  ini.WriteString(QStringLiteral("Third"), QStringLiteral("K"), QStringLiteral("v"));
  EXPECT_EQ(ReadBytes(FFiles.Path()), QByteArray("; settings of the program\n"
                                                 "orphan=before any section\n"
                                                 "\n"
                                                 "[Main]\n"
                                                 "# a comment\n"
                                                 "OpenPath=/new\n"
                                                 "no equals sign here\n"
                                                 "Foreign=kept\n"
                                                 "Added=1\n"
                                                 "\n"
                                                 "[Other]\n"
                                                 "Key=other\n"
                                                 "[Third]\n"
                                                 "K=v\n"));
  // Keys before the first section belong to no section.
  EXPECT_EQ(ini.ReadString(QString(), QStringLiteral("orphan"), "none"), "none");
}

TEST_F(IniFileTest, CrLfFilesKeepTheirLineEnds)
{
  // A file that uses CR LF gets CR LF on the added line too.
  WriteBytes(FFiles.Path(), "[A]\r\nx=1\r\n");
  TGvkIniFile ini(FFiles.Path());
  ini.WriteString(QStringLiteral("A"), QStringLiteral("y"), QStringLiteral("2"));
  EXPECT_EQ(ReadBytes(FFiles.Path()), QByteArray("[A]\r\nx=1\r\ny=2\r\n"));
  EXPECT_EQ(ini.ReadString(QStringLiteral("A"), QStringLiteral("x"), {}), "1");
}

TEST_F(IniFileTest, AWriteIsVisibleToASecondObjectAtOnce)
{
  // Each object sees the other's writes at once, since the file object reads the file on each
  // access rather than keeping a copy.
  TGvkIniFile writer(FFiles.Path());
  TGvkIniFile reader(FFiles.Path());
  EXPECT_EQ(reader.ReadString(QStringLiteral("S"), QStringLiteral("k"), "def"), "def");
  writer.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("one"));
  EXPECT_EQ(reader.ReadString(QStringLiteral("S"), QStringLiteral("k"), "def"), "one");
  reader.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("two"));
  EXPECT_EQ(writer.ReadString(QStringLiteral("S"), QStringLiteral("k"), "def"), "two");
  // The memory class reads the file once and never writes it.
  TGvkMemIniFile memory(FFiles.Path());
  memory.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("three"));
  EXPECT_EQ(writer.ReadString(QStringLiteral("S"), QStringLiteral("k"), "def"), "two");
  // The memory object still reads back its own change.
  EXPECT_EQ(memory.ReadString(QStringLiteral("S"), QStringLiteral("k"), "def"), "three");
}

TEST_F(IniFileTest, AWriteCreatesTheMissingFolderAndFile)
{
  // The two folder levels do not exist; the first write creates both and the file.
  const QString path = FFiles.Dir() + QStringLiteral("/a/b/new.INI");
  TGvkIniFile ini(path);
  EXPECT_FALSE(QFileInfo::exists(path));
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), "def"), "def");
  ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
  EXPECT_EQ(ReadBytes(path), QByteArray("[S]\nk=v\n"));
}

TEST_F(IniFileTest, AFailedWriteIntoAReadOnlyFolderKeepsTheOldFile)
{
  WriteBytes(FFiles.Path(), "[S]\nk=old\n");
  // Readable for everyone, so an unprivileged user meets the read-only folder, not an
  // unreadable file.
  QFile::setPermissions(FFiles.Dir(), QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                          QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
  {
    // The braces end the user and ini objects before the permissions are restored.
    TUnprivileged user;
    TGvkIniFile ini(FFiles.Path());
    EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("new")),
                 EGvkFileError);
  }
  // Owner write permission is restored so the content can be checked and QTemporaryDir can remove
  // the folder.
  QFile::setPermissions(FFiles.Dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  EXPECT_EQ(ReadBytes(FFiles.Path()), QByteArray("[S]\nk=old\n"));
}

// Runs write under a small file size limit, which makes the write of a larger content
// fail half-way, as a full disk would. True when write failed with a file error that
// names the file.
template <typename F> bool FailsHalfWay(const QString &path, F write, rlim_t limit = 4096)
{
  // The limit lives only for this call. A write that succeeds returns false, and an exception
  // other than EGvkFileError is passed on to the caller.
  const TFileSizeLimit full(limit);
  try {
    write();
  } catch (const EGvkFileError &error) {
    return error.Message().contains(path);
  }
  return false;
}

// A settings file far smaller than the writer's buffer fails only when the buffer is written
// out, at the commit: it must not be put in place cut short.
TEST_F(IniFileTest, AWriteThatFailsHalfWayKeepsTheOldFile)
{
  // 100000 characters against 4096 bytes fail while writing; 1000 against 100 fail only at the
  // commit. Each case starts from freshly written old content, so one case cannot affect the next.
  const struct
  {
    int Length;
    rlim_t Limit;
  } cases[] = {{100000, 4096}, {1000, 100}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Length);
    WriteBytes(FFiles.Path(), "[S]\nk=old\n");
    TGvkIniFile ini(FFiles.Path());
    EXPECT_TRUE(FailsHalfWay(
        FFiles.Path(),
        [&] {
          ini.WriteString(QStringLiteral("S"), QStringLiteral("k"),
                          QString(c.Length, QLatin1Char('x')));
        },
        c.Limit));
    EXPECT_EQ(ReadBytes(FFiles.Path()), QByteArray("[S]\nk=old\n"));
    // Only test.INI may remain; hidden files are counted too, so a leftover temporary file with a
    // leading dot would also show.
    EXPECT_EQ(QDir(FFiles.Dir()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left behind";
  }
}

// A program that cannot write its settings (here the name is taken by a folder, which
// stops root as well) keeps running: the handler hears file and reason once, nothing throws.
TEST_F(IniFileTest, WithAHandlerAFailedWriteIsToldOnceAndThrowsNothing)
{
  ASSERT_TRUE(QDir().mkpath(FFiles.Path()));
  TGvkIniFile ini(FFiles.Path());
  // Without a handler the failure throws. Once SetWriteFailureHandler is set, the same write and a
  // following integer write both return quietly, and the handler is called once for the two.
  EXPECT_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")),
               EGvkFileError);
  QStringList told;
  ini.SetWriteFailureHandler([&told](const QString &message) { told.append(message); });
  EXPECT_NO_THROW(ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v")));
  EXPECT_NO_THROW(ini.WriteInteger(QStringLiteral("S"), QStringLiteral("n"), 2));
  ASSERT_EQ(told.size(), 1);
  // The message names the file with native separators. It must also give a reason: a message that
  // ends with the fixed sentence right after ": " would mean the reason part was empty.
  EXPECT_TRUE(told.first().contains(QDir::toNativeSeparators(FFiles.Path()))) << qPrintable(told[0]);
  EXPECT_FALSE(told.first().endsWith(QLatin1String(": . Settings changed now (window places, "
                                                   "recent files, languages) are not kept.")))
      << "the reason is given";
  // The folder in the file's place is left as it was.
  EXPECT_TRUE(QFileInfo(FFiles.Path()).isDir());
}

TEST_F(IniFileTest, AMultiLineTextIsWrittenWholeOrNotAtAll)
{
  TGvkIniFile ini(FFiles.Path());
  // 200 lines of 100 characters are far past the default 4096-byte limit, so the rewrite fails and
  // the old two-line text must read back whole.
  ini.WriteText(QStringLiteral("R"), QStringLiteral("Foot"), QStringLiteral("one\ntwo"));
  const QStringList longText(200, QString(100, QLatin1Char('x')));
  EXPECT_TRUE(FailsHalfWay(FFiles.Path(), [&] {
    ini.WriteText(QStringLiteral("R"), QStringLiteral("Foot"), longText.join(QLatin1Char('\n')));
  }));
  EXPECT_EQ(ini.ReadText(QStringLiteral("R"), QStringLiteral("Foot"), {}), "one\r\ntwo");
}

TEST_F(IniFileTest, AnUpdateRewritesTheFileOnceAtItsEnd)
{
  TGvkIniFile ini(FFiles.Path());
  TGvkIniFile other(FFiles.Path());
  // The nested Update joins the outer one. Its change waits with the others, and the file is
  // written once, when the outermost call ends.
  ini.Update([&] {
    ini.WriteString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("1"));
    ini.Update([&] { ini.WriteInteger(QStringLiteral("S"), QStringLiteral("b"), 2); });
    // Reads inside see the pending content; the file is not written yet.
    EXPECT_EQ(ini.ReadInteger(QStringLiteral("S"), QStringLiteral("b"), 0), 2);
    EXPECT_FALSE(QFileInfo::exists(FFiles.Path()));
  });
  EXPECT_EQ(ReadBytes(FFiles.Path()), QByteArray("[S]\na=1\nb=2\n"));
  // A second object on the same path reads the committed values from the file.
  EXPECT_EQ(other.ReadString(QStringLiteral("S"), QStringLiteral("b"), {}), "2");
  // An update that fails writes nothing of its changes.
  EXPECT_THROW(ini.Update([&] {
    ini.WriteString(QStringLiteral("S"), QStringLiteral("a"), QStringLiteral("changed"));
    // The bad key throws inside the update, and the earlier pending change to a is dropped with
    // it.
    ini.WriteString(QStringLiteral("S"), QStringLiteral("bad=key"), {});
  }),
               EGvkAssertion);
  EXPECT_EQ(ReadBytes(FFiles.Path()), QByteArray("[S]\na=1\nb=2\n"));
  // The object itself also reads the old value, so the pending content was discarded, not just the
  // file write skipped.
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("a"), {}), "1");
}

TEST_F(IniFileTest, ATruncatedOrGarbledFileReadsWhatItCan)
{
  struct Case
  {
    QByteArray Content;
    const char *Readable; // value of S/k, or nullptr when the default is expected
  };
  // Damaged contents: unreadable bytes after a valid key, a value cut mid-line, a key without '=',
  // an unclosed section header, a byte order mark with CR LF, zero bytes only, a repeated [S]
  // whose second copy holds k, and lines with an empty name or header. "k==x" reads as "=x"
  // because only the first '=' splits.
  const Case cases[] = {
      {Bytes("[S]\nk=good\n[T]\nx=\xff\xfe\x00\x01garbage"), "good"},
      {QByteArray("[S]\nk=cut sho"), "cut sho"},
      {QByteArray("[S]\nk"), nullptr},
      {QByteArray("[S"), nullptr},
      {QByteArray("\xef\xbb\xbf[S]\r\nk=bom\r\n"), "bom"},
      {Bytes("\x00\x00\x00\x00"), nullptr},
      {QByteArray("[S]\n\xc3k=\xc3\xa4\xff\n[S]\nk=second\n"), "second"},
      {QByteArray("=\n[]\n[S]\n=novalue\nk==x\n"), "=x"},
  };
  for (const Case &c : cases) {
    WriteBytes(FFiles.Path(), c.Content);
    TGvkIniFile ini(FFiles.Path());
    const QString expected = c.Readable ? QString::fromUtf8(c.Readable) : QStringLiteral("def");
    EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), "def"), expected)
        << c.Content.toHex().constData();
    QStringList values;
    // Reading a section after garbage must not fail; its values are not checked.
    ini.ReadSectionValues(QStringLiteral("T"), values);
    // A write keeps the bytes it does not understand.
    ini.WriteString(QStringLiteral("New"), QStringLiteral("n"), QStringLiteral("1"));
    // The rewrite only appends the new section, so the file must still begin with the original
    // bytes.
    EXPECT_TRUE(ReadBytes(FFiles.Path()).startsWith(c.Content)) << c.Content.toHex().constData();
    EXPECT_EQ(ini.ReadString(QStringLiteral("new"), QStringLiteral("N"), {}), "1");
  }
}

TEST(MemIniFile, ReadsAProgramResourceAndNeverWritesBack)
{
  // The resource name works with and without ":/". A write stays in the object, so a second object
  // made from the same resource reads the original value again.
  TGvkMemIniFile table(TGvkMemIniFile::TResource{QStringLiteral("test/table.ini")});
  QStringList sections;
  table.ReadSections(sections);
  EXPECT_EQ(sections, QStringList({QStringLiteral("NATIONS"), QStringLiteral("STATES_SUI")}));
  QStringList nations;
  table.ReadSectionValues(QStringLiteral("nations"), nations);
  // Both BUR lines are listed, so repeated keys are kept in section values.
  EXPECT_EQ(nations,
            QStringList({"AUT=Austria", "BUR=Burkina Faso", "BUR=Burundi", "GER=Germany"}));
  EXPECT_EQ(table.ReadString(QStringLiteral("states_sui"), QStringLiteral("ge"), {}),
            QStringLiteral("Genève"));
  table.WriteString(QStringLiteral("NATIONS"), QStringLiteral("AUT"), QStringLiteral("Österreich"));
  EXPECT_EQ(table.ReadString(QStringLiteral("NATIONS"), QStringLiteral("AUT"), {}),
            QStringLiteral("Österreich"));
  TGvkMemIniFile again(TGvkMemIniFile::TResource{QStringLiteral(":/test/table.ini")});
  EXPECT_EQ(again.ReadString(QStringLiteral("NATIONS"), QStringLiteral("AUT"), {}), "Austria");
  // A resource that does not exist throws, while a missing file on disk reads as empty.
  EXPECT_THROW(TGvkMemIniFile(TGvkMemIniFile::TResource{QStringLiteral("no/such.ini")}),
               EGvkFileError);
}

TEST(MemIniFile, AMissingFileGivesAnEmptyContent)
{
  QTemporaryDir dir;
  // The write stays in memory, so the missing file is still not created.
  TGvkMemIniFile ini(dir.filePath(QStringLiteral("missing.INI")));
  EXPECT_EQ(ini.ReadString(QStringLiteral("S"), QStringLiteral("k"), "def"), "def");
  ini.WriteString(QStringLiteral("S"), QStringLiteral("k"), QStringLiteral("v"));
  EXPECT_FALSE(QFileInfo::exists(ini.FileName()));
}

// Sets an environment variable for the length of a test.
class ScopedEnvironment
{
public:
  // Records whether the variable was set and its old value before changing it. The destructor can
  // then tell an unset variable from an empty one and restore it as it was.
  ScopedEnvironment(const char *name, const QByteArray &value)
      : FName(name), FHad(qEnvironmentVariableIsSet(name)), FOld(qgetenv(name))
  {
    qputenv(name, value);
  }
  ~ScopedEnvironment()
  {
    if (FHad)
      qputenv(FName, FOld);
    else
      qunsetenv(FName);
  }

private:
  const char *FName;
  bool FHad;
  QByteArray FOld;
};

TEST(SettingsPaths, QuilletHomeReplacesTheProgramFolderForWrittenFiles)
{
  QTemporaryDir home;
  {
    ScopedEnvironment env("QUILLET_HOME", home.path().toUtf8());
    // With QUILLET_HOME set, the settings file and written data files go to that folder; the
    // settings name comes from the test program's name.
    EXPECT_EQ(SettingsFilePath(), home.path() + QStringLiteral("/test_foundation.INI"));
    EXPECT_EQ(WritableFilePath(QStringLiteral("clubs.aqb"), TUserFolder::Data),
              home.path() + QStringLiteral("/clubs.aqb"));
    // Installation data is looked up there first, then beside the program.
    WriteBytes(home.filePath(QStringLiteral("quillet.xde")), "x");
    EXPECT_EQ(InstallationFilePath(QStringLiteral("quillet.xde")),
              home.path() + QStringLiteral("/quillet.xde"));
    EXPECT_EQ(InstallationFilePath(QStringLiteral("quillet.xuk")),
              ProgramDir() + QStringLiteral("/quillet.xuk"));
    // SetProgramBaseName sets the settings name, in lower case as "Quillet" giving quillet.INI,
    // and is reset with an empty name before the scope ends.
    SetProgramBaseName(QStringLiteral("Quillet"));
    EXPECT_EQ(SettingsFilePath(), home.path() + QStringLiteral("/quillet.INI"));
    SetProgramBaseName(QString());
  }
  {
    // An empty value counts as not set.
    ScopedEnvironment env("QUILLET_HOME", QByteArray());
    // The build's program folder is writable, so files go beside the program.
    EXPECT_EQ(SettingsFilePath(), ProgramDir() + QStringLiteral("/test_foundation.INI"));
  }
}

TEST(SettingsPaths, TheSettingsFileIsCreatedWithoutTouchingTheDisk)
{
  // The file is removed first so the check that SettingsFile does not create it means something;
  // each call returns the same object.
  const QString path = SettingsFilePath();
  QFile::remove(path);
  TGvkIniFile &settings = SettingsFile();
  EXPECT_EQ(settings.FileName(), path);
  EXPECT_EQ(&settings, &SettingsFile());
  EXPECT_FALSE(QFileInfo::exists(path));
}

} // namespace
