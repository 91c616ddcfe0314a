/*
 * Lets the user page through, add, delete and edit a club's relay entries as flat TRelay records,
 * one per ENTRY, and writes them back as RELAY objects. LoadRelayRecords flattens the document
 * into FRecords. The form keeps one record in its controls, marked by FEdited, and before any
 * switch, leg edit, OK or write StoreEditedRecord copies the controls back and resolves the typed
 * event number into an event id. OK refuses while IsUnwritableRecord finds a record. After OK,
 * ExecRelayDialog calls WriteBack, which rebuilds the RELAY collection grouped by TTeamKey and
 * moves old results across.
 */
#include "app/dialogs/relay.h"

#include "app/dialogs/editForm.h"
#include "app/dialogs/entry.h"
#include "app/shared/editorTexts.h"
#include "app/shared/editorTips.h"
#include "format/aquon.h"
#include "format/entryRules.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Editor tip numbers: for the event number field, for the other fields, and for the relay name.
constexpr int TipEventNumber = 9;
constexpr int TipRelayField = 12;
constexpr int TipRelayName = 13;
// Stands for an open year bound, both in a stored age class and as an argument to RelayEvents.
constexpr int NotGiven = -1;

TGender RelayGender(const TAqnAbstractObject &relay)
{
  return GenderIndex(relay.GetText(aqtSEX));
}

// A year as the records keep it: negative years of a stored age class mean open.
int RecordYear(int year)
{
  // A stored -1 becomes 0, so an open bound compares equal whether it was stored as -1 or the CAT
  // is missing.
  return year > 0 ? year : 0;
}

// A year as a stored age class keeps it.
int StoredYear(int year)
{
  // The reverse of RecordYear: a class from 2010 with no upper year is stored as MIN 2010 and MAX
  // -1.
  return year > 0 ? year : NotGiven;
}

// What makes relay entries belong to one RELAY.
struct TTeamKey
{
  int Team = 0;
  QString Name;
  TGender Gender = TGender::Male;
  int FirstYear = 0;
  int LastYear = 0;
  bool operator==(const TTeamKey &other) const = default;
};

TTeamKey KeyOf(const TRelay &record)
{
  return {record.TeamNumber, record.Name, record.Gender, RecordYear(record.FirstYear),
          RecordYear(record.LastYear)};
}

TTeamKey KeyOf(const TAqnAbstractObject &relay)
{
  // A relay without CAT is an open class with years 0, the same as a record with empty year
  // fields.
  TTeamKey key{relay.GetInt(aqtNUM), relay.GetText(aqtNAME), RelayGender(relay), 0, 0};
  if (const TAqnAbstractObject *cat = relay.ChildObject(aqtCAT)) {
    key.FirstYear = RecordYear(cat->GetInt(aqtMIN));
    key.LastYear = RecordYear(cat->GetInt(aqtMAX));
  }
  return key;
}

TAqnObject *NewRelay(TAqnAbstractObject &relays, const TRelay &record)
{
  // Every new relay gets an ENTRIES collection, which AddEntry relies on when it casts that child.
  auto relay = std::make_unique<TAqnObject>(aqtRELAY);
  relay->Add(std::make_unique<TAqnCollection>(aqtENTRIES));
  relay->SetText(aqtSEX, GenderLetter(record.Gender));
  relay->SetInt(aqtNUM, record.TeamNumber);
  relay->SetText(aqtNAME, record.Name);
  // The age class is written only when a year is given; an open class has no CAT at all.
  if (record.FirstYear > 0 || record.LastYear > 0) {
    auto cat = std::make_unique<TAqnObject>(aqtCAT);
    cat->SetInt(aqtMIN, StoredYear(record.FirstYear));
    cat->SetInt(aqtMAX, StoredYear(record.LastYear));
    relay->Add(std::move(cat));
  }
  return relays.Add(std::move(relay));
}

