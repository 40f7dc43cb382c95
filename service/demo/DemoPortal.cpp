/*
 * Builds the HTML pages the demo service shows as its portal and registers them with a
 * DemoWebService. The start page is rendered anew for each request from the request's build and
 * type values. It embeds the room rows and a script that calls the launcher's JsExtObj object. The
 * four client pages are rendered once, when addTo runs, and are then served unchanged. Text from
 * the account and the rooms reaches markup only through htmlEscaped or, inside script, through
 * scriptLiteral.
 */
#include "DemoPortal.h"

#include "DemoWebService.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QByteArray kHtmlType = "text/html; charset=utf-8";
// The launcher drops its publish offer after a second without a report.
const int kMicReportIntervalMs = 500;
// userStatus of a room where the account holds the primary microphone.
const int kPrimaryMicrophone = 3;

QString htmlEscaped(const QString &text)
{
    return text.toHtmlEscaped();
}

// A value as a script literal that cannot end the script element.
QString scriptLiteral(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2)).replace(QLatin1String("<"), QLatin1String("\\u003c"));
}

// Fixed text that pageShell inserts into the style element without escaping.
const char kStyle[] =
    "body{margin:0;font-family:'WenQuanYi Micro Hei','Microsoft YaHei',sans-serif;font-size:14px;color:#333;"
    "background:#f4f6f8}"
    ".head{background:#fff;border-bottom:1px solid #e2e6ea;padding:18px 32px}.head h1{margin:0;font-size:20px;"
    "color:#0580b6}.head .meta{color:#999;font-size:12px;margin-top:4px}"
    ".main{padding:24px 32px}.room{background:#fff;border:1px solid #e2e6ea;border-radius:6px;padding:14px 18px;"
    "margin-bottom:12px;display:flex;align-items:center}.room .name{flex:1;font-size:16px}"
    ".room .note{color:#999;margin-right:16px}button{background:#068dc9;color:#fff;border:none;border-radius:4px;"
    "padding:7px 16px;font-size:14px;cursor:pointer}button.leave{background:#aaa}"
    "#status{margin:16px 0;color:#67a040}.links a{margin-right:18px;color:#068dc9}";

// Only the title is escaped here. Body and script are inserted as given, so each caller escapes
// its own parts before passing them in.
QByteArray pageShell(const QString &title, const QString &body, const QString &script = QString())
{
    const QString html = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title>"
                                        "<style>%2</style></head><body>%3<script>%4</script></body></html>")
                             .arg(htmlEscaped(title), QLatin1String(kStyle), body, script);
    return html.toUtf8();
}

QString roomRows(const QList<DemoRoom> &rooms)
{
    QString rows;
    for (const DemoRoom &room : rooms) {
        // Only rooms whose userStatus is 3 get a button that starts the reports. With the rooms
        // DemoProgramOptions sets up, 101 and 102 get a button and 103 gets the plain note
        // instead.
        const bool canSpeak = room.userStatus == kPrimaryMicrophone;
        // The id and name reach the onclick handler as script literals and are then HTML-escaped,
        // because they sit inside an attribute. The browser undoes the HTML escaping before it
        // runs the handler.
        const QString action = canSpeak
            ? QStringLiteral("<button id=\"room-%1\" onclick='chooseRoom(%2, %3)'>进入课堂</button>")
                  .arg(htmlEscaped(room.roomId), scriptLiteral(room.roomId).toHtmlEscaped(),
                       scriptLiteral(room.name).toHtmlEscaped())
            : QStringLiteral("<span class=\"note\">无主麦</span>");
        // Only a status of exactly "1" adds the live note; any other value, such as "0" or an
        // empty one, adds nothing.
        const QString note = room.status == QLatin1String("1") ? QStringLiteral("<span class=\"note\">直播中</span>")
                                                                : QString();
        rows += QStringLiteral("<div class=\"room\"><span class=\"name\">%1</span>%2%3</div>")
                    .arg(htmlEscaped(room.name), note, action);
    }
    return rows;
}

