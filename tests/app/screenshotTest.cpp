// Pictures of the club and person dialogs filled with a club's data, in German and English,
// for a person to look at. Runs only when QUILLET_SCREENSHOT_DIR names a folder (for example
// under Xvfb with the xcb platform; QT_SCALE_FACTOR=2 for a large screen).
#include "app/club.h"
#include "app/person.h"
#include "format/aquon.h"
#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkEdit.h"

#include <QApplication>
#include <QDir>
#include <QTest>
#include <gtest/gtest.h>

namespace {

constexpr int German = 1;
constexpr int English = 23;

void Save(QWidget &widget, const QString &name)
{
  QTest::qWait(100);
  const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
  EXPECT_TRUE(widget.grab().save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

TEST(Screenshots, OfTheClubAndPersonDialogs)
{
  const QString folder = qEnvironmentVariable("QUILLET_SCREENSHOT_DIR");
  if (folder.isEmpty())
    GTEST_SKIP() << "QUILLET_SCREENSHOT_DIR is not set: no pictures taken";
  QDir().mkpath(folder);
  TAqnObject club(aqtCLUB);
  club.SetText(aqtNAME, QStringLiteral("Schwimmverein Neptun Mecklenburg-Vorpommern e.V."));
  club.SetText(aqtCODE, QStringLiteral("SVNMV"));
  club.SetText(aqtNATION, QStringLiteral("GER"));
  club.SetText(aqtLSC, QStringLiteral("08"));
  auto *contact = club.Add(std::make_unique<TAqnObject>(aqtCONTACT));
  contact->SetText(aqtNAME, QStringLiteral("Schröder"));
  contact->SetText(aqtFNAME, QStringLiteral("Hans-Jürgen"));
  contact->SetText(aqtSTREET, QStringLiteral("Am Strande 12"));
  contact->SetText(aqtZIP, QStringLiteral("18055"));
  contact->SetText(aqtPLACE, QStringLiteral("Rostock"));
  contact->SetText(aqtSTATE, QStringLiteral("MV"));
  contact->SetText(aqtPHONE, QStringLiteral("0381 4567890"));
  contact->SetText(aqtFAX, QStringLiteral("0381 4567891"));
  contact->SetText(aqtEMAIL, QStringLiteral("meldungen@sv-neptun-rostock.de"));
  contact->SetText(aqtINTERNET, QStringLiteral("https://www.sv-neptun-rostock.de"));
  TAqnObject person(aqtPERSON);
  person.SetText(aqtNAME, QStringLiteral("Müller-Lüdenscheidt"));
  person.SetText(aqtFNAME, QStringLiteral("Anna-Katharina"));
  person.SetText(aqtBIRTHDATE, QStringLiteral("20110923"));
  person.SetText(aqtYOB, QStringLiteral("2011"));
  person.SetText(aqtSEX, QStringLiteral("F"));
  person.SetText(aqtLICENSE, QStringLiteral("314159"));
  person.SetText(aqtNATION, QStringLiteral("SUI"));
  TAquon document;

  TLanguage &language = GetLanguage();
  const int screen = language.Language();
  for (const int lang : {German, English}) {
    ASSERT_TRUE(language.LoadLanguage(lang, true));
    const QString suffix = QStringLiteral("-") + TLanguage::LanguageCode(lang);
    TFClub clubDialog(club);
    clubDialog.show();
    clubDialog.RegionEdit()->setFocus();
    Save(clubDialog, QStringLiteral("club") + suffix);
    clubDialog.hide();
    TFPerson personDialog(&document, person, club, true);
    personDialog.show();
    Save(personDialog, QStringLiteral("person") + suffix);
  }
  language.LoadLanguage(screen, true);
}

} // namespace
