#pragma once

#include <QString>
#include <QStringList>
#include <atomic>

struct libvlc_instance_t;

// Routes one libvlc instance's messages through our log at the lowest levels
// instead of libvlc's console logger. No text reaches the log with the user name
// and password of a network address: URLs lose their user information, and the
// played address's own user information is masked wherever libvlc repeats it
// (it also logs the address without its scheme).
//
// The messages also tell whether the address was reached: libvlc says which
// module opened it, and names a connection that failed. Those findings are
// or-ed into a flag word the caller reads from any thread.
class VyxVLCLog
{
public:
    enum Finding : unsigned {
        kServerAnswered = 1u << 0,    // the address was opened, or its server answered with an error
        kConnectionFailed = 1u << 1,  // a connection to it failed: refused, unknown name, no route, timed out
    };

    // mrl: the address being played, whose user information is masked.
    // findings: where findings are or-ed in (may be null); must outlive the instance.
    explicit VyxVLCLog(const QString &mrl, std::atomic<unsigned> *findings = nullptr);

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

    // The findings one libvlc message holds: objectType is the kind of libvlc
    // object that logged it ("stream", "demux", "input", ...), level libvlc's.
    static unsigned findingsOf(const char *objectType, int level, const QString &text);
    // Whether a message could hold a finding, judged before it is formatted.
    static bool mayHoldFinding(const char *objectType, int level, const char *format);

    void note(unsigned findings) const;

private:
    QStringList m_secrets;  // longest first, so a whole user:password goes before its parts
    std::atomic<unsigned> *m_findings;
};
