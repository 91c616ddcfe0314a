// The main window and every dialog on a small screen: 1366 x 768 at 200 % (683 x 384 for the
// program). Each opens inside the screen, and its closing buttons (the default and the
// cancel button) stay visible on it. The dialogs run in a second run of this program on Qt's
// offscreen platform, given a screen of that size by the platform's configuration file.
#include "tests/app/editorTestSupport.h"
#include "tests/toolRun.h"

#include "app/dialogs/relay.h"
#include "app/shared/editorTexts.h"

#include <QApplication>
#include <QProcess>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTest>
#include <QTimer>

namespace {

constexpr char SmallScreenVariable[] = "QUILLET_SMALL_SCREEN";
const QSize SmallScreen(683, 384);

bool OnTheSmallScreen()
{
  return qEnvironmentVariableIsSet(SmallScreenVariable);
}

QString Describe(const QRect &rect)
{
  return QStringLiteral("%1,%2 %3x%4")
      .arg(rect.x())
      .arg(rect.y())
      .arg(rect.width())
      .arg(rect.height());
}

// Lets pending events run for 10 ms, so the geometry read below is taken after the form has been
// laid out and placed. Then it checks that the whole frame, window decoration included, lies
// inside the screen's available geometry. For each visible closing button, it checks that the
// button lies inside that geometry and that no part of it is clipped.
void ExpectFitsTheScreen(QWidget &form, bool hasClosingButtons = true)
{
  QTest::qWait(10);
  const QString name = QString::fromLatin1(form.metaObject()->className());
  const QRect screen = form.screen()->availableGeometry();
  // The frame geometry is compared, not the client area, because the title bar must be reachable
  // as well.
  EXPECT_TRUE(screen.contains(form.frameGeometry()))
      << qPrintable(name) << " at " << qPrintable(Describe(form.frameGeometry())) << " on "
      << qPrintable(Describe(screen));
  // Counts the closing buttons found. A button counts when it is the form's default or
  // TGvkForm::IsCancelButton says it is a cancel button.
  int closing = 0;
  for (QPushButton *button : form.findChildren<QPushButton *>()) {
    // Hidden buttons and all other buttons are skipped, so a dialog's other buttons may lie
    // anywhere.
    if (!button->isVisible() || !(button->isDefault() || TGvkForm::IsCancelButton(button)))
      continue;
    ++closing;
    // The button's rectangle in global coordinates, the same system as the screen's available
    // geometry, so the two can be compared.
    const QRect global(button->mapToGlobal(QPoint()), button->size());
    EXPECT_TRUE(screen.contains(global)) << qPrintable(name) << " " << qPrintable(button->text())
                                         << " at " << qPrintable(Describe(global));
    // visibleRegion is the part not clipped by parents. A button partly hidden by a too small
    // dialog or a scroll area has a bounding rectangle smaller than its own rect().
    EXPECT_EQ(button->visibleRegion().boundingRect(), button->rect())
        << qPrintable(name) << " " << qPrintable(button->text()) << " is cut";
  }
  // False for the main window and the file dialogs, which need not have such buttons; only then is
  // a count of zero accepted.
  if (hasClosingButtons) {
    EXPECT_GT(closing, 0) << qPrintable(name);
  }
}

class SmallScreenDialogs : public EditorTest
{
protected:
  // In the parent process the tests of this fixture are skipped before EditorTest::SetUp, so no
  // editor is started there.
  void SetUp() override
  {
    if (!OnTheSmallScreen())
      GTEST_SKIP() << "runs inside SmallScreen.DialogsFitA1366By768ScreenAt200Percent";
    EditorTest::SetUp();
  }

  // The next form the command opens is checked and cancelled.
  void ExpectNextFormFits(QAction *command, const char *formClass)
  {
    // AnswerForm takes the next form that opens. The handler records its class, checks it and
    // returns mrCancel, so each dialog closes without changing the meet. If the command opens no
    // form, opened stays empty and the last check fails.
    SCOPED_TRACE(formClass);
    // A disabled action's trigger does nothing, so the check would only report an empty class;
    // asserting here names the action instead.
    ASSERT_TRUE(command->isEnabled()) << qPrintable(command->objectName());
    QString opened;
    TGvkDialogScript::AnswerForm([&opened](TGvkForm &form) {
      opened = QString::fromLatin1(form.metaObject()->className());
      ExpectFitsTheScreen(form);
      return mrCancel;
    });
    command->trigger();
    EXPECT_EQ(opened, QString::fromLatin1(formClass));
  }

