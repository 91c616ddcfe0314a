#pragma once
// TFEditor, the program's one main window: it shows the open meet (a TMeetSession), lists
// its competitions, event programme, clubs and persons, holds every command of the program
// as an action, and decides which commands are enabled and which tip is shown.
#include "format/aquon.h"
#include "foundation/widgets/gvkForm.h" // the dialogs the commands open (ShowModalForm)

#include <QElapsedTimer>
#include <QMainWindow>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <memory>

struct TMeetReportSource;

class QAction;
class QCloseEvent;
class QEvent;
class QLabel;
class QMenu;
class QMenuBar;
class QShowEvent;
class QTextBrowser;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QGroupBox;
class QFrame;
class TMeetSession;
class TBaseData;
class TGvkCheckBox;
class TGvkComboBox;
class TGvkLookupListbox;
class TGvkPageControl;
class TgvkActionList;
class TPersonListBox;
class TPersonListModel;
class TClubListModel;
struct TEntryProblem;
enum class TPersonListArea;

// The program entry up to the main window: the language (asked only when none was chosen
// yet), the swim vocabulary texts, the start-up screen and the form-text export of a first
// argument "$prefix". The main window is then created with that same first argument.
void PrepareProgramStart(const QString &firstArgument);

class TFEditor : public QMainWindow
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

  // ---- Public: the meet the window shows, and the file commands whose outcome a caller
  // needs (whether the file is open, saved or closed); an action's trigger tells none.
  // Everything else the window shows (the selected club and person, the help page) is
  // read from its widgets, found by object name.
  // The window's document, as a document window offers it: the session holds the open
  // meet, its file, undo stack and modified state.
  TMeetSession &Session() { return *FSession; }
  TAquon &Document();
  // False when the file could not be shown (the window is then empty, a message was shown)
  // or the open meet's changes were to stay. A file opened with `remember` joins the recent
  // files and gets back the club selected when it was last closed.
  // shownAs, when given, leads every refusal (the recovery copy names itself so).
  bool OpenFile(const QString &path, bool remember = true, const QString &shownAs = QString());
  // Closes the open file, asking first whether unsaved changes are to be saved. False when
  // the user cancelled, or wanted them saved and the save did not happen: the file then
  // stays open as it was.
  bool ActCloseExecute();
  // Saves to the session's file; asks for a name when it has none. False when cancelled
  // or failed.
  bool ActSaveFileExecute();
  // Saves under a name the user chooses; false when cancelled or failed.
  bool ActSaveFileAsExecute();

