// The entry check list driven through the main window: the check command, the way from a
// problem to its dialog and back, and the question the save asks when the entries have
// problems. entrycheck.aqe has four known problems in two clubs; entrycheck-clean.aqe none.
#include "app/dialogs/entryCheckList.h"
#include "app/dialogs/entry.h"
#include "app/dialogs/person.h"
#include "app/dialogs/relay.h"
#include "app/shared/editorTexts.h"
#include "format/aquon.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkEdit.h"
#include "meet/meetCommands.h"
#include "meet/meetSession.h"
#include "tests/app/dialogShots.h"
#include "tests/app/editorTestSupport.h"

#include <QFile>
#include <QHeaderView>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

namespace {

class EntryCheckList : public EditorTest
{
protected:
  // The fixture copied into the scratch folder, so a save can write it.
  QString CopyOf(const char *fixture)
  {
    const QString copy = Scratch.filePath(QString::fromLatin1(fixture));
    QFile::remove(copy);
    EXPECT_TRUE(QFile::copy(Fixture(fixture), copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    return copy;
  }
  // The window with the file open and a change waiting to be saved.
  TFEditor &StartChanged(const QString &path)
  {
    TFEditor &editor = Start();
    EXPECT_TRUE(editor.OpenFile(path));
    editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("a change")));
    return editor;
  }
  static QByteArray Bytes(const QString &path)
  {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
  }
  // The next check list the window opens is handed to user, shown.
  static void AnswerCheckList(const std::function<int(TFEntryCheck &)> &user)
  {
    TGvkDialogScript::AnswerForm([user](TGvkForm &form) {
      auto &list = dynamic_cast<TFEntryCheck &>(form);
      EXPECT_TRUE(QTest::qWaitForWindowExposed(&list));
      return user(list);
    });
  }
};

// A problem line as the list shows it: kind, person or relay, and the group it stands in.
struct TShownProblem
{
  TEntryProblemKind Kind;
  QString Subject;
  QString Group;
  bool operator==(const TShownProblem &other) const = default;
};

void PrintTo(const TShownProblem &problem, std::ostream *out)
{
  *out << EntryProblemKindName(problem.Kind).toStdString() << " / " << problem.Subject.toStdString()
       << " / " << problem.Group.toStdString();
}

std::vector<TShownProblem> ShownProblems(const TFEntryCheck &list)
{
  std::vector<TShownProblem> shown;
  const QTreeWidget &tree = *list.ProblemTree();
  for (int top = 0; top < tree.topLevelItemCount(); ++top) {
    const QTreeWidgetItem *group = tree.topLevelItem(top);
    for (int child = 0; child < group->childCount(); ++child) {
      const TEntryProblem *problem = list.ProblemAt(group->child(child));
      EXPECT_TRUE(problem);
      if (problem)
        shown.push_back({problem->Kind, group->child(child)->text(2), group->text(0)});
    }
  }
  return shown;
}

// The line of the problem about the person or relay whose text starts with subject.
QTreeWidgetItem *LineOf(const TFEntryCheck &list, const QString &subject)
{
  const QTreeWidget &tree = *list.ProblemTree();
  for (int top = 0; top < tree.topLevelItemCount(); ++top)
    for (int child = 0; child < tree.topLevelItem(top)->childCount(); ++child)
      if (tree.topLevelItem(top)->child(child)->text(2).startsWith(subject))
        return tree.topLevelItem(top)->child(child);
  return nullptr;
}

void DoubleClick(TFEntryCheck &list, QTreeWidgetItem *item)
{
  QTreeWidget &tree = *list.ProblemTree();
  tree.scrollToItem(item); // lays the lines out
  const QPoint at = tree.visualItemRect(item).center();
  // The view takes a double click only on the line the button went down on.
  QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(tree.viewport(), Qt::LeftButton, {}, at);
}

const QString Neptun = QStringLiteral("SV Neptun Bremen,  NEPT  (%1)");
const QString Delphin = QStringLiteral("TSV Delphin Kiel,  DELK  (%1)");

TEST_F(EntryCheckList, TheCommandListsTheCompetitionsProblemsClubByClub)
{
  TFEditor &editor = Start();
  EXPECT_FALSE(Child<QAction>(editor, "ActCheckEntries")->isEnabled()); // no file open
  // In the file menu, before the print commands.
  const QList<QAction *> file =
      Child<QMenuBar>(editor, "MainMenu1")->findChild<QMenu *>(QStringLiteral("MFile"))->actions();
  EXPECT_GE(file.indexOf(Child<QAction>(editor, "ActCheckEntries")), 0);
  EXPECT_LT(file.indexOf(Child<QAction>(editor, "ActCheckEntries")),
            file.indexOf(Child<QAction>(editor, "ActPrintEvents")));
  EXPECT_FALSE(Child<QAction>(editor, "ActCheckEntries")->icon().isNull());
  EXPECT_FALSE(Child<QAction>(editor, "ActCheckEntries")->statusTip().isEmpty());
  ASSERT_TRUE(editor.OpenFile(Fixture("entrycheck.aqe")));
  ASSERT_TRUE(Child<QAction>(editor, "ActCheckEntries")->isEnabled());
  std::vector<TShownProblem> shown;
  QStringList columns;
  AnswerCheckList([&](TFEntryCheck &list) {
    shown = ShownProblems(list);
    EXPECT_FALSE(list.SaveButton()->isVisible());
    EXPECT_TRUE(list.CloseButton()->isVisible());
    EXPECT_EQ(list.SummaryLabel()->text(), FormatLanguageText(E(95), {4}));
    const QTreeWidgetItem *anna = LineOf(list, QStringLiteral("Meyer Anna"));
    if (anna) {
      columns = {anna->text(0), anna->text(1), anna->text(3)};
      EXPECT_EQ(anna->text(3), list.ProblemAt(anna)->Message);
    }
    // The selected problem's message is shown whole below the list and follows the selection.
    const QTreeWidgetItem *dora = LineOf(list, QStringLiteral("Krüger Dora"));
    if (anna && dora) {
      list.ProblemTree()->setCurrentItem(const_cast<QTreeWidgetItem *>(dora));
      EXPECT_EQ(list.MessageLabel()->text(), list.ProblemAt(dora)->Message);
      EXPECT_TRUE(list.MessageLabel()->wordWrap());
    }
    list.CloseButton()->click();
    return list.result();
  });
  Child<QAction>(editor, "ActCheckEntries")->trigger();

  const std::vector<TShownProblem> expected = {
      {TEntryProblemKind::QualifyingTime, QStringLiteral("Meyer Anna"), Neptun.arg(2)},
      {TEntryProblemKind::Eligibility, QStringLiteral("Schulz Ben"), Neptun.arg(2)},
      {TEntryProblemKind::NoTime, QStringLiteral("Krüger Dora"), Delphin.arg(2)},
      {TEntryProblemKind::RelayLegs, FormatLanguageText(E(97), {1}), Delphin.arg(2)},
  };
  EXPECT_EQ(shown, expected);
  ASSERT_EQ(columns.size(), 3);
  EXPECT_EQ(columns[0], EntryProblemKindText(TEntryProblemKind::QualifyingTime));
  EXPECT_TRUE(columns[1].startsWith(QStringLiteral("1. "))) << columns[1].toStdString();
  EXPECT_FALSE(columns[2].isEmpty());
  EXPECT_EQ(Shown(), QStringList{QStringLiteral("TFEntryCheck")});
}

// A passed deadline concerns the whole competition: a group of its own, and its line opens
// the competition's information.
TEST_F(EntryCheckList, APassedDeadlineStandsAboveTheClubsAndOpensTheCompetitionInformation)
{
  const QString path = Scratch.filePath(QStringLiteral("deadline.aqe"));
  QByteArray meet = Bytes(Fixture("entrycheck-clean.aqe"));
  meet.replace("<PM>m</PM>", "<PM>m</PM>\n   <DEADLINE>20200101</DEADLINE>");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(meet);
  file.close();
  TFEditor &editor = Start();
  ASSERT_TRUE(editor.OpenFile(path));
  QStringList groups;
  QString opened;
  AnswerCheckList([&](TFEntryCheck &list) {
    const QTreeWidget &tree = *list.ProblemTree();
    for (int top = 0; top < tree.topLevelItemCount(); ++top)
      groups.append(tree.topLevelItem(top)->text(0));
    EXPECT_EQ(list.Problems().size(), 1u);
    TGvkDialogScript::AnswerForm([&opened](TGvkForm &form) {
      opened = QString::fromLatin1(form.metaObject()->className());
      return mrOk;
    });
    list.OpenProblem(tree.topLevelItem(0)->child(0));
    return mrCancel;
  });
  Child<QAction>(editor, "ActCheckEntries")->trigger();
  EXPECT_EQ(groups, QStringList{FormatLanguageText(E(93), {QStringLiteral("Herbstschwimmfest")}) +
                                QStringLiteral("  (1)")});
  EXPECT_EQ(opened, QStringLiteral("TGvkFCompetitionInfo"));
}

TEST_F(EntryCheckList, TheCommandAndTheListSpeakTheScreenLanguage)
{
  struct TCase
  {
    int Language;
    const char *Command;
    const char *Save;
  } cases[] = {{DialogShots::German, "Meldungen &prüfen", "Speichern trotzdem"},
               {TLanguage::DefaultLanguage, "Chec&k entries", "Save anyway"}};
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Command);
    DialogShots::TTextsIn texts(test.Language);
    TFEditor &editor = StartWith("entrycheck.aqe");
    EXPECT_EQ(Child<QAction>(editor, "ActCheckEntries")->text(), QString::fromUtf8(test.Command));
    editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("a change")));
    QString save;
    AnswerCheckList([&save](TFEntryCheck &list) {
      save = list.SaveButton()->text().remove(QLatin1Char('&'));
      return mrCancel;
    });
    EXPECT_FALSE(editor.ActSaveFileExecute());
    EXPECT_EQ(save, QString::fromUtf8(test.Save));
    Child<QAction>(editor, "ActSaveFile")->setEnabled(false);
    Window.reset();
    // Every kind has a name of the language, none shows its command line name.
    for (int kind = 0; kind <= int(LastEntryProblemKind); ++kind) {
      const auto typed = TEntryProblemKind(kind);
      EXPECT_NE(EntryProblemKindText(typed), EntryProblemKindName(typed)) << kind;
    }
  }
}

