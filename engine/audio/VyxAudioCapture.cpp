#include "VyxAudioCapture.h"

#include "LinuxAudioBackend.h"
#include "MOption.h"
#include "VyxAVQueue.h"
#include "VyxAudioEncoder_AAC.h"
#include "VyxAudioEncoder_MP3.h"
#include "VyxAudioPacket.h"
#include "VyxContext.h"
#include "VyxLog.h"
#include "VyxMainWindowHolder.h"
#include "VyxStreamClock.h"
#include "VyxStreamHeaders.h"
#include "VyxTimestampBulider.h"
#include "VyxVLCPlayer.h"

#include <QtEndian>

#include <rtaudio/RtAudio.h>

namespace {
// How long the audio thread sleeps when less than a frame is buffered. A callback
// delivers one frame every 23-93 ms, so 20 ms keeps the added latency below a frame.
const unsigned long kPollSleepMs = 20;
const int kBytesPerSample = 2;  // signed 16-bit PCM
// Samples by which each codec delays its input on the far end's time line (a
// decoder places its output by the packets' time stamps), measured with the
// project's encoders and ffmpeg: FAAC's one frame of priming, which the decoder
// skips while keeping the time it stood for; LAME's encoder delay plus the MP3
// decoder's own.
const int kAacDelayFrames = 1024;
const int kMp3DelayFrames = 1105;

// RtAudio returns these from the input callback to go on or to end the stream.
const int kCallbackContinue = 0;
const int kCallbackAbort = 2;
// Warnings the library raises while streaming (a failed read, for one) that end
// the capture: one may pass, a run of them means the device is gone.
const int kMaxDeviceWarnings = 5;

// The capture whose stream is open: the library's error callback carries no user
// data. One capture streams at a time.
std::atomic<VyxAudioCapture *> g_streamingCapture{nullptr};
std::atomic<int> g_deviceWarnings{0};

void logDeviceError(const RtAudioError &error)
{
    error.printMessage();
    VYX_ERROR("audio device error: %s", error.what());
}
}

VyxAudioCapture::VyxAudioCapture(QObject *parent)
    : VyxThread(parent)
    , m_sampleFormat(static_cast<int>(RTAUDIO_SINT16))
{
    setObjectName(QStringLiteral("VyxAudioCapture"));
}

VyxAudioCapture::~VyxAudioCapture()
{
    stopCapture();
}

VyxAudioEncoderAbstract *VyxAudioCapture::createEncoder(const QString &format)
{
    if (format == QLatin1String("AAC"))
        return new VyxAudioEncoder_AAC;
    if (format == QLatin1String("MP3"))
        return new VyxAudioEncoder_MP3;
    return nullptr;
}

int VyxAudioCapture::startCapture(int bitrate, int sampleRate, int channels, int deviceId)
{
    stopCapture();   // a second start first ends the first one's thread, device and encoder
    m_startFailureCause.clear();
    m_fault = NoFault;
    m_overflows = 0;
    {
        QMutexLocker locker(&m_pcmLock);
        m_watchdog = VyxAudioWatchdog();
    }
    m_bitrate = bitrate;
    m_deviceId = deviceId;
    m_sampleRate = sampleRate;
    m_channels = channels;

    const QString format = MOption::instance()->getOption(QStringLiteral("format"), QStringLiteral("audio")).toString();
    m_audioEncoder = createEncoder(format);
    if (m_audioEncoder == nullptr) {
        VYX_ERROR("audio encoder error");
        return kEncoderError;
    }
    if (!m_audioEncoder->init(sampleRate, channels, bitrate) || m_audioEncoder->getFrameSize() < 1) {
        VYX_ERROR("audio encoder error");
        return kEncoderError;
    }
    m_encoderReady = true;
    if (m_audioEncoder->kind == VyxAudioEncoderAbstract::kKindAac)
        storeAacSequenceHeader();

    const int result = openDevice(deviceId);
    if (result != kOk)
        return result;
    VyxAVQueue::instance()->timestampBuilder()->setAudioInterval(m_audioEncoder->getFrameDuration());
    startThread();
    return kOk;
}

void VyxAudioCapture::storeAacSequenceHeader()
{
    auto *encoder = dynamic_cast<VyxAudioEncoder_AAC *>(m_audioEncoder);
    if (encoder == nullptr)
        return;
    const QByteArray extraData = encoder->getExtradata();
    auto *header = new VyxAudioPacket;
    header->payload.append(extraData.constData(), extraData.size());  // 0xAF 0x00 + AudioSpecificConfig
    header->dts = 0;
    header->ready = true;
    VyxStreamHeaders::instance()->setAudioSh(header);
}

