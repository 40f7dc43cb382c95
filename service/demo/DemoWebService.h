#pragma once

#include "DemoAccount.h"
#include "DemoHttpRequest.h"
#include "DemoHttpResponse.h"
#include "DemoRoom.h"
#include "DemoScript.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>

#include <functional>

class QTcpSocket;

// A small HTTP/1.1 web service on 127.0.0.1 that speaks the capturer's web API
// ("login.aspx", "GetTimeStamp.aspx", "roomlist.aspx", "roomstatus.aspx" under
// "/webapi/") with the same query names and signature rule as the client, and
// serves further pages that others add. Every request is answered with
// "Connection: close".
//
// Tests script each endpoint (status, body, delay, hang, close without answer)
// and read back what was received; the demo program serves one account.
class DemoWebService : public QObject
{
    Q_OBJECT

public:
    using PageHandler = std::function<DemoHttpResponse(const DemoHttpRequest &)>;

    explicit DemoWebService(QObject *parent = nullptr);
    ~DemoWebService() override;

    // Listens on 127.0.0.1 only; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const;
    // "http://127.0.0.1:PORT/webapi/": the base address the client is pointed at.
    QString webApiBaseUrl() const;

    void setSalt(const QByteArray &salt);
    void setAccount(const DemoAccount &account);
    void setRooms(const QList<DemoRoom> &rooms);
    // Answered with error code 1000 at login when set; the page may be empty.
    void setUpdateRequired(bool required, const QString &message, const QString &updateUrl);

    // Serves a further page; the path ("/SoftIndex.aspx") is matched without regard
    // to case, as the service's pages are. A later page replaces an earlier one.
    void addPage(const QString &path, PageHandler handler);

    // Scripts an endpoint ("login.aspx" or any added page path), until cleared.
    void script(const QString &endpointOrPath, const DemoScript &script);
    void clearScripts();

    // Every request so far, in order of arrival.
    QList<DemoHttpRequest> received() const { return m_received; }
    void clearReceived() { m_received.clear(); }

signals:
    void requestReceived(const DemoHttpRequest &request);

private:
    void acceptConnections();
    void readRequest(QTcpSocket *socket);
    void dispatch(QTcpSocket *socket, DemoHttpRequest request);
    void respond(QTcpSocket *socket, const DemoHttpResponse &response);
    bool checkSignature(const QString &endpoint, const DemoHttpRequest &request) const;
    QString scriptKey(const QString &path) const;

    DemoHttpResponse loginPage(const DemoHttpRequest &request) const;
    DemoHttpResponse timeStampPage(const DemoHttpRequest &request) const;
    DemoHttpResponse roomListPage(const DemoHttpRequest &request) const;
    DemoHttpResponse roomStatusPage(const DemoHttpRequest &request) const;
    bool holdsCredentials(const DemoHttpRequest &request) const;

    QTcpServer m_server;
    QByteArray m_salt;
    DemoAccount m_account;
    QList<DemoRoom> m_rooms;
    bool m_updateRequired = false;
    QString m_updateMessage;
    QString m_updateUrl;
    QHash<QString, PageHandler> m_pages;   // by lower-case path
    QHash<QString, DemoScript> m_scripts;  // by lower-case endpoint or path
    QList<DemoHttpRequest> m_received;
};
