#pragma once

#include "VyxSourceItem.h"
#include "VyxThread.h"

#include <QImage>
#include <QList>
#include <QMutex>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <atomic>

class QPainter;
class VyxImage;

// A scene's composition thread: every interval it paints the scene's sources into
// one RGB888 output frame at the output resolution (later items over earlier
// ones). While publishPaused is set the frame is left as it is.
class VyxImageProcessThread : public VyxThread
{
    Q_OBJECT

public:
    explicit VyxImageProcessThread(QObject *parent = nullptr);
    ~VyxImageProcessThread() override;

    // Output size; takes effect when the thread starts (the frame is made then).
    void setResolution(int width, int height);
    void setInterval(int milliseconds);

    // Replaces the item list (rectangles in output-frame pixels). GUI thread.
    void updateSources(const QList<VyxSourceItem> &items);
    // A copy of the item list as the next pass will compose it.
    QList<VyxSourceItem> sourceItems();

    // A copy of the output frame (rows of 3 bytes a pixel padded to 4 bytes, format
    // 2, time 0), owned by the caller; null while there is no frame yet, including
    // when the resolution gives no valid frame.
    VyxImage *frameImage();

    // Where an image of the given size lands inside rect: scaled to fit with its
    // aspect ratio kept, centred with the rounding the layout editor uses.
    static QSize fittedSize(const QSize &imageSize, const QRect &rect);
    static QPoint centredPosition(const QSize &scaledSize, const QRect &rect);

protected:
    void run() override;

private:
    void composePass(QPainter &painter);  // under m_lock

    int m_width = 640;   // written before the thread starts
    int m_height = 480;
    std::atomic<int> m_intervalMs{50};

    // m_lock guards m_items and m_outputFrame (the pointer and the pixels). Held
    // for a whole composition pass; a source's image lock may be taken inside it.
    QMutex m_lock;
    QList<VyxSourceItem> m_items;
    QImage *m_outputFrame = nullptr;
};