int VyxAudioCapture::openDevice(int deviceId)
{
    // One encoder frame per callback.
    unsigned int bufferFrames = static_cast<unsigned int>(m_audioEncoder->getFrameSize() / kBytesPerSample / m_channels);
    try {
        // A fresh library object on a freshly read configuration: a sound server
        // started since the last try is found.
        linuxReloadAudioConfiguration();
        m_audioDevice = new RtAudio(linuxAudioBackend());
        RtAudio::StreamParameters input;
        input.deviceId = deviceId == -1 ? m_audioDevice->getDefaultInputDevice() : static_cast<unsigned int>(deviceId);
        input.nChannels = static_cast<unsigned int>(m_channels);
        input.firstChannel = 0;
        g_deviceWarnings = 0;
        g_streamingCapture = this;
        m_audioDevice->openStream(nullptr, &input, static_cast<RtAudioFormat>(m_sampleFormat),
                                  static_cast<unsigned int>(m_sampleRate), &bufferFrames,
                                  &VyxAudioCapture::inputCallback, this, nullptr, &VyxAudioCapture::errorCallback);
        {
            QMutexLocker locker(&m_pcmLock);
            m_watchdog.start(m_sampleRate, steadyNowUs());
        }
        m_audioDevice->startStream();
    } catch (const RtAudioError &error) {
        logDeviceError(error);
        closeDevice();
        m_startFailureCause = startFailureCauseNow();
        return kDeviceError;
    }
    return kOk;
}

// Why no device could be opened, in words the lecturer can act on.
QString VyxAudioCapture::startFailureCauseNow()
{
    if (!linuxSoundServerReachable() && !linuxHasCaptureCard())
        return tr("no sound server is running");
    if (listInputDevices().isEmpty())
        return tr("no microphone found");
    return QString();   // the library's own words are in the log
}

int VyxAudioCapture::stopCapture()
{
    // The thread uses the device and the encoder until it has ended: only then
    // are they released. The thread itself never comes here (it would wait for itself).
    if (QThread::currentThread() != this) {
        stop();
        wait();
    }
    closeDevice();
    if (m_audioEncoder != nullptr) {
        m_audioEncoder->fini();
        delete m_audioEncoder;
        m_audioEncoder = nullptr;
    }
    m_encoderReady = false;
    return kOk;
}

// Stops and closes the device's stream, which also waits for a running callback.
void VyxAudioCapture::closeDevice()
{
    if (m_audioDevice == nullptr)
        return;
    VyxAudioCapture *self = this;
    g_streamingCapture.compare_exchange_strong(self, nullptr);
    try {
        if (m_audioDevice->isStreamOpen())
            m_audioDevice->closeStream();  // stops a running stream first
    } catch (const RtAudioError &error) {
        logDeviceError(error);
    }
    delete m_audioDevice;
    m_audioDevice = nullptr;
}

QMap<int, QString> VyxAudioCapture::listInputDevices()
{
    QMap<int, QString> devices;
    try {
        linuxReloadAudioConfiguration();   // a sound server started since the last list counts
        RtAudio audio(linuxAudioBackend());
        const unsigned int count = audio.getDeviceCount();
        for (unsigned int index = 0; index < count; ++index) {
            try {
                const RtAudio::DeviceInfo info = audio.getDeviceInfo(index);
                if (info.inputChannels > 0)
                    devices.insert(static_cast<int>(index), QString::fromUtf8(info.name.c_str()));
            } catch (const RtAudioError &error) {
                logDeviceError(error);  // this device only; the others are still listed
            }
        }
    } catch (const RtAudioError &error) {
        logDeviceError(error);
    }
    return devices;
}

// Copies the block under the PCM lock and returns; nothing here waits for the
// encoder. A failed device ends the stream from here, so a callback racing on a
// broken device neither floods the clock nor keeps a core busy.
int VyxAudioCapture::inputCallback(void * /*outputBuffer*/, void *inputBuffer, unsigned int frameCount,
                                   double /*streamTime*/, unsigned int status, void *userData)
{
    auto *capture = static_cast<VyxAudioCapture *>(userData);
    if (capture->m_fault != NoFault)
        return kCallbackAbort;
    if ((status & RTAUDIO_INPUT_OVERFLOW) != 0)
        ++capture->m_overflows;   // samples lost at the driver: a click, not a failure
    if (inputBuffer != nullptr) {
        const int bytes = static_cast<int>(frameCount) * kBytesPerSample * capture->m_channels;
        if (!capture->appendPcm(static_cast<const char *>(inputBuffer), bytes))
            return kCallbackAbort;
    }
    return kCallbackContinue;
}

