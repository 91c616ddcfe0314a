#pragma once
// TGvkFCompetitionInfo shows what the organiser says about a competition: its name, place,
// pool, timing, entry deadline and the organiser's contact address. The web address of the
// organiser opens in the browser on a click.
#include "foundation/widgets/gvkForm.h"

#include <QUrl>

class QGroupBox;
class QLabel;
class TAqnAbstractObject;

// The browser address of a web address read from a received file: only http and https
// addresses with a host; "http://" is put in front of an address without a scheme. Anything
// else (a path, "file:", "mailto:", a script) gives an empty QUrl, so it is never opened.
QUrl WebAddressUrl(const QString &text);

class TGvkFCompetitionInfo : public TGvkForm
{
  Q_OBJECT

public:
  // competition: a COMPETITION object; showPointTable shows the point table group.
  TGvkFCompetitionInfo(const TAqnAbstractObject &competition, bool showPointTable,
                       QWidget *parent = nullptr);

  // Opens the organiser's web address when it is a web address at all.
  void lblInternetClick();

  QLabel *lblName = nullptr;
  QLabel *lblPlace = nullptr;
  QLabel *lblPool = nullptr;
  QLabel *lblTiming = nullptr;
  QLabel *lblDeadLine = nullptr;
  QGroupBox *GBContact = nullptr;
  QLabel *lblContactName = nullptr;
  QLabel *lblContactStreet = nullptr;
  QLabel *lblContactPlace = nullptr;
  QLabel *lblPhone = nullptr;
  QLabel *lblFax = nullptr;
  QLabel *lblEmail = nullptr;
  QLabel *lblInternet = nullptr;
  QGroupBox *GBPoints = nullptr;
  QLabel *lblPktName = nullptr;
  QLabel *lblVers = nullptr;
  QLabel *lblPktVersion = nullptr;
  QPushButton *btnClose = nullptr;

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  void Fill(const TAqnAbstractObject &competition);
};

// Shows the dialog modally for the competition.
void ShowCompetitionInfo(const TAqnAbstractObject &competition, bool showPointTable);
