#include "DemoWebService.h"

#include "WebApi.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QPointer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

namespace {

const char kWebApiPrefix[] = "/webapi/";
// A request head larger than this is no request of ours; the connection is dropped.
const int kMaxRequestHeadBytes = 64 * 1024;

// The four query names of a signed request, in placeholder order 2 to 5, taken
// from the client's own query format so the two can never disagree.
struct QueryNames
{
    QString userId, password, timestamp, signature;
};

// The part after ? is split at &, and each of the first four pairs yields its text before the =.
// For a format part such as u=%2&p=%3&t=%4&s=%5 the names are u, p, t and s. If there are fewer
// pairs, the remaining names stay empty.
QueryNames queryNames()
{
    const QString format = apiQueryFormat();
    const QStringList pairs = format.mid(format.indexOf('?') + 1).split('&');
    QueryNames names;
    QString *targets[] = {&names.userId, &names.password, &names.timestamp, &names.signature};
    for (int index = 0; index < pairs.size() && index < 4; ++index)
        *targets[index] = pairs[index].section('=', 0, 0);
    return names;
}

DemoHttpResponse json(const QJsonObject &object)
{
    DemoHttpResponse response;
    response.body = QJsonDocument(object).toJson(QJsonDocument::Compact);
    return response;
}

// Error codes go out as JSON strings: "1" for a wrong id or password, "2" for a bad signature, "3"
// for unknown credentials and "4" for an unknown room.
DemoHttpResponse failure(const QString &code, const QString &info)
{
    return json({{"error_code", code}, {"error_info", info}});
}

// Any status not listed here goes out with the generic phrase Status.
QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 302: return "Found";
    case 400: return "Bad Request";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    default: return "Status";
    }
}

} // namespace

DemoWebService::DemoWebService(QObject *parent)
    : QObject(parent)
{
    connect(&m_server, &QTcpServer::newConnection, this, &DemoWebService::acceptConnections);
    // The built-in endpoints sit under the same prefix that webApiBaseUrl reports.
    const QString prefix = QString::fromLatin1(kWebApiPrefix);
    addPage(prefix + "login.aspx", [this](const DemoHttpRequest &r) { return loginPage(r); });
    addPage(prefix + "GetTimeStamp.aspx", [this](const DemoHttpRequest &r) { return timeStampPage(r); });
    addPage(prefix + "roomlist.aspx", [this](const DemoHttpRequest &r) { return roomListPage(r); });
    addPage(prefix + "roomstatus.aspx", [this](const DemoHttpRequest &r) { return roomStatusPage(r); });
}

DemoWebService::~DemoWebService() = default;

bool DemoWebService::listen(quint16 port)
{
    // Listens on the loopback interface only. With port 0 the system picks a port, which port()
    // then reports.
    return m_server.listen(QHostAddress::LocalHost, port);
}

quint16 DemoWebService::port() const
{
    return m_server.serverPort();
}

QString DemoWebService::webApiBaseUrl() const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(QString::fromLatin1(kWebApiPrefix));
}

void DemoWebService::setSalt(const QByteArray &salt)
{
    m_salt = salt;
}

void DemoWebService::setAccount(const DemoAccount &account)
{
    m_account = account;
}

void DemoWebService::setRooms(const QList<DemoRoom> &rooms)
{
    m_rooms = rooms;
}

void DemoWebService::setUpdateRequired(bool required, const QString &message, const QString &updateUrl)
{
    m_updateRequired = required;
    m_updateMessage = message;
    m_updateUrl = updateUrl;
}

void DemoWebService::addPage(const QString &path, PageHandler handler)
{
    m_pages.insert(path.toLower(), std::move(handler));
}

void DemoWebService::script(const QString &endpointOrPath, const DemoScript &script)
{
    // dispatch looks scripts up through scriptKey, which strips /webapi/. A web-API endpoint is
    // therefore scripted by its bare name, such as roomlist.aspx, and any other page by its full
    // lowercased path, such as /softindex.aspx.
    m_scripts.insert(endpointOrPath.toLower(), script);
}

void DemoWebService::clearScripts()
{
    m_scripts.clear();
}

