/*
 * Packs and unpacks ZIP archives for a list of files with paths relative to a base folder, through
 * minizip with callbacks that read and write any QIODevice. The list comes from a disk scan in the
 * constructor or from an archive's entries in ListArchive; Compress, Extract, ExtractFrom and
 * DeleteFiles then walk it through Count() and Name(i), joining names to FBaseDir. Reading decodes
 * and canonicalises each entry name, matches list lines to entries, and refuses unfit entries
 * before anything is written. Errors go to FLastError through Fail, whose result value is passed
 * on. TGvkZipEntryWriter streams one deflated entry: open, then writes buffered into 256 KiB
 * blocks and deflated on a packer thread, then Finish. The file also holds a position-keyed XOR
 * scrambler for the head and tail of a byte array, and a case-insensitive wildcard matcher.
 */
#include "format/gvkZip.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QTemporaryFile>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <zlib.h>

#include <algorithm>
#include <array>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// Copy buffer size for AddEntry and CopyEntry; each minizip read or write moves at most this many
// bytes.
constexpr int BlockSize = 8192;
// ScrambleBytes XORs this many bytes at the head and this many at the tail.
constexpr int ScrambleBlockSize = 1024;
// Bit 0 of the ZIP general-purpose flag, set on encrypted entries; RefusalOf rejects those.
constexpr uLong FlagEncrypted = 0x1;
// Bit 11 of the general-purpose flag: the entry name is UTF-8. It is read in DecodeEntryName and
// set in OpenDeflatedEntry.
constexpr uLong FlagUtf8Name = 0x800;
// Entries are opened with the zip64 argument 0, so AddEntry and writeData refuse data above this
// size.
constexpr ZPOS64_T MaxPlainEntrySize = 0xFFFFFFFEu; // beyond this an entry needs Zip64

// minizip reads and writes through these callbacks, so archives live in any QIODevice
// (a QSaveFile for atomic saves, a QBuffer for tests and fuzzing). The "file name"
// handed to minizip is the device (or its reading cache); the caller opens and closes it.
QIODevice *Device(voidpf stream)
{
  // The stream is whatever DeviceOpen returned, which is the pointer handed to minizip as the file
  // name.
  return static_cast<QIODevice *>(stream);
}

// The device is already open, so the mode is ignored and the pointer is handed through as the
// stream.
voidpf ZCALLBACK DeviceOpen(voidpf, const void *device, int)
{
  return const_cast<void *>(device);
}

// A read error is reported as 0 bytes; minizip treats that as a short read.
uLong ZCALLBACK DeviceRead(voidpf, voidpf stream, void *buf, uLong size)
{
  const qint64 n = Device(stream)->read(static_cast<char *>(buf), qint64(size));
  return n < 0 ? 0 : uLong(n);
}

uLong ZCALLBACK DeviceWrite(voidpf, voidpf stream, const void *buf, uLong size)
{
  const qint64 n = Device(stream)->write(static_cast<const char *>(buf), qint64(size));
  return n < 0 ? 0 : uLong(n);
}

ZPOS64_T ZCALLBACK DeviceTell(voidpf, voidpf stream)
{
  return ZPOS64_T(Device(stream)->pos());
}

// Maps minizip's origin onto an absolute QIODevice position. SEEK_SET keeps base 0, so offset is
// the target. Returns 0 on success and -1 on failure, as minizip expects.
long ZCALLBACK DeviceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
  QIODevice *device = Device(stream);
  qint64 base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR)
    base = device->pos();
  else if (origin == ZLIB_FILEFUNC_SEEK_END)
    base = device->size();
  const qint64 target = base + qint64(offset);
  // A negative target is refused before seek is called.
  return target >= 0 && device->seek(target) ? 0 : -1;
}

// Closing is the caller's business, because the caller also opened the device.
int ZCALLBACK DeviceClose(voidpf, voidpf)
{
  return 0;
}
// Never reports an error; failures show up instead as short reads and writes or failed seeks.
int ZCALLBACK DeviceError(voidpf, voidpf)
{
  return 0;
}

// The callback table for writing archives (Compress and TGvkZipEntryWriter); reading uses the
// cached Source callbacks in OpenArchive.
zlib_filefunc64_def DeviceFunctions()
{
  zlib_filefunc64_def functions{};
  functions.zopen64_file = DeviceOpen;
  functions.zread_file = DeviceRead;
  functions.zwrite_file = DeviceWrite;
  functions.ztell64_file = DeviceTell;
  functions.zseek64_file = DeviceSeek;
  functions.zclose_file = DeviceClose;
  functions.zerror_file = DeviceError;
  return functions;
}

// Reading goes through a cache of its own: minizip reads headers byte by byte and seeks
// often, and each seek would discard a QIODevice buffer.
struct TArchiveSource
{
  // Each cache refill reads up to 64 KiB from the device.
  static constexpr qint64 CacheSize = 65536;
  // The archive device, opened by the caller; it must outlive the minizip handle that reads
  // through it.
  QIODevice &Device;
  // Taken once from the device when reading starts; SourceRead never reads at or past it.
  qint64 Size; // minizip may read far past the end of a damaged archive
  // minizip's logical read position. Seeks only move this value and never touch the device.
  qint64 Position = 0;
  // Archive offset of Cache[0]; the cache holds bytes [CacheStart, CacheStart + Cache.size()).
  qint64 CacheStart = 0;
  QByteArray Cache = {};
};

TArchiveSource &Source(voidpf stream)
{
  return *static_cast<TArchiveSource *>(stream);
}

