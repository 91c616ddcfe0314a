// The changes of the meet as the session makes them, without a window: each is one step,
// undoing all of them gives back the file byte for byte, and the persons' ids and relay
// places follow the change in the competition the club belongs to.
#include "meet/meetSession.h"

#include "format/aquon.h"
#include "format/meetTexts.h"
#include "meet/undoStack.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <stdexcept>

namespace {

// Fixtures are found in the app folder under the directory that QUILLET_TEST_DATA names.
QString Fixture(const char *name)
{
  return QStringLiteral(QUILLET_TEST_DATA "/app/") + QString::fromLatin1(name);
}

QByteArray Bytes(const QString &path)
{
  QFile file(path);
  // An unreadable file gives an empty array, which the tests check against.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TAqnObject &FirstClub(TAquon &document, int competition = 0)
{
  TAqnObject *at = TAqnMembers(document.Root()->ChildCollection(aqtCOMPETITIONS)).At(competition);
  // Takes the first club without checking, so the fixture must have a club in that competition.
  return **at->Members(aqtCLUBS).begin();
}

// Callers dereference the result, so the fixture must contain a person with that surname.
TAqnObject *PersonNamed(TAqnObject &club, const char *surname)
{
  for (TAqnObject *person : club.Members(aqtPERSONS))
    if (person->GetText(aqtNAME) == QLatin1String(surname))
      return person;
  return nullptr;
}

// Collects the PID of every relay position in order, which shows which persons the relays still
// refer to.
QStringList RelayPlaces(const TAqnObject &club)
{
  QStringList places;
  for (const TAqnObject *relay : club.Members(aqtRELAYS))
    for (const TAqnObject *entry : relay->Members(aqtENTRIES))
      for (const TAqnObject *position : entry->Members(aqtPOSITIONS))
        places << position->GetText(aqtPID);
  return places;
}

class Session : public ::testing::Test
{
protected:
  void SetUp() override { ASSERT_TRUE(Scratch.isValid()); }
  TMeetSession &Open(const char *fixture)
  {
    Meet.Open(Fixture(fixture));
    // EXPECT rather than ASSERT, because gtest allows ASSERT only in functions that return void.
    EXPECT_TRUE(Meet.Document().Errors().isEmpty());
    return Meet;
  }
  // Saves through the session and reads the file back, so the tests compare byte for byte.
  QByteArray Saved(const char *name)
  {
    const QString path = Scratch.filePath(QString::fromLatin1(name));
    Meet.Save(path);
    return Bytes(path);
  }

  QTemporaryDir Scratch;
  TMeetSession Meet;
};

struct TChange
{
  const char *Name;
  std::function<void(TMeetSession &, TAqnObject &club)> Run;
};

TEST_F(Session, EveryChangeIsOneStepAndUndoingAllGivesTheFileBack)
{
  Open("totals.aqe");
  const QByteArray before = Saved("before.aqe");
  ASSERT_FALSE(before.isEmpty());
  // Builds a callback for new elements that names the element and accepts it.
  const auto rename = [](const char *name) {
    return [name](TAqnObject &element) {
      element.SetText(aqtNAME, QString::fromLatin1(name));
      return true;
    };
  };
  // The changes run in order on the same club; deleting the club comes last, because the steps
  // before it still work on that club.
  const TChange changes[] = {
      {"edit club",
       [](TMeetSession &s, TAqnObject &club) {
         s.EditClub(club, [&club] {
           club.SetText(aqtNAME, QStringLiteral("SC Alpha Basel"));
           return true;
         });
       }},
      {"new person", [&](TMeetSession &s,
                         TAqnObject &club) { s.NewPerson(club, TStep::NewPerson, rename("Neu")); }},
      {"edit entries",
       [](TMeetSession &s, TAqnObject &club) {
         TAqnObject &person = *PersonNamed(club, "Zeller");
         s.EditEntries(club, person, [&person] {
           person.ChildCollection(aqtENTRIES).Clear();
           return true;
         });
       }},
      {"delete person",
       [](TMeetSession &s, TAqnObject &club) { s.DeletePerson(club, *PersonNamed(club, "Adam")); }},
      {"edit relays",
       [](TMeetSession &s, TAqnObject &club) {
         s.EditRelays(club, [](TAqnCollection &relays) {
           relays.Clear(); // the empty collection goes as well
           return true;
         });
       }},
      {"new club",
       [&](TMeetSession &s, TAqnObject &club) { s.NewClub(*club.Parent(), rename("SC Gamma")); }},
      {"delete club", [](TMeetSession &s, TAqnObject &club) { s.DeleteClub(club); }},
  };
  TAqnObject &club = FirstClub(Meet.Document());
  int steps = 0;
  for (const TChange &change : changes) {
    SCOPED_TRACE(change.Name);
    change.Run(Meet, club);
    // Each change must add exactly one undo step.
    EXPECT_EQ(Meet.UndoStack().Count(), ++steps);
    EXPECT_TRUE(Meet.IsModified());
  }
  const QByteArray after = Saved("after.aqe");
  EXPECT_NE(after, before);
  while (Meet.UndoStack().CanUndo())
    Meet.UndoStack().Undo();
  // Undoing every step must give back the bytes saved right after opening.
  EXPECT_EQ(Saved("undone.aqe"), before);
  while (Meet.UndoStack().CanRedo())
    Meet.UndoStack().Redo();
  // Redoing every step must reproduce the state saved after the changes.
  EXPECT_EQ(Saved("redone.aqe"), after);
}

TEST_F(Session, ARefusedChangeRecordsNothingAndLeavesNothing)
{
  Open("totals.aqe");
  const QByteArray before = Saved("before.aqe");
  TAqnObject &club = FirstClub(Meet.Document());
  const auto refuse = [](TAqnObject &) { return false; };
  // A refused callback makes NewPerson and NewClub return nullptr.
  EXPECT_EQ(Meet.NewPerson(club, TStep::NewPerson, refuse), nullptr);
  EXPECT_EQ(Meet.NewClub(*club.Parent(), refuse), nullptr);
  EXPECT_FALSE(Meet.EditClub(club, [] { return false; }));
  EXPECT_FALSE(Meet.EditEntries(club, *PersonNamed(club, "Adam"), [] { return false; }));
  EXPECT_FALSE(Meet.EditRelays(club, [](TAqnCollection &) { return false; }));
  // A dialog that fails takes its new element with it.
  const auto fail = [](TAqnObject &) -> bool { throw std::runtime_error("the dialog failed"); };
  EXPECT_THROW(Meet.NewPerson(club, TStep::NewPerson, fail), std::runtime_error);
  EXPECT_THROW(Meet.NewClub(*club.Parent(), fail), std::runtime_error);
  // Neither refusals nor throwing callbacks push a step or mark the meet as modified.
  EXPECT_EQ(Meet.UndoStack().Count(), 0);
  EXPECT_FALSE(Meet.IsModified());
  EXPECT_EQ(Saved("after.aqe"), before);
}

TEST_F(Session, ADeletedSwimmerLeavesTheIndexAndTheRelaysAndComesBack)
{
  Open("totals.aqe");
  TAquon &document = Meet.Document();
  TAqnObject &club = FirstClub(document);
  // Zeller holds id 4 in competition 0 and the relay place "4".
  ASSERT_EQ(RelayPlaces(club), QStringList({"4", "9"}));
  Meet.DeletePerson(club, *PersonNamed(club, "Zeller"));
  // Deleting the person removes it from the id index and from its relay place.
  EXPECT_EQ(document.PersonById(0, 4), nullptr);
  EXPECT_EQ(RelayPlaces(club), QStringList({"9"}));
  Meet.UndoStack().Undo();
  const TAqnObject *back = document.PersonById(0, 4);
  ASSERT_NE(back, nullptr);
  // Undo brings back the same person, findable by its old id and in its relay place.
  EXPECT_EQ(back, PersonNamed(club, "Zeller"));
  EXPECT_EQ(RelayPlaces(club), QStringList({"4", "9"}));
}

// A change in the second competition of a file gives ids and index entries there, whatever
// a window may show.
TEST_F(Session, ANewSwimmerGetsTheIdOfTheClubsCompetition)
{
  Open("twomeets.aqe");
  TAquon &document = Meet.Document();
  TAqnObject &club = FirstClub(document, 1);
  // The new id is one past the largest id in competition 1.
  const int next = document.MaxPersonId(1) + 1;
  TAqnObject *person = Meet.NewPerson(club, TStep::NewPerson, [](TAqnObject &made) {
    made.SetText(aqtNAME, QStringLiteral("Neu"));
    return true;
  });
  ASSERT_NE(person, nullptr);
  EXPECT_EQ(person->Id, next);
  EXPECT_EQ(document.PersonById(1, next), person);
  // Competition 0 gets no index entry for the new id.
  EXPECT_EQ(document.PersonById(0, next), nullptr);
  Meet.UndoStack().Undo();
  EXPECT_EQ(document.PersonById(1, next), nullptr);
  // An id is never handed out twice while the meet is open.
  Meet.UndoStack().Redo();
  TAqnObject *second = Meet.NewPerson(club, TStep::NewPerson, [](TAqnObject &) { return true; });
  ASSERT_NE(second, nullptr);
  // The undone id next is not reused: the new person gets next + 1.
  EXPECT_EQ(second->Id, next + 1);
}

TEST_F(Session, ViewsHearWhatChanges)
{
  Open("totals.aqe");
  TAqnObject &club = FirstClub(Meet.Document());
  QStringList heard;
  const auto code = [](const TAqnObject *club) {
    return club ? club->GetText(aqtCODE) : QStringLiteral("-");
  };
  // The lambdas are connected through listener, so they are disconnected when it goes.
  QObject listener; // the connections end with the test
  QObject::connect(&Meet, &TMeetSession::ClubAboutToChange, &listener,
                   [&](const TAqnObject *changed) { heard << "about to change " + code(changed); });
  QObject::connect(&Meet, &TMeetSession::ClubChanged, &listener,
                   [&](const TAqnObject *changed) { heard << "changed " + code(changed); });
  QObject::connect(&Meet, &TMeetSession::ClubListChanged, &listener,
                   [&](int competition) { heard << QStringLiteral("list %1").arg(competition); });
  QObject::connect(&Meet, &TMeetSession::Restored, &listener,
                   [&](int, const TAqnObject *shown) { heard << "restored " + code(shown); });
  Meet.DeletePerson(club, *PersonNamed(club, "Adam"));
  Meet.DeleteClub(club);
  // Undo and redo say what they change as the changes do.
  Meet.UndoStack().Undo();
  Meet.UndoStack().Undo();
  Meet.UndoStack().Redo();
  Meet.Close();
  // Deleting a club announces the club list of competition 0 and a restore with no club shown
  // ("-"); closing announces a change with no club.
  EXPECT_EQ(heard, QStringList({"about to change ALP", "changed ALP",          // delete person
                                "about to change ALP", "list 0", "restored -", // delete club
                                "list 0", "restored ALP",                      // undo
                                "about to change ALP", "changed ALP", "restored ALP", // undo
                                "about to change ALP", "changed ALP", "restored ALP", // redo
                                "about to change -"}));                               // close
}

} // namespace
