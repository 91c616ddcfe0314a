// The recovery copy of unsaved changes: written a few seconds after a change, gone after a
// save or a close, kept apart for every running program, and offered to the next start after
// a program was killed while editing.
#include "tests/app/editorTestSupport.h"

#include "app/shared/editorTexts.h"
#include "format/aquon.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkPaths.h"
#include "meet/recovery.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <cstdio>
#include <optional>

namespace {

// Set for the child process that edits until it is killed: the meet it opens.
constexpr char ChildVariable[] = "QUILLET_RECOVERY_CHILD";
constexpr char CopyWrittenLine[] = "recovery copy written";

QString DataFolder()
{
  return QFileInfo(WritableFilePath(QStringLiteral("x"), TUserFolder::Data)).absolutePath();
}

// Every recovery file in the data folder, of any program.
QStringList RecoveryFiles()
{
  return QDir(DataFolder())
      .entryList({QStringLiteral("recovery-*"), QStringLiteral("recovery.*")}, QDir::Files);
}

void RemoveRecoveryFiles()
{
  for (const QString &name : RecoveryFiles())
    QFile::remove(QDir(DataFolder()).filePath(name));
}

class Recovery : public EditorTest
{
protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    if (qEnvironmentVariableIsEmpty(ChildVariable))
      RemoveRecoveryFiles();
  }
  void TearDown() override
  {
    EditorTest::TearDown();
    // A copy left behind would ask its question in every later test's window.
    if (qEnvironmentVariableIsEmpty(ChildVariable))
      RemoveRecoveryFiles();
  }

  // A change through a real command: the meet's only club is deleted.
  static void DeleteClub(TFEditor &editor)
  {
    TGvkDialogScript::AnswerYes();
    Child<QAction>(editor, "ActDeleteClub")->trigger();
    ASSERT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 0);
  }
  static bool CopyExists(TFEditor &editor)
  {
    return QFile::exists(editor.Session().RecoveryCopyFileName());
  }
  static bool WaitForCopy(TFEditor &editor)
  {
    return QTest::qWaitFor(
        [&editor] {
          // The side file comes last: with it the copy is complete.
          return QFile::exists(editor.Session().RecoveryCopyFileName().chopped(4) +
                               QStringLiteral(".info"));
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
    EXPECT_EQ(meet.PersonById(0, 4), nullptr);
  }
  // A copy of the fixture under another name, for a program of its own.
  QString MeetCopy(const QString &name)
  {
    const QString path = Scratch.filePath(name);
    QFile::remove(path);
    EXPECT_TRUE(QFile::copy(Fixture("totals.aqe"), path));
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return QFileInfo(path).absoluteFilePath();
  }
  // Another program that opens `meet`, deletes its club and keeps editing until killed.
  static std::unique_ptr<QProcess> StartEditingProgram(const QString &meet)
  {
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(ChildVariable), meet);
    child->setProcessEnvironment(environment);
    child->setProcessChannelMode(QProcess::SeparateChannels);
    child->start(QCoreApplication::applicationFilePath(),
                 {QStringLiteral("--gtest_filter=Recovery.ChildEditsUntilKilled")});
    EXPECT_TRUE(child->waitForStarted());
    return child;
  }
  static bool WaitUntilCopyWritten(QProcess &child)
  {
    QByteArray output;
    const bool written = QTest::qWaitFor(
        [&] {
          output += child.readAllStandardOutput();
          return output.contains(CopyWrittenLine) || child.state() == QProcess::NotRunning;
        },
        30000);
    return written && output.contains(CopyWrittenLine);
  }
  static void Kill(QProcess &child)
  {
    child.kill(); // SIGKILL: nothing of the child's ending runs
    child.waitForFinished();
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);
  }
  static QString Question(const TRecoveryInfo &left)
  {
    return FormatLanguageText(
        E(47), {QDir::toNativeSeparators(left.OriginalFile),
                QLocale::system().toString(left.Written.toLocalTime(), QLocale::ShortFormat)});
  }
};

