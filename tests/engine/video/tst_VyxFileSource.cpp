#include "MOption.h"
#include "MediaFixtures.h"
#include "VyxContext.h"
#include "VyxFileSource.h"
#include "VyxVLCPlayer.h"

#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>
#include <atomic>
#include <thread>

namespace {
const int kFirstFrameTimeoutMs = 8000;
const int kJoinTimeoutMs = 8000;
// A broken file has had ample time to show something by then.
const int kBrokenFileWatchMs = 1500;
// Rounds of adding and removing a source while the mixer runs.
const int kLifetimeRounds = 8;

QSharedPointer<VyxVLCPlayer> onlyPlayingPlayer()
{
    const QList<QSharedPointer<VyxVLCPlayer>> players = VyxContext::instance()->players();
    return players.size() == 1 ? players.first() : QSharedPointer<VyxVLCPlayer>();
}

void setAudioSettings(const QVariant &sampleRate, const QVariant &channels)
{
    MOption::instance()->setOption(sampleRate, QStringLiteral("sample_rate"), QStringLiteral("audio"));
    MOption::instance()->setOption(channels, QStringLiteral("channels"), QStringLiteral("audio"));
}
}  // namespace

class TestVyxFileSource : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void nameAndEmptyStart();
    void showsTheFilesFrames();
    void brokenFileLeavesSourceEmpty_data();
    void brokenFileLeavesSourceEmpty();
    void audioSettingsShapeThePcm_data();
    void audioSettingsShapeThePcm();
    void stopCaptureEndsThreadLeavesMixingAndDeletesLater();
    void addAndRemoveWhileMixing();

private:
    QTemporaryDir m_dir;
    QString m_video;
};

void TestVyxFileSource::initTestCase()
{
    QVERIFY(m_dir.isValid());
    m_video = MediaFixtures::videoWithTone(m_dir.path(), 640, 360);
    QVERIFY2(!m_video.isEmpty(), qPrintable(MediaFixtures::lastError()));
}

void TestVyxFileSource::init()
{
    setAudioSettings(44100, QStringLiteral("Stereo"));
    QVERIFY(VyxContext::instance()->players().isEmpty());
}

void TestVyxFileSource::nameAndEmptyStart()
{
    VyxFileSource source;
    QCOMPARE(source.sourceName(), QStringLiteral("VyxFileSource"));
    QVERIFY(source.latestImage().isNull());
    source.setCaptureInterval(10);  // the default: nothing happens
}

void TestVyxFileSource::showsTheFilesFrames()
{
    auto *source = new VyxFileSource;
    QPointer<VyxFileSource> guard(source);
    source->setMedia(m_video);
    source->startThread();
    QTRY_VERIFY_WITH_TIMEOUT(!source->latestImage().isNull(), kFirstFrameTimeoutMs);
    QCOMPARE(source->latestImage().size(), QSize(640, 360));
    source->stopCapture();
    QTRY_VERIFY(guard.isNull());
}

void TestVyxFileSource::brokenFileLeavesSourceEmpty_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("corrupt file") << "corrupt";
    QTest::newRow("missing file") << "missing";
    QTest::newRow("empty path: start refused") << "empty";
}

void TestVyxFileSource::brokenFileLeavesSourceEmpty()
{
    QFETCH(QString, kind);
    QString path;
    if (kind == QLatin1String("corrupt"))
        path = MediaFixtures::corruptFile(m_dir.path());
    else if (kind == QLatin1String("missing"))
        path = MediaFixtures::missingFile(m_dir.path());
    auto *source = new VyxFileSource;
    QPointer<VyxFileSource> guard(source);
    source->setMedia(path);
    source->startThread();
    QElapsedTimer watch;
    watch.start();
    while (watch.elapsed() < kBrokenFileWatchMs) {
        QVERIFY(source->latestImage().isNull());
        QTest::qWait(50);
    }
    source->stopCapture();
    QTRY_VERIFY(guard.isNull());
    QVERIFY(VyxContext::instance()->players().isEmpty());
}

