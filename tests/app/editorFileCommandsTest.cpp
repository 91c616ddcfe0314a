// The main window's file commands: saving under the name the format decides, closing,
// the file's creator, the organiser's information and the companion viewer.
#include "tests/app/editorTestSupport.h"

#include "app/baseData.h"
#include "app/competitionInfo.h"
#include "app/editorTexts.h"
#include "format/aqnWriter.h"
#include "format/aquon.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkStrings.h"
#include "foundation/gvkVersion.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGroupBox>
#include <QScopeGuard>
#include <QTest>

namespace {

using EditorFileCommands = EditorTest;

QByteArray FileStart(const QString &path, int bytes)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// A copy of a fixture in the scratch folder, under another name when wanted.
QString CopyFixture(const QString &fixture, const QString &path)
{
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(fixture, path));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  return path;
}

// A zipped copy of a fixture.
QString ZippedFixture(const QString &fixture, const QString &path)
{
  TAquon source;
  source.LoadFromFile(fixture);
  EXPECT_TRUE(source.Errors().isEmpty()) << source.Errors().join('\n').toStdString();
  return SaveAquonFile(*source.Root(), path, TAqnFileFormat::Zipped);
}

std::unique_ptr<TAquon> Reread(const QString &path)
{
  auto document = std::make_unique<TAquon>();
  document->LoadFromFile(path);
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  return document;
}

// The format follows the file that was opened; the name follows the format, and the window
// goes on with the name that was written.
TEST_F(EditorFileCommands, SaveWritesTheFormatOfTheOpenedFileUnderItsExtension)
{
  struct TCase
  {
    const char *Name;
    bool OpenZipped;
    const char *Typed;
    const char *Written;
    bool AsksToReplace; // the opened file is written, under another name than typed
  } cases[] = {
      {"zipped meet saved as .txt", true, "out/entries.txt", "out/entries.aqz", false},
      {"plain meet saved under its own name", false, "meet.aqe", "meet.aqe", false},
      {"plain meet saved as .zip", false, "meet.zip", "meet.aqe", true},
  };
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Name);
    QTemporaryDir folder;
    QDir(folder.path()).mkpath(QStringLiteral("out"));
    const QString opened =
        test.OpenZipped
            ? ZippedFixture(Fixture("totals.aqe"), folder.filePath(QStringLiteral("meet.aqz")))
            : CopyFixture(Fixture("totals.aqe"), folder.filePath(QStringLiteral("meet.aqe")));
    TFEditor &editor = Start();
    ASSERT_TRUE(editor.OpenFile(opened));
    SaveAnyway();
    TGvkDialogScript::ChooseFile(folder.filePath(QString::fromLatin1(test.Typed)));
    if (test.AsksToReplace)
      TGvkDialogScript::AnswerYes();
    EXPECT_TRUE(editor.ActSaveFileExecute());
    EXPECT_EQ(Shown().size(), test.AsksToReplace ? 3 : 2);

    const QString written = folder.filePath(QString::fromLatin1(test.Written));
    EXPECT_EQ(FileStart(written, 2) == "PK", test.OpenZipped);
    if (QString::fromLatin1(test.Typed) != QString::fromLatin1(test.Written)) {
      EXPECT_FALSE(QFile::exists(folder.filePath(QString::fromLatin1(test.Typed))));
    }
    EXPECT_EQ(editor.SaveDialogFileName, written);
    EXPECT_EQ(editor.OpenDialogDir, QFileInfo(written).absolutePath());
    EXPECT_TRUE(editor.windowTitle().endsWith(QStringLiteral(" - ") + written));
    EXPECT_FALSE(editor.ActSaveFile->isEnabled());
    EXPECT_EQ(Reread(written)->Root()->Members(aqtCOMPETITIONS).Count(), 1);
    Window.reset();
    TGvkDialogScript::Clear();
  }
}

