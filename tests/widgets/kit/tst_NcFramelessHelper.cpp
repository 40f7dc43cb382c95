/*
 * Drives a frameless window with synthetic presses, moves, releases, hover events and leave
 * events, and checks how the attached NcFramelessHelper moves it, resizes it from its edges and
 * sets its cursor. Before each test, init attaches a new helper to a new 400 by 300 window at
 * (100, 100); cleanup deletes both, the window first. Most tests press, drag and release through
 * the WidgetTestSupport helpers and then compare frameGeometry or pos with values worked out from
 * kStart. Later tests cover the helper's switches, attaching and detaching, and what happens when
 * the window or the helper is destroyed first.
 */
#include "EdgeHit.h"
#include "NcFramelessHelper.h"
#include "WidgetTestSupport.h"

#include <QDialog>
#include <QPointer>

using namespace WidgetTestSupport;

namespace {
// Starting geometry shared by every test; each expected rectangle below is this one either shifted
// or with one edge placed at the pointer.
const QRect kStart(100, 100, 400, 300);  // last column 499, last row 399
}

class TestNcFramelessHelper : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void edgeBands_data();
    void edgeBands();
    void dragMovesKeepingTheGrabbedPoint();
    void edgeResize_data();
    void edgeResize();
    void resizeStopsAtTheMinimum();
    void fixedSizeWindowDoesNotSlide_data();
    void fixedSizeWindowDoesNotSlide();
    void lostReleaseNeverLeavesButtonDown();
    void cursorShapes_data();
    void cursorShapes();
    void leaveUnsetsCursorUnlessDragging();
    void otherButtonsDoNothing();
    void maximisedWindowShowsNoResizeCursor();
    void notResizableMovesFromTheEdge();
    void rubberBandMovesOnRelease();
    void attachingTwiceKeepsOneRecord();
    void windowWithParentStaysAWindow();
    void recordDroppedWithItsWindow();
    void moverRestoresWindowsWhenDestroyed();

private:
    // Recreated by init for each test and deleted by cleanup, together with the helper attached to
    // it.
    QWidget *window = nullptr;
    NcFramelessHelper *mover = nullptr;
};

// Attaches before setGeometry and show, so the flag changes made by attachTo are in place when the
// window first appears. The final check confirms the outer frame equals kStart, which the expected
// coordinates in every test rely on.
void TestNcFramelessHelper::init()
{
    window = new QWidget;
    mover = new NcFramelessHelper;
    mover->attachTo(window);
    window->setGeometry(kStart);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QCOMPARE(window->frameGeometry(), kStart);
}

void TestNcFramelessHelper::cleanup()
{
    // The window goes first, so the helper's destructor runs after its window is gone;
    // recordDroppedWithItsWindow checks the same order.
    delete window;
    delete mover;
    window = nullptr;
    mover = nullptr;
}

// The rows expect bands six pixels wide, measured from x = 100 and from x + width = 500, which is
// one past the last column: 100 to 105 on the left and 495 to 500 on the right, with 99 and 501
// outside. The same holds vertically, so (103, 398) lies in both the left band and the bottom
// band.
void TestNcFramelessHelper::edgeBands_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<QString>("edges");  // letters of the edges hit: l r t b
    QTest::newRow("x = 100 left") << QPoint(100, 250) << "l";
    QTest::newRow("x = 105 left") << QPoint(105, 250) << "l";
    QTest::newRow("x = 106 inside") << QPoint(106, 250) << "";
    QTest::newRow("x = 494 inside") << QPoint(494, 250) << "";
    QTest::newRow("x = 495 right") << QPoint(495, 250) << "r";
    QTest::newRow("x = 500 right, one beyond") << QPoint(500, 250) << "r";
    QTest::newRow("x = 501 outside") << QPoint(501, 250) << "";
    QTest::newRow("y = 100 top") << QPoint(250, 100) << "t";
    QTest::newRow("y = 400 bottom") << QPoint(250, 400) << "b";
    QTest::newRow("corner") << QPoint(103, 398) << "lb";
    QTest::newRow("x = 99 outside") << QPoint(99, 250) << "";
}

