// The program's update check and error report against a real HTTP server on 127.0.0.1, with
// update information signed by the test key and the status dialog as the user sees it.
#include "app/online/gvkErrorSend.h"
#include "app/online/updateCommands.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "foundation/gvkVersion.h"
#include "foundation/widgets/gvkDialogs.h"
#include "platform/gvkErrorFile.h"
#include "platform/gvkUpdate.h"
#include "reports/gvkStatus.h"
#include "tests/httpTestServer.h"
#include "tests/updateTestSigning.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimer>
#include <gtest/gtest.h>

#include <algorithm>

namespace {

// The paths the test server answers. The update code asks for InfoPath under the base URL written
// in SetUp; PackagePath and ErrorPath match the updateURL plus the file name, and the errorURL,
// that ServeInfo puts in the served information.
const QByteArray InfoPath = "/update/applicationInfo.jsp";
const QByteArray PackagePath = "/files/update_quillet.zip";
const QByteArray ErrorPath = "/error";

// Message by number from the 'G' group of the loaded language, so expected texts follow whichever
// language is active.
QString G(int number)
{
  return GetLanguage().GetText('G', number);
}

QByteArray Package()
{
  // About 400000 bytes of body, so ServeSlowPackage with 64 KiB chunks sends it in 7 chunks and
  // the progress line can be read more than once.
  return QByteArray("PK\x03\x04 the update package ") + QByteArray(400000, 'u');
}

// The version after this one, or this one.
QByteArray NextVersion(int step)
{
  // A version is handled as one integer, major times 1000 plus minor: own 5012 with step 1 gives
  // 5013, written "5.13"; step -1 gives an older version. The minor part is not zero-padded, so
  // 5005 is written "5.5".
  const int own = VersionNumber(VersionFromFileVersion(ProgramFileVersion()));
  const int next = own + step;
  return QByteArray::number(next / 1000) + '.' + QByteArray::number(next % 1000);
}

// The status dialog while a job runs; null when none is shown.
TGvkStatusDlg *ShownStatusDialog()
{
  // Walks all top-level widgets and returns the first status dialog that is visible; a hidden one
  // left over from an earlier job is skipped.
  for (QWidget *widget : QApplication::topLevelWidgets())
    if (auto *status = qobject_cast<TGvkStatusDlg *>(widget); status && status->isVisible())
      return status;
  return nullptr;
}

class OnlineServices : public ::testing::Test
{
protected:
  void SetUp() override
  {
    // Points the update base URL at this fixture's server and empties the update cache, so no
    // package from an earlier test can be taken for a new download.
    TGvkDialogScript::Clear();
    WriteSetting(SettingsFile(), Settings::Update::BaseUrl, Server.Url(QStringLiteral("/")));
    QDir(UpdateCacheFolder()).removeRecursively();
  }
  void TearDown() override
  {
    // Removes the setting and any error file, then requires every scripted answer to have been
    // used: an answer left over means a dialog the test expected never appeared.
    SettingsFile().EraseSection(Settings::Update::BaseUrl.Section);
    QFile::remove(ErrorFilePath());
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
    TGvkDialogScript::Clear();
  }

  void ServeInfo(const QByteArray &newest, const QByteArray &packageDigest, bool signedWell = true)
  {
    // The information text names the newest version, where packages and error reports go, and the
    // package's digest in hex; TestSignedUpdateInfo then signs the whole text with the test key.
    const QByteArray text = "[General]\nquillet=" + newest + "\nupdateURL=" +
                            Server.Url(QStringLiteral("/files/")).toUtf8() + "\nerrorURL=" +
                            Server.Url(QStringLiteral("/error")).toUtf8() +
                            "\n[Files]\nupdate_quillet.zip=" + packageDigest.toHex() + "\n";
    QByteArray answer = TestSignedUpdateInfo(text);
    if (!signedWell)
      answer.replace("quillet=", "quillet= "); // one byte more than was signed
    Server.Serve(InfoPath, answer);
  }
  // The package in chunks with pauses, so that the download is seen and can be stopped.
  void ServeSlowPackage(const QByteArray &package, int chunkSize, int pauseMs)
  {
    TTestRoute route;
    route.Body = package;
    route.Delivery = TTestDelivery::Slow;
    route.ChunkSize = chunkSize;
    route.PauseMs = pauseMs;
    Server.Route(PackagePath, route);
  }
  // Where the update code keeps a downloaded package; the tests expect the file there after a
  // prepared update and absent after every failure.
  QString CachedPackage() const { return QDir(UpdateCacheFolder()).filePath(PackageFileName()); }