void TestVyxFileSource::audioSettingsShapeThePcm_data()
{
    QTest::addColumn<QVariant>("sampleRate");
    QTest::addColumn<QVariant>("channels");
    QTest::addColumn<int>("expectedRate");
    QTest::addColumn<int>("expectedChannels");
    QTest::newRow("Mono at 48000") << QVariant(48000) << QVariant("Mono") << 48000 << 1;
    QTest::newRow("lower-case mono is stereo") << QVariant(22050) << QVariant("mono") << 22050 << 2;
    QTest::newRow("Stereo, rate 0 keeps 44100") << QVariant(0) << QVariant("Stereo") << 44100 << 2;
    QTest::newRow("empty channel text, rate as text") << QVariant("32000") << QVariant("") << 32000 << 2;
}

// The source reads `audio` `sample_rate` and `channels` when its thread starts,
// with the same channel rule as the microphone, so the PCM layouts match.
void TestVyxFileSource::audioSettingsShapeThePcm()
{
    QFETCH(QVariant, sampleRate);
    QFETCH(QVariant, channels);
    QFETCH(int, expectedRate);
    QFETCH(int, expectedChannels);
    setAudioSettings(sampleRate, channels);
    auto *source = new VyxFileSource;
    QPointer<VyxFileSource> guard(source);
    source->setMedia(m_video);
    source->startThread();
    QTRY_VERIFY_WITH_TIMEOUT(!onlyPlayingPlayer().isNull(), kJoinTimeoutMs);
    const QSharedPointer<VyxVLCPlayer> player = onlyPlayingPlayer();
    QCOMPARE(player->sampleRate(), expectedRate);
    QCOMPARE(player->channels(), expectedChannels);
    source->stopCapture();
    QTRY_VERIFY(guard.isNull());
}

void TestVyxFileSource::stopCaptureEndsThreadLeavesMixingAndDeletesLater()
{
    auto *source = new VyxFileSource;
    QPointer<VyxFileSource> guard(source);
    source->setMedia(m_video);
    source->startThread();
    QTRY_VERIFY_WITH_TIMEOUT(!onlyPlayingPlayer().isNull(), kJoinTimeoutMs);
    const QWeakPointer<VyxVLCPlayer> player = onlyPlayingPlayer();
    source->stopCapture();
    QVERIFY(source->isFinished());  // the thread ended before stopCapture returned
    QVERIFY(VyxContext::instance()->players().isEmpty());
    QVERIFY(!guard.isNull());        // deleted later, on the GUI thread's loop
    QTRY_VERIFY(guard.isNull());
    QVERIFY(player.isNull());        // nobody else held the player: freed with its source
}

// A stand-in for the audio thread copies the playing players and takes audio from
// each, as the mixing does, while sources come and go. Run under AddressSanitizer
// this shows any use of a freed player; afterwards every player must be freed.
void TestVyxFileSource::addAndRemoveWhileMixing()
{
    std::atomic<bool> done{false};
    std::atomic<int> takes{0};
    std::thread mixer([&done, &takes] {
        while (!done.load()) {
            const QList<QSharedPointer<VyxVLCPlayer>> players = VyxContext::instance()->players();
            for (const QSharedPointer<VyxVLCPlayer> &player : players) {
                QByteArray frame;
                if (player->takeAudio(4096, frame) == VyxVLCPlayer::kOk)
                    ++takes;
                QThread::usleep(500);  // widen the window in which the copy outlives removal
            }
            QThread::msleep(2);
        }
    });
    QList<QWeakPointer<VyxVLCPlayer>> players;
    for (int round = 0; round < kLifetimeRounds; ++round) {
        auto *source = new VyxFileSource;
        QPointer<VyxFileSource> guard(source);
        source->setMedia(m_video);
        source->startThread();
        if (round % 2 == 1) {  // odd rounds play a while; even ones are removed at once
            QTRY_VERIFY_WITH_TIMEOUT(!onlyPlayingPlayer().isNull(), kJoinTimeoutMs);
            players.append(onlyPlayingPlayer());
            QTest::qWait(100 + 40 * round);
        }
        source->stopCapture();
        QTRY_VERIFY(guard.isNull());
    }
    done = true;
    mixer.join();
    QVERIFY(VyxContext::instance()->players().isEmpty());
    for (const QWeakPointer<VyxVLCPlayer> &player : players)
        QVERIFY(player.isNull());
    QVERIFY(takes.load() > 0);
}

QTEST_GUILESS_MAIN(TestVyxFileSource)
#include "tst_VyxFileSource.moc"
