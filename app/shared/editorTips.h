#pragma once
// The tip panel of the main window, reachable from the dialogs: each dialog shows the tip
// of the field the user is in. The main window installs the receiver while it exists; without
// one (a dialog driven alone in a test) the call does nothing.
#include <functional>

using TTipReceiver = std::function<void(int tip)>;

void SetTipReceiver(TTipReceiver receiver);
void ShowEditorTip(int tip);
