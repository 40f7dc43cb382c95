#pragma once

#include <QString>

struct libvlc_instance_t;

// libvlc's own messages go through our log at the lowest levels instead of its
// console logger, and network addresses lose their user name and password
// before any text reaches the log.
class VyxVLCLog
{
public:
    // Routes the instance's messages to our log (libvlc errors at info level,
    // everything else at verbose level). Call right after libvlc_new.
    static void attach(libvlc_instance_t *instance);

    // The text with the user information of every URL in it replaced by "***",
    // so "rtsp://user:pass@host/x" becomes "rtsp://***@host/x".
    static QString withoutCredentials(const QString &text);
};
