/*
 * Builds, fills and runs the club dialog. The constructor lays out the club's fields and the
 * contact group, hooks nation checking and the region and state list refills onto the look-up
 * edits, and loads the texts from the club and its CONTACT child. Every edit's text change marks
 * the form modified, and LoadFields clears that mark once loading is done. OK checks the club
 * name, the contact name and the nation, in that order, before WriteFields copies every text back
 * and the form closes with mrOk. The region and state lists follow the nation typed: they are
 * refilled on show, before each of their look-ups, and whenever either field gains the focus.
 */
#include "app/dialogs/club.h"

#include "app/dialogs/nationRegions.h"
#include "app/shared/editorTips.h"
#include "format/aqnElements.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"

#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int ClubTip = 7;
// Room right of a code field for the look-up's display label ("01 - Badischer ...").
constexpr int CodeFieldWidth = 70;

// Returns the club's CONTACT child. When there is none, or it is not a TAqnObject, a new empty
// CONTACT is added to the club and returned; it stays in the club even if the dialog is later
// cancelled.
TAqnObject &ContactOf(TAqnObject &club)
{
  if (auto *contact = dynamic_cast<TAqnObject *>(club.ChildObject(aqtCONTACT)))
    return *contact;
  return *club.Add(std::make_unique<TAqnObject>(aqtCONTACT));
}

// A short code field with free room to its right, where its look-up shows the name.
QHBoxLayout *CodeRow(QWidget *edit)
{
  // The fixed width leaves the stretch added below as the only free room in the row, which is
  // where the look-up shows its name.
  edit->setFixedWidth(CodeFieldWidth);
  auto *row = new QHBoxLayout;
  row->addWidget(edit);
  row->addStretch(1);
  return row;
}

} // namespace

