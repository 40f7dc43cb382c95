/*
 * Checks the web API helpers against rules that the test restates itself. It covers how the base
 * address is read from the settings file, how a signed URL is built and signed, how stored texts
 * are decoded and how replies are parsed. init writes a fresh settings file, credentials and a
 * fixed timestamp before every test. That lets expectedSignature compute each expected signature
 * on its own for comparison, and cleanupTestCase deletes the file at the end. Qt Test runs the
 * slots in declaration order, which the salt warning test relies on.
 */
#include "ApiReply.h"
#include "CapturedLog.h"
#include "VyxLog.h"
#include "WebApi.h"
#include "WebApiSettings.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>
#include <QUrlQuery>
#include <QtTest>

namespace {

const QByteArray kSalt = "Salt_of-22-characters!";
const QByteArray kBase = "http://127.0.0.1:4321/webapi/";

// Overwrites the settings file the service reads. On failure QVERIFY returns from this helper
// only, so the calling test records the failure and keeps going.
void writeSettings(const QByteArray &content)
{
    QFile file(WebApiSettings::filePath());
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

// The signature the service expects, computed here from the rule itself.
QString expectedSignature(const QString &signedText)
{
    // MD5 of the UTF-8 text followed by the salt, as 32 lowercase hex digits. The two 16-digit
    // halves are then swapped, so a digest with halves A then B yields B then A.
    const QString hex = QString::fromLatin1(
        QCryptographicHash::hash(signedText.toUtf8() + kSalt, QCryptographicHash::Md5).toHex());
    return hex.mid(16) + hex.left(16);
}

// The query of a URL as the service decodes it.
QUrlQuery serverSideQuery(const QString &url)
{
    // TolerantMode parses the URL the way a lenient server would, so the query is decoded whether
    // characters arrive escaped or raw.
    return QUrlQuery(QUrl(url, QUrl::TolerantMode));
}

} // namespace

class TestWebApi : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test. It restores the valid settings and the known credentials and pins the
    // timestamp, so signatures differ only by what a test changes.
    void init()
    {
        writeSettings("base_url=" + kBase + "\nsign_salt=" + kSalt + "\n");
        setApiUserId("13912345678");
        setApiPassword("secret");
        apiTimestamp = "1700000000";
    }

    void cleanupTestCase() { QFile::remove(WebApiSettings::filePath()); }

    // Must run before any other signing: the warning is said once per process.
    void aBadSaltIsWarnedAboutWithoutItsValue()
    {
        // One character shorter than kSalt, which is enough to draw the warning. The log must
        // mention the salt but never print its value.
        const QByteArray shortSalt = "only-21-characters-xy";
        writeSettings("base_url=" + kBase + "\nsign_salt=" + shortSalt + "\n");
        CapturedLog log(VyxLog::Verbose);
        const QString url = signedApiUrl("roomlist.aspx");
        QVERIFY(log.text().contains("salt"));
        QVERIFY(!log.text().contains(shortSalt));
        // It still signs with what there is.
        const QString signature = serverSideQuery(url).queryItemValue("sign");
        // The short salt is still appended unchanged. The signed text here is the lower-case
        // endpoint, user id, password and timestamp, with no extra parameters.
        const QString hex = QString::fromLatin1(
            QCryptographicHash::hash("roomlist.aspx13912345678secret1700000000" + shortSalt,
                                     QCryptographicHash::Md5).toHex());
        QCOMPARE(signature, hex.mid(16) + hex.left(16));
    }

