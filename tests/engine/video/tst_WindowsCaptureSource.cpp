/*
 * Tests a screen-capture source and its X11 helpers against a live X server. Each test paints
 * known pixels into an override-redirect window at a known place on the screen. It then grabs that
 * area, through the running source or directly through X11ScreenGrabber, and compares pixels. One
 * xcb connection, opened in initTestCase and closed in cleanupTestCase, is shared by every test
 * for making windows and moving the pointer. Tests that run the source start its thread, poll
 * latestImage until a condition holds or the timeout passes, then call stop and wait before
 * comparing.
 */
#include "VyxWindowsCaptureSource.h"
#include "X11CursorImage.h"
#include "X11ScreenGrabber.h"

#include <QPointer>
#include <QtTest>

#include <xcb/xcb.h>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {
// How long a grab loop gets to show a new picture (many periods of 20 ms).
const int kSettleTimeoutMs = 5000;
// Serves both as the source's capture interval and as the polling step of waitForImage, so each
// poll has a chance to see a fresh grab.
const int kTestIntervalMs = 20;

// A borderless window that the window manager leaves alone (override-redirect),
// filled with pixels we choose, at a known place on the screen.
class PatternWindow
{
public:
    PatternWindow(xcb_connection_t *connection, const QRect &rect)
        : m_connection(connection), m_rect(rect)
    {
        xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
        m_window = xcb_generate_id(connection);
        // XCB takes value-list entries in ascending order of their mask bits, so the black
        // background comes before override-redirect = 1. Black is what shows wherever nothing has
        // been painted.
        const uint32_t values[] = {screen->black_pixel, 1};
        xcb_create_window(connection, XCB_COPY_FROM_PARENT, m_window, screen->root, int16_t(rect.x()),
                          int16_t(rect.y()), uint16_t(rect.width()), uint16_t(rect.height()), 0,
                          XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual,
                          XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
        xcb_map_window(connection, m_window);
        m_gc = xcb_generate_id(connection);
        // A graphics context with default values, used only as the required argument of PutImage.
        xcb_create_gc(connection, m_gc, m_window, 0, nullptr);
        // Waits until the window is created and mapped before any test grabs the area.
        sync();
    }
    ~PatternWindow()
    {
        xcb_free_gc(m_connection, m_gc);
        xcb_destroy_window(m_connection, m_window);
        sync();
    }

    // Fills the window with pixel(x, y) row by row, in bands small enough for one request.
    void paint(const std::function<QRgb(int, int)> &pixel)
    {
        const int width = m_rect.width();
        // Caps each PutImage at 32768 pixels of 4 bytes (128 KiB of data). For example, width 164
        // gives 199 rows per band, so a 90-row window goes in one request. Widths above 32768
        // still get one row.
        const int bandRows = qMax(1, 32768 / width);
        for (int top = 0; top < m_rect.height(); top += bandRows) {
            const int rows = qMin(bandRows, m_rect.height() - top);
            std::vector<uint32_t> data(size_t(width) * size_t(rows));
            for (int y = 0; y < rows; ++y)
                for (int x = 0; x < width; ++x)
                    data[size_t(y) * size_t(width) + size_t(x)] = pixel(x, top + y) & 0xFFFFFFu;
            xcb_put_image(m_connection, XCB_IMAGE_FORMAT_Z_PIXMAP, m_window, m_gc, uint16_t(width),
                          uint16_t(rows), 0, int16_t(top), 0, 24, uint32_t(data.size() * 4),
                          reinterpret_cast<const uint8_t *>(data.data()));
        }
        // Makes sure the pixels are on the server before the caller grabs them.
        sync();
    }

    void fill(QRgb colour)
    {
        paint([colour](int, int) { return colour; });
    }

private:
    // A round trip: the GetInputFocus reply only arrives after the server has handled every
    // request sent before it. The reply is allocated by XCB and freed here.
    void sync() { std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr)); }

    xcb_connection_t *m_connection;
    QRect m_rect;
    xcb_window_t m_window = 0;
    xcb_gcontext_t m_gc = 0;
};

QRgb patternAt(int x, int y)
{
    // Red follows x, green follows y, and blue mixes both, so neighbouring pixels differ. For
    // example, (5, 5) gives qRgb(5, 5, 50), because 5*7 + 5*3 = 50.
    return qRgb(x & 0xFF, y & 0xFF, (x * 7 + y * 3) & 0xFF);
}

