#pragma once

#include <QString>
#include <QUrl>

// Where the portal lives and which edition of the launcher calls it. The portal's
// address and the two edition tokens of the User-Agent are deployment settings
// in "portal.ini" beside the launcher, or in the file TAMSEL_PORTAL_INI names;
// the edition comes from "ver.ini" beside the launcher.
namespace PortalSettings {

// Portal origin (scheme, host, port), "portal/address" in portal.ini.
QUrl portalOrigin();

// The edition type of ver.ini ("1" is the lecturer edition), empty when absent.
QString editionType();
bool isLecturerEdition(const QString &editionType);

// " token": appended to the User-Agent of every portal request.
QString userAgentToken(const QString &editionType);

// Portal pages: path with "?build=B", and "&type=T" when withType.
QUrl pageUrl(const QString &path, bool withType);
QUrl startPageUrl();
QUrl homePageUrl();

// The compiled-in error page, for a failed address.
QUrl errorPageUrl(const QString &failedAddress);
bool isErrorPage(const QUrl &url);

// Whether an address lies on the portal's origin (same scheme, host and port).
bool isPortalAddress(const QUrl &url);

// An address as it may be logged: without user, query and fragment (a portal
// query may carry a session or a password).
QString loggable(const QUrl &url);

}  // namespace PortalSettings
