/*
 * Tests the relay entry dialog and the leg dialog it opens: a club's RELAY objects load as one
 * record per entry, and on OK are written back as relays grouped by team, gender and age class.
 * Most tests build a document with the EntryMeet fixture's Load, then either build the form
 * directly or go through Edit. Edit queues a scripted answer with TGvkDialogScript and then calls
 * EditRelays, so the queued callback acts as the user. Shapes, Legs and EntryAt read the rebuilt
 * tree back into plain values for comparison. The scripted answers and the list of shown messages
 * are shared by all tests and are cleared in TearDown.
 */
#include "app/dialogs/entry.h"
#include "app/dialogs/relay.h"
#include "app/shared/editorTexts.h"
#include "app/shared/editorTips.h"
#include "app/window/editorDialogs.h"
#include "format/aqnWriter.h"
#include "format/entryRules.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"
#include "foundation/widgets/gvkLookupListbox.h"
#include "tests/app/dialogShots.h"
#include "tests/app/entryMeet.h"
#include "tests/xKeys.h"

#include <QApplication>
#include <QComboBox>
#include <QListWidget>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using namespace EntryMeet;

// Team 1 (mixed, 1990 and younger) in the 4 x 100 with Anna and Ben on legs 1 and 2 (leg 3
// names a person who is gone) and in the 10 x 50; team 2 in the 4 x 100; team 3 without
// entries.
const QByteArray ClubRelays =
    R"(<RELAY id="1"><NUM>1</NUM><SEX>X</SEX><CAT><MIN>1990</MIN><MAX>-1</MAX></CAT>
<ENTRIES>
<ENTRY><EID>4</EID><TIME>E00h04:12.50</TIME><POSITIONS>
<POSITION><NUM>1</NUM><PID>101</PID></POSITION>
<POSITION><NUM>2</NUM><PID>102</PID></POSITION>
<POSITION><NUM>3</NUM><PID>999</PID></POSITION>
</POSITIONS></ENTRY>
<ENTRY><EID>8</EID><TIME>E00h05:40.00</TIME></ENTRY>
</ENTRIES></RELAY>
<RELAY id="2"><NUM>2</NUM><SEX>X</SEX><ENTRIES><ENTRY><EID>4</EID><TIME>E00h04:40.00</TIME></ENTRY></ENTRIES></RELAY>
<RELAY id="3"><NUM>3</NUM><SEX>F</SEX></RELAY>
)";

// Team 1 of ClubRelays with a result and relay-level positions, and team 4 (female) that
// has a result but no entries.
const QByteArray RelaysWithResults =
    R"(<RELAY id="1"><NUM>1</NUM><SEX>X</SEX><CAT><MIN>1990</MIN><MAX>-1</MAX></CAT>
<ENTRIES><ENTRY><EID>4</EID><TIME>E00h04:12.50</TIME></ENTRY></ENTRIES>
<RESULTS><RESULT id="1"><EID>4</EID></RESULT></RESULTS>
<POSITIONS><POSITION><NUM>1</NUM><PID>101</PID></POSITION></POSITIONS>
</RELAY>
<RELAY id="2"><NUM>2</NUM><SEX>X</SEX><ENTRIES><ENTRY><EID>4</EID><TIME>E00h04:40.00</TIME></ENTRY></ENTRIES></RELAY>
<RELAY id="4"><NUM>4</NUM><SEX>F</SEX><RESULTS><RESULT id="2"><EID>7</EID></RESULT></RESULTS></RELAY>
)";

// Turns a typed time such as "4:12,50" into a TChron through the program's own TextToChron, so
// expected times are written as a user types them.
TChron Chron(const char *text)
{
  return TextToChron(QString::fromLatin1(text));
}

// A relay as (NUM, SEX, CAT MIN, CAT MAX or 0 without CAT, entries as EID/time).
struct RelayShape
{
  int Team;
  QString Sex;
  // Min and Max keep the stored CAT values, so an open upper end shows as -1 (the fixture's
  // <MAX>-1</MAX>); both are 0 when the relay has no CAT.
  int Min;
  int Max;
  // One pair per ENTRY in stored order: the event id (EID) and its entry time.
  std::vector<std::pair<int, TChron>> Entries;
  // Memberwise equality lets EXPECT_EQ compare whole vectors of relays in one step.
  bool operator==(const RelayShape &) const = default;
  // Lets gtest print a failing shape readably, e.g. "team 1 X 1990..-1 entries 4/<time>", instead
  // of raw bytes.
  friend void PrintTo(const RelayShape &r, std::ostream *os)
  {
    *os << "team " << r.Team << " " << r.Sex.toStdString() << " " << r.Min << ".." << r.Max
        << " entries";
    for (const auto &[eid, time] : r.Entries)
      *os << " " << eid << "/" << time;
  }
};

std::vector<RelayShape> Shapes(const TAqnAbstractObject &relays)
{
  std::vector<RelayShape> shapes;
  for (const TAqnObject *relay : TAqnMembers(relays)) {
    // Min and Max start at 0 and are overwritten only when a CAT child exists, which keeps a team
    // without an age class apart from one with a class.
    RelayShape shape{relay->GetInt(aqtNUM), relay->GetText(aqtSEX), 0, 0, {}};
    if (const TAqnAbstractObject *cat = relay->ChildObject(aqtCAT)) {
      shape.Min = cat->GetInt(aqtMIN);
      shape.Max = cat->GetInt(aqtMAX);
    }
    // Entries are read in document order, so a reordered write fails the comparison even when the
    // same entries are present.
    for (const TAqnObject *entry : relay->Members(aqtENTRIES))
      shape.Entries.emplace_back(entry->GetInt(aqtEID), EntryTime(*entry));
    shapes.push_back(shape);
  }
  return shapes;
}

// (leg, person) of an entry's POSITIONS.
std::vector<std::pair<int, int>> Legs(const TAqnAbstractObject &entry)
{
  // Works on any object with POSITIONS: an entry's legs, and also the relay-level positions that
  // the results test checks on the relay itself.
  std::vector<std::pair<int, int>> legs;
  for (const TAqnObject *position : entry.Members(aqtPOSITIONS))
    legs.emplace_back(position->GetInt(aqtNUM), position->GetInt(aqtPID));
  return legs;
}

