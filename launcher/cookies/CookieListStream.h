#pragma once

#include <QDataStream>
#include <QList>
#include <QNetworkCookie>

// Stream form of a cookie list as stored in "cookies.ini": version 23 (unsigned
// 32-bit), the count (unsigned 32-bit), then each cookie's full Set-Cookie text as
// a byte array. Registered with the meta-type system under "QList<QNetworkCookie>".
QDataStream &operator<<(QDataStream &stream, const QList<QNetworkCookie> &cookies);
QDataStream &operator>>(QDataStream &stream, QList<QNetworkCookie> &cookies);

void registerCookieListStreamOperators();