uLong ZCALLBACK SourceRead(voidpf, voidpf stream, void *buf, uLong size)
{
  TArchiveSource &source = Source(stream);
  char *out = static_cast<char *>(buf);
  uLong done = 0;
  // Stops at Size, so a read at or past the end returns 0 even when minizip seeks beyond the end.
  while (done < size && source.Position < source.Size) {
    const qint64 offset = source.Position - source.CacheStart;
    // A miss refills the cache from the device at Position. The empty starting cache always
    // misses. Example: CacheStart 0 and 65536 bytes cached, Position 70000 gives offset 70000, so
    // the cache is refilled from 70000.
    if (offset < 0 || offset >= source.Cache.size()) {
      source.CacheStart = source.Position;
      source.Cache.resize(TArchiveSource::CacheSize);
      const qint64 n = source.Device.seek(source.Position)
                           ? source.Device.read(source.Cache.data(), TArchiveSource::CacheSize)
                           : -1;
      // The cache shrinks to the bytes actually read, so the offset test above only hits valid
      // data. A failed seek or read ends the loop with a short count.
      source.Cache.resize(n > 0 ? n : 0);
      if (n <= 0)
        break;
      continue;
    }
    // Example: offset 4464 in a full cache, with 100000 bytes still wanted, copies min(61072,
    // 100000) = 61072 bytes and then refills.
    const qint64 n = std::min<qint64>(source.Cache.size() - offset, qint64(size - done));
    memcpy(out + done, source.Cache.constData() + offset, size_t(n));
    done += uLong(n);
    source.Position += n;
  }
  return done;
}

// The reading source accepts no writes; 0 bytes tells minizip the write failed.
uLong ZCALLBACK SourceWrite(voidpf, voidpf, const void *, uLong)
{
  return 0;
}

ZPOS64_T ZCALLBACK SourceTell(voidpf, voidpf stream)
{
  return ZPOS64_T(Source(stream).Position);
}

// Only Position changes. A target past Size is accepted, and later reads there return 0 bytes.
long ZCALLBACK SourceSeek(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
  TArchiveSource &source = Source(stream);
  qint64 base = 0;
  if (origin == ZLIB_FILEFUNC_SEEK_CUR)
    base = source.Position;
  else if (origin == ZLIB_FILEFUNC_SEEK_END)
    base = source.Size;
  const qint64 target = base + qint64(offset);
  if (target < 0)
    return -1;
  source.Position = target;
  return 0;
}

// Closes the archive on every path.
struct TUnzCloser
{
  void operator()(void *archive) const { unzClose(archive); }
};
using TUnzHandle = std::unique_ptr<void, TUnzCloser>;

// &source goes in as the "file name". DeviceOpen hands it back as the stream, so the Source
// callbacks receive the TArchiveSource. The handle is null when minizip finds no valid ZIP end
// record.
TUnzHandle OpenArchive(TArchiveSource &source)
{
  zlib_filefunc64_def functions{};
  functions.zopen64_file = DeviceOpen;
  functions.zread_file = SourceRead;
  functions.zwrite_file = SourceWrite;
  functions.ztell64_file = SourceTell;
  functions.zseek64_file = SourceSeek;
  functions.zclose_file = DeviceClose;
  functions.zerror_file = DeviceError;
  return TUnzHandle(unzOpen2_64(&source, &functions));
}

bool OpenForReading(QFile &file, QString &error)
{
  // Unbuffered, because TArchiveSource caches by itself and a QFile buffer would only be dropped
  // on each seek.
  if (file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
    return true;
  error = QStringLiteral("Cannot open the archive %1: %2").arg(file.fileName(), file.errorString());
  return false;
}

QString DirectoryPart(const QString &path)
{
  // Keeps the trailing slash so FBaseDir + name joins directly: "a/b/c.txt" gives "a/b/", and
  // "c.txt" gives an empty string.
  const int slash = path.lastIndexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : path.left(slash + 1);
}

// Creates path and every missing parent; an empty path (the current folder) counts as
// existing. Whether the folder exists afterwards.
bool ForceDirectories(const QString &path)
{
  if (path.isEmpty())
    return true;
  // mkpath also succeeds when the folder already exists; isDir makes sure the path really is a
  // folder now.
  return QDir().mkpath(path) && QFileInfo(path).isDir();
}

QString NamePart(const QString &path)
{
  // With no slash, lastIndexOf gives -1 and the whole path is returned; "a/b/" gives an empty
  // name.
  return path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
}

// "a/./b" and "a//b" name the file "a/b"; an absolute name stays as it is, to be refused.
QString CanonicalEntryName(const QString &name)
{
  if (name.startsWith(QLatin1Char('/')))
    return name;
  // SkipEmptyParts drops the empty parts of "//". A ".." part is kept so that IsUnsafePath can
  // refuse it. Example: "a/./b//c" becomes "a/b/c".
  QStringList parts = name.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  parts.removeAll(QStringLiteral("."));
  QString canonical = parts.join(QLatin1Char('/'));
  // A trailing slash marks a folder entry and is kept. "./" canonicalises to an empty name, which
  // the listing skips.
  if (name.endsWith(QLatin1Char('/')) && !canonical.isEmpty())
    canonical += QLatin1Char('/');
  return canonical;
}

// Names carry the UTF-8 flag or, from older programs, bytes of the writer's code page;
// UTF-8 without the flag is common too, so it is tried first.
QString DecodeEntryName(const QByteArray &raw, uLong flags)
{
  QString name;
  if (flags & FlagUtf8Name) {
    name = QString::fromUtf8(raw);
  } else {
    // A stateless decoder, so hasError reports only on these bytes. Invalid UTF-8 falls back to
    // Latin-1, which decodes any byte sequence.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    name = utf8(raw);
    if (utf8.hasError())
      name = QString::fromLatin1(raw);
  }
  // Backslash separators become slashes before canonicalising, so they get the same "." and ".."
  // handling.
  name.replace(QLatin1Char('\\'), QLatin1Char('/'));
  return CanonicalEntryName(name);
}

struct TZipEntry
{
  // Canonical form: no empty or "." parts, a trailing "/" only on folders, a leading "/" only when
  // the name was absolute.
  QString Name; // with "/" as delimiter
  // Where the entry sits in the central directory; unzGoToFilePos64 jumps back to it without
  // walking the list again.
  unz64_file_pos Position{};
  unz_file_info64 Info{};
  bool IsDirectory() const { return Name.endsWith(QLatin1Char('/')); }
};

// Reads the central directory; false with a message when it is damaged.
bool ReadEntries(void *archive, std::vector<TZipEntry> &entries, QString &error)
{
  // The walk ends normally only with UNZ_END_OF_LIST_OF_FILE. Any break below leaves status at
  // UNZ_OK, which counts as damage.
  int status = unzGoToFirstFile(archive);
  while (status == UNZ_OK) {
    TZipEntry entry;
    // The first call only learns the name length, so the second can fetch a buffer of exactly that
    // size.
    if (unzGetCurrentFileInfo64(archive, &entry.Info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
      break;
    QByteArray raw(qsizetype(entry.Info.size_filename), Qt::Uninitialized);
    if (unzGetCurrentFileInfo64(archive, &entry.Info, raw.data(), uLong(raw.size()), nullptr, 0,
                                nullptr, 0) != UNZ_OK ||
        unzGetFilePos64(archive, &entry.Position) != UNZ_OK)
      break;
    entry.Name = DecodeEntryName(raw, entry.Info.flag);
    entries.push_back(std::move(entry));
    status = unzGoToNextFile(archive);
  }
  if (status == UNZ_END_OF_LIST_OF_FILE)
    return true;
  error = QStringLiteral("the list of its entries is damaged");
  return false;
}

bool IsUnsafePath(const QString &path)
{
  // Refuses an empty path, an absolute path, an embedded NUL and a drive prefix (second character
  // ':', as in "C:x").
  if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0)) ||
      (path.size() >= 2 && path.at(1) == QLatin1Char(':')))
    return true;
  // Only whole ".." parts are refused: "a/../b" is refused and "a/..b" passes.
  const QStringList parts = path.split(QLatin1Char('/'));
  return parts.contains(QStringLiteral(".."));
}

