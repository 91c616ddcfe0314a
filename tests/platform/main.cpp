#include "foundation/gvkIniFiles.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
  QCoreApplication app(argc, argv);
  // The settings file takes its place at first use: here, in the QUILLET_HOME of the run, not
  // in the private one that a test sets for a while.
  SettingsFile();
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
