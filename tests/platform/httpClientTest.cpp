// The HTTP client against a real server on 127.0.0.1.
#include "foundation/gvkLanguage.h"
#include "platform/gvkHTTP.h"
#include "tests/httpTestServer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// What a transfer reported, in order.
class TRecordedProgress : public TGvkTransferProgress
{
public:
  // Each TransferStarted and TransferEnded call appends one entry here, so the order of starts and
  // ends can be compared as a whole list.
  QStringList Events;     // "started <work>", "ended sending", "ended receiving"
  QList<qint64> Received; // done of each receiving report
  qint64 LastExpected = 0;
  qint64 SentTotal = 0;
  // -1 means never stop. When set, the first receiving report whose done reaches this value makes
  // TransferProgress return false, which the Abort case expects to end the download as stopped.
  qint64 StopAtReceived = -1; // stop once this much arrived

  void TransferStarted(const QString &work, qint64) override
  {
    Events << QStringLiteral("started ") + work;
  }
  // Sending reports keep only the latest total, compared later with the request body size, and
  // always go on. Every receiving report is kept, so the tests can check the order and the last
  // value.
  bool TransferProgress(bool sending, qint64 done, qint64 expected) override
  {
    if (sending) {
      SentTotal = done;
      return true;
    }
    Received << done;
    LastExpected = expected;
    return StopAtReceived < 0 || done < StopAtReceived;
  }
  void TransferEnded(bool sending) override
  {
    Events << (sending ? QStringLiteral("ended sending") : QStringLiteral("ended receiving"));
  }
};

// Fills each byte from its position, so a shifted or reordered byte breaks a comparison. For
// example, byte 1 is 7, and byte 251 is (1757 + 1) & 0xff = 222.
QByteArray Pattern(int size)
{
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i)
    bytes[i] = char((i * 7 + i / 251) & 0xff);
  return bytes;
}

