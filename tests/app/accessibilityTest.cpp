// What a screen reader and a keyboard user meet in the main window and the dialogs of a meet,
// in German and in English: every control that takes the focus has an accessible name, and
// no two items of one window, nor two commands of one menu, share a mnemonic letter.
#include "tests/app/editorTestSupport.h"

#include "app/dialogs/athleteImportDlg.h"
#include "app/dialogs/entry.h"
#include "app/dialogs/relay.h"
#include "app/shared/editorTexts.h"
#include "app/window/personList.h"
#include "format/athleteImport.h"
#include "format/csvTable.h"
#include "foundation/widgets/gvkEdit.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <map>

namespace {

QString Describe(const QObject &object)
{
  return QStringLiteral("%1 (%2)").arg(object.objectName(),
                                       QString::fromLatin1(object.metaObject()->className()));
}

QString AccessibleName(QWidget &widget)
{
  QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(&widget);
  return accessible ? accessible->text(QAccessible::Name).trimmed() : QString();
}

// The shown controls of the window a Tab key can reach; a control that hands its focus to
// another (an editable combo box to its line edit) is reached as that one.
QList<QWidget *> FocusableControls(QWidget &window)
{
  QList<QWidget *> controls;
  for (QWidget *widget : window.findChildren<QWidget *>())
    if (widget->window() == &window && widget->isVisible() &&
        (widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy())
      controls.append(widget);
  return controls;
}

QStringList UnnamedControls(QWidget &window)
{
  QStringList unnamed;
  for (QWidget *control : FocusableControls(window))
    if (AccessibleName(*control).isEmpty())
      unnamed.append(Describe(*control));
  return unnamed;
}

// The captions that carry a window's mnemonics: its shown buttons, labels and group titles,
// the tabs of its shown tab bars and the titles of its menu bar.
QStringList WindowCaptions(QWidget &window)
{
  QStringList captions;
  for (QWidget *widget : window.findChildren<QWidget *>()) {
    if (widget->window() != &window || !widget->isVisible())
      continue;
    if (const auto *button = qobject_cast<QAbstractButton *>(widget))
      captions.append(button->text());
    else if (const auto *label = qobject_cast<QLabel *>(widget); label && label->buddy())
      captions.append(label->text());
    else if (const auto *group = qobject_cast<QGroupBox *>(widget))
      captions.append(group->title());
    else if (const auto *tabs = qobject_cast<QTabBar *>(widget))
      for (int i = 0; i < tabs->count(); ++i)
        captions.append(tabs->tabText(i));
    else if (const auto *bar = qobject_cast<QMenuBar *>(widget))
      for (const QAction *menu : bar->actions())
        if (menu->isVisible())
          captions.append(menu->text());
  }
  return captions;
}

QStringList MenuCaptions(const QMenu &menu)
{
  QStringList captions;
  for (const QAction *action : menu.actions())
    if (action->isVisible() && !action->isSeparator())
      captions.append(action->text());
  return captions;
}

// The captions of the list that share a mnemonic, each collision as "&Open / Sa&ve as: o".
QStringList MnemonicCollisions(const QStringList &captions)
{
  std::map<QKeySequence, QStringList> byKey;
  for (const QString &caption : captions)
    if (const QKeySequence key = QKeySequence::mnemonic(caption); !key.isEmpty())
      byKey[key].append(caption);
  QStringList collisions;
  for (const auto &[key, sharing] : byKey)
    if (sharing.size() > 1)
      collisions.append(sharing.join(QStringLiteral(" / ")) + QStringLiteral(": ") +
                        key.toString());
  return collisions;
}

// The controls that keep the focus when Tab is pressed in them (a table that moves between
// its cells, a text field that types the tab): a keyboard user is caught there.
QStringList TabTraps(QWidget &window)
{
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window))
    return {QStringLiteral("the window never became active")};
  QStringList traps;
  for (QWidget *control : FocusableControls(window)) {
    if (!control->isEnabled())
      continue;
    control->setFocus(Qt::TabFocusReason);
    if (QApplication::focusWidget() != control)
      continue; // a control that does not keep the focus at all traps nobody
    QTest::keyClick(control, Qt::Key_Tab);
    if (QApplication::focusWidget() == control)
      traps.append(Describe(*control));
  }
  return traps;
}

std::string Listed(const QStringList &items)
{
  return items.join(QStringLiteral("; ")).toStdString();
}

