#pragma once
// The main window on Qt's offscreen platform with fresh settings for every test; questions
// and file dialogs are answered through the dialog script.
#include "app/basedata/baseData.h"
#include "app/dialogs/entryCheckList.h"
#include "app/window/editor.h"
#include "app/window/personList.h"
#include "format/aqnMeetFile.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkGorvikScreen.h"
#include "foundation/widgets/gvkLookupListbox.h"
#include "foundation/widgets/gvkPageControls.h"
#include "foundation/widgets/gvkWinX.h"
#include "meet/meetSession.h"
#include "meet/undoStack.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <memory>
#include <stdexcept>
#include <string>

// The child of parent (a window, a dialog) with the object name, as the language file names
// it; a missing child, or one of another class, fails the test there and then.
template <class T> T *Child(const QObject &parent, const char *name)
{
  T *child = parent.findChild<T *>(QLatin1String(name));
  if (!child) {
    const std::string missing = std::string(parent.metaObject()->className()) + " has no " +
                                T::staticMetaObject.className() + " named " + name;
    ADD_FAILURE() << missing;
    throw std::runtime_error(missing);
  }
  return child;
}

// The text of tip number index (tip 0 is none), and the tip the window's panel shows.
inline QString Tip(int index)
{
  return index == 0 ? QString() : GetLanguage().GetText('E', index);
}
inline QString ShownTip(const TFEditor &editor)
{
  return Child<QLabel>(editor, "LTips")->text();
}

// The competition CBCompetitions shows; null while no file is open.
inline TAqnObject *ShownCompetition(TFEditor &editor)
{
  if (!editor.Session().IsOpen())
    return nullptr;
  return editor.Session().Document().CompetitionAt(
      Child<TGvkComboBox>(editor, "CBCompetitions")->ItemIndex());
}
// The club CBClubs shows: the member of the shown competition's CLUBS at its index; null
// when there is none.
inline TAqnObject *SelectedClub(TFEditor &editor)
{
  const TAqnObject *competition = ShownCompetition(editor);
  return competition ? competition->Members(aqtCLUBS).At(
                           Child<TGvkComboBox>(editor, "CBClubs")->ItemIndex())
                     : nullptr;
}
// The person selected in the swimmer list; null when none is.
inline TAqnObject *SelectedPerson(const TFEditor &editor)
{
  return Child<TPersonListBox>(editor, "LBPersons")->SelectedPerson();
}

// The user chooses the combo box's current item (with the keys or the mouse).
inline void Activate(QComboBox *combo)
{
  Q_EMIT combo->activated(combo->currentIndex());
}

// The user picks the row of the pick list with Enter.
inline void Pick(TGvkLookupListbox &list, int row)
{
  list.List()->setCurrentRow(row);
  QTest::keyClick(list.List(), Qt::Key_Return);
}

class EditorTest : public ::testing::Test
{
protected:
  void SetUp() override
  {
    ASSERT_TRUE(Scratch.isValid());
    TGvkDialogScript::Clear();
    for (const char *section : {"main", "Files", "Windows", "RecentFiles"})
      SettingsFile().EraseSection(QString::fromLatin1(section));
    // Only the first-start test wants the language dialog and the association question.
    WriteSetting(SettingsFile(), Settings::Language::Screen, GetLanguage().Language());
    WriteSetting(SettingsFile(), Settings::Editor::AskRegisterExtension, false);
    // Each window starts with an empty base data: saves of other tests merged into it.
    QFile::remove(TBaseData::DefaultFileName());
  }
  void TearDown() override
  {
    // Unsaved changes of a test are dropped without a question: the window goes without
    // its close step.
    Window.reset();
    // The start-up screen goes 2 s after the window is ready; a test does not wait for it,
    // and it must not outlive the application's windows.
    if (TGvkFGorvikScreen *screen = GetSystemX().StartupScreen())
      screen->hide();
    EXPECT_EQ(TGvkDialogScript::Pending(), 0);
    TGvkDialogScript::Clear();
  }

  // The next n dialogs the commands open are cancelled by the user.
  static void CancelNextForms(int n)
  {
    for (int i = 0; i < n; ++i)
      TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrCancel; });
  }

  // The next save meets the entry check list (the fixture has entries an organiser would
  // object to, such as an incomplete relay): the user saves anyway.
  static void SaveAnyway()
  {
    TGvkDialogScript::AnswerForm([](TGvkForm &form) {
      auto &list = dynamic_cast<TFEntryCheck &>(form);
      list.SaveButton()->click();
      return list.result();
    });
  }

  static QString Fixture(const char *name)
  {
    return QStringLiteral(QUILLET_TEST_DATA "/app/") + QString::fromLatin1(name);
  }
  static QString E(int number) { return GetLanguage().GetText('E', number); }

  // Creates and shows the window and lets its first showing run.
  TFEditor &Start(const QString &firstArgument = QString())
  {
    Window = std::make_unique<TFEditor>(firstArgument);
    Window->show();
    QApplication::processEvents();
    // On X11 the window manager maps and activates it a little later: shortcuts and paints
    // need both.
    Window->activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(Window.get()));
    return *Window;
  }
  // The window with a fixture open on the entries page.
  TFEditor &StartWith(const char *fixture)
  {
    TFEditor &editor = Start();
    Child<TGvkPageControl>(editor, "PgcMain")
        ->setCurrentWidget(Child<QWidget>(editor, "ShtEntries"));
    EXPECT_TRUE(editor.OpenFile(Fixture(fixture)));
    return editor;
  }
  static QStringList Shown() { return TGvkDialogScript::Shown(); }

  QTemporaryDir Scratch;
  std::unique_ptr<TFEditor> Window;
};
