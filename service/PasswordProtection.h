#pragma once

#include <QByteArray>
#include <QString>

// Protects the remembered password with a per-user secret key, the way the
// platform's per-user data protection would: only this user on this machine can
// read it back. The protected form is a marker prefix followed by Base64, so it
// is never confused with the older plain Base64 form.
namespace PasswordProtection {

// The protected form of a non-empty text, or empty text when no key is to be had
// (the password is then not remembered; it never falls back to plain text).
QString protect(const QString &plain, const QByteArray &associatedData);

// True when the stored text is in the protected form.
bool isProtectedForm(const QString &stored);

// The plain text of a protected form; empty text when it does not decrypt (other
// key, changed text, other associated data), never garbage.
QString unprotect(const QString &stored, const QByteArray &associatedData);

} // namespace PasswordProtection
