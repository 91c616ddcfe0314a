// Hostile and damaged archives: clear errors, never a crash, a hang, a full disk or wrong
// data. The damaged archives are real ones made by Compress, then changed.
#include "tests/format/zipBomb.h"
#include "tests/format/zipTestSupport.h"

#include <QBuffer>
#include <QDirIterator>
#include <QElapsedTimer>

#include <functional>

namespace {

// Writes the low width bytes of value at offset, least significant first, the order ZIP header
// fields use; value 0x12345678 with width 4 becomes the bytes 78 56 34 12.
void PutLe(QByteArray &bytes, qsizetype offset, quint32 value, int width)
{
  for (int i = 0; i < width; ++i)
    bytes[offset + i] = char((value >> (8 * i)) & 0xFF);
}

// Reads that order back: it starts at the highest byte and shifts the sum left by 8 before adding
// each lower one, so 78 56 34 12 gives 0x12345678, and a width of 2 reads a 16-bit field.
quint32 GetLe(const QByteArray &bytes, qsizetype offset, int width)
{
  quint32 value = 0;
  for (int i = width - 1; i >= 0; --i)
    value = value << 8 | uchar(bytes[offset + i]);
  return value;
}

// Offsets of the headers of an archive without extra fields or comments.
struct TLayout
{
  // Start of each local header, taken from the offset field at byte 42 of the matching central
  // record, so it follows central directory order.
  QList<qsizetype> Local;
  // Start of each central directory record, found by stepping on from the directory offset stored
  // in the end record.
  QList<qsizetype> Central;
  qsizetype End = 0;
  explicit TLayout(const QByteArray &bytes)
  {
    // An end record without a comment is 22 bytes, so with no archive comment it fills the
    // archive's last 22 bytes.
    End = bytes.size() - 22;
    qsizetype central = GetLe(bytes, End + 16, 4);
    // The entry count comes from offset 10 of the end record and the directory start from offset
    // 16.
    for (quint32 i = 0; i < GetLe(bytes, End + 10, 2); ++i) {
      Central << central;
      Local << GetLe(bytes, central + 42, 4);
      // A central record is 46 fixed bytes plus its name, whose length sits at byte 28; with no
      // extra field or comment nothing else follows, so the record for a1.aqe is 52 bytes long.
      central += 46 + GetLe(bytes, central + 28, 2);
    }
  }
};

// The same field in the local header and in the central directory record.
void PutBoth(QByteArray &bytes, int entry, int localOffset, quint32 value, int width)
{
  // A central record has one field more than a local header ahead of the shared ones, so each
  // shared field sits 2 bytes later there: the CRC at local offset 14 is at central offset 16.
  const TLayout layout(bytes);
  PutLe(bytes, layout.Local[entry] + localOffset, value, width);
  PutLe(bytes, layout.Central[entry] + localOffset + 2, value, width);
}

// Every file below dir, hidden ones included, as full paths; an empty list shows that nothing was
// written there.
QStringList FilesBelow(const QString &dir)
{
  QStringList files;
  QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
  while (it.hasNext())
    files << it.next();
  return files;
}

// Fixture holding a two-entry archive made by Compress, and a helper that lists and extracts an
// archive from memory.
class ZipDamageTest : public ZipFolderTest
{
protected:
  // First entry, 1500 bytes; the size damages below set its size to 1499 and 1501, one byte off
  // either way.
  QByteArray First = SampleBytes(1500, 11);
  QByteArray Second = SampleBytes(300, 12);
  // Filled in SetUp; each test damages a copy, never this array.
  QByteArray Intact;

  void SetUp() override
  {
    Intact = ReadBytes(
        CompressFiles(QStringLiteral("intact.zip"),
                      {{QStringLiteral("a1.aqe"), First}, {QStringLiteral("a2.aqe"), Second}}));
    ASSERT_FALSE(Intact.isEmpty());
  }

