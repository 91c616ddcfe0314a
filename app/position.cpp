/*
 * Shows the relay legs dialog: a heading with event number, name and sex beside the team's gender
 * and number, then one row per leg. Each row holds a number edit whose look-up lists the swimmers
 * the team's gender allows. After FormLoaded the constructor fills the edits from the record's ids
 * above zero. Each edit's validation refuses an id that another leg already holds. EditPositions
 * runs the form only for a known event with more than one swimmer, and ReadLegs copies the edits
 * back into the record however the form was closed.
 */
#include "app/position.h"

#include "app/editorTexts.h"
#include "app/editorTips.h"
#include "format/aquon.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkEdit.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int TipPositions = 14;

// "&1:" to "&9:", "1&0:" for the tenth leg.
QString LegCaption(int leg)
{
  const QString number = QString::number(leg);
  // The accelerator goes before the last digit: 7 gives "" + "&" + "7" + ":", that is "&7:"; 10
  // gives "1" + "&" + "0" + ":".
  return number.left(number.size() - 1) + QLatin1Char('&') + number.right(1) + QLatin1Char(':');
}

constexpr int SwimmerTwiceText = 101;

// "id=PersonText" with the birth date or year of every person the team's gender allows, so
// that namesakes can be told apart.
QStringList SwimmerItems(const TAqnAbstractObject *persons, TGender teamGender)
{
  QStringList items;
  // Without a collection the look-ups stay empty.
  if (!persons)
    return items;
  // Each allowed person gives an item such as "42=" followed by the person's text, the id being
  // what the edit holds.
  for (const TAqnObject *person : TAqnMembers(*persons))
    if (SexAllowed(teamGender, GenderIndex(person->GetText(aqtSEX))))
      items.append(QString::number(person->Id) + QLatin1Char('=') + PersonText(*person, true));
  return items;
}

} // namespace

TfrmPositions::TfrmPositions(const TAquon &document, const TAqnAbstractObject &event,
                             const TAqnAbstractObject *persons, const TRelay &record,
                             QWidget *parent)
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
  legs->setColumnStretch(2, 1);
  legs->setHorizontalSpacing(6);
  auto *layout = new QVBoxLayout(this);
  layout->addLayout(head);
  layout->addWidget(bevel);
  layout->addLayout(legs);
  layout->addStretch(1);

  const QStringList swimmers = SwimmerItems(persons, record.Gender);
  // The number of rows is capped at the record's ten leg slots: an event with 12 gives 10 rows,
  // and 0 gives none.
  const int count = std::min(TRelay::MaxLegs, event.GetInt(aqtDISCNT));
  for (int leg = 1; leg <= count; ++leg) {
    AddLeg(leg, swimmers);
    // last() is the row AddLeg just appended; leg n goes to grid row n - 1.
    legs->addWidget(FLegLabels.last(), leg - 1, 0);
    legs->addWidget(FLegEdits.last(), leg - 1, 1);
    // The look-up shows the swimmer's name right of the edit; this column keeps room for it.
    legs->setRowMinimumHeight(leg - 1, FLegEdits.last()->sizeHint().height() + 2);
  }
  // Column 2 stretches and keeps at least 240 pixels.
  legs->setColumnMinimumWidth(2, 240);

  btnClose = new QPushButton(QStringLiteral("Schliessen"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  SetCancelButton(btnClose);
  // Close and the cancel path both end the dialog; EditPositions reads the legs either way.
  connect(btnClose, &QPushButton::clicked, this, [this] { done(mrOk); });
  auto *foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(btnClose);
  layout->addLayout(foot);

  FormLoaded();
  // Ids of 0 or below leave the edit empty.
  for (int leg = 1; leg <= count; ++leg)
    if (const int id = record.Legs.at(leg - 1); id > 0)
      LegEdit(leg)->SetAsInteger(id);
  // With no rows nothing takes the focus.
  if (!FLegEdits.isEmpty())
    FLegEdits.first()->setFocus(Qt::OtherFocusReason);
  setMinimumWidth(std::max(300, sizeHint().width()));
}

TfrmPositions::~TfrmPositions() = default;

void TfrmPositions::AddLeg(int leg, const QStringList &swimmers)
{
  auto *edit = new TGvkEdit(this);
  edit->setObjectName(QStringLiteral("edtLeg%1").arg(leg));
  edit->SetEditType(TEditType::etInteger);
  edit->SetMinValue(0);
  // Ids from 0 to 999999 can be typed.
  edit->SetMaxValue(999999);
  // At least 50 pixels wide.
  edit->setFixedWidth(std::max(edit->width(), 50));
  edit->Lookup().SetItems(swimmers);
  edit->Lookup().SetShowDispLabel(true);
  QLabel *label = NewBuddyLabel(this, QStringLiteral("lblLeg%1").arg(leg), LegCaption(leg), edit);
  // A swimmer swims one leg of a team: a second leg is refused where it is typed.
  edit->SetOnValidate([this, leg](TGvkEdit &typed, bool, bool &canExit) {
    const QString text = typed.Text().trimmed();
    // An empty edit is always accepted, so a leg can be cleared.
    if (text.isEmpty())
      return;
    // Compares trimmed texts, so " 42" matches "42"; the message names the swimmer by the
    // look-up's display, or the raw text when there is none, and the other leg's number; the edit
    // is then cleared and canExit false keeps the focus there.
    for (int other = 1; other <= LegCount(); ++other)
      if (other != leg && LegEdit(other)->Text().trimmed() == text) {
        ShowMessageBox(FormatLanguageText(GetLanguage().GetText('E', SwimmerTwiceText),
                                          {typed.Lookup().DisplayOf(text).value_or(text), other}),
                       true);
        typed.SetText(QString());
        canExit = false;
        return;
      }
  });
  FLegEdits.append(edit);
  FLegLabels.append(label);
}

void TfrmPositions::ReadLegs(TRelay &record) const
{
  for (int leg = 1; leg <= LegCount(); ++leg) {
    const QString text = LegEdit(leg)->Text().trimmed();
    // An empty edit writes 0, not assigned.
    record.Legs.at(leg - 1) = text.isEmpty() ? 0 : LegEdit(leg)->AsInteger();
  }
}

void EditPositions(const TAquon &document, const TAqnAbstractObject *persons, TRelay &record)
{
  const TAqnObject *event = document.EventById(record.EventId);
  // Unknown events and events with a single swimmer return without a dialog and leave the record
  // as it is.
  if (!event || event->GetInt(aqtDISCNT) <= 1)
    return;
  TfrmPositions form(document, *event, persons, record);
  ShowEditorTip(TipPositions);
  RunModalForm(form);
  // Read after the modal run whatever its result.
  form.ReadLegs(record);
}
