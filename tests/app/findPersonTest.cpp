// Finding a swimmer by a part of the name across the clubs of the competition, and the
// selected club's totals beside those of all clubs.
#include "app/dialogs/findPerson.h"
#include "format/aqnElements.h"
#include "tests/app/editorTestSupport.h"

#include <QLineEdit>
#include <QListWidget>
#include <QTest>

namespace {

std::unique_ptr<TAqnObject> Named(const char *surname, const char *firstName)
{
  auto person = std::make_unique<TAqnObject>(aqtPERSON, 1);
  person->SetText(aqtNAME, QString::fromUtf8(surname));
  person->SetText(aqtFNAME, QString::fromUtf8(firstName));
  return person;
}

TEST(FindPerson, TypedWordsMatchPartsOfEitherNameCapitalsAndAccentsAside)
{
  const struct
  {
    const char *Surname, *FirstName, *Typed;
    bool Matches;
  } cases[] = {
      {"Müller", "Hans", "mull", true},
      {"Müller", "Hans", "MÜLLER", true},
      {"Meyer", "Anna", "anna mey", true},
      {"Meyer", "Anna", "  mey   ann ", true},
      {"Meyer", "Anna", "anna schulz", false}, // every word must match
      {"Strauß", "Eva", "strauss", true},
      {"Sørensen", "Lars", "sorensen", true},
      {"Çelik", "Ayşe", "celik ayse", true},
      {"Yıldız", "İlayda", "yildiz ilayda", true},
      {"Wójcik", "Łukasz", "wojcik lukasz", true},
      {"Meyer", "Anna", "", false},
      {"Meyer", "Anna", "xyz", false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(std::string(c.Surname) + " / " + c.Typed);
    EXPECT_EQ(PersonMatches(*Named(c.Surname, c.FirstName), QString::fromUtf8(c.Typed)),
              c.Matches);
  }
}

class FindPersonInEditor : public EditorTest
{
};

// Ctrl+F on the entries page: the list follows the typing over both clubs, and the chosen
// swimmer is selected with the club, whose totals stand beside those of all clubs.
TEST_F(FindPersonInEditor, SelectsTheFoundSwimmerAndClubAndShowsThatClubsTotals)
{
  TFEditor &editor = StartWith("entrycheck.aqe");
  EXPECT_EQ(Child<QAction>(editor, "ActFindPerson")->shortcut(),
            QKeySequence(Qt::CTRL | Qt::Key_F));
  ASSERT_TRUE(Child<QAction>(editor, "ActFindPerson")->isEnabled());
  EXPECT_EQ(SelectedClub(editor)->GetText(aqtNAME), QStringLiteral("SV Neptun Bremen"));
  EXPECT_EQ(Child<QLabel>(editor, "LClubEntries")->text(), QStringLiteral("3"));
  EXPECT_EQ(Child<QLabel>(editor, "LClubRelays")->text(), QStringLiteral("-"));
  QStringList listed;
  QString count;
  TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
    auto &find = dynamic_cast<TFFindPerson &>(form);
    find.show();
    QTest::keyClicks(find.FindEdit(), QStringLiteral("r"));
    for (int row = 0; row < find.FoundList()->count(); ++row)
      listed.append(find.FoundList()->item(row)->text());
    QTest::keyClicks(find.FindEdit(), QStringLiteral("ug"));
    count = find.CountLabel()->text();
    return mrOk;
  });
  Child<TGvkPageControl>(editor, "PgcMain")->setCurrentWidget(Child<QWidget>(editor, "ShtEvents"));
  QTest::keyClick(&editor, Qt::Key_F, Qt::ControlModifier);
  // "r": Meyer Anna, Wolf Clara, Krüger Dora and Brandt Emil, club by club.
  ASSERT_EQ(listed.size(), 4) << listed.join('|').toStdString();
  EXPECT_TRUE(listed.last().contains(QStringLiteral("TSV Delphin Kiel")));
  EXPECT_EQ(count, FillText(GetLanguage().GetText('E', 107, 2), {QStringLiteral("1")}));
  EXPECT_EQ(Child<TGvkPageControl>(editor, "PgcMain")->currentWidget(),
            Child<QWidget>(editor, "ShtEntries"));
  EXPECT_EQ(SelectedClub(editor)->GetText(aqtNAME), QStringLiteral("TSV Delphin Kiel"));
  ASSERT_NE(SelectedPerson(editor), nullptr);
  EXPECT_EQ(SelectedPerson(editor)->GetText(aqtFNAME), QStringLiteral("Dora"));
  EXPECT_EQ(Child<QLabel>(editor, "LClubEntries")->text(), QStringLiteral("2"));
  EXPECT_EQ(Child<QLabel>(editor, "LClubRelays")->text(), QStringLiteral("1"));
  EXPECT_EQ(Child<QLabel>(editor, "LEEntries")->text(), QStringLiteral("5"));
  EXPECT_EQ(Child<QLabel>(editor, "LSEntries")->text(), QStringLiteral("1"));
}

// Cancelled, or nothing found: the selection stays as it was.
TEST_F(FindPersonInEditor, CancelKeepsTheSelection)
{
  TFEditor &editor = StartWith("entrycheck.aqe");
  const TAqnObject *club = SelectedClub(editor);
  bool okEnabled = true;
  TGvkDialogScript::AnswerForm([&](TGvkForm &form) {
    auto &find = dynamic_cast<TFFindPerson &>(form);
    QTest::keyClicks(find.FindEdit(), QStringLiteral("nobody"));
    okEnabled = find.OkButton()->isEnabled();
    return mrCancel;
  });
  Child<QAction>(editor, "ActFindPerson")->trigger();
  EXPECT_FALSE(okEnabled);
  EXPECT_EQ(SelectedClub(editor), club);
}

} // namespace
