/*
 * Starts a program from the build's binary folder as a child process, waits for it, and collects
 * its exit code, whether it crashed, and both output streams decoded as UTF-8. The three public
 * entry points differ only in the program, the environment and whether a resource limit is set in
 * the child before exec. A child that does not start within 10 seconds or finish within 120 is
 * killed, the test fails, and a default TCliRun is returned. Generate writes a meet into the
 * fixture's temporary folder through the generate command.
 */
#include "tests/cli/cliTestSupport.h"

#include <QFile>
#include <QProcess>

#include <functional>
#include <sys/resource.h>

namespace {

// childSetup runs in the child between fork and exec.
TCliRun Run(const QString &program, const QStringList &args, const QProcessEnvironment &environment,
            const std::function<void()> &childSetup)
{
  QProcess process;
  // An empty environment leaves the child with the test's own.
  if (!environment.isEmpty())
    process.setProcessEnvironment(environment);
  if (childSetup)
    process.setChildProcessModifier(childSetup);
  process.start(QStringLiteral(QUILLET_BIN_DIR "/") + program, args);
  TCliRun run;
  // On timeout the returned run keeps ExitCode -1 and Crashed false, so a caller's exit-code check
  // fails too.
  if (!process.waitForStarted(10000) || !process.waitForFinished(120000)) {
    ADD_FAILURE() << program.toStdString()
                  << " did not start or finish: " << args.join(' ').toStdString();
    process.kill();
    process.waitForFinished();
    return run;
  }
  // After a crash exitCode has no meaning, so callers must check Crashed alongside it.
  run.Crashed = process.exitStatus() != QProcess::NormalExit;
  run.ExitCode = process.exitCode();
  run.Out = QString::fromUtf8(process.readAllStandardOutput());
  run.Err = QString::fromUtf8(process.readAllStandardError());
  return run;
}

} // namespace

TCliRun RunCli(const QStringList &args, const QProcessEnvironment &environment)
{
  return RunCliProgram(QStringLiteral("quillet-cli"), args, environment);
}

TCliRun RunCliProgram(const QString &program, const QStringList &args,
                      const QProcessEnvironment &environment)
{
  return Run(program, args, environment, {});
}

TCliRun RunCliWithDataLimit(const QStringList &args, qint64 dataBytes)
{
  return Run(QStringLiteral("quillet-cli"), args, {}, [dataBytes] {
    // Soft and hard limits are both dataBytes, so an unprivileged child cannot raise the soft
    // limit again.
    const rlimit limit{rlim_t(dataBytes), rlim_t(dataBytes)};
    ::setrlimit(RLIMIT_DATA, &limit); // async-signal-safe, as the child's setup must be
  });
}

QString CliTest::Generate(const QString &name, int clubs, int persons, int events, int seed)
{
  const QString fileName = Path(name);
  const TCliRun run = RunCli({"generate", fileName, "--clubs", QString::number(clubs), "--persons",
                              QString::number(persons), "--events", QString::number(events),
                              "--seed", QString::number(seed)});
  // A failure is only recorded and the path is still returned, since ASSERT cannot be used in a
  // function that returns a value.
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  return fileName;
}
