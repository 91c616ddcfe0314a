/*
 * Checks the signed update information and turns it into an update check and a package download.
 * VerifiedUpdateInfo splits the answer at the [Signature] line, verifies the Ed25519 signature
 * over the bytes before it with libsodium, and only then parses those bytes as INI. Fetch keeps
 * verified information process-wide per base address and key, and also refuses information naming
 * an update or error address outside the transfer rule. Check reads the newest version, package
 * address and digest from it; DownloadPackage fetches the package into the cache folder and
 * deletes it when its SHA-256 differs.
 */
#include "platform/gvkUpdate.h"

#include "foundation/gvkIniFiles.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkVersion.h"
#include "platform/gvkHTTP.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <sodium.h>

#include <map>
#include <mutex>

namespace {

const QString GeneralSection = QStringLiteral("General");

QString WithSlash(QString address)
{
  if (!address.endsWith(QLatin1Char('/')))
    address += QLatin1Char('/');
  return address;
}

// Where the line "[Signature]" starts, or -1.
qsizetype SignatureLine(const QByteArray &answer)
{
  qsizetype start = 0;
  while (start < answer.size()) {
    // A last line without a newline ends at the end of the answer, and a trailing \r is dropped,
    // so both LF and CRLF lines match; an indented line or one with trailing spaces does not.
    qsizetype end = answer.indexOf('\n', start);
    if (end < 0)
      end = answer.size();
    QByteArray line = answer.mid(start, end - start);
    if (line.endsWith('\r'))
      line.chop(1);
    if (line == "[Signature]")
      return start;
    start = end + 1;
  }
  return -1;
}

// The value of key in the lines of a section body (up to the next section).
QByteArray SectionValue(const QByteArray &body, const QByteArray &key)
{
  // Lines are trimmed and the key is compared exactly; the first line starting with '[' ends the
  // search, the first matching key wins, and a line like "=x" is skipped because its equals sign
  // is at position 0.
  for (const QByteArray &raw : body.split('\n')) {
    const QByteArray line = raw.trimmed();
    if (line.startsWith('['))
      break;
    const qsizetype equals = line.indexOf('=');
    if (equals > 0 && line.left(equals).trimmed() == key)
      return line.mid(equals + 1).trimmed();
  }
  return {};
}

bool SodiumReady()
{
  // sodium_init() runs once, on the first call; a negative result makes every later verification
  // refuse.
  static const bool ready = sodium_init() >= 0;
  return ready;
}

// The information fetched in this run, by base address and key; entries are never replaced
// or removed, so the pointers handed out stay valid until the program ends.
struct TInfoCache
{
  std::mutex Lock;
  // Keyed by the encoded base address and the hex of the public key, as built in Fetch.
  std::map<QString, std::unique_ptr<TUpdateInfo>> Infos;
};

TInfoCache &InfoCache()
{
  static TInfoCache cache;
  return cache;
}

} // namespace

// ---------------------------------------------------------------------------------------

TUpdateInfo::TUpdateInfo(const QByteArray &signedText)
    : FSignedText(signedText),
      FIni(std::make_unique<TGvkMemIniFile>(TGvkMemIniFile::TText{signedText}))
{
}

TUpdateInfo::~TUpdateInfo() = default;

QString TUpdateInfo::Value(const QString &section, const QString &key) const
{
  return FIni->ReadString(section, key, QString()).trimmed();
}

QByteArray TUpdateInfo::FileSha256(const QString &fileName) const
{
  const QString hex = Value(QStringLiteral("Files"), fileName);
  // Example: 64 hex digits decode to 32 raw bytes; 63 digits or any other character give an empty
  // result, which Check reports as BadAnswer.
  static const QRegularExpression digits(QStringLiteral("^[0-9A-Fa-f]{64}$"));
  if (!digits.match(hex).hasMatch())
    return {};
  return QByteArray::fromHex(hex.toLatin1());
}

