#include "WidgetTestSupport.h"

#include "DesktopGrabber.h"
#include "VyxWindowsCaptureSource.h"

#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

// The screen-area frame on the private X server: it follows moves and resizes, the
// source grabs exactly what lies under its transparent middle, clicks there reach the
// window beneath, and it closes itself when its source goes away.
class tst_DesktopGrabber : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void startShowsStopAndCaptures();
    void frameFollowsMovesAndResizes();
    void grabSeesWhatLiesBeneath();
    void stripShowsItsButtonsWholeAndTheWindowIsNamed();
    void clicksPassThroughTheCaptureArea();
    void deletedSourceClosesTheFrame();
    void exitClosesTheFrame();

private:
    DesktopGrabber *showFrame(const QRect &geometry);

    QPointer<DesktopGrabber> m_frame;
    QPointer<VyxWindowsCaptureSource> m_source;
};

namespace {

const int kCaptureIntervalMs = 40;

// A frameless window painted with a pattern whose every pixel can be predicted from
// its desktop position: red and green carry x and y, blue a checkerboard.
class PatternWindow : public QWidget
{
public:
    PatternWindow()
    {
        setWindowFlags(Qt::FramelessWindowHint);
    }
    static QColor colourAt(int x, int y)
    {
        return QColor(x % 200, y % 200, ((x / 16 + y / 16) % 2) * 255);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QImage image(size(), QImage::Format_RGB32);
        const QPoint origin = mapToGlobal(QPoint(0, 0));
        for (int y = 0; y < height(); ++y)
            for (int x = 0; x < width(); ++x)
                image.setPixelColor(x, y, colourAt(origin.x() + x, origin.y() + y));
        QPainter(this).drawImage(0, 0, image);
    }
};

bool isFrameRed(const QColor &colour)
{
    return colour.red() > 200 && colour.green() < 60 && colour.blue() < 60;
}

void dragWindow(QWidget *window, const QPoint &fromGlobal, const QPoint &toGlobal)
{
    WidgetTestSupport::press(window, fromGlobal);
    WidgetTestSupport::dragTo(window, (fromGlobal + toGlobal) / 2);
    WidgetTestSupport::dragTo(window, toGlobal);
    WidgetTestSupport::release(window, toGlobal);
}

} // namespace

void tst_DesktopGrabber::initTestCase()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        QSKIP("needs an X server (run inside scripts/headless-session.sh)");
}

void tst_DesktopGrabber::init()
{
    QCursor::setPos(0, 0);   // the grab draws the cursor; keep it out of the frame
    m_source = new VyxWindowsCaptureSource;
    m_source->setCaptureInterval(kCaptureIntervalMs);
}

void tst_DesktopGrabber::cleanup()
{
    delete m_frame;
    if (m_source)
        m_source->stopCapture();
    QTest::qWait(20);
}

DesktopGrabber *tst_DesktopGrabber::showFrame(const QRect &geometry)
{
    m_frame = new DesktopGrabber;
    m_frame->setSource(m_source);
    m_frame->setGeometry(geometry);
    m_frame->show();
    if (!QTest::qWaitForWindowExposed(m_frame))
        return nullptr;
    QTest::qWait(100);
    return m_frame;
}

void tst_DesktopGrabber::startShowsStopAndCaptures()
{
    QVERIFY(showFrame(QRect(300, 200, 400, 300)));
    auto *start = m_frame->findChild<QPushButton *>("start");
    auto *stop = m_frame->findChild<QPushButton *>("stop");
    auto *exit = m_frame->findChild<QPushButton *>("exit");
    QCOMPARE(start->text(), QString::fromUtf8("\xE5\xBC\x80\xE5\xA7\x8B"));
    QCOMPARE(exit->text(), QString::fromUtf8("\xE9\x80\x80\xE5\x87\xBA"));
    QVERIFY(start->isVisible());
    QVERIFY(!stop->isVisible());
    QVERIFY(m_frame->windowFlags() & Qt::WindowStaysOnTopHint);

    QTest::mouseClick(start, Qt::LeftButton);

    QVERIFY(!start->isVisible());
    QVERIFY(stop->isVisible());
    QVERIFY(m_source->isRunning());
    QTRY_VERIFY(!m_source->latestImage().isNull());
}

// Before and after start, a move or resize of the frame hands the source the new
// area (its width cut to a multiple of 4 by the source).
void tst_DesktopGrabber::frameFollowsMovesAndResizes()
{
    QVERIFY(showFrame(QRect(300, 200, 402, 300)));
    const auto expected = [this] {
        QRect area = m_frame->captureRect();
        area.setWidth(area.width() / 4 * 4);
        return area;
    };
    QTRY_COMPARE(m_source->captureRect(), expected());
    QCOMPARE(m_frame->captureRect().size(), QSize(402 - 8, 300 - 25 - 4));

    const QPoint grip = m_frame->mapToGlobal(QPoint(150, 12));   // on the title strip
    dragWindow(m_frame, grip, grip + QPoint(120, 70));
    QTRY_COMPARE(m_frame->captureRect().topLeft(), QPoint(300 + 4 + 120, 200 + 25 + 70));
    QTRY_COMPARE(m_source->captureRect(), expected());

    QTest::mouseClick(m_frame->findChild<QPushButton *>("start"), Qt::LeftButton);
    const QPoint corner = m_frame->mapToGlobal(QPoint(m_frame->width() - 2, m_frame->height() - 2));
    dragWindow(m_frame, corner, corner + QPoint(101, 60));
    QTRY_VERIFY(m_frame->width() >= 402 + 100 && m_frame->height() >= 300 + 59);
    QCOMPARE(m_frame->captureRect().size(), m_frame->size() - QSize(8, 29));
    QTRY_COMPARE(m_source->captureRect(), expected());
    QTRY_COMPARE(m_source->latestImage().size(), expected().size());
}

