// The layout editor driven as a user drives it: mouse presses, drags (sent as
// real move events), double clicks and keys; after each, the scene's composition
// thread must hold the rectangles mapped to the output resolution.

#include "AppTestSources.h"
#include "WidgetTestSupport.h"

#include "MOption.h"
#include "VyxImageProcess.h"
#include "VyxImageProcessProxy.h"
#include "VyxImageProcessThread.h"
#include "VyxPictureSource.h"
#include "VyxPublishPause.h"
#include "VyxTextSource.h"

#include <memory>

bool SolidSource::deletedWhileListed = false;

Q_DECLARE_METATYPE(QList<int>)

namespace {

// 854 x 480 in a 700 x 500 editor. Edges map exactly: an edge at e lands on
// floor(e x 854 / 700) and floor(e x 480 / 500). The default rectangle
// (0, 0)-(639, 479), whose far edges are 640 and 480, maps to left 0, right
// floor(780.8) - 1 = 779, top 0, bottom floor(460.8) - 1 = 459.
const QSize kOutput(854, 480);
const QSize kEditor(700, 500);
const QRect kDefaultMapped(QPoint(0, 0), QPoint(779, 459));

void setOutputResolution(const QVariant &resolution)
{
    WidgetTestSupport::resetSettings();
    if (resolution.isValid())
        MOption::instance()->setOption(resolution, "res", "encoder");
}

void sendMove(QWidget *widget, const QPoint &pos, Qt::MouseButtons buttons)
{
    QMouseEvent event(QEvent::MouseMove, pos, widget->mapToGlobal(pos), Qt::NoButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

void drag(QWidget *widget, const QPoint &from, const QPoint &to)
{
    QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, from);
    sendMove(widget, (from + to) / 2, Qt::LeftButton);
    sendMove(widget, to, Qt::LeftButton);
    QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, to);
}

QList<QRect> listedRects(VyxImageProcessThread *thread)
{
    QList<QRect> rects;
    for (const VyxSourceItem &item : thread->sourceItems())
        rects.append(item.rect);
    return rects;
}

QList<VyxSourceAbstract *> listedSources(VyxImageProcessThread *thread)
{
    QList<VyxSourceAbstract *> sources;
    for (const VyxSourceItem &item : thread->sourceItems())
        sources.append(item.source);
    return sources;
}

void deliverDeferredDeletes()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

class TestVyxImageProcess : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void mappingReachesCompositionThread_data();
    void mappingReachesCompositionThread();
    void secondSourceLiesOnTopAndFirstStaysSelected();
    void dragMovesOrResizes_data();
    void dragMovesOrResizes();
    void cursorShowsWhatAPressWouldDo_data();
    void cursorShowsWhatAPressWouldDo();
    void clickSelectsTopmostAndDeleteRemovesIt();
    void deleteHandsOverBeforeTheSourceIsDeleted();
    void removeSourceKeepsOtherSelection();
    void keysNudgeTheSelection_data();
    void keysNudgeTheSelection();
    void handlePastTheOppositeCornerStopsShort_data();
    void handlePastTheOppositeCornerStopsShort();
    void draggedOffItemStaysReachable_data();
    void draggedOffItemStaysReachable();
    void sourceWithoutPictureShowsALabelledBox();
    void doubleClickGivesTheImageItsOwnSize();
    void previewPlacesPictureWithItsAspect();
    void pausedEditorIgnoresEditingAndFreezes();
    void holderKeepsTheOutputAspect_data();
    void holderKeepsTheOutputAspect();
    void dragOntoTheVisibleCornerFillsTheOutput_data();
    void dragOntoTheVisibleCornerFillsTheOutput();
    void addRemoveLoopWhileComposing();

private:
    std::unique_ptr<VyxImageProcessThread> thread;
    std::unique_ptr<VyxImageProcess> editor;
};

void TestVyxImageProcess::init()
{
    setOutputResolution(kOutput);
    publishPaused = false;
    SolidSource::deletedWhileListed = false;
    thread = std::make_unique<VyxImageProcessThread>();
    editor = std::make_unique<VyxImageProcess>();
    editor->resize(kEditor);
    editor->setImageProcessThread(thread.get());
    editor->show();
    QVERIFY(QTest::qWaitForWindowExposed(editor.get()));
}

