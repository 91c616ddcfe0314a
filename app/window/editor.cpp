/*
 * Builds and runs the editor's main window. The action table becomes the QActions that the menus,
 * tool bars and pop-up menus share. Three pages (event programme, entries, help) sit above a tip
 * panel. The window owns a meet session whose signals drive the caption, the undo actions, the
 * totals, the relay summary and the name display. UpdateActions sets the enabled states and the
 * tip after each command and after each change of page or person selection. FormCreate reads the
 * settings once the widgets exist, the first show queues FormShow, and FormDestroy writes the
 * settings back before the session closes.
 */
#include "app/window/editor.h"

#include "app/basedata/baseData.h"
#include "app/online/gvkErrorSend.h"
#include "app/online/gvkSystemInfo.h"
#include "app/online/updateCommands.h"
#include "app/shared/editorImages.h"
#include "app/shared/editorTexts.h"
#include "app/shared/editorTips.h"
#include "app/window/clubListModel.h"
#include "app/window/helpViewer.h"
#include "app/window/personList.h"
#include "app/window/personListModel.h"
#include "app/window/programFiles.h"
#include "format/swimVocabulary.h"
#include "foundation/gvkClasses.h"
#include "foundation/gvkIniFiles.h"
#include "foundation/gvkLanguage.h"
#include "foundation/gvkPaths.h"
#include "foundation/gvkSettings.h"
#include "foundation/widgets/gvkActions.h"
#include "foundation/widgets/gvkBox.h"
#include "foundation/widgets/gvkButtons.h"
#include "foundation/widgets/gvkLangSelect.h"
#include "foundation/widgets/gvkLookupListbox.h"
#include "foundation/widgets/gvkPageControls.h"
#include "foundation/widgets/gvkRtfReader.h"
#include "foundation/widgets/gvkWinX.h"
#include "meet/meetSession.h"
#include "meet/undoStack.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyle>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// The tag of the controls whose values LoadControls and SaveControls keep in the editor's settings
// section.
constexpr int PersistentTag = 101;
// The Image of a table row that gets no icon.
constexpr int NoImage = -1;
constexpr int TotalsNameText = 135; // the accessible name of the totals beside the lists

} // namespace

// The window's friend: a row of its action table names one of its private actions and the
// command that carries it out.
struct TEditorActions
{
  // One row of the action table: what the window's commands look like before translation, and
  // the member that carries the command out. A command without one is not built yet and not
  // shown.
  struct TActionEntry
  {
    // The window's member that receives the built action. This lets the table fill the window's
    // private action pointers.
    QAction *TFEditor::*Member;
    // Called with the window, so that the table can hold the window's member functions as they
    // are.
    std::function<void(TFEditor &)> Handler;
    const char *Name;
    // Kept as the action's "Category" property.
    const char *Category;
    // A UTF-8 literal with a mnemonic ampersand, read through Text.
    const char *Caption;
    // Used as both the status tip and the tool tip.
    const char *Hint;
    int Key; // Ctrl plus this key; 0 for none
    // An EditorImage index, or NoImage.
    int Image;
    // SetTag1Actions turns every tag-1 action on or off at once. Other tags are left to
    // UpdateActions or stay as the table sets them.
    int Tag;
    // The state at start, until the first UpdateActions sets the states that depend on the meet.
    bool Enabled;
  };

  static const TActionEntry Table[];
};

