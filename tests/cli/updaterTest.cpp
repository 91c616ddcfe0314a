// quillet-updater as the program starts it: a real process applying real archives to a
// program folder of the test's own.
#include "platform/updateJournal.h"
#include "tests/testFiles.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <algorithm>
#include <csignal>
#include <cstdio>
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

// A file of the package cannot take its place (the package's "data" is a file, the folder's
// a directory; the package's "clubs.aqb" a folder, the folder's a file): the update is
// refused before anything is moved, also the files before it in the package.
TEST_F(Updater, AFileThatCannotTakeItsPlaceChangesNothing)
{
  for (const TEntries &entries :
       {TEntries{{"quillet", NewProgram}, {"data", "a file where the folder is"}},
        TEntries{{"quillet", NewProgram}, {"clubs.aqb/inside", "a folder where the file is"}}}) {
    SCOPED_TRACE(entries.back().first.toStdString());
    QFile::remove(Archive);
    WriteZip(Archive, entries);
    const QStringList before = Listing();
    const TUpdaterRun run = RunUpdater(Arguments(Sha256Hex(Archive)));
    EXPECT_EQ(run.ExitCode, 1);
    EXPECT_TRUE(run.Err.contains(QString::fromUtf8(entries.back().first.split('/').first())))
        << run.Err.toStdString();
    EXPECT_TRUE(run.Err.contains(QLatin1String("Nothing was changed."))) << run.Err.toStdString();
    QFile::remove(QDir(Program).filePath(QStringLiteral("started")));
    EXPECT_EQ(Listing(), before);
  }
}