void TestVyxImageProcess::cleanup()
{
    editor.reset();
    deliverDeferredDeletes();
    thread.reset();
    publishPaused = false;
}

void TestVyxImageProcess::mappingReachesCompositionThread_data()
{
    QTest::addColumn<QVariant>("resolution");
    QTest::addColumn<QSize>("editorSize");
    QTest::addColumn<QRect>("editorRect");
    QTest::addColumn<QRect>("expected");

    QTest::newRow("854x480 default rectangle") << QVariant(kOutput) << kEditor << QRect(0, 0, 640, 480)
                                               << kDefaultMapped;
    // Edges 100 and 300: x 122 and floor(366.0) = 366; y 96 and 288.
    QTest::newRow("854x480 inner rectangle") << QVariant(kOutput) << kEditor << QRect(100, 100, 200, 200)
                                             << QRect(QPoint(122, 96), QPoint(365, 287));
    // Far edges 640 and 480: floor(1706.67) = 1706 and 1280.
    QTest::newRow("1280x720 in 480x270") << QVariant(QSize(1280, 720)) << QSize(480, 270) << QRect(0, 0, 640, 480)
                                         << QRect(QPoint(0, 0), QPoint(1705, 1279));
    QTest::newRow("1280x720 small") << QVariant(QSize(1280, 720)) << QSize(480, 270) << QRect(10, 10, 100, 100)
                                    << QRect(QPoint(26, 26), QPoint(292, 292));
    // The main window's editor for 1280 x 720: an item that fills the preview is
    // composed at exactly the output size (single-precision factors gave 1279 or
    // 1281 px, so every frame was rescaled).
    QTest::newRow("whole 858x483 preview is the whole 1280x720 output")
        << QVariant(QSize(1280, 720)) << QSize(858, 483) << QRect(0, 0, 858, 483)
        << QRect(0, 0, 1280, 720);
    QTest::newRow("whole 858x483 preview is the whole 1920x1080 output")
        << QVariant(QSize(1920, 1080)) << QSize(858, 483) << QRect(0, 0, 858, 483)
        << QRect(0, 0, 1920, 1080);
    QTest::newRow("right half of the preview is the right half of the output")
        << QVariant(QSize(1280, 720)) << QSize(858, 483) << QRect(429, 0, 429, 483)
        << QRect(640, 0, 640, 720);
    QTest::newRow("zero-size editor") << QVariant(kOutput) << QSize(0, 0) << QRect(0, 0, 640, 480) << QRect();
    QTest::newRow("zero-height editor") << QVariant(kOutput) << QSize(700, 0) << QRect(0, 0, 640, 480) << QRect();
    QTest::newRow("zero-width output") << QVariant(QSize(0, 480)) << kEditor << QRect(0, 0, 640, 480) << QRect();
    QTest::newRow("no output setting") << QVariant() << kEditor << QRect(0, 0, 640, 480) << QRect();
}

void TestVyxImageProcess::mappingReachesCompositionThread()
{
    QFETCH(QVariant, resolution);
    QFETCH(QSize, editorSize);
    QFETCH(QRect, editorRect);
    QFETCH(QRect, expected);
    setOutputResolution(resolution);
    editor->resize(editorSize);

    SolidSource source(QSize(8, 8), Qt::red);
    editor->addSource(&source, editorRect.x(), editorRect.y(), editorRect.width(), editorRect.height());
    QCOMPARE(listedRects(thread.get()), QList<QRect>{expected});

    // Whatever the sizes, a removal still leaves the composition list.
    editor->removeSource(&source);
    QVERIFY(thread->sourceItems().isEmpty());
    QCOMPARE(source.stopCalls, 1);
}

void TestVyxImageProcess::secondSourceLiesOnTopAndFirstStaysSelected()
{
    auto *first = new SolidSource(QSize(8, 8), Qt::red, thread.get());
    auto *second = new SolidSource(QSize(8, 8), Qt::green, thread.get());
    editor->addSource(first, 0, 0, 640, 480);
    editor->addSource(second, 0, 0, 640, 480);
    QCOMPARE(listedSources(thread.get()), (QList<VyxSourceAbstract *>{first, second}));
    QCOMPARE(listedRects(thread.get()), (QList<QRect>{kDefaultMapped, kDefaultMapped}));

    // Delete acts on the selection, which stayed on the first source.
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    QCOMPARE(listedSources(thread.get()), (QList<VyxSourceAbstract *>{second}));
    QCOMPARE(first->stopCalls, 1);
    QCOMPARE(second->stopCalls, 0);
    editor->removeSource(second);
}

