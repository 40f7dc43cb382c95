// The capturer's main window: title bar, scene tabs, preview, add-source and publishing buttons, status line, tray.
#include "VyxMainWindow.h"

#include "BlurBehindWindow.h"
#include "KytMessageBox.h"
#include "MOption.h"
#include "MSkinChangerWidget.h"
#include "MTabBar.h"
#include "MToolButton.h"
#include "NcFramelessHelper.h"
#include "TitleWidget.h"
#include "VyxAboutDialog.h"
#include "VyxAddSource.h"
#include "DesktopGrabber.h"
#include "VyxImageProcess.h"
#include "VyxMainWindowForm.h"
#include "VyxMainWindowHolder.h"
#include "VyxCameraSource.h"
#include "VyxNetStreamSource.h"
#include "VyxPictureSource.h"
#include "VyxPublishPipeline.h"
#include "VyxSceneWidget.h"
#include "VyxSetting.h"
#include "VyxSelectRoomDialog.h"
#include "VyxSettingDialog.h"
#include "VyxFileSource.h"
#include "VyxTextSource.h"
#include "VyxWindowsCaptureSource.h"
#include "WindowPlacement.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QStatusBar>
#include <QTimer>
#include <QToolButton>

namespace {
// The product's name, in the language the user chose.
const char kWindowTitle[] = QT_TRANSLATE_NOOP("VyxMainWindow", "Tamsel财经直播发布端");
const char kVersion[] = "1.0.0";

// Title bar: 32 px tall, with the skin, menu, minimise and close buttons.
const int kTitleHeight = 32;
const int kTitleButtons = TitleSkinButton | TitleMenuButton | TitleMinButton | TitleCloseButton;
const int kButtonRowHeight = 48;
const int kStatusBarHeight = 25;
// The painted frame: the blue band behind the title bar.
const int kFrameTopHeight = 40;
const int kFrameSideMargin = 20;

// "MINTOTRAY" of "Main" (row 10 of group 0 of the settings defaults): 2 hides the
// window to the tray instead of minimising it.
const int kMinToTrayKeyIndex = 10;
const int kMainGroupIndex = 0;
const int kMinimiseToTray = 2;

// The publishing state kept in the start button's "status" property.
const char kStatusProperty[] = "status";
enum PublishState { Stopped = 0, Publishing = 1, Paused = 2 };
const int kStateIconNormal = 0;
const int kStateIconDisabled = 3;

// A source that has shown no picture this long after it was added has failed to
// open (cameras, files and network streams all deliver their first picture well
// within it); the user is told which one and why.
const int kNoPictureNoticeMs = 5000;

QPixmap image(const char *name)
{
    return QPixmap(QStringLiteral(":/image/") + QLatin1String(name));
}
}  // namespace

static void initWindowImages()
{
    Q_INIT_RESOURCE(ostro_window_images);
}

VyxMainWindow::VyxMainWindow(QWidget *parent)
    : QMainWindow(parent), ThemedWidgetBase(this), form(std::make_unique<VyxMainWindowForm>())
{
    initWindowImages();
    setObjectName(QStringLiteral("VyxMainWindow"));
    setMainWindowObject(this);
    // The window can live in the tray with no other window shown: closing a message
    // box then must not end the program (and a live broadcast). Every quit is explicit.
    QApplication::setQuitOnLastWindowClosed(false);

    form->setupUi(this);
    setSprites();
    setToolTips();
    form->stopBtn->setEnabled(false);
    form->stopBtn->setStateIcon(kStateIconDisabled);
    form->addTextBtn->hide();
    form->titleWidget->setFixedHeight(kTitleHeight);
    form->titleWidget->setTitle(tr(kWindowTitle));
    form->titleWidget->setButtonFlags(kTitleButtons);

    framelessHelper = std::make_unique<NcFramelessHelper>();
    framelessHelper->setMovable(true);
    framelessHelper->setResizable(true);
    framelessHelper->attachTo(this);

    pipeline = std::make_unique<VyxPublishPipeline>(this);
    connectControls();
    createTrayIcon();

    sceneWidget = new VyxSceneWidget(this);
    addPage(sceneWidget, image("vyx_live.png"), tr("live"));
    addPage(new VyxSetting(this), image("vyx_setting.png"), tr("Settings"));
    form->TabBar->hide();

    enableBlurBehindWindow(this);
    setWindowTitle(tr(kWindowTitle));
    buildStatusBar();
    settingChanged();
}

