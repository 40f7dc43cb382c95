/*
 * Checks two tab bars. MTabBar is driven with real clicks and with enter and leave events,
 * covering selection, the currentChanged signal, the sliding highlight button and its
 * QPropertyAnimation, the alpha fades of its MTabBarPushButton tabs, and the tab text colour
 * chosen from the theme's average colour. KytTabBar is checked for tab widths taken from font
 * metrics, hit testing of presses and hover, and the gradient painted under the selected tab.
 * Pictures are checked by rendering widgets over a plain background and reading pixels; init calls
 * WidgetTestSupport::resetSettings before each test.
 */
#include "KytTabBar.h"
#include "MTabBar.h"
#include "MTabBarPushButton.h"
#include "WidgetTestSupport.h"

#include <QPointer>
#include <QPropertyAnimation>
#include <QSignalSpy>

namespace {

// Fades take 500 ms and the slide 350 ms; waits are far longer so a slow CI
// machine still sees the end state.
const int kGenerousWaitMs = 5000;

// A solid 60 by 60 pixmap; the tabs show it at 45 by 45.
QPixmap icon()
{
    QPixmap pixmap(60, 60);
    pixmap.fill(Qt::darkGreen);
    return pixmap;
}

// Paints the widget over a plain background and returns the picture.
QImage renderOver(QWidget *widget, const QColor &background)
{
    QImage image(widget->size(), QImage::Format_RGB32);
    image.fill(background);
    // Because the image is filled first, any pixel the widget leaves unpainted reads exactly as
    // the background colour.
    widget->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// Sends a buttonless move straight to the widget, with the global position mapped from the local
// one.
void moveOver(QWidget *w, const QPoint &local)
{
    QMouseEvent move(QEvent::MouseMove, local, w->mapToGlobal(local), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &move);
}

}  // namespace

class TestTabBars : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void tabSizeBeforeTheFirstLayout();
    void clickSelectsAndSlidesTheHighlight();
    void pressingTheSelectedTabDoesNothing();
    void selectionAndHoverFadesEnd();
    void addingATabReselectsTheFirstAndReplacesTheHighlight();
    void tabTextColourFollowsTheTheme_data();
    void tabTextColourFollowsTheTheme();
    void kytWidthsFromFontMetrics();
    void kytPressBeforePaintHitsNothing();
    void kytPressSelectsAndPaintsTheSelection();
    void kytHoverStaysRightOfTheLastTab();
};

void TestTabBars::init()
{
    WidgetTestSupport::resetSettings();
}

// The probe is a child widget that has never been laid out, so its width is the one Qt gives such
// a widget. A tab added before any layout takes that width and a height of 75. The highlight
// matches the tab size and stays hidden, the icon is scaled from 60 to 45, and the first tab added
// is selected.
void TestTabBars::tabSizeBeforeTheFirstLayout()
{
    QWidget probeParent;
    const QWidget probe(&probeParent);  // a child's default size before any layout
    MTabBar bar;
    bar.addTab(icon(), "One");
    QCOMPARE(bar.tabSize(), QSize(probe.width(), 75));
    QCOMPARE(bar.highlightButton()->size(), bar.tabSize());
    QVERIFY(bar.highlightButton()->isHidden());
    QCOMPARE(bar.tabButton(0)->icon.size(), QSize(45, 45));
    QVERIFY(bar.tabButton(0)->isSelected());
}

void TestTabBars::clickSelectsAndSlidesTheHighlight()
{
    MTabBar bar;
    for (const char *text : {"One", "Two", "Three"})
        bar.addTab(icon(), text);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The spy is created after show, so only the click's emission is counted. The click on tab 2
    // must emit once with index 2 and leave only that tab selected.
    QSignalSpy changed(&bar, &MTabBar::currentChanged);

    QTest::mouseClick(bar.tabButton(2), Qt::LeftButton);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 2);
    QCOMPARE(bar.selectedIndex(), 2);
    for (int i = 0; i < 3; ++i)
        QCOMPARE(bar.tabButton(i)->isSelected(), i == 2);

    // The slide runs from tab 0's rectangle at x = 0 to tab 2's at x = 2 * width, since the tabs
    // sit side by side with no gap. The highlight is shown only while the slide runs.
    QPropertyAnimation *slide = bar.highlightAnimation();
    QCOMPARE(slide->state(), QAbstractAnimation::Running);
    QVERIFY(bar.highlightButton()->isVisible());
    QCOMPARE(slide->easingCurve().type(), QEasingCurve::OutSine);
    const QSize tab = bar.tabButton(0)->size();
    QCOMPARE(slide->startValue().toRect(), QRect(0, 0, tab.width(), tab.height()));
    QTRY_COMPARE_WITH_TIMEOUT(slide->state(), QAbstractAnimation::Stopped, kGenerousWaitMs);
    QCOMPARE(bar.highlightButton()->geometry(), QRect(2 * tab.width(), 0, tab.width(), tab.height()));
    QVERIFY(bar.highlightButton()->isHidden());

    // The next slide starts where this one ended.
    QTest::mouseClick(bar.tabButton(1), Qt::LeftButton);
    QCOMPARE(slide->startValue().toRect().x(), 2 * tab.width());
    QCOMPARE(slide->endValue().toRect().x(), tab.width());
}

