#pragma once
// Frees element trees on a worker thread. A large meet holds a million elements and more;
// freeing them one by one on closing a file held the window up for a noticeable moment,
// and nothing waits for that memory.
#include "format/aqnElements.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

class TAqnTreeDisposal
{
public:
  TAqnTreeDisposal() = default;
  // Waits until every tree handed over is freed.
  ~TAqnTreeDisposal();
  TAqnTreeDisposal(const TAqnTreeDisposal &) = delete;
  TAqnTreeDisposal &operator=(const TAqnTreeDisposal &) = delete;

  // Takes the tree; nothing may point into it any more. Returns at once.
  void Dispose(std::unique_ptr<TAqnObject> tree);
  // Returns when every tree handed over so far is freed.
  void WaitUntilFreed();

private:
  void FreeTrees();

  std::mutex FMutex;
  std::condition_variable FChanged;
  std::deque<std::unique_ptr<TAqnObject>> FTrees;
  bool FFreeing = false; // the worker holds a tree taken from FTrees
  bool FStopping = false;
  std::thread FWorker; // started with the first tree
};
