// The layout editor of one scene: the live preview where sources are placed, moved and resized.
#include "VyxImageProcess.h"

#include "MOption.h"
#include "VyxImageProcessThread.h"
#include "VyxPublishPause.h"
#include "VyxSourceAbstract.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <limits>

namespace {
// The preview repaints at about 16 frames a second: smooth enough to follow a
// drag, cheap enough for four editors.
const int kRefreshIntervalMs = 60;
const QColor kBackgroundColor(20, 20, 20);
// The top-left handle and the painted bottom-right handle are 8 x 8; the
// bottom-right press area is 10 x 10 so the corner pixel itself grabs it too.
const int kHandleSize = 8;
const int kBottomRightPressSize = 10;
const int kSelectionPenWidth = 2;
// An item keeps at least this much of itself inside the preview on each axis, so
// it can always be pressed, moved back or deleted (its capture keeps running).
const int kMinVisiblePart = 40;
// The smallest side a resize leaves: both handles stay apart and grabbable.
const int kMinItemSide = 2 * kBottomRightPressSize;
// Every arrow key moves the selection by the same step.
const int kNudgeStep = 1;
// An item whose source has no picture is drawn as an outlined, labelled box.
const QColor kPlaceholderColor(200, 200, 200);
const int kPlaceholderPenWidth = 1;

QSize outputResolution()
{
    return MOption::instance()->getOption("res", "encoder").toSize();
}

bool inTopLeftHandle(const QRect &r, const QPoint &p)
{
    return p.x() >= r.left() && p.x() <= r.left() + kHandleSize - 1 && p.y() >= r.top()
        && p.y() <= r.top() + kHandleSize - 1;
}

bool inBottomRightPressArea(const QRect &r, const QPoint &p)
{
    return p.x() >= r.right() - (kBottomRightPressSize - 1) && p.x() <= r.right()
        && p.y() >= r.bottom() - (kBottomRightPressSize - 1) && p.y() <= r.bottom();
}

QRect bottomRightHandle(const QRect &r)
{
    return QRect(r.right() - kHandleSize, r.bottom() - kHandleSize, kHandleSize, kHandleSize);
}

QRect topLeftHandle(const QRect &r)
{
    return QRect(r.left(), r.top(), kHandleSize, kHandleSize);
}

}  // namespace

