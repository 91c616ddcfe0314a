// The main window's file side: opening a meet, its progress and failures, the competition
// list, the totals, and the commands on the file as a whole: close, save, its properties, the
// organiser's information, the companion viewer and the desktop's file association.
#include "app/window/editor.h"

#include "app/window/clubListModel.h"
#include "format/aqnMeetFile.h"
#include "meet/meetSession.h"

#include "app/basedata/baseData.h"

#include "app/dialogs/competitionInfo.h"
#include "app/shared/editorImages.h"
#include "app/shared/editorTexts.h"
#include "app/window/eventTree.h"
#include "app/window/personList.h"
#include "app/window/programFiles.h"
#include "format/aqnTotals.h"
#include "foundation/gvkClasses.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkVersion.h"
#include "foundation/widgets/gvkBox.h"
#include "meet/recovery.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLocale>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTimer>
#include <QTreeWidget>

void TFEditor::ActLoadFileExecute()
{
  // The file first: cancelling the dialog leaves the open meet as it was.
  const QString path = AskOpenFileName(GetLanguage().GetText(TextE::OpenSaveCaptions, 1),
                                       OpenDialogDir, AquonFileFilter());
  if (!path.isEmpty())
    OpenFile(path);
}

bool TFEditor::OpenFile(const QString &path, bool remember, const QString &shownAs)
{
  PushCursor(Qt::WaitCursor);
  const auto finish = qScopeGuard([this] {
    PopCursor();
    UpdateActions();
  });
  if (!ActCloseExecute())
    return false;

  FProgressReports = 0;
  TAquon &document = Document();
  FSession->Open(
      path, [this](int lines) { ShowLoadProgress(lines); },
      [this] { statusBar()->showMessage(QStringLiteral("Searching events and Persons...")); });
  statusBar()->clearMessage();
  const auto refuse = [this, &shownAs](const QString &message) {
    ShowMessageBox(shownAs.isEmpty() ? message : shownAs + QLatin1Char('\n') + message, true);
    FSession->Close();
    return false;
  };
  if (document.IsDunelle())
    return refuse(QStringLiteral("Cannot edit Dunelle Format file!"));
  if (!document.Errors().isEmpty())
    return refuse(FormatLanguageText(GetLanguage().GetText(TextS::FileHasErrors),
                                     {document.Errors().join('\n')}));
  if (!document.HasCompetitions())
    return refuse(GetLanguage().GetText(TextE::NoCompetition));

  const QFileInfo file(path);
  SetTag1Actions(true);
  QStringList lines;
  for (const TAqnObject *competition : document.Root()->Members(aqtCOMPETITIONS))
    lines.append(CompetitionLine(*competition));
  CBCompetitions->SetItems(lines);
  if (!lines.isEmpty()) {
    CBCompetitions->SetItemIndex(0);
    CBCompetitionsChange();
  }
  OpenDialogDir = file.absolutePath();
  SaveDialogDir = OpenDialogDir;
  if (remember) {
    SelectRememberedClub(file.absoluteFilePath());
    RememberRecentFile(file.absoluteFilePath());
  }
  CBCompetitions->setFocus();
  return true;
}

void TFEditor::ShowLoadProgress(int lines)
{
  // A large meet reports thousands of times; repainting at each report cost about a
  // third of the load. The first reports show at once, later ones at most every 40 ms.
  constexpr int ReportsShownAtOnce = 4;
  if (FProgressReports >= ReportsShownAtOnce && !ProgressDue())
    return;
  ++FProgressReports;
  ShowProgress(QStringLiteral("%1 lines read...").arg(std::max(lines, 0) / 100 * 100));
}

bool TFEditor::ProgressDue() const
{
  constexpr qint64 RepaintInterval = 40;
  return !FProgressShown.isValid() || FProgressShown.elapsed() >= RepaintInterval;
}

