// The club's best times in the program: result files imported through the command, shown and
// used in the entries dialog, filled in for a club as one undo step, checked, and listed in
// the base data editor. Real SQLite files in the test's home folder.
#include "tests/app/editorTestSupport.h"

#include "app/basedata/baseDataEdit.h"
#include "app/dialogs/entry.h"
#include "app/dialogs/timesCommands.h"
#include "foundation/widgets/gvkEdit.h"
#include "meet/entryCheck.h"
#include "tests/app/bestTimesResults.h"
#include "tests/app/entryMeet.h"
#include "times/timesStore.h"

#include "meet/undoStack.h"
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

using namespace EntryMeet;
using namespace BestTimesResults;

TAqnObject &PersonNamed(const TAquon &document, const char *surname)
{
  for (TAqnObject *person : Club(document).Members(aqtPERSONS))
    if (person->GetText(aqtNAME) == QLatin1String(surname))
      return *person;
  ADD_FAILURE() << surname;
  return *Club(document).Members(aqtPERSONS).begin().operator*();
}

} // namespace

class BestTimes : public EditorTest
{
protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    CloseProgramTimesStore();
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(TTimesStore::DefaultFileName() + QLatin1String(suffix));
    // In the year before the meet of 10 October 2026: the 50 m pool's times count; an older
    // meet's faster time does not.
    Files = {
        WriteFile("spring.aqe",
                  ResultsText("Spring Meet", "20260502", "50", "01:08.50", "00:58.20")),
        WriteFile("summer.aqe",
                  ResultsText("Summer Meet", "20260704", "50", "01:07.90", "00:59.00")),
        WriteFile("short.aqe",
                  ResultsText("Short Course", "20260301", "25", "01:05.00", "00:56.00")),
        WriteFile("old.aqe", ResultsText("Old Meet", "20240704", "50", "01:01.00", "00:55.00"))};
  }
  void TearDown() override
  {
    // Other tests use the same club: they must not find these times.
    CloseProgramTimesStore();
    for (const char *suffix : {"", "-wal", "-shm"})
      QFile::remove(TTimesStore::DefaultFileName() + QLatin1String(suffix));
    EditorTest::TearDown();
  }
  QString WriteFile(const char *name, const QByteArray &text)
  {
    const QString path = Scratch.filePath(QLatin1String(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
  }
  void Import()
  {
    ImportResultFiles(nullptr, Files);
    ASSERT_FALSE(Shown().isEmpty());
    ASSERT_TRUE(ProgramTimesStore().IsOpen()) << ProgramTimesStore().ErrorText().toStdString();
    // Three individual swims in each of the four files.
    EXPECT_EQ(ProgramTimesStore().SwimCount(), 12);
    TGvkDialogScript::Clear();
  }

  QStringList Files;
};

TEST_F(BestTimes, TheImportCommandSummarisesAndAddsNothingTheSecondTime)
{
  ImportResultFiles(nullptr, Files);
  const QString first = Shown().last();
  TResultsImport expected;
  expected.Files = 4;
  expected.Times = 12;
  expected.Swimmers = 2;
  expected.New = 12;
  expected.SkippedRelays = 4;
  EXPECT_EQ(first, ResultsImportSummary(expected));
  ImportResultFiles(nullptr, Files);
  expected.New = 0;
  EXPECT_EQ(Shown().last(), ResultsImportSummary(expected));
  EXPECT_EQ(ProgramTimesStore().SwimCount(), 12);
}

TEST_F(BestTimes, TheEntriesDialogShowsAndUsesTheBestTimesOfTheCourseAndWindow)
{
  Import();
  std::unique_ptr<TAquon> document = Load();
  TFEntries dialog(*document, PersonNamed(*document, "Meyer"), {});
  const int free = dialog.RowOfEvent(document->EventById(0, Free100Women));
  const int medley = dialog.RowOfEvent(document->EventById(0, Medley200));
  const int breast = dialog.RowOfEvent(document->EventById(0, Breast100));
  ASSERT_GE(free, 0);
  ASSERT_GE(medley, 0);
  ASSERT_GE(breast, 0);
  // The summer's 1:07.90 in the 50 m pool; neither the 25 m pool's nor the old meet's time.
  ASSERT_NE(dialog.BestTimeLabel(free), nullptr);
  EXPECT_EQ(dialog.BestTimeLabel(free)->text(), QStringLiteral("1:07.90"));
  EXPECT_TRUE(dialog.BestTimeLabel(free)->toolTip().contains(QLatin1String("Summer Meet, Hamburg")))
      << dialog.BestTimeLabel(free)->toolTip().toStdString();
  EXPECT_EQ(dialog.BestTimeLabel(breast), nullptr);
  ASSERT_TRUE(dialog.UseBestButton()->isEnabled());

  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  dialog.UseBestButton()->setFocus(Qt::TabFocusReason);
  QTest::keyClick(dialog.UseBestButton(), Qt::Key_Space);
  EXPECT_EQ(dialog.TimeEdit(free)->AsChron(), TextToChron("1:12.34")); // typed before: kept
  EXPECT_EQ(dialog.TimeEdit(medley)->AsChron(), TextToChron("2:35.10"));
  EXPECT_TRUE(IsNoTime(dialog.TimeEdit(breast)->AsChron()));
  EXPECT_FALSE(dialog.UseBestButton()->isEnabled()); // nothing left to fill
  // The button greyed out under the focus: Save took it, so Enter saves what was filled.
  EXPECT_TRUE(dialog.SaveButton()->hasFocus());
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
  EXPECT_EQ(dialog.result(), mrOk);
}

TEST_F(BestTimes, BestTimesTakenInTheDialogAndForTheClubAreOneUndoStepEach)
{
  Import();
  const QString meet = WriteFile("meet.aqe", MeetWithOpenEntry());
  TFEditor &editor = Start();
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
  ASSERT_TRUE(editor.OpenFile(meet));
  TAquon &document = editor.Document();
  TAqnObject &anna = PersonNamed(document, "Meyer");
  // Looked up anew each time: an undo step swaps the club's persons for those it kept.
  const auto entryTime = [&document](const char *surname, int event) {
    for (const TAqnObject *entry : PersonNamed(document, surname).Members(aqtENTRIES))
      if (entry->GetInt(aqtEID) == event)
        return ChronToText(EntryTime(*entry), true).trimmed();
    return QStringLiteral("none");
  };

  // The dialog: Use best times, then Save.
  for (int row = 0; row < Child<TPersonListBox>(editor, "LBPersons")->RowCount(); ++row)
    if (Child<TPersonListBox>(editor, "LBPersons")->RowText(row).startsWith(QLatin1String("Meyer")))
      Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(row);
  ASSERT_EQ(SelectedPerson(editor), &anna);
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &entries = dynamic_cast<TFEntries &>(form);
    entries.UseBestButton()->click();
    return mrOk;
  });
  TGvkDialogScript::AnswerNo(); // the final's entry stays
  Child<QAction>(editor, "ActEditEntries")->trigger();
  EXPECT_EQ(entryTime("Meyer", Medley200), QStringLiteral("2:35.10"));
  Child<QAction>(editor, "ActUndo")->trigger();
  EXPECT_EQ(entryTime("Meyer", Medley200), QStringLiteral("none"));
  EXPECT_EQ(entryTime("Meyer", Free100Women), QStringLiteral("1:12.34"));
  Child<QAction>(editor, "ActRedo")->trigger();
  EXPECT_EQ(entryTime("Meyer", Medley200), QStringLiteral("2:35.10"));

  // The club: Ben's open entry takes his best time of the window (58.20, not the old 55.00).
  Child<QAction>(editor, "ActFillTimes")->trigger();
  EXPECT_EQ(entryTime("Schulz", Free100Men), QStringLiteral("58.20"));
  EXPECT_FALSE(Shown().isEmpty());
  Child<QAction>(editor, "ActUndo")->trigger();
  EXPECT_EQ(entryTime("Schulz", Free100Men), QString()); // the entry without a time again
  EXPECT_EQ(entryTime("Meyer", Medley200), QStringLiteral("2:35.10")); // the earlier step stays
}