void TestVyxImageProcess::dragMovesOrResizes_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("editorRect");
    QTest::addColumn<QRect>("mapped");

    // The rectangle starts at (0, 0)-(639, 479).
    QTest::newRow("move") << QPoint(300, 200) << QPoint(350, 230) << QRect(QPoint(50, 30), QPoint(689, 509))
                          << QRect(QPoint(61, 28), QPoint(840, 488));
    QTest::newRow("top-left handle") << QPoint(3, 3) << QPoint(50, 20) << QRect(QPoint(50, 20), QPoint(639, 479))
                                     << QRect(QPoint(61, 19), QPoint(779, 459));
    // (r - 9, b - 9) grabs the bottom-right corner although no red is painted there.
    QTest::newRow("bottom-right press area") << QPoint(630, 470) << QPoint(400, 300)
                                             << QRect(QPoint(0, 0), QPoint(400, 300))
                                             << QRect(QPoint(0, 0), QPoint(488, 287));
    QTest::newRow("bottom-right corner pixel") << QPoint(639, 479) << QPoint(319, 239)
                                               << QRect(QPoint(0, 0), QPoint(319, 239))
                                               << QRect(QPoint(0, 0), QPoint(389, 229));
}

void TestVyxImageProcess::dragMovesOrResizes()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, mapped);
    SolidSource source(QSize(8, 8), Qt::red);
    editor->addSource(&source, 0, 0, 640, 480);

    drag(editor.get(), from, to);
    QCOMPARE(listedRects(thread.get()), QList<QRect>{mapped});

    // The editor keeps its own coordinates: a second drag of the moved rectangle
    // by zero leaves the mapping where it was.
    drag(editor.get(), to, to);
    QCOMPARE(listedRects(thread.get()), QList<QRect>{mapped});
    editor->removeSource(&source);
}

void TestVyxImageProcess::cursorShowsWhatAPressWouldDo_data()
{
    QTest::addColumn<QPoint>("hover");
    QTest::addColumn<int>("shape");
    QTest::newRow("top-left handle") << QPoint(7, 7) << int(Qt::SizeFDiagCursor);
    QTest::newRow("bottom-right handle") << QPoint(638, 478) << int(Qt::SizeFDiagCursor);
    QTest::newRow("inside") << QPoint(320, 240) << int(Qt::SizeAllCursor);
    QTest::newRow("outside") << QPoint(680, 490) << int(Qt::ArrowCursor);
}

void TestVyxImageProcess::cursorShowsWhatAPressWouldDo()
{
    QFETCH(QPoint, hover);
    QFETCH(int, shape);
    SolidSource source(QSize(8, 8), Qt::red);
    editor->addSource(&source, 0, 0, 640, 480);
    sendMove(editor.get(), hover, Qt::NoButton);
    QCOMPARE(int(editor->cursor().shape()), shape);
    QCOMPARE(listedRects(thread.get()), QList<QRect>{kDefaultMapped});  // hovering moves nothing
    editor->removeSource(&source);
}

void TestVyxImageProcess::clickSelectsTopmostAndDeleteRemovesIt()
{
    auto *below = new SolidSource(QSize(8, 8), Qt::red, thread.get());
    auto *above = new SolidSource(QSize(8, 8), Qt::green, thread.get());
    QPointer<QObject> belowAlive(below), aboveAlive(above);
    editor->addSource(below, 0, 0, 640, 480);
    editor->addSource(above, 100, 100, 200, 200);

    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    QCOMPARE(listedSources(thread.get()), QList<VyxSourceAbstract *>{below});
    QCOMPARE(listedRects(thread.get()), QList<QRect>{kDefaultMapped});

    // After a delete nothing is selected: keys do nothing until the next click.
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QCOMPARE(listedRects(thread.get()), QList<QRect>{kDefaultMapped});

    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    QVERIFY(thread->sourceItems().isEmpty());

    deliverDeferredDeletes();
    QVERIFY(belowAlive.isNull());
    QVERIFY(aboveAlive.isNull());
    QVERIFY(!SolidSource::deletedWhileListed);
}