// Walks iterators with no bounds check, so the relay and the entry must exist. For example,
// EntryAt(relays, 0, 1) is the second entry of the first relay.
const TAqnObject &EntryAt(const TAqnAbstractObject &relays, int relay, int entry)
{
  auto relayAt = TAqnMembers(relays).begin();
  std::advance(relayAt, relay);
  auto entryAt = (*relayAt)->Members(aqtENTRIES).begin();
  std::advance(entryAt, entry);
  return **entryAt;
}

// Builds the expected record counter from language text E 28 filled with current and count, so the
// check follows the active language. CountText(1, 3) is the first of three records.
QString CountText(int current, int count)
{
  return FormatLanguageText(GetLanguage().GetText('E', 28), {current, count});
}

// The person ids a leg offers, in the order shown (the empty choice aside).
QStringList LegChoiceIds(const QComboBox &box)
{
  QStringList ids;
  // Starts at item 1 because item 0 is the empty choice; the ids come back as strings to match the
  // string lists in LegCase.
  for (int item = 1; item < box.count(); ++item)
    ids.append(box.itemData(item).toString());
  return ids;
}

// Look-up items have the form "key=text"; taking the part before the first '=' gives the event
// ids, e.g. "8=..." gives "8".
QStringList LookupKeys(TGvkEdit &edit)
{
  QStringList keys;
  for (const QString &item : edit.Lookup().Items())
    keys.append(item.section(QLatin1Char('='), 0, 0));
  return keys;
}

// Base fixture. TearDown clears queued answers and shown messages so that an answer left unused by
// one test never answers a form in the next.
class RelayDialog : public ::testing::Test
{
protected:
  void TearDown() override { TGvkDialogScript::Clear(); }

  // Opens the dialog through the editor's EditRelays with the user's answer.
  int Edit(TAquon &document, const std::function<int(TfrmRelay &)> &user)
  {
    // The answer must be queued before EditRelays opens the form. The form is shown and activated
    // so that simulated keys and clicks reach it. The callback's return value is what EditRelays
    // returns here: the tips test returns 2 and gets 2.
    TGvkDialogScript::AnswerForm([&user](TGvkForm &form) {
      // A reference dynamic_cast throws if some other form is opened, which fails the test instead
      // of driving the wrong dialog.
      auto &relay = dynamic_cast<TfrmRelay &>(form);
      relay.show();
      EXPECT_TRUE(QTest::qWaitForWindowActive(&relay));
      return user(relay);
    });
    return EditRelays(document, Relays(document), {});
  }

  // Clicks OK as a user would and reports form.result(). An OK that the dialog refuses leaves the
  // form open, and the result then differs from 1.
  static int ClickOk(TfrmRelay &form)
  {
    QTest::mouseClick(form.OkButton(), Qt::LeftButton);
    return form.result();
  }
};

// ---- Flattening and rebuilding

TEST_F(RelayDialog, RelaysLoadAsOneRecordPerEntry)
{
  // ClubRelays holds three entries across teams 1 and 2; team 3 has none, so three records are
  // expected and team 3 contributes none.
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  TfrmRelay form(*document, Relays(*document), {});
  const std::vector<TRelay> &records = form.Records();
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[0].TeamNumber, 1);
  EXPECT_EQ(records[0].FirstYear, 1990);
  EXPECT_EQ(records[0].LastYear, 0); // -1 loads as open
  EXPECT_EQ(records[0].Gender, TGender::Mixed);
  EXPECT_EQ(records[0].EventNumber, Relay4x100);
  EXPECT_EQ(records[0].EntryTime, Chron("4:12,50"));
  EXPECT_EQ(records[0].Legs[0], Anna);
  EXPECT_EQ(records[0].Legs[1], Ben);
  EXPECT_EQ(records[0].Legs[2], 0); // the person is gone
  EXPECT_EQ(records[1].EventNumber, Free10x50);
  EXPECT_EQ(records[2].TeamNumber, 2);

  EXPECT_EQ(form.ClubNameLabel()->text(), QStringLiteral("SV Neptun Bremen"));
  EXPECT_EQ(form.CountLabel()->text(), CountText(1, 3));
  EXPECT_EQ(form.TeamEdit()->AsInteger(), 1);
  EXPECT_EQ(form.FirstYearEdit()->AsInteger(), 1990);
  EXPECT_TRUE(form.LastYearEdit()->Text().trimmed().isEmpty());
  // Index 2 of the gender group is mixed. The other tests use the same order: 0 male, 1 female, 2
  // mixed.
  EXPECT_EQ(form.GenderGroup()->ItemIndex(), 2);
  EXPECT_EQ(form.EventEdit()->AsInteger(), Relay4x100);
  EXPECT_EQ(form.TimeEdit()->AsChron(), Chron("4:12,50"));
  // The qualifying times of the 4 x 100 for a team of 1990 and younger.
  EXPECT_TRUE(form.LimitsLabel()->text().contains(ChronToText(Chron("4:20,00"), true).trimmed()));
  EXPECT_TRUE(form.LimitTextLabel()->isEnabled());
  // Loading and showing the first record does not by itself count as a change.
  EXPECT_FALSE(form.Modified());
}

TEST_F(RelayDialog, UnchangedRecordsRebuildTheTeamsWithoutTheRelayThatHadNoEntries)
{
  // The form is shown and confirmed untouched. The rebuild drops team 3, which had no entries, and
  // keeps the -1 upper year as it was.
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  EXPECT_EQ(Edit(*document, ClickOk), 1);
  const TAqnCollection &relays = Relays(*document);
  EXPECT_EQ(Shapes(relays),
            (std::vector<RelayShape>{
                {1, "X", 1990, -1, {{Relay4x100, Chron("4:12,50")}, {Free10x50, Chron("5:40,00")}}},
                {2, "X", 0, 0, {{Relay4x100, Chron("4:40,00")}}}}));
  // Leg 3 named a person who no longer exists; it loaded as 0 and is not written back, so only
  // legs 1 and 2 remain.
  EXPECT_EQ(Legs(EntryAt(relays, 0, 0)), (std::vector<std::pair<int, int>>{{1, Anna}, {2, Ben}}));
  // An entry that had no legs gets no POSITIONS child at all, not even an empty one.
  EXPECT_FALSE(EntryAt(relays, 0, 1).HasChild(aqtPOSITIONS));
}

