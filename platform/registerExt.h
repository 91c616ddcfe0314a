#pragma once
// The association of the Aquon file types with this program, the freedesktop way: a
// shared-mime-info package naming the types and a .desktop file that opens them with the
// program, both in the user's data folder ($XDG_DATA_HOME), then the MIME and desktop
// databases brought up to date and the program made the types' default handler.
#include <QString>
#include <QStringList>

// The MIME types of the plain and the zipped Aquon files.
inline constexpr char AquonMimeType[] = "application/x-aquon";
inline constexpr char AquonZipMimeType[] = "application/x-aquon-zip";

// The Exec value of a .desktop file that starts the program with one file: the path quoted
// and escaped as the desktop entry format wants it, then "%f".
QString DesktopExecLine(const QString &programPath);

// The shared-mime-info package: ".aqe" is plain XML, every other extension of `extensions`
// and the other containers the reader opens are zipped Aquon files.
QByteArray AquonMimePackage(const QStringList &extensions, const QString &description);

// The .desktop file of the program for the Aquon types.
QByteArray AquonDesktopEntry(const QString &identifier, const QString &programPath,
                             const QString &description);

// Registers the extensions for the program. True when every step worked; otherwise false with
// `failure` saying which step failed and why. The database tools are run when installed;
// making the program the default handler needs xdg-mime.
bool RegisterExtensions(const QStringList &extensions, const QString &identifier,
                        const QString &programPath, const QString &description, QString &failure);

// The file names RegisterExtensions writes below the user's data folder.
QString AquonMimePackagePath(const QString &identifier);
QString DesktopEntryPath(const QString &identifier);
