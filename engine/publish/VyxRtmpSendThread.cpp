#include "VyxRtmpSendThread.h"

#include <utility>

#include "FlvMetaData.h"
#include "MOption.h"
#include "VyxAVPacket.h"
#include "VyxAVQueue.h"
#include "VyxAutoFree.h"
#include "VyxContext.h"
#include "VyxFlvTagWriter.h"
#include "VyxLog.h"
#include "VyxMainWindowHolder.h"
#include "VyxRecordingWriter.h"
#include "VyxRtmpMuxer.h"
#include "VyxRtmpUrl.h"
#include "VyxSendBacklog.h"
#include "VyxStreamHeaders.h"

#include <QDateTime>
#include <QSize>

namespace {

const int kTickIntervalMs = 1000;        // the status line changes once a second
const int kRateHistoryTicks = 10;        // rates are averaged over ten seconds
const int kEmptyQueueSleepMs = 50;       // polling step while no packet is ready: 2-3 video frames
// Dropping counts as over once the backlog is back below half its bound: a link
// hovering at the bound would otherwise log a start and an end for every frame.
const int64_t kDropEpisodeEndMs = VyxSendBacklog::kMaxBacklogMs / 2;

}  // namespace

VyxRtmpSendThread::VyxRtmpSendThread(QObject *parent)
    : VyxThread(parent)
{
    setObjectName(QStringLiteral("VyxRtmpSendThread"));
    connect(&m_tickTimer, &QTimer::timeout, this, &VyxRtmpSendThread::onTimeout);
    m_tickTimer.start(kTickIntervalMs);
    m_tickClock.start();
}

VyxRtmpSendThread::~VyxRtmpSendThread()
{
    m_tickTimer.stop();
    // Like every thread of the engine: a running thread is stopped and waited for
    // (the stop wakes a blocked send), never destroyed under its own feet.
    stop();
    wait();
    deleteMuxer();
    delete m_recorder;
    delete m_backlog;
}

void VyxRtmpSendThread::setUrl(const QString &url)
{
    m_url = url;
}

QString VyxRtmpSendThread::redactedUrl() const
{
    return VyxRtmpUrl::redacted(m_url);
}

void VyxRtmpSendThread::stop()
{
    // The flag first: a send that fails because of the abort below must already
    // see it, or the thread would report a failure the user caused by stopping.
    VyxThread::stop();
    QMutexLocker locker(&m_connectionLock);
    if (m_muxer != nullptr)
        m_muxer->abort();
}

void VyxRtmpSendThread::createMuxer()
{
    QMutexLocker locker(&m_connectionLock);
    delete m_muxer;
    m_muxer = new VyxRtmpMuxer;
    const QByteArray url = m_url.toUtf8();
    m_muxer->setUrl(MString(url.constData(), url.size()));
}

void VyxRtmpSendThread::closeMuxer()
{
    QMutexLocker locker(&m_connectionLock);
    if (m_muxer == nullptr)
        return;
    // After a stop the goodbye messages are not worth a send under this lock: on a
    // stalled network it could block, and stop() waits for the lock.
    if (isStopRequested())
        m_muxer->abort();
    m_muxer->close();
}

void VyxRtmpSendThread::deleteMuxer()
{
    QMutexLocker locker(&m_connectionLock);
    delete m_muxer;
    m_muxer = nullptr;
}

