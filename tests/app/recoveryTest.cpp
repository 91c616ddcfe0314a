// The recovery copy of unsaved changes: written a few seconds after a change, gone after a
// save or a close, and offered to the next start after the program was killed while editing.
#include "tests/app/editorTestSupport.h"

#include "app/editorTexts.h"
#include "app/recovery.h"
#include "format/aquon.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QTest>
#include <cstdio>

namespace {

// Set for the child process that edits until it is killed.
constexpr char ChildVariable[] = "QUILLET_RECOVERY_CHILD";
constexpr char CopyWrittenLine[] = "recovery copy written";

class Recovery : public EditorTest
{
protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    TRecoveryCopy::Remove();
  }
  void TearDown() override
  {
    EditorTest::TearDown();
    // A copy left behind would ask its question in every later test's window.
    if (qEnvironmentVariableIsEmpty(ChildVariable))
      TRecoveryCopy::Remove();
  }

  // A change through a real command: the meet's only club is deleted.
  static void DeleteClub(TFEditor &editor)
  {
    TGvkDialogScript::AnswerYes();
    editor.ActDeleteClub->trigger();
    ASSERT_EQ(editor.CBClubs->count(), 0);
  }
  static bool CopyExists()
  {
    return QFile::exists(TRecoveryCopy::CopyFileName()) ||
           QFile::exists(TRecoveryCopy::InfoFileName());
  }
  static bool WaitForCopy()
  {
    return QTest::qWaitFor(
        [] {
          TRecoveryInfo info;
          return TRecoveryCopy::Find(info);
        },
        15000);
  }
  static QString Original() { return QFileInfo(Fixture("totals.aqe")).absoluteFilePath(); }
  // The deleted club's swimmer is not in the meet read from the file.
  static void ExpectClubDeletedIn(const QString &file)
  {
    TAquon meet;
    meet.LoadFromFile(file);
    meet.BuildIndex();
    EXPECT_TRUE(meet.Errors().isEmpty()) << meet.Errors().join('\n').toStdString();
    EXPECT_EQ(meet.PersonById(4), nullptr);
  }
};

TEST_F(Recovery, CopyFollowsChangesAndGoesWithSaveAndClose)
{
  TFEditor &editor = StartWith("totals.aqe");
  QTest::qWait(200);
  EXPECT_FALSE(CopyExists()) << "no change, no copy";

  DeleteClub(editor);
  EXPECT_FALSE(CopyExists()) << "the copy waits a few seconds after the change";
  ASSERT_TRUE(WaitForCopy());
  TRecoveryInfo info;
  ASSERT_TRUE(TRecoveryCopy::Find(info));
  EXPECT_EQ(info.OriginalFile, Original());
  EXPECT_LE(info.Written.secsTo(QDateTime::currentDateTimeUtc()), 60);
  ExpectClubDeletedIn(TRecoveryCopy::CopyFileName());

  // A successful save removes it, and no copy follows a few seconds later.
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("saved.aqe")));
  editor.ActSaveFile->trigger();
  ASSERT_FALSE(editor.ActSaveFile->isEnabled());
  EXPECT_FALSE(CopyExists());
  QTest::qWait(3500);
  EXPECT_FALSE(CopyExists()) << "a saved file needs no copy";

  // A close whose question is answered no drops the changes and the copy.
  ASSERT_TRUE(editor.OpenFile(Fixture("totals.aqe")));
  editor.PgcMain->setCurrentWidget(editor.ShtEntries);
  DeleteClub(editor);
  ASSERT_TRUE(WaitForCopy());
  TGvkDialogScript::AnswerNo();
  editor.ActClose->trigger();
  EXPECT_FALSE(editor.ActClose->isEnabled());
  EXPECT_FALSE(CopyExists());
}

// Runs only as the child process of KilledWhileEditingOffersTheEntries.
TEST_F(Recovery, ChildEditsUntilKilled)
{
  if (qEnvironmentVariableIsEmpty(ChildVariable))
    GTEST_SKIP() << "the child process of KilledWhileEditingOffersTheEntries";
  TFEditor &editor = StartWith("totals.aqe");
  DeleteClub(editor);
  ASSERT_TRUE(WaitForCopy());
  std::puts(CopyWrittenLine);
  std::fflush(stdout);
  // Still editing when the parent kills it; the wait only bounds a forgotten child.
  QTest::qWait(60000);
  ADD_FAILURE() << "not killed";
}

TEST_F(Recovery, KilledWhileEditingOffersTheEntries)
{
  QProcess child;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QString::fromLatin1(ChildVariable), QStringLiteral("1"));
  child.setProcessEnvironment(environment);
  child.setProcessChannelMode(QProcess::SeparateChannels);
  child.start(QCoreApplication::applicationFilePath(),
              {QStringLiteral("--gtest_filter=Recovery.ChildEditsUntilKilled")});
  ASSERT_TRUE(child.waitForStarted());
  QByteArray output;
  const bool written = QTest::qWaitFor(
      [&] {
        output += child.readAllStandardOutput();
        return output.contains(CopyWrittenLine) || child.state() == QProcess::NotRunning;
      },
      30000);
  child.kill(); // SIGKILL: nothing of the child's ending runs
  child.waitForFinished();
  ASSERT_TRUE(written && output.contains(CopyWrittenLine))
      << output.toStdString() << child.readAllStandardError().toStdString();
  EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

  TRecoveryInfo info;
  ASSERT_TRUE(TRecoveryCopy::Find(info));
  EXPECT_EQ(info.OriginalFile, Original());
  const QString question = FormatLanguageText(
      E(47),
      {Original(), QLocale::system().toString(info.Written.toLocalTime(), QLocale::ShortFormat)});
  EXPECT_TRUE(question.contains(Original()));

  // Declined: the window stays empty and the copy stays, also after a normal end.
  TGvkDialogScript::AnswerNo();
  TFEditor &declined = Start();
  ASSERT_EQ(Shown(), QStringList{question});
  EXPECT_FALSE(declined.ActClose->isEnabled());
  Window.reset();
  EXPECT_TRUE(TRecoveryCopy::Find(info));

  // Accepted: the recovered entries, to be saved as the original file.
  TGvkDialogScript::AnswerYes();
  TFEditor &editor = Start();
  ASSERT_EQ(Shown().size(), 2);
  EXPECT_EQ(Shown().last(), question);
  ASSERT_TRUE(editor.ActClose->isEnabled());
  EXPECT_TRUE(editor.ActSaveFile->isEnabled());
  EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral(" - totals.aqe")))
      << editor.windowTitle().toStdString();
  EXPECT_EQ(editor.SaveDialogFileName, Original());
  EXPECT_EQ(editor.CBClubs->count(), 0);
  EXPECT_EQ(editor.Document().PersonById(4), nullptr);

  const QString saved = Scratch.filePath(QStringLiteral("recovered.aqe"));
  TGvkDialogScript::ChooseFile(saved);
  editor.ActSaveFile->trigger();
  EXPECT_FALSE(CopyExists());
  ExpectClubDeletedIn(saved);
}

} // namespace