void AddEntry(const TAquon &document, int competition, TAqnObject &relay, const TRelay &record)
{
  // Relays reaching here were all built by NewRelay in WriteRelayRecords, so ENTRIES exists and is
  // a collection.
  TAqnObject *entry = static_cast<TAqnCollection *>(relay.ChildObject(aqtENTRIES))->AddNew();
  entry->SetInt(aqtEID, record.EventId);
  entry->Child(aqtTIME, true)->SetTime(aqpEntry, record.EntryTime);
  const TAqnObject *event = document.EventById(competition, record.EventId);
  // Only legs within the event's swimmer count are written; an unknown event writes no positions.
  const int legs = event ? std::min(TRelay::MaxLegs, event->GetInt(aqtDISCNT)) : 0;
  TAqnCollection *positions = nullptr;
  for (int leg = 1; leg <= legs; ++leg) {
    const int id = record.Legs.at(leg - 1);
    // Unassigned legs, and ids of persons the competition does not have, are left out.
    if (id <= 0 || !document.PersonById(competition, id))
      continue;
    // POSITIONS is created with the first written leg, so an entry without swimmers has none.
    if (!positions)
      positions = entry->Add(std::make_unique<TAqnCollection>(aqtPOSITIONS));
    TAqnObject *position = positions->AddNew();
    position->SetInt(aqtNUM, leg);
    position->SetInt(aqtPID, id);
  }
}

bool HoldsResults(const TAqnAbstractObject &relay)
{
  // Results or positions held by the relay itself, not by its entries.
  return relay.HasChild(aqtRESULTS) || relay.HasChild(aqtPOSITIONS);
}

// Moves the results and relay-level positions of an old relay to the rebuilt one of the same
// team; an old relay without such a successor stays, without its entries, which the records
// replace.
void CarryOverResults(TAqnAbstractObject &relays, std::unique_ptr<TAqnAbstractElement> old)
{
  TAqnAbstractObject *oldRelay = old->AsObject();
  // Any other element taken out of the collection, and any relay without results, is dropped here
  // together with the unique pointer.
  if (!oldRelay || old->Tag != aqtRELAY || !HoldsResults(*oldRelay))
    return;
  const TTeamKey key = KeyOf(*oldRelay);
  // The first rebuilt relay of the same team that has no results yet takes them. Of two old relays
  // of one team that both hold results, the second finds that relay already holding them and is
  // kept on its own.
  for (TAqnObject *relay : TAqnMembers(relays)) {
    if (!(KeyOf(*relay) == key) || HoldsResults(*relay))
      continue;
    for (TAqnTag tag : {aqtRESULTS, aqtPOSITIONS})
      if (TAqnAbstractElement *moved = oldRelay->FindChild(tag))
        relay->Add(oldRelay->Take(moved));
    // The old relay, now without results or positions, is destroyed on return.
    return;
  }
  oldRelay->DeleteChild(aqtENTRIES);
  relays.Add(std::move(old));
}

QToolButton *NewSpeedButton(QWidget *parent, const QString &name, QStyle::StandardPixmap icon,
                            const QString &hint)
{
  auto *button = new QToolButton(parent);
  button->setObjectName(name);
  button->setIcon(parent->style()->standardIcon(icon));
  button->setToolTip(hint);
  button->setAutoRaise(true);
  return button;
}

// The keys of the four record buttons, which work from every field of the form.
constexpr QKeyCombination PrevRecordKey(Qt::Key_PageUp);
constexpr QKeyCombination NextRecordKey(Qt::Key_PageDown);
constexpr QKeyCombination NewRecordKey(Qt::ControlModifier, Qt::Key_N);
constexpr QKeyCombination DeleteRecordKey(Qt::ControlModifier, Qt::Key_D);

// An icon button is read by its hint, and its hint tells its key.
void NameKeyedButton(QToolButton &button, QKeyCombination key)
{
  QString hint = button.toolTip();
  // "Neue Staffelmeldung." becomes the accessible name "Neue Staffelmeldung", and the tool tip
  // adds the key in the platform's notation in parentheses.
  while (hint.endsWith(QLatin1Char('.')))
    hint.chop(1);
  button.setAccessibleName(hint);
  button.setToolTip(hint + QStringLiteral(" (") +
                    QKeySequence(key).toString(QKeySequence::NativeText) + QLatin1Char(')'));
}

// Numbers of a few digits need no more room than that.
void FitDigits(TGvkEdit &edit, int digits)
{
  // One digit more than asked plus two average characters and 12 pixels of frame; for 4 digits
  // that is the width of "00000".
  const int width = edit.fontMetrics().horizontalAdvance(QString(digits + 1, QLatin1Char('0')));
  edit.setFixedWidth(width + 2 * edit.fontMetrics().averageCharWidth() + 12);
}

TGvkEdit *YearEdit(QWidget *parent, const QString &name)
{
  auto *edit = new TGvkEdit(parent);
  edit->setObjectName(name);
  edit->SetEditType(TEditType::etInteger);
  edit->SetMinValue(0);
  edit->SetMaxValue(9999);
  FitDigits(*edit, 4);
  return edit;
}

