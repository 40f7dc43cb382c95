#pragma once

#include <QString>

// The remembered login in "user.ini" beside the executable: the user id, the
// password in protected form and the remember flag. Each call opens the file anew.
QString loadUserId();

// The remembered password; empty when none is stored. When one is stored but can
// no longer be unsealed (the key file is gone or refused, or the value or the
// user id changed), *unreadable (when given) is set: the user must type it again.
QString loadPassword(bool *unreadable = nullptr);
bool loadRemember();
void saveUserId(const QString &userId);
// False when a non-empty password could not be protected: nothing is stored then,
// and the caller must not store the remember flag for it.
bool savePassword(const QString &password);
void saveRemember(bool remember);
