#pragma once
// TFEditor, the program's one main window: it owns the open meet document, lists its
// competitions, event programme, clubs and persons, holds every command of the program as an
// action, and decides which commands are enabled and which tip is shown.
#include "format/aquon.h"
#include "foundation/widgets/gvkForm.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

class QAction;
class QCloseEvent;
class QEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QShowEvent;
class QStatusBar;
class QTextBrowser;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QGroupBox;
class QFrame;
class TAqnTreeDisposal;
class TBaseData;
class TGvkCheckBox;
class TGvkComboBox;
class TGvkLookupListbox;
class TGvkPageControl;
class TgvkActionList;
class TPersonListBox;
struct TEntryProblem;
enum class TPersonListArea;

// The program entry up to the main window: the language (asked only when none was chosen
// yet), the swim vocabulary texts, the start-up screen and the form-text export of a first
// argument "$prefix". The main window is then created with that same first argument.
void PrepareProgramStart(const QString &firstArgument);

class TFEditor : public TGvkForm
{
  Q_OBJECT

public:
  // Page indexes of PgcMain.
  static constexpr int PageEvents = 0;
  static constexpr int PageEntries = 1;
  static constexpr int PageHelp = 2;
  // Language indexes of the two help pages.
  static constexpr int GermanLanguage = 1;
  static constexpr int EnglishLanguage = 23;

  // firstArgument is the program's first command-line argument (empty when none): a file
  // to open when the window is first shown, unless it starts with "$".
  explicit TFEditor(const QString &firstArgument = QString(), QWidget *parent = nullptr);
  ~TFEditor() override;
  // Escape or the window's close button: the close command, never a dismissed dialog.
  void reject() override;

  // ---- What the dialogs, reports and file commands use
  TAquon &Document() { return FDocument; }
  // The clubs and persons kept for every meet; the save command merges into it.
  TBaseData &BaseData() { return *FBaseData; }
  // The CLUBS collection of the selected competition; null while no file is open.
  TAqnAbstractObject *Clubs() const { return FClubs; }
  // The PERSONS collection of the selected club; null while no club is selected.
  TAqnAbstractObject *Persons() const { return FPersons; }
  TAqnObject *SelectedClub() const;
  TAqnObject *SelectedPerson() const;
  int TipIndex() const { return FTipIndex; }
  bool SaveZipped() const { return FSaveZipped; }
  bool IsLenEvent() const { return FIsLenEvent; }

  void UpdateActions();
  // Every command that changed the document calls this: the file has unsaved changes and
  // the recovery copy follows a few seconds later.
  void DocumentChanged();
  void ShowTip(int index);
  void UpdateCaption(const QString &fileName);
  bool LoadHelp(int language, bool showError);
  void LanguageChanged();
  void UpdateGlobalSettings();

  // ---- Loading and the event programme (editorFile.cpp)
  void ActLoadFileExecute();
  // False when the file could not be shown (the window is then empty, a message was shown).
  bool OpenFile(const QString &path);
  void ShowLoadProgress(int lines);
  void CBCompetitionsChange();
  void UpdateTotals();
  // Closes the open file, asking first whether unsaved changes are to be saved. False when
  // the user wanted them saved and the save did not happen: the file then stays open.
  bool ActCloseExecute();
  // Saves the open file under a name the user chooses; false when cancelled or failed.
  bool ActSaveFileExecute();
  void ActFileInfoExecute();
  void ActCompetitionInfoExecute();
  // Closes the file (offering to save it) and hands it to the companion viewer; the window
  // stays open when the close was cancelled or the viewer did not start.
  void ActOpenInViewerExecute();
  // Makes this program the desktop's handler of the Aquon files; says whether that worked.
  void ActRegisterExtExecute();

