#pragma once
// The help page in a window of its own, for F1 in a dialog: the dialog stays open and the
// help is read beside it (in the main window, F1 shows the help on its own page).
#include "foundation/widgets/gvkForm.h"

#include <functional>

class QPushButton;
class QTextBrowser;

class TFHelpViewer : public TGvkForm
{
  Q_OBJECT

public:
  // Shows the RTF help file; one that cannot be read leaves the page empty (Loaded false).
  explicit TFHelpViewer(const QString &helpFile, QWidget *parent = nullptr);
  ~TFHelpViewer() override;

  bool Loaded() const { return FLoaded; }

private:
  QTextBrowser *RtfHelp = nullptr;
  QPushButton *btnClose = nullptr;
  bool FLoaded = false;
};

// Reads the RTF help file into the page, from its top; false (and the message of a missing
// help file, when asked) when it cannot be read.
bool ShowHelpFile(QTextBrowser &page, const QString &fileName, bool showError);

// Shows the help file: in a viewer over the modal dialog that is open, or, without one, by
// `onMainWindow`. Tells the user when the file is missing or unreadable.
void ShowProgramHelp(const QString &helpFile, const std::function<void()> &onMainWindow);