  static QString Sample()
  {
    // The path is joined at compile time from the QUILLET_TEST_DATA literal.
    return QStringLiteral(QUILLET_TEST_DATA "/../../data/samples/sample.aqe");
  }
};

TEST_F(SmallScreenDialogs, MainWindowAndTheDialogsOfAMeet)
{
  // Everything below measures against this screen. If the platform configuration or the scale
  // factor of 2 did not take effect, the checks would pass on a larger screen, so the test stops
  // here.
  ASSERT_EQ(QGuiApplication::primaryScreen()->availableGeometry().size(), SmallScreen);
  TFEditor &editor = Start();
  // Shows the entries page before the file opens, so the window is measured with that page.
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
  ASSERT_TRUE(editor.OpenFile(Sample()));
  // The main window has no closing buttons, so only its frame is checked.
  ExpectFitsTheScreen(editor, false);
  // The window's content fits as it is, nothing cut: only the totals beside the lists may scroll.
  EXPECT_LE(editor.minimumSizeHint().width(), editor.width());
  EXPECT_LE(editor.minimumSizeHint().height(), editor.height());
  // The club with the most persons, its first person selected.
  int most = 0;
  for (int i = 0; i < Child<TGvkComboBox>(editor, "CBClubs")->count(); ++i) {
    Child<TGvkComboBox>(editor, "CBClubs")->SetItemIndex(i);
    // Each index is set and then activated before the person list is counted.
    Activate(Child<TGvkComboBox>(editor, "CBClubs"));
    if (Child<TPersonListBox>(editor, "LBPersons")->RowCount() > most) {
      most = Child<TPersonListBox>(editor, "LBPersons")->RowCount();
      Child<TGvkComboBox>(editor, "CBClubs")->setProperty("most", i);
    }
  }
  Child<TGvkComboBox>(editor, "CBClubs")
      ->SetItemIndex(Child<TGvkComboBox>(editor, "CBClubs")->property("most").toInt());
  Activate(Child<TGvkComboBox>(editor, "CBClubs"));
  ASSERT_GT(Child<TPersonListBox>(editor, "LBPersons")->RowCount(), 0);
  // The person and club commands below open for this selection.
  Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);

  // Each command in turn must open exactly the named form class, and that form must fit the
  // screen.
  ExpectNextFormFits(Child<QAction>(editor, "ActEditEntries"), "TFEntries");
  ExpectNextFormFits(Child<QAction>(editor, "ActEditPerson"), "TFPerson");
  ExpectNextFormFits(Child<QAction>(editor, "ActEditClub"), "TFClub");
  ExpectNextFormFits(Child<QAction>(editor, "ActEditRelay"), "TfrmRelay");
  ExpectNextFormFits(Child<QAction>(editor, "ActCompetitionInfo"), "TGvkFCompetitionInfo");
  ExpectNextFormFits(Child<QAction>(editor, "ActCheckEntries"), "TFEntryCheck");
  ExpectNextFormFits(Child<QAction>(editor, "ActPrintEntries"), "TdlgPrnEntries");
  ExpectNextFormFits(Child<QAction>(editor, "ActPrintEvents"), "TdlgPrnEvents");
  ExpectNextFormFits(Child<QAction>(editor, "ActEditBaseData"), "TFBaseDataEdit");

  // A semicolon-separated file with a header and two athletes, written to the scratch folder for
  // the import.
  const QString csv = Scratch.filePath(QStringLiteral("athletes.csv"));
  QFile file(csv);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Surname;First name;Sex;Year of birth\nNeumann;Nora;F;2012\nOhne;Otto;M;2011\n");
  file.close();
  // Set before the command, so the import gets this path as the chosen file.
  TGvkDialogScript::ChooseFile(csv);
  ExpectNextFormFits(Child<QAction>(editor, "ActImportAthletes"), "TFAthleteImport");
}

