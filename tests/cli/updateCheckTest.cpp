// quillet-cli update-check against a real server on 127.0.0.1. quillet-cli-testkey is
// quillet-cli linked with the test key, so that the tests can sign its information.
#include "foundation/gvkVersion.h"
#include "tests/cli/cliTestSupport.h"
#include "tests/httpTestServer.h"
#include "tests/updateTestSigning.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrl>

namespace {

// The program built with the test key; every test here but the last runs it, since only it accepts
// information signed by TestSignedUpdateInfo.
const QString TestKeyCli = QStringLiteral("quillet-cli-testkey");

QString OwnVersion()
{
  // The version this build reports, taken from its file version, so the expected texts follow the
  // build.
  return VersionFromFileVersion(ProgramFileVersion());
}

// The version after this one: the next year's first release.
QString NextVersion()
{
  // Takes the number before the first dot, adds one and appends ".1": "7.4" gives "8.1", newer
  // than any version of the form 7.x.
  return QStringLiteral("%1.1").arg(OwnVersion().section(QLatin1Char('.'), 0, 0).toInt() + 1);
}

// Update information as the service sends it: the newest version under quillet= only when given
// (the "unknown program" case leaves it out), the address of the files, and the SHA-256 of the
// text "package" as the digest of update_quillet.zip.
QByteArray Info(const QString &newest, const QString &filesUrl)
{
  QByteArray text = "[General]\n";
  if (!newest.isEmpty())
    text += "quillet=" + newest.toUtf8() + "\n";
  text += "updateURL=" + filesUrl.toUtf8() + "\n[Files]\nupdate_quillet.zip=" +
          QCryptographicHash::hash("package", QCryptographicHash::Sha256).toHex() + "\n";
  return text;
}

} // namespace

TEST(UpdateCheckTest, ExitCodeTellsTheState)
{
  THttpTestServer server;
  // Editing the signed text after signing keeps its form but breaks the signature; the version is
  // raised so that the edit really changes the content.
  QByteArray tampered =
      TestSignedUpdateInfo(Info(OwnVersion(), server.Url(QStringLiteral("/files/"))));
  tampered.replace("quillet=" + OwnVersion().toUtf8(), "quillet=" + NextVersion().toUtf8());
  const struct
  {
    const char *Name;
    QByteArray Answer; // empty: nothing answers at all
    int Exit;
    QString Out;
    QString Err;
  } cases[] = {
      {"up to date",
       TestSignedUpdateInfo(Info(OwnVersion(), server.Url(QStringLiteral("/files/")))), 0,
       QStringLiteral("this version: %1\nnewest version: %1\nup to date\n").arg(OwnVersion()),
       QString()},
      {"update available",
       TestSignedUpdateInfo(Info(NextVersion(), server.Url(QStringLiteral("/files/")))), 1,
       QStringLiteral("this version: %1\nnewest version: %2\nan update is available: %3\n")
           .arg(OwnVersion(), NextVersion(),
                server.Url(QStringLiteral("/files/update_quillet.zip"))),
       QString()},
      {"bad signature", tampered, 2, QString(),
       QStringLiteral("quillet-cli: update-check: bad answer: The update information is not signed "
                      "with the program's key (the signature does not match the text)")},
      {"unknown program",
       TestSignedUpdateInfo(Info(QString(), server.Url(QStringLiteral("/files/")))), 2, QString(),
       QStringLiteral("quillet-cli: update-check: the update service at http://127.0.0.1:%1/")
           .arg(server.Port())},
      {"no answer", QByteArray(), 2, QString(),
       QStringLiteral("quillet-cli: update-check: no answer: ")},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Each case gets its own path from its name, "up to date" becoming "/up-to-date/", so its
    // answer cannot serve another case.
    QString base =
        server.Url(QStringLiteral("/%1/").arg(QString::fromLatin1(c.Name).replace(' ', '-')));
    // Without an answer the address points at a loopback port nobody listens on, so the connection
    // itself fails.
    if (c.Answer.isEmpty())
      base = QStringLiteral("http://127.0.0.1:%1/").arg(UnusedLoopbackPort());
    else
      server.Serve(QUrl(base).path().toUtf8() + "update/applicationInfo.jsp", c.Answer);
    const TCliRun run =
        RunCliProgram(TestKeyCli, {QStringLiteral("update-check"), QStringLiteral("--url"), base});
    EXPECT_FALSE(run.Crashed);
    EXPECT_EQ(run.ExitCode, c.Exit) << run.Err.toStdString();
    EXPECT_EQ(run.Out, c.Out);
    // Errors are compared by their start, since the rest carries the details of the failure.
    EXPECT_TRUE(run.Err.startsWith(c.Err)) << run.Err.toStdString();
    if (!c.Err.isEmpty()) {
      EXPECT_TRUE(run.Err.contains(base)) << run.Err.toStdString(); // the address is named
    }
  }
}

TEST(UpdateCheckTest, BaseAddressFromTheSettings)
{
  THttpTestServer server;
  server.Serve("/mirror/update/applicationInfo.jsp",
               TestSignedUpdateInfo(Info(OwnVersion(), server.Url(QStringLiteral("/files/")))));
  QTemporaryDir home;
  QFile settings(QDir(home.path()).filePath(QStringLiteral("quillet.INI")));
  ASSERT_TRUE(settings.open(QIODevice::WriteOnly));
  // The settings file in QUILLET_HOME gives the base address; without --url the command must ask
  // exactly that mirror, once.
  settings.write("[Update]\nBaseURL=" + server.Url(QStringLiteral("/mirror/")).toUtf8() + "\n");
  settings.close();
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QUILLET_HOME"), home.path());

  const TCliRun run = RunCliProgram(TestKeyCli, {QStringLiteral("update-check")}, environment);
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(server.RequestsTo("/mirror/update/applicationInfo.jsp").size(), 1);
}

TEST(UpdateCheckTest, TheReleaseProgramRefusesInformationSignedWithTheTestKey)
{
  THttpTestServer server;
  server.Serve("/update/applicationInfo.jsp",
               TestSignedUpdateInfo(Info(NextVersion(), server.Url(QStringLiteral("/files/")))));
  // The release program, without the test key, must reject the same signed information with exit
  // code 2.
  const TCliRun run =
      RunCli({QStringLiteral("update-check"), QStringLiteral("--url"), server.Url()});
  EXPECT_EQ(run.ExitCode, 2);
  EXPECT_TRUE(run.Err.contains(QStringLiteral("not signed with the program's key")))
      << run.Err.toStdString();
}