void warpPointer(xcb_connection_t *connection, int x, int y)
{
    xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(connection)).data;
    xcb_warp_pointer(connection, XCB_NONE, screen->root, 0, 0, 0, 0, int16_t(x), int16_t(y));
    // The same round trip, so the pointer has moved before a cursor fetch reads its position.
    std::free(xcb_get_input_focus_reply(connection, xcb_get_input_focus(connection), nullptr));
}

// The bounding box of the pixels where two images of one size differ.
QRect differingBox(const QImage &a, const QImage &b)
{
    // Starts as a null QRect. Uniting a null rect with a pixel yields that pixel, so equal images
    // return a null (empty) box. The size of a is used for both images.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

// The bounding box of all pixels with non-zero alpha, i.e. the visible part of a cursor picture.
QRect opaqueBox(const QImage &picture)
{
    QRect box;
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            if (qAlpha(picture.pixel(x, y)) != 0)
                box |= QRect(x, y, 1, 1);
    return box;
}
}

class TestWindowsCaptureSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void widthRoundedDownToMultipleOfFour_data();
    void widthRoundedDownToMultipleOfFour();
    void grabShowsPaintedPattern();
    void sharedMemoryGrabsMatchAndStayIntact();
    void rectangleOffScreenIsClipped_data();
    void rectangleOffScreenIsClipped();
    void cursorDrawnAtPointerPosition();
    void cursorOffScreenNotDrawn();
    void stopCaptureEndsLoopAndDeletesLater();

private:
    QImage waitForImage(VyxWindowsCaptureSource &source, const std::function<bool(const QImage &)> &done);

    xcb_connection_t *m_connection = nullptr;
};

void TestWindowsCaptureSource::initTestCase()
{
    // A skip in initTestCase skips every test in the class.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        QSKIP("needs an X server (run inside scripts/headless-session.sh)");
    // A null display name makes XCB use $DISPLAY.
    m_connection = xcb_connect(nullptr, nullptr);
    QVERIFY(!xcb_connection_has_error(m_connection));
    // Keep the pointer out of the way of the pattern tests.
    warpPointer(m_connection, 1, 1);
}

void TestWindowsCaptureSource::cleanupTestCase()
{
    if (m_connection != nullptr)
        xcb_disconnect(m_connection);
}

// Returns the first non-null image that done accepts. After kSettleTimeoutMs it returns the last
// image seen, which may be null or unaccepted, so a timeout surfaces as a failed comparison in the
// caller. qWait keeps events flowing while polling.
QImage TestWindowsCaptureSource::waitForImage(VyxWindowsCaptureSource &source,
                                              const std::function<bool(const QImage &)> &done)
{
    QElapsedTimer clock;
    clock.start();
    QImage image;
    while (clock.elapsed() < kSettleTimeoutMs) {
        image = source.latestImage();
        if (!image.isNull() && done(image))
            return image;
        QTest::qWait(kTestIntervalMs);
    }
    return image;
}

void TestWindowsCaptureSource::widthRoundedDownToMultipleOfFour_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("stored");
    // The stored width is rounded down to a multiple of 4: 643→640, 3→0, 1366→1364. Position and
    // height are stored unchanged.
    QTest::newRow("643") << 643 << 640;
    QTest::newRow("640") << 640 << 640;
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("1366") << 1366 << 1364;
}

void TestWindowsCaptureSource::widthRoundedDownToMultipleOfFour()
{
    QFETCH(int, width);
    QFETCH(int, stored);
    VyxWindowsCaptureSource source;
    source.setCaptureRect(0, 10, 20, width, 30);
    QCOMPARE(source.captureRect(), QRect(10, 20, stored, 30));
}

void TestWindowsCaptureSource::grabShowsPaintedPattern()
{
    // Width 164 is already a multiple of 4, so the stored capture size equals the area.
    const QRect area(100, 120, 164, 90);
    PatternWindow window(m_connection, area);
    window.paint(patternAt);

    VyxWindowsCaptureSource source;
    source.setCaptureRect(0, area.x(), area.y(), area.width(), area.height());
    source.setCaptureInterval(kTestIntervalMs);
    source.startThread();
    // Pixel (5, 5) matching the pattern shows that a grab taken after painting has arrived.
    const QImage image = waitForImage(source, [](const QImage &i) { return i.pixel(5, 5) == patternAt(5, 5); });
    // The thread is stopped and joined before the image is examined.
    source.stop();
    source.wait();

    QCOMPARE(image.size(), area.size());
    for (int y = 0; y < area.height(); ++y)
        for (int x = 0; x < area.width(); ++x)
            QCOMPARE(QColor(image.pixel(x, y)), QColor(patternAt(x, y)));
}

