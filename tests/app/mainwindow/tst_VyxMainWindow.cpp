// The main window as a user meets it: its fixed size per output resolution, the
// title-bar buttons (minimise with the tray rule, menu, close), the status line,
// the tab bar, error reports and the add-source actions that need no device.

#include "AppTestSources.h"
#include "WindowTestSupport.h"
#include "WidgetTestSupport.h"

#include "DesktopGrabber.h"
#include "FileChooser.h"
#include "KytMessageBox.h"
#include "MediaFixtures.h"
#include "MTabBar.h"
#include "MSkinChangerWidget.h"
#include "MTabBarPushButton.h"
#include "PlainHttpServer.h"
#include "MToolButton.h"
#include "TitleWidget.h"
#include "VyxImageProcess.h"
#include "VyxMainWindow.h"
#include "VyxMainWindowHolder.h"
#include "VyxPixmapItem.h"
#include "VyxSceneThumbNail.h"
#include "VyxSceneWidget.h"
#include "VideoCaptureDevices.h"
#include "WebApiSettings.h"

#include <QBuffer>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QLabel>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QTranslator>

#include <memory>

// Defines SolidSource's static flag for this test binary; a non-inline static data member needs
// exactly one out-of-class definition per program.
bool SolidSource::deletedWhileListed = false;

using namespace WindowTestSupport;

namespace {

// 320x240 is one of the 4:3 rows in fixedSizePerResolution, so the window each test gets from init
// is fixed at 833x635.
const QSize kOutput(320, 240);
// Upper bound for a modal to appear and be answered, for quitsWithin to see the loop end, and for
// an error report to arrive.
const int kModalTimeoutMs = 10000;
// Four composition threads per window: keep them slow in tests.
const int kTestFps = 5;

// Every test starts from reset settings, so values written by an earlier test do not leak into the
// next window.
void writeSettings(const QVariant &resolution, const QVariant &minToTray = QVariant())
{
    WidgetTestSupport::resetSettings();
    // The resolution is stored as-is; fixedSizePerResolution passes an empty QVariant for its "no
    // setting" row.
    MOption::instance()->setOption(resolution, "res", "encoder");
    MOption::instance()->setOption(kTestFps, "fps", "encoder");
    // Leaving minToTray invalid writes nothing, which is how the "setting absent" row keeps
    // MINTOTRAY unset after the reset above.
    if (minToTray.isValid())
        MOption::instance()->setOption(minToTray, "MINTOTRAY", "Main");
}

QAbstractButton *titleButton(VyxMainWindow *window, int flag)
{
    // Looks up the title bar by its object name and asks it for the button with the given
    // Title*Button flag; the cast gives null if that widget is not a QAbstractButton.
    return qobject_cast<QAbstractButton *>(window->findChild<TitleWidget *>("titleWidget")->button(flag));
}

// The dialog's centre lies on the main window's centre (to the pixel a halving loses).
bool centredOver(const QWidget *dialog, const QWidget *window)
{
    // Frame geometries are compared, so the window manager's decorations count on both sides.
    const QPoint offset = dialog->frameGeometry().center() - window->frameGeometry().center();
    // QRect::center() halves with integer division, so a dialog and a window whose widths differ
    // in parity can be truly centred yet one pixel apart; one pixel of slack on each axis absorbs
    // that.
    return qAbs(offset.x()) <= 1 && qAbs(offset.y()) <= 1;
}

// Notes the text of the next message box and closes it with OK.
void okNextMessageBox(QString *text)
{
    // The handler is registered before the action that opens the box, because the box runs modally
    // and the caller would otherwise block inside that action.
    answerNextModal([text](QWidget *modal) {
        auto *box = qobject_cast<KytMessageBox *>(modal);
        // Any other kind of modal is left open and the text stays as it was, so the caller's
        // comparison shows the mismatch.
        if (box == nullptr)
            return;
        *text = box->messageBox()->text();
        // Clicking OK ends the box's modal loop so the action that opened it can return.
        box->messageBox()->button(QMessageBox::Ok)->click();
    });
}

int listedSourceCount()
{
    // The thread belongs to whichever scene is currently shown, so the count follows the thumbnail
    // last clicked.
    VyxImageProcessThread *thread = sceneWidget()->currentProcessThread();
    // -1 tells "no composition thread" apart from a scene that simply has no sources.
    return thread != nullptr ? thread->sourceItems().size() : -1;
}

}  // namespace

// Every slot gets a fresh window from init and loses it in cleanup, so the tests do not depend on
// each other's order.
class TestVyxMainWindow : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void fixedSizePerResolution_data();
    void fixedSizePerResolution();
    void formShowsWhatTheUserExpects();
    void minimiseFollowsTheTrayRule_data();
    void minimiseFollowsTheTrayRule();
    void closeButtonQuitsAndDestructionStops();
    void closingAMessageBoxDoesNotQuit();
    void menuOffersSettingsAboutQuit();
    void menuOpensSettingsAndAbout_data();
    void menuOpensSettingsAndAbout();
    void menuOpensJustUnderTheTitleBand();
    void skinButtonKeepsOneChanger();
    void statusLineShowsVersionAndRates_data();
    void statusLineShowsVersionAndRates();
    void tabBarSwitchesPages();
    void errorReportShowsBoxThenStops();
    void addPictureGoesToTheShownScene();
    void cancelledPictureAddsNothing();
    void addTextSourceGoesToTheShownScene();
    void networkAddressGoesToTheShownScene();
    void sourceWithoutPictureIsReported_data();
    void sourceWithoutPictureIsReported();
    void unreadablePictureIsRefusedAtOnce_data();
    void unreadablePictureIsRefusedAtOnce();
    void noCameraSaysSoAndAddsNothing();
    void cameraDialogListsTheCaptureDevices();
    void screenAreaMinimisesUntilItsFrameCloses();
    void startRefusedByRoomChooserChangesNothing();
    void trayClickTogglesTheWindow();
    void chineseCataloguesTranslateTheWindow_data();
    void chineseCataloguesTranslateTheWindow();

