/*
 * Shows a competition's details read-only. The constructor builds labelled value rows, the
 * organiser contact group and the point table group, then Fill copies texts from the competition,
 * its POINTTABLE child and its CONTACT child; missing children leave their labels empty. The web
 * address label takes no text interaction; the form's event filter catches a left click on it and
 * opens only what WebAddressUrl accepts, which Fill also uses to decide whether the label shows a
 * pointing-hand cursor.
 */
#include "app/dialogs/competitionInfo.h"

#include "app/shared/editorTexts.h"
#include "format/aqnElements.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"

#include <QDesktopServices>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Adds a caption and a mouse-selectable value label to the form layout and returns the value
// label; the caption is named after the value with "Caption" appended.
QLabel *AddRow(QWidget *parent, QFormLayout *rows, const char *name, const QString &caption)
{
  auto *value = new QLabel(parent);
  value->setObjectName(QString::fromLatin1(name));
  value->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto *title = new QLabel(caption, parent);
  title->setObjectName(QString::fromLatin1(name) + QStringLiteral("Caption"));
  rows->addRow(title, value);
  return value;
}

QString JoinedTrimmed(const QString &first, const QString &second)
{
  // Trimmed after joining, so a missing part leaves no stray space: an empty first name and
  // "Meier" give "Meier".
  return (first + QLatin1Char(' ') + second).trimmed();
}

QString DateText(const TAqnAbstractObject &object, TAqnTag tag)
{
  // A missing element, or one that is not a data element, gives a null QDate to DateToText.
  TAqnAbstractElement *element = object.FindChild(tag);
  const TAqnDataElement *date = element ? element->AsData() : nullptr;
  return DateToText(true, date ? date->AsDate() : QDate());
}

} // namespace

QUrl WebAddressUrl(const QString &text)
{
  // Surrounding spaces are dropped first; an empty or blank text gives an empty QUrl at once.
  QString address = text.trimmed();
  if (address.isEmpty())
    return {};
  // A scheme is letters before a colon; "host:8080" names a port, not a scheme.
  static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:(?!\\d)"));
  if (!scheme.match(address).hasMatch())
    address.prepend(QStringLiteral("http://"));
  // StrictMode makes an address with invalid characters come out invalid rather than being
  // corrected.
  const QUrl url(address, QUrl::StrictMode);
  const QString kind = url.scheme().toLower();
  // The checked scheme is lower-cased, so "HTTPS:" passes; an invalid URL, one without a host, or
  // any other scheme gives the empty QUrl.
  if (!url.isValid() || url.host().isEmpty() ||
      (kind != QLatin1String("http") && kind != QLatin1String("https")))
    return {};
  return url;
}

