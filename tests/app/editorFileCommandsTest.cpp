// The main window's file commands: saving under the name the format decides, closing,
// the file's creator, the organiser's information and the companion viewer.
#include "tests/app/editorTestSupport.h"

#include "app/window/recentFiles.h"

#include "app/basedata/baseData.h"
#include "app/dialogs/competitionInfo.h"
#include "app/shared/editorTexts.h"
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
#include <QLabel>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>

namespace {

using EditorFileCommands = EditorTest;

// Reads at most the given number of bytes from the start of the file. A file that cannot be opened
// yields an empty array, so header comparisons against it fail instead of aborting the test.
QByteArray FileStart(const QString &path, int bytes)
{
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.read(bytes) : QByteArray();
}

// A copy of a fixture in the scratch folder, under another name when wanted.
QString CopyFixture(const QString &fixture, const QString &path)
{
  // The old copy is removed first because QFile::copy does not overwrite an existing target. The
  // copy is then made owner-writable so it can be saved over even when the fixture is read-only.
  QFile::remove(path);
  EXPECT_TRUE(QFile::copy(fixture, path));
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
  return path;
}

// A zipped copy of a fixture.
QString ZippedFixture(const QString &fixture, const QString &path)
{
  // Loads the fixture and writes its root again in the zipped format. The path returned is the one
  // SaveAquonFile reports.
  TAquon source;
  source.LoadFromFile(fixture);
  EXPECT_TRUE(source.Errors().isEmpty()) << source.Errors().join('\n').toStdString();
  return SaveAquonFile(*source.Root(), path, TAqnFileFormat::Zipped);
}

void WriteBytesTo(const QString &path, const QByteArray &bytes)
{
  QFile file(path);
  // An ASSERT inside a void helper returns from this helper only; the calling test carries on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(bytes);
}

// Loads a written file into a fresh document. Load errors fail the test with the joined messages,
// but the document is still returned so callers can inspect it.
std::unique_ptr<TAquon> Reread(const QString &path)
{
  auto document = std::make_unique<TAquon>();
  document->LoadFromFile(path);
  EXPECT_TRUE(document->Errors().isEmpty()) << document->Errors().join('\n').toStdString();
  return document;
}

// The extension typed decides the format, the name typed is the name written, a name
// without an extension takes the offered type (the opened file's), any other extension is
// refused; a second Save writes to the same file without asking.
TEST_F(EditorFileCommands, SaveAsWritesTheTypedNameInTheFormatOfItsExtension)
{
  // Each case gives the format of the opened meet, the name typed in the file dialog, the name
  // expected on disk (null when refused) and whether that file must be a zip.
  struct TCase
  {
    const char *Name;
    bool OpenZipped;
    const char *Typed;
    const char *Written; // null: refused, nothing written
    bool Zipped;
  } cases[] = {
      {"plain meet typed .aqz", false, "entries.aqz", "entries.aqz", true},
      {"zipped meet typed .aqe", true, "x-plain.aqe", "x-plain.aqe", false},
      {"plain meet typed .zip", false, "report.zip", "report.zip", true},
      {"zipped meet typed without extension", true, "out/entries", "out/entries.aqz", true},
      {"plain meet typed without extension", false, "out/plain", "out/plain.aqe", false},
      {"plain meet typed .txt", false, "notes.txt", nullptr, false},
  };
  // Each case gets its own temporary folder and a fresh window, both dropped before the next case
  // starts.
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Name);
    QTemporaryDir folder;
    // The out subfolder exists so that names typed as out/… point into a real folder.
    QDir(folder.path()).mkpath(QStringLiteral("out"));
    const QString opened =
        test.OpenZipped
            ? ZippedFixture(Fixture("totals.aqe"), folder.filePath(QStringLiteral("meet.aqz")))
            : CopyFixture(Fixture("totals.aqe"), folder.filePath(QStringLiteral("meet.aqe")));
    // Takes up to 1 << 20 = 1048576 bytes of the opened file, enough to show later that Save As
    // leaves it untouched.
    const QByteArray openedBytes = FileStart(opened, 1 << 20);
    TFEditor &editor = Start();
    ASSERT_TRUE(editor.OpenFile(opened));
    // Pushing an undo step makes the session modified, so there is something to save and the
    // cleared flag can be checked afterwards.
    editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("a change")));
    SaveAnyway();
    // The file dialog is scripted to return the typed path exactly as given in the case.
    TGvkDialogScript::ChooseFile(folder.filePath(QString::fromLatin1(test.Typed)));
    // The folder's files are listed before saving so the refused case can show that nothing new
    // appeared.
    const QStringList before = QDir(folder.path()).entryList(QDir::Files);
    EXPECT_EQ(editor.ActSaveFileAsExecute(), test.Written != nullptr);
    EXPECT_EQ(FileStart(opened, 1 << 20), openedBytes) << "the opened file stays as it was";
    if (!test.Written) {
      // For the refused .txt name, the last message shown is text E(65) filled with the full typed
      // path. The meet stays modified.
      EXPECT_EQ(Shown().last(), FormatLanguageText(E(65), {folder.filePath("notes.txt")}));
      EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files), before);
      EXPECT_TRUE(editor.Session().IsModified());
      // The window is dropped and the script cleared before continue, so the next case does not
      // inherit this case's window or leftover answers.
      Window.reset();
      TGvkDialogScript::Clear();
      continue;
    }
    const QString written = folder.filePath(QString::fromLatin1(test.Written));
    // Zip archives start with the PK\3\4 local file header and plain files with an XML
    // declaration, so exactly one of these two checks holds for each case. For example,
    // out/entries typed for a zipped meet must become out/entries.aqz starting with PK.
    EXPECT_EQ(FileStart(written, 4) == "PK\x03\x04", test.Zipped);
    EXPECT_EQ(FileStart(written, 5) == "<?xml", !test.Zipped);
    // After a successful Save As, the session, the window title suffix and the head of the recent
    // files list all take the written name, not the opened one.
    EXPECT_EQ(editor.Session().FileName(), written);
    EXPECT_TRUE(
        editor.windowTitle().endsWith(QStringLiteral(" - ") + QFileInfo(written).fileName()))
        << editor.windowTitle().toStdString();
    EXPECT_FALSE(editor.Session().IsModified());
    EXPECT_EQ(Reread(written)->Root()->Members(aqtCOMPETITIONS).Count(), 1);
    EXPECT_EQ(TRecentFiles(SettingsFile()).FileNames().value(0), written);

    // Save writes there again without a file dialog.
    TGvkDialogScript::Clear();
    // A second change followed by plain Save must reuse the written name. Pending() being zero
    // afterwards shows no scripted answer was left waiting.
    editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("another change")));
    SaveAnyway();
    EXPECT_TRUE(editor.ActSaveFileExecute());
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
    EXPECT_FALSE(editor.Session().IsModified());
    EXPECT_EQ(Reread(written)->Root()->Members(aqtCOMPETITIONS).Count(), 1);
    // The window is dropped first, so the open folder setting is read back from the settings file
    // as stored.
    Window.reset();
    TGvkDialogScript::Clear();
    // The next open dialog starts in the folder saved to.
    EXPECT_EQ(ReadSetting(SettingsFile(), Settings::Editor::OpenFolder, QString()),
              QFileInfo(written).absolutePath());
  }
}

