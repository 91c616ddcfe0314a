// File lists: masks, disk listing, archive listing, extraction paths, deletion and the
// result codes of Compress and Extract.
#include "tests/format/zipTestSupport.h"

#include "foundation/gvkErrors.h"

#include <QDateTime>
#include <algorithm>

namespace {

// One mask case: a file name, a mask, and whether the mask must match it.
struct TMaskCase
{
  const char *Name;
  const char *Mask;
  bool Matches;
};

TEST(ZipMask, WildcardsMatchWithoutRegardToCase)
{
  // '*' matches any run, including an empty one, and '?' matches exactly one character. Case is
  // ignored, even for "Ü" against "ü". "*.*" matches a name without a dot, while "*.aqe" needs the
  // dot, so "aqe" fails but ".aqe" matches. "abcabd" with "*ab?" shows the star must not stop at
  // the first "ab".
  const TMaskCase cases[] = {
      {"MEET.AQE", "*.aqe", true},
      {"meet.aqe", "*.aqe", true},
      {"meet.aqe.bak", "*.aqe", false},
      {"meet", "*.*", true},
      {"meet.aqe", "m??t.AQE", true},
      {"meet.aqe", "m?t.aqe", false},
      {"a.b.aqe", "*.aqe", true},
      {".aqe", "*.aqe", true},
      {"x*ba", "*a", true},
      {"abcabd", "*ab?", true},
      {"abc", "a*b*c*d", false},
      {"Überträge.aqe", "übert*", true},
      {"", "*", true},
      {"aqe", "*.aqe", false},
  };
  for (const TMaskCase &c : cases)
    EXPECT_EQ(MatchesFileMask(QString::fromUtf8(c.Name), QString::fromUtf8(c.Mask)), c.Matches)
        << c.Name << " / " << c.Mask;
}

TEST(ZipMask, LongHostileNamesStayFast)
{
  // A backtracking matcher would never finish here (the test's time-out ends it); the
  // times are printed by bench/fileMaskBench, as a timed check would fail on a busy
  // machine.
  EXPECT_FALSE(MatchesFileMask(QString(5000, QLatin1Char('a')),
                               QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b")));
}

TEST(ZipFileList, SetBaseDirAddsOneDelimiter)
{
  TGvkFileList list;
  // Adds a '/' only when missing, so a folder given with or without its delimiter ends up the
  // same.
  list.SetBaseDir(QStringLiteral("/tmp/a"));
  EXPECT_EQ(list.BaseDir(), QStringLiteral("/tmp/a/"));
  list.SetBaseDir(QStringLiteral("/tmp/a/"));
  EXPECT_EQ(list.BaseDir(), QStringLiteral("/tmp/a/"));
  list.SetBaseDir(QString());
  EXPECT_EQ(list.BaseDir(), QString()); // the current folder, not the root
}

class ZipDiskListTest : public ZipFolderTest
{
protected:
  // Sets up files of sizes 5, 1, 2, 3 and 0. "folder.aqe" is a folder that matches the mask but
  // must never be listed, and "b.txt" never matches.
  void SetUp() override
  {
    WriteBytes(Path(QStringLiteral("a.aqe")), "12345");
    WriteBytes(Path(QStringLiteral("b.txt")), "1");
    WriteBytes(Path(QStringLiteral("sub/c.aqe")), "12");
    WriteBytes(Path(QStringLiteral("sub/deeper/D.AQE")), "123");
    WriteBytes(Path(QStringLiteral("z.aqe")), "");
    QDir().mkpath(Path(QStringLiteral("folder.aqe")));
  }
};

TEST_F(ZipDiskListTest, ListsMatchingFilesOfTheFolder)
{
  // Non-recursive: only top-level files matching the mask, with their sizes. The empty z.aqe is
  // included, the folder is not, and the base directory is the mask's folder with a trailing '/'.
  TGvkFileList list(Path(QStringLiteral("*.aqe")), false);
  EXPECT_EQ(list.BaseDir(), Folder.path() + QLatin1Char('/'));
  EXPECT_EQ(list.Files(),
            QList<TGvkFileEntry>({{QStringLiteral("a.aqe"), 5}, {QStringLiteral("z.aqe"), 0}}));
}

TEST_F(ZipDiskListTest, RecursesDepthFirst)
{
  // Top-level files come first, then each subfolder in turn, with names relative to the base using
  // '/'. "D.AQE" matches "*.aqe" because case is ignored.
  TGvkFileList list(Path(QStringLiteral("*.aqe")), true);
  EXPECT_EQ(list.Files(), QList<TGvkFileEntry>({{QStringLiteral("a.aqe"), 5},
                                                {QStringLiteral("z.aqe"), 0},
                                                {QStringLiteral("sub/c.aqe"), 2},
                                                {QStringLiteral("sub/deeper/D.AQE"), 3}}));
}

TEST_F(ZipDiskListTest, MissingFolderFindsNothing)
{
  TGvkFileList list(Path(QStringLiteral("nowhere/*.aqe")), true);
  EXPECT_EQ(list.Count(), 0);
}

TEST_F(ZipDiskListTest, DeleteFilesReportsFilesThatAreNotThere)
{
  TGvkFileList list(Path(QStringLiteral("*.aqe")), true);
  // The first deletion removes every listed file, down to the nested one, and leaves files outside
  // the mask.
  EXPECT_EQ(list.DeleteFiles(), TGvkZipResult::Ok);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("sub/deeper/D.AQE"))));
  EXPECT_TRUE(QFile::exists(Path(QStringLiteral("b.txt"))));
  // The list still names the deleted files, so a second deletion fails, and LastError names a file
  // that is gone.
  EXPECT_EQ(list.DeleteFiles(), TGvkZipResult::DeleteFailed);
  EXPECT_TRUE(list.LastError().contains(QStringLiteral("a.aqe")));
}

