// Pictures of the dialogs filled with a club's data, in German and English, for a person to
// look at; where a text is cut or controls overlap, the layout checks fail as well. Runs only
// when QUILLET_SCREENSHOT_DIR names a folder (for example under Xvfb with the xcb platform;
// QT_SCALE_FACTOR=2 for a large screen).
#include "app/basedata/baseDataEdit.h"
#include "app/dialogs/athleteImportDlg.h"
#include "app/dialogs/club.h"
#include "app/dialogs/entry.h"
#include "app/dialogs/entryCheckList.h"
#include "app/dialogs/findPerson.h"
#include "app/dialogs/person.h"
#include "app/dialogs/position.h"
#include "app/dialogs/relay.h"
#include "app/dialogs/timesCommands.h"
#include "app/online/gvkErrorSend.h"
#include "app/online/gvkOnlineLabel.h"
#include "app/online/gvkSystemInfo.h"
#include "format/aquon.h"
#include "format/csvTable.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkEdit.h"
#include "foundation/widgets/gvkLangSelect.h"
#include "meet/entryCheck.h"
#include "tests/app/bestTimesResults.h"
#include "tests/app/dialogShots.h"
#include "tests/app/editorTestSupport.h"
#include "tests/app/entryMeet.h"
#include "times/timesStore.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Language numbers passed to LoadLanguage and LanguageCode.
constexpr int German = 1;
constexpr int English = 23;

