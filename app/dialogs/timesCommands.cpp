#include "app/dialogs/timesCommands.h"

#include "app/shared/editorTexts.h"

#include "foundation/gvkLanguage.h"
#include "foundation/gvkStrings.h"
#include "foundation/widgets/gvkDialogs.h"
#include "reports/gvkStatus.h"
#include "times/timesStore.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProgressBar>
#include <memory>

namespace {

constexpr int OpenResultsText = 122;
constexpr int ImportProgressText = 123; // fields: lines read, results stored

std::unique_ptr<TTimesStore> &Store()
{
  static std::unique_ptr<TTimesStore> store;
  return store;
}

// Line 1 and the bar follow the file: first the lines read, then the results stored.
bool ShowImportProgress(TGvkStatusDlg &status, qint64 done, qint64 total)
{
  const TLanguage &language = GetLanguage();
  if (total == 0) {
    status.SetInfo(1, FormatLanguageText(language.GetText('E', ImportProgressText, 1), {done}));
  } else {
    status.SetInfo(1,
                   FormatLanguageText(language.GetText('E', ImportProgressText, 2), {done, total}));
    status.ProgressBar()->setMaximum(100);
    status.ProgressBar()->setValue(int(done * 100 / total));
  }
  return !status.Aborted();
}

} // namespace

TTimesStore &ProgramTimesStore()
{
  // A store that could not be opened (another copy held it too long, say) is tried again.
  if (Store() && !Store()->IsOpen())
    Store().reset();
  if (!Store()) {
    Store() = std::make_unique<TTimesStore>();
    // The database goes with the application object, while Qt's SQL layer is still there;
    // a static destructor after it would be too late.
    static const bool closesWithTheApplication = [] {
      qAddPostRoutine(&CloseProgramTimesStore);
      return true;
    }();
    Q_UNUSED(closesWithTheApplication);
  }
  return *Store();
}

TTimesStore *ProgramTimesStoreIfAny()
{
  if (!Store() && !QFileInfo::exists(TTimesStore::DefaultFileName()))
    return nullptr;
  TTimesStore &store = ProgramTimesStore();
  return store.IsOpen() ? &store : nullptr;
}

void CloseProgramTimesStore()
{
  Store().reset();
}

TEntryCheckOptions ProgramCheckOptions()
{
  TEntryCheckOptions options;
  options.Times = ProgramTimesStoreIfAny();
  return options;
}

void ImportResultFiles(QWidget *owner, const QString &folder)
{
  const QStringList files =
      AskOpenFileNames(GetLanguage().GetText('E', OpenResultsText), folder, AquonFileFilter());
  if (!files.isEmpty())
    ImportResultFiles(owner, files);
}

void ImportResultFiles(QWidget *owner, const QStringList &files)
{
  TTimesStore &store = ProgramTimesStore();
  if (!store.IsOpen()) {
    ShowMessageBox(store.ErrorText(), true);
    return;
  }
  TResultsImport summary;
  const bool finished = RunWithStatus(owner, 2, true, true, [&](TGvkStatusDlg &status) {
    for (const QString &file : files) {
      status.SetInfo(0, QFileInfo(file).fileName());
      store.ImportResultFile(file, summary, [&status](qint64 done, qint64 total) {
        return ShowImportProgress(status, done, total);
      });
      if (status.IsAborted())
        return;
    }
  });
  // After an abort the files imported before it stay: each file is whole or not at all.
  QString text = ResultsImportSummary(summary);
  if (!summary.Errors.isEmpty())
    text += QStringLiteral("\n\n") + summary.Errors.join(QLatin1Char('\n'));
  ShowMessageBox(text, !summary.Errors.isEmpty() || !finished);
}