// A name typed without an extension gets the type's; when that file exists, the program
// asks, as the dialog only asked about the name typed.
TEST_F(EditorFileCommands, SaveAsAsksBeforeReplacingTheFileItsExtensionNames)
{
  TFEditor &editor = StartWith("totals.aqe");
  const QString existing = Scratch.filePath(QStringLiteral("entries.aqe"));
  // Nine bytes of non-XML content. The later <?xml check can only pass if the file really was
  // replaced.
  WriteBytesTo(existing, "yesterday");
  editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("a change")));
  SaveAnyway();
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("entries")));
  // No at the replace question makes Save As return false. The existing bytes and the modified
  // state stay as they were.
  TGvkDialogScript::AnswerNo();
  EXPECT_FALSE(editor.ActSaveFileAsExecute());
  EXPECT_EQ(Shown().last(), FormatLanguageText(GetLanguage().GetText('G', 10), {existing}));
  EXPECT_EQ(FileStart(existing, 100), "yesterday");
  EXPECT_TRUE(editor.Session().IsModified());

  TGvkDialogScript::Clear();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("entries")));
  // Yes at the same question lets the save overwrite entries.aqe, the name the extension rule
  // produced from entries.
  TGvkDialogScript::AnswerYes();
  EXPECT_TRUE(editor.ActSaveFileAsExecute());
  EXPECT_EQ(FileStart(existing, 5), "<?xml");

  // A name that is only an extension is refused.
  TGvkDialogScript::Clear();
  SaveAnyway();
  // The name .aqe has an extension but no name before it. Save As returns false, and no file of
  // that name is created.
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral(".aqe")));
  EXPECT_FALSE(editor.ActSaveFileAsExecute());
  EXPECT_FALSE(QFile::exists(Scratch.filePath(QStringLiteral(".aqe"))));
}