// The first arg call fills %1 and %2 with the account's id and password as script literals; the
// second call fills %3 with the interval. chooseRoom clears any running timer first, so only the
// latest room is reported. report does nothing when window.JsExtObj is absent, as in a plain
// browser. The room name goes into the status line as a text node, not as markup.
QString startPageScript(const DemoAccount &account)
{
    // Reports the chosen room to the launcher until the user leaves it.
    return QStringLiteral(
               "var reportTimer = null;"
               "var account = %1, secret = %2;"
               "function report(roomId) { if (window.JsExtObj) JsExtObj.OnMic(roomId, account, secret); }"
               "function chooseRoom(roomId, name) {"
               "  if (reportTimer) clearInterval(reportTimer);"
               "  report(roomId);"
               "  reportTimer = setInterval(function () { report(roomId); }, %3);"
               "  document.getElementById('status').innerHTML = '';"
               "  document.getElementById('status').appendChild(document.createTextNode("
               "    '已进入课堂：' + name + '。点击标题栏的“我要讲课”开始直播。'));"
               "  document.getElementById('leave').style.display = '';"
               "}"
               "function leaveRoom() {"
               "  if (reportTimer) clearInterval(reportTimer);"
               "  reportTimer = null;"
               "  document.getElementById('status').innerHTML = '';"
               "  document.getElementById('leave').style.display = 'none';"
               "}"
               "function openInBrowser(path) {"
               "  if (window.JsExtObj) JsExtObj.OpenWindow(location.protocol + '//' + location.host + path);"
               "}")
        .arg(scriptLiteral(account.userId), scriptLiteral(account.password))
        .arg(kMicReportIntervalMs);
}

// Title and text are both escaped. The page adds no script of its own beyond the link's handler.
QByteArray clientPage(const QString &title, const QString &text)
{
    const QString body = QStringLiteral("<div class=\"head\"><h1>%1</h1></div><div class=\"main\"><p>%2</p>"
                                        "<p class=\"links\"><a href=\"#\" onclick=\"JsExtObj.HomePage();return false;\">"
                                        "返回首页</a></p></div>")
                             .arg(htmlEscaped(title), htmlEscaped(text));
    return pageShell(title, body);
}

// Keeps the default status 200 and only switches the content type from JSON to HTML.
DemoHttpResponse htmlResponse(const QByteArray &body)
{
    DemoHttpResponse response;
    response.contentType = kHtmlType;
    response.body = body;
    return response;
}

}  // namespace

namespace DemoPortal {

QByteArray startPage(const DemoAccount &account, const QList<DemoRoom> &rooms, const QString &build,
                     const QString &type)
{
    // Type "1" picks the lecturer-edition label. Any other value, including an absent type (which
    // reads as empty), picks the standard one.
    const QString edition = type == QLatin1String("1") ? QStringLiteral("讲师版") : QStringLiteral("普通版");
    const QString body =
        QStringLiteral("<div class=\"head\"><h1>我的课堂</h1><div class=\"meta\" id=\"meta\">%1 · build %2</div></div>"
                       "<div class=\"main\">%3<div id=\"status\"></div>"
                       "<button id=\"leave\" class=\"leave\" style=\"display:none\" onclick=\"leaveRoom()\">离开课堂</button>"
                       "<p class=\"links\"><a id=\"help\" href=\"/Client/Help.aspx\" target=\"_blank\">使用帮助（浏览器）</a>"
                       "<a id=\"more\" href=\"#\" onclick=\"openInBrowser('/Client/More.aspx');return false;\">联系我们（浏览器）</a>"
                       "</p></div>")
            .arg(edition, htmlEscaped(build), roomRows(rooms));
    return pageShell(QStringLiteral("我的课堂"), body, startPageScript(account));
}

void addTo(DemoWebService *service, const DemoAccount &account, const QList<DemoRoom> &rooms)
{
    // The start page is rebuilt for every request from that request's build and type values.
    // Account and rooms are captured by value, so a later setRooms call on the service does not
    // change what this page lists.
    service->addPage(QStringLiteral("/SoftIndex.aspx"), [account, rooms](const DemoHttpRequest &request) {
        return htmlResponse(startPage(account, rooms, request.queryValue(QStringLiteral("build")),
                                      request.queryValue(QStringLiteral("type"))));
    });
    // Each client page is rendered once at registration, and its handler only returns the finished
    // bytes.
    const struct
    {
        const char *path;
        QString title;
        QString text;
    } clientPages[] = {
        {"/Client/About.aspx", QStringLiteral("关于Tamsel财经"), QStringLiteral("Tamsel财经演示门户，只在本机运行。")},
        {"/Client/Help.aspx", QStringLiteral("使用帮助"), QStringLiteral("在“我的课堂”中进入一个课堂，然后点击标题栏的“我要讲课”。")},
        {"/Client/Update.aspx", QStringLiteral("软件升级"), QStringLiteral("当前已是最新版本。")},
        {"/Client/More.aspx", QStringLiteral("联系我们"), QStringLiteral("演示服务没有联系方式。")},
    };
    for (const auto &page : clientPages) {
        const QByteArray body = clientPage(page.title, page.text);
        // addPage lowercases the path, so these pages also answer requests that use other
        // capitalisation.
        service->addPage(QLatin1String(page.path), [body](const DemoHttpRequest &) { return htmlResponse(body); });
    }
}

}  // namespace DemoPortal