// Before saving only the problems of the clubs changed since the meet was opened are listed
// (the others are one click away); a meet opened and saved unchanged shows no list at all.
TEST_F(EntryCheckList, TheSaveListsTheProblemsOfTheChangedClubsOnly)
{
  TFEditor &editor = StartWith("entrycheck.aqe");
  TGvkDialogScript::ChooseFile(Scratch.filePath(QStringLiteral("unchanged.aqe")));
  EXPECT_TRUE(editor.ActSaveFileAsExecute()); // no list: nothing was changed

  TAqnObject *changed = *editor.Document().CompetitionAt(0)->Members(aqtCLUBS).begin();
  editor.Session().EditClub(*changed, [] { return true; });
  std::size_t listed = 0;
  std::size_t all = 0;
  AnswerCheckList([&](TFEntryCheck &list) {
    listed = list.Problems().size();
    for (const TEntryProblem &problem : list.Problems())
      EXPECT_TRUE(problem.Club == changed || !problem.Club) << problem.Message.toStdString();
    EXPECT_TRUE(list.AllClubsBox()->isVisible());
    list.AllClubsBox()->click();
    all = list.Problems().size();
    return mrCancel;
  });
  EXPECT_FALSE(editor.ActSaveFileExecute());
  EXPECT_GE(listed, 1u);
  EXPECT_EQ(all, 4u);
  EXPECT_LT(listed, all);
}

