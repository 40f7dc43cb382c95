#pragma once

#include "VyxSourceAbstract.h"

#include <QImage>
#include <QImageReader>
#include <QMutex>
#include <QObject>

class QMovie;

// A scene source showing a picture file: a still image, or for a file ending in
// ".gif" or ".GIF" an animation played by a QMovie on the GUI thread. The file is
// read when the source is made, so whoever makes it learns at once whether there
// is a picture to show (loadError()).
class VyxPictureSource : public QObject, public VyxSourceAbstract
{
    Q_OBJECT

public:
    explicit VyxPictureSource(const QString &fileName);

    // Whether the file gave a picture (for an animation, its first frame).
    bool isLoaded() const { return m_loaded; }
    // Why it gave none; meaningless while isLoaded().
    QImageReader::ImageReaderError loadError() const { return m_loadError; }
    // The same in the image library's own words, for the log only.
    QString loadErrorText() const { return m_loadErrorText; }

    QString sourceName() const override;
    QImage latestImage() override;
    // Removal from a scene: the animation stops at once and the source is deleted
    // later on the GUI thread. The caller must not use the source afterwards.
    void stopCapture() override;
    void setCaptureInterval(int milliseconds) override;

public slots:
    void onFrameChanged(int frameNumber);

private:
    static bool isAnimation(const QString &fileName);
    void startMovie(const QString &fileName);
    bool readFirstPicture(QImageReader &reader);

    // m_imageLock guards m_latestImage: written on the GUI thread, read by the
    // composition thread.
    QMutex m_imageLock;
    QImage m_latestImage;
    QMovie *m_movie = nullptr;  // child of this source; null for a still picture
    bool m_loaded = false;
    QImageReader::ImageReaderError m_loadError = QImageReader::UnknownError;
    QString m_loadErrorText;
};