// A symbolic link already under the base folder would lead a write elsewhere.
bool PassesSymbolicLink(const QString &baseDir, const QString &path)
{
  // baseDir ends with "/" or is empty, so the prefixes join directly. Example: base "out/" and
  // path "a/b.txt" test "out/a" and then "out/a/b.txt", so an existing link at the target itself
  // also counts.
  QString prefix = baseDir;
  const QStringList parts = path.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  for (const QString &part : parts) {
    prefix += part;
    if (QFileInfo(prefix).isSymLink())
      return true;
    prefix += QLatin1Char('/');
  }
  return false;
}

uLong DosDateTime(const QDateTime &time)
{
  const QDateTime local = time.toLocalTime();
  const QDate date = local.date();
  const QTime clock = local.time();
  // The DOS year is 7 bits counted from 1980, so the year is clamped to 1980..2107.
  const uLong year = uLong(qBound(1980, date.year(), 2107) - 1980);
  // Packs year, month and day into bits 16-31 and hour, minute and half-seconds into bits 0-15.
  // Odd seconds round down: 47 is stored as 23, which reads back as 46.
  return year << 25 | uLong(date.month()) << 21 | uLong(date.day()) << 16 |
         uLong(clock.hour()) << 11 | uLong(clock.minute()) << 5 | uLong(clock.second() / 2);
}

// Decides whether a name goes in as plain bytes without the UTF-8 flag or as UTF-8 with it.
bool IsAscii(const QString &text)
{
  for (const QChar c : text)
    if (c.unicode() > 127)
      return false;
  return true;
}

// Opens the archive and reads its entry list; a non-empty result says what is wrong.
// The handle reads through source, which must outlive it.
QString OpenEntries(TArchiveSource &source, const QString &displayName, TUnzHandle &zip,
                    std::vector<TZipEntry> &entries)
{
  // Callers declare source before zip, so the handle is destroyed first and never reads a dead
  // source.
  zip = OpenArchive(source);
  if (!zip)
    return QStringLiteral("%1 is not a ZIP archive or is damaged").arg(displayName);
  QString error;
  if (!ReadEntries(zip.get(), entries, error))
    return QStringLiteral("The archive %1 is damaged: %2").arg(displayName, error);
  return {};
}

} // namespace

// ---------------------------------------------------------------------------------------

TGvkFileList::TGvkFileList(const QString &fileMask, bool recurse)
{
  FBaseDir = DirectoryPart(fileMask);
  QString nameMask = NamePart(fileMask);
  if (nameMask.isEmpty())
    nameMask = QStringLiteral("*.*");
  // Starts at the base folder itself; names are stored relative to FBaseDir.
  AddDiskFiles(QString(), nameMask, recurse);
}

void TGvkFileList::AddDiskFiles(const QString &relativeDir, const QString &nameMask, bool recurse)
{
  QDir dir(FBaseDir.isEmpty() ? QStringLiteral(".") : FBaseDir + relativeDir);
  // Hidden and system files are included, and name order keeps the list stable from run to run.
  const QFileInfoList files =
      dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
  for (const QFileInfo &file : files)
    if (MatchesFileMask(file.fileName(), nameMask))
      FFiles.append({relativeDir + file.fileName(), file.size()});
  if (!recurse)
    return;
  const QFileInfoList dirs =
      dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
  // Folders that are symbolic links are not entered.
  for (const QFileInfo &sub : dirs)
    if (!sub.isSymLink())
      AddDiskFiles(relativeDir + sub.fileName() + QLatin1Char('/'), nameMask, recurse);
}

void TGvkFileList::SetBaseDir(const QString &dir)
{
  FBaseDir = dir;
  // The trailing slash lets FBaseDir + Name(i) form a path.
  if (!FBaseDir.isEmpty() && !FBaseDir.endsWith(QLatin1Char('/')))
    FBaseDir += QLatin1Char('/');
}