TEST_F(EntryCheckList, AListWithoutProblemsSaysSo)
{
  StartWith("entrycheck-clean.aqe");
  AnswerCheckList([](TFEntryCheck &list) {
    EXPECT_TRUE(list.Problems().empty());
    const QTreeWidget &tree = *list.ProblemTree();
    EXPECT_EQ(tree.topLevelItemCount(), 1);
    EXPECT_EQ(tree.topLevelItem(0)->text(0), E(92));
    EXPECT_FALSE(list.ProblemAt(tree.topLevelItem(0)));
    EXPECT_EQ(list.SummaryLabel()->text(), E(92));
    return mrCancel;
  });
  Child<QAction>(*Window, "ActCheckEntries")->trigger();
}

TEST_F(EntryCheckList, DoubleClickOpensThePersonDialogAndTheListFollowsTheChange)
{
  TFEditor &editor = StartWith("entrycheck.aqe");
  std::vector<TShownProblem> after;
  QString opened;
  AnswerCheckList([&](TFEntryCheck &list) {
    // Ben swims in a women's event: in the person dialog he turns out to be a woman.
    TGvkDialogScript::AnswerForm([&opened](TGvkForm &form) {
      auto &person = dynamic_cast<TFPerson &>(form);
      opened = person.FirstNameEdit()->Text().trimmed();
      person.GenderGroup()->SetItemIndex(1);
      person.OkButton()->click();
      return person.result();
    });
    QTreeWidgetItem *ben = LineOf(list, QStringLiteral("Schulz Ben"));
    EXPECT_TRUE(ben);
    if (ben)
      DoubleClick(list, ben);
    after = ShownProblems(list);
    return mrCancel;
  });
  Child<QAction>(editor, "ActCheckEntries")->trigger();

  EXPECT_EQ(opened, QStringLiteral("Ben"));
  const std::vector<TShownProblem> expected = {
      {TEntryProblemKind::QualifyingTime, QStringLiteral("Meyer Anna"), Neptun.arg(1)},
      {TEntryProblemKind::NoTime, QStringLiteral("Krüger Dora"), Delphin.arg(2)},
      {TEntryProblemKind::RelayLegs, FormatLanguageText(E(97), {1}), Delphin.arg(2)},
  };
  EXPECT_EQ(after, expected);
  // The main window shows the person it opened, and the change waits to be saved.
  ASSERT_TRUE(SelectedPerson(editor));
  EXPECT_EQ(SelectedPerson(editor)->GetText(aqtFNAME), QStringLiteral("Ben"));
  EXPECT_EQ(SelectedPerson(editor)->GetText(aqtSEX), QStringLiteral("F"));
  EXPECT_TRUE(editor.Session().IsModified());
}

