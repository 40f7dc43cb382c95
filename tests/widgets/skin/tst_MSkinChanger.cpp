// The skin changer window on the session's screen: the transparency sliders
// (labels, settings, every themed window repainting), choosing and deleting
// backgrounds through the window, the own-background flow from the add button,
// and screenshots of both tabs and of the own-background dialog.

#include "AverageColor.h"
#include "KytTabBar.h"
#include "MSkinChanger.h"
#include "MSkinChangerWidget.h"
#include "ObrSkinDialog.h"
#include "ObrSkinPickerWidget.h"
#include "ObrSkinPushButton.h"
#include "ObrSkinWidget.h"
#include "QColorPickerWidget.h"
#include "QKSkinSimulationWidget.h"
#include "SkinTestSupport.h"
#include "TitleWidget.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSlider>
#include <QStackedWidget>

using namespace SkinTestSupport;
using namespace WidgetTestSupport;

// Runs against a real screen. Several tests move windows, grab screen pixels and save screenshots
// into the program folder.
class TestMSkinChanger : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void buildingShowsStoredTransparency_data();
    void buildingShowsStoredTransparency();
    void slidersReachSettingsAndEveryThemedWindow();
    void choosingAPictureSetsTheTheme_data();
    void choosingAPictureSetsTheTheme();
    void deletingTheCurrentBackgroundFallsBackInSettings();
    void ownBackgroundFlowFromTheAddButton();
    void screenshotsShowEveryRow();
};

