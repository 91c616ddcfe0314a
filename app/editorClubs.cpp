// The main window's club and person side: the club list, the person list and the commands
// that create, pick, edit and delete clubs and persons and open the entries and relay dialogs.
#include "app/editor.h"

#include "app/timesCommands.h"
#include "times/timesStore.h"

#include "app/athleteImportDlg.h"
#include "app/baseData.h"
#include "app/editorDialogs.h"
#include "app/editorTexts.h"
#include "app/findPerson.h"
#include "app/meetCommands.h"
#include "app/meetSession.h"
#include "app/personList.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkLookupListbox.h"
#include "foundation/widgets/gvkPageControls.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QStatusBar>

namespace {

constexpr int NothingToPickText = 108; // fields: no club, no swimmer left in the base data

} // namespace

TAqnObject *TFEditor::SelectedClub() const
{
  // The combo rows are built from FClubs in member order, so the combo's row index is also the
  // member index passed to At.
  return FClubs ? TAqnMembers(*FClubs).At(CBClubs->ItemIndex()) : nullptr;
}

TAqnObject *TFEditor::SelectedPerson() const
{
  // A current row with no selected item counts as no person, so person commands act only on a row
  // the user can see selected.
  if (!FPersons || LBPersons->selectedItems().isEmpty())
    return nullptr;
  return TAqnMembers(*FPersons).At(LBPersons->currentRow());
}

void TFEditor::CBClubsChange()
{
  // The list lets go of the old club's persons before FPersons changes, so it never shows a
  // collection that is no longer current.
  LBPersons->SetPersons(nullptr);
  FPersons = nullptr;
  if (TAqnObject *club = SelectedClub()) {
    FPersons = &club->ChildCollection(aqtPERSONS);
    // Sorted before it is shown, so list rows follow FPersons order; SelectPersonRow and the row
    // numbers in ActDeletePersonExecute rely on that.
    SortPersons(*FPersons);
    LBPersons->SetPersons(FPersons);
  }
  UpdateRelayInfo();
  UpdateClubTotals();
  UpdateActions();
}

void TFEditor::PersonListActivated(TPersonListArea area)
{
  // UpdateActions runs first so isEnabled reflects the row just activated; activating the entry
  // count column opens the entries, any other area edits the person.
  UpdateActions();
  QAction *command = area == TPersonListArea::EntryCount ? ActEditEntries : ActEditPerson;
  if (command->isEnabled())
    command->trigger();
}

void TFEditor::SelectPersonRow(const TAqnObject *person)
{
  // Needs FPersons set. It counts rows in FPersons order, which matches the list because the list
  // was set from FPersons. A person not found leaves the current row as it was.
  int row = 0;
  for (const TAqnObject *member : TAqnMembers(*FPersons)) {
    if (member == person) {
      LBPersons->setCurrentRow(row);
      return;
    }
    ++row;
  }
}

void TFEditor::ActFindPersonExecute()
{
  const TAqnObject *competition = Document().Competition();
  if (!competition || !FClubs)
    return;
  TFFindPerson form(*competition, this);
  if (RunModalForm(form) != mrOk)
    return;
  const TFFindPerson::TFound found = form.Chosen();
  // The entries sheet is shown even if selecting fails; the row is set only once SelectClub has
  // made the found club current and FPersons points at its persons.
  PgcMain->setCurrentWidget(ShtEntries);
  if (found.Person && SelectClub(found.Club) && FPersons) {
    SelectPersonRow(found.Person);
    LBPersons->setFocus(Qt::OtherFocusReason);
  }
  UpdateActions();
}

void TFEditor::ActNewClubExecute()
{
  // The club sits in FClubs only while the dialog edits it and is taken out again in every case:
  // on cancel `made` destroys it at scope end, and on accept the step owns it and inserts it at
  // index Count(), the end.
  TAqnObject *club = FClubs->Add(std::make_unique<TAqnObject>(aqtCLUB));
  const bool accepted = EditClub(*club) == mrOk;
  std::unique_ptr<TAqnAbstractElement> made = FClubs->Take(club);
  if (accepted) {
    // An accepted new club always carries a persons collection, even an empty one.
    club->ChildCollection(aqtPERSONS);
    // The step adds the club at the end and shows it.
    CommandDone(new TClubListCommand(*FSession, *FClubs, std::move(made), FClubs->Count(),
                                     StepText(TStep::NewClub, club->GetText(aqtNAME))));
  }
  UpdateActions();
}