// Returns the marker "<missing>" when the file cannot be opened, so a missing file shows up in a
// failed comparison instead of looking like empty content.
QByteArray ReadFile(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// ASSERT_TRUE in a void helper only returns from this helper. The calling test goes on, and its
// later checks fail instead.
void WriteFile(const QString &fileName, const QByteArray &content)
{
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// One decoded body part. FileName and ContentType stay empty when the part's headers don't give
// them.
struct TPart
{
  QByteArray Name;
  QByteArray FileName;
  QByteArray ContentType;
  QByteArray Content;
};

// The parts of a multipart/form-data body, in order.
QList<TPart> Parts(const TTestRequest &request)
{
  const QByteArray type = request.Header("Content-Type");
  // The boundary is everything after "boundary=" (9 characters), with "--" in front, as it appears
  // in the body.
  const QByteArray boundary = "--" + type.mid(type.indexOf("boundary=") + 9);
  QList<TPart> parts;
  // Each part starts after its boundary and CR LF, and ends before the CR LF of the next boundary.
  // For example, in "--B\r\nH\r\n\r\nX\r\n--B--", start is 0+3+2=5, next is 11, and the part is
  // "H\r\n\r\nX". The closing "--B--" has nothing after it, so the next search fails and the loop
  // ends.
  qsizetype at = request.Body.indexOf(boundary);
  while (at >= 0) {
    const qsizetype start = at + boundary.size() + 2; // after "\r\n"
    const qsizetype next = request.Body.indexOf("\r\n" + boundary, start);
    if (next < 0)
      break;
    const QByteArray part = request.Body.mid(start, next - start);
    // Everything after the blank line is taken raw as content. CR LF, NUL and non-ASCII bytes
    // inside a file therefore reach the comparison unchanged.
    const qsizetype headEnd = part.indexOf("\r\n\r\n");
    TPart parsed;
    parsed.Content = part.mid(headEnd + 4);
    // Splitting on '\n' and trimming removes the '\r' that ends each header line.
    for (const QByteArray &line : part.left(headEnd).split('\n')) {
      const QByteArray header = line.trimmed();
      if (header.startsWith("Content-Type:"))
        parsed.ContentType = header.mid(13).trimmed();
      // Returns the text between key=" and the next quote, or an empty array when the key is
      // absent.
      const auto quoted = [&](const QByteArray &key) {
        const qsizetype from = header.indexOf(key + "=\"");
        if (from < 0)
          return QByteArray();
        const QByteArray rest = header.mid(from + key.size() + 2);
        return rest.left(rest.indexOf('"'));
      };
      if (header.startsWith("Content-Disposition:")) {
        // The leading space keeps " name" from matching the "name=\"" inside "filename=\"".
        parsed.Name = quoted(" name");
        parsed.FileName = quoted("filename");
      }
    }
    parts << parsed;
    // Skips the CR LF, so the next search starts at the boundary itself.
    at = next + 2;
  }
  return parts;
}

// Each test gets a new server and temporary folder. FolderContent includes hidden files, so a
// hidden temporary download left beside the target would be seen.
class HttpClientTest : public ::testing::Test
{
protected:
  THttpTestServer Server;
  QTemporaryDir Dir;
  QString Path(const QString &name) const { return Dir.filePath(name); }
  QStringList FolderContent() const
  {
    return QDir(Dir.path()).entryList(QDir::Files | QDir::Hidden);
  }
};

} // namespace

TEST(TransferAddressTest, HttpsAnywhereHttpOnlyOnThisComputer)
{
  const struct
  {
    const char *Url;
    bool Allowed;
  } cases[] = {
      {"https://updates.quillet.example/update/", true},
      {"HTTPS://Example.org:8443/x?y=1", true},
      {"http://127.0.0.1:8080/", true},
      {"http://127.45.6.7/", true},
      {"http://[::1]:9/", true},
      {"http://localhost/", true},
      {"http://LOCALHOST:80/", true},
      {"http://updates.quillet.example/", false},
      {"http://10.0.0.1/", false},
      {"http://127.0.0.1.attacker.example/", false},
      {"http://[::ffff:7f00:1]/", false},
      {"ftp://127.0.0.1/file", false},
      {"file:///etc/passwd", false},
      {"https:///no-host", false},
      {"", false},
  };
  for (const auto &c : cases) {
    QString reason;
    // The reason is filled and checked only for refused addresses, and it must begin with "address
    // refused: ".
    EXPECT_EQ(IsAllowedTransferUrl(QUrl(QString::fromLatin1(c.Url)), &reason), c.Allowed) << c.Url;
    if (!c.Allowed) {
      EXPECT_TRUE(reason.startsWith(QStringLiteral("address refused: "))) << reason.toStdString();
    }
  }
}

// A Post with no fields set goes out as a GET, with the query passed through.
TEST_F(HttpClientTest, GetIntoTheResponse)
{
  Server.Serve("/answer", "the server's answer");
  TGvkHTTP http;
  ASSERT_TRUE(http.Post(Server.Url(QStringLiteral("/answer?a=1"))))
      << http.ErrorText().toStdString();
  EXPECT_EQ(http.Response(), "the server's answer");
  EXPECT_EQ(http.Status(), 200);
  EXPECT_TRUE(http.ErrorText().isEmpty());
  ASSERT_EQ(Server.Requests().size(), 1);
  EXPECT_EQ(Server.Requests().first().Method, "GET");
  EXPECT_EQ(Server.Requests().first().Query, "a=1");
}

// 300 KiB sent in 16 KiB chunks with 15 ms pauses is about 19 chunks, enough for at least three
// reports between 0 and the full size.
TEST_F(HttpClientTest, DownloadWithProgress)
{
  const QByteArray content = Pattern(300 * 1024);
  TTestRoute route;
  route.Body = content;
  route.Delivery = TTestDelivery::Slow;
  route.ChunkSize = 16 * 1024;
  route.PauseMs = 15;
  Server.Route("/files/update_quillet.zip", route);

  TRecordedProgress progress;
  TGvkHTTP http(&progress);
  const QString target = Path(QStringLiteral("update_quillet.zip"));
  ASSERT_TRUE(http.Download(Server.Url(QStringLiteral("/files/update_quillet.zip")), target))
      << http.ErrorText().toStdString();
  EXPECT_EQ(ReadFile(target), content);
  EXPECT_EQ(FolderContent(), QStringList{QStringLiteral("update_quillet.zip")});

  // A download sends nothing, so it gives only a start named after the target file and an end of
  // receiving.
  EXPECT_EQ(progress.Events, (QStringList{QStringLiteral("started Download update_quillet.zip"),
                                          QStringLiteral("ended receiving")}));
  // Several steps on the way, never backwards, ending with the whole file of known size.
  QList<qint64> between;
  // Reports at 0 and at the full size are left out, so only the steps on the way are counted.
  for (qint64 done : progress.Received)
    if (done > 0 && done < content.size())
      between << done;
  EXPECT_GE(between.size(), 3);
  EXPECT_TRUE(std::is_sorted(progress.Received.begin(), progress.Received.end()));
  EXPECT_EQ(progress.Received.last(), content.size());
  EXPECT_EQ(progress.LastExpected, content.size());
}

// Each failure runs in its own folder, once without and once with an earlier file of the target
// name. That file must survive unchanged, and with none nothing at all may be left.
TEST_F(HttpClientTest, FailedDownloadLeavesNothingUnderTheTargetName)
{
  const QByteArray content = Pattern(400 * 1024);
  enum class TFailure
  {
    Abort,
    CloseMidway,
    Stall,
    ServerError,
    Refused
  };
  const struct
  {
    TFailure Failure;
    bool Earlier; // a file of that name is there before
    const char *Error;
  } cases[] = {
      {TFailure::Abort, false, "The transfer was stopped"},
      {TFailure::Abort, true, "The transfer was stopped"},
      {TFailure::CloseMidway, false, "(http://127.0.0.1:"},
      {TFailure::CloseMidway, true, "(http://127.0.0.1:"},
      {TFailure::Stall, true, "nothing arrived for 1 second"},
      {TFailure::ServerError, true,
       "The server answered 500 Internal Server Error (http://127.0.0.1:"},
      {TFailure::Refused, false, "(http://127.0.0.1:"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Error);
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("package.zip"));
    if (c.Earlier)
      WriteFile(target, "the earlier package");
    TTestRoute route;
    route.Body = content;
    // Abort needs slow delivery so the progress callback can stop it part way through. ServerError
    // sends the whole body with status 500. Refused never reaches the server.
    route.Delivery = c.Failure == TFailure::Abort         ? TTestDelivery::Slow
                     : c.Failure == TFailure::CloseMidway ? TTestDelivery::CloseMidway
                     : c.Failure == TFailure::Stall       ? TTestDelivery::Stall
                                                          : TTestDelivery::Whole;
    route.Status = c.Failure == TFailure::ServerError ? 500 : 200;
    Server.Route("/package.zip", route);
    // An unused loopback port makes the connection itself fail.
    const QString url =
        c.Failure == TFailure::Refused
            ? QStringLiteral("http://127.0.0.1:%1/package.zip").arg(UnusedLoopbackPort())
            : Server.Url(QStringLiteral("/package.zip"));

    TRecordedProgress progress;
    // Stops after a third: 409600 / 3 = 136533 bytes, so the last report must be at least that and
    // below the full size.
    progress.StopAtReceived = c.Failure == TFailure::Abort ? content.size() / 3 : -1;
    TGvkHTTP http(&progress);
    // The second argument is the stall limit that the Stall case's message names as 1 second.
    http.SetTimeouts(5, 1);
    EXPECT_FALSE(http.Download(url, target));
    EXPECT_EQ(http.WasAborted(), c.Failure == TFailure::Abort);
    EXPECT_TRUE(http.ErrorText().contains(QString::fromLatin1(c.Error)))
        << http.ErrorText().toStdString();
    if (c.Failure == TFailure::Abort) {
      EXPECT_GE(progress.Received.last(), content.size() / 3);
      EXPECT_LT(progress.Received.last(), content.size());
    }
    // A failed download never reports the end of receiving, whatever the failure.
    EXPECT_FALSE(progress.Events.contains(QStringLiteral("ended receiving")));
    // The earlier file as it was, or none; and no temporary file left beside it.
    const QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden);
    if (c.Earlier) {
      EXPECT_EQ(left, QStringList{QStringLiteral("package.zip")});
      EXPECT_EQ(ReadFile(target), "the earlier package");
    } else {
      EXPECT_TRUE(left.isEmpty()) << left.join(' ').toStdString();
    }
  }
}

