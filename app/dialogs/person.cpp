/*
 * Edits one person of a club in a modal form: name, first name, birth date, licence, gender and
 * nation, with the club shown alongside. LoadFields copies the person into the edits and clears
 * FModified, which any later edit sets again. CheckFields must pass before Store, since the gender
 * check also collects the entries that Store takes out. The entries button checks and stores
 * first, then opens the entries dialog. EditPersonDialog runs the form and stores only when it
 * ends with mrOk.
 */
#include "app/dialogs/person.h"
#include "format/swimVocabulary.h"

#include "app/dialogs/entry.h"
#include "app/dialogs/nationRegions.h"
#include "app/shared/editorTips.h"
#include "format/aquon.h"
#include "format/entryRules.h"
#include "format/meetTexts.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// "A swimmer of that name and year is already in the club" question.
constexpr int DuplicatePersonText = 102;
// "Entries for events the new gender cannot enter" question.
constexpr int GenderChangeText = 103;

// Editor tip shown with the form, and shown again when the entries dialog closes.
constexpr int PersonTip = 8;
constexpr int EntriesTip = 10;
// Pixel width of the nation edit, also counted into the name edit's minimum width below.
constexpr int NationFieldWidth = 70;
// A YOB below this is no year (0 or garbage) and gives no birth date.
constexpr int FirstUsableYob = 1001;

// The dedicated-meet mode of the program has no licences.
bool IsLenEvent()
{
  return ReadSetting(SettingsFile(), Settings::Editor::LenEvent);
}

} // namespace