    // A trailing slash is optional and a CRLF line end is trimmed. An empty value, a missing key
    // or a missing file all fall back to the built-in default address.
    void baseAddress_data()
    {
        QTest::addColumn<QByteArray>("settings");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with slash") << QByteArray("base_url=http://127.0.0.1:9/webapi/\n")
                                    << "http://127.0.0.1:9/webapi/GetTimeStamp.aspx";
        QTest::newRow("without slash") << QByteArray("base_url=http://127.0.0.1:9/webapi\n")
                                       << "http://127.0.0.1:9/webapi/GetTimeStamp.aspx";
        QTest::newRow("CRLF line end") << QByteArray("base_url=http://127.0.0.1:9/webapi\r\n")
                                       << "http://127.0.0.1:9/webapi/GetTimeStamp.aspx";
        QTest::newRow("empty value") << QByteArray("base_url=\n")
                                     << "https://service.ostro-live.example/webapi/GetTimeStamp.aspx";
        QTest::newRow("no key") << QByteArray("sign_salt=x\n")
                                << "https://service.ostro-live.example/webapi/GetTimeStamp.aspx";
        QTest::newRow("no file") << QByteArray() << "https://service.ostro-live.example/webapi/GetTimeStamp.aspx";
    }

    void baseAddress()
    {
        QFETCH(QByteArray, settings);
        QFETCH(QString, expected);
        // A null QByteArray marks the "no file" row. Every other row writes its content, even
        // content that lacks base_url.
        if (settings.isNull())
            QFile::remove(WebApiSettings::filePath());
        else
            writeSettings(settings);
        QCOMPARE(apiUrl("GetTimeStamp.aspx"), expected);
    }

    // The address changes between two calls with no reload step in between, so nothing may keep
    // the first value.
    void theSettingsFileIsReadAnewForEveryUrl()
    {
        writeSettings("base_url=http://127.0.0.1:1/a/\n");
        QCOMPARE(apiUrl("x"), QString("http://127.0.0.1:1/a/x"));
        writeSettings("base_url=http://127.0.0.1:2/b/\n");
        QCOMPARE(apiUrl("x"), QString("http://127.0.0.1:2/b/x"));
    }

    void aSignedUrlCarriesCredentialsTimestampAndSignature()
    {
        // The URL puts uid, pwd, ts and sign first and the extra parameters after them. The signed
        // text is the endpoint, then the parameter values, then user id, password and timestamp.
        const QString url = signedApiUrl("login.aspx", {{"build", "1469106711"}});
        QCOMPARE(url, QString(kBase) + "login.aspx?uid=13912345678&pwd=secret&ts=1700000000&sign="
                          + expectedSignature("login.aspx146910671113912345678secret1700000000")
                          + "&build=1469106711");
    }

    void parametersAreSignedAndSentInNameOrder()
    {
        // Names sort case-sensitively with upper case first: B, a, b. The values are therefore
        // signed as 3, 1, 2 and sent in that same order.
        const QString url = signedApiUrl("x.aspx", {{"b", "2"}, {"a", "1"}, {"B", "3"}});
        QVERIFY(url.endsWith("&B=3&a=1&b=2"));
        QCOMPARE(serverSideQuery(url).queryItemValue("sign"),
                 expectedSignature("x.aspx31213912345678secret1700000000"));
    }

    void theEndpointIsSignedInLowerCaseAndSentUnchanged()
    {
        // The path keeps its case in the URL, while the signed text uses the lower-cased endpoint.
        const QString url = signedApiUrl("RoomList.aspx");
        QVERIFY(url.startsWith(QString(kBase) + "RoomList.aspx?"));
        QCOMPARE(serverSideQuery(url).queryItemValue("sign"),
                 expectedSignature("roomlist.aspx13912345678secret1700000000"));
    }

    void emptyValuesSignNothingAndAreSentEmpty()
    {
        // With empty credentials and an empty parameter, every key is still sent with an empty
        // value. The empty strings add nothing to the signed text, which leaves just the endpoint
        // and the timestamp.
        setApiUserId(QString());
        setApiPassword(QString());
        const QString url = signedApiUrl("roomstatus.aspx", {{"roomid", ""}});
        QVERIFY(url.contains("?uid=&pwd=&ts=1700000000&sign="));
        QVERIFY(url.endsWith("&roomid="));
        QCOMPARE(serverSideQuery(url).queryItemValue("sign"), expectedSignature("roomstatus.aspx1700000000"));
    }