int TypedInteger(TGvkEdit &edit)
{
  // An empty field counts as 0 instead of whatever AsInteger makes of it.
  return edit.Text().trimmed().isEmpty() ? 0 : edit.AsInteger();
}

} // namespace

std::vector<TRelay> LoadRelayRecords(const TAquon &document, const TAqnAbstractObject &relays)
{
  std::vector<TRelay> records;
  const int competition = document.CompetitionOf(relays);
  // Each ENTRY becomes its own record carrying its relay's team fields; a relay without entries
  // yields no record.
  for (const TAqnObject *relay : TAqnMembers(relays)) {
    TRelay team;
    team.TeamNumber = relay->GetInt(aqtNUM);
    team.Name = relay->GetText(aqtNAME);
    team.Gender = RelayGender(*relay);
    if (const TAqnAbstractObject *cat = relay->ChildObject(aqtCAT)) {
      team.FirstYear = RecordYear(cat->GetInt(aqtMIN));
      team.LastYear = RecordYear(cat->GetInt(aqtMAX));
    }
    for (const TAqnObject *entry : relay->Members(aqtENTRIES)) {
      TRelay record = team;
      record.EntryTime = EntryTime(*entry);
      record.EventId = entry->GetInt(aqtEID);
      const TAqnObject *event = document.EventById(competition, record.EventId);
      // The event number is 0 when the event is not found.
      record.EventNumber = event ? event->GetInt(aqtNUM) : 0;
      for (const TAqnObject *position : entry->Members(aqtPOSITIONS)) {
        const int leg = position->GetInt(aqtNUM);
        const int id = position->GetInt(aqtPID);
        // Legs outside 1 to 10 and unknown persons are skipped; a leg number given twice keeps the
        // later person.
        if (leg >= 1 && leg <= TRelay::MaxLegs && id > 0 && document.PersonById(competition, id))
          record.Legs.at(leg - 1) = id;
      }
      records.push_back(record);
    }
  }
  return records;
}

void WriteRelayRecords(const TAquon &document, TAqnAbstractObject &relays,
                       const std::vector<TRelay> &records)
{
  const int competition = document.CompetitionOf(relays);
  std::vector<std::unique_ptr<TAqnAbstractElement>> old;
  // The collection is emptied first; taken elements come back only through CarryOverResults.
  while (relays.Count() > 0)
    old.push_back(relays.Take(relays.Items(0)));
  for (const TRelay &record : records) {
    // Records without a valid event are not written, so a blank record disappears.
    if (record.EventId <= 0)
      continue;
    TAqnObject *relay = nullptr;
    // Records with equal keys share a relay: team 1 entered in events 5 and 7 gives one RELAY with
    // two ENTRIES.
    for (TAqnObject *built : TAqnMembers(relays))
      if (KeyOf(*built) == KeyOf(record)) {
        relay = built;
        break;
      }
    if (!relay)
      relay = NewRelay(relays, record);
    AddEntry(document, competition, *relay, record);
  }
  // Results move only once all relays are rebuilt, so each old relay can find its team's new one.
  for (std::unique_ptr<TAqnAbstractElement> &element : old)
    CarryOverResults(relays, std::move(element));
}

bool IsUnwritableRecord(const TRelay &record)
{
  // Something was typed: an event number, a positive time or a swimmer.
  const bool typed =
      record.EventNumber != 0 || record.EntryTime > 0 ||
      std::any_of(record.Legs.begin(), record.Legs.end(), [](int id) { return id > 0; });
  // A blank record is not unwritable, since WriteRelayRecords skips it. Event number 12 for an
  // event that does not exist, or that IsRelayEntryEvent refuses, leaves EventId 0 and makes the
  // record unwritable.
  return typed && record.EventId <= 0;
}

