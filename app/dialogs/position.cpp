/*
 * Builds and runs the relay legs dialog. The constructor fills one combo box per leg, capped at
 * TRelay::MaxLegs, with the swimmers the team's gender allows plus anyone already on a leg, then
 * selects the record's swimmers. Leaving a leg box, and every way of closing, runs
 * RefuseSecondLeg, which empties a leg whose swimmer already swims another leg and keeps the
 * dialog open. EditPositions copies the chosen ids back into the record after the modal run,
 * whatever its result.
 */
#include "app/dialogs/position.h"

#include "app/shared/editorTexts.h"
#include "app/shared/editorTips.h"
#include "format/aquon.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkDialogs.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Number of the editor tip that EditPositions shows as the dialog opens.
constexpr int TipPositions = 14;

// "&1:" to "&9:", "1&0:" for the tenth leg.
QString LegCaption(int leg)
{
  const QString number = QString::number(leg);
  return number.left(number.size() - 1) + QLatin1Char('&') + number.right(1) + QLatin1Char(':');
}

// Number of the 'E' language text that RefuseSecondLeg formats with the swimmer's name and the
// other leg.
constexpr int SwimmerTwiceText = 101;

// Person id and PersonText with the birth date or year of every person the team's gender
// allows, so that namesakes can be told apart.
QList<std::pair<int, QString>> SwimmerChoices(const TAqnAbstractObject *persons, TGender teamGender,
                                              const TNameDisplay &display)
{
  QList<std::pair<int, QString>> choices;
  // Without a PERSONS collection the list is empty; swimmers already on legs are still added by
  // the constructor.
  if (!persons)
    return choices;
  for (const TAqnObject *person : TAqnMembers(*persons))
    if (SexAllowed(teamGender, GenderIndex(person->GetText(aqtSEX))))
      choices.append({person->Id, PersonText(*person, true, display)});
  return choices;
}

} // namespace