private:
    // Held by unique_ptr so a test can destroy the window at a chosen point and check what stops
    // with it, or rebuild it after changing settings.
    std::unique_ptr<VyxMainWindow> window;
};

void TestVyxMainWindow::init()
{
    // Settings are written before the window is built because its size and its encoder setup are
    // read at construction.
    writeSettings(kOutput);
    window = std::make_unique<VyxMainWindow>();
}

void TestVyxMainWindow::cleanup()
{
    // Destroying the window first stops its composition threads before deferred deletes are
    // flushed.
    window.reset();
    // Flushes objects queued with deleteLater, such as sources removed from a scene, so they are
    // gone before the next test builds its window.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestVyxMainWindow::fixedSizePerResolution_data()
{
    QTest::addColumn<QSize>("resolution");
    QTest::addColumn<QSize>("windowSize");
    QTest::addColumn<bool>("fixed");
    // 16:9 outputs share one window size; e.g. 1920x1080 and 640x360 both give 1073x642.
    for (const QSize &wide : {QSize(640, 360), QSize(1280, 720), QSize(1600, 900), QSize(1920, 1080)})
        QTest::addRow("%dx%d", wide.width(), wide.height()) << wide << QSize(1073, 642) << true;
    // 16:10 keeps the 642 height but narrows the window to 987.
    QTest::newRow("1440x900") << QSize(1440, 900) << QSize(987, 642) << true;
    // 4:3 outputs give 833x635.
    for (const QSize &four : {QSize(320, 240), QSize(480, 360), QSize(640, 480), QSize(800, 600), QSize(1024, 768)})
        QTest::addRow("%dx%d", four.width(), four.height()) << four << QSize(833, 635) << true;
    // A resolution not in the offered list falls back to 800x600 and the size is not fixed.
    QTest::newRow("1366x768 is not offered") << QSize(1366, 768) << QSize(800, 600) << false;
    QTest::newRow("no setting") << QSize() << QSize(800, 600) << false;
}

void TestVyxMainWindow::fixedSizePerResolution()
{
    QFETCH(QSize, resolution);
    QFETCH(QSize, windowSize);
    QFETCH(bool, fixed);
    // The window built by init used 320x240, so it is dropped and rebuilt with this row's setting.
    window.reset();
    writeSettings(resolution.isValid() ? QVariant(resolution) : QVariant());
    window = std::make_unique<VyxMainWindow>();
    QCOMPARE(window->size(), windowSize);
    // A fixed size shows up as equal minimum and maximum sizes; for the fallback rows they differ.
    QCOMPARE(window->minimumSize() == window->maximumSize(), fixed);
}

void TestVyxMainWindow::formShowsWhatTheUserExpects()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QCOMPARE(window->objectName(), QString("VyxMainWindow"));
    // The window registers itself where workers look for the main window, which is what
    // closeButtonQuitsAndDestructionStops later checks is cleared.
    QCOMPARE(mainWindowObject(), static_cast<QObject *>(window.get()));
    QVERIFY(window->windowTitle().startsWith("Tamsel"));
    auto *title = window->findChild<TitleWidget *>("titleWidget");
    QCOMPARE(title->title(), window->windowTitle());
    QVERIFY(title->button(TitleSkinButton)->isVisible());
    QVERIFY(title->button(TitleMenuButton)->isVisible());
    QVERIFY(title->button(TitleMinButton)->isVisible());
    QVERIFY(title->button(TitleCloseButton)->isVisible());
    // The maximise button may not be created at all, so absence counts as well as hiding.
    QVERIFY(title->button(TitleMaxButton) == nullptr || !title->button(TitleMaxButton)->isVisible());

    // One row per toolbar button: its object name, tooltip, and expected visibility and enabled
    // state on a fresh window.
    struct Expected
    {
        const char *name;
        const char *toolTip;
        bool visible;
        bool enabled;
    };
    // The text source button exists but is hidden, and stop stays disabled until a broadcast
    // starts.
    const Expected buttons[] = {
        {"addPicBtn", "add a picture source", true, true},
        {"addCameraBtn", "add a camera source", true, true},
        {"addWindowGrabBtn", "add a desktop grab source", true, true},
        {"addFileSourceBtn", "add a file source", true, true},
        {"add_media", "add media url", true, true},
        {"addTextBtn", "add text source", false, true},
        {"startBtn", "begin rtmp streaming", true, true},
        {"stopBtn", "stop rtmp streaming", true, false},
    };
    for (const Expected &expected : buttons) {
        auto *button = window->findChild<QToolButton *>(expected.name);
        QVERIFY2(button != nullptr, expected.name);
        QCOMPARE(button->toolTip(), QString(expected.toolTip));
        QCOMPARE(button->isVisible(), expected.visible);
        QCOMPARE(button->isEnabled(), expected.enabled);
        // Every button, hidden ones included, is laid out 48 px high.
        QCOMPARE(button->height(), 48);
        if (expected.visible) {
            QVERIFY2(!button->icon().isNull(), expected.name);  // its sprite was found
            const QRect inWindow(button->mapTo(window.get(), QPoint(0, 0)), button->size());
            QVERIFY2(window->rect().contains(inWindow), expected.name);
        }
    }
    // A "status" of 0 on the start button is the idle state that errorReportShowsBoxThenStops and
    // startRefusedByRoomChooserChangesNothing also expect.
    QCOMPARE(window->findChild<QToolButton *>("startBtn")->property("status").toInt(), 0);
    // The tab bar is built but not shown, so the user only ever sees the scene page.
    QVERIFY(!window->findChild<MTabBar *>("TabBar")->isVisible());
    QCOMPARE(window->findChild<QStackedWidget *>("stackedWidget")->currentWidget(),
             static_cast<QWidget *>(window->scenePage()));
    // The static accessor must name the same scene page the window exposes, since sources are
    // added through it.
    QCOMPARE(VyxSceneWidget::sceneWidget(), window->scenePage());
}

