#pragma once
// Signs update information with the TEST key (tests/data/update/TEST-ONLY-update-signing.key),
// whose public half quillet_update_testkey builds into the test programs.
#include <QByteArray>

// The 64-byte secret key of the test key pair (seed and public half, as libsodium keeps it).
QByteArray TestUpdateSecretKey();
// The base64 text of the detached Ed25519 signature of text.
QByteArray TestUpdateSignature(const QByteArray &text);
// text followed by its "[Signature]" section, as the update service sends it.
QByteArray TestSignedUpdateInfo(const QByteArray &text);