VyxImageProcess::VyxImageProcess(QWidget *parent)
    : QWidget(parent)
{
    if (objectName().isEmpty())
        setObjectName(QStringLiteral("VyxImageProcess"));
    resize(400, 300);
    setWindowTitle(tr("Form"));
    connect(&refreshTimer, &QTimer::timeout, this, &VyxImageProcess::onRefreshTimeout);
    refreshTimer.start(kRefreshIntervalMs);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

VyxImageProcess::~VyxImageProcess()
{
    refreshTimer.stop();
    selected = nullptr;
    for (const auto &item : items) {
        if (item->source != nullptr)
            item->source->stopCapture();
    }
}

void VyxImageProcess::setImageProcessThread(VyxImageProcessThread *thread)
{
    processThread = thread;
    updateMapping();
}

void VyxImageProcess::addSource(VyxSourceAbstract *source, int x, int y, int w, int h)
{
    auto item = std::make_unique<VyxSourceItem>();
    item->source = source;
    item->rect = QRect(QPoint(x, y), QPoint(x + w - 1, y + h - 1));
    items.push_back(std::move(item));
    selected = items.front().get();
    updateMapping();
    update();
}

void VyxImageProcess::removeSource(VyxSourceAbstract *source)
{
    if (source == nullptr)
        return;
    if (selected != nullptr && selected->source == source)
        selected = nullptr;
    for (const auto &item : items) {
        if (item->source == source)
            source->stopCapture();
    }
    removeItemsOf(source);
    updateMapping();
    waitUntilCompositionLetGo();
    update();
}

void VyxImageProcess::waitUntilCompositionLetGo()
{
    // The composition thread paints from its own copy of the list; a pass begun
    // before the hand-over may still ask a removed source. The source's deferred
    // deletion runs only back in the event loop, after this.
    if (processThread != nullptr)
        processThread->waitForPass();
}

bool VyxImageProcess::removeItemsOf(VyxSourceAbstract *source)
{
    labels.erase(source);
    bool removed = false;
    for (auto it = items.begin(); it != items.end();) {
        if ((*it)->source == source) {
            if (selected == it->get())
                selected = nullptr;
            it = items.erase(it);
            removed = true;
        } else {
            ++it;
        }
    }
    return removed;
}

namespace {
// floor(value * to / from) in exact integer arithmetic, also for negative values.
bool scaleEdge(qint64 value, qint64 to, qint64 from, int *result)
{
    const qint64 product = value * to;
    qint64 quotient = product / from;
    if (product % from != 0 && product < 0)
        --quotient;
    if (quotient < std::numeric_limits<int>::min() || quotient > std::numeric_limits<int>::max())
        return false;
    *result = int(quotient);
    return true;
}
}  // namespace

QRect VyxImageProcess::mapToOutput(const QRect &editorRect, const QSize &editorSize, const QSize &outputSize)
{
    if (editorSize.width() <= 0 || editorSize.height() <= 0 || outputSize.width() <= 0
        || outputSize.height() <= 0)
        return QRect();
    // Edges, not sizes, are mapped, in exact integer arithmetic: the editor's
    // left and right edges land on the output's, so an item that fills the
    // preview is composed at exactly the output size (and needs no rescaling when
    // its source already has that size).
    int left = 0, top = 0, rightEdge = 0, bottomEdge = 0;
    if (!scaleEdge(editorRect.left(), outputSize.width(), editorSize.width(), &left)
        || !scaleEdge(editorRect.top(), outputSize.height(), editorSize.height(), &top)
        || !scaleEdge(qint64(editorRect.right()) + 1, outputSize.width(), editorSize.width(), &rightEdge)
        || !scaleEdge(qint64(editorRect.bottom()) + 1, outputSize.height(), editorSize.height(), &bottomEdge))
        return QRect();
    return QRect(QPoint(left, top), QPoint(rightEdge - 1, bottomEdge - 1));
}

void VyxImageProcess::updateMapping()
{
    QList<VyxSourceItem> mapped;
    const QSize output = outputResolution();
    for (const auto &item : items)
        mapped.append({item->source, mapToOutput(item->rect, size(), output)});
    // Handed over even when every rectangle is empty, so a removed source always
    // leaves the composition list.
    if (processThread != nullptr)
        processThread->updateSources(mapped);
}

VyxSourceItem *VyxImageProcess::itemAt(const QPoint &point) const
{
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        if ((*it)->rect.contains(point))
            return it->get();
    }
    return nullptr;
}

void VyxImageProcess::mousePressEvent(QMouseEvent *event)
{
    if (publishPaused.load())
        return;
    const QPoint point = event->pos();
    selected = itemAt(point);
    if (selected == nullptr)
        return;
    if (inTopLeftHandle(selected->rect, point)) {
        resizing = true;
        topLeft = true;
    } else if (inBottomRightPressArea(selected->rect, point)) {
        resizing = true;
        bottomRight = true;
    } else {
        moving = true;
    }
    lastPosition = point;
}

void VyxImageProcess::mouseReleaseEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    moving = false;
    resizing = false;
    topLeft = false;
    bottomRight = false;
}

void VyxImageProcess::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_UNUSED(event);
    if (publishPaused.load() || selected == nullptr)
        return;
    const QImage image = selected->source != nullptr ? selected->source->latestImage() : QImage();
    if (!image.isNull()) {
        selected->rect.setRight(selected->rect.left() + image.width() - 1);
        selected->rect.setBottom(selected->rect.top() + image.height() - 1);
    }
    updateMapping();
    update();
}

