/*
 * Exercises the MP3 encoder the way the AAC test does: init, fixed-size PCM frames to encode,
 * fini. Because the encoder returns nothing for its first frame, the helper firstBody keeps
 * feeding continuous tone until a body appears, so tag-byte checks see real output. Slots check
 * frame size and duration, the FLV tag byte chosen per rate and channel count, refusal of wrong
 * sizes and bad formats with a frame size below 1 left behind, and a decode of the published
 * bodies through ffmpeg, skipped when ffmpeg is missing.
 */
#include "EncodedToneCheck.h"
#include "ToneAnalysis.h"
#include "VyxAudioEncoder_MP3.h"
#include "VyxLog.h"

#include <QtTest>

namespace {
const double kToneHz = 1000.0;
const double kToneAmplitude = 10000.0;   // about -10 dBFS
const int kEncodedSeconds = 3;

// Encodes until LAME returns a body (it holds the first frame back).
QByteArray firstBody(VyxAudioEncoder_MP3 &encoder, int sampleRate, int channels)
{
    // Sample frames per call from the byte size: 4608 bytes for 44100 stereo gives 4608 / 2 / 2 =
    // 1152, and 1152 bytes for 22050 mono gives 576.
    const int framesPerCall = encoder.getFrameSize() / 2 / channels;
    // Up to four calls; an empty result means an encode failure or no body within them, which the
    // caller's size check turns into a failure.
    for (int call = 0; call < 4; ++call) {
        QByteArray out;
        // The start offset call * framesPerCall keeps the sine continuous across calls.
        if (!encoder.encode(ToneAnalysis::sinePcm16(sampleRate, channels, kToneHz, kToneAmplitude,
                                                     framesPerCall, call * framesPerCall), out))
            return QByteArray();
        if (!out.isEmpty())
            return out;
    }
    return QByteArray();
}
}

