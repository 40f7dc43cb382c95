// The main window as a user sees it on the X display (offscreen when there is
// none): delivered theme and stylesheets, a picture and a Chinese text source in
// the shown scene, live thumbnails. Saves mainwindow.png (the window) and
// desktop.png (the whole screen, with the tray) next to the test for a look, and
// checks what would look broken. With a tray host (trayer) on the display it also
// hides the window to the tray and brings it back with a real click on the icon.

#include "AppTestSources.h"
#include "WindowTestSupport.h"
#include "WidgetTestSupport.h"

#include "AppStyleSheet.h"
#include "TitleWidget.h"
#include "VyxImageProcess.h"
#include "VyxMainWindow.h"
#include "VyxPictureSource.h"
#include "VyxPixmapItem.h"
#include "VyxSceneThumbNail.h"
#include "VyxSceneWidget.h"
#include "VyxTextSource.h"

#include <QFontDatabase>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

#include <memory>

bool SolidSource::deletedWhileListed = false;

namespace {

const QSize kOutput(320, 240);
const QColor kBand(6, 140, 200);
const QColor kSceneColors[] = {QColor(230, 120, 30), QColor(40, 170, 90), QColor(150, 60, 190)};
const int kWaitMs = 5000;
// "Welcome to the live lecture"
const QString kChineseText = QString::fromUtf8("\xe6\xac\xa2\xe8\xbf\x8e\xe6\x94\xb6\xe7\x9c\x8b");

QString savePath(const char *name)
{
    return MProgramDir::path() + "/" + name;
}

// Shots that show a mended fault go to screenshots/ next to the test.
QString screenshotPath(const char *name)
{
    QDir().mkpath(MProgramDir::path() + "/screenshots");
    return MProgramDir::path() + "/screenshots/" + name;
}

bool containsRect(const QWidget *window, const QWidget *child)
{
    return window->rect().contains(QRect(child->mapTo(window, QPoint(0, 0)), child->size()));
}

int pixelsWhere(const QImage &image, const QRect &area, const std::function<bool(const QColor &)> &test)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += test(image.pixelColor(x, y));
    return count;
}

// A picture with something to recognise: a gradient sky, a sun and a hill.
QString writeScenePicture()
{
    QImage picture(640, 480, QImage::Format_RGB888);
    QPainter painter(&picture);
    QLinearGradient sky(0, 0, 0, 480);
    sky.setColorAt(0, QColor(90, 160, 230));
    sky.setColorAt(1, QColor(220, 240, 255));
    painter.fillRect(picture.rect(), sky);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 200, 40));
    painter.drawEllipse(QPointF(500, 110), 60, 60);
    painter.setBrush(QColor(60, 140, 70));
    painter.drawEllipse(QRectF(-100, 300, 840, 400));
    painter.end();
    const QString path = MProgramDir::path() + "/scene-picture.png";
    return picture.save(path) ? path : QString();
}

}  // namespace

class TestMainWindowScreenshots : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void windowLooksRight();
    void minimiseHidesToTrayAndIconBringsItBack();
    void menuOpensJustUnderTheBand();
    void aboutShowsEveryLine();
    void windowManagerCloseQuits();

private:
    bool onX11() const { return QGuiApplication::platformName() == "xcb"; }
    QProcess trayHost;
};

void TestMainWindowScreenshots::initTestCase()
{
    WidgetTestSupport::resetSettings();
    MOption::instance()->setOption(kOutput, "res", "encoder");
    MOption::instance()->setOption(10, "fps", "encoder");
    QVERIFY(TestEnvironment::copyDelivered("theme"));
    QVERIFY(TestEnvironment::copyDelivered("stylesheet"));
    rebuildStyleSheet();

    const QString trayer = TestEnvironment::findTool("trayer");
    if (onX11() && !trayer.isEmpty()) {
        trayHost.start(trayer, {"--edge", "top", "--align", "right", "--widthtype", "request", "--height", "32",
                                "--SetDockType", "true", "--transparent", "false", "--tint", "0x303030"});
        QVERIFY(trayHost.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QSystemTrayIcon::isSystemTrayAvailable(), kWaitMs);
    }
}