TEST_F(RelayDialog, RecordsOfOneTeamAreWrittenIntoOneRelayWithItsAgeClass)
{
  // A club without relays; the dialog offers one empty record to start from.
  std::unique_ptr<TAquon> document = Load();
  const int result = Edit(*document, [](TfrmRelay &form) {
    EXPECT_EQ(form.Records().size(), 1u); // an empty club starts with one empty record
    form.TeamEdit()->SetAsInteger(1);
    form.FirstYearEdit()->SetAsInteger(1990);
    form.GenderGroup()->ItemButton(2)->click();
    form.EventEdit()->SetAsInteger(Relay4x100);
    form.TimeEdit()->SetAsChron(Chron("4:15,00"));
    // Ctrl+N in the time field adds a record. The checks that follow show that team and age class
    // are copied, while the event is left empty.
    QTest::keyClick(form.TimeEdit(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(form.Records().size(), 2u);
    EXPECT_EQ(form.CountLabel()->text(), CountText(2, 2));
    EXPECT_EQ(form.TeamEdit()->AsInteger(), 1);
    EXPECT_EQ(form.FirstYearEdit()->AsInteger(), 1990);
    EXPECT_TRUE(form.EventEdit()->Text().trimmed().isEmpty());
    form.EventEdit()->SetAsInteger(Free10x50);
    return ClickOk(form);
  });
  EXPECT_EQ(result, 1);
  // Both records belong to one team and class, so they become two entries of one relay. The 10 x
  // 50 gets time 0 because none was typed.
  EXPECT_EQ(Shapes(Relays(*document)),
            (std::vector<RelayShape>{
                {1, "X", 1990, -1, {{Relay4x100, Chron("4:15,00")}, {Free10x50, 0}}}}));
}

// Writes records directly through WriteRelayRecords, without the dialog. The two records differ
// only in FirstYear (the second stays 0, so it has no class), and this yields two relays numbered
// 1.
TEST_F(RelayDialog, AnOpenClassTeamIsNotMergedIntoTheAgeClassTeamOfTheSameNumber)
{
  std::unique_ptr<TAquon> document = Load();
  std::vector<TRelay> records(2);
  for (TRelay &record : records) {
    record.TeamNumber = 1;
    record.Gender = TGender::Mixed;
  }
  records[0].FirstYear = 1990;
  records[0].EventId = Relay4x100;
  records[1].EventId = Free10x50;
  WriteRelayRecords(*document, Relays(*document), records);
  EXPECT_EQ(Shapes(Relays(*document)),
            (std::vector<RelayShape>{{1, "X", 1990, -1, {{Relay4x100, 0}}},
                                     {1, "X", 0, 0, {{Free10x50, 0}}}}));
}

TEST_F(RelayDialog, NewOnTheLastRecordCopiesTheTeamWithoutEventTimeAndLegs)
{
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  TfrmRelay form(*document, Relays(*document), {});
  form.NameEdit()->SetText(QStringLiteral("Neptun II"));
  // PageDown in the team field moves to the next record; two presses go from index 0 to index 2,
  // the last record.
  QTest::keyClick(form.TeamEdit(), Qt::Key_PageDown);
  QTest::keyClick(form.TeamEdit(), Qt::Key_PageDown);
  EXPECT_EQ(form.CurrentIndex(), 2);
  QTest::keyClick(form.TeamEdit(), Qt::Key_PageDown); // beyond the last: stays
  EXPECT_EQ(form.CurrentIndex(), 2);
  form.NameEdit()->SetText(QStringLiteral("Neptun Youngsters"));
  // New on the last record copies the team, gender and the name just typed. The event, event id,
  // time and every leg are cleared.
  form.NewButton()->click();
  ASSERT_EQ(form.Records().size(), 4u);
  const TRelay &copy = form.Records()[3];
  EXPECT_EQ(copy.TeamNumber, 2);
  EXPECT_EQ(copy.Gender, TGender::Mixed);
  EXPECT_EQ(copy.Name, QStringLiteral("Neptun Youngsters"));
  EXPECT_EQ(copy.EventNumber, 0);
  EXPECT_EQ(copy.EventId, 0);
  EXPECT_EQ(copy.EntryTime, 0);
  EXPECT_EQ(copy.Legs, (std::array<int, TRelay::MaxLegs>{}));
  EXPECT_EQ(form.CountLabel()->text(), CountText(4, 4));
  // The name typed on the first record was kept when the dialog moved on.
  EXPECT_EQ(form.Records()[0].Name, QStringLiteral("Neptun II"));
  // PageUp from the new record at index 3 goes back to index 2.
  QTest::keyClick(form.TeamEdit(), Qt::Key_PageUp);
  EXPECT_EQ(form.CurrentIndex(), 2);
}

TEST_F(RelayDialog, DeletingTheOnlyRecordLeavesAnEmptyOneThatWritesNoRelay)
{
  std::unique_ptr<TAquon> document = Load({}, R"(<RELAY id="1"><NUM>1</NUM><SEX>F</SEX>
<ENTRIES><ENTRY><EID>7</EID><TIME>E00h02:25.00</TIME></ENTRY></ENTRIES></RELAY>
)");
  const int result = Edit(*document, [](TfrmRelay &form) {
    // Ctrl+D deletes the only record. The list never becomes empty: a default TRelay takes its
    // place, and that default record writes nothing, so the club ends with no relays.
    QTest::keyClick(form.TeamEdit(), Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(form.Records().size(), 1u);
    EXPECT_EQ(form.Records()[0], TRelay());
    EXPECT_TRUE(form.EventEdit()->Text().trimmed().isEmpty());
    return ClickOk(form);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Relays(*document).Count(), 0);
}

TEST_F(RelayDialog, DeleteRemovesTheCurrentRecordAndShowsTheNext)
{
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  TfrmRelay form(*document, Relays(*document), {});
  // Moves to index 1, team 1's 10 x 50. Deleting it shows the record that followed, team 2, still
  // at index 1. Deleting that last record falls back to index 0.
  form.btnNextClick();
  form.DeleteButton()->click();
  ASSERT_EQ(form.Records().size(), 2u);
  EXPECT_EQ(form.CurrentIndex(), 1);
  EXPECT_EQ(form.TeamEdit()->AsInteger(), 2);
  form.DeleteButton()->click();
  EXPECT_EQ(form.CurrentIndex(), 0);
  EXPECT_EQ(form.CountLabel()->text(), CountText(1, 1));
}

// ---- The event list follows gender and age class

struct EventListCase
{
  const char *Name;
  // Index into the gender group: 0 male, 1 female, 2 mixed.
  int Gender;
  int FirstYear; // 0: left empty
  int LastYear;
  // Expected event ids of the look-up, in the order listed.
  QStringList Keys;
};

// Joins the dialog fixture with gtest's parameter interface so each EventListCase runs as its own
// named test.
class RelayEventChoice : public RelayDialog, public ::testing::WithParamInterface<EventListCase>
{
};

TEST_P(RelayEventChoice, OffersTheRelaysTheTeamMayEnter)
{
  const EventListCase &c = GetParam();
  std::unique_ptr<TAquon> document = Load();
  TfrmRelay form(*document, Relays(*document), {});
  form.GenderGroup()->ItemButton(c.Gender)->click();
  if (c.FirstYear)
    form.FirstYearEdit()->SetAsInteger(c.FirstYear);
  if (c.LastYear)
    form.LastYearEdit()->SetAsInteger(c.LastYear);
  // Called explicitly so the list reflects gender and years set programmatically; the test does
  // not wait for any focus change.
  form.RefreshEventList();
  EXPECT_EQ(LookupKeys(*form.EventEdit()), c.Keys);
}

// By these cases, event 8 is offered to every team, 7 only to female teams, and 4 only when the
// whole class lies within 1990 and younger. That is why 1985 to 1996 loses it.
INSTANTIATE_TEST_SUITE_P(
    Teams, RelayEventChoice,
    ::testing::Values(
        // The 4 x 100 (event 4) asks for 1990 or younger, so an open class does not fit it.
        EventListCase{"MixedOpen", 2, 0, 0, {"8"}},
        EventListCase{"FemaleOpen", 1, 0, 0, {"7", "8"}},
        EventListCase{"Female1992To1996", 1, 1992, 1996, {"4", "7", "8"}},
        EventListCase{"Male1992To1996", 0, 1992, 1996, {"4", "8"}},
        EventListCase{"Mixed1985To1996", 2, 1985, 1996, {"8"}}),
    [](const auto &info) { return std::string(info.param.Name); });

// ---- Legs

struct LegCase
{
  const char *Name;
  // Event id put into the event field before the legs are opened.
  int Event;
  int Gender;
  int Legs; // 0: no positions dialog
  // Person ids offered on leg 1, in display order; empty when no leg dialog opens.
  QStringList Swimmers;
};

class RelayLegs : public RelayDialog, public ::testing::WithParamInterface<LegCase>
{
};

TEST_P(RelayLegs, OneRowPerSwimmerOfTheEventWithTheSwimmersTheTeamAllows)
{
  const LegCase &c = GetParam();
  std::unique_ptr<TAquon> document = Load();
  TfrmRelay form(*document, Relays(*document), {});
  form.GenderGroup()->ItemButton(c.Gender)->click();
  form.EventEdit()->SetAsInteger(c.Event);
  // Copies the edited fields into the current record so the leg dialog works on the chosen event
  // and gender. The final check reads Records()[0].
  form.StoreEditedRecord();
  int legs = 0;
  QStringList captions;
  QStringList swimmers;
  // An answer is queued only when a leg dialog is expected. For an individual event nothing is
  // queued, so any form that opens is unexpected.
  if (c.Legs > 0)
    TGvkDialogScript::AnswerForm([&](TGvkForm &answered) {
      auto &positions = dynamic_cast<TfrmPositions &>(answered);
      legs = positions.LegCount();
      for (int leg = 1; leg <= legs; ++leg)
        captions.append(positions.LegLabel(leg)->text());
      swimmers = LegChoiceIds(*positions.LegBox(1));
      // Picks the first offered swimmer on leg 1, or 0 when none is offered, so the last check can
      // see that the choice reached the record.
      positions.SetLegSwimmer(1, swimmers.isEmpty() ? 0 : swimmers.first().toInt());
      return 1;
    });
  form.PersonsButton()->click(); // the strict script fails on an unexpected form
  EXPECT_EQ(legs, c.Legs);
  EXPECT_EQ(swimmers, c.Swimmers);
  if (c.Legs == 0)
    return;
  // Captions carry an & accelerator. For ten legs the last caption is "1&0:", so the accelerator
  // sits on the second digit.
  EXPECT_EQ(captions.first(), QStringLiteral("&1:"));
  EXPECT_EQ(captions.last(), c.Legs == 10 ? QStringLiteral("1&0:") : QStringLiteral("&4:"));
  EXPECT_EQ(form.Records()[0].Legs[0], c.Swimmers.first().toInt());
}

// Medley200 is an individual event, so the legs button opens nothing and no swimmers are read.
INSTANTIATE_TEST_SUITE_P(
    Events, RelayLegs,
    ::testing::Values(
        LegCase{"FourByHundredMixed", Relay4x100, 2, 4, {"101", "102", "103", "104", "105"}},
        LegCase{"FourByFiftyFemale", Medley4x50, 1, 4, {"101", "103", "104"}},
        LegCase{"TenByFiftyMale", Free10x50, 0, 10, {"102", "105"}},
        LegCase{"IndividualEventOpensNone", Medley200, 2, 0, {}}),
    [](const auto &info) { return std::string(info.param.Name); });

TEST_F(RelayDialog, LegsTypedInThePositionsDialogAreWrittenUpToTheRelaySize)
{
  std::unique_ptr<TAquon> document = Load();
  // Sets up a female team in the 4 x 50 medley, then fills legs 1, 3 and 4 through a scripted leg
  // dialog.
  const int result = Edit(*document, [](TfrmRelay &form) {
    form.TeamEdit()->SetAsInteger(1);
    form.GenderGroup()->ItemButton(1)->click();
    form.EventEdit()->SetAsInteger(Medley4x50);
    TGvkDialogScript::AnswerForm([](TGvkForm &answered) {
      auto &positions = dynamic_cast<TfrmPositions &>(answered);
      positions.SetLegSwimmer(1, Dora);
      positions.SetLegSwimmer(3, Anna);
      positions.SetLegSwimmer(4, 777); // nobody: no choice
      // Closes through the dialog's own close button, so the close path stores the legs; its
      // result is returned to the script.
      QTest::mouseClick(positions.CloseButton(), Qt::LeftButton);
      return positions.result();
    });
    form.PersonsButton()->click();
    return ClickOk(form);
  });
  EXPECT_EQ(result, 1);
  // Leg 2 was never set and 777 matches no choice, so only legs 1 and 3 are written, in leg order.
  EXPECT_EQ(Legs(EntryAt(Relays(*document), 0, 0)),
            (std::vector<std::pair<int, int>>{{1, Dora}, {3, Anna}}));
}

// ---- Results survive the rebuild

TEST_F(RelayDialog, ResultsAndRelayPositionsGoOverToTheRebuiltTeam)
{
  // In RelaysWithResults, team 1 carries a result and relay-level positions, team 2 only an entry,
  // and team 4 only a result.
  std::unique_ptr<TAquon> document = Load({}, RelaysWithResults);
  EXPECT_EQ(Edit(*document, ClickOk), 1);
  const TAqnCollection &relays = Relays(*document);
  const std::vector<RelayShape> shapes = Shapes(relays);
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0], (RelayShape{1, "X", 1990, -1, {{Relay4x100, Chron("4:12,50")}}}));
  // Team 4 is kept although it has no entries, unlike team 3 of ClubRelays, because it has a
  // result.
  EXPECT_EQ(shapes[2], (RelayShape{4, "F", 0, 0, {}}));
  auto relay = TAqnMembers(relays).begin();
  EXPECT_EQ((*relay)->ChildObject(aqtRESULTS)->Count(), 1);
  // Legs here reads the POSITIONS stored on the relay itself, not on an entry.
  EXPECT_EQ(Legs(**relay), (std::vector<std::pair<int, int>>{{1, Anna}}));
  EXPECT_FALSE((*++relay)->HasChild(aqtRESULTS));
  EXPECT_EQ((*++relay)->ChildObject(aqtRESULTS)->Count(), 1);
}

TEST_F(RelayDialog, ATeamWithResultsWhoseEntriesWereDeletedKeepsItsResults)
{
  // Deleting team 1's only entry leaves that team with nothing to write but its result. It is
  // still kept, and it now comes after team 2 and before team 4.
  std::unique_ptr<TAquon> document = Load({}, RelaysWithResults);
  const int result = Edit(*document, [](TfrmRelay &form) {
    form.DeleteButton()->click(); // team 1's only entry
    return ClickOk(form);
  });
  EXPECT_EQ(result, 1);
  const std::vector<RelayShape> shapes = Shapes(Relays(*document));
  ASSERT_EQ(shapes.size(), 3u);
  EXPECT_EQ(shapes[0].Team, 2);
  EXPECT_EQ(shapes[1], (RelayShape{1, "X", 1990, -1, {}}));
  EXPECT_EQ(shapes[2].Team, 4);
}

// ---- OK, Cancel and the check

TEST_F(RelayDialog, ARecordWithoutARelayEventIsShownInsteadOfDropped)
{
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  const int result = Edit(*document, [](TfrmRelay &form) {
    form.btnNextClick();
    // Puts an individual event on the second record. Moving back with btnPrevClick stores it, so
    // the faulty record is not the one shown when OK is pressed.
    form.EventEdit()->SetAsInteger(Medley200); // an individual event
    form.TimeEdit()->SetAsChron(Chron("5:30,00"));
    form.btnPrevClick();
    // OK refuses the faulty record: the form stays open, returns to index 1 with the typed event
    // and time intact, and shows a message naming the event number.
    QTest::mouseClick(form.OkButton(), Qt::LeftButton);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(form.CurrentIndex(), 1);
    EXPECT_EQ(form.EventEdit()->AsInteger(), Medley200);
    EXPECT_EQ(form.TimeEdit()->AsChron(), Chron("5:30,00"));
    EXPECT_TRUE(TGvkDialogScript::Shown().last().contains(QString::number(Medley200)));
    // With a relay event in place, OK succeeds and the typed time is written into team 1's second
    // entry.
    form.EventEdit()->SetAsInteger(Free10x50);
    return ClickOk(form);
  });
  EXPECT_EQ(result, 1);
  EXPECT_EQ(EntryAt(Relays(*document), 0, 1).GetInt(aqtEID), Free10x50);
  EXPECT_EQ(EntryTime(EntryAt(Relays(*document), 0, 1)), Chron("5:30,00"));
}

struct CancelCase
{
  const char *Name;
  bool Type;     // types a time into the shown record
  bool Navigate; // moves to another record and back
  int Answer;    // 0 no question, 1 yes, 2 no, 3 cancel
  // Expected return of EditRelays: 1 when saved, 2 otherwise.
  int Result;
  // Whether the typed 4:01,00 reached the first entry of the document.
  bool Written;
};

class RelayCancel : public RelayDialog, public ::testing::WithParamInterface<CancelCase>
{
};

TEST_P(RelayCancel, AsksBeforeDroppingChanges)
{
  const CancelCase &c = GetParam();
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  const int result = Edit(*document, [&c](TfrmRelay &form) {
    if (c.Type)
      form.TimeEdit()->SetAsChron(Chron("4:01,00"));
    if (c.Navigate) {
      form.btnNextClick();
      // The leg dialog opened while navigating is answered with mrOk; merely opening it must not
      // count as a change.
      TGvkDialogScript::AnswerForm([](TGvkForm &) { return mrOk; });
      form.btnPersonsClick(); // only looking at the legs
      form.btnPrevClick();
    }
    if (c.Answer == 1)
      TGvkDialogScript::AnswerYes();
    else if (c.Answer == 2)
      TGvkDialogScript::AnswerNo();
    else if (c.Answer == 3)
      TGvkDialogScript::AnswerCancel();
    // Escape takes the cancel path. A question is asked only when something was typed, and the
    // queued Yes, No or Cancel answers it.
    QTest::keyClick(&form, Qt::Key_Escape);
    EXPECT_EQ(form.isVisible(), c.Answer == 3); // Cancel goes back to the dialog
    return form.result();
  });
  EXPECT_EQ(result, c.Result);
  // Zero pending answers means each queued answer was used. A case that expects a question
  // therefore fails if none was asked.
  EXPECT_EQ(TGvkDialogScript::Pending(), 0);
  EXPECT_EQ(EntryTime(EntryAt(Relays(*document), 0, 0)),
            c.Written ? Chron("4:01,00") : Chron("4:12,50"));
}

// OnlyLookedAt: navigating and opening the legs without a change asks nothing. TypedCancelStays:
// Cancel keeps the form open and nothing is written.
INSTANTIATE_TEST_SUITE_P(Answers, RelayCancel,
                         ::testing::Values(CancelCase{"Unchanged", false, false, 0, 2, false},
                                           CancelCase{"TypedYesSaves", true, false, 1, 1, true},
                                           CancelCase{"MovedYesSaves", true, true, 1, 1, true},
                                           CancelCase{"MovedNoDrops", true, true, 2, 2, false},
                                           CancelCase{"OnlyLookedAt", false, true, 0, 2, false},
                                           CancelCase{"TypedCancelStays", true, false, 3, 2, false}),
                         [](const auto &info) { return std::string(info.param.Name); });

TEST_F(RelayDialog, EachFieldShowsItsTipInTheMainWindow)
{
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  std::vector<int> tips;
  // Collects tip numbers sent to the main window. The receiver captures a local vector by
  // reference, which is why it is reset once the dialog is done.
  SetTipReceiver([&tips](int tip) { tips.push_back(tip); });
  const int result = Edit(*document, [&tips](TfrmRelay &form) {
    for (QWidget *field :
         {static_cast<QWidget *>(form.EventEdit()), static_cast<QWidget *>(form.NameEdit()),
          static_cast<QWidget *>(form.TeamEdit())}) {
      field->setFocus();
      // A short wait lets the focus-in event arrive and send the field's tip before the next field
      // takes focus.
      QTest::qWait(10);
    }
    TGvkDialogScript::AnswerForm([](TGvkForm &) { return 1; });
    form.PersonsButton()->click();
    // Returns 2 without closing the form, so no save happens and the result is known.
    return 2;
  });
  SetTipReceiver({});
  EXPECT_EQ(result, 2);
  // Event number, name, another field, the positions dialog, then back in the field.
  const std::vector<int> expected{9, 13, 12, 14};
  ASSERT_GE(tips.size(), expected.size());
  // The window from end-5 to end-1 takes the four tips just before the last one. Tips from opening
  // the dialog come earlier, and the final one (focus back in the field) falls outside the window.
  EXPECT_EQ(std::vector<int>(tips.end() - 5, tips.end() - 1), expected);
}

// ---- A meet edited through the dialogs, saved and read back

TEST_F(RelayDialog, AMeetEditedThroughTheDialogsReadsBackAsTyped)
{
  // First enters two individual times for one person through the entries dialog, so the saved file
  // holds individual and relay entries side by side.
  std::unique_ptr<TAquon> document = Load();
  TGvkDialogScript::AnswerForm([](TGvkForm &form) {
    auto &entries = dynamic_cast<TFEntries &>(form);
    entries.TimeEdit(0)->SetAsChron(Chron("0:58,91"));
    entries.TimeEdit(3)->SetAsChron(Chron("1:15,40"));
    return 1;
  });
  ASSERT_EQ(EditEntries(*document, *document->PersonById(0, Ben), {}), 1);
  const int result = Edit(*document, [](TfrmRelay &form) {
    form.TeamEdit()->SetAsInteger(1);
    form.GenderGroup()->ItemButton(1)->click();
    form.EventEdit()->SetAsInteger(Medley4x50);
    form.TimeEdit()->SetAsChron(Chron("2:18,00"));
    // A name containing & must come back unchanged after the file is written and read.
    form.NameEdit()->SetText(QStringLiteral("Neptun & Friends"));
    TGvkDialogScript::AnswerForm([](TGvkForm &answered) {
      auto &positions = dynamic_cast<TfrmPositions &>(answered);
      for (int leg = 1; leg <= 3; ++leg)
        positions.SetLegSwimmer(leg, QList<int>{Anna, Clara, Dora}.at(leg - 1));
      return 1;
    });
    form.PersonsButton()->click();
    return ClickOk(form);
  });
  ASSERT_EQ(result, 1);

  QTemporaryDir folder;
  const QString file = folder.filePath(QStringLiteral("meet.aqe"));
  // Saves to a real file and loads it into a fresh document. Errors are checked after loading and
  // again after BuildIndex, since either step can report problems.
  SaveAquonFile(*document->Root(), file, TAqnFileFormat::Plain, {});
  TAquon reread;
  reread.LoadFromFile(file);
  ASSERT_TRUE(reread.Errors().isEmpty()) << reread.Errors().join('\n').toStdString();
  reread.BuildIndex();
  ASSERT_TRUE(reread.Errors().isEmpty()) << reread.Errors().join('\n').toStdString();

  std::vector<std::pair<int, TChron>> benEntries;
  for (const TAqnObject *entry : reread.PersonById(0, Ben)->Members(aqtENTRIES))
    benEntries.emplace_back(entry->GetInt(aqtEID), EntryTime(*entry));
  EXPECT_EQ(benEntries, (std::vector<std::pair<int, TChron>>{{Free100Men, Chron("0:58,91")},
                                                             {Breast100, Chron("1:15,40")}}));
  // The reloaded relays are reached through the club's RELAYS child, not through the form.
  const TAqnAbstractObject &relays = *Club(reread).ChildObject(aqtRELAYS);
  EXPECT_EQ(Shapes(relays),
            (std::vector<RelayShape>{{1, "F", 0, 0, {{Medley4x50, Chron("2:18,00")}}}}));
  EXPECT_EQ((*TAqnMembers(relays).begin())->GetText(aqtNAME), QStringLiteral("Neptun & Friends"));
  EXPECT_EQ(Legs(EntryAt(relays, 0, 0)),
            (std::vector<std::pair<int, int>>{{1, Anna}, {2, Clara}, {3, Dora}}));
  // Anna's entries were not touched.
  EXPECT_EQ(reread.PersonById(0, Anna)->ChildObject(aqtENTRIES)->Count(), 2);
}

} // namespace

namespace {

class RelayLayout : public ::testing::TestWithParam<DialogShots::LanguageCase>
{
};

TEST_P(RelayLayout, CaptionsFitAndFieldsDoNotOverlap)
{
  // Kept alive for the whole test so that both dialogs are built with the case's language.
  DialogShots::TTextsIn texts(GetParam().Language);
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  TfrmRelay form(*document, Relays(*document), {});
  form.NameEdit()->SetText(QStringLiteral("Neptun Mixed I"));
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  form.EventEdit()->setFocus();
  form.NameEdit()->setFocus(); // leaving the event number shows its name beside it
  QTest::qWait(20);
  // After focus leaves the event field, the look-up has a display label beside it; that label is
  // part of the layout checked next.
  EXPECT_FALSE(form.EventEdit()->Lookup().DisplayLabel() == nullptr);
  DialogShots::ExpectCaptionsFit(form);
  DialogShots::ExpectNoOverlap(form);
  DialogShots::SaveShot(form, QStringLiteral("relay-") + QLatin1String(GetParam().Name));

  // A copy of the 10 x 50 record with five legs filled, so the leg dialog shows filled and empty
  // rows for the layout check.
  TRelay record = form.Records()[1]; // the 10 x 50
  record.Legs = {Anna, Ben, Clara, Dora, Emil};
  TfrmPositions positions(*document, *document->EventById(0, Free10x50),
                          Club(*document).ChildObject(aqtPERSONS), record, {});
  positions.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&positions));
  QTest::qWait(20);
  DialogShots::ExpectCaptionsFit(positions);
  DialogShots::ExpectNoOverlap(positions);
  DialogShots::SaveShot(positions, QStringLiteral("positions-") + QLatin1String(GetParam().Name));
}