// The question at close, open and quit: Yes saves first, No drops the changes, Cancel and
// Escape leave file and meet as they were.
TEST_F(EditorFileCommands, TheSaveQuestionOffersYesNoAndCancel)
{
  enum class TCommand
  {
    Close,
    Open,
    Quit
  };
  // Every command is tried with every answer, giving nine combinations, each with a fresh folder
  // and window.
  const TCommand commands[] = {TCommand::Close, TCommand::Open, TCommand::Quit};
  const TGvkAnswer answers[] = {TGvkAnswer::Yes, TGvkAnswer::No, TGvkAnswer::Cancel};
  for (const TCommand command : commands) {
    for (const TGvkAnswer answer : answers) {
      // Tags the failure output. For example, Quit (2) combined with an answer whose int value is
      // 1 traces as 21.
      SCOPED_TRACE(int(command) * 10 + int(answer));
      QTemporaryDir folder;
      const QString meet =
          CopyFixture(Fixture("totals.aqe"), folder.filePath(QStringLiteral("meet.aqe")));
      const QString other =
          CopyFixture(Fixture("entrycheck-clean.aqe"), folder.filePath(QStringLiteral("o.aqe")));
      const QString saved = folder.filePath(QStringLiteral("saved.aqe"));
      const QByteArray meetBytes = FileStart(meet, 1 << 20);
      TFEditor &editor = Start();
      ASSERT_TRUE(editor.OpenFile(meet));
      // The entries page is shown and its first person selected so the delete action is enabled.
      // Deleting that person makes the meet modified.
      Child<TGvkPageControl>(editor, "PgcMain")
          ->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
      Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
      ASSERT_TRUE(Child<QAction>(editor, "ActDeletePerson")->isEnabled());
      Child<QAction>(editor, "ActDeletePerson")->trigger();
      ASSERT_TRUE(editor.Session().IsModified());

      if (command == TCommand::Open)
        TGvkDialogScript::ChooseFile(other); // the file dialog comes first
      // Yes needs a second file dialog, the save's own, answered with saved.aqe. The script lists
      // answers in the order the dialogs come up.
      if (answer == TGvkAnswer::Yes) {
        TGvkDialogScript::AnswerYes();
        SaveAnyway();
        TGvkDialogScript::ChooseFile(saved);
      } else if (answer == TGvkAnswer::No) {
        TGvkDialogScript::AnswerNo();
      } else {
        TGvkDialogScript::AnswerCancel();
      }
      switch (command) {
      case TCommand::Close:
        Child<QAction>(editor, "ActClose")->trigger();
        break;
      case TCommand::Open:
        Child<QAction>(editor, "ActLoadFile")->trigger();
        break;
      case TCommand::Quit:
        Child<QAction>(editor, "ActTerminate")->trigger();
        break;
      }
      // Zero pending answers means every scripted dialog was actually shown and answered.
      EXPECT_EQ(TGvkDialogScript::Pending(), 0);
      EXPECT_TRUE(Shown().contains(E(23)));
      // Even with Yes the opened file keeps its bytes, because the save goes to saved.aqe as
      // chosen in its file dialog.
      EXPECT_EQ(FileStart(meet, 1 << 20), meetBytes) << "the opened file is never written";
      EXPECT_EQ(QFile::exists(saved), answer == TGvkAnswer::Yes);
      if (answer == TGvkAnswer::Yes) {
        EXPECT_EQ(Reread(saved)->Root()->Members(aqtCOMPETITIONS).Count(), 1);
      }
      // Cancel must leave everything in place: the window stays visible, the same file stays open,
      // it is still modified, and its undo history is kept.
      if (answer == TGvkAnswer::Cancel) {
        EXPECT_TRUE(editor.isVisible());
        EXPECT_EQ(editor.Session().FileName(), meet);
        EXPECT_TRUE(editor.Session().IsModified());
        EXPECT_TRUE(Child<QAction>(editor, "ActUndo")->isEnabled())
            << "the change can still be undone";
      } else if (command == TCommand::Open) {
        EXPECT_EQ(editor.Session().FileName(), other);
        EXPECT_FALSE(editor.Session().IsModified());
      } else if (command == TCommand::Close) {
        EXPECT_FALSE(editor.Session().IsOpen());
      } else {
        EXPECT_FALSE(editor.isVisible());
      }
      Window.reset();
      TGvkDialogScript::Clear();
    }
  }
}