TEST_F(Recovery, CopyFollowsChangesAndGoesWithSaveAndClose)
{
  TFEditor &editor = StartWith("totals.aqe");
  QTest::qWait(200);
  EXPECT_TRUE(RecoveryFiles().isEmpty()) << "no change, no copy";

  DeleteClub(editor);
  EXPECT_FALSE(CopyExists(editor)) << "the copy waits a few seconds after the change";
  ASSERT_TRUE(WaitForCopy(editor));
  ExpectClubDeletedIn(editor.Session().RecoveryCopyFileName());
  // This program's copy is not offered to this program, nor to another one while it runs.
  EXPECT_TRUE(TRecoveryCopy::FindLeft().isEmpty());

  // A successful save removes it, and no copy follows a few seconds later.
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("saved.aqe")));
  Child<QAction>(editor, "ActSaveFile")->trigger();
  ASSERT_FALSE(editor.Session().IsModified());
  EXPECT_FALSE(CopyExists(editor));
  QTest::qWait(3500);
  EXPECT_FALSE(CopyExists(editor)) << "a saved file needs no copy";

  // Undo back to the saved state needs no copy either; a redo away from it does.
  Child<QAction>(editor, "ActUndo")->trigger();
  ASSERT_TRUE(editor.Session().IsModified());
  Child<QAction>(editor, "ActRedo")->trigger();
  ASSERT_FALSE(editor.Session().IsModified());
  QTest::qWait(3500);
  EXPECT_FALSE(CopyExists(editor));

  // A close whose question is answered no drops the changes and the copy.
  ASSERT_TRUE(editor.OpenFile(Fixture("totals.aqe")));
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
  DeleteClub(editor);
  ASSERT_TRUE(WaitForCopy(editor));
  TGvkDialogScript::AnswerNo();
  Child<QAction>(editor, "ActClose")->trigger();
  EXPECT_FALSE(Child<QAction>(editor, "ActClose")->isEnabled());
  EXPECT_FALSE(CopyExists(editor));
  // Only the lock of this program's copy name stays while it runs.
  EXPECT_TRUE(RecoveryFiles().filter(QRegularExpression("\\.(aqe|info)$")).isEmpty())
      << RecoveryFiles().join(' ').toStdString();
}

// On a first run the data folder does not exist yet: the copy makes it.
TEST_F(Recovery, TheFirstCopyMakesTheDataFolder)
{
  QTemporaryDir home;
  const QByteArray before = qgetenv("QUILLET_HOME");
  qputenv("QUILLET_HOME", home.filePath(QStringLiteral("new/home")).toLocal8Bit());
  const auto restore = qScopeGuard([&before] { qputenv("QUILLET_HOME", before); });
  TAquon meet;
  meet.LoadFromFile(Fixture("totals.aqe"));
  ASSERT_TRUE(meet.Errors().isEmpty());
  TRecoveryCopy copy;
  ASSERT_NO_THROW(copy.Write(*meet.Root(), Original()));
  EXPECT_TRUE(QFile::exists(copy.CopyFileName()));
  EXPECT_TRUE(copy.CopyFileName().startsWith(home.filePath(QStringLiteral("new/home/"))));
}

// A copy that cannot be written (its name taken by a folder) says that it is about the
// recovery copy, and which file.
TEST_F(Recovery, AFailedCopySaysItIsTheRecoveryCopy)
{
  TAquon meet;
  meet.LoadFromFile(Fixture("totals.aqe"));
  ASSERT_TRUE(meet.Errors().isEmpty());
  TRecoveryCopy copy;
  ASSERT_TRUE(QDir().mkpath(copy.CopyFileName()));
  const auto cleanUp = qScopeGuard([&copy] { QDir(copy.CopyFileName()).removeRecursively(); });
  try {
    copy.Write(*meet.Root(), Original());
    ADD_FAILURE() << "no error";
  } catch (const EGvkError &error) {
    EXPECT_TRUE(error.Message().startsWith(QLatin1String("The recovery copy")))
        << qPrintable(error.Message());
    EXPECT_TRUE(error.Message().contains(QDir::toNativeSeparators(copy.CopyFileName())));
  }
}

