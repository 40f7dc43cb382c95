// The background picture page: the recommended and saved thumbnails it shows,
// what a press reports, the history's rotation at 15 and deleting a saved
// background (with its confirmation).

#include "AppStyleSheet.h"
#include "AverageColor.h"
#include "ObrSkinPushButton.h"
#include "ObrSkinWidget.h"
#include "SkinTestSupport.h"

#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QSignalSpy>

using namespace SkinTestSupport;
using namespace WidgetTestSupport;

// Each test starts with empty settings and an empty saved folder. Most tests add their pictures
// with addSavedPicture before building the page, because the page lists the folder when it is
// built.
class TestObrSkinWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void firstRunDefault_data();
    void firstRunDefault();
    void historyShowsNewestSavedFirst();
    void historyKeepsTheFifteenOldestNames();
    void pressChoosesABackground_data();
    void pressChoosesABackground();
    void emptyPlacesAndTheAddButton();
    void everyPlaceAndTheAddButtonTakeARealClick();
    void storedBackgroundIsCurrent_data();
    void storedBackgroundIsCurrent();
    void sixteenthBackgroundDeletesTheOldest();
    void deleteAskedAndAnswered_data();
    void deleteAskedAndAnswered();
    void deletingTheCurrentFallsBackToTheFirstRecommended();
    void deletingARelativeNameRemovesTheFileBelowTheProgramFolder();
};

namespace {

// Gives the absolute path of a saved picture, which is the form the page reports for files it
// finds on disk.
QString savedPath(const QString &name)
{
    return MProgramDir::path() + "/theme/saved/" + name;
}

QString stamp(int i)
{
    // Builds a fixed 8-digit prefix followed by i padded to six digits, so the names sort in the
    // order of i. For example, stamp(7) ends in 000007.png and sorts before 000012.png.
    return QString("20260101%1.png").arg(i, 6, 10, QChar('0'));
}

// The thumbnails of one row of the page, left to right.
QList<ObrSkinPushButton *> row(ObrSkinWidget &page, const char *name)
{
    QList<ObrSkinPushButton *> buttons;
    auto *layout = page.findChild<QHBoxLayout *>(name);
    // A missing layout gives an empty list, and layout items that are not thumbnails are skipped.
    for (int i = 0; layout != nullptr && i < layout->count(); ++i) {
        if (auto *button = qobject_cast<ObrSkinPushButton *>(layout->itemAt(i)->widget()))
            buttons << button;
    }
    return buttons;
}

QStringList names(const QList<ObrSkinPushButton *> &buttons)
{
    QStringList list;
    for (ObrSkinPushButton *button : buttons)
        list << QFileInfo(button->fileName()).fileName();
    return list;
}

QStringList savedOnDisk()
{
    // Only files are listed, so the recommand subfolder is left out. The list is sorted so that
    // two listings compare equal regardless of directory order.
    QStringList list = QDir(MProgramDir::path() + "/theme/saved").entryList(QDir::Files);
    list.sort();
    return list;
}

void pressButton(QWidget *button, Qt::MouseButton which = Qt::LeftButton)
{
    // The press and release go straight to the widget at (10, 10), which lies inside even a
    // 60-pixel place. Unlike a real click, they do not pass through the window.
    QTest::mousePress(button, which, Qt::NoModifier, QPoint(10, 10));
    QTest::mouseRelease(button, which, Qt::NoModifier, QPoint(10, 10));
}

// Hovers a saved thumbnail and clicks its delete button, answering the question.
bool deleteWithAnswer(ObrSkinPushButton *item, QMessageBox::StandardButton answer, QString *question = nullptr)
{
    // The delete button appears only while a saved thumbnail is hovered. An empty place shows
    // none, so nothing is clicked and false is returned.
    sendEnter(item);
    if (!item->deleteButton()->isVisible())
        return false;
    // The click opens the confirmation, which the helper answers with answer; the question's text
    // lands in question when it is given.
    return answerNextMessageBox(answer, [&] { item->deleteButton()->click(); }, question);
}

// The first recommended picture, named relative to the program folder.
const QString kBg1 = "/theme/saved/recommand/bg1.png";

}  // namespace

