// The update journal on folders of the test's own: every state a kill can leave is finished,
// what was not committed is removed, and what is not the journal's is left alone. The kill
// test of the real updater process is in tests/cli/updaterTest.cpp.
#include "platform/updateJournal.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>
#include <gtest/gtest.h>

namespace {

class UpdateJournal : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Scratch.isValid());
    Program = Scratch.filePath(QStringLiteral("program"));
    ASSERT_TRUE(QDir().mkpath(Program));
  }
  QString Path(const QString &name) const { return QDir(Program).filePath(name); }
  void Write(const QString &name, const QByteArray &content)
  {
    const QString path = Path(name);
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).absolutePath()));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(content), content.size());
  }
  QByteArray Read(const QString &name) const
  {
    QFile file(Path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
  }
  // Everything in the program folder, for comparing before and after.
  QStringList Listing() const
  {
    QStringList listing;
    QDirIterator entries(Program,
                         QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                         QDirIterator::Subdirectories);
    while (entries.hasNext()) {
      const QString path = entries.next();
      const QFileInfo info(path);
      listing.append(QDir(Program).relativeFilePath(path) + QLatin1Char('=') +
                     (info.isSymLink() ? QStringLiteral("link")
                      : info.isDir()
                          ? QStringLiteral("dir")
                          : QString::fromUtf8(Read(QDir(Program).relativeFilePath(path)))));
    }
    listing.sort();
    return listing;
  }
  // The old program and an update staged for it: "a" and "sub/b" replaced, "new/c" added.
  void StageUpdate()
  {
    Write(QStringLiteral("a"), "old a");
    Write(QStringLiteral("sub/b"), "old b");
    Write(QStringLiteral("kept"), "not in the update");
    Write(Staging + QStringLiteral("/a"), "new a");
    Write(Staging + QStringLiteral("/sub/b"), "new b");
    Write(Staging + QStringLiteral("/new/c"), "new c");
  }
  // As the roll-forward moves a file: over the old one.
  void MoveOver(const QString &from, const QString &to)
  {
    ASSERT_EQ(std::rename(QFile::encodeName(Path(from)).constData(),
                          QFile::encodeName(Path(to)).constData()),
              0);
  }
  // The journal as the updater writes it: a program of the next version must read it.
  void WriteJournal() { Write(QStringLiteral(".quillet-update.journal"), JournalText); }
  void ExpectNewProgram()
  {
    EXPECT_EQ(Listing(),
              QStringList({QStringLiteral("a=new a"), QStringLiteral("kept=not in the update"),
                           QStringLiteral("new/c=new c"), QStringLiteral("new=dir"),
                           QStringLiteral("sub/b=new b"), QStringLiteral("sub=dir")}));
  }

  QTemporaryDir Scratch;
  QString Program;
  const QString Staging = QStringLiteral(".quillet-update-Ab3dE9");
  const QByteArray JournalText = "Quillet update journal 1\n"
                                 "staging .quillet-update-Ab3dE9\n"
                                 "file a\n"
                                 "file sub/b\n"
                                 "file new/c\n"
                                 "end\n";
  const QStringList Files{QStringLiteral("a"), QStringLiteral("sub/b"), QStringLiteral("new/c")};
};

} // namespace

TEST_F(UpdateJournal, NothingToDoChangesNothing)
{
  Write(QStringLiteral("a"), "old a");
  Write(QStringLiteral("sub/b"), "old b");
  Write(QStringLiteral(".quillet-update"), "a file whose name is near the journal's");
  const QStringList before = Listing();
  const TUpdateRecovery recovery = FinishInterruptedUpdate(Program);
  EXPECT_FALSE(recovery.RolledForward);
  EXPECT_TRUE(recovery.Problem.isEmpty()) << recovery.Problem.toStdString();
  EXPECT_EQ(Listing(), before);
  // A folder that is not there is no problem either: the program may run from anywhere.
  EXPECT_TRUE(
      FinishInterruptedUpdate(Scratch.filePath(QStringLiteral("nowhere"))).Problem.isEmpty());
}

TEST_F(UpdateJournal, CommitMovesEveryFileAndLeavesNothingBehind)
{
  StageUpdate();
  const TUpdateFolderLock lock(Program, 0);
  ASSERT_TRUE(lock.Held());
  EXPECT_TRUE(CheckUpdateTargets(Program, Path(Staging), Files).isEmpty());
  const TUpdateCommit commit = CommitUpdate(Program, Path(Staging), Files, lock);
  EXPECT_TRUE(commit.Committed);
  EXPECT_TRUE(commit.Problem.isEmpty()) << commit.Problem.toStdString();
  ExpectNewProgram();
}

// Each state a kill during the roll-forward can leave: the journal, and the files moved so far.
TEST_F(UpdateJournal, AJournalIsRolledForwardFromEveryPoint)
{
  for (int moved = 0; moved <= Files.size(); ++moved) {
    SCOPED_TRACE(moved);
    ASSERT_TRUE(QDir(Program).removeRecursively());
    ASSERT_TRUE(QDir().mkpath(Program));
    StageUpdate();
    for (int i = 0; i < moved; ++i) {
      ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(Files.at(i))).absolutePath()));
      MoveOver(Staging + QLatin1Char('/') + Files.at(i), Files.at(i));
    }
    WriteJournal();
    const TUpdateRecovery recovery = FinishInterruptedUpdate(Program);
    EXPECT_TRUE(recovery.RolledForward);
    EXPECT_TRUE(recovery.Problem.isEmpty()) << recovery.Problem.toStdString();
    ExpectNewProgram();
  }
  // Killed after the staging folder's files were all moved and it was half removed.
  ASSERT_TRUE(QDir(Program).removeRecursively());
  ASSERT_TRUE(QDir().mkpath(Program));
  StageUpdate();
  for (const QString &file : Files) {
    ASSERT_TRUE(QDir().mkpath(QFileInfo(Path(file)).absolutePath()));
    MoveOver(Staging + QLatin1Char('/') + file, file);
  }
  ASSERT_TRUE(QDir(Path(Staging + QStringLiteral("/new"))).removeRecursively());
  WriteJournal();
  EXPECT_TRUE(FinishInterruptedUpdate(Program).Problem.isEmpty());
  ExpectNewProgram();
}