// Waits 100 ms so pending paint and layout events run. Then it grabs the widget and saves it as
// name.png in the screenshot folder. The check fails if the image cannot be written.
void Save(QWidget &widget, const QString &name)
{
  QTest::qWait(100);
  const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
  EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

TEST(Screenshots, OfTheClubAndPersonDialogs)
{
  const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
  // Without the folder there is nowhere to save, so the test is skipped.
  if (folder.isEmpty())
    GTEST_SKIP() << "QUILLET_SCREENSHOT_DIR is not set: no pictures taken";
  // Creates the folder and any missing parents; it does nothing if the folder exists.
  QDir().mkpath(folder);
  TAqnObject club(aqtCLUB);
  club.SetText(aqtNAME, QStringLiteral("Schwimmverein Neptun Mecklenburg-Vorpommern e.V."));
  club.SetText(aqtCODE, QStringLiteral("SVNMV"));
  club.SetText(aqtNATION, QStringLiteral("GER"));
  club.SetText(aqtLSC, QStringLiteral("08"));
  // The contact is added to the club and filled in through the pointer Add returns.
  auto *contact = club.Add(std::make_unique<TAqnObject>(aqtCONTACT));
  contact->SetText(aqtNAME, QStringLiteral("Schröder"));
  contact->SetText(aqtFNAME, QStringLiteral("Hans-Jürgen"));
  contact->SetText(aqtSTREET, QStringLiteral("Am Strande 12"));
  contact->SetText(aqtZIP, QStringLiteral("18055"));
  contact->SetText(aqtPLACE, QStringLiteral("Rostock"));
  contact->SetText(aqtSTATE, QStringLiteral("MV"));
  contact->SetText(aqtPHONE, QStringLiteral("0381 4567890"));
  contact->SetText(aqtFAX, QStringLiteral("0381 4567891"));
  contact->SetText(aqtEMAIL, QStringLiteral("meldungen@sv-neptun-rostock.de"));
  contact->SetText(aqtINTERNET, QStringLiteral("https://www.sv-neptun-rostock.de"));
  TAqnObject person(aqtPERSON);
  person.SetText(aqtNAME, QStringLiteral("Müller-Lüdenscheidt"));
  person.SetText(aqtFNAME, QStringLiteral("Anna-Katharina"));
  person.SetText(aqtBIRTHDATE, QStringLiteral("20110923"));
  person.SetText(aqtYOB, QStringLiteral("2011"));
  person.SetText(aqtSEX, QStringLiteral("F"));
  person.SetText(aqtLICENSE, QStringLiteral("314159"));
  person.SetText(aqtNATION, QStringLiteral("SUI"));
  TAquon document;

  TLanguage &language = GetLanguage();
  // The current language, loaded again after both languages have been shot.
  const int screen = language.Language();
  for (const int lang : {German, English}) {
    ASSERT_TRUE(language.LoadLanguage(lang, true));
    const QString suffix = QStringLiteral("-") + TLanguage::LanguageCode(lang);
    // The dialogs are built after LoadLanguage, so their captions are in the language being shot.
    TFClub clubDialog(club);
    clubDialog.show();
    clubDialog.RegionEdit()->setFocus();
    Save(clubDialog, QStringLiteral("club") + suffix);
    clubDialog.hide();
    TFPerson personDialog(&document, person, club, true, {});
    personDialog.show();
    Save(personDialog, QStringLiteral("person") + suffix);
  }
  language.LoadLanguage(screen, true);
}

// The changed dialogs, each in German and English, in the states a user meets them in.
class ScreenshotsOf : public EditorTest
{
protected:
  void SetUp() override
  {
    // The folder is read before EditorTest::SetUp. When it is empty, the test is skipped with no
    // editor set up.
    Folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
    if (Folder.isEmpty())
      GTEST_SKIP() << "QUILLET_SCREENSHOT_DIR is not set: no pictures taken";
    QDir().mkpath(Folder);
    EditorTest::SetUp();
    // The message boxes are to be seen: shown as to a user, not answered by a script.
    TGvkDialogScript::SetStrict(false);
    // The language in use before the test, restored in TearDown.
    Screen = GetLanguage().Language();
  }
  void TearDown() override
  {
    // A skipped SetUp set nothing up, so there is nothing to tear down or restore.
    if (Folder.isEmpty())
      return;
    // Strict mode is restored before the editor is torn down. Afterwards the screen language and
    // its vocabulary texts are loaded again for the tests that follow.
    TGvkDialogScript::SetStrict(true);
    EditorTest::TearDown();
    GetLanguage().LoadLanguage(Screen, true);
    LoadVocabularyTexts(GetLanguage());
  }

  // The screen language, with the names of strokes and genders that the main window loads
  // along with it.
  static void UseLanguage(int lang)
  {
    // Loads the texts of the stroke and gender names as well, so every caption in the pictures is
    // in the same language.
    ASSERT_TRUE(GetLanguage().LoadLanguage(lang, true));
    LoadVocabularyTexts(GetLanguage());
  }

  static QString Suffix(int lang) { return QStringLiteral("-") + TLanguage::LanguageCode(lang); }

  // The picture, and the checks that catch a cut caption or overlapping controls.
  static void Shot(QWidget &widget, const QString &name)
  {
    // Lets layout and paint events run, so the checks and the picture see the final state.
    QApplication::processEvents();
    SCOPED_TRACE(name.toStdString());
    DialogShots::ExpectCaptionsFit(widget);
    DialogShots::ExpectNoOverlap(widget);
    Save(widget, name);
  }

  // Takes a picture of the next message box when it shows, then closes it with its escape
  // answer (No, Cancel or OK).
  static void ShootNextBox(const QString &name, bool *seen)
  {
    // The box blocks inside the call that opens it, so it cannot be shot afterwards. A timer polls
    // every 50 ms from within the box's event loop. The timer has no parent and deletes itself
    // once a box is found. If no box ever shows, it keeps polling and *seen stays false, so seen
    // must outlive the box.
    auto *poll = new QTimer;
    poll->setInterval(50);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, name, seen] {
      auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
      if (!box)
        return;
      poll->stop();
      poll->deleteLater();
      Shot(*box, name);
      *seen = true;
      // The escape button answers the box as a user pressing Escape would. A box without one is
      // rejected instead.
      if (QAbstractButton *escape = box->escapeButton())
        escape->click();
      else
        box->reject();
    });
    poll->start();
  }

  // The tool tip of the widget as a user sees it when resting the mouse on it.
  static void ShootToolTip(QWidget &widget, const QString &name)
  {
    ASSERT_FALSE(widget.toolTip().isEmpty()) << name.toStdString();
    // Shows the tip 4 pixels right of the widget's left edge, just below its bottom, where it
    // appears for a resting mouse.
    QToolTip::showText(widget.mapToGlobal(QPoint(4, widget.height())), widget.toolTip(), &widget);
    QTest::qWait(50);
    // Qt shows the tip as a top-level window of class QTipLabel, so it is found by that class
    // name.
    for (QWidget *top : QApplication::topLevelWidgets())
      if (top->inherits("QTipLabel") && top->isVisible()) {
        Save(*top, name);
        // Hidden so the next tip search cannot find this one.
        QToolTip::hideText();
        return;
      }
    ADD_FAILURE() << "no tool tip shown for " << name.toStdString();
  }

  // The screenshot folder; empty when the test was skipped.
  QString Folder;
  // The language number before the test, loaded again in TearDown.
  int Screen = 0;
};