// clang-format off
const TEditorActions::TActionEntry TEditorActions::Table[] = {
  {&TFEditor::ActLoadFile, &TFEditor::ActLoadFileExecute, "ActLoadFile", "Datei", "&Öffnen...", "Datei öffnen.", Qt::Key_O, 0, 0, true},
  {&TFEditor::ActSaveFile, &TFEditor::ActSaveFileExecute, "ActSaveFile", "Datei", "&Speichern...", "Datei speichern", Qt::Key_S, 2, 0, false},
  {&TFEditor::ActSaveFileAs, &TFEditor::ActSaveFileAsExecute, "ActSaveFileAs", "Datei", "Speichern &unter...", "Datei unter einem anderen Namen speichern", 0, NoImage, 0, false},
  {&TFEditor::ActClose, &TFEditor::ActCloseExecute, "ActClose", "Datei", "S&chliessen...", "", 0, NoImage, 1, false},
  {&TFEditor::ActFileInfo, &TFEditor::ActFileInfoExecute, "ActFileInfo", "Datei", "Eigenschaften", "Version und Ersteller der Datei.", Qt::Key_I, 5, 1, false},
  {&TFEditor::ActCompetitionInfo, &TFEditor::ActCompetitionInfoExecute, "ActCompetitionInfo", "Datei", "&Angaben zur Veranstaltung", "Meldeschluss, Kontaktadresse des Organisators", 0, 15, 1, false},
  {&TFEditor::ActCheckEntries, &TFEditor::ActCheckEntriesExecute, "ActCheckEntries", "Datei", "Meldungen &prüfen", "Meldungen der aktuellen Veranstaltung auf Pflichtzeiten, Startrecht, Limiten und Meldeschluss prüfen.", 0, 12, 1, false},
  {&TFEditor::ActPrintEvents, &TFEditor::ActPrintEventsExecute, "ActPrintEvents", "Datei", "&Wettkampffolge drucken", "Gesamtes Wettkampfprogramm drucken.", 0, NoImage, 1, false},
  {&TFEditor::ActPrintEntries, &TFEditor::ActPrintEntriesExecute, "ActPrintEntries", "Datei", "Meldungen &drucken", "Meldungen aktuelle Veranstaltung drucken.", Qt::Key_P, 3, 2, false},
  {&TFEditor::ActOpenInViewer, &TFEditor::ActOpenInViewerExecute, "ActOpenInViewer", "Datei", "In Heatboard anzeigen", "Datei speichern und in Heatboard anzeigen.", 0, 17, 1, false},
  {&TFEditor::ActRegisterExt, &TFEditor::ActRegisterExtExecute, "ActRegisterExt", "Datei", "Erweiterung  .AQZ / .AQE registrieren", "Quillet als Standardprogramm zum öffnen von .AQZ/.AQE - Dateien festlegen.", 0, 16, 0, true},
  {&TFEditor::ActSelectLanguage, &TFEditor::ActSelectLanguageExecute, "ActSelectLanguage", "Datei", "Sprache wählen", "Sprache für Bildschirmanzeige und Ausdrucke auswählen.", 0, NoImage, 0, true},
  {&TFEditor::ActEditBaseData, &TFEditor::ActEditBaseDataExecute, "ActEditBaseData", "Datei", "Basisdaten bearbeiten", "Vereins- und Personenliste für alle Veranstaltungen bearbeiten", 0, NoImage, 0, true},
  {&TFEditor::ActImportResults, &TFEditor::ActImportResultsExecute, "ActImportResults", "Datei", "&Ergebnisse importieren ...", "Zeiten aus Ergebnisdateien in die Bestzeiten übernehmen.", 0, NoImage, 0, true},
  {&TFEditor::ActTerminate, &TFEditor::ActTerminateExecute, "ActTerminate", "Datei", "&Beenden", "Programm beenden.", 0, 1, 0, true},
  {&TFEditor::ActUndo, &TFEditor::ActUndoExecute, "ActUndo", "Bearbeiten", "&Rückgängig", "Den letzten Befehl rückgängig machen.", Qt::Key_Z, NoImage, 0, false},
  {&TFEditor::ActRedo, &TFEditor::ActRedoExecute, "ActRedo", "Bearbeiten", "&Wiederholen", "Den rückgängig gemachten Befehl wiederholen.", 0, NoImage, 0, false},
  {&TFEditor::ActFindPerson, &TFEditor::ActFindPersonExecute, "ActFindPerson", "Bearbeiten", "Schwimmer &suchen ...", "Einen Schwimmer aller Vereine der Veranstaltung nach dem Namen suchen.", Qt::Key_F, NoImage, 0, false},
  {&TFEditor::ActNewClub, &TFEditor::ActNewClubExecute, "ActNewClub", "Club", "&Neu ...", "Neuer Verein erfassen.", 0, 9, 0, false},
  {&TFEditor::ActPickClub, &TFEditor::ActPickClubExecute, "ActPickClub", "Club", "Auswahl ...", "Verein aus Basisdaten wählen und in Meldungen kopieren.", 0, 18, 0, false},
  {&TFEditor::ActEditClub, &TFEditor::ActEditClubExecute, "ActEditClub", "Club", "&Bearbeiten ...", "Vereinsangaben bearbeiten.", 0, 11, 0, false},
  {&TFEditor::ActDeleteClub, &TFEditor::ActDeleteClubExecute, "ActDeleteClub", "Club", "&Löschen ...", "Verein löschen.", 0, 10, 0, false},
  {&TFEditor::ActEditRelay, &TFEditor::ActEditRelayExecute, "ActEditRelay", "Club", "&Staffeln bearbeiten", "Staffelmeldungen des aktuellen Vereins bearbeiten.", 0, NoImage, 0, false},
  {&TFEditor::ActFillTimes, &TFEditor::ActFillTimesExecute, "ActFillTimes", "Club", "&Meldezeiten aus Bestzeiten", "Leere Meldezeiten der Schwimmer des Vereins mit ihren Bestzeiten füllen.", 0, NoImage, 0, false},
  {&TFEditor::ActImportAthletes, &TFEditor::ActImportAthletesExecute, "ActImportAthletes", "Club", "Schwimmer &importieren ...", "Schwimmer aus einer Tabelle (CSV) in den aktuellen Verein übernehmen.", 0, NoImage, 0, false},
  {&TFEditor::ActNewPerson, &TFEditor::ActNewPersonExecute, "ActNewPerson", "Person", "&Neu ...", "Neuer Teilnehmer erfassen.", Qt::Key_N, 9, 0, false},
  {&TFEditor::ActPickPerson, &TFEditor::ActPickPersonExecute, "ActPickPerson", "Person", "Auswahl ...", "Schwimmer aus Basisdaten wählen und in Meldungen kopieren.", 0, 18, 0, false},
  {&TFEditor::ActEditPerson, &TFEditor::ActEditPersonExecute, "ActEditPerson", "Person", "&Bearbeiten ...", "Personenangaben bearbeiten.", Qt::Key_E, 11, 0, false},
  {&TFEditor::ActDeletePerson, &TFEditor::ActDeletePersonExecute, "ActDeletePerson", "Person", "&Löschen ...", "Teilnehmer löschen.", Qt::Key_D, 10, 0, false},
  {&TFEditor::ActEditEntries, &TFEditor::ActEditEntriesExecute, "ActEditEntries", "Person", "&Meldungen ...", "Meldungen bearbeiten.", Qt::Key_M, 12, 0, false},
  {&TFEditor::ActInfo, &TFEditor::ActInfoExecute, "ActInfo", "Hilfe", "&Über Quillet", "Information zu Quillet.", 0, 4, 0, true},
  {&TFEditor::ActSystemInfo, &TFEditor::ActSystemInfoExecute, "ActSystemInfo", "Hilfe", "Systeminfo", "Informationen, Kontrolle Programmversion und automatischer Updatedownload.", 0, NoImage, 0, true},
  {&TFEditor::ActShowHelp, &TFEditor::ActShowHelpExecute, "ActShowHelp", "Hilfe", "&Hilfe anzeigen", "", 0, 13, 0, true},
  {&TFEditor::ActShowTips, &TFEditor::ActShowTipsExecute, "ActShowTips", "Hilfe", "Tips anzeigen", "Fusszeile mit Tips ein-/ausblenden.", 0, 14, 0, true},
};
// clang-format on