void TestObrSkinWidget::initTestCase()
{
    resetSettings();
    QVERIFY(TestEnvironment::copyDelivered("theme"));
    // Several tests compare against this file, so if it is absent the whole case stops.
    QVERIFY(QFileInfo::exists(MProgramDir::path() + kBg1));
}

void TestObrSkinWidget::init()
{
    resetSettings();
    // With the saved folder emptied, all fifteen history places start empty unless a test adds
    // pictures.
    clearSavedFolder();
}

void TestObrSkinWidget::firstRunDefault_data()
{
    QTest::addColumn<QString>("storedType");
    QTest::addColumn<bool>("reported");
    QTest::newRow("no background type yet") << QString() << true;
    QTest::newRow("a background already chosen") << "bitmap" << false;
}

// With no background type stored, the first recommended picture becomes the
// theme's about a second after the page is built (once the window is connected).
void TestObrSkinWidget::firstRunDefault()
{
    QFETCH(QString, storedType);
    QFETCH(bool, reported);
    writeThemeValues({{"WindowBGPixmapType", storedType}});
    QElapsedTimer clock;
    clock.start();
    ObrSkinWidget page;
    // The spy is attached after construction. The report only comes later from the event loop, so
    // none is missed.
    QSignalSpy chosen(&page, &ObrSkinWidget::currentPixmap);
    QApplication::processEvents();
    // Running the pending events right after construction must not report yet, because the choice
    // waits about a second.
    QCOMPARE(chosen.count(), 0);
    if (!reported) {
        // 1.5 s is longer than that delay, so any report would already have arrived.
        QTest::qWait(1500);
        QCOMPARE(chosen.count(), 0);
        return;
    }
    QTRY_COMPARE_WITH_TIMEOUT(chosen.count(), 1, 3000);
    // The report may come no earlier than 900 ms after construction began.
    QVERIFY(clock.elapsed() >= 900);
    const QString file = MProgramDir::path() + kBg1;
    QCOMPARE(chosen.at(0).at(0).toString(), file);
    QCOMPARE(chosen.at(0).at(1).value<QPixmap>().size(), QSize(1366, 768));
    // The third argument is the picture's average colour, checked with the same averageColor.
    QCOMPARE(chosen.at(0).at(2).value<QColor>(), averageColor(QImage(file)));
}

void TestObrSkinWidget::historyShowsNewestSavedFirst()
{
    addSavedPicture("P.png", Qt::red);
    addSavedPicture("Q.png", Qt::green);
    addSavedPicture("R.png", Qt::blue);
    ObrSkinWidget page;
    // Three pictures fill the top row from the left in reverse name order, which here is also the
    // order they were added. The other five top places are empty.
    QCOMPARE(names(row(page, "horizontalLayoutHistory")),
             QStringList({"R.png", "Q.png", "P.png", "", "", "", "", ""}));
    const QList<ObrSkinPushButton *> bottom = row(page, "horizontalLayoutHistoryBotton");
    // Seven empty places plus the add button make up the bottom row, giving 8 + 7 = 15 history
    // places.
    QCOMPARE(bottom.size(), 8);
    QCOMPARE(bottom.last()->objectName(), QString("addButton"));
    QCOMPARE(names(bottom.mid(0, 7)), QStringList({"", "", "", "", "", "", ""}));
    // With no stored background, the newest picture is current.
    QCOMPARE(page.currentIndex(), 0);
    QCOMPARE(row(page, "horizontalLayoutDefault").size(), 4);
    QCOMPARE(row(page, "horizontalLayoutDefault").first()->width(), 120);
}

void TestObrSkinWidget::historyKeepsTheFifteenOldestNames()
{
    for (int i = 1; i <= 20; ++i)
        addSavedPicture(stamp(i), QColor(i * 10, 0, 0));
    ObrSkinWidget page;
    QStringList expected;
    // The page keeps the fifteen lowest names, stamp(1) to stamp(15), and shows them highest
    // first. stamp(16) to stamp(20) get no place.
    for (int i = 15; i >= 1; --i)
        expected << stamp(i);
    QCOMPARE(names(page.historyItems()), expected);
    QCOMPARE(savedOnDisk().size(), 20);  // building never deletes
}

