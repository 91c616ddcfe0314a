/*
 * Builds a shared-mime-info XML package and a .desktop entry for the Aquon types, writes both
 * below the generic data location, then runs update-mime-database, update-desktop-database and
 * xdg-mime. RegisterExtensions chains these steps so that each runs only while failure is still
 * empty, so failure ends up holding the first error. The two database tools are skipped when not
 * installed, but a missing xdg-mime is a failure. All file names come from the lowercased
 * identifier, so the Icon name and both paths agree.
 */
#include "platform/registerExt.h"

#include "foundation/gvkFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QXmlStreamWriter>

namespace {

// Containers the reader opens besides ".aqz"; ".zip" stays with the archive programs.
const QStringList OtherZippedExtensions = {QStringLiteral(".aqb"), QStringLiteral(".gvt"),
                                           QStringLiteral(".dnf")};

// Applies separately to starting and to finishing, so one tool may take up to twice this long
// before RunTool gives up.
constexpr int ToolTimeoutMs = 60000;

QString DataHome()
{
  return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString FileBaseName(const QString &identifier)
{
  // For example an identifier "Viewer" gives "viewer.desktop" and "viewer-aquon.xml".
  return identifier.toLower();
}

// Writes the whole file or nothing; an empty text on success, else why it failed.
QString WriteWholeFile(const QString &path, const QByteArray &bytes)
{
  // Creates missing folders such as mime/packages on an account that has none yet; fails only when
  // a folder cannot be made.
  if (!QDir().mkpath(QFileInfo(path).absolutePath()))
    return QStringLiteral("The folder %1 could not be created.")
        .arg(QFileInfo(path).absolutePath());
  // A non-empty reason from WriteFileAtomically counts as failure and is reported together with
  // the path.
  if (const QString reason = WriteFileAtomically(path, bytes); !reason.isEmpty())
    return QStringLiteral("%1 could not be written: %2").arg(path, reason);
  return {};
}

// Runs a desktop tool and waits for it; an empty text when it ended with exit code 0.
QString RunTool(const QString &program, const QStringList &arguments)
{
  QProcess process;
  process.start(program, arguments);
  if (!process.waitForStarted(ToolTimeoutMs))
    return QStringLiteral("%1 could not be started: %2").arg(program, process.errorString());
  if (!process.waitForFinished(ToolTimeoutMs)) {
    // After the timeout the process is killed and then waited for, so it has ended before the
    // QProcess object goes out of scope.
    process.kill();
    process.waitForFinished();
    return QStringLiteral("%1 did not finish.").arg(program);
  }
  // A crash counts as failure even when the exit code reads 0; the trimmed standard error text is
  // added to the message.
  if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
    return QStringLiteral("%1 failed (exit code %2): %3")
        .arg(program)
        .arg(process.exitCode())
        .arg(QString::fromLocal8Bit(process.readAllStandardError()).trimmed());
  return {};
}

void WriteMimeType(QXmlStreamWriter &xml, const char *type, const char *parent,
                   const QString &comment, const QStringList &extensions)
{
  xml.writeStartElement(QStringLiteral("mime-type"));
  xml.writeAttribute(QStringLiteral("type"), QString::fromLatin1(type));
  xml.writeTextElement(QStringLiteral("comment"), comment);
  // writeAttribute attaches to the element written just before it, here the empty sub-class-of
  // element.
  xml.writeEmptyElement(QStringLiteral("sub-class-of"));
  xml.writeAttribute(QStringLiteral("type"), QString::fromLatin1(parent));
  xml.writeEmptyElement(QStringLiteral("generic-icon"));
  xml.writeAttribute(QStringLiteral("name"), QStringLiteral("x-office-document"));
  for (const QString &extension : extensions) {
    xml.writeEmptyElement(QStringLiteral("glob"));
    // An extension ".AQZ" becomes the pattern "*.aqz".
    xml.writeAttribute(QStringLiteral("pattern"), QLatin1Char('*') + extension.toLower());
  }
  xml.writeEndElement();
}

// A desktop entry string value: backslash and line breaks escaped.
QString DesktopString(const QString &text)
{
  QString value = text;
  // Backslashes are doubled first; doing this later would double the backslashes that the other
  // replacements add.
  value.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
  value.replace(QLatin1Char('\n'), QStringLiteral("\\n"));
  value.replace(QLatin1Char('\r'), QStringLiteral("\\r"));
  value.replace(QLatin1Char('\t'), QStringLiteral("\\t"));
  return value;
}

} // namespace

QString DesktopExecLine(const QString &programPath)
{
  // Inside the quotes of an argument, ", `, $ and \ take a backslash; "%" is doubled as a
  // field code would start with it. The string escape of the file format comes on top.
  QString quoted;
  // Example: the path /opt/a$b%c becomes /opt/a\$b%%c here, and DesktopString then doubles the
  // backslash, giving "/opt/a\\$b%%c" %f.
  for (const QChar c : programPath) {
    if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
        c == QLatin1Char('\\'))
      quoted += QLatin1Char('\\');
    quoted += c;
    if (c == QLatin1Char('%'))
      quoted += c;
  }
  return DesktopString(QLatin1Char('"') + quoted + QStringLiteral("\" %f"));
}