void VyxRtmpSendThread::run()
{
    // Linux has no socket library to start; the process ignores SIGPIPE instead.
    int result = Success;
    while (!isStopRequested()) {
        // The setting is read but plays no part: the room chooser's URL does.
        MOption::instance()->getOption(QStringLiteral("address"), QStringLiteral("network")).toString();
        if (m_url.isEmpty()) {
            VYX_ERROR("no url was set, please input your rtmp url !");
            result = Success;
            break;
        }
        createMuxer();
        // A stop that came before the muxer existed had nothing to abort.
        if (isStopRequested())
            break;
        // Only this thread writes m_muxer, so it may read it without the lock.
        if (m_muxer->connect() != 1) {
            m_failure = m_muxer->failure();
            closeMuxer();
            if (isStopRequested()) {   // the stop cut the connect short: nothing failed
                VYX_TRACE("connect to %s ended by a stop", qPrintable(redactedUrl()));
                break;
            }
            // One connection per start: the error box and the stop follow, no retry.
            VYX_ERROR("connect to %s error", qPrintable(redactedUrl()));
            result = ConnectFailed;
            break;
        }
        VYX_TRACE("connect to %s success.", qPrintable(redactedUrl()));
        const int serviceResult = service(m_muxer);
        if (serviceResult != Success)
            m_failure = m_muxer->failure();
        closeMuxer();
        if (serviceResult != Success) {
            // The client has logged the cause once; a send the stop cut short is no error.
            if (isStopRequested())
                VYX_TRACE("rtmp send ended by a stop, ret = %d", serviceResult);
            else
                VYX_ERROR("rtmp send error, ret = %d", serviceResult);
            result = serviceResult;
            break;
        }
        deleteMuxer();
    }
    finishRecording();
    deleteMuxer();
    VYX_TRACE("Vyx RtmpSendThread exit normally.");
    if (result != Success && !isStopRequested())
        postErrorInfo(failureText());
}

// "translate data error." and, on a second line, why: the box's first line stays
// what users and their helpers know; the second says what to do about it.
QString VyxRtmpSendThread::failureText() const
{
    QString cause;
    if (m_networkTooSlow) {
        cause = tr("the network is too slow for the stream");
    } else {
        switch (m_failure) {
        case VyxRtmpClient::Failure::Refused:
            cause = tr("the server refused the connection");
            break;
        case VyxRtmpClient::Failure::ClosedByServer:
            cause = tr("the server closed the connection");
            break;
        case VyxRtmpClient::Failure::NoAnswer:
            cause = tr("the server did not answer for %1 s").arg(VyxRtmpClient::kStallTimeoutSeconds);
            break;
        case VyxRtmpClient::Failure::NameNotResolved:
            cause = tr("the server's name does not resolve");
            break;
        default:
            break;
        }
    }
    const QString first = tr("translate data error.");
    return cause.isEmpty() ? first : first + QLatin1Char('\n') + cause;
}

int VyxRtmpSendThread::service(VyxRtmpMuxer *muxer)
{
    MStream fileScriptBody;
    VyxStreamHeaders *headers = VyxStreamHeaders::instance();
    int result = sendMetaData(muxer, fileScriptBody);
    if (result == Success)
        result = sendSequenceHeader(muxer, headers->videoSh);
    if (result == Success)
        result = sendSequenceHeader(muxer, headers->audioSh);
    if (result != Success)
        return result;
    startRecording(fileScriptBody);
    delete m_backlog;
    m_backlog = new VyxSendBacklog;

    while (!isStopRequested()) {
        takeIntoBacklog();
        if (m_backlog->audioOverflows(steadyNowUs())) {
            VYX_ERROR("the network cannot even carry the sound: audio has waited %lld ms to be sent",
                      static_cast<long long>(m_backlog->waitedMs(steadyNowUs())));
            m_networkTooSlow = true;
            return SendFailed;
        }
        VyxAVPacket *packet = m_backlog->takeFirst();
        if (packet == nullptr) {
            msleep(kEmptyQueueSleepMs);
            continue;
        }
        VyxAutoFree<VyxAVPacket> packetGuard(&packet);
        if (sendPacket(muxer, packet) != Success)
            return SendFailed;
    }
    return Success;
}

// Everything ready in the queue goes to the recording at once, in stream order,
// and into the backlog, whose bound may drop video for the network.
void VyxRtmpSendThread::takeIntoBacklog()
{
    const int64_t droppedBefore = m_backlog->droppedFrames();
    for (VyxAVPacket *packet : VyxAVQueue::instance()->takeReady()) {
        recordPacket(packet);
        if (m_backlog->append(packet, steadyNowUs()))
            VyxContext::instance()->keyFrameRequested = true;
    }
    noteDrops(droppedBefore);
}

