#pragma once

#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QStringList>

#include <functional>

class AutoSaver;

// The portal's cookie store: keeps the persistent cookies across runs in
// "cookies.ini" in the user's data folder, applies an accept and a keep policy,
// honours three per-host exception lists and saves its state in batches.
// The file is read lazily, on the first use of the jar.
class CookieJar : public QNetworkCookieJar
{
    Q_OBJECT
    Q_PROPERTY(AcceptPolicy acceptPolicy READ acceptPolicy WRITE setAcceptPolicy)
    Q_PROPERTY(KeepPolicy keepPolicy READ keepPolicy WRITE setKeepPolicy)
    Q_PROPERTY(QStringList blockedCookies READ blockedCookies WRITE setBlockedCookies)
    Q_PROPERTY(QStringList allowedCookies READ allowedCookies WRITE setAllowedCookies)
    Q_PROPERTY(QStringList allowForSessionCookies READ allowForSessionCookies WRITE setAllowForSessionCookies)

signals:
    void cookiesChanged();

public:
    enum AcceptPolicy { AcceptAlways, AcceptNever, AcceptOnlyFromSitesNavigatedTo };
    Q_ENUM(AcceptPolicy)

    enum KeepPolicy { KeepUntilExpire, KeepUntilExit, KeepUntilTimeLimit };
    Q_ENUM(KeepPolicy)

    // Whether the web engine browses privately right now (no cookie is sent or taken then).
    using PrivateBrowsingCheck = std::function<bool()>;

    explicit CookieJar(QObject *parent = nullptr, PrivateBrowsingCheck privateBrowsing = PrivateBrowsingCheck());
    ~CookieJar() override;

    QList<QNetworkCookie> cookiesForUrl(const QUrl &url) const override;
    bool setCookiesFromUrl(const QList<QNetworkCookie> &cookieList, const QUrl &url) override;

    AcceptPolicy acceptPolicy() const;
    void setAcceptPolicy(AcceptPolicy policy);
    KeepPolicy keepPolicy() const;
    void setKeepPolicy(KeepPolicy policy);
    QStringList blockedCookies() const;
    void setBlockedCookies(const QStringList &hosts);
    QStringList allowedCookies() const;
    void setAllowedCookies(const QStringList &hosts);
    QStringList allowForSessionCookies() const;
    void setAllowForSessionCookies(const QStringList &hosts);

    // The folder that holds "cookies.ini".
    static QString cookieFolder();

    // Every cookie held now, session cookies included.
    QList<QNetworkCookie> heldCookies() const { return allCookies(); }

public slots:
    void clear();
    void loadSettings();

private slots:
    void save();

private:
    void load();
    void loadIfNeeded() const;
    void purgeExpiredCookies();
    bool hostAccepted(const QString &host) const;
    void changed();

    PrivateBrowsingCheck m_privateBrowsing;
    bool m_isLoaded = false;
    AutoSaver *m_autoSaver;
    AcceptPolicy m_acceptPolicy = AcceptOnlyFromSitesNavigatedTo;
    KeepPolicy m_keepPolicy = KeepUntilExpire;
    QStringList m_blockedCookies;
    QStringList m_allowedCookies;
    QStringList m_allowForSessionCookies;
};
