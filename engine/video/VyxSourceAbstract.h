#pragma once

#include <QImage>
#include <QString>

#include <cstdint>

// The interface of every video source. A source keeps its latest image up to date
// on its own and hands out a copy whenever it is asked; nobody waits for a source.
// Every source class derives first from its object base (VyxThread or QObject)
// and second from this interface.
class VyxSourceAbstract
{
public:
    virtual ~VyxSourceAbstract() = default;

    virtual QString sourceName() const { return QStringLiteral("VyxSourceAbstract"); }
    virtual QImage latestImage() { return QImage(); }
    // The image that shows the steady time momentUs (microseconds): the latest
    // image, unless the source's pictures are stamped ahead of their arrival (a
    // media player delayed onto the frame moments), in which case it keeps a few
    // and hands out the last one due by then.
    virtual QImage imageAt(int64_t momentUs)
    {
        Q_UNUSED(momentUs);
        return latestImage();
    }
    virtual void stopCapture() {}
    virtual void setCaptureInterval(int milliseconds) { Q_UNUSED(milliseconds); }
};