namespace {

// init installs this sheet. If qApp's sheet still equals it afterwards, nothing rebuilt the
// application style sheet, which lets tests tell a rebuild from no rebuild.
const QString kStyleMarker = "QToolTip { margin: 1px; }";
// Once this many milliseconds have passed, chooseFile's poll closes whatever modal is open, so a
// dialog nobody answers ends the wait instead of blocking the run.
const int kModalTimeoutMs = 10000;

// Returns the first MSkinChanger found among the window's descendants, or nullptr if there is
// none. Callers use the result directly.
MSkinChanger *contentOf(MSkinChangerWidget &window)
{
    return window.findChild<MSkinChanger *>();
}

// Expects a QLabel with this object name to exist, since the text is read straight from the lookup
// result.
QString labelText(MSkinChangerWidget &window, const char *name)
{
    return window.findChild<QLabel *>(name)->text();
}

// Pads i to six digits after a fixed eight-digit prefix. For example, stamp(1) ends in 000001.png,
// giving a 14-digit name in the same shape as the dialog's saved names.
QString stamp(int i)
{
    return QString("20260101%1.png").arg(i, 6, 10, QChar('0'));
}

// An empty array when the file can't be opened. Tests compare this before and after building a
// window to show nothing was written.
QByteArray settingsBytes()
{
    QFile file(MProgramDir::path() + "/setting.ini");
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Grabs a single pixel of the whole screen (window id 0) at the global position of a window-local
// point. This reads what is really on screen, so it sees another window's repaint rather than the
// widget's own rendering.
QColor screenPixel(QWidget *window, const QPoint &local)
{
    const QPoint global = window->mapToGlobal(local);
    return QGuiApplication::primaryScreen()->grabWindow(0, global.x(), global.y(), 1, 1).toImage().pixelColor(0, 0);
}

// Press and release at (10, 10), near the thumbnail's top-left corner, rather than a click at its
// centre.
void pressThumbnail(QWidget *button)
{
    QTest::mousePress(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(button, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
}

// Runs action while a poll pastes fileName into the open-file dialog that shows and
// clicks Open (an empty name cancels the dialog with Escape).
bool chooseFile(const QString &fileName, const std::function<void()> &action)
{
    // Set once the first file dialog has been handled, so later ticks neither answer again nor hit
    // the same dialog twice.
    bool shown = false;
    QTimer poll;
    QElapsedTimer clock;
    clock.start();
    // The timer fires inside the nested event loop that action() enters when it opens the modal
    // dialog. That is how the poll can answer a dialog that blocks the caller.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
        // Also reached before any file dialog appears. In that case, once the timeout passes,
        // whatever modal is open is closed, so a wrong or missing dialog still ends the wait.
        if (dialog == nullptr || shown) {
            if (clock.elapsed() > kModalTimeoutMs && QApplication::activeModalWidget())
                QApplication::activeModalWidget()->close();
            return;
        }
        shown = true;
        if (fileName.isEmpty()) {
            QTest::keyClick(dialog, Qt::Key_Escape);
            return;
        }
        // Finds the filename field and button box by object name, so the dialog found must have
        // children with these names.
        auto *edit = dialog->findChild<QLineEdit *>("fileNameEdit");
        edit->setFocus();
        // As a user pastes a full path (typed key by key, every "/" opens a folder).
        edit->setText(fileName);
        auto *buttons = dialog->findChild<QDialogButtonBox *>("buttonBox");
        QAbstractButton *open = buttons->button(QDialogButtonBox::Open);
        QTest::mouseClick(open, Qt::LeftButton);
    });
    // A 20 ms poll keeps the delay between the dialog appearing and being answered short. The
    // timer stops with this function's scope once action() returns.
    poll.start(20);
    action();
    // false means no file dialog ever became the active modal during action().
    return shown;
}

// The main window on the right, the skin changer on the left, as a user keeps them.
bool showSideBySide(QWidget *mainWindow, QWidget *changer)
{
    // The two positions keep the windows from overlapping, so screenPixel reads the main window's
    // table and not the skin changer above it.
    mainWindow->move(700, 100);
    mainWindow->show();
    changer->move(100, 100);
    changer->show();
    // true only when both windows have been exposed. The main window is checked first.
    return QTest::qWaitForWindowExposed(mainWindow) && QTest::qWaitForWindowExposed(changer);
}

bool inside(const QWidget *window, const QWidget *child)
{
    // The child's whole rectangle, mapped into window coordinates, must lie within the window. A
    // child hanging one pixel past an edge counts as outside.
    return window->rect().contains(QRect(child->mapTo(window, QPoint(0, 0)), child->size()));
}

}  // namespace

void TestMSkinChanger::initTestCase()
{
    resetSettings();
    // The delivered theme supplies the recommand pictures used below (bg1 to bg4). The stylesheet
    // folder is what the windows rebuild the application sheet from.
    QVERIFY(TestEnvironment::copyDelivered("theme"));
    QVERIFY(TestEnvironment::copyDelivered("stylesheet"));
}

void TestMSkinChanger::init()
{
    // Runs before every test function, so each one starts with fresh settings, no saved pictures
    // and the marker style sheet.
    resetSettings();
    clearSavedFolder();
    qApp->setStyleSheet(kStyleMarker);
}

void TestMSkinChanger::cleanup()
{
    // The dialog takes its menu, another top-level widget, with it: find first, then delete.
    QList<QPointer<ObrSkinDialog>> dialogs;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (auto *dialog = qobject_cast<ObrSkinDialog *>(window))
            dialogs << dialog;
    }
    // A QPointer reads null once its dialog has gone with another's deletion. Deleting that null
    // is a no-op, so no dialog is deleted twice.
    for (const QPointer<ObrSkinDialog> &dialog : dialogs)
        delete dialog.data();
    // Clears the marker, or any sheet the test rebuilt, so the next test's init starts from an
    // empty application sheet.
    qApp->setStyleSheet(QString());
}