// Clicking the tab that is already selected must emit neither currentChanged nor the button's own
// clicked signal, and must start no slide.
void TestTabBars::pressingTheSelectedTabDoesNothing()
{
    MTabBar bar;
    bar.addTab(icon(), "One");
    bar.addTab(icon(), "Two");
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QSignalSpy changed(&bar, &MTabBar::currentChanged);
    QSignalSpy clicked(bar.tabButton(0), &QPushButton::clicked);
    QTest::mouseClick(bar.tabButton(0), Qt::LeftButton);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(bar.highlightAnimation()->state(), QAbstractAnimation::Stopped);
    QVERIFY(bar.highlightButton()->isHidden());
}

void TestTabBars::selectionAndHoverFadesEnd()
{
    MTabBar bar;
    bar.addTab(icon(), "One");
    bar.addTab(icon(), "Two");
    bar.addTab(icon(), "Three");
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    MTabBarPushButton *first = bar.tabButton(0);
    MTabBarPushButton *second = bar.tabButton(1);
    MTabBarPushButton *third = bar.tabButton(2);

    QTest::mouseClick(second, Qt::LeftButton);
    // The tab that lost the selection fades from 200 down to nothing; the new one up to 200.
    QTRY_COMPARE_WITH_TIMEOUT(first->currentAlpha(), 0, kGenerousWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(second->currentAlpha(), 200, kGenerousWaitMs);

    WidgetTestSupport::sendEnter(third);
    // Hovering an unselected tab fades it up to 70, and leaving fades it back to 0.
    QTRY_COMPARE_WITH_TIMEOUT(third->currentAlpha(), 70, kGenerousWaitMs);
    WidgetTestSupport::sendLeave(third);
    QTRY_COMPARE_WITH_TIMEOUT(third->currentAlpha(), 0, kGenerousWaitMs);

    // The selected tab ignores hovering.
    WidgetTestSupport::sendEnter(second);
    // A hover fade would have moved the alpha within 100 ms, so a value still at 200 shows the
    // hover was ignored.
    QTest::qWait(100);
    QCOMPARE(second->currentAlpha(), 200);
}

// Adding a second tab selects the first again and restarts its fade, so its alpha falls below the
// 200 reached before. The bar builds a new highlight button and a new animation. The QPointers
// become null only once the old objects are deleted, which QTRY_VERIFY waits for.
void TestTabBars::addingATabReselectsTheFirstAndReplacesTheHighlight()
{
    MTabBar bar;
    bar.addTab(icon(), "One");
    QPointer<MTabBarPushButton> oldHighlight = bar.highlightButton();
    QPointer<QPropertyAnimation> oldSlide = bar.highlightAnimation();
    QTRY_COMPARE_WITH_TIMEOUT(bar.tabButton(0)->currentAlpha(), 200, kGenerousWaitMs);

    bar.addTab(icon(), "Two");
    QVERIFY(bar.tabButton(0)->isSelected());
    QVERIFY(bar.tabButton(0)->currentAlpha() < 200);  // its selection fade restarted
    QVERIFY(bar.highlightButton() != oldHighlight.data());
    QVERIFY(bar.highlightAnimation() != oldSlide.data());
    QTRY_VERIFY(oldHighlight.isNull() && oldSlide.isNull());
    QCOMPARE(bar.count(), 2);
}

// The rows place the switch between red + green + blue sums of 300 and 303: a sum of 300 gives
// white text, while 303 and the default 504 give black text.
void TestTabBars::tabTextColourFollowsTheTheme_data()
{
    QTest::addColumn<QColor>("average");
    QTest::addColumn<bool>("blackText");
    QTest::newRow("default theme, sum 504") << QColor(100, 178, 226) << true;
    QTest::newRow("sum 300") << QColor(100, 100, 100) << false;
    QTest::newRow("sum 303") << QColor(101, 101, 101) << true;
}

void TestTabBars::tabTextColourFollowsTheTheme()
{
    QFETCH(QColor, average);
    QFETCH(bool, blackText);
    MOption::instance()->setOption(average, "AverageColor", "Theme");
    MTabBarPushButton tab;
    tab.resize(90, 75);
    tab.icon = icon().scaled(45, 45);
    tab.text = "WWWW";
    const QImage image = renderOver(&tab, QColor(128, 128, 128));
    const int fh = tab.fontMetrics().height();
    // The icon, a 5-pixel gap and the text are stacked and centred in the 75-pixel height using
    // integer division, and the text starts 50 pixels below the top of the stack. With fh = 16
    // this is 37 - 33 + 50 = 54.
    const int textTop = 75 / 2 - (45 + fh + 5) / 2 + 45 + 5;
    int dark = 0, light = 0;
    // Only the text rows are scanned. The grey 128 background counts as neither dark (value under
    // 40) nor light (value over 230), so both counts come from glyph pixels.
    for (int y = textTop; y < textTop + fh; ++y) {
        for (int x = 0; x < 90; ++x) {
            const QColor c = image.pixelColor(x, y);
            dark += c.value() < 40;
            light += c.value() > 230;
        }
    }
    // Black text must give some dark pixels and no light ones; white text must give the reverse.
    QVERIFY2(blackText ? (dark > 10 && light == 0) : (light > 10 && dark == 0),
             qPrintable(QString("dark %1, light %2").arg(dark).arg(light)));
}

// Each tab takes the widest text's advance plus 60, with 30 as the floor. The bar is the font
// height plus 30 tall, and its minimum width is the tab count times the tab width. QTRY gives the
// shown bar time to paint before these values are compared.
void TestTabBars::kytWidthsFromFontMetrics()
{
    KytTabBar bar;
    const QStringList texts{"Picture", "A much longer colour page"};
    for (const QString &text : texts)
        bar.addTab(text);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    const QFontMetrics metrics(bar.font());
    int expected = 30;
    for (const QString &text : texts)
        expected = qMax(expected, metrics.horizontalAdvance(text) + 60);
    QTRY_COMPARE(bar.currentTabWidth(), expected);
    QCOMPARE(bar.height(), metrics.height() + 30);
    QCOMPARE(bar.minimumWidth(), 2 * expected);

    // A shorter text never narrows the tabs.
    bar.addTab("x");
    // After the repaint, the minimum width must count three tabs of the unchanged width.
    bar.update();
    QTRY_COMPARE(bar.minimumWidth(), 3 * expected);
    QCOMPARE(bar.currentTabWidth(), expected);
}

// Before the bar has been shown or painted, a press at (5, 5) selects nothing and tab 0 stays
// selected.
void TestTabBars::kytPressBeforePaintHitsNothing()
{
    KytTabBar bar;
    bar.addTab("One");
    bar.addTab("Two");
    QSignalSpy changed(&bar, &KytTabBar::currentChanged);
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    QCOMPARE(changed.count(), 0);
    QCOMPARE(bar.selectedIndex(), 0);
}

void TestTabBars::kytPressSelectsAndPaintsTheSelection()
{
    KytTabBar bar;
    bar.addTab("One");
    bar.addTab("Two");
    bar.addTab("Three");
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(bar.minimumWidth() > 0);
    const int w = bar.currentTabWidth();
    QSignalSpy changed(&bar, &KytTabBar::currentChanged);
    // x = 1.5 * w is the middle of the second tab, index 1.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(w + w / 2, 5));
    QCOMPARE(changed.count(), 1);
    QCOMPARE(changed.first().first().toInt(), 1);
    QCOMPARE(bar.selectedIndex(), 1);

    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);  // hover goes to the selected tab
    // Rendering over black makes every pixel the bar leaves unpainted read as value 0, which the
    // bottom row of each unselected tab must do.
    const QImage image = renderOver(&bar, Qt::black);
    const int bottom = bar.height() - 1;
    // Only the selected tab has the pale gradient at its bottom edge.
    QVERIFY(image.pixelColor(w + 3, bottom).value() > 60);
    QCOMPARE(image.pixelColor(3, bottom).value(), 0);
    QCOMPARE(image.pixelColor(2 * w + 3, bottom).value(), 0);
    // A press right of the last tab selects nothing.
    QTest::mouseClick(&bar, Qt::LeftButton, Qt::NoModifier, QPoint(3 * w + 10, 5));
    QCOMPARE(changed.count(), 1);
}

// A width of 800 leaves empty space after the two tabs. A move into that space, at 2 * w + 50,
// keeps the last tab hovered instead of clearing the hover, and Leave hands the hover back to the
// selected tab.
void TestTabBars::kytHoverStaysRightOfTheLastTab()
{
    KytTabBar bar;
    bar.addTab("One");
    bar.addTab("Two");
    bar.resize(800, bar.height());
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    QTRY_VERIFY(bar.minimumWidth() > 0);
    const int w = bar.currentTabWidth();
    moveOver(&bar, QPoint(w + 5, 5));
    QCOMPARE(bar.hoveredIndex(), 1);
    moveOver(&bar, QPoint(2 * w + 50, 5));
    QCOMPARE(bar.hoveredIndex(), 1);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&bar, &leave);
    QCOMPARE(bar.hoveredIndex(), bar.selectedIndex());
}

OSTRO_WIDGET_TEST_MAIN(TestTabBars)
#include "tst_TabBars.moc"
