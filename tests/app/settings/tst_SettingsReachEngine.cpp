// What the settings page writes is read back by the engine's own readers, not by
// the page: the H.264 encoder's set-up, the audio start, and the publishing
// thread's recording switch and folder. A key spelled differently from what its
// reader reads would pass every page test and still change nothing.

#include "SettingsTestSupport.h"

#include "AudioStartSettings.h"
#include "FlvFixture.h"
#include "MainWindowStandIn.h"
#include "PublishTestSetup.h"
#include "TestEnvironment.h"
#include "TinyRtmpServer.h"
#include "VyxAVQueue.h"
#include "VyxAudioCapture.h"
#include "VyxAudioEncoderAbstract.h"
#include "VyxRtmpClient.h"
#include "VyxRtmpSendThread.h"
#include "VyxSetting.h"
#include "VyxSettingDialog.h"
#include "VyxX264Encoder.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace SettingsTestSupport;

namespace {

const int kFixtureSeconds = 1;
const int kThreadEndMs = 15000;             // bound for a thread that must end by itself
const int kTestReceiveTimeoutSeconds = 2;   // failures show in seconds, not the library's 30

template <typename T>
T *part(QWidget *dialog, const char *name)
{
    T *widget = dialog->findChild<T *>(QString::fromLatin1(name));
    if (widget == nullptr)
        qFatal("no widget %s", name);
    return widget;
}

// Applies the settings file as it stands through the dialog, changing nothing.
void applyUnchanged()
{
    VyxSettingDialog dialog;
    dialog.show();
    click(part<QPushButton>(&dialog, "applyBtn"));
}

// The audio capture with the encoder choice made visible.
class AudioStartProbe : public VyxAudioCapture
{
public:
    QString encoderFormat;

protected:
    VyxAudioEncoderAbstract *createEncoder(const QString &format) override
    {
        encoderFormat = format;
        return VyxAudioCapture::createEncoder(format);
    }
};

// The audio group read by the reader the start of publishing uses.
AudioStartSettings audioStartValues()
{
    return AudioStartSettings::read();
}

QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

}  // namespace

class TestSettingsReachEngine : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void encoderSetUpReadsWhatApplyWrote_data();
    void encoderSetUpReadsWhatApplyWrote();
    void audioStartReadsWhatApplyWrote_data();
    void audioStartReadsWhatApplyWrote();
    void chosenDeviceIsTheOneTheAudioStartOpens();
    void recordingSwitchAndFolderReachThePublishingThread_data();
    void recordingSwitchAndFolderReachThePublishingThread();

private:
    QTemporaryDir m_fixtureDir;
    FlvFixture::Media m_media;
    bool m_haveFixture = false;
};

void TestSettingsReachEngine::initTestCase()
{
    TestEnvironment::prepareProcess();
    VyxRtmpClient::setReceiveTimeoutSeconds(kTestReceiveTimeoutSeconds);
    if (TestEnvironment::findTool(QStringLiteral("ffmpeg")).isEmpty())
        return;   // the recording test skips itself
    QString why;
    const QString path = m_fixtureDir.filePath(QStringLiteral("fixture.flv"));
    QVERIFY2(FlvFixture::make(path, kFixtureSeconds, &why), qPrintable(why));
    QVERIFY2(FlvFixture::load(path, &m_media, &why), qPrintable(why));
    m_haveFixture = true;
}

void TestSettingsReachEngine::cleanupTestCase()
{
    m_media.deleteAll();
}

// The delivered settings and resolution list, as a fresh installation has them.
void TestSettingsReachEngine::init()
{
    QVERIFY(useSettings(readFile(TestEnvironment::deliveredDir() + QStringLiteral("/setting.ini"))));
    QVERIFY(useResolutions(readFile(TestEnvironment::deliveredDir() + QStringLiteral("/res.ini"))));
    VyxSetting::setFolderChooser(nullptr);
}

void TestSettingsReachEngine::cleanup()
{
    VyxSetting::setFolderChooser(nullptr);
    removeResolutions();
}

