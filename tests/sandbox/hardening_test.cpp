// Attacks on the sandbox that it must refuse as the platform, its object storage and the payment
// service would: objects of another user, replayed removals, uploaded pages on the platform's
// origin, invented check-in dates, and debug pages driven by a page of another site.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "sandbox/Db.h"
#include "sandbox/Oss.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QHostAddress>
#include <QLocale>
#include <QNetworkProxy>
#include <QProcess>
#include <QTcpSocket>
#include <QTemporaryDir>

using testsupport::http;
using testsupport::HttpCall;
using testsupport::signedHeaders;

namespace {

QByteArray compactText(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

class SandboxHardeningTest : public AppTest {
protected:
    struct Credentials {
        QString id, secret, token;
    };
    // Object-storage credentials as the upload client fetches them, for `accessToken` ("" for none).
    std::unique_ptr<HttpCall> fetchCredentials(const QString& accessToken) {
        testsupport::HeaderList h{{"version", "1.0"}};
        if (!accessToken.isEmpty()) h.append({"accessToken", accessToken.toUtf8()});
        return http("GET", server().baseUrl() + "/ks-api/aliyun_oss/osstoken", {}, h);
    }
    Credentials credentialsOf(const QString& accessToken) {
        const QJsonObject d = fetchCredentials(accessToken)->json().value("data").toObject();
        return {d.value("accessKeyId").toString(), d.value("accessKeySecret").toString(), d.value("securityToken").toString()};
    }
    static QString httpDate(const QDateTime& t) {
        return QLocale::c().toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    }
    // A signed PUT or DELETE of "kestova/<key>" on the object origin, dated `date`.
    std::unique_ptr<HttpCall> signedObjectCall(const QString& verb, const Credentials& c, const QString& key,
                                               const QByteArray& data = {}, const QString& date = {},
                                               const QByteArray& type = "image/jpeg") {
        const QString when = date.isEmpty() ? httpDate(server().now()) : date;
        const bool put = verb == QLatin1String("PUT");
        const QString md5 = put ? QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64()) : QString();
        const QString auth = sandbox::oss::authorization(c.id, c.secret, md5, put ? QString::fromLatin1(type) : QString(), when,
                                                         c.token, "kestova", key, verb);
        testsupport::HeaderList h{{"Date", when.toLatin1()}, {"x-oss-security-token", c.token.toUtf8()}, {"Authorization", auth.toUtf8()}};
        if (put) {
            h.append({"Content-Type", type});
            h.append({"Content-MD5", md5.toLatin1()});
        }
        return http(verb, server().ossBaseUrl() + "/kestova/" + key, data, h);
    }
    bool stored(const QString& key) { return QFileInfo::exists(server().dataDir() + "/oss/kestova/" + key); }
    QString userWithToken(const QString& mobile, QString* token) {
        const QString id = server().createUser(mobile, QStringLiteral("pass123"));
        *token = server().issueToken(id);
        return id;
    }
};

TEST_F(SandboxHardeningTest, StorageCredentialsAreTheSignedInUsersAndReachOnlyTheirFolders) {
    EXPECT_EQ(fetchCredentials(QStringLiteral("forged"))->result(), sandbox::codes::kTokenExpired) << "a dead session gets none";

    QString aliceToken, bobToken;
    const QString alice = userWithToken("13900000401", &aliceToken), bob = userWithToken("13900000402", &bobToken);
    const Credentials a = credentialsOf(aliceToken), b = credentialsOf(bobToken);
    ASSERT_FALSE(a.secret.isEmpty());
    const QString bobsPicture = "userdata/" + bob + "/images/20260101/1.jpg";
    ASSERT_EQ(signedObjectCall("PUT", b, bobsPicture, "bob's")->status(), 200);

    // Alice's live credential neither overwrites nor removes Bob's object, nor writes outside her folders.
    EXPECT_EQ(signedObjectCall("PUT", a, bobsPicture, "alice's")->status(), 403);
    EXPECT_EQ(signedObjectCall("DELETE", a, bobsPicture)->status(), 403);
    EXPECT_EQ(http("GET", server().ossBaseUrl() + "/kestova/" + bobsPicture)->body(), "bob's");
    for (const QString& key : {QString("userdata/" + alice + "x/a.jpg"), QString("userunmodifieddata/a.jpg"), QString("pages/a.html"),
                               QString("kslog/ios/" + bob + "/2026-01-01.txt")})
        EXPECT_EQ(signedObjectCall("PUT", a, key, "x")->status(), 403) << key.toStdString();
    // In her own folders she writes and removes; the shared log folders take new files only.
    EXPECT_EQ(signedObjectCall("PUT", a, "userdata/" + alice + "/images/a.jpg", "mine")->status(), 200);
    EXPECT_EQ(signedObjectCall("PUT", a, "kslog/ios/" + alice + "/2026-01-01.txt", "log")->status(), 200);
    EXPECT_EQ(signedObjectCall("PUT", a, "kslog/ios/" + alice + "/2026-01-01.txt", "log 2")->status(), 200);
    EXPECT_EQ(signedObjectCall("PUT", a, "kslog/ios_action_log/1.txt", "actions")->status(), 200);
    EXPECT_EQ(signedObjectCall("PUT", b, "kslog/ios_action_log/1.txt", "overwritten")->status(), 403);
    EXPECT_EQ(signedObjectCall("DELETE", b, "kslog/ios_action_log/1.txt")->status(), 403);
    EXPECT_EQ(signedObjectCall("DELETE", a, "userdata/" + alice + "/images/a.jpg")->status(), 204);
    EXPECT_TRUE(stored(bobsPicture));
}

// A signed-out device gets credentials too, for what it uploads signed out: they only add new files to
// the not-logged-in log folder, the start-up summaries' folders and the signed-out pictures' folder.
TEST_F(SandboxHardeningTest, SignedOutCredentialsOnlyAddSignedOutUploads) {
    const Credentials device = credentialsOf(QString());
    ASSERT_FALSE(device.secret.isEmpty());
    QString aliceToken;
    const QString alice = userWithToken("13900000404", &aliceToken);
    const Credentials a = credentialsOf(aliceToken);
    ASSERT_EQ(signedObjectCall("PUT", a, "userdata/" + alice + "/images/a.jpg", "alice's")->status(), 200);

    const QString todaysLog = sandbox::oss::sharedDayLogKey(server().now());
    struct Case { QString key; int status; };
    const Case cases[] = {
        {todaysLog, 200},
        {"kslog/ios_view_load_log/1.txt", 200},
        {"kslog/ios_request_duration_log/1.txt", 200},
        {"kslog/ios_action_log/1.txt", 200},
        {"userunmodifieddata/1.jpg", 200},
        {"userunmodifieddata/1.jpg", 403},
        {"userdata/" + alice + "/images/a.jpg", 403},
        {"userdata/" + alice + "/images/b.jpg", 403},
        {"userdata/(null)/voices/20260101/1.amr", 403},
        {"kslog/ios/" + alice + "/2026-01-01.txt", 403},
        {"kslog/other/1.txt", 403},
        {"pages/a.html", 403},
    };
    for (const Case& c : cases)
        EXPECT_EQ(signedObjectCall("PUT", device, c.key, "x", {}, "text/plain")->status(), c.status) << c.key.toStdString();
    for (const QString& key : {todaysLog, QString("userunmodifieddata/1.jpg"),
                               QString("userdata/" + alice + "/images/a.jpg")})
        EXPECT_EQ(signedObjectCall("DELETE", device, key)->status(), 403) << key.toStdString();
    EXPECT_EQ(http("GET", server().ossBaseUrl() + "/kestova/userdata/" + alice + "/images/a.jpg")->body(), "alice's");
    EXPECT_TRUE(stored(todaysLog));
    EXPECT_FALSE(stored("userdata/" + alice + "/images/b.jpg"));
}

// A captured upload is taken once (sent again after the user removed the object it brings nothing
// back), and only with the body its signature names.
TEST_F(SandboxHardeningTest, AnUploadIsTakenOnceAndOnlyWithTheBodyItsSignatureNames) {
    QString token;
    const QString uid = userWithToken("13900000405", &token);
    const Credentials c = credentialsOf(token);
    const QString key = "userdata/" + uid + "/images/20260101/1.jpg";
    const QString when = httpDate(server().now());
    // The headers as captured on the way, signed for "original".
    const QByteArray original = "original";
    const QByteArray md5 = QCryptographicHash::hash(original, QCryptographicHash::Md5).toBase64();
    const QString auth = sandbox::oss::authorization(c.id, c.secret, QString::fromLatin1(md5), "image/jpeg", when, c.token,
                                                     "kestova", key, "PUT");
    const testsupport::HeaderList captured{{"Date", when.toLatin1()}, {"x-oss-security-token", c.token.toUtf8()},
                                           {"Authorization", auth.toUtf8()}, {"Content-Type", "image/jpeg"},
                                           {"Content-MD5", md5}};
    auto send = [&](const QByteArray& body, testsupport::HeaderList h) {
        return http("PUT", server().ossBaseUrl() + "/kestova/" + key, body, h)->status();
    };
    auto body = [&] { return http("GET", server().ossBaseUrl() + "/kestova/" + key)->body(); };

    EXPECT_EQ(send("replaced", captured), 400) << "another body under the signed digest";
    EXPECT_FALSE(stored(key));
    ASSERT_EQ(send(original, captured), 200);
    EXPECT_EQ(send(original, captured), 200) << "a resend of what is stored changes nothing";
    EXPECT_EQ(send("replaced", captured), 400);
    EXPECT_EQ(body(), original);
    // Signed without a digest: no upload either.
    const QString undigested = sandbox::oss::authorization(c.id, c.secret, QString(), "image/jpeg", when, c.token, "kestova", key, "PUT");
    EXPECT_EQ(send(original, {{"Date", when.toLatin1()}, {"x-oss-security-token", c.token.toUtf8()},
                              {"Authorization", undigested.toUtf8()}, {"Content-Type", "image/jpeg"}}), 400);

    // The user removes it; the captured upload sent again brings nothing back.
    ASSERT_EQ(signedObjectCall("DELETE", c, key)->status(), 204);
    EXPECT_EQ(send(original, captured), 403);
    EXPECT_FALSE(stored(key));
    // An upload signed anew is taken.
    EXPECT_EQ(signedObjectCall("PUT", c, key, "new picture")->status(), 200);
    EXPECT_EQ(body(), "new picture");
}

// What one signed-out credential may do without an account: a bounded day of uploads per device,
// only today's shared log (two devices' logs of the day are both kept), no page served as a page,
// no variant uploaded in place of its picture; and nobody lists other users' objects without the key.
TEST_F(SandboxHardeningTest, ASignedOutDeviceIsBoundedToItsDayAndServesNoPage) {
    auto deviceCredentials = [&](const QByteArray& device) {
        const QJsonObject d = http("GET", server().baseUrl() + "/ks-api/aliyun_oss/osstoken", {},
                                   {{"version", "1.0"}, {"kidfv", device}})->json().value("data").toObject();
        return Credentials{d.value("accessKeyId").toString(), d.value("accessKeySecret").toString(), d.value("securityToken").toString()};
    };
    const Credentials a = deviceCredentials("device-a"), b = deviceCredentials("device-b");
    ASSERT_FALSE(a.secret.isEmpty());

    // The day's log: only today's name (the server's day), and a second device's is kept beside the first.
    const QString today = sandbox::oss::sharedDayLogKey(server().now());
    const QString ahead = sandbox::oss::sharedDayLogKey(server().now().addDays(3));
    EXPECT_EQ(signedObjectCall("PUT", a, ahead, "claimed", {}, "text/plain")->status(), 403);
    EXPECT_FALSE(stored(ahead));
    ASSERT_EQ(signedObjectCall("PUT", a, today, "log of a", {}, "text/plain")->status(), 200);
    ASSERT_EQ(signedObjectCall("PUT", b, today, "log of b", {}, "text/plain")->status(), 200);
    EXPECT_EQ(http("GET", server().ossBaseUrl() + "/kestova/" + today)->body(), "log of a");
    const QString beside = QString(today).replace(".txt", "~2.txt");
    EXPECT_EQ(http("GET", server().ossBaseUrl() + "/kestova/" + beside)->body(), "log of b");

    // A page or a script is served as a download, never as a page of the objects' origin.
    const QByteArray html = "<html><script>alert(1)</script></html>";
    for (const auto& [key, type] : {std::pair<QString, QByteArray>{"userunmodifieddata/1.html", "text/html"},
                                    {"userunmodifieddata/2.svg", "image/svg+xml"},
                                    {"userunmodifieddata/3.js", "application/javascript"}}) {
        ASSERT_EQ(signedObjectCall("PUT", a, key, html, {}, type)->status(), 200) << key.toStdString();
        auto got = http("GET", server().ossBaseUrl() + "/kestova/" + key);
        EXPECT_EQ(got->header("Content-Type"), "application/octet-stream") << key.toStdString();
        EXPECT_EQ(got->header("Content-Disposition"), "attachment") << key.toStdString();
        EXPECT_EQ(got->header("X-Content-Type-Options"), "nosniff");
    }
    // A picture's variant is made by the storage: its name cannot be uploaded ahead of the picture.
    EXPECT_EQ(signedObjectCall("PUT", a, "userunmodifieddata/9.jpg@125w_80p", "fake thumbnail")->status(), 400);
    ASSERT_EQ(signedObjectCall("PUT", a, "userunmodifieddata/9.jpg", "picture")->status(), 200);
    EXPECT_EQ(http("GET", server().ossBaseUrl() + "/kestova/userunmodifieddata/9.jpg@125w_80p")->body(), "picture");

    // A day's uploads per device are bounded; another device still has its own.
    const QByteArray chunk(6 * 1024 * 1024, 'x');
    int taken = 0, refused = 0;
    for (int n = 0; n < 6; ++n) {
        const int status = signedObjectCall("PUT", a, QString("userunmodifieddata/big%1.jpg").arg(n), chunk)->status();
        taken += status == 200;
        refused += status == 429;
    }
    EXPECT_LE(taken, 2);
    EXPECT_EQ(taken + refused, 6);
    EXPECT_EQ(signedObjectCall("PUT", b, "userunmodifieddata/b1.jpg", chunk)->status(), 200);

    // The listing of every user's objects asks for the debug key.
    EXPECT_EQ(http("GET", server().baseUrl() + "/ks-api/debug/oss_objects?prefix=")->status(), 403);
    EXPECT_EQ(http("POST", server().baseUrl() + "/ks-api/debug/oss_objects?prefix=")->status(), 403);
    auto listed = testsupport::debugPage(server(), "oss_objects", {{"prefix", "userunmodifieddata/"}});
    EXPECT_TRUE(listed->json().value("data").toArray().contains(QString("kestova/userunmodifieddata/9.jpg")));
}

TEST_F(SandboxHardeningTest, AStaleOrReplayedSignedRequestIsRefused) {
    useFixedClock(QDateTime(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC));
    QString token;
    const QString uid = userWithToken("13900000403", &token);
    const Credentials c = credentialsOf(token);
    const QString key = "userdata/" + uid + "/images/1.jpg";
    // Dated more than a quarter of an hour away from the server's clock, either way.
    for (int minutes : {-16, 16})
        EXPECT_EQ(signedObjectCall("PUT", c, key, "x", httpDate(server().now().addSecs(minutes * 60)))->status(), 403) << minutes;
    EXPECT_EQ(signedObjectCall("PUT", c, key, "x", httpDate(server().now().addSecs(-14 * 60)))->status(), 200);
    EXPECT_EQ(signedObjectCall("PUT", c, key, "x", QStringLiteral("yesterday"))->status(), 403);

    // A removal captured now works later only within that quarter of an hour, the credential's hour notwithstanding.
    const QString when = httpDate(server().now());
    ASSERT_EQ(signedObjectCall("DELETE", c, key, {}, when)->status(), 204);
    ASSERT_EQ(signedObjectCall("PUT", c, key, "again")->status(), 200);
    // Sent again within that quarter of an hour, the captured removal is refused: it was carried out once.
    EXPECT_EQ(signedObjectCall("DELETE", c, key, {}, when)->status(), 403);
    EXPECT_TRUE(stored(key));
    useFixedClock(QDateTime(QDate(2026, 3, 1), QTime(9, 1), Qt::UTC));
    EXPECT_EQ(signedObjectCall("DELETE", c, key, {}, when)->status(), 403);
    EXPECT_TRUE(stored(key));
    // A removal signed anew still works.
    ASSERT_EQ(signedObjectCall("DELETE", c, key)->status(), 204);
    EXPECT_FALSE(stored(key));
    ASSERT_EQ(signedObjectCall("PUT", c, key, "third")->status(), 200);
    useFixedClock(QDateTime(QDate(2026, 3, 1), QTime(9, 40), Qt::UTC));
    EXPECT_EQ(signedObjectCall("DELETE", c, key, {}, when)->status(), 403);
    EXPECT_TRUE(stored(key));
}

TEST_F(SandboxHardeningTest, StoredObjectsLiveOnTheirOwnOriginAsTheTypeTheyDeclared) {
    QString token;
    const QString uid = userWithToken("13900000404", &token);
    const Credentials c = credentialsOf(token);
    const QUrl objects(server().ossBaseUrl()), platformUrl(server().baseUrl());
    EXPECT_NE(objects.port(), platformUrl.port());
    EXPECT_EQ(fetchCredentials(token)->json().value("data").toObject().value("endpoint").toString(), server().ossBaseUrl());

    const QString page = "userdata/" + uid + "/images/page.jpg";
    const QByteArray html = "<html><script>window.kestova.postMessage('selfTestResult', {})</script></html>";
    ASSERT_EQ(signedObjectCall("PUT", c, page, html, {}, "image/jpeg")->status(), 200);
    auto got = http("GET", server().ossBaseUrl() + "/kestova/" + page);
    EXPECT_EQ(got->status(), 200);
    EXPECT_EQ(got->header("Content-Type"), "image/jpeg") << "as declared, not as the bytes look";
    EXPECT_EQ(got->header("X-Content-Type-Options"), "nosniff");
    // A type that is no "type/subtype" is served as bytes.
    ASSERT_EQ(signedObjectCall("PUT", c, "userdata/" + uid + "/x.bin", "<b>", {}, "html please")->status(), 200);
    EXPECT_EQ(http("GET", server().ossBaseUrl() + "/kestova/userdata/" + uid + "/x.bin")->header("Content-Type"), "application/octet-stream");
    // The platform's address serves no stored object: it sends the reader to the objects' origin.
    auto there = http("GET", server().baseUrl() + "/oss/kestova/" + page);
    EXPECT_EQ(there->status(), 200) << "followed to the objects' origin";
    const auto onPlatform = server().received("GET /oss/*");
    ASSERT_GE(onPlatform.size(), 2u);
    EXPECT_FALSE(onPlatform[onPlatform.size() - 2].objectOrigin);
    EXPECT_TRUE(onPlatform.back().objectOrigin);
    EXPECT_EQ(testsupport::rawHttpStatus(quint16(platformUrl.port()), "GET", ("/oss/kestova/" + page).toUtf8()), 302);
    // The objects' origin answers nothing of the platform's: no operations, pages or debug pages.
    for (const char* path : {"/pages/about.html", "/ks-api/debug/sms?mobile=13900000404", "/ks-api/static/intro.html"})
        EXPECT_EQ(testsupport::rawHttpStatus(quint16(objects.port()), "GET", path), 404) << path;
}

TEST_F(SandboxHardeningTest, CheckInIsCreditedOnTheServersDateOnly) {
    useFixedClock(QDateTime(QDate(2026, 3, 10), QTime(2, 0), Qt::UTC));
    const DemoUser u = demoUser();
    auto checkIn = [&](const QString& date) {
        const QByteArray body = compactText({{"signedDate", date}});
        return http("POST", server().baseUrl() + "/ks-api/signed/sign", body, signedHeaders(body, {}, u.accessToken))->result();
    };
    auto days = [&] {
        QStringList out;
        for (const QJsonObject& r : server().db().listRecords(u.userId, sandbox::kind::planCheckIn, 0, -1, false))
            out << r.value("day").toString();
        return out;
    };
    const QStringList before = days();
    EXPECT_EQ(checkIn("2026-01-01"), "1");
    for (const char* invented : {"2026-01-02", "2025-12-31", "2026-03-11", "", "garbage"})
        EXPECT_EQ(checkIn(invented), "-210") << invented;   // already checked in today
    const QStringList after = days();
    EXPECT_EQ(after.size(), before.size() + 1);
    EXPECT_TRUE(after.contains("2026-03-10")) << "the server's own day (Asia/Shanghai)";
    EXPECT_FALSE(after.contains("2026-01-01"));
}

TEST_F(SandboxHardeningTest, DebugPagesThatChangeStateNeedAPostWithTheDebugKey) {
    const QString gifts = "SELECT count(*) FROM records WHERE kind = ?";
    auto count = [&] { return server().db().scalar(gifts, {sandbox::kind::presentedService}).toInt(); };
    const int before = count();
    const QString url = server().baseUrl() + "/ks-api/debug/doctor_gift?mobile=13800000000";
    // What a page of another site can make the browser send: a plain GET, or a POST with simple headers.
    EXPECT_EQ(http("GET", url)->status(), 403);
    EXPECT_EQ(http("POST", url, "x", {{"Content-Type", "text/plain"}})->status(), 403);
    EXPECT_EQ(http("POST", url, {}, {{sandbox::kDebugKeyHeader, "guessed"}})->status(), 403);
    EXPECT_EQ(http("GET", server().baseUrl() + "/ks-api/debug/patch?publish=demo")->status(), 403);
    EXPECT_EQ(http("GET", server().baseUrl() + "/ks-api/debug/doctor_write?content=x")->status(), 403);
    EXPECT_EQ(count(), before);
    // The developer's call, with the key the sandbox printed.
    EXPECT_EQ(testsupport::debugPage(server(), "doctor_gift", {{"mobile", "13800000000"}})->result(), "1");
    EXPECT_EQ(count(), before + 1);
    // Pages that only show something still open in a browser.
    EXPECT_EQ(http("GET", server().baseUrl() + "/ks-api/debug/patch")->result(), "1");

    // The push outlet hands deliveries out only to a request naming the push id in its own header.
    const QString outlet = server().baseUrl() + "/ks-api/push/outlet?registrationId=reg-1&wait=0";
    EXPECT_EQ(http("GET", outlet)->status(), 403);
    EXPECT_EQ(http("POST", outlet, "{}", {{"Content-Type", "text/plain"}})->status(), 403);
    EXPECT_EQ(http("GET", outlet, {}, {{sandbox::kPushIdHeader, "reg-1"}})->result(), "1");
}

TEST_F(SandboxHardeningTest, RequestsNamingAnotherHostAreRefused) {
    // A name of an outside site made to point at this machine carries that name as its Host.
    const QUrl platformUrl(server().baseUrl()), objects(server().ossBaseUrl());
    const QByteArray own = "127.0.0.1:" + QByteArray::number(platformUrl.port());
    EXPECT_EQ(http("GET", server().baseUrl() + "/ks-api/debug/sms?mobile=13800000000", {}, {{"Host", "evil.example:" + QByteArray::number(platformUrl.port())}})->status(), 421);
    EXPECT_EQ(http("GET", server().baseUrl() + "/pages/about.html", {}, {{"Host", "localhost:1"}})->status(), 421);
    EXPECT_EQ(http("GET", server().ossBaseUrl() + "/kestova/a.jpg", {}, {{"Host", own}})->status(), 421) << "the platform's name on the objects' port";
    EXPECT_EQ(http("GET", server().baseUrl() + "/pages/about.html", {}, {{"Host", own}})->status(), 200);
    EXPECT_EQ(http("GET", server().baseUrl() + "/pages/about.html", {}, {{"Host", "localhost:" + QByteArray::number(platformUrl.port())}})->status(), 200);
    EXPECT_NE(objects.port(), platformUrl.port());
}

// Writes one raw request on a fresh connection to `port` and returns the status of the answer (0
// when none came).
int statusOfRawRequest(quint16 port, const QByteArray& request) {
    QTcpSocket socket;
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!testsupport::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return 0;
    socket.write(request);
    QByteArray response;
    testsupport::waitUntil([&] {
        response += socket.readAll();
        return response.contains("\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
    });
    const QList<QByteArray> parts = response.left(response.indexOf("\r\n")).split(' ');
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

TEST_F(SandboxHardeningTest, ARequestNamesThisServerInExactlyOneHost) {
    const quint16 port = server().port(), objects = server().objectPort();
    const QByteArray own = "127.0.0.1:" + QByteArray::number(port);
    const QByteArray ownObjects = "127.0.0.1:" + QByteArray::number(objects);
    const QByteArray page = "/pages/about.html";
    struct Case { const char* what; quint16 port; QByteArray request; int status; };
    const Case cases[] = {
        {"one Host", port, "GET " + page + " HTTP/1.1\r\nHost: " + own + "\r\n\r\n", 200},
        {"no Host", port, "GET " + page + " HTTP/1.1\r\n\r\n", 400},
        {"no Host, HTTP/1.0", port, "GET " + page + " HTTP/1.0\r\n\r\n", 400},
        {"an empty Host", port, "GET " + page + " HTTP/1.1\r\nHost:\r\n\r\n", 400},
        {"two Hosts", port, "GET " + page + " HTTP/1.1\r\nHost: " + own + "\r\nHost: " + own + "\r\n\r\n", 400},
        {"two Hosts, one elsewhere", port, "GET " + page + " HTTP/1.1\r\nHost: " + own + "\r\nhost: evil.example\r\n\r\n", 400},
        {"an absolute address of another host", port, "GET http://evil.example" + page + " HTTP/1.1\r\nHost: " + own + "\r\n\r\n", 421},
        {"an absolute address of another port", port, "GET http://127.0.0.1:1" + page + " HTTP/1.1\r\nHost: " + own + "\r\n\r\n", 421},
        {"an absolute address with user info", port, "GET http://x@127.0.0.1:" + QByteArray::number(port) + page + " HTTP/1.1\r\nHost: " + own + "\r\n\r\n", 421},
        {"an absolute address of this server", port, "GET http://" + own + page + " HTTP/1.1\r\nHost: " + own + "\r\n\r\n", 200},
        // Scheme and host are compared without regard to case.
        {"an upper-case absolute address of another host", port, "GET HTTP://EVIL.COM" + page + " HTTP/1.1\r\nHost: " + own + "\r\n\r\n", 421},
        {"a mixed-case absolute address of another host", port, "GET hTtPs://Evil.Example" + page + " HTTP/1.1\r\nHost: " + own + "\r\n\r\n", 421},
        {"an upper-case absolute address of this server", port, "GET HTTP://LOCALHOST:" + QByteArray::number(port) + page + " HTTP/1.1\r\nHost: " + own + "\r\n\r\n", 200},
        {"another scheme", port, "GET ftp://evil.example" + page + " HTTP/1.1\r\nHost: " + own + "\r\n\r\n", 400},
        {"a debug page without a Host", port, "GET /ks-api/debug/sms?mobile=13800000000 HTTP/1.0\r\n\r\n", 400},
        // The objects' own origin keeps its port.
        {"the objects' origin", objects, "GET /kestova/none.jpg HTTP/1.1\r\nHost: " + ownObjects + "\r\n\r\n", 404},
        {"the objects' origin without a Host", objects, "GET /kestova/none.jpg HTTP/1.1\r\n\r\n", 400},
        {"the objects' origin by the platform's port", objects, "GET http://" + own + "/kestova/none.jpg HTTP/1.1\r\nHost: " + ownObjects + "\r\n\r\n", 421},
    };
    for (const Case& c : cases) EXPECT_EQ(statusOfRawRequest(c.port, c.request), c.status) << c.what;
}

TEST_F(SandboxHardeningTest, TheRequestLogShowsTheShapeOfABodyNotItsValues) {
    const DemoUser u = demoUser();
    QStringList lines;
    server().setRequestLog([&](const QString& line) { lines << line; });
    const QByteArray body = compactText({{"estimatePEF", 321}, {"date", "2026-03-01 08:00"}, {"mobile", "13800000000"},
                                         {"symptoms", QJsonArray{QJsonObject{{"name", "夜间咳嗽"}}}}, {"password", "kestova123"}});
    http("PUT", server().baseUrl() + "/ks-api/pef", body, signedHeaders(body, {}, u.accessToken));
    server().setRequestLog(nullptr);
    ASSERT_EQ(lines.size(), 1);
    const QString line = lines.first();
    for (const char* value : {"321", "2026-03-01", "13800000000", "夜间咳嗽", "kestova123"})
        EXPECT_FALSE(line.contains(QString::fromUtf8(value))) << value << " in " << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("\"estimatePEF\": number"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("\"date\": string(16)"))) << line.toStdString();
    EXPECT_TRUE(line.contains(QStringLiteral("\"symptoms\": [{\"name\": string(4)} ×1]"))) << line.toStdString();
    EXPECT_TRUE(line.startsWith(QStringLiteral("PUT /ks-api/pef"))) << line.toStdString();
}

// A self-test result is stored only for a test the platform offers with a score in its range, and a
// reward is answered only when the wallet and the profile got it: once per test and day.
TEST_F(SandboxHardeningTest, SelfTestResultsAreCheckedAndTheirRewardIsPaidOncePerTestAndDay) {
    useFixedClock(QDateTime(QDate(2026, 3, 10), QTime(2, 0), Qt::UTC));
    const DemoUser u = demoUser();
    auto post = [&](const QJsonObject& result) {
        const QByteArray body = compactText(result);
        return http("POST", server().baseUrl() + "/ks-api/disease_self_test/user", body, signedHeaders(body, {}, u.accessToken));
    };
    auto results = [&] { return server().db().countRecords(u.userId, sandbox::kind::selfTestResult); };
    auto coins = [&] {
        return server().db().scalar(QStringLiteral("SELECT coins FROM pay_wallet WHERE userId = ?"), {u.userId}).toLongLong();
    };
    auto experience = [&] { return qint64(server().db().user(u.userId).value_or(QJsonObject()).value("ksExp").toDouble()); };
    const qint64 results0 = results(), coins0 = coins(), exp0 = experience();

    const QJsonObject invented[] = {
        {{"selfExamInfoId", "inv0"}, {"examMark", "20"}},
        {{"selfExamInfoId", "9999"}, {"examMark", "20"}},
        {{"examMark", "20"}},
        {{"selfExamInfoId", QJsonObject{}}, {"examMark", "20"}},
        {{"selfExamInfoId", "1"}, {"examMark", "9999"}},
        {{"selfExamInfoId", "1"}, {"examMark", 9999}},
        {{"selfExamInfoId", "1"}, {"examMark", "-5"}},
        {{"selfExamInfoId", "1"}, {"examMark", -5}},
        {{"selfExamInfoId", "1"}, {"examMark", "4"}},
        {{"selfExamInfoId", "1"}, {"examMark", "NaN"}},
        {{"selfExamInfoId", "1"}, {"examMark", "<b>x</b>"}},
        {{"selfExamInfoId", "1"}, {"examMark", "20.5"}},
        {{"selfExamInfoId", "1"}, {"examMark", 20.5}},
        {{"selfExamInfoId", "1"}, {"examMark", " 20"}},
        {{"selfExamInfoId", "1"}},
        {{"selfExamInfoId", "1"}, {"examMark", "20"}, {"questionList", "all"}},
        {{"selfExamInfoId", "1"}, {"examMark", "20"}, {"questionList", QJsonArray{QJsonObject{{"questionId", "act1"}, {"mark", "NaN"}}}}},
        {{"selfExamInfoId", "1"}, {"examMark", "20"}, {"questionList", QJsonArray{QJsonObject{{"questionId", QJsonArray{}}}}}},
        {{"selfExamInfoId", "1"}, {"examMark", "20"}, {"questionList", QJsonArray{"<b>x</b>"}}},
        {{"selfExamInfoId", "-1"}, {"examMark", "20"}},
    };
    for (const QJsonObject& r : invented) {
        const auto reply = post(r);
        EXPECT_NE(reply->result(), "1") << compactText(r).constData();
        EXPECT_FALSE(reply->json().value("data").toObject().contains("coin")) << compactText(r).constData();
    }
    EXPECT_EQ(results(), results0) << "nothing stored";
    EXPECT_EQ(coins(), coins0);
    EXPECT_EQ(experience(), exp0);

    // The control test's first result of the day earns its reward, and the reward is in the wallet.
    const QJsonObject control{{"selfExamInfoId", "1"}, {"examMark", "20"},
                              {"questionList", QJsonArray{QJsonObject{{"questionId", "act1"}, {"answerId", "act1_4"}, {"mark", "4"}}}}};
    auto first = post(control);
    ASSERT_EQ(first->result(), "1");
    EXPECT_EQ(first->json().value("data").toObject(), (QJsonObject{{"coin", 2}, {"exp", 10}}));
    EXPECT_EQ(coins(), coins0 + 2);
    EXPECT_EQ(experience(), exp0 + 10);
    // Again that day, and a score given as a number: stored, no reward.
    auto again = post({{"selfExamInfoId", "1"}, {"examMark", 25}});
    ASSERT_EQ(again->result(), "1");
    EXPECT_EQ(again->json().value("data").toObject(), (QJsonObject{{"coin", 0}, {"exp", 0}}));
    // Another test the same day earns its own; a declined assessment stores and earns nothing.
    EXPECT_EQ(post({{"selfExamInfoId", "2"}, {"examMark", "0"}})->json().value("data").toObject().value("coin").toInt(), 2);
    EXPECT_EQ(post({{"selfExamInfoId", "-1"}})->json().value("data").toObject().value("coin").toInt(), 0);
    EXPECT_EQ(results(), results0 + 4);
    EXPECT_EQ(coins(), coins0 + 4);
    EXPECT_EQ(experience(), exp0 + 20);

    // The next day (Asia/Shanghai) the control test earns again.
    useFixedClock(QDateTime(QDate(2026, 3, 10), QTime(16, 30), Qt::UTC));
    EXPECT_EQ(post(control)->json().value("data").toObject(), (QJsonObject{{"coin", 2}, {"exp", 10}}));
    EXPECT_EQ(coins(), coins0 + 6);
    EXPECT_EQ(experience(), exp0 + 30);
}

TEST(SandboxProgram, ThePortFileIsForTheServersUserAlone) {
    const QString program = QStringLiteral(KESTOVA_SANDBOX_PROGRAM);
    ASSERT_TRUE(QFileInfo(program).isExecutable()) << program.toStdString();
    QTemporaryDir dir;
    const QString portFile = dir.filePath("port");
    QProcess p;
    p.setProgram("/bin/sh");
    // A permissive umask, as a developer's shell may have.
    p.setArguments({"-c", "umask 000; exec \"$0\" --port 0 --data \"$1\" --port-file \"$2\" --quiet", program, dir.filePath("data"), portFile});
    p.start();
    ASSERT_TRUE(p.waitForStarted());
    ASSERT_TRUE(testsupport::waitUntil([&] { return QFileInfo(portFile).size() > 0; }, 10000));
    EXPECT_EQ(QFileInfo(portFile).permissions() & (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther
                                                   | QFileDevice::WriteOther), QFileDevice::Permissions());
    p.kill();
    p.waitForFinished();
}

} // namespace