void TestVyxImageProcess::deleteHandsOverBeforeTheSourceIsDeleted()
{
    // Real picture and text sources (no thread, no parent) delete themselves later
    // when stopped; the composition list must have let go of them by then, and
    // the thread composes throughout.
    const QString pictureFile = QDir::temp().filePath("tst_VyxImageProcess_picture.png");
    QImage picture(64, 48, QImage::Format_RGB888);
    picture.fill(Qt::blue);
    QVERIFY(picture.save(pictureFile));
    thread->setResolution(320, 240);
    thread->setInterval(5);
    thread->startThread();

    auto *pictureSource = new VyxPictureSource(pictureFile);
    auto *textSource = new VyxTextSource;
    textSource->setText("text");
    QPointer<QObject> pictureAlive(pictureSource), textAlive(textSource);
    editor->addSource(pictureSource, 0, 0, 640, 480);
    editor->addSource(textSource, 100, 100, 200, 200);

    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 150));
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    QVERIFY(!textAlive.isNull());  // deleted only back in the event loop
    QCOMPARE(listedSources(thread.get()), QList<VyxSourceAbstract *>{pictureSource});
    deliverDeferredDeletes();
    QVERIFY(textAlive.isNull());

    editor->removeSource(pictureSource);
    QVERIFY(thread->sourceItems().isEmpty());
    deliverDeferredDeletes();
    QVERIFY(pictureAlive.isNull());
    QFile::remove(pictureFile);
}

void TestVyxImageProcess::removeSourceKeepsOtherSelection()
{
    auto *first = new SolidSource(QSize(8, 8), Qt::red, thread.get());
    auto *second = new SolidSource(QSize(8, 8), Qt::green, thread.get());
    editor->addSource(first, 0, 0, 640, 480);
    editor->addSource(second, 100, 100, 200, 200);
    // Selected: first. Removing the other source must leave a usable selection.
    editor->removeSource(second);
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QCOMPARE(listedRects(thread.get()), QList<QRect>{QRect(QPoint(1, 0), QPoint(781, 459))});
    // A null source is ignored.
    editor->removeSource(nullptr);
    QCOMPARE(listedSources(thread.get()), QList<VyxSourceAbstract *>{first});
    editor->removeSource(first);
    deliverDeferredDeletes();
    QVERIFY(!SolidSource::deletedWhileListed);
}

void TestVyxImageProcess::keysNudgeTheSelection_data()
{
    QTest::addColumn<QList<int>>("keys");
    QTest::addColumn<QRect>("mapped");
    // Editor edges 1 and 641 map to 1 and floor(782.02) = 782.
    QTest::newRow("right moves 1") << QList<int>{Qt::Key_Right} << QRect(QPoint(1, 0), QPoint(781, 459));
    // Editor edges 1 and 481 map to floor(0.96) = 0 and floor(461.76) = 461.
    QTest::newRow("down moves 1") << QList<int>{Qt::Key_Down} << QRect(QPoint(0, 0), QPoint(779, 460));
    // The same step in all four directions: each key undoes its opposite.
    QTest::newRow("right then left") << QList<int>{Qt::Key_Right, Qt::Key_Left} << kDefaultMapped;
    QTest::newRow("left then right") << QList<int>{Qt::Key_Left, Qt::Key_Right} << kDefaultMapped;
    QTest::newRow("down then up") << QList<int>{Qt::Key_Down, Qt::Key_Up} << kDefaultMapped;
    QTest::newRow("up then down") << QList<int>{Qt::Key_Up, Qt::Key_Down} << kDefaultMapped;
    QTest::newRow("page up grows") << QList<int>{Qt::Key_PageUp} << QRect(QPoint(0, 0), QPoint(781, 460));
    QTest::newRow("page down shrinks") << QList<int>{Qt::Key_PageDown} << QRect(QPoint(0, 0), QPoint(778, 458));
    QTest::newRow("page up then down") << QList<int>{Qt::Key_PageUp, Qt::Key_PageDown} << kDefaultMapped;
    QTest::newRow("other key") << QList<int>{Qt::Key_A} << kDefaultMapped;
}