TGvkFCompetitionInfo::TGvkFCompetitionInfo(const TAqnAbstractObject &competition,
                                           bool showPointTable, QWidget *parent)
    : TGvkForm(parent)
{
  setObjectName(QStringLiteral("GvkFCompetitionInfo"));
  setWindowTitle(QStringLiteral("Angaben zur Veranstaltung"));

  auto *rows = new QFormLayout;
  lblName = AddRow(this, rows, "lblName", QStringLiteral("Bezeichnung:"));
  lblPlace = AddRow(this, rows, "lblPlace", QStringLiteral("Veranstaltungsort:"));
  lblPool = AddRow(this, rows, "lblPool", QStringLiteral("Wettkampfbecken:"));
  lblTiming = AddRow(this, rows, "lblTiming", QStringLiteral("Zeitmessung:"));
  lblDeadLine = AddRow(this, rows, "lblDeadLine", QStringLiteral("Meldeschluss:"));

  GBContact = new QGroupBox(QStringLiteral("Kontaktadresse Organisator"), this);
  GBContact->setObjectName(QStringLiteral("GBContact"));
  auto *contact = new QFormLayout(GBContact);
  lblContactName = AddRow(GBContact, contact, "lblContactName", QString());
  lblContactStreet = AddRow(GBContact, contact, "lblContactStreet", QString());
  lblContactPlace = AddRow(GBContact, contact, "lblContactPlace", QString());
  lblPhone = AddRow(GBContact, contact, "lblPhone", QStringLiteral("Telefon:"));
  lblFax = AddRow(GBContact, contact, "lblFax", QStringLiteral("Telefax:"));
  lblEmail = AddRow(GBContact, contact, "lblEmail", QStringLiteral("Email - Adresse:"));
  lblInternet = AddRow(GBContact, contact, "lblInternet", QStringLiteral("Internetseite:"));
  lblInternet->setTextInteractionFlags(Qt::NoTextInteraction);
  lblInternet->installEventFilter(this);

  GBPoints = new QGroupBox(QStringLiteral("Punktewertung"), this);
  GBPoints->setObjectName(QStringLiteral("GBPoints"));
  auto *points = new QFormLayout(GBPoints);
  lblPktName = AddRow(GBPoints, points, "lblPktName", QString());
  lblPktVersion = AddRow(GBPoints, points, "lblPktVersion", QStringLiteral("Version:"));
  // The version row's caption label is created by AddRow and looked up again through the layout,
  // so Fill can grey it out when there is no point table.
  lblVers = qobject_cast<QLabel *>(points->labelForField(lblPktVersion));
  lblVers->setObjectName(QStringLiteral("lblVers"));
  // The point table group is hidden unless showPointTable is set; Fill fills it either way.
  GBPoints->setVisible(showPointTable);

  btnClose = new QPushButton(QStringLiteral("Schliessen"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  // Close accepts the dialog; it is also set as the cancel button.
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  SetCancelButton(btnClose);
  auto *buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(btnClose);

  auto *layout = new QVBoxLayout(this);
  layout->addLayout(rows);
  layout->addWidget(GBContact);
  layout->addWidget(GBPoints);
  layout->addLayout(buttons);
  // Filled last, once every label exists.
  Fill(competition);
}

void TGvkFCompetitionInfo::Fill(const TAqnAbstractObject &competition)
{
  TLanguage &language = GetLanguage();
  lblName->setText(competition.GetText(aqtNAME));
  lblPlace->setText(competition.GetText(aqtPLACE));
  // The pool length and its unit are put into the language's count-and-unit text.
  lblPool->setText(FormatLanguageText(language.GetText(TextS::CountAndUnit),
                                      {competition.GetInt(aqtPL), competition.GetText(aqtPM)}));
  // TI "A" picks field 1 of the timing kinds text; any other value, an empty one too, picks field
  // 2.
  const bool automatic = competition.GetText(aqtTI) == QLatin1String("A");
  lblTiming->setText(GetFields(language.GetText(TextS::TimingKinds), automatic ? 1 : 2, 1));
  lblDeadLine->setText(DateText(competition, aqtDEADLINE));

  // Without a POINTTABLE child the name and version stay empty and the version caption is disabled
  // below.
  if (const TAqnAbstractObject *table = competition.ChildObject(aqtPOINTTABLE)) {
    lblPktName->setText(table->GetText(aqtNAME));
    lblPktVersion->setText(table->GetText(aqtVERSION));
  }
  lblVers->setEnabled(competition.ChildObject(aqtPOINTTABLE) != nullptr);

  // Without a CONTACT child the contact labels stay empty, so the web address is empty, its tool
  // tip too, and no pointing cursor is set.
  if (const TAqnAbstractObject *organiser = competition.ChildObject(aqtCONTACT)) {
    lblContactName->setText(
        JoinedTrimmed(organiser->GetText(aqtFNAME), organiser->GetText(aqtNAME)));
    lblContactStreet->setText(organiser->GetText(aqtSTREET));
    lblContactPlace->setText(
        JoinedTrimmed(organiser->GetText(aqtZIP), organiser->GetText(aqtPLACE)));
    lblPhone->setText(organiser->GetText(aqtPHONE));
    lblFax->setText(organiser->GetText(aqtFAX));
    lblEmail->setText(organiser->GetText(aqtEMAIL));
    lblInternet->setText(organiser->GetText(aqtINTERNET));
  }
  // The full address as tool tip, set whether or not it is one that would open.
  lblInternet->setToolTip(lblInternet->text());
  // Only an address that would open looks like a link.
  if (!WebAddressUrl(lblInternet->text()).isEmpty())
    lblInternet->setCursor(Qt::PointingHandCursor);
}

void TGvkFCompetitionInfo::lblInternetClick()
{
  // The address is checked again on each click, so only an http or https address with a host is
  // handed to the desktop services.
  const QUrl url = WebAddressUrl(lblInternet->text());
  if (!url.isEmpty())
    QDesktopServices::openUrl(url);
}

bool TGvkFCompetitionInfo::eventFilter(QObject *watched, QEvent *event)
{
  // Only a left-button release on the web address label is consumed; every other event goes on to
  // the base class.
  if (watched == lblInternet && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
    lblInternetClick();
    return true;
  }
  return TGvkForm::eventFilter(watched, event);
}

void ShowCompetitionInfo(const TAqnAbstractObject &competition, bool showPointTable)
{
  // The dialog's result is not used.
  ShowModalForm<TGvkFCompetitionInfo>(competition, showPointTable);
}