void TestObrSkinWidget::pressChoosesABackground_data()
{
    QTest::addColumn<QString>("rowName");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("file");
    // Positions count from 0, so position 1 of the recommended row is bg2 and position 3 is bg4.
    // The right button chooses just as the left does.
    QTest::newRow("recommended, left button") << "horizontalLayoutDefault" << 1 << int(Qt::LeftButton)
                                              << MProgramDir::path() + "/theme/saved/recommand/bg2.png";
    QTest::newRow("recommended, right button") << "horizontalLayoutDefault" << 3 << int(Qt::RightButton)
                                               << MProgramDir::path() + "/theme/saved/recommand/bg4.png";
    // With stamp(1) and stamp(2) saved, newest first puts stamp(2) at 0 and stamp(1) at 1, which
    // is reported by its absolute path.
    QTest::newRow("saved") << "horizontalLayoutHistory" << 1 << int(Qt::LeftButton) << savedPath(stamp(1));
}

void TestObrSkinWidget::pressChoosesABackground()
{
    QFETCH(QString, rowName);
    QFETCH(int, position);
    QFETCH(int, button);
    QFETCH(QString, file);
    addSavedPicture(stamp(1), QColor(200, 40, 10));
    addSavedPicture(stamp(2), QColor(0, 40, 10));
    ObrSkinWidget page;
    page.show();
    QSignalSpy chosen(&page, &ObrSkinWidget::currentPixmap);
    pressButton(row(page, qPrintable(rowName)).at(position), Qt::MouseButton(button));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), file);
    QCOMPARE(chosen.at(0).at(1).value<QPixmap>().toImage().size(), QImage(file).size());
    // The report carries the file, a pixmap of the file's size and the file's average colour.
    QCOMPARE(chosen.at(0).at(2).value<QColor>(), averageColor(QImage(file)));
    // A saved place becomes the current one; a recommended one leaves none current.
    QCOMPARE(page.currentIndex(), rowName == "horizontalLayoutHistory" ? position : -1);
}

void TestObrSkinWidget::emptyPlacesAndTheAddButton()
{
    ObrSkinWidget page;
    page.show();
    QSignalSpy chosen(&page, &ObrSkinWidget::currentPixmap);
    QSignalSpy add(&page, &ObrSkinWidget::definePixmapResult);
    // With nothing saved and nothing stored, no place is current.
    QCOMPARE(page.currentIndex(), -1);
    ObrSkinPushButton *empty = page.historyItems().first();
    // An empty place neither chooses a background nor offers deletion.
    pressButton(empty);
    sendEnter(empty);
    QVERIFY(!empty->deleteButton()->isVisible());
    QCOMPARE(chosen.count(), 0);
    QCOMPARE(add.count(), 0);
    // The add button only asks for a new picture through definePixmapResult and chooses nothing
    // itself.
    pressButton(page.findChild<ObrSkinPushButton *>("addButton"));
    QCOMPARE(add.count(), 1);
    QCOMPARE(chosen.count(), 0);
}