TEST_F(BestTimes, LookUpsLeaveNoDatabaseWhereNoneWas)
{
  std::unique_ptr<TAquon> document = Load();
  TFEntries dialog(*document, PersonNamed(*document, "Meyer"), {});
  EXPECT_EQ(ProgramCheckOptions().Times, nullptr);
  EXPECT_FALSE(QFile::exists(TTimesStore::DefaultFileName()));
}

TEST_F(BestTimes, TheProgramsCheckHoldsEntriesAgainstTheBestTimes)
{
  Import();
  // Anna's 100 free without a time: the event has a qualifying time and she a best time; the
  // missing time is named once, with the best time.
  QByteArray text = MeetWithOpenEntry();
  text.replace("<EID>1</EID><TIME>E00h01:12.34</TIME>", "<EID>1</EID>");
  std::unique_ptr<TAquon> document = LoadText(text);
  const TEntryCheckOptions options = ProgramCheckOptions();
  ASSERT_NE(options.Times, nullptr);
  const std::vector<TEntryProblem> problems =
      CheckEntries(*document, *document->CompetitionAt(0), options);
  const bool benReported =
      std::any_of(problems.begin(), problems.end(), [](const TEntryProblem &problem) {
        return problem.Kind == TEntryProblemKind::BestTimeNotEntered && problem.Person &&
               problem.Person->GetText(aqtNAME) == QLatin1String("Schulz");
      });
  EXPECT_TRUE(benReported);
  std::vector<TEntryProblemKind> annasFree;
  for (const TEntryProblem &problem : problems)
    if (problem.Person && problem.Person->GetText(aqtNAME) == QLatin1String("Meyer") &&
        problem.EventNumber == Free100Women)
      annasFree.push_back(problem.Kind);
  EXPECT_EQ(annasFree, std::vector<TEntryProblemKind>{TEntryProblemKind::BestTimeNotEntered});
}

