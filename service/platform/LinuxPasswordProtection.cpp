// The per-user protection of the remembered password on Linux: libsodium's
// XChaCha20-Poly1305 with a random nonce under the user's key file.

#include "PasswordProtection.h"

#include "LinuxUserKeyFile.h"

#include <sodium.h>

namespace {

// Marks the protected form: Base64 never holds ":", so no older value starts so.
const char kMarker[] = "xc1:";
// A sealed value is laid out as the nonce, then the ciphertext, then the tag; libsodium fixes
// these sizes at 24 and 16 bytes.
const int kNonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
const int kTagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;

} // namespace

namespace PasswordProtection {

// Only the prefix is checked; whether the rest is valid Base64 or authentic is left to unprotect.
bool isProtectedForm(const QString &stored)
{
    return stored.startsWith(QLatin1String(kMarker));
}

// Gives an empty string for an empty password or when no key can be had; load may make a new key
// here. For example, a 5-byte password becomes 24 + 5 + 16 = 45 bytes, then 60 Base64 characters,
// then 64 characters with the marker.
QString protect(const QString &plain, const QByteArray &associatedData)
{
    if (plain.isEmpty())
        return QString();
    QByteArray key;
    if (!LinuxUserKeyFile::load(&key, true))
        return QString();
    const QByteArray message = plain.toUtf8();
    QByteArray sealed(kNonceBytes + message.size() + kTagBytes, '\0');
    auto *nonce = reinterpret_cast<unsigned char *>(sealed.data());
    randombytes_buf(nonce, kNonceBytes);
    unsigned long long sealedBytes = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        nonce + kNonceBytes, &sealedBytes, reinterpret_cast<const unsigned char *>(message.constData()),
        quint64(message.size()), reinterpret_cast<const unsigned char *>(associatedData.constData()),
        quint64(associatedData.size()), nullptr, nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    // The key copy is wiped as soon as encryption is done.
    sodium_memzero(key.data(), size_t(key.size()));
    sealed.resize(kNonceBytes + int(sealedBytes));
    return QLatin1String(kMarker) + QString::fromLatin1(sealed.toBase64());
}

// Gives an empty string for an unmarked value, one too short to hold a nonce and tag (40 bytes), a
// missing key, or a failed tag check. The tag check also fails when associatedData differs from
// the value given to protect.
QString unprotect(const QString &stored, const QByteArray &associatedData)
{
    if (!isProtectedForm(stored))
        return QString();
    // sizeof kMarker counts the terminating NUL, so subtracting 1 skips exactly the 4 marker
    // characters.
    const QByteArray sealed = QByteArray::fromBase64(stored.mid(int(sizeof kMarker) - 1).toLatin1());
    if (sealed.size() < kNonceBytes + kTagBytes)
        return QString();
    QByteArray key;
    // No key is created here: a fresh key could never open a value sealed under an earlier one.
    if (!LinuxUserKeyFile::load(&key, false))
        return QString();
    const auto *nonce = reinterpret_cast<const unsigned char *>(sealed.constData());
    QByteArray message(sealed.size() - kNonceBytes - kTagBytes, '\0');
    unsigned long long messageBytes = 0;
    const int result = crypto_aead_xchacha20poly1305_ietf_decrypt(
        reinterpret_cast<unsigned char *>(message.data()), &messageBytes, nullptr, nonce + kNonceBytes,
        quint64(sealed.size() - kNonceBytes), reinterpret_cast<const unsigned char *>(associatedData.constData()),
        quint64(associatedData.size()), nonce, reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(key.data(), size_t(key.size()));
    if (result != 0)
        return QString();
    message.resize(int(messageBytes));
    const QString plain = QString::fromUtf8(message);
    // The decrypted bytes are wiped; only the returned QString keeps the password.
    sodium_memzero(message.data(), size_t(message.size()));
    return plain;
}

} // namespace PasswordProtection