std::unique_ptr<TUpdateInfo> VerifiedUpdateInfo(const QByteArray &answer,
                                                const QByteArray &publicKey, QString *reason)
{
  // reason is written through without a null check, so callers must pass a valid pointer.
  const auto refuse = [&](const QString &detail) {
    *reason = QStringLiteral("The update information is not signed with the program's key (%1)")
                  .arg(detail);
    return nullptr;
  };
  // The key must be exactly crypto_sign_PUBLICKEYBYTES (32) long.
  if (publicKey.size() != crypto_sign_PUBLICKEYBYTES || !SodiumReady())
    return refuse(QStringLiteral("the program has no valid key"));
  const qsizetype signatureLine = SignatureLine(answer);
  if (signatureLine < 0)
    return refuse(QStringLiteral("no [Signature] section"));
  // The signed text is every byte before the [Signature] line, including the newline that ends the
  // line before it, so the signer must sign exactly those bytes.
  const QByteArray signedText = answer.left(signatureLine);
  const QByteArray signatureText =
      SectionValue(answer.mid(answer.indexOf('\n', signatureLine) + 1), "Ed25519");
  if (signatureText.isEmpty())
    return refuse(QStringLiteral("no Ed25519 signature"));
  const auto decoded =
      QByteArray::fromBase64Encoding(signatureText, QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded || decoded.decoded.size() != crypto_sign_BYTES)
    return refuse(QStringLiteral("the signature is not %1 bytes in base64").arg(crypto_sign_BYTES));
  if (crypto_sign_verify_detached(
          reinterpret_cast<const unsigned char *>(decoded.decoded.constData()),
          reinterpret_cast<const unsigned char *>(signedText.constData()),
          static_cast<unsigned long long>(signedText.size()),
          reinterpret_cast<const unsigned char *>(publicKey.constData())) != 0)
    return refuse(QStringLiteral("the signature does not match the text"));
  // Only the verified bytes are parsed, so nothing after [Signature] ever reaches the INI reader.
  return std::make_unique<TUpdateInfo>(signedText);
}

// ---------------------------------------------------------------------------------------

QUrl UpdateBaseUrl()
{
  const QString address = ReadSetting(SettingsFile(), Settings::Update::BaseUrl).trimmed();
  // A setting of only whitespace counts as unset.
  return QUrl(address.isEmpty() ? QStringLiteral("https://updates.quillet.example/") : address);
}

QUrl UpdateInfoUrl(const QUrl &baseUrl, const QString &app, const QString &version)
{
  QUrl url(
      WithSlash(baseUrl.toString(QUrl::FullyEncoded | QUrl::RemoveQuery | QUrl::RemoveFragment)) +
      QStringLiteral("update/applicationInfo.jsp"));
  // Both values are percent-encoded first, so an '&' or '=' in a version cannot add parameters; "a
  // b" becomes "a%20b".
  url.setQuery(QStringLiteral("app=%1&ver=%2")
                   .arg(QString::fromLatin1(QUrl::toPercentEncoding(app)),
                        QString::fromLatin1(QUrl::toPercentEncoding(version))),
               QUrl::StrictMode);
  return url;
}

QString PackageFileName()
{
  return QStringLiteral("update_") + ProgramInternalName() + QStringLiteral(".zip");
}

QString UpdateCacheFolderPath()
{
  const QString home = HomeOverrideDir();
  // When HomeOverrideDir() is non-empty it replaces the user's cache location.
  return home.isEmpty() ? QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
                              QStringLiteral("/quillet/updates")
                        : home + QStringLiteral("/updates");
}

QString UpdateCacheFolder()
{
  const QString folder = UpdateCacheFolderPath();
  // The owner-only rwx mode is set only when mkpath succeeds; on failure the path is still
  // returned and DownloadPackage tests it with isDir.
  if (QDir().mkpath(folder))
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return folder;
}

bool FileHasSha256(const QString &fileName, const QByteArray &sha256, QString *reason)
{
  QFile file(fileName);
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // addData fails when reading the file fails midway, which is reported like a file that cannot be
  // opened.
  if (!file.open(QIODevice::ReadOnly) || !hash.addData(&file)) {
    *reason = QStringLiteral("%1 cannot be read: %2").arg(fileName, file.errorString());
    return false;
  }
  // The comparison is between raw 32-byte digests, not hex text.
  if (hash.result() != sha256) {
    *reason = QStringLiteral("%1 does not have the SHA-256 of the signed update information")
                  .arg(fileName);
    return false;
  }
  return true;
}

// ---------------------------------------------------------------------------------------

TGvkUpdateService::TGvkUpdateService(QUrl baseUrl, QByteArray publicKey)
    : FBaseUrl(std::move(baseUrl)), FPublicKey(std::move(publicKey))
{
}

const TUpdateInfo *TGvkUpdateService::GetUpdateInfo(TGvkHTTP &http, QString *reason)
{
  // Unlike Fetch, reason may be null here and the failure state is discarded.
  TUpdateState failure = TUpdateState::NoAnswer;
  QString why;
  const TUpdateInfo *info = Fetch(http, &failure, &why);
  if (reason)
    *reason = why;
  return info;
}