INSTANTIATE_TEST_SUITE_P(Languages, RelayLayout, ::testing::ValuesIn(DialogShots::Languages),
                         [](const auto &info) { return std::string(info.param.Name); });

} // namespace

// A relay time typed with a point or a comma is stored as written.
// The event number's look-up refreshes its list when it opens; a list that comes out empty
// must not take away the very arrow being clicked. Every gender, then the arrow, in every
// order, with the mouse as a person uses it.
TEST_F(RelayDialog, GendersAndTheEventArrowClickedInAnyOrder)
{
  // Starts sorted so that next_permutation visits all 3! = 6 orders before it returns false; the
  // count is checked at the end.
  std::array<int, 3> genders = {0, 1, 2};
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  int orders = 0;
  const int result = Edit(*document, [&](TfrmRelay &form) {
    do {
      ++orders;
      for (const int gender : genders) {
        EXPECT_TRUE(XKeys::ClickAsAPerson(*form.GenderGroup()->ItemButton(gender)));
        // The arrow is clicked only when the look-up currently has one.
        if (QToolButton *arrow = form.EventEdit()->Lookup().Button()) {
          EXPECT_TRUE(XKeys::ClickAsAPerson(*arrow));
          // Processes the click so that a list which opens is visible before it is checked.
          QApplication::processEvents();
          // The list opened: Escape closes it and the event stays.
          if (TGvkLookupListbox *popup = form.EventEdit()->Lookup().Popup(); popup && popup->isVisible())
            QTest::keyClick(popup->List(), Qt::Key_Escape);
        }
      }
    } while (std::next_permutation(genders.begin(), genders.end()));
    // The gender changed, so cancelling asks whether to save; the answer No leaves the document
    // untouched and gives mrCancel.
    TGvkDialogScript::AnswerNo(); // the gender changed: not saved
    QTest::mouseClick(form.CancelButton(), Qt::LeftButton);
    return form.result();
  });
  EXPECT_EQ(orders, 6);
  EXPECT_EQ(result, mrCancel);
}

