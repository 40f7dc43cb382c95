// The mapping from stream time to the moment a sound was taken: the sample clock's
// estimate from block arrivals, and each codec's delay as the far end hears it.

#include "AvSyncProbe.h"
#include "FlvAudioTestFile.h"
#include "ToneAnalysis.h"
#include "VyxAudioCapture.h"
#include "VyxAudioEncoder_AAC.h"
#include "VyxAudioEncoder_MP3.h"
#include "VyxLog.h"
#include "VyxSampleClock.h"
#include "VyxStreamClock.h"

#include <QTemporaryDir>
#include <QtTest>
#include <QtEndian>

#include <cmath>
#include <memory>

namespace {
const int kRate = 44100;
const int kChannels = 2;
// Where the tone burst starts in the encoder's input: well past the start, and
// not on a frame boundary.
const int kBurstStartFrame = 10 * 1152 + 123;
const int kEncodedFrames = 30;
const double kBurstHz = 1000.0;
const double kBurstAmplitude = 16000.0;
// The decoded onset is read in windows this long (0.5 ms).
const int kOnsetWindowSamples = 22;
// A codec's delay may be off by this much before the published clock would show it.
const int kDelayToleranceFrames = 64;

QByteArray silenceThenBurst(int totalFrames)
{
    QByteArray pcm(totalFrames * kChannels * 2, '\0');
    for (int frame = kBurstStartFrame; frame < totalFrames; ++frame) {
        const double value = kBurstAmplitude * std::sin(2.0 * M_PI * kBurstHz * (frame - kBurstStartFrame) / kRate);
        for (int channel = 0; channel < kChannels; ++channel)
            qToLittleEndian<qint16>(qint16(value), pcm.data() + (frame * kChannels + channel) * 2);
    }
    return pcm;
}

}

class tst_StreamClock : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { VyxLog::instance()->setLevel(VyxLog::Error); }

    // Blocks of 1024 frames arrive every 23.2 ms, each a little late by a varying
    // amount; the earliest arrival shows when the samples were taken.
    void sampleClockTakesTheEarliestArrival()
    {
        VyxSampleClock clock;
        clock.reset(kRate, 0);
        QVERIFY(!clock.isKnown());
        const int64_t startUs = 5000000;
        const int lateUs[] = {3000, 9000, 500, 12000, 4000, 700, 20000, 2500};
        int64_t frames = 0;
        for (int late : lateUs) {
            frames += 1024;
            clock.blockArrived(frames, startUs + frames * 1000000 / kRate + late);
        }
        QVERIFY(clock.isKnown());
        QVERIFY(std::llabs(clock.wallUsOfFrame(0) - (startUs + 500)) <= 1);
        QVERIFY(std::llabs(clock.wallUsOfFrame(kRate) - (startUs + 1000000 + 500)) <= 1);
    }

    // A device whose clock runs slower than the steady clock: old arrivals leave
    // the window, so the estimate follows instead of staying at its first value.
    void sampleClockFollowsDrift()
    {
        VyxSampleClock clock;
        clock.reset(kRate, 0);
        const double driftPerFrame = 200e-6;  // 200 ppm, far beyond a real device
        int64_t frames = 0;
        for (int block = 0; block < 2000; ++block) {
            frames += 1024;
            const double takenUs = double(frames) * 1e6 / kRate * (1.0 + driftPerFrame);
            clock.blockArrived(frames, int64_t(takenUs) + 1000);
        }
        const double lastTakenUs = double(frames) * 1e6 / kRate * (1.0 + driftPerFrame);
        // Wrong by at most the drift over the window (about 6 s: 1.2 ms).
        QVERIFY(std::llabs(clock.wallUsOfFrame(frames) - int64_t(lastTakenUs)) < 2000);
    }

    void streamClockMapsStreamTime()
    {
        VyxStreamClock clock;
        QVERIFY(!clock.isKnown());
        clock.setOffsetUs(7000000);
        QVERIFY(clock.isKnown());
        QCOMPARE(clock.wallUsAt(1500), int64_t(8500000));
    }

    // The delay the capture assumes for each codec is the one ffmpeg hears: a
    // burst that starts at input sample n is decoded at output sample n + delay.
    void codecDelayIsWhatTheDecoderHears_data()
    {
        QTest::addColumn<QString>("format");
        QTest::newRow("AAC") << "AAC";
        QTest::newRow("MP3") << "MP3";
    }
    void codecDelayIsWhatTheDecoderHears()
    {
        QFETCH(QString, format);
        if (ToneAnalysis::ffmpegPath().isEmpty())
            QSKIP("ffmpeg is not installed");
        std::unique_ptr<VyxAudioEncoderAbstract> encoder;
        if (format == QLatin1String("AAC"))
            encoder.reset(new VyxAudioEncoder_AAC);
        else
            encoder.reset(new VyxAudioEncoder_MP3);
        QVERIFY(encoder->init(kRate, kChannels, 96000));
        const int frameBytes = encoder->getFrameSize();
        const QByteArray input = silenceThenBurst(kEncodedFrames * frameBytes / (kChannels * 2));

        QList<FlvAudioTestFile::Tag> tags;
        if (auto *aac = dynamic_cast<VyxAudioEncoder_AAC *>(encoder.get()))
            tags.append({0, aac->getExtradata()});
        const double frameMs = encoder->getFrameDuration();
        int packets = 0;
        for (int offset = 0; offset + frameBytes <= input.size(); offset += frameBytes) {
            QByteArray encoded;
            QVERIFY(encoder->encode(input.mid(offset, frameBytes), encoded));
            if (!encoded.isEmpty())
                tags.append({qint64(++packets * frameMs), encoded});  // the capture's time stamps
        }
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("burst.flv"));
        QVERIFY(FlvAudioTestFile::write(path, tags));
        // Where a player puts the burst: at the decoded sound's own time stamps.
        QList<double> onsetsS;
        QString why;
        QVERIFY2(AvSyncProbe::soundOnsetsS(path, kOnsetWindowSamples, &onsetsS, &why), qPrintable(why));
        QCOMPARE(onsetsS.size(), 1);
        // Input sample n is heard at one frame + (n + delay) / rate.
        const double heardFrames = (onsetsS.first() - frameMs / 1000.0) * kRate;
        const int delay = int(std::lround(heardFrames)) - kBurstStartFrame;
        const int assumed = VyxAudioCapture::codecDelayFrames(encoder->kind);
        QVERIFY2(std::abs(delay - assumed) <= kDelayToleranceFrames,
                 qPrintable(QStringLiteral("%1 delays by %2 frames, the capture assumes %3")
                                .arg(format).arg(delay).arg(assumed)));
    }
};

QTEST_GUILESS_MAIN(tst_StreamClock)
#include "tst_StreamClock.moc"