void VyxRtmpSendThread::noteDrops(int64_t droppedBefore)
{
    const int64_t dropped = m_backlog->droppedFrames();
    if (dropped > droppedBefore) {
        VyxContext::instance()->framesDroppedForNetwork += dropped - droppedBefore;
        if (!m_dropEpisode) {
            VYX_WARN("the network cannot keep up: a packet has waited %lld ms to be sent; dropping video "
                     "until the next key frame", static_cast<long long>(m_backlog->waitedMs(steadyNowUs())));
            m_dropEpisode = true;
            m_dropEpisodeStart = droppedBefore;
        }
    } else if (m_dropEpisode && !m_backlog->isDropping() && m_backlog->waitedMs(steadyNowUs()) < kDropEpisodeEndMs) {
        VYX_WARN("the network keeps up again; %lld video frames were dropped",
                 static_cast<long long>(dropped - m_dropEpisodeStart));
        m_dropEpisode = false;
    }
}

// One packet: sent, then counted. The counters' lock is taken only after the send,
// so the status line keeps ticking while a send is blocked.
int VyxRtmpSendThread::sendPacket(VyxRtmpMuxer *muxer, const VyxAVPacket *packet)
{
    const bool video = packet->type == VyxAVPacket::kTypeVideo;
    if (video || packet->type == VyxAVPacket::kTypeAudio) {
        const int sent = video ? muxer->sendVideo(packet->payload, packet->dts)
                               : muxer->sendAudio(packet->payload, packet->dts);
        if (sent != 1)
            return SendFailed;
    }
    QMutexLocker locker(&m_statisticsLock);
    if (video) {
        m_videoBytes += packet->payload.size();
        m_videoFrames += 1;
    } else if (packet->type == VyxAVPacket::kTypeAudio) {
        m_audioBytes += packet->payload.size();
    }
    m_totalSent += packet->payload.size();
    return Success;
}

int VyxRtmpSendThread::sendMetaData(VyxRtmpMuxer *muxer, MStream &fileScriptBody)
{
    MOption *options = MOption::instance();
    const QSize resolution = options->getOption(QStringLiteral("res"), QStringLiteral("encoder")).toSize();
    FlvMetaData *metaData = new FlvMetaData;
    VyxAutoFree<FlvMetaData> metaDataGuard(&metaData);
    metaData->width = resolution.width();
    metaData->height = resolution.height();
    metaData->audioDataRateKbps = options->getOption(QStringLiteral("bitrate"), QStringLiteral("audio")).toInt();
    metaData->audioSampleRate = options->getOption(QStringLiteral("sample_rate"), QStringLiteral("audio")).toInt();
    metaData->frameRate = options->getOption(QStringLiteral("fps"), QStringLiteral("encoder")).toInt();
    metaData->stereo = options->getOption(QStringLiteral("channels"), QStringLiteral("audio")).toString()
                       == QLatin1String("Stereo");
    metaData->videoDataRateKbps = options->getOption(QStringLiteral("bitrate"), QStringLiteral("encoder")).toInt();
    metaData->setAudioFormat(options->getOption(QStringLiteral("format"), QStringLiteral("audio")).toString());
    metaData->creationDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return muxer->setMetaData(*metaData, fileScriptBody) == 1 ? Success : SendFailed;
}

// A stored sequence header, at time 0 on its own kind's chunk stream; nothing to
// send when the stream has no such header.
int VyxRtmpSendThread::sendSequenceHeader(VyxRtmpMuxer *muxer, const VyxAVPacket *header)
{
    if (header == nullptr)
        return Success;
    const bool video = header->type == VyxAVPacket::kTypeVideo;
    const int sent = video ? muxer->sendVideo(header->payload, 0) : muxer->sendAudio(header->payload, 0);
    if (sent != 1)
        return SendFailed;
    if (video)
        VYX_TRACE("H264 send video sh success");
    else
        VYX_TRACE("AAC send audio sh success");
    return Success;
}

