#include "VyxAudioFormat.h"

#include <QtTest>

// The one reading of the `audio` `channels` setting shared by the microphone start
// and the media players.
class tst_VyxAudioFormat : public QObject
{
    Q_OBJECT

private slots:
    void channelsFromSetting_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("channels");
        QTest::newRow("Mono") << "Mono" << 1;
        QTest::newRow("Stereo") << "Stereo" << 2;
        QTest::newRow("absent") << QString() << 2;
        QTest::newRow("lower-case mono is not Mono") << "mono" << 2;
        QTest::newRow("a number") << "1" << 2;
    }
    void channelsFromSetting()
    {
        QFETCH(QString, text);
        QFETCH(int, channels);
        QCOMPARE(VyxAudioFormat::channelsFromSetting(text), channels);
    }
};

QTEST_GUILESS_MAIN(tst_VyxAudioFormat)
#include "tst_VyxAudioFormat.moc"