void TestVyxMainWindow::minimiseFollowsTheTrayRule_data()
{
    QTest::addColumn<QVariant>("minToTray");
    QTest::newRow("setting absent") << QVariant();
    // 0 means a plain minimise.
    QTest::newRow("minimise") << QVariant(0);
    // No tray host here: hiding would leave no way back, so it minimises.
    QTest::newRow("to tray without a tray") << QVariant(2);
}

void TestVyxMainWindow::minimiseFollowsTheTrayRule()
{
    QFETCH(QVariant, minToTray);
    // A precondition: with a tray host on the display, MINTOTRAY 2 would hide the window and the
    // row would measure something else.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    window.reset();
    writeSettings(kOutput, minToTray);
    window = std::make_unique<VyxMainWindow>();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(titleButton(window.get(), TitleMinButton), Qt::LeftButton);
    // Gives the window-state change a moment to be processed before it is checked.
    QTest::qWait(50);
    QVERIFY(window->isMinimized());
    // A minimised window still counts as visible in Qt; it was not hidden to a tray.
    QVERIFY(window->isVisible());
}

void TestVyxMainWindow::closeButtonQuitsAndDestructionStops()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // QPointer turns to null when the thread object is deleted, so its destruction with the window
    // can be observed.
    QPointer<VyxImageProcessThread> composition = window->scenePage()->currentProcessThread();
    // The composition thread runs from construction on, as soon as the window is shown.
    QVERIFY(composition->isRunning());
    QAbstractButton *close = titleButton(window.get(), TitleCloseButton);
    // quitsWithin must see the application's event loop end within the timeout after the close
    // click.
    QVERIFY(quitsWithin([close]() { QTest::mouseClick(close, Qt::LeftButton); }, kModalTimeoutMs));
    // Start-up destroys the window once the loop has ended: publishing and the
    // composition threads stop with it, and nothing is left to report errors to.
    window.reset();
    // The window's destruction deleted its composition thread.
    QVERIFY(composition.isNull());
    // Both global lookups are cleared, so a late error report from a worker finds no window to
    // reach.
    QVERIFY(mainWindowObject() == nullptr);
    QVERIFY(sceneWidget() == nullptr);
}

