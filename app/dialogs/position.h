#pragma once
// TfrmPositions assigns the club's swimmers to the legs of one relay entry: one row per
// swimmer of the event, each a choice of the persons whose gender the team allows, by name.
#include "format/meetTexts.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkForm.h"

#include <QList>
#include <QString>
#include <array>
#include <utility>

class QComboBox;
class QLabel;
class QPushButton;
class TAquon;
class TAqnAbstractObject;

// One relay entry of a club while the relay dialog is open: the team, the event it is entered
// in and the person on each leg.
struct TRelay
{
  static constexpr int MaxLegs = 10;

  int TeamNumber = 0;
  int FirstYear = 0; // earliest year of birth of the age class; 0 = open
  int LastYear = 0;  // latest year of birth; 0 = open
  int EventId = 0;   // 0 = no valid event
  TChron EntryTime = 0;
  int EventNumber = 0; // as typed
  TGender Gender = TGender::Male;
  QString Name;                    // only when it differs from the club's name
  std::array<int, MaxLegs> Legs{}; // person ids of legs 1 to 10; 0 = not assigned

  bool operator==(const TRelay &other) const = default;
};

class TfrmPositions : public TGvkForm
{
  Q_OBJECT

public:
  // persons: the club's PERSONS collection (may be null); legs: 1 to 10.
  TfrmPositions(const TAquon &document, const TAqnAbstractObject &event,
                const TAqnAbstractObject *persons, const TRelay &record,
                const TNameDisplay &display, QWidget *parent = nullptr);
  ~TfrmPositions() override;

  int LegCount() const { return int(FLegBoxes.size()); }
  // A leg's choice of swimmers: the first item is none, each other holds a person id as its
  // data and shows the name with the birth; typing a name's first letters picks it.
  QComboBox *LegBox(int leg) const { return FLegBoxes.at(leg - 1); }
  QLabel *LegLabel(int leg) const { return FLegLabels.at(leg - 1); }
  QLabel *EventLabel() const { return lblEvent; }
  QLabel *RelayLabel() const { return lblRelay; }
  QPushButton *CloseButton() const { return btnClose; }
  // The person id chosen for a leg, 0 for none.
  int LegSwimmer(int leg) const;
  // Chooses the person for the leg; an id that is not a choice leaves the leg empty.
  void SetLegSwimmer(int leg, int personId);
  // The person ids of the legs, 0 for none, into the record's legs.
  void ReadLegs(TRelay &record) const;

  void done(int result) override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void AddLeg(int leg, const QList<std::pair<int, QString>> &swimmers);
  // A swimmer swims one leg of a team: a second leg is refused with a message and emptied.
  bool RefuseSecondLeg(int leg);

  bool FRefusing = false;       // a refusal's message is showing
  QList<QComboBox *> FLegBoxes; // children of the form, like every control below
  QList<QLabel *> FLegLabels;
  QLabel *lblEvent = nullptr;
  QLabel *lblRelay = nullptr;
  QPushButton *btnClose = nullptr;
};

// Shows TfrmPositions for the record's event and writes the legs back, however the dialog was
// closed; nothing happens when the event is unknown or not a relay.
void EditPositions(const TAquon &document, int competition, const TAqnAbstractObject *persons,
                   TRelay &record, const TNameDisplay &display);