void TestSettingsReachEngine::encoderSetUpReadsWhatApplyWrote_data()
{
    QTest::addColumn<QString>("fps");
    QTest::addColumn<QString>("bitrateKbps");
    QTest::addColumn<QString>("keyFrameSeconds");
    QTest::addColumn<QSize>("size");

    QTest::newRow("delivered") << "15" << "800" << "2" << QSize(1280, 720);
    QTest::newRow("other values") << "25" << "1500" << "10" << QSize(640, 360);
    // Values no list of the page offers reach the encoder too: OK keeps them.
    QTest::newRow("values outside the lists") << "7" << "650" << "3" << QSize(800, 600);
}

void TestSettingsReachEngine::encoderSetUpReadsWhatApplyWrote()
{
    QFETCH(QString, fps);
    QFETCH(QString, bitrateKbps);
    QFETCH(QString, keyFrameSeconds);
    QFETCH(QSize, size);
    // The encoding page cannot be reached by the user: its keys are stored as an
    // installation or an earlier version left them, and OK must not touch them.
    MOption *options = MOption::instance();
    options->setOption(size, QStringLiteral("res"), QStringLiteral("encoder"));
    options->setOption(fps, QStringLiteral("fps"), QStringLiteral("encoder"));
    options->setOption(bitrateKbps, QStringLiteral("bitrate"), QStringLiteral("encoder"));
    options->setOption(keyFrameSeconds, QStringLiteral("KeyFrameInterval"), QStringLiteral("x264"));
    {
        VyxSettingDialog dialog;
        dialog.show();
        click(part<QPushButton>(&dialog, "OKBtn"));
    }
    MOption::instance()->reload();   // as a new process would find the file

    VyxX264Encoder encoder;
    QCOMPARE(encoder.init(), 0);
    const x264_param_t *parameters = encoder.parameters();
    QCOMPARE(QSize(parameters->i_width, parameters->i_height), size);
    QCOMPARE(parameters->rc.i_bitrate, bitrateKbps.toInt());
    QCOMPARE(int(parameters->i_timebase_den), fps.toInt());
    QCOMPARE(parameters->i_keyint_max, fps.toInt() * keyFrameSeconds.toInt());
}

void TestSettingsReachEngine::audioStartReadsWhatApplyWrote_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("channels");
    QTest::addColumn<QString>("sampleRate");
    QTest::addColumn<QString>("bitrateKbps");
    QTest::addColumn<int>("channelCount");

    QTest::newRow("AAC stereo 44100") << "AAC" << "Stereo" << "44100" << "128" << 2;
    QTest::newRow("MP3 mono 22050") << "MP3" << "Mono" << "22050" << "40" << 1;
}

void TestSettingsReachEngine::audioStartReadsWhatApplyWrote()
{
    QFETCH(QString, format);
    QFETCH(QString, channels);
    QFETCH(QString, sampleRate);
    QFETCH(QString, bitrateKbps);
    QFETCH(int, channelCount);
    const QString group = QStringLiteral("audio");
    MOption::instance()->setOption(format, QStringLiteral("format"), group);
    MOption::instance()->setOption(channels, QStringLiteral("channels"), group);
    MOption::instance()->setOption(sampleRate, QStringLiteral("sample_rate"), group);
    MOption::instance()->setOption(bitrateKbps, QStringLiteral("bitrate"), group);
    applyUnchanged();
    MOption::instance()->reload();

    const AudioStartSettings values = audioStartValues();
    QCOMPARE(values.channels, channelCount);
    QCOMPARE(values.sampleRate, sampleRate.toInt());
    QCOMPARE(values.bitrate, bitrateKbps.toInt() * 1000);

    VyxAVQueue::instance();
    AudioStartProbe capture;
    const int result = capture.startCapture(values.bitrate, values.sampleRate, values.channels, values.deviceId);
    capture.stop();
    capture.wait();
    capture.stopCapture();
    PublishTestSetup::end();
    QCOMPARE(capture.encoderFormat, format);
    QVERIFY2(result != VyxAudioCapture::kEncoderError, "the stored audio settings gave no encoder");
}

