#include "VyxPictureSource.h"

#include <QImageReader>
#include <QMovie>

VyxPictureSource::VyxPictureSource(const QString &fileName)
    : QObject(nullptr)
{
    if (isAnimation(fileName))
        startMovie(fileName);
    else
        loadStill(fileName);
}

// The ending is compared with its case: "photo.Gif" is shown as a still image.
bool VyxPictureSource::isAnimation(const QString &fileName)
{
    return fileName.endsWith(QLatin1String(".gif")) || fileName.endsWith(QLatin1String(".GIF"));
}

void VyxPictureSource::startMovie(const QString &fileName)
{
    m_movie = new QMovie(fileName, QByteArrayLiteral("gif"), this);
    m_movie->setCacheMode(QMovie::CacheAll);
    connect(m_movie, &QMovie::frameChanged, this, &VyxPictureSource::onFrameChanged);
    m_movie->start();
}

void VyxPictureSource::loadStill(const QString &fileName)
{
    QImageReader reader(fileName);
    reader.setDecideFormatFromContent(true);
    const QImage image = reader.read();  // null when the file cannot be read
    QMutexLocker locker(&m_imageLock);
    m_latestImage = image;
}

QString VyxPictureSource::sourceName() const
{
    return QStringLiteral("VyxPictureSource");
}

QImage VyxPictureSource::latestImage()
{
    QMutexLocker locker(&m_imageLock);
    return m_latestImage;
}

void VyxPictureSource::stopCapture()
{
    if (m_movie)
        m_movie->stop();
    deleteLater();
}

void VyxPictureSource::setCaptureInterval(int milliseconds)
{
    Q_UNUSED(milliseconds);
}

void VyxPictureSource::onFrameChanged(int frameNumber)
{
    Q_UNUSED(frameNumber);
    const QImage frame = m_movie->currentImage();
    QMutexLocker locker(&m_imageLock);
    m_latestImage = frame;
}
