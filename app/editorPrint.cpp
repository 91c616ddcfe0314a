/*
 * Builds the report source that both print dialogs read (the document, the shown competition line,
 * the club collection and the selected club) and runs the entries or events print dialog modally.
 */
#include "app/editor.h"

#include "foundation/widgets/gvkBox.h"
#include "reports/dlgPrnReports.h"

#include <QComboBox>
#include <QLabel>

TMeetReportSource TFEditor::ReportSource()
{
  TMeetReportSource source;
  source.Document = &Document();
  source.CompetitionText = CBCompetitions->currentText();
  source.Clubs = FClubs;
  source.SelectedClub = SelectedClub();
  return source;
}

void TFEditor::ActPrintEntriesExecute()
{
  if (!FClubs)
    return;
  TdlgPrnEntries dialog(ReportSource(), this);
  RunModalForm(dialog);
}

void TFEditor::ActPrintEventsExecute()
{
  if (!Document().Competition())
    return;
  TdlgPrnEvents dialog(ReportSource(), this);
  RunModalForm(dialog);
}
