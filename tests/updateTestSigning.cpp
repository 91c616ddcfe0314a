/*
 * Reads the test secret key from its fixture and signs update text with it as base64 detached
 * Ed25519 signatures. TestSignedUpdateInfo appends that signature as a section, and every
 * signature reads the key file again.
 */
#include "tests/updateTestSigning.h"

#include <QFile>

#include <sodium.h>

#include <stdexcept>

QByteArray TestUpdateSecretKey()
{
  QFile file(QStringLiteral(QUILLET_TEST_DATA "/update/TEST-ONLY-update-signing.key"));
  if (!file.open(QIODevice::ReadOnly))
    throw std::runtime_error("the test signing key cannot be read");
  const QByteArray key = QByteArray::fromHex(file.readAll().trimmed());
  // The size check rejects a fixture that is not a full libsodium secret key, and libsodium must
  // be initialised before signing.
  if (key.size() != crypto_sign_SECRETKEYBYTES || sodium_init() < 0)
    throw std::runtime_error("the test signing key is not a libsodium secret key");
  return key;
}

QByteArray TestUpdateSignature(const QByteArray &text)
{
  const QByteArray key = TestUpdateSecretKey();
  unsigned char signature[crypto_sign_BYTES];
  crypto_sign_detached(signature, nullptr,
                       reinterpret_cast<const unsigned char *>(text.constData()),
                       static_cast<unsigned long long>(text.size()),
                       reinterpret_cast<const unsigned char *>(key.constData()));
  return QByteArray(reinterpret_cast<const char *>(signature), sizeof signature).toBase64();
}

QByteArray TestSignedUpdateInfo(const QByteArray &text)
{
  // The signature covers only the text before the appended section.
  return text + "[Signature]\nEd25519=" + TestUpdateSignature(text) + "\n";
}
