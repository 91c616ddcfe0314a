// File mask matching on long hostile names: a backtracking matcher would take ages on
// these, ours stays near linear. The test checks the answers; this prints the times.
#include "format/gvkZip.h"

#include <QElapsedTimer>
#include <QString>
#include <cstdio>

int main()
{
  const QString mask = QStringLiteral("*a*a*a*a*a*a*a*a*a*a*a*a*b");
  for (const int length : {1000, 5000, 20000, 80000}) {
    const QString name(length, QLatin1Char('a'));
    QElapsedTimer timer;
    timer.start();
    const bool matches = MatchesFileMask(name, mask);
    std::printf("%-28s %6d characters in %8.3f ms%s\n", "hostile name against a mask", length,
                double(timer.nsecsElapsed()) / 1e6, matches ? " (matched?)" : "");
  }
  return 0;
}
