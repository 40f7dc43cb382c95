#pragma once

// Sources for the capturer window's tests: a solid picture of a chosen size and
// colour that, like the real picture and text sources, deletes itself later when
// it is stopped, and notes whether the composition list still held it then.

#include "VyxImageProcessThread.h"
#include "VyxSourceAbstract.h"

#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointer>

class SolidSource : public QObject, public VyxSourceAbstract
{
public:
    SolidSource(const QSize &size, const QColor &color, VyxImageProcessThread *thread = nullptr)
        : image(size, QImage::Format_RGB888), composition(thread)
    {
        image.fill(color);
    }

    ~SolidSource() override
    {
        if (composition.isNull())
            return;
        for (const VyxSourceItem &item : composition->sourceItems())
            deletedWhileListed |= (item.source == this);
    }

    QImage latestImage() override { return image; }
    void stopCapture() override
    {
        ++stopCalls;
        deleteLater();
    }

    QImage image;
    int stopCalls = 0;
    QPointer<VyxImageProcessThread> composition;
    static bool deletedWhileListed;
};