// Entries are offered only with a document, because the entries dialog and the event look-ups both
// need one.
TFPerson::TFPerson(TAquon *document, TAqnObject &person, TAqnObject &club, bool showEntries,
                   const TNameDisplay &display, QWidget *parent)
    : TEditForm(parent), FDocument(document), FPerson(person), FClub(club),
      FShowEntries(showEntries && document), FNameDisplay(display)
{
  setObjectName(QStringLiteral("FPerson"));
  setWindowTitle(QStringLiteral("Personenangaben"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                 Qt::WindowCloseButtonHint);

  edtName = NewEdit(QStringLiteral("edtName"));
  edtFName = NewEdit(QStringLiteral("edtFName"));
  EBirthdate = new TGvkEdit(this); // its change handler is EBirthdateChange
  EBirthdate->setObjectName(QStringLiteral("EBirthdate"));
  EBirthdate->SetEditType(TEditType::etDate);
  LBirthdate = new QLabel(this);
  LBirthdate->setObjectName(QStringLiteral("LBirthdate"));
  edtLicense = NewEdit(QStringLiteral("edtLicense"));
  // Made in the order they stand, top to bottom: Tab follows it.
  rgrGeschlecht = new TGvkRadioGroup(QStringLiteral("Geschlecht"), this);
  rgrGeschlecht->setObjectName(QStringLiteral("rgrGeschlecht"));
  rgrGeschlecht->SetItems({QStringLiteral("&männlich"), QStringLiteral("&weiblich")});
  rgrGeschlecht->SetColumns(2);
  ENation = NewEdit(QStringLiteral("ENation"));
  ENation->SetCharCase(TEditCharCase::ecUpperCase);
  ENation->setFixedWidth(NationFieldWidth); // its look-up shows the name to the right
  lblClubName = new QLabel(this);
  lblClubName->setObjectName(QStringLiteral("lblClubName"));

  auto *grid = new QGridLayout;
  grid->addWidget(NewBuddyLabel(this, QStringLiteral("Label1"), QStringLiteral("Name:"), edtName),
                  0, 0);
  grid->addWidget(edtName, 0, 1);
  grid->addWidget(
      NewBuddyLabel(this, QStringLiteral("Label2"), QStringLiteral("Vorname:"), edtFName), 1, 0);
  grid->addWidget(edtFName, 1, 1);
  grid->addWidget(
      NewBuddyLabel(this, QStringLiteral("Label3"), QStringLiteral("Geburtstag:"), EBirthdate), 2,
      0);
  auto *birth = new QHBoxLayout;
  birth->addWidget(EBirthdate);
  birth->addWidget(LBirthdate, 1);
  grid->addLayout(birth, 2, 1);
  lblLicense =
      NewBuddyLabel(this, QStringLiteral("lblLicense"), QStringLiteral("Lizenz:"), edtLicense);
  grid->addWidget(lblLicense, 3, 0);
  grid->addWidget(edtLicense, 3, 1);
  grid->addWidget(rgrGeschlecht, 4, 0, 1, 2);
  grid->addWidget(NewBuddyLabel(this, QStringLiteral("Label5"), QStringLiteral("Nation:"), ENation),
                  5, 0);
  auto *nation = new QHBoxLayout;
  nation->addWidget(ENation);
  nation->addStretch(1);
  grid->addLayout(nation, 5, 1);
  grid->addWidget(NewBuddyLabel(this, QStringLiteral("Label6"), QStringLiteral("Verein:"), nullptr),
                  6, 0);
  grid->addWidget(lblClubName, 6, 1);
  grid->setColumnStretch(1, 1);

  btnEntries = new QPushButton(QStringLiteral("Mel&dungen"), this);
  btnEntries->setObjectName(QStringLiteral("btnEntries"));
  QHBoxLayout *buttons = NewButtonRow();
  buttons->insertWidget(0, btnEntries);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addStretch(1);
  layout->addLayout(buttons);
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // The nation's look-up label stands outside the layout: leave room for the longest name.
  edtName->setMinimumWidth(
      NationFieldWidth + 10 +
      fontMetrics().horizontalAdvance(QStringLiteral("VIN - Saint Vincent and the Grenadines")));

  connect(EBirthdate, &QLineEdit::textChanged, this, &TFPerson::EBirthdateChange);
  // Switching gender counts as a change, just as typing does.
  for (int item = 0; item < rgrGeschlecht->ItemCount(); ++item)
    connect(rgrGeschlecht->ItemButton(item), &QRadioButton::toggled, this,
            &TFPerson::edtNameChange);
  connect(btnEntries, &QPushButton::clicked, this, &TFPerson::btnEntriesClick);

  // FormCreate
  NationRegions().FillNations(*ENation);
  // The licence edit is only hidden, so it keeps the loaded licence and Store writes it back
  // unchanged.
  if (IsLenEvent()) {
    lblLicense->hide();
    edtLicense->hide();
  }
  btnEntries->setVisible(FShowEntries);
  // Runs last, after the nation look-up is filled and the licence edit's visibility is settled.
  LoadFields();
}

TFPerson::~TFPerson() = default;

TGvkEdit *TFPerson::NewEdit(const QString &name)
{
  auto *edit = new TGvkEdit(this);
  edit->setObjectName(name);
  connect(edit, &QLineEdit::textChanged, this, &TFPerson::edtNameChange);
  return edit;
}

QString TFPerson::ClubNation() const
{
  return FClub.GetText(aqtNATION);
}

void TFPerson::LoadFields()
{
  lblClubName->setText(FClub.GetText(aqtNAME));
  edtName->SetText(FPerson.GetText(aqtNAME));
  edtFName->SetText(FPerson.GetText(aqtFNAME));
  FSubstitutedDate = QDate();
  // A stored birth date wins; otherwise a YOB of 2012 shows as 1 January 2012, and that date is
  // kept in FSubstitutedDate.
  if (auto *birth = FPerson.FindChild(aqtBIRTHDATE); birth && birth->AsData()) {
    EBirthdate->SetAsDateTime(QDateTime(birth->AsData()->AsDate(), QTime(0, 0)));
  } else if (const int yob = FPerson.GetInt(aqtYOB); yob >= FirstUsableYob) {
    FSubstitutedDate = QDate(yob, 1, 1);
    EBirthdate->SetAsDateTime(QDateTime(FSubstitutedDate, QTime(0, 0)));
  } else {
    EBirthdate->SetText(QString());
  }
  // A person with no nation of its own shows the club's nation.
  ENation->SetText(FPerson.HasChild(aqtNATION) ? FPerson.GetText(aqtNATION) : ClubNation());
  edtLicense->SetText(FPerson.GetText(aqtLICENSE));
  // A stored "f" or "W" is female as everywhere else; anything not female shows as male.
  rgrGeschlecht->SetItemIndex(GenderIndex(FPerson.GetText(aqtSEX)) == TGender::Female ? 1 : 0);
  ShowBirthdate(); // also without a date, which sets off no change
  // The SetText calls above fire textChanged and set FModified, so it is reset here; an untouched
  // form counts as unchanged.
  FModified = false;
  FStored = false;
}

void TFPerson::edtNameChange()
{
  FModified = true;
}

void TFPerson::EBirthdateChange()
{
  FModified = true;
  ShowBirthdate();
}

void TFPerson::ShowBirthdate()
{
  const QDate date = EBirthdate->AsDateTime().date();
  LBirthdate->setText(date.isValid() ? DateToText(true, date)
                                     : GetLanguage().GetText(TextE::BirthDateMissing));
}

bool TFPerson::CheckFields()
{
  // Shows the numbered message as an error, puts focus on the offending field and returns false,
  // so each check can return it directly.
  const auto refuse = [](int text, QWidget *focus) {
    ShowMessageBox(GetLanguage().GetText('E', text), true);
    focus->setFocus();
    return false;
  };
  if (edtName->Text().trimmed().isEmpty())
    return refuse(24, edtName);
  if (edtFName->Text().trimmed().isEmpty())
    return refuse(25, edtFName);
  const QDate birth = EBirthdate->AsDateTime().date();
  // Without period dates the competition has no year to compare with.
  const TAqnObject *competition = TAquon::CompetitionHolding(FPerson);
  // The upper limit applies only when entries are shown and a competition is found; with a
  // competition year of 2024, a birth year of 2025 is refused, while otherwise only
  // OldestBirthYear bounds it.
  const int latestYear = FShowEntries && competition ? TAquon::CompetitionYear(*competition) : 0;
  if (!birth.isValid() || birth.year() < OldestBirthYear ||
      (latestYear != 0 && birth.year() > latestYear))
    return refuse(26, EBirthdate);
  // The gender question comes only after the duplicate check passes.
  return DuplicateAccepted(birth.year()) && GenderChangeAccepted();
}

bool TFPerson::GenderChangeAccepted()
{
  // Cleared first, so a list from an earlier check that was answered differently is never removed.
  FHiddenEntries.clear();
  const TGender gender = rgrGeschlecht->ItemIndex() == 1 ? TGender::Female : TGender::Male;
  const TAqnAbstractObject *entries = FPerson.ChildObject(aqtENTRIES);
  // No question without a document or entries, or while the chosen gender equals the stored one.
  if (!FDocument || !entries || GenderIndex(FPerson.GetText(aqtSEX)) == gender)
    return true;
  QStringList lines;
  std::vector<TAqnObject *> hidden;
  const int competition = FDocument->CompetitionOf(FPerson);
  for (TAqnObject *entry : TAqnMembers(*entries)) {
    const TAqnObject *event = FDocument->EventById(competition, entry->GetInt(aqtEID));
    // Entries whose event cannot be found are left alone; only events the new gender may not enter
    // are listed.
    if (event && !SexAllowed(GenderIndex(event->GetText(aqtSEX)), gender)) {
      hidden.push_back(entry);
      lines << UnshownEntryText(*FDocument, *entry);
    }
  }
  if (hidden.empty())
    return true;
  // Yes takes the entries out, No keeps them in the file; Cancel goes back to the gender.
  switch (AskYesNoCancel(FormatLanguageText(GetLanguage().GetText('E', GenderChangeText),
                                            {lines.join(QLatin1Char('\n'))}))) {
  case TGvkAnswer::Yes:
    FHiddenEntries = std::move(hidden);
    return true;
  case TGvkAnswer::No:
    return true;
  default:
    rgrGeschlecht->setFocus();
    return false;
  }
}

bool TFPerson::DuplicateAccepted(int year)
{
  const QString surname = edtName->Text().trimmed();
  const QString firstName = edtFName->Text().trimmed();
  // Compares trimmed texts case-insensitively, so "müller " matches "Müller"; accents still count.
  const auto same = [](const QString &a, const QString &b) {
    return a.trimmed().compare(b, Qt::CaseInsensitive) == 0;
  };
  // Only a name or year typed now: a person kept as it was is not asked about again.
  if (same(FPerson.GetText(aqtNAME), surname) && same(FPerson.GetText(aqtFNAME), firstName) &&
      FPerson.GetInt(aqtYOB) == year)
    return true;
  const TAqnAbstractObject *persons = FClub.ChildObject(aqtPERSONS);
  if (!persons)
    return true;
  // The first other person with the same names and year triggers the question; Yes accepts, and No
  // moves focus to the name and refuses.
  for (const TAqnObject *other : TAqnMembers(*persons))
    if (other != &FPerson && same(other->GetText(aqtNAME), surname) &&
        same(other->GetText(aqtFNAME), firstName) && other->GetInt(aqtYOB) == year) {
      if (AskYesNo(FormatLanguageText(GetLanguage().GetText('E', DuplicatePersonText),
                                      {PersonText(*other, false, FNameDisplay), year})))
        return true;
      edtName->setFocus();
      return false;
    }
  return true;
}

void TFPerson::Store()
{
  // Also skips the entry removal, but a gender change always sets FModified first.
  if (!FModified)
    return;
  FPerson.SetText(aqtNAME, edtName->Text());
  FPerson.SetText(aqtFNAME, edtFName->Text());
  const QDate birth = EBirthdate->AsDateTime().date();
  // Relies on CheckFields having accepted the date, so the year is a real one.
  FPerson.SetInt(aqtYOB, birth.year());
  // A person known only by its year keeps it so: the 1 January shown is not a birth date.
  if (FSubstitutedDate.isValid() && birth == FSubstitutedDate)
    FPerson.DeleteChild(aqtBIRTHDATE);
  else
    FPerson.Child(aqtBIRTHDATE, true)->SetAsDate(birth);
  const QString nation = ENation->Text().trimmed();
  // A nation equal to the club's is not stored, so the person follows the club's nation: club
  // "GER" and typed "GER" deletes the child.
  if (nation != ClubNation())
    FPerson.SetText(aqtNATION, nation);
  else
    FPerson.DeleteChild(aqtNATION);
  FPerson.SetText(aqtLICENSE, edtLicense->Text());
  FPerson.SetText(aqtSEX,
                  GenderLetter(rgrGeschlecht->ItemIndex() == 1 ? TGender::Female : TGender::Male));
  // Takes out the entries that GenderChangeAccepted kept after a Yes.
  if (TAqnAbstractObject *entries = FPerson.ChildObject(aqtENTRIES))
    for (TAqnObject *entry : FHiddenEntries)
      entries->Remove(entry);
  FHiddenEntries.clear();
  FStored = true;
  // What was written is no unsaved change any more: a later cancel does not ask.
  FModified = false;
}

void TFPerson::btnOkClick()
{
  if (CheckFields())
    done(mrOk);
}

void TFPerson::btnEntriesClick()
{
  if (!CheckFields())
    return;
  // Stored first, so the entries dialog works on the current name and gender, with the refused
  // entries already gone.
  Store();
  ShowEditorTip(EntriesTip);
  if (ExecEntriesDialog(*FDocument, FPerson, FNameDisplay) == mrOk)
    FEntriesSaved = true;
  edtName->setFocus();
  ShowEditorTip(PersonTip);
}

int EditPersonDialog(TAquon *document, TAqnObject &person, TAqnObject &club, bool showEntries,
                     const TNameDisplay &display)
{
  TFPerson form(document, person, club, showEntries, display);
  ShowEditorTip(PersonTip);
  const int result = RunModalForm(form);
  if (result == mrOk)
    form.Store();
  // Store runs only on mrOk; otherwise the form's Accepted() can still report mrOk in place of the
  // modal result.
  return form.Accepted() ? mrOk : result;
}
