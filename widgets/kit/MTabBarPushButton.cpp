// One tab of the icon tab bar.
#include "MTabBarPushButton.h"

#include "MOption.h"
#include "ThemeConfig.h"

#include <QDebug>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace {

const int kFixedHeight = 75;
// Fades take half a second in 10 steps.
const int kFadeDurationMs = 500;
// Frames run from 0 to 10, and frameChanged multiplies the frame by alphaStep.
const int kFrameCount = 10;
const int kIconTextSpacing = 5;
// Background alphas: hover fades up to 70, a press or selection to 200, the
// selected tab rests at 80, and the sliding highlight shows 70.
const int kHoverAlpha = 70;
const int kSelectAlpha = 200;
const int kSelectedRestAlpha = 80;
const int kHighlightAlpha = 70;
const qreal kCornerRadius = 4;
// Texts are black on a light theme colour and white on a dark one.
const int kDarkThemeColourSum = 302;

const int kAverageColorKey = 14;
const int kThemeGroupIndex = 1;

}  // namespace

MTabBarPushButton::MTabBarPushButton(QWidget *parent)
    : QPushButton(parent), fixedHeight(kFixedHeight), fadeTimeLine(new QTimeLine(kFadeDurationMs, this)),
      frameCount(kFrameCount), spacing(kIconTextSpacing)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setFixedHeight(fixedHeight);
    fadeTimeLine->setFrameRange(0, frameCount);
    connect(fadeTimeLine, &QTimeLine::frameChanged, this, &MTabBarPushButton::frameChanged);
}

void MTabBarPushButton::startFade(QTimeLine::Direction direction)
{
    // Stopping first lets a fade that is still running be turned around and started again.
    fadeTimeLine->stop();
    fadeTimeLine->setDirection(direction);
    fadeTimeLine->start();
}

void MTabBarPushButton::setSelected(bool on)
{
    // A tab that was selected starts fading down from 200. When on is also true, the next branch
    // replaces that fade with a fresh forward one from 0.
    if (selected) {
        alpha = kSelectAlpha;
        // 200 / 10 gives 20 per frame, so frame 10 reaches 200.
        alphaStep = kSelectAlpha / frameCount;
        selected = on;
        startFade(QTimeLine::Backward);
    }
    if (on) {
        alpha = 0;
        selected = true;
        alphaStep = kSelectAlpha / frameCount;
        startFade(QTimeLine::Forward);
    }
}

void MTabBarPushButton::frameChanged(int frame)
{
    // For a hover fade the step is 70 / 10 = 7, so frame 5 paints alpha 35.
    alpha = frame * alphaStep;
    update();
}

void MTabBarPushButton::finished()
{
    qDebug("finished");
}

void MTabBarPushButton::mousePressEvent(QMouseEvent *event)
{
    if (selected)
        return;  // a selected tab ignores presses and so never emits clicked()
    // The base press runs first so the button goes down and can emit clicked on release.
    QPushButton::mousePressEvent(event);
    alpha = 0;
    selected = true;
    alphaStep = kSelectAlpha / frameCount;
    // This is emitted on press, before clicked, so the bar records the new index before its slide
    // starts.
    emit select(index);
    startFade(QTimeLine::Forward);
}

void MTabBarPushButton::mouseMoveEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
}

void MTabBarPushButton::enterEvent(QEvent *event)
{
    Q_UNUSED(event);
    // A selected tab keeps its look while hovered.
    if (selected)
        return;
    alpha = 0;
    alphaStep = kHoverAlpha / frameCount;
    startFade(QTimeLine::Forward);
}

void MTabBarPushButton::leaveEvent(QEvent *event)
{
    Q_UNUSED(event);
    if (selected)
        return;
    // Leaving fades down from the full hover alpha to 0.
    alpha = kHoverAlpha;
    alphaStep = kHoverAlpha / frameCount;
    startFade(QTimeLine::Backward);
}

QColor MTabBarPushButton::textColorFromTheme() const
{
    const QColor average =
        ThemeConfig::toColor(MOption::instance()->getOption(kAverageColorKey, kThemeGroupIndex));
    const int sum = average.red() + average.green() + average.blue();
    // For example, an average colour of (120, 110, 100) sums to 330, which is above 302, so the
    // text is black.
    return sum > kDarkThemeColourSum ? QColor(Qt::black) : QColor(Qt::white);
}

void MTabBarPushButton::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    const int w = width();
    const int h = height();
    // A selected tab paints at 80 whatever its fade has reached, so the fading alpha shows only on
    // unselected tabs, for example the fade down from 200 after a tab loses selection.
    const int a = isHighlight ? kHighlightAlpha : (selected ? kSelectedRestAlpha : alpha);

    QPainter painter(this);
    QPainterPath background;
    // The rectangle is one pixel short on each axis so the thin outline of a selected tab stays
    // inside the widget.
    background.addRoundedRect(0, 0, w - 1, h - 1, kCornerRadius, kCornerRadius);
    background.closeSubpath();
    // The stops differ only slightly in colour and all share one alpha, which gives a faint
    // vertical sheen.
    QLinearGradient gradient(0, 0, 0, h);
    gradient.setColorAt(0, QColor(247, 255, 255, a));
    gradient.setColorAt(0.1, QColor(242, 255, 255, a));
    gradient.setColorAt(0.5, QColor(245, 255, 255, a));
    gradient.setColorAt(0.9, QColor(242, 255, 255, a));
    gradient.setColorAt(1, QColor(247, 255, 255, a));
    painter.setPen(selected ? QPen(QColor(0, 0, 0, 100), 0.5) : QPen(Qt::NoPen));
    painter.setBrush(gradient);
    painter.drawPath(background);
    // The highlight paints only its tinted rounded rectangle.
    if (isHighlight)
        return;

    // A tab that lacks either its icon or its text paints only its background.
    if (icon.isNull() || text.isEmpty())
        return;
    const int pw = icon.width();
    const int ph = icon.height();
    const int fh = fontMetrics().height();
    // This centres the icon-and-text block. With h 75, a 45 px icon, a 17 px font and spacing 5, y
    // = 37 - 33 = 4 and the text starts at 54.
    const int y = h / 2 - (ph + fh + spacing) / 2;
    painter.drawPixmap(w / 2 - pw / 2, y, icon);
    // The theme is read at every paint, so a theme change shows at the next repaint.
    const QColor textColor = textColorFromTheme();
    painter.setPen(textColor);
    painter.setBrush(QBrush(textColor, Qt::SolidPattern));
    painter.drawText(QRect(0, y + ph + spacing, w, fh), Qt::AlignHCenter | Qt::AlignTop, text);
}