TEST_F(ScreenshotsOf, FindSwimmerAndTheSelectedClubsTotals)
{
  TFEditor &editor = StartWith("entrycheck.aqe");
  for (const int lang : {German, English}) {
    UseLanguage(lang);
    QApplication::processEvents();
    Save(editor, QStringLiteral("editor-entries") + Suffix(lang));
    SCOPED_TRACE("entries page");
    DialogShots::ExpectCaptionsFit(*Child<QWidget>(editor, "ShtEntries"));
    // Searches the persons of the document's first competition.
    TFFindPerson find(*editor.Document().CompetitionAt(0), editor.Session().NameDisplay(), &editor);
    find.show();
    // Typing "er" must list at least two persons, and "xyz" is expected to list none, so both
    // states of the list are shot.
    QTest::keyClicks(find.FindEdit(), QStringLiteral("er"));
    ASSERT_GE(find.FoundList()->count(), 2);
    Shot(find, QStringLiteral("findPerson") + Suffix(lang));
    find.FindEdit()->setText(QStringLiteral("xyz"));
    Shot(find, QStringLiteral("findPerson-none") + Suffix(lang));
  }
}

// Entries with fees: the amounts of the selected club beside those of all clubs.
TEST_F(ScreenshotsOf, TotalsWithFees)
{
  TFEditor &editor = StartWith("totals.aqe");
  for (const int lang : {German, English}) {
    UseLanguage(lang);
    QApplication::processEvents();
    Save(editor, QStringLiteral("editor-fees") + Suffix(lang));
    DialogShots::ExpectCaptionsFit(*Child<QWidget>(editor, "ShtEntries"));
  }
}

TEST_F(ScreenshotsOf, RelayLegsAndTheSecondLegRefusal)
{
  using namespace EntryMeet;
  std::unique_ptr<TAquon> document = Load();
  const TAqnObject *event = document->EventById(0, Relay4x100);
  ASSERT_NE(event, nullptr);
  TRelay record;
  record.TeamNumber = 1;
  record.Gender = TGender::Mixed;
  record.EventId = Relay4x100;
  // Anna is in two legs. The box that this raises when the dialog is closed is the one shot below.
  record.Legs = {Anna, Ben, Anna};
  for (const int lang : {German, English}) {
    UseLanguage(lang);
    TfrmPositions legs(*document, *event, Club(*document).ChildObject(aqtPERSONS), record, {});
    legs.show();
    Shot(legs, QStringLiteral("relayLegs") + Suffix(lang));
    bool seen = false;
    // Armed before the click, because the click blocks until the box is closed.
    ShootNextBox(QStringLiteral("relayLegs-twice") + Suffix(lang), &seen);
    legs.CloseButton()->click();
    EXPECT_TRUE(seen);
  }
}

TEST_F(ScreenshotsOf, ImplausibleEntryTimes)
{
  using namespace EntryMeet;
  // The meet with an extra relay, which has an entry time, for the relay dialog below.
  std::unique_ptr<TAquon> document = Load({}, R"(<RELAY id="1"><NUM>1</NUM><SEX>X</SEX>
<ENTRIES><ENTRY><EID>4</EID><TIME>E00h04:12.50</TIME></ENTRY></ENTRIES></RELAY>
)");
  TAqnObject *anna = document->PersonById(0, Anna);
  ASSERT_NE(anna, nullptr);
  for (const int lang : {German, English}) {
    UseLanguage(lang);
    TFEntries entries(*document, *anna, {});
    entries.show();
    ASSERT_GE(entries.RowCount(), 2);
    // A very slow time in the first row and a very fast one in the second. The first must show the
    // warning, and both tool tips are shot.
    entries.TimeEdit(0)->setText(QStringLiteral("32:00.00"));
    entries.TimeEdit(1)->setText(QStringLiteral("0:12.00"));
    EXPECT_TRUE(entries.ShowsTimeWarning(0));
    Shot(entries, QStringLiteral("entries-implausible") + Suffix(lang));
    ShootToolTip(*entries.TimeEdit(0), QStringLiteral("entries-implausible-tip") + Suffix(lang));
    ShootToolTip(*entries.TimeEdit(1), QStringLiteral("entries-toofast-tip") + Suffix(lang));
    entries.hide();

    TfrmRelay relay(*document, Relays(*document), {});
    relay.show();
    relay.TimeEdit()->setText(QStringLiteral("42:00.00"));
    Shot(relay, QStringLiteral("relay-implausible") + Suffix(lang));
    ShootToolTip(*relay.TimeEdit(), QStringLiteral("relay-implausible-tip") + Suffix(lang));
    relay.hide();

    (*anna->Members(aqtENTRIES).begin())->SetText(aqtTIME, QStringLiteral("E00h32:00.00"));
    // The first function gives the problems to list. The second, which here does nothing, receives
    // a problem the dialog hands back.
    TFEntryCheck check(
        TEntryCheckMode::Check, [&document] { return CheckAllEntries(*document); },
        [](const TEntryProblem &) {}, {});
    check.show();
    const auto &problems = check.Problems();
    EXPECT_TRUE(std::any_of(problems.begin(), problems.end(), [](const TEntryProblem &problem) {
      return problem.Kind == TEntryProblemKind::ImplausibleTime;
    }));
    Shot(check, QStringLiteral("entryCheck") + Suffix(lang));
    check.hide();

    // Before a save: the changed clubs' problems, the others behind "Show all clubs".
    TFEntryCheck save(
        TEntryCheckMode::Save, [&document] { return CheckAllEntries(*document); },
        [](const TEntryProblem &) {}, {});
    // Only problems with a club are shown, as after a change to a club.
    save.SetShownFilter([](const TEntryProblem &problem) { return problem.Club != nullptr; });
    save.show();
    Shot(save, QStringLiteral("entryCheck-save") + Suffix(lang));
  }
}

