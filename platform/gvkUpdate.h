#pragma once
// The update check: the update service answers with INI text signed with the program's
// Ed25519 key, naming the newest version of each program, the folder of the update files and
// the SHA-256 of each file:
//
//   [General]
//   quillet=2026.3
//   updateURL=https://updates.quillet.example/files/
//   errorURL=https://updates.quillet.example/error
//   [Files]
//   update_quillet.zip=<64 hex digits: SHA-256 of the package>
//   [Signature]
//   Ed25519=<base64 of the 64-byte detached signature over every byte before "[Signature]">
//
// Only what the signature covers is read; information that does not verify is refused, a
// download whose digest differs is deleted, and nothing is unpacked or started here.
#include <QByteArray>
#include <QString>
#include <QUrl>

#include <memory>

class TGvkHTTP;
class TGvkMemIniFile;

// Verified update information.
class TUpdateInfo
{
public:
  // signedText is the part that the signature covers.
  explicit TUpdateInfo(const QByteArray &signedText);
  ~TUpdateInfo();
  TUpdateInfo(const TUpdateInfo &) = delete;
  TUpdateInfo &operator=(const TUpdateInfo &) = delete;

  // A value, trimmed; empty when missing. Sections and keys match without regard to case.
  QString Value(const QString &section, const QString &key) const;
  // The SHA-256 of a file of section Files as 32 raw bytes; empty when it is missing or not
  // 64 hexadecimal digits.
  QByteArray FileSha256(const QString &fileName) const;
  const QByteArray &SignedText() const { return FSignedText; }

private:
  QByteArray FSignedText;
  std::unique_ptr<TGvkMemIniFile> FIni;
};

// The update information in an answer, if its signature verifies with publicKey (32 bytes);
// otherwise none, and reason says why.
std::unique_ptr<TUpdateInfo> VerifiedUpdateInfo(const QByteArray &answer,
                                                const QByteArray &publicKey, QString *reason);

enum class TUpdateState
{
  UpToDate,
  UpdateAvailable,
  UnknownProgram, // the information names no version of this program
  NoAnswer,       // the service could not be reached or the transfer failed
  BadAnswer       // an answer that is not signed with the program's key or lacks what it needs
};

struct TUpdateCheck
{
  TUpdateState State = TUpdateState::NoAnswer;
  QString Newest;           // version text from the information, e.g. "2026.3"
  QString Reason;           // for NoAnswer / BadAnswer: what went wrong, naming the address
  QUrl PackageUrl;          // updateURL + PackageFileName()
  QByteArray PackageSha256; // 32 raw bytes from the signed information
  QUrl ErrorUrl;            // General/errorURL, empty if none
};

// The settings file's [Update] BaseURL; https://updates.quillet.example/ when it is not set.
QUrl UpdateBaseUrl();
// The address of the update information for a program and its version, the values encoded:
// base + "update/applicationInfo.jsp?app=...&ver=...".
QUrl UpdateInfoUrl(const QUrl &baseUrl, const QString &app, const QString &version);
// "update_" + ProgramInternalName() + ".zip": the package's name on the server, in the
// information's Files section and in the cache folder.
QString PackageFileName();
// The private folder (mode 0700) that downloads go to: "quillet/updates" in the user's cache
// folder ($XDG_CACHE_HOME, ~/.cache), or "updates" in QUILLET_HOME when that is set. Made
// when missing; when that fails the download names the folder and the reason.
QString UpdateCacheFolder();
// Where that folder is, without making it (to look for what lies there).
QString UpdateCacheFolderPath();
// True when the file's SHA-256 is sha256 (32 raw bytes); otherwise reason says why.
bool FileHasSha256(const QString &fileName, const QByteArray &sha256, QString *reason);

// The public key the update information must be signed with: defined in the library
// quillet_update_key (the release key) for the program and quillet-cli, and in
// quillet_update_testkey for the tests. Nothing read at run time can change it.
QByteArray UpdatePublicKey();

class TGvkUpdateService
{
public:
  TGvkUpdateService(QUrl baseUrl, QByteArray publicKey);

  // The verified information, fetched once per run for this base address and key (kept
  // process-wide until the program ends; a failure is not kept, so the next call asks again).
  // None on failure, with reason saying why.
  const TUpdateInfo *GetUpdateInfo(TGvkHTTP &http, QString *reason);
  // Compares the newest version with ownVersion (VersionFromFileVersion(ProgramFileVersion())
  // in the program).
  TUpdateCheck Check(TGvkHTTP &http, const QString &ownVersion);
  // Downloads the package of an available update into UpdateCacheFolder() and checks its
  // SHA-256; a package that differs is deleted. On success packagePath names the file.
  bool DownloadPackage(TGvkHTTP &http, const TUpdateCheck &check, QString *packagePath,
                       QString *reason);

private:
  const TUpdateInfo *Fetch(TGvkHTTP &http, TUpdateState *failure, QString *reason);

  QUrl FBaseUrl;
  QByteArray FPublicKey;
};
