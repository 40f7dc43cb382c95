#include "VyxVLCPlayer.h"

#include "MOption.h"
#include "VyxAudioFormat.h"
#include "VyxContext.h"
#include "VyxImageProcessThread.h"
#include "VyxLog.h"
#include "VyxStreamClock.h"
#include "LinuxThreadName.h"
#include "VyxVLCLog.h"

#include <QDir>
#include <QElapsedTimer>
#include <QThread>
#include <cstring>
#include <vlc/vlc.h>

namespace {
const int kDefaultSampleRate = 44100;
const int kDefaultChannels = 2;
// libvlc's own log reaches ours through VyxVLCLog; "--quiet" also silences the
// FFmpeg libraries libvlc decodes with, which otherwise print straight to stderr.
const char *const kLibvlcArguments[] = {"--quiet"};
const int kLibvlcArgumentCount = 1;
// Asked of libvlc when neither the media nor the decoder tells a size.
const int kDefaultWidth = 800;
const int kDefaultHeight = 600;
const int kBytesPerPixel = 4;      // RV32
const int kBytesPerSample = 2;     // signed 16-bit PCM
// A callback's worth of audio times this is dropped when nobody takes it: about
// half a second at 1024 samples per callback, enough to ride out a slow mixer.
const int kMaxBufferedCallbacks = 20;
// Pictures in libvlc's display pool: one shown, one being converted, one spare.
const unsigned kPictureBuffers = 3;
// Parsing a local file reads its headers; a file that takes longer is played unparsed.
const int kParseTimeoutMs = 3000;
const int kParsePollMs = 5;
// Decoded audio is handed on this much before it is due, so the mixer, which
// takes one frame (about 23 ms) at a time, always finds a frame waiting; it is
// also the buffer's usual fill.
const int64_t kAudioLeadUs = 100000;
// Differences between where the buffered sound is due and where the mixer asks
// for it up to this size are clock jitter, not corrected (correcting would cut or
// stretch sound audibly each time); beyond it the sound is realigned.
const int64_t kAlignToleranceUs = 15000;
// Sound buffered beyond this (nobody mixes it: not publishing) is dropped oldest
// first: half a second rides out a slow mixer.
const int64_t kMaxBufferedUs = 500000;
// Longest wait for one block of samples; beyond it the time stamp is not trusted.
const qint64 kMaxAudioWaitMs = 3000;
// Steps of that wait, so that stop() is noticed quickly.
const int64_t kAudioWaitStepUs = 10000;
// Frames kept for imageAt: the one due, one that arrived early, one spare.
const size_t kRecentFrames = 3;
// A frame stamped this much after a moment still counts as due then: the jitter
// of libvlc's display times around the frame moments they are delayed onto.
const int64_t kDueJitterUs = 5000;
// Side limit of a frame we accept, to keep a bogus size from asking for gigabytes.
const unsigned kMaxFrameSide = 8192;
// What the player's events and callbacks have shown, above VyxVLCLog's findings.
const unsigned kSawError = 1u << 8;    // libvlc could not open or play the media
const unsigned kSawEnd = 1u << 9;      // the media ended
const unsigned kSawVideo = 1u << 10;   // a video track was found
const unsigned kSawSound = 1u << 11;   // a sound track was found
const unsigned kSawPicture = 1u << 12; // a picture was displayed
}  // namespace

VyxVLCPlayer::VyxVLCPlayer()
    : m_sampleRate(kDefaultSampleRate)
    , m_channels(kDefaultChannels)
    , m_width(kDefaultWidth)
    , m_height(kDefaultHeight)
{
}

VyxVLCPlayer::~VyxVLCPlayer()
{
    stop();
}

void VyxVLCPlayer::setMRL(const QString &mrl)
{
    m_mrl = mrl;
}

void VyxVLCPlayer::setMediaType(int mediaType)
{
    m_mediaType = mediaType;
}