void TestMSkinChanger::buildingShowsStoredTransparency_data()
{
    QTest::addColumn<QVariant>("storedAero");
    QTest::addColumn<QVariant>("storedWidget");
    QTest::addColumn<int>("aeroValue");
    QTest::addColumn<int>("widgetValue");
    QTest::addColumn<QString>("aeroText");
    QTest::addColumn<QString>("widgetText");
    QTest::addColumn<bool>("written");
    // With nothing stored the sliders sit at 251 and 252. The label shows (255 - value) / 205 as a
    // percentage: 4 / 205 gives 1.95% and 3 / 205 gives 1.46%.
    QTest::newRow("defaults") << QVariant() << QVariant() << 251 << 252 << "1.95%" << "1.46%" << true;
    // Here both stored values are kept as they are, and nothing is written. The labels show "50%"
    // and "30%", which is not the formula's 100.00% for 50, and both the settings file and the
    // style sheet stay untouched.
    QTest::newRow("both at the minimum") << QVariant(50) << QVariant(50) << 50 << 50 << "50%" << "30%" << false;
    // 300 is clamped to the slider maximum 255, which (255 - 255) / 205 shows as 0.00%. The
    // clamped value is written back and the sheet is rebuilt.
    QTest::newRow("above the maximum") << QVariant(300) << QVariant(50) << 255 << 50 << "0.00%" << "30%" << true;
    // A stored value that is not a number ends at the minimum 50, and behaves like the row where
    // both values are at the minimum.
    QTest::newRow("not a number") << QVariant("thick") << QVariant(50) << 50 << 50 << "50%" << "30%" << false;
}

void TestMSkinChanger::buildingShowsStoredTransparency()
{
    QFETCH(QVariant, storedAero);
    QFETCH(QVariant, storedWidget);
    QFETCH(int, aeroValue);
    QFETCH(int, widgetValue);
    QFETCH(QString, aeroText);
    QFETCH(QString, widgetText);
    QFETCH(bool, written);
    // The defaults row stores nothing, so the window has to start from its own defaults.
    if (storedAero.isValid())
        writeThemeValues({{"AeroTransparent", storedAero}, {"WidgetTransparent", storedWidget}});
    // Captured after the fixture is written, so only the window's own writes can change these
    // bytes.
    const QByteArray before = settingsBytes();

    MSkinChangerWidget window;
    QCOMPARE(window.findChild<QSlider *>("areoTransparent")->value(), aeroValue);
    QCOMPARE(window.findChild<QSlider *>("widgetTransparent")->value(), widgetValue);
    QCOMPARE(labelText(window, "areoLabel"), aeroText);
    QCOMPARE(labelText(window, "widgetLabel"), widgetText);
    if (written) {
        QCOMPARE(storedThemeValue("AeroTransparent").toInt(), aeroValue);
        QCOMPARE(storedThemeValue("WidgetTransparent").toInt(), widgetValue);
        // A write also rebuilds the application sheet, which then no longer equals the marker.
        QVERIFY(qApp->styleSheet() != kStyleMarker);
    } else {
        QCOMPARE(settingsBytes(), before);
        QCOMPARE(qApp->styleSheet(), kStyleMarker);
    }
}

void TestMSkinChanger::slidersReachSettingsAndEveryThemedWindow()
{
    MainWindowWidgetStandIn mainWindow;
    MSkinChangerWidget window;
    QVERIFY(showSideBySide(&mainWindow, &window));
    QApplication::processEvents();
    // Picks a point ten pixels above the table's bottom, half-way across, in main-window
    // coordinates, so screenPixel reads the table's painted colour.
    const QPoint inTable = mainWindow.table->mapTo(&mainWindow, QPoint(mainWindow.table->width() / 2,
                                                                       mainWindow.table->height() - 10));
    const QColor before = screenPixel(&mainWindow, inTable);

    // The first slider to its minimum: alpha 50 in the stylesheet's table colour.
    auto *aero = window.findChild<QSlider *>("areoTransparent");
    const int paintsBefore = mainWindow.paints;
    aero->setFocus();
    // Home takes the slider to its minimum 50. The setting, the label text (205 / 205 = 100.00%)
    // and the main window's repaint must all follow.
    QTest::keyClick(aero, Qt::Key_Home);
    QCOMPARE(aero->value(), 50);
    QCOMPARE(storedThemeValue("AeroTransparent").toInt(), 50);
    QCOMPARE(labelText(window, "areoLabel"), QString("100.00%"));
    QTRY_VERIFY(mainWindow.paints > paintsBefore);
    QTRY_VERIFY2(screenPixel(&mainWindow, inTable) != before, "the main window's table kept its colour");

    // The second slider repaints every themed window but leaves the stylesheet alone.
    auto *widgetSlider = window.findChild<QSlider *>("widgetTransparent");
    const QString sheet = qApp->styleSheet();
    const int paintsBetween = mainWindow.paints;
    widgetSlider->setFocus();
    QTest::keyClick(widgetSlider, Qt::Key_End);
    // End takes the slider to 255 and PageDown moves it one page down, to 245. The label then
    // shows 10 / 205 = 4.88%.
    QTest::keyClick(widgetSlider, Qt::Key_PageDown);
    QCOMPARE(widgetSlider->value(), 245);
    QCOMPARE(storedThemeValue("WidgetTransparent").toInt(), 245);
    QCOMPARE(labelText(window, "widgetLabel"), QString("4.88%"));
    // The second slider triggers repaints, but unlike the first it must not rebuild the
    // application sheet.
    QCOMPARE(qApp->styleSheet(), sheet);
    QTRY_VERIFY(mainWindow.paints > paintsBetween);
    // The first slider's value stays as it was written.
    QCOMPARE(storedThemeValue("AeroTransparent").toInt(), 50);
}

