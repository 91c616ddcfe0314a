// Opening meets in the main window, their failures, the totals, closing and saving.
#include "tests/app/editorTestSupport.h"

#include "app/window/personList.h"
#include "format/aqnMeetGenerator.h"
#include "format/aqnWriter.h"
#include "format/aquon.h"
#include "foundation/widgets/gvkBox.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStatusBar>
#include <QTreeWidget>

namespace {

using EditorFile = EditorTest;

// "20.50" written with the system's decimal separator.
QString Amount(const char *text)
{
  return QString::fromLatin1(text).replace(QLatin1Char('.'), QLocale::system().decimalPoint());
}

// What the window shows of an empty meet: nothing to pick and nothing to total.
void ExpectEmptyWindow(const TFEditor &editor)
{
  EXPECT_FALSE(Child<QAction>(editor, "ActClose")->isEnabled());
  EXPECT_FALSE(Child<QAction>(editor, "ActFileInfo")->isEnabled());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBCompetitions")->count(), 0);
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 0);
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 0);
  EXPECT_EQ(Child<QTreeWidget>(editor, "TrvEvents")->topLevelItemCount(), 0);
  EXPECT_EQ(ShownTip(editor), Tip(1));
  EXPECT_EQ(editor.windowTitle(), QStringLiteral("MAROVIA ") + ApplicationTitle());
}

TEST_F(EditorFile, OpensTheBundledSampleFromTheCommandLine)
{
  TFEditor &editor = Start(QStringLiteral(QUILLET_BIN_DIR "/samples/sample.aqe"));
  EXPECT_TRUE(Child<QAction>(editor, "ActClose")->isEnabled());
  EXPECT_TRUE(Child<QAction>(editor, "ActFileInfo")->isEnabled());
  EXPECT_FALSE(editor.Session().IsModified());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBCompetitions")->count(), 1);
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBCompetitions")->ItemIndex(), 0);
  EXPECT_GT(Child<TGvkComboBox>(editor, "CBClubs")->count(), 1);
  EXPECT_GT(Child<QTreeWidget>(editor, "TrvEvents")->topLevelItemCount(), 0);
  EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral(" - sample.aqe")));
  EXPECT_EQ(MeetFileFormat(editor.Session().FileName()), TAqnFileFormat::Plain);
  EXPECT_TRUE(Shown().isEmpty());
}

TEST_F(EditorFile, OpensAZippedMeetAndSavesItZipped)
{
  TAquon source;
  source.LoadFromFile(Fixture("totals.aqe"));
  ASSERT_TRUE(source.Errors().isEmpty());
  const QString zipped = SaveAquonFile(*source.Root(), Scratch.filePath(QStringLiteral("meet.aqz")),
                                       TAqnFileFormat::Zipped);
  TFEditor &editor = Start();
  ASSERT_TRUE(editor.OpenFile(zipped));
  EXPECT_EQ(MeetFileFormat(editor.Session().FileName()), TAqnFileFormat::Zipped);
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->Items(),
            QStringList{QStringLiteral("SC Alpha,  ALP")});

  // A change, then the close command saves it on request, zipped, under the chosen name.
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  Child<QAction>(editor, "ActDeletePerson")->trigger();
  ASSERT_TRUE(editor.Session().IsModified());
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  // Typed without an extension: the zipped type offered first decides.
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("entries")));
  EXPECT_TRUE(editor.ActCloseExecute());
  ExpectEmptyWindow(editor);
  const QString saved = Scratch.filePath(QStringLiteral("entries.aqz"));
  ASSERT_TRUE(QFile::exists(saved));
  TAquon reread;
  reread.LoadFromFile(saved);
  EXPECT_TRUE(reread.Errors().isEmpty());
  reread.BuildIndex();
  EXPECT_EQ(reread.CompetitionAt(0)
                ->ChildObject(aqtCLUBS)
                ->Items(0)
                ->AsObject()
                ->Members(aqtPERSONS)
                .Count(),
            1);
}

