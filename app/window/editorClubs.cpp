// The main window's club and person side: the club list, the person list and the commands
// that create, pick, edit and delete clubs and persons and open the entries and relay dialogs.
#include "app/window/editor.h"

#include "app/window/clubListModel.h"

#include "app/dialogs/timesCommands.h"
#include "times/timesStore.h"

#include "app/basedata/baseData.h"
#include "app/dialogs/athleteImportDlg.h"
#include "app/dialogs/findPerson.h"
#include "app/shared/editorTexts.h"
#include "app/window/editorDialogs.h"
#include "app/window/personList.h"
#include "app/window/personListModel.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkLookupListbox.h"
#include "foundation/widgets/gvkPageControls.h"
#include "meet/meetSession.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QStatusBar>

namespace {

constexpr int NothingToPickText = 108; // fields: no club, no swimmer left in the base data

} // namespace

TAqnAbstractObject *TFEditor::Clubs() const
{
  return FClubModel->Clubs();
}

TAqnObject *TFEditor::ShownCompetition() const
{
  return FSession->IsOpen() ? FSession->Document().CompetitionAt(CBCompetitions->ItemIndex())
                            : nullptr;
}

TAqnObject *TFEditor::SelectedClub() const
{
  return FClubModel->ClubAt(CBClubs->ItemIndex());
}

TAqnObject *TFEditor::SelectedPerson() const
{
  return LBPersons->SelectedPerson();
}

// The person list is switched to the new club before the relay text and totals are refreshed, and
// the command states are updated last so they see the new club and its persons.
void TFEditor::CBClubsChange()
{
  FPersonModel->SetClub(SelectedClub());
  UpdateRelayInfo();
  UpdateClubTotals();
  UpdateActions();
}

// Command states are updated first, so isEnabled reflects the row just activated; an activation on
// the entry count opens the entries, any other area opens the person, and a disabled command does
// nothing.
void TFEditor::PersonListActivated(TPersonListArea area)
{
  UpdateActions();
  QAction *command = area == TPersonListArea::EntryCount ? ActEditEntries : ActEditPerson;
  if (command->isEnabled())
    command->trigger();
}

void TFEditor::SelectPersonRow(const TAqnObject *person)
{
  LBPersons->SetCurrentRow(FPersonModel->RowOf(person));
}

// The selection is kept as an object, not a row, because refreshing the names may reorder the
// rows; it is found again by object afterwards.
void TFEditor::ShowNameDisplay()
{
  const TAqnObject *selected = SelectedPerson();
  FPersonModel->Refresh();
  if (selected)
    SelectPersonRow(selected);
}

void TFEditor::ActFindPersonExecute()
{
  const TAqnObject *competition = ShownCompetition();
  if (!competition || !Clubs())
    return;
  TFFindPerson form(*competition, FSession->NameDisplay(), this);
  // A cancelled search leaves the pages and selection as they were.
  if (RunModalForm(form) != mrOk)
    return;
  const TFFindPerson::TFound found = form.Chosen();
  PgcMain->setCurrentWidget(ShtEntries);
  // The entries page is shown even when the found person's club is not in the club list; then no
  // person row is selected.
  if (found.Person && SelectClub(found.Club)) {
    SelectPersonRow(found.Person);
    LBPersons->setFocus(Qt::OtherFocusReason);
  }
  UpdateActions();
}

void TFEditor::ActNewClubExecute()
{
  // The callback reports whether the club dialog was accepted; the session decides from that what
  // happens to the new club.
  if (Clubs())
    FSession->NewClub(*Clubs(), [](TAqnObject &club) { return EditClub(club) == mrOk; });
  UpdateActions();
}

void TFEditor::ActPickClubExecute()
{
  // Only base data clubs not already in the club list are offered, so an empty list means text
  // variant 1 is shown instead of the pick list.
  const QStringList lines = WithoutShownRows(BaseClubList(), CBClubs->Items());
  if (lines.isEmpty())
    ShowMessageBox(GetLanguage().GetText('E', NothingToPickText, 1), false);
  else
    ShowPickList(lines, GetLanguage().GetText(TextE::PickClub), &TFEditor::PickClubSelected);
}

