// The HTTP client over TLS against a local HTTPS server (openssl s_server) whose certificate a
// test certificate authority made for this run has signed.
#include "platform/gvkHTTP.h"
#include "tests/httpTestServer.h"
#include "tests/toolRun.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

class TlsTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Dir.isValid());
    Openssl({"req", "-x509", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", "ca.key", "-out", "ca.pem", "-days", "2", "-subj",
             "/CN=Quillet test authority"});
    MakeCertificate(QStringLiteral("right"),
                    QStringLiteral("subjectAltName=IP:127.0.0.1,DNS:localhost"));
    MakeCertificate(QStringLiteral("wrong"), QStringLiteral("subjectAltName=DNS:other.example"));
    QFile page(Dir.filePath(QStringLiteral("package.zip")));
    ASSERT_TRUE(page.open(QIODevice::WriteOnly));
    page.write("a package over TLS");
  }

  // Stops the openssl server even when a test failed part way through.
  void TearDown() override { StopServer(); }

  void StopServer()
  {
    // Kills and waits, so the same QProcess can be started again by the next Serve.
    if (FServer.state() != QProcess::NotRunning) {
      FServer.kill();
      FServer.waitForFinished();
    }
  }

  void Openssl(const QStringList &arguments)
  {
    // Runs in Dir, so the relative key and certificate names resolve there.
    const TToolRun run = RunTool(QStringLiteral("openssl"), arguments, Dir.path());
    ASSERT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  }

  void MakeCertificate(const QString &name, const QString &extension)
  {
    // Holds the subjectAltName line that the signing step applies with -extfile.
    QFile extensions(Dir.filePath(name + QStringLiteral(".cnf")));
    ASSERT_TRUE(extensions.open(QIODevice::WriteOnly));
    extensions.write(extension.toUtf8() + "\n");
    extensions.close();
    Openssl({"req", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes",
             "-keyout", name + ".key", "-out", name + ".csr", "-subj", "/CN=" + name});
    Openssl({"x509", "-req", "-in", name + ".csr", "-CA", "ca.pem", "-CAkey", "ca.key",
             "-CAcreateserial", "-out", name + ".pem", "-days", "2", "-extfile", name + ".cnf"});
  }

  // Serves the files of the folder over HTTPS with the named certificate (openssl, started
  // here and stopped by StopServer); the address of one of them.
  QString Serve(const QString &certificate, const QString &file)
  {
    const quint16 port = UnusedLoopbackPort();
    FServer.setWorkingDirectory(Dir.path());
    FServer.setProcessChannelMode(QProcess::MergedChannels);
    FServer.start(QStringLiteral("openssl"),
                  {"s_server", "-WWW", "-accept", QStringLiteral("127.0.0.1:%1").arg(port), "-cert",
                   certificate + ".pem", "-key", certificate + ".key"});
    QByteArray said;
    // Reads the merged output, waiting up to 10 seconds at a time, until s_server prints ACCEPT,
    // meaning it listens. If that never comes, the address is still returned and the test carries
    // on failing.
    while (!said.contains("ACCEPT") && FServer.waitForReadyRead(10000))
      said += FServer.readAll();
    EXPECT_TRUE(said.contains("ACCEPT")) << said.toStdString();
    // With -WWW, s_server serves files relative to its working directory, so the path names a file
    // in Dir.
    return QStringLiteral("https://127.0.0.1:%1/%2").arg(port).arg(file);
  }

  QTemporaryDir Dir;
  // A second folder, so the download lands apart from the keys and certificates and can be checked
  // empty after a refusal.
  QTemporaryDir Target;

private:
  QProcess FServer;
};

} // namespace

TEST_F(TlsTest, TheTrustedAuthoritysCertificateIsAccepted)
{
  const QString url = Serve(QStringLiteral("right"), QStringLiteral("package.zip"));
  TGvkHTTP http;
  // Only the test authority's certificate is trusted for this download.
  http.SetCertificateAuthority(Dir.filePath(QStringLiteral("ca.pem")));
  const QString target = Target.filePath(QStringLiteral("package.zip"));
  ASSERT_TRUE(http.Download(url, target)) << http.ErrorText().toStdString();
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), "a package over TLS");
}

TEST_F(TlsTest, AnUnknownAuthorityOrAnotherHostsCertificateIsRefused)
{
  const struct
  {
    const char *Certificate;
    bool TrustTestAuthority;
    const char *Error;
  } cases[] = {
      {"right", false, "SSL certificate problem: unable to get local issuer certificate"},
      {"wrong", true,
       "no alternative certificate subject name matches target host name '127.0.0.1'"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Certificate);
    const QString url = Serve(QString::fromLatin1(c.Certificate), QStringLiteral("package.zip"));
    TGvkHTTP http;
    if (c.TrustTestAuthority)
      http.SetCertificateAuthority(Dir.filePath(QStringLiteral("ca.pem")));
    const QString target = Target.filePath(QStringLiteral("package.zip"));
    EXPECT_FALSE(http.Download(url, target));
    EXPECT_TRUE(http.ErrorText().contains(QString::fromLatin1(c.Error)))
        << http.ErrorText().toStdString();
    EXPECT_TRUE(http.ErrorText().contains(url)) << http.ErrorText().toStdString();
    // A refused connection must leave no file, hidden ones included, in the target folder.
    EXPECT_TRUE(QDir(Target.path()).isEmpty(QDir::Files | QDir::Hidden));
    // Stopped after each case, so the next Serve starts a new server on a new port.
    StopServer();
  }
}
