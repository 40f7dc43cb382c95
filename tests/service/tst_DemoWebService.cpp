/*
 * Tests the demo web service over real HTTP: init starts it listening with a salt and an account,
 * and the get helper fetches its pages. Each test checks what the client saw (status, body,
 * network error). Some also check what the service recorded in received(): the raw and decoded
 * query, and whether the signature matched. Handlers added with addPage and per-page scripts take
 * the place of built-in answers, and clearScripts brings the built-in answers back.
 */
#include "DemoWebService.h"
#include "WebApi.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QtTest>

#include <memory>

namespace {

// Upper bound for one request in get. A reply still unfinished by then is read as it stands, so
// the test fails on its comparisons instead of hanging.
const int kWaitMs = 5000;
const QByteArray kSalt = "Salt_of-22-characters!";

struct Answer
{
    int status = 0;
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
};

// Each call uses its own network manager. isFinished is checked first so that a reply already
// complete does not leave the spy waiting the full kWaitMs. The reply is declared after the
// manager, so the unique_ptr deletes it before the manager is destroyed.
Answer get(const QString &url)
{
    QNetworkAccessManager network;
    std::unique_ptr<QNetworkReply> reply(network.get(QNetworkRequest(QUrl(url, QUrl::TolerantMode))));
    QSignalSpy finished(reply.get(), &QNetworkReply::finished);
    if (!reply->isFinished())
        finished.wait(kWaitMs);
    // The status attribute is an empty QVariant when no HTTP answer arrived, so status reads 0 in
    // that case.
    return Answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll(),
                  reply->error()};
}

} // namespace

class TestDemoWebService : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function, so each one gets a fresh service, salt and account. The
    // account pairs the typed id 139 and password pw with the service id 9 and token tok.
    void init()
    {
        m_service.reset(new DemoWebService);
        QVERIFY(m_service->listen());
        m_service->setSalt(kSalt);
        m_service->setAccount(DemoAccount{"139", "pw", "9", "tok"});
    }

    // The page is registered as /SoftIndex.aspx but fetched as /softindex.ASPX, so matching
    // ignores case. An unregistered page still answers 404.
    void addedPagesAreServedWhateverTheCase()
    {
        m_service->addPage("/SoftIndex.aspx", [](const DemoHttpRequest &request) {
            return DemoHttpResponse{200, "text/html", "build " + request.queryValue("build").toUtf8()};
        });
        const Answer answer = get(QString("http://127.0.0.1:%1/softindex.ASPX?build=12&type=").arg(m_service->port()));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body, QByteArray("build 12"));
        QCOMPARE(get(QString("http://127.0.0.1:%1/nothing.aspx").arg(m_service->port())).status, 404);
    }

    // What the service received is kept raw and decoded, with the verdict on its signature.
    void signaturesAreCheckedWithTheServiceSalt_data()
    {
        QTest::addColumn<QByteArray>("salt");
        QTest::addColumn<bool>("valid");
        QTest::newRow("same salt") << kSalt << true;
        QTest::newRow("other salt") << QByteArray("Other-salt-of-22-chars") << false;
    }

    // The signed text joins page name, build, uid, decoded password and ts: login.aspx + 5 + 139 +
    // p&w + 17. The password travels as p%26w, so rawQuery keeps that encoding while queryValue
    // gives p&w. With the right salt, the signature passes and the login then fails on the
    // credentials, because the account's password is pw. With the other salt, it fails on the
    // signature.
    void signaturesAreCheckedWithTheServiceSalt()
    {
        QFETCH(QByteArray, salt);
        QFETCH(bool, valid);
        const QString path = QString("/webapi/login.aspx?uid=139&pwd=p%26w&ts=17&build=5&sign=");
        const QString signature = apiSignWithSalt("login.aspx5139p&w17", salt);
        const Answer answer = get(QString("http://127.0.0.1:%1").arg(m_service->port()) + path + signature);
        QCOMPARE(m_service->received().size(), 1);
        const DemoHttpRequest request = m_service->received().first();
        QCOMPARE(request.signatureValid, valid);
        QCOMPARE(request.rawQuery, (QString(path).section('?', 1) + signature).toUtf8());
        QCOMPARE(request.queryValue("pwd"), QString("p&w"));
        if (valid)
            QVERIFY(answer.body.contains(R"("error_info":"Wrong user ID or password.")"));
        else
            QVERIFY(answer.body.contains(R"("error_info":"Signature mismatch.")"));
    }

    // The capturer's own login leaves it signing with the service's id and token; started
    // by the launcher it signs with the user's own id and password. Mixing them is refused.
    void roomListAcceptsEitherCredentialPair_data()
    {
        QTest::addColumn<QString>("userId");
        QTest::addColumn<QString>("secret");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("service id and token") << "9" << "tok" << true;
        QTest::newRow("typed id and password") << "139" << "pw" << true;
        QTest::newRow("typed id and token") << "139" << "tok" << false;
        QTest::newRow("service id and password") << "9" << "pw" << false;
    }

    // Each row signs roomlist.aspx + uid + pwd + 17. Only the pairs 9/tok and 139/pw from init's
    // account get error_code 0. The mixed pairs still get HTTP 200, but with a request to log in
    // again.
    void roomListAcceptsEitherCredentialPair()
    {
        QFETCH(QString, userId);
        QFETCH(QString, secret);
        QFETCH(bool, accepted);
        const QString signature = apiSignWithSalt("roomlist.aspx" + userId + secret + "17", kSalt);
        const Answer answer = get(QString("http://127.0.0.1:%1/webapi/roomlist.aspx?uid=%2&pwd=%3&ts=17&sign=%4")
                                      .arg(m_service->port())
                                      .arg(userId, secret, signature));
        QCOMPARE(answer.status, 200);
        QCOMPARE(answer.body.contains(R"("error_code":"0")"), accepted);
        QCOMPARE(answer.body.contains("Please log in again."), !accepted);
    }

    // A script for a page wins over the built-in answer until clearScripts is called. A
    // CloseWithoutAnswer script reaches the client as RemoteHostClosedError instead of an HTTP
    // status.
    void scriptsReplaceTheBuiltInAnswer()
    {
        m_service->script("GetTimeStamp.aspx", DemoScript{DemoScript::Action::Answer, 503, "later", 0});
        const Answer scripted = get(m_service->webApiBaseUrl() + "GetTimeStamp.aspx");
        QCOMPARE(scripted.status, 503);
        QCOMPARE(scripted.body, QByteArray("later"));
        m_service->clearScripts();
        const Answer builtIn = get(m_service->webApiBaseUrl() + "GetTimeStamp.aspx");
        QCOMPARE(builtIn.status, 200);
        QVERIFY(builtIn.body.toLongLong() > 1700000000);
        m_service->script("GetTimeStamp.aspx", DemoScript{DemoScript::Action::CloseWithoutAnswer, 200, {}, 0});
        QCOMPARE(get(m_service->webApiBaseUrl() + "GetTimeStamp.aspx").error,
                 QNetworkReply::RemoteHostClosedError);
    }

private:
    // init replaces this for every test function, which deletes the previous service.
    QScopedPointer<DemoWebService> m_service;
};

QTEST_GUILESS_MAIN(TestDemoWebService)
#include "tst_DemoWebService.moc"