void TFEditor::PickClubSelected(const QString &key)
{
  // The key is the chosen line's base data index as text; a key that is not a number is ignored.
  bool isNumber = false;
  const int index = key.toInt(&isNumber);
  if (!isNumber || !Clubs())
    return;
  auto club = std::make_unique<TAqnObject>(aqtCLUB);
  // An index the base data no longer holds leaves the new club unadded, and the unique_ptr frees
  // it on return.
  if (!CopyBaseClub(index, *club))
    return;
  FSession->AddClub(*Clubs(), std::move(club));
  UpdateActions();
}

void TFEditor::ActEditClubExecute()
{
  TAqnObject *club = SelectedClub();
  if (!club)
    return;
  FSession->EditClub(*club, [club] { return EditClub(*club) == mrOk; });
  UpdateActions();
}

void TFEditor::ActDeleteClubExecute()
{
  TAqnObject *club = SelectedClub();
  // The club's persons leave the index, and the club beside it is shown.
  if (club && AskYesNo(club->GetText(aqtNAME) + QLatin1Char('\n') +
                       GetLanguage().GetText(TextE::DeleteClub)))
    FSession->DeleteClub(*club);
  UpdateActions();
}

void TFEditor::ActNewPersonExecute()
{
  TAqnObject *club = SelectedClub();
  if (!club)
    return;
  // The row is selected only when the session returns a person, so an abandoned creation leaves
  // the selection alone.
  if (const TAqnObject *person =
          FSession->NewPerson(*club, TStep::NewPerson, [this, club](TAqnObject &made) {
            return EditPerson(Document(), made, *club, true, FSession->NameDisplay()) == mrOk;
          }))
    SelectPersonRow(person);
  UpdateActions();
}

void TFEditor::ActPickPersonExecute()
{
  const TAqnObject *club = SelectedClub();
  if (!club)
    return;
  // Persons already listed for the club are left out; an empty result shows text variant 2.
  const QStringList lines = WithoutShownRows(BasePersonList(*club), LBPersons->RowTexts());
  if (lines.isEmpty())
    ShowMessageBox(GetLanguage().GetText('E', NothingToPickText, 2), false);
  else
    ShowPickList(lines, GetLanguage().GetText(TextE::PickSwimmer), &TFEditor::PickPersonSelected);
}

void TFEditor::PickPersonSelected(const QString &key)
{
  bool isNumber = false;
  const int index = key.toInt(&isNumber);
  TAqnObject *club = SelectedClub();
  if (!isNumber || !club)
    return;
  // The new person is filled from the base data person at index; when CopyBasePerson fails, the
  // callback returns false.
  if (const TAqnObject *person =
          FSession->NewPerson(*club, TStep::PickPerson, [this, club, index](TAqnObject &made) {
            return CopyBasePerson(*club, index, made);
          }))
    SelectPersonRow(person);
  UpdateActions();
}

void TFEditor::ActEditPersonExecute()
{
  TAqnObject *club = SelectedClub();
  TAqnObject *person = SelectedPerson();
  if (!club || !person)
    return;
  if (FSession->EditPerson(*club, *person, [this, club, person] {
        return EditPerson(Document(), *person, *club, true, FSession->NameDisplay()) == mrOk;
      }))
    SelectPersonRow(person);
  UpdateActions();
}

void TFEditor::ActDeletePersonExecute()
{
  TAqnObject *club = SelectedClub();
  TAqnObject *person = SelectedPerson();
  if (!club || !person)
    return;
  // The name and row are read before the deletion changes the list.
  const QString name = PersonText(*person, false, FSession->NameDisplay());
  const int row = LBPersons->CurrentRow();
  FSession->DeletePerson(*club, *person);
  // The row is clamped to the shortened list: deleting row 4 of 5 leaves 4 rows, so min(4, 3)
  // selects the new last row; an emptied list gives -1.
  LBPersons->SetCurrentRow(std::min(row, LBPersons->RowCount() - 1));
  // Deleting asks nothing: the status bar says how to bring the swimmer back.
  statusBar()->showMessage(
      FormatLanguageText(GetLanguage().GetText(TextE::DeletedUndoable), {name}));
  UpdateActions();
}

void TFEditor::ActEditEntriesExecute()
{
  EditSelectedPersonEntries(nullptr);
}