void VyxImageProcess::mouseMoveEvent(QMouseEvent *event)
{
    if (publishPaused.load() || selected == nullptr)
        return;
    const QPoint point = event->pos();
    QRect &rect = selected->rect;
    if (inTopLeftHandle(rect, point) || bottomRightHandle(rect).contains(point))
        setCursor(Qt::SizeFDiagCursor);
    else if (rect.contains(point))
        setCursor(Qt::SizeAllCursor);
    else
        setCursor(Qt::ArrowCursor);

    if (resizing) {
        // The handle follows the pointer inside the preview only, and stops short
        // of the opposite corner: the rectangle never turns inside out.
        const QPoint handle(qBound(0, point.x(), width() - 1), qBound(0, point.y(), height() - 1));
        if (topLeft) {
            rect.setLeft(qMin(handle.x(), rect.right() - kMinItemSide + 1));
            rect.setTop(qMin(handle.y(), rect.bottom() - kMinItemSide + 1));
        } else if (bottomRight) {
            rect.setRight(qMax(handle.x(), rect.left() + kMinItemSide - 1));
            rect.setBottom(qMax(handle.y(), rect.top() + kMinItemSide - 1));
        }
        keepVisible(rect);
        updateMapping();
    } else if (moving) {
        rect.translate(point - lastPosition);
        keepVisible(rect);
        updateMapping();
    }
    update();
    lastPosition = point;
}

void VyxImageProcess::keyPressEvent(QKeyEvent *event)
{
    if (publishPaused.load() || selected == nullptr) {
        event->accept();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Delete: {
        // Order matters: the source is stopped, its items leave the list, the
        // composition thread gets the new list under its lock and finishes any
        // pass over the old one, and only then can the source's deferred deletion
        // run (back in the event loop).
        VyxSourceAbstract *source = selected->source;
        if (source != nullptr)
            source->stopCapture();
        if (removeItemsOf(source))
            selected = nullptr;
        updateMapping();
        waitUntilCompositionLetGo();
        update();
        break;
    }
    case Qt::Key_Left: onLeftBtnClicked(); break;
    case Qt::Key_Up: onUpBtnClicked(); break;
    case Qt::Key_Right: onRightBtnClicked(); break;
    case Qt::Key_Down: onDownBtnClicked(); break;
    case Qt::Key_PageUp: onIncBtnClicked(); break;
    case Qt::Key_PageDown: onDecBtnClicked(); break;
    default: QWidget::keyPressEvent(event); break;
    }
}

void VyxImageProcess::focusOutEvent(QFocusEvent *event)
{
    Q_UNUSED(event);
    selected = nullptr;
}

void VyxImageProcess::nudge(int dLeft, int dTop, int dRight, int dBottom)
{
    if (selected != nullptr && selected->rect.isValid()) {
        const QRect nudged = selected->rect.adjusted(dLeft, dTop, dRight, dBottom);
        if (nudged.width() >= kMinItemSide && nudged.height() >= kMinItemSide) {
            selected->rect = nudged;
            keepVisible(selected->rect);
        }
    }
    update();
    updateMapping();
}

void VyxImageProcess::keepVisible(QRect &rect) const
{
    const int visibleX = qMin(kMinVisiblePart, rect.width());
    const int visibleY = qMin(kMinVisiblePart, rect.height());
    // Lower bounds last: in an editor smaller than an item the top-left wins.
    if (rect.left() > width() - visibleX)
        rect.moveLeft(width() - visibleX);
    if (rect.top() > height() - visibleY)
        rect.moveTop(height() - visibleY);
    if (rect.right() < visibleX - 1)
        rect.moveRight(visibleX - 1);
    if (rect.bottom() < visibleY - 1)
        rect.moveBottom(visibleY - 1);
}

void VyxImageProcess::onIncBtnClicked() { nudge(0, 0, kNudgeStep, kNudgeStep); }
void VyxImageProcess::onDecBtnClicked() { nudge(0, 0, -kNudgeStep, -kNudgeStep); }
void VyxImageProcess::onUpBtnClicked() { nudge(0, -kNudgeStep, 0, -kNudgeStep); }
void VyxImageProcess::onDownBtnClicked() { nudge(0, kNudgeStep, 0, kNudgeStep); }
void VyxImageProcess::onLeftBtnClicked() { nudge(-kNudgeStep, 0, -kNudgeStep, 0); }
void VyxImageProcess::onRightBtnClicked() { nudge(kNudgeStep, 0, kNudgeStep, 0); }

