#include "VyxRtmpSendThread.h"

#include <utility>

#include "FlvMetaData.h"
#include "MOption.h"
#include "VyxAVPacket.h"
#include "VyxAVQueue.h"
#include "VyxAutoFree.h"
#include "VyxFlvFileName.h"
#include "VyxFlvTagWriter.h"
#include "VyxLog.h"
#include "VyxMainWindowHolder.h"
#include "VyxRtmpMuxer.h"
#include "VyxRtmpUrl.h"
#include "VyxStreamHeaders.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSize>

namespace {

const int kTickIntervalMs = 1000;        // the status line changes once a second
const int kRateHistoryTicks = 10;        // rates are averaged over ten seconds
const int kEmptyQueueSleepMs = 50;       // polling step while no packet is ready: 2-3 video frames
const int kFailurePauseMs = 1000;        // pause after a failed connect, so a retry loop could not spin
const int kSleepStepMs = 50;             // pauses are cut into steps so that a stop ends them early
const int kMaxRecordingAlternatives = 1000;  // "-1" .. "-999": enough for any number of starts a second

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

void VyxRtmpSendThread::sleepUnlessStopped(int ms)
{
    for (int slept = 0; slept < ms && !isStopRequested(); slept += kSleepStepMs)
        msleep(static_cast<unsigned long>(qMin(kSleepStepMs, ms - slept)));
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
            sleepUnlessStopped(kFailurePauseMs);
            result = Success;
            break;
        }
        createMuxer();
        // A stop that came before the muxer existed had nothing to abort.
        if (isStopRequested())
            break;
        // Only this thread writes m_muxer, so it may read it without the lock.
        if (m_muxer->connect() != 1) {
            closeMuxer();
            if (isStopRequested()) {   // the stop cut the connect short: nothing failed
                VYX_TRACE("connect to %s ended by a stop", qPrintable(redactedUrl()));
                break;
            }
            VYX_ERROR("connect to %s error, after %ds to retry", qPrintable(redactedUrl()), kFailurePauseMs / 1000);
            sleepUnlessStopped(kFailurePauseMs);
            result = ConnectFailed;
            break;
        }
        VYX_TRACE("connect to %s success.", qPrintable(redactedUrl()));
        const int serviceResult = service(m_muxer);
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
    deleteMuxer();
    VYX_TRACE("Vyx RtmpSendThread exit normally.");
    if (result != Success && !isStopRequested())
        postErrorInfo(tr("translate data error."));
}

int VyxRtmpSendThread::service(VyxRtmpMuxer *muxer)
{
    if (on_record() != 0)
        VYX_TRACE("flv on_record error");
    MStream metaDataBody;
    VyxStreamHeaders *headers = VyxStreamHeaders::instance();
    int result = sendMetaData(muxer, metaDataBody);
    if (result == Success)
        result = sendSequenceHeader(muxer, headers->videoSh);
    if (result == Success)
        result = sendSequenceHeader(muxer, headers->audioSh);
    if (result != Success) {
        on_un_record();
        return result;
    }
    m_leadingTags.append({metaDataBody, VyxFlvTagWriter::kTagScript});
    if (headers->videoSh != nullptr)
        m_leadingTags.append({headers->videoSh->payload, VyxFlvTagWriter::kTagVideo});
    if (headers->audioSh != nullptr)
        m_leadingTags.append({headers->audioSh->payload, VyxFlvTagWriter::kTagAudio});

    while (true) {
        if (isStopRequested()) {
            on_un_record();
            return Success;
        }
        result = sendBatch(muxer);
        if (result != Success || isStopRequested()) {
            on_un_record();
            return result;
        }
    }
}

// Sends the leading run of ready packets, writing each to the file once sent.
// Returns 100 when a send fails; a stop seen between packets ends the batch.
int VyxRtmpSendThread::sendBatch(VyxRtmpMuxer *muxer)
{
    QList<VyxAVPacket *> batch = VyxAVQueue::instance()->takeReady();
    if (batch.isEmpty()) {
        msleep(kEmptyQueueSleepMs);
        return Success;
    }
    int result = Success;
    while (!batch.isEmpty()) {
        VyxAVPacket *packet = batch.takeFirst();
        VyxAutoFree<VyxAVPacket> packetGuard(&packet);
        if (isStopRequested())
            break;
        if (sendPacket(muxer, packet) != Success) {
            result = SendFailed;
            break;
        }
    }
    qDeleteAll(batch);
    return result;
}

