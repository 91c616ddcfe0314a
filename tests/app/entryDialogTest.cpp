#include "app/dialogs/entry.h"
#include "app/dialogs/person.h"
#include "app/shared/editorTexts.h"
#include "app/window/editorDialogs.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"
#include "tests/app/dialogShots.h"
#include "tests/app/entryMeet.h"
#include "tests/xKeys.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using namespace EntryMeet;

class EntriesDialog : public ::testing::Test
{
protected:
  void TearDown() override { TGvkDialogScript::Clear(); }

  // Opens the dialog through the editor's EditEntries; the answer plays the user on the
  // shown dialog.
  int Edit(TAquon &document, TAqnObject &person, const std::function<int(TFEntries &)> &user)
  {
    TGvkDialogScript::AnswerForm([&user](TGvkForm &form) {
      auto &entries = dynamic_cast<TFEntries &>(form);
      entries.show();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&entries));
      return user(entries);
    });
    return EditEntries(document, person, {});
  }
};

std::vector<int> RowIds(const TFEntries &form)
{
  std::vector<int> ids;
  for (int row = 0; row < form.RowCount(); ++row)
    ids.push_back(ComponentTag(form.TimeEdit(row)));
  return ids;
}

// The entries of a person as (EID, time) pairs.
std::vector<std::pair<int, TChron>> EntriesOf(const TAqnAbstractObject &person)
{
  std::vector<std::pair<int, TChron>> entries;
  for (const TAqnObject *entry : person.Members(aqtENTRIES))
    entries.emplace_back(entry->GetInt(aqtEID), EntryTime(*entry));
  return entries;
}

TChron Chron(const char *text)
{
  return TextToChron(QString::fromLatin1(text));
}

QString Shown(TChron time)
{
  return ChronToText(time, true).trimmed();
}

bool WaitForFocus(QWidget *widget)
{
  return QTest::qWaitFor([widget] { return widget->hasFocus(); }, 1000);
}

// ---- Which events get a row

struct RowCase
{
  const char *Name;
  int Person;
  int BirthYear; // replaces YOB when not 0; -1 removes it
  const char *CalcAgeType;
  std::vector<int> Rows;
};

class EntriesRows : public ::testing::TestWithParam<RowCase>
{
};