// Each failure's message must hold both the reason and the full address that was asked.
TEST_F(HttpClientTest, FailuresNameTheAddressAndTheReason)
{
  TTestRoute stall;
  stall.Delivery = TTestDelivery::Stall;
  stall.Body = "never sent";
  Server.Route("/stall", stall);
  Server.Serve("/broken", "stack trace", 500);
  TTestRoute closing;
  closing.Delivery = TTestDelivery::CloseMidway;
  closing.Body = Pattern(10000);
  Server.Route("/closing", closing);
  // One byte over the client's response limit.
  Server.Serve("/huge", QByteArray(TGvkHTTP::ResponseLimit + 1, 'x'));
  // An answer that keeps coming, only too slowly for the limit of the whole answer.
  TTestRoute trickle;
  // 400 bytes in 8-byte chunks is 50 chunks with 250 ms pauses, about 12.5 seconds. Data keeps
  // arriving, so only the 2-second whole-answer limit can end it.
  trickle.Delivery = TTestDelivery::Slow;
  trickle.Body = Pattern(400);
  trickle.ChunkSize = 8;
  trickle.PauseMs = 250;
  Server.Route("/trickle", trickle);
  const QString nowhere = QStringLiteral("http://127.0.0.1:%1/nowhere").arg(UnusedLoopbackPort());

  const struct
  {
    QString Url;
    const char *Error;
    // Only the trickle case raises the stall limit, to 30 seconds, so that the stall check cannot
    // fire before the whole-answer limit.
    int StallSeconds = 1;
  } cases[] = {
      {Server.Url(QStringLiteral("/stall")),
       "The server stopped answering: nothing arrived for 1 second"},
      {Server.Url(QStringLiteral("/broken")), "The server answered 500 Internal Server Error"},
      {Server.Url(QStringLiteral("/missing")), "The server answered 404 Not Found"},
      {Server.Url(QStringLiteral("/closing")), "transfer closed"},
      {Server.Url(QStringLiteral("/huge")), "The answer is larger than 16 MiB"},
      {Server.Url(QStringLiteral("/trickle")),
       "The server answered too slowly: the answer was not complete within 2 seconds", 30},
      {nowhere, "Couldn't connect to server"},
      {QStringLiteral("http://updates.quillet.example/x"),
       "address refused: http://updates.quillet.example/x is neither https: nor an address on this "
       "computer"},
      {QStringLiteral("gopher://127.0.0.1/"), "address refused: gopher://127.0.0.1/"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Url.toStdString());
    TRecordedProgress progress;
    TGvkHTTP http(&progress);
    http.SetTimeouts(5, c.StallSeconds, 2);
    EXPECT_FALSE(http.Post(c.Url));
    // A refused address is not even begun.
    EXPECT_EQ(progress.Events.isEmpty(),
              http.ErrorText().startsWith(QStringLiteral("address refused")));
    EXPECT_TRUE(http.Response().isEmpty());
    EXPECT_FALSE(http.WasAborted());
    EXPECT_TRUE(http.ErrorText().contains(QString::fromLatin1(c.Error)))
        << http.ErrorText().toStdString();
    EXPECT_TRUE(http.ErrorText().contains(c.Url)) << http.ErrorText().toStdString();
  }
  // Refused addresses were not asked.
  for (const TTestRequest &request : Server.Requests())
    EXPECT_NE(request.Path, "/x");
}