  // ---- The entry check (editorCheck.cpp)
  // The problems of the selected competition's entries in the check list.
  void ActCheckEntriesExecute();
  // The save's question: true when no competition has problems or the user saves anyway.
  bool EntryProblemsAccepted();
  // Opens the dialog of the problem's person or relay (the competition information for a
  // problem of the whole competition), selecting its competition, club and person first.
  void OpenEntryProblem(const TEntryProblem &problem);

  // ---- Clubs and persons (editorClubs.cpp)
  void CBClubsChange();
  void PersonListActivated(TPersonListArea area);
  void ActNewClubExecute();
  void ActPickClubExecute();
  void PickClubSelected(const QString &key);
  void ActEditClubExecute();
  void ActDeleteClubExecute();
  void ActNewPersonExecute();
  void ActPickPersonExecute();
  void PickPersonSelected(const QString &key);
  void ActEditPersonExecute();
  void ActDeletePersonExecute();
  void ActEditEntriesExecute();
  void ActEditRelayExecute();
  // Athletes from a spreadsheet export into the selected club.
  void ActImportAthletesExecute();
  void ActEditBaseDataExecute();
  void PersonAdded(TAqnObject &person);
  void UpdateRelayInfo();

  // ---- Components (named as in the window's layout; the language file addresses them)
  TgvkActionList *ActionList1 = nullptr;
  QAction *ActLoadFile = nullptr;
  QAction *ActSaveFile = nullptr;
  QAction *ActClose = nullptr;
  QAction *ActFileInfo = nullptr;
  QAction *ActCompetitionInfo = nullptr;
  QAction *ActCheckEntries = nullptr;
  QAction *ActPrintEvents = nullptr;
  QAction *ActPrintEntries = nullptr;
  QAction *ActOpenInViewer = nullptr;
  QAction *ActRegisterExt = nullptr;
  QAction *ActSelectLanguage = nullptr;
  QAction *ActEditBaseData = nullptr;
  QAction *ActTerminate = nullptr;
  QAction *ActNewClub = nullptr;
  QAction *ActPickClub = nullptr;
  QAction *ActEditClub = nullptr;
  QAction *ActDeleteClub = nullptr;
  QAction *ActEditRelay = nullptr;
  QAction *ActImportAthletes = nullptr;
  QAction *ActNewPerson = nullptr;
  QAction *ActPickPerson = nullptr;
  QAction *ActEditPerson = nullptr;
  QAction *ActDeletePerson = nullptr;
  QAction *ActEditEntries = nullptr;
  QAction *ActInfo = nullptr;
  QAction *ActSystemInfo = nullptr;
  QAction *ActShowHelp = nullptr;
  QAction *ActShowTips = nullptr;

  QMenuBar *MainMenu1 = nullptr;
  QMenu *MClub = nullptr;
  QMenu *MExtra = nullptr;
  QMenu *popClubs = nullptr;
  QMenu *popPersons = nullptr;
  QToolBar *ToolBar1 = nullptr;
  TGvkComboBox *CBCompetitions = nullptr;
  TGvkPageControl *PgcMain = nullptr;
  QWidget *ShtEvents = nullptr;
  QWidget *ShtEntries = nullptr;
  QWidget *ShtHelp = nullptr;
  QTreeWidget *TrvEvents = nullptr;
  QLabel *LVerein = nullptr;
  QWidget *PnlEntries = nullptr;
  TGvkComboBox *CBClubs = nullptr;
  TPersonListBox *LBPersons = nullptr;
  QGroupBox *GBRelays = nullptr;
  QLabel *lblRelayInfo = nullptr;
  QToolButton *BRelayEdit = nullptr;
  QToolBar *tbClubs = nullptr;
  QToolBar *tbPersons = nullptr;
  QLabel *LEEntries = nullptr;
  QLabel *LEFee = nullptr;
  QLabel *LSEntries = nullptr;
  QLabel *LSFee = nullptr;
  QLabel *LTotal = nullptr;
  QTextBrowser *RtfHelp = nullptr;
  QPushButton *BGerman = nullptr;
  QPushButton *BEnglish = nullptr;
  TGvkComboBox *CBSwNameOrder = nullptr;
  TGvkCheckBox *ChkNameUpperCase = nullptr;
  QFrame *PnlTips = nullptr;
  QLabel *LTips = nullptr;
  QStatusBar *statusBar = nullptr;
  QPointer<TGvkLookupListbox> PickList;

