// One start of publishing: builds, starts and stops the encoder, audio, publishing and image-capture threads.
#include "VyxPublishPipeline.h"

#include "KytMessageBox.h"
#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxContext.h"
#include "VyxEncoderThread.h"
#include "VyxImage.h"
#include "VyxImageCaptureThread.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxMainWindowHolder.h"
#include "VyxPublishPause.h"
#include "VyxRtmpSendThread.h"
#include "VyxShownScene.h"
#include "VyxStreamHeaders.h"
#include "VyxX264Encoder.h"

#include "AudioStartSettings.h"

#include <QLocale>

#include <memory>

namespace {

// The status line's byte rates arrive in bytes per second; 125 of them are 1 kbit/s.
const int kBytesPerKilobit = 125;

// The size the shown scene composes at; invalid when no scene is shown yet.
QSize compositionSize()
{
    VyxShownScene *scene = sceneWidget();
    VyxImageProcessThread *composer = scene != nullptr ? scene->currentProcessThread() : nullptr;
    if (composer == nullptr)
        return QSize();
    std::unique_ptr<VyxImage> frame(composer->frameImage());
    return frame != nullptr ? QSize(frame->width, frame->height) : QSize();
}

} // namespace

VyxPublishPipeline::VyxPublishPipeline(QObject *threadParent)
    : m_threadParent(threadParent)
{
}

VyxPublishPipeline::~VyxPublishPipeline()
{
    stop();
}

bool VyxPublishPipeline::start(const QString &publishUrl)
{
    stop();
    m_recordingProblem.clear();
    VyxContext::instance()->framesDroppedForNetwork = 0;
    if (!setUpEncoder() || !compositionMatchesEncoder()) {
        stop();
        return false;
    }
    startAudio();
    startPublishing(publishUrl);
    startImageCapture();
    m_encoder->startThread();
    m_audio->startThread();
    m_capture->startThread();
    return true;
}

// An encoder that did not open would take every frame and give nothing: the stream
// would have no picture while the frames pile up. Refuse the start instead.
bool VyxPublishPipeline::setUpEncoder()
{
    m_encoder = new VyxEncoderThread(m_threadParent);
    if (m_encoder->init() == 0)
        return true;
    VYX_ERROR("the H.264 encoder refused the encoder settings; publishing does not start");
    postErrorInfo(tr("The video encoder could not be set up with the encoder settings "
                     "(the output resolution needs an even width and height)."));
    return false;
}

// The scenes compose at the resolution read when the program started; the encoder
// reads it at every start. When setting.ini was changed by hand in between, every
// frame would be refused and the stream would stall.
bool VyxPublishPipeline::compositionMatchesEncoder()
{
    const QSize composed = compositionSize();
    const QSize encoded = m_encoder->encoder()->size();
    if (!composed.isValid() || composed == encoded)
        return true;
    VYX_ERROR("the scenes compose at %dx%d but the encoder is set to %dx%d; publishing does not start",
              composed.width(), composed.height(), encoded.width(), encoded.height());
    postErrorInfo(tr("The output resolution in the settings (%1 x %2) differs from the one the scenes "
                     "are composed at (%3 x %4). Restart the program to publish at the new resolution.")
                      .arg(encoded.width()).arg(encoded.height()).arg(composed.width()).arg(composed.height()));
    return false;
}

void VyxPublishPipeline::startAudio()
{
    m_audio = new VyxAudioCapture;
    const AudioStartSettings settings = AudioStartSettings::read();
    int result = VyxAudioCapture::kDeviceError;
    if (settings.channels > 0) {
        result = m_audio->startCapture(settings.bitrate, settings.sampleRate, settings.channels, settings.deviceId);
    } else {
        VYX_ERROR("the audio channels setting is neither Mono nor Stereo");
    }
    if (result != VyxAudioCapture::kOk) {
        // The box's first line stays what users know; the second says what to fix.
        const QString cause = m_audio->startFailureCause();
        postErrorInfo(cause.isEmpty() ? tr("start audio capture error.")
                                      : tr("start audio capture error.") + QLatin1Char('\n') + cause);
    }
}

void VyxPublishPipeline::startPublishing(const QString &publishUrl)
{
    m_send = new VyxRtmpSendThread(m_threadParent);
    m_send->setUrl(publishUrl);
    connect(m_send, &VyxRtmpSendThread::status, this, &VyxPublishPipeline::status);
    connect(m_send, &VyxRtmpSendThread::recordingProblem, this, &VyxPublishPipeline::onRecordingProblem,
            Qt::QueuedConnection);
    m_send->startThread();
}