// Grabs through shared memory show what grabs through the connection show; an image
// still held keeps its picture while later grabs go on (its segment is not grabbed
// into again), and it outlives the grabber.
void TestWindowsCaptureSource::sharedMemoryGrabsMatchAndStayIntact()
{
    const QRect area(300, 200, 128, 96);
    PatternWindow window(m_connection, area);
    window.fill(qRgb(200, 30, 30));
    std::unique_ptr<X11ScreenGrabber> grabber(new X11ScreenGrabber);
    QVERIFY(grabber->usesSharedMemory());  // Xvfb offers MIT-SHM to local clients
    // This grab goes through shared memory, since usesSharedMemory was just verified.
    const QImage red = grabber->grab(area);
    QCOMPARE(red.size(), area.size());
    QCOMPARE(QColor(red.pixel(10, 10)), QColor(qRgb(200, 30, 30)));

    window.paint(patternAt);
    std::vector<QImage> later;
    for (int i = 0; i < 6; ++i)  // more grabs than segments are kept
        later.push_back(grabber->grab(area));
    // The red image still shows red after six later grabs. Its memory was not reused while it was
    // held.
    QCOMPARE(QColor(red.pixel(10, 10)), QColor(qRgb(200, 30, 30)));
    QVERIFY(!later.back().isNull());

    // Turning shared memory off yields a reference grab made through the connection. Turning it
    // back on gives the shared-memory grab to compare with it.
    grabber->setSharedMemoryEnabled(false);
    QVERIFY(!grabber->usesSharedMemory());
    const QImage plain = grabber->grab(area);
    grabber->setSharedMemoryEnabled(true);
    const QImage shared = grabber->grab(area);
    // The grabber is destroyed before any comparison, so every held image must outlive it.
    grabber.reset();
    QCOMPARE(shared, plain);
    for (const QImage &image : later)
        QCOMPARE(image, plain);
    QCOMPARE(QColor(plain.pixel(5, 5)), QColor(patternAt(5, 5)));
}

void TestWindowsCaptureSource::rectangleOffScreenIsClipped_data()
{
    QTest::addColumn<QString>("corner");  // where the painted window sits
    QTest::addColumn<QPoint>("offset");   // rectangle position relative to that corner
    QTest::newRow("past bottom right") << "bottomRight" << QPoint(-20, -12);
    QTest::newRow("before top left") << "topLeft" << QPoint(-16, -8);
    QTest::newRow("wholly off") << "bottomRight" << QPoint(500, 500);
}

void TestWindowsCaptureSource::rectangleOffScreenIsClipped()
{
    QFETCH(QString, corner);
    QFETCH(QPoint, offset);
    X11ScreenGrabber grabber;
    QVERIFY(grabber.isConnected());
    const QRect screen(QPoint(0, 0), grabber.screenSize());
    const QSize windowSize(64, 48);
    // The window sits either at the screen origin or flush against the bottom-right corner.
    const QPoint windowPos = corner == "topLeft"
        ? QPoint(0, 0)
        : QPoint(screen.width() - windowSize.width(), screen.height() - windowSize.height());
    const QRgb colour = qRgb(0x33, 0x66, 0xCC);
    PatternWindow window(m_connection, QRect(windowPos, windowSize));
    window.fill(colour);

    // bottomRight() + (1, 1) is the first point past the screen. With a 1024x768 screen and offset
    // (-20, -12), the rect starts at (1004, 756), so 20 columns by 12 rows land on screen, all
    // inside the window. "wholly off" leaves nothing on screen.
    const QPoint rectPos = corner == "topLeft" ? offset : screen.bottomRight() + QPoint(1, 1) + offset;
    const QRect rect(rectPos, QSize(64, 32));
    const QImage image = grabber.grab(rect);
    // The image keeps the requested size even when most or all of the rect is off screen.
    QCOMPARE(image.size(), rect.size());
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            const QPoint onScreen = rect.topLeft() + QPoint(x, y);
            const QRgb expected = screen.contains(onScreen) ? colour : qRgb(0, 0, 0);
            // Only pixels inside the window (the fill colour) or off screen (black) are checked.
            // Other on-screen pixels show whatever else is there.
            if (QRect(windowPos, windowSize).contains(onScreen) || !screen.contains(onScreen))
                QCOMPARE(QColor(image.pixel(x, y)), QColor(expected));
        }
    }
}

