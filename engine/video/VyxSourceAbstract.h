#pragma once

#include <QImage>
#include <QString>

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
    virtual void stopCapture() {}
    virtual void setCaptureInterval(int milliseconds) { Q_UNUSED(milliseconds); }
};
