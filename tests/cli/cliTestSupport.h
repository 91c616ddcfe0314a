#pragma once
// Runs the built quillet-cli in a private folder and reads what it printed.
#include "tests/testFiles.h"

#include <QByteArray>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <gtest/gtest.h>

struct TCliRun
{
  int ExitCode = -1;
  bool Crashed = false;
  QString Out;
  QString Err;
};

// With an environment given, the child gets that one instead of the test's.
TCliRun RunCli(const QStringList &args, const QProcessEnvironment &environment = {});
// The same for another program of the build folder (quillet-cli-testkey).
TCliRun RunCliProgram(const QString &program, const QStringList &args,
                      const QProcessEnvironment &environment = {});
// quillet-cli with its data segment limited to dataBytes (RLIMIT_DATA: the heap and every
// private writable mapping, whether touched or not): an allocation beyond fails, and the
// program ends with an error or a crash instead of its result.
TCliRun RunCliWithDataLimit(const QStringList &args, qint64 dataBytes);

class CliTest : public ::testing::Test
{
protected:
  QString Path(const QString &name) const { return FDir.filePath(name); }
  // Generates a meet through the command line and expects success.
  QString Generate(const QString &name, int clubs, int persons, int events, int seed);

private:
  QTemporaryDir FDir;
};