// The library's error callback, on its own threads. An error has already ended the
// stream; warnings (a failed read, for one) end it once they keep coming.
void VyxAudioCapture::errorCallback(RtAudioError::Type type, const std::string &text)
{
    VyxAudioCapture *capture = g_streamingCapture.load();
    const bool warning = type == RtAudioError::WARNING || type == RtAudioError::DEBUG_WARNING;
    const int warnings = warning ? ++g_deviceWarnings : 0;
    if (warnings <= 1)   // the first of a run, never a line per callback
        VYX_ERROR("audio device %s: %s", warning ? "warning" : "error", text.c_str());
    if (capture != nullptr && (!warning || warnings >= kMaxDeviceWarnings))
        capture->noteFault(DeviceError);
}

void VyxAudioCapture::noteFault(Fault fault)
{
    int none = NoFault;
    m_fault.compare_exchange_strong(none, fault);
}

bool VyxAudioCapture::appendPcm(const char *samples, int bytes)
{
    const int64_t arrivalUs = steadyNowUs();
    const int64_t frames = bytes / (kBytesPerSample * m_channels);
    QMutexLocker locker(&m_pcmLock);
    const VyxAudioWatchdog::Verdict verdict = m_watchdog.blockArrived(frames, arrivalUs);
    if (verdict == VyxAudioWatchdog::ImpossibleRate || verdict == VyxAudioWatchdog::Bursting) {
        // Stale samples from a broken device, or a burst far ahead of the lecture:
        // neither is a moment of the lecture.
        noteFault(verdict == VyxAudioWatchdog::Bursting ? InputBursting : ImpossibleRate);
        return false;
    }
    // The device's latency is unknown on this back end. After the pause that may
    // follow an input's first block the clock starts again from the steady flow:
    // the samples before the pause count as taken just before it, so the sound
    // stays whole and the pictures keep to it.
    if (m_framesDelivered == 0 || verdict == VyxAudioWatchdog::Resumed)
        m_sampleClock.reset(m_sampleRate, 0);
    m_pcmBuffer.append(samples, bytes);
    m_framesDelivered += frames;
    m_sampleClock.blockArrived(m_framesDelivered, arrivalUs);
    return true;
}

void VyxAudioCapture::mixPcm16(QByteArray &first, const QByteArray &second)
{
    const int samples = qMin(first.size(), second.size()) / kBytesPerSample;
    char *a = first.data();
    const char *b = second.constData();
    for (int i = 0; i < samples; ++i) {
        const int left = qFromLittleEndian<qint16>(a + i * kBytesPerSample);
        const int right = qFromLittleEndian<qint16>(b + i * kBytesPerSample);
        // a * 0.5 + b * 0.5 cut toward zero; integer division truncates the same way.
        qToLittleEndian<qint16>(static_cast<qint16>((left + right) / 2), a + i * kBytesPerSample);
    }
}

void VyxAudioCapture::mixPlayers(QByteArray &frame, const QList<QSharedPointer<VyxVLCPlayer>> &players,
                                 int64_t frameWallUs)
{
    for (const QSharedPointer<VyxVLCPlayer> &player : players) {
        if (player.isNull())
            continue;
        QByteArray decoded;
        const int result = frameWallUs > 0 ? player->takeAudioAt(frameWallUs, frame.size(), decoded)
                                           : player->takeAudio(frame.size(), decoded);
        if (result == VyxVLCPlayer::kOk && decoded.size() == frame.size())
            mixPcm16(frame, decoded);
    }
}

int VyxAudioCapture::codecDelayFrames(int encoderKind)
{
    return encoderKind == VyxAudioEncoderAbstract::kKindMp3 ? kMp3DelayFrames : kAacDelayFrames;
}

void VyxAudioCapture::run()
{
    if (!m_encoderReady || m_audioEncoder == nullptr)
        return;
    const int frameBytes = m_audioEncoder->getFrameSize();
    if (frameBytes < 1)
        return;
    while (!isStopRequested()) {
        const Fault fault = watchdogFault();
        if (fault != NoFault) {
            endAfterDeviceFault(fault);
            return;
        }
        const BatchResult result = encodeBufferedFrames(frameBytes);
        if (result == EncodeFailed) {
            endAfterEncodeFailure();
            return;
        }
        if (result == NothingBuffered)
            msleep(kPollSleepMs);
    }
    VYX_TRACE("VyxAudioCapture Thread exit normally");
}

// A fault the callbacks noted, or samples that stopped coming.
VyxAudioCapture::Fault VyxAudioCapture::watchdogFault()
{
    const Fault noted = static_cast<Fault>(m_fault.load());
    if (noted != NoFault || m_audioDevice == nullptr)
        return noted;
    QMutexLocker locker(&m_pcmLock);
    return m_watchdog.check(steadyNowUs()) == VyxAudioWatchdog::Stopped ? DeviceStopped : NoFault;
}

