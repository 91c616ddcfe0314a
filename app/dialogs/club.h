#pragma once
// TFClub edits a club and its contact address in place; EditClub shows it for one club.
#include "app/dialogs/editForm.h"

class QGroupBox;
class QLabel;
class QPushButton;
class TAqnObject;
class TGvkEdit;

class TFClub : public TEditForm
{
  Q_OBJECT

public:
  // The club must have a CONTACT (EditClub adds one where it is missing).
  explicit TFClub(TAqnObject &club, QWidget *parent = nullptr);
  ~TFClub() override;

  void LoadFields();
  void edtClubNameChange();
  // Refills the region and state look-ups for the nation typed.
  void RefillRegionLists();
  // A nation of the list, an empty one, or any while the cancel button takes the focus.
  void ENationValidate(bool refFound, bool &canExit);
  void btnOkClick() override;

  TGvkEdit *ClubNameEdit() const { return edtClubName; }
  TGvkEdit *CodeEdit() const { return edtCode; }
  TGvkEdit *NationEdit() const { return ENation; }
  TGvkEdit *RegionEdit() const { return ERegion; }
  TGvkEdit *ContactNameEdit() const { return edtName; }
  TGvkEdit *FirstNameEdit() const { return edtFName; }
  TGvkEdit *StreetEdit() const { return edtStreet; }
  TGvkEdit *ZipEdit() const { return edtZIP; }
  TGvkEdit *PlaceEdit() const { return edtPlace; }
  TGvkEdit *StateEdit() const { return EState; }
  TGvkEdit *PhoneEdit() const { return edtPhone; }
  TGvkEdit *FaxEdit() const { return edtFax; }
  TGvkEdit *EmailEdit() const { return edtEmail; }
  TGvkEdit *InternetEdit() const { return edtInternet; }

protected:
  void showEvent(QShowEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TGvkEdit *NewEdit(const QString &name, bool capitals, QWidget *parent = nullptr);
  void WriteFields();
  bool NationAccepted();

  TAqnObject &FClub;
  TAqnObject &FContact;

  // Children of the form.
  TGvkEdit *edtClubName = nullptr;
  TGvkEdit *edtCode = nullptr;
  TGvkEdit *ENation = nullptr;
  TGvkEdit *ERegion = nullptr;
  QGroupBox *grpContact = nullptr;
  TGvkEdit *edtName = nullptr;
  TGvkEdit *edtFName = nullptr;
  TGvkEdit *edtStreet = nullptr;
  TGvkEdit *edtZIP = nullptr;
  TGvkEdit *edtPlace = nullptr;
  TGvkEdit *EState = nullptr;
  TGvkEdit *edtPhone = nullptr;
  TGvkEdit *edtFax = nullptr;
  TGvkEdit *edtEmail = nullptr;
  TGvkEdit *edtInternet = nullptr;
};

// Shows the club dialog modally: 1 when accepted, 2 when cancelled. A club without a
// CONTACT gets an empty one first, which stays even when the dialog is cancelled.
int EditClubDialog(TAqnObject &club);