TEST_F(UpdateJournal, WhatWasNotCommittedIsRemoved)
{
  StageUpdate();
  Write(QStringLiteral(".quillet-update.journal.tmp"),
        JournalText.left(30)); // killed while writing it
  const TUpdateRecovery recovery = FinishInterruptedUpdate(Program);
  EXPECT_FALSE(recovery.RolledForward);
  EXPECT_TRUE(recovery.Problem.isEmpty()) << recovery.Problem.toStdString();
  EXPECT_EQ(Listing(),
            QStringList({QStringLiteral("a=old a"), QStringLiteral("kept=not in the update"),
                         QStringLiteral("sub/b=old b"), QStringLiteral("sub=dir")}));
}

// The updater before the journal, killed while it moved files, left "*.quillet-old" copies
// beside its staging folder: where the file itself is missing the copy goes back.
TEST_F(UpdateJournal, TheOlderUpdatersCopiesAreTidied)
{
  Write(QStringLiteral("a"), "new a");
  Write(QStringLiteral("a.quillet-old"), "old a");
  Write(QStringLiteral("sub/b.quillet-old"), "old b");
  Write(QStringLiteral(".quillet-update-XyZ123/sub/b"), "new b");
  EXPECT_TRUE(FinishInterruptedUpdate(Program).Problem.isEmpty());
  EXPECT_EQ(Listing(), QStringList({QStringLiteral("a=new a"), QStringLiteral("sub/b=old b"),
                                    QStringLiteral("sub=dir")}));
}

TEST_F(UpdateJournal, ADamagedJournalTouchesNothing)
{
  StageUpdate();
  for (const QByteArray &damaged :
       {JournalText.left(JournalText.size() - 4), // no end
        JournalText + "file more\n",              // something after the end
        QByteArray(JournalText).replace("file sub/b", "file ../b"),
        QByteArray(JournalText).replace("staging .quillet-update-Ab3dE9", "staging sub"),
        QByteArray(JournalText).replace("journal 1", "journal 2"), QByteArray()}) {
    SCOPED_TRACE(damaged.toStdString());
    Write(QStringLiteral(".quillet-update.journal"), damaged);
    const QStringList before = Listing();
    const TUpdateRecovery recovery = FinishInterruptedUpdate(Program);
    EXPECT_FALSE(recovery.RolledForward);
    EXPECT_TRUE(recovery.Problem.contains(QLatin1String(".quillet-update.journal")))
        << recovery.Problem.toStdString();
    EXPECT_EQ(Listing(), before);
  }
}

// A link with a staging folder's name is not followed: what it points to stays.
TEST_F(UpdateJournal, AStagingLinkIsNotFollowed)
{
  const QString elsewhere = Scratch.filePath(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir().mkpath(elsewhere));
  QFile precious(elsewhere + QStringLiteral("/precious"));
  ASSERT_TRUE(precious.open(QIODevice::WriteOnly));
  precious.close();
  ASSERT_TRUE(QFile::link(elsewhere, Path(QStringLiteral(".quillet-update-link00"))));
  EXPECT_TRUE(FinishInterruptedUpdate(Program).Problem.isEmpty());
  EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/precious")));
}

TEST_F(UpdateJournal, TargetsInTheWayAreFoundBeforeTheCommit)
{
  StageUpdate();
  Write(QStringLiteral("new"), "a file where the update makes a folder");
  QString problem = CheckUpdateTargets(Program, Path(Staging), Files);
  EXPECT_TRUE(problem.contains(QLatin1String("is a file"))) << problem.toStdString();
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("new"))));
  ASSERT_TRUE(QFile::remove(Path(QStringLiteral("a"))));
  ASSERT_TRUE(
      QDir().mkpath(Path(QStringLiteral("a/inside")))); // a folder where the update has a file
  problem = CheckUpdateTargets(Program, Path(Staging), Files);
  EXPECT_TRUE(problem.contains(QLatin1String("is a folder"))) << problem.toStdString();
  problem = CheckUpdateTargets(Program, Path(Staging), {QStringLiteral("not/unpacked")});
  EXPECT_TRUE(problem.contains(QLatin1String("not unpacked"))) << problem.toStdString();
  // Not committed: nothing changed.
  const TUpdateFolderLock lock(Program, 0);
  const QStringList before = Listing();
  const TUpdateCommit commit =
      CommitUpdate(Program, Scratch.filePath(QStringLiteral("elsewhere")), Files, lock);
  EXPECT_FALSE(commit.Committed);
  EXPECT_FALSE(commit.Problem.isEmpty());
  EXPECT_EQ(Listing(), before);
}

TEST_F(UpdateJournal, OneProcessAtATime)
{
  const TUpdateFolderLock first(Program, 0);
  ASSERT_TRUE(first.Held());
  const TUpdateFolderLock second(Program, 100);
  EXPECT_FALSE(second.Held());
}
