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

class CliTest : public ::testing::Test
{
protected:
  QString Path(const QString &name) const { return FDir.filePath(name); }
  // Generates a meet through the command line and expects success.
  QString Generate(const QString &name, int clubs, int persons, int events, int seed);

private:
  QTemporaryDir FDir;
};
