// The portal's cookie store, kept across runs in "cookies.ini".
#include "CookieJar.h"

#include "AutoSaver.h"
#include "CookieListStream.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QMetaEnum>
#include <QSettings>
#include <QStandardPaths>
#include <QWebSettings>

#include <algorithm>

namespace {

// Under KeepUntilTimeLimit no cookie outlives this many days from when it was taken.
const int kTimeLimitDays = 90;

// Both load and save build the path the same way, from this name placed in the folder that
// cookieFolder() returns.
const char kCookiesFileName[] = "cookies.ini";

// The cookie file holds login sessions: only its owner may read it.
const QFileDevice::Permissions kPrivateFile = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
// The owner needs the execute bit on the folder to reach the file inside it, while group and
// others get no access at all.
const QFileDevice::Permissions kPrivateFolder =
    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;

bool webEnginePrivateBrowsing()
{
    // This is read on every cookie read and write, so turning private browsing on or off takes
    // effect at once.
    return QWebSettings::globalSettings()->testAttribute(QWebSettings::PrivateBrowsingEnabled);
}

bool sortedContains(const QStringList &sorted, const QString &host)
{
    return std::binary_search(sorted.cbegin(), sorted.cend(), host);
}

QStringList sortedCopy(QStringList list)
{
    list.sort();
    return list;
}

template <typename Enum>
Enum enumFromKey(const QString &key, Enum fallback)
{
    const QMetaEnum meta = QMetaEnum::fromType<Enum>();
    bool ok = false;
    // An unknown key yields the fallback rather than an arbitrary value. For example,
    // "KeepForever" read for keepCookiesUntil gives KeepUntilExpire.
    const int value = meta.keyToValue(key.toLatin1().constData(), &ok);
    return ok ? Enum(value) : fallback;
}

template <typename Enum>
QString keyOf(Enum value)
{
    // The enumerator's name is stored rather than its number, so reordering the enum does not
    // change what saved settings mean.
    return QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(value));
}

QList<QNetworkCookie> withoutSessionCookies(QList<QNetworkCookie> cookies)
{
    // Session cookies have no expiry date, so they are dropped from what is written and never
    // outlive the run.
    cookies.erase(std::remove_if(cookies.begin(), cookies.end(),
                                 [](const QNetworkCookie &c) { return c.isSessionCookie(); }),
                  cookies.end());
    return cookies;
}

// Creates the folder and an empty file with owner-only access before anything is
// written, so the saved cookies are never readable by others, not even briefly
// (the settings writer keeps the mode of an existing file).
void preparePrivateFile(const QString &folder, const QString &filePath)
{
    QDir().mkpath(folder);
    QFile::setPermissions(folder, kPrivateFolder);
    QFile file(filePath);
    if (!file.exists() && file.open(QIODevice::WriteOnly))
        file.close();
    QFile::setPermissions(filePath, kPrivateFile);
}

}  // namespace

// By default the check reads the web engine's global private browsing attribute. The AutoSaver is
// a child of the jar, so its invokeMethod on its parent reaches this object's save slot.
CookieJar::CookieJar(QObject *parent, PrivateBrowsingCheck privateBrowsing)
    : QNetworkCookieJar(parent),
      m_privateBrowsing(privateBrowsing ? std::move(privateBrowsing) : PrivateBrowsingCheck(&webEnginePrivateBrowsing)),
      m_autoSaver(new AutoSaver(this))
{
}

CookieJar::~CookieJar()
{
    // Under KeepUntilExit every cookie is removed first, so the save below writes an empty cookie
    // list.
    if (m_keepPolicy == KeepUntilExit)
        clear();
    // This flushes a pending change at once. Without it, changes still waiting out the 3 s delay
    // would be lost when the jar goes away.
    m_autoSaver->saveIfPending();
}

QString CookieJar::cookieFolder()
{
    const QString location = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (!location.isEmpty())
        return location;
    return QDir::homePath() + QStringLiteral("/.") + QCoreApplication::applicationName();
}

void CookieJar::loadIfNeeded() const
{
    // Loading fills internal state even when the first caller is a const reader such as
    // cookiesForUrl.
    if (!m_isLoaded)
        const_cast<CookieJar *>(this)->load();
}

