/*
 * Reads memory figures from /proc/meminfo, falling back to the kernel's sysinfo() when that file
 * cannot be opened, and finds the first installed system information tool on PATH. ParseMemInfo
 * turns each "Key: number kB" line into bytes, and ReadMemoryFacts feeds it at most 64 KiB of the
 * file.
 */
#include "platform/gvkSystemFacts.h"

#include <QFile>
#include <QStandardPaths>

#include <limits>
#include <sys/sysinfo.h>

TMemoryFacts ParseMemInfo(const QByteArray &text)
{
  TMemoryFacts facts;
  // Lines without a colon, or with the colon first, are skipped; unknown keys are ignored, a
  // repeated key keeps its last value, and a key that never appears stays 0.
  for (const QByteArray &line : text.split('\n')) {
    const qsizetype colon = line.indexOf(':');
    if (colon <= 0)
      continue;
    const QByteArray key = line.left(colon);
    QByteArray value = line.mid(colon + 1).trimmed();
    // Example: "MemTotal:  16314320 kB" gives the value "16314320 kB", factor 1024 and 16705863680
    // bytes; a value without " kB" is taken as bytes.
    qint64 factor = 1;
    if (value.endsWith(" kB")) {
      factor = 1024;
      value.chop(3);
    }
    bool ok = false;
    const qint64 number = value.trimmed().toLongLong(&ok);
    // Comparing with max / factor keeps number * factor from overflowing; non-numeric or negative
    // values are dropped.
    if (!ok || number < 0 || number > std::numeric_limits<qint64>::max() / factor)
      continue;
    const qint64 bytes = number * factor;
    if (key == "MemTotal")
      facts.PhysicalTotal = bytes;
    else if (key == "MemAvailable")
      facts.PhysicalAvailable = bytes;
    else if (key == "SwapTotal")
      facts.SwapTotal = bytes;
    else if (key == "SwapFree")
      facts.SwapFree = bytes;
  }
  return facts;
}

TMemoryFacts ReadMemoryFacts()
{
  QFile file(QStringLiteral("/proc/meminfo"));
  if (file.open(QIODevice::ReadOnly))
    return ParseMemInfo(file.read(64 * 1024));
  // Without /proc (a restricted container), the kernel's own figures serve.
  struct sysinfo info{};
  // If sysinfo() fails too, all four figures are 0.
  if (::sysinfo(&info) != 0)
    return {};
  // A mem_unit of 0 is treated as 1; available memory is taken as free plus buffer RAM.
  const qint64 unit = info.mem_unit ? info.mem_unit : 1;
  return {qint64(info.totalram) * unit, qint64(info.freeram + info.bufferram) * unit,
          qint64(info.totalswap) * unit, qint64(info.freeswap) * unit};
}

QString SystemInfoToolPath()
{
  // Tools that describe the hardware and the system first, then the system monitors.
  for (const char *tool : {"hardinfo2", "hardinfo", "kinfocenter", "gnome-system-monitor",
                           "mate-system-monitor", "xfce4-taskmanager"}) {
    const QString path = QStandardPaths::findExecutable(QString::fromLatin1(tool));
    if (!path.isEmpty())
      return path;
  }
  return QString();
}