void VyxVLCPlayer::setAudioFormat(int sampleRate, int channels)
{
    m_sampleRate = sampleRate >= 1 ? sampleRate : kDefaultSampleRate;
    m_channels = channels >= 1 ? channels : kDefaultChannels;
}

void VyxVLCPlayer::setOptions(const QStringList &options)
{
    m_options = options;
}

void VyxVLCPlayer::loadAudioFormatFromSettings()
{
    MOption *options = MOption::instance();
    const int sampleRate = options->getOption(QStringLiteral("sample_rate"), QStringLiteral("audio")).toInt();
    const QString channels = options->getOption(QStringLiteral("channels"), QStringLiteral("audio")).toString();
    // The microphone start reads the channel setting through the same helper, so
    // the two PCM layouts always match for mixing.
    setAudioFormat(sampleRate, VyxAudioFormat::channelsFromSetting(channels));
}

int VyxVLCPlayer::start()
{
    m_learned = kSawError;  // until the media is made: a start that fails here has failed
    if (m_mrl.isEmpty()) {
        VYX_ERROR("start error(url is empty)");
        return kUrlEmpty;
    }
    if (m_mediaType < kMediaFile || m_mediaType > kMediaNone) {
        VYX_ERROR("start error(media type is error)");
        return kBadMediaType;
    }
    stop();  // a second start begins from nothing
    m_stopping = false;
    m_instance = libvlc_new(kLibvlcArgumentCount, kLibvlcArguments);
    if (!m_instance) {
        VYX_ERROR("libvlc_new error.");
        return kLibvlcFailed;
    }
    m_logRoute.reset(new VyxVLCLog(m_mrl, &m_learned));
    m_logRoute->attach(m_instance);
    m_player = libvlc_media_player_new(m_instance);
    if (!m_player) {
        VYX_ERROR("libvlc_media_player_new error.");
        releaseLibvlc();
        return kLibvlcFailed;
    }
    m_media = makeMedia();
    if (!m_media) {
        releaseLibvlc();
        return kNoMedia;
    }
    m_learned = 0;
    VYX_TRACE("open media %s", m_logRoute->clean(m_mrl).toUtf8().constData());
    libvlc_media_player_set_media(m_player, m_media);
    watchPlayerEvents();
    // Parsing fills in the media's track sizes, which the format callback prefers.
    if (libvlc_media_parse_with_options(m_media, libvlc_media_parse_local, kParseTimeoutMs) == 0) {
        QElapsedTimer parsing;
        parsing.start();
        while (libvlc_media_get_parsed_status(m_media) == 0 && parsing.elapsed() < kParseTimeoutMs)
            QThread::msleep(kParsePollMs);
    }
    {
        QMutexLocker locker(&m_frameLock);
        m_width = kDefaultWidth;
        m_height = kDefaultHeight;
    }
    libvlc_video_set_callbacks(m_player, &onLockFrame, &onUnlockFrame, &onDisplayFrame, this);
    libvlc_video_set_format_callbacks(m_player, &onVideoFormat, &onVideoCleanup);
    libvlc_audio_set_callbacks(m_player, &onPlayAudio, nullptr, nullptr, nullptr, nullptr, this);
    // signed 16-bit little-endian, interleaved: the layout the audio capture mixes
    libvlc_audio_set_format(m_player, "s16l", unsigned(m_sampleRate), unsigned(m_channels));
    const QSharedPointer<VyxVLCPlayer> self = sharedFromThis();
    if (self)
        VyxContext::instance()->addPlayer(self);
    else
        VYX_WARN("player not held by a shared pointer; its audio is not mixed");
    libvlc_media_player_play(m_player);
    return kOk;
}

