#pragma once

#include "VyxAudioWatchdog.h"
#include "VyxSampleClock.h"
#include "VyxThread.h"

#include <atomic>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QMutex>
#include <QSharedPointer>
#include <QString>

#include <rtaudio/RtAudio.h>
class VyxAudioEncoderAbstract;
class VyxVLCPlayer;

// Records the microphone, mixes in the sound of every playing media player,
// encodes frame by frame and queues each encoded frame as an audio packet. Every
// encoded frame advances the packet queue's clock, so this thread also paces the
// video placeholders.
//
// A device that fails while capturing (its server gone, the microphone pulled, a
// callback racing with stale samples) is noticed by the callback's status, the
// library's error callback and a watchdog on the samples; the capture then stops
// the device and reports the cause to the main window, which ends the broadcast.
//
// Threads: the GUI thread calls startCapture and stopCapture, which stops the
// thread and waits for it before it releases the device and the encoder (the
// destructor does the same); the audio library's callback thread appends PCM
// under the PCM lock and returns; run() cuts whole frames under that lock and
// mixes, encodes and queues them outside it, so the callback never waits on the
// encoder. Lock order while queueing: the players-list lock (copy only) or one
// player's audio lock, then the timestamp builder, then the packet queue.
class VyxAudioCapture : public VyxThread
{
    Q_OBJECT

public:
    static const int kOk = 0;
    static const int kDeviceError = 201;    // the device failed to open or start
    static const int kEncoderError = 202;   // no encoder could be set up

    explicit VyxAudioCapture(QObject *parent = nullptr);
    ~VyxAudioCapture() override;

    // bitrate in bit/s; deviceId -1 is the back end's default input.
    int startCapture(int bitrate, int sampleRate, int channels, int deviceId);
    // Stops the thread and waits for it, then closes the device and releases the
    // encoder; safe to call twice. Always 0.
    int stopCapture();

    // Why the last startCapture failed with kDeviceError, for the user ("no sound
    // server is running", "no microphone found"); empty when no cause is known.
    QString startFailureCause() const { return m_startFailureCause; }

    // Input devices (index -> name); output-only devices are left out and the
    // remaining indices keep their gaps.
    static QMap<int, QString> listInputDevices();

    // Appends captured samples under the PCM lock (the device callback's step).
    // False, keeping nothing and noting the fault, when they come faster than the
    // device can record or in bursts far ahead of real time.
    bool appendPcm(const char *samples, int bytes);

    // first := truncated mean of first and second, sample by sample (signed
    // 16-bit little-endian); arrays of unequal size mix over the shorter one.
    static void mixPcm16(QByteArray &first, const QByteArray &second);
    // Mixes one frame of every player into the frame. With frameWallUs (the steady
    // time the frame's first sample was taken) each player gives the sound due from
    // that moment (takeAudioAt); without it, a player that has a whole frame
    // buffered gives it in arrival order. A player with nothing for the frame
    // contributes nothing and keeps what it has.
    static void mixPlayers(QByteArray &frame, const QList<QSharedPointer<VyxVLCPlayer>> &players,
                           int64_t frameWallUs = 0);

    // Samples by which an encoder, with the decoder at the far end, delays its input:
    // input sample n is heard at stream time (frame duration + (n + delay) / rate).
    static int codecDelayFrames(int encoderKind);

protected:
    void run() override;
    // The encoder for an `audio` `format` value; null for an unknown format.
    virtual VyxAudioEncoderAbstract *createEncoder(const QString &format);

private:
    enum BatchResult { NothingBuffered, Drained, EncodeFailed };
    enum Fault { NoFault = 0, DeviceStopped, ImpossibleRate, DeviceError, InputBursting };

    int openDevice(int deviceId);
    void closeDevice();
    void storeAacSequenceHeader();
    BatchResult encodeBufferedFrames(int frameBytes);
    void queueAudioFrame(const QByteArray &body);
    // Tells the packet queue's stream clock when stream times happened, from the
    // microphone's sample clock and the encoder's delay.
    void publishStreamClock();
    void endAfterEncodeFailure();
    void endAfterDeviceFault(Fault fault);
    Fault watchdogFault();
    void noteFault(Fault fault);
    QString deviceFailureCause(Fault fault) const;
    QString inputNameForUser() const;
    QString startFailureCauseNow();

    static void errorCallback(RtAudioError::Type type, const std::string &text);

    static int inputCallback(void *outputBuffer, void *inputBuffer, unsigned int frameCount,
                             double streamTime, unsigned int status, void *userData);

    RtAudio *m_audioDevice = nullptr;
    VyxAudioEncoderAbstract *m_audioEncoder = nullptr;
    bool m_encoderReady = false;  // init succeeded; written before the thread starts

    // m_pcmLock guards m_pcmBuffer: the callback holds it to append, the audio
    // thread for a whole batch.
    QMutex m_pcmLock;
    QByteArray m_pcmBuffer;
    // Also under m_pcmLock: when the device's samples were taken. Frames delivered
    // by the device and frames cut from the buffer, counted from the first callback.
    VyxSampleClock m_sampleClock;
    int64_t m_framesDelivered = 0;
    int64_t m_framesCut = 0;
    VyxAudioWatchdog m_watchdog;

    // Set by the callback or the error callback; the audio thread ends on it.
    std::atomic<int> m_fault{NoFault};
    std::atomic<int> m_overflows{0};   // blocks the driver reported as overflowed
    QString m_startFailureCause;       // GUI thread

    int m_sampleFormat;           // RtAudio's signed 16-bit format
    int m_sampleRate = 44100;     // Hz
    int m_channels = 2;
    int m_bitrate = 96000;        // bit/s
    int m_deviceId = -1;          // as given to startCapture; -1 is the default input
};