// A club name wider than the screen: the relay dialog stays inside the screen without
// scrolling, and the name shows whole or cut with "..." and the whole name as a tool tip.
TEST_F(SmallScreenDialogs, RelayDialogWithALongClubName)
{
  // The relay dialog is opened for the club selected in this meet.
  TFEditor &editor = StartWith("totals.aqe");
  const QString name = QStringLiteral("Schwimmverein Neptun Mecklenburg-Vorpommern von 1898 e.V. "
                                      "Abteilung Wettkampfschwimmen und Wasserball");
  // The name is changed before the dialog opens, so the dialog is built with it.
  SelectedClub(editor)->SetText(aqtNAME, name);
  TGvkDialogScript::AnswerForm([&name](TGvkForm &form) {
    auto &relay = dynamic_cast<TfrmRelay &>(form);
    ExpectFitsTheScreen(relay);
    // No scroll area may have been added to make the content fit.
    EXPECT_EQ(relay.ContentScroller(), nullptr);
    const QLabel &label = *relay.ClubNameLabel();
    const bool whole = label.text() == name &&
                       label.contentsRect().width() >= label.fontMetrics().horizontalAdvance(name);
    // U+2026 is the horizontal ellipsis. An elided label must end with it, carry the full name as
    // its tool tip, and still fit its shortened text.
    const bool elided =
        label.text().endsWith(QChar(0x2026)) && label.toolTip() == name &&
        label.contentsRect().width() >= label.fontMetrics().horizontalAdvance(label.text());
    EXPECT_TRUE(whole || elided) << qPrintable(label.text());
    return mrCancel;
  });
  Child<QAction>(editor, "ActEditRelay")->trigger();
}

// Qt's file dialog, larger than this screen at its own size.
TEST_F(SmallScreenDialogs, FileDialogs)
{
  Start();
  // Real file dialogs are shown, not answered by a script. The scope guard turns strict mode back
  // on at every exit, a failed assertion included.
  TGvkDialogScript::SetStrict(false);
  const auto strict = qScopeGuard([] { TGvkDialogScript::SetStrict(true); });
  for (const bool save : {false, true}) {
    SCOPED_TRACE(save ? "save" : "open");
    bool shown = false;
    // AskOpenFileName and AskSaveFileName block in the dialog's own event loop. A zero timer runs
    // inside that loop, once the dialog is modal and active.
    QTimer::singleShot(0, [&shown] {
      QWidget *dialog = QApplication::activeModalWidget();
      ASSERT_NE(dialog, nullptr);
      shown = true;
      ExpectFitsTheScreen(*dialog, false);
      // Closing the dialog without a choice makes the call return an empty string, which is
      // checked below.
      dialog->close();
    });
    const QString chosen =
        save ? AskSaveFileName(QStringLiteral("Save"), Scratch.filePath(QStringLiteral("x.aqe")),
                               AquonFileFilter())
             : AskOpenFileName(QStringLiteral("Open"), Scratch.path(), AquonFileFilter());
    EXPECT_TRUE(shown);
    EXPECT_EQ(chosen, QString());
  }
}

} // namespace

// The run on the small screen: this program again, with the offscreen platform's screen set
// to 1366 x 768 and the scale factor 2.
TEST(SmallScreen, DialogsFitA1366By768ScreenAt200Percent)
{
  // The child process runs only the SmallScreenDialogs tests, so this test must not start itself
  // again.
  if (OnTheSmallScreen())
    GTEST_SKIP() << "the run on the small screen itself";
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString config = folder.filePath(QStringLiteral("screen.json"));
  QFile file(config);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The offscreen platform gets one screen of 1366 x 768 at 96 dpi and device pixel ratio 1, with
  // window frame margins, so frame geometry includes a frame. QT_SCALE_FACTOR=2 then halves it to
  // SmallScreen.
  file.write(R"({"synchronousWindowSystemEvents": false, "windowFrameMargins": true,
  "screens": [{"name": "small", "x": 0, "y": 0, "width": 1366, "height": 768,
  "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})");
  file.close();

  QProcess run;
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  // The configuration file is passed as an argument of the offscreen platform plugin.
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"),
                     QStringLiteral("offscreen:configfile=") + config);
  environment.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
  environment.insert(QString::fromLatin1(SmallScreenVariable), QStringLiteral("1"));
  run.setProcessEnvironment(environment);
  // Standard error is merged into the output shown on failure.
  run.setProcessChannelMode(QProcess::MergedChannels);
  // The same test executable, limited to the fixture that checks the small screen.
  run.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--gtest_filter=SmallScreenDialogs.*")});
  // Waits at most 300000 ms, five minutes, for the child to finish.
  ASSERT_TRUE(run.waitForFinished(300000));
  const QString output = QString::fromUtf8(run.readAll());
  EXPECT_EQ(run.exitCode(), 0) << qPrintable(output);
  // Google Test does not count skipped tests as passed. So if the three tests are skipped or fewer
  // of them run, this check fails even when the exit code is 0.
  EXPECT_TRUE(output.contains(QStringLiteral("[  PASSED  ] 3 tests"))) << qPrintable(output);
}