TEST_F(RelayDialog, RelayTimesTypedWithSeparatorsAreStoredAsWritten)
{
  const struct
  {
    const char *Typed;
    const char *Stored;
  } cases[] = {{"4:35.2", "4:35,20"}, {"4:35,27", "4:35,27"}, {"4.35.2", "4:35,20"},
               {"435,2", "4:35,20"},  {"43520", "43:52,00"}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed);
    std::unique_ptr<TAquon> document = Load();
    const int result = Edit(*document, [&c](TfrmRelay &form) {
      form.TeamEdit()->SetAsInteger(1);
      form.GenderGroup()->ItemButton(2)->click();
      form.EventEdit()->SetAsInteger(Relay4x100);
      form.TimeEdit()->setFocus();
      // Selecting all first makes the typed text replace the previous time instead of being added
      // to it.
      form.TimeEdit()->selectAll();
      EXPECT_TRUE(XKeys::TypeAsAPerson(*form.TimeEdit(), QString::fromLatin1(c.Typed)));
      form.EventEdit()->setFocus(); // leaving the time reads it
      return ClickOk(form);
    });
    EXPECT_EQ(result, 1);
    EXPECT_EQ(Shapes(Relays(*document)),
              (std::vector<RelayShape>{{1, "X", 0, 0, {{Relay4x100, Chron(c.Stored)}}}}));
  }
}

