/*
 * Opens the entries and events report dialogs of the main window over a report source built from
 * the competition shown. Both actions build that source through ReportSource and hand their dialog
 * to RunReportDialog, which points it at the meet's folder, reports each written file in the
 * status bar and runs it modally.
 */
#include "app/window/editor.h"

#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkBox.h"
#include "meet/meetSession.h"
#include "reports/dlgPrnReports.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QStatusBar>

namespace {

// Output files are offered beside the meet when the user has no documents folder, and the
// status bar says where a written file went.
void RunReportDialog(TgvkPrintDlg &dialog, const QString &meetFile, QStatusBar *statusBar)
{
  // An unsaved meet has no file name, so no meet folder is set.
  if (!meetFile.isEmpty())
    dialog.SetMeetFolder(QFileInfo(meetFile).absolutePath());
  // The connection has the dialog as its sender, so it ends when the stack dialog of the calling
  // action is destroyed.
  QObject::connect(&dialog, &TgvkPrintDlg::OutputWritten, statusBar,
                   [statusBar](const QString &fileName) {
                     statusBar->showMessage(FillText(GetLanguage().GetText(TextG::FileWritten),
                                                     {QDir::toNativeSeparators(fileName)}));
                   });
  RunModalForm(dialog);
}

} // namespace

TMeetReportSource TFEditor::ReportSource()
{
  const TAqnObject *competition = ShownCompetition();
  // Without a shown competition the source carries only the document and the name display, with no
  // competition or club and -1 in place of an index.
  return competition
             ? TMeetReportSource::OfDocument(Document(), *competition, FSession->NameDisplay(),
                                             Clubs() ? SelectedClub() : nullptr)
             : TMeetReportSource{&Document(), {}, nullptr, nullptr, -1, FSession->NameDisplay()};
}

void TFEditor::ActPrintEntriesExecute()
{
  // The entries report needs the club list; without it the action does nothing.
  if (!Clubs())
    return;
  TdlgPrnEntries dialog(ReportSource(), this);
  RunReportDialog(dialog, Session().FileName(), statusBar());
}

void TFEditor::ActPrintEventsExecute()
{
  if (!ShownCompetition())
    return;
  TdlgPrnEvents dialog(ReportSource(), this);
  RunReportDialog(dialog, Session().FileName(), statusBar());
}