VyxMainWindow::~VyxMainWindow()
{
    onEncodeStop();
    if (mainWindowObject() == this)
        setMainWindowObject(nullptr);
    form.reset();
}

MSkinChangerWidget *VyxMainWindow::skinChanger() const
{
    return skinWindow.data();
}

void VyxMainWindow::setSprites()
{
    form->addCameraBtn->setSprite(image("add_camera.png"));
    form->addWindowGrabBtn->setSprite(image("add_grab.png"));
    form->addPicBtn->setSprite(image("add_pic.png"));
    form->startBtn->setSprite(image("vyx_start.png"));
    form->startBtn->setProperty(kStatusProperty, int(Stopped));
    form->stopBtn->setSprite(image("vyx_stop.png"));
    form->addFileSourceBtn->setSprite(image("add_file.png"));
    form->add_media->setSprite(image("vyx_media.png"));
    for (QWidget *button : {static_cast<QWidget *>(form->addCameraBtn), static_cast<QWidget *>(form->addWindowGrabBtn),
                            static_cast<QWidget *>(form->addPicBtn), static_cast<QWidget *>(form->startBtn),
                            static_cast<QWidget *>(form->stopBtn), static_cast<QWidget *>(form->addFileSourceBtn),
                            static_cast<QWidget *>(form->add_media), static_cast<QWidget *>(form->addTextBtn)})
        button->setFixedHeight(kButtonRowHeight);
}

void VyxMainWindow::setToolTips()
{
    form->addCameraBtn->setToolTip(tr("add a camera source"));
    form->addWindowGrabBtn->setToolTip(tr("add a desktop grab source"));
    form->addPicBtn->setToolTip(tr("add a picture source"));
    form->addFileSourceBtn->setToolTip(tr("add a file source"));
    form->addTextBtn->setToolTip(tr("add text source"));
    form->add_media->setToolTip(tr("add media url"));
    form->startBtn->setToolTip(tr("begin rtmp streaming"));
    form->stopBtn->setToolTip(tr("stop rtmp streaming"));
}

void VyxMainWindow::connectControls()
{
    auto clicked = [](QWidget *button) { return qobject_cast<QAbstractButton *>(button); };
    TitleWidget *title = form->titleWidget;
    if (QAbstractButton *button = clicked(title->button(TitleMaxButton)))
        connect(button, &QAbstractButton::clicked, this, &VyxMainWindow::onMax);
    connect(clicked(title->button(TitleMinButton)), &QAbstractButton::clicked, this, &VyxMainWindow::onMin);
    connect(clicked(title->button(TitleCloseButton)), &QAbstractButton::clicked, this, &VyxMainWindow::onClose);
    connect(clicked(title->button(TitleSkinButton)), &QAbstractButton::clicked, this, &VyxMainWindow::onSkin);
    connect(clicked(title->button(TitleMenuButton)), &QAbstractButton::clicked, this, &VyxMainWindow::onMenu);
    connect(title, &TitleWidget::doubleClicked, this, &VyxMainWindow::onDoubleClicked);
    connect(form->TabBar, &MTabBar::currentChanged, this, &VyxMainWindow::onTabBarCurrentChanged);
    connect(form->startBtn, &QAbstractButton::clicked, this, &VyxMainWindow::onEncodeStart);
    connect(form->stopBtn, &QAbstractButton::clicked, this, &VyxMainWindow::onEncodeStop);
    connect(form->addCameraBtn, &QAbstractButton::clicked, this, &VyxMainWindow::onAddCamera);
    connect(form->addWindowGrabBtn, &QAbstractButton::clicked, this, &VyxMainWindow::onAddWindowGrab);
    connect(form->addPicBtn, &QAbstractButton::clicked, this, &VyxMainWindow::onAddPic);
    connect(form->addFileSourceBtn, &QAbstractButton::clicked, this, &VyxMainWindow::onAddFileSource);
    connect(form->addTextBtn, &QAbstractButton::clicked, this, &VyxMainWindow::onAddTextSource);
    connect(form->add_media, &QAbstractButton::clicked, this, &VyxMainWindow::onAddMedia);
    connect(pipeline.get(), &VyxPublishPipeline::status, this, &VyxMainWindow::onStatus);
}