// Stores the message and returns result unchanged, so callers can fail in one return statement.
TGvkZipResult TGvkFileList::Fail(TGvkZipResult result, const QString &message)
{
  FLastError = message;
  return result;
}

// ---------------------------------------------------------------------------------------
// Listing

TGvkZipResult TGvkFileList::ListArchive(const QString &archiveName, const QString &fileMask)
{
  FFiles.clear();
  // The mask's folder becomes the base for a later Extract.
  FBaseDir = DirectoryPart(fileMask);
  QFile file(archiveName);
  QString error;
  if (!OpenForReading(file, error))
    return Fail(TGvkZipResult::ReadFailed, error);
  return ListArchiveFrom(file, archiveName, fileMask);
}

TGvkZipResult TGvkFileList::ListArchive(QIODevice &archive, const QString &fileMask)
{
  FFiles.clear();
  FBaseDir = DirectoryPart(fileMask);
  // "(data)" stands in for a file name in error messages.
  return ListArchiveFrom(archive, QStringLiteral("(data)"), fileMask);
}

TGvkZipResult TGvkFileList::ListArchiveFrom(QIODevice &archive, const QString &displayName,
                                            const QString &fileMask)
{
  FLastError.clear();
  QString nameMask = NamePart(fileMask);
  if (nameMask.isEmpty())
    nameMask = QStringLiteral("*.*");
  // The size is taken once; SourceRead will not read past it.
  TArchiveSource source{archive, archive.size()};
  TUnzHandle zip;
  std::vector<TZipEntry> entries;
  const QString openError = OpenEntries(source, displayName, zip, entries);
  if (!openError.isEmpty())
    return Fail(TGvkZipResult::ReadFailed, openError);
  // Skips empty names and folder entries. The mask is matched against the last path part only, and
  // sizes are the uncompressed ones.
  for (const TZipEntry &entry : entries)
    if (!entry.Name.isEmpty() && !entry.IsDirectory() &&
        MatchesFileMask(NamePart(entry.Name), nameMask))
      FFiles.append({entry.Name, qint64(entry.Info.uncompressed_size)});
  return TGvkZipResult::Ok;
}

// ---------------------------------------------------------------------------------------
// Writing

namespace {

struct TZipCloser
{
  void operator()(void *archive) const { zipClose(archive, nullptr); }
};

// Starts a deflated entry (level 9) in the archive; false with a message on failure.
bool OpenDeflatedEntry(void *zip, const QString &entryName, uLong dosDate, QString &error)
{
  // Argument order: no extra fields or comment, deflate at level 9, not raw, -MAX_WBITS
  // (headerless deflate as ZIP stores it), memLevel 8, no password, version-made-by 0, the UTF-8
  // flag for non-ASCII names, zip64 off.
  zip_fileinfo info{};
  info.dosDate = dosDate;
  const bool ascii = IsAscii(entryName);
  const QByteArray name = ascii ? entryName.toLatin1() : entryName.toUtf8();
  // The flags start as 0; minizip adds 2 (maximum compression) for level 9.
  if (zipOpenNewFileInZip4_64(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                              Z_DEFLATED, 9, 0, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY, nullptr, 0, 0,
                              ascii ? 0 : FlagUtf8Name, 0) != ZIP_OK) {
    error = QStringLiteral("Cannot add %1 to the archive").arg(entryName);
    return false;
  }
  return true;
}

// Adds one file as a deflated entry; false with a message on any failure.
bool AddEntry(void *zip, const QString &entryName, const QString &sourceName, QString &error)
{
  QFile source(sourceName);
  if (!source.open(QIODevice::ReadOnly)) {
    error = QStringLiteral("Cannot read %1: %2").arg(sourceName, source.errorString());
    return false;
  }
  // Checked before the entry is opened, so a file that is too large adds no partial entry.
  if (ZPOS64_T(source.size()) > MaxPlainEntrySize) {
    error = QStringLiteral("The file %1 is too large for the archive").arg(sourceName);
    return false;
  }
  if (!OpenDeflatedEntry(zip, entryName, DosDateTime(QFileInfo(source).lastModified()), error))
    return false;
  std::array<char, BlockSize> buffer;
  bool ok = true;
  // Copies block by block until read returns 0; a read or write failure sets ok to false and ends
  // the loop.
  while (ok) {
    const qint64 n = source.read(buffer.data(), buffer.size());
    if (n < 0) {
      error = QStringLiteral("Cannot read %1: %2").arg(sourceName, source.errorString());
      ok = false;
    } else if (n == 0) {
      break;
    } else if (zipWriteInFileInZip(zip, buffer.data(), unsigned(n)) != ZIP_OK) {
      error = QStringLiteral("Cannot write %1 into the archive").arg(entryName);
      ok = false;
    }
  }
  // The entry is closed even after a failure. Its close error is reported only when nothing failed
  // before, so the first message is kept.
  if (zipCloseFileInZip(zip) != ZIP_OK && ok) {
    error = QStringLiteral("Cannot write %1 into the archive").arg(entryName);
    ok = false;
  }
  return ok;
}

} // namespace