void VyxPublishPipeline::startImageCapture()
{
    m_capture = new VyxImageCaptureThread;
    VyxContext::instance()->imageCaptureThread = m_capture;
}

void VyxPublishPipeline::onRecordingProblem(const QString &text)
{
    m_recordingProblem = text;
}

// The producers stop first, publishing last: whatever they made before the stop
// is then in the queue, and the publishing thread hands it all to the recording
// before it closes the file (it sends nothing more: its stop aborts the connection).
void VyxPublishPipeline::stop()
{
    for (VyxThread *thread : {static_cast<VyxThread *>(m_capture), static_cast<VyxThread *>(m_encoder),
                              static_cast<VyxThread *>(m_audio), static_cast<VyxThread *>(m_send)}) {
        if (thread != nullptr && thread->isRunning()) {
            thread->stop();
            thread->wait();
        }
    }
    if (m_audio != nullptr)
        m_audio->stopCapture();
    if (m_encoder != nullptr)
        m_encoder->fini();
    if (m_capture != nullptr)
        m_capture->clearAndFree();
    delete m_send;
    delete m_encoder;
    delete m_audio;
    m_send = nullptr;
    m_encoder = nullptr;
    m_audio = nullptr;
    if (m_capture != nullptr) {
        VyxContext::instance()->imageCaptureThread = nullptr;
        delete m_capture;
        m_capture = nullptr;
    }
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}

void VyxPublishPipeline::setPaused(bool paused)
{
    publishPaused = paused;
}

QString VyxPublishPipeline::statusText(int audioBytesPerSecond, int videoBytesPerSecond, int fps, qint64 sentBytes)
{
    return tr("  A: %1 kbps  V: %2 kbps  fps: %3  send: %4  ")
        .arg(audioBytesPerSecond / kBytesPerKilobit)
        .arg(videoBytesPerSecond / kBytesPerKilobit)
        .arg(fps)
        .arg(formatBytes(sentBytes));
}

QString VyxPublishPipeline::statusText(int audioBytesPerSecond, int videoBytesPerSecond, int fps, qint64 sentBytes,
                                       qint64 droppedForNetwork, qint64 skippedByEncoder,
                                       const QString &recordingProblem)
{
    QString text = statusText(audioBytesPerSecond, videoBytesPerSecond, fps, sentBytes);
    if (droppedForNetwork > 0)
        text += tr("dropped: %1  ").arg(droppedForNetwork);
    if (skippedByEncoder > 0)
        text += tr("skipped: %1  ").arg(skippedByEncoder);
    if (!recordingProblem.isEmpty())
        text += tr("not recording: %1  ").arg(recordingProblem);
    return text;
}

QString VyxPublishPipeline::statusLine(int audioBytesPerSecond, int videoBytesPerSecond, int fps,
                                       qint64 sentBytes) const
{
    return statusText(audioBytesPerSecond, videoBytesPerSecond, fps, sentBytes,
                      VyxContext::instance()->framesDroppedForNetwork.load(),
                      m_encoder ? m_encoder->skippedFrames() : 0, m_recordingProblem);
}

void VyxPublishPipeline::showErrorAfterQueuedStop(QObject *window, const QString &info)
{
    QMetaObject::invokeMethod(window, "onEncodeStop", Qt::QueuedConnection);
    KytMessageBox::critical(nullptr, tr("error"), info, QMessageBox::Ok, QMessageBox::NoButton);
}

QString formatBytes(qint64 bytes)
{
    const qint64 kilo = 1024;
    const qint64 mega = kilo * 1024;
    const qint64 giga = mega * 1024;
    const qint64 tera = giga * 1024;
    const QLocale locale;
    if (bytes >= tera)
        return QObject::tr("%1 TB").arg(locale.toString(double(bytes) / double(tera), 'f', 3));
    if (bytes >= giga)
        return QObject::tr("%1 GB").arg(locale.toString(double(bytes) / double(giga), 'f', 2));
    if (bytes >= mega)
        return QObject::tr("%1 MB").arg(locale.toString(double(bytes) / double(mega), 'f', 1));
    if (bytes >= kilo)
        return QObject::tr("%1 KB").arg(locale.toString(bytes / kilo));
    return QObject::tr("%1 B").arg(locale.toString(bytes));
}