void TestVyxMainWindow::closingAMessageBoxDoesNotQuit()
{
    // Precondition: Qt's quit-on-last-window-closed behaviour is off; with it on, closing the only
    // visible window would end the program.
    QVERIFY(!QApplication::quitOnLastWindowClosed());
    // The window in the tray (hidden) and a message box as the only window: its
    // closing must not end the program.
    window->hide();
    // Escape closes the box as a user would dismiss it.
    answerNextModal([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
    const bool quit = quitsWithin(
        []() { KytMessageBox::information(nullptr, "info", "the stream is still live"); }, 1500);
    // After 1500 ms the loop is still running.
    QVERIFY(!quit);
}

void TestVyxMainWindow::menuOffersSettingsAboutQuit()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QStringList texts;
    answerNextModal([&texts](QWidget *menu) {
        // Records the menu's action texts in order before closing it.
        texts = actionTexts(menu);
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mouseClick(titleButton(window.get(), TitleMenuButton), Qt::LeftButton);
    // The order matters: the quit step below triggers index 2.
    QCOMPARE(texts, (QStringList{"&Settings", "&About", "&Quit"}));

    // Quit in the menu quits.
    answerNextModal([](QWidget *menu) {
        QMenu *asMenu = qobject_cast<QMenu *>(menu);
        // Triggering Quit asks the application to exit; closing the menu then lets its modal run
        // return so the loop can end.
        asMenu->actions().at(2)->trigger();
        asMenu->close();
    });
    QAbstractButton *menuButton = titleButton(window.get(), TitleMenuButton);
    QVERIFY(quitsWithin([menuButton]() { QTest::mouseClick(menuButton, Qt::LeftButton); }, kModalTimeoutMs));
}

void TestVyxMainWindow::menuOpensSettingsAndAbout_data()
{
    QTest::addColumn<int>("actionIndex");
    QTest::addColumn<QString>("dialogClass");
    // The data row's index picks the menu action; Settings is at 0 and About at 1.
    QTest::newRow("&Settings") << 0 << "VyxSettingDialog";
    QTest::newRow("&About") << 1 << "VyxAboutDialog";
}

void TestVyxMainWindow::menuOpensSettingsAndAbout()
{
    QFETCH(int, actionIndex);
    QFETCH(QString, dialogClass);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QString shownClass;
    bool hadParent = true;
    bool centred = false;
    answerNextModal([&](QWidget *menuWidget) {
        // Registered inside the menu handler, before Return, because the dialog opens from inside
        // the triggered action while the menu's own run is still unwinding.
        answerNextModal([&](QWidget *dialog) {
            shownClass = dialog->metaObject()->className();
            // The dialog is shown without a parent yet must still be centred over the main window,
            // as centredOver checks.
            hadParent = dialog->parentWidget() != nullptr;
            centred = centredOver(dialog, window.get());
            // reject is invoked as a slot by name so the dialog closes whatever its buttons are
            // called.
            QMetaObject::invokeMethod(dialog, "reject");
        });
        auto *menu = qobject_cast<QMenu *>(menuWidget);
        // Selecting the action and pressing Return goes through the menu's keyboard path rather
        // than clicking at a geometry.
        menu->setActiveAction(menu->actions().at(actionIndex));
        QTest::keyClick(menu, Qt::Key_Return);
    });
    QTest::mouseClick(titleButton(window.get(), TitleMenuButton), Qt::LeftButton);
    QCOMPARE(shownClass, dialogClass);
    QVERIFY(!hadParent);
    QVERIFY(centred);
}

// The menu opens at (0, h - 1) of its button, h being the height the menu has
// before it is first shown: just under the title band, not a whole menu lower.
void TestVyxMainWindow::menuOpensJustUnderTheTitleBand()
{
    // A known position well inside the screen leaves room for the menu below the button.
    window->move(40, 30);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QAbstractButton *menuButton = titleButton(window.get(), TitleMenuButton);
    QRect shownAt;
    answerNextModal([&shownAt](QWidget *menu) {
        // Geometry in global coordinates, read while the menu is open.
        shownAt = menu->geometry();
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    QTest::mouseClick(menuButton, Qt::LeftButton);
    // (Sideways the screen's edge may push it left.)
    QCOMPARE(shownAt.top(), menuButton->mapToGlobal(QPoint(0, QMenu(window.get()).height() - 1)).y());
    // Under the band: it starts within the 40 px band painted behind the title bar,
    // above the scenes.
    const int kBandHeight = 40;
    // 40 px is the band's height; the menu's top must not start below it.
    QVERIFY(shownAt.top() <= window->mapToGlobal(QPoint(0, kBandHeight)).y());
    const QWidget *firstThumbnail = window->scenePage()->thumbnails()->item(0);
    // The first scene thumbnail lies further down, so the menu must not cover it.
    QVERIFY(shownAt.top() < firstThumbnail->mapToGlobal(QPoint(0, 0)).y());
}

void TestVyxMainWindow::skinButtonKeepsOneChanger()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // The skin changer is created lazily, on the first click only.
    QVERIFY(window->skinChanger() == nullptr);
    QTest::mouseClick(titleButton(window.get(), TitleSkinButton), Qt::LeftButton);
    QPointer<MSkinChangerWidget> changer = window->skinChanger();
    QVERIFY(!changer.isNull());
    QVERIFY(changer->isVisible());
    // It is a parentless top-level window.
    QVERIFY(changer->parentWidget() == nullptr);
    changer->hide();
    // A second click after hiding reuses the same widget and shows it again, so only one changer
    // ever exists.
    QTest::mouseClick(titleButton(window.get(), TitleSkinButton), Qt::LeftButton);
    QCOMPARE(window->skinChanger(), changer.data());
    QVERIFY(changer->isVisible());
    // Having no parent, it outlives the main window; the program ends with it.
    window.reset();
    // It survives the main window because nothing owns it.
    QVERIFY(!changer.isNull());
    // Deleted by hand so the open top-level window does not reach later tests.
    delete changer.data();
}

void TestVyxMainWindow::statusLineShowsVersionAndRates_data()
{
    QTest::addColumn<int>("audio");
    QTest::addColumn<int>("video");
    QTest::addColumn<int>("fps");
    QTest::addColumn<qlonglong>("sent");
    QTest::addColumn<QString>("expected");
    // Rates are bytes per second shown as whole kbps, e.g. 12500 B/s × 8 / 1000 = 100 kbps; 1536
    // bytes sent shows as 1 KB, the 0.5 dropped.
    QTest::newRow("kilobytes") << 12500 << 250000 << 25 << 1536LL
                               << QString("  A: 100 kbps  V: 2000 kbps  fps: 25  send: 1 KB  ");
    // Counts are written in the default locale's notation, digit grouping included.
    QTest::newRow("bytes") << 0 << 124 << 0 << 1023LL
                           << QString("  A: 0 kbps  V: 0 kbps  fps: 0  send: %1 B  ").arg(QLocale().toString(1023));
    // Below 1000 bps rounds down to 0, as with 124 B/s in the row above, while 125 B/s is exactly
    // 1 kbps; each larger unit adds one decimal: MB with 1, GB with 2, TB with 3.
    QTest::newRow("megabytes") << 125 << 125 << 30 << 1048576LL
                               << QString("  A: 1 kbps  V: 1 kbps  fps: 30  send: %1 MB  ").arg(QLocale().toString(1.0, 'f', 1));
    QTest::newRow("gigabytes") << 125 << 125 << 30 << (1LL << 30)
                               << QString("  A: 1 kbps  V: 1 kbps  fps: 30  send: %1 GB  ").arg(QLocale().toString(1.0, 'f', 2));
    QTest::newRow("terabytes") << 125 << 125 << 30 << (1LL << 40)
                               << QString("  A: 1 kbps  V: 1 kbps  fps: 30  send: %1 TB  ").arg(QLocale().toString(1.0, 'f', 3));
}

void TestVyxMainWindow::statusLineShowsVersionAndRates()
{
    QFETCH(int, audio);
    QFETCH(int, video);
    QFETCH(int, fps);
    QFETCH(qlonglong, sent);
    QFETCH(QString, expected);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    auto *version = window->findChild<QLabel *>("versionLabel");
    QCOMPARE(version->text(), QString("  version: 1.0.0  "));
    QVERIFY(version->isVisible());
    auto *status = window->findChild<QLabel *>("statusLabel");
    // The status line stays empty until the first status report.
    QVERIFY(status->text().isEmpty());
    // onStatus is reached by name through the meta-object, as a queued report from the publisher
    // would; it fails if no such slot takes these four argument types.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "onStatus", Q_ARG(int, audio), Q_ARG(int, video),
                                      Q_ARG(int, fps), Q_ARG(qlonglong, sent)));
    QCOMPARE(status->text(), expected);
    QVERIFY(status->isVisible());
    // Checks the longest text still fits inside the window.
    QVERIFY(window->rect().contains(QRect(status->mapTo(window.get(), QPoint(0, 0)), status->size())));
}

void TestVyxMainWindow::tabBarSwitchesPages()
{
    auto *tabs = window->findChild<MTabBar *>("TabBar");
    auto *pages = window->findChild<QStackedWidget *>("stackedWidget");
    // Tabs and stacked pages are kept one to one.
    QCOMPARE(tabs->count(), pages->count());
    // With a single page there is nothing to switch to.
    if (pages->count() < 2)
        QSKIP("only the scene page is built");
    tabs->setVisible(true);  // hidden in the product; shown here to click it
    // Clicking tab 1 must switch the stack to page 1.
    QTest::mouseClick(tabs->tabButton(1), Qt::LeftButton);
    QCOMPARE(pages->currentIndex(), 1);
    QTest::mouseClick(tabs->tabButton(0), Qt::LeftButton);
    QCOMPARE(pages->currentWidget(), static_cast<QWidget *>(window->scenePage()));
}

void TestVyxMainWindow::errorReportShowsBoxThenStops()
{
    QString shownText;
    okNextMessageBox(&shownText);
    // A worker thread's report arrives queued, through the main-window holder.
    postErrorInfo("translate data error.");
    QTRY_COMPARE_WITH_TIMEOUT(shownText, QString("translate data error."), kModalTimeoutMs);
    // The stop runs only after the box is answered.
    QTest::qWait(50);  // the queued stop
    auto *start = window->findChild<QToolButton *>("startBtn");
    auto *stop = window->findChild<QToolButton *>("stopBtn");
    // After an error the broadcast controls are back to idle: start ready, stop disabled.
    QCOMPARE(start->property("status").toInt(), 0);
    QVERIFY(!stop->isEnabled());
}

void TestVyxMainWindow::addPictureGoesToTheShownScene()
{
    // Written to the system temp directory and removed at the end.
    const QString picture = QDir::temp().filePath("tst_VyxMainWindow_picture.png");
    QImage image(64, 48, QImage::Format_RGB888);
    image.fill(Qt::darkCyan);
    QVERIFY(image.save(picture));
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Scene 2 is shown first so the test can see the picture land in the scene on screen, not in
    // scene 0.
    QTest::mouseClick(window->scenePage()->thumbnails()->item(2), Qt::LeftButton);
    QCOMPARE(listedSourceCount(), 0);

    QString caption;
    // The chooser hook returns the file without a dialog and records the caption the window asked
    // with.
    setFileChooser([&caption, picture](QWidget *, const QString &asked, const QString &) {
        caption = asked;
        return picture;
    });
    QTest::mouseClick(window->findChild<QToolButton *>("addPicBtn"), Qt::LeftButton);
    // Clears the hook so later tests are not answered by this lambda.
    setFileChooser(nullptr);
    QCOMPARE(caption, QString("please select a picture"));
    QCOMPARE(listedSourceCount(), 1);
    // The source keeps the picture's own 64x48 size.
    QCOMPARE(sceneWidget()->currentProcessThread()->sourceItems().first().source->latestImage().size(), QSize(64, 48));
    // Scene 0 stayed empty.
    QTest::mouseClick(window->scenePage()->thumbnails()->item(0), Qt::LeftButton);
    // Sources belong to the scene shown when they were added.
    QCOMPARE(listedSourceCount(), 0);
    QFile::remove(picture);
}

void TestVyxMainWindow::cancelledPictureAddsNothing()
{
    // An empty path is how a cancelled file dialog answers.
    setFileChooser([](QWidget *, const QString &, const QString &) { return QString(); });
    QTest::mouseClick(window->findChild<QToolButton *>("addPicBtn"), Qt::LeftButton);
    setFileChooser(nullptr);
    QCOMPARE(listedSourceCount(), 0);
}

void TestVyxMainWindow::networkAddressGoesToTheShownScene()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    // Scene 3 is shown, so the new source must appear there.
    QTest::mouseClick(window->scenePage()->thumbnails()->item(3), Qt::LeftButton);
    bool centred = false;
    answerNextModal([&](QWidget *dialog) {
        // The address dialog, like the settings dialog, must be centred over the main window.
        centred = centredOver(dialog, window.get());
        auto *address = dialog->findChild<QLineEdit *>("addr");
        // Typed with spaces around the address; the source is still added.
        QTest::keyClicks(address, "  rtmp://127.0.0.1:1/live/none  ");
        QTest::mouseClick(dialog->findChild<QPushButton *>("ok_btn"), Qt::LeftButton);
    });
    QTest::mouseClick(window->findChild<QToolButton *>("add_media"), Qt::LeftButton);
    QVERIFY(centred);
    QCOMPARE(listedSourceCount(), 1);
    QTest::mouseClick(window->scenePage()->thumbnails()->item(0), Qt::LeftButton);
    QCOMPARE(listedSourceCount(), 0);
}

void TestVyxMainWindow::sourceWithoutPictureIsReported_data()
{
    // With false, nothing listens on the chosen port.
    QTest::addColumn<bool>("served");  // the clip on python's web server, or nobody at the address
    QTest::addColumn<QStringList>("told");
    QTest::addColumn<QString>("notTold");
    QTest::newRow("nobody at the address") << false << QStringList{"cannot be reached"} << "server answered";
    // Python's server sends whole files only; the clip's index follows its media data.
    QTest::newRow("index at end, no ranges") << true << QStringList{"server answered", "cannot be played"}
                                             << "cannot be reached";
}

// An address that gives no picture: within seconds the user is told which source
// and why (nobody answers there, or its server answered but the stream cannot be
// played), and its item is labelled with the address.
void TestVyxMainWindow::sourceWithoutPictureIsReported()
{
    QFETCH(bool, served);
    QFETCH(QStringList, told);
    QFETCH(QString, notTold);
    // The folder is both where the clip is written and the web server's root.
    QTemporaryDir folder;
    PlainHttpServer server(folder.path());
    // A free port with nothing listening, so a connection attempt is refused.
    QString address = QString("rtmp://127.0.0.1:%1/live/none").arg(TestEnvironment::freeTcpPort());
    if (served) {
        const QString clip = MediaFixtures::videoWithIndexAtEnd(folder.path());
        QVERIFY2(!clip.isEmpty(), qPrintable(MediaFixtures::lastError()));
        QVERIFY2(server.start(), qPrintable(server.error()));
        // In the served row the address becomes the server's URL for the clip.
        address = server.url(QFileInfo(clip).fileName());
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    answerNextModal([&address](QWidget *dialog) {
        QTest::keyClicks(dialog->findChild<QLineEdit *>("addr"), address);
        QTest::mouseClick(dialog->findChild<QPushButton *>("ok_btn"), Qt::LeftButton);
    });
    QTest::mouseClick(window->findChild<QToolButton *>("add_media"), Qt::LeftButton);
    QCOMPARE(listedSourceCount(), 1);
    VyxSourceAbstract *stream = sceneWidget()->currentProcessThread()->sourceItems().first().source;
    // The item in the editor is labelled with exactly the typed address.
    QCOMPARE(window->scenePage()->currentImageProcess()->sourceLabel(stream), address);

    QString reported;
    // The report comes later, from the source's reading thread, so the box is awaited rather than
    // expected during the click.
    okNextMessageBox(&reported);
    QTRY_VERIFY_WITH_TIMEOUT(!reported.isEmpty(), kModalTimeoutMs);
    QVERIFY2(reported.contains(address), qPrintable(reported));
    for (const QString &words : told)
        QVERIFY2(reported.contains(words), qPrintable(reported));
    // The two causes are told apart: a refused connection never says the server answered, and a
    // served clip is not reported as unreachable.
    QVERIFY2(!reported.contains(notTold), qPrintable(reported));
    // The failing source is not removed for the user.
    QCOMPARE(listedSourceCount(), 1);  // still there for the user to delete
}

// A picture file that gives no picture is read when it is added: the box naming
// the file and the cause is up before the click returns, and the scene stays empty.
void TestVyxMainWindow::unreadablePictureIsRefusedAtOnce_data()
{
    QTest::addColumn<QString>("fileName");
    // The truncated row's bytes are made at run time from a real encoded image.
    QTest::addColumn<QByteArray>("content");   // "truncated" for a whole PNG cut in half
    QTest::addColumn<QString>("cause");
    QTest::newRow("truncated PNG") << "tst_VyxMainWindow_truncated.png" << QByteArray("truncated")
                                   << "the file is damaged or incomplete";
    // Bytes that are not an image, stored under a .png name.
    QTest::newRow("garbage named .png") << "tst_VyxMainWindow_garbage.png"
                                        << QByteArray("\x89PNG not really a picture")
                                        << "the file is not a PNG, BMP, JPEG or GIF picture";
}

void TestVyxMainWindow::unreadablePictureIsRefusedAtOnce()
{
    QFETCH(QString, fileName);
    QFETCH(QByteArray, content);
    QFETCH(QString, cause);
    QTemporaryDir dir;
    const QString path = dir.filePath(fileName);
    // Replaces the "truncated" marker with a real PNG encoding of a 64x48 image.
    if (content == "truncated") {
        QImage image(64, 48, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        QBuffer whole;
        QVERIFY(whole.open(QIODevice::WriteOnly) && image.save(&whole, "PNG"));
        // Keeps the first half, e.g. 400 of 800 encoded bytes, so the file starts as a valid PNG
        // and then ends early.
        content = whole.data().left(whole.data().size() / 2);
    }
    QFile file(path);
    // Every byte must be written, or the file would not be the one the row describes.
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write(content) == content.size());
    file.close();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));

    QString reported;
    // Registered before the click because the box is up before the click returns.
    okNextMessageBox(&reported);
    setFileChooser([path](QWidget *, const QString &, const QString &) { return path; });
    QTest::mouseClick(window->findChild<QToolButton *>("addPicBtn"), Qt::LeftButton);
    setFileChooser(nullptr);
    // The box gives the bare file name on the first line, then the cause.
    QCOMPARE(reported, QString("%1\nThis picture cannot be added: %2.").arg(fileName, cause));
    QCOMPARE(listedSourceCount(), 0);
}