void TestVyxImageProcess::keysNudgeTheSelection()
{
    QFETCH(QList<int>, keys);
    QFETCH(QRect, mapped);
    SolidSource source(QSize(8, 8), Qt::red);
    editor->addSource(&source, 0, 0, 640, 480);
    for (int key : keys)
        QTest::keyClick(editor.get(), Qt::Key(key));
    QCOMPARE(listedRects(thread.get()), QList<QRect>{mapped});
    editor->removeSource(&source);
}

// A handle dragged past the opposite corner stops short of it: the rectangle
// never turns inside out, keeps both handles apart and still takes nudges.
void TestVyxImageProcess::handlePastTheOppositeCornerStopsShort_data()
{
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QRect>("editorRect");
    // The item is (100, 100)-(199, 199); the smallest side a resize leaves is 20.
    QTest::newRow("top-left past bottom-right") << QPoint(102, 102) << QPoint(300, 300)
                                                << QRect(QPoint(180, 180), QPoint(199, 199));
    QTest::newRow("bottom-right past top-left") << QPoint(198, 198) << QPoint(10, 10)
                                                << QRect(QPoint(100, 100), QPoint(119, 119));
    // The handle follows the pointer inside the preview only.
    QTest::newRow("bottom-right out of the preview") << QPoint(198, 198) << QPoint(900, 800)
                                                     << QRect(QPoint(100, 100), QPoint(699, 499));
}

void TestVyxImageProcess::handlePastTheOppositeCornerStopsShort()
{
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QRect, editorRect);
    SolidSource source(QSize(8, 8), Qt::red);
    editor->addSource(&source, 100, 100, 100, 100);
    drag(editor.get(), from, to);
    const QSize output = MOption::instance()->getOption("res", "encoder").toSize();
    QCOMPARE(listedRects(thread.get()), QList<QRect>{VyxImageProcess::mapToOutput(editorRect, kEditor, output)});
    QVERIFY(listedRects(thread.get()).first().isValid());
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QCOMPARE(listedRects(thread.get()),
             QList<QRect>{VyxImageProcess::mapToOutput(editorRect.translated(1, 0), kEditor, output)});
    editor->removeSource(&source);
}

// However far an item is dragged, a part of it stays in the preview, where a click
// selects it again and Delete removes it (a camera would otherwise stay open).
void TestVyxImageProcess::draggedOffItemStaysReachable_data()
{
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QPoint>("clickAt");
    QTest::newRow("far up and left") << QPoint(-3000, -2000) << QPoint(10, 10);
    QTest::newRow("far down and right") << QPoint(4000, 3000) << QPoint(kEditor.width() - 10, kEditor.height() - 10);
    QTest::newRow("far left only") << QPoint(-3000, 200) << QPoint(10, 240);
}

void TestVyxImageProcess::draggedOffItemStaysReachable()
{
    QFETCH(QPoint, to);
    QFETCH(QPoint, clickAt);
    auto *source = new SolidSource(QSize(8, 8), Qt::red, thread.get());
    editor->addSource(source, 0, 0, 640, 480);
    drag(editor.get(), QPoint(300, 200), to);
    QDir().mkpath("screenshots");
    editor->grab().save(QString("screenshots/editor-dragged-off-%1.png").arg(QTest::currentDataTag()).replace(' ', '-'));
    const QRect mapped = listedRects(thread.get()).first();
    QVERIFY(mapped.intersects(QRect(QPoint(0, 0), kOutput)));
    QVERIFY(mapped.size() == kDefaultMapped.size() || qAbs(mapped.width() - kDefaultMapped.width()) <= 1);

    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, clickAt);
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    QVERIFY(thread->sourceItems().isEmpty());
    QCOMPARE(source->stopCalls, 1);
    deliverDeferredDeletes();
}