namespace {

QString Text(const char *utf8)
{
  // The captions in the table and in the code carry umlauts. They are read as UTF-8 so that these
  // survive.
  return QString::fromUtf8(utf8);
}

QLabel *ValueLabel(const QString &name, QWidget *parent)
{
  // Shows "-" until a total is written to it. The bold font sets the amounts apart from their
  // captions.
  auto *label = new QLabel(QStringLiteral("-"), parent);
  label->setObjectName(name);
  label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  QFont bold = label->font();
  bold.setBold(true);
  label->setFont(bold);
  return label;
}

QToolBar *ActionBar(const QString &name, const QList<QAction *> &actions, QWidget *parent)
{
  auto *bar = new QToolBar(parent);
  bar->setObjectName(name);
  // The bars use the same 16-pixel icons as the event tree.
  bar->setIconSize(QSize(16, 16));
  // The bars share the menus' actions, so a command is enabled or disabled in every place at once.
  bar->addActions(actions);
  return bar;
}

// A group with "Meldungen:" and "Meldegeld:" and their value labels.
QGroupBox *TotalsGroup(const QString &name, const QString &caption, QLabel *count, QLabel *fee,
                       QWidget *parent)
{
  auto *group = new QGroupBox(caption, parent);
  group->setObjectName(name);
  auto *grid = new QGridLayout(group);
  // The caption labels are named after the group plus "Count" or "Fee". This gives each group's
  // labels names of their own.
  grid->addWidget(NewBuddyLabel(group, name + QStringLiteral("Count"), Text("Meldungen:")), 0, 0);
  grid->addWidget(count, 0, 1);
  grid->addWidget(NewBuddyLabel(group, name + QStringLiteral("Fee"), Text("Meldegeld:")), 1, 0);
  grid->addWidget(fee, 1, 1);
  return group;
}

// The totals beside the lists scroll on their own when the window is too low for them (at
// 200 % on a small screen): the lists keep the window's height and no column is cut.
class TSideScroller : public QScrollArea
{
public:
  explicit TSideScroller(QWidget *parent) : QScrollArea(parent)
  {
    setObjectName(QStringLiteral("SbxRight"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // There is no horizontal bar: ContentWidth already leaves room for the vertical one, so
    // nothing needs to scroll sideways.
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed width: the lists in the middle take whatever width the window gains.
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  }
  QSize minimumSizeHint() const override
  {
    // The width comes from the content, but the height is only QScrollArea's own minimum. The area
    // may therefore be lower than the totals and scroll instead of growing the window.
    return QSize(ContentWidth(), QScrollArea::minimumSizeHint().height());
  }
  QSize sizeHint() const override
  {
    return QSize(ContentWidth(), widget() ? widget()->sizeHint().height() : 0);
  }

protected:
  bool eventFilter(QObject *watched, QEvent *event) override
  {
    // The totals' width changes with their language and amounts; the page's layout asks again.
    if (watched == widget() && event->type() == QEvent::LayoutRequest)
      updateGeometry();
    return QScrollArea::eventFilter(watched, event);
  }

private:
  // The whole width of the totals, with room for the scroll bar that may appear.
  int ContentWidth() const
  {
    if (!widget())
      return 0;
    const int bar = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
    // expandedTo takes in the fixed 141-pixel minimum width of the totals, which their
    // minimumSizeHint alone does not report.
    return widget()->minimumSizeHint().expandedTo(widget()->minimumSize()).width() + bar;
  }
};

} // namespace

// The order of steps matters. The actions come first, because the menus and bars take their
// pointers. The pages come next, because the connections need the widgets they create. FormCreate
// comes last, because it fills those widgets from the settings and calls UpdateActions.
TFEditor::TFEditor(const QString &firstArgument, QWidget *parent)
    : QMainWindow(parent), FFirstArgument(firstArgument), FSession(new TMeetSession(this)),
      FServices(new TGvkFormServices(*this))
{
  setObjectName(QStringLiteral("FEditor"));
  resize(780, 600);
  setMinimumSize(540, 420);

  CreateActions();
  CreateMenus();
  setMenuBar(MainMenu1);

  ToolBar1 = ActionBar(
      QStringLiteral("ToolBar1"),
      {ActLoadFile, ActSaveFile, ActFileInfo, ActCompetitionInfo, ActPrintEntries, ActOpenInViewer},
      this);
  // A fixed bar: no handle to drag it away, and no menu to hide it.
  ToolBar1->setMovable(false);
  ToolBar1->setFloatable(false);
  ToolBar1->setContextMenuPolicy(Qt::PreventContextMenu);
  ToolBar1->addSeparator();
  CBCompetitions = new TGvkComboBox(ToolBar1);
  CBCompetitions->setObjectName(QStringLiteral("CBCompetitions"));
  CBCompetitions->SetStyle(TComboStyle::csDropDownList);
  // Fills the rest of the tool bar, whatever the window's width.
  CBCompetitions->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  CBCompetitions->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  // With this size policy, the box asks for room for 10 characters and not for the longest
  // competition name. The expanding policy then gives it the rest of the bar.
  CBCompetitions->setMinimumContentsLength(10);
  ToolBar1->addWidget(CBCompetitions);
  addToolBar(Qt::TopToolBarArea, ToolBar1);

  auto *central = new QWidget(this);
  central->setObjectName(QStringLiteral("PnlMain"));
  auto *layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  PgcMain = new TGvkPageControl(central);
  PgcMain->setObjectName(QStringLiteral("PgcMain"));
  // Ctrl+Tab steps through the pages in this order.
  PgcMain->addTab(CreateEventsPage(), Text("&Wettkampffolge"));
  PgcMain->addTab(CreateEntriesPage(), Text("&Meldungen"));
  PgcMain->addTab(CreateHelpPage(), Text("Hil&fe"));
  // The pages take every spare pixel of height. The tip panel keeps its fixed height below them.
  layout->addWidget(PgcMain, 1);
  layout->addWidget(CreateTipPanel());
  setCentralWidget(central);

  // Set here, before anything shows a message: statusBar() then returns this one.
  auto *bar = new QStatusBar(this);
  bar->setObjectName(QStringLiteral("statusBar"));
  bar->setSizeGripEnabled(true);
  setStatusBar(bar);

  // activated fires only for the user's choice, not when the code sets the current item.
  connect(CBCompetitions, &QComboBox::activated, this, &TFEditor::CBCompetitionsChange);
  connect(CBClubs, &QComboBox::activated, this, &TFEditor::CBClubsChange);
  connect(LBPersons, &TPersonListBox::ActivatedAt, this, &TFEditor::PersonListActivated);
  // A new selection can enable or disable the person commands and change the tip.
  connect(LBPersons, &TPersonListBox::SelectionChanged, this, &TFEditor::UpdateActions);
  connect(PgcMain, &QTabWidget::currentChanged, this, &TFEditor::UpdateActions);
  // The filter is installed for the whole application, so that Ctrl+Tab reaches eventFilter from
  // any widget of the window. eventFilter itself checks that the widget belongs to this window.
  qApp->installEventFilter(this);

  // The copy waits while a dialog may be editing the tree.
  FSession->SetRecoveryAllowed([] { return QApplication::activeModalWidget() == nullptr; });
  connect(FSession, &TMeetSession::RecoveryFailed, this,
          [this](const QString &message) { statusBar()->showMessage(message); });
  // The modified flag and the file name both bear on the caption and the save commands.
  connect(FSession, &TMeetSession::ModifiedChanged, this, &TFEditor::SessionFileChanged);
  connect(FSession, &TMeetSession::FileNameChanged, this, &TFEditor::SessionFileChanged);
  connect(FSession, &TMeetSession::Restored, this, &TFEditor::ShowRestored);
  connect(FSession, &TMeetSession::NameDisplayChanged, this, &TFEditor::ShowNameDisplay);
  // Undo and redo follow every move of the stack.
  connect(&FSession->UndoStack(), &TUndoStack::IndexChanged, this, &TFEditor::UpdateUndoActions);
  // Every change, its undo and its redo is one move of the stack: the totals and the relay
  // summary follow it, once per step however many clubs it touched.
  connect(&FSession->UndoStack(), &TUndoStack::IndexChanged, this, [this] {
    UpdateTotals();
    UpdateRelayInfo();
  });
  // The dialogs show the tip of the field the user is in on this window's tip panel.
  SetTipReceiver([this](int tip) { ShowTip(tip); });
  // F1 shows the help inside the program: on this window's help page, or in a viewer over
  // the dialog that is open, in the page's language (the screen's, or the one its buttons
  // chose), not the language file's help setting, which the user never chooses here.
  TGvkFormServices::SetHelpViewer([this](const QString &, int) {
    // The callback switches to this window's help page and activates the window.
    ShowProgramHelp(GetLanguage().HelpFileName(FHelpPageLanguage), [this] {
      ActShowHelpExecute();
      activateWindow();
    });
  });

  // FormLoaded runs before FormCreate, because FormCreate's LoadControls reads the saved values
  // into the controls.
  FServices->FormLoaded();
  FormCreate();
}

TFEditor::~TFEditor()
{
  // Removed first, so that no key event reaches a window that is being torn down.
  qApp->removeEventFilter(this);
  // Both receivers capture this window. They are cleared so that a later tip or F1 calls nothing.
  SetTipReceiver({});
  TGvkFormServices::SetHelpViewer({});
  // Writes the settings and closes the session while the widgets it reads still exist.
  FormDestroy();
  // The children go after this destructor: none of their signals may reach it any more.
  disconnect(FSession, nullptr, this, nullptr);
  disconnect(&FSession->UndoStack(), nullptr, this, nullptr);
  disconnect(LBPersons, nullptr, this, nullptr);
  disconnect(PgcMain, nullptr, this, nullptr);
  disconnect(&GetLanguage(), nullptr, this, nullptr);
  // FormClosing runs last, after every connection to this window is cut.
  FServices->FormClosing();
}

void TFEditor::CreateActions()
{
  ActionList1 = new TgvkActionList(this);
  ActionList1->setObjectName(QStringLiteral("ActionList1"));
  // Each row yields one action, parented to the window, which deletes it with the window.
  for (const TEditorActions::TActionEntry &entry : TEditorActions::Table) {
    auto *action = new QAction(Text(entry.Caption), this);
    action->setObjectName(QString::fromLatin1(entry.Name));
    action->setProperty("Category", QString::fromLatin1(entry.Category));
    const QString hint = Text(entry.Hint);
    // Without a hint the tool tip follows the caption, also in another language.
    if (!hint.isEmpty())
      action->setToolTip(hint);
    action->setStatusTip(hint);
    if (entry.Key)
      action->setShortcut(QKeySequence(Qt::CTRL | Qt::Key(entry.Key)));
    if (entry.Image != NoImage)
      action->setIcon(EditorImage(entry.Image));
    SetComponentTag(action, entry.Tag);
    action->setEnabled(entry.Enabled);
    // Stores the action in the window member the row names, before the menus look at it.
    this->*entry.Member = action;
    if (entry.Handler)
      ActionList1->AddAction(action, [this, handler = entry.Handler] { handler(*this); });
    else
      action->setVisible(false);
  }
  // The table holds only Ctrl plus one key. The shortcuts with Shift, and the second redo key, are
  // set here.
  ActSaveFileAs->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
  ActRedo->setShortcuts(
      {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
  ActShowTips->setCheckable(true);
  // Checked at first. FormCreate then sets it from the settings.
  ActShowTips->setChecked(true);
  // Every command leaves the enabled states and the tip up to date.
  ActionList1->SetOnAfterExecute([this](QAction &) {
    // Once FormDestroy has run, the session is closed and the settings are written. A command that
    // is still ending then skips the update.
    if (!FDestroyed)
      UpdateActions();
  });
}

void TFEditor::CreateMenus()
{
  MainMenu1 = new QMenuBar(this);
  MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
  auto addMenu = [this](const QString &name, const QString &caption,
                        const QList<QAction *> &items) {
    QMenu *menu = MainMenu1->addMenu(caption);
    menu->setObjectName(name);
    // A null entry in the list becomes a separator.
    for (QAction *item : items)
      if (item)
        menu->addAction(item);
      else
        menu->addSeparator();
    return menu;
  };
  QMenu *file =
      addMenu(QStringLiteral("MFile"), Text("&Datei"),
              {ActLoadFile, ActSaveFile, ActSaveFileAs, ActClose, ActFileInfo, ActCompetitionInfo,
               nullptr, ActCheckEntries, ActPrintEvents, ActPrintEntries, ActOpenInViewer, nullptr,
               ActRegisterExt, ActSelectLanguage, nullptr, ActTerminate});
  MRecent = new QMenu(Text("&Zuletzt geöffnet"), file);
  MRecent->setObjectName(QStringLiteral("MRecent"));
  // Put just before ActSaveFile, that is, right after Open.
  file->insertMenu(ActSaveFile, MRecent);
  MEdit = addMenu(QStringLiteral("MEdit"), Text("&Bearbeiten"),
                  {ActUndo, ActRedo, nullptr, ActFindPerson});
  MClub = addMenu(QStringLiteral("MClub"), Text("&Verein"),
                  {ActNewClub, ActPickClub, ActEditClub, ActDeleteClub, nullptr, ActEditRelay,
                   nullptr, ActImportAthletes, ActFillTimes});
  // Its title stays as built. SetClubMenuCaption renames only MClub.
  addMenu(QStringLiteral("MPerson"), Text("&Teilnehmer"),
          {ActNewPerson, ActPickPerson, ActEditPerson, ActDeletePerson, nullptr, ActEditEntries});
  MExtra = addMenu(QStringLiteral("MExtra"), Text("E&xtras"), {ActEditBaseData, ActImportResults});
  addMenu(QStringLiteral("MHelp"), Text("&Hilfe"),
          {ActInfo, ActSystemInfo, nullptr, ActShowHelp, ActShowTips});

  // The pop-up menus share the actions of the menus, so their enabled states need no update of
  // their own.
  popClubs = new QMenu(this);
  popClubs->setObjectName(QStringLiteral("popClubs"));
  popClubs->addActions({ActNewClub, ActEditClub, ActDeleteClub});
  popPersons = new QMenu(this);
  popPersons->setObjectName(QStringLiteral("popPersons"));
  popPersons->addActions({ActNewPerson, ActEditPerson, ActDeletePerson});
  popPersons->addSeparator();
  popPersons->addAction(ActEditEntries);
}

QWidget *TFEditor::CreateEventsPage()
{
  ShtEvents = new QWidget(this);
  ShtEvents->setObjectName(QStringLiteral("ShtEvents"));
  TrvEvents = new QTreeWidget(ShtEvents);
  TrvEvents->setObjectName(QStringLiteral("TrvEvents"));
  TrvEvents->setHeaderHidden(true);
  TrvEvents->setColumnCount(1);
  TrvEvents->setEditTriggers(QAbstractItemView::NoEditTriggers);
  TrvEvents->setMouseTracking(true); // hot tracking
  TrvEvents->setIconSize(QSize(16, 16));
  // The column takes the width of its longest text and does not stretch. A long event then brings
  // a horizontal scroll bar instead of being cut.
  TrvEvents->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
  TrvEvents->header()->setStretchLastSection(false);
  auto *layout = new QVBoxLayout(ShtEvents);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(TrvEvents);
  return ShtEvents;
}

QWidget *TFEditor::CreateEntriesPage()
{
  ShtEntries = new QWidget(this);
  ShtEntries->setObjectName(QStringLiteral("ShtEntries"));
  auto *page = new QHBoxLayout(ShtEntries);
  page->setContentsMargins(4, 4, 4, 4);

  // Left: the captions of the two lists.
  auto *captions = new QVBoxLayout;
  // Kept in a member, because SetClubMenuCaption gives it the text for clubs or for the other kind
  // of entry.
  LVerein = NewBuddyLabel(ShtEntries, QStringLiteral("LVerein"), Text("V&erein"));
  auto *lPersons = NewBuddyLabel(ShtEntries, QStringLiteral("LPersons"), Text("Teil&nehmer:"));
  captions->addWidget(LVerein);
  captions->addSpacing(12);
  captions->addWidget(lPersons);
  captions->addStretch(1);
  page->addLayout(captions);

  // Middle: the club list, the person list and the relay summary.
  PnlEntries = new QWidget(ShtEntries);
  PnlEntries->setObjectName(QStringLiteral("PnlEntries"));
  auto *middle = new QVBoxLayout(PnlEntries);
  middle->setContentsMargins(0, 0, 0, 0);
  CBClubs = new TGvkComboBox(PnlEntries);
  CBClubs->setObjectName(QStringLiteral("CBClubs"));
  CBClubs->SetStyle(TComboStyle::csDropDownList);
  // The model follows the session by itself. The window only hands it a CLUBS collection.
  FClubModel = new TClubListModel(*FSession, this);
  CBClubs->setModel(FClubModel);
  CBClubs->setMaxVisibleItems(30);
  // As wide as the page gives, not as the longest club name: on a small screen a long name
  // would widen the window past it.
  CBClubs->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  CBClubs->setMinimumContentsLength(10);
  // The custom policy lets the lambda below show popClubs.
  CBClubs->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(CBClubs, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { popClubs->popup(CBClubs->mapToGlobal(at)); });
  CBClubs->installEventFilter(this); // Enter edits the club
  auto *bevel = new QFrame(PnlEntries);
  bevel->setObjectName(QStringLiteral("Bevel1"));
  bevel->setFrameShape(QFrame::HLine);
  bevel->setFrameShadow(QFrame::Sunken);
  FPersonModel = new TPersonListModel(*FSession, this);
  LBPersons = new TPersonListBox(*FPersonModel, PnlEntries);
  LBPersons->setObjectName(QStringLiteral("LBPersons"));
  LBPersons->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(LBPersons, &QWidget::customContextMenuRequested, this,
          [this](const QPoint &at) { popPersons->popup(LBPersons->viewport()->mapToGlobal(at)); });
  // The buddies are set once both lists exist. Alt and the label's letter then focuses the list.
  LVerein->setBuddy(CBClubs);
  lPersons->setBuddy(LBPersons);

  GBRelays = new QGroupBox(Text("Staffelmeldungen"), PnlEntries);
  GBRelays->setObjectName(QStringLiteral("GBRelays"));
  auto *relays = new QHBoxLayout(GBRelays);
  // Empty until UpdateRelayInfo writes the club's summary.
  lblRelayInfo = NewBuddyLabel(GBRelays, QStringLiteral("lblRelayInfo"), QString());
  BRelayEdit = new QToolButton(GBRelays);
  BRelayEdit->setObjectName(QStringLiteral("BRelayEdit"));
  // The button takes its text and its enabled state from ActEditRelay.
  BRelayEdit->setDefaultAction(ActEditRelay);
  BRelayEdit->setToolButtonStyle(Qt::ToolButtonTextOnly);
  relays->addWidget(lblRelayInfo, 1);
  relays->addWidget(BRelayEdit);
  middle->addWidget(CBClubs);
  middle->addWidget(bevel);
  // The person list takes the page's spare height. The club box and the relay group keep theirs.
  middle->addWidget(LBPersons, 1);
  middle->addWidget(GBRelays);
  page->addWidget(PnlEntries, 1);

  // Right: the command bars and the totals of all clubs.
  auto *scroller = new TSideScroller(ShtEntries);
  auto *right = new QWidget(scroller);
  right->setObjectName(QStringLiteral("PnlRight"));
  // At least the designed width; wider when the font's captions and amounts need it.
  right->setMinimumWidth(141);
  right->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
  auto *side = new QVBoxLayout(right);
  side->setContentsMargins(0, 0, 0, 0);
  tbClubs = ActionBar(QStringLiteral("tbClubs"),
                      {ActNewClub, ActPickClub, ActEditClub, ActDeleteClub}, right);
  tbPersons = ActionBar(
      QStringLiteral("tbPersons"),
      {ActNewPerson, ActPickPerson, ActEditPerson, ActDeletePerson, ActEditEntries}, right);
  side->addWidget(tbClubs);
  side->addWidget(tbPersons);
  auto *allClubs = NewBuddyLabel(right, QStringLiteral("LAllClubs"), Text("Alle Vereine:"));
  QFont bold = allClubs->font();
  bold.setBold(true);
  allClubs->setFont(bold);
  // The selected club's part: entries and fees on one line each, so that both fit the bar.
  auto *thisClub = NewBuddyLabel(right, QStringLiteral("LThisClub"), Text("Gewählter Verein:"));
  thisClub->setFont(bold);
  LClubEntries = ValueLabel(QStringLiteral("LClubEntries"), right);
  LClubFee = ValueLabel(QStringLiteral("LClubFee"), right);
  LClubRelays = ValueLabel(QStringLiteral("LClubRelays"), right);
  LClubRelayFee = ValueLabel(QStringLiteral("LClubRelayFee"), right);
  LClubTotal = ValueLabel(QStringLiteral("LClubTotal"), right);
  auto *club = new QGridLayout;
  club->setContentsMargins(0, 0, 0, 0);
  // The count column stretches and pushes the fee column to the right edge.
  club->setColumnStretch(1, 1);
  club->setHorizontalSpacing(10);
  club->addWidget(NewBuddyLabel(right, QStringLiteral("LClubSingle"), Text("Einzel:")), 0, 0);
  club->addWidget(LClubEntries, 0, 1);
  club->addWidget(LClubFee, 0, 2);
  club->addWidget(NewBuddyLabel(right, QStringLiteral("LClubRelay"), Text("Staffeln:")), 1, 0);
  club->addWidget(LClubRelays, 1, 1);
  club->addWidget(LClubRelayFee, 1, 2);
  club->addWidget(NewBuddyLabel(right, QStringLiteral("LClubTotalCaption"), Text("Total:")), 2, 0);
  // The club's total spans both the count column and the fee column.
  club->addWidget(LClubTotal, 2, 1, 1, 2);
  side->addSpacing(8);
  side->addWidget(thisClub);
  side->addLayout(club);
  side->addSpacing(8);
  side->addWidget(allClubs);
  LEEntries = ValueLabel(QStringLiteral("LEEntries"), right);
  LEFee = ValueLabel(QStringLiteral("LEFee"), right);
  LSEntries = ValueLabel(QStringLiteral("LSEntries"), right);
  LSFee = ValueLabel(QStringLiteral("LSFee"), right);
  LTotal = ValueLabel(QStringLiteral("LTotal"), right);
  side->addWidget(TotalsGroup(QStringLiteral("GBSingle"), Text("Einzel"), LEEntries, LEFee, right));
  side->addWidget(
      TotalsGroup(QStringLiteral("GBRelay"), Text("Staffeln"), LSEntries, LSFee, right));
  auto *total = new QHBoxLayout;
  total->addWidget(NewBuddyLabel(right, QStringLiteral("LTotalCaption"), Text("Total:")));
  total->addWidget(LTotal, 1);
  side->addLayout(total);
  side->addStretch(1);
  // Given to the scroller only once it is complete, so that the first size hints cover every
  // total.
  scroller->setWidget(right);
  page->addWidget(scroller);
  return ShtEntries;
}

QWidget *TFEditor::CreateHelpPage()
{
  ShtHelp = new QWidget(this);
  ShtHelp->setObjectName(QStringLiteral("ShtHelp"));
  RtfHelp = new QTextBrowser(ShtHelp);
  RtfHelp->setObjectName(QStringLiteral("RtfHelp"));
  RtfHelp->setReadOnly(true);
  RtfHelp->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  RtfHelp->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  BGerman = new QPushButton(Text("Deutsch"), ShtHelp);
  BGerman->setObjectName(QStringLiteral("BGerman"));
  BEnglish = new QPushButton(Text("English"), ShtHelp);
  BEnglish->setObjectName(QStringLiteral("BEnglish"));
  // A click shows an error when the help file is missing. The loads done at start and on a
  // language change stay silent.
  connect(BGerman, &QPushButton::clicked, this, [this] { LoadHelp(GermanLanguage, true); });
  connect(BEnglish, &QPushButton::clicked, this, [this] { LoadHelp(EnglishLanguage, true); });

  auto *order =
      NewBuddyLabel(ShtHelp, QStringLiteral("LNameOrder"), Text("Reihenfolge bei Namen:"));
  CBSwNameOrder = new TGvkComboBox(ShtHelp);
  CBSwNameOrder->setObjectName(Settings::Editor::NameOrder.Key); // its key in the settings
  CBSwNameOrder->SetStyle(TComboStyle::csDropDownList);
  CBSwNameOrder->SetItems({Text("Name/Vorname"), Text("Vorname/Name")});
  // The settings remember the name order, which LoadControls restores.
  SetComponentTag(CBSwNameOrder, PersistentTag);
  order->setBuddy(CBSwNameOrder);
  ChkNameUpperCase = new TGvkCheckBox(Text("Nachname immer in GROSSBUCHSTABEN"), ShtHelp);
  ChkNameUpperCase->setObjectName(Settings::Editor::NameUpperCase.Key);
  SetComponentTag(ChkNameUpperCase, PersistentTag);
  // activated and clicked fire only for the user's changes. The values loaded from the settings
  // reach the session through the UpdateNameDisplay call in FormCreate.
  connect(CBSwNameOrder, &QComboBox::activated, this, &TFEditor::UpdateNameDisplay);
  connect(ChkNameUpperCase, &QCheckBox::clicked, this, &TFEditor::UpdateNameDisplay);

  // The help's languages and the name settings on lines of their own: on one line the German
  // texts made the window wider than a small screen at 200 %.
  auto *buttons = new QHBoxLayout;
  buttons->addWidget(BGerman);
  buttons->addWidget(BEnglish);
  buttons->addStretch(1);
  auto *names = new QHBoxLayout;
  names->addWidget(order);
  names->addWidget(CBSwNameOrder);
  names->addSpacing(16);
  names->addWidget(ChkNameUpperCase);
  names->addStretch(1);
  auto *layout = new QVBoxLayout(ShtHelp);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(RtfHelp, 1);
  layout->addLayout(buttons);
  layout->addLayout(names);
  return ShtHelp;
}

QWidget *TFEditor::CreateTipPanel()
{
  PnlTips = new QFrame(this);
  PnlTips->setObjectName(QStringLiteral("PnlTips"));
  // Fixed height: room for the picture and a wrapped tip of two lines.
  PnlTips->setFixedHeight(40);
  PnlTips->setAutoFillBackground(true);
  QPalette colours = PnlTips->palette();
  // The panel uses the style's shadow colour as its background and its highlighted-text colour for
  // the text. It thus stays readable in a dark scheme too.
  colours.setColor(QPalette::Window, colours.color(QPalette::Shadow));
  colours.setColor(QPalette::WindowText, colours.color(QPalette::HighlightedText));
  PnlTips->setPalette(colours);
  auto *picture = new QLabel(PnlTips);
  picture->setObjectName(QStringLiteral("ImgTips"));
  // The tip picture, drawn at 24 pixels.
  picture->setPixmap(EditorImage(14).pixmap(24, 24));
  LTips = new QLabel(PnlTips);
  LTips->setObjectName(QStringLiteral("LTips"));
  LTips->setWordWrap(true);
  // The label gets the same palette, so that its text takes the panel's colour.
  LTips->setPalette(colours);
  auto *layout = new QHBoxLayout(PnlTips);
  layout->setContentsMargins(6, 2, 5, 2);
  layout->addWidget(picture);
  layout->addWidget(LTips, 1);
  return PnlTips;
}

void TFEditor::FormCreate()
{
  TLanguage &language = GetLanguage();
  connect(&language, &TLanguage::Changed, this, &TFEditor::LanguageChanged);
  // Read before SetClubMenuCaption, which picks its texts by this mode.
  FIsLenEvent = ReadSetting(SettingsFile(), Settings::Editor::LenEvent);
  SetClubMenuCaption();

  // The help page is the default, so a first start shows the help.
  static_assert(Settings::Editor::Page.Default == PageHelp);
  const int page = ReadSetting(SettingsFile(), Settings::Editor::Page);
  // A page out of range in the settings is clamped. For example, 7 with 3 pages gives 2, and -1
  // gives 0.
  PgcMain->setCurrentIndex(std::clamp(page, 0, PgcMain->count() - 1));

  OpenDialogDir = ReadSetting(SettingsFile(), Settings::Editor::OpenFolder, ProgramDir());
  SaveDialogDir = ReadSetting(SettingsFile(), Settings::Editor::SaveFolder, ProgramDir());
  // The base data reports its load progress through ShowLoadProgress.
  FBaseData = std::make_unique<TBaseData>(TBaseData::DefaultFileName(),
                                          [this](int lines) { ShowLoadProgress(lines); });

  ActShowTips->setChecked(ReadSetting(SettingsFile(), Settings::Editor::ShowTips));
  // The panel is shown or hidden at once. The trigger alone would not follow the setting.
  PnlTips->setVisible(ActShowTips->isChecked());

  // The defaults come first, and LoadControls then overwrites them where the settings hold a
  // value.
  CBSwNameOrder->SetItemIndex(Settings::Editor::NameOrder.Default);
  ChkNameUpperCase->setChecked(Settings::Editor::NameUpperCase.Default);
  FServices->LoadControls(SettingsFile(), Settings::Editor::Section, PersistentTag);

  FillRecentMenu();
  // The English help is loaded first, quietly. LanguageChanged then asks for the screen language's
  // help, and FHelpPageLanguage keeps English if that load fails.
  LoadHelp(EnglishLanguage, false);
  LanguageChanged();
  // Hands the loaded name settings to the session, since loading them raised no signal.
  UpdateNameDisplay();

  // The companion viewer lies beside the program or not at all; checked once.
  ActOpenInViewer->setVisible(QFileInfo::exists(ProgramDir() + QStringLiteral("/heatboard")));
  // The "no meet" tip. UpdateActions then picks the same tip, because no file is open yet.
  ShowTip(1);
  UpdateActions();
}

void TFEditor::showEvent(QShowEvent *event)
{
  QMainWindow::showEvent(event);
  // Only the first show queues FormShow. A window shown again after being hidden does nothing
  // more.
  if (FShown)
    return;
  FShown = true;
  // After the window is on the screen, so a question or a load shows over it.
  QMetaObject::invokeMethod(this, &TFEditor::FormShow, Qt::QueuedConnection);
}

void TFEditor::FormShow()
{
  // The columns are sized once the window has its real width on the screen.
  LBPersons->SetColumnsForWidth();
  UpdateCaption(QString());
  // An argument that begins with '$' is not opened as a file.
  if (!FFirstArgument.isEmpty() && !FFirstArgument.startsWith(QLatin1Char('$')))
    StartupOpen(FFirstArgument);
  // The recovery offer comes after any startup file, so a file opened from the command line is
  // already open when the offer is made.
  OfferRecovery();
  ShowUpdaterOutcome();
  OfferErrorReport(this);
  if (!FIsLenEvent) {
    // Outside this mode the user is asked once. The setting is cleared whatever the answer.
    if (ReadSetting(SettingsFile(), Settings::Editor::AskRegisterExtension)) {
      if (AskYesNo(GetLanguage().GetText(TextE::AskRegisterExtensions)))
        ActRegisterExt->trigger();
      WriteSetting(SettingsFile(), Settings::Editor::AskRegisterExtension, false);
    }
  } else if (!FSession->IsOpen()) {
    const QString meet = DedicatedMeetFile(ProgramDir());
    if (!meet.isEmpty())
      StartupOpen(meet);
  }
  GetSystemX().AllowStartupScreenClose();
  // Pops every busy cursor that the startup steps pushed, however many are left.
  while (CursorStackDepth() > 0)
    PopCursor();
}

void TFEditor::StartupOpen(const QString &path)
{
  // The flag is set only while OpenFile runs, so the load can tell a startup open from the user's
  // own.
  FStartupLoad = true;
  ShowStatus(QStringLiteral("Loading file ") + path);
  OpenFile(path);
  FStartupLoad = false;
  ShowStatus(QString());
}

void TFEditor::closeEvent(QCloseEvent *event)
{
  // Cancel, or a save the user asked for that did not happen, keeps the window open with
  // the file. The base data is written here, in the close step, while the window is there
  // to show a failure.
  if (!ActCloseExecute()) {
    event->ignore();
    return;
  }
  // A write error has been shown; the changes stay pending, the window closes.
  if (FBaseData)
    FBaseData->Save();
  event->accept();
}

void TFEditor::FormDestroy()
{
  // Read by the after-execute hook, which then skips UpdateActions.
  FDestroyed = true;
  TGvkCustomIniFile &ini = SettingsFile();
  FServices->SaveControls(ini, Settings::Editor::Section, PersistentTag);
  WriteSetting(ini, Settings::Editor::Page, PgcMain->currentIndex());
  // An empty folder is not written, so the folder already stored in the settings stays.
  if (!OpenDialogDir.isEmpty())
    WriteSetting(ini, Settings::Editor::OpenFolder, OpenDialogDir);
  if (!SaveDialogDir.isEmpty())
    WriteSetting(ini, Settings::Editor::SaveFolder, SaveDialogDir);
  WriteSetting(ini, Settings::Editor::ShowTips, ActShowTips->isChecked());
  // The lists point into the document: they let go of it first. A window closed without
  // its close step (a test, the end of the program) drops unsaved changes and their copy.
  TrvEvents->clear();
  FSession->Close();
  FBaseData.reset();
}

bool TFEditor::event(QEvent *event)
{
  if (event->type() == QEvent::StatusTip) {
    // Handled and consumed here, so the tip shows on this window's own status bar.
    statusBar()->showMessage(static_cast<QStatusTipEvent *>(event)->tip());
    return true;
  }
  return QMainWindow::event(event);
}

bool TFEditor::eventFilter(QObject *watched, QEvent *event)
{
  if (event->type() == QEvent::KeyPress) {
    auto *key = static_cast<QKeyEvent *>(event);
    auto *widget = qobject_cast<QWidget *>(watched);
    // The filter sees the keys of the whole application. Only widgets of this window switch pages,
    // so a dialog keeps its own Ctrl+Tab.
    const bool ours = widget && widget->window() == this;
    const bool ctrl = key->modifiers() & Qt::ControlModifier;
    if (ours && ctrl && (key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab)) {
      // Ctrl+Shift+Tab may arrive as Backtab or as Tab with Shift. Both step back.
      const bool back = key->key() == Qt::Key_Backtab || (key->modifiers() & Qt::ShiftModifier);
      SelectPage(back ? -1 : 1);
      return true;
    }
    if (watched == CBClubs && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
      if (ActEditClub->isEnabled())
        ActEditClub->trigger();
      // Enter on the club list is consumed even when editing is disabled, so it never reaches the
      // list or the window.
      return true;
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TFEditor::SelectPage(int offset)
{
  const int count = PgcMain->count();
  // Adding count before % keeps the index from going negative. From page 0, with offset -1 and 3
  // pages, (0 - 1 + 3) % 3 = 2.
  PgcMain->setCurrentIndex((PgcMain->currentIndex() + offset + count) % count);
}

void TFEditor::SetClubMenuCaption()
{
  // Field 1 or 2 is the menu caption, and field 3 or 4 is the list's label, picked by the mode.
  const QString caption = GetLanguage().GetText(TextE::ClubCaptions, FIsLenEvent ? 2 : 1);
  if (caption.isEmpty())
    return; // keep the built-in caption when the language file lacks the text
  MClub->setTitle(caption);
  // The list's label has a letter of its own: Alt and the menu's letter opens the menu.
  const QString label = GetLanguage().GetText(TextE::ClubCaptions, FIsLenEvent ? 4 : 3);
  // Without a label text, the menu caption plus a colon serves. For example, "&Verein" gives
  // "&Verein:".
  LVerein->setText(label.isEmpty() ? caption + QLatin1Char(':') : label);
}

void TFEditor::SetTag1Actions(bool enabled)
{
  // Goes through every action in the list, whatever its menu.
  for (QAction *action : ActionList1->Actions())
    if (ComponentTag(action) == 1)
      action->setEnabled(enabled);
}

void TFEditor::UpdateActions()
{
  const int clubCount = FClubModel->Count();
  const bool personSelected = SelectedPerson() != nullptr;
  const bool onEntries = PgcMain->currentWidget() == ShtEntries;

  ActPrintEntries->setEnabled(Clubs() && clubCount > 0);
  ActSaveFile->setEnabled(FSession->IsOpen());
  ActSaveFileAs->setEnabled(FSession->IsOpen());
  ActClose->setEnabled(FSession->IsOpen());
  // New and pick need an open CLUBS on the entries page. Editing also needs at least one club, and
  // the person commands also need a selected person.
  const bool newClub = Clubs() && onEntries;
  ActNewClub->setEnabled(newClub);
  ActPickClub->setEnabled(newClub);
  const bool editClub = newClub && clubCount > 0;
  // Search is not tied to the page. It needs only a meet with clubs.
  ActFindPerson->setEnabled(Clubs() && clubCount > 0);
  for (QAction *action : {ActEditClub, ActDeleteClub, ActEditRelay, ActImportAthletes, ActFillTimes,
                          ActNewPerson, ActPickPerson})
    action->setEnabled(editClub);
  const bool editPerson = editClub && personSelected;
  for (QAction *action : {ActEditPerson, ActDeletePerson, ActEditEntries})
    action->setEnabled(editPerson);

  // The first case that holds picks the tip. First comes no meet, then the page, then how far the
  // entries page has got: no club, no person, none selected.
  if (!Clubs())
    ShowTip(1);
  else if (PgcMain->currentWidget() == ShtHelp)
    ShowTip(0);
  else if (PgcMain->currentWidget() == ShtEvents)
    ShowTip(2);
  else if (clubCount == 0)
    ShowTip(3);
  else if (LBPersons->RowCount() == 0)
    ShowTip(4);
  else if (!personSelected)
    ShowTip(5);
  else
    ShowTip(6);
}

void TFEditor::ShowTip(int index)
{
  // Kept so that LanguageChanged can show the same tip in the new language.
  FTipIndex = index;
  // Tip 0 leaves the panel empty. The others are numbered texts of the language's 'E' section.
  LTips->setText(index == 0 ? QString() : GetLanguage().GetText('E', index));
}

void TFEditor::UpdateCaption(const QString &fileName)
{
  QString caption = QStringLiteral("MAROVIA ") + ApplicationTitle();
  // Without a file name the title is only the program's name.
  if (!fileName.isEmpty())
    caption += QStringLiteral(" - ") + fileName;
  setWindowTitle(caption);
}

bool TFEditor::LoadHelp(int language, bool showError)
{
  // Languages 0 and 15 show the German help.
  if (language == 0 || language == 15)
    language = GermanLanguage;
  const bool loaded = ShowHelpFile(*RtfHelp, GetLanguage().HelpFileName(language), showError);
  // FHelpPageLanguage changes only when the file has loaded, so F1 keeps showing the help that is
  // on the page.
  if (loaded)
    FHelpPageLanguage = language;
  // Focus moves only when the help page is the one shown, so that loading in the background takes
  // no focus.
  if (PgcMain->currentWidget() == ShtHelp)
    RtfHelp->setFocus();
  return loaded;
}

void TFEditor::LanguageChanged()
{
  TLanguage &language = GetLanguage();
  LoadVocabularyTexts(language);
  const int index = language.Language();
  // Languages below 2, and 15, get the German help. Every other language gets the English one.
  LoadHelp(index < 2 || index == 15 ? GermanLanguage : EnglishLanguage, false);
  SetClubMenuCaption();
  NameUnlabelledControls();
  MRecent->setTitle(language.GetText(TextE::RecentFilesMenu));
  UpdateUndoActions();
  UpdateRelayInfo();
  // The same tip again, now read from the new language.
  ShowTip(FTipIndex);
}

void TFEditor::NameUnlabelledControls()
{
  // The event tree and the help page fill their pages: the page's tab says what they are.
  TrvEvents->setAccessibleName(WithoutAccelerator(PgcMain->tabText(PageEvents)));
  RtfHelp->setAccessibleName(WithoutAccelerator(PgcMain->tabText(PageHelp)));
  // Found by the object name that TSideScroller sets. Under any other name it keeps no accessible
  // name.
  if (auto *totals = findChild<QScrollArea *>(QStringLiteral("SbxRight")))
    totals->setAccessibleName(GetLanguage().GetText('E', TotalsNameText));
}

void TFEditor::UpdateNameDisplay()
{
  // Item 1 is "Vorname/Name", the order with the first name first.
  FSession->SetNameDisplay({ChkNameUpperCase->isChecked(), CBSwNameOrder->ItemIndex() == 1});
}

void TFEditor::ActShowTipsExecute()
{
  // The action is checkable, so the trigger has already inverted the check.
  PnlTips->setVisible(ActShowTips->isChecked());
}

void TFEditor::ActSelectLanguageExecute()
{
  ShowLanguageSelect(true, false);
}

void TFEditor::ActInfoExecute()
{
  GetSystemX().ShowInfoBox();
}

void TFEditor::ActSystemInfoExecute()
{
  // Modal: the update check below runs only after the dialog has closed.
  ShowModalForm<TGvkFSystemInfo>(this);
  // The updater applies a prepared update once the program has ended.
  if (PreparedUpdate())
    close();
}

void TFEditor::ActShowHelpExecute()
{
  PgcMain->setCurrentWidget(ShtHelp);
}

void TFEditor::ActTerminateExecute()
{
  // Goes through closeEvent, so unsaved changes are asked about first.
  close();
}

TAquon &TFEditor::Document()
{
  // The session owns the document. The reference holds only while the session's document lives.
  return FSession->Document();
}