TFClub::TFClub(TAqnObject &club, QWidget *parent)
    : TEditForm(parent), FClub(club), FContact(ContactOf(club))
{
  setObjectName(QStringLiteral("FClub"));
  setWindowTitle(QStringLiteral("Vereinsangaben"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  edtClubName = NewEdit(QStringLiteral("edtClubName"), false);
  // The second argument of NewEdit turns on upper-case input, used for the code, nation, region
  // and state fields.
  edtCode = NewEdit(QStringLiteral("edtCode"), true);
  ENation = NewEdit(QStringLiteral("ENation"), true);
  ERegion = NewEdit(QStringLiteral("ERegion"), true);
  auto *top = new QGridLayout;
  top->addWidget(
      NewBuddyLabel(this, QStringLiteral("Label1"), QStringLiteral("Name:"), edtClubName), 0, 0);
  top->addWidget(edtClubName, 0, 1);
  top->addWidget(
      NewBuddyLabel(this, QStringLiteral("Label2"), QStringLiteral("Abkürzung:"), edtCode), 1, 0);
  // The abbreviation gets twice the width of a look-up code field (2 × 70 = 140), aligned left so
  // it does not stretch.
  edtCode->setFixedWidth(CodeFieldWidth * 2);
  top->addWidget(edtCode, 1, 1, Qt::AlignLeft);
  top->addWidget(NewBuddyLabel(this, QStringLiteral("Label3"), QStringLiteral("Nation:"), ENation),
                 2, 0);
  top->addLayout(CodeRow(ENation), 2, 1);
  top->addWidget(NewBuddyLabel(this, QStringLiteral("Label4"), QStringLiteral("Region:"), ERegion),
                 3, 0);
  top->addLayout(CodeRow(ERegion), 3, 1);
  top->setColumnStretch(1, 1);

  grpContact = new QGroupBox(QStringLiteral("Kontaktadresse"), this);
  grpContact->setObjectName(QStringLiteral("grpContact"));
  edtName = NewEdit(QStringLiteral("edtName"), false, grpContact);
  edtFName = NewEdit(QStringLiteral("edtFName"), false, grpContact);
  edtStreet = NewEdit(QStringLiteral("edtStreet"), false, grpContact);
  edtZIP = NewEdit(QStringLiteral("edtZIP"), false, grpContact);
  edtPlace = NewEdit(QStringLiteral("edtPlace"), false, grpContact);
  EState = NewEdit(QStringLiteral("EState"), true, grpContact);
  edtPhone = NewEdit(QStringLiteral("edtPhone"), false, grpContact);
  edtFax = NewEdit(QStringLiteral("edtFax"), false, grpContact);
  edtEmail = NewEdit(QStringLiteral("edtEmail"), false, grpContact);
  edtInternet = NewEdit(QStringLiteral("edtInternet"), false, grpContact);
  auto *contact = new QGridLayout(grpContact);
  const auto addRow = [&](int row, const QString &name, const QString &caption, TGvkEdit *edit) {
    contact->addWidget(NewBuddyLabel(grpContact, name, caption, edit), row, 0);
    contact->addWidget(edit, row, 1);
  };
  addRow(0, QStringLiteral("Label5"), QStringLiteral("Name:"), edtName);
  addRow(1, QStringLiteral("Label6"), QStringLiteral("Vorname:"), edtFName);
  addRow(2, QStringLiteral("Label7"), QStringLiteral("Strasse:"), edtStreet);
  contact->addWidget(
      NewBuddyLabel(grpContact, QStringLiteral("Label8"), QStringLiteral("PLZ, Ort:"), edtZIP), 3,
      0);
  auto *zipPlace = new QHBoxLayout;
  edtZIP->setFixedWidth(CodeFieldWidth);
  zipPlace->addWidget(edtZIP);
  zipPlace->addWidget(edtPlace, 1);
  contact->addLayout(zipPlace, 3, 1);
  contact->addWidget(
      NewBuddyLabel(grpContact, QStringLiteral("Label9"), QStringLiteral("Kanton:"), EState), 4, 0);
  contact->addLayout(CodeRow(EState), 4, 1);
  addRow(5, QStringLiteral("Label10"), QStringLiteral("Telefon:"), edtPhone);
  addRow(6, QStringLiteral("Label11"), QStringLiteral("Telefax:"), edtFax);
  addRow(7, QStringLiteral("Label12"), QStringLiteral("Email:"), edtEmail);
  addRow(8, QStringLiteral("Label13"), QStringLiteral("Internet:"), edtInternet);
  contact->setColumnStretch(1, 1);

  QHBoxLayout *buttons = NewButtonRow();

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(grpContact);
  layout->addLayout(buttons);
  // A fixed border: the dialog keeps the size its content asks for.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The look-up labels stand outside the layout: leave room for the longest region name.
  edtClubName->setMinimumWidth(CodeFieldWidth + 10 +
                               fontMetrics().horizontalAdvance(QStringLiteral(
                                   "08 - Landesschwimmverband Mecklenburg-Vorpommern")));

  // The nation edit's own validation decides whether focus may leave it; the same rule is reused
  // by OK through NationAccepted.
  ENation->SetOnValidate(
      [this](TGvkEdit &, bool refFound, bool &canExit) { ENationValidate(refFound, canExit); });
  // Before a region or state look-up opens, both lists are rebuilt from the nation as it reads
  // now, so a nation changed since the last refill is honoured.
  const auto beforeLookup = [this](TGvkEdit &, bool, bool &) { RefillRegionLists(); };
  ERegion->SetBeforeLookup(beforeLookup);
  EState->SetBeforeLookup(beforeLookup);
  // The form watches both fields for focus-in, which eventFilter answers with another refill.
  ERegion->installEventFilter(this);
  EState->installEventFilter(this);

  // FormCreate
  NationRegions().FillNations(*ENation);
  LoadFields();
}

TFClub::~TFClub() = default;

TGvkEdit *TFClub::NewEdit(const QString &name, bool capitals, QWidget *parent)
{
  // Without an explicit parent the edit belongs to the form itself; the contact fields pass the
  // group box instead.
  auto *edit = new TGvkEdit(parent ? parent : this);
  edit->setObjectName(name);
  if (capitals)
    edit->SetCharCase(TEditCharCase::ecUpperCase);
  // Every edit, whatever its content, reports changes through this one handler, which only sets
  // FModified.
  connect(edit, &QLineEdit::textChanged, this, &TFClub::edtClubNameChange);
  return edit;
}

void TFClub::LoadFields()
{
  edtClubName->SetText(FClub.GetText(aqtNAME));
  edtCode->SetText(FClub.GetText(aqtCODE));
  ENation->SetText(FClub.GetText(aqtNATION));
  ERegion->SetText(FClub.GetText(aqtLSC));
  edtName->SetText(FContact.GetText(aqtNAME));
  edtFName->SetText(FContact.GetText(aqtFNAME));
  edtStreet->SetText(FContact.GetText(aqtSTREET));
  edtZIP->SetText(FContact.GetText(aqtZIP));
  edtPlace->SetText(FContact.GetText(aqtPLACE));
  EState->SetText(FContact.GetText(aqtSTATE));
  edtPhone->SetText(FContact.GetText(aqtPHONE));
  edtFax->SetText(FContact.GetText(aqtFAX));
  edtEmail->SetText(FContact.GetText(aqtEMAIL));
  edtInternet->SetText(FContact.GetText(aqtINTERNET));
  // Refilled after the nation text is set, so the region and state lists match the loaded nation.
  RefillRegionLists();
  // Cleared last, after all the SetText calls and the refill, so the form starts unmodified
  // whatever the loading did.
  FModified = false;
}

void TFClub::WriteFields()
{
  // Each text is written back as it stands, empty ones included, into the same tags LoadFields
  // read them from.
  FClub.SetText(aqtNAME, edtClubName->Text());
  FClub.SetText(aqtCODE, edtCode->Text());
  FClub.SetText(aqtNATION, ENation->Text());
  FClub.SetText(aqtLSC, ERegion->Text());
  FContact.SetText(aqtNAME, edtName->Text());
  FContact.SetText(aqtFNAME, edtFName->Text());
  FContact.SetText(aqtSTREET, edtStreet->Text());
  FContact.SetText(aqtZIP, edtZIP->Text());
  FContact.SetText(aqtPLACE, edtPlace->Text());
  FContact.SetText(aqtSTATE, EState->Text());
  FContact.SetText(aqtPHONE, edtPhone->Text());
  FContact.SetText(aqtFAX, edtFax->Text());
  FContact.SetText(aqtEMAIL, edtEmail->Text());
  FContact.SetText(aqtINTERNET, edtInternet->Text());
}

void TFClub::edtClubNameChange()
{
  FModified = true;
}

void TFClub::RefillRegionLists()
{
  // Trimmed, so spaces around a nation code do not give an empty or wrong region list.
  const QString nation = ENation->Text().trimmed();
  NationRegions().FillRegions(*ERegion, nation);
  NationRegions().FillStates(*EState, nation);
}

void TFClub::ENationValidate(bool refFound, bool &canExit)
{
  // Leaving is allowed for a nation found in the list, for an empty nation, or while the cancel
  // button has the focus, so the user can still cancel. A nation typed but not in the list, with
  // the focus elsewhere, shows the message and keeps canExit false.
  canExit = refFound || ENation->Text().trimmed().isEmpty() || btnCancel->hasFocus();
  if (!canExit)
    ShowMessageBox(GetLanguage().GetText(TextE::ChooseNation), true);
}

bool TFClub::NationAccepted()
{
  bool canExit = true;
  // refFound is worked out here from whether the trimmed text has a display entry in the nation
  // look-up, then judged by the same rule as the edit's validation.
  ENationValidate(ENation->Lookup().DisplayOf(ENation->Text().trimmed()).has_value(), canExit);
  if (!canExit)
    ENation->setFocus();
  return canExit;
}

void TFClub::btnOkClick()
{
  // Checks run in order: club name, contact name, nation. The first that fails shows its message,
  // focuses its field and returns, so nothing is written.
  if (edtClubName->Text().trimmed().isEmpty()) {
    ShowMessageBox(GetLanguage().GetText(TextE::EnterClubName), true);
    edtClubName->setFocus();
    return;
  }
  if (edtName->Text().trimmed().isEmpty()) {
    ShowMessageBox(GetLanguage().GetText(TextE::EnterContactName), true);
    edtName->setFocus();
    return;
  }
  if (!NationAccepted())
    return;
  // Only reached when all three checks pass; the club is changed only here, just before the form
  // closes.
  WriteFields();
  done(mrOk);
}

void TFClub::showEvent(QShowEvent *event)
{
  TEditForm::showEvent(event);
  // Refilled on every show, after the base class has handled the event.
  RefillRegionLists();
}

bool TFClub::eventFilter(QObject *watched, QEvent *event)
{
  // Only focus-in on the region or state field refills; the event is then still passed to the base
  // class, so the focus change itself is not held back.
  if ((watched == ERegion || watched == EState) && event->type() == QEvent::FocusIn)
    RefillRegionLists();
  return TEditForm::eventFilter(watched, event);
}

int EditClubDialog(TAqnObject &club)
{
  // The editor tip is offered before the modal form opens.
  ShowEditorTip(ClubTip);
  return ShowModalForm<TFClub>(club);
}
