/*
 * Tests CookieJar: its accept and keep policies read from QSettings, its per-host block and allow
 * lists, saving to cookies.ini under cookieFolder with private file modes, and the QDataStream
 * form of a cookie list. Every test starts with no cookie folder, no "cookies" settings group and
 * private browsing off. newJar hands the jar a function that reads m_private, so a test can switch
 * private browsing while the jar lives. A new jar loads saved cookies only when first asked for
 * some, not when it is built.
 */
#include "CookieJar.h"
#include "CookieListStream.h"
#include "PrivateUserFolders.h"

#include <QtTest>

#include <memory>
#include <sys/stat.h>

namespace {

// Page that every cookie is set from and asked for; its host is the one the policy rows block or
// allow.
const QUrl kPortal(QStringLiteral("http://portal.example/SoftIndex.aspx"));

QNetworkCookie cookieFrom(const QByteArray &setCookie)
{
    const QList<QNetworkCookie> parsed = QNetworkCookie::parseCookies(setCookie);
    // Each call must parse to exactly one cookie.
    Q_ASSERT(parsed.size() == 1);
    return parsed.first();
}

// Persistent cookie for the whole site that expires the given number of seconds from now.
QNetworkCookie expiringIn(const QByteArray &name, qint64 seconds)
{
    QNetworkCookie cookie(name, "1");
    cookie.setPath(QStringLiteral("/"));
    cookie.setExpirationDate(QDateTime::currentDateTime().addSecs(seconds));
    return cookie;
}

const qint64 kDaySeconds = 24 * 3600;

QStringList cookieNames(const QList<QNetworkCookie> &cookies)
{
    QStringList names;
    for (const QNetworkCookie &cookie : cookies)
        names << QString::fromLatin1(cookie.name());
    return names;
}

int modeOf(const QString &path)
{
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0)
        return -1;
    // Keeps all permission bits, setuid, setgid and sticky included; -1 means stat failed.
    return int(info.st_mode & 07777);
}

QString cookieFile()
{
    return CookieJar::cookieFolder() + QStringLiteral("/cookies.ini");
}

}  // namespace

class tst_CookieJar : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void policies_data();
    void policies();
    void unknownPolicyNamesGiveTheDefaults();
    void timeLimitCapsTheExpiry();
    void saveKeepsOnlyPersistentCookiesInAPrivateFile();
    void expiredCookiesAreDroppedAtSave();
    void keepUntilExitLeavesNoCookiesBehind();
    void privateBrowsingSendsAndTakesNothing();
    void streamFormIsExact();
    void streamWithAnotherVersionGivesNoCookies();
    void unparsableStoredCookieIsSkippedWithoutItsText();

private:
    // The lambda reads m_private on each call, so changing it affects a jar that already exists.
    std::unique_ptr<CookieJar> newJar() { return std::make_unique<CookieJar>(nullptr, [this] { return m_private; }); }
    // Calls the jar's save by name through the meta-object on this thread; QVERIFY fails if no
    // such invokable method exists.
    static void saveNow(CookieJar &jar) { QVERIFY(QMetaObject::invokeMethod(&jar, "save", Qt::DirectConnection)); }
    bool m_private = false;
};

void tst_CookieJar::init()
{
    m_private = false;
    // Removes saved cookies and policy settings, so no test sees another's state.
    QDir(CookieJar::cookieFolder()).removeRecursively();
    QSettings().remove(QStringLiteral("cookies"));
}

void tst_CookieJar::policies_data()
{
    QTest::addColumn<QString>("acceptPolicy");
    QTest::addColumn<QStringList>("blocked");
    QTest::addColumn<QStringList>("allowed");
    QTest::addColumn<QStringList>("allowedForSession");
    QTest::addColumn<QByteArray>("setCookie");
    QTest::addColumn<bool>("stored");

    const QStringList none;
    const QStringList portal{QStringLiteral("portal.example")};
    const QByteArray own = "sid=1; Path=/";
    // Sets the domain of a site other than the page's host, which every row below rejects.
    const QByteArray foreign = "sid=1; Domain=.other.example; Path=/";
    QTest::newRow("default policy, own host") << "AcceptOnlyFromSitesNavigatedTo" << none << none << none << own << true;
    QTest::newRow("default policy, foreign domain") << "AcceptOnlyFromSitesNavigatedTo" << none << none << none << foreign << false;
    QTest::newRow("always, own host") << "AcceptAlways" << none << none << none << own << true;
    QTest::newRow("always, foreign domain") << "AcceptAlways" << none << none << none << foreign << false;
    // A blocked host loses its cookie even under AcceptAlways.
    QTest::newRow("always, blocked host") << "AcceptAlways" << portal << none << none << own << false;
    QTest::newRow("default policy, blocked host") << "AcceptOnlyFromSitesNavigatedTo" << portal << none << none << own << false;
    QTest::newRow("never, other host") << "AcceptNever" << none << none << none << own << false;
    // Under AcceptNever, a host on the allowed list or the allowed-for-session list still gets its
    // own cookie.
    QTest::newRow("never, allowed host") << "AcceptNever" << none << portal << none << own << true;
    QTest::newRow("never, allowed for session") << "AcceptNever" << none << none << portal << own << true;
    QTest::newRow("never, allowed host, foreign domain") << "AcceptNever" << none << portal << none << foreign << false;
}

