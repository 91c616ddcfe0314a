/*
 * Declares the forms the widget tests build. Their child widgets are named through
 * TFBaseDialog::Named, so language files and the export can address them by object name.
 * TFDerivedDialog extends TFBaseDialog to give a two-class chain whose sections apply base first.
 * TFExport gives a fixed set of texts for the export file. TFMainBase and TFMainWindow give the
 * same kind of chain for a QMainWindow that holds a TGvkFormServices instead of deriving from
 * TGvkForm.
 */
#pragma once
// Form classes of the widget tests. They carry Q_OBJECT because the form base and the
// translation go by the class chain of the meta-object system.
#include "foundation/widgets/gvkForm.h"

// Has no controls of its own; the caption tests give it a section holding only a caption line.
class TFUnnamed : public TGvkForm
{
  Q_OBJECT

public:
  using TGvkForm::TGvkForm;
};

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

// A base dialog and a form derived from it, built in German as the program's forms are.
class TFBaseDialog : public TGvkForm
{
  Q_OBJECT

public:
  // Builds the base controls with the object names that the language files' .@ blocks refer to.
  explicit TFBaseDialog(QWidget *parent = nullptr) : TGvkForm(parent)
  {
    setWindowTitle(QStringLiteral("Basis"));
    auto *layout = new QVBoxLayout(this);
    lblName = Named(new QLabel(QStringLiteral("Name"), this), "lblName");
    edtName = Named(new QLineEdit(this), "edtName");
    // With the buddy set, an accelerator later added to the label moves the focus to the edit
    // field.
    lblName->setBuddy(edtName);
    btnNext = Named(new QPushButton(QStringLiteral("Weiter"), this), "btnNext");
    btnOk = Named(new QPushButton(QStringLiteral("OK"), this), "btnOk");
    btnOk->setDefault(true);
    btnCancel = Named(new QPushButton(QStringLiteral("Abbrechen"), this), "btnCancel");
    // The tests expect the button registered here to get no accelerator when the form is shown.
    SetCancelButton(btnCancel);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{lblName, edtName, btnNext, btnOk, btnCancel})
      layout->addWidget(widget);
  }

  // Returns the same pointer, so a widget can be created, named and stored in one expression; it
  // works for any QObject, menus and actions included.
  template <class T> static T *Named(T *object, const char *name)
  {
    object->setObjectName(QLatin1String(name));
    return object;
  }

  QLabel *lblName;
  QLineEdit *edtName;
  QPushButton *btnNext;
  QPushButton *btnOk;
  QPushButton *btnCancel;
};

class TFDerivedDialog : public TFBaseDialog
{
  Q_OBJECT

public:
  explicit TFDerivedDialog(QWidget *parent = nullptr) : TFBaseDialog(parent)
  {
    auto *menuBar = new QMenuBar(this);
    // layout() is the QVBoxLayout from the base constructor; setMenuBar puts the menu bar above
    // its items rather than among them.
    layout()->setMenuBar(menuBar);
    mnuFile = Named(menuBar->addMenu(QStringLiteral("Datei")), "mnuFile");
    actSave = Named(mnuFile->addAction(QStringLiteral("Speichern")), "actSave");
    cbxKind = Named(new QComboBox(this), "cbxKind");
    cbxKind->addItems({QStringLiteral("Einzel"), QStringLiteral("Staffel")});
    // Selects the second item, so the translation test can check that replacing the items keeps
    // this index.
    cbxKind->setCurrentIndex(1);
    lbxList = Named(new QListWidget(this), "lbxList");
    // The language file's "." line for this list must leave this hint as it is.
    lbxList->setToolTip(QStringLiteral("Liste"));
    memNote = Named(new QPlainTextEdit(QStringLiteral("Notiz"), this), "memNote");
    chkActive = Named(new QCheckBox(QStringLiteral("Aktiv"), this), "chkActive");
    grpData = Named(new QGroupBox(QStringLiteral("Daten"), this), "grpData");
    tabs = new QTabWidget(this);
    // Created without a parent; addTab makes it a child of the tab widget. The tab widget itself
    // stays unnamed, so the tab text is reached through this page's name.
    tabMain = Named(new QWidget, "tabMain");
    tabs->addTab(tabMain, QStringLiteral("Allgemein"));
    lblLast = Named(new QLabel(QStringLiteral("Ende"), this), "lblLast");
    for (QWidget *widget : std::initializer_list<QWidget *>{cbxKind, lbxList, memNote, chkActive,
                                                            grpData, tabs, lblLast})
      layout()->addWidget(widget);
  }