protected:
  void showEvent(QShowEvent *event) override;
  // The window's close button: the close command, which asks about unsaved changes.
  void closeEvent(QCloseEvent *event) override;
  bool event(QEvent *event) override;
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  // The action table of editor.cpp names the commands and their actions.
  friend struct TEditorActions;

  TAqnObject *SelectedClub() const;
  TAqnObject *SelectedPerson() const;
  // The help page in the language; false when its file is missing, which is told when asked.
  bool LoadHelp(int language, bool showError);

  // The CLUBS collection of the selected competition; null while no file is open.
  TAqnAbstractObject *Clubs() const;
  // The competition shown in CBCompetitions; null while no file is open.
  TAqnObject *ShownCompetition() const;
  void UpdateActions();
  void ShowTip(int index);
  void UpdateCaption(const QString &fileName);
  void LanguageChanged();
  // Names for a screen reader of the controls that no label names.
  void NameUnlabelledControls();
  // The session takes the name display choices of the two controls.
  void UpdateNameDisplay();

  // ---- Loading and the event programme (editorFile.cpp)
  void ActLoadFileExecute();
  void CBCompetitionsChange();
  void ShowLoadProgress(int lines);
  void UpdateTotals();
  void UpdateClubTotals(); // the selected club's alone: a club switch changes no other
  // Asks whether unsaved changes are to be saved (Yes, No, Cancel) and saves on Yes; false
  // when the meet is to stay as it is (Cancel, Escape, or a save that did not happen).
  bool ChangesSettled();
  // Closes the meet without asking.
  void CloseMeet();
  void ActUndoExecute();
  void ActRedoExecute();
  // Opens a file of the recent files menu.
  void OpenRecentFile(const QString &path);
  QStringList RecentFiles() const;
  void ActFileInfoExecute();
  void ActCompetitionInfoExecute();
  // Closes the file (offering to save it) and hands it to the companion viewer; the window
  // stays open when the close was cancelled or the viewer did not start.
  void ActOpenInViewerExecute();
  // Makes this program the desktop's handler of the Aquon files; says whether that worked.
  void ActRegisterExtExecute();
  void ActSelectLanguageExecute();
  void ActInfoExecute();
  void ActSystemInfoExecute();
  void ActImportResultsExecute();
  void ActFillTimesExecute();
  void ActShowHelpExecute();
  void ActShowTipsExecute();
  void ActTerminateExecute();

  // ---- The reports (editorPrint.cpp)
  // The print dialogs of the entries report and the event programme.
  void ActPrintEntriesExecute();
  void ActPrintEventsExecute();
  // What the reports print: the selected competition as the window shows it.
  TMeetReportSource ReportSource();

  // ---- The entry check (editorCheck.cpp)
  // The problems of the selected competition's entries in the check list.
  void ActCheckEntriesExecute();
  void ActFindPersonExecute();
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
  // Shows a person just added to the selected club, selected.
  void ActPickPersonExecute();
  void PickPersonSelected(const QString &key);
  void ActEditPersonExecute();
  void ActDeletePersonExecute();
  void ActEditEntriesExecute();
  // The entries dialog of the selected person, with the event's row focused when given.
  void EditSelectedPersonEntries(const TAqnObject *focusEvent);
  void ActEditRelayExecute();
  // Athletes from a spreadsheet export into the selected club.
  void ActImportAthletesExecute();
  void ActEditBaseDataExecute();
  // The name display changed: the persons again, the selected one still selected.
  void ShowNameDisplay();
  void UpdateRelayInfo();

  // ---- Components (named as in the window's layout; the language file addresses them)
  TgvkActionList *ActionList1 = nullptr;
  QAction *ActLoadFile = nullptr;
  QAction *ActSaveFile = nullptr;
  QAction *ActSaveFileAs = nullptr;
  QAction *ActUndo = nullptr;
  QAction *ActRedo = nullptr;
  QAction *ActClose = nullptr;
  QAction *ActFileInfo = nullptr;
  QAction *ActCompetitionInfo = nullptr;
  QAction *ActCheckEntries = nullptr;
  QAction *ActFindPerson = nullptr;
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
  QAction *ActImportResults = nullptr;
  QAction *ActFillTimes = nullptr;
  QAction *ActShowHelp = nullptr;
  QAction *ActShowTips = nullptr;

  QMenuBar *MainMenu1 = nullptr;
  QMenu *MClub = nullptr;
  QMenu *MEdit = nullptr;
  QMenu *MRecent = nullptr;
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
  QLabel *LClubEntries = nullptr; // the selected club's totals
  QLabel *LClubFee = nullptr;
  QLabel *LClubRelays = nullptr;
  QLabel *LClubRelayFee = nullptr;
  QLabel *LClubTotal = nullptr;
  QTextBrowser *RtfHelp = nullptr;
  QPushButton *BGerman = nullptr;
  QPushButton *BEnglish = nullptr;
  TGvkComboBox *CBSwNameOrder = nullptr;
  TGvkCheckBox *ChkNameUpperCase = nullptr;
  QFrame *PnlTips = nullptr;
  QLabel *LTips = nullptr;
  QPointer<TGvkLookupListbox> PickList;

  // The open and save dialogs' folders.
  QString OpenDialogDir;
  QString SaveDialogDir;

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
  void SetClubMenuCaption();

  // Loads a file named at start (command line or the one meet of the dedicated mode).
  void StartupOpen(const QString &path);
  // The one zipped meet beside the program in the dedicated mode; empty unless exactly one.

  // Base data side of the pick commands: "index=text" lines, and the copy of line index.
  QStringList BaseClubList();
  QStringList BasePersonList(const TAqnObject &club);
  bool CopyBaseClub(int index, TAqnObject &club) const;
  bool CopyBasePerson(const TAqnObject &club, int index, TAqnObject &person) const;
  // The save dialog: the name to write (its extension decides the format), empty when
  // cancelled or refused.
  QString AskSaveName();
  bool SaveTo(const QString &fileName);
  void ShowSaveProgress(int lines);
  // A progress line of a load or save on this thread, shown with a repaint of the window;
  // due at most every 40 ms.
  bool ProgressDue() const;
  void ShowProgress(const QString &text);
  void MergeIntoBaseData();
  // Offers the recovery copies left by earlier runs, one by one.
  void OfferRecovery();
  // After undo or redo: the lists show the competition and club where the step happened.
  void ShowRestored(int competition, const TAqnObject *club);
  void UpdateUndoActions();
  void SessionFileChanged();
  // The recent files: the list in the settings, the menu, and the club last selected.
  void RememberRecentFile(const QString &path);
  void FillRecentMenu();
  void RememberSelectedClub();
  void SelectRememberedClub(const QString &path);
  // The clubs of the selected competition into CBClubs, selecting `club` (or the first).
  void ShowClubs(const TAqnObject *club);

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
  int FHelpPageLanguage = EnglishLanguage; // of the help page's text; F1 in a dialog shows it
  bool FStartupLoad = false;
  bool FIsLenEvent = false;
  bool FShown = false;
  bool FDestroyed = false;
  int FProgressReports = 0;               // of the load running, shown so far
  QElapsedTimer FProgressShown;           // since the last shown report
  QElapsedTimer FSaveStarted;             // of the save running
  std::unique_ptr<TBaseData> FBaseData;   // made in FormCreate, freed (and saved) in FormDestroy
  TMeetSession *FSession = nullptr;       // child of this window
  TPersonListModel *FPersonModel = nullptr; // child of this window
  TClubListModel *FClubModel = nullptr;     // child of this window
  TGvkFormServices *FServices = nullptr;    // child of this window
};