TGvkZipResult TGvkFileList::Compress(const QString &archiveName, const TGvkFileCallback &callback,
                                     void *userData)
{
  FLastError.clear();
  // The QSaveFile commits only through CommitSaveFile below; every early return leaves the
  // existing archive untouched.
  QSaveFile target(archiveName);
  if (!target.open(QIODevice::WriteOnly))
    return Fail(
        TGvkZipResult::WriteFailed,
        QStringLiteral("Cannot create the archive %1: %2").arg(archiveName, target.errorString()));
  zlib_filefunc64_def functions = DeviceFunctions();
  // target is declared first, so on an early return the closer runs while the QSaveFile still
  // exists.
  std::unique_ptr<void, TZipCloser> zip(
      zipOpen2_64(&target, APPEND_STATUS_CREATE, nullptr, &functions));
  if (!zip)
    return Fail(TGvkZipResult::WriteFailed,
                QStringLiteral("Cannot create the archive %1").arg(archiveName));
  for (int i = 0; i < Count(); ++i) {
    const QString path = Name(i);
    // A true return from the callback stops the run before this file is added.
    if (callback && callback(userData, path, Size(i)))
      return Fail(TGvkZipResult::Stopped, QStringLiteral("Stopped"));
    QString entryName = path;
    entryName.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QString error;
    // The entry name uses "/" separators, while the file is read from FBaseDir + the listed path.
    if (!AddEntry(zip.get(), entryName, FBaseDir + path, error))
      return Fail(TGvkZipResult::WriteFailed, error);
  }
  // release() keeps the closer from closing again. The archive is committed only when zipClose
  // succeeded; an empty reason counts as success.
  const int closed = zipClose(zip.release(), nullptr);
  const QString reason = closed == ZIP_OK ? CommitSaveFile(target) : target.errorString();
  if (!reason.isEmpty())
    return Fail(TGvkZipResult::WriteFailed,
                QStringLiteral("Cannot write the archive %1: %2").arg(archiveName, reason));
  return TGvkZipResult::Ok;
}

// ---- TGvkZipEntryWriter

namespace {

// zlib gets the text in large blocks; writers often hand over one line at a time. A few
// blocks may wait while the packer is busy, so that the writer seldom waits.
constexpr qsizetype PackBlockSize = 256 * 1024;
// Together with the block being deflated, at most 4 × 256 KiB may wait before Hand blocks the
// writer.
constexpr std::size_t MaxWaitingBlocks = 4;

} // namespace

// Deflates the blocks handed over into the open entry, in order, on its own thread.
class TGvkZipEntryWriter::TPacker
{
public:
  // The thread starts in the initialiser list and relies on FThread being the last member.
  TPacker(void *zip, QIODevice &archive, const QString &entryName)
      : FZip(zip), FArchive(archive), FEntryName(entryName), FThread([this] { Run(); })
  {
  }
  // Stops and joins, so the thread never outlives FZip or the mutex.
  ~TPacker() { Stop(); }

  // Waits while the queue is full; false (and the block is dropped) once packing failed.
  bool Hand(QByteArray block)
  {
    std::unique_lock lock(FMutex);
    // Wakes when a slot frees up or packing fails. Example: with 4 blocks queued the writer waits
    // until Run takes one.
    FChanged.wait(lock, [this] { return FFailed || FWaiting.size() < MaxWaitingBlocks; });
    if (FFailed)
      return false;
    FWaiting.push_back(std::move(block));
    // Wakes Run waiting for a block.
    FChanged.notify_all();
    return true;
  }

  // Packs what waits, then ends the thread; afterwards the archive is the caller's again.
  void Stop()
  {
    {
      const std::lock_guard lock(FMutex);
      FStopping = true;
    }
    // Run drains the queue before it returns, so no block handed over is lost unless packing
    // failed.
    FChanged.notify_all();
    // joinable is false after the first Stop, so the destructor's second call does nothing.
    if (FThread.joinable())
      FThread.join();
  }

  // Why packing failed; empty when it did not. Read after Hand() failed or after Stop().
  QString Error()
  {
    // Locked because Run writes FError from the packer thread.
    const std::lock_guard lock(FMutex);
    return FError;
  }

private:
  void Run()
  {
    for (;;) {
      QByteArray block;
      {
        std::unique_lock lock(FMutex);
        // Sleeps until a block arrives or Stop is called.
        FChanged.wait(lock, [this] { return !FWaiting.empty() || FStopping; });
        // The queue is empty here only when stopping, so the thread ends once everything has been
        // packed.
        if (FWaiting.empty())
          return;
        block = std::move(FWaiting.front());
        FWaiting.pop_front();
      }
      // A slot is now free, so a Hand waiting on a full queue can continue.
      FChanged.notify_all();
      // Deflated outside the lock, so Hand can queue the next block meanwhile. Only this thread
      // touches FZip until Stop returns.
      if (zipWriteInFileInZip(FZip, block.constData(), unsigned(block.size())) != ZIP_OK) {
        const std::lock_guard lock(FMutex);
        FFailed = true;
        FError = QStringLiteral("Cannot write %1 into the archive: %2")
                     .arg(FEntryName, WriteFailureReason(FArchive));
        // Dropped blocks are never packed; Hand now returns false.
        FWaiting.clear();
        FChanged.notify_all();
        return;
      }
    }
  }

  // The open archive handle with its entry open, owned by TGvkZipEntryWriter.
  void *FZip;
  QIODevice &FArchive;
  const QString FEntryName;
  std::mutex FMutex;
  std::condition_variable FChanged;
  // Blocks in the order they were handed over; Run takes them from the front.
  std::deque<QByteArray> FWaiting;
  bool FStopping = false;
  bool FFailed = false;
  QString FError;
  std::thread FThread; // last: starts once the members above exist
};

// The DOS time is computed once here and used when open starts the entry.
TGvkZipEntryWriter::TGvkZipEntryWriter(QIODevice &archive, const QString &entryName,
                                       const QDateTime &modified)
    : FArchive(archive),
      FEntryName(QString(entryName).replace(QLatin1Char('\\'), QLatin1Char('/'))),
      FDosDate(DosDateTime(modified))
{
}

TGvkZipEntryWriter::~TGvkZipEntryWriter()
{
  // The packer thread is stopped before zipClose, so the two never use FZip at the same time.
  StopPacker();
  if (FZip)
    zipClose(FZip, nullptr);
}