void VyxMainWindow::createTrayIcon()
{
    tray = new QSystemTrayIcon(QIcon(image("logo.png")), this);
    connect(tray, &QSystemTrayIcon::activated, this, &VyxMainWindow::activated);
    tray->show();
}

void VyxMainWindow::buildStatusBar()
{
    form->statusBar->setFixedHeight(kStatusBarHeight);
    auto *version = new QLabel(tr("  version: %1").arg(QLatin1String(kVersion)) + QStringLiteral("  "));
    version->setObjectName(QStringLiteral("versionLabel"));
    form->statusBar->addWidget(version);
    statusLabel = new QLabel(this);
    statusLabel->setObjectName(QStringLiteral("statusLabel"));
    form->statusBar->addWidget(statusLabel);
}

void VyxMainWindow::addPage(QWidget *page, const QPixmap &icon, const QString &text)
{
    form->stackedWidget->addWidget(page);
    form->TabBar->addTab(icon, text);
}

QSize VyxMainWindow::fixedSizeFor(const QSize &output)
{
    static const QSize kWide[] = {{640, 360}, {1280, 720}, {1600, 900}, {1920, 1080}};
    static const QSize kFourThree[] = {{320, 240}, {480, 360}, {640, 480}, {800, 600}, {1024, 768}};
    for (const QSize &size : kWide) {
        if (output == size)
            return QSize(1073, 642);
    }
    if (output == QSize(1440, 900))
        return QSize(987, 642);
    for (const QSize &size : kFourThree) {
        if (output == size)
            return QSize(833, 635);
    }
    return QSize();
}

void VyxMainWindow::settingChanged()
{
    const QSize windowSize = fixedSizeFor(MOption::instance()->getOption("res", "encoder").toSize());
    if (windowSize.isValid())
        setFixedSize(windowSize);
}

void VyxMainWindow::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    QPainter painter(this);
    topHeight = kFrameTopHeight;
    sideMargin = kFrameSideMargin;
    bottomHeight = form->statusBar->height();
    paintFrame(&painter);
}

void VyxMainWindow::showEvent(QShowEvent *event)
{
    if (isVisible())
        repaint();
    QMainWindow::showEvent(event);
}

// A close through the window manager (Alt+F4, the window list) ends the program
// like the title bar's close button; merely hiding would leave it running, maybe
// still publishing, with no window and no way back.
void VyxMainWindow::closeEvent(QCloseEvent *event)
{
    event->accept();
    onClose();
}

void VyxMainWindow::minimiseOrHideToTray()
{
    const bool wantsTray =
        MOption::instance()->getOption(kMinToTrayKeyIndex, kMainGroupIndex).toInt() == kMinimiseToTray;
    // Without a tray host the hidden window could never come back: minimise instead.
    const bool trayShown = tray != nullptr && tray->isVisible() && QSystemTrayIcon::isSystemTrayAvailable();
    if (wantsTray && trayShown)
        QTimer::singleShot(0, this, &QWidget::hide);
    else
        showMinimized();
}

void VyxMainWindow::onMin()
{
    minimiseOrHideToTray();
}

void VyxMainWindow::onMax()
{
}

void VyxMainWindow::onDoubleClicked()
{
}

void VyxMainWindow::onClose()
{
    // Stop first: the stream and the recording end cleanly even when a nested
    // event loop delays the end of the main one.
    onEncodeStop();
    QCoreApplication::quit();
}

void VyxMainWindow::onSkin()
{
    if (skinWindow.isNull())
        skinWindow = new MSkinChangerWidget(nullptr);
    if (skinWindow->isHidden())
        skinWindow->show();
    skinWindow->raise();
}