  QMenu *mnuFile;
  QAction *actSave;
  QComboBox *cbxKind;
  QListWidget *lbxList;
  QPlainTextEdit *memNote;
  QCheckBox *chkActive;
  QGroupBox *grpData;
  QTabWidget *tabs;
  QWidget *tabMain;
  QLabel *lblLast;
};

// A small form whose export file is predictable.
class TFExport : public TGvkForm
{
  Q_OBJECT

public:
  // The export test expects only lblName, edtCity, btnGo and cbxKind in the written file, so the
  // other widgets here, the unnamed label among them, show which texts are left out.
  TFExport()
  {
    SetAutoSave(false);
    setWindowTitle(QStringLiteral("Meldung"));
    auto *layout = new QVBoxLayout(this);
    auto *name = TFBaseDialog::Named(new QLabel(QStringLiteral("Name"), this), "lblName");
    name->setToolTip(QStringLiteral("Familienname"));
    auto *edit = TFBaseDialog::Named(new QLineEdit(this), "edtName");
    name->setBuddy(edit);
    auto *city = TFBaseDialog::Named(new QLineEdit(this), "edtCity");
    city->setToolTip(QStringLiteral("Ort"));
    auto *ok = TFBaseDialog::Named(new QPushButton(QStringLiteral("OK"), this), "btnOk");
    auto *go = TFBaseDialog::Named(new QPushButton(QStringLiteral("Los"), this), "btnGo");
    auto *kind = TFBaseDialog::Named(new QComboBox(this), "cbxKind");
    kind->addItems({QStringLiteral("Einzel"), QStringLiteral("Staffel")});
    auto *note = TFBaseDialog::Named(new QPlainTextEdit(this), "memNote");
    auto *number = TFBaseDialog::Named(new QLabel(QStringLiteral("123"), this), "lblNumber");
    auto *unnamed = new QLabel(QStringLiteral("Ohne Namen"), this);
    for (QWidget *widget :
         std::initializer_list<QWidget *>{name, edit, city, ok, go, kind, note, number, unnamed})
      layout->addWidget(widget);
  }
};

#include <QMainWindow>
#include <QStatusBar>

// A main window that composes the form services, as the program's main window does, and one
// derived from it: their texts come by the class chain, base first, up to QMainWindow.
class TFMainBase : public QMainWindow
{
  Q_OBJECT

public:
  // Services receives the window while it is still being built; everything else is set up
  // afterwards.
  TFMainBase() : Services(new TGvkFormServices(*this))
  {
    setObjectName(QStringLiteral("FMain"));
    resize(400, 300);
    mnuFile = TFBaseDialog::Named(menuBar()->addMenu(QStringLiteral("Datei")), "mnuFile");
    auto *central = new QWidget(this);
    auto *layout = new QVBoxLayout(central);
    lblName = TFBaseDialog::Named(new QLabel(QStringLiteral("Name"), central), "lblName");
    edtName = TFBaseDialog::Named(new QLineEdit(central), "edtName");
    lblName->setBuddy(edtName);
    layout->addWidget(lblName);
    layout->addWidget(edtName);
    setCentralWidget(central);
    // Called only for its effect: QMainWindow creates the status bar on the first request.
    statusBar();
  }
  // This body runs before the QObject base deletes the children, so Services still exists when
  // FormClosing is called.
  ~TFMainBase() override { Services->FormClosing(); }

  TGvkFormServices *Services; // a child of this window
  QMenu *mnuFile;
  QLabel *lblName;
  QLineEdit *edtName;
};

// Adds nothing but its class name, so its section is applied after TFMainBase's.
class TFMainWindow : public TFMainBase
{
  Q_OBJECT
};