void TestNcFramelessHelper::edgeBands()
{
    QFETCH(QPoint, point);
    QFETCH(QString, edges);
    // EdgeHit is checked on its own against kStart and the helper's border width, without sending
    // any event to the window.
    const EdgeHit hit = EdgeHit::test(point, kStart, NcFramelessHelper::borderWidth());
    QCOMPARE(hit.left, edges.contains('l'));
    QCOMPARE(hit.right, edges.contains('r'));
    QCOMPARE(hit.top, edges.contains('t'));
    QCOMPARE(hit.bottom, edges.contains('b'));
    QCOMPARE(hit.anyEdge, !edges.isEmpty());
    QCOMPARE(hit.bottomLeft, edges == "lb");
    // For these points the only corner flag that may be set is the bottom-left one, from the
    // corner row.
    QCOMPARE(hit.topLeft || hit.topRight || hit.bottomRight, false);
}

void TestNcFramelessHelper::dragMovesKeepingTheGrabbedPoint()
{
    // The window follows the pointer's offset from the press point. (330, 240) is (30, -10) from
    // (300, 250), which gives (130, 90); (350, 280) is (50, 30) from it, which gives (150, 130)
    // with the size unchanged.
    press(window, QPoint(300, 250));
    dragTo(window, QPoint(330, 240));
    QCOMPARE(window->pos(), QPoint(130, 90));
    dragTo(window, QPoint(350, 280));
    QCOMPARE(window->frameGeometry(), QRect(150, 130, 400, 300));
    release(window, QPoint(350, 280));
    // After the release, moving the pointer moves nothing.
    dragTo(window, QPoint(400, 400), Qt::NoButton);
    QCOMPARE(window->pos(), QPoint(150, 130));
}

// A grabbed edge is placed at the pointer's coordinate rather than shifted by the pointer's
// travel. Pressing the top-left at (101, 101) and moving to (81, 71) puts the corner at (81, 71),
// where a shift by (-20, -30) would give (80, 70). Edges that are not grabbed keep column 499 and
// row 399; the rectangles are given by inclusive corners.
void TestNcFramelessHelper::edgeResize_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("top-left") << QPoint(101, 101) << QPoint(81, 71) << QRect(QPoint(81, 71), QPoint(499, 399));
    QTest::newRow("top-right") << QPoint(498, 101) << QPoint(520, 80) << QRect(QPoint(100, 80), QPoint(520, 399));
    QTest::newRow("bottom-left") << QPoint(101, 398) << QPoint(80, 420) << QRect(QPoint(80, 100), QPoint(499, 420));
    QTest::newRow("bottom-right") << QPoint(498, 398) << QPoint(520, 420) << QRect(QPoint(100, 100), QPoint(520, 420));
    QTest::newRow("left") << QPoint(102, 250) << QPoint(90, 260) << QRect(QPoint(90, 100), QPoint(499, 399));
    QTest::newRow("right") << QPoint(497, 250) << QPoint(450, 240) << QRect(QPoint(100, 100), QPoint(450, 399));
    QTest::newRow("top") << QPoint(250, 102) << QPoint(260, 150) << QRect(QPoint(100, 150), QPoint(499, 399));
    QTest::newRow("bottom") << QPoint(250, 397) << QPoint(240, 300) << QRect(QPoint(100, 100), QPoint(499, 300));
}

void TestNcFramelessHelper::edgeResize()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, expected);
    press(window, from);
    dragTo(window, to);
    QCOMPARE(window->frameGeometry(), expected);
    // The release must keep the geometry reached during the drag.
    release(window, to);
    QCOMPARE(window->frameGeometry(), expected);
}