// One packet: sent, then recorded, then counted. The counters' lock is taken only
// after the send, so the status line keeps ticking while a send is blocked.
int VyxRtmpSendThread::sendPacket(VyxRtmpMuxer *muxer, const VyxAVPacket *packet)
{
    const bool video = packet->type == VyxAVPacket::kTypeVideo;
    if (video || packet->type == VyxAVPacket::kTypeAudio) {
        const int sent = video ? muxer->sendVideo(packet->payload, packet->dts)
                               : muxer->sendAudio(packet->payload, packet->dts);
        if (sent != 1)
            return SendFailed;
        recordMedia(packet->payload, packet->dts, video ? VyxFlvTagWriter::kTagVideo : VyxFlvTagWriter::kTagAudio);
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

int VyxRtmpSendThread::sendMetaData(VyxRtmpMuxer *muxer, MStream &recordCopy)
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
    metaData->creationDate = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return muxer->setMetaData(*metaData, recordCopy) == 1 ? Success : SendFailed;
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

// Decides whether this start of publishing is recorded and makes the folder. The
// file itself is made with the first tag: a server that takes the publish and then
// drops the connection must not leave a file without tags, which no player opens.
int VyxRtmpSendThread::on_record()
{
    m_noRecord = true;
    m_recordingFolder.clear();
    MOption *options = MOption::instance();
    if (options->getOption(QStringLiteral("save_enabled"), QStringLiteral("Video_Save")).toString()
        != QLatin1String("true"))
        return 0;
    const QString folder = options->getOption(QStringLiteral("save_path"), QStringLiteral("Video_Save")).toString();
    if (folder.isEmpty()) {
        VYX_ERROR("record dir is not set.");
        return -1;
    }
    if (!QDir().mkpath(folder)) {
        VYX_ERROR("mkdir error, dir=%s", qPrintable(folder));
        return -1;
    }
    m_recordingFolder = folder;
    m_noRecord = false;
    return 0;
}

// The recording's file with its FLV header; false (recording off) when it cannot be made.
bool VyxRtmpSendThread::startRecordingFile()
{
    if (!openRecordingFile(m_recordingFolder)) {
        m_noRecord = true;
        return false;
    }
    const MStream header = VyxFlvTagWriter::fileHeader();
    if (m_recordingFile->write(header.data(), header.size()) != header.size()) {
        VYX_ERROR("write flv header error, file=%s", qPrintable(m_recordingFile->fileName()));
        m_recordingFile->remove();   // closes it; only a header could be in it
        delete m_recordingFile;
        m_recordingFile = nullptr;
        m_noRecord = true;
        return false;
    }
    return true;
}

// Opens a new file, never one that exists: an earlier recording made within the
// same second keeps its name and the new one takes the next "-n" alternative.
bool VyxRtmpSendThread::openRecordingFile(const QString &folder)
{
    const QDateTime startTime = QDateTime::currentDateTime();
    for (int alternative = 0; alternative < kMaxRecordingAlternatives; ++alternative) {
        QFile *file = new QFile(VyxFlvFileName::candidate(folder, startTime, alternative));
        if (file->open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
            m_recordingFile = file;
            return true;
        }
        const bool taken = file->exists();
        if (!taken)
            VYX_ERROR("open flv file error, file=%s", qPrintable(file->fileName()));
        delete file;
        if (!taken)
            return false;
    }
    VYX_ERROR("open flv file error, no free name in %s", qPrintable(folder));
    return false;
}

void VyxRtmpSendThread::record(const MString &body, int64_t dtsMs, uint8_t tagType)
{
    if (m_noRecord || (m_recordingFile == nullptr && !startRecordingFile()))
        return;
    const MStream tag = VyxFlvTagWriter::tag(tagType, dtsMs, body);
    const qint64 endOfLastTag = m_recordingFile->pos();
    if (m_recordingFile->write(tag.data(), tag.size()) != tag.size() || !m_recordingFile->flush()) {
        VYX_ERROR("write flv tag error, disable record.");
        // Cut a partly written tag off, so the file ends on a whole tag and stays
        // valid; a file left without any tag would not play, so it goes.
        if (endOfLastTag <= VyxFlvTagWriter::kFileHeaderBytes)
            m_recordingFile->remove();
        else
            m_recordingFile->resize(endOfLastTag);
        delete m_recordingFile;   // closes it
        m_recordingFile = nullptr;
        m_noRecord = true;
    }
}

void VyxRtmpSendThread::recordMedia(const MString &body, int64_t dtsMs, uint8_t tagType)
{
    for (const LeadingTag &leading : std::exchange(m_leadingTags, {}))
        record(leading.body, 0, leading.tagType);
    record(body, dtsMs, tagType);
}

void VyxRtmpSendThread::on_un_record()
{
    m_leadingTags.clear();
    if (m_recordingFile != nullptr) {
        VYX_TRACE("record finished. file save to %s", qPrintable(m_recordingFile->fileName()));
        delete m_recordingFile;   // closes it
        m_recordingFile = nullptr;
    }
    m_noRecord = true;
    m_recordingFolder.clear();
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