TEST_P(EntriesRows, AgeGenderStageAndRelaySizeDecide)
{
  const RowCase &c = GetParam();
  std::unique_ptr<TAquon> document = Load(c.CalcAgeType);
  TAqnObject &person = *document->PersonById(0, c.Person);
  if (c.BirthYear > 0)
    person.SetInt(aqtYOB, c.BirthYear);
  else if (c.BirthYear < 0)
    person.DeleteChild(aqtYOB);
  TFEntries form(*document, person, {});
  EXPECT_EQ(RowIds(form), c.Rows);
  // Both periods have rows, so one line parts them.
  EXPECT_EQ(form.SeparatorCount(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    People, EntriesRows,
    ::testing::Values(
        // No final (5), no relay (4, 7, 8), no men's event (2).
        RowCase{"Woman1996", Anna, 0, "", {Free100Women, Medley200, Back50, Breast100}},
        RowCase{"Man", Ben, 0, "", {Free100Men, Medley200, Back50, Breast100}},
        RowCase{"WomanTooYoung", Clara, 0, "", {Medley200, Back50, Breast100}},
        RowCase{"Woman1997", Clara, 1997, "", {Medley200, Back50, Breast100}},
        // The first period is in October: with CALCAGETYPE "2" 1997 counts as 1996.
        RowCase{
            "Woman1997AgeType2", Clara, 1997, "2", {Free100Women, Medley200, Back50, Breast100}},
        // Without YOB only the group without a minimum year matches.
        RowCase{"NoBirthYear", Clara, -1, "", {Free100Women, Medley200, Back50, Breast100}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(EntriesDialog, RowsShowEventTimesAndTheQualifyingTimesOfTheAgeGroup)
{
  std::unique_ptr<TAquon> document = Load();
  TFEntries anna(*document, *document->PersonById(0, Anna), {});
  ASSERT_GE(anna.RowCount(), 1);
  EXPECT_TRUE(anna.EventLabel(0)->text().startsWith(QStringLiteral("1. ")));
  EXPECT_EQ(anna.TimeEdit(0)->AsChron(), Chron("1:12,34"));
  ASSERT_TRUE(anna.LongCourseLabel(0));
  EXPECT_EQ(anna.LongCourseLabel(0)->text(), Shown(Chron("1:10,00")));
  EXPECT_FALSE(anna.ShortCourseLabel(0));
  EXPECT_EQ(anna.TimeEdit(1)->AsChron(), 0);
  EXPECT_FALSE(anna.LongCourseLabel(1)); // an event without age groups has no limits

  TFEntries dora(*document, *document->PersonById(0, Dora), {});
  ASSERT_TRUE(dora.LongCourseLabel(0) && dora.ShortCourseLabel(0));
  EXPECT_EQ(dora.LongCourseLabel(0)->text(), Shown(Chron("1:05,00")));
  EXPECT_EQ(dora.ShortCourseLabel(0)->text(), Shown(Chron("1:03,00")));
  EXPECT_EQ(dora.PersonLabel()->text(), QStringLiteral("Krüger Dora"));
}

// ---- Saving

TEST_F(EntriesDialog, TypedTimesBecomeEntriesAndEnterMovesToTheNextTime)
{
  std::unique_ptr<TAquon> document = Load();
  TAqnObject &ben = *document->PersonById(0, Ben);
  const int result = Edit(*document, ben, [](TFEntries &form) {
    EXPECT_TRUE(WaitForFocus(form.TimeEdit(0)));
    QTest::keyClicks(form.TimeEdit(0), QStringLiteral("010234"));
    QTest::keyClick(form.TimeEdit(0), Qt::Key_Return);
    EXPECT_TRUE(form.isVisible()); // Enter did not save
    EXPECT_TRUE(form.TimeEdit(1)->hasFocus());
    QTest::keyClicks(form.TimeEdit(1), QStringLiteral("023000"));
    QTest::keyClick(form.TimeEdit(1), Qt::Key_Enter);
    QTest::keyClick(form.TimeEdit(2), Qt::Key_Return);
    QTest::keyClick(form.TimeEdit(3), Qt::Key_Return);
    EXPECT_TRUE(form.SaveButton()->hasFocus());
    QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
    return form.result();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(EntriesOf(ben), (std::vector<std::pair<int, TChron>>{{Free100Men, Chron("1:02,34")},
                                                                 {Medley200, Chron("2:30,00")}}));
}

// Cancel, Escape or the close box with a typed time ask whether to save it: Yes saves, No
// drops it, Cancel goes back to the dialog. Without a change the dialog closes at once.
TEST_F(EntriesDialog, ClosingWithTypedTimesAsksFirst)
{
  enum class TClose
  {
    CancelButton,
    Escape,
    CloseBox
  };
  const struct
  {
    const char *Name;
    bool Typed;
    TClose Close;
    void (*Answer)();
    int Result;
    bool Saved;
  } cases[] = {
      {"no change", false, TClose::CancelButton, nullptr, mrCancel, false},
      {"no change, Escape", false, TClose::Escape, nullptr, mrCancel, false},
      {"No", true, TClose::CancelButton, TGvkDialogScript::AnswerNo, mrCancel, false},
      {"Escape, No", true, TClose::Escape, TGvkDialogScript::AnswerNo, mrCancel, false},
      {"close box, Yes", true, TClose::CloseBox, TGvkDialogScript::AnswerYes, mrOk, true},
      {"Escape, Yes", true, TClose::Escape, TGvkDialogScript::AnswerYes, mrOk, true},
      {"Escape, Cancel", true, TClose::Escape, TGvkDialogScript::AnswerCancel, 0, false},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Name);
    std::unique_ptr<TAquon> document = Load();
    TAqnObject &anna = *document->PersonById(0, Anna);
    const auto before = EntriesOf(anna);
    TGvkDialogScript::Clear();
    bool stillOpen = false;
    const int result = Edit(*document, anna, [&](TFEntries &form) {
      if (c.Typed)
        form.TimeEdit(0)->SetAsChron(Chron("1:00,00"));
      if (c.Answer)
        c.Answer();
      if (c.Saved)
        TGvkDialogScript::AnswerNo(); // her final's entry stays
      switch (c.Close) {
      case TClose::CancelButton:
        QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
        break;
      case TClose::Escape:
        QTest::keyClick(form.TimeEdit(0), Qt::Key_Escape);
        break;
      case TClose::CloseBox:
        form.close();
        break;
      }
      stillOpen = form.isVisible();
      return form.result();
    });
    // The dialog itself, and the question when one was asked.
    EXPECT_EQ(TGvkDialogScript::Shown().size(), (c.Answer ? 2 : 1) + (c.Saved ? 1 : 0));
    EXPECT_EQ(result, c.Result);
    EXPECT_EQ(stillOpen, c.Result == 0);
    if (c.Saved)
      EXPECT_EQ(EntriesOf(anna).front().second, Chron("1:00,00"));
    else
      EXPECT_EQ(EntriesOf(anna), before);
    TGvkDialogScript::Clear();
  }
}

// ---- The qualifying time while a time is typed

// Anna (1996) in the 100 m freestyle: the 50 m pool's qualifying time of her age group is
// 1:10,00. Her stored 1:12,34 shows the warning as soon as the dialog opens.
TEST_F(EntriesDialog, ATypedTimeSlowerThanTheQualifyingTimeShowsTheWarningColourAndSign)
{
  struct TCase
  {
    const char *Typed;
    bool Warned;
  } cases[] = {
      {"011234", true},  // slower
      {"010900", false}, // faster
      {"011000", false}, // equal: the time is met
      {"01100*", true},  // 1:10,0* known to the tenth may be 1:10,09
      {"01099*", false}, // 1:09,9* at most 1:09,99
      {"", false},       // no time
  };
  std::unique_ptr<TAquon> document = Load();
  TFEntries form(*document, *document->PersonById(0, Anna), {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  TGvkEdit *edit = form.TimeEdit(0);
  const QColor normal = form.TimeEdit(1)->palette().color(QPalette::Text);
  const QString limit = Shown(Chron("1:10,00"));
  const QString tip = FormatLanguageText(GetLanguage().GetText('E', 132), {limit});
  const QString qualifying = FormatLanguageText(GetLanguage().GetText('E', 98), {limit});
  EXPECT_FALSE(tip.isEmpty());
  EXPECT_TRUE(form.ShowsTimeWarning(0));
  EXPECT_EQ(edit->toolTip(), tip);
  // Not by colour alone: a sign beside the field, and the reason where a screen reader reads.
  QLabel *sign = form.WarningSign(0);
  EXPECT_TRUE(sign->isVisible());
  EXPECT_FALSE(sign->text().isEmpty());
  EXPECT_EQ(sign->accessibleName(), tip);
  EXPECT_FALSE(sign->geometry().intersects(edit->geometry()));
  EXPECT_FALSE(sign->geometry().intersects(form.BestTimeLabel(0) ? form.BestTimeLabel(0)->geometry()
                                                                 : QRect()));
  edit->setFocus();
  ASSERT_TRUE(WaitForFocus(edit));
  for (const TCase &test : cases) {
    SCOPED_TRACE(test.Typed);
    edit->SetAsChron(0);
    edit->setCursorPosition(0);
    QTest::keyClicks(edit, QString::fromLatin1(test.Typed));
    EXPECT_EQ(form.ShowsTimeWarning(0), test.Warned);
    EXPECT_EQ(edit->toolTip(), test.Warned ? tip : QString());
    EXPECT_EQ(edit->palette().color(QPalette::Text) != normal, test.Warned);
    EXPECT_EQ(sign->isVisible(), test.Warned);
    EXPECT_EQ(edit->accessibleDescription(),
              test.Warned ? qualifying + QStringLiteral(". ") + tip : qualifying);
  }
  // A row without a qualifying time does not warn of it.
  form.TimeEdit(1)->SetAsChron(Chron("2:59,99"));
  EXPECT_FALSE(form.ShowsTimeWarning(1));
  EXPECT_EQ(form.TimeEdit(1)->accessibleDescription(), QString());
  // A time nobody swims over the distance (row 0 is 100 m, row 1 the 200 m medley) is a
  // typing slip, with or without a qualifying time: it warns with its own reason, also in
  // place of the qualifying time's.
  const struct
  {
    int Row;
    const char *Time;
    int Field; // of the tip: 1 too fast, 2 too slow, 0 plausible
  } slips[] = {
      {0, "0:37,99", 1}, {0, "6:00,01", 2},  {0, "32:00,00", 2}, {0, "0:38,00", 0},
      {1, "1:15,99", 1}, {1, "12:00,01", 2}, {1, "1:16,00", 0},  {1, "12:00,00", 0},
  };
  for (const auto &slip : slips) {
    SCOPED_TRACE(std::string(slip.Time) + " in row " + std::to_string(slip.Row));
    form.TimeEdit(slip.Row)->SetAsChron(Chron(slip.Time));
    EXPECT_EQ(form.ShowsTimeWarning(slip.Row), slip.Field != 0);
    if (slip.Field) {
      EXPECT_EQ(form.TimeEdit(slip.Row)->toolTip(),
                FillText(GetLanguage().GetText('E', 106, slip.Field), {QStringLiteral("m")}));
    }
  }
}

// Anna holds an entry for the final (event 5), which has no row.
struct UnshownCase
{
  const char *Name;
  bool Drop;
  TChron FirstTime; // typed into the first row; 0 empties it
  std::vector<std::pair<int, TChron>> Expected;
  bool EntriesElement;
};

class UnshownEntries : public EntriesDialog, public ::testing::WithParamInterface<UnshownCase>
{
};

TEST_P(UnshownEntries, AreDroppedOnlyWhenTheUserAgrees)
{
  const UnshownCase &c = GetParam();
  std::unique_ptr<TAquon> document = Load();
  TAqnObject &anna = *document->PersonById(0, Anna);
  const int result = Edit(*document, anna, [&c](TFEntries &form) {
    if (c.Drop)
      TGvkDialogScript::AnswerYes();
    else
      TGvkDialogScript::AnswerNo();
    form.TimeEdit(0)->SetAsChron(c.FirstTime);
    QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
    return form.result();
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(EntriesOf(anna), c.Expected);
  EXPECT_EQ(anna.HasChild(aqtENTRIES), c.EntriesElement);
  // The question names the final with its time.
  const QStringList shown = TGvkDialogScript::Shown();
  ASSERT_FALSE(shown.isEmpty());
  EXPECT_TRUE(shown.last().contains(QStringLiteral("5. "))) << shown.last().toStdString();
  EXPECT_TRUE(shown.last().contains(Shown(Chron("1:09,80")))) << shown.last().toStdString();
}

INSTANTIATE_TEST_SUITE_P(
    Answers, UnshownEntries,
    ::testing::Values(
        UnshownCase{"YesDrops", true, Chron("1:11,00"), {{Free100Women, Chron("1:11,00")}}, true},
        UnshownCase{"NoKeepsBesideTheNew",
                    false,
                    Chron("1:11,00"),
                    {{Free100Women, Chron("1:11,00")}, {Free100Final, Chron("1:09,80")}},
                    true},
        // All times empty and the final dropped: no ENTRIES element at all.
        UnshownCase{"AllEmptyRemovesEntries", true, 0, {}, false}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(EntriesDialog, NoQuestionWhenEveryEntryHasARow)
{
  std::unique_ptr<TAquon> document = Load();
  TAqnObject &dora = *document->PersonById(0, Dora);
  const int result = Edit(*document, dora, [](TFEntries &form) {
    form.TimeEdit(2)->SetAsChron(Chron("0:35,10"));
    QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
    return form.result();
  });
  EXPECT_EQ(result, 1); // the strict script would have failed on a question
  EXPECT_EQ(EntriesOf(dora), (std::vector<std::pair<int, TChron>>{{Back50, Chron("0:35,10")}}));
}

// ---- Height: one row at least, the rows scroll beyond a screenful

// A meet of `events` open individual events in one period.
std::unique_ptr<TAquon> MeetWithEvents(int events)
{
  QByteArray list;
  for (int i = 1; i <= events; ++i)
    list += "<EVENT id=\"" + QByteArray::number(i) + "\"><NUM>" + QByteArray::number(i) +
            "</NUM><DIS>100</DIS><STR>FR</STR><SEX>X</SEX><TYPE>TIM</TYPE></EVENT>\n";
  return LoadText("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n<AQUON><COMPETITIONS>\n"
                  "<COMPETITION><NAME>Cup</NAME><PERIODS><PERIOD><DATE>20261010</DATE><EVENTS>\n" +
                  list +
                  "</EVENTS></PERIOD></PERIODS><CLUBS><CLUB><NAME>Club</NAME><PERSONS>\n"
                  "<PERSON id=\"1\"><NAME>A</NAME><SEX>F</SEX><YOB>2000</YOB>"
                  "<ENTRIES><ENTRY><EID>3</EID><TIME>E00h01:00.00</TIME></ENTRY></ENTRIES>"
                  "</PERSON></PERSONS></CLUB></CLUBS></COMPETITION></COMPETITIONS></AQUON>\n");
}

TEST_F(EntriesDialog, HeightFollowsTheRowsBetweenOneAndAScreenfulOfRows)
{
  std::map<int, int> height;
  std::map<int, bool> scrolls;
  for (int events : {0, 1, 3, TFEntries::VisibleRowsAtMost, 40}) {
    std::unique_ptr<TAquon> document = MeetWithEvents(events);
    TFEntries form(*document, *document->PersonById(0, 1), {});
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    height[events] = form.height();
    scrolls[events] = form.EntriesBox()->verticalScrollBar()->maximum() > 0;
    form.hide();
  }
  EXPECT_EQ(height[0], height[1]);
  EXPECT_GT(height[3], height[1]);
  EXPECT_EQ(height[40], height[TFEntries::VisibleRowsAtMost]);
  EXPECT_FALSE(scrolls[3]);
  EXPECT_FALSE(scrolls[TFEntries::VisibleRowsAtMost]);
  EXPECT_TRUE(scrolls[40]);
}

TEST_F(EntriesDialog, WithoutRowsSavingRemovesTheEntriesOnceConfirmed)
{
  std::unique_ptr<TAquon> document = MeetWithEvents(0);
  TAqnObject &person = *document->PersonById(0, 1);
  const int result = Edit(*document, person, [](TFEntries &form) {
    TGvkDialogScript::AnswerYes();
    EXPECT_EQ(form.RowCount(), 0);
    QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
    return form.result();
  });
  EXPECT_EQ(result, 1);
  EXPECT_FALSE(person.HasChild(aqtENTRIES));
}

TEST_F(EntriesDialog, EnglishTextsComeFromTheLanguageFile)
{
  TEnglishTexts english;
  std::unique_ptr<TAquon> document = Load();
  TFEntries form(*document, *document->PersonById(0, Anna), {});
  EXPECT_EQ(form.windowTitle(), QStringLiteral("Enter entries"));
  EXPECT_EQ(form.SaveButton()->text(), QStringLiteral("Save"));
  EXPECT_FALSE(GetLanguage().GetText('E', 27).isEmpty());
}

} // namespace

namespace {

class EntriesLayout : public ::testing::TestWithParam<DialogShots::LanguageCase>
{
};

TEST_P(EntriesLayout, CaptionsFitAndRowsDoNotOverlap)
{
  DialogShots::TTextsIn texts(GetParam().Language);
  std::unique_ptr<TAquon> document = Load();
  TAqnObject &dora = *document->PersonById(0, Dora);
  dora.SetText(aqtNAME, QStringLiteral("Krüger-Oberländer"));
  TFEntries form(*document, dora, {});
  form.TimeEdit(0)->SetAsChron(Chron("1:04,87"));
  form.TimeEdit(2)->SetAsChron(Chron("0:33,12"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  DialogShots::ExpectCaptionsFit(form);
  DialogShots::ExpectNoOverlap(form);
  DialogShots::SaveShot(form, QStringLiteral("entries-") + QLatin1String(GetParam().Name));
}

INSTANTIATE_TEST_SUITE_P(Languages, EntriesLayout, ::testing::ValuesIn(DialogShots::Languages),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace

// Times typed the way they are written, with a point or a comma, become the entries they say.
TEST_F(EntriesDialog, TimesTypedWithSeparatorsAreStoredAsWritten)
{
  const struct
  {
    const char *Typed;
    const char *Stored;
  } cases[] = {
      {"1:02.34", "1:02,34"}, {"1:05,37", "1:05,37"}, {"0:45.1", "0:45,10"}, {"45.1", "0:45,10"},
      {"45,1", "0:45,10"},    {"58,4", "0:58,40"},    {"105,3", "1:05,30"},  {"1:5,3", "1:05,30"},
      {"1.05.37", "1:05,37"}, {"4:35.2", "4:35,20"},  {"10234", "10:23,40"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed);
    std::unique_ptr<TAquon> document = Load();
    TAqnObject &ben = *document->PersonById(0, Ben);
    const int result = Edit(*document, ben, [&c](TFEntries &form) {
      EXPECT_TRUE(WaitForFocus(form.TimeEdit(0)));
      EXPECT_TRUE(XKeys::TypeAsAPerson(*form.TimeEdit(0), QString::fromLatin1(c.Typed)));
      QTest::keyClick(form.TimeEdit(0), Qt::Key_Return);
      QTest::mouseClick(form.SaveButton(), Qt::LeftButton);
      return form.result();
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(EntriesOf(ben), (std::vector<std::pair<int, TChron>>{{Free100Men, Chron(c.Stored)}}));
  }
}

// Turning Anna male would hide her women's entries (events 1 and 5): the person dialog lists
// them first; Yes takes them out, No keeps them in the file, Cancel keeps the dialog open.
TEST_F(EntriesDialog, AGenderChangeThatHidesEntriesAsksFirst)
{
  const struct
  {
    void (*Answer)();
    int Result;
    const char *Sex;
    std::vector<int> Events;
  } cases[] = {
      {TGvkDialogScript::AnswerYes, mrOk, "M", {}},
      {TGvkDialogScript::AnswerNo, mrOk, "M", {1, 5}},
      {TGvkDialogScript::AnswerCancel, 0, "F", {1, 5}},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Sex + std::to_string(c.Events.size()));
    std::unique_ptr<TAquon> document = Load();
    TAqnObject &anna = *document->PersonById(0, Anna);
    auto &club = static_cast<TAqnObject &>(*anna.Parent()->Parent());
    const QString firstEntry = UnshownEntryText(*document, **anna.Members(aqtENTRIES).begin());
    TGvkDialogScript::Clear();
    TGvkDialogScript::AnswerForm([&c](TGvkForm &form) {
      auto &dialog = dynamic_cast<TFPerson &>(form);
      dialog.GenderGroup()->ItemButton(0)->click();
      c.Answer();
      dialog.btnOkClick();
      QApplication::processEvents();
      return dialog.result();
    });
    EXPECT_EQ(EditPerson(*document, anna, club, true, {}), c.Result);
    const QStringList shown = TGvkDialogScript::Shown();
    ASSERT_EQ(shown.size(), 2);
    EXPECT_TRUE(shown.last().contains(firstEntry)) << qPrintable(shown.last());
    std::vector<int> events;
    for (const auto &[event, time] : EntriesOf(anna))
      events.push_back(event);
    EXPECT_EQ(events, c.Events);
    EXPECT_EQ(anna.GetText(aqtSEX), QLatin1String(c.Sex));
    TGvkDialogScript::Clear();
  }
}

// Opened for an event (from a problem of the entry check), the dialog starts on its row.
TEST_F(EntriesDialog, OpenedForAnEventItsTimeHasTheFocus)
{
  std::unique_ptr<TAquon> document = Load();
  TFEntries form(*document, *document->PersonById(0, Anna), {});
  ASSERT_GE(form.RowCount(), 3);
  form.SetFocusEvent(form.Row(2).Event);
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  EXPECT_TRUE(WaitForFocus(form.TimeEdit(2)));
  EXPECT_EQ(form.RowOfEvent(form.Row(2).Event), 2);
  EXPECT_EQ(form.RowOfEvent(nullptr), -1);
}