// Clicks through the window system, routed to whatever lies under the point, as a
// user's click is: no place may lie over another or over the add button.
void TestObrSkinWidget::everyPlaceAndTheAddButtonTakeARealClick()
{
    // The pictures are stamp(0) to stamp(2), so stamp(2) is the newest and takes the first place.
    for (int i = 0; i < 3; ++i)
        addSavedPicture(stamp(i), QColor(40 * i, 90, 160));
    // With the application's stylesheet, as in the program: its push-button rules
    // must not reach the thumbnails.
    QVERIFY(TestEnvironment::copyDelivered("stylesheet"));
    rebuildStyleSheet();
    // Resets the application stylesheet whenever the test returns, including when a failed check
    // returns early, so later tests run without it.
    struct PlainStyleAfterwards
    {
        ~PlainStyleAfterwards() { qApp->setStyleSheet(QString()); }
    } plainStyleAfterwards;
    ObrSkinWidget page;
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    QDir().mkpath(MProgramDir::path() + "/screenshots");
    // The grab is saved as a screenshot, and a failed save fails the test.
    QVERIFY(page.grab().save(MProgramDir::path() + "/screenshots/skin-page.png"));

    for (ObrSkinPushButton *recommended : row(page, "horizontalLayoutDefault"))
        QCOMPARE(recommended->size(), QSize(120, 120));
    auto *addButton = page.findChild<ObrSkinPushButton *>("addButton");
    QList<ObrSkinPushButton *> places = page.historyItems();
    places << addButton;
    for (ObrSkinPushButton *place : places) {
        // The place's rectangle in page coordinates, which childAt and the window clicks below
        // use.
        const QRect inPage(place->mapTo(&page, QPoint(0, 0)), place->size());
        QVERIFY2(page.rect().contains(inPage), qPrintable(QString::number(places.indexOf(place))));
        QCOMPARE(place->size(), QSize(60, 60));  // the stylesheet neither widens nor squeezes it
        // Its centre and its right half (where a neighbour would overlap) are its own.
        for (const QPoint &spot : {inPage.center(), QPoint(inPage.right() - 4, inPage.bottom() - 4)}) {
            // childAt returns the topmost widget at the point, so a neighbour or the add button
            // lying over the place would be found here. A direct child of the place counts as the
            // place itself.
            QWidget *hit = page.childAt(spot);
            QVERIFY2(hit == place || (hit != nullptr && hit->parentWidget() == place),
                     qPrintable(QString("place %1 covered at %2,%3").arg(places.indexOf(place)).arg(spot.x()).arg(spot.y())));
        }
    }

    QSignalSpy add(&page, &ObrSkinWidget::definePixmapResult);
    QSignalSpy chosen(&page, &ObrSkinWidget::currentPixmap);
    const QPoint addCentre = addButton->mapTo(&page, addButton->rect().center());
    // The click goes through the window handle, so the window system routes it to whatever lies
    // under the point.
    QTest::mouseClick(page.windowHandle(), Qt::LeftButton, Qt::NoModifier, addCentre);
    // QTRY_COMPARE waits, because the click arrives through the event loop.
    QTRY_COMPARE(add.count(), 1);
    QCOMPARE(chosen.count(), 0);
    // The newest saved picture (first place) chooses its background.
    ObrSkinPushButton *newest = page.historyItems().first();
    QTest::mouseClick(page.windowHandle(), Qt::LeftButton, Qt::NoModifier, newest->mapTo(&page, QPoint(10, 10)));
    QTRY_COMPARE(chosen.count(), 1);
    QCOMPARE(QFileInfo(chosen.first().first().toString()).fileName(), stamp(2));
}

void TestObrSkinWidget::storedBackgroundIsCurrent_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("current");
    // The pictures stamp(3), stamp(2) and stamp(1) sit at 0, 1 and 2. A relative name for stamp(1)
    // matches index 2, and a full path to stamp(2) matches index 1, so both forms name the same
    // file.
    QTest::newRow("stored as below the program folder") << "bitmap" << "/theme/saved/" + stamp(1) << 2;
    QTest::newRow("stored in full") << "bitmap" << savedPath(stamp(2)) << 1;
    // A stored file that does not exist matches nothing: the newest stays current.
    QTest::newRow("stored file missing") << "bitmap" << "/theme/saved/" + stamp(9) << 0;
    // With a colour stored, the stored picture name is ignored and the newest picture stays
    // current.
    QTest::newRow("a colour is the theme") << "color" << "/theme/saved/" + stamp(1) << 0;
}

void TestObrSkinWidget::storedBackgroundIsCurrent()
{
    QFETCH(QString, type);
    QFETCH(QString, stored);
    QFETCH(int, current);
    for (int i = 1; i <= 3; ++i)
        addSavedPicture(stamp(i), QColor(i * 50, 0, 0));
    writeThemeValues({{"WindowBGPixmapType", type}, {"WindowBGPixmap", stored}});
    ObrSkinWidget page;
    QCOMPARE(page.currentIndex(), current);
}