libvlc_media_t *VyxVLCPlayer::makeMedia() const
{
    libvlc_media_t *media = nullptr;
    if (m_mediaType == kMediaFile)
        media = libvlc_media_new_path(m_instance, QDir::toNativeSeparators(m_mrl).toUtf8().constData());
    else if (m_mediaType == kMediaLocation)
        media = libvlc_media_new_location(m_instance, m_mrl.toUtf8().constData());
    if (!media)
        return nullptr;
    for (const QString &option : m_options)
        libvlc_media_add_option(media, option.toUtf8().constData());
    return media;
}

void VyxVLCPlayer::watchPlayerEvents()
{
    libvlc_event_manager_t *events = libvlc_media_player_event_manager(m_player);
    for (const libvlc_event_e type : {libvlc_MediaPlayerEncounteredError, libvlc_MediaPlayerEndReached,
                                      libvlc_MediaPlayerESAdded})
        libvlc_event_attach(events, type, &onPlayerEvent, this);
}

// libvlc's threads; released with the player, which outlives it.
void VyxVLCPlayer::onPlayerEvent(const libvlc_event_t *event, void *opaque)
{
    auto *self = static_cast<VyxVLCPlayer *>(opaque);
    switch (event->type) {
    case libvlc_MediaPlayerEncounteredError:
        self->m_learned.fetch_or(kSawError);
        break;
    case libvlc_MediaPlayerEndReached:
        self->m_learned.fetch_or(kSawEnd);
        break;
    case libvlc_MediaPlayerESAdded:
        if (event->u.media_player_es_changed.i_type == libvlc_track_video)
            self->m_learned.fetch_or(kSawVideo);
        else if (event->u.media_player_es_changed.i_type == libvlc_track_audio)
            self->m_learned.fetch_or(kSawSound);
        break;
    default:
        break;
    }
}

VyxNoPictureCause VyxVLCPlayer::noPictureCause() const
{
    const unsigned learned = m_learned.load();
    const bool reached = (learned & VyxVLCLog::kServerAnswered) != 0;
    const bool over = (learned & (kSawError | kSawEnd)) != 0;
    if (learned & kSawPicture)
        return VyxNoPictureCause::Unknown;
    if (reached) {
        if ((learned & kSawSound) && !(learned & kSawVideo))
            return VyxNoPictureCause::SoundOnly;
        return over ? VyxNoPictureCause::Unplayable : VyxNoPictureCause::NoPictureYet;
    }
    // Not reached: a failed connection, or no answer yet.
    if ((learned & VyxVLCLog::kConnectionFailed) || !over)
        return VyxNoPictureCause::Unreachable;
    return VyxNoPictureCause::Unknown;  // failed before reaching anything, for no reason told
}

void VyxVLCPlayer::stop()
{
    m_stopping = true;
    if (m_player)
        libvlc_media_player_stop(m_player);  // joins libvlc's threads: no callback after this
    VyxContext::instance()->removePlayer(this);
    releaseLibvlc();
    m_framePool.clear();
    QMutexLocker locker(&m_audioLock);
    m_audioBuffer.clear();
    restartDueTime(0);
}

void VyxVLCPlayer::releaseLibvlc()
{
    if (m_media) {
        libvlc_media_release(m_media);
        m_media = nullptr;
    }
    if (m_player) {
        libvlc_media_player_release(m_player);
        m_player = nullptr;
    }
    if (m_instance) {
        libvlc_release(m_instance);  // ends its log messages
        m_instance = nullptr;
    }
    m_logRoute.reset();
}

void VyxVLCPlayer::pause()
{
    if (m_player)
        libvlc_media_player_set_pause(m_player, 1);
}

QImage VyxVLCPlayer::latestImage()
{
    QMutexLocker locker(&m_frameLock);
    return m_recentFrames.empty() ? QImage() : m_recentFrames.back();
}