// The device chosen in the list is the device index the audio start is given. With
// one device there is nothing to choose: the stored choice ("default input" in the
// delivered file) stays, and the audio start opens it.
void TestSettingsReachEngine::chosenDeviceIsTheOneTheAudioStartOpens()
{
    const QMap<int, QString> devices = VyxAudioCapture::listInputDevices();
    if (devices.isEmpty())
        QSKIP("this machine lists no audio input device");
    const int stored = audioStartValues().deviceId;
    const int lastIndex = devices.lastKey();
    const bool canChoose = devices.size() > 1;
    {
        VyxSettingDialog dialog;
        dialog.show();
        QComboBox *list = part<QComboBox>(&dialog, "audioDevice");
        QCOMPARE(list->count(), devices.size());
        list->setFocus();
        while (list->currentIndex() < list->count() - 1)
            QTest::keyClick(list, Qt::Key_Down);   // the user picks the last device
        QCOMPARE(list->currentText(), devices.last());
        click(part<QPushButton>(&dialog, "OKBtn"));
    }
    MOption::instance()->reload();
    if (canChoose) {
        QCOMPARE(audioStartValues().deviceId, lastIndex);
        QCOMPARE(inFile("audio", "dev_id").toString(), QString::number(lastIndex));
        // A new dialog shows it again.
        VyxSettingDialog again;
        QCOMPARE(part<QComboBox>(&again, "audioDevice")->currentText(), devices.last());
    } else {
        QCOMPARE(audioStartValues().deviceId, stored);
    }

    const AudioStartSettings values = audioStartValues();
    VyxAVQueue::instance();
    AudioStartProbe capture;
    const int result = capture.startCapture(values.bitrate, values.sampleRate, values.channels, values.deviceId);
    capture.stop();
    capture.wait();
    capture.stopCapture();
    PublishTestSetup::end();
    QCOMPARE(result, int(VyxAudioCapture::kOk));
}

void TestSettingsReachEngine::recordingSwitchAndFolderReachThePublishingThread_data()
{
    QTest::addColumn<bool>("switchOn");
    QTest::newRow("switched on") << true;
    QTest::newRow("left off") << false;
}

void TestSettingsReachEngine::recordingSwitchAndFolderReachThePublishingThread()
{
    QFETCH(bool, switchOn);
    if (!m_haveFixture)
        QSKIP("ffmpeg is needed to make the media fixture");
    QTemporaryDir recordDir;
    const QString folder = recordDir.filePath(QStringLiteral("lectures"));
    VyxSetting::setFolderChooser([&](const QString &) { return folder; });
    {
        VyxSettingDialog dialog;
        dialog.show();
        auto *enable = part<QWidget>(&dialog, "enable_record");
        click(enable);
        click(part<QPushButton>(&dialog, "browse"));
        if (!switchOn)
            click(enable);   // the folder is chosen, but the switch goes off again
        click(part<QPushButton>(&dialog, "OKBtn"));
    }
    MOption::instance()->reload();

    MainWindowStandIn window;
    TinyRtmpServer server;
    QVERIFY(server.start());
    PublishTestSetup::begin(m_media);
    for (const VyxAVPacket *packet : m_media.packets)
        VyxAVQueue::instance()->enqueue(FlvFixture::copyPacket(packet));
    VyxRtmpSendThread thread;
    thread.setUrl(server.url());
    thread.startThread();
    const bool delivered = server.waitForMediaMessages(m_media.packets.size() + 2, kThreadEndMs);
    thread.stop();
    QVERIFY(thread.wait(kThreadEndMs));
    PublishTestSetup::end();
    QVERIFY(delivered);

    const QStringList files = filesIn(folder);
    if (!switchOn) {
        QVERIFY2(files.isEmpty(), qPrintable(files.join(' ')));
        return;
    }
    QCOMPARE(files.size(), 1);
    QVERIFY(files.first().endsWith(QStringLiteral(".flv")));
    QVERIFY(readFile(folder + QLatin1Char('/') + files.first()).startsWith("FLV"));
}

OSTRO_WIDGET_TEST_MAIN(TestSettingsReachEngine)
#include "tst_SettingsReachEngine.moc"