TEST_F(ZipFolderTest, ListArchiveMatchesTheNamePartOfEachEntry)
{
  const QString archive =
      CompressFiles(QStringLiteral("meet.zip"), {{QStringLiteral("MEET.AQE"), "1"},
                                                 {QStringLiteral("sub/meet.aqe"), "22"},
                                                 {QStringLiteral("odd;1.aqe"), "55555"},
                                                 {QStringLiteral("meet.aqe.bak"), "333"},
                                                 {QStringLiteral("notes.txt"), "4444"}});
  TGvkFileList list;
  // The mask's name part is matched against the part after each entry's last '/', so
  // "sub/meet.aqe" matches. The folder part becomes the base directory. The list is not in archive
  // order.
  ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("out/*.aqe"))), TGvkZipResult::Ok);
  EXPECT_EQ(list.BaseDir(), Path(QStringLiteral("out/")));
  // A ";" in a name is part of the name.
  EXPECT_EQ(list.Files(), QList<TGvkFileEntry>({{QStringLiteral("MEET.AQE"), 1},
                                                {QStringLiteral("odd;1.aqe"), 5},
                                                {QStringLiteral("sub/meet.aqe"), 2}}));
  ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("out/"))), TGvkZipResult::Ok);
  EXPECT_EQ(list.Count(), 5); // an empty name part lists everything
}

TEST_F(ZipFolderTest, ExtractCreatesSubFoldersAndReplacesFiles)
{
  const QByteArray data = SampleBytes(30000, 1);
  const QString archive =
      CompressFiles(QStringLiteral("meet.zip"), {{QStringLiteral("sub/meet.aqe"), data}});
  // An old file at the destination must be replaced by the extracted bytes.
  WriteBytes(Path(QStringLiteral("out/sub/meet.aqe")), "old contents");
  TGvkFileList list;
  ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("out/*.aqe"))), TGvkZipResult::Ok);
  ASSERT_EQ(list.Extract(archive), TGvkZipResult::Ok) << list.LastError().toStdString();
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/sub/meet.aqe"))), data);
  EXPECT_EQ(QDir(Path(QStringLiteral("out/sub"))).entryList(QDir::Files),
            QStringList{QStringLiteral("meet.aqe")}); // no temporary file left beside it
}

TEST_F(ZipFolderTest, ExtractReportsAFolderThatAFileBlocks)
{
  const QString archive =
      CompressFiles(QStringLiteral("meet.zip"), {{QStringLiteral("sub/meet.aqe"), "data"}});
  // A file where a subfolder must go makes extraction fail with ReadFailed and a message about the
  // folder. The blocking file is left as it was.
  WriteBytes(Path(QStringLiteral("out/sub")), "a file, not a folder");
  TGvkFileList list;
  ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("out/*.aqe"))), TGvkZipResult::Ok);
  EXPECT_EQ(list.Extract(archive), TGvkZipResult::ReadFailed);
  EXPECT_TRUE(list.LastError().startsWith(QStringLiteral("Cannot create the folder")))
      << list.LastError().toStdString();
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/sub"))), QByteArray("a file, not a folder"));
}