// Escape on the real question box is Cancel.
TEST_F(EditorFileCommands, EscapeAtTheSaveQuestionCancels)
{
  TFEditor &editor = StartWith("totals.aqe");
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  Child<QAction>(editor, "ActDeletePerson")->trigger();
  // Non-strict scripting lets the real message box appear. The scope guard turns strict mode back
  // on even when a check below fails.
  TGvkDialogScript::SetStrict(false);
  const auto strict = qScopeGuard([] { TGvkDialogScript::SetStrict(true); });
  QString asked;
  // The zero-delay timer fires once the modal box's event loop is running. It reads the box's
  // label through Qt's qt_msgbox_label object name, then presses Escape.
  QTimer::singleShot(0, [&asked] {
    QWidget *box = QApplication::activeModalWidget();
    // This ASSERT returns only from the lambda. In that case asked stays empty and the check after
    // the close call fails.
    ASSERT_NE(box, nullptr);
    asked = box->findChild<QLabel *>(QStringLiteral("qt_msgbox_label"))->text();
    QTest::keyClick(box, Qt::Key_Escape);
  });
  EXPECT_FALSE(editor.ActCloseExecute());
  EXPECT_EQ(asked, E(23));
  EXPECT_TRUE(editor.Session().IsOpen());
  EXPECT_TRUE(editor.Session().IsModified());
}

TEST_F(EditorFileCommands, OpenCancelledAtTheFileDialogKeepsTheMeet)
{
  TFEditor &editor = StartWith("totals.aqe");
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
  Child<QAction>(editor, "ActDeletePerson")->trigger();
  const int clubs = Child<TGvkComboBox>(editor, "CBClubs")->count();
  // An empty path stands for a file dialog that was cancelled.
  TGvkDialogScript::ChooseFile(QString());
  Child<QAction>(editor, "ActLoadFile")->trigger();
  // The only text shown is GetText('E', 99, 1), so no save question came before the file dialog.
  EXPECT_EQ(Shown(), QStringList{GetLanguage().GetText('E', 99, 1)})
      << "only the file dialog, in the screen language; no question before it";
  EXPECT_TRUE(editor.Session().IsModified());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBClubs")->count(), clubs);
  // The meet stays the fixture, under its absolute path, with its changes and club list intact.
  EXPECT_EQ(editor.Session().FileName(), QFileInfo(Fixture("totals.aqe")).absoluteFilePath());
}