bool TGvkZipEntryWriter::open(OpenMode mode)
{
  // A second open, or one with any mode other than WriteOnly, is refused.
  if (FZip || mode != QIODevice::WriteOnly)
    return Fail(QStringLiteral("The archive entry can only be opened once, for writing"));
  zlib_filefunc64_def functions = DeviceFunctions();
  // APPEND_STATUS_CREATE starts a new archive in FArchive with the device callbacks.
  FZip = zipOpen2_64(&FArchive, APPEND_STATUS_CREATE, nullptr, &functions);
  if (!FZip)
    return Fail(QStringLiteral("Cannot create the archive: %1").arg(FArchive.errorString()));
  QString error;
  if (!OpenDeflatedEntry(FZip, FEntryName, FDosDate, error))
    return Fail(error);
  // Space for a whole block up front, so appends seldom reallocate.
  FPending.reserve(PackBlockSize);
  FPacker = std::make_unique<TPacker>(FZip, FArchive, FEntryName);
  // Unbuffered, so each write reaches writeData at once and FPending is the only buffer.
  return QIODevice::open(mode | QIODevice::Unbuffered);
}

qint64 TGvkZipEntryWriter::writeData(const char *data, qint64 size)
{
  // Refused before open and after Finish, both of which leave no packer.
  if (!FPacker)
    return -1;
  // Counts every byte written so far. Example: after 4294967000 bytes, a write of 300 passes the
  // limit of 4294967294 and is refused.
  if (ZPOS64_T(FWritten + size) > MaxPlainEntrySize) {
    Fail(QStringLiteral("The text is too large for the archive"));
    return -1;
  }
  FPending.append(data, size);
  FWritten += size;
  // Data below 256 KiB stays in FPending. The full size is reported as written even while it is
  // buffered.
  if (FPending.size() >= PackBlockSize && !HandOver())
    return -1;
  return size;
}

bool TGvkZipEntryWriter::HandOver()
{
  if (FPending.isEmpty())
    return true;
  // The block is moved out and FPending is assigned afresh, so it is in a known empty state with
  // room reserved.
  QByteArray block = std::move(FPending);
  FPending = QByteArray();
  FPending.reserve(PackBlockSize);
  // A refused block means packing failed earlier; its reason is copied into errorString.
  if (!FPacker->Hand(std::move(block)))
    return Fail(FPacker->Error());
  return true;
}

void TGvkZipEntryWriter::StopPacker()
{
  if (FPacker)
    FPacker->Stop();
}

bool TGvkZipEntryWriter::Finish()
{
  // False when the writer was never opened or was already finished. The last partial block is
  // handed over first.
  if (!FZip || !FPacker || !HandOver())
    return false;
  // Stop drains the queue, so every handed-over block is in the entry before the error is read.
  FPacker->Stop();
  const QString packError = FPacker->Error();
  // With the packer gone, this thread alone uses FZip, and writeData refuses from now on.
  FPacker.reset();
  if (!packError.isEmpty())
    return Fail(packError);
  // Both closes are tried even when the first fails; FZip is cleared so the destructor does not
  // close again.
  const bool entryClosed = zipCloseFileInZip(FZip) == ZIP_OK;
  const bool archiveClosed = zipClose(FZip, nullptr) == ZIP_OK;
  FZip = nullptr;
  // Closes this QIODevice; the archive device stays open for the caller.
  close();
  if (!entryClosed || !archiveClosed)
    return Fail(QStringLiteral("Cannot write the archive: %1").arg(WriteFailureReason(FArchive)));
  return true;
}

bool TGvkZipEntryWriter::Fail(const QString &message)
{
  setErrorString(message);
  return false;
}

// ---------------------------------------------------------------------------------------
// Extracting

namespace {

struct TCurrentFileCloser
{
  void operator()(void *archive) const { unzCloseCurrentFile(archive); }
};

QString UnsafePathMessage(const QString &path)
{
  return QStringLiteral("The entry \"%1\" is refused: its path leads outside the target folder")
      .arg(path);
}

// Why an entry must not be written, or an empty text.
QString RefusalOf(const TZipEntry &entry, qint64 maxEntrySize)
{
  // Checked in order: path, encryption, method (0 stored or Z_DEFLATED), then the declared size.
  // The first problem found is reported.
  if (IsUnsafePath(entry.Name))
    return UnsafePathMessage(entry.Name);
  if (entry.Info.flag & FlagEncrypted)
    return QStringLiteral("The entry %1 is encrypted").arg(entry.Name);
  if (entry.Info.compression_method != 0 && entry.Info.compression_method != Z_DEFLATED)
    return QStringLiteral("The entry %1 uses an unsupported compression method (%2)")
        .arg(entry.Name)
        .arg(entry.Info.compression_method);
  // The declared size can differ from the data, so CopyEntry counts the bytes as well.
  if (entry.Info.uncompressed_size > ZPOS64_T(maxEntrySize))
    return QStringLiteral("The entry %1 is too large (%2 bytes; the limit is %3 bytes)")
        .arg(entry.Name)
        .arg(entry.Info.uncompressed_size)
        .arg(maxEntrySize);
  return {};
}

// Copies the current entry into target, checking its size limit, length and CRC.
bool CopyEntry(void *zip, const TZipEntry &entry, qint64 maxEntrySize, QIODevice &target,
               QString &error)
{
  if (unzOpenCurrentFile(zip) != UNZ_OK) {
    error = QStringLiteral("The entry %1 cannot be read").arg(entry.Name);
    return false;
  }
  // Closes the current entry on every early return.
  std::unique_ptr<void, TCurrentFileCloser> current(zip);
  std::array<char, BlockSize> buffer;
  uLong crc = crc32(0, nullptr, 0);
  qint64 total = 0;
  for (;;) {
    const int n = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()));
    if (n < 0) {
      error = QStringLiteral("The entry %1 is damaged and cannot be read").arg(entry.Name);
      return false;
    }
    if (n == 0)
      break;
    total += n;
    // Checked before writing, so at most the limit reaches target. Example: with a limit of 10000,
    // the second 8192-byte block brings the total to 16384 and is not written.
    if (total > maxEntrySize) {
      error = QStringLiteral("The entry %1 is too large (the limit is %2 bytes)")
                  .arg(entry.Name)
                  .arg(maxEntrySize);
      return false;
    }
    // Computed separately from minizip, so data that does not match the central directory is
    // caught here.
    crc = crc32(crc, reinterpret_cast<const Bytef *>(buffer.data()), uInt(n));
    if (target.write(buffer.data(), n) != n) {
      error = QStringLiteral("Cannot write %1: %2").arg(entry.Name, WriteFailureReason(target));
      return false;
    }
  }
  // The entry is released and closed here, so the result of unzCloseCurrentFile also counts. A
  // length or CRC that differs from the central directory fails.
  if (ZPOS64_T(total) != entry.Info.uncompressed_size || crc != entry.Info.crc ||
      unzCloseCurrentFile(current.release()) != UNZ_OK) {
    error = QStringLiteral("The entry %1 is damaged (its data do not match its CRC or size)")
                .arg(entry.Name);
    return false;
  }
  return true;
}

