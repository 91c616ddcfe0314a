#pragma once
// The HTTP client through which every transfer of the online services runs (libcurl, easy
// interface): a GET into memory or into a file, a multipart form-data POST with text and
// file parts, progress reports that can stop a transfer.
//
// Only https: addresses are fetched, and http: ones on this computer's loopback (the tests'
// server); a redirect is followed only to an address under the same rule. TLS is verified
// with the system's certificates; proxies come from the environment as curl takes them
// (never for a loopback address).
#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>

#include <memory>

// Implemented by the caller (the status dialog's adapter, the command line, the tests).
// A transfer reports TransferStarted once before it connects (expected is 0 then: the sizes
// become known during the transfer), TransferProgress again and again while it runs (also
// while nothing moves, so that an abort works against a silent server), and TransferEnded
// for each direction that completed: sending once the request body of a POST went out,
// receiving when the answer arrived whole.
class TGvkTransferProgress
{
public:
  virtual ~TGvkTransferProgress() = default;
  // work: G137 for Post, "Download <file name>" for Download.
  virtual void TransferStarted(const QString &work, qint64 expected) = 0;
  // done and expected count the bytes of the current direction; expected is 0 while unknown.
  // Returning false stops the transfer (WasAborted() then tells).
  virtual bool TransferProgress(bool sending, qint64 done, qint64 expected) = 0;
  virtual void TransferEnded(bool sending) = 0;
};

// The address rule: https:, or http: only to a loopback host (127.0.0.0/8, ::1, localhost).
// Without reason the caller only learns yes or no; with it, a refusal says why, naming the
// address.
bool IsAllowedTransferUrl(const QUrl &url, QString *reason);

class TGvkHTTP
{
public:
  explicit TGvkHTTP(TGvkTransferProgress *progress = nullptr);
  ~TGvkHTTP();
  TGvkHTTP(const TGvkHTTP &) = delete;
  TGvkHTTP &operator=(const TGvkHTTP &) = delete;

  // Form fields for the next Post, in the order first named. A text field; naming an
  // existing field again replaces its value and drops its file and content type.
  void SetField(const QString &name, const QString &value);
  // The field carries the content of a file (its value is dropped).
  void SetFile(const QString &name, const QString &fileName);
  // The field carries these bytes as the content of a file of that name: what is sent is
  // exactly what the caller shows, even when the file on disk changes meanwhile.
  void SetFileData(const QString &name, const QString &fileName, const QByteArray &data);
  // The content type of a file field ("application/octet-stream" when none is set).
  void SetContentType(const QString &name, const QString &type);

  // Without fields a GET of url, with fields a multipart form-data POST; the answer goes into
  // Response(). The fields are emptied afterwards, whatever the outcome. False on any failure
  // (ErrorText() says why).
  bool Post(const QString &url);
  // A GET of url into fileName. The data goes into a temporary file in the target folder that
  // is renamed to fileName only when the whole answer arrived, so a failed or aborted download
  // leaves any earlier file of that name as it was and nothing half-written.
  bool Download(const QString &url, const QString &fileName);

  // The answer of the last Post (empty after a failure).
  QByteArray Response() const { return FResponse; }
  // Why the last transfer failed, naming the address; empty after a success.
  QString ErrorText() const { return FErrorText; }
  // The last transfer was stopped through TransferProgress returning false.
  bool WasAborted() const { return FAborted; }
  // The HTTP status of the last answer received (0 when none came).
  int Status() const { return FStatus; }

  // Connecting may take connectSeconds; a transfer that moves less than one byte a second
  // for stallSeconds is given up, as is an answer held in memory not complete in answerSeconds.
  void SetTimeouts(int connectSeconds, int stallSeconds, int answerSeconds = AnswerSeconds);
  // A certificate authority file (PEM) that TLS trusts instead of the system's certificates.
  // Only code sets it (the tests' own authority); no setting or environment variable does.
  void SetCertificateAuthority(const QString &pemFile);

  // An answer held in memory (Post) larger than this fails the transfer.
  static constexpr qint64 ResponseLimit = 16 * 1024 * 1024;
  // A download into a file larger than this fails (the update package is far smaller).
  static constexpr qint64 DownloadLimit = qint64(512) * 1024 * 1024;
  // An answer held in memory must be complete within this many seconds.
  static constexpr int AnswerSeconds = 120;
  // Redirects followed per transfer.
  static constexpr int RedirectLimit = 5;

private:
  struct TField
  {
    QString Name;
    QString Value;
    QString FileName;
    QString ContentType;
    QByteArray Data; // the file's content when HasData, else read from FileName
    bool HasData = false;
  };
  class TTransfer;

  TField &FieldNamed(const QString &name);
  void Reset();
  bool Run(const QString &url, TTransfer &transfer);
  bool PerformOnce(const QUrl &url, TTransfer &transfer, QUrl *redirect);
  void Fail(const QString &text);

  TGvkTransferProgress *FProgress; // not owned
  QList<TField> FFields;
  QByteArray FResponse;
  QString FErrorText;
  bool FAborted = false;
  int FStatus = 0;
  int FConnectSeconds = 15;
  int FStallSeconds = 30;
  int FAnswerSeconds = AnswerSeconds;
  QString FCertificateAuthority;
  struct TCurlHandle;
  std::unique_ptr<TCurlHandle> FCurl; // the easy handle, kept so connections are reused
};