  // Lists everything and extracts it into outDir; the first failing result, or TGvkZipResult::Ok.
  TGvkZipResult ListAndExtract(const QByteArray &archive, const QString &outDir, TGvkFileList &list)
  {
    // One in-memory buffer serves both calls, so listing and extraction read the same damaged
    // bytes.
    QBuffer buffer;
    buffer.setData(archive);
    buffer.open(QIODevice::ReadOnly);
    const TGvkZipResult listed = list.ListArchive(buffer, outDir + QStringLiteral("/*"));
    // Extract runs only after a clean listing; damage caught while listing returns that result and
    // extracts nothing.
    return listed != TGvkZipResult::Ok ? listed : list.Extract(buffer);
  }
};

// One way of damaging the archive and the error text expected from it.
struct TDamage
{
  const char *What;
  // Edits the copy in place.
  std::function<void(QByteArray &)> Change;
  const char *Message; // a part of the error text
};

TEST_F(ZipDamageTest, DamagedArchivesGiveClearErrors)
{
  // Local header offsets used: 6 flags, 8 method, 14 CRC, 18 compressed size, 22 uncompressed
  // size. Flag value 3 sets bit 0, the encryption bit. The changed-data case flips a byte 100
  // bytes into the first entry's data, past the 30-byte header and the 6-byte name. The first
  // entry starts at offset 0, so GetLe(b, 18, 4) is its compressed size. An empty Message is
  // contained in any text, so those cases only demand an error.
  const TDamage damages[] = {
      {"wrong CRC in the central directory",
       [](QByteArray &b) { PutLe(b, TLayout(b).Central[0] + 16, 0x12345678, 4); }, "a1.aqe"},
      {"wrong CRC in both headers", [](QByteArray &b) { PutBoth(b, 0, 14, 0x12345678, 4); }, "CRC"},
      {"uncompressed size too small", [](QByteArray &b) { PutBoth(b, 0, 22, 1499, 4); }, "damaged"},
      {"uncompressed size too large", [](QByteArray &b) { PutBoth(b, 0, 22, 1501, 4); }, "damaged"},
      {"compressed size too small",
       [](QByteArray &b) { PutBoth(b, 0, 18, GetLe(b, 18, 4) / 2, 4); }, "a1.aqe"},
      {"changed data", [](QByteArray &b) { b[TLayout(b).Local[0] + 30 + 6 + 100] ^= char(0x55); },
       "a1.aqe"},
      {"bad local header magic", [](QByteArray &b) { b[TLayout(b).Local[1]] = 'X'; }, "a2.aqe"},
      {"bad central directory magic", [](QByteArray &b) { b[TLayout(b).Central[1] + 1] = 'X'; },
       "damaged"},
      {"bad end record magic", [](QByteArray &b) { b[TLayout(b).End + 2] = 'X'; }, "not a ZIP"},
      {"too many entries counted", [](QByteArray &b) { PutLe(b, TLayout(b).End + 10, 3, 2); }, ""},
      {"central directory elsewhere", [](QByteArray &b) { PutLe(b, TLayout(b).End + 16, 7, 4); },
       ""},
      {"encrypted entry", [](QByteArray &b) { PutBoth(b, 1, 6, 3, 2); }, "encrypted"},
      {"unknown method", [](QByteArray &b) { PutBoth(b, 1, 8, 12, 2); }, "compression method"},
      {"duplicate names",
       [](QByteArray &b) {
         const TLayout layout(b);
         // Byte 1 of the second name, in both headers, turns a2.aqe into a1.aqe; 30 and 46 are the
         // fixed lengths before the name in each header.
         b[layout.Local[1] + 30 + 1] = '1';
         b[layout.Central[1] + 46 + 1] = '1';
       },
       "more than one entry"},
  };
  // Numbers the output folders so each damage extracts into a fresh folder and the file check sees
  // only its own output.
  int n = 0;
  for (const TDamage &damage : damages) {
    QByteArray bytes = Intact;
    damage.Change(bytes);
    // Fails if the change left the bytes as they were, which would test the intact archive
    // instead.
    ASSERT_NE(bytes, Intact) << damage.What;
    const QString out = Path(QStringLiteral("out%1").arg(++n));
    TGvkFileList list;
    EXPECT_EQ(ListAndExtract(bytes, out, list), TGvkZipResult::ReadFailed) << damage.What;
    EXPECT_TRUE(list.LastError().contains(QString::fromLatin1(damage.Message)))
        << damage.What << ": " << list.LastError().toStdString();
    EXPECT_FALSE(list.LastError().isEmpty()) << damage.What;
    // The file name picks the source it must match in full.
    for (const QString &file : FilesBelow(out)) // only what was sound before the damage
      EXPECT_EQ(ReadBytes(file), file.endsWith(QLatin1String("a1.aqe")) ? First : Second)
          << damage.What;
  }
}

TEST_F(ZipDamageTest, ArchivesCutShortAnywhereGiveAnErrorOrTheWholeData)
{
  // Every prefix, from the empty array up to one byte short of the whole archive.
  for (qsizetype size = 0; size < Intact.size(); ++size) {
    const QString out = Path(QStringLiteral("cut%1").arg(size));
    TGvkFileList list;
    if (ListAndExtract(Intact.left(size), out, list) == TGvkZipResult::Ok) {
      // Only the end record's last fields are gone: every entry is still sound.
      EXPECT_GT(size, Intact.size() - 22);
      EXPECT_EQ(ReadBytes(out + QStringLiteral("/a1.aqe")), First);
      EXPECT_EQ(ReadBytes(out + QStringLiteral("/a2.aqe")), Second);
    } else {
      // A failure must explain itself and leave no partial file behind.
      EXPECT_FALSE(list.LastError().isEmpty()) << "cut at " << size;
      EXPECT_TRUE(FilesBelow(out).isEmpty()) << "cut at " << size;
    }
  }
}

TEST_F(ZipDamageTest, AnyChangedByteGivesAnErrorOrTheRightData)
{
  for (qsizetype offset = 0; offset < Intact.size(); ++offset) {
    QByteArray bytes = Intact;
    // Bitwise NOT changes all eight bits of the one byte.
    bytes[offset] = char(~bytes[offset]);
    const QString out = Path(QStringLiteral("flip%1").arg(offset));
    TGvkFileList list;
    const TGvkZipResult result = ListAndExtract(bytes, out, list);
    // Ok and an empty error text must go together: a failure always leaves a message and a success
    // none.
    EXPECT_EQ(result == TGvkZipResult::Ok, list.LastError().isEmpty()) << "offset " << offset;
    // A changed name or time may pass; changed contents never do.
    for (const QString &file : FilesBelow(out)) {
      const QByteArray data = ReadBytes(file);
      // A flipped name may store a file under another name, so its contents are checked against
      // both sources.
      EXPECT_TRUE(data == First || data == Second) << "offset " << offset;
    }
  }
}

TEST_F(ZipFolderTest, EntriesLeadingOutsideTheFolderAreRefused)
{
  // Each name tries to leave the target folder another way: parent steps, a detour through a
  // subfolder, an absolute path, a backslash separator, a drive letter and a bare parent entry.
  const QStringList names = {
      QStringLiteral("../evil.aqe"),           QStringLiteral("sub/../../evil.aqe"),
      QStringLiteral("/tmp/quillet-evil.aqe"), QStringLiteral("..\\evil.aqe"),
      QStringLiteral("C:/evil.aqe"),           QStringLiteral("..")};
  // One archive per name, evil0.zip, evil1.zip, ...
  const TToolRun made = RunPython(
      QStringLiteral("import sys, zipfile\n"
                     "for i, name in enumerate(sys.argv[2:]):\n"
                     "    with zipfile.ZipFile('%s/evil%d.zip' % (sys.argv[1], i), 'w') as z:\n"
                     "        z.writestr(name, b'evil'); z.writestr('fine.aqe', b'fine')\n"),
      QStringList{Folder.path()} + names);
  ASSERT_EQ(made.ExitCode, 0) << made.Output.toStdString();
  for (int i = 0; i < names.size(); ++i) {
    const QString archive = Path(QStringLiteral("evil%1.zip").arg(i));
    TGvkFileList list;
    // Listing accepts these names; the refusal is expected at Extract.
    ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("base/inner/*"))), TGvkZipResult::Ok);
    EXPECT_EQ(list.Extract(archive), TGvkZipResult::ReadFailed) << names[i].toStdString();
    EXPECT_TRUE(list.LastError().contains(QStringLiteral("refused"))) << names[i].toStdString();
  }
  // base/ is one level above the target base/inner and the test folder the level above that, so
  // parent steps would land here.
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("base/evil.aqe"))));
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("evil.aqe"))));
  EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/quillet-evil.aqe")));
}