void CookieJar::load()
{
    // Registration must come before the read so that QSettings can turn the stored bytes back into
    // a list. A missing value or one of another version gives an empty list.
    registerCookieListStreamOperators();
    QSettings file(cookieFolder() + QLatin1Char('/') + QLatin1String(kCookiesFileName), QSettings::IniFormat);
    setAllCookies(file.value(QStringLiteral("cookies")).value<QList<QNetworkCookie>>());
    file.beginGroup(QStringLiteral("Exceptions"));
    m_blockedCookies = sortedCopy(file.value(QStringLiteral("block")).toStringList());
    m_allowedCookies = sortedCopy(file.value(QStringLiteral("allow")).toStringList());
    m_allowForSessionCookies = sortedCopy(file.value(QStringLiteral("allowForSession")).toStringList());
    file.endGroup();
    // The policies are read from the application's default settings, not from cookies.ini, and
    // loadSettings also marks the jar as loaded.
    loadSettings();
}

void CookieJar::loadSettings()
{
    QSettings settings;
    settings.beginGroup(QStringLiteral("cookies"));
    m_acceptPolicy = enumFromKey(settings.value(QStringLiteral("acceptCookies"),
                                                QStringLiteral("AcceptOnlyFromSitesNavigatedTo")).toString(),
                                 AcceptOnlyFromSitesNavigatedTo);
    m_keepPolicy = enumFromKey(settings.value(QStringLiteral("keepCookiesUntil"),
                                              QStringLiteral("KeepUntilExpire")).toString(),
                               KeepUntilExpire);
    // Under KeepUntilExit the cookies just read from the file are discarded from memory.
    if (m_keepPolicy == KeepUntilExit)
        setAllCookies(QList<QNetworkCookie>());
    m_isLoaded = true;
    emit cookiesChanged();
}

void CookieJar::save()
{
    // Before the first load there is nothing in memory worth writing, and saving then would
    // overwrite the file with an empty state.
    if (!m_isLoaded)
        return;
    purgeExpiredCookies();
    const QString folder = cookieFolder();
    const QString filePath = folder + QLatin1Char('/') + QLatin1String(kCookiesFileName);
    preparePrivateFile(folder, filePath);

    QSettings file(filePath, QSettings::IniFormat);
    file.setValue(QStringLiteral("cookies"), QVariant::fromValue(withoutSessionCookies(allCookies())));
    file.beginGroup(QStringLiteral("Exceptions"));
    file.setValue(QStringLiteral("block"), m_blockedCookies);
    file.setValue(QStringLiteral("allow"), m_allowedCookies);
    file.setValue(QStringLiteral("allowForSession"), m_allowForSessionCookies);
    file.endGroup();
    file.sync();

    QSettings settings;
    settings.beginGroup(QStringLiteral("cookies"));
    settings.setValue(QStringLiteral("acceptCookies"), keyOf(m_acceptPolicy));
    settings.setValue(QStringLiteral("keepCookiesUntil"), keyOf(m_keepPolicy));
}

void CookieJar::clear()
{
    setAllCookies(QList<QNetworkCookie>());
    // changed() schedules the save, so the emptied jar reaches the file after the AutoSaver's
    // delay.
    changed();
}

void CookieJar::changed()
{
    m_autoSaver->changeOccurred();
    // A cookie change both schedules a save and notifies listeners, whereas the policy and list
    // setters only schedule a save.
    emit cookiesChanged();
}

void CookieJar::purgeExpiredCookies()
{
    QList<QNetworkCookie> cookies = allCookies();
    if (cookies.isEmpty())
        return;
    const int before = cookies.size();
    const QDateTime now = QDateTime::currentDateTime();
    for (int i = cookies.size() - 1; i >= 0; --i) {
        // Session cookies carry no expiry date and are kept. The loop walks backwards so that
        // removing an entry leaves the indices still to be visited unchanged.
        if (!cookies.at(i).isSessionCookie() && cookies.at(i).expirationDate() < now)
            cookies.removeAt(i);
    }
    // The store is replaced and the signal emitted only when something was actually removed.
    if (cookies.size() != before) {
        setAllCookies(cookies);
        emit cookiesChanged();
    }
}

