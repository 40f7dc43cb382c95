// A painted text tab bar.
#include "KytTabBar.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>

namespace {

// The bar keeps this fixed height until the first paint that has tabs, or setVerticalPadding,
// replaces it with the font height plus twice paddingY.
const int kInitialHeight = 110;
// The paint loop only ever raises tabWidth with qMax, so every tab is at least this wide.
const int kMinimumTabWidth = 30;
const int kPaddingX = 30;  // left and right of the widest text
const int kPaddingY = 15;  // above and below the text
// Gradient alphas at 0.8 and at the bottom edge: a faint glow under the hovered
// tab, a stronger one under the selected tab.
const int kHoverMiddleAlpha = 30;
const int kHoverBottomAlpha = 50;
const int kSelectedMiddleAlpha = 70;
const int kSelectedBottomAlpha = 100;

// The gradient is transparent at the top and grows toward the bottom edge, so the glow gathers
// under the tab's text.
void fillTabBackground(QPainter &painter, const QRect &rect, int middleAlpha, int bottomAlpha)
{
    QLinearGradient gradient(rect.topLeft(), rect.bottomLeft());
    gradient.setColorAt(0, QColor(247, 255, 255, 0));
    gradient.setColorAt(0.8, QColor(242, 255, 255, middleAlpha));
    gradient.setColorAt(1, QColor(245, 255, 255, bottomAlpha));
    painter.setPen(Qt::NoPen);
    painter.setBrush(gradient);
    painter.drawRect(rect);
}

}  // namespace

KytTabBar::KytTabBar(QWidget *parent)
    : QWidget(parent), tabHeight(kInitialHeight), tabWidth(kMinimumTabWidth), paddingX(kPaddingX),
      paddingY(kPaddingY), currentIndex(0), hoverIndex(0)
{
    setMouseTracking(true);
    setFixedHeight(kInitialHeight);
}

void KytTabBar::addTab(const QString &text)
{
    tabs.append(text);
}

void KytTabBar::clearTabs()
{
    tabs.clear();
    // Clearing the regions as well means a click before the next paint hits no tab, because
    // hitTest then returns -1.
    tabRegions.clear();
}

void KytTabBar::setVerticalPadding(int pixels)
{
    paddingY = pixels;
    // This uses the same formula as paintEvent. For example, a 16 px font with 15 px padding makes
    // the bar 46 px high.
    tabHeight = QFontMetrics(font()).height() + 2 * paddingY;
    setFixedHeight(tabHeight);
    update();
}

// Returns the index of the first rectangle from the latest paint that holds the point, or -1 if
// none does, so hits follow what was last drawn.
int KytTabBar::hitTest(const QPointF &position) const
{
    const QPoint point = position.toPoint();
    for (int i = 0; i < tabRegions.size(); ++i) {
        if (tabRegions.at(i).contains(point))
            return i;
    }
    return -1;
}

void KytTabBar::mousePressEvent(QMouseEvent *event)
{
    const int hit = hitTest(event->localPos());
    if (hit >= 0) {
        currentIndex = hit;
        // The signal is emitted even when the pressed tab is already the selected one.
        emit currentChanged(hit);
    }
    update();
}

void KytTabBar::mouseMoveEvent(QMouseEvent *event)
{
    const int hit = hitTest(event->localPos());
    // Outside every tab the last hovered index stays until the pointer leaves the widget.
    if (hit >= 0)
        hoverIndex = hit;
    update();
}

void KytTabBar::leaveEvent(QEvent *event)
{
    Q_UNUSED(event);
    // Hover falls back to the selected tab, which paints with the selected gradient, so no
    // separate hover glow is left.
    hoverIndex = currentIndex;
    update();
}

void KytTabBar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    if (tabs.isEmpty())
        return;
    const QFontMetrics metrics(font());
    // With paddingX at 30, texts 40 and 70 px wide give every tab a width of 130 px, unless an
    // earlier paint already made tabWidth wider.
    for (const QString &text : qAsConst(tabs))
        tabWidth = qMax(tabWidth, metrics.horizontalAdvance(text) + 2 * paddingX);
    tabHeight = metrics.height() + 2 * paddingY;
    setFixedHeight(tabHeight);

    QPainter painter(this);
    tabRegions.clear();
    for (int i = 0; i < tabs.size(); ++i) {
        const QRect rect(i * tabWidth, 0, tabWidth, tabHeight);
        // Selection is tested first, so a tab that is both selected and hovered shows the stronger
        // glow.
        if (i == currentIndex)
            fillTabBackground(painter, rect, kSelectedMiddleAlpha, kSelectedBottomAlpha);
        else if (i == hoverIndex)
            fillTabBackground(painter, rect, kHoverMiddleAlpha, kHoverBottomAlpha);
        painter.setPen(Qt::black);
        painter.drawText(rect, Qt::AlignCenter, tabs.at(i));
        tabRegions.append(QRegion(rect));
    }
    // The bar is kept at least as wide as all tabs side by side; for example, 3 tabs of 130 px
    // need 390 px.
    setMinimumWidth(tabs.size() * tabWidth);
}
