#pragma once

#include <QString>
#include <QStringList>

#include <sys/types.h>

// Starting the capturer for a room offered by the portal, and the heartbeat that
// tells a running capturer the portal still offers its room.

// Path of the capturer: "publish/ostro" in the launcher's own folder.
QString capturerProgramPath();

// Starts the capturer with -r ROOM -u USER, each value one argument whatever it
// holds, and the password as the one line of its standard input.
bool StartPublisher(const QString &roomId, const QString &userId, const QString &password);

// Starts program with arguments (no shell) in a session of its own, writes the
// password's UTF-8 bytes and a line feed to its standard input and closes it. No
// other descriptor of the launcher reaches the program; the launcher reaps it
// when it ends and does not wait for it. A program that cannot be started fails
// at once. On success *processId (when given) receives the new process's id.
bool LaunchProcess(const QString &program, const QStringList &arguments, const QString &password,
                   pid_t *processId = nullptr);

// Name of the heartbeat semaphore of a room and user: any text gives a valid name.
QByteArray roomHeartbeatName(const QString &roomId, const QString &userId);

// Signals the heartbeat of a room and user when someone created it; otherwise a
// silent no-op (the launcher never creates it).
void SignalRoomAlive(const QString &roomId, const QString &userId);
