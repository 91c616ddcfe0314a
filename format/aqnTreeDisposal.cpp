/*
 * Frees handed-over trees on one worker thread, which the first Dispose starts. FMutex guards the
 * queue and both flags. FChanged wakes the worker for new work or stopping, and tells waiters that
 * a tree is gone.
 */
#include "format/aqnTreeDisposal.h"

TAqnTreeDisposal::~TAqnTreeDisposal()
{
  {
    const std::lock_guard lock(FMutex);
    FStopping = true;
  }
  FChanged.notify_all();
  if (FWorker.joinable())
    FWorker.join();
}

void TAqnTreeDisposal::Dispose(std::unique_ptr<TAqnObject> tree)
{
  if (!tree)
    return;
  {
    const std::lock_guard lock(FMutex);
    FTrees.push_back(std::move(tree));
    if (!FWorker.joinable())
      FWorker = std::thread(&TAqnTreeDisposal::FreeTrees, this);
  }
  FChanged.notify_all();
}

void TAqnTreeDisposal::WaitUntilFreed()
{
  std::unique_lock lock(FMutex);
  FChanged.wait(lock, [this] { return FTrees.empty() && !FFreeing; });
}

void TAqnTreeDisposal::FreeTrees()
{
  std::unique_lock lock(FMutex);
  for (;;) {
    // Stopping still frees what was handed over first.
    FChanged.wait(lock, [this] { return !FTrees.empty() || FStopping; });
    if (FTrees.empty())
      return;
    std::unique_ptr<TAqnObject> tree = std::move(FTrees.front());
    FTrees.pop_front();
    FFreeing = true;
    // The tree is freed unlocked, so Dispose never waits on it. FFreeing keeps WaitUntilFreed
    // waiting meanwhile.
    lock.unlock();
    tree.reset();
    lock.lock();
    FFreeing = false;
    FChanged.notify_all();
  }
}
