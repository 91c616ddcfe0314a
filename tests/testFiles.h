#pragma once
// Whole files read and written by tests, each failure reported with the file's name.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

inline QByteArray ReadBytes(const QString &fileName)
{
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << fileName.toStdString();
  return file.readAll();
}

inline void WriteBytes(const QString &fileName, const QByteArray &bytes)
{
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << fileName.toStdString();
  ASSERT_EQ(file.write(bytes), bytes.size());
}
