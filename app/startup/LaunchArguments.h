#pragma once

#include <QString>
#include <QStringList>

// What the capturer's command line says. The launcher starts it with "-r ROOM -u USER"
// (the password comes on standard input, never on the command line); started by hand
// it has no arguments.
//
// Use: `LaunchArguments args = LaunchArguments::scan(app.arguments());`
//      `if (args.valueMissing) return 0;`
struct LaunchArguments
{
    QString roomId;            // the value after the last "-r"
    QString userId;            // the value after the last "-u"
    bool roomGiven = false;
    bool userGiven = false;
    bool valueMissing = false; // "-r" or "-u" was the last argument

    bool bothGiven() const { return roomGiven && userGiven; }

    // Scans the arguments after the program name (arguments[0]). Options match exactly
    // and case-sensitively; the argument after an option is its value whatever it looks
    // like; any other argument is skipped; a repeated option keeps its last value.
    static LaunchArguments scan(const QStringList &arguments);
};