TfrmRelay::TfrmRelay(TAquon &document, TAqnCollection &relays, const TNameDisplay &display,
                     int firstRecord, QWidget *parent)
    : TGvkForm(parent), FDocument(document), FCompetition(document.CompetitionOf(relays)),
      FRelays(relays), FNameDisplay(display)
{
  setObjectName(QStringLiteral("frmRelay"));
  setWindowTitle(QStringLiteral("Staffelmeldungen"));
  BuildControls();
  FormLoaded();
  NameKeyedButton(*btnPrev, PrevRecordKey);
  NameKeyedButton(*btnNext, NextRecordKey);
  NameKeyedButton(*btnNew, NewRecordKey);
  NameKeyedButton(*btnDelete, DeleteRecordKey);

  // FormCreate: the event list for any team, and the look-up button kept by a placeholder.
  FEdited = -1;
  // With FEdited at -1, the first ShowRecord stores nothing, because the controls hold no record
  // yet.
  FCurrent = -1;
  edtNr->Lookup().SetShowDispLabel(true);
  RefreshEventList();
  // Running the after-look-up handler by hand adds the "-1" item and marks the event list stale,
  // as a real look-up would.
  edtNr->AfterLookup()(*edtNr, false);

  const TAqnAbstractObject *club = relays.Parent();
  lblClubName->SetFullText(club ? club->GetText(aqtNAME) : QString());
  // Wide enough for the whole name where the screen has the room (the form keeps inside it).
  if (sizeHint().width() > width())
    resize(sizeHint().width(), height());
  FRecords = LoadRelayRecords(document, relays);
  // The form always has a record to show; a club without relay entries starts with a blank one.
  if (FRecords.empty())
    FRecords.emplace_back();
  // A firstRecord outside the records shows the first one.
  ShowRecord(firstRecord > 0 && firstRecord < int(FRecords.size()) ? firstRecord : 0);
  // Showing the first record is no change.
  FModified = false;

  // The form sees the keys before its fields do.
  for (QWidget *child : findChildren<QWidget *>())
    child->installEventFilter(this);
}

TfrmRelay::~TfrmRelay() = default;