QImage VyxVLCPlayer::imageAt(int64_t momentUs)
{
    QMutexLocker locker(&m_frameLock);
    for (auto frame = m_recentFrames.rbegin(); frame != m_recentFrames.rend(); ++frame) {
        if (VyxImageProcessThread::captureTimeOf(*frame) <= momentUs + kDueJitterUs)
            return *frame;
    }
    return m_recentFrames.empty() ? QImage() : m_recentFrames.front();
}

int VyxVLCPlayer::takeAudio(int bytes, QByteArray &out)
{
    QMutexLocker locker(&m_audioLock);
    if (bytes < 0 || m_audioBuffer.size() < bytes)
        return kTooLittleAudio;
    out = m_audioBuffer.left(bytes);
    dropFront(bytes);
    return kOk;
}

int VyxVLCPlayer::takeAudioAt(int64_t frameWallUs, int bytes, QByteArray &out)
{
    QMutexLocker locker(&m_audioLock);
    if (m_dueBaseUs == 0) {
        locker.unlock();
        return takeAudio(bytes, out);
    }
    const int frameBytes = bytesPerFrame();
    if (bytes <= 0 || bytes % frameBytes != 0 || m_audioBuffer.isEmpty())
        return kTooLittleAudio;
    const int64_t offsetUs = frameWallUs - bufferDueUs();  // > 0: the buffer starts late
    // The first take of a fresh buffer places it exactly; later ones only correct
    // what exceeds the jitter allowance.
    int64_t offsetFrames = 0;
    if (!m_aligned || offsetUs > kAlignToleranceUs || offsetUs < -kAlignToleranceUs)
        offsetFrames = offsetUs * m_sampleRate / 1000000;
    m_aligned = true;
    if (offsetFrames > 0) {
        dropFront(int(qMin<int64_t>(offsetFrames * frameBytes, m_audioBuffer.size())));
        VYX_TRACE("media sound %lld ms late, dropped", static_cast<long long>(offsetUs / 1000));
        if (m_audioBuffer.isEmpty())
            return kTooLittleAudio;
    }
    const int silentBytes = offsetFrames < 0 ? int(qMin<int64_t>(-offsetFrames * frameBytes, bytes)) : 0;
    if (silentBytes >= bytes)
        return kTooLittleAudio;  // nothing due within this frame yet
    const int takenBytes = qMin(bytes - silentBytes, m_audioBuffer.size());
    out = QByteArray(bytes, '\0');
    std::memcpy(out.data() + silentBytes, m_audioBuffer.constData(), size_t(takenBytes));
    dropFront(takenBytes);
    return kOk;
}

void VyxVLCPlayer::dropFront(int bytes)
{
    const int frames = bytes / bytesPerFrame();
    m_audioBuffer.remove(0, frames * bytesPerFrame());
    m_framesSinceDueBase += frames;
}

int64_t VyxVLCPlayer::bufferDueUs() const
{
    // Counted in samples from one measured time, so no rounding adds up over an hour.
    return m_dueBaseUs + m_framesSinceDueBase * 1000000 / m_sampleRate;
}

void VyxVLCPlayer::restartDueTime(int64_t dueUs)
{
    m_dueBaseUs = dueUs;
    m_framesSinceDueBase = 0;
    m_aligned = false;
}

int64_t VyxVLCPlayer::bufferedUs() const
{
    return int64_t(m_audioBuffer.size() / bytesPerFrame()) * 1000000 / m_sampleRate;
}

void VyxVLCPlayer::appendAudioAt(const char *samples, int bytes, int64_t dueUs)
{
    const int frameBytes = bytesPerFrame();
    if (bytes <= 0 || dueUs <= 0)
        return;
    QMutexLocker locker(&m_audioLock);
    if (m_audioBuffer.isEmpty() || m_dueBaseUs == 0) {
        m_audioBuffer.clear();
        restartDueTime(dueUs);
    } else {
        const int64_t expectedUs = bufferDueUs() + bufferedUs();
        const int64_t gapUs = dueUs - expectedUs;
        if (gapUs > kAlignToleranceUs) {
            const int64_t gapFrames = gapUs * m_sampleRate / 1000000;
            m_audioBuffer.append(QByteArray(int(gapFrames) * frameBytes, '\0'));
        } else if (gapUs < -kAlignToleranceUs) {
            m_audioBuffer.clear();  // the media's time went back (a seek or a restart)
            restartDueTime(dueUs);
        }
    }
    m_audioBuffer.append(samples, bytes);
    const int64_t excessUs = bufferedUs() - kMaxBufferedUs;
    if (excessUs > 0) {
        dropFront(int(excessUs * m_sampleRate / 1000000) * frameBytes);
    }
}