// focusEvent is null from the entries command; the entry check passes the event whose entry time
// it reports.
void TFEditor::EditSelectedPersonEntries(const TAqnObject *focusEvent)
{
  ShowTip(10);
  TAqnObject *person = SelectedPerson();
  TAqnObject *club = SelectedClub();
  if (!person || !club)
    return;
  FSession->EditEntries(*club, *person, [this, person, focusEvent] {
    return EditEntries(Document(), *person, FSession->NameDisplay(), focusEvent) == mrOk;
  });
  UpdateActions();
}

void TFEditor::ActEditRelayExecute()
{
  EditSelectedClubRelays(0);
}

// firstRecord is 0 from the relay command, and the record of the problem's relay from the entry
// check.
void TFEditor::EditSelectedClubRelays(int firstRecord)
{
  TAqnObject *club = SelectedClub();
  if (!club)
    return;
  FSession->EditRelays(*club, [this, firstRecord](TAqnCollection &relays) {
    return EditRelays(Document(), relays, FSession->NameDisplay(), firstRecord) == mrOk;
  });
  CBCompetitions->setFocus();
  UpdateActions();
}

void TFEditor::ActImportAthletesExecute()
{
  TAqnObject *club = SelectedClub();
  if (!club)
    return;
  // The dialog hands the athletes to the session import for the selected club; command states
  // change only when the dialog returns mrOk.
  if (ImportAthletes(*club, [this, club](const TAthleteImport &athletes) {
        return FSession->ImportAthletes(*club, athletes);
      }) == mrOk)
    UpdateActions();
}

void TFEditor::ActFillTimesExecute()
{
  TAqnObject *club = SelectedClub();
  TAqnObject *competition = ShownCompetition();
  if (!club || !competition)
    return;
  TTimesStore &store = ProgramTimesStore();
  // Without an open times store nothing is filled, and the store's own error text is shown.
  if (!store.IsOpen()) {
    ShowMessageBox(store.ErrorText(), true);
    return;
  }
  TFillOptions options;
  // Only the selected club's entries are filled in the shown competition.
  options.Club = club;
  const TFillSummary summary = FSession->FillEntryTimes(*competition, store, options);
  // Command states are updated before the summary box, so the window already reflects the filled
  // times while it is shown.
  UpdateActions();
  ShowMessageBox(FillSummaryText(summary));
}

void TFEditor::ActImportResultsExecute()
{
  ImportResultFiles(this, OpenDialogDir);
}

void TFEditor::ActEditBaseDataExecute()
{
  if (FBaseData)
    EditBaseData(*FBaseData, FSession->NameDisplay());
  UpdateActions();
}

void TFEditor::UpdateRelayInfo()
{
  // Without a club list, the relay text is built for no club.
  lblRelayInfo->setText(RelayInfoText(Clubs() ? SelectedClub() : nullptr));
}

void TFEditor::ShowPickList(const QStringList &lines, const QString &title,
                            void (TFEditor::*selected)(const QString &key))
{
  // The old list is renamed before deleteLater because its deletion is deferred; until then the
  // new list would share the name PickList with it.
  if (PickList) {
    PickList->setObjectName(QString()); // the new list takes the name
    PickList->deleteLater();
  }
  PickList = new TGvkLookupListbox(false, title, this);
  PickList->setObjectName(QStringLiteral("PickList"));
  PickList->SetItems(lines);
  PickList->SetOnClosed([this, selected](const QString &result) {
    // An empty result calls nothing; any other result is passed as the key to the member function
    // given as selected.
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
  return FBaseData->PersonList(club, FSession->NameDisplay());
}

bool TFEditor::CopyBaseClub(int index, TAqnObject &club) const
{
  // ClubAt gives null for an index it does not hold, and the club is then left unchanged.
  const TAqnObject *baseClub = FBaseData->ClubAt(index);
  if (!baseClub)
    return false;
  TBaseData::CopyClub(*baseClub, club);
  return true;
}

bool TFEditor::CopyBasePerson(const TAqnObject &club, int index, TAqnObject &person) const
{
  // The meet's club is first matched to its base data club; the index counts persons within that
  // club, and a failed match or index leaves person unchanged.
  TAqnObject *baseClub = FBaseData->FindClub(club);
  const TAqnObject *basePerson = baseClub ? TBaseData::PersonAt(*baseClub, index) : nullptr;
  if (!basePerson)
    return false;
  TBaseData::CopyPerson(*basePerson, person);
  return true;
}