// The save dialog asks about the typed name only; the file really written is asked about
// when it is another one that exists.
TEST_F(EditorFileCommands, SaveAsksBeforeReplacingTheFileItReallyWrites)
{
  const QString target =
      CopyFixture(Fixture("nofees.aqe"), Scratch.filePath(QStringLiteral("meet.aqe")));
  const QByteArray before = FileStart(target, 100000);
  TFEditor &editor = StartWith("totals.aqe");
  editor.ActSaveFile->setEnabled(true); // as after an accepted change

  SaveAnyway();
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("meet.xml")));
  TGvkDialogScript::AnswerNo();
  EXPECT_FALSE(editor.ActSaveFileExecute());
  ASSERT_EQ(Shown().size(), 3);
  EXPECT_TRUE(Shown().last().contains(target)) << Shown().last().toStdString();
  EXPECT_EQ(FileStart(target, 100000), before);
  EXPECT_TRUE(editor.ActSaveFile->isEnabled());

  TGvkDialogScript::Clear();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("meet.xml")));
  TGvkDialogScript::AnswerYes();
  EXPECT_TRUE(editor.ActSaveFileExecute());
  EXPECT_NE(FileStart(target, 100000), before);
  EXPECT_FALSE(QFile::exists(Scratch.filePath(QStringLiteral("meet.xml"))));

  // The same name again: the save dialog has asked already, no second question.
  TGvkDialogScript::Clear();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(target);
  EXPECT_TRUE(editor.ActSaveFileExecute());
  EXPECT_EQ(Shown().size(), 2);
}

// Relay ids run on across the competitions; two saves leave one creator record, ours.
TEST_F(EditorFileCommands, SaveRenumbersRelaysAndKeepsOneCreatorRecord)
{
  TFEditor &editor = StartWith("twomeets.aqe");
  const QString path = Scratch.filePath(QStringLiteral("entries.aqe"));
  for (int save = 0; save < 2; ++save) {
    TGvkDialogScript::ChooseFile(path);
    ASSERT_TRUE(editor.ActSaveFileExecute());
  }
  const std::unique_ptr<TAquon> document = Reread(path);
  const TAquon &saved = *document;
  QList<int> ids;
  for (const TAqnObject *competition : saved.Root()->Members(aqtCOMPETITIONS))
    for (const TAqnObject *club : competition->Members(aqtCLUBS))
      for (const TAqnObject *relay : club->Members(aqtRELAYS))
        ids.append(relay->Id);
  EXPECT_EQ(ids, (QList<int>{1, 2, 3}));

  int creators = 0;
  for (int i = 0; i < saved.Root()->Count(); ++i)
    creators += saved.Root()->Items(i)->Tag == aqtCONSTRUCTOR;
  EXPECT_EQ(creators, 1);
  const TAqnAbstractObject *creator = saved.Root()->ChildObject(aqtCONSTRUCTOR);
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(creator->GetText(aqtNAME), QStringLiteral("Marovia QUILLET"));
  EXPECT_EQ(creator->GetText(aqtVERSION),
            CreatorVersionOf(VersionFromFileVersion(ProgramFileVersion())));
  EXPECT_EQ(saved.Root()->GetText(aqtVERSION), QStringLiteral("01.03.0007"));

  // The file's properties name the new creator.
  TGvkDialogScript::Clear();
  editor.ActFileInfo->trigger();
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_EQ(Shown().first(), editor.Document().FileInfoText());
  EXPECT_TRUE(Shown().first().contains(QStringLiteral("Marovia QUILLET")));
  EXPECT_TRUE(Shown().first().contains(QStringLiteral("01.03.0007")));
}

// Saving takes the selected competition's clubs into the base data, written at once; the
// file's other competitions stay out of it.
TEST_F(EditorFileCommands, SaveMergesOnlyTheSelectedCompetitionIntoTheBaseData)
{
  TFEditor &editor = StartWith("twomeets.aqe");
  ASSERT_EQ(editor.CBCompetitions->currentIndex(), 0);
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("merged.aqe")));
  ASSERT_TRUE(editor.ActSaveFileExecute());

  const QString clubNames = editor.BaseData().ClubList().join(QLatin1Char('\n'));
  EXPECT_TRUE(clubNames.contains(QStringLiteral("SC Alpha"))) << clubNames.toStdString();
  EXPECT_FALSE(clubNames.contains(QStringLiteral("SC Beta"))) << clubNames.toStdString();

  const std::unique_ptr<TAquon> written = Reread(TBaseData::DefaultFileName());
  ASSERT_NE(written->Root(), nullptr);
  QStringList onDisk;
  for (const TAqnObject *club : written->Root()->Members(aqtCLUBS))
    onDisk.append(club->GetText(aqtNAME));
  EXPECT_EQ(onDisk, QStringList{QStringLiteral("SC Alpha")});
}