void tst_CookieJar::policies()
{
    QFETCH(QString, acceptPolicy);
    QFETCH(QStringList, blocked);
    QFETCH(QStringList, allowed);
    QFETCH(QStringList, allowedForSession);
    QFETCH(QByteArray, setCookie);
    QFETCH(bool, stored);

    QSettings().setValue(QStringLiteral("cookies/acceptCookies"), acceptPolicy);
    auto jar = newJar();
    jar->setBlockedCookies(blocked);
    jar->setAllowedCookies(allowed);
    jar->setAllowForSessionCookies(allowedForSession);
    QSignalSpy changed(jar.get(), SIGNAL(cookiesChanged()));

    // The return value, the held count, the cookiesChanged count and the cookies sent back must
    // all agree with the row's outcome.
    QCOMPARE(jar->setCookiesFromUrl({cookieFrom(setCookie)}, kPortal), stored);
    QCOMPARE(jar->heldCookies().size(), stored ? 1 : 0);
    QCOMPARE(changed.count(), stored ? 1 : 0);
    QCOMPARE(jar->cookiesForUrl(kPortal).size(), stored ? 1 : 0);
}

void tst_CookieJar::unknownPolicyNamesGiveTheDefaults()
{
    QSettings().setValue(QStringLiteral("cookies/acceptCookies"), QStringLiteral("AcceptSometimes"));
    QSettings().setValue(QStringLiteral("cookies/keepCookiesUntil"), QStringLiteral("Forever"));
    auto jar = newJar();
    // Unknown names fall back to these two defaults.
    QCOMPARE(jar->acceptPolicy(), CookieJar::AcceptOnlyFromSitesNavigatedTo);
    QCOMPARE(jar->keepPolicy(), CookieJar::KeepUntilExpire);
}

void tst_CookieJar::timeLimitCapsTheExpiry()
{
    QSettings().setValue(QStringLiteral("cookies/keepCookiesUntil"), QStringLiteral("KeepUntilTimeLimit"));
    auto jar = newJar();
    // One cookie would live for a year and one is a session cookie; the time limit must cut the
    // first to 90 days from now and leave the second alone.
    QVERIFY(jar->setCookiesFromUrl({expiringIn("year", 365 * kDaySeconds), cookieFrom("session=1")}, kPortal));
    const QDateTime limit = QDateTime::currentDateTime().addDays(90);
    for (const QNetworkCookie &cookie : jar->heldCookies()) {
        if (cookie.name() == "session") {
            QVERIFY(cookie.isSessionCookie());
        } else {
            // The one-minute margin covers the time between setting the cookie and computing the
            // limit.
            QVERIFY(qAbs(cookie.expirationDate().secsTo(limit)) < 60);
        }
    }
}

void tst_CookieJar::saveKeepsOnlyPersistentCookiesInAPrivateFile()
{
    {
        auto jar = newJar();
        QVERIFY(jar->setCookiesFromUrl({expiringIn("kept", 30 * kDaySeconds), cookieFrom("session=1")}, kPortal));
        jar->setBlockedCookies({QStringLiteral("z.example"), QStringLiteral("a.example")});
        // Saves explicitly before the jar is destroyed at the closing brace.
        saveNow(*jar);
    }
    // The saved file is readable and writable only by its owner, and its folder only enterable by
    // its owner.
    QCOMPARE(modeOf(cookieFile()), 0600);
    QCOMPARE(modeOf(CookieJar::cookieFolder()), 0700);

    auto reloaded = newJar();
    // Only the persistent cookie was written; the session cookie ended with the first jar.
    QCOMPARE(cookieNames(reloaded->cookiesForUrl(kPortal)), QStringList{QStringLiteral("kept")});
    // The blocked list comes back sorted, not in the order it was set.
    QCOMPARE(reloaded->blockedCookies(), (QStringList{QStringLiteral("a.example"), QStringLiteral("z.example")}));
    // Saving also writes the policy names, here the defaults, since none was set.
    QCOMPARE(QSettings().value(QStringLiteral("cookies/acceptCookies")).toString(), QStringLiteral("AcceptOnlyFromSitesNavigatedTo"));
    QCOMPARE(QSettings().value(QStringLiteral("cookies/keepCookiesUntil")).toString(), QStringLiteral("KeepUntilExpire"));
}

