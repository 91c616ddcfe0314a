// The main window's file side: opening a meet, its progress and failures, the competition
// list, the totals, and the commands on the file as a whole: close, save, its properties, the
// organiser's information, the companion viewer and the desktop's file association.
#include "app/editor.h"
#include "format/aqnTreeDisposal.h"

#include "app/baseData.h"

#include "app/competitionInfo.h"
#include "app/editorImages.h"
#include "app/editorTexts.h"
#include "app/eventTree.h"
#include "app/personList.h"
#include "app/recovery.h"
#include "app/registerExt.h"
#include "format/aqnTotals.h"
#include "format/aqnWriter.h"
#include "foundation/gvkClasses.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkVersion.h"
#include "foundation/widgets/gvkBox.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QProcess>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

namespace {

const QString FileFilter = QStringLiteral("Aquon files (*.AQE, *.AQZ) (*.aqe *.aqz *.AQE *.AQZ);;"
                                          "All files (*.*) (*)");

QChar SystemDecimalPoint()
{
  const QString point = QLocale::system().decimalPoint();
  return point.isEmpty() ? QLatin1Char('.') : point.front();
}

// The creator record names the program as "Marovia QUILLET".
} // namespace

void TFEditor::ActLoadFileExecute()
{
  if (!ActCloseExecute())
    return;
  const QString path = AskOpenFileName(QStringLiteral("Open file"), OpenDialogDir, FileFilter);
  if (!path.isEmpty())
    OpenFile(path);
}

bool TFEditor::OpenFile(const QString &path)
{
  PushCursor(Qt::WaitCursor);
  const auto finish = qScopeGuard([this] {
    PopCursor();
    UpdateActions();
  });
  if (!ActCloseExecute())
    return false;

  FProgressReports = 0;
  FDocument.LoadFromFile(path, [this](int lines) { ShowLoadProgress(lines); });
  statusBar->clearMessage();
  const auto refuse = [this](const QString &message) {
    ShowMessageBox(message, true);
    FDocument.Clear();
    return false;
  };
  const auto errorMessage = [this] {
    return FormatLanguageText(GetLanguage().GetText('S', 43), {FDocument.Errors().join('\n')});
  };
  if (FDocument.IsDunelle())
    return refuse(QStringLiteral("Cannot edit Dunelle Format file!"));
  if (!FDocument.Errors().isEmpty())
    return refuse(errorMessage());
  statusBar->showMessage(QStringLiteral("Searching events and Persons..."));
  FDocument.BuildIndex();
  statusBar->clearMessage();
  if (!FDocument.Errors().isEmpty())
    return refuse(errorMessage());
  if (!FDocument.HasCompetitions())
    return refuse(GetLanguage().GetText('E', 11));

  const QFileInfo file(path);
  UpdateCaption(file.fileName());
  SetTag1Actions(true);
  QStringList lines;
  for (const TAqnObject *competition : FDocument.Root()->Members(aqtCOMPETITIONS))
    lines.append(CompetitionLine(*competition));
  CBCompetitions->SetItems(lines);
  if (!lines.isEmpty()) {
    CBCompetitions->SetItemIndex(0);
    CBCompetitionsChange();
  }
  FSaveZipped = file.suffix().toUpper() == QLatin1String("AQZ");
  OpenDialogDir = file.absolutePath();
  SaveDialogFileName = file.absoluteFilePath();
  SaveDialogDir = OpenDialogDir;
  CBCompetitions->setFocus();
  ActSaveFile->setEnabled(false);
  ActClose->setEnabled(true);
  return true;
}

