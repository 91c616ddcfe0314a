// quillet-updater as the program starts it: a real process applying real archives to a
// program folder of the test's own.
#include "tests/testFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>
#include <minizip/zip.h>
#include <utility>
#include <vector>

namespace {

using TEntries = std::vector<std::pair<QByteArray, QByteArray>>; // name, content

void WriteZip(const QString &archiveName, const TEntries &entries)
{
  zipFile zip = zipOpen64(QFile::encodeName(archiveName).constData(), APPEND_STATUS_CREATE);
  ASSERT_NE(zip, nullptr);
  for (const auto &[name, content] : entries) {
    zip_fileinfo info{};
    ASSERT_EQ(zipOpenNewFileInZip(zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                  Z_DEFLATED, 9),
              ZIP_OK);
    ASSERT_EQ(zipWriteInFileInZip(zip, content.constData(), unsigned(content.size())), ZIP_OK);
    ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

QByteArray Sha256Hex(const QString &fileName)
{
  QFile file(fileName);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  return QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256).toHex();
}

QByteArray Content(const QString &fileName)
{
  QFile file(fileName);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

struct TUpdaterRun
{
  int ExitCode = -1;
  QString Err;
};

TUpdaterRun RunUpdater(const QStringList &arguments)
{
  QProcess updater;
  updater.start(QStringLiteral(QUILLET_BIN_DIR "/quillet-updater"), arguments);
  EXPECT_TRUE(updater.waitForFinished(30000));
  return {updater.exitCode(), QString::fromLocal8Bit(updater.readAllStandardError())};
}

void WriteFileBytes(const QString &fileName, const QByteArray &content)
{
  QFile file(fileName);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(content);
}

// The "program" of the package: a script that leaves a mark when it is started.
const QByteArray NewProgram = "#!/bin/sh\necho started > \"$(dirname \"$0\")/started\"\n";

class Updater : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Scratch.isValid());
    Program = Scratch.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(Program + QStringLiteral("/data")));
    WriteFile(QStringLiteral("quillet"), "#!/bin/sh\necho old\n");
    QFile::setPermissions(QDir(Program).filePath(QStringLiteral("quillet")),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    WriteFile(QStringLiteral("data/quillet.xuk"), "old texts");
    WriteFile(QStringLiteral("clubs.aqb"), "the club's base data");
    Archive = Scratch.filePath(QStringLiteral("update_quillet.zip"));
  }
  void WriteFile(const QString &name, const QByteArray &content)
  {
    QFile file(QDir(Program).filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  QByteArray Read(const char *name) const { return Content(QDir(Program).filePath(QLatin1String(name))); }
  // Everything in the program folder, for comparing before and after.
  QStringList Listing() const
  {
    QStringList listing;
    QDirIterator files(Program, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QString path = files.next();
      listing.append(QDir(Program).relativeFilePath(path) + QLatin1Char('=') +
                     QString::fromLatin1(QFileInfo(path).isFile() ? Content(path).toHex() : "dir"));
    }
    listing.sort();
    return listing;
  }
  QStringList Arguments(const QByteArray &sha256Hex) const
  {
    return {QStringLiteral("--archive"), Archive, QStringLiteral("--sha256"), QString::fromLatin1(sha256Hex),
            QStringLiteral("--target"), Program, QStringLiteral("--start"), QStringLiteral("quillet")};
  }

  QTemporaryDir Scratch;
  QString Program;
  QString Archive;
};

} // namespace

TEST_F(Updater, AppliesAVerifiedPackageAndStartsTheNewProgram)
{
  // Others may read the program's files: a replaced file keeps its permissions.
  const QString texts = QDir(Program).filePath(QStringLiteral("data/quillet.xuk"));
  const QFileDevice::Permissions shared = QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther;
  ASSERT_TRUE(QFile::setPermissions(texts, shared));
  WriteZip(Archive, {{"quillet", NewProgram}, {"data/quillet.xuk", "new texts"}, {"quillet-updater", "#!/bin/sh\n"}});
  const QString report = Scratch.filePath(QStringLiteral("update-result.txt"));
  WriteFileBytes(report, "an earlier failure");
  const TUpdaterRun run = RunUpdater(Arguments(Sha256Hex(Archive)) << QStringLiteral("--report") << report);
  EXPECT_EQ(run.ExitCode, 0) << run.Err.toStdString();
  EXPECT_EQ(Read("quillet"), NewProgram);
  EXPECT_EQ(Read("data/quillet.xuk"), "new texts");
  EXPECT_EQ(Read("clubs.aqb"), "the club's base data"); // what the package does not hold stays
  EXPECT_TRUE(QFileInfo(QDir(Program).filePath(QStringLiteral("quillet"))).isExecutable());
  EXPECT_FALSE(QFileInfo(texts).isExecutable());
  EXPECT_EQ(QFile::permissions(texts) & 0x00ff, shared & 0x00ff); // group and others
  // A new file is readable by others as well (the tests' umask lets them read).
  EXPECT_TRUE(QFile::permissions(QDir(Program).filePath(QStringLiteral("quillet-updater"))) &
              QFileDevice::ReadOther);
  // The applied package and the earlier failure's report are gone.
  EXPECT_FALSE(QFile::exists(Archive));
  EXPECT_FALSE(QFile::exists(report));
  // The new program was started.
  const QString started = QDir(Program).filePath(QStringLiteral("started"));
  for (int i = 0; i < 100 && !QFile::exists(started); ++i)
    QThread::msleep(100);
  EXPECT_TRUE(QFile::exists(started));
  // No staging folder or old copies are left.
  for (const QString &entry : Listing())
    EXPECT_FALSE(entry.contains(QLatin1String(".quillet-"))) << entry.toStdString();
}

TEST_F(Updater, APackageThatFailsACheckChangesNothing)
{
  struct TCase
  {
    const char *Name;
    TEntries Entries;
    bool WrongDigest;
    const char *Reason;
  };
  const std::vector<TCase> cases = {
      {"digest differs", {{"quillet", NewProgram}}, true, "SHA-256 differs"},
      {"parent path", {{"quillet", NewProgram}, {"../escaped", "x"}}, false, "escaped"},
      {"absolute path", {{"quillet", NewProgram}, {"/tmp/quillet-updater-absolute", "x"}}, false,
       "quillet-updater-absolute"},
      {"no files", {}, false, "update_quillet.zip"},
  };
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Name);
    QFile::remove(Archive);
    WriteZip(Archive, test.Entries);
    const QStringList before = Listing();
    QByteArray digest = Sha256Hex(Archive);
    if (test.WrongDigest)
      digest = QCryptographicHash::hash("another package", QCryptographicHash::Sha256).toHex();
    const QString report = Scratch.filePath(QStringLiteral("update-result.txt"));
    const TUpdaterRun run = RunUpdater(Arguments(digest) << QStringLiteral("--report") << report);
    EXPECT_EQ(run.ExitCode, 1);
    // The program shows the report at its next start: nobody sees the updater's output.
    const QByteArray reported = Content(report);
    EXPECT_TRUE(reported.contains(test.Reason)) << reported.toStdString();
    EXPECT_TRUE(QFile::exists(Archive));
    EXPECT_TRUE(run.Err.contains(QLatin1String(test.Reason))) << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("Nothing was changed."))) << run.Err.toStdString();
    // The old program is started again, so the user is never left without one.
    EXPECT_EQ(Read("quillet"), "#!/bin/sh\necho old\n");
    QFile::remove(QDir(Program).filePath(QStringLiteral("started")));
    EXPECT_EQ(Listing(), before);
    EXPECT_FALSE(QFile::exists(Scratch.filePath(QStringLiteral("escaped"))));
    EXPECT_FALSE(QFile::exists(QStringLiteral("/tmp/quillet-updater-absolute")));
  }
}