class tst_VyxAudioEncoderMp3 : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        VyxLog::instance()->setLevel(VyxLog::Error);
    }

    void frameSizeAndDuration_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("frameBytes");
        QTest::addColumn<float>("durationMs");
        // 4608 bytes is 1152 frames of 2 channels at 2 bytes each; 1152 / 44100 s is 26.12245 ms.
        QTest::newRow("44100 stereo") << 44100 << 2 << 4608 << 26.12245f;
        // At 22050 mono, 1152 bytes is 576 samples, and 576 / 22050 s is again 26.12245 ms; at
        // 11025 the same 576 samples last 52.2449 ms.
        QTest::newRow("22050 mono") << 22050 << 1 << 1152 << 26.12245f;
        QTest::newRow("11025 mono") << 11025 << 1 << 1152 << 52.2449f;
        QTest::newRow("11025 stereo") << 11025 << 2 << 2304 << 52.2449f;
    }
    void frameSizeAndDuration()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(int, frameBytes);
        QFETCH(float, durationMs);
        VyxAudioEncoder_MP3 encoder;
        QVERIFY(encoder.init(sampleRate, channels, 32000));
        // The MP3 encoder must report kind 1, the AAC one 0.
        QCOMPARE(encoder.kind, 1);
        QCOMPARE(encoder.getFrameSize(), frameBytes);
        QCOMPARE(encoder.getFrameDuration(), durationMs);
    }

    // Rates FLV cannot name (48000, 16000) carry the 44100 tag byte for their
    // channel count: the MP3 frame headers hold the real rate.
    void tagByte_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("tagByte");
        QTest::newRow("44100 stereo") << 44100 << 2 << 0x2F;
        // Stereo and mono rows differ only in the lowest bit of the tag byte, as 0x2F and 0x2E.
        QTest::newRow("44100 mono") << 44100 << 1 << 0x2E;
        QTest::newRow("22050 stereo") << 22050 << 2 << 0x2B;
        QTest::newRow("22050 mono") << 22050 << 1 << 0x2A;
        QTest::newRow("11025 stereo") << 11025 << 2 << 0x27;
        QTest::newRow("11025 mono") << 11025 << 1 << 0x26;
        // 48000 stereo expects the same byte as 44100 stereo, and 16000 mono the same as 44100
        // mono.
        QTest::newRow("48000 stereo") << 48000 << 2 << 0x2F;
        QTest::newRow("16000 mono") << 16000 << 1 << 0x2E;
    }
    void tagByte()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(int, tagByte);
        VyxAudioEncoder_MP3 encoder;
        QVERIFY(encoder.init(sampleRate, channels, 32000));
        const QByteArray body = firstBody(encoder, sampleRate, channels);
        // More than four bytes: the tag byte plus at least the start of a frame header.
        QVERIFY(body.size() > 4);
        QCOMPARE(static_cast<unsigned char>(body[0]), static_cast<unsigned char>(tagByte));
        // An MP3 frame header follows the tag byte: 11 sync bits.
        QCOMPARE(static_cast<unsigned char>(body[1]), 0xFF);
        // The mask keeps the top three bits, which with the eight of 0xFF make up the eleven sync
        // bits.
        QCOMPARE(static_cast<unsigned char>(body[2]) & 0xE0, 0xE0);
    }

    void firstFrameHeldBack()
    {
        VyxAudioEncoder_MP3 encoder;
        QVERIFY(encoder.init(22050, 1, 32000));
        QByteArray out;
        // 576 samples is one whole frame at 22050 mono, yet this first call must return nothing.
        QVERIFY(encoder.encode(ToneAnalysis::sinePcm16(22050, 1, kToneHz, kToneAmplitude, 576), out));
        QVERIFY(out.isEmpty());
        QVERIFY(encoder.encode(ToneAnalysis::sinePcm16(22050, 1, kToneHz, kToneAmplitude, 576, 576), out));
        QVERIFY(!out.isEmpty());
        // The second call's body carries the 22050 mono tag byte, matching the tag table.
        QCOMPARE(static_cast<unsigned char>(out[0]), 0x2A);
    }

    void wrongSizeRefused_data()
    {
        QTest::addColumn<int>("bytes");
        QTest::newRow("one byte short") << 1151;
        // The encoder is set up for 22050 mono, whose frame is 1152 bytes; 2304 is the stereo size
        // and must be refused too.
        QTest::newRow("one frame of stereo") << 2304;
        QTest::newRow("empty") << 0;
    }
    void wrongSizeRefused()
    {
        QFETCH(int, bytes);
        VyxAudioEncoder_MP3 encoder;
        QVERIFY(encoder.init(22050, 1, 32000));
        QByteArray out("kept");
        QVERIFY(!encoder.encode(QByteArray(bytes, '\0'), out));
        // A refused call leaves the caller's buffer untouched.
        QCOMPARE(out, QByteArray("kept"));
    }

    // A failed init leaves a frame size below 1, which the audio thread treats as
    // "no encoder" instead of waiting for empty frames forever.
    void initRefused_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bitrate");
        QTest::newRow("0 channels") << 44100 << 0 << 96000;
        QTest::newRow("7 channels") << 44100 << 7 << 96000;
        QTest::newRow("3 channels, LAME refuses") << 44100 << 3 << 96000;
        QTest::newRow("rate 0") << 0 << 2 << 96000;
        QTest::newRow("negative rate") << -44100 << 2 << 96000;
    }
    void initRefused()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(int, bitrate);
        VyxAudioEncoder_MP3 encoder;
        QVERIFY(!encoder.init(sampleRate, channels, bitrate));
        QVERIFY(encoder.getFrameSize() < 1);
        encoder.fini();
        QByteArray out;
        // Even an empty input is refused after a failed init.
        QVERIFY(!encoder.encode(QByteArray(), out));
    }

    void finiReleasesAndIsIdempotent()
    {
        VyxAudioEncoder_MP3 encoder;
        QVERIFY(encoder.init(44100, 2, 128000));
        encoder.fini();
        encoder.fini();
        QByteArray out;
        // 4608 bytes would be a whole frame for this 44100 stereo init, so the refusal comes from
        // fini alone.
        QVERIFY(!encoder.encode(QByteArray(4608, '\0'), out));
        QVERIFY(out.isEmpty());
    }

    // The bodies, written into an FLV as they would be published, decode cleanly
    // and give back the tone that went in, at every offered rate.
    void decodedToneIsRight_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bitrate");
        QTest::newRow("44100 stereo") << 44100 << 2 << 128000;
        QTest::newRow("22050 mono") << 22050 << 1 << 64000;
        QTest::newRow("22050 stereo") << 22050 << 2 << 64000;
        QTest::newRow("11025 mono") << 11025 << 1 << 32000;
        // Encoded at 48000 but tagged 44100, so the decode must take the rate from the frame
        // headers.
        QTest::newRow("48000 stereo, tagged 44100") << 48000 << 2 << 128000;
    }
    void decodedToneIsRight()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(int, bitrate);
        // Skips where ffmpeg cannot be found, since the decode depends on it.
        if (ToneAnalysis::ffmpegPath().isEmpty())
            QSKIP("ffmpeg is not installed");
        VyxAudioEncoder_MP3 encoder;
        QVERIFY(encoder.init(sampleRate, channels, bitrate));
        const EncodedToneCheck::Tone tone{sampleRate, channels, kToneHz, kToneAmplitude, kEncodedSeconds};
        // No header tag is passed, unlike the AAC test's extradata at time 0; an empty result
        // means no problem was found.
        const QString problem = EncodedToneCheck::roundTrip(encoder, tone, {}, "mp3.flv");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(tst_VyxAudioEncoderMp3)
#include "tst_VyxAudioEncoderMp3.moc"