    // Each value reaches the service intact, and the signature the service
    // recomputes from the decoded values matches.
    void valuesReachTheServiceIntact_data()
    {
        // Each row puts a character that means something in a URL into a credential. rawFragment
        // is how that character must look once encoded, so the server neither splits nor alters
        // the value.
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("rawFragment");  // how the password stands in the URL
        QTest::newRow("ampersand") << "1" << "a&b" << "pwd=a%26b&";
        QTest::newRow("hash") << "1" << "a#b" << "pwd=a%23b&";
        QTest::newRow("plus") << "1" << "a+b" << "pwd=a%2Bb&";
        QTest::newRow("equals") << "1" << "a=b" << "pwd=a%3Db&";
        QTest::newRow("escape-like") << "1" << "%41" << "pwd=%2541&";
        QTest::newRow("blank") << "1" << "a b" << "pwd=a%20b&";
        // "%2" looks like a placeholder of the query format checked further down. It must arrive
        // as literal text, which means it is encoded as %252.
        QTest::newRow("placeholder in the user id") << "%2" << "pw" << "uid=%252&pwd=pw&";
        QTest::newRow("plain text unchanged") << "13912345678" << "Abc_1-2.3~x" << "pwd=Abc_1-2.3~x&";
        // These delimiters are allowed unencoded inside a query value, so they pass through
        // unchanged.
        QTest::newRow("delimiters that were safe unchanged") << "1" << "a:b@c/d?e!f" << "pwd=a:b@c/d?e!f&";
        QTest::newRow("non-ASCII") << "1" << QString::fromUtf8("密码") << "pwd=%E5%AF%86%E7%A0%81&";
    }

    void valuesReachTheServiceIntact()
    {
        QFETCH(QString, userId);
        QFETCH(QString, password);
        QFETCH(QString, rawFragment);
        setApiUserId(userId);
        setApiPassword(password);
        const QString url = signedApiUrl("login.aspx", {{"build", "7"}});
        // Fully re-encoding the URL shows the bytes as they go on the wire, whichever form
        // signedApiUrl produced.
        QVERIFY2(QUrl(url, QUrl::TolerantMode).toString(QUrl::FullyEncoded).contains(rawFragment),
                 qPrintable(url));
        const QUrlQuery query = serverSideQuery(url);
        QCOMPARE(query.queryItemValue("uid", QUrl::FullyDecoded), userId);
        QCOMPARE(query.queryItemValue("pwd", QUrl::FullyDecoded), password);
        QCOMPARE(query.queryItemValue("build", QUrl::FullyDecoded), QString("7"));
        // The signature is recomputed from the decoded values, as the service would do it. A
        // mismatch means encoding changed a value after it was signed.
        QCOMPARE(query.queryItemValue("sign"), expectedSignature("login.aspx7" + userId + password + "1700000000"));
    }