// A source with no picture is drawn as an outlined box with its label, and can be
// selected and deleted like any other.
void TestVyxImageProcess::sourceWithoutPictureShowsALabelledBox()
{
    auto *source = new SolidSource(QSize(8, 8), Qt::red, thread.get());
    source->image = QImage();
    editor->addSource(source, 100, 100, 300, 200);
    editor->setSourceLabel(source, "rtmp://127.0.0.1:1/live/a");
    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 450));  // nothing selected
    const QImage shot = editor->grab().toImage();
    QDir().mkpath("screenshots");
    shot.save("screenshots/editor-placeholder.png");
    const QColor outline(200, 200, 200);
    int onEdge = 0;
    for (int y = 100; y < 300; ++y)
        onEdge += shot.pixelColor(100, y) == outline;
    QVERIFY2(onEdge > 60, qPrintable(QString::number(onEdge)));
    int lettering = 0;
    for (int y = 180; y < 220; ++y)
        for (int x = 120; x < 380; ++x)
            lettering += shot.pixelColor(x, y) == outline;
    QVERIFY2(lettering > 50, "no label in the box");

    QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(150, 250));
    QTest::keyClick(editor.get(), Qt::Key_Delete);
    QVERIFY(thread->sourceItems().isEmpty());
    QCOMPARE(source->stopCalls, 1);
    deliverDeferredDeletes();
}

