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
#include <QLocale>
#include <QProcess>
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

    struct Case { QString key; int status; };
    const Case cases[] = {
        {"kslog/iosnotlogin/2026-01-01.txt", 200},
        {"kslog/iosnotlogin/2026-01-01.txt", 403},   // adds only: the same day's log is not replaced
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
    for (const QString& key : {QString("kslog/iosnotlogin/2026-01-01.txt"), QString("userunmodifieddata/1.jpg"),
                               QString("userdata/" + alice + "/images/a.jpg")})
        EXPECT_EQ(signedObjectCall("DELETE", device, key)->status(), 403) << key.toStdString();
    EXPECT_EQ(http("GET", server().ossBaseUrl() + "/kestova/userdata/" + alice + "/images/a.jpg")->body(), "alice's");
    EXPECT_TRUE(stored("kslog/iosnotlogin/2026-01-01.txt"));
    EXPECT_FALSE(stored("userdata/" + alice + "/images/b.jpg"));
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
        EXPECT_EQ(checkIn(invented), "-2") << invented;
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
