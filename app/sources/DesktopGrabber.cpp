// The red frame on the desktop that marks what a screen-area source captures.
#include "DesktopGrabber.h"

#include "NcFramelessHelper.h"
#include "VyxImageProcess.h"
#include "VyxWindowsCaptureSource.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRegion>
#include <QSpacerItem>
#include <QVBoxLayout>

namespace {
// Starting size only; the frame helper lets the user resize it afterwards.
const QSize kFormSize(650, 509);
const int kTitleStripHeight = 25;
// Room above and below the strip's buttons, so their borders are never cut.
const int kStripButtonInset = 2;
const int kFrameSideMargin = 4;     // the red border left, right and below the capture area
const int kOutlineWidth = 4;
// Opaque red; with the translucent background, this outline and the strip are all that is painted.
const QColor kOutlineColor(255, 10, 10, 255);
const char kButtonStyle[] = "color: rgb(255, 255, 255);\nborder:1px solid #ffffff;\nmin-width:40px;";
}

// The stop button shows only once start is pressed. The helper is created without a parent and
// deleted in the destructor.
DesktopGrabber::DesktopGrabber(QWidget *parent)
    : QWidget(parent)
{
    buildForm();
    m_stopButton->hide();
    setAttribute(Qt::WA_TranslucentBackground);
    m_mover = new NcFramelessHelper;
    m_mover->setMovable(true);
    m_mover->setResizable(true);
    m_mover->attachTo(this);
    // Keeps the frame above other windows while the user works beneath it.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
}

DesktopGrabber::~DesktopGrabber()
{
    delete m_mover;
}

void DesktopGrabber::buildForm()
{
    setObjectName(QStringLiteral("DesktopGrabber"));
    resize(kFormSize);
    // The window list and the task bar show this name.
    setWindowTitle(tr("Screen area"));

    auto *verticalLayout = new QVBoxLayout(this);
    verticalLayout->setSpacing(0);
    verticalLayout->setContentsMargins(0, 0, 0, 0);

    m_titleStrip = new QWidget(this);
    m_titleStrip->setObjectName(QStringLiteral("widget"));
    m_titleStrip->setFixedHeight(kTitleStripHeight);
    m_titleStrip->setStyleSheet(QStringLiteral("background-color: red;"));
    auto *stripLayout = new QHBoxLayout(m_titleStrip);
    stripLayout->setContentsMargins(10, 0, 10, 0);
    auto *hint = new QLabel(tr("\u62D6\u52A8\u8FB9\u6846\u53EF\u4EE5\u62C9\u4F38\u91C7\u96C6\u533A\u57DF"), m_titleStrip);
    hint->setObjectName(QStringLiteral("label"));
    hint->setStyleSheet(QStringLiteral("color: rgb(255, 255, 255);"));
    hint->setCursor(Qt::SizeHorCursor);
    stripLayout->addWidget(hint);
    stripLayout->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    const auto addButton = [&](const char *name, const QString &text) {
        auto *button = new QPushButton(text, m_titleStrip);
        button->setObjectName(QLatin1String(name));
        button->setStyleSheet(QLatin1String(kButtonStyle));
        stripLayout->addWidget(button);
        return button;
    };
    // The object names must stay stop, start and exit: connectSlotsByName at the end of buildForm
    // wires them to on_stop_clicked, on_start_clicked and on_exit_clicked by those names.
    m_stopButton = addButton("stop", tr("\u505C\u6B62"));
    m_startButton = addButton("start", tr("\u5F00\u59CB"));
    m_startButton->setCursor(Qt::PointingHandCursor);
    m_exitButton = addButton("exit", tr("\u9000\u51FA"));
    m_exitButton->setCursor(Qt::PointingHandCursor);
    // Reads all three buttons, so it must run after the last one exists.
    fitStripToButtons(stripLayout);
    verticalLayout->addWidget(m_titleStrip);

    auto *body = new QWidget(this);
    body->setObjectName(QStringLiteral("widget_2"));
    auto *bodyLayout = new QVBoxLayout(body);
    bodyLayout->setSpacing(0);
    bodyLayout->setContentsMargins(kFrameSideMargin, 0, kFrameSideMargin, kFrameSideMargin);
    // This label is the capture area: its screen rectangle goes to the source, and its shape is
    // cut out of the window mask.
    m_captureArea = new QLabel(body);
    m_captureArea->setObjectName(QStringLiteral("video"));
    m_captureArea->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    bodyLayout->addWidget(m_captureArea);
    verticalLayout->addWidget(body);

    QMetaObject::connectSlotsByName(this);
}