void VyxImageProcess::onSettingChanged()
{
}

void VyxImageProcess::onRefreshTimeout()
{
    if (!publishPaused.load()) {
        frozenPicture.reset();
    } else if (!frozenPicture && width() > 0 && height() > 0) {
        auto picture = std::make_unique<QImage>(size(), QImage::Format_RGB888);
        QPainter painter(picture.get());
        drawScene(painter);
        painter.end();
        frozenPicture = std::move(picture);
    }
    if (!items.empty())
        update();
}

void VyxImageProcess::drawScene(QPainter &painter)
{
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.fillRect(QRect(QPoint(0, 0), size()), kBackgroundColor);
    for (const auto &item : items) {
        if (item->source == nullptr || item->rect.isEmpty())
            continue;
        const QImage image = item->source->latestImage();
        if (image.isNull()) {
            drawPlaceholder(painter, *item);
            continue;
        }
        // Drawn scaled straight into the preview, filtered by the painter on this
        // thread: no scaled copy per repaint, and not Qt's smooth scaling, which
        // hands every repaint of a screen area to its thread pool.
        const QSize size = VyxImageProcessThread::fittedSize(image.size(), item->rect);
        painter.drawImage(QRect(VyxImageProcessThread::centredPosition(size, item->rect), size), image);
    }
    if (selected != nullptr && selected->rect.isValid()) {
        painter.setPen(QPen(Qt::white, kSelectionPenWidth, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selected->rect);
        painter.fillRect(topLeftHandle(selected->rect), Qt::red);
        painter.fillRect(bottomRightHandle(selected->rect), Qt::red);
    }
}

// A source with no picture (not yet, or never: an unreachable address, a file it
// cannot decode, a camera it cannot open) still takes presses where it lies: show
// where, and what it is, so it can be selected, moved and deleted.
void VyxImageProcess::drawPlaceholder(QPainter &painter, const VyxSourceItem &item)
{
    painter.save();
    painter.setPen(QPen(kPlaceholderColor, kPlaceholderPenWidth, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    const QRect box = item.rect.adjusted(0, 0, -kPlaceholderPenWidth, -kPlaceholderPenWidth);
    painter.drawRect(box);
    painter.drawLine(box.topLeft(), box.bottomRight());
    painter.drawLine(box.topRight(), box.bottomLeft());
    const QString label = tr("%1: no picture").arg(sourceLabel(item.source));
    const QRect textArea = painter.fontMetrics().boundingRect(box, Qt::AlignCenter | Qt::TextWordWrap, label);
    painter.fillRect(textArea.adjusted(-4, -2, 4, 2), kBackgroundColor);
    painter.drawText(box, Qt::AlignCenter | Qt::TextWordWrap, label);
    painter.restore();
}

void VyxImageProcess::setSourceLabel(VyxSourceAbstract *source, const QString &label)
{
    labels[source] = label;
    update();
}

QString VyxImageProcess::sourceLabel(VyxSourceAbstract *source) const
{
    const auto found = labels.find(source);
    if (found != labels.end() && !found->second.isEmpty())
        return found->second;
    return tr("Source");
}

bool VyxImageProcess::holds(VyxSourceAbstract *source) const
{
    return std::any_of(items.begin(), items.end(), [source](const std::unique_ptr<VyxSourceItem> &item) {
        return item->source == source;
    });
}

void VyxImageProcess::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    if (!publishPaused.load()) {
        drawScene(painter);
    } else if (frozenPicture) {
        painter.drawImage(QPoint(0, 0), *frozenPicture);
    }
}

void VyxImageProcess::resizeEvent(QResizeEvent *event)
{
    Q_UNUSED(event);
}
