#pragma once
// File permissions as an ordinary user meets them, also when the tests run as root: while a
// TUnprivileged lives, a root process works on files under an unprivileged file system user
// id, whose rights the permissions bind (root's own are dropped with its file system id).
#include <sys/fsuid.h>
#include <unistd.h>

class TUnprivileged
{
public:
  TUnprivileged()
  {
    if (geteuid() == 0)
      setfsuid(NobodyId);
  }
  ~TUnprivileged()
  {
    if (geteuid() == 0)
      setfsuid(0);
  }
  TUnprivileged(const TUnprivileged &) = delete;
  TUnprivileged &operator=(const TUnprivileged &) = delete;

private:
  static constexpr uid_t NobodyId = 65534;
};