void TFEditor::ShowProgress(const QString &text)
{
  FProgressShown.start();
  statusBar()->showMessage(text);
  if (FStartupLoad)
    ShowStatus(text);
  // Loads and saves run on this thread: let the window repaint, but take no commands
  // meanwhile.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TFEditor::CBCompetitionsChange()
{
  FClubModel->SetClubs(nullptr);
  TAqnObject *competition = ShownCompetition();
  if (competition) {
    const TEventTreeIcons icons{EditorImage(6), EditorImage(7), EditorImage(8)};
    BuildEventTree(*TrvEvents, Document(), *competition, icons, [this](int events) {
      const QString text = QStringLiteral("%1 events scanned ...").arg(events);
      statusBar()->showMessage(text);
      if (FStartupLoad)
        ShowStatus(text);
    });
    FClubModel->SetClubs(&competition->ChildCollection(aqtCLUBS));
  } else {
    TrvEvents->clear();
  }
  UpdateTotals();
  ShowClubs(nullptr);
  statusBar()->clearMessage();
  if (competition && (competition->Flags & (ofPersonResults | ofRelayResults)))
    ShowMessageBox(GetLanguage().GetText(TextE::FileHoldsResults), true);
}

namespace {

void ShowTotals(const TAqnTotals &totals, QLabel *entries, QLabel *fee, QLabel *relays,
                QLabel *relayFee, QLabel *total)
{
  const QChar point = SystemDecimalPoint();
  entries->setText(TAqnTotals::CountText(totals.IndividualCount));
  fee->setText(TAqnTotals::AmountText(totals.IndividualFee, point));
  relays->setText(TAqnTotals::CountText(totals.RelayCount));
  relayFee->setText(TAqnTotals::AmountText(totals.RelayFee, point));
  total->setText(totals.TotalText(point));
}

} // namespace

void TFEditor::UpdateTotals()
{
  const TAqnObject *competition = Clubs() ? TAquon::CompetitionHolding(*Clubs()) : nullptr;
  ShowTotals(competition ? ComputeTotals(Document(), *competition) : TAqnTotals(), LEEntries, LEFee,
             LSEntries, LSFee, LTotal);
  UpdateClubTotals();
}

void TFEditor::UpdateClubTotals()
{
  const TAqnObject *club = Clubs() ? SelectedClub() : nullptr;
  ShowTotals(club ? ComputeClubTotals(Document(), *club) : TAqnTotals(), LClubEntries, LClubFee,
             LClubRelays, LClubRelayFee, LClubTotal);
}

bool TFEditor::ChangesSettled()
{
  if (!FSession->IsModified())
    return true;
  switch (AskYesNoCancel(GetLanguage().GetText(TextE::SaveChanges))) {
  case TGvkAnswer::Yes:
    return ActSaveFileExecute();
  case TGvkAnswer::No:
    return true;
  default:
    return false;
  }
}

bool TFEditor::ActCloseExecute()
{
  if (!FSession->IsOpen())
    return true;
  if (!ChangesSettled())
    return false;
  CloseMeet();
  return true;
}

void TFEditor::CloseMeet()
{
  RememberSelectedClub();
  SetTag1Actions(false);
  CBCompetitions->SetItems({});
  TrvEvents->clear();
  // The lists follow the session: they let go of the tree as it closes.
  FSession->Close();
  CBCompetitionsChange();
}

QString TFEditor::AskSaveName()
{
  // The type of the open file is offered first; the extension typed decides, and a name
  // typed without one takes the chosen type's.
  const QString zipped = GetLanguage().GetText(TextE::AquonFileFilters, 1);
  const QString plain = GetLanguage().GetText(TextE::AquonFileFilters, 2);
  const QString current = FSession->FileName();
  const bool plainFirst = MeetFileFormat(current) == TAqnFileFormat::Plain;
  const QString filter =
      plainFirst ? plain + QStringLiteral(";;") + zipped : zipped + QStringLiteral(";;") + plain;
  QString selected = plainFirst ? plain : zipped;
  QString chosen = AskSaveFileName(GetLanguage().GetText(TextE::OpenSaveCaptions, 2),
                                   current.isEmpty() ? SaveDialogDir : current, filter, &selected);
  if (chosen.isEmpty())
    return QString();
  const QFileInfo typed(chosen);
  if (typed.suffix().isEmpty() && !chosen.endsWith(QLatin1Char('.'))) {
    chosen += selected == plain ? QStringLiteral(".aqe") : QStringLiteral(".aqz");
    // The dialog asked about the name typed; the file written is another one.
    if (QFileInfo::exists(chosen) &&
        !AskYesNo(FormatLanguageText(GetLanguage().GetText(TextG::ReplaceFile),
                                     {QDir::toNativeSeparators(chosen)})))
      return QString();
  }
  // A name that is only an extension (".aqe") would be a hidden file without a name.
  if (!MeetFileFormat(chosen) || QFileInfo(chosen).completeBaseName().isEmpty()) {
    ShowMessageBox(FormatLanguageText(GetLanguage().GetText(TextE::NotAnAquonName),
                                      {QDir::toNativeSeparators(chosen)}),
                   true);
    return QString();
  }
  return chosen;
}

bool TFEditor::ActSaveFileExecute()
{
  if (!FSession->IsOpen())
    return false;
  if (FSession->SaveTarget().isEmpty())
    return ActSaveFileAsExecute();
  // Problems an organiser would reject the entries for are shown before the file is written.
  if (!EntryProblemsAccepted())
    return false;
  return SaveTo(FSession->SaveTarget());
}

bool TFEditor::ActSaveFileAsExecute()
{
  if (!FSession->IsOpen())
    return false;
  if (!EntryProblemsAccepted())
    return false;
  const QString chosen = AskSaveName();
  return !chosen.isEmpty() && SaveTo(chosen);
}

bool TFEditor::SaveTo(const QString &fileName)
{
  PushCursor(Qt::WaitCursor);
  const auto finish = qScopeGuard([this] {
    PopCursor();
    statusBar()->clearMessage();
    UpdateActions();
  });
  FSaveStarted.start();
  FProgressShown.invalidate();
  try {
    FSession->Save(fileName, [this](int lines) { ShowSaveProgress(lines); });
  } catch (const EGvkError &error) {
    ShowErrorMessage(error.Message());
    return false;
  }
  MergeIntoBaseData();
  SaveDialogDir = QFileInfo(fileName).absolutePath();
  OpenDialogDir = SaveDialogDir;
  RememberRecentFile(FSession->FileName());
  return true;
}

void TFEditor::ShowSaveProgress(int lines)
{
  // Short saves show nothing; a long one shows its lines as loading does.
  constexpr qint64 QuietSave = 300;
  if (FSaveStarted.elapsed() < QuietSave || !ProgressDue())
    return;
  ShowProgress(FormatLanguageText(GetLanguage().GetText(TextE::SavingProgress), {lines}));
}

void TFEditor::MergeIntoBaseData()
{
  // The clubs and persons of the selected competition join the base data, so the next meet
  // can pick them; the other competitions of the file stay out of it. A failed write has
  // been shown to the user and stays pending; the meet itself is saved.
  // A large base data takes a while to write: the save's progress goes on meanwhile.
  if (Clubs() && FBaseData)
    FBaseData->MergeClubs(*Clubs(), [this](int lines) { ShowSaveProgress(lines); });
}

void TFEditor::SessionFileChanged()
{
  const QString name = FSession->FileName();
  UpdateCaption(name.isEmpty() ? QString()
                               : QFileInfo(name).fileName() +
                                     (FSession->IsModified() ? QStringLiteral(" *") : QString()));
  UpdateActions();
}

void TFEditor::OfferRecovery()
{
  for (const TRecoveryInfo &left : TRecoveryCopy::FindLeft()) {
    const QString written =
        QLocale::system().toString(left.Written.toLocalTime(), QLocale::ShortFormat);
    const QString copy = QDir::toNativeSeparators(left.CopyFileName());
    // A copy whose note was lost does not know its meet: it names itself instead.
    const QString question =
        left.OriginalFile.isEmpty()
            ? FormatLanguageText(GetLanguage().GetText(TextE::RecoveryOfUnknownFile),
                                 {copy, written})
            : FormatLanguageText(GetLanguage().GetText(TextE::RecoveryOffer),
                                 {QDir::toNativeSeparators(left.OriginalFile), written});
    const TGvkAnswer answer =
        AskQuestion(question, {TGvkAnswer::Yes, TGvkAnswer::No, TGvkAnswer::Discard});
    if (answer == TGvkAnswer::Discard) {
      TRecoveryCopy::Discard(left);
      continue;
    }
    if (answer != TGvkAnswer::Yes)
      continue;
    // Claimed first: another program started at the same time does not open it as well.
    std::unique_ptr<TRecoveryCopy> claimed = TRecoveryCopy::Claim(left);
    if (!claimed ||
        !OpenFile(left.CopyFileName(), false,
                  FormatLanguageText(GetLanguage().GetText(TextE::RecoveryUnreadable), {copy})))
      continue;
    // The recovered entries belong to the original file: it is the one to save them as.
    FSession->AdoptRecovered(std::move(claimed), left.OriginalFile);
    if (!left.OriginalFile.isEmpty()) {
      SaveDialogDir = QFileInfo(left.OriginalFile).absolutePath();
      OpenDialogDir = SaveDialogDir;
    }
    return; // one meet at a time: the other copies wait for the next start
  }
}

void TFEditor::ActFileInfoExecute()
{
  ShowMessageBox(Document().FileInfoText());
}

void TFEditor::ActCompetitionInfoExecute()
{
  if (const TAqnObject *competition = ShownCompetition())
    ShowCompetitionInfo(*competition, false);
}

void TFEditor::ActOpenInViewerExecute()
{
  if (!FSession->IsOpen())
    return;
  if (!ChangesSettled())
    return;
  // Read after the question: a save on the way may have written it under another name.
  const QString file = FSession->FileName();
  CloseMeet();
  const QString viewer = CompanionViewerPath(ProgramDir());
  if (!StartCompanionViewer(viewer, file)) {
    ShowMessageBox(FormatLanguageText(GetLanguage().GetText(TextG::ViewerNotStarted), {viewer}),
                   true);
    return;
  }
  close();
}

void TFEditor::ActRegisterExtExecute()
{
  QString failure;
  const QString program = QCoreApplication::applicationFilePath();
  if (RegisterAquonFiles(program, failure))
    ShowMessageBox(GetLanguage().GetText(TextE::ExtensionsRegistered));
  else
    ShowMessageBox(
        FormatLanguageText(GetLanguage().GetText(TextG::ExtensionsNotRegistered), {failure}), true);
}
