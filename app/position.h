#pragma once
// TfrmPositions assigns the club's swimmers to the legs of one relay entry: one row per
// swimmer of the event, each with a look-up of the persons whose gender the team allows.
#include "format/swimVocabulary.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkForm.h"

#include <QList>
#include <QString>
#include <array>

class QLabel;
class QPushButton;
class TAquon;
class TAqnAbstractObject;
class TGvkEdit;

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
                const TAqnAbstractObject *persons, const TRelay &record, QWidget *parent = nullptr);
  ~TfrmPositions() override;

  int LegCount() const { return int(FLegEdits.size()); }
  TGvkEdit *LegEdit(int leg) const { return FLegEdits.at(leg - 1); }
  QLabel *LegLabel(int leg) const { return FLegLabels.at(leg - 1); }
  QLabel *EventLabel() const { return lblEvent; }
  QLabel *RelayLabel() const { return lblRelay; }
  QPushButton *CloseButton() const { return btnClose; }
  // The person ids of the edits, 0 for an empty edit, into the record's legs.
  void ReadLegs(TRelay &record) const;

private:
  void AddLeg(int leg, const QStringList &swimmers);

  QList<TGvkEdit *> FLegEdits; // children of the form, like every control below
  QList<QLabel *> FLegLabels;
  QLabel *lblEvent = nullptr;
  QLabel *lblRelay = nullptr;
  QPushButton *btnClose = nullptr;
};

// Shows TfrmPositions for the record's event and writes the legs back, however the dialog was
// closed; nothing happens when the event is unknown or not a relay.
void EditPositions(const TAquon &document, const TAqnAbstractObject *persons, TRelay &record);
