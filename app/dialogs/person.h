#pragma once
// TFPerson edits an athlete in place; EditPersonDialog shows it for one person of a club and
// can open the entries dialog for that person.
#include "app/dialogs/editForm.h"
#include "format/meetTexts.h"

#include <QDate>
#include <vector>

class QLabel;
class QPushButton;
class TAquon;
class TAqnObject;
class TGvkEdit;
class TGvkRadioGroup;

class TFPerson : public TEditForm
{
  Q_OBJECT

public:
  // Without a document the entries button stays hidden.
  TFPerson(TAquon *document, TAqnObject &person, TAqnObject &club, bool showEntries,
           const TNameDisplay &display, QWidget *parent = nullptr);
  ~TFPerson() override;

  void LoadFields();
  void edtNameChange();
  void EBirthdateChange();
  // The checks of OK and the entries button; the first failure warns and takes the focus.
  bool CheckFields();
  // Writes the fields into the person when something was changed.
  void Store();
  void btnOkClick() override;
  void btnEntriesClick();

  // The person was written at least once, or its entries were saved from here.
  bool Accepted() const { return FStored || FEntriesSaved; }

  TGvkEdit *NameEdit() const { return edtName; }
  TGvkEdit *FirstNameEdit() const { return edtFName; }
  TGvkEdit *BirthdateEdit() const { return EBirthdate; }
  QLabel *BirthdateLabel() const { return LBirthdate; }
  TGvkEdit *LicenseEdit() const { return edtLicense; }
  TGvkRadioGroup *GenderGroup() const { return rgrGeschlecht; }
  TGvkEdit *NationEdit() const { return ENation; }
  QLabel *ClubNameLabel() const { return lblClubName; }
  QPushButton *EntriesButton() const { return btnEntries; }

private:
  TGvkEdit *NewEdit(const QString &name);
  // The birth date in words, or E26 while the field holds no date.
  void ShowBirthdate();
  QString ClubNation() const;

  TAquon *FDocument;
  // False when the club has a person of the typed names and year and the user does not want
  // a second one.
  bool DuplicateAccepted(int year);
  // False when a changed gender would hide entries and the user goes back to it; the entries
  // to take out when the user wants them gone.
  bool GenderChangeAccepted();
  std::vector<TAqnObject *> FHiddenEntries;

  TAqnObject &FPerson;
  TAqnObject &FClub;
  bool FShowEntries;
  const TNameDisplay FNameDisplay;
  bool FStored = false;
  bool FEntriesSaved = false;
  // 1 January of the stored YOB when the person had no birth date: kept as YOB alone
  // unless the user changes it.
  QDate FSubstitutedDate;

  // Children of the form.
  TGvkEdit *edtName = nullptr;
  TGvkEdit *edtFName = nullptr;
  TGvkEdit *EBirthdate = nullptr;
  QLabel *LBirthdate = nullptr;
  QLabel *lblLicense = nullptr;
  TGvkEdit *edtLicense = nullptr;
  TGvkRadioGroup *rgrGeschlecht = nullptr;
  TGvkEdit *ENation = nullptr;
  QLabel *lblClubName = nullptr;
  QPushButton *btnEntries = nullptr;
};

// Shows the person dialog modally. Returns 1 when the person's data was written (by OK or
// by the entries button) or its entries were saved, otherwise the dialog's result. Without
// the document the person belongs to there is no entries button.
int EditPersonDialog(TAquon *document, TAqnObject &person, TAqnObject &club, bool showEntries,
                     const TNameDisplay &display);