// A problem of one entry time opens the person's entries with that event's time focused.
TEST_F(EntryCheckList, ATimeProblemOpensTheEntriesAtItsEvent)
{
  TFEditor &editor = StartWith("entrycheck.aqe");
  QString focusedEvent;
  QString problemEvent;
  AnswerCheckList([&](TFEntryCheck &list) {
    TGvkDialogScript::AnswerForm([&focusedEvent](TGvkForm &form) {
      auto &entries = dynamic_cast<TFEntries &>(form);
      form.show();
      // Focus is the active window's: on X11 the window manager activates it a moment later.
      EXPECT_TRUE(QTest::qWaitForWindowActive(&form));
      for (int row = 0; row < entries.RowCount(); ++row)
        if (entries.TimeEdit(row)->hasFocus())
          focusedEvent = entries.Row(row).Event->GetText(aqtNUM);
      return mrCancel;
    });
    QTreeWidgetItem *anna = LineOf(list, QStringLiteral("Meyer Anna"));
    EXPECT_TRUE(anna);
    if (anna)
      DoubleClick(list, anna);
    return mrCancel;
  });
  for (const TEntryProblem &problem :
       CheckEntries(editor.Document(), *editor.Document().CompetitionAt(0)))
    if (problem.Kind == TEntryProblemKind::QualifyingTime && problem.Person &&
        problem.Person->GetText(aqtNAME) == QLatin1String("Meyer"))
      problemEvent = QString::number(problem.EventNumber);
  Child<QAction>(editor, "ActCheckEntries")->trigger();
  EXPECT_FALSE(problemEvent.isEmpty());
  EXPECT_EQ(focusedEvent, problemEvent);
}

TEST_F(EntryCheckList, EnterOnARelayProblemOpensTheRelayDialogOfThatClub)
{
  TFEditor &editor = StartWith("entrycheck.aqe");
  QString club;
  int record = -1;
  AnswerCheckList([&](TFEntryCheck &list) {
    TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
      auto &relays = dynamic_cast<TfrmRelay &>(form);
      club = relays.ClubNameLabel()->text();
      record = relays.CurrentIndex();
      return mrCancel;
    });
    QTreeWidgetItem *relay = LineOf(list, FormatLanguageText(E(97), {1}));
    EXPECT_TRUE(relay);
    list.ProblemTree()->setCurrentItem(relay);
    list.ProblemTree()->setFocus();
    QTest::keyClick(list.ProblemTree(), Qt::Key_Return);
    EXPECT_TRUE(list.isVisible()); // Enter opened the problem, it did not close the list
    return mrCancel;
  });
  Child<QAction>(editor, "ActCheckEntries")->trigger();
  EXPECT_EQ(club, QStringLiteral("TSV Delphin Kiel"));
  EXPECT_EQ(record, 0);
  EXPECT_EQ(SelectedClub(editor)->GetText(aqtCODE), QStringLiteral("DELK"));
}