// Relay ids run on across the competitions; two saves leave one creator record, ours.
TEST_F(EditorFileCommands, SaveRenumbersRelaysAndKeepsOneCreatorRecord)
{
  TFEditor &editor = StartWith("twomeets.aqe");
  const QString path = Scratch.filePath(QStringLiteral("entries.aqe"));
  // Saves twice to the same path, queueing a file choice for each pass.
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
  // Relays are collected competition by competition and club by club. Their ids must run 1, 2, 3
  // across the whole file instead of restarting in each competition.
  EXPECT_EQ(ids, (QList<int>{1, 2, 3}));

  int creators = 0;
  // Constructor items are counted directly among the root's items, so a duplicate record would
  // raise the count above one.
  for (int i = 0; i < saved.Root()->Count(); ++i)
    creators += saved.Root()->Items(i)->Tag == aqtCONSTRUCTOR;
  EXPECT_EQ(creators, 1);
  const TAqnAbstractObject *creator = saved.Root()->ChildObject(aqtCONSTRUCTOR);
  ASSERT_NE(creator, nullptr);
  EXPECT_EQ(creator->GetText(aqtNAME), QStringLiteral("Marovia QUILLET"));
  // The creator's version is derived from the program's own file version through
  // VersionFromFileVersion and CreatorVersionOf.
  EXPECT_EQ(creator->GetText(aqtVERSION),
            CreatorVersionOf(VersionFromFileVersion(ProgramFileVersion())));
  EXPECT_EQ(saved.Root()->GetText(aqtVERSION), QStringLiteral("01.03.0007"));

  // The file's properties name the new creator.
  TGvkDialogScript::Clear();
  // With the script cleared, the file info command must show exactly one text, equal to the
  // document's FileInfoText and naming the new creator and the file version.
  Child<QAction>(editor, "ActFileInfo")->trigger();
  ASSERT_EQ(Shown().size(), 1);
  EXPECT_EQ(Shown().first(), editor.Document().FileInfoText());
  EXPECT_TRUE(Shown().first().contains(QStringLiteral("Marovia QUILLET")));
  EXPECT_TRUE(Shown().first().contains(QStringLiteral("01.03.0007")));
}

// A meet this program wrote is the club's own file: Save writes back to it without asking
// for a name; an invitation from another program is saved where the user says.
TEST_F(EditorFileCommands, AFileThisProgramWroteIsSavedBackWithoutAskingTheName)
{
  TFEditor &editor = StartWith("twomeets.aqe");
  const QString path = Scratch.filePath(QStringLiteral("entries.aqe"));
  TGvkDialogScript::ChooseFile(path);
  ASSERT_TRUE(editor.ActSaveFileExecute());
  // Reopens the file just written, so the session now holds a file this program created.
  ASSERT_TRUE(editor.OpenFile(path));
  TGvkDialogScript::Clear();
  // Strict: a file dialog or a question now would fail the test.
  EXPECT_TRUE(editor.ActSaveFileExecute());
  EXPECT_TRUE(Shown().isEmpty()) << Shown().join('|').toStdString();
}

// Saving takes the selected competition's clubs into the base data, written at once; the
// file's other competitions stay out of it.
TEST_F(EditorFileCommands, SaveMergesOnlyTheSelectedCompetitionIntoTheBaseData)
{
  // The first competition must be the selected one, because only the selected competition is
  // merged.
  TFEditor &editor = StartWith("twomeets.aqe");
  ASSERT_EQ(Child<TGvkComboBox>(editor, "CBCompetitions")->currentIndex(), 0);
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("merged.aqe")));
  ASSERT_TRUE(editor.ActSaveFileExecute());

  // The base data is checked twice: once through TBaseData and once by rereading its file raw.
  // This shows the merge reached the disk, not just memory.
  TBaseData saved(TBaseData::DefaultFileName());
  const QString clubNames = saved.ClubList().join(QLatin1Char('\n'));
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
  editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("a change")));
  TGvkDialogScript::AnswerNo();
  // No at the save question lets Close go ahead. E(23) is the only text shown, and the changes are
  // dropped.
  EXPECT_TRUE(editor.ActCloseExecute());
  EXPECT_EQ(Shown(), QStringList{E(23)});
  // With no meet open, every file-dependent action is disabled and the document has no root.
  for (const QAction *action :
       {Child<QAction>(editor, "ActFileInfo"), Child<QAction>(editor, "ActCompetitionInfo"),
        Child<QAction>(editor, "ActPrintEvents"), Child<QAction>(editor, "ActOpenInViewer"),
        Child<QAction>(editor, "ActSaveFile"), Child<QAction>(editor, "ActClose")})
    EXPECT_FALSE(action->isEnabled()) << action->objectName().toStdString();
  EXPECT_EQ(editor.Document().Root(), nullptr);

  // Quitting with changes, yes, and a cancelled save: nothing is emptied, the window stays.
  ASSERT_TRUE(editor.OpenFile(Fixture("totals.aqe")));
  editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("a change")));
  TGvkDialogScript::Clear();
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  // An empty choice cancels the save that Yes started. close() must then return false and leave
  // the meet, its modified state and its single competition in place.
  TGvkDialogScript::ChooseFile(QString());
  EXPECT_FALSE(editor.close());
  EXPECT_TRUE(editor.Session().IsModified());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBCompetitions")->count(), 1);
  EXPECT_NE(editor.Document().Root(), nullptr);
}