// Absolute and relative redirects to allowed addresses are followed. A redirect to a refused
// address fails, with the target named. A redirect loop stops with an error.
TEST_F(HttpClientTest, RedirectsFollowedOnlyUnderTheAddressRule)
{
  Server.Serve("/new", "moved here");
  Server.Redirect("/old", Server.Url(QStringLiteral("/new")));
  Server.Redirect("/relative", QStringLiteral("/new"), 301);
  Server.Redirect("/away", QStringLiteral("http://updates.quillet.example/new"));
  Server.Redirect("/loop", QStringLiteral("/loop"), 307);

  for (const char *path : {"/old", "/relative"}) {
    TGvkHTTP http;
    ASSERT_TRUE(http.Post(Server.Url(QString::fromLatin1(path)))) << http.ErrorText().toStdString();
    EXPECT_EQ(http.Response(), "moved here");
  }

  TGvkHTTP away;
  EXPECT_FALSE(away.Post(Server.Url(QStringLiteral("/away"))));
  EXPECT_TRUE(away.ErrorText().startsWith(
      QStringLiteral("address refused: http://updates.quillet.example/new")))
      << away.ErrorText().toStdString();
  EXPECT_TRUE(away.Response().isEmpty());

  TGvkHTTP loop;
  EXPECT_FALSE(loop.Post(Server.Url(QStringLiteral("/loop"))));
  EXPECT_TRUE(loop.ErrorText().startsWith(QStringLiteral("More than 5 redirects")))
      << loop.ErrorText().toStdString();
  // The first request plus RedirectLimit followed redirects all reach /loop.
  EXPECT_EQ(Server.RequestsTo("/loop").size(), TGvkHTTP::RedirectLimit + 1);

  // An upload that 301 or 302 would turn into a GET without its data is no success; after
  // 303 the server has the data and shows another page.
  Server.Redirect("/see-other", Server.Url(QStringLiteral("/new")), 303);
  // With a field set, /relative (301) and /old must fail with the moved-address message. Only
  // /see-other (303) counts as sent.
  for (const char *path : {"/relative", "/old", "/see-other"}) {
    SCOPED_TRACE(path);
    TGvkHTTP upload;
    upload.SetField(QStringLiteral("remarks"), QStringLiteral("crashed"));
    const bool sent = upload.Post(Server.Url(QString::fromLatin1(path)));
    EXPECT_EQ(sent, QByteArray(path) == "/see-other") << upload.ErrorText().toStdString();
    if (!sent) {
      EXPECT_TRUE(upload.ErrorText().startsWith(QStringLiteral("The server moved the address to ")))
          << upload.ErrorText().toStdString();
    }
  }
}

