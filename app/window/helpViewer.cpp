/*
 * Shows the RTF help file in a modal viewer over an open dialog, or hands the help to the main
 * window when no dialog is modal. ShowProgramHelp builds a TFHelpViewer, whose constructor reads
 * the file through ShowHelpFile without any message of its own. ShowProgramHelp then checks Loaded
 * and gives the missing-file message itself instead of opening an empty window.
 */
#include "app/window/helpViewer.h"

#include "foundation/gvkLanguage.h"
#include "foundation/widgets/gvkDialogs.h"
#include "foundation/widgets/gvkRtfReader.h"

#include <QApplication>
#include <QFile>
#include <QHBoxLayout>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

TFHelpViewer::TFHelpViewer(const QString &helpFile, QWidget *parent) : TGvkForm(parent)
{
  setObjectName(QStringLiteral("FHelpViewer"));
  setWindowTitle(QStringLiteral("Hilfe"));
  RtfHelp = new QTextBrowser(this);
  RtfHelp->setObjectName(QStringLiteral("RtfHelp"));
  btnClose = new QPushButton(QStringLiteral("Schließen"), this);
  btnClose->setObjectName(QStringLiteral("btnClose"));
  btnClose->setDefault(true);
  SetCancelButton(btnClose);
  connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
  auto *foot = new QHBoxLayout;
  foot->addStretch(1);
  foot->addWidget(btnClose);
  auto *layout = new QVBoxLayout(this);
  layout->addWidget(RtfHelp, 1);
  layout->addLayout(foot);
  resize(640, 520);

  // No message here: the caller decides from Loaded().
  FLoaded = ShowHelpFile(*RtfHelp, helpFile, false);
  FormLoaded();
  // A screen reader names the page by the window's title.
  RtfHelp->setAccessibleName(windowTitle());
  RtfHelp->setFocus();
}

TFHelpViewer::~TFHelpViewer() = default;

bool ShowHelpFile(QTextBrowser &page, const QString &fileName, bool showError)
{
  QFile file(fileName);
  // A failed open skips ReadRtf, so an unreadable file leaves the page's document untouched.
  const bool loaded = file.open(QIODevice::ReadOnly) && ReadRtf(file.readAll(), *page.document());
  page.moveCursor(QTextCursor::Start); // a fresh help text reads from its top
  if (!loaded && showError)
    ShowMessageBox(GetLanguage().GetText(TextG::HelpFileMissing), true);
  return loaded;
}

void ShowProgramHelp(const QString &helpFile, const std::function<void()> &onMainWindow)
{
  // Without a modal dialog, F1 belongs to the main window, which shows the help on its own page.
  if (!QApplication::activeModalWidget()) {
    onMainWindow();
    return;
  }
  // Parenting the viewer on the modal dialog keeps it above that dialog; the viewer lives on the
  // stack for the modal run.
  TFHelpViewer viewer(helpFile, QApplication::activeModalWidget());
  if (!viewer.Loaded()) {
    ShowMessageBox(GetLanguage().GetText(TextG::HelpFileMissing), true);
    return;
  }
  RunModalForm(viewer);
}