void TestVyxImageProcess::doubleClickGivesTheImageItsOwnSize()
{
    SolidSource source(QSize(320, 240), Qt::red);
    editor->addSource(&source, 0, 0, 640, 480);
    drag(editor.get(), QPoint(300, 200), QPoint(310, 210));  // now (10, 10)-(649, 489)
    QTest::mouseDClick(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    // (10, 10)-(329, 249): edges 10 and 330 give x 12 and floor(402.6) = 402, edges
    // 10 and 250 give y 9 and 240.
    QCOMPARE(listedRects(thread.get()), QList<QRect>{QRect(QPoint(12, 9), QPoint(401, 239))});
    editor->removeSource(&source);
}

void TestVyxImageProcess::previewPlacesPictureWithItsAspect()
{
    // 400 x 100 in (0, 0)-(639, 479) is drawn 640 x 160 from (0, 160).
    SolidSource source(QSize(400, 100), Qt::red);
    editor->addSource(&source, 0, 0, 640, 480);
    const QImage shot = editor->grab().toImage();
    const QColor background(20, 20, 20);
    QCOMPARE(shot.pixelColor(320, 150), background);
    QCOMPARE(shot.pixelColor(320, 161), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(320, 318), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(320, 325), background);
    QCOMPARE(shot.pixelColor(660, 240), background);
    // The selection's red handles: top-left and bottom-right, 8 x 8 each.
    QCOMPARE(shot.pixelColor(4, 4), QColor(Qt::red));
    QCOMPARE(shot.pixelColor(634, 474), QColor(Qt::red));
    editor->removeSource(&source);
}

void TestVyxImageProcess::pausedEditorIgnoresEditingAndFreezes()
{
    SolidSource source(QSize(640, 480), Qt::red);
    editor->addSource(&source, 0, 0, 640, 480);
    publishPaused = true;
    QTest::qWait(150);  // a refresh tick makes the frozen picture

    drag(editor.get(), QPoint(300, 200), QPoint(350, 230));
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QCOMPARE(listedRects(thread.get()), QList<QRect>{kDefaultMapped});

    // The preview stays the picture of the moment of pausing.
    source.image.fill(Qt::green);
    QCOMPARE(editor->grab().toImage().pixelColor(320, 240), QColor(Qt::red));

    publishPaused = false;
    QTest::qWait(150);
    QCOMPARE(editor->grab().toImage().pixelColor(320, 240), QColor(Qt::green));
    QTest::keyClick(editor.get(), Qt::Key_Right);
    QCOMPARE(listedRects(thread.get()), QList<QRect>{QRect(QPoint(1, 0), QPoint(781, 459))});
    editor->removeSource(&source);
}

void TestVyxImageProcess::holderKeepsTheOutputAspect_data()
{
    QTest::addColumn<QVariant>("resolution");
    QTest::addColumn<QSize>("holderSize");
    QTest::addColumn<QRect>("editorGeometry");
    QTest::newRow("600x427 holder, 1280x720") << QVariant(QSize(1280, 720)) << QSize(600, 427)
                                              << QRect(0, 4, 600, 337);
    // Wide holder: 296 high below the top, width 296 x 854 / 480 = 526, x = 449 - 262.
    QTest::newRow("900x300 holder, 854x480") << QVariant(kOutput) << QSize(900, 300) << QRect(187, 4, 526, 296);
    // The main window's page: the canvas is 479 high below the top, 851 wide, whole.
    QTest::newRow("858x483 holder, 1280x720") << QVariant(QSize(1280, 720)) << QSize(858, 483)
                                              << QRect(3, 4, 851, 479);
    QTest::newRow("zero output fills the holder") << QVariant(QSize(0, 0)) << QSize(500, 300)
                                                  << QRect(0, 4, 500, 296);
    QTest::newRow("no output setting fills the holder") << QVariant() << QSize(500, 300) << QRect(0, 4, 500, 296);
}

void TestVyxImageProcess::holderKeepsTheOutputAspect()
{
    QFETCH(QVariant, resolution);
    QFETCH(QSize, holderSize);
    QFETCH(QRect, editorGeometry);
    setOutputResolution(resolution);
    VyxImageProcessProxy holder;
    auto *held = new VyxImageProcess(&holder);
    holder.setImageProcess(held);
    holder.resize(holderSize);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    QCOMPARE(held->geometry(), editorGeometry);
    QVERIFY(holder.rect().contains(held->geometry()));
}

void TestVyxImageProcess::dragOntoTheVisibleCornerFillsTheOutput_data()
{
    QTest::addColumn<QSize>("output");
    QTest::addColumn<QSize>("holderSize");
    QTest::newRow("main window's page, 1280x720") << QSize(1280, 720) << QSize(858, 483);
    QTest::newRow("main window's page, 1920x1080") << QSize(1920, 1080) << QSize(858, 483);
    QTest::newRow("narrow page, 1280x720") << QSize(1280, 720) << QSize(600, 427);
    QTest::newRow("wide page, 854x480") << kOutput << QSize(900, 300);
}

// As a lecturer lays out a screen area: the item's bottom-right corner dragged with
// the mouse onto the last pixel the holder shows of the preview. The composition
// then places it over the whole output, so a picture of the output's size is used
// as it is, without rescaling.
void TestVyxImageProcess::dragOntoTheVisibleCornerFillsTheOutput()
{
    QFETCH(QSize, output);
    QFETCH(QSize, holderSize);
    setOutputResolution(output);
    VyxImageProcessProxy holder;
    auto *held = new VyxImageProcess(&holder);
    held->setImageProcessThread(thread.get());
    holder.setImageProcess(held);
    holder.resize(holderSize);
    holder.show();
    QVERIFY(QTest::qWaitForWindowExposed(&holder));
    SolidSource source(output, Qt::blue);
    held->addSource(&source, 0, 0, 40, 30);

    const QRect shown = held->geometry().intersected(holder.rect());
    const QPoint visibleCorner = held->mapFrom(&holder, shown.bottomRight());
    drag(held, QPoint(37, 27), visibleCorner);
    QCOMPARE(listedRects(thread.get()), QList<QRect>{QRect(QPoint(0, 0), output)});
    held->removeSource(&source);
}

void TestVyxImageProcess::addRemoveLoopWhileComposing()
{
    // Run under AddressSanitizer too: adding and deleting sources while the
    // composition thread paints them must never touch a freed source.
    const int kRounds = 40;
    thread->setResolution(320, 240);
    thread->setInterval(1);
    thread->startThread();
    for (int round = 0; round < kRounds; ++round) {
        auto *under = new SolidSource(QSize(64, 48), Qt::red, thread.get());
        auto *text = new VyxTextSource;
        text->setText("loop");
        editor->addSource(under, 0, 0, 640, 480);
        editor->addSource(text, 50, 50, 300, 100);
        QTest::qWait(2);
        QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(60, 60));
        QTest::keyClick(editor.get(), Qt::Key_Delete);
        QTest::mouseClick(editor.get(), Qt::LeftButton, Qt::NoModifier, QPoint(600, 400));
        QTest::keyClick(editor.get(), Qt::Key_Delete);
        QVERIFY(thread->sourceItems().isEmpty());
        deliverDeferredDeletes();
    }
    QVERIFY(!SolidSource::deletedWhileListed);
}

OSTRO_WIDGET_TEST_MAIN(TestVyxImageProcess)
#include "tst_VyxImageProcess.moc"