TEST_F(ZipFolderTest, ExtractFindsEntriesWithoutRegardToCaseAndSkipsMissingOnes)
{
  const QString archive =
      CompressFiles(QStringLiteral("meet.zip"), {{QStringLiteral("Meet.AQE"), "data"}});
  TGvkFileList list;
  list.SetBaseDir(Path(QStringLiteral("out")));
  // The list is filled by hand, without listing the archive. "meet.aqe" finds "Meet.AQE"
  // regardless of case, and "absent.aqe" is skipped without turning the result into an error.
  list.Files() << TGvkFileEntry{QStringLiteral("meet.aqe"), 4}
               << TGvkFileEntry{QStringLiteral("absent.aqe"), 1};
  ASSERT_EQ(list.Extract(archive), TGvkZipResult::Ok) << list.LastError().toStdString();
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/meet.aqe"))), QByteArray("data"));
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("out/absent.aqe"))));
}

TEST_F(ZipFolderTest, CallbacksSeeEachFileAndCanStop)
{
  WriteBytes(Path(QStringLiteral("src/a.aqe")), "aaa");
  WriteBytes(Path(QStringLiteral("src/b.aqe")), "bb");
  TGvkFileList list(Path(QStringLiteral("src/*")), false);
  QStringList seen;
  int marker = 0;
  // Each callback receives the user-data pointer passed in, the path relative to the base and the
  // size; returning false lets the operation go on.
  const auto record = [&](void *userData, const QString &path, qint64 size) {
    EXPECT_EQ(userData, &marker);
    seen << QStringLiteral("%1=%2").arg(path).arg(size);
    return false;
  };
  const QString archive = Path(QStringLiteral("ab.zip"));
  ASSERT_EQ(list.Compress(archive, record, &marker), TGvkZipResult::Ok);
  EXPECT_EQ(seen, QStringList({QStringLiteral("a.aqe=3"), QStringLiteral("b.aqe=2")}));

  // Returning true stops the operation with Stopped. A stopped Compress leaves no archive behind.
  const auto stop = [](void *, const QString &, qint64) { return true; };
  EXPECT_EQ(list.Compress(Path(QStringLiteral("stopped.zip")), stop), TGvkZipResult::Stopped);
  EXPECT_FALSE(QFile::exists(Path(QStringLiteral("stopped.zip"))));

  seen.clear();
  // Extracts into another folder so the source files are not overwritten.
  list.SetBaseDir(Path(QStringLiteral("out")));
  ASSERT_EQ(list.Extract(archive, record, &marker), TGvkZipResult::Ok);
  EXPECT_EQ(seen, QStringList({QStringLiteral("a.aqe=3"), QStringLiteral("b.aqe=2")}));
  EXPECT_EQ(list.Extract(Path(QStringLiteral("ab.zip")), stop), TGvkZipResult::Stopped);
}

TEST_F(ZipFolderTest, CompressFailuresAreReportedAndKeepThePreviousArchive)
{
  WriteBytes(Path(QStringLiteral("src/a.aqe")), "aaa");
  TGvkFileList list(Path(QStringLiteral("src/*")), false);
  // An archive in a missing folder cannot be written, and the failure carries a message.
  EXPECT_EQ(list.Compress(Path(QStringLiteral("missing/folder/a.zip"))),
            TGvkZipResult::WriteFailed);
  EXPECT_FALSE(list.LastError().isEmpty());

  const QString archive = Path(QStringLiteral("previous.zip"));
  WriteBytes(archive, "previous archive");
  // A listed file that no longer exists fails the compression and is named in the message. The
  // previous archive keeps its bytes, and no temporary file is left beside it.
  list.Files() << TGvkFileEntry{QStringLiteral("gone.aqe"), 1};
  EXPECT_EQ(list.Compress(archive), TGvkZipResult::WriteFailed);
  EXPECT_TRUE(list.LastError().contains(QStringLiteral("gone.aqe")));
  EXPECT_EQ(ReadBytes(archive), QByteArray("previous archive"));
  EXPECT_EQ(QDir(Folder.path()).entryList(QDir::Files),
            QStringList{QStringLiteral("previous.zip")});
}