// What the organiser says about each competition.
TEST_F(EditorFileCommands, CompetitionInfoShowsTheSelectedCompetition)
{
  TFEditor &editor = StartWith("twomeets.aqe");
  // The timing text holds two variants separated by ';'. The first competition is expected to show
  // the first variant and the second competition the second.
  const QStringList timing = GetLanguage().GetText('S', 47).split(QLatin1Char(';'));
  ASSERT_EQ(timing.size(), 2);
  QStringList seen;
  // Each time the competition info form opens, this checks that the points group is hidden and
  // records thirteen texts in a fixed order: the twelve labels, then the web address's tooltip.
  // Returning mrOk closes the form.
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
  Child<QAction>(editor, "ActCompetitionInfo")->trigger();
  // The pool text is GetText('S', 46) filled with 50 and m.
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
  Child<TGvkComboBox>(editor, "CBCompetitions")->SetItemIndex(1);
  // Activate passes the new selection to the editor before the info command runs again.
  Activate(Child<TGvkComboBox>(editor, "CBCompetitions"));
  TGvkDialogScript::AnswerForm(read);
  Child<QAction>(editor, "ActCompetitionInfo")->trigger();
  // In the recorded list, index 0 is the name, 3 the timing, 4 the deadline, 5 the contact name
  // and 11 the web address.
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
  // Every URL delivered to Open, in arrival order. The test clears it before each click.
  QList<QUrl> Opened;

public Q_SLOTS:
  // QDesktopServices calls this slot by its name, Open, with the URL it was asked to open.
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
  // A handler is registered for each scheme the cases can produce, including c for the
  // drive-letter path. Any URL the label hands over therefore reaches the catcher instead of the
  // desktop.
  for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "ftp", "smb", "c"})
    QDesktopServices::setUrlHandler(QString::fromLatin1(scheme), &catcher, "Open");
  // The guard unregisters every handler when the test ends, even after a failed check.
  const auto unset = qScopeGuard([] {
    for (const char *scheme : {"http", "https", "file", "mailto", "javascript", "ftp", "smb", "c"})
      QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
  });

  TAqnObject competition(aqtCOMPETITION);
  // Add returns the new contact. Each case rewrites its web address text on this same object.
  auto *organiser = competition.Add(std::make_unique<TAqnObject>(aqtCONTACT));
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Text);
    organiser->SetText(aqtINTERNET, QString::fromLatin1(test.Text));
    // A new form is built and shown for each case, so the label reflects the text just set.
    TGvkFCompetitionInfo info(competition, false);
    info.show();
    catcher.Opened.clear();
    QTest::mouseClick(info.lblInternet, Qt::LeftButton);
    // An empty expected string means no URL at all, not one empty URL.
    const QList<QUrl> expected =
        *test.Opened ? QList<QUrl>{QUrl(QString::fromLatin1(test.Opened))} : QList<QUrl>{};
    EXPECT_EQ(catcher.Opened, expected);
    // The pointing-hand cursor appears only when a click would open an address.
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
    // The viewer is a shell script named heatboard, placed in the program's folder. It writes its
    // arguments one per line to a .part file and then renames it, so the arguments file only ever
    // appears complete.
    ViewerPath = ProgramDir() + QStringLiteral("/heatboard");
    // The test stops if a file of that name already exists, so a viewer it did not write is never
    // overwritten.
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
    // The base teardown runs first, then the script is removed so it does not trip the check in
    // the next SetUp.
    QFile::remove(ViewerPath);
  }
  void SetRunnable(bool runnable)
  {
    // The owner always gets read and write permission; execute permission is added only when
    // runnable is true. Without it, starting the viewer fails.
    QFile::setPermissions(ViewerPath, QFile::ReadOwner | QFile::WriteOwner |
                                          (runnable ? QFile::ExeOwner : QFile::Permissions()));
  }
  // The viewer's arguments, once it has run.
  QStringList ViewerArguments() const
  {
    // qWaitFor keeps processing events until the file exists or its timeout passes. On timeout the
    // result is an empty list.
    if (!QTest::qWaitFor([this] { return QFile::exists(ArgumentsFile); }))
      return {};
    QFile file(ArgumentsFile);
    if (!file.open(QIODevice::ReadOnly))
      return {};
    // One entry per line. SkipEmptyParts drops the empty piece after the final newline, and a path
    // with a space, such as my meet.zip, stays a single entry because the script quotes "$@".
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }

  QString ViewerPath;
  QString ArgumentsFile;
};

