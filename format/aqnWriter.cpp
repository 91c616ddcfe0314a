#include "format/aqnWriter.h"

#include "format/aqnElements.h"
#include "format/gvkZip.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkStrings.h"
#include "foundation/gvkFiles.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringView>

namespace {

constexpr qint64 CopyBlockSize = 64 * 1024;
const QByteArray LineEnd = CrLf.toLatin1();

[[noreturn]] void ThrowWriteError(const QString &fileName, const QString &reason)
{
  throw EGvkFileError(QStringLiteral("The file \"%1\" cannot be written: %2")
                          .arg(QDir::toNativeSeparators(fileName), reason));
}

bool IsWrittenAsByte(char32_t c)
{
  return c < 0x80 || (c >= 0xA0 && c <= 0xFF);
}

// `fileName` with its last extension (from the last "." of the name part) replaced.
QString WithExtension(const QString &fileName, const QString &extension)
{
  const qsizetype nameStart =
      std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\'))) + 1;
  const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
  return (dot >= nameStart ? fileName.left(dot) : fileName) + extension;
}

void WriteAll(QIODevice &device, const QByteArray &bytes, const QString &displayName)
{
  if (const QString error = ::WriteAll(device, bytes); !error.isEmpty())
    ThrowWriteError(displayName, error);
}

// Writes `target` through a temporary file in its folder, renamed into place once the
// content is written and synced to disk; `write` puts the content on the given device.
void SaveAtomically(const QString &target, const TAqnOutputFilter &filter,
                    const std::function<void(QIODevice &)> &write)
{
  QSaveFile file(target);
  if (!file.open(QIODevice::WriteOnly))
    ThrowWriteError(target, file.errorString());
  if (filter) {
    const std::unique_ptr<QIODevice> device = filter(file);
    write(*device);
  } else {
    write(file);
  }
  // The content must be on disk before the rename makes it the target.
  if (const QString error = CommitSaveFile(file); !error.isEmpty())
    ThrowWriteError(target, error);
}

void CopyDevice(QIODevice &input, QIODevice &device, const QString &displayName)
{
  while (!input.atEnd()) {
    const QByteArray block = input.read(CopyBlockSize);
    if (block.isEmpty())
      ThrowWriteError(displayName, input.errorString());
    WriteAll(device, block, displayName);
  }
}

using TLineProgress = std::function<void(int lines)>;

void SavePlain(TAqnObject &root, const QString &target, const TAqnOutputFilter &filter,
               const TLineProgress &progress)
{
  SaveAtomically(target, filter,
                 [&](QIODevice &device) { SaveAquonFile(root, device, target, progress); });
}

// The text is packed as it is written into an archive in a temporary file without a name
// (a killed program leaves nothing readable behind), which is then copied into place
// atomically; a failing step raises.
void SaveZipped(TAqnObject &root, const QString &target, const TAqnOutputFilter &filter,
                const TLineProgress &progress)
{
  const QString entry = AquonEntryName(QFileInfo(AquonPlainName(target)).fileName());
  QFile archive;
  if (const QString error = OpenUnnamedTemporaryFile(archive); !error.isEmpty())
    ThrowWriteError(target, error);
  // A full temporary folder is not the target's disk: the message says where it ran out.
  try {
    TGvkZipEntryWriter packed(archive, entry, QDateTime::currentDateTime());
    if (!packed.open(QIODevice::WriteOnly))
      ThrowWriteError(target, packed.errorString());
    if (filter) {
      const std::unique_ptr<QIODevice> device = filter(packed);
      SaveAquonFile(root, *device, target, progress);
    } else {
      SaveAquonFile(root, packed, target, progress);
    }
    if (!packed.Finish())
      ThrowWriteError(target, packed.errorString());
    if (!archive.flush() || !archive.seek(0))
      ThrowWriteError(target, archive.errorString());
  } catch (const EGvkFileError &error) {
    throw EGvkFileError(QStringLiteral("%1 (while it was packed in the temporary folder %2)")
                            .arg(error.Message(), QDir::toNativeSeparators(QDir::tempPath())));
  }
  SaveAtomically(target, filter, [&](QIODevice &device) { CopyDevice(archive, device, target); });
}

} // namespace