TEST_F(ZipFolderTest, OpeningFailuresAreReported)
{
  TGvkFileList list;
  // A missing archive is ReadFailed, and the message names it.
  EXPECT_EQ(list.ListArchive(Path(QStringLiteral("none.zip")), Path(QStringLiteral("*"))),
            TGvkZipResult::ReadFailed);
  EXPECT_TRUE(list.LastError().contains(QStringLiteral("none.zip")));
  list.Files() << TGvkFileEntry{QStringLiteral("a"), 1};
  EXPECT_EQ(list.Extract(Path(QStringLiteral("none.zip"))), TGvkZipResult::ReadFailed);
  WriteBytes(Path(QStringLiteral("text.zip")), "just some text, no archive");
  // A file that is not an archive fails to list, and the failed listing leaves the list empty,
  // dropping the entry added by hand.
  EXPECT_EQ(list.ListArchive(Path(QStringLiteral("text.zip")), Path(QStringLiteral("*"))),
            TGvkZipResult::ReadFailed);
  EXPECT_EQ(list.Count(), 0);
}

// ---- Packing a text as it is written

TEST_F(ZipFolderTest, EntryWriterPacksWhatIsWrittenInPieces)
{
  // Uneven pieces over several packing blocks, as a writer hands over its lines.
  const QByteArray text = SampleBytes(1500 * 1000, 7);
  // Piece sizes run 1, 8, 57, 400, 2801, 1602 and so on, always between 1 and 3001. Each write
  // must report the piece's full size, clipped at the text's end.
  const QString archive = Path(QStringLiteral("packed.zip"));
  {
    QFile file(archive);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The backslash in the entry name comes back as "sub/meet.aqe" in the listing.
    TGvkZipEntryWriter packed(file, QStringLiteral("sub\\meet.aqe"), QDateTime::currentDateTime());
    ASSERT_TRUE(packed.open(QIODevice::WriteOnly)) << packed.errorString().toStdString();
    for (qsizetype at = 0, piece = 1; at < text.size(); at += piece, piece = piece * 7 % 3001 + 1)
      ASSERT_EQ(packed.write(text.mid(at, piece)), std::min(piece, text.size() - at));
    // Finish completes the archive; its failure is read from errorString.
    ASSERT_TRUE(packed.Finish()) << packed.errorString().toStdString();
  }
  TGvkFileList list;
  ASSERT_EQ(list.ListArchive(archive, Path(QStringLiteral("out/*"))), TGvkZipResult::Ok);
  ASSERT_EQ(list.Files(), QList<TGvkFileEntry>({{QStringLiteral("sub/meet.aqe"), text.size()}}));
  ASSERT_EQ(list.Extract(archive), TGvkZipResult::Ok) << list.LastError().toStdString();
  EXPECT_EQ(ReadBytes(Path(QStringLiteral("out/sub/meet.aqe"))), text);
}

TEST_F(ZipFolderTest, EntryWriterReportsAFullDisk)
{
  // The archive's writes fail on the packing thread; the writer learns of it.
  QFile full(QStringLiteral("/dev/full"));
  // Every write to /dev/full fails for lack of space; without it the test is skipped.
  if (!full.open(QIODevice::WriteOnly))
    GTEST_SKIP() << "no /dev/full";
  TGvkZipEntryWriter packed(full, QStringLiteral("meet.aqe"), QDateTime::currentDateTime());
  ASSERT_TRUE(packed.open(QIODevice::WriteOnly));
  const QByteArray text = SampleBytes(4 * 1000 * 1000, 3);
  bool failed = false;
  // Stops at the first failing write. If no write reports the failure, Finish must, and the error
  // text must mention the archive.
  for (qsizetype at = 0; at < text.size() && !failed; at += 4096)
    failed = packed.write(text.mid(at, 4096)) < 0;
  failed = failed || !packed.Finish();
  EXPECT_TRUE(failed);
  EXPECT_TRUE(packed.errorString().contains(QLatin1String("archive")))
      << packed.errorString().toStdString();
}

} // namespace
