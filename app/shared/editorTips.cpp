/*
 * Keeps one receiver for the whole program, which the main window installs and clears, and passes
 * each tip number on only while a receiver is set.
 */
#include "app/shared/editorTips.h"

namespace {
TTipReceiver &Receiver()
{
  static TTipReceiver receiver;
  return receiver;
}
} // namespace

void SetTipReceiver(TTipReceiver receiver)
{
  Receiver() = std::move(receiver);
}

void ShowEditorTip(int tip)
{
  if (Receiver())
    Receiver()(tip);
}