// A relay time slower than the team's qualifying time shows in the warning colour and with
// the warning sign beside it (not by colour alone), as in the entries dialog; a faster one
// and a team whose event has no qualifying time do not.
TEST_F(RelayDialog, ASlowerRelayTimeShowsTheWarningColourAndSign)
{
  std::unique_ptr<TAquon> document = Load({}, ClubRelays);
  TfrmRelay form(*document, Relays(*document), {});
  form.show();
  const QLabel *sign = form.findChild<QLabel *>(QStringLiteral("lblWarning"));
  ASSERT_NE(sign, nullptr);
  ASSERT_EQ(form.EventEdit()->AsInteger(), Relay4x100);
  EXPECT_FALSE(form.TimeEdit()->Warning()); // 4:12,50 against 4:30,00 (50 m pool)
  const struct
  {
    const char *Typed;
    bool Warned;
  } cases[] = {{"4:40.00", true}, {"4:29.99", false}, {"4:30.1", true}, {"4:30.0", false}};
  for (const auto &c : cases) {
    SCOPED_TRACE(c.Typed);
    form.TimeEdit()->setFocus();
    form.TimeEdit()->selectAll();
    QTest::keyClicks(form.TimeEdit(), QString::fromLatin1(c.Typed));
    EXPECT_EQ(form.TimeEdit()->Warning(), c.Warned);
    // When warned, the tooltip names the qualifying time. The sign beside the field carries the
    // same text as its accessible name, so the warning does not rest on colour alone.
    EXPECT_EQ(form.TimeEdit()->toolTip().contains(ChronToText(Chron("4:30,00"), true).trimmed()),
              c.Warned);
    EXPECT_EQ(sign->isVisible(), c.Warned);
    EXPECT_EQ(sign->accessibleName(), form.TimeEdit()->toolTip());
  }
  form.EventEdit()->SetAsInteger(Free10x50); // no qualifying time
  // Sets the field's text as well as its value, and the short wait lets the event change take
  // effect before the slow time is typed.
  form.EventEdit()->SetText(QString::number(Free10x50));
  QTest::qWait(1);
  form.TimeEdit()->SetAsChron(Chron("9:59,00"));
  EXPECT_FALSE(form.TimeEdit()->Warning());
  EXPECT_FALSE(sign->isVisible());
}

