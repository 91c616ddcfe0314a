// Lists and extracts an archive given as fuzz input, the way the reader opens a container:
// unscrambled in memory when it bears the scrambled mark, read from memory, extracted into
// a private folder with a small size limit. Whatever Extract accepts must be on disk with
// the listed size.
#include "format/gvkZip.h"
#include "foundation/gvkErrors.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

constexpr qint64 FuzzMaxEntrySize = 1 << 20;

void CheckExtracted(const TGvkFileList &list)
{
  for (int i = 0; i < list.Count(); ++i) {
    const QFileInfo file(list.BaseDir() + list.Name(i));
    if (!file.isFile() || file.size() != list.Size(i) || file.size() > FuzzMaxEntrySize)
      std::abort();
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
  QByteArray bytes(reinterpret_cast<const char *>(data), qsizetype(size));
  try {
    if (IsScrambledHead(bytes))
      ScrambleBytes(bytes);
  } catch (const EGvkFileError &) {
    return 0; // too short to unscramble: a clear error is a correct outcome
  }
  QBuffer archive(&bytes);
  archive.open(QIODevice::ReadOnly);
  QTemporaryDir target; // the private folder, removed with everything in it
  if (!target.isValid())
    std::abort();
  TGvkFileList list;
  list.SetMaxEntrySize(FuzzMaxEntrySize);
  if (list.ListArchive(archive, target.path() + QStringLiteral("/*")) != TGvkZipResult::Ok)
    return 0;
  if (list.Extract(archive) == TGvkZipResult::Ok)
    CheckExtracted(list);
  return 0;
}
