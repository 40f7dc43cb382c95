/*
 * Exercises the AAC encoder through its public calls in the order the program uses them: init with
 * rate, channels and bitrate, then fixed-size PCM frames to encode, then fini. The data-driven
 * slots check frame size and duration, the FLV sequence header from getExtradata, the held-back
 * start and tag bytes of encoded bodies, and the refusal of wrong input sizes and bad formats. The
 * last slot writes the bodies into an FLV with the extradata tag at time 0 and has
 * EncodedToneCheck decode it with ffmpeg, skipping when ffmpeg is missing.
 */
#include "EncodedToneCheck.h"
#include "ToneAnalysis.h"
#include "VyxAudioEncoder_AAC.h"
#include "VyxLog.h"

#include <QtTest>

namespace {
const double kToneHz = 1000.0;
const double kToneAmplitude = 10000.0;   // about -10 dBFS
// Length of tone handed to EncodedToneCheck::roundTrip in each decode check.
const int kEncodedSeconds = 3;
}

class tst_VyxAudioEncoderAac : public QObject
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
        // 4096 bytes is 1024 sample frames of 2 channels at 2 bytes each; 1024 / 44100 s gives
        // 23.219955 ms, and halving the rate to 22050 doubles it to 46.43991 ms.
        QTest::newRow("44100 stereo") << 44100 << 2 << 4096 << 23.219955f;
        // Mono halves the bytes to 2048 but keeps the duration, which depends only on the 1024
        // frames and the rate.
        QTest::newRow("44100 mono") << 44100 << 1 << 2048 << 23.219955f;
        QTest::newRow("22050 stereo") << 22050 << 2 << 4096 << 46.43991f;
        QTest::newRow("11025 mono") << 11025 << 1 << 2048 << 92.87982f;
    }
    void frameSizeAndDuration()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(int, frameBytes);
        QFETCH(float, durationMs);
        VyxAudioEncoder_AAC encoder;
        QVERIFY(encoder.init(sampleRate, channels, 96000));
        // The AAC encoder must report kind 0; the MP3 test expects 1.
        QCOMPARE(encoder.kind, 0);
        QCOMPARE(encoder.getFrameSize(), frameBytes);
        QCOMPARE(encoder.getFrameDuration(), durationMs);
        encoder.fini();
    }

    // FLV tag byte, AACPacketType 0, then the AudioSpecificConfig:
    // object type 2 (5 bits), sampling-frequency index (4 bits), channels (4 bits), 3 zero bits.
    void sequenceHeader_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("44100 stereo") << 44100 << 2 << QByteArray::fromHex("AF001210");
        QTest::newRow("22050 mono") << 22050 << 1 << QByteArray::fromHex("AF001388");
        QTest::newRow("11025 stereo") << 11025 << 2 << QByteArray::fromHex("AF001510");
    }
    void sequenceHeader()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(QByteArray, expected);
        VyxAudioEncoder_AAC encoder;
        QVERIFY(encoder.init(sampleRate, channels, 64000));
        // Compared as hex so a mismatch prints readable bytes.
        QCOMPARE(encoder.getExtradata().toHex(), expected.toHex());
    }

    void firstFramesHeldBackThenRawFrames()
    {
        VyxAudioEncoder_AAC encoder;
        QVERIFY(encoder.init(44100, 2, 96000));
        int heldBack = 0;
        for (int frame = 0; frame < 10; ++frame) {
            // Each call feeds exactly 1024 frames (4096 bytes, the 44100 stereo frame size),
            // starting the sine at frame * 1024 so the tone continues unbroken across calls.
            const QByteArray pcm = ToneAnalysis::sinePcm16(44100, 2, kToneHz, kToneAmplitude, 1024, frame * 1024);
            QByteArray out;
            QVERIFY(encoder.encode(pcm, out));
            if (out.isEmpty()) {
                // heldBack counts the empty outputs so far, so an empty output passes only while
                // every earlier one was empty too: empties at frames 0 and 1 pass, but an empty at
                // frame 5 after output at frame 2 fails.
                QVERIFY2(frame == heldBack, "only the first frames may be held back");
                ++heldBack;
                continue;
            }
            QVERIFY(out.size() > 2);
            // Each body starts with the same FLV tag byte as the sequence header, then packet type
            // 1 for raw frames instead of the header's 0.
            QCOMPARE(static_cast<unsigned char>(out[0]), 0xAF);
            QCOMPARE(static_cast<unsigned char>(out[1]), 0x01);
        }
        // At least one frame must be held back, and output must appear within the ten frames.
        QVERIFY(heldBack >= 1);
        QVERIFY(heldBack < 10);
    }

    void wrongSizeRefused_data()
    {
        QTest::addColumn<int>("bytes");
        // 4096 bytes is the only size accepted for 44100 stereo, so one byte either way must fail.
        QTest::newRow("one byte short") << 4095;
        QTest::newRow("one byte over") << 4097;
        QTest::newRow("empty") << 0;
    }
    void wrongSizeRefused()
    {
        QFETCH(int, bytes);
        VyxAudioEncoder_AAC encoder;
        QVERIFY(encoder.init(44100, 2, 96000));
        QByteArray out("kept");
        QVERIFY(!encoder.encode(QByteArray(bytes, '\0'), out));
        // A refused call must leave the caller's buffer as it was.
        QCOMPARE(out, QByteArray("kept"));
    }

    void initRefused_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::newRow("0 channels") << 44100 << 0;
        QTest::newRow("7 channels") << 44100 << 7;
        QTest::newRow("negative channels") << 44100 << -1;
        QTest::newRow("rate 0") << 0 << 2;
    }
    void initRefused()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        VyxAudioEncoder_AAC encoder;
        QVERIFY(!encoder.init(sampleRate, channels, 96000));
        encoder.fini();  // nothing to release twice
        encoder.fini();
        QByteArray out;
        // After a failed init, even input of the size a good 44100 stereo init would take is
        // refused.
        QVERIFY(!encoder.encode(QByteArray(4096, '\0'), out));
    }

    void finiTwiceAndEncodeAfterFini()
    {
        VyxAudioEncoder_AAC encoder;
        QVERIFY(encoder.init(44100, 2, 96000));
        encoder.fini();
        encoder.fini();
        QByteArray out;
        QVERIFY(!encoder.encode(QByteArray(4096, '\0'), out));
        // Nothing is written into out after fini.
        QVERIFY(out.isEmpty());
    }

    // The bodies, written into an FLV as they would be published, decode cleanly
    // and give back the tone that went in.
    void decodedToneIsRight_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("bitrate");
        QTest::addColumn<double>("toneHz");
        QTest::newRow("44100 stereo") << 44100 << 2 << 96000 << kToneHz;
        QTest::newRow("44100 mono 440 Hz") << 44100 << 1 << 64000 << 440.0;
        QTest::newRow("22050 stereo") << 22050 << 2 << 64000 << kToneHz;
        // Steady tones at low rates are where FAAC's TNS writes frames decoders reject.
        QTest::newRow("22050 mono 440 Hz") << 22050 << 1 << 32000 << 440.0;
        QTest::newRow("11025 mono") << 11025 << 1 << 32000 << kToneHz;
        QTest::newRow("11025 stereo 440 Hz") << 11025 << 2 << 32000 << 440.0;
    }
    void decodedToneIsRight()
    {
        QFETCH(int, sampleRate);
        QFETCH(int, channels);
        QFETCH(int, bitrate);
        QFETCH(double, toneHz);
        // Skips rather than fails where ffmpeg cannot be found, since the decode check depends on
        // it.
        if (ToneAnalysis::ffmpegPath().isEmpty())
            QSKIP("ffmpeg is not installed");
        VyxAudioEncoder_AAC encoder;
        QVERIFY(encoder.init(sampleRate, channels, bitrate));
        const EncodedToneCheck::Tone tone{sampleRate, channels, toneHz, kToneAmplitude, kEncodedSeconds};
        // The one extra tag, at time 0, carries the sequence header ahead of the raw frames; an
        // empty result means the round trip found no problem.
        const QString problem = EncodedToneCheck::roundTrip(encoder, tone,
                                                            {{0, encoder.getExtradata()}}, "aac.flv");
        QVERIFY2(problem.isEmpty(), qPrintable(problem));
    }
};

QTEST_GUILESS_MAIN(tst_VyxAudioEncoderAac)
#include "tst_VyxAudioEncoderAac.moc"