void TestWindowsCaptureSource::cursorDrawnAtPointerPosition()
{
    const QRect windowArea(200, 200, 400, 300);
    PatternWindow window(m_connection, windowArea);
    window.fill(qRgb(0, 200, 0));
    // Pointer (500, 400) lies at (400, 300) within this rect, the offset used further down.
    const QRect rect(100, 100, 640, 480);
    X11ScreenGrabber grabber;  // grabs never include the cursor
    X11CursorImage cursor(grabber.connection());

    // Two positions show that the drawn picture follows the pointer.
    for (const QPoint &pointer : {QPoint(500, 400), QPoint(520, 430)}) {
        warpPointer(m_connection, pointer.x(), pointer.y());
        QVERIFY(cursor.fetch());
        QCOMPARE(cursor.position(), pointer);
        const QRect picture = opaqueBox(cursor.toImage());
        QVERIFY(!picture.isEmpty());

        // grabber leaves the cursor out, so the only difference between plain and withCursor is
        // the drawn cursor.
        const QImage plain = grabber.grab(rect);
        QImage withCursor = plain.copy();
        VyxWindowsCaptureSource::drawCursor(withCursor, rect, grabber.screenSize(), cursor);
        // The picture's hot spot lands on the pointer, so a click shows where it was made.
        QCOMPARE(differingBox(plain, withCursor),
                 picture.translated(pointer - cursor.hotSpot() - rect.topLeft()));
    }

    // The same through the running source.
    warpPointer(m_connection, 500, 400);
    VyxWindowsCaptureSource source;
    source.setCaptureRect(0, rect.x(), rect.y(), rect.width(), rect.height());
    source.setCaptureInterval(kTestIntervalMs);
    source.startThread();
    // Taken while the source runs, so the difference between this grab and the source's image is
    // the cursor the source draws.
    const QImage plain = grabber.grab(rect);
    const QImage image = waitForImage(source, [&](const QImage &i) { return i.size() == plain.size(); });
    source.stop();
    source.wait();
    // Fetched again so the picture and hot spot compared are the ones current at the pointer's
    // position.
    QVERIFY(cursor.fetch());
    QCOMPARE(differingBox(plain, image),
             opaqueBox(cursor.toImage()).translated(QPoint(400, 300) - cursor.hotSpot()));
    // Returns the pointer to the corner so later tests see no cursor over their windows.
    warpPointer(m_connection, 1, 1);
}

void TestWindowsCaptureSource::cursorOffScreenNotDrawn()
{
    // A cursor outside (0, 0, screen size) — as on a second screen left of the
    // primary one — is not drawn.
    X11ScreenGrabber grabber;
    X11CursorImage cursor(grabber.connection());
    warpPointer(m_connection, 300, 300);
    QImage image(64, 64, QImage::Format_RGB32);
    image.fill(Qt::green);
    const QImage before = image.copy();
    // With a claimed screen of 200x200, the pointer at (300, 300) lies outside it, so drawCursor
    // leaves the image untouched.
    VyxWindowsCaptureSource::drawCursor(image, QRect(280, 280, 64, 64), QSize(200, 200), cursor);
    QCOMPARE(image, before);
    // With the real screen size, the same pointer counts as on screen and lies inside the 64x64
    // rect, so pixels change.
    VyxWindowsCaptureSource::drawCursor(image, QRect(280, 280, 64, 64), grabber.screenSize(), cursor);
    QVERIFY(image != before);
    warpPointer(m_connection, 1, 1);
}

void TestWindowsCaptureSource::stopCaptureEndsLoopAndDeletesLater()
{
    // QPointer becomes null once the object is deleted, which is how deletion is detected below.
    QPointer<VyxWindowsCaptureSource> source = new VyxWindowsCaptureSource;
    source->setCaptureInterval(200);
    source->startThread();
    QTRY_VERIFY_WITH_TIMEOUT(!source->latestImage().isNull(), kSettleTimeoutMs);
    // stopCapture is reached through the VyxSourceAbstract interface.
    VyxSourceAbstract *asSource = source.data();
    asSource->stopCapture();
    // When stopCapture returns, the thread has finished but the object still exists. Deletion
    // waits for posted DeferredDelete events.
    QVERIFY(!source.isNull());
    QVERIFY(source->isFinished());
    // Delivers pending deferred deletes. Only after this is the source gone.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(source.isNull());
}

// Runs with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestWindowsCaptureSource)
#include "tst_WindowsCaptureSource.moc"