  // The open and save dialogs' folders and the open file's name.
  QString OpenDialogDir;
  QString SaveDialogDir;
  QString SaveDialogFileName;

protected:
  void showEvent(QShowEvent *event) override;
  void closeEvent(QCloseEvent *event) override;
  void keyPressEvent(QKeyEvent *event) override;
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // Building the window (editor.cpp).
  void CreateActions();
  void CreateMenus();
  QWidget *CreateEventsPage();
  QWidget *CreateEntriesPage();
  QWidget *CreateHelpPage();
  QWidget *CreateTipPanel();
  void FormCreate();
  void FormShow();
  void FormDestroy();
  void SelectPage(int offset);
  void SetTag1Actions(bool enabled);
  void ActShowTipsExecute();
  void ActSelectLanguageExecute();
  void SetClubMenuCaption();
  // Loads a file named at start (command line or the one meet of the dedicated mode).
  void StartupOpen(const QString &path);
  // The one zipped meet beside the program in the dedicated mode; empty unless exactly one.
  QString DedicatedMeetFile() const;

  // Base data side of the pick commands: "index=text" lines, and the copy of line index.
  QStringList BaseClubList();
  QStringList BasePersonList(const TAqnObject &club);
  bool CopyBaseClub(int index, TAqnObject &club) const;
  bool CopyBasePerson(const TAqnObject &club, int index, TAqnObject &person) const;
  // The name a save writes for the name chosen in the save dialog: the format decides the
  // extension.
  QString SaveTargetName(const QString &chosen) const;
  void MergeIntoBaseData();
  // The recovery copy (editorFile.cpp): kept while ActSaveFile is enabled, offered at start.
  void SaveStateChanged();
  void WriteRecoveryCopy();
  void RemoveRecoveryCopy();
  void OfferRecovery();

  void ShowPickList(const QStringList &lines, const QString &title,
                    void (TFEditor::*selected)(const QString &key));
  void SelectPersonRow(const TAqnObject *person);
  // Selects the competition and the club in their lists; false when they are not there.
  bool SelectCompetition(const TAqnObject *competition);
  bool SelectClub(const TAqnObject *club);
  // The relay dialog of the selected club at a record (ActEditRelay starts at the first).
  void EditSelectedClubRelays(int firstRecord);

  QString FFirstArgument;
  int FTipIndex = 0;
  bool FSaveZipped = false;
  bool FStartupLoad = false;
  bool FIsLenEvent = false;
  bool FShown = false;
  bool FDestroyed = false;
  // The copy is written this long after the last change.
  static constexpr int RecoveryDelayMs = 3000;
  QTimer *FRecoveryTimer = nullptr;
  bool FHasUnsavedChanges = false; // ActSaveFile's state as last seen
  // The copy in the data folder is this window's (written or taken up by it): a close or
  // the end removes it. A copy the user declined at start stays until a save.
  bool FOwnsRecoveryCopy = false;
  int FProgressReports = 0;               // of the load running, shown so far
  QElapsedTimer FProgressShown;           // since the last shown report
  std::unique_ptr<TBaseData> FBaseData;   // made in FormCreate, freed (and saved) in FormDestroy
  TAqnAbstractObject *FClubs = nullptr;   // in FDocument's tree
  TAqnAbstractObject *FPersons = nullptr; // in FDocument's tree
  TAquon FDocument;
  // Trees of closed files, freed on a worker thread; the end waits for them.
  std::unique_ptr<TAqnTreeDisposal> FClosedTrees;
};