void TestNcFramelessHelper::resizeStopsAtTheMinimum()
{
    // At (250, 250) the width would be 499 - 250 + 1 = 250 and the height 150, both below this
    // minimum.
    window->setMinimumSize(300, 200);
    press(window, QPoint(101, 101));
    // Too narrow and too low: both dragged edges go back; the bottom-right stays.
    dragTo(window, QPoint(250, 250));
    QCOMPARE(window->frameGeometry(), kStart);
    // (150, 150) leaves 350 columns and 250 rows, above the minimum, so both grabbed edges follow
    // the pointer.
    dragTo(window, QPoint(150, 150));
    QCOMPARE(window->frameGeometry(), QRect(QPoint(150, 150), QPoint(499, 399)));
    release(window, QPoint(150, 150));
}

// Each row drags an edge or a corner of a window whose size is fixed at kStart's. None of these
// drags may move any edge, so the window must neither resize nor shift.
void TestNcFramelessHelper::fixedSizeWindowDoesNotSlide_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::newRow("left edge outwards") << QPoint(102, 250) << QPoint(60, 250);
    QTest::newRow("left edge inwards") << QPoint(102, 250) << QPoint(140, 250);
    QTest::newRow("right edge outwards") << QPoint(497, 250) << QPoint(540, 250);
    QTest::newRow("top-left corner") << QPoint(101, 101) << QPoint(60, 70);
    QTest::newRow("bottom edge") << QPoint(250, 397) << QPoint(250, 450);
}

void TestNcFramelessHelper::fixedSizeWindowDoesNotSlide()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    window->setFixedSize(kStart.size());
    press(window, from);
    dragTo(window, to);
    // A second move checks that the refusal still holds while the drag goes on, not only on its
    // first step.
    dragTo(window, to + QPoint(5, 5));
    release(window, to + QPoint(5, 5));
    QCOMPARE(window->frameGeometry(), kStart);
}

void TestNcFramelessHelper::lostReleaseNeverLeavesButtonDown()
{
    press(window, QPoint(300, 250));
    // The release went to a popup; the next moves come without a button.
    dragTo(window, QPoint(350, 300), Qt::NoButton);
    dragTo(window, QPoint(380, 320), Qt::NoButton);
    // Moves without a held button must not move the window, even though no release arrived after
    // the press.
    QCOMPARE(window->frameGeometry(), kStart);
    // A real drag still works afterwards.
    press(window, QPoint(300, 250));
    dragTo(window, QPoint(310, 260));
    release(window, QPoint(310, 260));
    // The new press at (300, 250) is the reference point. The (10, 10) drag gives (110, 110), so
    // no offset is left over from the lost press.
    QCOMPARE(window->pos(), QPoint(110, 110));
}

// The corners on the top-left to bottom-right diagonal get SizeFDiagCursor and the other two
// corners get SizeBDiagCursor. The last column chooses whether the pointer arrives as a hover
// event or as a buttonless mouse move, so both paths are covered.
void TestNcFramelessHelper::cursorShapes_data()
{
    QTest::addColumn<QPoint>("point");
    QTest::addColumn<int>("shape");  // -1: no cursor of the mover's (an unset window cursor is the arrow)
    QTest::addColumn<bool>("viaHoverEvent");
    QTest::newRow("top-left") << QPoint(101, 101) << int(Qt::SizeFDiagCursor) << false;
    QTest::newRow("bottom-right") << QPoint(498, 398) << int(Qt::SizeFDiagCursor) << true;
    QTest::newRow("top-right") << QPoint(498, 101) << int(Qt::SizeBDiagCursor) << false;
    QTest::newRow("bottom-left") << QPoint(101, 398) << int(Qt::SizeBDiagCursor) << true;
    QTest::newRow("left") << QPoint(102, 250) << int(Qt::SizeHorCursor) << false;
    QTest::newRow("right") << QPoint(497, 250) << int(Qt::SizeHorCursor) << true;
    QTest::newRow("top") << QPoint(250, 102) << int(Qt::SizeVerCursor) << true;
    QTest::newRow("bottom") << QPoint(250, 397) << int(Qt::SizeVerCursor) << false;
    QTest::newRow("inside") << QPoint(250, 250) << -1 << false;
}