void VyxMainWindow::onMenu()
{
    QMenu menu(this);
    QAction *settings = menu.addAction(tr("&Settings"), this, &VyxMainWindow::onSettins);
    settings->setEnabled(true);
    menu.addAction(tr("&About"), this, &VyxMainWindow::onAbout);
    menu.addAction(tr("&Quit"), this, &VyxMainWindow::onClose);
    QWidget *menuButton = form->titleWidget->button(TitleMenuButton);
    // The height the menu has before it is first shown (not its size hint, which
    // counts all three entries) puts it just under the title band.
    const int menuHeight = menu.height();
    menu.exec(menuButton->mapToGlobal(QPoint(0, menuHeight - 1)));
}

void VyxMainWindow::onAbout()
{
    VyxAboutDialog dialog(nullptr);
    WindowPlacement::centreOver(&dialog, this);
    dialog.exec();
}

void VyxMainWindow::onSettins()
{
    VyxSettingDialog dialog(nullptr);
    WindowPlacement::centreOver(&dialog, this);
    dialog.exec();
}

void VyxMainWindow::onShow()
{
    showNormal();
    raise();
}

void VyxMainWindow::onTabBarCurrentChanged(int index)
{
    form->stackedWidget->setCurrentIndex(index);
}

void VyxMainWindow::activated(QSystemTrayIcon::ActivationReason reason)
{
    if (reason == QSystemTrayIcon::Context) {
        QMenu menu;
        menu.addAction(tr("show"), this, &VyxMainWindow::onShow);
        menu.addAction(tr("hide"), this, &QWidget::hide);
        menu.addAction(tr("quit"), this, &VyxMainWindow::onClose);
        menu.exec(QCursor::pos());
        return;
    }
    // A minimised window counts as out of sight: the click brings it back.
    if (isVisible() && !isMinimized()) {
        hide();
    } else {
        showNormal();
        raise();
        activateWindow();
    }
}

void VyxMainWindow::showPublishState(int state)
{
    form->startBtn->setProperty(kStatusProperty, state);
    form->startBtn->setSprite(image(state == Publishing ? "vyx_pause.png" : "vyx_start.png"));
    form->startBtn->setStateIcon(kStateIconNormal);
    const bool running = state != Stopped;
    form->stopBtn->setEnabled(running);
    form->stopBtn->setStateIcon(running ? kStateIconNormal : kStateIconDisabled);
}

void VyxMainWindow::onEncodeStart()
{
    switch (form->startBtn->property(kStatusProperty).toInt()) {
    case Stopped: {
        VyxPublishPipeline::setPaused(false);
        VyxSelectRoomDialog rooms(nullptr);
        WindowPlacement::centreOver(&rooms, this);
        if (rooms.exec() != QDialog::Accepted || rooms.publishUrl().isEmpty())
            return;
        if (pipeline->start(rooms.publishUrl()))
            showPublishState(Publishing);
        break;
    }
    case Publishing:
        VyxPublishPipeline::setPaused(true);
        showPublishState(Paused);
        break;
    case Paused:
        VyxPublishPipeline::setPaused(false);
        showPublishState(Publishing);
        break;
    default:
        break;
    }
}

void VyxMainWindow::onEncodeStop()
{
    pipeline->stop();
    // A stop ends a pause too: otherwise the preview, the thumbnails and the layout
    // editor stay frozen under buttons that say "stopped".
    VyxPublishPipeline::setPaused(false);
    // Rates of a stream that no longer runs would read as live.
    statusLabel->clear();
    showPublishState(Stopped);
}

void VyxMainWindow::errorInfo(QString info)
{
    VyxPublishPipeline::showErrorAfterQueuedStop(this, info);
}

void VyxMainWindow::onStatus(int audioKbps, int videoKbps, int fps, qlonglong sendDataCount)
{
    statusLabel->setText(pipeline->statusLine(audioKbps, videoKbps, fps, sendDataCount));
}

void VyxMainWindow::addToShownScene(VyxSourceAbstract *source, const QString &label, const QString &failureCause)
{
    VyxImageProcess *editor = sceneWidget->currentImageProcess();
    if (editor == nullptr)
        return;
    editor->addSource(source, VyxAddSource::kDefaultX, VyxAddSource::kDefaultY, VyxAddSource::kDefaultWidth,
                      VyxAddSource::kDefaultHeight);
    if (!label.isEmpty())
        editor->setSourceLabel(source, label);
    if (!failureCause.isEmpty())
        reportIfNoPicture(source, label, failureCause);
}

