/*
 * Sends multipart POST requests and downloads files with libcurl, reaching only https: addresses
 * or http: addresses on this computer. Post and Download each call Reset, build a TTransfer that
 * says where the body goes, and hand it to Run. Run checks each address, follows redirects itself
 * one hop at a time and reports start and end to the progress object. PerformOnce configures the
 * shared curl handle for one request, lets TTransfer's callbacks collect status, body and
 * progress, and turns the outcome into a single error text. Fields set between calls are consumed
 * by the next Post.
 */
#include "platform/gvkHTTP.h"

#include "foundation/gvkFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkVersion.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <arpa/inet.h>
#include <curl/curl.h>

#include <mutex>

namespace {

// curl_global_init runs once per process, whichever TGvkHTTP is created first and on whichever
// thread.
void InitCurlOnce()
{
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

bool IsLoopbackHost(const QString &host)
{
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
    return true;
  const QByteArray bytes = host.toLatin1();
  in_addr v4{};
  if (inet_pton(AF_INET, bytes.constData(), &v4) == 1)
    return ntohl(v4.s_addr) >> 24 == 127;
  in6_addr v6{};
  if (inet_pton(AF_INET6, bytes.constData(), &v6) == 1)
    return IN6_IS_ADDR_LOOPBACK(&v6);
  return false;
}

// An address as messages name it: without a password.
QString Shown(const QUrl &url)
{
  return url.toDisplayString(QUrl::RemovePassword);
}

QString Seconds(int count)
{
  return count == 1 ? QStringLiteral("1 second") : QStringLiteral("%1 seconds").arg(count);
}

bool IsRedirect(int status)
{
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

} // namespace

bool IsAllowedTransferUrl(const QUrl &url, QString *reason)
{
  const auto refuse = [&](const QString &why) {
    if (reason)
      *reason = QStringLiteral("address refused: %1 %2").arg(Shown(url), why);
    return false;
  };
  if (!url.isValid() || url.host().isEmpty())
    return refuse(QStringLiteral("is not a complete web address"));
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("https"))
    return true;
  if (scheme == QLatin1String("http"))
    return IsLoopbackHost(url.host()) ||
           refuse(QStringLiteral("is neither https: nor an address on this computer"));
  return refuse(QStringLiteral("is not an https: address"));
}

// ---------------------------------------------------------------------------------------

struct TGvkHTTP::TCurlHandle
{
  // Ties the easy handle's lifetime to TGvkHTTP; one handle is reused for every request and every
  // hop, and it is reset before each.
  CURL *Handle = nullptr;
  TCurlHandle() : Handle(curl_easy_init()) {}
  ~TCurlHandle() { curl_easy_cleanup(Handle); }
  TCurlHandle(const TCurlHandle &) = delete;
  TCurlHandle &operator=(const TCurlHandle &) = delete;
};

// One Post or Download: where the answer goes, the form data, the status of the answer and
// the progress state. Its callbacks are curl's.
class TGvkHTTP::TTransfer
{
public:
  TTransfer(TGvkTransferProgress *progress, const QString &work) : Progress(progress), Work(work) {}
  ~TTransfer() { curl_mime_free(Mime); }
  TTransfer(const TTransfer &) = delete;
  TTransfer &operator=(const TTransfer &) = delete;

  TGvkTransferProgress *Progress; // may be none
  QString Work;
  curl_mime *Mime = nullptr; // owned; the form data of a POST
  bool Posting = false;      // the request carries Mime (a redirect may turn it into a GET)
  // Set once the whole upload has been reported, so TransferEnded(true) is announced only once,
  // even across redirects.
  bool SendEnded = false;
  QByteArray *Memory = nullptr; // the answer goes here ...
  QSaveFile *File = nullptr;    // ... or here
  QString SinkProblem;          // why the answer could not be kept
  // Status of the latest answer seen; OnBody keeps a body only while this is 2xx.
  int Status = 0;
  QString StatusText;

  static size_t OnBody(char *data, size_t size, size_t count, void *self)
  {
    auto *transfer = static_cast<TTransfer *>(self);
    const size_t bytes = size * count;
    // The body of a redirect or of an error page is not the answer.
    if (transfer->Status < 200 || transfer->Status >= 300)
      return bytes;
    // Returning 0 instead of bytes makes curl stop with a write error; PerformOnce then reports
    // SinkProblem ahead of any general curl error.
    return transfer->Keep(data, qint64(bytes)) ? bytes : 0;
  }