// The grabbed picture is the pattern under the middle, pixel for pixel: neither the
// red strip nor the red border shows, with no compositor running.
void tst_DesktopGrabber::grabSeesWhatLiesBeneath()
{
    PatternWindow pattern;
    pattern.setGeometry(100, 100, 900, 700);
    pattern.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pattern));
    QVERIFY(showFrame(QRect(250, 180, 500, 400)));
    QTest::mouseClick(m_frame->findChild<QPushButton *>("start"), Qt::LeftButton);

    const QRect area = m_source->captureRect();
    QImage grabbed;
    QTRY_VERIFY((grabbed = m_source->latestImage()).size() == area.size());
    QTest::qWait(200);
    grabbed = m_source->latestImage();

    int mismatches = 0;
    QString firstMismatch;
    for (int y = 0; y < grabbed.height(); y += 7) {
        for (int x = 0; x < grabbed.width(); x += 5) {
            const QColor got = grabbed.pixelColor(x, y);
            const QColor want = PatternWindow::colourAt(area.x() + x, area.y() + y);
            QVERIFY2(!isFrameRed(got), qPrintable(QString("frame red at %1,%2").arg(x).arg(y)));
            if (got.rgb() != want.rgb() && mismatches++ == 0)
                firstMismatch = QString("at %1,%2 got %3 want %4").arg(x).arg(y).arg(got.name(), want.name());
        }
    }
    QVERIFY2(mismatches == 0, qPrintable(firstMismatch));

    // For the eye: the frame on the desktop over the pattern.
    QGuiApplication::primaryScreen()->grabWindow(0).save("desktop_frame.png");
}

// The strip's buttons show whole (a CJK font can make them taller than the
// design's 25 px strip) and the window list names the window.
void tst_DesktopGrabber::stripShowsItsButtonsWholeAndTheWindowIsNamed()
{
    PatternWindow pattern;
    pattern.setGeometry(100, 100, 900, 700);
    pattern.show();
    QVERIFY(QTest::qWaitForWindowExposed(&pattern));
    QVERIFY(showFrame(QRect(250, 180, 500, 400)));
    QTest::qWait(200);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    QDir().mkpath("screenshots");
    screen.copy(QRect(200, 130, 600, 500)).save("screenshots/screen-area-frame.png");
    QCOMPARE(m_frame->windowTitle(), QStringLiteral("Screen area"));
    for (const char *name : {"start", "exit"}) {
        auto *button = m_frame->findChild<QPushButton *>(name);
        QWidget *strip = button->parentWidget();
        QVERIFY2(strip->rect().contains(button->geometry()), name);
        QVERIFY2(button->height() >= button->sizeHint().height(), name);
    }
    // That the screen shows the desktop through the middle (the bounding shape is
    // cut) is what grabSeesWhatLiesBeneath checks pixel by pixel; the shot above is
    // for the eye (other tests' windows may share this display).
}

// A real click (through the X server, not Qt's event queue) in the middle of the frame
// lands on the window beneath.
void tst_DesktopGrabber::clicksPassThroughTheCaptureArea()
{
    const QString xdotool = TestEnvironment::findTool("xdotool");
    if (xdotool.isEmpty())
        QSKIP("xdotool is not installed");
    QPushButton beneath(QStringLiteral("beneath"));
    beneath.setWindowFlags(Qt::FramelessWindowHint);
    beneath.setGeometry(200, 150, 600, 450);
    beneath.show();
    QVERIFY(QTest::qWaitForWindowExposed(&beneath));
    QVERIFY(showFrame(QRect(250, 180, 500, 400)));
    int clicks = 0;
    connect(&beneath, &QPushButton::clicked, [&clicks] { ++clicks; });

    const QPoint middle = m_frame->captureRect().center();
    const auto result = TestEnvironment::run(
        xdotool, {"mousemove", QString::number(middle.x()), QString::number(middle.y()), "click", "1"});
    QCOMPARE(result.exitCode, 0);
    QTRY_COMPARE(clicks, 1);
    QVERIFY(m_frame);
}

// The source deleted elsewhere (its editor stopped it) closes the frame; until the
// frame is gone, its buttons do nothing.
void tst_DesktopGrabber::deletedSourceClosesTheFrame()
{
    QVERIFY(showFrame(QRect(300, 200, 400, 300)));
    QTest::mouseClick(m_frame->findChild<QPushButton *>("start"), Qt::LeftButton);
    QVERIFY(m_source->isRunning());

    m_source->stop();
    m_source->wait();
    delete m_source.data();
    m_frame->on_stop_clicked();
    m_frame->on_start_clicked();
    QVERIFY(m_frame->source() == nullptr);

    QTRY_VERIFY(m_frame.isNull());
}

void tst_DesktopGrabber::exitClosesTheFrame()
{
    QVERIFY(showFrame(QRect(300, 200, 400, 300)));
    QTest::mouseClick(m_frame->findChild<QPushButton *>("exit"), Qt::LeftButton);
    QTRY_VERIFY(m_frame.isNull());
    QVERIFY(m_source);   // without a layout editor nobody removes the source
    QVERIFY(!m_source->isRunning());
}

QTEST_MAIN(tst_DesktopGrabber)
#include "tst_DesktopGrabber.moc"
