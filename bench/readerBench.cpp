// Reader throughput on a generated meet of about 20 MB, and the peak memory it takes.
#include "format/aqnMeetGenerator.h"
#include "format/aqnWriter.h"
#include "format/aquon.h"
#include "format/gvkZip.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>

namespace {

// Peak resident memory of the process in KiB (VmHWM), 0 when unknown.
long PeakMemoryKiB()
{
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly))
    return 0;
  for (const QByteArray &line : status.readAll().split('\n'))
    if (line.startsWith("VmHWM:"))
      return line.mid(6).trimmed().split(' ').first().toLong();
  return 0;
}

// Loads one file and prints the figures; runs in a process of its own, so that the peak
// memory is that of this load alone.
int Measure(const QString &label, const QString &fileName, qint64 plainSize)
{
  // Throughput counts the plain text, so that the runs compare.
  const double megabytes = double(plainSize) / (1024.0 * 1024.0);
  const long before = PeakMemoryKiB();
  TAquon document;
  QElapsedTimer timer;
  timer.start();
  document.LoadFromFile(fileName);
  const double seconds = double(timer.nsecsElapsed()) / 1e9;
  std::printf("%-7s %6.1f MB of text in %6.3f s: %6.1f MB/s, %lld errors; "
              "peak memory %ld KiB before, %ld KiB after loading\n",
              qPrintable(label), megabytes, seconds, megabytes / seconds,
              static_cast<long long>(document.Errors().size()), before, PeakMemoryKiB());
  return document.Errors().isEmpty() ? 0 : 1;
}

int MeasureInChild(const QString &label, const QString &fileName, qint64 plainSize)
{
  QProcess child;
  child.setProcessChannelMode(QProcess::ForwardedChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--load"), label, fileName, QString::number(plainSize)});
  child.waitForFinished(-1);
  return child.exitCode();
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  const QStringList args = app.arguments();
  if (args.size() == 5 && args.at(1) == QLatin1String("--load"))
    return Measure(args.at(2), args.at(3), args.at(4).toLongLong());

  QTemporaryDir folder;
  // "--keep" leaves the generated files for a profiler run.
  const bool keep = args.contains(QStringLiteral("--keep"));
  folder.setAutoRemove(!keep);
  const QString plain = folder.filePath(QStringLiteral("meet.aqe"));
  {
    // About 20 MB of text.
    const TAqnMeetPlan plan{260, 26000, 80, 1};
    TAquon generated(GenerateMeet(plan));
    SaveAquonFile(*generated.Root(), plain, TAqnFileFormat::Plain);
  }
  const qint64 plainSize = QFileInfo(plain).size();
  TGvkFileList list(plain, false);
  const QString zipped = folder.filePath(QStringLiteral("meet.aqz"));
  if (list.Compress(zipped) != TGvkZipResult::Ok) {
    std::printf("cannot zip: %s\n", qPrintable(list.LastError()));
    return 1;
  }
  std::printf("generated meet: %lld bytes plain, %lld bytes zipped\n",
              static_cast<long long>(plainSize), static_cast<long long>(QFileInfo(zipped).size()));
  std::fflush(stdout);
  int result = MeasureInChild(QStringLiteral("plain"), plain, plainSize);
  result |= MeasureInChild(QStringLiteral("zipped"), zipped, plainSize);
  if (keep)
    std::printf("kept %s\n", qPrintable(folder.path()));
  return result;
}
