/*
 * Checks the widget library's modal helpers under TGvkDialogScript, which answers message boxes,
 * file dialogs and modal forms from a queue instead of waiting for a user. Answers are queued
 * before the call that needs them and taken in order, the text of each prompt is recorded, and a
 * missing answer or one of the wrong kind throws EGvkAssertion. The script fixture clears the
 * queue around each test and fails on leftovers. With strict mode off, the last tests drive Qt's
 * real dialogs from single-shot timers that fire once the dialog's own event loop runs.
 */
#include "foundation/gvkErrors.h"
#include "foundation/gvkPaths.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkForm.h"
#include "tests/foundation/widgets/testForms.h"
#include "tests/foundation/widgets/widgetTestHelpers.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

class DialogScriptTest : public ::testing::Test
{
protected:
  void SetUp() override { TGvkDialogScript::Clear(); }
  void TearDown() override
  {
    // A leftover answer means a dialog the test expected never asked.
    EXPECT_EQ(TGvkDialogScript::Pending(), 0) << "answers left unused";
    TGvkDialogScript::Clear();
  }
};

// The box with its two trailing true arguments asks a question, takes the third queued answer and
// returns false for No. Shown lists the three prompt texts in order.
TEST_F(DialogScriptTest, QuestionsTakeTheQueuedAnswersInOrder)
{
  TGvkDialogScript::AnswerYes();
  TGvkDialogScript::AnswerNo();
  TGvkDialogScript::AnswerNo();
  EXPECT_TRUE(AskYesNo(QStringLiteral("Speichern?")));
  EXPECT_FALSE(AskYesNo(QStringLiteral("Verwerfen?")));
  EXPECT_FALSE(ShowMessageBox(QStringLiteral("Weiter?"), true, true));
  EXPECT_EQ(TGvkDialogScript::Shown(), QStringList({"Speichern?", "Verwerfen?", "Weiter?"}));
}

// An OK-only box takes no answer and returns true, so the queued No goes to the question after it.
TEST_F(DialogScriptTest, BoxWithOnlyOkNeedsNoAnswer)
{
  TGvkDialogScript::AnswerNo();
  EXPECT_TRUE(ShowMessageBox(QStringLiteral("Fertig")));
  EXPECT_FALSE(AskYesNo(QStringLiteral("Noch einmal?")));
  EXPECT_EQ(TGvkDialogScript::Shown(), QStringList({"Fertig", "Noch einmal?"}));
}

// Without an answer the call throws instead of blocking. A queued file answer cannot answer a
// yes/no question, and it is used up all the same, as the fixture's check for leftovers shows.
TEST_F(DialogScriptTest, MissingOrMismatchedAnswerFailsInsteadOfWaiting)
{
  EXPECT_THROW(AskYesNo(QStringLiteral("Ohne Antwort?")), EGvkAssertion);
  TGvkDialogScript::ChooseFile(QStringLiteral("/tmp/x.aqe"));
  EXPECT_THROW(AskYesNo(QStringLiteral("Falsche Art?")), EGvkAssertion);
}

// A file answer serves any of the three file dialogs, and an empty answer stands for cancel,
// giving an empty name.
TEST_F(DialogScriptTest, FileDialogsReturnTheChosenFileOrNothing)
{
  TGvkDialogScript::ChooseFile(QStringLiteral("/daten/meet.aqe"));
  TGvkDialogScript::ChooseFile(QString());
  TGvkDialogScript::ChooseFile(QStringLiteral("/daten"));
  EXPECT_EQ(AskOpenFileName(QStringLiteral("Öffnen"), {}, {}), "/daten/meet.aqe");
  EXPECT_EQ(AskSaveFileName(QStringLiteral("Speichern"), {}, {}), QString());
  EXPECT_EQ(AskFolderName(QStringLiteral("Ordner"), {}), "/daten");
  EXPECT_EQ(TGvkDialogScript::Shown(), QStringList({"Öffnen", "Speichern", "Ordner"}));
}

// A small modal form with an edit, a default OK button that accepts and a cancel button registered
// so that Escape clicks it. Each instance records itself in Instances through a QPointer, which
// becomes null when the form is deleted, so a test can see that ShowModalForm freed it.
class TFAsk : public TFUnnamed
{
public:
  TFAsk()
  {
    Edit = new QLineEdit(this);
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    Cancel = new QPushButton(QStringLiteral("Abbrechen"), this);
    connect(Cancel, &QPushButton::clicked, this, &QDialog::reject);
    SetCancelButton(Cancel);
    Ok = ok;
    Instances.append(this);
  }
  QLineEdit *Edit;
  QPushButton *Ok;
  QPushButton *Cancel;
  static inline QList<QPointer<TFAsk>> Instances;
};