    // Fixed known answers for apiSignWithSalt, including an empty text with no salt. Any change in
    // the hash, the salt handling or the half swap shows up here.
    void signatureVectors_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<QString>("signature");
        QTest::newRow("empty") << "" << QByteArray() << "e9800998ecf8427ed41d8cd98f00b204";
        QTest::newRow("login") << "login.aspx1700000000" << QByteArray("0123456789abcdefghij!~")
                               << "1a1deec900628426ab0d811e5e0f1344";
        QTest::newRow("room list") << "roomlist.aspx1000112345678901234567890123456789" << kSalt
                                   << "2e9505de97acd7ec99555c764197aa8f";
    }

    void signatureVectors()
    {
        QFETCH(QString, text);
        QFETCH(QByteArray, salt);
        QFETCH(QString, signature);
        QCOMPARE(apiSignWithSalt(text, salt), signature);
    }

    void apiSignUsesTheDeploymentSalt()
    {
        // apiSign takes its salt from the settings file that init wrote, and that file holds
        // kSalt.
        QCOMPARE(apiSign("abc"), apiSignWithSalt("abc", kSalt));
    }

    // decodeStoredText takes base64 of hex digits and returns the UTF-8 text those digits encode.
    // Decoding stops at the first zero byte, and an empty input gives an empty text.
    void storedTexts_data()
    {
        QTest::addColumn<QString>("encoded");
        QTest::addColumn<QString>("plain");
        QTest::newRow("hello") << QString::fromLatin1(QByteArray("68656c6c6f").toBase64()) << "hello";
        QTest::newRow("stops at a zero byte") << QString::fromLatin1(QByteArray("6869006a6b").toBase64()) << "hi";
        QTest::newRow("UTF-8") << QString::fromLatin1(QByteArray("e5af86").toBase64()) << QString::fromUtf8("密");
        QTest::newRow("empty") << "" << "";
    }

    void storedTexts()
    {
        QFETCH(QString, encoded);
        QFETCH(QString, plain);
        QCOMPARE(decodeStoredText(encoded), plain);
    }

    void theQueryFormatHasFivePlaceholders()
    {
        // The format must start with the address placeholder and contain %1 through %5.
        // QString("%%1").arg(n) yields "%1", "%2" and so on.
        const QString format = apiQueryFormat();
        for (int number = 1; number <= 5; ++number)
            QVERIFY(format.contains(QString("%%1").arg(number)));
        QVERIFY(format.startsWith("%1?"));
    }

    // memberText returns the member as text whatever its JSON type, and an empty text when it is
    // missing or null. memberInt32 returns 0 when the value is not numeric or does not fit:
    // 12345678901 exceeds the 32-bit range and gives 0, 1.5 truncates to 1, and the string "3"
    // still gives 3.
    void memberTexts_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("asInt32");
        QTest::newRow("string") << QByteArray(R"({"m":"abc"})") << "abc" << 0;
        QTest::newRow("number 0") << QByteArray(R"({"m":0})") << "0" << 0;
        QTest::newRow("string 0") << QByteArray(R"({"m":"0"})") << "0" << 0;
        QTest::newRow("number 3") << QByteArray(R"({"m":3})") << "3" << 3;
        QTest::newRow("string 3") << QByteArray(R"({"m":"3"})") << "3" << 3;
        QTest::newRow("large integral") << QByteArray(R"({"m":12345678901})") << "12345678901" << 0;
        QTest::newRow("negative") << QByteArray(R"({"m":-7})") << "-7" << -7;
        QTest::newRow("fraction") << QByteArray(R"({"m":1.5})") << "1.5" << 1;
        QTest::newRow("missing") << QByteArray(R"({})") << "" << 0;
        QTest::newRow("null") << QByteArray(R"({"m":null})") << "" << 0;
        QTest::newRow("not numeric") << QByteArray(R"({"m":"x3"})") << "x3" << 0;
        QTest::newRow("true") << QByteArray(R"({"m":true})") << "true" << 0;
    }

    void memberTexts()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, text);
        QFETCH(int, asInt32);
        const QJsonObject object = QJsonDocument::fromJson(json).object();
        QCOMPARE(ApiReply::memberText(object, "m"), text);
        QCOMPARE(ApiReply::memberInt32(object, "m"), asInt32);
    }

    // An envelope is accepted only when it is a JSON object holding both error_code and
    // error_info. bodyText cuts the body at the first zero byte, so bytes after it do not spoil
    // the JSON.
    void envelopes_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("both members") << QByteArray(R"({"error_code":0,"error_info":""})") << true;
        QTest::newRow("no error_info") << QByteArray(R"({"error_code":0})") << false;
        QTest::newRow("no error_code") << QByteArray(R"({"error_info":"x"})") << false;
        QTest::newRow("not JSON") << QByteArray("<html>") << false;
        QTest::newRow("array") << QByteArray("[1]") << false;
        QTest::newRow("empty") << QByteArray() << false;
        QTest::newRow("text after a zero byte is ignored")
            << QByteArray(R"({"error_code":0,"error_info":""})") + QByteArray("\0garbage", 8) << true;
    }

    void envelopes()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, accepted);
        QJsonObject object;
        QCOMPARE(ApiReply::parseEnvelope(ApiReply::bodyText(body), &object), accepted);
    }
};

QTEST_GUILESS_MAIN(TestWebApi)
#include "tst_WebApi.moc"