// The single copy an earlier version of the program left is offered as well.
TEST_F(Recovery, TheCopyOfAnEarlierVersionIsOffered)
{
  const QString folder = DataFolder();
  ASSERT_TRUE(QFile::copy(Fixture("totals.aqe"), folder + QStringLiteral("/recovery.aqe")));
  QFile info(folder + QStringLiteral("/recovery.info"));
  ASSERT_TRUE(info.open(QIODevice::WriteOnly));
  info.write("Original=" + Original().toUtf8() + "\nWritten=2026-12-01T10:00:00Z\n");
  info.close();
  const QList<TRecoveryInfo> left = TRecoveryCopy::FindLeft();
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].OriginalFile, Original());
  EXPECT_EQ(left[0].CopyFileName(), folder + QStringLiteral("/recovery.aqe"));
  TRecoveryCopy::Discard(left[0]);
  EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/recovery.aqe")));
}

// A copy whose note is missing or damaged is still offered, with the time its file was
// written; it names itself, since the meet it came from is unknown, in the question and in
// the refusal when the copy itself is damaged too.
TEST_F(Recovery, ACopyWhoseNoteIsMissingOrDamagedIsStillOffered)
{
  const QString folder = DataFolder();
  const QString copy = folder + QStringLiteral("/recovery-20261201100000000-1-1.aqe");
  const QString note = copy.chopped(4) + QStringLiteral(".info");
  const struct
  {
    const char *What;
    std::optional<QByteArray> Note;
    bool OriginalKnown;
  } cases[] = {
      {"missing", std::nullopt, false},
      {"random bytes", QByteArray("\x93\x01\xFF\x00\x7Fz\n\n\xC3", 9), false},
      {"garbled time", "Original=" + Original().toUtf8() + "\nWritten=garbage\n", true},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.What);
    QFile::remove(copy);
    QFile::remove(note);
    ASSERT_TRUE(QFile::copy(Fixture("totals.aqe"), copy));
    if (c.Note) {
      QFile file(note);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(*c.Note);
    }
    const QList<TRecoveryInfo> left = TRecoveryCopy::FindLeft();
    ASSERT_EQ(left.size(), 1);
    EXPECT_EQ(left[0].CopyFileName(), copy);
    EXPECT_EQ(left[0].OriginalFile, c.OriginalKnown ? Original() : QString());
    EXPECT_EQ(left[0].Written, QFileInfo(copy).lastModified().toUTC());
  }

  // Offered by the copy's own name and opened without a file to save to.
  const TRecoveryInfo left = TRecoveryCopy::FindLeft().value(0);
  QFile::remove(note);
  TGvkDialogScript::AnswerYes();
  TFEditor &recovered = Start();
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_EQ(Shown().front(),
            FormatLanguageText(E(126), {QDir::toNativeSeparators(copy),
                                        QLocale::system().toString(left.Written.toLocalTime(),
                                                                   QLocale::ShortFormat)}));
  ASSERT_TRUE(recovered.Session().IsOpen());
  EXPECT_TRUE(recovered.Session().IsModified());
  EXPECT_EQ(recovered.Session().FileName(), QString());
  Window.reset();

  // A damaged copy says it is the recovery copy when it cannot be opened.
  QFile damaged(copy);
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  damaged.write("<AQUON><VERSION>01.03.0007</VERSION><COMPETITIONS><COMPETITION>");
  damaged.close();
  TGvkDialogScript::Clear();
  TGvkDialogScript::AnswerYes();
  TFEditor &refused = Start();
  ASSERT_EQ(Shown().size(), 2);
  EXPECT_TRUE(
      Shown().back().startsWith(FormatLanguageText(E(125), {QDir::toNativeSeparators(copy)})))
      << Shown().back().toStdString();
  EXPECT_FALSE(refused.Session().IsOpen());
  Window.reset();
  QFile::remove(copy);
}

// Runs only as a child process of the tests below.
TEST_F(Recovery, ChildEditsUntilKilled)
{
  const QString meet = qEnvironmentVariable(ChildVariable);
  if (meet.isEmpty())
    GTEST_SKIP() << "a child process of the tests below";
  TFEditor &editor = Start();
  ASSERT_TRUE(editor.OpenFile(meet));
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
  DeleteClub(editor);
  ASSERT_TRUE(WaitForCopy(editor));
  std::puts(CopyWrittenLine);
  std::fflush(stdout);
  // Still editing when the parent kills it; the wait only bounds a forgotten child.
  QTest::qWait(60000);
  ADD_FAILURE() << "not killed";
}