TEST_F(BestTimes, TheBaseDataEditorListsAPersonsBestTimes)
{
  Import();
  std::unique_ptr<TAquon> document = Load();
  TBaseData base(Scratch.filePath(QStringLiteral("clubs.aqb")));
  ASSERT_TRUE(base.MergeClubs(*document->CompetitionAt(0)->ChildObject(aqtCLUBS)));
  TFBaseDataEdit editor(base, {});
  QTreeWidgetItem *anna = nullptr;
  for (int c = 0; c < editor.TrvBaseData->topLevelItemCount(); ++c)
    for (int p = 0; p < editor.TrvBaseData->topLevelItem(c)->childCount(); ++p)
      if (TFBaseDataEdit::ElementOf(editor.TrvBaseData->topLevelItem(c)->child(p))
              ->GetText(aqtFNAME) == QLatin1String("Anna"))
        anna = editor.TrvBaseData->topLevelItem(c)->child(p);
  ASSERT_NE(anna, nullptr);
  editor.TrvBaseData->setCurrentItem(anna);
  // 100 free and 200 medley in both courses, each course's best of all time.
  QStringList rows;
  for (int i = 0; i < editor.TrvBestTimes->topLevelItemCount(); ++i)
    rows.append(editor.TrvBestTimes->topLevelItem(i)->text(2));
  EXPECT_EQ(rows, (QStringList{QStringLiteral("1:01.00"), QStringLiteral("2:35.10"),
                               QStringLiteral("1:05.00"), QStringLiteral("2:35.10")}));
  EXPECT_EQ(editor.TrvBestTimes->topLevelItem(0)->text(0), CourseName(TCourse::Long));
  EXPECT_EQ(editor.TrvBestTimes->topLevelItem(2)->text(0), CourseName(TCourse::Short));
  EXPECT_TRUE(editor.TrvBestTimes->topLevelItem(0)->text(4).startsWith(QLatin1String("Old Meet")));
  // A club shows none.
  editor.TrvBaseData->setCurrentItem(anna->parent());
  EXPECT_EQ(editor.TrvBestTimes->topLevelItemCount(), 0);
}