TEST_F(ScreenshotsOf, LanguageSelection)
{
  for (const int lang : {German, English}) {
    UseLanguage(lang);
    for (const bool withHelp : {false, true}) {
      TgvkFLangSelect select(GetLanguage(), withHelp);
      select.show();
      // Each language is shot with and without the help part.
      Shot(select, QStringLiteral("langSelect") + (withHelp ? QStringLiteral("-help") : QString()) +
                       Suffix(lang));
      // The note has room for two lines.
      const auto *note = select.findChild<QLabel *>(QStringLiteral("lblNote"));
      ASSERT_NE(note, nullptr);
      // heightForWidth gives the height the wrapped text needs at the label's width; the label
      // must be at least that tall.
      EXPECT_LE(note->heightForWidth(note->width()), note->height()) << note->text().toStdString();
    }
  }
}

TEST_F(ScreenshotsOf, PersonQuestionsAndAnImportWithNothingToImport)
{
  using namespace EntryMeet;
  std::unique_ptr<TAquon> document = Load();
  TAqnObject &club = Club(*document);
  TAqnObject *anna = document->PersonById(0, Anna);
  ASSERT_NE(anna, nullptr);
  const QString csv = Scratch.filePath(QStringLiteral("athletes.csv"));
  {
    QFile file(csv);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // Each row lacks a surname, so the preview has nothing to import and its OK button stays
    // disabled.
    file.write("Surname,First name,Year of birth\n,Berta,2011\n,Nora,2012\n,Otto,2011\n");
  }
  for (const int lang : {German, English}) {
    UseLanguage(lang);
    // A second "Meyer Anna" of 1996.
    TAqnObject twin(aqtPERSON);
    twin.SetText(aqtNAME, QStringLiteral("Meyer"));
    twin.SetText(aqtFNAME, QStringLiteral("Ann"));
    twin.SetText(aqtBIRTHDATE, QStringLiteral("19960304"));
    twin.SetText(aqtYOB, QStringLiteral("1996"));
    twin.SetText(aqtSEX, QStringLiteral("F"));
    TFPerson duplicate(document.get(), twin, club, true, {});
    duplicate.show();
    duplicate.FirstNameEdit()->SetText(QStringLiteral("Anna"));
    bool seen = false;
    ShootNextBox(QStringLiteral("person-duplicate") + Suffix(lang), &seen);
    duplicate.OkButton()->click();
    EXPECT_TRUE(seen);
    duplicate.hide();

    TFPerson gender(document.get(), *anna, club, true, {});
    gender.show();
    // Sets the gender group to its first item, so the OK click raises a question about the gender.
    gender.GenderGroup()->SetItemIndex(0);
    seen = false;
    ShootNextBox(QStringLiteral("person-gender") + Suffix(lang), &seen);
    gender.OkButton()->click();
    EXPECT_TRUE(seen);
    gender.hide();

    TAthleteImport athletes(ReadCsvFile(csv));
    TFAthleteImport preview(athletes, club, csv);
    preview.show();
    EXPECT_FALSE(preview.OkButton()->isEnabled());
    Shot(preview, QStringLiteral("athleteImport-nothing") + Suffix(lang));
  }
}

} // namespace