// Two programs at once: each keeps its own copy; a save in a third removes neither; the copies
// of the killed programs are offered one by one, each naming its file, and a declined one
// stays while a discarded one goes.
TEST_F(Recovery, EveryProgramKeepsItsOwnCopy)
{
  const QString meetA = MeetCopy(QStringLiteral("a.aqe"));
  const QString meetB = MeetCopy(QStringLiteral("b.aqe"));
  const std::unique_ptr<QProcess> programA = StartEditingProgram(meetA);
  const std::unique_ptr<QProcess> programB = StartEditingProgram(meetB);
  ASSERT_TRUE(WaitUntilCopyWritten(*programA)) << programA->readAllStandardError().toStdString();
  ASSERT_TRUE(WaitUntilCopyWritten(*programB)) << programB->readAllStandardError().toStdString();
  EXPECT_EQ(RecoveryFiles().filter(QStringLiteral(".aqe")).size(), 2);
  EXPECT_TRUE(TRecoveryCopy::FindLeft().isEmpty()) << "both programs still run";

  Kill(*programA);
  QList<TRecoveryInfo> left = TRecoveryCopy::FindLeft();
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].OriginalFile, meetA);

  // This program edits and saves a third meet: the other copies stay.
  TGvkDialogScript::AnswerNo(); // A's copy is kept for now
  TFEditor &third = Start();
  ASSERT_TRUE(third.OpenFile(MeetCopy(QStringLiteral("c.aqe"))));
  Child<TGvkPageControl>(third, "PgcMain")->setCurrentWidget(Child<QWidget>(third, "ShtEntries"));
  DeleteClub(third);
  ASSERT_TRUE(WaitForCopy(third));
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("c-saved.aqe")));
  ASSERT_TRUE(third.ActSaveFileExecute());
  EXPECT_EQ(RecoveryFiles().filter(QStringLiteral(".aqe")).size(), 2) << "A's and B's copies";
  Window.reset();

  Kill(*programB);
  left = TRecoveryCopy::FindLeft();
  ASSERT_EQ(left.size(), 2);
  EXPECT_LE(left[0].Written, left[1].Written) << "oldest first";
  EXPECT_EQ((QStringList{left[0].OriginalFile, left[1].OriginalFile}).size(), 2);
  const bool aFirst = left[0].OriginalFile == meetA;
  EXPECT_EQ(left[aFirst ? 1 : 0].OriginalFile, meetB);

  // Declined and discarded: A's copy stays, B's goes; the window stays empty. The two
  // programs wrote at about the same time, so either may be asked about first.
  TGvkDialogScript::Clear();
  if (aFirst) {
    TGvkDialogScript::AnswerNo();
    TGvkDialogScript::AnswerDiscard();
  } else {
    TGvkDialogScript::AnswerDiscard();
    TGvkDialogScript::AnswerNo();
  }
  TFEditor &declined = Start();
  EXPECT_EQ(Shown(), (QStringList{Question(left[0]), Question(left[1])}));
  EXPECT_FALSE(declined.Session().IsOpen());
  Window.reset();
  left = TRecoveryCopy::FindLeft();
  ASSERT_EQ(left.size(), 1);
  EXPECT_EQ(left[0].OriginalFile, meetA);

  // Accepted: the recovered entries, modified, to be saved as the original file.
  TGvkDialogScript::Clear();
  TGvkDialogScript::AnswerYes();
  TFEditor &recovered = Start();
  ASSERT_TRUE(recovered.Session().IsOpen());
  EXPECT_TRUE(recovered.Session().IsModified());
  EXPECT_EQ(recovered.Session().FileName(), meetA);
  EXPECT_TRUE(recovered.windowTitle().contains(QStringLiteral(" - a.aqe")))
      << recovered.windowTitle().toStdString();
  EXPECT_EQ(Child<TGvkComboBox>(recovered, "CBClubs")->count(), 0);
  EXPECT_TRUE(TRecoveryCopy::FindLeft().isEmpty()) << "the copy is this program's now";

  TGvkDialogScript::ChooseFile(meetA);
  ASSERT_TRUE(recovered.ActSaveFileExecute());
  ExpectClubDeletedIn(meetA);
  Window.reset();
  EXPECT_TRUE(RecoveryFiles().filter(QStringLiteral(".aqe")).isEmpty())
      << RecoveryFiles().join(' ').toStdString();
}

} // namespace
