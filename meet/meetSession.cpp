#include "meet/meetSession.h"

#include "format/aqnMeetFile.h"
#include "format/aqnTreeDisposal.h"
#include "foundation/gvkErrors.h"
#include "foundation/gvkVersion.h"
#include "meet/meetCommands.h"
#include "meet/recovery.h"
#include "meet/undoStack.h"

#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

TMeetSession::TMeetSession(QObject *parent)
    : QObject(parent), FUndoStack(new TUndoStack(this)), FRecoveryTimer(new QTimer(this)),
      FRecovery(std::make_unique<TRecoveryCopy>()),
      FClosedTrees(std::make_unique<TAqnTreeDisposal>())
{
  FUndoStack->SetUndoLimit(UndoLimit);
  connect(FUndoStack, &TUndoStack::CleanChanged, this, &TMeetSession::CleanChanged);
  connect(FUndoStack, &TUndoStack::IndexChanged, this, [this] {
    if (IsModified())
      FRecoveryTimer->start();
  });
  FRecoveryTimer->setSingleShot(true);
  FRecoveryTimer->setInterval(RecoveryDelayMs);
  connect(FRecoveryTimer, &QTimer::timeout, this, &TMeetSession::WriteRecoveryCopy);
}

TMeetSession::~TMeetSession()
{
  FRecoveryTimer->stop();
  // A normal end: changes the user kept unsaved were dropped on purpose.
  FRecovery->Remove();
  // The steps point into the tree: they go first.
  FUndoStack->Clear();
  disconnect(FUndoStack, nullptr, this, nullptr);
}

bool TMeetSession::IsModified() const
{
  return IsOpen() && (FModifiedWithoutSteps || !FUndoStack->IsClean());
}

void TMeetSession::CleanChanged(bool)
{
  const bool modified = IsModified();
  if (modified == FLastModified)
    return;
  FLastModified = modified;
  if (modified) {
    FRecoveryTimer->start();
  } else {
    FRecoveryTimer->stop();
    FRecovery->Remove();
  }
  Q_EMIT ModifiedChanged(modified);
}

void TMeetSession::SetFileName(const QString &fileName, const QString &saveTarget)
{
  FSaveTarget = saveTarget;
  if (FFileName == fileName)
    return;
  FFileName = fileName;
  Q_EMIT FileNameChanged(fileName);
}

void TMeetSession::Open(const QString &fileName, const TAqnProgress &progress,
                        const std::function<void()> &indexing)
{
  Close();
  OpenMeetFile(FDocument, fileName, progress, indexing);
  const QString path = QFileInfo(fileName).absoluteFilePath();
  // The first save of an invitation asks where the entries go, so an organiser's file is
  // never replaced by mistake; a file this program wrote (the club's own entries) is saved
  // back to where it came from, as is every file after its first save.
  SetFileName(path, IsOwnWritableFile(FDocument, path) ? path : QString());
}

bool TMeetSession::HasChangedSinceOpened(const TAqnObject *club) const
{
  if (FAllChangedSinceOpened)
    return true;
  return club ? FChangedClubs.contains(club) : !FChangedClubs.isEmpty();
}

bool TMeetSession::IsOwnWritableFile(const TAquon &document, const QString &path)
{
  const TAqnAbstractObject *root = document.Root();
  const TAqnAbstractObject *creator = root ? root->ChildObject(aqtCONSTRUCTOR) : nullptr;
  const QFileInfo file(path);
  return creator && creator->GetText(aqtNAME) == CreatorProductName() && file.isWritable() &&
         QFileInfo(file.absolutePath()).isWritable();
}

void TMeetSession::Save(const QString &fileName, const TAqnProgress &progress)
{
  GVK_ASSERT(IsOpen(), "No meet to save!", "app");
  FSaving = true;
  const auto saved = qScopeGuard([this] { FSaving = false; });
  SaveMeetFile(FDocument, fileName, progress);
  const QString path = QFileInfo(fileName).absoluteFilePath();
  // Copies of this file left by earlier runs are outdated now.
  TRecoveryCopy::DiscardLeftOf(path);
  FModifiedWithoutSteps = false;
  FUndoStack->SetClean();
  CleanChanged(true);
  FRecovery->Remove();
  SetFileName(path, path);
}

void TMeetSession::Close()
{
  // Views let go of the tree, and of the clubs the steps hold, before they go.
  Q_EMIT ClubAboutToChange(nullptr);
  FRecoveryTimer->stop();
  FRecovery->Remove();
  FUndoStack->Clear();
  FModifiedWithoutSteps = false;
  FAllChangedSinceOpened = false;
  FChangedClubs.clear();
  FClosedTrees->Dispose(FDocument.TakeRoot());
  FDocument.Clear();
  CleanChanged(true);
  SetFileName(QString(), QString());
}

void TMeetSession::AdoptRecovered(std::unique_ptr<TRecoveryCopy> copy, const QString &originalFile)
{
  // The copy just read becomes this session's: it stays until the entries are saved.
  FRecovery = std::move(copy);
  FModifiedWithoutSteps = true;
  FAllChangedSinceOpened = true;
  FUndoStack->ResetClean();
  // A copy whose note was lost does not know its file: saving asks for a name.
  SetFileName(originalFile.isEmpty() ? QString() : QFileInfo(originalFile).absoluteFilePath(),
              QString());
  CleanChanged(false);
}

void TMeetSession::Push(std::unique_ptr<TUndoStep> step)
{
  if (const auto *command = dynamic_cast<const TMeetCommand *>(step.get());
      command && command->ChangedClub())
    FChangedClubs.insert(command->ChangedClub());
  else
    FAllChangedSinceOpened = true;
  FUndoStack->Push(std::move(step));
}

void TMeetSession::NotifyRestored(int competition, const TAqnObject *club)
{
  Q_EMIT Restored(competition, club);
}

void TMeetSession::SetNameDisplay(const TNameDisplay &display)
{
  if (display == FNameDisplay)
    return;
  FNameDisplay = display;
  Q_EMIT NameDisplayChanged();
}

void TMeetSession::NotifyClubAboutToChange(const TAqnObject &club)
{
  Q_EMIT ClubAboutToChange(&club);
}

void TMeetSession::NotifyClubChanged(const TAqnObject &club)
{
  Q_EMIT ClubChanged(&club);
}

void TMeetSession::NotifyClubListChanged(int competition)
{
  Q_EMIT ClubListChanged(competition);
}

QString TMeetSession::RecoveryCopyFileName() const
{
  return FRecovery->CopyFileName();
}

void TMeetSession::WriteRecoveryCopy()
{
  if (!IsModified() || !IsOpen())
    return;
  // The writer drops empty values from the tree, and an open dialog may be editing them; a
  // save in progress is writing the same tree.
  if (FSaving || (FRecoveryAllowed && !FRecoveryAllowed())) {
    FRecoveryTimer->start();
    return;
  }
  try {
    FRecovery->Write(*FDocument.Root(), FFileName);
  } catch (const EGvkError &error) {
    Q_EMIT RecoveryFailed(error.Message());
  }
}
