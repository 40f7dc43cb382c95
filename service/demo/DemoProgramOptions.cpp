/*
 * Turns the demo program's command line into options and then configures a listening
 * DemoWebService from them. It loads the signing salt from a settings file, which it can write
 * first, and sets up the demo account, three rooms and the portal pages. The calls must come in
 * the order parse, then listen, then prepareService, because the written base_url uses the port
 * the server actually got.
 */
#include "DemoProgramOptions.h"

#include "DemoPortal.h"

#include "DemoWebService.h"
#include "WebApiSettings.h"

#include <QFile>
#include <QRandomGenerator>

namespace {

// The signing salt the service and the capturer share has this many characters.
const int kSaltLength = 22;

// toUInt rejects empty, signed or non-numeric text, and "70000" parses but then fails the range
// check. 0 is accepted; for the HTTP port it lets the system pick a free port.
bool parsePort(const QString &text, quint16 *port)
{
    bool ok = false;
    const uint value = text.toUInt(&ok);
    if (!ok || value > 65535)
        return false;
    *port = quint16(value);
    return true;
}

// Unlike WebApiSettings::value, a key matches only at the very start of a line, with nothing
// between it and the =. Section and comment lines are not skipped; they simply never match.
QByteArray settingValue(const QString &path, const QByteArray &key)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    for (QByteArray line : file.readAll().split('\n')) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.startsWith(key + '='))
            return line.mid(key.size() + 1);
    }
    return QByteArray();
}

QByteArray freshSalt()
{
    // 57 characters: the letters I, O and l and the digits 0 and 1 are left out. The bound is
    // sizeof minus one, so the terminating zero is never picked.
    static const char alphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789";
    QByteArray salt;
    for (int index = 0; index < kSaltLength; ++index)
        salt += alphabet[QRandomGenerator::system()->bounded(int(sizeof alphabet - 1))];
    return salt;
}

} // namespace

QString DemoProgramOptions::usage()
{
    return QStringLiteral(
        "usage: ostro-demo-service [--port N] [--rtmp-port N] [--settings FILE] [--write-settings]\n"
        "                          [--user ID] [--password TEXT]");
}

bool DemoProgramOptions::parse(const QStringList &arguments, QString *problem)
{
    // Index 0 is the program name. Every option except --write-settings consumes the next
    // argument, even an unknown option, which then fails as a bad option. A repeated option keeps
    // its last value.
    for (int index = 1; index < arguments.size(); ++index) {
        const QString &name = arguments[index];
        if (name == QLatin1String("--write-settings")) {
            writeSettings = true;
            continue;
        }
        if (index + 1 >= arguments.size()) {
            *problem = name + " needs a value\n" + usage();
            return false;
        }
        const QString value = arguments[++index];
        bool ok = true;
        if (name == QLatin1String("--port"))
            ok = parsePort(value, &httpPort);
        else if (name == QLatin1String("--rtmp-port"))
            ok = parsePort(value, &rtmpPort);
        else if (name == QLatin1String("--settings"))
            settingsPath = value;
        else if (name == QLatin1String("--user"))
            userId = value;
        else if (name == QLatin1String("--password"))
            password = value;
        else
            ok = false;
        if (!ok) {
            *problem = "bad option " + name + "\n" + usage();
            return false;
        }
    }
    return true;
}

bool DemoProgramOptions::prepareService(DemoWebService *service, QString *problem) const
{
    const QString path = settingsPath.isEmpty() ? WebApiSettings::filePath() : settingsPath;
    QByteArray salt = settingValue(path, "sign_salt");
    if (writeSettings) {
        // An existing salt is kept, so a capturer that already uses this file keeps signing
        // requests that match. A fresh salt is made only when none is found.
        if (salt.isEmpty())
            salt = freshSalt();
        // The file is truncated, so any other lines it held are lost and only base_url and
        // sign_salt remain.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *problem = "cannot write " + path;
            return false;
        }
        // Owner read and write only, because the file holds the salt.
        file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        file.write("base_url=" + service->webApiBaseUrl().toUtf8() + "\nsign_salt=" + salt + "\n");
    }
    if (salt.isEmpty()) {
        *problem = "no sign_salt in " + path + " (give --write-settings to make one)";
        return false;
    }
    service->setSalt(salt);
    // The service id and token that login hands back are fixed here. holdsCredentials accepts
    // either that pair or the typed id and password.
    const DemoAccount account{userId, password, QStringLiteral("10001"), QStringLiteral("demo-token-10001")};
    service->setAccount(account);

    const QString rtmpBase = QStringLiteral("rtmp://127.0.0.1:%1/live/").arg(rtmpPort);
    // Rooms 101 and 102 hold the primary microphone, and 102 is reported as live. Room 103 holds
    // none, so the portal shows no enter button for it.
    const QList<DemoRoom> rooms{
        DemoRoom{"101", "Morning Market Review", rtmpBase + "demo-room-101", 3, "0"},
        DemoRoom{"102", "Evening Q&A", rtmpBase + "demo-room-102", 3, "1"},
        DemoRoom{"103", "Guest Lecture", rtmpBase + "demo-room-103", 0, "0"},
    };
    service->setRooms(rooms);
    DemoPortal::addTo(service, account, rooms);
    return true;
}