void TfrmRelay::BuildControls()
{
  lblClub = NewBuddyLabel(this, QStringLiteral("lblClub"), QStringLiteral("Verein:"));
  // A long club name ends in "..." with the whole name as its tool tip, instead of widening
  // the dialog past the screen.
  lblClubName = new TGvkElidedLabel(this);
  lblClubName->setObjectName(QStringLiteral("lblClubName"));
  QFont bold = lblClubName->font();
  bold.setBold(true);
  lblClubName->setFont(bold);
  btnPrev = NewSpeedButton(this, QStringLiteral("btnPrev"), QStyle::SP_ArrowLeft,
                           QStringLiteral("Vorherige Staffelmeldung."));
  btnNext = NewSpeedButton(this, QStringLiteral("btnNext"), QStyle::SP_ArrowRight,
                           QStringLiteral("Nächste Staffelmeldung."));
  btnNew = NewSpeedButton(this, QStringLiteral("btnNew"), QStyle::SP_FileIcon,
                          QStringLiteral("Neue Staffelmeldung."));
  btnDelete = NewSpeedButton(this, QStringLiteral("btnDelete"), QStyle::SP_TrashIcon,
                             QStringLiteral("Staffelmeldung löschen."));
  lblCount = NewBuddyLabel(this, QStringLiteral("lblCount"), QString());
  lblCount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto *head = new QHBoxLayout;
  head->addWidget(lblClub);
  head->addWidget(lblClubName, 1);
  for (QToolButton *button : {btnPrev, btnNext, btnNew, btnDelete})
    head->addWidget(button);
  head->addSpacing(8);
  head->addWidget(lblCount);

  edtRelayNr = new TGvkEdit(this);
  edtRelayNr->setObjectName(QStringLiteral("edtRelayNr"));
  edtRelayNr->SetEditType(TEditType::etInteger);
  edtRelayNr->SetMinValue(1);
  edtRelayNr->SetMaxValue(999);
  FitDigits(*edtRelayNr, 4);
  lblRelayNr = NewBuddyLabel(this, QStringLiteral("lblRelayNr"), QStringLiteral("M&annschaft Nr.:"),
                             edtRelayNr);
  edtMin = YearEdit(this, QStringLiteral("edtMin"));
  lblMin = NewBuddyLabel(this, QStringLiteral("lblMin"), QStringLiteral("&Jahrgänge von:"), edtMin);
  edtMax = YearEdit(this, QStringLiteral("edtMax"));
  lblMax = NewBuddyLabel(this, QStringLiteral("lblMax"), QStringLiteral("b&is:"), edtMax);
  lblOpen =
      NewBuddyLabel(this, QStringLiteral("lblOpen"), QStringLiteral("(leer = offene Klasse)"));
  rgrGeschlecht = new TGvkRadioGroup(QStringLiteral("Geschlecht"), this);
  rgrGeschlecht->setObjectName(QStringLiteral("rgrGeschlecht"));
  rgrGeschlecht->SetItems(
      {QStringLiteral("&männlich"), QStringLiteral("&weiblich"), QStringLiteral("&gemischt")});
  rgrGeschlecht->SetColumns(3);
  edtNr = new TGvkEdit(this);
  edtNr->setObjectName(QStringLiteral("edtNr"));
  edtNr->SetEditType(TEditType::etInteger);
  edtNr->SetMinValue(0);
  edtNr->SetMaxValue(9999);
  lblNr = NewBuddyLabel(this, QStringLiteral("lblNr"), QStringLiteral("Rennen &Nr.:"), edtNr);
  edtRizeit = new TGvkEdit(this);
  edtRizeit->setObjectName(QStringLiteral("edtRizeit"));
  edtRizeit->SetEditType(TEditType::etChron);
  lblRizeit =
      NewBuddyLabel(this, QStringLiteral("lblRizeit"), QStringLiteral("Melde&zeit:"), edtRizeit);
  edtName = new TGvkEdit(this);
  edtName->setObjectName(QStringLiteral("edtName"));
  lblName =
      NewBuddyLabel(this, QStringLiteral("lblName"), QStringLiteral("&Bezeichnung:"), edtName);
  lblNameNote = NewBuddyLabel(this, QStringLiteral("lblNameNote"),
                              QStringLiteral("(nur angeben wenn anders als Vereinsname)"));
  btnPersons = new QPushButton(QStringLiteral("&Schwimmer..."), this);
  btnPersons->setObjectName(QStringLiteral("btnPersons"));
  btnPersons->setToolTip(QStringLiteral("Staffelschwimmer zuweisen."));
  lblLimitText =
      NewBuddyLabel(this, QStringLiteral("lblLimitText"), QStringLiteral("Pflichtzeit(en):"));
  lblLimits = NewBuddyLabel(this, QStringLiteral("lblLimits"), QString());

  // Labels in the first column, each row's fields in a line of their own beside them.
  auto *fields = new QGridLayout;
  fields->setColumnStretch(1, 1);
  // Puts the label in column 0 and the widgets left-aligned on one line in column 1; a null label
  // leaves column 0 empty.
  const auto row = [fields](int at, QLabel *label, std::initializer_list<QWidget *> widgets) {
    auto *line = new QHBoxLayout;
    for (QWidget *widget : widgets)
      line->addWidget(widget);
    line->addStretch(1);
    if (label)
      fields->addWidget(label, at, 0);
    fields->addLayout(line, at, 1);
  };
  row(0, lblRelayNr, {edtRelayNr});
  row(1, lblMin, {edtMin, lblMax, edtMax, lblOpen});
  // The gender group spans both columns, without a label.
  fields->addWidget(rgrGeschlecht, 2, 0, 1, 2);
  // The look-up shows the event's name right of the number, in the stretch of its line.
  row(3, lblNr, {edtNr});
  fields->setRowMinimumHeight(3, edtNr->sizeHint().height() + 4);
  lblWarning = NewWarningSign(this, QStringLiteral("lblWarning"));
  row(4, lblRizeit, {edtRizeit, lblWarning});
  fields->addWidget(lblName, 5, 0);
  fields->addWidget(edtName, 5, 1);
  row(6, nullptr, {lblNameNote});
  auto *limits = new QHBoxLayout;
  limits->addWidget(btnPersons);
  limits->addSpacing(12);
  limits->addWidget(lblLimitText);
  limits->addWidget(lblLimits, 1);

  const TOkCancelButtons okCancel = NewOkCancelButtons(*this);
  btnOk = okCancel.Ok;
  btnCancel = okCancel.Cancel;
  auto *foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(btnOk);
  foot->addWidget(btnCancel);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addSpacing(4);
  layout->addLayout(fields);
  layout->addSpacing(4);
  layout->addLayout(limits);
  layout->addStretch(1);
  layout->addLayout(foot);
  setMinimumWidth(std::max(480, layout->sizeHint().width()));

  connect(btnPrev, &QToolButton::clicked, this, &TfrmRelay::btnPrevClick);
  connect(btnNext, &QToolButton::clicked, this, &TfrmRelay::btnNextClick);
  connect(btnNew, &QToolButton::clicked, this, &TfrmRelay::btnNewClick);
  connect(btnDelete, &QToolButton::clicked, this, &TfrmRelay::btnDeleteClick);
  connect(btnPersons, &QPushButton::clicked, this, &TfrmRelay::btnPersonsClick);
  connect(btnOk, &QPushButton::clicked, this, &TfrmRelay::btnOkClick);
  connect(btnCancel, &QPushButton::clicked, this, &TfrmRelay::btnCancelClick);
  // The relay events offered depend on the years and the gender, so their changes go to
  // EventListChanged.
  connect(edtMin, &QLineEdit::textChanged, this, &TfrmRelay::EventListChanged);
  connect(edtMax, &QLineEdit::textChanged, this, &TfrmRelay::EventListChanged);
  connect(edtMin, &QLineEdit::textChanged, this, &TfrmRelay::UpdateTimeWarning);
  connect(edtMax, &QLineEdit::textChanged, this, &TfrmRelay::UpdateTimeWarning);
  for (int i = 0; i < rgrGeschlecht->ItemCount(); ++i)
    connect(rgrGeschlecht->ItemButton(i), &QRadioButton::clicked, this,
            &TfrmRelay::EventListChanged);
  // Before each look-up the event list is rebuilt if it is stale.
  edtNr->SetBeforeLookup([this](TGvkEdit &, bool, bool &) { RefreshEventList(); });
  // After a look-up a dummy "-1" item is added and the list is marked stale, so the next look-up
  // rebuilds it from the current years and gender.
  edtNr->SetAfterLookup([this](TGvkEdit &edit, bool) {
    edit.AddLookup(QStringLiteral("-1"), QStringLiteral("dummy"));
    FEventListCurrent = false;
  });
  edtNr->SetOnDelayChange([this](TGvkEdit &) { edtNrDelayChange(); });
  connect(edtRizeit, &QLineEdit::textChanged, this, &TfrmRelay::UpdateTimeWarning);
  // Any line edit of this window that takes the focus counts as entered: the event list is
  // refreshed and that field's tip is shown.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *now) {
    if (now && now->window() == this && qobject_cast<QLineEdit *>(now))
      FieldEntered();
  });
}