void TestMainWindowScreenshots::cleanupTestCase()
{
    if (trayHost.state() != QProcess::NotRunning) {
        trayHost.terminate();
        if (!trayHost.waitForFinished(3000))
            trayHost.kill();
        trayHost.waitForFinished(3000);
    }
    qApp->setStyleSheet(QString());
}

void TestMainWindowScreenshots::windowLooksRight()
{
    QVERIFY2(!QFontDatabase().families(QFontDatabase::SimplifiedChinese).isEmpty(), "no CJK font installed");
    const QString picturePath = writeScenePicture();
    QVERIFY(!picturePath.isEmpty());

    VyxMainWindow window;
    VyxSceneWidget *page = window.scenePage();
    // Sources are added to a shown window, as a user adds them: the editor maps
    // with the size it has on the screen.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *picture = new VyxPictureSource(picturePath);
    auto *text = new VyxTextSource;
    text->setText(kChineseText);
    page->currentImageProcess()->addSource(picture, 0, 0, 640, 480);
    page->currentImageProcess()->addSource(text, 20, 20, 200, 60);
    std::vector<SolidSource *> others;  // each deletes itself later once removed
    for (int scene = 1; scene < VyxSceneWidget::kSceneCount; ++scene) {
        QTest::mouseClick(page->thumbnails()->item(scene), Qt::LeftButton);
        others.push_back(new SolidSource(QSize(32, 24), kSceneColors[scene - 1]));
        page->currentImageProcess()->addSource(others.back(), 0, 0, 640, 480);
    }
    QTest::mouseClick(page->thumbnails()->item(0), Qt::LeftButton);
    QVERIFY(QMetaObject::invokeMethod(&window, "onStatus", Q_ARG(int, 12000), Q_ARG(int, 100000), Q_ARG(int, 10),
                                      Q_ARG(qlonglong, 3LL << 20)));

    // Thumbnails live: each shows its scene's colour, none the placeholder.
    VyxSceneThumbNail *column = page->thumbnails();
    for (int scene = 1; scene < VyxSceneWidget::kSceneCount; ++scene) {
        VyxPixmapItem *item = column->item(scene);
        QTRY_COMPARE_WITH_TIMEOUT(item->grab().toImage().pixelColor(item->width() / 2, item->height() / 2),
                                  kSceneColors[scene - 1], kWaitMs);
    }
    // The shown scene's thumbnail holds the whole picture: its sun is in it.
    auto sunPixels = [column]() {
        const QImage thumb = column->item(0)->grab().toImage();
        return pixelsWhere(thumb, thumb.rect(), [](const QColor &c) {
            return c.red() > 220 && c.green() > 170 && c.blue() < 90;
        });
    };
    QTRY_VERIFY_WITH_TIMEOUT(sunPixels() > 40, kWaitMs);
    QTest::qWait(300);

    const QImage shot = window.grab().toImage();
    QVERIFY(shot.save(savePath("mainwindow.png")));
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen->grabWindow(0).save(savePath("desktop.png")));

    // The band behind the title bar, and a readable white title on it.
    auto *title = window.findChild<TitleWidget *>("titleWidget");
    QCOMPARE(shot.pixelColor(window.width() / 2, 4), kBand);
    QLabel *titleLabel = title->findChild<QLabel *>("TitleLabel");
    QVERIFY(titleLabel != nullptr && containsRect(&window, titleLabel));
    QVERIFY(titleLabel->fontMetrics().horizontalAdvance(titleLabel->text()) <= titleLabel->width());
    const QRect titleArea(titleLabel->mapTo(&window, QPoint(0, 0)), titleLabel->size());
    QVERIFY2(pixelsWhere(shot, titleArea, [](const QColor &c) { return c.lightness() > 240; }) > 40,
             "the title is not drawn in white on the band");

    // Nothing clipped: every visible control lies inside the window.
    for (QWidget *child : window.findChildren<QWidget *>()) {
        if (child->isVisible() && (qobject_cast<QToolButton *>(child) || qobject_cast<QLabel *>(child)))
            QVERIFY2(containsRect(&window, child), qPrintable(child->objectName()));
    }
    for (QLabel *label : {window.findChild<QLabel *>("versionLabel"), window.findChild<QLabel *>("statusLabel")}) {
        QVERIFY(label->isVisible());
        QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <= label->width(), qPrintable(label->text()));
    }

    // The preview shows the picture (sky at the top, hill at the bottom) and the
    // Chinese text's blue strokes.
    VyxImageProcess *editor = page->currentImageProcess();
    const QRect editorArea(editor->mapTo(&window, QPoint(0, 0)), editor->size());
    const QColor top = shot.pixelColor(editorArea.center().x(), editorArea.top() + editorArea.height() / 4);
    const QColor bottom = shot.pixelColor(editorArea.center().x(), editorArea.bottom() - 5);
    QVERIFY2(top.blue() > top.green() && top.blue() > top.red(), "no sky in the preview");
    QVERIFY2(bottom.green() > bottom.red() && bottom.green() > bottom.blue(), "no hill in the preview");
    const QImage textPicture = text->latestImage();
    QVERIFY(pixelsWhere(textPicture, textPicture.rect(), [](const QColor &c) { return c.alpha() > 128; }) > 60);

    page->currentImageProcess()->removeSource(text);
    page->currentImageProcess()->removeSource(picture);
    for (int scene = 1; scene < VyxSceneWidget::kSceneCount; ++scene) {
        QTest::mouseClick(page->thumbnails()->item(scene), Qt::LeftButton);
        page->currentImageProcess()->removeSource(others[size_t(scene - 1)]);
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestMainWindowScreenshots::minimiseHidesToTrayAndIconBringsItBack()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        QSKIP("no tray host on this display");
    const QString xdotool = TestEnvironment::findTool("xdotool");
    if (xdotool.isEmpty())
        QSKIP("xdotool is not installed");
    MOption::instance()->setOption(2, "MINTOTRAY", "Main");
    VyxMainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY_WITH_TIMEOUT(window.trayIcon()->geometry().isValid(), kWaitMs);

    auto *minimise = qobject_cast<QAbstractButton *>(
        window.findChild<TitleWidget *>("titleWidget")->button(TitleMinButton));
    QTest::mouseClick(minimise, Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(!window.isVisible(), kWaitMs);
    QVERIFY(window.trayIcon()->isVisible());
    QVERIFY(QGuiApplication::primaryScreen()->grabWindow(0).save(savePath("desktop-in-tray.png")));

    // A real click on the icon in the tray host.
    const QPoint icon = window.trayIcon()->geometry().center();
    const auto click = TestEnvironment::run(xdotool, {"mousemove", QString::number(icon.x()), QString::number(icon.y()),
                                                      "click", "1"}, 10000);
    QCOMPARE(click.exitCode, 0);
    QTRY_VERIFY_WITH_TIMEOUT(window.isVisible(), kWaitMs);
    QVERIFY(!window.isMinimized());
    MOption::instance()->setOption(0, "MINTOTRAY", "Main");
}

// The title-bar menu opens just under the blue band, over neither the scene's
// first thumbnail nor the preview's top.
void TestMainWindowScreenshots::menuOpensJustUnderTheBand()
{
    VyxMainWindow window;
    window.move(60, 40);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *title = window.findChild<TitleWidget *>("titleWidget");
    auto *menuButton = qobject_cast<QAbstractButton *>(title->button(TitleMenuButton));
    QRect menuAt;
    WindowTestSupport::answerNextModal([&menuAt](QWidget *menu) {
        QTest::qWait(200);  // drawn on the display
        menuAt = menu->geometry();
        QGuiApplication::primaryScreen()->grabWindow(0).save(screenshotPath("menu-open.png"));
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mouseClick(menuButton, Qt::LeftButton);
    QVERIFY(menuAt.isValid());
    const int kBandHeight = 40;  // the blue band painted behind the title bar
    const int bandBottom = window.mapToGlobal(QPoint(0, kBandHeight)).y();
    QVERIFY2(menuAt.top() <= bandBottom && menuAt.top() >= menuButton->mapToGlobal(QPoint(0, 0)).y(),
             qPrintable(QString("menu top %1, band bottom %2").arg(menuAt.top()).arg(bandBottom)));
    const QWidget *firstThumbnail = window.scenePage()->thumbnails()->item(0);
    QVERIFY(menuAt.top() < firstThumbnail->mapToGlobal(QPoint(0, 0)).y());
}

// The About box opened from the title-bar menu shows each of its lines whole,
// the support line at the bottom included.
void TestMainWindowScreenshots::aboutShowsEveryLine()
{
    VyxMainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *title = window.findChild<TitleWidget *>("titleWidget");
    QStringList cut;
    bool shown = false;
    WindowTestSupport::answerNextModal([&](QWidget *menu) {
        QAction *about = nullptr;
        for (QAction *action : menu->actions())
            if (action->text() == "&About")
                about = action;
        if (about == nullptr) {
            QTest::keyClick(menu, Qt::Key_Escape);
            return;
        }
        WindowTestSupport::answerNextModal([&](QWidget *dialog) {
            shown = true;
            QTest::qWait(200);  // drawn on the display
            dialog->grab().save(screenshotPath("about.png"));
            for (QLabel *label : dialog->findChildren<QLabel *>()) {
                const QRect at(label->mapTo(dialog, QPoint(0, 0)), label->size());
                const QSize needed = label->minimumSizeHint();
                if (!dialog->rect().contains(at) || label->width() < needed.width()
                    || label->height() < needed.height())
                    cut << (label->text().isEmpty() ? label->objectName() : label->text());
            }
            QTest::mouseClick(dialog->findChild<QPushButton *>("pushButtonOk"), Qt::LeftButton);
        });
        auto *menuWidget = qobject_cast<QMenu *>(menu);
        QTest::mouseClick(menu, Qt::LeftButton, {}, menuWidget->actionGeometry(about).center());
    });
    QTest::mouseClick(qobject_cast<QAbstractButton *>(title->button(TitleMenuButton)), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(shown, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(QApplication::activeModalWidget() == nullptr, kWaitMs);
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
}

// Alt+F4 goes to the window manager, which asks the window to close (as its window
// list does): the program ends as with the title bar's close button, rather than
// running on with no window. Other tests' windows on the shared display may take
// the focus between activation and key, so the keys are sent again until it ends.
void TestMainWindowScreenshots::windowManagerCloseQuits()
{
    if (!onX11())
        QSKIP("needs the X display with its window manager");
    const QString xdotool = TestEnvironment::findTool("xdotool");
    if (xdotool.isEmpty())
        QSKIP("xdotool is not installed");
    VyxMainWindow window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    const QStringList closeKeys{"windowactivate", "--sync", QString::number(window.winId()), "key", "--clearmodifiers",
                                "alt+F4"};
    const int kResendMs = 1500;  // long enough for the window manager to act on one try
    QTimer resend;
    QObject::connect(&resend, &QTimer::timeout, [&]() { QProcess::startDetached(xdotool, closeKeys); });
    const bool quit = WindowTestSupport::quitsWithin([&]() {
        QProcess::startDetached(xdotool, closeKeys);
        resend.start(kResendMs);
    }, 10000);
    resend.stop();
    QVERIFY2(quit, "the window manager's close left the program running");
}

int main(int argc, char **argv)
{
    // The real display when the test session has one: that is what users see.
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestMainWindowScreenshots test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_MainWindowScreenshots.moc"
