// The update check and the package download against a real server on 127.0.0.1, with
// information signed by the test key.
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkVersion.h"
#include "platform/gvkHTTP.h"
#include "platform/gvkUpdate.h"
#include "tests/httpTestServer.h"
#include "tests/scopedEnvironment.h"
#include "tests/toolRun.h"
#include "tests/updateTestSigning.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sodium.h>

namespace {

const QByteArray InfoPath = "/update/applicationInfo.jsp";

QByteArray Package()
{
  // Fixed package bytes: the same value is served and hashed, so the digest in the signed
  // information matches the download unless a test changes the served bytes.
  return QByteArray("PK\x03\x04 an update package ") + QByteArray(50000, 'u');
}

QByteArray Sha256Hex(const QByteArray &bytes)
{
  return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

// The information text before its signature.
QByteArray InfoText(const QByteArray &newest, const QByteArray &updateUrl,
                    const QByteArray &packageDigestHex)
{
  // Section and key names are written as "[General]" and "quillet" here; VerifiedUpdateInfoTest
  // asks for "general" and "QUILLET", so lookups are expected to ignore case.
  QByteArray text = "[General]\n";
  // An empty newest leaves out the program's own key, which the check reports as UnknownProgram;
  // the "other=9999.1" entry then shows that another program's version is never taken as this
  // program's.
  if (!newest.isEmpty())
    text += "quillet=" + newest + "\n";
  text +=
      "other=9999.1\nupdateURL=" + updateUrl + "\nerrorURL=https://updates.quillet.example/error\n";
  // The digest is written as given, so a test can pass text that is not 64 hex digits, as "abc" in
  // BadAnswersAreRefusedWithTheReason.
  text += "[Files]\nupdate_quillet.zip=" + packageDigestHex + "\n";
  return text;
}

QString OwnVersion()
{
  // The version that the service itself sends in the query, which can differ from the version
  // passed to Check.
  return VersionFromFileVersion(ProgramFileVersion());
}

class UpdateServiceTest : public ::testing::Test
{
protected:
  // The information of this run is kept per base address: each test has its own.
  QUrl Base() const
  {
    // The running test's name picks the folder, so each test fetches from an address that no
    // earlier test of this run has used.
    const auto *test = ::testing::UnitTest::GetInstance()->current_test_info();
    return QUrl(Server.Url(QStringLiteral("/%1/").arg(QString::fromLatin1(test->name()))));
  }
  QByteArray BasePath(const QByteArray &path) const
  {
    // The base path ends in a slash, which is chopped before the absolute path is appended, e.g.
    // "/AFailureIsNotKept/" with "/update/applicationInfo.jsp" gives
    // "/AFailureIsNotKept/update/applicationInfo.jsp".
    return Base().path().toUtf8().chopped(1) + path;
  }
  QByteArray FilesUrl() const { return Base().toString().toUtf8() + "files/"; }
  void ServeInfo(const QByteArray &answer) { Server.Serve(BasePath(InfoPath), answer); }
  void ServePackage(const QByteArray &content)
  {
    Server.Serve(BasePath("/files/update_quillet.zip"), content);
  }

  THttpTestServer Server;
  // Members are built in declaration order, so Home exists before HomeVariable reads its path, and
  // HomeVariable is destroyed first, restoring QUILLET_HOME before the folder goes.
  QTemporaryDir Home;
  TScopedEnvironment HomeVariable{"QUILLET_HOME", Home.path()};
};

} // namespace

TEST(UpdateKeyTest, TheTestsCheckWithTheTestKey)
{
  // The secret fixture's public half is the key built into this program.
  EXPECT_EQ(TestUpdateSecretKey().mid(crypto_sign_SECRETKEYBYTES - crypto_sign_PUBLICKEYBYTES),
            UpdatePublicKey());
}

TEST(UpdateInfoUrlTest, ProgramAndVersionAreEncoded)
{
  EXPECT_EQ(UpdateInfoUrl(QUrl(QStringLiteral("https://updates.quillet.example/")),
                          QStringLiteral("quillet"), QStringLiteral("2026.1"))
                .toEncoded(),
            "https://updates.quillet.example/update/applicationInfo.jsp?app=quillet&ver=2026.1");
  // A base without its final slash still keeps its folder.
  EXPECT_EQ(
      UpdateInfoUrl(QUrl(QStringLiteral("https://example.org/svc")), QStringLiteral("a b&c=d"),
                    QStringLiteral("1+2/3#4?"))
          .toEncoded(),
      "https://example.org/svc/update/applicationInfo.jsp?app=a%20b%26c%3Dd&ver=1%2B2%2F3%234%3F");
}

TEST(UpdateBaseUrlTest, TheSettingOrTheReservedExampleDomain)
{
  // With the key removed, the built-in default is used; the key is removed again at the end so
  // later tests see the default.
  SettingsFile().DeleteKey(Settings::Update::BaseUrl.Section, Settings::Update::BaseUrl.Key);
  EXPECT_EQ(UpdateBaseUrl(), QUrl(QStringLiteral("https://updates.quillet.example/")));
  WriteSetting(SettingsFile(), Settings::Update::BaseUrl,
               QStringLiteral("https://club-mirror.example/quillet/"));
  EXPECT_EQ(UpdateBaseUrl(), QUrl(QStringLiteral("https://club-mirror.example/quillet/")));
  SettingsFile().DeleteKey(Settings::Update::BaseUrl.Section, Settings::Update::BaseUrl.Key);
}

TEST(VerifiedUpdateInfoTest, OnlyTheProgramsKeyOverTheWholeTextCounts)
{
  const QByteArray text =
      InfoText("2026.3", "https://updates.quillet.example/files/", Sha256Hex("x"));
  const QByteArray signature = TestUpdateSignature(text);
  // A fresh key pair signs the same text: the signature is well formed and valid, only not for the
  // program's key.
  unsigned char otherPublic[crypto_sign_PUBLICKEYBYTES], otherSecret[crypto_sign_SECRETKEYBYTES];
  crypto_sign_keypair(otherPublic, otherSecret);
  unsigned char otherSignature[crypto_sign_BYTES];
  crypto_sign_detached(otherSignature, nullptr,
                       reinterpret_cast<const unsigned char *>(text.constData()),
                       static_cast<unsigned long long>(text.size()), otherSecret);
  QByteArray changed = text;
  // Changed after signing, so the text no longer matches its signature.
  changed.replace("2026.3", "2026.4");
  QByteArray crlf = text;
  // The CR LF variant is signed in its own form, which shows that the signature covers the bytes
  // as received, line ends included.
  crlf.replace("\n", "\r\n");

  const struct
  {
    const char *Name;
    QByteArray Answer;
    QByteArray Key;
    // An empty Problem marks a case that must verify; otherwise its text must appear in the
    // refusal reason.
    const char *Problem; // empty: verifies
  } cases[] = {
      {"signed", text + "[Signature]\nEd25519=" + signature + "\n", UpdatePublicKey(), ""},
      {"CR LF lines", crlf + "[Signature]\r\nEd25519=" + TestUpdateSignature(crlf) + "\r\n",
       UpdatePublicKey(), ""},
      {"no signature section", text, UpdatePublicKey(), "no [Signature] section"},
      {"no Ed25519 key", text + "[Signature]\nRSA=" + signature + "\n", UpdatePublicKey(),
       "no Ed25519 signature"},
      {"signature in another section", text + "[Signature]\n[Other]\nEd25519=" + signature + "\n",
       UpdatePublicKey(), "no Ed25519 signature"},
      {"bad base64",
       text + "[Signature]\nEd25519=" + signature.left(40) + "!!" + signature.mid(42) + "\n",
       UpdatePublicKey(), "not 64 bytes in base64"},
      {"short signature", text + "[Signature]\nEd25519=" + signature.left(44) + "\n",
       UpdatePublicKey(), "not 64 bytes in base64"},
      {"one byte changed", changed + "[Signature]\nEd25519=" + signature + "\n", UpdatePublicKey(),
       "does not match"},
      {"another key",
       text + "[Signature]\nEd25519=" +
           QByteArray(reinterpret_cast<const char *>(otherSignature), crypto_sign_BYTES)
               .toBase64() +
           "\n",
       UpdatePublicKey(), "does not match"},
      {"checked with another key", text + "[Signature]\nEd25519=" + signature + "\n",
       QByteArray(reinterpret_cast<const char *>(otherPublic), crypto_sign_PUBLICKEYBYTES),
       "does not match"},
      {"no key in the program", text + "[Signature]\nEd25519=" + signature + "\n", QByteArray(),
       "the program has no valid key"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    QString reason;
    const std::unique_ptr<TUpdateInfo> info = VerifiedUpdateInfo(c.Answer, c.Key, &reason);
    if (*c.Problem == 0) {
      ASSERT_TRUE(info) << reason.toStdString();
      EXPECT_EQ(info->Value(QStringLiteral("general"), QStringLiteral("QUILLET")),
                QStringLiteral("2026.3"));
      EXPECT_EQ(info->FileSha256(QStringLiteral("update_quillet.zip")),
                QByteArray::fromHex(Sha256Hex("x")));
    } else {
      EXPECT_FALSE(info);
      EXPECT_TRUE(reason.startsWith(
          QStringLiteral("The update information is not signed with the program's key")))
          << reason.toStdString();
      EXPECT_TRUE(reason.contains(QString::fromLatin1(c.Problem))) << reason.toStdString();
    }
  }
}

TEST(VerifiedUpdateInfoTest, WhatFollowsTheSignatureIsNotRead)
{
  const QByteArray text =
      InfoText("2026.3", "https://updates.quillet.example/files/", Sha256Hex("x"));
  // Sections repeated after the signature carry other values; only the signed text before
  // [Signature] may be read.
  const QByteArray answer = TestSignedUpdateInfo(text) +
                            "[General]\nquillet=9999.9\nupdateURL=https://attacker.example/\n"
                            "[Files]\nupdate_quillet.zip=" +
                            Sha256Hex("evil") + "\n";
  QString reason;
  const std::unique_ptr<TUpdateInfo> info = VerifiedUpdateInfo(answer, UpdatePublicKey(), &reason);
  ASSERT_TRUE(info) << reason.toStdString();
  EXPECT_EQ(info->Value(QStringLiteral("General"), QStringLiteral("quillet")),
            QStringLiteral("2026.3"));
  EXPECT_EQ(info->Value(QStringLiteral("General"), QStringLiteral("updateURL")),
            QStringLiteral("https://updates.quillet.example/files/"));
  EXPECT_EQ(info->FileSha256(QStringLiteral("update_quillet.zip")),
            QByteArray::fromHex(Sha256Hex("x")));
  // The signed text is exactly what was signed, without the signature section or anything after
  // it.
  EXPECT_EQ(info->SignedText(), text);
}

TEST(VerifiedUpdateInfoTest, TheReleaseSigningScriptSignsWhatTheProgramChecks)
{
  QTemporaryDir dir;
  const QByteArray text =
      InfoText("2026.3", "https://updates.quillet.example/files/", Sha256Hex("x"));
  QFile info(dir.filePath(QStringLiteral("info.ini")));
  ASSERT_TRUE(info.open(QIODevice::WriteOnly));
  // The old signature line must be replaced by the script, not kept beside a new one.
  info.write(text + "[Signature]\nEd25519=an old signature\n"); // replaced
  info.close();
  const TToolRun run = RunTool(
      QStringLiteral(QUILLET_TEST_DATA "/../../scripts/sign-update-info"),
      {QStringLiteral(QUILLET_TEST_DATA "/update/TEST-ONLY-update-signing.key"), info.fileName()});
  ASSERT_EQ(run.ExitCode, 0) << run.Output.toStdString();
  QString reason;
  // The script's output is taken as the answer from the server and must verify against the
  // program's key.
  const std::unique_ptr<TUpdateInfo> verified =
      VerifiedUpdateInfo(run.Output.toUtf8(), UpdatePublicKey(), &reason);
  ASSERT_TRUE(verified) << reason.toStdString();
  EXPECT_EQ(verified->SignedText(), text);
}

TEST_F(UpdateServiceTest, NewerEqualAndOlderVersions)
{
  const struct
  {
    QByteArray Newest;
    QString Own;
    TUpdateState State;
  } cases[] = {
      {"2026.3", QStringLiteral("2026.1"), TUpdateState::UpdateAvailable},
      {"2026.1", QStringLiteral("2026.1"), TUpdateState::UpToDate},
      {"2025.9", QStringLiteral("2026.1"), TUpdateState::UpToDate},
      // The second number counts as a number, not as decimals.
      {"2011.9", QStringLiteral("2011.27"), TUpdateState::UpToDate},
      {"2012.1", QStringLiteral("2011.27"), TUpdateState::UpdateAvailable},
      {"", QStringLiteral("2026.1"), TUpdateState::UnknownProgram},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Newest.toStdString() + " against " + c.Own.toStdString());
    // A base address of its own for each case, since the information is fetched once per run.
    const QByteArray folder = "/case-" + c.Newest + "-" + c.Own.toUtf8();
    // The files address lies under the case's own folder, so each case's expected package address
    // is distinct.
    const QByteArray filesUrl = Server.Url(QString::fromUtf8(folder + "/files/")).toUtf8();
    Server.Serve(folder + InfoPath,
                 TestSignedUpdateInfo(InfoText(c.Newest, filesUrl, Sha256Hex(Package()))));
    TGvkUpdateService service(QUrl(Server.Url(QString::fromUtf8(folder + "/"))), UpdatePublicKey());
    TGvkHTTP http;
    const TUpdateCheck check = service.Check(http, c.Own);
    EXPECT_EQ(check.State, c.State) << check.Reason.toStdString();
    EXPECT_EQ(check.Newest, QString::fromUtf8(c.Newest));
    // The error address comes from the information text and is reported whatever the state.
    EXPECT_EQ(check.ErrorUrl, QUrl(QStringLiteral("https://updates.quillet.example/error")));
    if (c.State == TUpdateState::UpdateAvailable) {
      EXPECT_EQ(check.PackageUrl, QUrl(QString::fromUtf8(filesUrl + "update_quillet.zip")));
      EXPECT_EQ(check.PackageSha256, QByteArray::fromHex(Sha256Hex(Package())));
    } else {
      // Only an available update carries a package address; the download relies on this.
      EXPECT_TRUE(check.PackageUrl.isEmpty());
    }
  }
}

TEST_F(UpdateServiceTest, FetchedOncePerRunWithTheProgramAndItsVersion)
{
  ServeInfo(TestSignedUpdateInfo(InfoText("2026.3", FilesUrl(), Sha256Hex(Package()))));
  TGvkUpdateService service(Base(), UpdatePublicKey());
  TGvkHTTP http;
  // The second call asks with the newest version itself, equal, so UpToDate, and it reuses the
  // fetched information.
  EXPECT_EQ(service.Check(http, QStringLiteral("2026.1")).State, TUpdateState::UpdateAvailable);
  EXPECT_EQ(service.Check(http, QStringLiteral("2026.3")).State, TUpdateState::UpToDate);
  // Another service object and another client of the same run get the same information.
  TGvkUpdateService again(Base(), UpdatePublicKey());
  TGvkHTTP other;
  QString reason;
  // A new service object and a new HTTP client on the same base still reuse the information
  // fetched by the first.
  const TUpdateInfo *info = again.GetUpdateInfo(other, &reason);
  ASSERT_TRUE(info) << reason.toStdString();
  EXPECT_EQ(info, service.GetUpdateInfo(http, &reason));

  const QList<TTestRequest> requests = Server.RequestsTo(BasePath(InfoPath));
  // Two checks and two service objects caused a single GET.
  ASSERT_EQ(requests.size(), 1);
  EXPECT_EQ(requests.first().Method, "GET");
  // The query carries the program's own version, not the "2026.1" given to Check, since the fetch
  // is shared by every check of the run.
  EXPECT_EQ(requests.first().Query, "app=quillet&ver=" + QUrl::toPercentEncoding(OwnVersion()));
}

TEST_F(UpdateServiceTest, AFailureIsNotKept)
{
  // A 500 answer is a failed fetch, reported as NoAnswer with the status and address.
  Server.Serve(BasePath(InfoPath), "busy", 500);
  TGvkUpdateService service(Base(), UpdatePublicKey());
  TGvkHTTP http;
  TUpdateCheck check = service.Check(http, QStringLiteral("2026.1"));
  EXPECT_EQ(check.State, TUpdateState::NoAnswer);
  EXPECT_TRUE(check.Reason.startsWith(
      QStringLiteral("The server answered 500 Internal Server Error (http://127.0.0.1:")))
      << check.Reason.toStdString();

  ServeInfo(TestSignedUpdateInfo(InfoText("2026.3", FilesUrl(), Sha256Hex(Package()))));
  check = service.Check(http, QStringLiteral("2026.1"));
  EXPECT_EQ(check.State, TUpdateState::UpdateAvailable) << check.Reason.toStdString();
  // The failure was not cached: the second check fetched again and succeeded.
  EXPECT_EQ(Server.RequestsTo(BasePath(InfoPath)).size(), 2);
}

TEST_F(UpdateServiceTest, BadAnswersAreRefusedWithTheReason)
{
  const QByteArray good = InfoText("2026.3", FilesUrl(), Sha256Hex(Package()));
  QByteArray tampered = TestSignedUpdateInfo(good);
  // Changed after signing, so the signature no longer matches.
  tampered.replace("2026.3", "2027.3");
  const struct
  {
    const char *Name;
    QByteArray Answer;
    const char *Reason;
  } cases[] = {
      {"tampered", tampered,
       "The update information is not signed with the program's key (the signature does not match "
       "the text): http://127.0.0.1:"},
      {"unsigned", good,
       "The update information is not signed with the program's key (no [Signature] section)"},
      {"an HTML page", "<html>Service unavailable</html>", "not signed with the program's key"},
      {"plain http for the files",
       TestSignedUpdateInfo(
           InfoText("2026.3", "http://updates.quillet.example/files/", Sha256Hex(Package()))),
       "names a refused updateURL: address refused: http://updates.quillet.example/files/"},
      {"no digest", TestSignedUpdateInfo(InfoText("2026.3", FilesUrl(), "abc")),
       "The update information gives no SHA-256 of update_quillet.zip"},
      {"no updateURL", TestSignedUpdateInfo(InfoText("2026.3", "", Sha256Hex(Package()))),
       "The update information names no updateURL"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    // Spaces become dashes, e.g. "no updateURL" is served under "/bad-no-updateURL".
    const QByteArray folder = QByteArray("/bad-") + QByteArray(c.Name).replace(' ', '-');
    Server.Serve(folder + InfoPath, c.Answer);
    TGvkUpdateService service(QUrl(Server.Url(QString::fromUtf8(folder + "/"))), UpdatePublicKey());
    TGvkHTTP http;
    const TUpdateCheck check = service.Check(http, QStringLiteral("2026.1"));
    EXPECT_EQ(check.State, TUpdateState::BadAnswer);
    EXPECT_TRUE(check.Reason.contains(QString::fromLatin1(c.Reason))) << check.Reason.toStdString();
    EXPECT_TRUE(check.PackageUrl.isEmpty());
  }
}

TEST_F(UpdateServiceTest, NoAnswerNamesTheAddress)
{
  const struct
  {
    QUrl Base;
    const char *Reason;
  } cases[] = {
      {QUrl(QStringLiteral("http://updates.quillet.example/")),
       "address refused: http://updates.quillet.example/update/applicationInfo.jsp?app=quillet"},
      {QUrl(QStringLiteral("ftp://127.0.0.1/")),
       "address refused: ftp://127.0.0.1/update/applicationInfo.jsp"},
      {QUrl(Server.Url(QStringLiteral("/nothing-here/"))),
       "The server answered 404 Not Found (http://127.0.0.1:"},
  };
  for (const auto &c : cases) {
    TGvkUpdateService service(c.Base, UpdatePublicKey());
    TGvkHTTP http;
    const TUpdateCheck check = service.Check(http, QStringLiteral("2026.1"));
    EXPECT_EQ(check.State, TUpdateState::NoAnswer);
    EXPECT_TRUE(check.Reason.contains(QString::fromLatin1(c.Reason))) << check.Reason.toStdString();
  }
}

TEST_F(UpdateServiceTest, PackageDownloadedIntoThePrivateCacheFolder)
{
  ServeInfo(TestSignedUpdateInfo(InfoText("2026.3", FilesUrl(), Sha256Hex(Package()))));
  // The package is served under the files address that the signed information names.
  ServePackage(Package());
  TGvkUpdateService service(Base(), UpdatePublicKey());
  TGvkHTTP http;
  const TUpdateCheck check = service.Check(http, QStringLiteral("2026.1"));
  ASSERT_EQ(check.State, TUpdateState::UpdateAvailable) << check.Reason.toStdString();
  QString path, reason;
  ASSERT_TRUE(service.DownloadPackage(http, check, &path, &reason)) << reason.toStdString();
  // The fixture sets QUILLET_HOME to Home, so the cache folder is its "updates" subfolder.
  EXPECT_EQ(path, Home.filePath(QStringLiteral("updates/update_quillet.zip")));
  QFile package(path);
  ASSERT_TRUE(package.open(QIODevice::ReadOnly));
  EXPECT_EQ(package.readAll(), Package());
  // The mask keeps the owner, group and other bits of Qt's permissions; only read, write and
  // execute for the owner may remain set.
  EXPECT_EQ(QFileInfo(Home.filePath(QStringLiteral("updates"))).permissions() & 0x7077,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

TEST_F(UpdateServiceTest, APackageWithAnotherDigestIsDeleted)
{
  ServeInfo(TestSignedUpdateInfo(InfoText("2026.3", FilesUrl(), Sha256Hex(Package()))));
  // Extra bytes after the package change its SHA-256 away from the signed one.
  ServePackage(Package() + "with something slipped in");
  TGvkUpdateService service(Base(), UpdatePublicKey());
  TGvkHTTP http;
  const TUpdateCheck check = service.Check(http, QStringLiteral("2026.1"));
  ASSERT_EQ(check.State, TUpdateState::UpdateAvailable) << check.Reason.toStdString();
  QString path, reason;
  EXPECT_FALSE(service.DownloadPackage(http, check, &path, &reason));
  EXPECT_TRUE(path.isEmpty());
  const QString target = Home.filePath(QStringLiteral("updates/update_quillet.zip"));
  EXPECT_EQ(reason,
            QStringLiteral("%1 does not have the SHA-256 of the signed update information; it was "
                           "deleted (%2)")
                .arg(target, check.PackageUrl.toDisplayString()));
  EXPECT_FALSE(QFileInfo::exists(target));
  // No file, hidden ones included, is left in the cache folder after the refused download.
  EXPECT_TRUE(QDir(Home.filePath(QStringLiteral("updates"))).isEmpty(QDir::Files | QDir::Hidden));
}

TEST_F(UpdateServiceTest, NothingIsDownloadedWithoutAVerifiedUpdate)
{
  ServePackage(Package());
  TGvkUpdateService service(Base(), UpdatePublicKey());
  TGvkHTTP http;
  // The check is made by hand: it has a package address but no SHA-256 from verified information.
  TUpdateCheck made; // as if checked, without a digest from signed information
  made.State = TUpdateState::UpdateAvailable;
  made.PackageUrl = QUrl(QString::fromUtf8(FilesUrl() + "update_quillet.zip"));
  QString path, reason;
  EXPECT_FALSE(service.DownloadPackage(http, made, &path, &reason));
  EXPECT_EQ(reason, QStringLiteral("There is no verified update to download"));
  // The refusal comes before any request; neither the information nor the package was fetched.
  EXPECT_TRUE(Server.Requests().isEmpty());
}

TEST(UpdateCacheFolderTest, InTheUsersCacheFolderWithoutQuilletHome)
{
  QTemporaryDir cache;
  // QUILLET_HOME is cleared, so the folder comes from the user's cache folder instead.
  TScopedEnvironment noHome("QUILLET_HOME", QString());
  TScopedEnvironment xdg("XDG_CACHE_HOME", cache.path());
  const QString folder = UpdateCacheFolder();
  // XDG_CACHE_HOME points at the temporary folder, giving "quillet/updates" below it.
  EXPECT_EQ(folder, cache.filePath(QStringLiteral("quillet/updates")));
  EXPECT_TRUE(QFileInfo(folder).isDir());
  // The folder is made by UpdateCacheFolder itself, with access for its owner only.
  EXPECT_EQ(QFileInfo(folder).permissions() & 0x7077,
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