void DemoWebService::acceptConnections()
{
    // Takes every pending connection. Each socket is parented to the service and deleted once it
    // disconnects, whether the peer or respond ends the connection.
    while (QTcpSocket *socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readRequest(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }
}

void DemoWebService::readRequest(QTcpSocket *socket)
{
    // One request per connection: once a head has been handled, further bytes such as a request
    // body are ignored.
    if (socket->property("answered").toBool())
        return;
    // A partial head is carried between readyRead calls in the socket's own head property.
    QByteArray head = socket->property("head").toByteArray() + socket->readAll();
    const int end = head.indexOf("\r\n\r\n");
    if (end < 0) {
        // A head that grows past 64 KiB without its blank line is cut off with abort and gets no
        // answer.
        if (head.size() > kMaxRequestHeadBytes)
            socket->abort();
        else
            socket->setProperty("head", head);
        return;
    }
    socket->setProperty("answered", true);

    // Only the first line is parsed and the headers are ignored. The line must split into exactly
    // three parts, as in GET /webapi/roomlist.aspx?... HTTP/1.1; otherwise the answer is 400.
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    if (requestLine.size() != 3) {
        respond(socket, DemoHttpResponse{400, "text/plain", "bad request\n"});
        return;
    }
    DemoHttpRequest request;
    request.method = requestLine[0];
    request.rawTarget = requestLine[1];
    const int question = request.rawTarget.indexOf('?');
    const QByteArray rawPath = question < 0 ? request.rawTarget : request.rawTarget.left(question);
    request.rawQuery = question < 0 ? QByteArray() : request.rawTarget.mid(question + 1);
    request.path = QUrl::fromPercentEncoding(rawPath);
    // The query is read as Latin-1 and fully decoded, so names and values reach the handlers and
    // the signature check without percent escapes.
    request.query = QUrlQuery(QString::fromLatin1(request.rawQuery)).queryItems(QUrl::FullyDecoded);
    dispatch(socket, request);
}

QString DemoWebService::scriptKey(const QString &path) const
{
    const QString lower = path.toLower();
    const QString prefix = QString::fromLatin1(kWebApiPrefix);
    return lower.startsWith(prefix) ? lower.mid(prefix.size()) : lower;
}

void DemoWebService::dispatch(QTcpSocket *socket, DemoHttpRequest request)
{
    const QString key = scriptKey(request.path);
    // GetTimeStamp and pages outside /webapi/ are never checked, so they keep signatureValid
    // false.
    const bool signedEndpoint = request.path.toLower().startsWith(QString::fromLatin1(kWebApiPrefix))
                                && key != QLatin1String("gettimestamp.aspx");
    if (signedEndpoint)
        request.signatureValid = checkSignature(key, request);
    // Because the check runs first, the recorded and the emitted copies already carry the
    // signature result.
    m_received.append(request);
    emit requestReceived(request);

    const auto page = m_pages.constFind(request.path.toLower());
    const bool scripted = m_scripts.contains(key);
    // An unscripted key yields a default DemoScript (Answer, status 200, null body, no delay),
    // which leaves the page's own answer untouched.
    const DemoScript script = m_scripts.value(key);
    // A script alone is enough to answer a path that has no page.
    if (!scripted && page == m_pages.constEnd()) {
        respond(socket, DemoHttpResponse{404, "text/plain", "not found\n"});
        return;
    }
    // Hang leaves the socket open with answered already set, so the client waits until it gives up
    // on its own.
    if (script.action == DemoScript::Action::Hang)
        return;
    if (script.action == DemoScript::Action::CloseWithoutAnswer) {
        socket->disconnectFromHost();
        return;
    }

    DemoHttpResponse response;
    // A non-null script body replaces the page's answer. With a null body the page answers and
    // only the status is overridden. A scripted path with no page and a null body gets an empty
    // body with the JSON content type.
    if (scripted && !script.body.isNull()) {
        response.body = script.body;
    } else if (page != m_pages.constEnd()) {
        response = page.value()(request);
    }
    if (scripted)
        response.status = script.status;

    if (script.delayMs <= 0) {
        respond(socket, response);
        return;
    }
    // The socket may be deleted during the delay if the client disconnects. QPointer turns that
    // case into a skipped answer.
    QPointer<QTcpSocket> guarded(socket);
    QTimer::singleShot(script.delayMs, this, [this, guarded, response] {
        if (guarded)
            respond(guarded, response);
    });
}

void DemoWebService::respond(QTcpSocket *socket, const DemoHttpResponse &response)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(response.status) + ' ' + reasonPhrase(response.status)
                       + "\r\n";
    bytes += "Content-Type: " + response.contentType + "\r\n";
    if (!response.location.isEmpty())
        bytes += "Location: " + response.location + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
    // Together with the disconnect below, this limits every connection to a single exchange; the
    // disconnected signal then deletes the socket.
    bytes += "Connection: close\r\n\r\n";
    bytes += response.body;
    socket->write(bytes);
    socket->disconnectFromHost();  // sends what is buffered first
}