namespace {
// The cause a network stream's player learned, told instead of the cause guessed
// when it was added; the guess when the player knows no more.
QString learnedCause(VyxSourceAbstract *source, const QString &guessed)
{
    auto *stream = dynamic_cast<VyxNetStreamSource *>(source);
    switch (stream != nullptr ? stream->noPictureCause() : VyxNoPictureCause::Unknown) {
    case VyxNoPictureCause::Unreachable:
        return VyxMainWindow::tr("the address cannot be reached (no answer, connection refused or unknown name).");
    case VyxNoPictureCause::Unplayable:
        return VyxMainWindow::tr("the server answered, but its stream cannot be played "
                                 "(format not supported, or it cannot be decoded).");
    case VyxNoPictureCause::SoundOnly:
        return VyxMainWindow::tr("the stream holds sound but no video.");
    case VyxNoPictureCause::NoPictureYet:
        return VyxMainWindow::tr("the server answers, but its stream has sent no picture yet.");
    case VyxNoPictureCause::Unknown:
        break;
    }
    return guessed;
}
}  // namespace

void VyxMainWindow::reportIfNoPicture(VyxSourceAbstract *source, const QString &label, const QString &failureCause)
{
    // Sources delete themselves later once removed: only a source still alive and
    // still in its scene is asked.
    QPointer<QObject> alive(dynamic_cast<QObject *>(source));
    QPointer<VyxImageProcess> editor(sceneWidget->currentImageProcess());
    QTimer::singleShot(kNoPictureNoticeMs, this, [this, alive, editor, source, label, failureCause]() {
        if (alive.isNull() || editor.isNull() || !editor->holds(source) || !source->latestImage().isNull())
            return;
        KytMessageBox::warning(this, tr("source"),
                               tr("%1 shows no picture: %2").arg(label, learnedCause(source, failureCause)),
                               QMessageBox::Ok);
    });
}

void VyxMainWindow::onAddCamera()
{
    if (VyxCameraSource *camera = VyxAddSource::askCamera(this))
        addToShownScene(camera, tr("Camera"), tr("the camera cannot be opened; it may be in use or unplugged."));
}

void VyxMainWindow::onAddWindowGrab()
{
    VyxImageProcess *editor = sceneWidget->currentImageProcess();
    const VyxAddSource::ScreenArea area = VyxAddSource::createScreenArea(this, editor);
    connect(area.frame, &QObject::destroyed, this, &VyxMainWindow::onDesktopGrabDestroy);
    // No picture until the frame's start button is pressed: labelled, not reported.
    addToShownScene(area.source, tr("Screen area"));
    area.frame->show();
    minimiseOrHideToTray();
}

void VyxMainWindow::onDesktopSelected(QRect rect)
{
    auto *source = new VyxWindowsCaptureSource(this);
    source->setCaptureRect(0, rect.x(), rect.y(), rect.width(), rect.height());
    source->setCaptureInterval(VyxAddSource::frameIntervalMs());
    source->startThread();
    addToShownScene(source);
}

void VyxMainWindow::onDesktopGrabDestroy()
{
    showNormal();
}

// A file that gives no picture is reported by askPicture and never reaches the
// scene, so no later check for a missing picture is needed.
void VyxMainWindow::onAddPic()
{
    QString path;
    if (VyxPictureSource *picture = VyxAddSource::askPicture(this, &path))
        addToShownScene(picture, QFileInfo(path).fileName());
}

void VyxMainWindow::onAddFileSource()
{
    QString path;
    if (VyxFileSource *file = VyxAddSource::askMediaFile(this, &path))
        addToShownScene(file, QFileInfo(path).fileName(),
                        tr("the file is damaged, holds no video, or its format is not supported."));
}

void VyxMainWindow::onAddTextSource()
{
    auto *source = new VyxTextSource(nullptr);
    source->setText(QStringLiteral("this is a text"));
    addToShownScene(source);
}

void VyxMainWindow::onAddMedia()
{
    QString address;
    if (VyxNetStreamSource *stream = VyxAddSource::askNetworkStream(this, &address))
        addToShownScene(stream, address, tr("the address cannot be reached or sends no video."));
}
