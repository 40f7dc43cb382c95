#include "VyxImageProcessThread.h"

#include "VyxImage.h"
#include "VyxLog.h"
#include "VyxPublishPause.h"
#include "VyxSourceAbstract.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QPainter>

#include <cstring>

VyxImageProcessThread::VyxImageProcessThread(QObject *parent)
    : VyxThread(parent)
{
    setObjectName(QStringLiteral("VyxImageProcessThread"));
}

VyxImageProcessThread::~VyxImageProcessThread()
{
    stop();
    wait();
    delete m_outputFrame;
}

void VyxImageProcessThread::setResolution(int width, int height)
{
    m_width = width;
    m_height = height;
}

void VyxImageProcessThread::setInterval(int milliseconds)
{
    m_intervalMs = milliseconds;
}

void VyxImageProcessThread::updateSources(const QList<VyxSourceItem> &items)
{
    QMutexLocker locker(&m_lock);
    m_items = items;
}

QList<VyxSourceItem> VyxImageProcessThread::sourceItems()
{
    QMutexLocker locker(&m_lock);
    return m_items;
}

VyxImage *VyxImageProcessThread::frameImage()
{
    QMutexLocker locker(&m_lock);
    if (m_outputFrame == nullptr || m_outputFrame->isNull())
        return nullptr;
    const QImage &frame = *m_outputFrame;
    VyxImage *image = new VyxImage;
    image->allocate(int(frame.sizeInBytes()));
    std::memcpy(image->data, frame.constBits(), size_t(image->dataSize));
    image->width = frame.width();
    image->height = frame.height();
    image->format = VyxImage::kFormatRgb24Padded;
    return image;
}

QSize VyxImageProcessThread::fittedSize(const QSize &imageSize, const QRect &rect)
{
    return imageSize.scaled(rect.size(), Qt::KeepAspectRatio);
}

QPoint VyxImageProcessThread::centredPosition(const QSize &scaledSize, const QRect &rect)
{
    // Integer divisions truncating toward zero, as in C.
    const int x = (rect.left() + rect.right()) / 2 - (scaledSize.width() - 1) / 2;
    const int y = (rect.top() + rect.bottom()) / 2 - (scaledSize.height() - 1) / 2;
    return QPoint(x, y);
}

void VyxImageProcessThread::run()
{
    // The frame is made outside the lock and swapped in under it, so frameImage()
    // never sees a half-made frame.
    QImage *frame = new QImage(m_width, m_height, QImage::Format_RGB888);
    if (!frame->isNull())
        std::memset(frame->bits(), 0, size_t(frame->sizeInBytes()));  // black until the first pass
    QImage *previous = nullptr;
    {
        QMutexLocker locker(&m_lock);
        previous = m_outputFrame;
        m_outputFrame = frame;
    }
    delete previous;

    QPainter painter;
    if (!frame->isNull()) {
        painter.begin(frame);
        painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    }
    while (!isStopRequested()) {
        QElapsedTimer clock;
        clock.start();
        if (painter.isActive()) {
            QMutexLocker locker(&m_lock);
            if (!publishPaused.load())
                composePass(painter);
        }
        const qint64 restMs = m_intervalMs.load() - clock.elapsed();
        if (restMs > 0)
            msleep(static_cast<unsigned long>(restMs));
    }
    if (painter.isActive())
        painter.end();
    VYX_TRACE("VyxImageProcessThread exit normally.");
}

void VyxImageProcessThread::composePass(QPainter &painter)
{
    std::memset(m_outputFrame->bits(), 0, size_t(m_outputFrame->sizeInBytes()));
    for (const VyxSourceItem &item : qAsConst(m_items)) {
        if (item.source == nullptr || item.rect.isEmpty())
            continue;
        const QImage image = item.source->latestImage();
        if (image.isNull())
            continue;
        const QImage scaled = image.scaled(item.rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(centredPosition(scaled.size(), item.rect), scaled);
    }
}