void TestMSkinChanger::choosingAPictureSetsTheTheme_data()
{
    QTest::addColumn<QString>("recommended");
    QTest::addColumn<QString>("expectedStored");
    // A picture below the program folder is stored relative to it, with a leading slash.
    QTest::newRow("below the program folder") << "theme/saved/recommand/bg2.png"
                                              << "/theme/saved/recommand/bg2.png";
    // A path outside the program folder, under the temp directory, is stored in full. The test
    // creates this file before use.
    const QString outside = QDir::tempPath() + "/ostro-skin-outside.png";
    QTest::newRow("outside the program folder keeps its full path") << outside << outside;
}

void TestMSkinChanger::choosingAPictureSetsTheTheme()
{
    QFETCH(QString, recommended);
    QFETCH(QString, expectedStored);
    // Only the outside path is absolute. The in-folder picture comes from the delivered theme.
    if (recommended.startsWith('/')) {
        QImage outside(64, 36, QImage::Format_RGB32);
        outside.fill(QColor(180, 30, 90));
        QVERIFY(outside.save(recommended));
    }
    // Puts the row's picture second in the recommended list, after bg1. The thumbnail pressed
    // below is item 1 of the default row's layout.
    MOption::instance()->setOption(QStringList({"theme/saved/recommand/bg1.png", recommended}), "Recommand", "theme");
    MSkinChangerWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *defaults = window.findChild<QHBoxLayout *>("horizontalLayoutDefault");
    pressThumbnail(defaults->itemAt(1)->widget());

    // MProgramDir::resolve maps the stored form back to a file, for both the relative and the
    // absolute row, so the expected average is read from the same picture.
    const QColor average = averageColor(QImage(MProgramDir::resolve(expectedStored)));
    QCOMPARE(storedThemeValue("WindowBGPixmap").toString(), expectedStored);
    QCOMPARE(storedThemeValue("WindowBGPixmapType").toString(), QString("bitmap"));
    QCOMPARE(storedThemeValue("AverageColor").value<QColor>(), average);
    QVERIFY(!storedThemeValue("WindowBGColor").isValid());
    // The sheet must carry the picture's average as the rgb part of an rgba colour. The alpha
    // after it is not checked.
    QVERIFY(qApp->styleSheet().contains(QString("rgba(%1, %2, %3, ").arg(average.red()).arg(average.green()).arg(
        average.blue())));
    // The colour page moved to the picture's colour without writing one.
    int h, s, v;
    average.getHsv(&h, &s, &v);
    auto *field = window.findChild<QColorPickerWidget *>("PickerWidget");
    // getHsv reports hue -1 for greys, while the picker holds 0, so the expected hue is clamped at
    // 0.
    QCOMPARE(field->hue(), qMax(0, h));
    QCOMPARE(field->saturation(), s);
    QCOMPARE(field->value(), v);
    // Removed by name here, so the temp picture is only cleaned up when every check above passed.
    QFile::remove(QDir::tempPath() + "/ostro-skin-outside.png");
}

