// The association of the Aquon files with the program, in a private user data folder, checked
// with the desktop's own tools where they are installed.
#include "tests/app/editorTestSupport.h"

#include "app/shared/editorTexts.h"
#include "platform/registerExt.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

struct TToolRun
{
  bool Ran = false;
  int ExitCode = -1;
  QString Output; // standard output and error
};

TToolRun RunTool(const QString &name, const QStringList &arguments)
{
  TToolRun run;
  const QString program = QStandardPaths::findExecutable(name);
  if (program.isEmpty())
    return run;
  QProcess process;
  process.setProcessChannelMode(QProcess::MergedChannels);
  process.start(program, arguments);
  run.Ran = process.waitForFinished(60000);
  run.ExitCode = process.exitCode();
  run.Output = QString::fromLocal8Bit(process.readAll()).trimmed();
  return run;
}

bool HasTool(const char *name)
{
  return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

// The user's data and settings folders point into the scratch folder for one test.
class RegisterExt : public EditorTest
{
protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    for (const char *name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
      Saved.append({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
      qputenv(name, Scratch.filePath(QString::fromLatin1(name)).toUtf8());
    }
    DataHome = Scratch.filePath(QStringLiteral("XDG_DATA_HOME"));
  }
  void TearDown() override
  {
    for (const TSaved &saved : Saved)
      saved.WasSet ? qputenv(saved.Name, saved.Value) : qunsetenv(saved.Name);
    EditorTest::TearDown();
  }
  // A desktop file that desktop-file-validate accepts (passes when the tool is missing).
  static void ExpectValidDesktopFile(const QString &path)
  {
    const TToolRun run = RunTool(QStringLiteral("desktop-file-validate"), {path});
    if (run.Ran) {
      EXPECT_EQ(run.ExitCode, 0) << run.Output.toStdString();
    }
    EXPECT_FALSE(run.Output.contains(QStringLiteral("error"))) << run.Output.toStdString();
  }

  struct TSaved
  {
    const char *Name;
    QByteArray Value;
    bool WasSet;
  };
  QList<TSaved> Saved;
  QString DataHome;
};

TEST_F(RegisterExt, RegistersTheTypesAndTheProgramForTheUser)
{
  const QString program = QStringLiteral("/opt/quillet/bin/quillet");
  QString failure;
  const bool registered =
      RegisterExtensions({QStringLiteral(".aqe"), QStringLiteral(".aqz")},
                         QStringLiteral("Quillet"), program, QStringLiteral("AQUON File"), failure);
  if (!HasTool("xdg-mime")) {
    // The files are there, but the program could not be made the default: said so.
    EXPECT_FALSE(registered);
    EXPECT_TRUE(failure.contains(QStringLiteral("xdg-mime"))) << failure.toStdString();
  } else {
    EXPECT_TRUE(registered) << failure.toStdString();
  }

  const QString package = DataHome + QStringLiteral("/mime/packages/quillet-aquon.xml");
  const QString desktop = DataHome + QStringLiteral("/applications/quillet.desktop");
  EXPECT_EQ(AquonMimePackagePath(QStringLiteral("Quillet")), package);
  EXPECT_EQ(DesktopEntryPath(QStringLiteral("Quillet")), desktop);
  ASSERT_TRUE(QFile::exists(package));
  ASSERT_TRUE(QFile::exists(desktop));

  const TToolRun xml = RunTool(QStringLiteral("xmllint"), {QStringLiteral("--noout"), package});
  if (xml.Ran) {
    EXPECT_EQ(xml.ExitCode, 0) << xml.Output.toStdString();
  }
  ExpectValidDesktopFile(desktop);
  QFile entry(desktop);
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(entry.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("\nExec=\"/opt/quillet/bin/quillet\" %f\n")));
  EXPECT_TRUE(
      text.contains(QStringLiteral("\nMimeType=application/x-aquon;application/x-aquon-zip;\n")));

  if (HasTool("update-mime-database")) {
    // The database of the private folder knows both types and every glob.
    EXPECT_TRUE(QFile::exists(DataHome + QStringLiteral("/mime/mime.cache")));
    QFile globs(DataHome + QStringLiteral("/mime/globs2"));
    ASSERT_TRUE(globs.open(QIODevice::ReadOnly));
    const QString known = QString::fromUtf8(globs.readAll());
    for (const char *glob : {"application/x-aquon:*.aqe", "application/x-aquon-zip:*.aqz",
                             "application/x-aquon-zip:*.aqb", "application/x-aquon-zip:*.gvt",
                             "application/x-aquon-zip:*.dnf"})
      EXPECT_TRUE(known.contains(QString::fromLatin1(glob))) << glob;
    EXPECT_FALSE(known.contains(QStringLiteral("*.zip")));
  }
  if (HasTool("xdg-mime")) {
    for (const char *type : {AquonMimeType, AquonZipMimeType}) {
      const TToolRun query =
          RunTool(QStringLiteral("xdg-mime"),
                  {QStringLiteral("query"), QStringLiteral("default"), QString::fromLatin1(type)});
      EXPECT_EQ(query.Output, QStringLiteral("quillet.desktop")) << type;
    }
  }
  if (HasTool("gio") && HasTool("update-mime-database")) {
    // The desktop's own look-up takes a meet for our type.
    const QString meet = Scratch.filePath(QStringLiteral("meet.aqz"));
    QFile::copy(Fixture("totals.aqe"), meet);
    const TToolRun type =
        RunTool(QStringLiteral("gio"), {QStringLiteral("info"), QStringLiteral("-a"),
                                        QStringLiteral("standard::content-type"), meet});
    EXPECT_TRUE(type.Output.contains(QLatin1String(AquonZipMimeType))) << type.Output.toStdString();
  }
  QStringList missing;
  for (const char *tool : {"xmllint", "update-mime-database", "xdg-mime", "gio"})
    if (!HasTool(tool))
      missing.append(QString::fromLatin1(tool));
  if (!missing.isEmpty())
    GTEST_SKIP() << "not checked without " << missing.join(", ").toStdString();
}

// The program may lie in any folder: its path is quoted and escaped in the Exec line.
TEST_F(RegisterExt, ExecLineQuotesAnyProgramPath)
{
  struct TCase
  {
    const char *Path;
    const char *Exec;
  } cases[] = {
      {"/usr/bin/quillet", "\"/usr/bin/quillet\" %f"},
      {"/home/eva/My Programs/quillet", "\"/home/eva/My Programs/quillet\" %f"},
      {"/opt/a\"b$c`d/quillet", "\"/opt/a\\\\\"b\\\\$c\\\\`d/quillet\" %f"},
      {"/opt/back\\slash/quillet", "\"/opt/back\\\\\\\\slash/quillet\" %f"},
      {"/opt/100%/quillet", "\"/opt/100%%/quillet\" %f"},
  };
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Path);
    const QString path = QString::fromUtf8(test.Path);
    EXPECT_EQ(DesktopExecLine(path), QString::fromUtf8(test.Exec));
    const QString desktop = Scratch.filePath(QStringLiteral("quillet.desktop"));
    QFile file(desktop);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(AquonDesktopEntry(QStringLiteral("Quillet"), path, QStringLiteral("AQUON File")));
    file.close();
    ExpectValidDesktopFile(desktop);
  }
}

