/*
 * Shared plumbing of the commands. It provides stdout and stderr streams created on first use, and
 * Fail, which prints a prefixed message and hands back an exit code. RunCatching turns exceptions
 * into cliFailed. EarlyExit decides, in order, between a usage error, help and an unreadable input
 * file.
 */
#include "cli/cliCommon.h"

#include "format/aqnMeetFile.h"

#include "foundation/gvkErrors.h"
#include "foundation/gvkFiles.h"
#include "foundation/gvkVersion.h"

#include <QFileInfo>
#include <cstdio>
#include <exception>
#include <new>

QTextStream &Out()
{
  // A function-local static, so every command writes through the same buffered stream; callers
  // flush it before they return.
  static QTextStream stream(stdout);
  return stream;
}

QTextStream &Err()
{
  static QTextStream stream(stderr);
  return stream;
}

int Fail(TCliExit code, const QString &message)
{
  // Flushing Out first keeps stdout lines already written ahead of the error when both streams
  // share one terminal.
  Out().flush();
  Err() << "quillet-cli: " << message << Qt::endl;
  return code;
}

int RunCatching(const std::function<int()> &command)
{
  try {
    return command();
  } catch (const EGvkError &error) {
    return Fail(cliFailed, error.Message());
  } catch (const std::bad_alloc &) {
    return Fail(cliFailed, QStringLiteral("out of memory"));
  } catch (const std::exception &error) {
    return Fail(cliFailed, QString::fromLocal8Bit(error.what()));
  }
}

QString UnreadableFileProblem(const QString &fileName)
{
  const QFileInfo info(fileName);
  // The checks run from a missing file, to one that is not a regular file, to one that is
  // unreadable; the first that applies gives the message.
  if (!info.exists())
    return QStringLiteral("cannot open %1: no such file").arg(fileName);
  // A device or a pipe would be read for ever, or wait for a writer.
  if (const QString problem = NotAFileProblem(fileName); !problem.isEmpty())
    return QStringLiteral("cannot open %1: %2").arg(fileName, problem);
  if (!info.isReadable())
    return QStringLiteral("cannot open %1: permission denied").arg(fileName);
  return {};
}

std::optional<int> EarlyExit(const TCliArguments &arguments, bool inputFile)
{
  // A parse error wins over --help, since Parse stops before it looks at help. The section is the
  // synopsis's first word, so the message reads, for example, "check: too few arguments (check
  // FILE ...)".
  if (!arguments.Problem().isEmpty()) {
    const QString &synopsis = arguments.Synopsis();
    return Fail(cliUsage,
                QStringLiteral("%1: %2 (%3)")
                    .arg(synopsis.section(QLatin1Char(' '), 0, 0), arguments.Problem(), synopsis));
  }
  if (arguments.HelpRequested()) {
    Out() << arguments.HelpText();
    Out().flush();
    return cliOk;
  }
  if (!inputFile)
    return std::nullopt;
  if (const QString problem = UnreadableFileProblem(arguments.Positional(0)); !problem.isEmpty())
    return Fail(cliUsage, problem);
  return std::nullopt;
}

QString OutputNameProblem(const QString &fileName)
{
  return MeetFileFormat(fileName) ? QString() : MeetFileNameProblem(fileName);
}

void SaveMeet(TAquon &document, const QString &fileName)
{
  SaveMeetFile(document, fileName);
  Out() << "wrote " << fileName << '\n';
}

void PrintMessages(const TAquon &document, QTextStream &stream)
{
  for (const QString &error : document.Errors())
    stream << "error: " << error << '\n';
  for (const QString &warning : document.Warnings())
    stream << "warning: " << warning << '\n';
}