TEST_F(HttpClientTest, MultipartUploadArrivesFieldByField)
{
  Server.Serve("/error", "Thank you, report 17 received.");
  // Bytes that a careless encoder would mangle: NUL, CR LF, a boundary-like line, non-ASCII.
  static const char awkward[] = "quillet.err\r\n--boundary\r\n\0\x01\xff";
  // QByteArray(pointer, size) takes the length given and does not stop at the embedded NUL. The -
  // 1 drops only the literal's closing NUL.
  const QByteArray errorFile = QByteArray(awkward, sizeof awkward - 1) + Pattern(70000);
  const QString errorPath = Path(QStringLiteral("quillet.err"));
  WriteFile(errorPath, errorFile);
  const QString notesPath = Path(QStringLiteral("notes.txt"));
  WriteFile(notesPath, "plain notes");

  TRecordedProgress progress;
  TGvkHTTP http(&progress);
  // Parts go out in the order of the first SetField or SetFile for each name. Setting email again
  // replaces its value but keeps it second, as parts[1] shows.
  http.SetField(QStringLiteral("appl"), QStringLiteral("Quillet 2026.1"));
  http.SetField(QStringLiteral("email"), QStringLiteral("wrong@example.org"));
  http.SetField(QStringLiteral("remarks"), QStringLiteral("Crashed while printing.\r\nGrüße"));
  http.SetFile(QStringLiteral("errFile"), errorPath);
  http.SetContentType(QStringLiteral("errFile"), QStringLiteral("application/octet-stream"));
  // A file with no content type given is sent as application/octet-stream, as parts[4] checks.
  http.SetFile(QStringLiteral("notes"), notesPath); // no content type given
  http.SetField(QStringLiteral("email"),
                QStringLiteral("club@example.org")); // replaces, keeps place
  ASSERT_TRUE(http.Post(Server.Url(QStringLiteral("/error")))) << http.ErrorText().toStdString();
  EXPECT_EQ(http.Response(), "Thank you, report 17 received.");

  ASSERT_EQ(Server.Requests().size(), 1);
  const TTestRequest request = Server.Requests().first();
  EXPECT_EQ(request.Method, "POST");
  EXPECT_TRUE(request.Header("Content-Type").startsWith("multipart/form-data; boundary="));
  const QList<TPart> parts = Parts(request);
  ASSERT_EQ(parts.size(), 5);
  EXPECT_EQ(parts[0].Name, "appl");
  EXPECT_EQ(parts[0].Content, "Quillet 2026.1");
  EXPECT_EQ(parts[1].Name, "email");
  EXPECT_EQ(parts[1].Content, "club@example.org");
  EXPECT_EQ(parts[2].Name, "remarks");
  // Text fields are sent as UTF-8, with CR LF kept.
  EXPECT_EQ(parts[2].Content, QStringLiteral("Crashed while printing.\r\nGrüße").toUtf8());
  EXPECT_TRUE(parts[2].FileName.isEmpty());
  EXPECT_EQ(parts[3].Name, "errFile");
  EXPECT_EQ(parts[3].FileName, "quillet.err");
  EXPECT_EQ(parts[3].ContentType, "application/octet-stream");
  EXPECT_EQ(parts[3].Content, errorFile);
  EXPECT_EQ(parts[4].Name, "notes");
  EXPECT_EQ(parts[4].FileName, "notes.txt");
  EXPECT_EQ(parts[4].ContentType, "application/octet-stream");
  EXPECT_EQ(parts[4].Content, "plain notes");

  EXPECT_EQ(progress.Events,
            (QStringList{QStringLiteral("started ") + GetLanguage().GetText('G', 137),
                         QStringLiteral("ended sending"), QStringLiteral("ended receiving")}));
  // The last sending report equals the whole body as the server got it.
  EXPECT_EQ(progress.SentTotal, request.Body.size());

  // The fields went with that request: the next one is a plain GET.
  ASSERT_TRUE(http.Post(Server.Url(QStringLiteral("/error"))));
  EXPECT_EQ(Server.Requests().last().Method, "GET");
}

