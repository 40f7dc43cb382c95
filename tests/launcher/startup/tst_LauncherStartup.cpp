#include "LauncherStartup.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QWebSettings>
#include <QtTest>

class tst_LauncherStartup : public QObject
{
    Q_OBJECT

private slots:
    void qtChineseCatalogueLoadsAndTranslates();
    void webSettingsSwitchOnWhatThePortalNeeds();
};

void tst_LauncherStartup::qtChineseCatalogueLoadsAndTranslates()
{
    QVERIFY(installQtTranslation());
    // Qt's own button texts now come out in Simplified Chinese.
    QDialogButtonBox buttons(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    QCOMPARE(buttons.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("取消"));
}

void tst_LauncherStartup::webSettingsSwitchOnWhatThePortalNeeds()
{
    applyWebSettings();
    QWebSettings *settings = QWebSettings::globalSettings();
    for (QWebSettings::WebAttribute attribute :
         {QWebSettings::PluginsEnabled, QWebSettings::JavascriptEnabled, QWebSettings::JavascriptCanOpenWindows, QWebSettings::LocalContentCanAccessRemoteUrls,
          QWebSettings::LocalContentCanAccessFileUrls, QWebSettings::XSSAuditingEnabled})
        QVERIFY(settings->testAttribute(attribute));
    // The clipboard is given page by page, to the portal's own pages only.
    QVERIFY(!settings->testAttribute(QWebSettings::JavascriptCanAccessClipboard));
    // The cookie jar relies on private browsing staying off.
    QVERIFY(!settings->testAttribute(QWebSettings::PrivateBrowsingEnabled));
}

QTEST_MAIN(tst_LauncherStartup)
#include "tst_LauncherStartup.moc"