void VyxVLCPlayer::appendAudio(const char *samples, int bytes)
{
    if (bytes <= 0)
        return;
    QMutexLocker locker(&m_audioLock);
    restartDueTime(0);  // arrival order from here on
    if (m_audioBuffer.size() >= kMaxBufferedCallbacks * bytes)
        m_audioBuffer.resize(0);  // keeps the allocation for the fresh samples
    m_audioBuffer.append(samples, bytes);
}

// Video format callback (libvlc's video output thread, before the first frame and
// again whenever the format changes). The size libvlc offers here is the decoder's
// buffer, often padded (640x360 comes as 640x386); the media's own track size is
// the real one when the container states it.
unsigned VyxVLCPlayer::onVideoFormat(void **opaque, char *chroma, unsigned *width, unsigned *height,
                                     unsigned *pitches, unsigned *lines)
{
    auto *self = static_cast<VyxVLCPlayer *>(*opaque);
    self->chooseFrameSize(*width, *height);
    QMutexLocker locker(&self->m_frameLock);
    // RV32 is B, G, R, 255 in memory: QImage's RGB32, which compositions draw
    // as it is.
    std::memcpy(chroma, "RV32", 4);
    *width = unsigned(self->m_width);
    *height = unsigned(self->m_height);
    pitches[0] = *width * kBytesPerPixel;
    lines[0] = *height;
    self->m_framePool.reset(int(pitches[0] * lines[0]));
    return kPictureBuffers;
}

void VyxVLCPlayer::chooseFrameSize(unsigned offeredWidth, unsigned offeredHeight)
{
    auto usable = [](unsigned w, unsigned h) { return w > 0 && h > 0 && w <= kMaxFrameSide && h <= kMaxFrameSide; };
    unsigned trackWidth = 0;
    unsigned trackHeight = 0;
    // Reads the media's track list only, no lock of the output: safe in this callback.
    const bool known = libvlc_video_get_size(m_player, 0, &trackWidth, &trackHeight) == 0;
    QMutexLocker locker(&m_frameLock);
    if (known && usable(trackWidth, trackHeight)) {
        m_width = int(trackWidth);
        m_height = int(trackHeight);
    } else if (usable(offeredWidth, offeredHeight)) {
        m_width = int(offeredWidth);
        m_height = int(offeredHeight);
    } else {
        VYX_WARN("libvlc_video_get_size error. use default size %dx%d", kDefaultWidth, kDefaultHeight);
        m_width = kDefaultWidth;
        m_height = kDefaultHeight;
    }
}

void VyxVLCPlayer::onVideoCleanup(void *opaque)
{
    static_cast<VyxVLCPlayer *>(opaque)->m_framePool.clear();
}

void *VyxVLCPlayer::onLockFrame(void *opaque, void **planes)
{
    uint8_t *buffer = static_cast<VyxVLCPlayer *>(opaque)->m_framePool.acquire();
    planes[0] = buffer;
    return buffer;
}

// libvlc 3 unlocks a picture once it is filled, before it displays it when it is
// due: the buffer holds the picture about to be shown until that display.
void VyxVLCPlayer::onUnlockFrame(void *opaque, void *picture, void *const *planes)
{
    Q_UNUSED(planes);
    static_cast<VyxVLCPlayer *>(opaque)->m_framePool.unlocked(picture);
}

