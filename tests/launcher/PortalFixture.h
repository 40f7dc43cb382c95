#pragma once

// The demo service with its portal pages, set up for a launcher test: it listens
// on a free port of 127.0.0.1, and portal.ini beside the test program points the
// launcher at it. Included by the launcher's window tests.

#include "DemoPortal.h"
#include "DemoWebService.h"
#include "Tamsel.h"

#include <QCoreApplication>
#include <QFile>
#include <QPushButton>
#include <QSettings>
#include <QWebElement>
#include <QWebFrame>
#include <QWebView>
#include <QtTest>

struct PortalFixture
{
    DemoWebService service;
    DemoAccount account{QStringLiteral("13800000000"), QStringLiteral("demo1234"), QStringLiteral("10001"),
                        QStringLiteral("demo-token")};
    QList<DemoRoom> rooms{
        DemoRoom{QStringLiteral("101"), QStringLiteral("Morning Market Review"), QString(), 3, QStringLiteral("0")},
        DemoRoom{QStringLiteral("103"), QStringLiteral("Guest Lecture"), QString(), 0, QStringLiteral("0")},
    };

    bool start()
    {
        if (!service.listen())
            return false;
        service.setAccount(account);
        service.setRooms(rooms);
        DemoPortal::addTo(&service, account, rooms);
        pointLauncherAt(origin());
        return true;
    }

    QString origin() const { return QStringLiteral("http://127.0.0.1:%1").arg(service.port()); }

    QList<DemoHttpRequest> requestsFor(const QString &path) const
    {
        QList<DemoHttpRequest> matching;
        for (const DemoHttpRequest &request : service.received()) {
            if (request.path.compare(path, Qt::CaseInsensitive) == 0)
                matching << request;
        }
        return matching;
    }

    static QString besideProgram(const char *name)
    {
        return QCoreApplication::applicationDirPath() + QLatin1Char('/') + QLatin1String(name);
    }

    static void pointLauncherAt(const QString &address)
    {
        QSettings portal(besideProgram("portal.ini"), QSettings::IniFormat);
        portal.setValue(QStringLiteral("portal/address"), address);
    }

    // The edition file: absent for a null type, otherwise holding it.
    static void writeEdition(const QString &type)
    {
        QFile::remove(besideProgram("ver.ini"));
        if (type.isNull())
            return;
        QSettings edition(besideProgram("ver.ini"), QSettings::IniFormat);
        edition.setValue(QStringLiteral("version/type"), type);
    }
};

inline QWebFrame *mainFrameOf(QWebView *view)
{
    return view->page()->mainFrame();
}

inline QVariant runScript(QWebView *view, const QString &script)
{
    return mainFrameOf(view)->evaluateJavaScript(script);
}

// A real mouse click in the middle of the first element matching a CSS selector.
inline bool clickElement(QWebView *view, const QString &selector)
{
    const QWebElement element = mainFrameOf(view)->findFirstElement(selector);
    if (element.isNull())
        return false;
    const QPoint center = element.geometry().center() - mainFrameOf(view)->scrollPosition();
    QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, center);
    return true;
}

inline bool pageLoaded(QWebView *view, const QString &urlStart)
{
    return view->url().toString().startsWith(urlStart)
        && !mainFrameOf(view)->findFirstElement(QStringLiteral("body")).isNull()
        && runScript(view, QStringLiteral("document.readyState")).toString() == QLatin1String("complete");
}

// Serves a small HTML page at path.
inline void addHtmlPage(DemoWebService *service, const QString &path, const QByteArray &body)
{
    service->addPage(path, [body](const DemoHttpRequest &) {
        DemoHttpResponse response;
        response.contentType = "text/html";
        response.body = body;
        return response;
    });
}

// Shows the portal window, waits for the start page of origin, and clicks the
// page's room 101 so the publish button comes up.
inline bool showWithRoomOffered(Tamsel *window, const QString &origin)
{
    window->show();
    QWebView *view = window->form().webView;
    if (!QTest::qWaitForWindowExposed(window)
        || !QTest::qWaitFor([&] { return pageLoaded(view, origin + "/SoftIndex.aspx"); }, 15000)
        || !clickElement(view, QStringLiteral("#room-101")))
        return false;
    return QTest::qWaitFor([&] { return window->form().btnPublish->isVisible(); }, 5000);
}