// The second move fails (the package's "data" is a file, the folder's a directory): the
// first file moved is put back.
TEST_F(Updater, AMoveThatFailsPutsBackWhatWasMoved)
{
  WriteZip(Archive, {{"quillet", NewProgram}, {"data", "a file where the folder is"}});
  const QStringList before = Listing();
  const TUpdaterRun run = RunUpdater(Arguments(Sha256Hex(Archive)));
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Err.contains(QLatin1String("data"))) << run.Err.toStdString();
  QFile::remove(QDir(Program).filePath(QStringLiteral("started")));
  EXPECT_EQ(Listing(), before);
}

TEST_F(Updater, ADamagedPackageChangesNothing)
{
  QByteArray noise(20000, '\0');
  QRandomGenerator(7).fillRange(reinterpret_cast<quint32 *>(noise.data()), noise.size() / 4);
  WriteZip(Archive, {{"quillet", NewProgram}, {"data/quillet.xuk", noise}});
  QFile archive(Archive);
  ASSERT_TRUE(archive.open(QIODevice::ReadWrite));
  QByteArray bytes = archive.readAll();
  bytes[bytes.indexOf("data/quillet.xuk") + 4000] ^= 0x55; // inside the second entry's data
  archive.seek(0);
  archive.write(bytes);
  archive.close();
  const QStringList before = Listing();
  const TUpdaterRun run = RunUpdater(Arguments(Sha256Hex(Archive))); // signed as damaged
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(Listing(), before) << run.Err.toStdString();
}

TEST_F(Updater, WrongArgumentsAreRefused)
{
  for (const QStringList &arguments :
       {QStringList{}, QStringList{QStringLiteral("--archive")},
        QStringList{QStringLiteral("--archive"), QStringLiteral("a.zip"), QStringLiteral("--sha256"),
                    QStringLiteral("abc"), QStringLiteral("--target"), QStringLiteral("/tmp")}}) {
    const TUpdaterRun run = RunUpdater(arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments.join(QLatin1Char(' ')).toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("Usage:")));
  }
}