// Every way a file is refused leaves the window empty and says why.
TEST_F(EditorFile, RefusedFilesLeaveTheWindowEmptyWithAMessage)
{
  struct TCase
  {
    const char *Name;
    QString Path;
  };
  const TCase cases[] = {
      {"missing file", Scratch.filePath(QStringLiteral("missing.aqe"))},
      {"reader errors", Fixture("badmarkup.aqe")},
      {"index errors", Fixture("errors.aqe")},
      {"no competition", Fixture("nocompetitions.aqe")},
  };
  TFEditor &editor = Start();
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Name);
    TGvkDialogScript::Clear();
    EXPECT_FALSE(editor.OpenFile(test.Path));
    ExpectEmptyWindow(editor);
    ASSERT_EQ(Shown().size(), 1);
    const QString message = Shown().first();
    if (QLatin1String(test.Name) == QLatin1String("no competition")) {
      EXPECT_EQ(message, E(11));
      continue;
    }
    // All lines the reader or the index reported, each in the message.
    TAquon document;
    document.LoadFromFile(test.Path);
    if (document.Errors().isEmpty())
      document.BuildIndex();
    ASSERT_FALSE(document.Errors().isEmpty());
    for (const QString &line : document.Errors())
      EXPECT_TRUE(message.contains(line)) << message.toStdString();
  }
  // Two duplicate ids: both lines are listed.
  TAquon duplicates;
  duplicates.LoadFromFile(Fixture("errors.aqe"));
  duplicates.BuildIndex();
  EXPECT_EQ(duplicates.Errors().size(), 2);
}

TEST_F(EditorFile, AFileWithResultsWarnsButStaysOpen)
{
  TFEditor &editor = Start();
  EXPECT_TRUE(editor.OpenFile(Fixture("results.aqe")));
  EXPECT_EQ(Shown(), QStringList{E(40)});
  EXPECT_TRUE(Child<QAction>(editor, "ActClose")->isEnabled());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), 1);
}

TEST_F(EditorFile, TotalsOfAllEntriesAndWithoutFees)
{
  TFEditor &editor = StartWith("totals.aqe");
  EXPECT_EQ(Child<QLabel>(editor, "LEEntries")->text(), QStringLiteral("2"));
  EXPECT_EQ(Child<QLabel>(editor, "LEFee")->text(), Amount("20.50"));
  EXPECT_EQ(Child<QLabel>(editor, "LSEntries")->text(), QStringLiteral("1"));
  EXPECT_EQ(Child<QLabel>(editor, "LSFee")->text(), Amount("20.00"));
  EXPECT_EQ(Child<QLabel>(editor, "LTotal")->text(), QStringLiteral("CHF ") + Amount("40.50"));

  ASSERT_TRUE(editor.OpenFile(Fixture("nofees.aqe")));
  EXPECT_EQ(Child<QLabel>(editor, "LEEntries")->text(), QStringLiteral("1"));
  EXPECT_EQ(Child<QLabel>(editor, "LEFee")->text(), QStringLiteral("-"));
  EXPECT_EQ(Child<QLabel>(editor, "LSEntries")->text(), QStringLiteral("-"));
  EXPECT_EQ(Child<QLabel>(editor, "LSFee")->text(), QStringLiteral("-"));
  EXPECT_EQ(Child<QLabel>(editor, "LTotal")->text(), QStringLiteral("-"));
}

TEST_F(EditorFile, CompetitionLineAndEventTreeOfTheSelectedCompetition)
{
  TFEditor &editor = StartWith("totals.aqe");
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBCompetitions")->Items(),
            QStringList{QStringLiteral("Spring Meet,  Basel   ( 25 m )")});
  ASSERT_EQ(Child<QTreeWidget>(editor, "TrvEvents")->topLevelItemCount(), 1);
  const QTreeWidgetItem *period = Child<QTreeWidget>(editor, "TrvEvents")->topLevelItem(0);
  EXPECT_TRUE(period->text(0).contains(QStringLiteral("09")));
  ASSERT_EQ(period->childCount(), 3);
  // Sorted by number although the file lists event 2 first.
  EXPECT_TRUE(period->child(0)->text(0).contains(QStringLiteral("1 - ")));
  EXPECT_TRUE(period->child(1)->text(0).contains(QStringLiteral("2 - ")));
}

