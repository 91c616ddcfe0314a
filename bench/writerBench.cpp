// Indexing and saving a generated meet (plain and zipped), with the throughput of each.
#include "format/aqnMeetGenerator.h"
#include "format/aqnWriter.h"
#include "format/aquon.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

namespace {

void Report(const char *what, qint64 bytes, qint64 ms)
{
  std::printf("%-22s %8.1f MB in %6lld ms  %7.1f MB/s\n", what, bytes / 1e6,
              static_cast<long long>(ms), ms > 0 ? bytes / 1e3 / ms : 0.0);
}

} // namespace

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  TAquon document(GenerateMeet(TAqnMeetPlan{400, 40000, 40, 1}));

  QElapsedTimer timer;
  timer.start();
  document.BuildIndex();
  std::printf("%-22s %8d persons in %4lld ms\n", "index", document.IndexOf(0).Persons.Count(),
              static_cast<long long>(timer.elapsed()));

  // Both rates are of the Aquon text; the zipped line also gives the archive's size.
  qint64 textBytes = 0;
  for (const TAqnFileFormat format : {TAqnFileFormat::Plain, TAqnFileFormat::Zipped}) {
    timer.restart();
    const QString name =
        SaveAquonFile(*document.Root(), dir.filePath(QStringLiteral("meet.aqe")), format);
    const qint64 ms = timer.elapsed();
    if (format == TAqnFileFormat::Plain)
      textBytes = QFileInfo(name).size();
    Report(format == TAqnFileFormat::Plain ? "save plain (.aqe)" : "save zipped (.aqz)", textBytes,
           ms);
    if (format != TAqnFileFormat::Plain)
      std::printf("%-22s %8.1f MB\n", "  archive size", QFileInfo(name).size() / 1e6);
  }
  return 0;
}
