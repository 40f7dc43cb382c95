// The settings page on a machine without any audio input device: the device list
// is empty and Apply leaves the stored device index as it was (nothing to choose,
// so nothing was changed). The sound system is hidden from this
// process by giving ALSA an empty configuration and no sound server.

#include "SettingsTestSupport.h"

#include "TestEnvironment.h"
#include "VyxAudioCapture.h"
#include "VyxSettingDialog.h"

#include <QComboBox>
#include <QPushButton>
#include <QTemporaryDir>

using namespace SettingsTestSupport;

class TestSettingsWithoutAudioDevice : public QObject
{
    Q_OBJECT

private slots:
    void emptyDeviceListKeepsTheStoredIndex();
};

void TestSettingsWithoutAudioDevice::emptyDeviceListKeepsTheStoredIndex()
{
    if (!VyxAudioCapture::listInputDevices().isEmpty())
        QSKIP("an input device is still listed; the sound system could not be hidden");
    QVERIFY(useSettings(readFile(TestEnvironment::deliveredDir() + QStringLiteral("/setting.ini"))));
    QCOMPARE(inFile("audio", "dev_id").toString(), QStringLiteral("-1"));

    VyxSettingDialog dialog;
    dialog.show();
    auto *devices = dialog.findChild<QComboBox *>(QStringLiteral("audioDevice"));
    QVERIFY(devices != nullptr);
    QCOMPARE(devices->count(), 0);
    click(dialog.findChild<QPushButton *>(QStringLiteral("applyBtn")));

    QCOMPARE(inFile("audio", "dev_id").toString(), QStringLiteral("-1"));
}

int main(int argc, char **argv)
{
    QTemporaryDir alsa;
    const QString emptyConfig = alsa.filePath(QStringLiteral("empty.conf"));
    writeFile(emptyConfig, QByteArray());
    qputenv("ALSA_CONFIG_PATH", emptyConfig.toLocal8Bit());
    qunsetenv("PULSE_SERVER");
    qputenv("PULSE_RUNTIME_PATH", alsa.filePath(QStringLiteral("no-pulse")).toLocal8Bit());
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    TestSettingsWithoutAudioDevice test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_SettingsWithoutAudioDevice.moc"
