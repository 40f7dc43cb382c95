#include "FlvChecks.h"
#include "FixtureMedia.h"
#include "FlvFixture.h"
#include "FlvMetaData.h"
#include "RealTimeFeeder.h"
#include "TestEnvironment.h"
#include "VyxAVPacket.h"
#include "VyxLog.h"
#include "VyxRecordingWriter.h"
#include "VyxRtmpMuxer.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/mount.h>

#include <cstring>

// The recording on its own writer thread: what the file holds at close, and how
// the disk's failures reach the user while nothing else stops.
class TestRecordingWriter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();

    void fileHoldsEverythingWithTrueMetaData();
    void failures_data();
    void failures();
    void vanishingFolderIsReported();
};

namespace {

const int kFixtureSeconds = 3;
const int kProblemWithinMs = 3000;   // the writer checks its file once a second

FlvFixture::Media *g_media = nullptr;

MStream fileScriptBody()
{
    FlvMetaData metaData;
    metaData.width = 320;
    metaData.height = 240;
    metaData.frameRate = 25;
    metaData.audioSampleRate = 44100;
    metaData.audioDataRateKbps = 96;
    metaData.stereo = true;
    return VyxRtmpMuxer::metaDataScriptBody(metaData);
}

bool beginWith(VyxRecordingWriter &writer, const QString &folder)
{
    return writer.begin(folder, fileScriptBody(), g_media->videoSh->payload, g_media->audioSh->payload);
}

// The fixture repeated to twice its length, each repeat after the one before.
void appendFixtureTwice(VyxRecordingWriter &writer, QList<VyxAVPacket *> *appended = nullptr)
{
    const QList<VyxAVPacket *> packets = RealTimeFeeder::loop(*g_media, 2 * g_media->durationMs);
    for (const VyxAVPacket *packet : packets)
        writer.append(packet->type, packet->dts, packet->payload);
    if (appended != nullptr)
        *appended = packets;
    else
        qDeleteAll(packets);
}

// The value of an AMF0 property in the metadata body: 'n' numbers, 'b' booleans.
QVariant metaValue(const QByteArray &body, const char *key)
{
    const int length = static_cast<int>(std::strlen(key));
    QByteArray property;
    property.append(char(length >> 8)).append(char(length)).append(key);
    const int at = body.indexOf(property);
    if (at < 0)
        return QVariant();
    const int valueAt = at + property.size();
    if (body[valueAt] == 0x01)
        return QVariant(body[valueAt + 1] != 0);
    const quint64 bits = qFromBigEndian<quint64>(body.constData() + valueAt + 1);
    double value = 0;
    std::memcpy(&value, &bits, sizeof(value));
    return QVariant(value);
}

QStringList flvFiles(const QString &folder)
{
    QStringList paths;
    for (const QString &name : QDir(folder).entryList({QStringLiteral("*.flv")}, QDir::Files))
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// A tmpfs of the given size at a new folder under parent; empty when this machine
// does not let the test mount one.
QString mountTmpfs(const QString &parent, const QString &options)
{
    const QString target = parent + QStringLiteral("/mounted");
    QDir().mkpath(target);
    if (mount("tmpfs", target.toUtf8().constData(), "tmpfs", 0, options.toUtf8().constData()) != 0)
        return QString();
    return target;
}

}  // namespace

void TestRecordingWriter::initTestCase()
{
    VyxLog::instance()->setLevel(VyxLog::Error);
    if (TestEnvironment::findTool(QStringLiteral("ffmpeg")).isEmpty())
        QSKIP("ffmpeg is needed to make the media fixture");
    QString why;
    g_media = makeFixtureMedia(kFixtureSeconds, &why);
    QVERIFY2(g_media != nullptr, qPrintable(why));
}

void TestRecordingWriter::cleanupTestCase()
{
    if (g_media != nullptr)
        g_media->deleteAll();
    delete g_media;
    g_media = nullptr;
}

// Every appended packet is in the file in order, after the metadata and both
// headers; the metadata carries the true duration, size and key-frame flag, and
// the outside tools find nothing to complain about.
void TestRecordingWriter::fileHoldsEverythingWithTrueMetaData()
{
    QTemporaryDir dir;
    VyxRecordingWriter writer;
    QSignalSpy problems(&writer, &VyxRecordingWriter::problem);
    QVERIFY(beginWith(writer, dir.path()));
    QList<VyxAVPacket *> appended;
    appendFixtureTwice(writer, &appended);
    writer.finish();
    QVERIFY(problems.isEmpty());

    const QStringList files = flvFiles(dir.path());
    QCOMPARE(files.size(), 1);
    QCOMPARE(writer.fileName(), files.first());
    QList<FlvChecks::Tag> tags;
    QString why;
    QVERIFY2(FlvChecks::parse(files.first(), &tags, &why), qPrintable(why));
    QCOMPARE(tags.size(), 3 + appended.size());
    QCOMPARE(tags[0].type, 18);
    qint64 lastDts = 0;
    for (int i = 0; i < appended.size(); ++i) {
        QCOMPARE(qint64(tags[3 + i].timestampMs), appended[i]->dts);
        lastDts = qMax<qint64>(lastDts, appended[i]->dts);
    }
    qDeleteAll(appended);
    QCOMPARE(metaValue(tags[0].body, "duration").toDouble(), double(lastDts) / 1000.0);
    QCOMPARE(metaValue(tags[0].body, "filesize").toDouble(), double(QFileInfo(files.first()).size()));
    bool lastVideoIsKey = false;
    for (const FlvChecks::Tag &tag : tags) {
        if (tag.type == 9)
            lastVideoIsKey = (quint8(tag.body[0]) >> 4) == 1;
    }
    QCOMPARE(metaValue(tags[0].body, "canSeekToEnd"), QVariant(lastVideoIsKey));
    QVERIFY2(FlvChecks::fullCheck(files.first(), {QStringLiteral("h264"), QStringLiteral("aac")},
                                  2 * kFixtureSeconds - 0.5, &why),
             qPrintable(why));
    const auto flvmeta = TestEnvironment::run(QStringLiteral("flvmeta"), {QStringLiteral("--check"), files.first()});
    QVERIFY2(!flvmeta.standardOutput.contains("duration") && !flvmeta.standardOutput.contains("filesize")
                 && !flvmeta.standardOutput.contains("canSeekToEnd"),
             flvmeta.standardOutput.constData());
}

// A disk that cannot take the recording: reported once, in words for the user;
// what was written up to then stays a whole, playable file.
void TestRecordingWriter::failures_data()
{
    QTest::addColumn<QString>("mountOptions");
    QTest::addColumn<QString>("cause");
    QTest::addColumn<bool>("fileLeft");
    QTest::newRow("full disk") << "size=64k" << "the disk is full" << true;
    QTest::newRow("read-only folder") << "ro,size=1m" << "the recording folder is read-only" << false;
}

void TestRecordingWriter::failures()
{
    QFETCH(QString, mountOptions);
    QFETCH(QString, cause);
    QFETCH(bool, fileLeft);
    QTemporaryDir dir;
    const QString folder = mountTmpfs(dir.path(), mountOptions);
    if (folder.isEmpty())
        QSKIP("this machine does not let the test mount a small file system");
    struct Unmount
    {
        QString path;
        ~Unmount() { umount(path.toUtf8().constData()); }
    } unmountAtEnd{folder};
    {
        VyxRecordingWriter writer;
        QSignalSpy problems(&writer, &VyxRecordingWriter::problem);
        QVERIFY(beginWith(writer, folder));
        appendFixtureTwice(writer);
        QTRY_COMPARE_WITH_TIMEOUT(problems.size(), 1, kProblemWithinMs);
        QVERIFY2(problems.first().first().toString().contains(cause), qPrintable(problems.first().first().toString()));
        appendFixtureTwice(writer);   // goes nowhere, reported no more
        writer.finish();
        QCOMPARE(problems.size(), 1);
        const QStringList files = flvFiles(folder);
        QCOMPARE(files.size(), fileLeft ? 1 : 0);
        if (fileLeft) {
            QString why;
            QList<FlvChecks::Tag> tags;
            QVERIFY2(FlvChecks::parse(files.first(), &tags, &why), qPrintable(why));
            QVERIFY(tags.size() > 3);
            quint32 lastMs = 0;
            for (const FlvChecks::Tag &tag : tags)
                lastMs = qMax(lastMs, tag.timestampMs);
            QCOMPARE(metaValue(tags[0].body, "duration").toDouble(), lastMs / 1000.0);
            QVERIFY2(FlvChecks::decodesCleanly(files.first(), &why), qPrintable(why));
        }
    }
}

// A folder deleted under a running recording would leave the writes going to a
// file nobody can reach: the writer notices and says so.
void TestRecordingWriter::vanishingFolderIsReported()
{
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/lectures");
    VyxRecordingWriter writer;
    QSignalSpy problems(&writer, &VyxRecordingWriter::problem);
    QVERIFY(beginWith(writer, folder));
    appendFixtureTwice(writer);
    QTRY_VERIFY_WITH_TIMEOUT(!flvFiles(folder).isEmpty(), kProblemWithinMs);
    QVERIFY(QDir(folder).removeRecursively());
    QTRY_COMPARE_WITH_TIMEOUT(problems.size(), 1, kProblemWithinMs);
    QVERIFY(problems.first().first().toString().contains(QStringLiteral("was removed")));
    writer.finish();
}

QTEST_GUILESS_MAIN(TestRecordingWriter)
#include "tst_RecordingWriter.moc"