void TestObrSkinWidget::sixteenthBackgroundDeletesTheOldest()
{
    for (int i = 1; i <= 15; ++i)
        addSavedPicture(stamp(i), QColor(i * 10, 0, 0));
    ObrSkinWidget page;
    page.show();
    QSignalSpy chosen(&page, &ObrSkinWidget::currentPixmap);
    const QString newName = "/theme/saved/" + stamp(16);
    // The file exists on disk before onSavePix is called with its name relative to the program
    // folder.
    addSavedPicture(stamp(16), Qt::yellow);
    page.onSavePix(newName, QPixmap(savedPath(stamp(16))), QColor(255, 255, 0));

    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), newName);
    // The sixteenth picture pushes the lowest name, stamp(1), out of the list and off the disk.
    // stamp(16) goes to the front under the name it was given, and is reported as chosen.
    QCOMPARE(page.historyItems().size(), 15);
    QCOMPARE(page.historyItems().first()->fileName(), newName);
    QCOMPARE(page.currentIndex(), 0);
    QVERIFY(!QFileInfo::exists(savedPath(stamp(1))));
    QVERIFY(!names(page.historyItems()).contains(stamp(1)));
    QCOMPARE(savedOnDisk().size(), 15);
    QCOMPARE(row(page, "horizontalLayoutHistory").size(), 8);
    QCOMPARE(row(page, "horizontalLayoutHistoryBotton").size(), 8);
    // The order now runs from stamp(16) down to stamp(2). The top row ends at stamp(9), its eighth
    // place. The bottom row starts at stamp(8), with six more pictures and then the add button.
    QCOMPARE(row(page, "horizontalLayoutHistory").last()->fileName(), savedPath(stamp(9)));
    QCOMPARE(row(page, "horizontalLayoutHistoryBotton").first()->fileName(), savedPath(stamp(8)));
    QCOMPARE(row(page, "horizontalLayoutHistoryBotton").last()->objectName(), QString("addButton"));
    // Each place's index is renumbered to match its position after the shift.
    for (int i = 0; i < page.historyItems().size(); ++i)
        QCOMPARE(page.historyItems().at(i)->index(), i);
}

void TestObrSkinWidget::deleteAskedAndAnswered_data()
{
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("deleted");
    // Ten pictures sit at 0 to 9 with stamp(10) first. Position 2 is stamp(8) in the top row, and
    // position 8 is stamp(2), the first place of the bottom row.
    QTest::newRow("second row, Ok") << 2 << int(QMessageBox::Ok) << true;
    QTest::newRow("third row, Ok") << 8 << int(QMessageBox::Ok) << true;
    QTest::newRow("No keeps it") << 2 << int(QMessageBox::No) << false;
    // NoButton stands for closing the box without choosing.
    QTest::newRow("closing the box keeps it") << 2 << int(QMessageBox::NoButton) << false;
}