// A journal that cannot be read names an update that is not known: the updater applies no
// other over it, says why in the report and starts the program.
TEST_F(Updater, AnUnreadableJournalStopsTheUpdate)
{
  WriteFile(QStringLiteral(".quillet-update.journal"), "Quillet update journal 1\nstaging ");
  WriteZip(Archive, {{"quillet", NewProgram}});
  const QStringList before = Listing();
  const QString report = Scratch.filePath(QStringLiteral("update-result.txt"));
  const TUpdaterRun run =
      RunUpdater(Arguments(Sha256Hex(Archive)) << QStringLiteral("--report") << report);
  EXPECT_EQ(run.ExitCode, 1);
  const QByteArray reported = Content(report);
  EXPECT_TRUE(reported.contains("An interrupted update cannot be finished"))
      << reported.toStdString();
  EXPECT_TRUE(reported.contains(".quillet-update.journal")) << reported.toStdString();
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

// ---------------------------------------------------------------------------------------
// A kill at any moment: the updater is ended with SIGKILL at moments spread over its run on
// a package of some thousands of small files over old ones; the next start (the next
// updater run, or the program's own start) must find the program folder all old or all new,
// with no file missing and nothing of the update left behind.

namespace {

// 2 000 files the package replaces, 15 kills. The sanitizer build (CI's second run) checks
// the same code paths for memory errors, on fewer files and kills: its updater is slower.
#ifdef __SANITIZE_ADDRESS__
constexpr int KillFolders = 5;
constexpr int KillTrials = 8;
#else
constexpr int KillFolders = 20;
constexpr int KillTrials = 15;
#endif
constexpr int KillFilesPerFolder = 100;

const QByteArray OldScript = "#!/bin/sh\necho old\n";
const QByteArray NewScript = "#!/bin/sh\necho new\n";

// One file of the kill test: its content before the update (empty when the update adds it)
// and after.
struct TKillFile
{
  QString Name;
  QByteArray Old;
  QByteArray New;
};

std::vector<TKillFile> KillFiles()
{
  std::vector<TKillFile> files;
  files.push_back({QStringLiteral("quillet"), OldScript, NewScript});
  for (int folder = 0; folder < KillFolders; ++folder)
    for (int file = 0; file < KillFilesPerFolder; ++file) {
      const QString name = QStringLiteral("d%1/f%2.txt")
                               .arg(folder, 2, 10, QLatin1Char('0'))
                               .arg(file, 3, 10, QLatin1Char('0'));
      files.push_back({name, "old " + name.toUtf8() + '\n', "new " + name.toUtf8() + '\n'});
    }
  // Files the update adds, one in a folder of its own.
  files.push_back({QStringLiteral("data/added.txt"), QByteArray(), "added\n"});
  files.push_back(
      {QStringLiteral("added/folder/file.txt"), QByteArray(), "added in a new folder\n"});
  return files;
}

enum class TFolderState
{
  AllOld,
  AllNew,
  Mixed
};

struct TFolderCheck
{
  TFolderState State = TFolderState::Mixed;
  int Old = 0;
  int New = 0;
  int Missing = 0;        // a file of the old or the new program is not there
  int Other = 0;          // content that is neither
  bool Staging = false;   // a .quillet-update-XXXXXX folder
  bool OldCopies = false; // *.quillet-old
  bool Journal = false;   // .quillet-update.journal
  QStringList Leftovers;  // every name with ".quillet-"
};

const char *StateName(TFolderState state)
{
  switch (state) {
  case TFolderState::AllOld:
    return "all old";
  case TFolderState::AllNew:
    return "all new";
  case TFolderState::Mixed:
    break;
  }
  return "mixed";
}

TFolderCheck CheckFolder(const QString &program, const std::vector<TKillFile> &files)
{
  TFolderCheck check;
  for (const TKillFile &file : files) {
    QFile present(QDir(program).filePath(file.Name));
    if (!present.open(QIODevice::ReadOnly)) {
      if (file.Old.isEmpty())
        ++check.Old; // not there before the update
      else
        ++check.Missing;
      continue;
    }
    const QByteArray content = present.readAll();
    if (content == file.New)
      ++check.New;
    else if (content == file.Old)
      ++check.Old;
    else
      ++check.Other;
  }
  const int count = int(files.size());
  check.State = check.Old == count   ? TFolderState::AllOld
                : check.New == count ? TFolderState::AllNew
                                     : TFolderState::Mixed;
  QDirIterator entries(program,
                       QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot | QDir::System,
                       QDirIterator::Subdirectories);
  while (entries.hasNext()) {
    const QString path = entries.next();
    const QString name = QFileInfo(path).fileName();
    if (!name.contains(QLatin1String(".quillet-")))
      continue;
    check.Leftovers.append(QDir(program).relativeFilePath(path));
    if (name.startsWith(QLatin1String(".quillet-update-")))
      check.Staging = true;
    else if (name.endsWith(QLatin1String(".quillet-old")))
      check.OldCopies = true;
    else if (name == QLatin1String(".quillet-update.journal")) // not its temporary file
      check.Journal = true;
  }
  return check;
}

QString Describe(const TFolderCheck &check)
{
  QString text = QString::fromLatin1(StateName(check.State));
  if (check.State == TFolderState::Mixed)
    text += QStringLiteral(" (%1 old, %2 new, %3 missing, %4 other)")
                .arg(check.Old)
                .arg(check.New)
                .arg(check.Missing)
                .arg(check.Other);
  if (check.Journal)
    text += QStringLiteral(", journal");
  if (check.Staging)
    text += QStringLiteral(", staging folder");
  if (check.OldCopies)
    text += QStringLiteral(", .quillet-old files");
  return text;
}

// What the next start after a kill is.
enum class TRecovery
{
  SamePackage,
  RefusedPackage,
  ProgramStart
};
constexpr int RecoveryKinds = 3;

const char *RecoveryName(TRecovery recovery)
{
  switch (recovery) {
  case TRecovery::SamePackage:
    return "updater run on the package again";
  case TRecovery::RefusedPackage:
    return "updater run on a package it refuses";
  case TRecovery::ProgramStart:
    return "program's start";
  }
  return "?";
}

class UpdaterKilled : public Updater
{
protected:
  void SetUp() override
  {
    Updater::SetUp();
    Files = KillFiles();
  }
  // The package, again when an applied one was deleted.
  void WritePackage()
  {
    if (QFile::exists(Archive))
      return;
    TEntries entries;
    for (const TKillFile &file : Files)
      entries.push_back({file.Name.toUtf8(), file.New});
    WriteZip(Archive, entries);
    Digest = Sha256Hex(Archive);
  }
  // The old program's folder, as before every trial. A folder the last trial left whole (all
  // old or all new, nothing else of the update) gets the old files written over the new ones;
  // any other is laid out anew.
  void LayOutOldProgram()
  {
    const TFolderCheck check = CheckFolder(Program, Files);
    if (check.State == TFolderState::Mixed || !check.Leftovers.isEmpty()) {
      ASSERT_TRUE(QDir(Program).removeRecursively());
      ASSERT_TRUE(QDir().mkpath(Program));
    }
    if (check.State != TFolderState::AllOld)
      for (const TKillFile &file : Files) {
        const QString path = QDir(Program).filePath(file.Name);
        if (file.Old.isEmpty()) {
          QFile::remove(path);
          continue;
        }
        ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
        WriteFileBytes(path, file.Old);
      }
    ASSERT_TRUE(QDir(QDir(Program).filePath(QStringLiteral("added"))).removeRecursively());
    ASSERT_TRUE(QFile::setPermissions(QDir(Program).filePath(QStringLiteral("quillet")),
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ExeOwner));
    WriteFile(QStringLiteral("clubs.aqb"), "the club's base data"); // not in the package
    ASSERT_EQ(CheckFolder(Program, Files).State, TFolderState::AllOld);
  }
  QStringList KillArguments(const QByteArray &digest) const
  {
    return {QStringLiteral("--archive"), Archive,
            QStringLiteral("--sha256"),  QString::fromLatin1(digest),
            QStringLiteral("--target"),  Program};
  }
  // The program a user would start next: it is there and runs, as the old or the new one.
  QByteArray StartProgram() const
  {
    QProcess program;
    program.start(QDir(Program).filePath(QStringLiteral("quillet")), {});
    if (!program.waitForFinished(10000) || program.exitStatus() != QProcess::NormalExit)
      return "<did not run: " + program.errorString().toUtf8() + '>';
    return program.readAllStandardOutput();
  }

  std::vector<TKillFile> Files;
  QByteArray Digest;
};

} // namespace

TEST_F(UpdaterKilled, TheNextStartFindsTheOldOrTheNewProgramWhole)
{
  // The whole run, to spread the kills over it: the shorter of two, the first one filling
  // the caches.
  qint64 runTime = 0;
  for (int run = 0; run < 2; ++run) {
    LayOutOldProgram();
    WritePackage();
    QElapsedTimer clock;
    clock.start();
    const TUpdaterRun whole = RunUpdater(KillArguments(Digest));
    runTime = run == 0 ? clock.elapsed() : std::min(runTime, clock.elapsed());
    ASSERT_EQ(whole.ExitCode, 0) << whole.Err.toStdString();
    ASSERT_EQ(CheckFolder(Program, Files).State, TFolderState::AllNew);
    ASSERT_TRUE(CheckFolder(Program, Files).Leftovers.isEmpty());
  }
  std::printf("[ kill ] %zu files, a whole run takes %lld ms\n", Files.size(), runTime);

  int before[3] = {};
  int after[3] = {};
  int leftBehind = 0;
  int hadEnded = 0;
  for (int trial = 0; trial < KillTrials; ++trial) {
    // From 0 to the run time, closer together towards its end, where the files are moved. A
    // run that ended before its kill was shorter than measured: the next kills use its time,
    // so that they still fall within a run on a machine whose disk got less busy.
    const double share = double(trial) / (KillTrials - 1);
    const qint64 delay = qint64(runTime * (1 - (1 - share) * (1 - share)));
    const TRecovery recovery = TRecovery(trial % RecoveryKinds);
    SCOPED_TRACE(QStringLiteral("trial %1: kill after %2 ms").arg(trial).arg(delay).toStdString());
    LayOutOldProgram();
    WritePackage();
    QProcess updater;
    updater.start(QStringLiteral(QUILLET_BIN_DIR "/quillet-updater"), KillArguments(Digest));
    ASSERT_TRUE(updater.waitForStarted(10000));
    QElapsedTimer sinceStart;
    sinceStart.start();
    const bool ended = updater.waitForFinished(int(delay));
    if (!ended) {
      ::kill(pid_t(updater.processId()), SIGKILL);
      ASSERT_TRUE(updater.waitForFinished(30000));
    }
    const qint64 killedAt = sinceStart.elapsed();
    hadEnded += ended;
    if (ended)
      runTime = std::min(runTime, killedAt);

    const TFolderCheck killed = CheckFolder(Program, Files);
    ++before[int(killed.State)];
    if (!killed.Leftovers.isEmpty())
      ++leftBehind;

    WritePackage(); // deleted when it was applied before the kill
    TUpdaterRun next;
    switch (recovery) {
    case TRecovery::SamePackage:
      next = RunUpdater(KillArguments(Digest));
      break;
    case TRecovery::RefusedPackage:
      next = RunUpdater(KillArguments(
          QCryptographicHash::hash("another package", QCryptographicHash::Sha256).toHex()));
      break;
    case TRecovery::ProgramStart: {
      // The call in the program's main(), on the folder it runs from.
      const TUpdateRecovery finished = FinishInterruptedUpdate(Program);
      EXPECT_TRUE(finished.Problem.isEmpty()) << finished.Problem.toStdString();
      EXPECT_EQ(finished.RolledForward, killed.Journal);
      break;
    }
    }
    const TFolderCheck recovered = CheckFolder(Program, Files);
    ++after[int(recovered.State)];
    const QByteArray started = StartProgram();
    std::printf(
        "[ kill ] trial %2d: killed at %4lld ms%s: %s; after the %s: %s; the program says %s",
        trial, killedAt, ended ? " (had ended)" : "", qPrintable(Describe(killed)),
        RecoveryName(recovery), qPrintable(Describe(recovered)),
        started.endsWith('\n') ? started.constData() : (started + '\n').constData());

    EXPECT_NE(recovered.State, TFolderState::Mixed) << Describe(recovered).toStdString();
    EXPECT_TRUE(recovered.Leftovers.isEmpty())
        << recovered.Leftovers.join(QLatin1Char(' ')).toStdString();
    if (recovery == TRecovery::SamePackage) {
      EXPECT_EQ(next.ExitCode, 0) << next.Err.toStdString();
      EXPECT_EQ(recovered.State, TFolderState::AllNew);
    } else {
      if (recovery == TRecovery::RefusedPackage) {
        EXPECT_EQ(next.ExitCode, 1) << next.Err.toStdString();
      }
      // A complete update is never undone; one that was not committed changes nothing.
      if (killed.State == TFolderState::AllNew || killed.Journal) {
        EXPECT_EQ(recovered.State, TFolderState::AllNew);
      } else if (killed.State == TFolderState::AllOld) {
        EXPECT_EQ(recovered.State, TFolderState::AllOld);
      }
    }
    if (recovered.State == TFolderState::AllOld) {
      EXPECT_EQ(started, "old\n");
    } else if (recovered.State == TFolderState::AllNew) {
      EXPECT_EQ(started, "new\n");
    }
    EXPECT_EQ(Read("clubs.aqb"), "the club's base data");
  }
  std::printf(
      "[ kill ] %d trials (%d ended before the kill); after the kill: %d all old, %d all new, "
      "%d mixed, %d with leftovers; after the next start: %d all old, %d all new, %d mixed\n",
      KillTrials, hadEnded, before[0], before[1], before[2], leftBehind, after[0], after[1],
      after[2]);
}