void TestVyxMainWindow::noCameraSaysSoAndAddsNothing()
{
    // The device lister is replaced so the test does not depend on the machine's cameras.
    setVideoCaptureDeviceLister([]() { return QList<VideoCaptureDevice>(); });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QString told;
    answerNextModal([&told](QWidget *modal) {
        auto *box = qobject_cast<KytMessageBox *>(modal);
        // Anything other than a message box is recorded by class name, so a wrong dialog shows up
        // in the comparison.
        told = box != nullptr ? box->messageBox()->text() : QString(modal->metaObject()->className());
        // Closes whichever modal appeared so the click can return.
        QMetaObject::invokeMethod(modal, "reject");
    });
    QTest::mouseClick(window->findChild<QToolButton *>("addCameraBtn"), Qt::LeftButton);
    // The lister is cleared again for later tests.
    setVideoCaptureDeviceLister(nullptr);
    QCOMPARE(told, QString("No camera was found on this computer."));
    QCOMPARE(listedSourceCount(), 0);
}

// Two capture devices (a fixture: this machine has none) are offered by their
// names, over the main window; cancelling adds nothing.
void TestVyxMainWindow::cameraDialogListsTheCaptureDevices()
{
    setVideoCaptureDeviceLister([]() {
        // Each device is a display name and a device path.
        return QList<VideoCaptureDevice>{{"Integrated Camera", "/dev/video0"}, {"USB Document Camera", "/dev/video2"}};
    });
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QStringList offered;
    bool centred = false;
    answerNextModal([&](QWidget *dialog) {
        centred = centredOver(dialog, window.get());
        // The combo box shows each name with its device path as item data; a missing combo box
        // leaves the list empty.
        auto *cameras = dialog->findChild<QComboBox *>("camera");
        for (int i = 0; cameras != nullptr && i < cameras->count(); ++i)
            offered << cameras->itemText(i) + "=" + cameras->itemData(i).toString();
        // Cancelling the dialog must leave the scene empty.
        QTest::mouseClick(dialog->findChild<QPushButton *>("cancelBtn"), Qt::LeftButton);
    });
    QTest::mouseClick(window->findChild<QToolButton *>("addCameraBtn"), Qt::LeftButton);
    setVideoCaptureDeviceLister(nullptr);
    QCOMPARE(offered, (QStringList{"Integrated Camera=/dev/video0", "USB Document Camera=/dev/video2"}));
    QVERIFY(centred);
    QCOMPARE(listedSourceCount(), 0);
}

