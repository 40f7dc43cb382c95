// Start-up steps of the launcher that do not need its window.
#include "LauncherStartup.h"

#include "LauncherResources.h"

#include <QApplication>
#include <QFont>
#include <QTranslator>
#include <QWebSettings>

namespace {

const char kQtCatalogue[] = ":/Tamsel/lang/qt_zh_CN.qm";
// The portal's fonts are Windows fonts; on Linux the CJK font of the desktop
// stands in (WenQuanYi Micro Hei is what the install script provides).
const char kStyleSheet[] = "*{font-size:12px;color:#333333;"
                           "font-family:\"Microsoft Yahei\",\"Tahoma\",\"SimSun\",\"WenQuanYi Micro Hei\";outline:0px;}";
const int kFontPointSize = 9;

}  // namespace

void applyLauncherLook()
{
    QFont font(QStringLiteral("Microsoft YaHei"), kFontPointSize, QFont::Normal, false);
    font.insertSubstitution(QStringLiteral("Microsoft YaHei"), QStringLiteral("WenQuanYi Micro Hei"));
    QApplication::setFont(font);
    qApp->setStyleSheet(QLatin1String(kStyleSheet));
}

bool installQtTranslation()
{
    initLauncherResources();
    auto *translator = new QTranslator(qApp);
    if (!translator->load(QLatin1String(kQtCatalogue))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

void applyWebSettings()
{
    QWebSettings *settings = QWebSettings::globalSettings();
    const QWebSettings::WebAttribute attributes[] = {
        QWebSettings::PluginsEnabled,
        QWebSettings::JavascriptEnabled,
        QWebSettings::JavascriptCanOpenWindows,
        QWebSettings::LocalContentCanAccessRemoteUrls,
        QWebSettings::LocalContentCanAccessFileUrls,
        QWebSettings::XSSAuditingEnabled,
    };
    for (QWebSettings::WebAttribute attribute : attributes)
        settings->setAttribute(attribute, true);
    // Clipboard access is no page's by default: the portal window gives it to the
    // portal's own pages only (a new window's blank page would otherwise have it).
    settings->setAttribute(QWebSettings::JavascriptCanAccessClipboard, false);
}
