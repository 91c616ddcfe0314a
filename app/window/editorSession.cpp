// The main window's side of the document session: undo and redo, showing where a step
// happened, and the recent files with the club last selected in each.
#include "app/window/editor.h"

#include "app/window/clubListModel.h"

#include "app/shared/editorTexts.h"
#include "app/window/personList.h"
#include "app/window/personListModel.h"
#include "app/window/recentFiles.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkPageControls.h"
#include "meet/meetSession.h"
#include "meet/undoStack.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QStatusBar>

void TFEditor::ActUndoExecute()
{
  FSession->UndoStack().Undo();
}

void TFEditor::ActRedoExecute()
{
  FSession->UndoStack().Redo();
}

void TFEditor::UpdateUndoActions()
{
  const TUndoStack &stack = FSession->UndoStack();
  // "Undo %s;Redo %s;Undo;Redo": with the step's name, and without one.
  const auto field = [](int i, const QString &fallback) {
    const QString text = GetLanguage().GetText(TextE::UndoRedoCaptions, i + 1);
    return text.isEmpty() ? fallback : text;
  };
  ActUndo->setEnabled(stack.CanUndo());
  // With a step to undo, its name fills the %s: a step named X gives "Undo X"; with none, the
  // plain caption with its mnemonic is shown.
  ActUndo->setText(stack.CanUndo()
                       ? FormatLanguageText(field(0, QStringLiteral("Undo %s")), {stack.UndoText()})
                       : field(2, QStringLiteral("&Undo")));
  ActRedo->setEnabled(stack.CanRedo());
  ActRedo->setText(stack.CanRedo()
                       ? FormatLanguageText(field(1, QStringLiteral("Redo %s")), {stack.RedoText()})
                       : field(3, QStringLiteral("&Redo")));
}

void TFEditor::ShowRestored(int competition, const TAqnObject *club)
{
  // A message about the step undone or redone (a deletion, say) no longer holds.
  statusBar()->clearMessage();
  // Each SetItemIndex in this file is followed by the change handler called by hand, so the
  // dependent views follow the new index.
  if (competition != CBCompetitions->ItemIndex()) {
    CBCompetitions->SetItemIndex(competition);
    CBCompetitionsChange();
  }
  PgcMain->setCurrentWidget(ShtEntries);
  ShowClubs(club);
}

void TFEditor::ShowClubs(const TAqnObject *club)
{
  const int row = FClubModel->RowOf(club);
  // A club not in the model, or null, falls back to the first row, or to -1 when there are no
  // clubs.
  CBClubs->SetItemIndex(row >= 0 ? row : (FClubModel->Count() > 0 ? 0 : -1));
  CBClubsChange();
}

QStringList TFEditor::RecentFiles() const
{
  return TRecentFiles(SettingsFile()).FileNames();
}

void TFEditor::RememberRecentFile(const QString &path)
{
  TRecentFiles(SettingsFile()).Remember(path);
  FillRecentMenu();
}

void TFEditor::RememberSelectedClub()
{
  const TAqnObject *club = Clubs() ? SelectedClub() : nullptr;
  // No selected competition (-1) is stored as 0, and the club is kept by its text, which
  // SelectRememberedClub looks up again among the combo's items.
  TRecentFiles(SettingsFile())
      .RememberShown(FSession->FileName(), std::max(CBCompetitions->ItemIndex(), 0),
                     club ? ClubText(*club) : QString());
}

void TFEditor::SelectRememberedClub(const QString &path)
{
  const std::optional<TRecentFile> recent = TRecentFiles(SettingsFile()).Find(path);
  if (!recent)
    return;
  // Only an index above 0 and inside the list is applied; a stored 0, which also stands for none,
  // leaves the competition selection as it is.
  if (recent->Competition > 0 && recent->Competition < CBCompetitions->count()) {
    CBCompetitions->SetItemIndex(recent->Competition);
    CBCompetitionsChange();
  }
  // An empty club text, or one no longer in the list, leaves the club selection unchanged.
  const int row = CBClubs->Items().indexOf(recent->Club);
  if (!recent->Club.isEmpty() && row >= 0) {
    CBClubs->SetItemIndex(row);
    CBClubsChange();
  }
}

void TFEditor::FillRecentMenu()
{
  MRecent->clear();
  int number = 0;
  for (const QString &file : RecentFiles()) {
    ++number;
    // "&1 meet.aqz" with the folder as tip; "&" in a name is no mnemonic.
    QAction *action = MRecent->addAction(QStringLiteral("&%1 %2").arg(number).arg(
        QFileInfo(file).fileName().replace(QLatin1Char('&'), QStringLiteral("&&"))));
    action->setObjectName(QStringLiteral("ActRecent%1").arg(number));
    action->setStatusTip(QDir::toNativeSeparators(file));
    action->setToolTip(QDir::toNativeSeparators(file));
    // The path is captured by value, so each action opens its own file even after RecentFiles'
    // list is gone.
    connect(action, &QAction::triggered, this, [this, file] { OpenRecentFile(file); });
  }
  MRecent->setEnabled(number > 0);
}

void TFEditor::OpenRecentFile(const QString &path)
{
  // A file gone from disk is dropped from the list and the menu rebuilt before the message, so the
  // dead entry is not offered again.
  if (!QFileInfo::exists(path)) {
    TRecentFiles(SettingsFile()).Forget(path);
    FillRecentMenu();
    ShowMessageBox(FormatLanguageText(GetLanguage().GetText(TextE::RecentFileGone),
                                      {QDir::toNativeSeparators(path)}),
                   true);
    return;
  }
  OpenFile(path);
}
