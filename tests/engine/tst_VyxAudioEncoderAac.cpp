/*
 * Qt Test cases for the AAC encoder, checking its results against fixed byte layouts and a decoded
 * tone. Each test builds its own encoder and calls init before anything else. The tests check
 * frame size and duration per rate and the sequence-header bytes from getExtradata. They check
 * that encode returns empty output only for its first calls and FLV raw-frame bodies after that,
 * and that wrong input sizes, bad init arguments and calls after fini are refused. The last test
 * writes the header and bodies into an FLV file, decodes it with ffmpeg through ToneAnalysis, and
 * measures the tone in each channel.
 */
#include "FlvAudioTestFile.h"
#include "ToneAnalysis.h"
#include "VyxAudioEncoder_AAC.h"
#include "VyxLog.h"

#include <QTemporaryDir>
#include <QtTest>

namespace {
const double kToneHz = 1000.0;
// On 16-bit full scale, 20·log10(10000/32767) gives about -10.3 dB.
const double kToneAmplitude = 10000.0;   // about -10 dBFS
// decodedToneIsRight encodes this many seconds and requires more than one second less of decoded
// PCM back.
const int kEncodedSeconds = 3;
}

class tst_VyxAudioEncoderAac : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Raises the log threshold so encoder messages below Error do not fill the test output.
        VyxLog::instance()->setLevel(VyxLog::Error);
    }

    void frameSizeAndDuration_data()
    {
        QTest::addColumn<int>("sampleRate");
        QTest::addColumn<int>("channels");
        QTest::addColumn<int>("frameBytes");
        QTest::addColumn<float>("durationMs");
        // frameBytes is 1024 samples × channels × 2 bytes, e.g. 1024×2×2 = 4096 for stereo.
        // durationMs is 1024/rate in ms, e.g. 1024/44100×1000 ≈ 23.22 and 1024/11025×1000 ≈ 92.88.
        QTest::newRow("44100 stereo") << 44100 << 2 << 4096 << 23.219955f;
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
        QCOMPARE(encoder.kind, 0);
        QCOMPARE(encoder.getFrameSize(), frameBytes);
        // QCOMPARE on float values compares fuzzily, so the rounded table values match.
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
        // 0xAF packs FLV sound format 10, rate 3, 16-bit and stereo flags. For 44100 stereo, index
        // 4 and 2 channels give bits 00010 0100 0010 000, which is 0x12 0x10. For 22050 mono,
        // index 7 gives 0x13 0x88.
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
        // Comparing hex strings makes a mismatch print readable bytes.
        QCOMPARE(encoder.getExtradata().toHex(), expected.toHex());
    }

    void firstFramesHeldBackThenRawFrames()
    {
        VyxAudioEncoder_AAC encoder;
        QVERIFY(encoder.init(44100, 2, 96000));
        int heldBack = 0;
        for (int frame = 0; frame < 10; ++frame) {
            // Each call passes exactly 1024 frames (4096 bytes) and starts the sine at sample
            // frame×1024, so the tone runs on without a phase jump between calls.
            const QByteArray pcm = ToneAnalysis::sinePcm16(44100, 2, kToneHz, kToneAmplitude, 1024, frame * 1024);
            QByteArray out;
            QVERIFY(encoder.encode(pcm, out));
            if (out.isEmpty()) {
                // An empty output after a non-empty one fails here, because frame then exceeds
                // heldBack.
                QVERIFY2(frame == heldBack, "only the first frames may be held back");
                ++heldBack;
                continue;
            }
            QVERIFY(out.size() > 2);
            QCOMPARE(static_cast<unsigned char>(out[0]), 0xAF);
            // AACPacketType 1 marks a raw AAC frame, unlike the 0 of the sequence header.
            QCOMPARE(static_cast<unsigned char>(out[1]), 0x01);
        }
        QVERIFY(heldBack >= 1);
        // At least one call is delayed, but the encoder must produce output within ten calls.
        QVERIFY(heldBack < 10);
    }

    void wrongSizeRefused_data()
    {
        QTest::addColumn<int>("bytes");
        // For 44100 stereo only 4096 bytes are accepted.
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
        // A refused call must leave the caller's buffer unchanged.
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
        // After a failed init, fini must stay harmless, even when repeated.
        encoder.fini();  // nothing to release twice
        encoder.fini();
        QByteArray out;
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
        if (ToneAnalysis::ffmpegPath().isEmpty())
            QSKIP("ffmpeg is not installed");
        VyxAudioEncoder_AAC encoder;
        QVERIFY(encoder.init(sampleRate, channels, bitrate));
        // The frames per call follow from the byte frame size: 4096 / 2 bytes / 2 channels = 1024.
        const int framesPerCall = encoder.getFrameSize() / 2 / channels;
        // The sequence header goes first, at time 0, as a publisher sends it.
        QList<FlvAudioTestFile::Tag> tags{{0, encoder.getExtradata()}};
        double timeMs = 0.0;
        // At 44100 Hz, 3 s is 132300 samples, which takes 130 calls of 1024.
        for (qint64 first = 0; first < qint64(kEncodedSeconds) * sampleRate; first += framesPerCall) {
            QByteArray out;
            QVERIFY(encoder.encode(ToneAnalysis::sinePcm16(sampleRate, channels, toneHz, kToneAmplitude,
                                                            framesPerCall, first), out));
            if (out.isEmpty())
                continue;
            // Calls that return no body add no time. Each body's timestamp is the running sum
            // truncated to whole milliseconds.
            timeMs += encoder.getFrameDuration();
            tags.append({static_cast<qint64>(timeMs), out});
        }
        QTemporaryDir dir;
        const QString path = dir.filePath("aac.flv");
        QVERIFY(FlvAudioTestFile::write(path, tags));

        const ToneAnalysis::Decoded decoded = ToneAnalysis::decodeToPcm16(path, sampleRate, channels);
        QVERIFY2(decoded.ok, qPrintable(decoded.errors));
        QVERIFY2(decoded.errors.isEmpty(), qPrintable(decoded.errors));
        // For 44100 stereo this requires more than 44100×2×2×2 = 352800 bytes, two seconds of PCM.
        QVERIFY(decoded.pcm.size() > sampleRate * channels * 2 * (kEncodedSeconds - 1));
        for (int channel = 0; channel < channels; ++channel) {
            const ToneAnalysis::Tone tone = ToneAnalysis::measure(decoded.pcm, sampleRate, channels, channel, toneHz);
            // The frequency tolerance is 0.5%: 5 Hz at 1000 Hz and 2.2 Hz at 440 Hz.
            QVERIFY2(qAbs(tone.frequencyHz - toneHz) < toneHz * 0.005, qPrintable(QString::number(tone.frequencyHz)));
            // The amplitude must come back between 9000 and 11000.
            QVERIFY2(qAbs(tone.amplitude - kToneAmplitude) < kToneAmplitude * 0.1, qPrintable(QString::number(tone.amplitude)));
            // At least 98% of the channel's signal must be the tone, which leaves little room for
            // coding noise.
            QVERIFY2(tone.toneShare > 0.98, qPrintable(QString::number(tone.toneShare)));
        }
    }
};

// Runs the tests without creating a GUI application.
QTEST_GUILESS_MAIN(tst_VyxAudioEncoderAac)
#include "tst_VyxAudioEncoderAac.moc"