void TFEditor::ActPickClubExecute()
{
  // Base lines already shown are dropped. Base lines "A,  1" and "B,  2" with the combo showing
  // "A,  1" leave only "B,  2" to pick.
  const QStringList lines = WithoutShownRows(BaseClubList(), CBClubs->Items());
  if (lines.isEmpty())
    ShowMessageBox(GetLanguage().GetText('E', NothingToPickText, 1), false);
  else
    ShowPickList(lines, GetLanguage().GetText('E', 41), &TFEditor::PickClubSelected);
}

void TFEditor::PickClubSelected(const QString &key)
{
  bool isNumber = false;
  const int index = key.toInt(&isNumber);
  // A key that is not a number, or no clubs, adds nothing; likewise CopyBaseClub fails for an
  // index the base data has no club for.
  if (!isNumber || !FClubs)
    return;
  auto club = std::make_unique<TAqnObject>(aqtCLUB);
  if (!CopyBaseClub(index, *club))
    return;
  club->ChildCollection(aqtPERSONS);
  const QString name = club->GetText(aqtNAME);
  CommandDone(new TClubListCommand(*FSession, *FClubs, std::move(club), FClubs->Count(),
                                   StepText(TStep::PickClub, name)));
  UpdateActions();
}

void TFEditor::ActEditClubExecute()
{
  TAqnObject *club = SelectedClub();
  if (!club)
    return;
  // The step is made before the dialog changes the club; on cancel the unique_ptr drops it, so no
  // step is recorded.
  auto step = std::make_unique<TClubContentCommand>(*FSession, *club, QString());
  if (EditClub(*club) == mrOk) {
    step->setText(StepText(TStep::EditClub, club->GetText(aqtNAME)));
    CommandDone(step.release());
    // The combo text is rebuilt because the name or code may have changed, and the same row is
    // then made current again.
    const int row = CBClubs->ItemIndex();
    CBClubs->setItemText(row, ClubText(*club));
    CBClubs->SetItemIndex(row);
  }
  UpdateActions();
}

void TFEditor::ActDeleteClubExecute()
{
  TAqnObject *club = SelectedClub();
  if (club &&
      AskYesNo(club->GetText(aqtNAME) + QLatin1Char('\n') + GetLanguage().GetText('E', 43))) {
    // The person list shows the club's persons: let go of them before they leave the tree.
    LBPersons->SetPersons(nullptr);
    // FPersons is cleared along with the list, so no later call reads the deleted club's persons.
    FPersons = nullptr;
    // The step takes the club out (its persons leave the index) and shows the one beside it.
    CommandDone(new TClubListCommand(*FSession, *FClubs, *club,
                                     StepText(TStep::DeleteClub, club->GetText(aqtNAME))));
  }
  UpdateActions();
  // The totals still counted the deleted club's entries.
  UpdateTotals();
}

void TFEditor::ActNewPersonExecute()
{
  TAqnObject *club = SelectedClub();
  if (!club || !FPersons)
    return;
  // The step is made before the new person joins the club, so it starts from the club without that
  // person.
  auto step = std::make_unique<TClubContentCommand>(*FSession, *club, QString());
  // The person joins FPersons before the dialog so it is edited inside its club; a cancel removes
  // it again.
  TAqnObject *person = FPersons->Add(std::make_unique<TAqnObject>(aqtPERSON));
  if (EditPerson(Document(), *person, *club, true) == mrOk) {
    PersonAdded(*person);
    step->setText(StepText(TStep::NewPerson, PersonText(*person, false)));
    CommandDone(step.release());
  } else {
    FPersons->Remove(person);
  }
  UpdateActions();
}

void TFEditor::PersonAdded(TAqnObject &person)
{
  // The order matters: sorting moves rows, so the list is set again before the new person's row is
  // selected, and the document then registers the person.
  SortPersons(*FPersons);
  LBPersons->SetPersons(FPersons);
  SelectPersonRow(&person);
  Document().AddPerson(person);
  UpdateTotals();
}

void TFEditor::ActPickPersonExecute()
{
  const TAqnObject *club = SelectedClub();
  if (!club)
    return;
  const QStringList lines = WithoutShownRows(BasePersonList(*club), LBPersons->Items());
  if (lines.isEmpty())
    ShowMessageBox(GetLanguage().GetText('E', NothingToPickText, 2), false);
  else
    ShowPickList(lines, GetLanguage().GetText('E', 42), &TFEditor::PickPersonSelected);
}