TEST_F(EditorFileCommands, CloseDisablesTheFileCommandsAndDropsChangesOnlyOnNo)
{
  TFEditor &editor = StartWith("totals.aqe");
  editor.ActSaveFile->setEnabled(true);
  TGvkDialogScript::AnswerNo();
  EXPECT_TRUE(editor.ActCloseExecute());
  EXPECT_EQ(Shown(), QStringList{E(23)});
  for (const QAction *action :
       {editor.ActFileInfo, editor.ActCompetitionInfo, editor.ActPrintEvents,
        editor.ActOpenInViewer, editor.ActSaveFile, editor.ActClose})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_EQ(editor.Document().Root(), nullptr);

  // Quitting with changes, yes, and a cancelled save: nothing is emptied, the window stays.
  ASSERT_TRUE(editor.OpenFile(Fixture("totals.aqe")));
  editor.ActSaveFile->setEnabled(true);
  TGvkDialogScript::Clear();
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(QString());
  EXPECT_FALSE(editor.close());
  EXPECT_TRUE(editor.ActSaveFile->isEnabled());
  EXPECT_EQ(editor.CBCompetitions->count(), 1);
  EXPECT_NE(editor.Document().Root(), nullptr);
}

// What the organiser says about each competition.
TEST_F(EditorFileCommands, CompetitionInfoShowsTheSelectedCompetition)
{
  TFEditor &editor = StartWith("twomeets.aqe");
  const QStringList timing = GetLanguage().GetText('S', 47).split(QLatin1Char(';'));
  ASSERT_EQ(timing.size(), 2);
  QStringList seen;
  const auto read = [&seen](TGvkForm &form) {
    auto &info = dynamic_cast<TGvkFCompetitionInfo &>(form);
    EXPECT_FALSE(info.GBPoints->isVisibleTo(&info));
    seen = {
        info.lblName->text(),          info.lblPlace->text(),        info.lblPool->text(),
        info.lblTiming->text(),        info.lblDeadLine->text(),     info.lblContactName->text(),
        info.lblContactStreet->text(), info.lblContactPlace->text(), info.lblPhone->text(),
        info.lblFax->text(),           info.lblEmail->text(),        info.lblInternet->text(),
        info.lblInternet->toolTip()};
    return mrOk;
  };
  TGvkDialogScript::AnswerForm(read);
  editor.ActCompetitionInfo->trigger();
  const QString pool =
      FormatLanguageText(GetLanguage().GetText('S', 46), {50, QStringLiteral("m")});
  EXPECT_EQ(seen,
            (QStringList{QStringLiteral("Spring Meet"), QStringLiteral("Basel"), pool, timing[0],
                         DateToText(true, QDate(2027, 4, 20)), QStringLiteral("Eva Muster"),
                         QStringLiteral("Seeweg 4"), QStringLiteral("4051 Basel"),
                         QStringLiteral("061 000 00 00"), QStringLiteral("061 000 00 01"),
                         QStringLiteral("meet@example.org"), QStringLiteral("www.example.org/meet"),
                         QStringLiteral("www.example.org/meet")}));

  // The second competition: manual timing, no deadline and no organiser.
  editor.CBCompetitions->SetItemIndex(1);
  editor.CBCompetitionsChange();
  TGvkDialogScript::AnswerForm(read);
  editor.ActCompetitionInfo->trigger();
  ASSERT_EQ(seen.size(), 13);
  EXPECT_EQ(seen[0], QStringLiteral("Autumn Meet"));
  EXPECT_EQ(seen[3], timing[1]);
  EXPECT_EQ(seen[4], QString());
  EXPECT_EQ(seen[5], QString());
  EXPECT_EQ(seen[11], QString());
}

// Receives what the program hands to the desktop to open.
class TUrlCatcher : public QObject
{
  Q_OBJECT

public:
  QList<QUrl> Opened;

public Q_SLOTS:
  void Open(const QUrl &url) { Opened.append(url); }
};

