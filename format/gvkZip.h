#pragma once
// ZIP containers: file lists filled from the disk or from an archive, packed into and
// unpacked from ZIP archives (deflate through zlib and minizip), and the transformation of
// the older scrambled container form.
//
// Paths inside a file list are relative to BaseDir() and use "/" as delimiter, as do the
// entry names inside an archive (an archive's backslashes are read as "/").
//
// Reading an Aquon container (as the meet reader does), with nothing of it on disk:
//
//   QIODevice *archive = &file; // open for reading
//   QBuffer unscrambled;
//   if (IsScrambledHead(file.peek(2))) {
//     QByteArray bytes = file.readAll();
//     ScrambleBytes(bytes); // throws EGvkFileError
//     unscrambled.setData(bytes);
//     unscrambled.open(QIODevice::ReadOnly);
//     archive = &unscrambled;
//   }
//   TGvkFileList list;
//   if (list.ListArchive(*archive, "*.aqe") != TGvkZipResult::Ok)
//     fail(list.LastError());
//   if (list.Count() != 1)
//     fail(...);
//   if (list.ExtractEntry(*archive, 0, target) != TGvkZipResult::Ok)
//     fail(list.LastError());
#include <QDateTime>
#include <QIODevice>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// Result codes of Compress, Extract, ListArchive and DeleteFiles.
enum class TGvkZipResult : int
{
  Ok = 0,
  Stopped = 1,     // the callback asked to stop
  ReadFailed = 2,  // the archive cannot be opened, or an entry cannot be read or is refused
  WriteFailed = 3, // the archive cannot be created, a source cannot be read, or a write fails
  DeleteFailed = 4 // at least one file could not be deleted
};

// One file of a list: its path relative to the list's base folder, and its size in bytes
// (-1 when unknown).
struct TGvkFileEntry
{
  QString Path;
  qint64 Size = -1;
  bool operator==(const TGvkFileEntry &) const = default;
};

// Called before each file with the user data, the file's path in the list and its size;
// returning true stops the operation.
using TGvkFileCallback = std::function<bool(void *userData, const QString &path, qint64 size)>;

class TGvkFileList
{
public:
  static constexpr qint64 DefaultMaxEntrySize = qint64(1) << 30; // 1 GiB

  TGvkFileList() = default;
  // BaseDir := directory part of fileMask; lists the files (not directories) whose names
  // match the name part, case-insensitively, and with `recurse` those of every
  // sub-directory too, depth first. Symbolic links to directories are not followed.
  TGvkFileList(const QString &fileMask, bool recurse);

  QList<TGvkFileEntry> &Files() { return FFiles; }
  const QList<TGvkFileEntry> &Files() const { return FFiles; }
  // Ends in "/" unless empty (the current directory).
  const QString &BaseDir() const { return FBaseDir; }
  void SetBaseDir(const QString &dir);

  int Count() const { return int(FFiles.size()); }
  const QString &Name(int i) const { return FFiles.at(i).Path; }
  qint64 Size(int i) const { return FFiles.at(i).Size; }

  // BaseDir := directory part of fileMask; Files := the archive's file entries whose name
  // part matches the name part of fileMask ("*.*" when empty), case-insensitively.
  TGvkZipResult ListArchive(const QString &archiveName, const QString &fileMask);
  TGvkZipResult ListArchive(QIODevice &archive, const QString &fileMask);

  // Writes a new archive holding every listed file, read from BaseDir + path. The archive
  // replaces archiveName only when complete; on failure any previous file stays intact.
  TGvkZipResult Compress(const QString &archiveName, const TGvkFileCallback &callback = {},
                         void *userData = nullptr);

  // Writes every listed entry of the archive to BaseDir + path. An entry whose path is
  // absolute or has a ".." component, one that is larger than MaxEntrySize(), encrypted,
  // damaged (its data does not match its CRC or size) or named twice is refused with
  // ReadFailed; a partly written file is removed. Listed entries missing from the
  // archive are skipped.
  TGvkZipResult Extract(const QString &archiveName, const TGvkFileCallback &callback = {},
                        void *userData = nullptr);
  TGvkZipResult Extract(QIODevice &archive, const TGvkFileCallback &callback = {},
                        void *userData = nullptr);

  // Writes listed entry i of the archive into target, as Extract checks it (size limit,
  // encryption, CRC); nothing goes to disk on the way.
  TGvkZipResult ExtractEntry(QIODevice &archive, int i, QIODevice &target);

  // Deletes BaseDir + path of every file.
  TGvkZipResult DeleteFiles();

  // Largest uncompressed entry that Extract writes.
  qint64 MaxEntrySize() const { return FMaxEntrySize; }
  void SetMaxEntrySize(qint64 bytes) { FMaxEntrySize = bytes; }

  // Why the last operation failed; empty after a success.
  const QString &LastError() const { return FLastError; }

private:
  TGvkZipResult Fail(TGvkZipResult result, const QString &message);
  TGvkZipResult ListArchiveFrom(QIODevice &archive, const QString &displayName,
                                const QString &fileMask);
  TGvkZipResult ExtractFrom(QIODevice &archive, const QString &displayName,
                            const TGvkFileCallback &callback, void *userData);
  void AddDiskFiles(const QString &relativeDir, const QString &nameMask, bool recurse);

  QList<TGvkFileEntry> FFiles;
  QString FBaseDir;
  qint64 FMaxEntrySize = DefaultMaxEntrySize;
  QString FLastError;
};

// A write-only device whose bytes become the one deflated entry (level 9) of a new
// archive, so that a text is packed as it is written, without a plain copy on disk.
// Packing runs on a thread of its own, beside the writer that produces the text.
// `archive` must be open for writing and seekable, and is used by that thread alone
// until Finish() returns; the archive is complete only after Finish() succeeded. Errors
// show in errorString().
class TGvkZipEntryWriter : public QIODevice
{
public:
  TGvkZipEntryWriter(QIODevice &archive, const QString &entryName, const QDateTime &modified);
  ~TGvkZipEntryWriter() override;
  TGvkZipEntryWriter(const TGvkZipEntryWriter &) = delete;
  TGvkZipEntryWriter &operator=(const TGvkZipEntryWriter &) = delete;

  // Starts the archive and the entry; false when either cannot be written.
  bool open(OpenMode mode) override;
  // Packs what is buffered and writes the archive's directory; false on any failure.
  bool Finish();

protected:
  qint64 readData(char *, qint64) override { return -1; }
  qint64 writeData(const char *data, qint64 size) override;

private:
  class TPacker;
  bool Fail(const QString &message);
  bool HandOver();
  void StopPacker();

  QIODevice &FArchive;
  QString FEntryName;
  unsigned long FDosDate;
  void *FZip = nullptr; // the minizip archive, open from open() until Finish()
  std::unique_ptr<TPacker> FPacker;
  QByteArray FPending; // bytes collected for the next block to pack
  qint64 FWritten = 0;
};

// Applies the scrambling transformation in place to an archive held in memory (it is its
// own inverse: it scrambles and unscrambles). Throws EGvkFileError when the archive is
// shorter than 1024 bytes, leaving it unchanged.
void ScrambleBytes(QByteArray &bytes);
// Scrambled archives begin with AF B5 (a plain archive's "PK" transformed).
bool IsScrambledHead(const QByteArray &head);
// Case-insensitive match with "*" and "?"; the mask "*.*" matches every name.
bool MatchesFileMask(const QString &name, const QString &mask);