const TAqnAbstractObject *TfrmRelay::Persons() const
{
  const TAqnAbstractObject *club = FRelays.Parent();
  // A collection without a club parent, or a club without PERSONS, gives null, which EditPositions
  // passes on to the legs dialog as allowed.
  return club ? club->ChildObject(aqtPERSONS) : nullptr;
}

void TfrmRelay::PutRecord(const TRelay &record)
{
  // Values of 0 or less show as an empty field; the team and event numbers use this too.
  const auto putYear = [](TGvkEdit &edit, int value) {
    if (value > 0)
      edit.SetAsInteger(value);
    else
      edit.SetText(QString());
  };
  putYear(*edtRelayNr, record.TeamNumber);
  putYear(*edtMin, record.FirstYear);
  putYear(*edtMax, record.LastYear);
  rgrGeschlecht->SetItemIndex(int(record.Gender));
  // Gender and years are already set, and RefreshEventList reads them from the controls; clearing
  // the flag forces a rebuild for this record.
  FEventListCurrent = false;
  RefreshEventList();
  // The event number goes in after the list is built, so its look-up can find the event.
  putYear(*edtNr, record.EventNumber);
  edtRizeit->SetAsChron(record.EntryTime);
  edtName->SetText(record.Name);
  edtNr->Lookup().Refresh();
  // Updates the limit text and the time warning for this record's event.
  edtNrDelayChange();
}

TRelay TfrmRelay::ReadControls() const
{
  // Starting from the stored record keeps EventId and Legs, which no control holds.
  TRelay record = FRecords.at(FEdited);
  record.TeamNumber = TypedInteger(*edtRelayNr);
  record.FirstYear = TypedInteger(*edtMin);
  record.LastYear = TypedInteger(*edtMax);
  // No selected gender (-1) reads as index 0, the first item.
  record.Gender = TGender(std::clamp(rgrGeschlecht->ItemIndex(), 0, 2));
  record.EventNumber = TypedInteger(*edtNr);
  record.EntryTime = edtRizeit->AsChron();
  record.Name = edtName->Text().trimmed();
  return record;
}

void TfrmRelay::StoreEditedRecord()
{
  // -1 means the controls hold no record to store: at start, after New and after Delete.
  if (FEdited < 0)
    return;
  TRelay record = ReadControls();
  RefreshEventList();
  // Only an entry stage of a relay can take a relay entry.
  const TAqnObject *event = FDocument.EventByNumber(FCompetition, record.EventNumber);
  // An event number with no event, or one IsRelayEntryEvent refuses, gives EventId 0, which
  // IsUnwritableRecord catches once something was typed.
  record.EventId = event && IsRelayEntryEvent(*event) ? event->Id : 0;
  // Going through the records only to look at them is no change.
  if (!(record == FRecords.at(FEdited)))
    FModified = true;
  FRecords.at(FEdited) = record;
}