  THttpTestServer Server;
};

TEST_F(OnlineServices, TheUpdateCheckTellsEachOutcome)
{
  struct TCase
  {
    const char *Name;
    int Step;
    bool SignedWell;
    QString Message;
  };
  const TCase cases[] = {
      {"same version", 0, true, G(129)},
      {"older version", -1, true, G(129)},
      {"bad signature", 1, false, QString()},
  };
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Name);
    THttpTestServer server; // a new address: the information is fetched once per address
    WriteSetting(SettingsFile(), Settings::Update::BaseUrl, server.Url(QStringLiteral("/")));
    // Unlike ServeInfo, this information has no file list and no error URL; none of these cases
    // gets as far as a download.
    const QByteArray text = "[General]\nquillet=" + NextVersion(test.Step) + "\nupdateURL=" +
                            server.Url(QStringLiteral("/files/")).toUtf8() + "\n";
    QByteArray answer = TestSignedUpdateInfo(text);
    if (!test.SignedWell)
      answer.replace("[General]", "[General] ");
    server.Serve(InfoPath, answer);
    TGvkDialogScript::Clear();
    // RunUpdateCheck returns true only when an update was prepared, so each of these cases must
    // end with false.
    EXPECT_FALSE(RunUpdateCheck(nullptr));
    const QStringList shown = TGvkDialogScript::Shown();
    ASSERT_FALSE(shown.isEmpty());
    if (test.SignedWell) {
      EXPECT_EQ(shown.last(), test.Message);
    } else {
      // A signature failure is shown as the language's error text 113 formatted with an empty
      // argument, followed by detail that must mention signing.
      EXPECT_TRUE(shown.last().startsWith(FormatLanguageText(GetLanguage().GetText('E', 113), {QString()})))
          << shown.last().toStdString();
      EXPECT_TRUE(shown.last().contains(QLatin1String("sign"))) << shown.last().toStdString();
    }
    // A failed check carries the warning icon, an answer the information icon.
    EXPECT_EQ(TGvkDialogScript::ShownAsWarnings().contains(shown.last()), !test.SignedWell);
    // No outcome of the check may leave a prepared update behind.
    EXPECT_FALSE(PreparedUpdate().has_value());
  }
}

TEST_F(OnlineServices, AnAcceptedUpdateIsDownloadedCheckedAndPrepared)
{
  const QByteArray package = Package();
  // The signed digest is the SHA-256 of the very bytes served, so the downloaded package passes
  // the check.
  ServeInfo(NextVersion(1), QCryptographicHash::hash(package, QCryptographicHash::Sha256));
  ServeSlowPackage(package, 65536, 10);
  TGvkDialogScript::AnswerYes(); // the terms and the download
  QStringList progress;
  // The status dialog's second line shows the bytes received while the download runs.
  QTimer watch;
  // Fires every 5 ms while RunUpdateCheck is running, which can only happen because the check
  // processes events while it waits; each tick records the second info line of the visible status
  // dialog.
  QObject::connect(&watch, &QTimer::timeout, [&progress] {
    if (const TGvkStatusDlg *status = ShownStatusDialog())
      progress.append(status->GetInfo(1));
  });
  watch.start(5);
  EXPECT_TRUE(RunUpdateCheck(nullptr));
  watch.stop();
  EXPECT_EQ(TGvkDialogScript::Shown().last(), G(131));
  ASSERT_TRUE(PreparedUpdate().has_value());
  EXPECT_EQ(PreparedUpdate()->Package, CachedPackage());
  QFile cached(CachedPackage());
  ASSERT_TRUE(cached.open(QIODevice::ReadOnly));
  EXPECT_EQ(cached.readAll(), package);
  // "n of m bytes received" with the package's size, n growing.
  const QRegularExpression received(QRegularExpression::escape(G(122)).replace(QStringLiteral("\\%d"), QStringLiteral("(\\d+)")));
  QList<qint64> counts;
  for (const QString &line : progress)
    if (const QRegularExpressionMatch match = received.match(line);
        match.hasMatch() && match.captured(2).toLongLong() == package.size())
      counts.append(match.captured(1).toLongLong());
  // At least two readings show the count moving; is_sorted then requires that it never goes down
  // between readings.
  EXPECT_GE(counts.size(), 2) << progress.join(QLatin1Char('|')).toStdString();
  EXPECT_TRUE(std::is_sorted(counts.begin(), counts.end()));
  // The information was fetched once in this run, the package once.
  EXPECT_EQ(Server.RequestsTo(InfoPath).size(), 1);
  EXPECT_EQ(Server.RequestsTo(PackagePath).size(), 1);
}