// The address comes from a received file: only web addresses are opened.
TEST_F(EditorFileCommands, OnlyAWebAddressOfTheOrganiserIsOpened)
{
  struct TCase
  {
    const char *Text;
    const char *Opened; // empty: nothing is opened
  } cases[] = {
      {"www.example.org/meet", "http://www.example.org/meet"},
      {"https://example.org/a?b=1", "https://example.org/a?b=1"},
      {"HTTP://example.org", "http://example.org"},
      {"example.org:8080/entries", "http://example.org:8080/entries"},
      {"  www.example.org  ", "http://www.example.org"},
      {"", ""},
      {"file:///etc/passwd", ""},
      {"/etc/passwd", ""},
      {"C:\\Windows\\notepad.exe", ""},
      {"mailto:meet@example.org", ""},
      {"javascript:alert(1)", ""},
      {"ftp://example.org", ""},
      {"smb://server/share", ""},
  };
  TUrlCatcher catcher;
  for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "ftp", "smb", "c"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
  const auto unset = qScopeGuard([] {
    for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "ftp", "smb", "c"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  });

  TAqnObject competition(aqtCOMPETITION);
  auto *organiser = competition.Add(std::make_unique<TAqnObject>(aqtCONTACT));
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Text);
    organiser->SetText(aqtINTERNET, QString::fromLatin1(test.Text));
    TGvkFCompetitionInfo info(competition, false);
    info.show();
    catcher.Opened.clear();
    QTest::mouseClick(info.lblInternet, Qt::LeftButton);
    const QList<QUrl> expected =
        *test.Opened ? QList<QUrl>{QUrl(QString::fromLatin1(test.Opened))} : QList<QUrl>{};
    EXPECT_EQ(catcher.Opened, expected);
    EXPECT_EQ(info.lblInternet->cursor().shape(),
              *test.Opened ? Qt::PointingHandCursor : Qt::ArrowCursor);
  }
}

// The companion viewer is a real program beside the test program that notes its arguments.
class ViewerTest : public EditorTest
{
protected:
  void SetUp() override
  {
    EditorTest::SetUp();
    ViewerPath = ProgramDir() + QStringLiteral("/heatboard");
    ASSERT_FALSE(QFile::exists(ViewerPath)) << "a viewer is already installed beside the tests";
    ArgumentsFile = Scratch.filePath(QStringLiteral("viewer-arguments.txt"));
    QFile viewer(ViewerPath);
    ASSERT_TRUE(viewer.open(QIODevice::WriteOnly));
    viewer.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"" + ArgumentsFile.toUtf8() +
                 ".part\"\nmv \"" + ArgumentsFile.toUtf8() + ".part\" \"" + ArgumentsFile.toUtf8() +
                 "\"\n");
    viewer.close();
    SetRunnable(true);
  }
  void TearDown() override
  {
    EditorTest::TearDown();
    QFile::remove(ViewerPath);
  }
  void SetRunnable(bool runnable)
  {
    QFile::setPermissions(ViewerPath, QFile::ReadOwner | QFile::WriteOwner |
                                          (runnable ? QFile::ExeOwner : QFile::Permissions()));
  }
  // The viewer's arguments, once it has run.
  QStringList ViewerArguments() const
  {
    for (int wait = 0; wait < 100 && !QFile::exists(ArgumentsFile); ++wait)
      QTest::qWait(50);
    QFile file(ArgumentsFile);
    if (!file.open(QIODevice::ReadOnly))
      return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QString ViewerPath;
  QString ArgumentsFile;
};

// Saving "meet.zip" as a plain file writes "meet.aqe": that file goes to the viewer.
TEST_F(ViewerTest, TheViewerGetsTheFileThatWasWritten)
{
  TFEditor &editor = StartWith("totals.aqe");
  EXPECT_TRUE(editor.ActOpenInViewer->isVisible());
  editor.ActSaveFile->setEnabled(true);
  const QString typed = Scratch.filePath(QStringLiteral("my meet.zip"));
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(typed);
  editor.ActOpenInViewer->trigger();
  const QString written = Scratch.filePath(QStringLiteral("my meet.aqe"));
  EXPECT_EQ(ViewerArguments(), QStringList{written});
  EXPECT_TRUE(QFile::exists(written));
  EXPECT_FALSE(editor.isVisible());
}

TEST_F(ViewerTest, ACancelledSaveOrAViewerThatDoesNotStartKeepsTheWindow)
{
  TFEditor &editor = StartWith("totals.aqe");
  editor.ActSaveFile->setEnabled(true);
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(QString());
  editor.ActOpenInViewer->trigger();
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(editor.ActSaveFile->isEnabled());
  EXPECT_EQ(editor.CBCompetitions->count(), 1);

  SetRunnable(false);
  TGvkDialogScript::Clear();
  TGvkDialogScript::AnswerNo();
  editor.ActOpenInViewer->trigger();
  ASSERT_EQ(Shown().size(), 2);
  EXPECT_EQ(Shown().last(), FormatLanguageText(GetLanguage().GetText('G', 26), {ViewerPath}));
  EXPECT_TRUE(editor.isVisible());
  EXPECT_FALSE(QFile::exists(ArgumentsFile));
}

} // namespace

#include "editorFileCommandsTest.moc"