QList<QNetworkCookie> CookieJar::cookiesForUrl(const QUrl &url) const
{
    loadIfNeeded();
    // In private browsing no cookie is sent, though the jar has still been loaded first.
    if (m_privateBrowsing())
        return QList<QNetworkCookie>();
    return QNetworkCookieJar::cookiesForUrl(url);
}

bool CookieJar::hostAccepted(const QString &host) const
{
    const bool blocked = sortedContains(m_blockedCookies, host);
    const bool allowed = sortedContains(m_allowedCookies, host) || sortedContains(m_allowForSessionCookies, host);
    // Under AcceptNever only hosts on an allow list are taken; under any other policy every host
    // not on the block list is taken. For example, a host on both lists is accepted under
    // AcceptNever and refused otherwise.
    if (m_acceptPolicy == AcceptNever)
        return allowed;
    return !blocked;
}

bool CookieJar::setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url)
{
    loadIfNeeded();
    if (m_privateBrowsing())
        return false;
    if (!hostAccepted(url.host()))
        return false;

    // For example, under KeepUntilTimeLimit a cookie set today that expires in a year is stored
    // expiring 90 days from now, while one expiring in a week is left unchanged.
    const QDateTime timeLimit = QDateTime::currentDateTime().addDays(kTimeLimitDays);
    bool anyStored = false;
    // The cookie is taken by value, so capping its expiry leaves the caller's list untouched.
    for (QNetworkCookie cookie : cookieList) {
        if (m_keepPolicy == KeepUntilTimeLimit && !cookie.isSessionCookie() && cookie.expirationDate() > timeLimit)
            cookie.setExpirationDate(timeLimit);
        // Every policy stores only what the base class's domain and path checks
        // accept: a portal page must not plant cookies for other sites.
        if (QNetworkCookieJar::setCookiesFromUrl(QList<QNetworkCookie>() << cookie, url))
            anyStored = true;
    }
    // Only a cookie that was actually stored schedules a save.
    if (anyStored)
        changed();
    return anyStored;
}

CookieJar::AcceptPolicy CookieJar::acceptPolicy() const
{
    loadIfNeeded();
    return m_acceptPolicy;
}

void CookieJar::setAcceptPolicy(AcceptPolicy policy)
{
    loadIfNeeded();
    if (policy == m_acceptPolicy)
        return;
    m_acceptPolicy = policy;
    m_autoSaver->changeOccurred();
}

CookieJar::KeepPolicy CookieJar::keepPolicy() const
{
    loadIfNeeded();
    return m_keepPolicy;
}

void CookieJar::setKeepPolicy(KeepPolicy policy)
{
    loadIfNeeded();
    if (policy == m_keepPolicy)
        return;
    m_keepPolicy = policy;
    m_autoSaver->changeOccurred();
}

QStringList CookieJar::blockedCookies() const
{
    loadIfNeeded();
    return m_blockedCookies;
}

void CookieJar::setBlockedCookies(const QStringList &hosts)
{
    loadIfNeeded();
    // The list is kept sorted so that hostAccepted can binary-search it; duplicates are kept as
    // given.
    m_blockedCookies = sortedCopy(hosts);
    m_autoSaver->changeOccurred();
}

QStringList CookieJar::allowedCookies() const
{
    loadIfNeeded();
    return m_allowedCookies;
}

void CookieJar::setAllowedCookies(const QStringList &hosts)
{
    loadIfNeeded();
    m_allowedCookies = sortedCopy(hosts);
    m_autoSaver->changeOccurred();
}

QStringList CookieJar::allowForSessionCookies() const
{
    loadIfNeeded();
    return m_allowForSessionCookies;
}

void CookieJar::setAllowForSessionCookies(const QStringList &hosts)
{
    loadIfNeeded();
    m_allowForSessionCookies = sortedCopy(hosts);
    // Unlike the policy setters, the list setters schedule a save even when the new list equals
    // the old one.
    m_autoSaver->changeOccurred();
}