QByteArray AquonMimePackage(const QStringList &extensions, const QString &description)
{
  QStringList plain;
  QStringList zipped;
  // Only ".aqe", in any case, is plain XML; every other given extension is zipped, and duplicates
  // in the input are kept.
  for (const QString &extension : extensions)
    (extension.compare(QLatin1String(".aqe"), Qt::CaseInsensitive) == 0 ? plain : zipped)
        .append(extension);
  // Adds the other containers only when not already present, compared without regard to case.
  for (const QString &extension : OtherZippedExtensions)
    if (!zipped.contains(extension, Qt::CaseInsensitive))
      zipped.append(extension);

  QByteArray bytes;
  QXmlStreamWriter xml(&bytes);
  xml.setAutoFormatting(true);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("mime-info"));
  xml.writeDefaultNamespace(
      QStringLiteral("http://www.freedesktop.org/standards/shared-mime-info"));
  // An empty group writes no mime-type element, although the desktop entry still names both types.
  if (!plain.isEmpty())
    WriteMimeType(xml, AquonMimeType, "application/xml", description, plain);
  if (!zipped.isEmpty())
    WriteMimeType(xml, AquonZipMimeType, "application/zip",
                  description + QStringLiteral(" (zipped)"), zipped);
  xml.writeEndElement();
  xml.writeEndDocument();
  return bytes;
}

QByteArray AquonDesktopEntry(const QString &identifier, const QString &programPath,
                             const QString &description)
{
  const QStringList lines = {
      QStringLiteral("[Desktop Entry]"),
      QStringLiteral("Type=Application"),
      QStringLiteral("Name=") + DesktopString(identifier),
      QStringLiteral("Comment=") + DesktopString(description),
      QStringLiteral("Exec=") + DesktopExecLine(programPath),
      QStringLiteral("Icon=") + FileBaseName(identifier),
      QStringLiteral("Terminal=false"),
      QStringLiteral("MimeType=%1;%2;")
          .arg(QLatin1String(AquonMimeType), QLatin1String(AquonZipMimeType)),
      QStringLiteral("Categories=Office;"),
  };
  // Joined with newlines plus a final one, so the last line is terminated.
  return (lines.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8();
}

QString AquonMimePackagePath(const QString &identifier)
{
  return DataHome() + QStringLiteral("/mime/packages/") + FileBaseName(identifier) +
         QStringLiteral("-aquon.xml");
}

QString DesktopEntryPath(const QString &identifier)
{
  return DataHome() + QStringLiteral("/applications/") + FileBaseName(identifier) +
         QStringLiteral(".desktop");
}

bool RegisterExtensions(const QStringList &extensions, const QString &identifier,
                        const QString &programPath, const QString &description, QString &failure)
{
  failure =
      WriteWholeFile(AquonMimePackagePath(identifier), AquonMimePackage(extensions, description));
  // The desktop entry is written only after the MIME package was written.
  if (failure.isEmpty())
    failure = WriteWholeFile(DesktopEntryPath(identifier),
                             AquonDesktopEntry(identifier, programPath, description));
  const QString mimeTool = QStandardPaths::findExecutable(QStringLiteral("update-mime-database"));
  if (failure.isEmpty() && !mimeTool.isEmpty())
    failure = RunTool(mimeTool, {DataHome() + QStringLiteral("/mime")});
  const QString desktopTool =
      QStandardPaths::findExecutable(QStringLiteral("update-desktop-database"));
  if (failure.isEmpty() && !desktopTool.isEmpty())
    failure = RunTool(desktopTool, {DataHome() + QStringLiteral("/applications")});
  if (failure.isEmpty()) {
    const QString xdgMime = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (xdgMime.isEmpty())
      failure = QStringLiteral("xdg-mime was not found, so the program could not be made the "
                               "default for these files.");
    else
      failure = RunTool(xdgMime, {QStringLiteral("default"),
                                  QFileInfo(DesktopEntryPath(identifier)).fileName(),
                                  QLatin1String(AquonMimeType), QLatin1String(AquonZipMimeType)});
  }
  return failure.isEmpty();
}