const TUpdateInfo *TGvkUpdateService::Fetch(TGvkHTTP &http, TUpdateState *failure, QString *reason)
{
  const QString cacheKey = FBaseUrl.toString(QUrl::FullyEncoded) + QLatin1Char(' ') +
                           QString::fromLatin1(FPublicKey.toHex());
  TInfoCache &cache = InfoCache();
  {
    // The lock covers only the lookup; the network fetch runs unlocked, so two threads may fetch
    // at the same time.
    const std::lock_guard<std::mutex> lock(cache.Lock);
    if (const auto found = cache.Infos.find(cacheKey); found != cache.Infos.end())
      return found->second.get();
  }
  const QUrl address =
      UpdateInfoUrl(FBaseUrl, ProgramInternalName(), VersionFromFileVersion(ProgramFileVersion()));
  // As long as no form fields are set on http, Post sends a GET.
  if (!http.Post(address.toString(QUrl::FullyEncoded))) {
    *failure = TUpdateState::NoAnswer;
    *reason = http.ErrorText();
    return nullptr;
  }
  *failure = TUpdateState::BadAnswer;
  std::unique_ptr<TUpdateInfo> info = VerifiedUpdateInfo(http.Response(), FPublicKey, reason);
  if (!info) {
    *reason += QStringLiteral(": ") + address.toDisplayString();
    return nullptr;
  }
  // Our own information names only addresses under the transfer rule; anything else is refused.
  for (const QString &key : {QStringLiteral("updateURL"), QStringLiteral("errorURL")}) {
    const QString value = info->Value(GeneralSection, key);
    QString refusal;
    // An empty value passes here; Check reports a missing updateURL itself.
    if (!value.isEmpty() && !IsAllowedTransferUrl(QUrl(value, QUrl::StrictMode), &refusal)) {
      *reason = QStringLiteral("The update information from %1 names a refused %2: %3")
                    .arg(address.toDisplayString(), key, refusal);
      return nullptr;
    }
  }
  const std::lock_guard<std::mutex> lock(cache.Lock);
  // A fetch by another thread in the meantime wins, so no pointer handed out ever dangles.
  return cache.Infos.emplace(cacheKey, std::move(info)).first->second.get();
}

TUpdateCheck TGvkUpdateService::Check(TGvkHTTP &http, const QString &ownVersion)
{
  TUpdateCheck check;
  const TUpdateInfo *info = Fetch(http, &check.State, &check.Reason);
  if (!info)
    return check;
  // errorURL is filled in even when the result is UnknownProgram or UpToDate.
  check.ErrorUrl = QUrl(info->Value(GeneralSection, QStringLiteral("errorURL")));
  check.Newest = info->Value(GeneralSection, ProgramInternalName());
  if (check.Newest.isEmpty()) {
    check.State = TUpdateState::UnknownProgram;
    return check;
  }
  // A result of 0 or less means the newest version is not newer, so an equal version counts as
  // UpToDate.
  if (CompareVersions(check.Newest, ownVersion) <= 0) {
    check.State = TUpdateState::UpToDate;
    return check;
  }
  const QString updateUrl = info->Value(GeneralSection, QStringLiteral("updateURL"));
  check.PackageSha256 = info->FileSha256(PackageFileName());
  // State stays BadAnswer unless both the updateURL and the digest are present.
  check.State = TUpdateState::BadAnswer;
  if (updateUrl.isEmpty())
    check.Reason = QStringLiteral("The update information names no updateURL");
  else if (check.PackageSha256.isEmpty())
    check.Reason =
        QStringLiteral("The update information gives no SHA-256 of %1").arg(PackageFileName());
  else {
    check.PackageUrl = QUrl(WithSlash(updateUrl) + PackageFileName());
    check.State = TUpdateState::UpdateAvailable;
  }
  return check;
}

bool TGvkUpdateService::DownloadPackage(TGvkHTTP &http, const TUpdateCheck &check,
                                        QString *packagePath, QString *reason)
{
  // Refuses checks that did not end in UpdateAvailable or carry no 32-byte digest, so nothing is
  // downloaded unverified.
  if (check.State != TUpdateState::UpdateAvailable || check.PackageSha256.size() != 32) {
    *reason = QStringLiteral("There is no verified update to download");
    return false;
  }
  const QString folder = UpdateCacheFolder();
  if (!QFileInfo(folder).isDir()) {
    *reason = QStringLiteral("The folder %1 for updates cannot be made").arg(folder);
    return false;
  }
  const QString path = folder + QLatin1Char('/') + PackageFileName();
  if (!http.Download(check.PackageUrl.toString(QUrl::FullyEncoded), path)) {
    *reason = http.ErrorText();
    return false;
  }
  if (!FileHasSha256(path, check.PackageSha256, reason)) {
    // A file with a different digest, or one that cannot be read, is removed, and the reason gains
    // the package address.
    QFile::remove(path);
    *reason += QStringLiteral("; it was deleted (%1)").arg(check.PackageUrl.toDisplayString());
    return false;
  }
  *packagePath = path;
  return true;
}