// The entry a list line names: the one of that exact name, else the only one that matches
// without regard to case. Null when there is none; error set when it is ambiguous.
const TZipEntry *FindEntry(const std::vector<TZipEntry> &entries, const QString &name,
                           QString &error)
{
  const TZipEntry *exact = nullptr;
  const TZipEntry *caseless = nullptr;
  int exactCount = 0;
  int caselessCount = 0;
  for (const TZipEntry &entry : entries) {
    // An exact match always wins. Example: for "Data.txt", entries "Data.txt" and "data.TXT" give
    // the exact one; for "DATA.txt", the same two entries are ambiguous.
    if (entry.Name == name) {
      exact = &entry;
      ++exactCount;
    } else if (entry.Name.compare(name, Qt::CaseInsensitive) == 0) {
      caseless = &entry;
      ++caselessCount;
    }
  }
  if (exactCount > 1 || (exactCount == 0 && caselessCount > 1)) {
    error = QStringLiteral("The archive holds more than one entry named %1").arg(name);
    return nullptr;
  }
  // Null with no error when nothing matches; callers decide whether that is missing or skipped.
  return exact ? exact : caseless;
}

} // namespace

TGvkZipResult TGvkFileList::Extract(const QString &archiveName, const TGvkFileCallback &callback,
                                    void *userData)
{
  QFile file(archiveName);
  QString error;
  if (!OpenForReading(file, error))
    return Fail(TGvkZipResult::ReadFailed, error);
  return ExtractFrom(file, archiveName, callback, userData);
}

// Extracts from an open device; messages name it "(data)".
TGvkZipResult TGvkFileList::Extract(QIODevice &archive, const TGvkFileCallback &callback,
                                    void *userData)
{
  return ExtractFrom(archive, QStringLiteral("(data)"), callback, userData);
}

TGvkZipResult TGvkFileList::ExtractEntry(QIODevice &archive, int i, QIODevice &target)
{
  FLastError.clear();
  TArchiveSource source{archive, archive.size()};
  TUnzHandle zip;
  std::vector<TZipEntry> entries;
  // The archive is opened again and its entries read on each call; i indexes the current list.
  const QString openError = OpenEntries(source, QStringLiteral("(data)"), zip, entries);
  if (!openError.isEmpty())
    return Fail(TGvkZipResult::ReadFailed, openError);
  QString error;
  QString path = Name(i);
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const TZipEntry *entry = FindEntry(entries, path, error);
  if (!entry)
    return Fail(TGvkZipResult::ReadFailed,
                error.isEmpty() ? QStringLiteral("The entry %1 is missing").arg(path) : error);
  // The entry name goes through the same refusal checks as in ExtractFrom, even though target is a
  // device and not a path.
  if (const QString refusal = RefusalOf(*entry, FMaxEntrySize); !refusal.isEmpty())
    return Fail(TGvkZipResult::ReadFailed, refusal);
  unz64_file_pos position = entry->Position;
  if (unzGoToFilePos64(zip.get(), &position) != UNZ_OK)
    return Fail(TGvkZipResult::ReadFailed,
                QStringLiteral("The entry %1 cannot be read").arg(entry->Name));
  // CopyEntry alone writes to target, so a failure may leave part of the entry there.
  if (!CopyEntry(zip.get(), *entry, FMaxEntrySize, target, error))
    return Fail(TGvkZipResult::ReadFailed, error);
  return TGvkZipResult::Ok;
}

