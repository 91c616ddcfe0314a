// The public half of the release key that signs the update information. The secret half is
// kept by whoever publishes releases, never in the repository.
#include "platform/gvkUpdate.h"

QByteArray UpdatePublicKey()
{
  return QByteArray::fromHex("e54d7c362432d0b4e695ca581ea094a4193029d29307749e53640013d0118faa");
}