TEST_F(ZipFolderTest, EmptyNamesAndFolderEntriesAreNotListed)
{
  const QString archive = Path(QStringLiteral("odd.zip"));
  // ZipInfo('') gives an entry with an empty name, 'folder/' a folder entry, and './meet.aqe' a
  // name with a leading ./.
  const TToolRun made =
      RunPython(QStringLiteral("import sys, zipfile\n"
                               "with zipfile.ZipFile(sys.argv[1], 'w') as z:\n"
                               "    z.writestr(zipfile.ZipInfo(''), b'x')\n"
                               "    z.writestr('folder/', b''); z.writestr('./meet.aqe', b'm')\n"),
                {archive});
  ASSERT_EQ(made.ExitCode, 0) << made.Output.toStdString();
  TGvkFileList list;
  ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("out/"))), TGvkZipResult::Ok);
  // Only the file is listed, with ./ dropped and its size of 1 byte.
  EXPECT_EQ(list.Files(), QList<TGvkFileEntry>({{QStringLiteral("meet.aqe"), 1}}));
  ASSERT_EQ(list.Extract(archive), TGvkZipResult::Ok) << list.LastError().toStdString();
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/meet.aqe"))), QByteArray("m"));
}

TEST_F(ZipFolderTest, EntriesBeyondTheLimitAreRefusedAndLeaveNothing)
{
  const QByteArray data = SampleBytes(100000, 5);
  const QString archive =
      CompressFiles(QStringLiteral("big.zip"), {{QStringLiteral("big.aqe"), data}});
  TGvkFileList list;
  // The default limit is 1 GiB.
  EXPECT_EQ(list.MaxEntrySize(), qint64(1) << 30);
  ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("out/*"))), TGvkZipResult::Ok);
  // One byte below the 100000-byte entry: refused, and the refusal leaves no partial file.
  list.SetMaxEntrySize(99999);
  EXPECT_EQ(list.Extract(archive), TGvkZipResult::ReadFailed);
  EXPECT_TRUE(list.LastError().contains(QStringLiteral("too large")));
  EXPECT_TRUE(FilesBelow(Path(QStringLiteral("out"))).isEmpty());
  // A limit equal to the entry size is accepted, so the limit is inclusive.
  list.SetMaxEntrySize(100000);
  EXPECT_EQ(list.Extract(archive), TGvkZipResult::Ok);
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/big.aqe"))), data);
}

