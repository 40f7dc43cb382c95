#pragma once

#include "VyxSourceAbstract.h"
#include "VyxThread.h"

#include <QImage>
#include <QMutex>
#include <QRect>
#include <QSize>
#include <atomic>
#include <cstdint>

class VyxImageProcess;
class X11CursorImage;

// A rectangle of the desktop, grabbed on its own thread every capture period, with
// the mouse cursor drawn in. The grab goes through our own X11 layer: no Qt GUI
// object is touched on the grabbing thread.
// Holders that may outlive the source (it deletes itself later after stopCapture)
// keep a QPointer to it.
class VyxWindowsCaptureSource : public VyxThread, public VyxSourceAbstract
{
    Q_OBJECT

public:
    explicit VyxWindowsCaptureSource(QObject *parent = nullptr);
    ~VyxWindowsCaptureSource() override;

    QString sourceName() const override { return QStringLiteral("VyxWindowsCaptureSource"); }
    QImage latestImage() override;
    // Stops the thread, waits for it and deletes the object later on the thread it
    // belongs to (the GUI thread). The caller must not use the source afterwards.
    void stopCapture() override;
    void setCaptureInterval(int milliseconds) override;

    // windowId 0 means the whole desktop, and x, y are desktop coordinates; another
    // window id makes x, y relative to that window. The width is rounded down to a
    // multiple of 4. May be called while the thread runs.
    void setCaptureRect(uint32_t windowId, int x, int y, int width, int height);
    QRect captureRect();

    // The layout editor showing this source (not owned), for the screen-area frame.
    void setImageProcess(VyxImageProcess *imageProcess) { m_imageProcess = imageProcess; }
    VyxImageProcess *imageProcess() const { return m_imageProcess; }

    // Paints the cursor picture with its hot spot on the cursor position (minus the
    // rectangle's top-left), so a click appears where it was made; parts outside
    // the image are clipped. Nothing is drawn when the cursor lies off the
    // screen (0, 0, screen size) or its picture is unavailable.
    static void drawCursor(QImage &image, const QRect &captureRect, const QSize &screenSize,
                           X11CursorImage &cursor);

protected:
    void run() override;

private:
    static QImage cursorPixmap(const X11CursorImage &cursor);

    std::atomic<int> m_captureIntervalMs{50};
    VyxImageProcess *m_imageProcess = nullptr;

    // m_imageLock guards m_latestImage; held only for an assignment or a copy.
    QMutex m_imageLock;
    QImage m_latestImage;

    // m_rectLock guards the capture rectangle. Never held together with m_imageLock.
    QMutex m_rectLock;
    uint32_t m_windowId = 0;
    int m_x = 0;
    int m_y = 0;
    int m_width = 320;
    int m_height = 240;
};