// Each AnswerForm callback receives the form already loaded and visible, drives it like a user,
// and returns the modal result that ShowModalForm passes on.
TEST_F(DialogScriptTest, ModalFormIsDrivenByTheScriptAndFreedAfterwards)
{
  QString typed;
  TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
    auto &ask = static_cast<TFAsk &>(form);
    EXPECT_TRUE(ask.IsFormLoaded());
    EXPECT_TRUE(ask.isVisible());
    QTest::keyClicks(ask.Edit, QStringLiteral("Meier"));
    typed = ask.Edit->text();
    ask.Ok->click();
    return ask.result();
  });
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    QTest::keyClick(&form, Qt::Key_Escape); // clicks the cancel button
    return form.result() == QDialog::Rejected ? mrCancel : mrOk;
  });
  TFAsk::Instances.clear();
  EXPECT_EQ(ShowModalForm<TFAsk>(), mrOk);
  EXPECT_EQ(typed, QStringLiteral("Meier"));
  EXPECT_EQ(ShowModalForm<TFAsk>(), mrCancel);
  ASSERT_EQ(TFAsk::Instances.size(), 2);
  EXPECT_TRUE(TFAsk::Instances[0].isNull());
  EXPECT_TRUE(TFAsk::Instances[1].isNull());
}

// Popping an empty stack is ignored. Each pop restores the cursor pushed before it, and the last
// one clears the override. The first assertion requires that no earlier test left a cursor behind.
TEST(CursorStack, PopRestoresTheCursorBeforeAndIgnoresAnEmptyStack)
{
  ASSERT_EQ(CursorStackDepth(), 0);
  PopCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  PushCursor(Qt::WaitCursor);
  PushCursor(Qt::IBeamCursor);
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::IBeamCursor);
  PopCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor()->shape(), Qt::WaitCursor);
  PopCursor();
  PopCursor();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
  EXPECT_EQ(CursorStackDepth(), 0);
}

// The form catches what a slot throws and shows the message: the library's error text, and for a
// standard exception its what() text. The second click is still handled, so the program goes on
// after the first error.
TEST_F(DialogScriptTest, ErrorThrownInASlotIsShownAndTheProgramGoesOn)
{
  TGvkForm form;
  form.SetAutoSave(false);
  auto *button = new QPushButton(QStringLiteral("Los"), &form);
  int clicks = 0;
  QObject::connect(button, &QPushButton::clicked, &form, [&clicks] {
    ++clicks;
    if (clicks == 1)
      throw EGvkFileError(QStringLiteral("Die Datei a.aqe kann nicht geschrieben werden."));
    throw std::runtime_error("bad allocation");
  });
  form.show();
  QTest::mouseClick(button, Qt::LeftButton);
  QTest::mouseClick(button, Qt::LeftButton);
  EXPECT_EQ(clicks, 2);
  EXPECT_EQ(TGvkDialogScript::Shown(),
            QStringList({"Die Datei a.aqe kann nicht geschrieben werden.", "bad allocation"}));
}

// Focus is placed elsewhere first, so the check proves that the label click moved it to the buddy.
TEST(FormLabels, ClickOnALabelFocusesItsControl)
{
  TGvkForm form;
  form.SetAutoSave(false);
  auto *label = new QLabel(QStringLiteral("Name"), &form);
  auto *edit = new QLineEdit(&form);
  auto *other = new QLineEdit(&form);
  label->setBuddy(edit);
  label->move(0, 0);
  edit->move(0, 30);
  other->move(0, 60);
  form.show();
  QApplication::setActiveWindow(&form);
  other->setFocus();
  QTest::mouseClick(label, Qt::LeftButton);
  EXPECT_TRUE(edit->hasFocus());
}

} // namespace

