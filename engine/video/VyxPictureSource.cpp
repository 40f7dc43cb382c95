#include "VyxPictureSource.h"

#include <QImageReader>
#include <QMovie>

// An animation's first frame is read here as well, so that a damaged GIF is known
// at once and the scene shows the first frame before the movie's timer fires.
VyxPictureSource::VyxPictureSource(const QString &fileName)
    : QObject(nullptr)
{
    if (isAnimation(fileName)) {
        QImageReader reader(fileName, QByteArrayLiteral("gif"));
        if (readFirstPicture(reader))
            startMovie(fileName);
    } else {
        QImageReader reader(fileName);
        reader.setDecideFormatFromContent(true);
        readFirstPicture(reader);
    }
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

bool VyxPictureSource::readFirstPicture(QImageReader &reader)
{
    const QImage image = reader.read();  // null when the file cannot be read
    m_loaded = !image.isNull();
    if (!m_loaded) {
        m_loadError = reader.error();
        m_loadErrorText = reader.errorString();
    }
    QMutexLocker locker(&m_imageLock);
    m_latestImage = image;
    return m_loaded;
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