void TestObrSkinWidget::deleteAskedAndAnswered()
{
    QFETCH(int, position);
    QFETCH(int, answer);
    QFETCH(bool, deleted);
    for (int i = 1; i <= 10; ++i)
        addSavedPicture(stamp(i), QColor(i * 20, 0, 0));
    ObrSkinWidget page;
    page.show();
    // Pressing position 5, which holds stamp(5), makes it current, so the picture being deleted is
    // never the current one.
    pressButton(page.historyItems().at(5));  // a current item other than the one deleted
    const QString current = page.historyItems().at(5)->fileName();
    ObrSkinPushButton *victim = page.historyItems().at(position);
    const QString victimFile = victim->fileName();
    QSignalSpy chosen(&page, &ObrSkinWidget::currentPixmap);
    QString question;
    QVERIFY(deleteWithAnswer(victim, QMessageBox::StandardButton(answer), &question));
    QCOMPARE(question, QString("sure to delete ?"));
    // Pending events are run so that any changes the page makes from the event loop are in place
    // before the checks.
    QApplication::processEvents();

    QCOMPARE(QFileInfo::exists(victimFile), !deleted);
    QCOMPARE(names(page.historyItems()).contains(QFileInfo(victimFile).fileName()), !deleted);
    // There are still fifteen places whether or not a picture was removed.
    QCOMPARE(page.historyItems().size(), 15);
    QCOMPARE(chosen.count(), 0);  // deleting another item changes no background
    // The current item may move by one place, but it is still the same file.
    QCOMPARE(page.historyItems().at(page.currentIndex())->fileName(), current);
    const QList<ObrSkinPushButton *> top = row(page, "horizontalLayoutHistory");
    const QList<ObrSkinPushButton *> bottom = row(page, "horizontalLayoutHistoryBotton");
    QCOMPARE(top.size(), 8);
    QCOMPARE(bottom.size(), 8);
    // Together, the two rows without the add button are exactly the history list, in order.
    QCOMPARE(top + bottom.mid(0, 7), page.historyItems());
    if (deleted) {
        // Ten saved minus one: nine pictures, then empty places up to the add button.
        QCOMPARE(names(top).mid(0, 8), names(page.historyItems()).mid(0, 8));
        // Nine pictures fill indices 0 to 8, so bottom.at(0), which is index 8, holds stamp(1),
        // and bottom.at(6), which is index 14, is empty.
        QCOMPARE(bottom.at(6)->fileName(), QString());
        QCOMPARE(bottom.at(0)->fileName(), savedPath(stamp(1)));
    }
}

void TestObrSkinWidget::deletingTheCurrentFallsBackToTheFirstRecommended()
{
    for (int i = 1; i <= 3; ++i)
        addSavedPicture(stamp(i), QColor(0, i * 60, 0));
    ObrSkinWidget page;
    page.show();
    // stamp(3), the newest, is current when nothing is stored.
    QCOMPARE(page.currentIndex(), 0);
    QSignalSpy chosen(&page, &ObrSkinWidget::currentPixmap);
    // Deleting the current picture reports bg1 by its absolute path and leaves no saved place
    // current.
    QVERIFY(deleteWithAnswer(page.historyItems().at(0), QMessageBox::Ok));
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), MProgramDir::path() + kBg1);
    QCOMPARE(page.currentIndex(), -1);
    QVERIFY(!QFileInfo::exists(savedPath(stamp(3))));
    // Afterwards deleting another item reports nothing.
    QVERIFY(deleteWithAnswer(page.historyItems().at(0), QMessageBox::Ok));
    QCOMPARE(chosen.count(), 1);
    // The second deletion removed stamp(2), the new first place, leaving only stamp(1) on disk.
    QCOMPARE(savedOnDisk(), QStringList({stamp(1)}));
}

// A background saved while the program runs is named relative to the program
// folder ("/theme/saved/x.png"); deleting it must remove that file, never look at
// the filesystem root.
void TestObrSkinWidget::deletingARelativeNameRemovesTheFileBelowTheProgramFolder()
{
    // The page is built with an empty folder, so the picture arrives only through onSavePix.
    ObrSkinWidget page;
    page.show();
    addSavedPicture(stamp(7), Qt::cyan);
    page.onSavePix("/theme/saved/" + stamp(7), QPixmap(savedPath(stamp(7))), Qt::cyan);
    QApplication::processEvents();  // the layout shows a new thumbnail from the event loop
    // The first place holds the relative name given to onSavePix, and deleting it must find the
    // file below the program folder.
    QVERIFY(deleteWithAnswer(page.historyItems().at(0), QMessageBox::Ok));
    QVERIFY(!QFileInfo::exists(savedPath(stamp(7))));
    // The deleted picture's place becomes empty again.
    QCOMPARE(page.historyItems().at(0)->fileName(), QString());
}

OSTRO_WIDGET_TEST_MAIN(TestObrSkinWidget)
#include "tst_ObrSkinWidget.moc"