// The file dialogs are Qt's own, run by the library so that they stay inside the screen (the
// small-screen run checks that): what the user picks comes back as the static functions of
// Qt gave it.
TEST(FileDialogs, ThePickedFilesAndFilterComeBack)
{
  // Strict mode off lets the real dialogs open, and the guard switches it back on every way out,
  // failed assertions included.
  TGvkDialogScript::SetStrict(false);
  const auto strict = qScopeGuard([] { TGvkDialogScript::SetStrict(true); });
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char *name : {"a.aqe", "b.aqe"}) {
    QFile file(folder.filePath(QString::fromLatin1(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // Picks the given names in the dialog that is open and accepts it.
  const auto pick = [&](const QStringList &names) {
    // The Ask call blocks in the dialog's event loop, so a zero timer runs inside it and finds the
    // dialog as the active modal widget. Several names are typed quoted and separated by spaces,
    // as Qt's dialog takes a multiple selection, and Return accepts.
    QTimer::singleShot(0, [names] {
      auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
      ASSERT_NE(dialog, nullptr);
      auto *name = dialog->findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
      ASSERT_NE(name, nullptr);
      name->setText(names.size() == 1 ? names.front()
                                      : QLatin1Char('"') + names.join(QStringLiteral("\" \"")) +
                                            QLatin1Char('"'));
      QTest::keyClick(name, Qt::Key_Return);
    });
  };
  const QString filter = QStringLiteral("Plain (*.aqe);;Zipped (*.aqz)");

  pick({QStringLiteral("a.aqe")});
  EXPECT_EQ(AskOpenFileName(QStringLiteral("Open"), folder.path(), filter),
            folder.filePath(QStringLiteral("a.aqe")));

  pick({QStringLiteral("a.aqe"), QStringLiteral("b.aqe")});
  EXPECT_EQ(AskOpenFileNames(QStringLiteral("Open"), folder.path(), filter),
            QStringList({folder.filePath(QStringLiteral("a.aqe")),
                         folder.filePath(QStringLiteral("b.aqe"))}));

  // The save dialog starts in the given file's folder with the filter given, and tells it.
  QString chosenFilter = QStringLiteral("Zipped (*.aqz)");
  // The chosen filter goes in as the filter to start with and comes back as the one the dialog
  // ended on.
  pick({QStringLiteral("new.aqz")});
  EXPECT_EQ(AskSaveFileName(QStringLiteral("Save"), folder.filePath(QStringLiteral("old.aqz")),
                            filter, &chosenFilter),
            folder.filePath(QStringLiteral("new.aqz")));
  EXPECT_EQ(chosenFilter, QStringLiteral("Zipped (*.aqz)"));

  // Cancel gives nothing.
  QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
  // Closing the dialog, as the timer just before does, gives an empty name.
  EXPECT_EQ(AskOpenFileName(QStringLiteral("Open"), folder.path(), filter), QString());

  // The dialog's history is kept inside the program's home folder, not in the user's.
  ASSERT_FALSE(HomeOverrideDir().isEmpty());
  // Qt keeps the dialog's history in QtProject.conf, which must appear under the program's home
  // override folder.
  EXPECT_TRUE(QFileInfo::exists(HomeOverrideDir() + QStringLiteral("/QtProject.conf")));
}

// The 256 problems of a damaged file: the box shows their beginning and the whole list in a
// part that scrolls, with its button on the screen.
TEST(MessageBoxes, ALongMessageScrollsAndItsButtonStaysOnTheScreen)
{
  TGvkDialogScript::SetStrict(false);
  const auto strict = qScopeGuard([] { TGvkDialogScript::SetStrict(true); });
  QStringList problems;
  // 256 lines give a box far taller than the screen unless its long part scrolls.
  for (int line = 1; line <= 256; ++line)
    problems.append(QStringLiteral("Line %1: Element <NAME> is not closed !").arg(line * 7));
  const QString text = problems.join(QLatin1Char('\n'));
  bool checked = false;
  // The delay lets the box appear and lay itself out. qWaitFor then allows up to two seconds for
  // the frame to fit the available screen area. The full text must sit in a QTextEdit child, and
  // the flag shows that the checks ran before the box closed.
  QTimer::singleShot(100, [&] {
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    ASSERT_NE(box, nullptr);
    const QRect screen = box->screen()->availableGeometry();
    EXPECT_TRUE(QTest::qWaitFor([&] { return screen.contains(box->frameGeometry()); }, 2000))
        << box->frameGeometry().height() << " on " << screen.height();
    QAbstractButton *ok = box->button(QMessageBox::Ok);
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(screen.contains(QRect(ok->mapToGlobal(QPoint()), ok->size())));
    auto *whole = box->findChild<QTextEdit *>();
    ASSERT_NE(whole, nullptr);
    EXPECT_TRUE(whole->isVisible());
    EXPECT_EQ(whole->toPlainText(), text);
    checked = true;
    ok->click();
  });
  // Blocks until the timer clicks OK.
  ShowMessageBox(text, true);
  EXPECT_TRUE(checked);
}