TEST_F(OnlineServices, APackageThatIsNotTheSignedOneIsDeletedAndNothingPrepared)
{
  // The signed digest is that of other bytes, so the package downloads in full and then fails the
  // digest check.
  ServeInfo(NextVersion(1), QCryptographicHash::hash("another package", QCryptographicHash::Sha256));
  Server.Serve(PackagePath, Package());
  TGvkDialogScript::AnswerYes();
  EXPECT_FALSE(RunUpdateCheck(nullptr));
  const QString message = TGvkDialogScript::Shown().last();
  // The message must begin with text 140 followed by the package's file name in parentheses.
  EXPECT_TRUE(message.startsWith(G(140) + QStringLiteral(" (update_quillet.zip)"))) << message.toStdString();
  EXPECT_FALSE(QFile::exists(CachedPackage()));
  // Hidden files are listed as well, so a partial or temporary download file left in the cache
  // would also fail this check.
  EXPECT_TRUE(QDir(UpdateCacheFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(OnlineServices, AnAbortedDownloadShowsNothingAndLeavesNoPackage)
{
  // About 4.4 MB sent in 16 KiB chunks with 20 ms pauses is roughly 269 chunks, over five seconds,
  // which leaves time for the click to land during the download.
  const QByteArray package = Package() + QByteArray(4000000, 'v');
  ServeInfo(NextVersion(1), QCryptographicHash::hash(package, QCryptographicHash::Sha256));
  ServeSlowPackage(package, 16384, 20);
  TGvkDialogScript::AnswerYes(); // the terms
  TGvkDialogScript::AnswerYes(); // "really abort?"
  // The abort button, once the download has begun.
  QTimer clicker;
  QObject::connect(&clicker, &QTimer::timeout, [&clicker] {
    TGvkStatusDlg *status = ShownStatusDialog();
    // Waits until the first info line begins with "Download", so the click happens during the
    // package download and not while the information is fetched; the timer stops itself before
    // clicking, so it clicks only once.
    if (status && status->GetInfo(0).startsWith(QLatin1String("Download"))) {
      clicker.stop();
      status->AbortButton()->click();
    }
  });
  clicker.start(50);
  EXPECT_FALSE(RunUpdateCheck(nullptr));
  // The stopped timer shows the abort click was actually made before the check returned.
  EXPECT_FALSE(clicker.isActive());
  EXPECT_EQ(TGvkDialogScript::Shown().last(), G(68)); // the abort question, and no message after it
  EXPECT_FALSE(QFile::exists(CachedPackage()));
  EXPECT_TRUE(QDir(UpdateCacheFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(OnlineServices, TheErrorReportIsSentAsShownAndDeletedOnlyAfterASuccessfulSend)
{
  const QByteArray report = "--- 2026-12-13 10:00:00 UTC\nCrash: SIGSEGV (invalid memory access)\n";
  struct TCase
  {
    const char *Name;
    int Status;
    QByteArray Answer;
    bool Sent;
  };
  // The server's body is what the form shows after a successful send, unchanged.
  const QByteArray thanks = "Thank you: report 42 received.";
  // A 2xx answer without a body does not say the report arrived: it is kept.
  for (const TCase &test : {TCase{"accepted", 200, thanks, true},
                            TCase{"server error", 500, thanks, false},
                            TCase{"empty answer", 204, QByteArray(), false}}) {
    SCOPED_TRACE(test.Name);
    {
      // Each case starts from a file that holds only the first report; the inner braces close the
      // file before the service reads it.
      QFile file(ErrorFilePath());
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(report);
    }
    // The digest is never used: with the same version the information serves only for its error
    // URL.
    ServeInfo(NextVersion(0), QByteArray(32, 'x'));
    Server.Serve(ErrorPath, test.Answer, test.Status);
    TGvkDialogScript::Clear();
    const QByteArray later = "--- 2026-12-13 10:05:00 UTC\nCrash: SIGABRT (aborted)\n";
    // The form checks that it shows the file as it was, then appends a second report before Send,
    // so that afterwards the file shows whether the send removed only what was sent.
    TGvkDialogScript::AnswerForm([&report, &later](TGvkForm &form) {
      auto &send = dynamic_cast<TGvkFErrorSend &>(form);
      EXPECT_EQ(send.ReportView()->toPlainText().toUtf8(), report);
      // Another copy of the program crashes while the form is open: its report is not sent.
      QFile file(ErrorFilePath());
      EXPECT_TRUE(file.open(QIODevice::Append));
      file.write(later);
      file.close();
      send.EmailEdit()->setText(QStringLiteral("secretary@club.example"));
      send.RemarksMemo()->setPlainText(QStringLiteral("Saving the entries.\n\nIt closed."));
      send.SendButton()->click();
      // Returns the form's own result after Send, so what the send sets is what OfferErrorReport
      // receives.
      return send.result();
    });
    OfferErrorReport(nullptr);
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
    const QString shown = TGvkDialogScript::Shown().last();
    if (test.Sent) {
      EXPECT_EQ(shown, QStringLiteral("Thank you: report 42 received."));
      // What was sent is gone; the report written meanwhile stays for the next start.
      QFile file(ErrorFilePath());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), later);
    } else {
      EXPECT_TRUE(shown.startsWith(G(135))) << shown.toStdString();
      EXPECT_TRUE(shown.contains(test.Status == 500 ? QStringLiteral("500")
                                                    : QStringLiteral("no answer")))
          << shown.toStdString();
      QFile file(ErrorFilePath());
      ASSERT_TRUE(file.open(QIODevice::ReadOnly));
      EXPECT_EQ(file.readAll(), report + later) << "nothing of the file was removed";
    }
  }
  // Every post carried the fields and the file exactly.
  const QList<TTestRequest> posts = Server.RequestsTo(ErrorPath);
  // Three cases give three posts: the failing cases reached the server too.
  ASSERT_EQ(posts.size(), 3);
  for (const TTestRequest &post : posts) {
    EXPECT_EQ(post.Method, "POST");
    EXPECT_TRUE(post.Header("Content-Type").startsWith("multipart/form-data; boundary="));
    const QByteArray &body = post.Body;
    // Finds the part whose headers name the field and returns the bytes from the blank line after
    // those headers up to the next CRLF boundary; a field that is not there gives an empty array.
    const auto field = [&body](const QByteArray &name) {
      const QByteArray head = "name=\"" + name + "\"";
      const qsizetype at = body.indexOf(head);
      const qsizetype start = body.indexOf("\r\n\r\n", at) + 4;
      return at < 0 ? QByteArray() : body.mid(start, body.indexOf("\r\n--", start) - start);
    };
    EXPECT_EQ(field("appl"), ("Quillet " + VersionFromFileVersion(ProgramFileVersion())).toUtf8());
    EXPECT_EQ(field("email"), "secretary@club.example");
    // The remarks arrive with CRLF line ends and the blank line gone: the two newlines became one
    // CRLF.
    EXPECT_EQ(field("remarks"), "Saving the entries.\r\nIt closed.");
    // The file part equals the first report only, without the report appended while the form was
    // open.
    EXPECT_EQ(field("errFile"), report);
    EXPECT_TRUE(body.contains("Content-Type: application/octet-stream"));
  }
}

TEST_F(OnlineServices, AnErrorReportWithoutAServiceIsKept)
{
  {
    QFile file(ErrorFilePath());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("report");
  }
  // A loopback port with nothing listening on it makes the send fail without any server.
  WriteSetting(SettingsFile(), Settings::Update::BaseUrl,
               QStringLiteral("http://127.0.0.1:%1/").arg(UnusedLoopbackPort()));
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    dynamic_cast<TGvkFErrorSend &>(form).SendButton()->click();
    return form.result();
  });
  OfferErrorReport(nullptr);
  EXPECT_TRUE(TGvkDialogScript::Shown().last().startsWith(G(135)));
  // The failed send leaves the error file in place.
  EXPECT_TRUE(QFile::exists(ErrorFilePath()));
}

} // namespace
