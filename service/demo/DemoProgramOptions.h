#pragma once

#include <QString>
#include <QStringList>

class DemoWebService;

// The demo program's command line and the account and rooms it serves.
class DemoProgramOptions
{
public:
    quint16 httpPort = 0;
    quint16 rtmpPort = 1935;
    QString settingsPath;        // holds sign_salt; empty: webapi.ini beside the program
    bool writeSettings = false;  // point the capturer beside the program at this service
    QString userId = QStringLiteral("13800000000");
    QString password = QStringLiteral("demo1234");

    bool parse(const QStringList &arguments, QString *problem);
    // Salt from the settings file (made and written first with --write-settings),
    // the demo account and its three rooms.
    bool prepareService(DemoWebService *service, QString *problem) const;

    static QString usage();
};