void TFEditor::PickPersonSelected(const QString &key)
{
  bool isNumber = false;
  const int index = key.toInt(&isNumber);
  TAqnObject *club = SelectedClub();
  if (!isNumber || !club || !FPersons)
    return;
  // The step is made before the person is added; a failed copy removes the person, and the unused
  // step is dropped on return.
  auto step = std::make_unique<TClubContentCommand>(*FSession, *club, QString());
  TAqnObject *person = FPersons->Add(std::make_unique<TAqnObject>(aqtPERSON));
  if (!CopyBasePerson(*club, index, *person)) {
    FPersons->Remove(person);
    return;
  }
  PersonAdded(*person);
  step->setText(StepText(TStep::PickPerson, PersonText(*person, false)));
  CommandDone(step.release());
  UpdateActions();
}

void TFEditor::ActEditPersonExecute()
{
  TAqnObject *club = SelectedClub();
  TAqnObject *person = SelectedPerson();
  if (!club || !person)
    return;
  auto step = std::make_unique<TClubContentCommand>(*FSession, *club, QString());
  if (EditPerson(Document(), *person, *club, true) == mrOk) {
    step->setText(StepText(TStep::EditPerson, PersonText(*person, false)));
    CommandDone(step.release());
    // A changed name can move the person in the sort, so the list is rebuilt and the same person
    // selected again.
    SortPersons(*FPersons);
    LBPersons->SetPersons(FPersons);
    SelectPersonRow(person);
    UpdateTotals();
  }
  UpdateActions();
}

void TFEditor::ActDeletePersonExecute()
{
  TAqnObject *club = SelectedClub();
  TAqnObject *person = SelectedPerson();
  if (!club || !person)
    return;
  const QString name = PersonText(*person, false);
  auto step =
      std::make_unique<TClubContentCommand>(*FSession, *club, StepText(TStep::DeletePerson, name));
  // The id and row are read while the person still exists. The document forgets the id first, and
  // the list lets go of its rows before Remove frees the person.
  const int id = person->Id;
  const int row = LBPersons->currentRow();
  Document().RemovePersonId(id);
  LBPersons->SetPersons(nullptr);
  FPersons->Remove(person);
  // A person made here has no id yet, and id 0 names no relay position.
  if (id != 0)
    RemovePersonFromRelays(*club, id);
  LBPersons->SetPersons(FPersons);
  // This keeps the same row where possible: with 5 rows, deleting row 4 leaves 4 rows and selects
  // min(4, 3) = 3, the new last row. An emptied list gets -1, which selects nothing.
  LBPersons->setCurrentRow(std::min(row, LBPersons->count() - 1));
  CommandDone(step.release());
  // Deleting asks nothing: the status bar says how to bring the swimmer back.
  statusBar->showMessage(FormatLanguageText(GetLanguage().GetText('E', 69), {name}));
  UpdateTotals();
  UpdateActions();
}

void TFEditor::ActEditEntriesExecute()
{
  EditSelectedPersonEntries(nullptr);
}

void TFEditor::EditSelectedPersonEntries(const TAqnObject *focusEvent)
{
  ShowTip(10);
  TAqnObject *person = SelectedPerson();
  TAqnObject *club = SelectedClub();
  if (!person || !club)
    return;
  auto step = std::make_unique<TClubContentCommand>(
      *FSession, *club, StepText(TStep::EditEntries, PersonText(*person, false)));
  if (EditEntries(Document(), *person, focusEvent) == mrOk) {
    CommandDone(step.release());
    // Only a repaint is needed: the rows are unchanged, but the entry counts they show have
    // changed.
    LBPersons->viewport()->update();
    UpdateTotals();
  }
  UpdateActions();
}

void TFEditor::ActEditRelayExecute()
{
  EditSelectedClubRelays(0);
}