TEST_F(HttpClientTest, UploadOfAFileThatCannotBeReadSendsNothing)
{
  Server.Serve("/error", "ok");
  // Covers a missing file and a folder given as a file. Either way the Post must fail before any
  // request goes out.
  for (const QString &fileName : {Path(QStringLiteral("gone.err")), Dir.path()}) {
    TGvkHTTP http;
    http.SetField(QStringLiteral("appl"), QStringLiteral("Quillet"));
    http.SetFile(QStringLiteral("errFile"), fileName);
    EXPECT_FALSE(http.Post(Server.Url(QStringLiteral("/error"))));
    EXPECT_TRUE(
        http.ErrorText().startsWith(QStringLiteral("The file %1 cannot be sent: ").arg(fileName)))
        << http.ErrorText().toStdString();
    // The fields are gone all the same.
    ASSERT_TRUE(http.Post(Server.Url(QStringLiteral("/error"))));
  }
  // Only the follow-up GETs reached the server, so the failed uploads sent nothing.
  for (const TTestRequest &request : Server.Requests())
    EXPECT_EQ(request.Method, "GET");
}

// A target folder that does not exist fails before the server is asked, so no request is recorded.
TEST_F(HttpClientTest, DownloadIntoAFolderThatDoesNotExist)
{
  Server.Serve("/file", "content");
  TGvkHTTP http;
  const QString target = Path(QStringLiteral("no/such/folder/file"));
  EXPECT_FALSE(http.Download(Server.Url(QStringLiteral("/file")), target));
  EXPECT_TRUE(http.ErrorText().startsWith(
      QStringLiteral("The download cannot be written to %1: ").arg(target)))
      << http.ErrorText().toStdString();
  EXPECT_TRUE(Server.Requests().isEmpty());
}
