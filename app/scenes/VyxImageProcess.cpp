// The layout editor of one scene: the live preview where sources are placed, moved and resized.
#include "VyxImageProcess.h"

#include "MOption.h"
#include "VyxImageProcessThread.h"
#include "VyxPublishPause.h"
#include "VyxSourceAbstract.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>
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

// trunc(value) as an int, or false when it is not a finite number inside int's range.
bool truncToInt(double value, int *result)
{
    if (!std::isfinite(value))
        return false;
    const double cut = std::trunc(value);
    if (cut < double(std::numeric_limits<int>::min()) || cut > double(std::numeric_limits<int>::max()))
        return false;
    *result = int(cut);
    return true;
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

QRect VyxImageProcess::mapToOutput(const QRect &editorRect, const QSize &editorSize, const QSize &outputSize)
{
    if (editorSize.width() <= 0 || editorSize.height() <= 0 || outputSize.width() <= 0
        || outputSize.height() <= 0)
        return QRect();
    // The factors are single precision, as the composition has always been laid
    // out with; the products are formed in double.
    const double sx = float(double(outputSize.width()) / double(editorSize.width()));
    const double sy = float(double(outputSize.height()) / double(editorSize.height()));
    const int l = editorRect.left(), t = editorRect.top(), r = editorRect.right(), b = editorRect.bottom();
    int left = 0, top = 0, width = 0, height = 0, right = 0, bottom = 0;
    if (!truncToInt(l * sx, &left) || !truncToInt(t * sy, &top) || !truncToInt(sx * (double(r) - l + 1), &width)
        || !truncToInt(sy * (double(b) - t + 1), &height))
        return QRect();
    if (!truncToInt(double(left) + width - 1, &right) || !truncToInt(double(top) + height - 1, &bottom))
        return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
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
        if (topLeft) {
            rect.setLeft(point.x());
            rect.setTop(point.y());
        } else if (bottomRight) {
            rect.setRight(point.x());
            rect.setBottom(point.y());
        }
        updateMapping();
    } else if (moving) {
        rect.translate(point - lastPosition);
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
    if (selected != nullptr && selected->rect.isValid())
        selected->rect.adjust(dLeft, dTop, dRight, dBottom);
    update();
    updateMapping();
}

void VyxImageProcess::onIncBtnClicked() { nudge(0, 0, 1, 1); }
void VyxImageProcess::onDecBtnClicked() { nudge(0, 0, -1, -1); }
void VyxImageProcess::onUpBtnClicked() { nudge(0, -1, 0, -1); }
void VyxImageProcess::onDownBtnClicked() { nudge(0, 2, 0, 2); }
void VyxImageProcess::onLeftBtnClicked() { nudge(-1, 0, -1, 0); }
void VyxImageProcess::onRightBtnClicked() { nudge(2, 0, 2, 0); }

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
        if (image.isNull())
            continue;
        const QImage scaled = image.scaled(item->rect.size(), Qt::KeepAspectRatio, Qt::SmoothTransformation);
        painter.drawImage(VyxImageProcessThread::centredPosition(scaled.size(), item->rect), scaled);
    }
    if (selected != nullptr && selected->rect.isValid()) {
        painter.setPen(QPen(Qt::white, kSelectionPenWidth, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(selected->rect);
        painter.fillRect(topLeftHandle(selected->rect), Qt::red);
        painter.fillRect(bottomRightHandle(selected->rect), Qt::red);
    }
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