// The command says whether the association worked, and what failed when it did not.
TEST_F(RegisterExt, TheCommandReportsSuccessOnlyWhenEveryStepWorked)
{
  TFEditor &editor = Start();
  // A data folder that is a file: nothing can be written there.
  QFile blocker(DataHome);
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  Child<QAction>(editor, "ActRegisterExt")->trigger();
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_NE(Shown().first(), E(39));
  EXPECT_TRUE(Shown().first().contains(DataHome)) << Shown().first().toStdString();

  if (!HasTool("xdg-mime"))
    GTEST_SKIP() << "xdg-mime (xdg-utils) is not installed: the successful command not checked";
  QFile::remove(DataHome);
  TGvkDialogScript::Clear();
  Child<QAction>(editor, "ActRegisterExt")->trigger();
  EXPECT_EQ(Shown(), QStringList{E(39)});
  ExpectValidDesktopFile(DataHome + QStringLiteral("/applications/quillet.desktop"));
}

// What the installation puts in the desktop's folders passes the desktop's own validators.
TEST_F(RegisterExt, TheInstalledDesktopFilesAreValid)
{
  const QString folder = QStringLiteral(QUILLET_TEST_DATA "/../../data/desktop/");
  ExpectValidDesktopFile(folder + QStringLiteral("org.example.quillet.desktop"));
  const TToolRun appstream = RunTool(QStringLiteral("appstreamcli"),
                                     {QStringLiteral("validate"), QStringLiteral("--no-net"),
                                      folder + QStringLiteral("org.example.quillet.metainfo.xml")});
  if (appstream.Ran) {
    EXPECT_EQ(appstream.ExitCode, 0) << appstream.Output.toStdString();
  }
  for (const char *file : {"quillet-aquon.xml", "quillet.svg", "application-x-aquon.svg"}) {
    const TToolRun xml = RunTool(QStringLiteral("xmllint"),
                                 {QStringLiteral("--noout"), folder + QString::fromLatin1(file)});
    if (xml.Ran) {
      EXPECT_EQ(xml.ExitCode, 0) << file << xml.Output.toStdString();
    }
  }
}

// The package the installation puts in the system's MIME folder is the one the program
// writes for the user.
TEST_F(RegisterExt, TheInstalledMimePackageIsTheRegisteredOne)
{
  QFile installed(QStringLiteral(QUILLET_TEST_DATA "/../../data/desktop/quillet-aquon.xml"));
  ASSERT_TRUE(installed.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(installed.readAll()),
            QString::fromUtf8(AquonMimePackage({QStringLiteral(".aqe"), QStringLiteral(".aqz")},
                                               QStringLiteral("AQUON File"))));
}

} // namespace
