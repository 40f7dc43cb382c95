#pragma once

#include <QString>
#include <QStringList>

struct libvlc_instance_t;

// Routes one libvlc instance's messages through our log at the lowest levels
// instead of libvlc's console logger. No text reaches the log with the user name
// and password of a network address: URLs lose their user information, and the
// played address's own user information is masked wherever libvlc repeats it
// (it also logs the address without its scheme).
class VyxVLCLog
{
public:
    // mrl: the address being played, whose user information is masked.
    explicit VyxVLCLog(const QString &mrl);

    // Sends the instance's messages here (libvlc errors at info level, everything
    // else at verbose level). Call right after libvlc_new; this object must live
    // until the instance is released.
    void attach(libvlc_instance_t *instance);

    // The text with every secret of the played address and every URL's user
    // information replaced by "***".
    QString clean(const QString &text) const;

    // The text with the user information of every URL in it replaced by "***",
    // so "rtsp://user:pass@host/x" becomes "rtsp://***@host/x".
    static QString withoutCredentials(const QString &text);

private:
    QStringList m_secrets;  // longest first, so a whole user:password goes before its parts
};
