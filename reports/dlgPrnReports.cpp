#include "reports/dlgPrnReports.h"

#include "format/aquon.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkForm.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The settings tag of the events dialog's boxes: saved and loaded with the report's settings.
constexpr int OptionsTag = 1;

TGvkCheckBox *NewOptionBox(const QString &name, const QString &caption, QWidget *parent)
{
  auto *box = new TGvkCheckBox(caption, parent);
  box->setObjectName(name);
  box->setLayoutDirection(Qt::RightToLeft); // the caption on the left of the box
  SetComponentTag(box, OptionsTag);
  return box;
}

} // namespace

TdlgPrnEntries::TdlgPrnEntries(const TMeetReportSource &source, QWidget *parent)
    : TgvkPrintDlg(parent), FEntries(source)
{
  setWindowTitle(QStringLiteral("Meldungen drucken"));
  Report().IniVarSection = Settings::EntriesReport::Section;
  Report().IniVarID = OptionsTag;
  // Texts of the language's E section: the club's name is part of a choice, which the form
  // texts cannot hold.
  const TLanguage &language = GetLanguage();
  rgClubs = new TGvkRadioGroup(language.GetText(TextE::ClubChoice, 1), this);
  rgClubs->setObjectName(Settings::EntriesReport::Clubs.Key);
  rgClubs->SetColumns(2);
  const QString selected =
      source.SelectedClub ? source.SelectedClub->GetText(aqtNAME).trimmed() : QString();
  rgClubs->SetItems({language.GetText(TextE::ClubChoice, 2),
                     FillText(language.GetText(TextE::ClubChoice, 3), {selected})});
  const int clubCount = source.Clubs ? TAqnMembers(*source.Clubs).Count() : 0;
  // A secretary prints the own club; the stored choice overrides this when the dialog loads.
  rgClubs->SetItemIndex(source.SelectedClub && clubCount > 1 ? 1 : 0);
  rgClubs->setEnabled(source.SelectedClub && clubCount > 1);
  SetComponentTag(rgClubs, OptionsTag);
  if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
    column->insertWidget(column->count() - 1, rgClubs);
  FEntries.Attach(Report());
  // The choice counts as it stands when the run starts.
  const auto init = Report().OnInitReport;
  Report().OnInitReport = [this, init](TGvkReport &report) {
    FEntries.Options.SelectedClubOnly = rgClubs->isEnabled() && rgClubs->ItemIndex() == 1;
    init(report);
  };
}

TdlgPrnEvents::TdlgPrnEvents(const TMeetReportSource &source, QWidget *parent)
    : TgvkPrintDlg(parent), FEvents(source)
{
  setWindowTitle(QStringLiteral("Programm drucken"));
  Report().IniVarSection = Settings::EventsReport::Section;
  Report().IniVarID = OptionsTag;
  auto *options = new QWidget(this);
  options->setObjectName(QStringLiteral("PnOptions"));
  chkDoFinals = NewOptionBox(Settings::EventsReport::DoFinals.Key,
                             QStringLiteral("&Finalwettkämpfe drucken"), options);
  chkDoCatDetails = NewOptionBox(Settings::EventsReport::DoCategoryDetails.Key,
                                 QStringLiteral("Details zu &Klassen drucken"), options);
  auto *row = new QHBoxLayout(options);
  row->addWidget(chkDoFinals);
  row->addWidget(chkDoCatDetails);
  row->addStretch(1);
  // Above the button row.
  if (auto *column = qobject_cast<QVBoxLayout *>(layout()))
    column->insertWidget(column->count() - 1, options);
  FEvents.Attach(Report());
  // The boxes count as they stand when the run starts.
  const auto init = Report().OnInitReport;
  Report().OnInitReport = [this, init](TGvkReport &report) {
    FEvents.Options = {chkDoFinals->isChecked(), chkDoCatDetails->isChecked()};
    init(report);
  };
}