TGvkZipResult TGvkFileList::ExtractFrom(QIODevice &archive, const QString &displayName,
                                        const TGvkFileCallback &callback, void *userData)
{
  FLastError.clear();
  TArchiveSource source{archive, archive.size()};
  TUnzHandle zip;
  std::vector<TZipEntry> entries;
  const QString openError = OpenEntries(source, displayName, zip, entries);
  if (!openError.isEmpty())
    return Fail(TGvkZipResult::ReadFailed, openError);
  QString error;
  // Entries are extracted in list order and the first failure ends the run, so files written
  // earlier stay.
  for (int i = 0; i < Count(); ++i) {
    QString path = Name(i);
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    const TZipEntry *entry = FindEntry(entries, path, error);
    if (!error.isEmpty())
      return Fail(TGvkZipResult::ReadFailed, error);
    // A list line with no matching entry is skipped without an error.
    if (!entry)
      continue;
    const QString refusal = RefusalOf(*entry, FMaxEntrySize);
    if (!refusal.isEmpty())
      return Fail(TGvkZipResult::ReadFailed, refusal);
    // Called before anything is written for this entry; a true return stops the run.
    if (callback && callback(userData, path, qint64(entry->Info.uncompressed_size)))
      return Fail(TGvkZipResult::Stopped, QStringLiteral("Stopped"));
    // The list name is checked too, because it, not the entry name, builds the target path, and
    // the two may differ in case.
    if (IsUnsafePath(path))
      return Fail(TGvkZipResult::ReadFailed, UnsafePathMessage(path));
    if (PassesSymbolicLink(FBaseDir, path))
      return Fail(
          TGvkZipResult::ReadFailed,
          QStringLiteral("The entry \"%1\" is refused: its path passes a symbolic link").arg(path));
    const QString targetName = FBaseDir + path;
    // A folder line only creates the folder.
    if (path.endsWith(QLatin1Char('/'))) {
      if (!ForceDirectories(targetName))
        return Fail(TGvkZipResult::ReadFailed,
                    QStringLiteral("Cannot create the folder %1").arg(targetName));
      continue;
    }
    if (!ForceDirectories(DirectoryPart(targetName)))
      return Fail(TGvkZipResult::ReadFailed,
                  QStringLiteral("Cannot create the folder %1").arg(DirectoryPart(targetName)));
    unz64_file_pos position = entry->Position;
    if (unzGoToFilePos64(zip.get(), &position) != UNZ_OK)
      return Fail(TGvkZipResult::ReadFailed,
                  QStringLiteral("The entry %1 cannot be read").arg(entry->Name));
    // Written beside the target and renamed when complete: a refused or damaged entry
    // leaves neither a partial file nor a lost previous one.
    QTemporaryFile part(DirectoryPart(targetName) + QStringLiteral(".quillet-part-XXXXXX"));
    // Created in the target folder, so the finished file sits beside the one it replaces.
    if (!part.open())
      return Fail(TGvkZipResult::ReadFailed,
                  QStringLiteral("Cannot create %1: %2").arg(targetName, part.errorString()));
    // On failure, the QTemporaryFile removes the partial file when it goes out of scope.
    if (!CopyEntry(zip.get(), *entry, FMaxEntrySize, part, error))
      return Fail(TGvkZipResult::ReadFailed, error);
    if (!part.flush())
      return Fail(TGvkZipResult::ReadFailed,
                  QStringLiteral("Cannot write %1: %2").arg(targetName, part.errorString()));
    // An empty result counts as success.
    if (const QString error = ReplaceFile(part.fileName(), targetName); !error.isEmpty())
      return Fail(TGvkZipResult::ReadFailed,
                  QStringLiteral("Cannot write %1: %2").arg(targetName, error));
    // Turned off only after the replacement succeeded, so every failure above still removes the
    // temporary file.
    part.setAutoRemove(false);
  }
  return TGvkZipResult::Ok;
}

// ---------------------------------------------------------------------------------------

TGvkZipResult TGvkFileList::DeleteFiles()
{
  FLastError.clear();
  QStringList failed;
  // Goes on after a failure, so every removable file is removed and all failures are named in one
  // message.
  for (int i = 0; i < Count(); ++i)
    if (!QFile::remove(FBaseDir + Name(i)))
      failed.append(FBaseDir + Name(i));
  if (failed.isEmpty())
    return TGvkZipResult::Ok;
  return Fail(TGvkZipResult::DeleteFailed,
              QStringLiteral("Cannot delete %1").arg(failed.join(QStringLiteral(", "))));
}

// ---------------------------------------------------------------------------------------

bool IsScrambledHead(const QByteArray &head)
{
  // Input shorter than two bytes is never taken as scrambled.
  return head.size() >= 2 && uchar(head[0]) == 0xAF && uchar(head[1]) == 0xB5;
}

namespace {

void ScrambleBlockBytes(char *block)
{
  // Byte i is XORed with 255 - i % 256, so the key repeats every 256 bytes: byte 0 with 255, byte
  // 1 with 254, byte 256 with 255 again. Applying it twice gives the original bytes back.
  for (int i = 0; i < ScrambleBlockSize; ++i)
    block[i] = char(uchar(block[i]) ^ uchar(255 - i % 256));
}

} // namespace

void ScrambleBytes(QByteArray &bytes)
{
  // Needs at least one full block, so input shorter than 1024 bytes throws.
  if (bytes.size() < ScrambleBlockSize)
    throw EGvkFileError(
        QStringLiteral("The archive is too short (%1 bytes) to be a scrambled archive")
            .arg(bytes.size()));
  ScrambleBlockBytes(bytes.data());
  // The tail block ends at the last byte. Below 2048 bytes the two blocks overlap (size 1500:
  // bytes 476..1023), and those bytes get both keys. Each key depends only on position and size,
  // so calling ScrambleBytes again restores the data.
  ScrambleBlockBytes(bytes.data() + bytes.size() - ScrambleBlockSize);
}

bool MatchesFileMask(const QString &name, const QString &mask)
{
  // "*.*" matches any name, even one without a dot.
  if (mask == QLatin1String("*.*") || mask == QLatin1String("*"))
    return true;
  // Iterative matching with one remembered star: linear in practice, never exponential.
  qsizetype n = 0, m = 0, starMask = -1, starName = 0;
  // Case folding makes the match case-insensitive.
  auto same = [](QChar a, QChar b) { return a.toCaseFolded() == b.toCaseFolded(); };
  while (n < name.size()) {
    // A star records where it stands in the mask and in the name, then first tries to match
    // nothing.
    if (m < mask.size() && mask[m] == QLatin1Char('*')) {
      starMask = m++;
      starName = n;
    } else if (m < mask.size() && (mask[m] == QLatin1Char('?') || same(mask[m], name[n]))) {
      // A literal character or '?' consumes one character of each.
      ++n;
      ++m;
    } else if (starMask >= 0) {
      // On a mismatch after a star, the star takes one more name character and matching restarts
      // after it. Example: "ab.txt" against "*.txt" retries until the star has taken "ab".
      m = starMask + 1;
      n = ++starName;
    } else {
      // A mismatch with no star before it cannot be recovered.
      return false;
    }
  }
  // Trailing stars match the empty rest of the name; an empty mask matches only an empty name.
  while (m < mask.size() && mask[m] == QLatin1Char('*'))
    ++m;
  return m == mask.size();
}