void TestVyxMainWindow::screenAreaMinimisesUntilItsFrameCloses()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTest::mouseClick(window->findChild<QToolButton *>("addWindowGrabBtn"), Qt::LeftButton);
    // The desktop-grab source is listed as soon as it is chosen, before its frame closes.
    QCOMPARE(listedSourceCount(), 1);
    // The window gets out of the way so the user can place the frame over the desktop.
    QTRY_VERIFY(window->isMinimized());
    DesktopGrabber *frame = nullptr;
    for (QWidget *top : QApplication::topLevelWidgets())
        frame = frame ? frame : qobject_cast<DesktopGrabber *>(top);
    QVERIFY(frame != nullptr);
    QVERIFY(frame->isVisible());

    // Closing the frame removes its source from the scene and brings the window back.
    QPointer<DesktopGrabber> frameAlive(frame);
    frame->close();
    // Close leads to deletion, which is awaited because it happens through the event loop.
    QTRY_VERIFY(frameAlive.isNull());
    QVERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());
    // The grab source went with its frame, and the window is back.
    QCOMPARE(listedSourceCount(), 0);
}

void TestVyxMainWindow::startRefusedByRoomChooserChangesNothing()
{
    // The room chooser asks the web API: only a closed port on this machine.
    QFile overrides(WebApiSettings::filePath());
    QVERIFY(overrides.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // Points the web API at a free port on this machine, so the chooser's requests are refused
    // rather than sent out.
    overrides.write("base_url=http://127.0.0.1:" + QByteArray::number(TestEnvironment::freeTcpPort()) + "/webapi/\n");
    overrides.close();

    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QString asked;
    answerNextModal([&asked](QWidget *dialog) {
        asked = dialog->metaObject()->className();
        // Rejecting the room chooser is the user declining to start.
        QMetaObject::invokeMethod(dialog, "reject");
    });
    QTest::mouseClick(window->findChild<QToolButton *>("startBtn"), Qt::LeftButton);
    QCOMPARE(asked, QString("VyxSelectRoomDialog"));
    // A refused start leaves the controls as they were: start idle, stop disabled.
    QCOMPARE(window->findChild<QToolButton *>("startBtn")->property("status").toInt(), 0);
    QVERIFY(!window->findChild<QToolButton *>("stopBtn")->isEnabled());
    // The overrides file is removed so later tests use the delivered web API settings.
    QFile::remove(WebApiSettings::filePath());
}

void TestVyxMainWindow::addTextSourceGoesToTheShownScene()
{
    // Scene 1 is shown first; the text source must land there.
    QTest::mouseClick(window->scenePage()->thumbnails()->item(1), Qt::LeftButton);
    // The text button is hidden on the toolbar, so its slot is invoked by name.
    QVERIFY(QMetaObject::invokeMethod(window.get(), "onAddTextSource"));
    QCOMPARE(listedSourceCount(), 1);
    VyxSourceAbstract *text = sceneWidget()->currentProcessThread()->sourceItems().first().source;
    // A new text source renders at a 100x30 default size.
    QCOMPARE(text->latestImage().size(), QSize(100, 30));
}

void TestVyxMainWindow::trayClickTogglesTheWindow()
{
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QVERIFY(window->trayIcon() != nullptr);
    // Emitting the signal directly stands for the tray host's click; a single click on a shown
    // window hides it.
    emit window->trayIcon()->activated(QSystemTrayIcon::Trigger);
    QVERIFY(!window->isVisible());
    // A double click shows it again, not minimised.
    emit window->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    QVERIFY(window->isVisible());
    QVERIFY(!window->isMinimized());
    // A minimised window is out of sight: the first click brings it back.
    window->showMinimized();
    QTRY_VERIFY(window->isMinimized());
    emit window->trayIcon()->activated(QSystemTrayIcon::Trigger);
    QTRY_VERIFY(!window->isMinimized());
    QVERIFY(window->isVisible());

    QStringList texts;
    answerNextModal([&texts](QWidget *menu) {
        texts = actionTexts(menu);
        QTest::keyClick(menu, Qt::Key_Escape);
    });
    emit window->trayIcon()->activated(QSystemTrayIcon::Context);
    // The context menu offers show, hide and quit in that order.
    QCOMPARE(texts, (QStringList{"show", "hide", "quit"}));
}

void TestVyxMainWindow::chineseCataloguesTranslateTheWindow_data()
{
    QTest::addColumn<QString>("catalogue");
    QTest::addColumn<QString>("cameraTip");
    QTest::addColumn<QString>("version");
    QTest::newRow("simplified") << "zh.qm" << QString::fromUtf8("\xe6\xb7\xbb\xe5\x8a\xa0\xe6\x91\x84\xe5\x83\x8f\xe5\xa4\xb4")
                                << QString::fromUtf8("  \xe7\x89\x88\xe6\x9c\xac\xef\xbc\x9a" "1.0.0  ");
    QTest::newRow("traditional") << "tw.qm" << QString::fromUtf8("\xe6\x96\xb0\xe5\xa2\x9e\xe6\x94\x9d\xe5\xbd\xb1\xe6\xa9\x9f")
                                 << QString::fromUtf8("  \xe7\x89\x88\xe6\x9c\xac\xef\xbc\x9a" "1.0.0  ");
}

void TestVyxMainWindow::chineseCataloguesTranslateTheWindow()
{
    QFETCH(QString, catalogue);
    QFETCH(QString, cameraTip);
    QFETCH(QString, version);
    QTranslator translator;
    // Catalogues come from the delivered locale folder.
    QVERIFY(translator.load(TestEnvironment::deliveredDir() + "/locale/" + catalogue));
    // Installed only while the window is built, since its texts are set at construction.
    QCoreApplication::installTranslator(&translator);
    window = std::make_unique<VyxMainWindow>();
    // Removed before the translator goes out of scope, so the application never holds a dangling
    // translator.
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(window->findChild<QToolButton *>("addCameraBtn")->toolTip(), cameraTip);
    // The version label is translated along with the tooltips.
    QCOMPARE(window->findChild<QLabel *>("versionLabel")->text(), version);
}

OSTRO_WIDGET_TEST_MAIN(TestVyxMainWindow)
#include "tst_VyxMainWindow.moc"