  static size_t OnHeader(char *data, size_t size, size_t count, void *self)
  {
    auto *transfer = static_cast<TTransfer *>(self);
    const size_t bytes = size * count;
    const QByteArray line = QByteArray(data, qsizetype(bytes)).trimmed();
    // A status line starts every answer (also an interim "100 Continue").
    if (line.startsWith("HTTP/")) {
      const QList<QByteArray> parts = line.split(' ');
      // Each status line overwrites the previous one, so after an interim 100 the final status
      // wins. For example, "HTTP/1.1 404 Not Found" gives Status 404 and StatusText "404 Not
      // Found", and "HTTP/2 200" gives 200 and "200".
      transfer->Status = parts.size() > 1 ? parts.at(1).toInt() : 0;
      transfer->StatusText = QString::fromLatin1(line.mid(line.indexOf(' ') + 1)).trimmed();
    }
    return bytes;
  }

  // A nonzero return makes curl abort with CURLE_ABORTED_BY_CALLBACK. While a POST is sending, the
  // send side is reported; once sent reaches a known sendTotal, TransferEnded(true) is called once
  // and later calls report receiving. Without a progress object nothing is shown and nothing can
  // stop the transfer.
  static int OnProgress(void *self, curl_off_t receiveTotal, curl_off_t received,
                        curl_off_t sendTotal, curl_off_t sent)
  {
    auto *transfer = static_cast<TTransfer *>(self);
    TGvkTransferProgress *progress = transfer->Progress;
    if (!progress)
      return 0;
    if (transfer->Posting && !transfer->SendEnded) {
      if (!progress->TransferProgress(true, sent, sendTotal))
        return 1;
      if (sendTotal > 0 && sent >= sendTotal) {
        transfer->SendEnded = true;
        progress->TransferEnded(true);
      }
      return 0;
    }
    return progress->TransferProgress(false, received, receiveTotal) ? 0 : 1;
  }

private:
  bool Keep(const char *data, qint64 size)
  {
    // Post sets only Memory and Download sets only File, so Memory is not null when File is.
    if (File) {
      if (File->write(data, size) == size)
        return true;
      SinkProblem = QStringLiteral("The download cannot be written to %1: %2")
                        .arg(File->fileName(), File->errorString());
      return false;
    }
    // The limit is checked before appending, so Memory never grows past ResponseLimit; the message
    // shifts the limit by 20 to show it in whole MiB.
    if (Memory->size() + size > ResponseLimit) {
      SinkProblem = QStringLiteral("The answer is larger than %1 MiB").arg(ResponseLimit >> 20);
      return false;
    }
    Memory->append(data, qsizetype(size));
    return true;
  }
};

// ---------------------------------------------------------------------------------------

TGvkHTTP::TGvkHTTP(TGvkTransferProgress *progress) : FProgress(progress)
{
  InitCurlOnce();
  FCurl = std::make_unique<TCurlHandle>();
}

TGvkHTTP::~TGvkHTTP() = default;

TGvkHTTP::TField &TGvkHTTP::FieldNamed(const QString &name)
{
  // Finds a field by name or appends an empty one. Fields keep the order in which they were first
  // set, and setting the same name again replaces its content in place.
  for (TField &field : FFields)
    if (field.Name == name)
      return field;
  FFields.append(TField{name, {}, {}, {}, {}, false});
  return FFields.last();
}

void TGvkHTTP::SetField(const QString &name, const QString &value)
{
  // SetField replaces the whole field, content type included, whereas SetFile and SetFileData keep
  // a content type set before them.
  FieldNamed(name) = TField{name, value, {}, {}, {}, false};
}

void TGvkHTTP::SetFile(const QString &name, const QString &fileName)
{
  TField &field = FieldNamed(name);
  field.Value.clear();
  field.FileName = fileName;
  field.Data.clear();
  field.HasData = false;
}

void TGvkHTTP::SetFileData(const QString &name, const QString &fileName, const QByteArray &data)
{
  TField &field = FieldNamed(name);
  field.Value.clear();
  field.FileName = fileName;
  field.Data = data;
  field.HasData = true;
}

void TGvkHTTP::SetContentType(const QString &name, const QString &type)
{
  // Creates the field when it does not exist yet, so this may be called before or after the
  // content is set.
  FieldNamed(name).ContentType = type;
}

void TGvkHTTP::SetTimeouts(int connectSeconds, int stallSeconds, int answerSeconds)
{
  FConnectSeconds = connectSeconds;
  FStallSeconds = stallSeconds;
  FAnswerSeconds = answerSeconds;
}

void TGvkHTTP::SetCertificateAuthority(const QString &pemFile)
{
  FCertificateAuthority = pemFile;
}

void TGvkHTTP::Fail(const QString &text)
{
  FErrorText = text;
}

bool TGvkHTTP::Post(const QString &url)
{
  Reset();
  TTransfer transfer(FProgress, GetLanguage().GetText(TextG::TransferringData));
  transfer.Memory = &FResponse;
  // The fields are taken out even when this Post fails, so the next Post starts from none. Without
  // fields no form is built and the request goes out as a GET.
  const QList<TField> fields = std::exchange(FFields, {});
  if (!fields.isEmpty()) {
    transfer.Mime = curl_mime_init(FCurl->Handle);
    transfer.Posting = true;
    for (const TField &field : fields) {
      curl_mimepart *part = curl_mime_addpart(transfer.Mime);
      curl_mime_name(part, field.Name.toUtf8().constData());
      if (field.HasData) {
        // curl copies the bytes: what is sent is what the caller held, whatever the disk holds.
        curl_mime_data(part, field.Data.constData(), size_t(field.Data.size()));
        curl_mime_filename(part, field.FileName.toUtf8().constData());
        curl_mime_type(part, field.ContentType.isEmpty() ? "application/octet-stream"
                                                         : field.ContentType.toUtf8().constData());
      } else if (!field.FileName.isEmpty()) {
        // Tried now, so that a missing file fails before anything is sent; curl reads it
        // while sending. What is no regular file (a pipe would block) is refused unopened.
        const QFileInfo info(field.FileName);
        QFile file(field.FileName);
        // This early failure never reaches Run, so the progress object hears neither start nor
        // end; TTransfer's destructor frees the form built so far.
        if (!info.isFile() || !file.open(QIODevice::ReadOnly)) {
          Fail(QStringLiteral("The file %1 cannot be sent: %2")
                   .arg(field.FileName, !info.exists()   ? QStringLiteral("no such file")
                                        : !info.isFile() ? QStringLiteral("it is no regular file")
                                                         : file.errorString()));
          return false;
        }
        curl_mime_filedata(part, QFile::encodeName(field.FileName).constData());
        curl_mime_filename(part, QFileInfo(field.FileName).fileName().toUtf8().constData());
        curl_mime_type(part, field.ContentType.isEmpty() ? "application/octet-stream"
                                                         : field.ContentType.toUtf8().constData());
      } else {
        // A plain text field is sent as its UTF-8 bytes, with a content type only when one was
        // set.
        const QByteArray value = field.Value.toUtf8();
        curl_mime_data(part, value.constData(), size_t(value.size()));
        if (!field.ContentType.isEmpty())
          curl_mime_type(part, field.ContentType.toUtf8().constData());
      }
    }
  }
  const bool ok = Run(url, transfer);
  // A failed Post leaves no partial answer in FResponse.
  if (!ok)
    FResponse.clear();
  return ok;
}

bool TGvkHTTP::Download(const QString &url, const QString &fileName)
{
  Reset();
  QString refusal;
  // Checked before the target is opened, so a refused address leaves no temporary file; Run checks
  // every hop again.
  if (!IsAllowedTransferUrl(QUrl(url, QUrl::StrictMode), &refusal)) {
    Fail(refusal);
    return false;
  }
  // Written beside the target and renamed over it only when complete; dropped otherwise.
  QSaveFile file(fileName);
  if (!file.open(QIODevice::WriteOnly)) {
    Fail(QStringLiteral("The download cannot be written to %1: %2")
             .arg(fileName, file.errorString()));
    return false;
  }
  TTransfer transfer(FProgress, QStringLiteral("Download ") + QFileInfo(fileName).fileName());
  transfer.File = &file;
  if (!Run(url, transfer)) {
    // Drops the temporary file and leaves any earlier file at fileName as it was.
    file.cancelWriting();
    return false;
  }
  if (const QString reason = CommitSaveFile(file); !reason.isEmpty()) {
    Fail(QStringLiteral("The download cannot be written to %1: %2").arg(fileName, reason));
    return false;
  }
  return true;
}

void TGvkHTTP::Reset()
{
  // Clears the outcome of the previous call; FStatus stays 0 when no answer arrives.
  FResponse.clear();
  FErrorText.clear();
  FAborted = false;
  FStatus = 0;
}

bool TGvkHTTP::Run(const QString &url, TTransfer &transfer)
{
  QUrl current(url, QUrl::StrictMode);
  // redirects counts the hops already followed. With a RedirectLimit of 5, the first request and
  // five redirects are made, and a sixth redirect answer fails with the limit message.
  for (int redirects = 0;; ++redirects) {
    QString refusal;
    if (!IsAllowedTransferUrl(current, &refusal)) {
      Fail(refusal);
      return false;
    }
    // A redirect never lowers the protection: from https: only to https:.
    if (redirects > 0 && current.scheme().toLower() != QUrl(url).scheme().toLower() &&
        QUrl(url).scheme().toLower() == QLatin1String("https")) {
      Fail(QStringLiteral("address refused: %1 was reached by a redirect from an https: address")
               .arg(Shown(current)));
      return false;
    }
    // Start is announced once for the whole chain, not once per hop.
    if (redirects == 0 && transfer.Progress)
      transfer.Progress->TransferStarted(transfer.Work, 0);
    QUrl next;
    if (!PerformOnce(current, transfer, &next))
      return false;
    if (next.isEmpty())
      break;
    if (redirects == RedirectLimit) {
      Fail(QStringLiteral("More than %1 redirects, the last to %2")
               .arg(RedirectLimit)
               .arg(Shown(next)));
      return false;
    }
    current = next;
  }
  if (transfer.Progress) {
    // If the send side never reached its total (an unknown size, or a 303 that turned the request
    // into a GET), its end is announced here, before the receive side ends.
    if (transfer.Posting && !transfer.SendEnded)
      transfer.Progress->TransferEnded(true);
    transfer.Progress->TransferEnded(false);
  }
  return true;
}

bool TGvkHTTP::PerformOnce(const QUrl &url, TTransfer &transfer, QUrl *redirect)
{
  CURL *curl = FCurl->Handle;
  // The reset drops every option of the previous hop, such as a form or a time-out, so each option
  // below is set again for this request.
  curl_easy_reset(curl);
  // curl fills this with a detailed message; it is used only when nonempty, and curl_easy_strerror
  // is used otherwise.
  char curlError[CURL_ERROR_SIZE] = {};
  const QByteArray address = url.toEncoded();
  const QByteArray agent =
      (ProgramProductName() + QLatin1Char('/') + VersionFromFileVersion(ProgramFileVersion()))
          .toUtf8();
  curl_easy_setopt(curl, CURLOPT_URL, address.constData());
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, curlError);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are followed here, one by one, so that each address passes the rule first.
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  // Keeps curl from relying on signals for its time-outs.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  // An abort or time-out during a name lookup that hangs returns at once, not when the lookup
  // gives up: the status dialog stays responsive.
  curl_easy_setopt(curl, CURLOPT_QUICK_EXIT, 1L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.constData());
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, long(FConnectSeconds));
  // A speed below 1 byte per second for FStallSeconds counts as a stall, meaning nothing arrived
  // for that long.
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
  curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, long(FStallSeconds));
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &TTransfer::OnBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &TTransfer::OnHeader);
  curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &TTransfer::OnProgress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
  // Memory is set only by Post, so its answer is capped at ResponseLimit and must be complete
  // within FAnswerSeconds. A download has only the larger DownloadLimit and the stall rule, so it
  // may take as long as data keeps arriving.
  if (transfer.Memory) {
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(ResponseLimit));
    // A short answer that trickles in is given up as a whole, too.
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, long(FAnswerSeconds));
  } else {
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, curl_off_t(DownloadLimit));
  }
  // This computer is never reached through a proxy.
  if (IsLoopbackHost(url.host()))
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
  const QByteArray authority = QFile::encodeName(FCertificateAuthority);
  if (!FCertificateAuthority.isEmpty())
    curl_easy_setopt(curl, CURLOPT_CAINFO, authority.constData());
  if (transfer.Posting)
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, transfer.Mime);
  else
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);

  // Cleared for each hop so an earlier answer's status is never taken for this one; FStatus then
  // holds the status of the last hop.
  transfer.Status = 0;
  transfer.StatusText.clear();
  const CURLcode result = curl_easy_perform(curl);
  FStatus = transfer.Status;
  const QString shown = Shown(url);
  // The order matters: a user stop comes first, then SinkProblem, because Keep's refusal reaches
  // curl as a write error rather than a code of its own.
  if (result == CURLE_ABORTED_BY_CALLBACK) {
    FAborted = true;
    Fail(QStringLiteral("The transfer was stopped (%1)").arg(shown));
    return false;
  }
  if (!transfer.SinkProblem.isEmpty()) {
    Fail(QStringLiteral("%1 (%2)").arg(transfer.SinkProblem, shown));
    return false;
  }
  if (result == CURLE_FILESIZE_EXCEEDED) {
    Fail(QStringLiteral("The answer is larger than %1 MiB (%2)")
             .arg((transfer.Memory ? ResponseLimit : DownloadLimit) >> 20)
             .arg(shown));
    return false;
  }
  if (result == CURLE_OPERATION_TIMEDOUT) {
    // connected stays 0 when no connection was made. For example, with FAnswerSeconds at 30 and
    // 29.6 s elapsed (counted in microseconds), 29,600,000 + 500,000 >= 30,000,000, so a Post
    // counts as too slow; any other time-out is a stall.
    curl_off_t connected = 0;
    curl_off_t elapsed = 0;
    curl_off_t received = 0;
    curl_easy_getinfo(curl, CURLINFO_CONNECT_TIME_T, &connected);
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &elapsed);
    curl_easy_getinfo(curl, CURLINFO_SIZE_DOWNLOAD_T, &received);
    // An answer that kept arriving, only too slowly, ran into the limit for the whole answer
    // (curl's clock for the whole transfer may stop a little short of it).
    const bool tooSlow =
        transfer.Memory && elapsed + 500000 >= curl_off_t(FAnswerSeconds) * 1000000;
    if (connected == 0)
      Fail(QStringLiteral("No connection to %1 within %2").arg(shown, Seconds(FConnectSeconds)));
    else if (tooSlow)
      Fail(QStringLiteral("The server answered too slowly: the answer was not complete within "
                          "%1 (%2 bytes arrived) (%3)")
               .arg(Seconds(FAnswerSeconds))
               .arg(qint64(received))
               .arg(shown));
    else
      Fail(QStringLiteral("The server stopped answering: nothing arrived for %1 (%2)")
               .arg(Seconds(FStallSeconds), shown));
    return false;
  }
  if (result != CURLE_OK) {
    const QString reason = curlError[0] ? QString::fromUtf8(curlError).trimmed()
                                        : QString::fromUtf8(curl_easy_strerror(result));
    Fail(QStringLiteral("%1 (%2)").arg(reason, shown));
    return false;
  }
  if (IsRedirect(transfer.Status)) {
    char *location = nullptr;
    curl_easy_getinfo(curl, CURLINFO_REDIRECT_URL, &location);
    // A redirect status without a location falls through and fails below as a non-2xx answer.
    if (location) {
      *redirect = QUrl(QString::fromUtf8(location), QUrl::StrictMode);
      // An upload redirected by 301 or 302 would reach the new address as a GET, without its
      // data: that is no successful send. After 303 the server has taken the data.
      if (transfer.Posting && (transfer.Status == 301 || transfer.Status == 302)) {
        Fail(QStringLiteral("The server moved the address to %1; the data were not sent (%2)")
                 .arg(Shown(*redirect), shown));
        return false;
      }
      // After a 303 the next hop is a GET; after 307 or 308 the same form is posted again to the
      // new address.
      if (transfer.Status == 303)
        transfer.Posting = false;
      return true;
    }
  }
  // Any other status outside 200 to 299 fails and names its status text, for example "The server
  // answered 404 Not Found".
  if (transfer.Status < 200 || transfer.Status >= 300) {
    Fail(QStringLiteral("The server answered %1 (%2)")
             .arg(transfer.StatusText.isEmpty() ? QStringLiteral("nothing") : transfer.StatusText,
                  shown));
    return false;
  }
  return true;
}