// Whole frames are cut under the PCM lock, then mixed, encoded and queued outside
// it: the device's callback never waits for the encoder.
VyxAudioCapture::BatchResult VyxAudioCapture::encodeBufferedFrames(int frameBytes)
{
    QList<QPair<QByteArray, int64_t>> frames;   // a frame and when its first sample was taken
    {
        QMutexLocker locker(&m_pcmLock);
        if (m_pcmBuffer.size() < frameBytes)
            return NothingBuffered;
        publishStreamClock();
        while (m_pcmBuffer.size() >= frameBytes) {
            frames.append(qMakePair(m_pcmBuffer.left(frameBytes), m_sampleClock.wallUsOfFrame(m_framesCut)));
            m_pcmBuffer.remove(0, frameBytes);
            m_framesCut += frameBytes / (kBytesPerSample * m_channels);
        }
    }
    for (QPair<QByteArray, int64_t> &frame : frames) {
        // Media sound is mixed by when it is due, against when this frame was taken.
        mixPlayers(frame.first, VyxContext::instance()->players(), frame.second);
        QByteArray encoded;
        if (!m_audioEncoder->encode(frame.first, encoded))
            return EncodeFailed;
        // A frame the encoder held back is neither timed nor queued: the clock waits.
        if (!encoded.isEmpty())
            queueAudioFrame(encoded);
    }
    return Drained;
}

void VyxAudioCapture::publishStreamClock()
{
    if (!m_sampleClock.isKnown())
        return;
    // Input sample n is heard at stream time I + (n + delay) / rate (I: one frame,
    // the first packet's time), and was taken at wallUsOfFrame(n); so stream time t
    // happened at wallUsOfFrame(0) + (t - I) - delay / rate.
    VyxAVQueue *queue = VyxAVQueue::instance();
    const double frameMs = double(queue->timestampBuilder()->audioInterval());
    const int64_t delayUs = int64_t(codecDelayFrames(m_audioEncoder->kind)) * 1000000 / m_sampleRate;
    const int64_t offsetUs = m_sampleClock.wallUsOfFrame(0) - int64_t(frameMs * 1000.0) - delayUs;
    queue->streamClock()->setOffsetUs(offsetUs);
}

void VyxAudioCapture::queueAudioFrame(const QByteArray &body)
{
    VyxAVQueue *queue = VyxAVQueue::instance();
    auto *packet = new VyxAudioPacket;
    packet->payload.append(body.constData(), body.size());  // complete FLV audio tag body
    // Queues the video placeholders that came due first, then returns this frame's time.
    const double audioTimeMs = queue->timestampBuilder()->addAudioFrame();
    packet->dts = static_cast<int64_t>(audioTimeMs);  // cut toward zero
    packet->ready = true;
    queue->enqueue(packet);
}

void VyxAudioCapture::endAfterDeviceFault(Fault fault)
{
    // Closing the stream waits for the callback, which returns at once now.
    closeDevice();
    {
        QMutexLocker locker(&m_pcmLock);
        m_pcmBuffer.clear();
    }
    const QString cause = deviceFailureCause(fault);
    VYX_ERROR("the audio input failed (%d; %d overflowed blocks): %s", static_cast<int>(fault), m_overflows.load(),
              qPrintable(cause));
    // Audio drives the broadcast's clock: without it the broadcast cannot go on.
    postErrorInfo(tr("audio capture error.") + QLatin1Char('\n') + cause);
}

QString VyxAudioCapture::deviceFailureCause(Fault fault) const
{
    if (!linuxSoundServerReachable() && !linuxHasCaptureCard())
        return tr("no sound server is running");
    if (fault == InputBursting)
        return tr("the input \"%1\" delivers its sound in bursts of a second or more instead of steadily; "
                  "choose another input under Device in the settings, or as the system's sound input")
            .arg(inputNameForUser());
    if (fault == ImpossibleRate)
        return tr("the microphone delivered more sound than it can record");
    return tr("the microphone stopped");
}

// The input as the lecturer knows it: a device that goes through the sound server
// (ALSA's default one, the back end's default) is the server's default source.
QString VyxAudioCapture::inputNameForUser() const
{
    const QString name = m_deviceId < 0 ? QString() : listInputDevices().value(m_deviceId);
    if (name.isEmpty() || !linuxIsOwnCaptureDevice(name)) {
        const QString serverInput = linuxServerDefaultInputName();
        if (!serverInput.isEmpty())
            return serverInput;
    }
    return name.isEmpty() ? QStringLiteral("default") : name;
}

void VyxAudioCapture::endAfterEncodeFailure()
{
    // Runs with the PCM lock released: closing the stream waits for the callback.
    // Only the device is closed here, so it stops filling the buffer; the encoder
    // stays for stopCapture, which the GUI thread calls once this thread has ended.
    closeDevice();
    VYX_ERROR("encode audio failed.");
    // Without audio no video placeholders are queued either: tell the user, and
    // let the main window's error handling run the stop.
    postErrorInfo(QStringLiteral("encode audio failed."));
}