void VyxVLCPlayer::onDisplayFrame(void *opaque, void *picture)
{
    nameCallingThreadOnce("VyxVLCVideo");
    auto *self = static_cast<VyxVLCPlayer *>(opaque);
    if (picture)
        self->storeFrame(static_cast<const uint8_t *>(picture));
    self->m_learned.fetch_or(kSawPicture);
    // Lent first, so the buffer is never free between its display and its loan.
    self->m_framePool.displayed(picture);
}

// The picture is lent to the scene as it is: the pool does not hand its buffer
// to libvlc again before every image over it has been let go.
void VyxVLCPlayer::storeFrame(const uint8_t *pixels)
{
    int width;
    int height;
    {
        QMutexLocker locker(&m_frameLock);
        width = m_width;
        height = m_height;
    }
    QImage frame = m_framePool.lendImage(pixels, width, height, width * kBytesPerPixel, QImage::Format_RGB32);
    if (frame.isNull())
        return;
    // libvlc displays a picture when it is due: that is the moment it shows,
    // delayed with the sound onto the broadcast's frame moments.
    const int64_t shownUs = steadyNowUs();
    VyxImageProcessThread::stampCaptureTime(frame, shownUs + alignedDelayUs(shownUs));
    QImage oldest;  // a frame let go is freed after the lock
    QMutexLocker locker(&m_frameLock);
    m_recentFrames.push_back(frame);
    if (m_recentFrames.size() > kRecentFrames) {
        oldest = m_recentFrames.front();
        m_recentFrames.pop_front();
    }
}

int64_t VyxVLCPlayer::alignedDelayUs(int64_t shownUs)
{
    const VyxStreamClock *clock = VyxStreamClock::broadcast();
    const double intervalUs = clock->isKnown() ? clock->frameIntervalUs() : 0.0;
    const int64_t delayUs = m_aligner.pictureShown(shownUs, clock->wallUsAt(0), intervalUs);
    const int64_t movedUs = delayUs - m_mediaDelayUs.exchange(delayUs);
    if (movedUs != 0)
        moveSound(movedUs);
    return delayUs;
}

// The buffered sound becomes due later (or earlier) with the pictures; the next
// take places it exactly, so a move costs one short silence or cut, once.
void VyxVLCPlayer::moveSound(int64_t byUs)
{
    QMutexLocker locker(&m_audioLock);
    if (m_dueBaseUs == 0)
        return;  // taken in arrival order: no due times to move
    m_dueBaseUs += byUs;
    m_aligned = false;
}

void VyxVLCPlayer::onPlayAudio(void *opaque, const void *samples, unsigned count, int64_t pts)
{
    nameCallingThreadOnce("VyxVLCAudio");
    auto *self = static_cast<VyxVLCPlayer *>(opaque);
    const int64_t dueUs = self->waitUntilDue(pts) + self->m_mediaDelayUs.load();
    self->appendAudioAt(static_cast<const char *>(samples), int(count) * self->m_channels * kBytesPerSample,
                        dueUs);
}

// libvlc hands decoded audio over as soon as it is decoded, up to its caching time
// (about a second) before the samples are due, where a sound device would block
// until then. Waiting here keeps the media's sound with its pictures in the
// broadcast's buffer small; the mixer then places the samples by their due time.
int64_t VyxVLCPlayer::waitUntilDue(int64_t pts)
{
    QElapsedTimer waited;
    waited.start();
    while (true) {
        const int64_t aheadUs = libvlc_delay(pts);
        if (m_stopping.load() || aheadUs <= kAudioLeadUs || waited.elapsed() >= kMaxAudioWaitMs)
            return steadyNowUs() + aheadUs;
        QThread::usleep(static_cast<unsigned long>(qMin(aheadUs - kAudioLeadUs, kAudioWaitStepUs)));
    }
}
