#pragma once
// A file size limit (RLIMIT_FSIZE) for the length of a scope: a write beyond it fails as a
// full disk would, also when the bytes are still in a buffer until the file is committed.
#include <csignal>
#include <sys/resource.h>

class TFileSizeLimit
{
public:
  explicit TFileSizeLimit(rlim_t bytes)
  {
    FValid = getrlimit(RLIMIT_FSIZE, &FSaved) == 0;
    FHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = FSaved;
    small.rlim_cur = bytes;
    if (FValid)
      setrlimit(RLIMIT_FSIZE, &small);
  }
  ~TFileSizeLimit()
  {
    if (FValid)
      setrlimit(RLIMIT_FSIZE, &FSaved);
    std::signal(SIGXFSZ, FHandler);
  }
  TFileSizeLimit(const TFileSizeLimit &) = delete;
  TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

private:
  rlimit FSaved{};
  bool FValid = false;
  void (*FHandler)(int) = nullptr;
};