void tst_CookieJar::expiredCookiesAreDroppedAtSave()
{
    auto jar = newJar();
    QVERIFY(jar->setCookiesFromUrl({expiringIn("soon", 1), expiringIn("later", 30 * kDaySeconds)}, kPortal));
    QTest::qWait(2000);  // past the expiry, before the auto-saver's own save
    QSignalSpy changed(jar.get(), SIGNAL(cookiesChanged()));
    saveNow(*jar);
    // Dropping the expired cookie during save counts as one change.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(cookieNames(jar->heldCookies()), QStringList{QStringLiteral("later")});
    QCOMPARE(cookieNames(newJar()->heldCookies()), QStringList());  // nothing loaded before first use
    // Asking for cookies loads the saved file, which holds only the cookie that had not expired.
    QCOMPARE(cookieNames(newJar()->cookiesForUrl(kPortal)), QStringList{QStringLiteral("later")});
}

void tst_CookieJar::keepUntilExitLeavesNoCookiesBehind()
{
    // With KeepUntilExit, the jar still writes its file when destroyed, but with an empty cookie
    // list.
    QSettings().setValue(QStringLiteral("cookies/keepCookiesUntil"), QStringLiteral("KeepUntilExit"));
    {
        auto jar = newJar();
        QVERIFY(jar->setCookiesFromUrl({expiringIn("kept", 30 * kDaySeconds)}, kPortal));
        QCOMPARE(jar->cookiesForUrl(kPortal).size(), 1);
    }
    QVERIFY(QFileInfo::exists(cookieFile()));
    QSettings file(cookieFile(), QSettings::IniFormat);
    // Lets QSettings turn the stored value back into a cookie list.
    registerCookieListStreamOperators();
    QVERIFY(file.value(QStringLiteral("cookies")).value<QList<QNetworkCookie>>().isEmpty());
}

void tst_CookieJar::privateBrowsingSendsAndTakesNothing()
{
    auto jar = newJar();
    QVERIFY(jar->setCookiesFromUrl({cookieFrom("before=1")}, kPortal));
    m_private = true;
    QVERIFY(!jar->setCookiesFromUrl({cookieFrom("during=1")}, kPortal));
    QVERIFY(jar->cookiesForUrl(kPortal).isEmpty());
    m_private = false;
    QCOMPARE(cookieNames(jar->cookiesForUrl(kPortal)), QStringList{QStringLiteral("before")});
}

void tst_CookieJar::streamFormIsExact()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << QList<QNetworkCookie>{cookieFrom("a=b; path=/")};
    }
    const QByteArray raw = cookieFrom("a=b; path=/").toRawForm();
    QByteArray expected;
    expected += QByteArray::fromHex("00000017");  // version 23
    expected += QByteArray::fromHex("00000001");  // one cookie
    // The raw cookie is written as a byte array: a 32-bit big-endian length, whose top three bytes
    // are zero for this short cookie, and then the bytes.
    expected += char(0) + QByteArray(2, 0) + char(raw.size());  // its length
    expected += raw;
    QCOMPARE(bytes.toHex(), expected.toHex());
}

void tst_CookieJar::streamWithAnotherVersionGivesNoCookies()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Stream of version 22 holding one cookie.
        out << quint32(22) << quint32(1) << QByteArray("a=b");
    }
    // The list starts with a cookie, so an empty result shows that reading also clears what the
    // list held.
    QList<QNetworkCookie> cookies{cookieFrom("old=1")};
    QDataStream in(bytes);
    in >> cookies;
    QVERIFY(cookies.isEmpty());
}

void tst_CookieJar::unparsableStoredCookieIsSkippedWithoutItsText()
{
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        // Three stored entries: one that cannot parse, one good cookie, and an empty one, which
        // also yields no cookie.
        out << quint32(23) << quint32(3) << QByteArray("=secret-token") << QByteArray("a=b") << QByteArray();
    }
    QList<QNetworkCookie> cookies;
    QDataStream in(bytes);
    // The warning gives only the length, 13 bytes for "=secret-token", never the text.
    QTest::ignoreMessage(QtWarningMsg, "CookieJar: Unable to parse saved cookie: (13 bytes)");
    in >> cookies;
    QCOMPARE(cookieNames(cookies), QStringList{QStringLiteral("a")});
}

int main(int argc, char **argv)
{
    PrivateUserFolders folders;
    QCoreApplication app(argc, argv);
    tst_CookieJar test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_CookieJar.moc"