TEST_F(ZipFolderTest, TheBombGeneratorMakesSoundArchives)
{
  const QString archive = Path(QStringLiteral("small-bomb.zip"));
  // Argument 2 yields a 32 MiB entry and 192 a 3 GiB one, as the size checks here and in the next
  // test show: 16 MiB per unit.
  WriteZeroBomb(archive, 2);
  // unzip -t shows the generated archive is valid, so the refusal in the next test comes from the
  // size alone.
  const TToolRun unzip = RunTool(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
  EXPECT_EQ(unzip.ExitCode, 0) << unzip.Output.toStdString();
  TGvkFileList list;
  ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("out/*"))), TGvkZipResult::Ok);
  ASSERT_EQ(list.Extract(archive), TGvkZipResult::Ok) << list.LastError().toStdString();
  EXPECT_EQ(QFileInfo(Path(QStringLiteral("out/bomb.aqe"))).size(), qint64(32) << 20);
}

TEST_F(ZipFolderTest, AThreeGigabyteEntryIsRefusedAtOnce)
{
  const QString archive = Path(QStringLiteral("bomb.zip"));
  WriteZeroBomb(archive, 192);
  // The archive stays under 8 MiB while its entry claims 3 GiB.
  EXPECT_LT(QFileInfo(archive).size(), 8 << 20);
  TGvkFileList list;
  ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("out/*.aqe"))), TGvkZipResult::Ok);
  // The listing reports the full claimed size, three times the 1 GiB default limit, so Extract
  // must refuse it without writing a file.
  EXPECT_EQ(list.Files(), QList<TGvkFileEntry>({{QStringLiteral("bomb.aqe"), qint64(3) << 30}}));
  EXPECT_EQ(list.Extract(archive), TGvkZipResult::ReadFailed);
  EXPECT_TRUE(list.LastError().contains(QStringLiteral("too large")))
      << list.LastError().toStdString();
  EXPECT_TRUE(FilesBelow(Path(QStringLiteral("out"))).isEmpty());
}

} // namespace
