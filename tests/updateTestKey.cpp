// The public half of the TEST update key. Its secret half is the fixture
// tests/data/update/TEST-ONLY-update-signing.key, which the tests sign with; only test
// programs (and quillet-cli-testkey, built for the tests) link this.
#include "platform/gvkUpdate.h"

QByteArray UpdatePublicKey()
{
  return QByteArray::fromHex("df59b2b2046430cb3c8279c160cf7e50ca8b661581c723273c4ca7e33f43e07c");
}