void TfrmRelay::ShowRecord(int index)
{
  // The shown record is stored before another one replaces it in the controls.
  StoreEditedRecord();
  FCurrent = index;
  // The counter gets the 1-based position and the count: index 1 of five records passes 2 and 5.
  lblCount->setText(FormatLanguageText(GetLanguage().GetText(TextE::RelayOfCount),
                                       {index + 1, int(FRecords.size())}));
  PutRecord(FRecords.at(index));
  // FEdited follows only once the controls hold the new record.
  FEdited = index;
}

void TfrmRelay::RefreshEventList()
{
  // Skipped while the list still matches the years and gender; PutRecord and the after-look-up
  // handler clear the flag.
  if (FEventListCurrent)
    return;
  const int firstYear = TypedInteger(*edtMin);
  const int lastYear = TypedInteger(*edtMax);
  const TGender gender = TGender(std::clamp(rgrGeschlecht->ItemIndex(), 0, 2));
  edtNr->ClearLookup();
  // Years of 0 go to RelayEvents as NotGiven; each look-up item is keyed by the event number and
  // shows number, name and gender.
  if (const TAqnObject *competition = FDocument.CompetitionAt(FCompetition))
    for (const TAqnObject *event :
         RelayEvents(*competition, gender, firstYear > 0 ? firstYear : NotGiven,
                     lastYear > 0 ? lastYear : NotGiven))
      edtNr->AddLookup(QString::number(event->GetInt(aqtNUM)),
                       QString::number(event->GetInt(aqtNUM)) + QStringLiteral(". ") +
                           FDocument.EventName(*event) + QLatin1Char(' ') +
                           TAquon::SexText(*event));
  edtNr->Lookup().Refresh();
  FEventListCurrent = true;
}

void TfrmRelay::edtNrDelayChange()
{
  const TAqnObject *event = FDocument.EventByNumber(FCompetition, TypedInteger(*edtNr));
  lblLimits->setText(
      event ? RelayLimitText(*event, TypedInteger(*edtMin), TypedInteger(*edtMax), PoolMeasure())
            : QString());
  // The label is enabled only when there are limits to show.
  lblLimitText->setEnabled(!lblLimits->text().isEmpty());
  UpdateTimeWarning();
}

QString TfrmRelay::PoolMeasure() const
{
  const TAqnObject *competition = FDocument.CompetitionAt(FCompetition);
  // A missing competition falls back to the default pool measure.
  return competition ? TAquon::PoolMeasure(*competition)
                     : QString::fromLatin1(AqnCodes::DefaultPoolMeasure);
}

void TfrmRelay::UpdateTimeWarning()
{
  const TAqnObject *event = FDocument.EventByNumber(FCompetition, TypedInteger(*edtNr));
  const TAqnObject *competition = FDocument.CompetitionAt(FCompetition);
  // Without an event or competition the qualifying time passed is 0; without an event the distance
  // is 0 as well.
  ShowEntryTimeWarning(*edtRizeit,
                       event && competition ? RelayQualifyingTime(*event, TypedInteger(*edtMin),
                                                                  TypedInteger(*edtMax),
                                                                  QualifyingTimeTag(*competition))
                                            : 0,
                       event ? RaceDistance(*event) : 0, PoolMeasure(), lblWarning);
}

void TfrmRelay::btnPrevClick()
{
  // At the first record there is only a beep.
  if (FCurrent <= 0)
    QApplication::beep();
  else
    ShowRecord(FCurrent - 1);
}

void TfrmRelay::btnNextClick()
{
  if (FCurrent + 1 >= int(FRecords.size()))
    QApplication::beep();
  else
    ShowRecord(FCurrent + 1);
}

void TfrmRelay::btnNewClick()
{
  StoreEditedRecord();
  // The shown record was just stored; -1 keeps ShowRecord from storing the controls a second time.
  FEdited = -1;
  // The new record keeps the shown one's team number, name, gender and years, with event, time and
  // swimmers cleared.
  TRelay next = FRecords.at(FCurrent);
  next.EventId = 0;
  next.EventNumber = 0;
  next.EntryTime = 0;
  next.Legs.fill(0);
  FRecords.push_back(next);
  ShowRecord(int(FRecords.size()) - 1);
  edtNr->setFocus(Qt::OtherFocusReason);
}

void TfrmRelay::btnDeleteClick()
{
  // Otherwise ShowRecord would store the deleted record's controls into the record that takes over
  // its index.
  FEdited = -1;
  FModified = true;
  // The last record is reset instead of removed, so FRecords is never empty.
  if (FRecords.size() == 1)
    FRecords.front() = TRelay();
  else
    FRecords.erase(FRecords.begin() + FCurrent);
  // Deleting index 2 of three records shows index 1.
  ShowRecord(std::min(FCurrent, int(FRecords.size()) - 1));
}

