/*
 * Builds and tears down the engine's publishing threads for tests. start creates them one by one
 * and, on any failure, calls stop to undo the partial build. stop can run again, from the
 * destructor, because it checks each pointer before use and resets each to null afterwards.
 */
#include "EnginePipeline.h"

#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxContext.h"
#include "VyxEncoderThread.h"
#include "VyxImageCaptureThread.h"
#include "VyxRtmpSendThread.h"
#include "VyxStreamHeaders.h"

namespace {
// The audio settings as the settings page stores them: "Stereo" or "Mono", Hz, kbit/s.
int channelCount(const QString &text)
{
    // Only "Mono", in any letter case, gives one channel; any other text, empty included, gives
    // two.
    return text.compare(QLatin1String("Mono"), Qt::CaseInsensitive) == 0 ? 1 : 2;
}
}

EnginePipeline::~EnginePipeline()
{
    stop();
}

bool EnginePipeline::start(const QString &url, QString *why)
{
    MOption *options = MOption::instance();
    m_encoder = new VyxEncoderThread;
    if (m_encoder->init() != 0) {
        *why = QStringLiteral("the H.264 encoder did not open");
        stop();
        return false;
    }
    m_audio = new VyxAudioCapture;
    const int bitrateKbps = options->getOption(QStringLiteral("bitrate"), QStringLiteral("audio")).toInt();
    const int sampleRate = options->getOption(QStringLiteral("sample_rate"), QStringLiteral("audio")).toInt();
    const int channels = channelCount(options->getOption(QStringLiteral("channels"), QStringLiteral("audio")).toString());
    // The stored bitrate is in kbit/s: "128" becomes 128000.
    const int audioResult = m_audio->startCapture(bitrateKbps * 1000, sampleRate, channels, -1);
    if (audioResult != VyxAudioCapture::kOk) {
        *why = QStringLiteral("the audio capture did not start (%1)").arg(audioResult);
        stop();
        return false;
    }
    m_send = new VyxRtmpSendThread;
    m_send->setUrl(url);
    m_send->startThread();
    m_capture = new VyxImageCaptureThread;
    VyxContext::instance()->imageCaptureThread = m_capture;
    m_encoder->startThread();
    m_capture->startThread();
    return true;
}

void EnginePipeline::stop()
{
    // Every thread is stopped and joined before any is finished or freed, capture first and audio
    // last, so no running thread uses an object being torn down.
    for (VyxThread *thread : {static_cast<VyxThread *>(m_capture), static_cast<VyxThread *>(m_send),
                              static_cast<VyxThread *>(m_encoder), static_cast<VyxThread *>(m_audio)}) {
        if (thread != nullptr) {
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
    // The context pointer is cleared before the capture thread is deleted, so it never points at
    // freed memory.
    VyxContext::instance()->imageCaptureThread = nullptr;
    delete m_capture;
    delete m_send;
    delete m_encoder;
    delete m_audio;
    m_capture = nullptr;
    m_send = nullptr;
    m_encoder = nullptr;
    m_audio = nullptr;
    // The shared queue and stream headers are emptied, so the next start begins without this run's
    // packets or headers.
    VyxAVQueue::destroyInstance();
    VyxStreamHeaders::instance()->clear();
}