void AppendAquonLine(QByteArray &bytes, const QString &line)
{
  const qsizetype size = line.size();
  // Most lines are plain ASCII: copied in one pass, without a check per appended byte.
  const QChar *chars = line.constData();
  qsizetype ascii = 0;
  while (ascii < size && chars[ascii].unicode() < 0x80)
    ++ascii;
  const qsizetype start = bytes.size();
  bytes.resize(start + ascii);
  char *out = bytes.data() + start;
  for (qsizetype i = 0; i < ascii; ++i)
    out[i] = char(chars[i].unicode());
  for (qsizetype i = ascii; i < size; ++i) {
    char32_t c = line.at(i).unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < size && line.at(i + 1).isLowSurrogate())
      c = QChar::surrogateToUcs4(char16_t(c), line.at(++i).unicode());
    else if (QChar::isSurrogate(c))
      c = QChar::ReplacementCharacter; // a lone half of a pair is no character
    if (IsWrittenAsByte(c)) {
      bytes.append(char(c));
    } else {
      bytes.append("&#");
      bytes.append(QByteArray::number(quint32(c)));
      bytes.append(';');
    }
  }
}

bool IsAquonContainerName(const QString &fileName)
{
  static const QStringList extensions = {QStringLiteral("aqz"), QStringLiteral("zip"),
                                         QStringLiteral("aqb"), QStringLiteral("gvt"),
                                         QStringLiteral("dnf")};
  return extensions.contains(QFileInfo(fileName).suffix().toLower());
}

QString AquonPlainName(const QString &fileName)
{
  return WithExtension(fileName, QStringLiteral(".aqe"));
}

QString AquonContainerName(const QString &fileName, TAqnFileFormat format)
{
  return WithExtension(fileName, format == TAqnFileFormat::BaseData ? QStringLiteral(".aqb")
                                                                    : QStringLiteral(".aqz"));
}

QString AquonEntryName(const QString &plainName)
{
  return ToPlainAscii(plainName, true).remove(QLatin1Char(' '));
}

void SaveAquonFile(TAqnObject &root, QIODevice &device, const QString &displayName,
                   const std::function<void(int lines)> &progress)
{
  constexpr int ProgressLines = 4096;
  QByteArray bytes;
  int lines = 0;
  const auto writeLine = [&](const QString &line) {
    bytes.resize(0); // keeps the capacity from line to line
    AppendAquonLine(bytes, line);
    bytes.append(LineEnd);
    WriteAll(device, bytes, displayName);
    if (progress && ++lines % ProgressLines == 0)
      progress(lines);
  };
  writeLine(QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>")
                .arg(QLatin1String(AqnWrittenEncoding)));
  root.RemoveEmpty();
  root.WriteXml(writeLine);
}

QString SaveAquonFile(TAqnObject &root, const QString &fileName, TAqnFileFormat format,
                      const TAqnOutputFilter &filter)
{
  const QString target = format == TAqnFileFormat::Plain ? AquonPlainName(fileName)
                                                         : AquonContainerName(fileName, format);
  SaveAquonFileAs(root, target, format, filter);
  return target;
}

void SaveAquonFileAs(TAqnObject &root, const QString &fileName, TAqnFileFormat format,
                     const TAqnOutputFilter &filter, const TLineProgress &progress)
{
  GVK_ASSERT(format == TAqnFileFormat::Plain || format == TAqnFileFormat::Zipped ||
                 format == TAqnFileFormat::BaseData,
             "Invalid Aquon file format!", "aquon");
  if (format == TAqnFileFormat::Plain)
    SavePlain(root, fileName, filter, progress);
  else
    SaveZipped(root, fileName, filter, progress);
}