void TFEditor::EditSelectedClubRelays(int firstRecord)
{
  TAqnObject *club = SelectedClub();
  if (!club)
    return;
  // Before the relays collection is made: an undo leaves no empty one behind.
  auto step = std::make_unique<TClubContentCommand>(
      *FSession, *club, StepText(TStep::EditRelays, club->GetText(aqtNAME)));
  // If the cast fails, the step made above is dropped and nothing is recorded.
  auto *relays = dynamic_cast<TAqnCollection *>(&club->ChildCollection(aqtRELAYS));
  if (!relays)
    return;
  const bool accepted = EditRelays(Document(), *relays, firstRecord) == mrOk;
  // An empty relays collection is removed whether or not the dialog was accepted, so even a cancel
  // leaves none behind.
  if (relays->Count() == 0)
    club->Remove(relays);
  if (accepted)
    CommandDone(step.release());
  CBCompetitions->setFocus();
  UpdateActions();
  UpdateRelayInfo();
  UpdateTotals();
}

void TFEditor::ActImportAthletesExecute()
{
  TAqnObject *club = SelectedClub();
  if (!club || !FPersons)
    return;
  auto step = std::make_unique<TClubContentCommand>(
      *FSession, *club, StepText(TStep::ImportAthletes, club->GetText(aqtNAME)));
  // New persons get their ids as the new person command gives them.
  if (ImportAthletes(*club, [this](TAqnObject &person) { Document().AddPerson(person); }) != mrOk)
    return;
  // A cancelled import returns above and drops the step; an accepted one adds persons, so the list
  // is sorted and set again.
  CommandDone(step.release());
  SortPersons(*FPersons);
  LBPersons->SetPersons(FPersons);
  UpdateTotals();
  UpdateActions();
}

void TFEditor::ActFillTimesExecute()
{
  TAqnObject *club = SelectedClub();
  const TAqnObject *competition = Document().Competition();
  if (!club || !competition)
    return;
  TTimesStore &store = ProgramTimesStore();
  // With the times store not open, its error is shown and no step is made.
  if (!store.IsOpen()) {
    ShowMessageBox(store.ErrorText(), true);
    return;
  }
  auto step = std::make_unique<TClubContentCommand>(
      *FSession, *club, StepText(TStep::FillTimes, club->GetText(aqtNAME)));
  TFillOptions options;
  options.Club = club;
  const TFillSummary summary = FillEntryTimes(Document(), *competition, store, options);
  // Only a change is a step to undo.
  if (summary.Filled > 0) {
    CommandDone(step.release());
    LBPersons->viewport()->update();
    UpdateTotals();
  }
  UpdateActions();
  // The summary is shown even when nothing was filled.
  ShowMessageBox(FillSummaryText(summary));
}

void TFEditor::ActImportResultsExecute()
{
  ImportResultFiles(this, OpenDialogDir);
}

void TFEditor::ActEditBaseDataExecute()
{
  if (FBaseData)
    EditBaseData(*FBaseData);
  UpdateActions();
}

void TFEditor::UpdateRelayInfo()
{
  lblRelayInfo->setText(RelayInfoText(FClubs ? SelectedClub() : nullptr));
}

void TFEditor::ShowPickList(const QStringList &lines, const QString &title,
                            void (TFEditor::*selected)(const QString &key))
{
  // Any earlier pick list is deleted later, so at most one popup is alive; a new one is made for
  // each pick.
  if (PickList)
    PickList->deleteLater();
  PickList = new TGvkLookupListbox(false, title, this);
  PickList->SetItems(lines);
  // An empty result means nothing was chosen, and the member function given as `selected` is not
  // called.
  PickList->SetOnClosed([this, selected](const QString &result) {
    if (!result.isEmpty())
      (this->*selected)(result);
  });
  PickList->Popup(QCursor::pos());
}

QStringList TFEditor::BaseClubList()
{
  return FBaseData->ClubList();
}

QStringList TFEditor::BasePersonList(const TAqnObject &club)
{
  return FBaseData->PersonList(club);
}

bool TFEditor::CopyBaseClub(int index, TAqnObject &club) const
{
  // Returns false when the base data has no club at that index, and the caller then adds nothing.
  const TAqnObject *baseClub = FBaseData->ClubAt(index);
  if (!baseClub)
    return false;
  TBaseData::CopyClub(*baseClub, club);
  return true;
}

bool TFEditor::CopyBasePerson(const TAqnObject &club, int index, TAqnObject &person) const
{
  // The base data club matching the meet's club is looked up first; either lookup failing returns
  // false.
  TAqnObject *baseClub = FBaseData->FindClub(club);
  const TAqnObject *basePerson = baseClub ? TBaseData::PersonAt(*baseClub, index) : nullptr;
  if (!basePerson)
    return false;
  TBaseData::CopyPerson(*basePerson, person);
  return true;
}
