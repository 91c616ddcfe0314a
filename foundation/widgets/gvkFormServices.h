#pragma once
// TGvkFormServices, what every window of the program gets as one of its forms: it restores and
// saves the window's placement, keeps the window inside the screen, routes help requests (F1),
// translates the window by its class chain and assigns accelerator keys when the window is
// loaded, loads and saves the persistent controls and exports the window's texts. A window
// composes it: the dialogs through their base TGvkForm, the main window (a QMainWindow) by
// itself. Translation and the export go by the window's class chain, so windows carry Q_OBJECT.
#include <QMargins>
#include <QObject>
#include <QRect>
#include <functional>
#include <optional>

class QPushButton;
class QScrollArea;
class QWidget;
class TGvkCustomIniFile;
class TLanguage;

// A control that keeps its value in a settings file, under its objectName as key.
class IIniPersistent
{
public:
  virtual ~IIniPersistent() = default;
  virtual void LoadFromIni(TGvkCustomIniFile &ini, const QString &section) = 0;
  virtual void SaveToIni(TGvkCustomIniFile &ini, const QString &section) = 0;
};

// A component's Tag is the dynamic property "Tag" (0 when unset); LoadControls and
// SaveControls select the controls by it.
int ComponentTag(const QObject *component);
void SetComponentTag(QObject *component, int tag);

// A form's placement record: left, top, width and height of the normal window, and the
// state (0 normal, 1 minimised, 2 maximised).
struct TGvkPlacement
{
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  int State = 0;
  bool operator==(const TGvkPlacement &other) const = default;
};

// Five integers separated by ","; none for an empty or malformed value.
std::optional<TGvkPlacement> ParsePlacement(const QString &text);
QString PlacementText(const TGvkPlacement &placement);
// The bounds a record gives on the screen area; none when the form must be centred instead.
// A fixed-size form keeps its current size.
std::optional<QRect> RestoredBounds(const TGvkPlacement &placement, const QSize &currentSize,
                                    const QRect &screen, bool sizeable);
// Centred on the screen area; a size larger than the area shrinks to it.
QRect CenteredBounds(const QSize &size, const QRect &screen);
// The bounds of a window, its frame included, after a move or resize when the form keeps inside
// the screen or snaps to it.
QRect KeptInScreen(const QRect &bounds, const QRect &screen, bool maximised, bool alwaysInScreen,
                   bool snapAtBorder);

class TGvkFormServices : public QObject
{
  Q_OBJECT

public:
  using THelpViewer = std::function<void(const QString &helpFile, int context)>;
  // The language the form's texts are translated with when it is loaded.
  using TLanguageSource = std::function<TLanguage &()>;

  // A child of form that watches form's events. Without a language source the form is
  // translated with the forms' language (FormLanguage).
  explicit TGvkFormServices(QWidget &form, TLanguageSource language = {});
  ~TGvkFormServices() override;
  // The services a window composes; null for a widget without them.
  static TGvkFormServices *Of(const QWidget &form);

  QWidget &Form() const { return FForm; }
  bool AutoSave() const { return FAutoSave; }
  void SetAutoSave(bool value) { FAutoSave = value; }
  bool AutoAccelerators() const { return FAutoAccelerators; }
  void SetAutoAccelerators(bool value) { FAutoAccelerators = value; }
  bool AlwaysInScreen() const { return FAlwaysInScreen; }
  void SetAlwaysInScreen(bool value) { FAlwaysInScreen = value; }
  bool SnapAtScreenBorder() const { return FSnapAtScreenBorder; }
  void SetSnapAtScreenBorder(bool value) { FSnapAtScreenBorder = value; }
  int HelpContext() const { return FHelpContext; }
  void SetHelpContext(int value) { FHelpContext = value; }

  // The load steps: placement, export and translation of the texts, accelerators, label
  // clicks. They run once, before the form is first shown; a form that needs them earlier
  // calls this at the end of its constructor. A form without an objectName gets its class
  // name without the leading "T" (TFEditor is "FEditor").
  void FormLoaded();
  bool IsFormLoaded() const { return FLoaded; }
  // The form goes: a loaded form that saves its placement automatically saves it now. The
  // form calls this from its destructor, while it is still whole; a failure is shown, never
  // thrown.
  void FormClosing();

  // Placement record in section "Windows" of the settings file, keyed by objectName.
  void LoadPlacement();
  void SavePlacement();
  // Moves the form to the centred position remembered for its size when it was loaded.
  void CenterOnScreen();
  // The usable screen area the form is placed on.
  QRect ScreenArea() const;
  // A form with a fixed size restores only its position.
  bool IsSizeable() const;
  // Keeps the whole window, frame included, inside the screen area (every form does, each
  // time it is shown and when its frame becomes known): a form larger than the area shrinks
  // to it. Where the layout cannot shrink that far, the content above the form's button row
  // moves into a scroll area, so the buttons stay on the screen.
  void FitInScreen();
  // The window frame's margins: the real ones once the window has a frame, else an estimate
  // of a title bar and borders.
  QMargins FrameMargins() const;
  // The scroll area FitInScreen put the content into; null while it needed none.
  QScrollArea *ContentScroller() const { return FScroller; }

  // Loads or saves every IIniPersistent component of the form whose Tag equals tag.
  void LoadControls(TGvkCustomIniFile &ini, const QString &section, int tag);
  void SaveControls(TGvkCustomIniFile &ini, const QString &section, int tag);

  // The button Escape clicks (so its handler can ask before discarding); like the default
  // button, it gets no automatic accelerator.
  void SetCancelButton(QPushButton *button);
  static bool IsCancelButton(const QObject *button);
  // Clicks the visible, enabled cancel button; false when the form has none.
  bool ClickCancelButton();

  // Help (F1): the application's help file at the form's help context, or its contents for
  // context 0; a message when the help file does not exist.
  void ShowHelp();
  void ShowHelpContents();
  // The help file of the help language (TLanguage::SetHelpLanguage).
  static QString HelpFile();
  // The program installs its help window; the default (and an empty viewer) opens the file
  // with the desktop.
  static void SetHelpViewer(THelpViewer viewer);

protected:
  bool eventFilter(QObject *watched, QEvent *event) override;

private:
  TLanguage &TextLanguage() const;
  void ExportTexts(const TLanguage &language);
  void KeepInScreen();
  void ScrollContent(const QSize &needed, const QSize &room);
  void FollowFrame();
  void ConnectLabelClicks();
  void OpenHelp(int context);

  QWidget &FForm;
  TLanguageSource FLanguage;
  bool FAutoSave = true;
  bool FAutoAccelerators = true;
  bool FAlwaysInScreen = false;
  bool FSnapAtScreenBorder = true;
  int FHelpContext = 0;
  bool FLoaded = false;
  bool FKeeping = false;
  QRect FCentered;
  bool FFitting = false;
  QMargins FFittedFrame;
  QScrollArea *FScroller = nullptr; // a child of the form
};