void ExpectAccessible(QWidget &window, const QString &where)
{
  SCOPED_TRACE(where.toStdString());
  EXPECT_FALSE(FocusableControls(window).isEmpty());
  const QStringList unnamed = UnnamedControls(window);
  EXPECT_TRUE(unnamed.isEmpty()) << "without a name: " << Listed(unnamed);
  const QStringList collisions = MnemonicCollisions(WindowCaptions(window));
  EXPECT_TRUE(collisions.isEmpty()) << "sharing a mnemonic: " << Listed(collisions);
  const QStringList traps = TabTraps(window);
  EXPECT_TRUE(traps.isEmpty()) << "Tab does not leave: " << Listed(traps);
}

class Accessibility : public EditorTest, public ::testing::WithParamInterface<int>
{
protected:
  void SetUp() override
  {
    FBefore = GetLanguage().Language();
    ASSERT_TRUE(GetLanguage().LoadLanguage(GetParam(), true));
    EditorTest::SetUp();
  }
  void TearDown() override
  {
    EditorTest::TearDown();
    GetLanguage().LoadLanguage(FBefore, true);
  }

  // The main window with a meet, the first swimmer of the club selected.
  TFEditor &StartWithSwimmer()
  {
    TFEditor &editor = StartWith("totals.aqe");
    Child<TPersonListBox>(editor, "LBPersons")->SetCurrentRow(0);
    return editor;
  }

  // Runs the command; the form it opens is handed to check while it is shown, then cancelled.
  static void CheckNextForm(QAction &command, const std::function<void(TGvkForm &)> &check)
  {
    ASSERT_TRUE(command.isEnabled()) << qPrintable(command.objectName());
    bool opened = false;
    TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
      opened = true;
      form.show();
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
      check(form);
      return mrCancel;
    });
    command.trigger();
    EXPECT_TRUE(opened);
  }

private:
  int FBefore = 0;
};

TEST_P(Accessibility, MainWindowPagesNameTheirControlsAndKeepMnemonicsApart)
{
  TFEditor &editor = StartWithSwimmer();
  for (int page = 0; page < Child<TGvkPageControl>(editor, "PgcMain")->count(); ++page) {
    Child<TGvkPageControl>(editor, "PgcMain")->setCurrentIndex(page);
    QApplication::processEvents();
    ExpectAccessible(editor, Child<TGvkPageControl>(editor, "PgcMain")->tabText(page));
  }
}

TEST_P(Accessibility, MenusKeepTheirMnemonicsApart)
{
  TFEditor &editor = StartWithSwimmer();
  const QList<QMenu *> menus = editor.findChildren<QMenu *>();
  EXPECT_GT(menus.size(), 3);
  for (QMenu *menu : menus) {
    // A menu's commands show and hide as it opens.
    Q_EMIT menu->aboutToShow();
    SCOPED_TRACE(Describe(*menu).toStdString());
    const QStringList collisions = MnemonicCollisions(MenuCaptions(*menu));
    EXPECT_TRUE(collisions.isEmpty()) << "sharing a mnemonic: " << Listed(collisions);
  }
}

// The entry count is drawn beside the name; it is read with it, also after it changed.
TEST_P(Accessibility, SwimmerListReadsTheEntryCountOfARow)
{
  TFEditor &editor = StartWithSwimmer();
  TPersonListBox &list = *Child<TPersonListBox>(editor, "LBPersons");
  EXPECT_FALSE(AccessibleName(list).isEmpty());
  int row = 0;
  while (row < list.RowCount() && EntryCount(*list.PersonAt(row)) == 0)
    ++row;
  ASSERT_LT(row, list.RowCount()) << "the meet has a swimmer with entries";
  list.SetCurrentRow(row);
  TAqnObject *person = SelectedPerson(editor);
  ASSERT_EQ(list.PersonAt(row), person);
  const int entries = EntryCount(*person);
  const auto spoken = [&list, row](int count) {
    return FormatLanguageText(GetLanguage().GetText('E', 134), {list.RowText(row), count});
  };
  EXPECT_EQ(list.model()->index(row, 0).data(Qt::AccessibleTextRole).toString(), spoken(entries));
  person->DeleteChild(aqtENTRIES);
  EXPECT_EQ(list.model()->index(row, 0).data(Qt::AccessibleTextRole).toString(), spoken(0));
}