void TestNcFramelessHelper::cursorShapes()
{
    QFETCH(QPoint, point);
    QFETCH(int, shape);
    QFETCH(bool, viaHoverEvent);
    if (viaHoverEvent) {
        // QHoverEvent takes window-local positions, so the global test point is mapped first; the
        // same point serves as both the new and the old position.
        const QPoint local = window->mapFromGlobal(point);
        QHoverEvent hover(QEvent::HoverMove, local, local);
        QApplication::sendEvent(window, &hover);
    } else {
        dragTo(window, point, Qt::NoButton);
    }
    if (shape < 0) {
        QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    } else {
        QCOMPARE(int(window->cursor().shape()), shape);
    }
    // Back inside, the mover's cursor goes away.
    dragTo(window, QPoint(250, 250), Qt::NoButton);
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
}

// Leave clears the resize cursor when no button is down. While a press on the edge is active, the
// cursor stays SizeHorCursor after the same Leave.
void TestNcFramelessHelper::leaveUnsetsCursorUnlessDragging()
{
    dragTo(window, QPoint(102, 250), Qt::NoButton);
    QCOMPARE(window->cursor().shape(), Qt::SizeHorCursor);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(window, &leave);
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);

    dragTo(window, QPoint(102, 250), Qt::NoButton);
    press(window, QPoint(102, 250));
    QApplication::sendEvent(window, &leave);
    QCOMPARE(window->cursor().shape(), Qt::SizeHorCursor);
    release(window, QPoint(102, 250));
}

// Neither a right-button drag from inside nor a middle-button drag from the left edge may move or
// resize the window.
void TestNcFramelessHelper::otherButtonsDoNothing()
{
    press(window, QPoint(300, 250), Qt::RightButton);
    dragTo(window, QPoint(350, 300), Qt::RightButton);
    release(window, QPoint(350, 300), Qt::RightButton);
    press(window, QPoint(102, 250), Qt::MiddleButton);
    dragTo(window, QPoint(50, 250), Qt::MiddleButton);
    QCOMPARE(window->frameGeometry(), kStart);
}

void TestNcFramelessHelper::maximisedWindowShowsNoResizeCursor()
{
    window->showMaximized();
    QTRY_VERIFY(window->isMaximized());
    const QRect frame = window->frameGeometry();
    // Two pixels in from the maximised frame's left edge lies inside the left band, yet no resize
    // cursor may appear.
    dragTo(window, frame.topLeft() + QPoint(2, 100), Qt::NoButton);
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
}

// With resizing off, the left band acts as a move handle: the drag from (102, 250) to (120, 260)
// translates the window by (18, 10). With moving also off, a drag from inside changes nothing, so
// the geometry stays at that translated rectangle.
void TestNcFramelessHelper::notResizableMovesFromTheEdge()
{
    mover->setResizable(false);
    dragTo(window, QPoint(102, 250), Qt::NoButton);
    QCOMPARE(window->cursor().shape(), Qt::ArrowCursor);
    press(window, QPoint(102, 250));
    dragTo(window, QPoint(120, 260));
    release(window, QPoint(120, 260));
    QCOMPARE(window->frameGeometry(), kStart.translated(18, 10));

    mover->setMovable(false);
    press(window, QPoint(300, 250));
    dragTo(window, QPoint(320, 260));
    release(window, QPoint(320, 260));
    QCOMPARE(window->frameGeometry(), kStart.translated(18, 10));
}