void TfrmRelay::btnPersonsClick()
{
  // Stored first so the event id is resolved; EditPositions looks up the event by that id to know
  // its legs.
  StoreEditedRecord();
  const TRelay before = FRecords.at(FCurrent);
  EditPositions(FDocument, FCompetition, Persons(), FRecords.at(FCurrent), FNameDisplay);
  // Changed legs count as a modification.
  if (!(FRecords.at(FCurrent) == before))
    FModified = true;
  // Refreshes the event list and shows the tip for whichever field has the focus.
  FieldEntered();
}

void TfrmRelay::FieldEntered()
{
  RefreshEventList();
  QWidget *focus = QApplication::focusWidget();
  // A team number is replaced, not added to ("1" typed into a copied "1" is not 11); after
  // the click that entered it, which places the caret.
  if (focus == edtRelayNr)
    QTimer::singleShot(0, edtRelayNr, [edit = edtRelayNr] { edit->selectAll(); });
  ShowEditorTip(focus == edtNr ? TipEventNumber : focus == edtName ? TipRelayName : TipRelayField);
}

void TfrmRelay::btnOkClick()
{
  StoreEditedRecord();
  // A record that cannot be written is shown instead of being dropped without a word.
  const auto unwritable = std::find_if(FRecords.begin(), FRecords.end(), IsUnwritableRecord);
  if (unwritable != FRecords.end()) {
    // The message gets the record's 1-based position and its typed event number; the dialog stays
    // open on that record.
    const int index = int(unwritable - FRecords.begin());
    ShowRecord(index);
    ShowMessageBox(FormatLanguageText(GetLanguage().GetText(TextE::RelayEventNotEnterable),
                                      {index + 1, unwritable->EventNumber}),
                   true);
    edtNr->setFocus(Qt::OtherFocusReason);
    return;
  }
  // Closes with mrOk; ExecRelayDialog then writes the records back.
  QDialog::done(mrOk);
}

void TfrmRelay::btnCancelClick()
{
  // Values typed into the shown record count as a change too, though not yet stored.
  const bool typed = FEdited >= 0 && !(ReadControls() == FRecords.at(FEdited));
  // CloseAskingToSave is told whether anything changed and gets btnOkClick as its way to save.
  CloseAskingToSave(*this, FModified || typed, [this] { btnOkClick(); });
}

void TfrmRelay::reject()
{
  // Escape and the window's close button take the same path as Cancel.
  btnCancelClick();
}

void TfrmRelay::WriteBack()
{
  // The shown record may hold typed values that are not yet stored.
  StoreEditedRecord();
  WriteRelayRecords(FDocument, FRelays, FRecords);
}

bool TfrmRelay::HandleKey(const QKeyEvent &key)
{
  // The keypad flag is dropped, so keypad Page Up and Page Down match the same keys.
  const QKeyCombination pressed(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key()));
  if (pressed == PrevRecordKey)
    btnPrevClick();
  else if (pressed == NextRecordKey)
    btnNextClick();
  else if (pressed == DeleteRecordKey)
    btnDeleteClick();
  else if (pressed == NewRecordKey)
    btnNewClick();
  else
    return false;
  return true;
}

bool TfrmRelay::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
    const auto *key = static_cast<QKeyEvent *>(event);
    // This test is looser than HandleKey: Ctrl+Shift+N counts as ours here, but HandleKey compares
    // the exact combination, refuses it, and the key goes on to the field.
    const bool ours = (key->key() == Qt::Key_PageUp || key->key() == Qt::Key_PageDown) ||
                      ((key->key() == Qt::Key_D || key->key() == Qt::Key_N) &&
                       (key->modifiers() & Qt::ControlModifier));
    if (ours && event->type() == QEvent::ShortcutOverride) {
      event->accept(); // the key comes as a key press to us, not as a field's shortcut
      return true;
    }
    if (ours && HandleKey(*key))
      return true;
  }
  return TGvkForm::eventFilter(watched, event);
}

int ExecRelayDialog(TAquon &document, TAqnCollection &relays, const TNameDisplay &display,
                    int firstRecord)
{
  TfrmRelay form(document, relays, display, firstRecord);
  const int result = RunModalForm(form);
  // Records are written only on OK; any other result returns mrCancel and leaves the document as
  // it was.
  if (result == mrOk)
    form.WriteBack();
  return result == mrOk ? mrOk : mrCancel;
}
