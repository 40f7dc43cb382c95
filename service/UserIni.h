#pragma once

#include <QString>

// The remembered login in "user.ini" beside the executable: the user id, the
// password in protected form and the remember flag. Each call opens the file anew.
QString loadUserId();
QString loadPassword();
bool loadRemember();
void saveUserId(const QString &userId);
void savePassword(const QString &password);
void saveRemember(bool remember);