// The file saved on the way goes to the viewer, under the name typed.
TEST_F(ViewerTest, TheViewerGetsTheFileThatWasWritten)
{
  TFEditor &editor = StartWith("totals.aqe");
  EXPECT_TRUE(Child<QAction>(editor, "ActOpenInViewer")->isVisible());
  editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("a change")));
  // The .zip name and the space in it must both reach the viewer unchanged.
  const QString typed = Scratch.filePath(QStringLiteral("my meet.zip"));
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  TGvkDialogScript::ChooseFile(typed);
  Child<QAction>(editor, "ActOpenInViewer")->trigger();
  const QString written = typed;
  EXPECT_EQ(ViewerArguments(), QStringList{written});
  EXPECT_TRUE(QFile::exists(written));
  // After starting the viewer the editor window is hidden.
  EXPECT_FALSE(editor.isVisible());
}

TEST_F(ViewerTest, ACancelledSaveOrAViewerThatDoesNotStartKeepsTheWindow)
{
  TFEditor &editor = StartWith("totals.aqe");
  editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("a change")));
  TGvkDialogScript::AnswerYes();
  SaveAnyway();
  // An empty choice cancels the save's file dialog, so no viewer starts and the window, the
  // changes and the competition list all stay.
  TGvkDialogScript::ChooseFile(QString());
  Child<QAction>(editor, "ActOpenInViewer")->trigger();
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(editor.Session().IsModified());
  EXPECT_EQ(Child<TGvkComboBox>(editor, "CBCompetitions")->count(), 1);

  // Cancel at the question: nothing is started, the meet stays as it was.
  TGvkDialogScript::Clear();
  TGvkDialogScript::AnswerCancel();
  Child<QAction>(editor, "ActOpenInViewer")->trigger();
  EXPECT_EQ(Shown(), QStringList{E(23)});
  EXPECT_TRUE(editor.isVisible());
  EXPECT_TRUE(editor.Session().IsModified());
  EXPECT_FALSE(QFile::exists(ArgumentsFile));

  // With the script no longer executable, No at the question lets the start go ahead and fail. The
  // second message shown is the G 26 text with the viewer's path, and the window stays visible.
  SetRunnable(false);
  TGvkDialogScript::Clear();
  TGvkDialogScript::AnswerNo();
  Child<QAction>(editor, "ActOpenInViewer")->trigger();
  ASSERT_EQ(Shown().size(), 2);
  EXPECT_EQ(Shown().last(), FormatLanguageText(GetLanguage().GetText('G', 26), {ViewerPath}));
  EXPECT_TRUE(editor.isVisible());
  EXPECT_FALSE(QFile::exists(ArgumentsFile));
}

} // namespace

#include "editorFileCommandsTest.moc"