// While recording is switched on, a writer for this connection's stream: the
// metadata and the stored sequence headers, then every packet taken from the queue.
void VyxRtmpSendThread::startRecording(const MStream &fileScriptBody)
{
    MOption *options = MOption::instance();
    if (options->getOption(QStringLiteral("save_enabled"), QStringLiteral("Video_Save")).toString()
        != QLatin1String("true"))
        return;
    const QString folder = options->getOption(QStringLiteral("save_path"), QStringLiteral("Video_Save")).toString();
    VyxStreamHeaders *headers = VyxStreamHeaders::instance();
    m_recorder = new VyxRecordingWriter;
    // Directly: the signal is passed on from the writer's thread, so it is not lost
    // in this object's event queue when the stop deletes it.
    connect(m_recorder, &VyxRecordingWriter::problem, this, &VyxRtmpSendThread::recordingProblem,
            Qt::DirectConnection);
    if (!m_recorder->begin(folder, fileScriptBody, headers->videoSh != nullptr ? headers->videoSh->payload : MString(),
                           headers->audioSh != nullptr ? headers->audioSh->payload : MString())) {
        VYX_TRACE("flv on_record error");
        delete m_recorder;
        m_recorder = nullptr;
    }
}

void VyxRtmpSendThread::recordPacket(const VyxAVPacket *packet)
{
    if (m_recorder == nullptr)
        return;
    if (packet->type == VyxAVPacket::kTypeVideo || packet->type == VyxAVPacket::kTypeAudio)
        m_recorder->append(packet->type, packet->dts, packet->payload);
}

// At the end of the connection, whatever is ready in the queue still goes into the
// recording (what waited behind a blocked send, or what the stop left), then the
// writer completes and closes the file.
void VyxRtmpSendThread::finishRecording()
{
    if (m_recorder == nullptr)
        return;
    if (VyxAVQueue::exists()) {
        for (VyxAVPacket *packet : VyxAVQueue::instance()->takeAllReady()) {
            recordPacket(packet);
            delete packet;
        }
    }
    m_recorder->finish();
    delete m_recorder;
    m_recorder = nullptr;
}

qint64 VyxRtmpSendThread::msSinceLastTick() const
{
    return m_tickClock.elapsed();
}

void VyxRtmpSendThread::onTimeout()
{
    // The publishing thread holds the lock for a whole batch: never wait for it.
    if (!m_statisticsLock.tryLock())
        return;
    // 64-bit arithmetic: bytes x 1000 overflows 32 bits from 2 MB on; a tick that
    // comes less than 1 ms after the last one counts as 1 ms.
    const qint64 ms = qMax<qint64>(1, msSinceLastTick());
    const RateSample sample = {static_cast<float>(qint64(m_audioBytes) * 1000 / ms),
                               static_cast<float>(qint64(m_videoBytes) * 1000 / ms),
                               static_cast<float>(m_videoFrames) * 1000.0f / static_cast<float>(ms)};
    m_audioBytes = 0;
    m_videoBytes = 0;
    m_videoFrames = 0;
    m_tickClock.restart();
    const qint64 totalSent = m_totalSent;
    m_statisticsLock.unlock();

    m_rateHistory.append(sample);
    while (m_rateHistory.size() > kRateHistoryTicks)
        m_rateHistory.removeFirst();
    double audioSum = 0, videoSum = 0, frameSum = 0;
    for (const RateSample &each : m_rateHistory) {
        audioSum += each.audioRate;
        videoSum += each.videoRate;
        frameSum += each.frameRate;
    }
    const int count = m_rateHistory.size();
    emit status(static_cast<int>(audioSum / count), static_cast<int>(videoSum / count),
                static_cast<int>(frameSum / count), totalSent);
}