TfrmPositions::TfrmPositions(const TAquon &document, const TAqnAbstractObject &event,
                             const TAqnAbstractObject *persons, const TRelay &record,
                             const TNameDisplay &display, QWidget *parent)
    : TGvkForm(parent)
{
  setObjectName(QStringLiteral("frmPositions"));
  setWindowTitle(QStringLiteral("Staffelschwimmer"));

  lblEvent = new QLabel(QString::number(event.GetInt(aqtNUM)) + QStringLiteral(". ") +
                            document.EventName(event) + QLatin1Char(' ') + TAquon::SexText(event),
                        this);
  lblEvent->setObjectName(QStringLiteral("lblEvent"));
  lblRelay = new QLabel(
      GenderText(record.Gender) + QLatin1Char(' ') + QString::number(record.TeamNumber), this);
  lblRelay->setObjectName(QStringLiteral("lblRelay"));
  lblRelay->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  auto *head = new QHBoxLayout;
  head->addWidget(lblEvent, 1);
  head->addWidget(lblRelay);
  auto *bevel = new QFrame(this);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);

  auto *legs = new QGridLayout;
  legs->setColumnStretch(1, 1);
  legs->setHorizontalSpacing(6);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(bevel);
  layout->addLayout(legs);
  layout->addStretch(1);

  QList<std::pair<int, QString>> swimmers = SwimmerChoices(persons, record.Gender, display);
  // A swimmer already on a leg stays a choice of the legs even when the team's gender no
  // longer allows them, so that closing the dialog drops nobody unasked.
  for (const int id : record.Legs)
    if (id > 0 && std::none_of(swimmers.begin(), swimmers.end(),
                               [id](const auto &choice) { return choice.first == id; }))
      if (const TAqnObject *person = document.PersonById(document.CompetitionOf(event), id))
        swimmers.append({id, PersonText(*person, true, display)});
  // The event's swimmer count decides how many legs appear, never more than TRelay::MaxLegs; a
  // count of 0 or less builds no leg, and the focus step below then does nothing.
  const int count = std::min(TRelay::MaxLegs, event.GetInt(aqtDISCNT));
  for (int leg = 1; leg <= count; ++leg) {
    AddLeg(leg, swimmers);
    legs->addWidget(FLegLabels.last(), leg - 1, 0);
    legs->addWidget(FLegBoxes.last(), leg - 1, 1);
  }

  btnClose = new QPushButton(QStringLiteral("Schliessen"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  SetCancelButton(btnClose);
  connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
  auto *foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(btnClose);
  layout->addLayout(foot);

  FormLoaded();
  // The record's swimmers are selected once every leg box exists; an id that is not among the
  // choices leaves its leg empty.
  for (int leg = 1; leg <= count; ++leg)
    SetLegSwimmer(leg, record.Legs.at(leg - 1));
  if (!FLegBoxes.isEmpty())
    FLegBoxes.first()->setFocus(Qt::OtherFocusReason);
  setMinimumWidth(std::max(300, sizeHint().width()));
}

TfrmPositions::~TfrmPositions() = default;

void TfrmPositions::AddLeg(int leg, const QList<std::pair<int, QString>> &swimmers)
{
  auto *box = new QComboBox(this);
  box->setObjectName(QStringLiteral("cbxLeg%1").arg(leg));
  // Item 0 with data 0 is the empty choice, which LegSwimmer reads as no swimmer and SetLegSwimmer
  // falls back to.
  box->addItem(QString(), 0);
  for (const auto &[id, name] : swimmers)
    box->addItem(name, id);
  box->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  box->setMinimumContentsLength(24);
  // The form's eventFilter sees this box lose the focus, which runs the duplicate check for its
  // leg.
  box->installEventFilter(this);
  QLabel *label = NewBuddyLabel(this, QStringLiteral("lblLeg%1").arg(leg), LegCaption(leg), box);
  FLegBoxes.append(box);
  FLegLabels.append(label);
}

void TfrmPositions::done(int result)
{
  // However the dialog is closed (Close, Escape, the window's button), the legs are read
  // back: from the last leg, of two legs with one swimmer the later one is refused first.
  for (int leg = LegCount(); leg >= 1; --leg)
    if (RefuseSecondLeg(leg))
      return;
  // Reached only when no leg repeats a swimmer. For example, with swimmer 7 on legs 1 and 3, the
  // first close empties leg 3, names leg 1 and stays open; the next close gets here.
  TGvkForm::done(result);
}

bool TfrmPositions::eventFilter(QObject *watched, QEvent *event)
{
  // While a refusal's message is showing, the box losing the focus to it is not checked again; the
  // filter only watches, so the event always goes on to the base class.
  if (event->type() == QEvent::FocusOut && !FRefusing)
    if (const qsizetype index = FLegBoxes.indexOf(watched); index >= 0)
      RefuseSecondLeg(int(index) + 1);
  return TGvkForm::eventFilter(watched, event);
}

bool TfrmPositions::RefuseSecondLeg(int leg)
{
  const int swimmer = LegSwimmer(leg);
  if (swimmer <= 0)
    return false;
  for (int other = 1; other <= LegCount(); ++other)
    if (other != leg && LegSwimmer(other) == swimmer) {
      // The message takes the focus: that is no leaving of another leg.
      const QScopedValueRollback refusing(FRefusing, true);
      // The name is read before the box is emptied, so the message can still show it.
      QComboBox *box = LegBox(leg);
      const QString name = box->currentText();
      box->setCurrentIndex(0);
      ShowMessageBox(
          FormatLanguageText(GetLanguage().GetText('E', SwimmerTwiceText), {name, other}), true);
      box->setFocus(Qt::OtherFocusReason);
      return true;
    }
  return false;
}

int TfrmPositions::LegSwimmer(int leg) const
{
  return LegBox(leg)->currentData().toInt();
}

void TfrmPositions::SetLegSwimmer(int leg, int personId)
{
  QComboBox *box = LegBox(leg);
  // findData gives -1 for an id with no item, which max turns into the empty item 0.
  box->setCurrentIndex(std::max(0, box->findData(personId)));
}

void TfrmPositions::ReadLegs(TRelay &record) const
{
  // Only the legs shown are written; later legs of the record keep their values.
  for (int leg = 1; leg <= LegCount(); ++leg)
    record.Legs.at(leg - 1) = LegSwimmer(leg);
}

void EditPositions(const TAquon &document, int competition, const TAqnAbstractObject *persons,
                   TRelay &record, const TNameDisplay &display)
{
  const TAqnObject *event = document.EventById(competition, record.EventId);
  // An unknown event, or one with at most one swimmer per team, has no legs to edit.
  if (!event || event->GetInt(aqtDISCNT) <= 1)
    return;
  TfrmPositions form(document, *event, persons, record, display);
  ShowEditorTip(TipPositions);
  RunModalForm(form);
  // The legs are read back whatever the modal result, since every close has already passed done's
  // checks.
  form.ReadLegs(record);
}