// Legs are chosen by name: the choices name the swimmers with their birth, never by number,
// and typing a name's first letters picks it. A swimmer chosen on a second leg of the team is
// refused there with a message naming the leg.
TEST_F(RelayDialog, LegsAreChosenByNameAndASwimmerIsRefusedOnASecondLeg)
{
  std::unique_ptr<TAquon> document = Load();
  const TAqnObject *event = document->EventById(0, Medley4x50);
  ASSERT_NE(event, nullptr);
  TRelay record;
  record.Gender = TGender::Female;
  record.EventId = Medley4x50;
  // Built directly for a female 4 x 50 medley record, without the relay dialog.
  TfrmPositions form(*document, *event, Club(*document).ChildObject(aqtPERSONS), record, {});
  form.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
  QComboBox *first = form.LegBox(1);
  // Item 0 is the empty choice that leaves a leg unassigned.
  EXPECT_TRUE(first->itemText(0).isEmpty());
  for (int item = 1; item < first->count(); ++item) {
    const TAqnObject *person = document->PersonById(0, first->itemData(item).toInt());
    ASSERT_NE(person, nullptr);
    EXPECT_EQ(first->itemText(item), PersonText(*person, true, {}));
    EXPECT_FALSE(first->itemText(item).startsWith(QString::number(person->Id)));
  }
  const QString dora = PersonText(*document->PersonById(0, Dora), true, {});
  TGvkDialogScript::Clear();
  first->setFocus();
  // Waits for focus, since typed letters go only to a focused combo box.
  ASSERT_TRUE(QTest::qWaitFor([first] { return first->hasFocus(); }));
  // The first two letters of the display text are enough to select that person on leg 1.
  QTest::keyClicks(first, dora.left(2));
  EXPECT_EQ(form.LegSwimmer(1), Dora);
  QTest::keyClick(first, Qt::Key_Tab);
  ASSERT_TRUE(form.LegBox(2)->hasFocus());
  QTest::keyClicks(form.LegBox(2), dora.left(2));
  EXPECT_EQ(form.LegSwimmer(2), Dora);
  QTest::keyClick(form.LegBox(2), Qt::Key_Tab);
  // Leaving leg 2 by Tab checks it; the wait lets the refusal message be shown before it is read.
  QTest::qWait(20);
  const QStringList shown = TGvkDialogScript::Shown();
  ASSERT_EQ(shown.size(), 1);
  EXPECT_TRUE(shown.first().contains(dora));
  // The message names the leg that already holds the swimmer, leg 1, and leg 2 is reset to no
  // swimmer.
  EXPECT_TRUE(shown.first().contains(QLatin1String("1")));
  EXPECT_EQ(form.LegSwimmer(2), 0);
  TRelay read;
  // ReadLegs copies the dialog's legs into a record: leg 1 keeps the swimmer, leg 2 holds 0.
  form.ReadLegs(read);
  EXPECT_EQ(read.Legs[0], Dora);
  EXPECT_EQ(read.Legs[1], 0);
  // Chosen again on leg 3 and closed at once: the close refuses it as well.
  form.SetLegSwimmer(3, Dora);
  TGvkDialogScript::Clear();
  form.CloseButton()->click();
  EXPECT_EQ(TGvkDialogScript::Shown().size(), 1);
  EXPECT_EQ(form.LegSwimmer(3), 0);
  // And when the window is closed by its own button (reject): one refusal, the later leg.
  form.SetLegSwimmer(4, Dora);
  TGvkDialogScript::Clear();
  // reject refuses the duplicate on leg 4 with one message, while leg 1 keeps its swimmer.
  form.reject();
  EXPECT_EQ(TGvkDialogScript::Shown().size(), 1);
  EXPECT_EQ(form.LegSwimmer(4), 0);
  EXPECT_EQ(form.LegSwimmer(1), Dora);
}