// The system information as the computer is (run once more without a network, e.g. under
// "unshare -n", for the offline picture) and the error report form with a crash's report.
TEST_F(ScreenshotsOf, SystemInformationAndErrorReport)
{
  // A crash report in the scratch folder, read by the error report form.
  const QString errorFile = Scratch.filePath(QStringLiteral("quillet.err"));
  {
    QFile file(errorFile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("--- 2026-12-13 17:19:53 UTC\nProgram: Quillet 2026.1 (2026.0.0.1)\n"
               "System: Debian GNU/Linux 12 (bookworm)\nCrash: SIGSEGV (invalid memory access)\n"
               "Backtrace:\n./quillet(+0x2f6a23)[0x5572038e1a23]\n"
               "/lib/x86_64-linux-gnu/libc.so.6(+0x3c050)[0x7f74e305a050]\n");
  }
  for (const int lang : {German, English}) {
    UseLanguage(lang);
    TGvkFSystemInfo info;
    info.show();
    // The picture's name depends on the network state, so a run without a network writes a
    // separate offline picture.
    const QString state =
        info.OnlineLabel()->IsOnline() ? QStringLiteral("-online") : QStringLiteral("-offline");
    Shot(info, QStringLiteral("systemInfo") + state + Suffix(lang));
    TGvkFErrorSend send(errorFile);
    send.show();
    send.EmailEdit()->setText(QStringLiteral("secretary@club.example"));
    Shot(send, QStringLiteral("errorSend") + Suffix(lang));
  }
}

// The club's best times: the import's summary, the entries dialog with the best times column
// and the base data editor's list, in German and English.
TEST_F(ScreenshotsOf, BestTimes)
{
  // Closes the program's times store and removes its file and its -wal and -shm companions. The
  // import then starts from an empty store, and nothing remains after the test.
  CloseProgramTimesStore();
  for (const char *suffix : {"", "-wal", "-shm"})
    QFile::remove(TTimesStore::DefaultFileName() + QLatin1String(suffix));
  QStringList files;
  // Writes each file into the scratch folder and keeps its path for the import. An assertion
  // inside the lambda ends only the lambda.
  const auto write = [this, &files](const char *name, const QByteArray &text) {
    files.append(Scratch.filePath(QLatin1String(name)));
    QFile file(files.last());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
  };
  // Two results on a 50 m course and one on a 25 m course, each with two times.
  write("spring.aqe",
        BestTimesResults::ResultsText("Spring Meet", "20260502", "50", "01:08.50", "00:58.20"));
  write("summer.aqe",
        BestTimesResults::ResultsText("Summer Meet", "20260704", "50", "01:07.90", "00:59.00"));
  write("short.aqe",
        BestTimesResults::ResultsText("Short Course", "20260301", "25", "01:05.00", "00:56.00"));
  std::unique_ptr<TAquon> document = EntryMeet::Load();
  TAqnObject *anna = nullptr;
  // Anna is found by first name; if several persons match, the last one is used.
  for (TAqnObject *person : EntryMeet::Club(*document).Members(aqtPERSONS))
    if (person->GetText(aqtFNAME) == QLatin1String("Anna"))
      anna = person;
  ASSERT_NE(anna, nullptr);
  TBaseData base(Scratch.filePath(QStringLiteral("clubs.aqb")));
  // The club is merged into a base data file in the scratch folder, so the base data editor lists
  // it.
  ASSERT_TRUE(base.MergeClubs(*document->CompetitionAt(0)->ChildObject(aqtCLUBS)));
  for (const int lang : {German, English}) {
    UseLanguage(lang);
    bool seen = false;
    // Armed before the import, because ImportResultFiles blocks while its summary box is shown.
    ShootNextBox(QStringLiteral("bestTimes-import") + Suffix(lang), &seen);
    ImportResultFiles(nullptr, files);
    EXPECT_TRUE(seen);
    TFEntries entries(*document, *anna, {});
    entries.show();
    Shot(entries, QStringLiteral("bestTimes-entries") + Suffix(lang));
    TFBaseDataEdit editor(base, {});
    editor.show();
    QTreeWidgetItem *club = editor.TrvBaseData->topLevelItem(0);
    ASSERT_NE(club, nullptr);
    // Selects Anna's row, so the editor shows her best times.
    for (int p = 0; p < club->childCount(); ++p)
      if (TFBaseDataEdit::ElementOf(club->child(p))->GetText(aqtFNAME) == QLatin1String("Anna"))
        editor.TrvBaseData->setCurrentItem(club->child(p));
    Shot(editor, QStringLiteral("bestTimes-baseData") + Suffix(lang));
  }
  CloseProgramTimesStore();
  for (const char *suffix : {"", "-wal", "-shm"})
    QFile::remove(TTimesStore::DefaultFileName() + QLatin1String(suffix));
}