// The file dialog comes before the open meet is closed: cancelling it keeps the meet.
TEST_F(EditorFile, CancellingTheOpenDialogKeepsTheOpenMeet)
{
  TFEditor &editor = StartWith("totals.aqe");
  TGvkDialogScript::ChooseFile(QString());
  Child<QAction>(editor, "ActLoadFile")->trigger();
  EXPECT_TRUE(editor.Session().IsOpen());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->Items(),
            QStringList{QStringLiteral("SC Alpha,  ALP")});
}

TEST_F(EditorFile, LoadingAnotherFileAsksToSaveChanges)
{
  TFEditor &editor = StartWith("totals.aqe");
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  Child<QAction>(editor, "ActDeletePerson")->trigger();
  ASSERT_TRUE(editor.Session().IsModified());
  // The file first, then No: the changes go and the next file opens.
  TGvkDialogScript::ChooseFile(Fixture("nofees.aqe"));
  TGvkDialogScript::AnswerNo();
  Child<QAction>(editor, "ActLoadFile")->trigger();
  EXPECT_EQ(Shown().last(), E(23));
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->Items(),
            QStringList{QStringLiteral("SC Beta,  BET")});
  EXPECT_FALSE(editor.Session().IsModified());
}

TEST_F(EditorFile, ASaveThatIsCancelledOrFailsKeepsTheFileOpen)
{
  TFEditor &editor = StartWith("totals.aqe");
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  Child<QAction>(editor, "ActDeletePerson")->trigger();
  // Yes to saving, then the save dialog is cancelled.
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(QString());
  EXPECT_FALSE(editor.OpenFile(Fixture("nofees.aqe")));
  EXPECT_TRUE(editor.Session().IsModified());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->Items(),
            QStringList{QStringLiteral("SC Alpha,  ALP")});
  EXPECT_EQ(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 1);

  // A folder that does not exist cannot be written: a message, and still unsaved.
  TGvkDialogScript::Clear();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("none/meet.aqe")));
  EXPECT_FALSE(editor.ActSaveFileExecute());
  ASSERT_EQ(Shown().size(), 3); // the check list, the save dialog, then the message
  EXPECT_TRUE(Shown().last().contains(QStringLiteral("meet.aqe"))) << Shown().last().toStdString();
  EXPECT_TRUE(editor.Session().IsModified());

  // Closing the window the same way keeps it open.
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(QString());
  EXPECT_FALSE(editor.close());
  EXPECT_TRUE(editor.isVisible());

  // A save that works: plain, under the name given, and the window closes.
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("meet.aqe")));
  EXPECT_TRUE(editor.close());
  EXPECT_TRUE(QFile::exists(Scratch.filePath(QStringLiteral("meet.aqe"))));
}

// The load runs on the window's thread; the status line must still be painted meanwhile.
TEST_F(EditorFile, WindowRepaintsItsProgressWhileALargeFileLoads)
{
  TAqnMeetPlan plan;
  plan.Clubs = 4;
  plan.Persons = 400;
  const QString path = SaveAquonFile(
      *GenerateMeet(plan), Scratch.filePath(QStringLiteral("big.aqe")), TAqnFileFormat::Plain);
  ASSERT_GT(QFileInfo(path).size(), 100 * 1024);
  TFEditor &editor = Start();
  struct TPaintCounter : QObject
  {
    int Paints = 0;
    QStringList Texts;
    QStatusBar *Bar = nullptr;
    bool eventFilter(QObject *, QEvent *event) override
    {
      if (event->type() == QEvent::Paint) {
        ++Paints;
        Texts.append(Bar->currentMessage());
      }
      return false;
    }
  } counter;
  counter.Bar = Child<QStatusBar>(editor, "statusBar");
  Child<QStatusBar>(editor, "statusBar")->installEventFilter(&counter);
  ASSERT_TRUE(editor.OpenFile(path));
  Child<QStatusBar>(editor, "statusBar")->removeEventFilter(&counter);
  EXPECT_GT(counter.Paints, 2);
  const QStringList progress = counter.Texts.filter(QStringLiteral(" lines read..."));
  ASSERT_FALSE(progress.isEmpty());
  // Rounded down to hundreds.
  for (const QString &text : progress)
    EXPECT_TRUE(text.section(QLatin1Char(' '), 0, 0).endsWith(QStringLiteral("00")) ||
                text.startsWith(QStringLiteral("0 ")))
        << text.toStdString();
}

} // namespace