void TestNcFramelessHelper::rubberBandMovesOnRelease()
{
    // With the rubber band on, the drag moves only the band. The window takes the pointer's total
    // travel, (40, 20), on release.
    mover->useRubberBandOnMove(true);
    press(window, QPoint(300, 250));
    dragTo(window, QPoint(340, 270));
    QCOMPARE(window->frameGeometry(), kStart);  // only the band moved
    release(window, QPoint(340, 270));
    QCOMPARE(window->frameGeometry(), kStart.translated(40, 20));
    mover->useRubberBandOnMove(false);
}

void TestNcFramelessHelper::attachingTwiceKeepsOneRecord()
{
    // Attaching an already attached window must not add a second record, so the single detachFrom
    // that follows leaves nothing behind: the frameless flag is gone and a drag no longer moves
    // the window.
    mover->attachTo(window);
    mover->detachFrom(window);
    // One detach removed the only record and the only filter.
    QVERIFY(!(window->windowFlags() & Qt::FramelessWindowHint));
    press(window, QPoint(300, 250));
    dragTo(window, QPoint(350, 300));
    release(window, QPoint(350, 300));
    QCOMPARE(window->pos(), kStart.topLeft());
}

// A dialog with a parent must remain a top-level window of type Dialog and keep its owner. The
// mask strips the type bits, so only the hint flags left by attachTo are compared. Mouse tracking
// and WA_Hover are what deliver the buttonless moves and hover events that the cursor tests use.
void TestNcFramelessHelper::windowWithParentStaysAWindow()
{
    QWidget owner;
    QDialog *dialog = new QDialog(&owner);
    NcFramelessHelper dialogMover;
    dialogMover.attachTo(dialog);
    QVERIFY(dialog->isWindow());
    QCOMPARE(dialog->windowType(), Qt::Dialog);
    QCOMPARE(dialog->windowFlags() & ~Qt::WindowType_Mask,
             Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint);
    QCOMPARE(dialog->parentWidget(), &owner);
    QVERIFY(dialog->hasMouseTracking());
    QVERIFY(dialog->testAttribute(Qt::WA_Hover));
    dialogMover.detachFrom(dialog);
}

void TestNcFramelessHelper::recordDroppedWithItsWindow()
{
    QWidget *other = new QWidget;
    mover->attachTo(other);
    delete other;  // the mover must forget it (its destructor would touch it otherwise)
    delete window;
    window = nullptr;
    delete mover;  // restores nothing that is gone
    mover = nullptr;

    // A mover keeps working for the windows it still has.
    NcFramelessHelper survivor;
    QWidget gone, kept;
    // shortLived is attached and then destroyed at the end of its block. kept must still drag
    // normally afterwards, by (1, 2) to (101, 102).
    survivor.attachTo(&kept);
    {
        QWidget shortLived;
        survivor.attachTo(&shortLived);
    }
    kept.setGeometry(kStart);
    kept.show();
    QVERIFY(QTest::qWaitForWindowExposed(&kept));
    press(&kept, QPoint(300, 250));
    dragTo(&kept, QPoint(301, 252));
    release(&kept, QPoint(301, 252));
    QCOMPARE(kept.pos(), QPoint(101, 102));
}

// Destroying the helper must restore the flags read before attaching and switch mouse tracking and
// WA_Hover off again.
void TestNcFramelessHelper::moverRestoresWindowsWhenDestroyed()
{
    QWidget plain;
    const Qt::WindowFlags before = plain.windowFlags();
    {
        NcFramelessHelper temporary;
        temporary.attachTo(&plain);
        QVERIFY(plain.windowFlags() & Qt::FramelessWindowHint);
    }
    QCOMPARE(plain.windowFlags(), before);
    QVERIFY(!plain.hasMouseTracking());
    QVERIFY(!plain.testAttribute(Qt::WA_Hover));
}

OSTRO_WIDGET_TEST_MAIN(TestNcFramelessHelper)
#include "tst_NcFramelessHelper.moc"
