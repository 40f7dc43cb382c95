#pragma once

#include <QByteArray>
#include <QString>

// The web API's deployment file beside the executable: plain "key=value" lines
// (a "[section]" line or a line starting with ";" or "#" is skipped). It is read
// by hand rather than through QSettings, whose ini reader would turn a salt
// holding "," into a list and strip quotes.
class WebApiSettings
{
public:
    // The file OSTRO_WEBAPI_INI names, else the one beside the executable.
    static QString filePath();
    // The value of the key with only the line end removed; empty when the file or
    // the key is missing.
    static QByteArray value(const QString &key);
};