TEST_P(Accessibility, EntriesDialogNamesEveryTimeByItsEvent)
{
  TFEditor &editor = StartWithSwimmer();
  CheckNextForm(*Child<QAction>(editor, "ActEditEntries"), [](TGvkForm &form) {
    auto &entries = dynamic_cast<TFEntries &>(form);
    ASSERT_GT(entries.RowCount(), 0);
    ExpectAccessible(entries, QStringLiteral("entries"));
    for (int row = 0; row < entries.RowCount(); ++row) {
      TGvkEdit &time = *entries.TimeEdit(row);
      const QString name =
          FormatLanguageText(GetLanguage().GetText('E', 133), {entries.EventLabel(row)->text()});
      EXPECT_EQ(AccessibleName(time).toStdString(), name.toStdString());
      EXPECT_EQ(entries.EventLabel(row)->buddy(), &time);
    }
    EXPECT_FALSE(FocusableControls(entries).contains(static_cast<QWidget *>(entries.EntriesBox())));
  });
}

TEST_P(Accessibility, RelayDialogNamesItsIconButtonsAndTellsTheirKeys)
{
  TFEditor &editor = StartWithSwimmer();
  CheckNextForm(*Child<QAction>(editor, "ActEditRelay"), [](TGvkForm &form) {
    ExpectAccessible(form, QStringLiteral("relays"));
    const struct
    {
      const char *Button;
      QKeySequence Key;
    } buttons[] = {{"btnPrev", QKeySequence(Qt::Key_PageUp)},
                   {"btnNext", QKeySequence(Qt::Key_PageDown)},
                   {"btnNew", QKeySequence(Qt::CTRL | Qt::Key_N)},
                   {"btnDelete", QKeySequence(Qt::CTRL | Qt::Key_D)}};
    for (const auto &b : buttons) {
      auto *button = form.findChild<QAbstractButton *>(QLatin1String(b.Button));
      ASSERT_NE(button, nullptr) << b.Button;
      EXPECT_FALSE(button->accessibleName().isEmpty()) << b.Button;
      EXPECT_TRUE(button->toolTip().contains(b.Key.toString(QKeySequence::NativeText)))
          << qPrintable(button->toolTip());
    }
  });
}

// The lists and trees of the other windows a meet's commands open, and the meet selector
// of a file with two meets.
TEST_P(Accessibility, ListsAndTreesOfTheOtherWindowsAreNamed)
{
  TFEditor &editor = StartWithSwimmer();
  const struct
  {
    const char *Name;
    QAction *Command;
  } windows[] = {{"find", Child<QAction>(editor, "ActFindPerson")},
                 {"check", Child<QAction>(editor, "ActCheckEntries")},
                 {"base data", Child<QAction>(editor, "ActEditBaseData")},
                 {"language", Child<QAction>(editor, "ActSelectLanguage")}};
  for (const auto &w : windows) {
    SCOPED_TRACE(w.Name);
    CheckNextForm(*w.Command,
                  [&w](TGvkForm &form) { ExpectAccessible(form, QString::fromLatin1(w.Name)); });
  }
  Window.reset();
  TFEditor &twoMeets = StartWith("twomeets.aqe");
  ExpectAccessible(twoMeets, QStringLiteral("two meets"));
}

// The athlete import's preview: its table moves between cells with the arrows and lets Tab
// go on to the buttons.
TEST_P(Accessibility, TheImportPreviewLetsTabLeaveItsTable)
{
  TAqnObject club(aqtCLUB);
  club.SetText(aqtNAME, QStringLiteral("SV Neptun Bremen"));
  QTemporaryDir scratch;
  ASSERT_TRUE(scratch.isValid());
  const QString file = scratch.filePath(QStringLiteral("athletes.csv"));
  {
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write("Surname;First name;Year of birth;Gender\r\nSchulz;Ben;2010;M\r\n");
  }
  TAthleteImport athletes(ReadCsvFile(file));
  TFAthleteImport form(athletes, club, file);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  const QStringList traps = TabTraps(form);
  EXPECT_TRUE(traps.isEmpty()) << "Tab does not leave: " << Listed(traps);
}

INSTANTIATE_TEST_SUITE_P(Languages, Accessibility,
                         ::testing::Values(TFEditor::GermanLanguage, TFEditor::EnglishLanguage),
                         [](const ::testing::TestParamInfo<int> &info) {
                           return info.param == TFEditor::GermanLanguage ? "German" : "English";
                         });

} // namespace