void TFEditor::ShowLoadProgress(int lines)
{
  // A large meet reports thousands of times; repainting at each report cost about a
  // third of the load. The first reports show at once, later ones at most every 40 ms.
  constexpr int ReportsShownAtOnce = 4;
  constexpr qint64 RepaintInterval = 40;
  if (FProgressReports >= ReportsShownAtOnce && FProgressShown.isValid() &&
      FProgressShown.elapsed() < RepaintInterval)
    return;
  ++FProgressReports;
  FProgressShown.start();
  const QString text = QStringLiteral("%1 lines read...").arg(std::max(lines, 0) / 100 * 100);
  statusBar->showMessage(text);
  if (FStartupLoad)
    ShowStatus(text);
  // The load runs on this thread: let the window repaint, but take no commands meanwhile.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFEditor::CBCompetitionsChange()
{
  CBClubs->SetItems({});
  FClubs = nullptr;
  TAqnObject *competition = nullptr;
  const int line = CBCompetitions->ItemIndex();
  if (line >= 0 && FDocument.Root()) {
    FDocument.SelectCompetition(line);
    competition = FDocument.Competition();
  }
  if (competition) {
    const TEventTreeIcons icons{EditorImage(6), EditorImage(7), EditorImage(8)};
    BuildEventTree(*TrvEvents, FDocument, icons, [this](int events) {
      const QString text = QStringLiteral("%1 events scanned ...").arg(events);
      statusBar->showMessage(text);
      if (FStartupLoad)
        ShowStatus(text);
    });
    FClubs = &competition->ChildCollection(aqtCLUBS);
    QStringList clubs;
    for (const TAqnObject *club : TAqnMembers(*FClubs))
      clubs.append(ClubText(*club));
    CBClubs->SetItems(clubs);
    CBClubs->SetItemIndex(clubs.isEmpty() ? -1 : 0);
  } else {
    TrvEvents->clear();
  }
  UpdateTotals();
  CBClubsChange();
  statusBar->clearMessage();
  if (competition && (competition->Flags & (ofPersonResults | ofRelayResults)))
    ShowMessageBox(GetLanguage().GetText('E', 40), true);
}

void TFEditor::UpdateTotals()
{
  const TAqnTotals totals = FClubs ? ComputeTotals(FDocument) : TAqnTotals();
  const QChar point = SystemDecimalPoint();
  LEEntries->setText(TAqnTotals::CountText(totals.IndividualCount));
  LSEntries->setText(TAqnTotals::CountText(totals.RelayCount));
  LEFee->setText(TAqnTotals::AmountText(totals.IndividualFee, point));
  LSFee->setText(TAqnTotals::AmountText(totals.RelayFee, point));
  LTotal->setText(totals.TotalText(point));
}

bool TFEditor::ActCloseExecute()
{
  if (!ActClose->isEnabled())
    return true;
  if (ActSaveFile->isEnabled() && AskYesNo(GetLanguage().GetText('E', 23)) && !ActSaveFileExecute())
    return false;
  // Whatever was unsaved was saved or dropped by the user's answer.
  if (FOwnsRecoveryCopy)
    RemoveRecoveryCopy();
  SetTag1Actions(false);
  ActClose->setEnabled(false);
  ActSaveFile->setEnabled(false);
  UpdateCaption(QString());
  CBCompetitions->SetItems({});
  TrvEvents->clear();
  // The lists point into the tree: let go of it before the tree goes.
  CBClubs->SetItems({});
  LBPersons->SetPersons(nullptr);
  FClubs = nullptr;
  FPersons = nullptr;
  FClosedTrees->Dispose(FDocument.TakeRoot());
  FDocument.Clear();
  CBCompetitionsChange();
  return true;
}

QString TFEditor::SaveTargetName(const QString &chosen) const
{
  return FSaveZipped ? AquonContainerName(chosen, TAqnFileFormat::Zipped) : AquonPlainName(chosen);
}

bool TFEditor::ActSaveFileExecute()
{
  if (!FDocument.Root())
    return false;
  // Problems an organiser would reject the entries for are shown before the file is chosen.
  if (!EntryProblemsAccepted())
    return false;
  const QString chosen = AskSaveFileName(
      QStringLiteral("Save file"),
      SaveDialogFileName.isEmpty() ? SaveDialogDir : SaveDialogFileName, FileFilter);
  if (chosen.isEmpty())
    return false;
  // The format decides the extension, so the file written may not be the one the save
  // dialog asked about: ask for that one too.
  const QString target = SaveTargetName(chosen);
  if (QFileInfo(target).absoluteFilePath() != QFileInfo(chosen).absoluteFilePath() &&
      QFileInfo::exists(target) &&
      !AskYesNo(FormatLanguageText(GetLanguage().GetText('G', 10), {target})))
    return false;

  TAqnObject &root = *FDocument.Root();
  FDocument.RenumberRelays();
  root.DeleteChild(aqtCONSTRUCTOR);
  root.Add(CreateCreatorRecord(CreatorProductName(), CreatorVersion()));
  root.SetText(aqtVERSION, QLatin1String(AqnWrittenVersion));
  QString written;
  try {
    written =
        SaveAquonFile(root, target, FSaveZipped ? TAqnFileFormat::Zipped : TAqnFileFormat::Plain);
  } catch (const EGvkError &error) {
    ShowErrorMessage(error.Message());
    return false;
  }
  MergeIntoBaseData();
  ActSaveFile->setEnabled(false);
  RemoveRecoveryCopy();
  UpdateCaption(written);
  SaveDialogFileName = written;
  SaveDialogDir = QFileInfo(written).absolutePath();
  OpenDialogDir = SaveDialogDir;
  return true;
}

void TFEditor::MergeIntoBaseData()
{
  // The clubs and persons of the selected competition join the base data, so the next meet
  // can pick them; the other competitions of the file stay out of it. A failed write has
  // been shown to the user and stays pending; the meet itself is saved.
  if (FClubs && FBaseData)
    FBaseData->MergeClubs(*FClubs);
}

void TFEditor::DocumentChanged()
{
  ActSaveFile->setEnabled(true);
  FRecoveryTimer->start();
}

void TFEditor::SaveStateChanged()
{
  const bool unsaved = ActSaveFile->isEnabled();
  if (unsaved == FHasUnsavedChanges)
    return;
  FHasUnsavedChanges = unsaved;
  if (unsaved)
    FRecoveryTimer->start();
  else
    FRecoveryTimer->stop();
}

void TFEditor::WriteRecoveryCopy()
{
  if (!ActSaveFile->isEnabled() || !FDocument.Root())
    return;
  // The writer drops empty values from the tree, and an open dialog may be editing them:
  // the copy waits until the dialog is closed.
  if (QApplication::activeModalWidget()) {
    FRecoveryTimer->start();
    return;
  }
  try {
    TRecoveryCopy::Write(*FDocument.Root(), SaveDialogFileName);
    FOwnsRecoveryCopy = true;
  } catch (const EGvkError &error) {
    // Editing goes on without a copy; a question box every few seconds would stop it.
    statusBar->showMessage(error.Message());
  }
}

void TFEditor::RemoveRecoveryCopy()
{
  FRecoveryTimer->stop();
  TRecoveryCopy::Remove();
  FOwnsRecoveryCopy = false;
}

void TFEditor::OfferRecovery()
{
  TRecoveryInfo info;
  if (!TRecoveryCopy::Find(info))
    return;
  const QString written =
      QLocale::system().toString(info.Written.toLocalTime(), QLocale::ShortFormat);
  if (!AskYesNo(FormatLanguageText(GetLanguage().GetText('E', 47), {info.OriginalFile, written})) ||
      !OpenFile(TRecoveryCopy::CopyFileName()))
    return;
  // The recovered entries belong to the original file: it is the one to save them as.
  const QFileInfo original(info.OriginalFile);
  UpdateCaption(original.fileName());
  FSaveZipped = original.suffix().toUpper() == QLatin1String("AQZ");
  SaveDialogFileName = original.absoluteFilePath();
  SaveDialogDir = original.absolutePath();
  OpenDialogDir = SaveDialogDir;
  FOwnsRecoveryCopy = true;
  DocumentChanged();
}

void TFEditor::ActFileInfoExecute()
{
  ShowMessageBox(FDocument.FileInfoText());
}

void TFEditor::ActCompetitionInfoExecute()
{
  if (const TAqnObject *competition = FDocument.Competition())
    ShowCompetitionInfo(*competition, false);
}

void TFEditor::ActOpenInViewerExecute()
{
  if (!ActClose->isEnabled() || !ActCloseExecute())
    return;
  // After the close: a save on the way may have written the file under another name.
  const QString file = SaveDialogFileName;
  const QString viewer = ProgramDir() + QStringLiteral("/heatboard");
  if (!QProcess::startDetached(viewer, {file})) {
    ShowMessageBox(FormatLanguageText(GetLanguage().GetText('G', 26), {viewer}), true);
    return;
  }
  close();
}

void TFEditor::ActRegisterExtExecute()
{
  QString failure;
  const QString program = QCoreApplication::applicationFilePath();
  if (RegisterExtensions({QStringLiteral(".aqe"), QStringLiteral(".aqz")},
                         QStringLiteral("Quillet"), program, QStringLiteral("AQUON File"), failure))
    ShowMessageBox(GetLanguage().GetText('E', 39));
  else
    ShowMessageBox(FormatLanguageText(GetLanguage().GetText('G', 27), {failure}), true);
}
