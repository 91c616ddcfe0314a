// quillet-cli loads no GUI library: its commands start without Qt Gui, widgets, print
// support or D-Bus (which Qt Gui brings along); its report command is another program's.
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <gtest/gtest.h>

TEST(Linkage, TheCommandLineLinksNoGuiLibrary)
{
  const QString ldd = QStandardPaths::findExecutable(QStringLiteral("ldd"));
  if (ldd.isEmpty())
    GTEST_SKIP() << "ldd is not installed";
  for (const char *program : {"quillet-cli", "quillet-cli-testkey"}) {
    SCOPED_TRACE(program);
    QProcess process;
    process.start(ldd, {QStringLiteral(QUILLET_BIN_DIR "/") + QLatin1String(program)});
    ASSERT_TRUE(process.waitForFinished(60000));
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    const QString libraries = QString::fromLocal8Bit(process.readAllStandardOutput());
    // The list is the program's: it runs on Qt Core.
    ASSERT_TRUE(libraries.contains(QLatin1String("libQt6Core"))) << libraries.toStdString();
    for (const char *library : {"libQt6Gui", "libQt6Widgets", "libQt6PrintSupport", "libQt6DBus"})
      EXPECT_FALSE(libraries.contains(QLatin1String(library))) << library << " in\n"
                                                               << libraries.toStdString();
  }
}