void TestMSkinChanger::deletingTheCurrentBackgroundFallsBackInSettings()
{
    addSavedPicture(stamp(1), QColor(20, 200, 20));
    addSavedPicture(stamp(2), QColor(200, 20, 20));
    MSkinChangerWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    ObrSkinWidget *page = contentOf(window)->picturePage();
    // With two saved pictures, history item 1 holds stamp(1), as the stored path checked next
    // shows.
    pressThumbnail(page->historyItems().at(1));
    QCOMPARE(storedThemeValue("WindowBGPixmap").toString(), "/theme/saved/" + stamp(1));
    QCOMPARE(storedThemeValue("AverageColor").value<QColor>(), QColor(20, 200, 20));

    ObrSkinPushButton *current = page->historyItems().at(1);
    // Enters the item as a pointer would before its delete button is clicked.
    sendEnter(current);
    // answerNextMessageBox presses Ok on the confirmation box that the delete click opens. It
    // fails if no box appears.
    QVERIFY(answerNextMessageBox(QMessageBox::Ok, [&] { current->deleteButton()->click(); }));
    QVERIFY(!QFileInfo::exists(MProgramDir::path() + "/theme/saved/" + stamp(1)));
    const QString bg1 = "/theme/saved/recommand/bg1.png";
    // Deleting the picture in use moves the setting to the first recommended picture, bg1, and to
    // bg1's average colour.
    QCOMPARE(storedThemeValue("WindowBGPixmap").toString(), bg1);
    QCOMPARE(storedThemeValue("AverageColor").value<QColor>(), averageColor(QImage(MProgramDir::path() + bg1)));
}

void TestMSkinChanger::ownBackgroundFlowFromTheAddButton()
{
    MainWindowWidgetStandIn mainWindow;
    MSkinChangerWidget window;
    QVERIFY(showSideBySide(&mainWindow, &window));
    MSkinChanger *changer = contentOf(window);
    QWidget *add = window.findChild<ObrSkinPushButton *>("addButton");

    // Cancelling the file dialog leaves no own-background dialog behind.
    QVERIFY(chooseFile(QString(), [&] { pressThumbnail(add); }));
    // A cancelled file dialog must not create the own-background dialog at all.
    QVERIFY(changer->ownBackgroundDialog() == nullptr);

    const QString picture = MProgramDir::path() + "/theme/saved/recommand/bg3.png";
    QVERIFY(chooseFile(picture, [&] { pressThumbnail(add); }));
    ObrSkinDialog *dialog = changer->ownBackgroundDialog();
    QVERIFY(dialog != nullptr);
    QTRY_VERIFY(dialog->isVisible() && dialog->isFullScreen());
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QCOMPARE(dialog->preview()->size(), mainWindow.size());
    // The dialog averages the picture after scaling it to 1366 x 768, so the expected colour is
    // taken from the same scaled image.
    const QColor average = averageColor(QImage(picture).scaled(1366, 768));
    QCOMPARE(dialog->backgroundAverage(), average);
    // Full-screen resizing can lag behind show, so QTRY waits for the dialog to match its screen
    // before the whole screen is grabbed.
    QTRY_COMPARE(dialog->size(), dialog->screen()->size());
    QApplication::processEvents();
    QVERIFY(dialog->screen()->grabWindow(0).save(MProgramDir::path() + "/own-background-dialog.png"));

    // Moved, then a second pick shows the same dialog with the preview where it was.
    const QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
    press(dialog->preview(), origin + QPoint(50, 50));
    dragTo(dialog->preview(), origin + QPoint(250, 150));
    release(dialog->preview(), origin + QPoint(250, 150));
    // Dragging by (200, 100) from the preview's start at (0, 0) puts it at (200, 100).
    QCOMPARE(dialog->preview()->pos(), QPoint(200, 100));
    dialog->hide();
    QVERIFY(chooseFile(MProgramDir::path() + "/theme/saved/recommand/bg4.png", [&] { pressThumbnail(add); }));
    // The second pick reuses the same dialog object instead of building a new one, which is why
    // the preview is still where it was dragged.
    QCOMPARE(changer->ownBackgroundDialog(), dialog);
    QCOMPARE(dialog->preview()->pos(), QPoint(200, 100));
    QTRY_VERIFY(dialog->isVisible());

    // Saving makes the new picture the theme's and the first of the history.
    const QColor secondAverage = dialog->backgroundAverage();
    // A double click on the preview saves. The event is built by hand and sent straight to the
    // preview.
    QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), dialog->preview()->mapToGlobal(QPoint(5, 5)),
                      Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(dialog->preview(), &twice);
    const QString name = changer->picturePage()->historyItems().first()->fileName();
    // The saved file gets a timestamp name under /theme/saved. It exists on disk, is the theme's
    // picture and is first in the history.
    QVERIFY(name.startsWith("/theme/saved/2"));
    QVERIFY(QFileInfo::exists(MProgramDir::path() + name));
    QCOMPARE(storedThemeValue("WindowBGPixmap").toString(), name);
    QCOMPARE(storedThemeValue("AverageColor").value<QColor>(), secondAverage);
    // The freshly saved picture becomes the picture page's current item, index 0.
    QCOMPARE(changer->picturePage()->currentIndex(), 0);
}