// The strip is as tall as the design's 25 px, or taller when the font makes the
// buttons taller (a CJK font does): the buttons always show whole.
void DesktopGrabber::fitStripToButtons(QHBoxLayout *stripLayout)
{
    // For example, a button hint of 27 px gives 27 + 4 = 31, so the strip becomes 31 px high; a
    // hint of 19 gives 23, so it stays at 25.
    int tallest = 0;
    for (QPushButton *button : {m_stopButton, m_startButton, m_exitButton}) {
        button->ensurePolished();
        tallest = qMax(tallest, button->sizeHint().height());
    }
    stripLayout->setContentsMargins(10, kStripButtonInset, 10, kStripButtonInset);
    m_titleStrip->setFixedHeight(qMax(kTitleStripHeight, tallest + 2 * kStripButtonInset));
}

void DesktopGrabber::setSource(VyxWindowsCaptureSource *source)
{
    m_source = source;
    if (source == nullptr)
        return;
    // The frame closes when the thread ends or when the source object is destroyed, whichever
    // comes first.
    connect(source, &QThread::finished, this, &DesktopGrabber::onSourceFinished);
    connect(source, &QObject::destroyed, this, &DesktopGrabber::onSourceFinished);
}

VyxWindowsCaptureSource *DesktopGrabber::source() const
{
    // Null once the source is destroyed or stop has cleared it.
    return m_source.data();
}

QRect DesktopGrabber::captureRect() const
{
    // Global screen coordinates, for the source's desktop grab.
    return QRect(m_captureArea->mapToGlobal(QPoint(0, 0)), m_captureArea->size());
}

void DesktopGrabber::on_start_clicked()
{
    if (m_source.isNull())
        return;
    // The rectangle goes out before the thread starts, so the first grab already uses the current
    // area.
    sendCaptureRect();
    m_source->startThread();
    m_startButton->hide();
    m_stopButton->show();
}

void DesktopGrabber::on_stop_clicked()
{
    if (m_source.isNull())
        return;
    if (VyxImageProcess *editor = m_source->imageProcess()) {
        // m_source is cleared before removeSource, so if that call ends or destroys the source,
        // this frame is already detached and later moves send nothing. Without an editor nothing
        // happens and the source stays attached.
        VyxWindowsCaptureSource *source = m_source;
        m_source.clear();
        editor->removeSource(source);
    }
}

void DesktopGrabber::on_exit_clicked()
{
    // Stops first, then deletes itself on a later pass of the event loop.
    on_stop_clicked();
    deleteLater();
}

void DesktopGrabber::onSourceFinished()
{
    // Uses deleteLater because this runs from one of the source's signals.
    deleteLater();
}

void DesktopGrabber::mouseMoveEvent(QMouseEvent *event)
{
    QWidget::mouseMoveEvent(event);
}

void DesktopGrabber::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The pen is centred on the widget's edge, so only its inner half stays visible.
    painter.setPen(QPen(kOutlineColor, kOutlineWidth));
    painter.drawRect(QRect(0, 0, width(), height()));
}

void DesktopGrabber::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    // A move changes the global rectangle, so the source receives it again.
    sendCaptureRect();
}

void DesktopGrabber::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // The capture area's size and position follow the window, so the mask is rebuilt before the
    // rectangle is sent.
    cutOutCaptureArea();
    sendCaptureRect();
}

void DesktopGrabber::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // By the time the widget is shown, the layout has sized the capture area, so the first mask
    // and rectangle come out right.
    cutOutCaptureArea();
    sendCaptureRect();
}

void DesktopGrabber::closeEvent(QCloseEvent *event)
{
    // Closing stops the capture the same way exit does.
    on_stop_clicked();
    deleteLater();
    event->accept();
}

// The window keeps only its title strip and border; the middle belongs to whatever
// lies beneath, for the screen grab and for the mouse.
void DesktopGrabber::cutOutCaptureArea()
{
    // Window coordinates here, unlike captureRect, because setMask works in the widget's own
    // space.
    const QRect hole(m_captureArea->mapTo(this, QPoint(0, 0)), m_captureArea->size());
    setMask(QRegion(rect()).subtracted(QRegion(hole)));
}

void DesktopGrabber::sendCaptureRect()
{
    if (m_source.isNull())
        return;
    const QRect area = captureRect();
    m_source->setCaptureRect(0, area.x(), area.y(), area.width(), area.height());
}