// The signed text is the lowercased endpoint, then the values of every other query item in name
// order, then the user id, password and time stamp. For example, roomstatus.aspx with roomid=101
// signs "roomstatus.aspx" + "101" + id + secret + time stamp. For a repeated extra name the last
// value counts; for the four fixed names the first one counts.
bool DemoWebService::checkSignature(const QString &endpoint, const DemoHttpRequest &request) const
{
    const QueryNames names = queryNames();
    QMap<QString, QString> extra;  // sorted by name, as the client signs them
    for (const auto &item : request.query) {
        if (item.first != names.userId && item.first != names.password && item.first != names.timestamp
            && item.first != names.signature)
            extra.insert(item.first, item.second);
    }
    QString signedText = endpoint.toLower();
    for (const QString &value : extra)
        signedText += value;
    signedText += request.queryValue(names.userId) + request.queryValue(names.password)
                  + request.queryValue(names.timestamp);
    return apiSignWithSalt(signedText, m_salt) == request.queryValue(names.signature);
}

bool DemoWebService::holdsCredentials(const DemoHttpRequest &request) const
{
    // After its own login the capturer signs with the id and token the login gave;
    // started by the launcher it skips the login and signs with the user's own id
    // and password, as the launcher's portal pages handed them over.
    const QueryNames names = queryNames();
    const QString userId = request.queryValue(names.userId);
    const QString secret = request.queryValue(names.password);
    // Either the pair login returned or the user's own pair is accepted. A mixed pair, such as the
    // user id with the token, is refused.
    return (userId == m_account.serviceUserId && secret == m_account.token)
           || (userId == m_account.userId && secret == m_account.password);
}

DemoHttpResponse DemoWebService::loginPage(const DemoHttpRequest &request) const
{
    if (!request.signatureValid)
        return failure("2", "Signature mismatch.");
    // The update check comes before the credential check, so any signed login, even one with a
    // wrong password, gets error 1000 while an update is required.
    if (m_updateRequired)
        return json({{"error_code", "1000"}, {"error_info", m_updateMessage}, {"update_url", m_updateUrl}});
    const QueryNames names = queryNames();
    if (request.queryValue(names.userId) != m_account.userId
        || request.queryValue(names.password) != m_account.password)
        return failure("1", "Wrong user ID or password.");
    return json({{"error_code", 0},
                 {"error_info", ""},
                 {"update_url", ""},
                 {"user_id", m_account.serviceUserId},
                 {"user_token", m_account.token}});
}

DemoHttpResponse DemoWebService::timeStampPage(const DemoHttpRequest &) const
{
    DemoHttpResponse response;
    response.contentType = "text/plain";
    // Whole seconds since 1970 as plain decimal text, answered without any signature check.
    response.body = QByteArray::number(QDateTime::currentMSecsSinceEpoch() / 1000);
    return response;
}

DemoHttpResponse DemoWebService::roomListPage(const DemoHttpRequest &request) const
{
    if (!request.signatureValid)
        return failure("2", "Signature mismatch.");
    if (!holdsCredentials(request))
        return failure("3", "Please log in again.");
    // The list leaves out each room's status, which only roomstatus.aspx reports.
    QJsonArray list;
    for (const DemoRoom &room : m_rooms) {
        list.append(QJsonObject{{"room_name", room.name},
                                {"publish_url", room.publishUrl},
                                {"room_id", room.roomId},
                                {"user_status", room.userStatus}});
    }
    return json({{"error_code", "0"}, {"error_info", ""}, {"room_list", list}});
}

DemoHttpResponse DemoWebService::roomStatusPage(const DemoHttpRequest &request) const
{
    if (!request.signatureValid)
        return failure("2", "Signature mismatch.");
    if (!holdsCredentials(request))
        return failure("3", "Please log in again.");
    // The room is chosen by the roomid query value, compared exactly. An absent or unknown id
    // gives error 4.
    const QString roomId = request.queryValue(QStringLiteral("roomid"));
    for (const DemoRoom &room : m_rooms) {
        if (room.roomId == roomId)
            return json({{"error_code", "0"}, {"error_info", ""}, {"status", room.status}});
    }
    return failure("4", "No such room.");
}