TEST_F(EntryCheckList, ASaveWithProblemsAsksFirstAndCancelWritesNothing)
{
  const QString path = CopyOf("entrycheck.aqe");
  const QByteArray before = Bytes(path);
  TFEditor &editor = StartChanged(path);
  AnswerCheckList([](TFEntryCheck &list) {
    EXPECT_EQ(list.Mode(), TEntryCheckMode::Save);
    EXPECT_TRUE(list.SaveButton()->isVisible());
    EXPECT_TRUE(list.CancelButton()->isVisible());
    EXPECT_FALSE(list.CloseButton()->isVisible());
    EXPECT_EQ(list.Problems().size(), 4u);
    EXPECT_EQ(list.SummaryLabel()->text(), FormatLanguageText(E(96), {4}));
    list.CancelButton()->click();
    return list.result();
  });
  EXPECT_FALSE(editor.ActSaveFileExecute());
  EXPECT_EQ(Bytes(path), before);
  EXPECT_TRUE(editor.Session().IsModified());

  AnswerCheckList([](TFEntryCheck &list) {
    list.SaveButton()->click();
    return list.result();
  });
  TGvkDialogScript::ChooseFile(path);
  EXPECT_TRUE(editor.ActSaveFileExecute());
  EXPECT_NE(Bytes(path), before);
  EXPECT_FALSE(editor.Session().IsModified());
  TAquon written;
  written.LoadFromFile(path);
  EXPECT_TRUE(written.Errors().isEmpty());
  EXPECT_TRUE(written.Root());
}

TEST_F(EntryCheckList, ACleanMeetIsSavedWithoutTheList)
{
  const QString path = CopyOf("entrycheck-clean.aqe");
  const QByteArray before = Bytes(path);
  TFEditor &editor = StartChanged(path);
  TGvkDialogScript::ChooseFile(path);
  EXPECT_TRUE(editor.ActSaveFileExecute());
  EXPECT_EQ(Shown().size(), 1); // the file dialog alone
  EXPECT_NE(Bytes(path), before);
}

class EntryCheckListLayout : public EntryCheckList,
                             public ::testing::WithParamInterface<DialogShots::LanguageCase>
{
};

// Both modes at their opening size: captions fit, and the kind, event and subject columns
// show their whole texts.
TEST_P(EntryCheckListLayout, CaptionsAndColumnsFit)
{
  DialogShots::TTextsIn texts(GetParam().Language);
  TFEditor &editor = StartWith("entrycheck.aqe");
  const auto look = [](const QString &name) {
    return [name](TFEntryCheck &list) {
      DialogShots::ExpectCaptionsFit(list);
      DialogShots::ExpectNoOverlap(list);
      const QTreeWidget &tree = *list.ProblemTree();
      for (int top = 0; top < tree.topLevelItemCount(); ++top)
        for (int child = 0; child < tree.topLevelItem(top)->childCount(); ++child)
          for (int column = 0; column < 3; ++column) {
            const QString text = tree.topLevelItem(top)->child(child)->text(column);
            const int indent = column == 0 ? 2 * tree.indentation() : 0; // a child line
            EXPECT_GE(tree.header()->sectionSize(column),
                      indent + tree.fontMetrics().horizontalAdvance(text))
                << text.toStdString();
          }
      DialogShots::SaveShot(list, name);
      return mrCancel;
    };
  };
  const QString language = QLatin1String(GetParam().Name);
  AnswerCheckList(look(QStringLiteral("entrycheck-") + language));
  Child<QAction>(editor, "ActCheckEntries")->trigger();
  editor.Session().Push(std::make_unique<TUndoStep>(QStringLiteral("a change")));
  AnswerCheckList(look(QStringLiteral("entrycheck-save-") + language));
  EXPECT_FALSE(editor.ActSaveFileExecute());
}

INSTANTIATE_TEST_SUITE_P(Languages, EntryCheckListLayout,
                         ::testing::ValuesIn(DialogShots::Languages),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace
