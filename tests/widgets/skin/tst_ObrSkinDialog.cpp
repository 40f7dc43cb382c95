// The own-background dialog on the session's screen (its size matters): what the
// full-screen dialog paints, dragging the preview, saving (file, settings and the
// picture page's history), two saves within one second, and saves that fail.

#include "ObrSkinDialog.h"
#include "ObrSkinPushButton.h"
#include "ObrSkinWidget.h"
#include "QKSkinSimulationWidget.h"
#include "SkinTestSupport.h"

#include <QRegularExpression>
#include <QScreen>
#include <QSignalSpy>

#include <unistd.h>

using namespace SkinTestSupport;
using namespace WidgetTestSupport;

// Needs a real screen, since the dialog is shown full screen and the tests check its pixels at
// screen size.
class TestObrSkinDialog : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void paintsPictureFadesAndPreview();
    void dragKeepsTopAndLeftOnTheScreen();
    void saveWritesFileSettingsAndHistory();
    void freeSaveName_data();
    void freeSaveName();
    void twoSavesInOneSecondKeepBoth();
    void savedFolderIsCreated();
    void failedSaveChangesNothing_data();
    void failedSaveChangesNothing();
    void secondPickKeepsThePreviewWhereItWas();

private:
    // Created anew in each init and destroyed in each cleanup, so every test starts with a dialog
    // that has never been dragged or saved.
    std::unique_ptr<ObrSkinDialog> dialog;
};

namespace {

// The main window picture's grey. The preview blends it at alpha 150, which gives the 138 expected
// in the paint test.
const QColor kMainWindowGrey(200, 200, 200);
const QSize kBackgroundSize(1366, 768);
// The message box text expected when a save fails.
const QString kSaveText = "save pixmap error";

QPixmap mainWindowPicture()
{
    // 640 x 400 becomes the preview's size, as the paint test checks.
    QPixmap picture(640, 400);
    picture.fill(kMainWindowGrey);
    return picture;
}

// Black above, white below: the average is grey 127, and the fades show.
QImage twoToneBackground()
{
    // The top half is black and the bottom half white. Averaging gives 127.5 per channel, which
    // truncates to 127.
    QImage image(kBackgroundSize, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = kBackgroundSize.height() / 2; y < kBackgroundSize.height(); ++y)
        for (int x = 0; x < kBackgroundSize.width(); ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    return image;
}

bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    // Each channel may differ by up to 3. Alpha is not compared, which leaves room for rounding in
    // blending.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

QString describe(const QColor &c)
{
    return QString("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue());
}

QString savedFolder()
{
    return MProgramDir::path() + "/theme/saved";
}

void doubleClick(QWidget *w, const QPoint &local)
{
    // Built by hand and sent directly, so the double click reaches the preview at once, with no
    // timing between two clicks.
    QMouseEvent event(QEvent::MouseButtonDblClick, local, w->mapToGlobal(local), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

// Presses the preview at a screen point, drags through the given points and releases at the last.
void dragPreview(QWidget *preview, const QPoint &from, const QList<QPoint> &through)
{
    press(preview, from);
    for (const QPoint &point : through)
        dragTo(preview, point);
    // Releases at the last point of `through`, so `through` must not be empty.
    release(preview, through.last());
}

const QColor kGrey127(127, 127, 127);
// Black under the veil of the average grey at alpha 100.
const QColor kVeiledBlack(50, 50, 50);

}  // namespace

void TestObrSkinDialog::initTestCase()
{
    resetSettings();
}

void TestObrSkinDialog::init()
{
    resetSettings();
    // remove clears a plain file left at the folder's path, which removeRecursively would not. The
    // folder is then recreated empty.
    QFile::remove(savedFolder());  // a fixture may have left a plain file there
    QDir(savedFolder()).removeRecursively();
    QVERIFY(QDir().mkpath(savedFolder()));
    dialog.reset(new ObrSkinDialog(mainWindowPicture(), twoToneBackground()));
    dialog->showFullScreen();
    QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
    // A window manager can apply full screen after the window is exposed, so QTRY waits until the
    // dialog has the screen's size.
    const QSize screen = dialog->screen()->size();
    QTRY_COMPARE(dialog->size(), screen);
}

void TestObrSkinDialog::cleanup()
{
    dialog.reset();
    // Restores write permission after the read-only case, so the next init can delete and recreate
    // the folder. On a path that is missing or a plain file, this call does nothing useful and its
    // result is ignored.
    QFile(savedFolder()).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

void TestObrSkinDialog::paintsPictureFadesAndPreview()
{
    // The two-tone background averages to 127, and the alpha is full.
    QCOMPARE(dialog->backgroundAverage(), QColor(127, 127, 127, 255));
    const QImage shot = dialog->grab().toImage();
    const int w = kBackgroundSize.width(), h = kBackgroundSize.height();
    struct Probe
    {
        QPoint at;
        QColor expected;
        const char *what;
    } probes[] = {
        {{w + 20, 100}, kGrey127, "right of the picture: the opaque average"},
        {{100, h + 20}, kGrey127, "below the picture: the opaque average"},
        {{dialog->width() - 1, dialog->height() - 1}, kGrey127, "the screen's last pixel"},
        {{w - 1, 100}, kGrey127, "the right fade is opaque at the picture's edge"},
        {{800, 100}, kVeiledBlack, "the picture under the average's veil"},
        // The preview: the main window's grey at alpha 150 over the veiled black.
        {{10, 10}, QColor(138, 138, 138), "the preview over the picture"},
    };
    for (const Probe &probe : probes) {
        const QColor seen = shot.pixelColor(probe.at);
        QVERIFY2(near(seen, probe.expected), qPrintable(QString("%1: %2").arg(probe.what, describe(seen))));
    }
    // A new dialog starts with the preview at the top-left corner, at the main window picture's
    // size.
    QCOMPARE(dialog->preview()->pos(), QPoint(0, 0));
    QCOMPARE(dialog->preview()->size(), QSize(640, 400));
    QVERIFY(dialog->grab().save(MProgramDir::path() + "/own-background.png"));
}

void TestObrSkinDialog::dragKeepsTopAndLeftOnTheScreen()
{
    QWidget *preview = dialog->preview();
    const QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
    // Pressing at (100, 100) and ending at (400, 300) moves the preview by (300, 200), from (0, 0)
    // to (300, 200).
    dragPreview(preview, origin + QPoint(100, 100), {origin + QPoint(250, 200), origin + QPoint(400, 300)});
    QCOMPARE(preview->pos(), QPoint(300, 200));
    // Partly above the screen: the top comes back to 0, x stays where it was dragged.
    dragPreview(preview, origin + QPoint(310, 210), {origin + QPoint(360, 0)});
    QCOMPARE(preview->pos(), QPoint(350, 0));
    // Past the left edge and above: back to the corner.
    dragPreview(preview, origin + QPoint(400, 50), {origin + QPoint(10, 10)});
    QCOMPARE(preview->pos(), QPoint(0, 0));
    // Past the right edge: not corrected.
    dragPreview(preview, origin + QPoint(20, 20), {origin + QPoint(dialog->width() - 10, 20)});
    QCOMPARE(preview->pos(), QPoint(dialog->width() - 30, 0));
}

void TestObrSkinDialog::saveWritesFileSettingsAndHistory()
{
    ObrSkinWidget page;
    connect(dialog.get(), &ObrSkinDialog::sigSavePix, &page, &ObrSkinWidget::onSavePix);
    QSignalSpy saved(dialog.get(), &ObrSkinDialog::sigSavePix);
    QWidget *preview = dialog->preview();
    const QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
    // The drag ends with the preview at (300, 200). The saved area starts there.
    dragPreview(preview, origin + QPoint(100, 100), {origin + QPoint(400, 300)});
    doubleClick(preview, QPoint(5, 5));

    QCOMPARE(saved.count(), 1);
    // Argument 0 of sigSavePix is the stored name and argument 2 is the average colour. Argument 1
    // is not checked.
    const QString name = saved.at(0).at(0).toString();
    QVERIFY2(QRegularExpression("^/theme/saved/\\d{14}\\.png$").match(name).hasMatch(), qPrintable(name));
    QCOMPARE(saved.at(0).at(2).value<QColor>(), QColor(127, 127, 127, 255));
    const QImage file(MProgramDir::path() + name);
    // The file covers the screen from the preview's top-left corner to its bottom-right corner, so
    // it measures the dialog size minus (300, 200).
    QCOMPARE(file.size(), QSize(dialog->width() - 300, dialog->height() - 200));
    // The saved area shows the background where the preview lay, not the preview.
    QVERIFY2(near(file.pixelColor(0, 0), kVeiledBlack), qPrintable(describe(file.pixelColor(0, 0))));
    // The file's last pixel lies in the screen's bottom-right corner, outside the picture, where
    // the opaque average shows.
    QVERIFY(near(file.pixelColor(file.width() - 1, file.height() - 1), kGrey127));
    QCOMPARE(storedThemeValue("WindowBGPixmap").toString(), name);
    QCOMPARE(storedThemeValue("WindowBGPixmapType").toString(), QString("bitmap"));
    QCOMPARE(page.historyItems().first()->fileName(), name);
    QCOMPARE(page.currentIndex(), 0);
    // Saving hides the dialog but not the preview, which is left ready for the next time the
    // dialog is shown.
    QVERIFY(!dialog->isVisible());
    QVERIFY(!preview->isHidden());
}

void TestObrSkinDialog::freeSaveName_data()
{
    QTest::addColumn<QList<int>>("takenSeconds");
    QTest::addColumn<int>("expectedSecond");
    QTest::newRow("free") << QList<int>() << 0;
    QTest::newRow("taken this second") << QList<int>({0}) << 1;
    QTest::newRow("taken this and the next") << QList<int>({0, 1}) << 2;
    QTest::newRow("a later one taken only") << QList<int>({1}) << 0;
}

void TestObrSkinDialog::freeSaveName()
{
    QFETCH(QList<int>, takenSeconds);
    QFETCH(int, expectedSecond);
    // Two seconds before the end of a year, so the "+2" row's expected name rolls over into the
    // next year in every field of the name.
    const QDateTime when(QDate(2026, 12, 31), QTime(23, 59, 58));
    for (int second : takenSeconds)
        addSavedPicture(when.addSecs(second).toString("yyyyMMddHHmmss") + ".png", Qt::red);
    // freeSaveName walks forward one second at a time from `when` until a name is free. A taken
    // later second alone doesn't move it, as the last row shows.
    QCOMPARE(ObrSkinDialog::freeSaveName(when),
             "/theme/saved/" + when.addSecs(expectedSecond).toString("yyyyMMddHHmmss") + ".png");
}

void TestObrSkinDialog::twoSavesInOneSecondKeepBoth()
{
    QSignalSpy saved(dialog.get(), &ObrSkinDialog::sigSavePix);
    doubleClick(dialog->preview(), QPoint(5, 5));
    // The first save hid the dialog, so it is shown again before the second double click.
    dialog->showFullScreen();
    doubleClick(dialog->preview(), QPoint(5, 5));
    QCOMPARE(saved.count(), 2);
    const QString first = saved.at(0).at(0).toString();
    const QString second = saved.at(1).at(0).toString();
    QVERIFY(first != second);
    // The names are timestamps of equal length, so string order is time order, and the later save
    // takes the later free second.
    QVERIFY2(second > first, "the names keep their time order");
    QVERIFY(QFileInfo::exists(MProgramDir::path() + first));
    QVERIFY(QFileInfo::exists(MProgramDir::path() + second));
    // The setting holds the last save.
    QCOMPARE(storedThemeValue("WindowBGPixmap").toString(), second);
}

void TestObrSkinDialog::savedFolderIsCreated()
{
    // Removes the whole theme folder, so the save has to create theme/saved itself.
    QVERIFY(QDir(MProgramDir::path() + "/theme").removeRecursively());
    QSignalSpy saved(dialog.get(), &ObrSkinDialog::sigSavePix);
    doubleClick(dialog->preview(), QPoint(5, 5));
    QCOMPARE(saved.count(), 1);
    QVERIFY(QFileInfo::exists(MProgramDir::path() + saved.at(0).at(0).toString()));
}

void TestObrSkinDialog::failedSaveChangesNothing_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::newRow("read-only folder") << "read-only";
    QTest::newRow("a plain file where the folder belongs") << "file";
}

void TestObrSkinDialog::failedSaveChangesNothing()
{
    QFETCH(QString, fixture);
    if (fixture == "read-only") {
        // The superuser can still write into a read-only folder, so the read-only row can't fail a
        // save and is skipped.
        if (geteuid() == 0)
            QSKIP("the superuser writes into read-only folders; the plain-file case covers the failure");
        QVERIFY(QFile(savedFolder()).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    } else {
        QVERIFY(QDir(savedFolder()).removeRecursively());
        QFile plain(savedFolder());
        // Creates an empty plain file where the folder belongs. The file closes when `plain` goes
        // out of scope.
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }
    ObrSkinWidget page;
    connect(dialog.get(), &ObrSkinDialog::sigSavePix, &page, &ObrSkinWidget::onSavePix);
    QSignalSpy saved(dialog.get(), &ObrSkinDialog::sigSavePix);
    QString text;
    // The failed save opens a message box, which is answered with Ok while its text is captured.
    QVERIFY(answerNextMessageBox(QMessageBox::Ok, [&] { doubleClick(dialog->preview(), QPoint(5, 5)); }, &text));
    QCOMPARE(text, kSaveText);
    QCOMPARE(saved.count(), 0);
    QVERIFY(!storedThemeValue("WindowBGPixmap").isValid());
    QVERIFY(!storedThemeValue("WindowBGPixmapType").isValid());
    for (ObrSkinPushButton *item : page.historyItems())
        QCOMPARE(item->fileName(), QString());
    QCOMPARE(page.currentIndex(), -1);
}

void TestObrSkinDialog::secondPickKeepsThePreviewWhereItWas()
{
    const QPoint origin = dialog->mapToGlobal(QPoint(0, 0));
    // Moving by (120, 40) from (0, 0) leaves the preview at (120, 40).
    dragPreview(dialog->preview(), origin + QPoint(100, 100), {origin + QPoint(220, 140)});
    const QPoint left = dialog->preview()->pos();
    dialog->hide();
    QImage white(kBackgroundSize, QImage::Format_RGB32);
    white.fill(Qt::white);
    QPixmap smaller(300, 200);
    smaller.fill(Qt::blue);
    // Swaps in new pictures on the hidden dialog. The preview takes the new picture's 300 x 200
    // size but keeps its position, and the average is computed again from the all-white
    // background.
    dialog->setImages(smaller, white);
    dialog->showFullScreen();
    QCOMPARE(dialog->preview()->pos(), left);
    QCOMPARE(dialog->preview()->size(), QSize(300, 200));
    QCOMPARE(dialog->backgroundAverage(), QColor(255, 255, 255, 255));
}

OSTRO_WIDGET_DISPLAY_TEST_MAIN(TestObrSkinDialog)

#include "tst_ObrSkinDialog.moc"
