/*
 * Checks buildTime, which reads a "Mmm dd yyyy hh:mm:ss" stamp as local time in the zone TZ names
 * and returns its seconds since the epoch, or -1 for text it refuses. Each row sets a zone and
 * compares the result; further tests check a null text and that the program's own stamp has that
 * form and does not lie in the future.
 */
#include "BuildTime.h"

#include <QRegularExpression>
#include <QtTest>

#include <cstdlib>
#include <ctime>

namespace {

// The C library reads TZ again only on tzset, so both steps are needed before a local-time
// conversion uses the new zone.
void useTimeZone(const char *zone)
{
    qputenv("TZ", zone);
    tzset();
}

} // namespace

class TestBuildTime : public QObject
{
    Q_OBJECT

private slots:
    // Puts UTC back so a row's zone cannot reach the next row.
    void cleanup() { useTimeZone("UTC"); }

    void buildTimes_data()
    {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<qint64>("seconds");
        QTest::newRow("UTC") << QByteArray("UTC") << QByteArray("Dec 14 2026 19:30:05") << qint64(1797276605);
        QTest::newRow("UTC, day below 10 with two blanks")
            << QByteArray("UTC") << QByteArray("Jan  1 2024 00:00:00") << qint64(1704067200);
        // One or two blanks before a day below 10 give the same seconds.
        QTest::newRow("UTC, day below 10 with one blank")
            << QByteArray("UTC") << QByteArray("Jan 1 2024 00:00:00") << qint64(1704067200);
        // A zone with summer time: July is CEST (UTC+2), January CET (UTC+1).
        QTest::newRow("summer time") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                     << QByteArray("Jul 21 2016 15:11:51") << qint64(1469106711);
        // Local 15:11:51 in CET is 14:11:51 UTC, one hour less than the summer row's two-hour
        // offset.
        QTest::newRow("winter time") << QByteArray("CET-1CEST,M3.5.0,M10.5.0/3")
                                     << QByteArray("Jan 21 2016 15:11:51") << qint64(1453385511);
        QTest::newRow("unknown month") << QByteArray("UTC") << QByteArray("Foo 21 2016 15:11:51") << qint64(-1);
        // Letters of month names that form no name are refused.
        QTest::newRow("piece of two month names") << QByteArray("UTC") << QByteArray("anF 21 2016 15:11:51")
                                                  << qint64(-1);
        QTest::newRow("lower-case month") << QByteArray("UTC") << QByteArray("jan 21 2016 15:11:51") << qint64(-1);
        QTest::newRow("long month word") << QByteArray("UTC") << QByteArray("January 21 2016 15:11:51")
                                         << qint64(-1);
        // A stamp without the full clock is refused, as is an empty one.
        QTest::newRow("no clock") << QByteArray("UTC") << QByteArray("Jan 21 2016") << qint64(-1);
        QTest::newRow("no seconds") << QByteArray("UTC") << QByteArray("Jan 21 2016 15:11") << qint64(-1);
        QTest::newRow("empty") << QByteArray("UTC") << QByteArray("") << qint64(-1);
    }

    void buildTimes()
    {
        QFETCH(QByteArray, zone);
        QFETCH(QByteArray, text);
        QFETCH(qint64, seconds);
        useTimeZone(zone.constData());
        QCOMPARE(qint64(buildTime(text.constData())), seconds);
    }

    void aNullTextIsRefused() { QCOMPARE(qint64(buildTime(nullptr)), qint64(-1)); }

    void theOwnBuildStampIsAFreshBuildTime()
    {
        const QString stamp = QString::fromLatin1(ownBuildDateTime());
        QVERIFY2(QRegularExpression("^[A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4} [0-9]{2}:[0-9]{2}:[0-9]{2}$")
                     .match(stamp).hasMatch(),
                 qPrintable(stamp));
        // Setting TZ empty and then unsetting it lets tzset fall back to the system's own zone.
        useTimeZone("");  // the build wrote local time
        unsetenv("TZ");
        tzset();
        const time_t built = buildTime(ownBuildDateTime());
        QVERIFY(built > 0);
        // A stamp from the past: positive and not later than now.
        QVERIFY(built <= time(nullptr));
    }
};

QTEST_GUILESS_MAIN(TestBuildTime)
#include "tst_BuildTime.moc"
