#pragma once
// TfrmRelay, the dialog in which a club enters its relays. It flattens the club's RELAYS into
// one record per (relay team, event) pair, lets the user browse, add, delete and change the
// records, and on OK rebuilds RELAYS from them.
#include "app/dialogs/position.h"
#include "foundation/widgets/gvkElidedLabel.h"
#include "foundation/widgets/gvkForm.h"

#include <vector>

class QLabel;
class QPushButton;
class QToolButton;
class TAquon;
class TAqnCollection;
class TAqnObject;
class TGvkEdit;
class TGvkRadioGroup;

// The records of a club's RELAYS: one per relay ENTRY, in collection order. A leg keeps its
// person only while that person exists in the document.
std::vector<TRelay> LoadRelayRecords(const TAquon &document, const TAqnAbstractObject &relays);
// Rebuilds RELAYS from the records: records of the same team, name, gender and age class share
// one RELAY; records without a valid event are dropped. Results and relay-level positions of
// the old relays go over to the rebuilt relay of the same team; an old relay with results
// that has none is kept without its entries.
void WriteRelayRecords(const TAquon &document, TAqnAbstractObject &relays,
                       const std::vector<TRelay> &records);
// A record holds something typed (event number, time or a leg) but names no relay event
// that can be entered, so it could not be written.
bool IsUnwritableRecord(const TRelay &record);

class TfrmRelay : public TGvkForm
{
  Q_OBJECT

public:
  // Shows the record firstRecord first (the first record when there is no such record).
  TfrmRelay(TAquon &document, TAqnCollection &relays, const TNameDisplay &display,
            int firstRecord = 0, QWidget *parent = nullptr);
  ~TfrmRelay() override;

  const std::vector<TRelay> &Records() const { return FRecords; }
  int CurrentIndex() const { return FCurrent; }
  bool Modified() const { return FModified; }

  // Handlers of the form.
  void ShowRecord(int index);
  void StoreEditedRecord();
  void RefreshEventList();
  void btnPrevClick();
  void btnNextClick();
  void btnNewClick();
  void btnDeleteClick();
  void btnPersonsClick();
  void btnOkClick();
  void btnCancelClick();
  void edtNrDelayChange();
  // The entry time in the warning colour while it is slower than the team's qualifying time.
  void UpdateTimeWarning();
  // PM of the relays' competition; "m" when it has none.
  QString PoolMeasure() const;
  // Writes the records into the collection (after the dialog was accepted).
  void WriteBack();

  TGvkElidedLabel *ClubNameLabel() const { return lblClubName; }
  QLabel *CountLabel() const { return lblCount; }
  QLabel *LimitsLabel() const { return lblLimits; }
  QLabel *LimitTextLabel() const { return lblLimitText; }
  TGvkEdit *TeamEdit() const { return edtRelayNr; }
  TGvkEdit *FirstYearEdit() const { return edtMin; }
  TGvkEdit *LastYearEdit() const { return edtMax; }
  TGvkRadioGroup *GenderGroup() const { return rgrGeschlecht; }
  TGvkEdit *EventEdit() const { return edtNr; }
  TGvkEdit *TimeEdit() const { return edtRizeit; }
  TGvkEdit *NameEdit() const { return edtName; }
  QToolButton *PrevButton() const { return btnPrev; }
  QToolButton *NextButton() const { return btnNext; }
  QToolButton *NewButton() const { return btnNew; }
  QToolButton *DeleteButton() const { return btnDelete; }
  QPushButton *PersonsButton() const { return btnPersons; }
  QPushButton *OkButton() const { return btnOk; }
  QPushButton *CancelButton() const { return btnCancel; }

  void reject() override;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void BuildControls();
  void PutRecord(const TRelay &record);
  TRelay ReadControls() const;
  void EventListChanged() { FEventListCurrent = false; }
  void FieldEntered();
  bool HandleKey(const QKeyEvent &key);
  const TAqnAbstractObject *Persons() const;

  TAquon &FDocument;
  int FCompetition;        // the number of the competition that holds the relays
  TAqnCollection &FRelays; // the club's, not owned
  const TNameDisplay FNameDisplay;
  std::vector<TRelay> FRecords;
  bool FModified = false;
  bool FEventListCurrent = false;
  int FEdited = -1;
  int FCurrent = -1;

  // Children of the form.
  QLabel *lblClub = nullptr;
  TGvkElidedLabel *lblClubName = nullptr;
  QToolButton *btnPrev = nullptr;
  QToolButton *btnNext = nullptr;
  QToolButton *btnNew = nullptr;
  QToolButton *btnDelete = nullptr;
  QLabel *lblCount = nullptr;
  QLabel *lblRelayNr = nullptr;
  TGvkEdit *edtRelayNr = nullptr;
  QLabel *lblMin = nullptr;
  TGvkEdit *edtMin = nullptr;
  QLabel *lblMax = nullptr;
  TGvkEdit *edtMax = nullptr;
  QLabel *lblOpen = nullptr;
  TGvkRadioGroup *rgrGeschlecht = nullptr;
  QLabel *lblNr = nullptr;
  TGvkEdit *edtNr = nullptr;
  QLabel *lblRizeit = nullptr;
  TGvkEdit *edtRizeit = nullptr;
  QLabel *lblWarning = nullptr; // beside the entry time while it is warned
  QLabel *lblName = nullptr;
  TGvkEdit *edtName = nullptr;
  QLabel *lblNameNote = nullptr;
  QPushButton *btnPersons = nullptr;
  QLabel *lblLimitText = nullptr;
  QLabel *lblLimits = nullptr;
  QPushButton *btnOk = nullptr;
  QPushButton *btnCancel = nullptr;
};

// Shows TfrmRelay for a club's RELAYS (the collection must be a child of the club), at the
// record of firstRecord when there is one; 1 when the records were written back, else 2
// (EditRelays of the editor's dialogs).
int ExecRelayDialog(TAquon &document, TAqnCollection &relays, const TNameDisplay &display,
                    int firstRecord = 0);