void TestMSkinChanger::screenshotsShowEveryRow()
{
    MSkinChangerWidget window;
    window.move(100, 100);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::processEvents();
    // The screenshots and the layout checks below assume this fixed 490 x 380 window.
    QCOMPARE(window.size(), QSize(490, 380));
    auto *tabs = window.findChild<KytTabBar *>("tabBar");
    auto *stack = window.findChild<QStackedWidget *>("stackedWidget");
    const char *shots[] = {"skin-changer-picture.png", "skin-changer-color.png"};
    for (int tab = 0; tab < 2; ++tab) {
        // Clicks the middle of tab `tab`, at tab * width + width / 2, using the bar's current tab
        // width.
        QTest::mouseClick(tabs, Qt::LeftButton, Qt::NoModifier,
                          QPoint(tab * tabs->currentTabWidth() + tabs->currentTabWidth() / 2, tabs->height() / 2));
        QApplication::processEvents();
        QCOMPARE(stack->currentIndex(), tab);
        QVERIFY(window.grab().save(MProgramDir::path() + "/" + shots[tab]));
    }
    // Nothing of the content, the bottom slider row included, is cut off.
    QStringList clipped;
    // Only children drawn in this window count, so pop-ups and other top-levels created by the
    // content don't fail the check. Each clipped child is listed as objectName:className.
    for (QWidget *child : contentOf(window)->findChildren<QWidget *>()) {
        if (child->isVisible() && child->window() == &window && !inside(&window, child))
            clipped << child->objectName() + ":" + child->metaObject()->className();
    }
    QVERIFY2(clipped.isEmpty(), qPrintable(clipped.join(", ")));
    for (const char *name : {"label", "label_2", "areoLabel", "widgetLabel"}) {
        auto *label = window.findChild<QLabel *>(name);
        // Each label must be at least as tall as one line of its font, or its text is cut.
        QVERIFY2(label->height() >= label->fontMetrics().height(), name);
    }
    auto *bottomSlider = window.findChild<QSlider *>("widgetTransparent");
    QVERIFY(bottomSlider->height() >= bottomSlider->sizeHint().height());
    // The page stack must end above the first slider's top, both measured in the stack's parent.
    QVERIFY(stack->geometry().bottom() < window.findChild<QSlider *>("areoTransparent")->mapTo(stack->parentWidget(),
                                                                                              QPoint(0, 0)).y());
    // The whole picture page shows, and the tab bar fills the blue band under the title bar.
    QVERIFY(stack->height() >= 255);
    const int bandUsed = window.findChild<TitleWidget *>()->height() + tabs->height();
    // The title bar plus the tab bar must measure 75 or 76 pixels.
    QVERIFY2(bandUsed <= 76 && bandUsed >= 75, qPrintable(QString::number(bandUsed)));
}

OSTRO_WIDGET_DISPLAY_TEST_MAIN(TestMSkinChanger)

#include "tst_MSkinChanger.moc"
