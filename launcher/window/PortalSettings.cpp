// Where the portal lives and which edition of the launcher calls it.
#include "PortalSettings.h"

#include "BuildTime.h"

#include <QCoreApplication>
#include <QSettings>

namespace {

// The demo portal of the local demo service; a deployment names its own host.
const char kDefaultPortalAddress[] = "http://127.0.0.1:18480";
const char kDefaultLecturerToken[] = " lecturer.portal.example";
const char kDefaultStudentToken[] = " student.portal.example";
const char kLecturerEdition[] = "1";
const char kErrorPagePath[] = "/Tamsel/html/unconnect.html";
// A run of the demo set-up names a portal file of its own, so that it never
// rewrites the shared file beside the launcher and two runs keep their portals.
const char kPerRunPortalFileVariable[] = "TAMSEL_PORTAL_INI";

QString besideLauncher(const char *fileName)
{
    return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(fileName);
}

QString portalFile()
{
    const QString perRunFile = qEnvironmentVariable(kPerRunPortalFileVariable);
    return perRunFile.isEmpty() ? besideLauncher("portal.ini") : perRunFile;
}

QString portalSetting(const char *key, const char *fallback)
{
    QSettings file(portalFile(), QSettings::IniFormat);
    return file.value(QLatin1String(key), QString::fromUtf8(fallback)).toString();
}

int effectivePort(const QUrl &url)
{
    return url.port(url.scheme() == QLatin1String("https") ? 443 : 80);
}

QString buildNumber()
{
    return QString::number(quint32(buildTime(ownBuildDateTime())));
}

}  // namespace

namespace PortalSettings {

QUrl portalOrigin()
{
    return QUrl(portalSetting("portal/address", kDefaultPortalAddress)).adjusted(QUrl::StripTrailingSlash);
}

QString editionType()
{
    QSettings file(besideLauncher("ver.ini"), QSettings::IniFormat);
    return file.value(QStringLiteral("version/type")).toString();
}

bool isLecturerEdition(const QString &editionType)
{
    return editionType == QLatin1String(kLecturerEdition);
}

QString userAgentToken(const QString &editionType)
{
    return isLecturerEdition(editionType) ? portalSetting("portal/lecturerAgentToken", kDefaultLecturerToken)
                                          : portalSetting("portal/studentAgentToken", kDefaultStudentToken);
}

QUrl pageUrl(const QString &path, bool withType)
{
    QString text = portalOrigin().toString() + path + QStringLiteral("?build=") + buildNumber();
    if (withType)
        text += QStringLiteral("&type=") + editionType();
    return QUrl(text, QUrl::TolerantMode);
}

QUrl startPageUrl()
{
    return pageUrl(QStringLiteral("/SoftIndex.aspx"), true);
}

QUrl homePageUrl()
{
    return pageUrl(QStringLiteral("/SoftIndex.aspx"), false);
}

QUrl errorPageUrl(const QString &failedAddress)
{
    // Appended as it is: the page's retry link takes everything after "url=".
    return QUrl(QStringLiteral("qrc:") + QLatin1String(kErrorPagePath) + QStringLiteral("?url=") + failedAddress,
                QUrl::TolerantMode);
}

bool isErrorPage(const QUrl &url)
{
    return url.scheme() == QLatin1String("qrc") && url.path() == QLatin1String(kErrorPagePath);
}

bool isPortalAddress(const QUrl &url)
{
    const QUrl origin = portalOrigin();
    return url.scheme() == origin.scheme() && url.host().compare(origin.host(), Qt::CaseInsensitive) == 0
        && effectivePort(url) == effectivePort(origin) && !url.host().isEmpty();
}

QString loggable(const QUrl &url)
{
    return url.adjusted(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment).toString();
}

}  // namespace PortalSettings
