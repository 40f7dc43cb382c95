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
#include <sys/resource.h>

#include <csignal>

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

// The folder a failures() case records into, made under parent as place says:
// "tmpfs:<options>" a small file system mounted there; "/proc" or "/sys" that
// folder itself; "removed" a folder deleted once the writer made it; "below a
// file" a folder whose parent is a plain file; "size limit" a folder where this
// process may write no file larger than kSizeLimitBytes (as on a FAT disk).
class RecordingPlace
{
public:
    static const rlim_t kSizeLimitBytes = 64 * 1024;

    RecordingPlace(const QString &parent, const QString &place) : m_place(place)
    {
        if (place.startsWith(QLatin1String("tmpfs:"))) {
            m_folder = mountTmpfs(parent, place.mid(int(std::strlen("tmpfs:"))));
            m_mounted = !m_folder.isEmpty();
        } else if (place.startsWith(QLatin1Char('/'))) {
            m_folder = place;
        } else if (place == QLatin1String("below a file")) {
            QFile file(parent + QStringLiteral("/a-file"));
            if (file.open(QIODevice::WriteOnly))
                m_folder = file.fileName() + QStringLiteral("/lectures");
        } else {
            m_folder = parent + QStringLiteral("/lectures");
        }
    }
    ~RecordingPlace()
    {
        afterFinish();
        if (m_mounted)
            umount(m_folder.toUtf8().constData());
    }

    QString folder() const { return m_folder; }

    // Between the writer's begin(), which makes the folder, and its first file.
    void afterBegin()
    {
        if (m_place == QLatin1String("removed")) {
            QDir(m_folder).removeRecursively();
        } else if (m_place == QLatin1String("size limit")) {
            // Over the limit a write fails with EFBIG instead of ending the process.
            std::signal(SIGXFSZ, SIG_IGN);
            getrlimit(RLIMIT_FSIZE, &m_previousLimit);
            rlimit limit = m_previousLimit;
            limit.rlim_cur = kSizeLimitBytes;
            m_limited = setrlimit(RLIMIT_FSIZE, &limit) == 0;
        }
    }
    void afterFinish()
    {
        if (m_limited)
            setrlimit(RLIMIT_FSIZE, &m_previousLimit);
        m_limited = false;
    }

private:
    QString m_place;
    QString m_folder;
    bool m_mounted = false;
    bool m_limited = false;
    rlimit m_previousLimit{};
};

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

// A place that cannot take the recording: reported once, in words the lecturer
// can act on (never the system's, nor a second pair of brackets); what was
// written up to then stays a whole, playable file.
void TestRecordingWriter::failures_data()
{
    QTest::addColumn<QString>("place");   // how the folder is made (see RecordingPlace)
    QTest::addColumn<QString>("cause");   // the whole text; %1 is the folder
    QTest::addColumn<bool>("fileLeft");
    QTest::newRow("full disk") << "tmpfs:size=64k" << "the disk is full" << true;
    QTest::newRow("read-only file system") << "tmpfs:ro,size=1m" << "the recording folder %1 cannot be written"
                                           << false;
    // /proc refuses new files with "no such file or directory"; /sys with "permission denied".
    QTest::newRow("/proc") << "/proc" << "the recording folder %1 cannot be written" << false;
    QTest::newRow("/sys") << "/sys" << "the recording folder %1 cannot be written" << false;
    QTest::newRow("folder gone before the first tag") << "removed" << "the recording folder %1 does not exist"
                                                      << false;
    QTest::newRow("folder below a file") << "below a file" << "the recording folder %1 cannot be created"
                                         << false;
    QTest::newRow("largest file size reached") << "size limit"
                                               << "the recording file has reached the largest size its disk allows"
                                               << true;
}

void TestRecordingWriter::failures()
{
    QFETCH(QString, place);
    QFETCH(QString, cause);
    QFETCH(bool, fileLeft);
    QTemporaryDir dir;
    RecordingPlace recordingPlace(dir.path(), place);
    const QString folder = recordingPlace.folder();
    if (folder.isEmpty())
        QSKIP("this machine does not let the test make this place");
    {
        VyxRecordingWriter writer;
        QSignalSpy problems(&writer, &VyxRecordingWriter::problem);
        if (beginWith(writer, folder)) {
            recordingPlace.afterBegin();
            appendFixtureTwice(writer);
        }
        QTRY_COMPARE_WITH_TIMEOUT(problems.size(), 1, kProblemWithinMs);
        QCOMPARE(problems.first().first().toString(), cause.arg(folder));
        appendFixtureTwice(writer);   // goes nowhere, reported no more
        writer.finish();
        recordingPlace.afterFinish();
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
