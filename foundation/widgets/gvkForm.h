#pragma once
// TGvkForm, the base of every dialog of the program: a QDialog with the form services
// (TGvkFormServices: placement, screen fit, help, translation, accelerators, persistent
// controls), Escape on its cancel button, and the modal run that a test script can answer.
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkFormServices.h"
#include "foundation/widgets/gvkScreenFit.h"

#include <QDialog>
#include <memory>

class QLabel;
class QPushButton;

class TGvkForm : public QDialog
{
  Q_OBJECT
  Q_PROPERTY(bool AutoSave READ AutoSave WRITE SetAutoSave)
  Q_PROPERTY(bool AutoAccelerators READ AutoAccelerators WRITE SetAutoAccelerators)
  Q_PROPERTY(bool AlwaysInScreen READ AlwaysInScreen WRITE SetAlwaysInScreen)
  Q_PROPERTY(bool SnapAtScreenBorder READ SnapAtScreenBorder WRITE SetSnapAtScreenBorder)
  Q_PROPERTY(int HelpContext READ HelpContext WRITE SetHelpContext)

public:
  using THelpViewer = TGvkFormServices::THelpViewer;

  explicit TGvkForm(QWidget *parent = nullptr);
  ~TGvkForm() override;

  TGvkFormServices &Services() const { return *FServices; }

  // The services, as every dialog uses them (TGvkFormServices says what each does).
  bool AutoSave() const { return FServices->AutoSave(); }
  void SetAutoSave(bool value) { FServices->SetAutoSave(value); }
  bool AutoAccelerators() const { return FServices->AutoAccelerators(); }
  void SetAutoAccelerators(bool value) { FServices->SetAutoAccelerators(value); }
  bool AlwaysInScreen() const { return FServices->AlwaysInScreen(); }
  void SetAlwaysInScreen(bool value) { FServices->SetAlwaysInScreen(value); }
  bool SnapAtScreenBorder() const { return FServices->SnapAtScreenBorder(); }
  void SetSnapAtScreenBorder(bool value) { FServices->SetSnapAtScreenBorder(value); }
  int HelpContext() const { return FServices->HelpContext(); }
  void SetHelpContext(int value) { FServices->SetHelpContext(value); }
  // The load steps run once, before the form is first shown; a derived form that needs them
  // earlier calls this at the end of its constructor.
  void FormLoaded() { FServices->FormLoaded(); }
  bool IsFormLoaded() const { return FServices->IsFormLoaded(); }
  void LoadPlacement() { FServices->LoadPlacement(); }
  void SavePlacement() { FServices->SavePlacement(); }
  void CenterOnScreen() { FServices->CenterOnScreen(); }
  QRect ScreenArea() const { return FServices->ScreenArea(); }
  bool IsSizeable() const { return FServices->IsSizeable(); }
  void FitInScreen() { FServices->FitInScreen(); }
  QMargins FrameMargins() const { return FServices->FrameMargins(); }
  QScrollArea *ContentScroller() const { return FServices->ContentScroller(); }
  void LoadControls(TGvkCustomIniFile &ini, const QString &section, int tag)
  {
    FServices->LoadControls(ini, section, tag);
  }
  void SaveControls(TGvkCustomIniFile &ini, const QString &section, int tag)
  {
    FServices->SaveControls(ini, section, tag);
  }
  // Escape clicks the cancel button (so its handler can ask before discarding).
  void SetCancelButton(QPushButton *button) { FServices->SetCancelButton(button); }
  static bool IsCancelButton(const QObject *button)
  {
    return TGvkFormServices::IsCancelButton(button);
  }
  void ShowHelp() { FServices->ShowHelp(); }
  void ShowHelpContents() { FServices->ShowHelpContents(); }
  static QString HelpFile() { return TGvkFormServices::HelpFile(); }
  static void SetHelpViewer(THelpViewer viewer)
  {
    TGvkFormServices::SetHelpViewer(std::move(viewer));
  }

  void setVisible(bool visible) override;

protected:
  // The language the form's texts are translated with when it is loaded: the forms' language
  // (FormLanguage), unless a form works on a language of its own.
  virtual TLanguage &TextLanguage() const;
  void keyPressEvent(QKeyEvent *event) override;

private:
  TGvkFormServices *FServices; // a child of this form
};

// Shows the form modally: 1 (mrOk) when accepted, 2 (mrCancel) when cancelled, or the result
// the form set with done(). A scripted form answer (TGvkDialogScript) stands in for a person.
int RunModalForm(TGvkForm &form);

// Creates a form of the class, shows it modally, frees it and returns its modal result.
template <class TForm, class... TArgs> int ShowModalForm(TArgs &&...args)
{
  auto form = std::make_unique<TForm>(std::forward<TArgs>(args)...);
  return RunModalForm(*form);
}

// A label with its caption, named for the language file, whose mnemonic focuses buddy (none:
// a plain caption).
// The OK button (the default) and the Cancel button (the form's cancel button) of a form,
// named btnOk and btnCancel as the language files know them.
struct TOkCancelButtons
{
  QPushButton *Ok = nullptr;
  QPushButton *Cancel = nullptr;
};
TOkCancelButtons NewOkCancelButtons(TGvkForm &form);
QLabel *NewBuddyLabel(QWidget *parent, const QString &name, const QString &caption,
                      QWidget *buddy = nullptr);
// A push button with its caption, named for the language file.
QPushButton *NewNamedButton(QWidget *parent, const QString &name, const QString &caption);
