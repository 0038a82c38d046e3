// What the sandbox refuses, as the platform's server would: resets from another device, stale time
// stamps, unsigned uploads, oversized bodies; and the bounded request record, the debug page and the
// one age rule.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "sandbox/Age.h"
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"
#include "sandbox/handlers/account_common.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QLocale>
#include <QMessageAuthenticationCode>
#include <QNetworkProxy>
#include <QTcpSocket>

using testsupport::http;
using testsupport::HttpCall;
using testsupport::signedHeaders;

namespace {

// Sends the sandbox server requests it must turn down, each next to a close variant it must
// accept, so that a refusal can be put down to the one thing that differs. Most go through the
// HTTP helper with signed headers; the size checks write raw bytes to a socket, since they need
// incomplete or chunked requests. Tests about time fix the clock first and then advance it, and
// the server follows. The rest covers the request record, the debug page for codes and the
// counting of ages.
QByteArray compactJson(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

class SandboxGuardTest : public AppTest {
protected:
    QString url(const QString& path) { return server().baseUrl() + path; }

    // An action-style POST as the app sends it, from the device `device` ("" sends no "kidfv").
    std::unique_ptr<HttpCall> action(const QString& name, const QJsonObject& params, const QString& device,
                                     const QString& token = {}) {
        // The body is turned into bytes once, and the same bytes are signed and sent; a second,
        // different serialization would break the signature.
        const QByteArray body = compactJson(params);
        auto headers = signedHeaders(body, name, token);
        if (!device.isEmpty())
            headers.append({"kidfv", device.toUtf8()});
        return http(QStringLiteral("POST"), url(QStringLiteral("/ks-api/api/")), body, headers);
    }
    // Sends a code to the number and checks it from `device`.
    void checkCodeFrom(const QString& device, const QString& mobile, int purpose) {
        // Sending and checking use the same device, which ties the checked code to it. The code
        // itself is read from the server's database. A failed assertion here leaves only this
        // helper, not the test that called it.
        ASSERT_EQ(action(QStringLiteral("SendValidCode"), {{"mobile", mobile}, {"scence", purpose}}, device)->result(), "1");
        const QString code = sandbox::account::lastCode(server().db(), mobile);
        ASSERT_EQ(action(QStringLiteral("CheckValidCode"), {{"mobile", mobile}, {"validCode", code}}, device)->result(), "1");
    }
};

const QString kPhone = QStringLiteral("AAAAAAAA-1111-4111-8111-111111111111");
const QString kOther = QStringLiteral("BBBBBBBB-2222-4222-8222-222222222222");

TEST_F(SandboxGuardTest, PasswordResetOnlyFromTheDeviceThatCheckedTheCodeAndOnlyOnce) {
    const QString mobile = QStringLiteral("13900000101");
    const QString uid = server().createUser(mobile, QStringLiteral("old123"));
    checkCodeFrom(kPhone, mobile, sandbox::account::ForgotPassword);

    // Every attempt uses a password of its own, so the later password check tells which attempt
    // took effect.
    auto reset = [&](const QString& password, const QString& device) {
        return action(QStringLiteral("ModifyPassword"), {{"mobile", mobile}, {"newPassword", password}}, device)->result();
    };
    EXPECT_EQ(reset(QStringLiteral("taken1"), QString()), sandbox::account::kCodeWrong) << "no device";
    EXPECT_EQ(reset(QStringLiteral("taken2"), kOther), sandbox::account::kCodeWrong) << "another device";
    // The right device id on a request whose signature does not hold is no proof either.
    const QByteArray body = compactJson({{"mobile", mobile}, {"newPassword", "taken3"}});
    // These headers are signed over "{}" while another body is sent, so the signature cannot
    // match. With the signature check switched off the request still reaches the operation, which
    // must then ignore the device id it carries.
    auto forged = signedHeaders("{}", QStringLiteral("ModifyPassword"));
    forged.append({"kidfv", kPhone.toUtf8()});
    server().setCheckSignature(false);
    EXPECT_EQ(http("POST", url("/ks-api/api/"), body, forged)->result(), sandbox::account::kCodeWrong) << "unsigned";
    // The check goes back on before the rightful reset, which has to pass under normal rules.
    server().setCheckSignature(true);
    EXPECT_EQ(server().db().checkPassword(mobile, QStringLiteral("old123")), uid);

    // This works after three refused attempts, so a refusal does not use up the checked code; the
    // success does, as the next reset shows.
    EXPECT_EQ(reset(QStringLiteral("mine12"), kPhone), "1");
    EXPECT_EQ(server().db().checkPassword(mobile, QStringLiteral("mine12")), uid);
    EXPECT_EQ(reset(QStringLiteral("again1"), kPhone), sandbox::account::kCodeWrong) << "spent";
}

TEST_F(SandboxGuardTest, MobileChangeOnlyFromTheDeviceThatCheckedTheNewNumber) {
    const QString uid = server().createUser(QStringLiteral("13900000102"), QStringLiteral("pass123"));
    const QString attacker = server().createUser(QStringLiteral("13900000103"), QStringLiteral("pass123"));
    const QString fresh = QStringLiteral("13900000104");
    // The code is checked without an access token: what counts later is the device, not an
    // account.
    checkCodeFrom(kPhone, fresh, sandbox::account::ChangeMobile);

    const QJsonObject change{{"newMobile", fresh}};
    // The other user is signed in with a valid token, but the request comes from a device that
    // checked no code. The refusal leaves the number free for the rightful device on the next
    // call.
    EXPECT_EQ(action(QStringLiteral("ModifyMobile"), change, kOther, server().issueToken(attacker))->result(),
              sandbox::account::kCodeWrong);
    EXPECT_EQ(action(QStringLiteral("ModifyMobile"), change, kPhone, server().issueToken(uid))->result(), "1");
    EXPECT_EQ(server().db().userIdForMobile(fresh), uid);
}

TEST_F(SandboxGuardTest, TimestampMustBeNearTheServersClock) {
    const QDateTime now = QDateTime(QDate(2021, 6, 1), QTime(8, 0), Qt::UTC);
    useFixedClock(now);
    const double t = double(now.toSecsSinceEpoch());
    // The signature is made over the very time stamp that is sent, so it holds in each case and
    // only the time stamp can be the reason for a refusal.
    auto ping = [&](const QString& ts) { return http("GET", url("/ks-api/ping"), {}, signedHeaders({}, {}, {}, ts))->result(); };
    // The limit lies between 299 and 301 seconds, in both directions. "nan" has its own case
    // because comparisons with a NaN are false, so a plain test for "too far off" would let it
    // pass.
    const struct {
        QString timestamp;
        bool accepted;
    } cases[] = {
        {QString::asprintf("%f", t), true},
        {QString::asprintf("%f", t - 299), true},
        {QString::asprintf("%f", t + 299), true},
        {QString::asprintf("%f", t - 301), false},
        {QString::asprintf("%f", t + 301), false},
        {QStringLiteral("1.000000"), false},
        {QString::number(qint64(t) * 1000), false},   // milliseconds are far off
        {QStringLiteral("nan"), false},
        {QStringLiteral("abc"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ping(c.timestamp), c.accepted ? "1" : sandbox::codes::kSignatureError) << c.timestamp.toStdString();
    // Signed over an empty time stamp, sent with none.
    const testsupport::HeaderList noTimestamp{{"sign", sandbox::Server::signatureFor({}, QString()).toLatin1()}};
    EXPECT_EQ(http("GET", url("/ks-api/ping"), {}, noTimestamp)->result(), sandbox::codes::kSignatureError);

    // The server moves with the app's clock: the same signed request is stale ten minutes later.
    const auto headers = signedHeaders({});
    // The headers were made before the clock moves and keep their old time stamp, which is then
    // 600 seconds behind.
    advanceClock(600);
    EXPECT_EQ(http("GET", url("/ks-api/ping"), {}, headers)->result(), sandbox::codes::kSignatureError);
}

// ---- object uploads ----

struct Credentials {
    // The secret only signs; the key id and the security token travel in the request.
    QString accessKeyId, secret, securityToken;
};

// The upload headers the app sends, signed with `secret` for PUT /<bucket>/<key>.
testsupport::HeaderList uploadHeaders(const Credentials& c, const QString& secret, const QString& signedKey,
                                      const QByteArray& data, const QDateTime& when) {
    const QByteArray md5 = QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64();
    // The C locale keeps the day and month names English whatever the machine's language.
    const QByteArray date = QLocale::c().toString(when.toUTC(), "ddd, dd MMM yyyy HH:mm:ss 'GMT'").toLatin1();
    // The checksum, content type, date and token must be the same here as in the headers below.
    // The key goes in unescaped, although the address carries it percent-encoded.
    const QByteArray toSign = "PUT\n" + md5 + "\nimages\n" + date + "\nx-oss-security-token:" + c.securityToken.toUtf8()
        + "\n/kestova/" + signedKey.toUtf8();
    const QByteArray mac = QMessageAuthenticationCode::hash(toSign, secret.toUtf8(), QCryptographicHash::Sha1).toBase64();
    return {{"Content-Type", "images"}, {"Date", date}, {"Content-MD5", md5},
            {"x-oss-security-token", c.securityToken.toUtf8()},
            {"Authorization", "OSS " + c.accessKeyId.toUtf8() + ':' + mac}};
}

TEST_F(SandboxGuardTest, UploadsNeedTheSignatureOfCredentialsTheServerIssued) {
    // A fixed clock keeps the dates exact and lets the test reach the expiry without waiting.
    useFixedClock(QDateTime(QDate(2021, 6, 1), QTime(8, 0), Qt::UTC));
    const DemoUser u = demoUser();
    auto token = http("GET", url("/ks-api/aliyun_oss/osstoken"), {}, {{"version", "1.0"}, {"accessToken", u.accessToken.toUtf8()}});
    ASSERT_EQ(token->result(), "1");
    const QJsonObject d = token->json().value("data").toObject();
    const Credentials c{d.value("accessKeyId").toString(), d.value("accessKeySecret").toString(),
                        d.value("securityToken").toString()};
    ASSERT_FALSE(c.secret.isEmpty());

    const QString key = "userdata/" + u.userId + QStringLiteral("/images/沐 1.jpg");
    // The key holds a Chinese character and a space, so it must be escaped for the address, while
    // the slashes stay as path separators.
    const QString objectUrl = server().ossBaseUrl() + "/kestova/" + QString::fromLatin1(QUrl::toPercentEncoding(key, "/"));
    // Starts with bytes that are not valid text, so a detour through a string would change the
    // data. The space also ends the second hex escape.
    const QByteArray data = "\xff\xd8 picture";
    const auto good = uploadHeaders(c, c.secret, key, data, server().now());
    auto without = [&good](const QByteArray& name) {
        testsupport::HeaderList h;
        for (const auto& p : good)
            if (p.first != name)
                h.append(p);
        return h;
    };
    // Replaces the token without signing again, so the signature still covers the issued one.
    auto withToken = [&good](const QByteArray& token) {
        testsupport::HeaderList h = good;
        for (auto& p : h)
            if (p.first == "x-oss-security-token")
                p.second = token;
        return h;
    };
    // Each entry departs from the accepted upload in a single respect.
    const struct {
        const char* name;
        testsupport::HeaderList headers;
    } refused[] = {
        {"no Authorization", without("Authorization")},
        {"no security token", without("x-oss-security-token")},
        {"another security token", withToken("other")},
        {"wrong secret", uploadHeaders(c, QStringLiteral("guessed"), key, data, server().now())},
        {"signed for another key", uploadHeaders(c, c.secret, "userdata/" + u.userId + "/images/other.jpg", data, server().now())},
        {"credentials never issued", uploadHeaders({"STS.made-up", c.secret, c.securityToken}, c.secret, key, data, server().now())},
    };
    for (const auto& r : refused)
        EXPECT_EQ(http("PUT", objectUrl, data, r.headers)->status(), 403) << r.name;
    // Must come before the accepted upload, which writes this same path.
    EXPECT_FALSE(QFile::exists(QDir(server().dataDir()).filePath("oss/kestova/" + key)));

    EXPECT_EQ(http("PUT", objectUrl, data, good)->status(), 200);
    QFile stored(QDir(server().dataDir()).filePath("oss/kestova/" + key));
    ASSERT_TRUE(stored.open(QIODevice::ReadOnly));
    EXPECT_EQ(stored.readAll(), data);

    // The credentials last an hour.
    advanceClock(3601);
    // The clock is one second past the hour. The request is signed anew with the current date, so
    // the age of the credentials is the only thing left to refuse.
    EXPECT_EQ(http("PUT", objectUrl, data, uploadHeaders(c, c.secret, key, data, server().now()))->status(), 403) << "expired credentials";
}

// ---- sizes ----

// Writes `head` (and then `body`, if any) on a fresh connection and returns the status of the first
// answer (0 when none came).
int statusAfterSending(quint16 port, const QByteArray& head, const QByteArray& body = {}) {
    QTcpSocket socket;
    // Keeps a proxy set for the application out of the loopback connection.
    socket.setProxy(QNetworkProxy::NoProxy);
    socket.connectToHost(QHostAddress(QHostAddress::LocalHost), port);
    if (!testsupport::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }))
        return 0;
    socket.write(head);
    socket.write(body);
    QByteArray response;
    // Stops at the first complete line or when the server closes, so an answer is read even if the
    // body was never sent or the connection ends early.
    testsupport::waitUntil([&] {
        response += socket.readAll();
        return response.contains("\r\n") || socket.state() == QAbstractSocket::UnconnectedState;
    });
    // "HTTP/1.1 413 ..." splits into parts with "413" second. Without a complete line there is
    // only one empty part, and the result is 0.
    const QList<QByteArray> parts = response.left(response.indexOf("\r\n")).split(' ');
    return parts.size() >= 2 ? parts[1].toInt() : 0;
}

// The length header is passed as a whole line, so the same helper serves both Content-Length and
// chunked requests. The blank line ends the head.
QByteArray head(const QByteArray& requestLine, const QByteArray& lengthHeader) {
    return requestLine + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + lengthHeader + "\r\n\r\n";
}

TEST_F(SandboxGuardTest, OversizedBodiesAreRefusedBeforeTheyAreTakenIn) {
    const quint16 port = server().port();
    // One byte over the limit is the smallest size that has to be refused.
    const QByteArray api = QByteArray::number(sandbox::kMaxApiBody + 1);
    const QByteArray object = QByteArray::number(sandbox::kMaxObjectBody + 1);
    // Only the head is sent: the answer comes without the body.
    EXPECT_EQ(statusAfterSending(port, head("POST /ks-api/api/", "Content-Length: " + api)), 413);
    EXPECT_EQ(statusAfterSending(port, head("PUT /oss/kestova/a.jpg", "Content-Length: " + object)), 413);
    // A request line may carry a full address instead of a path, and the size rule has to hold for
    // that form too.
    EXPECT_EQ(statusAfterSending(port, head("PUT http://127.0.0.1/oss/kestova/a.jpg", "Content-Length: " + object)), 413);
    // An upload may be larger than an API body (refused here for its missing signature only).
    const QByteArray upload(sandbox::kMaxApiBody + 1, 'x');
    // 403 instead of 413 shows that the size was accepted and the request went on to the signature
    // check.
    EXPECT_EQ(statusAfterSending(port, head("PUT /oss/kestova/a.jpg", "Content-Length: " + api), upload), 403);

    // A body without a length is counted as it comes.
    QByteArray chunked;
    const QByteArray chunk(1024 * 1024, 'x');
    // The loop goes on while the sum is still at the limit, so the total ends above it. Chunk
    // sizes are written in hex: 1048576 becomes "100000". No closing zero chunk is sent, so the
    // refusal cannot wait for the end of the body.
    for (qint64 sent = 0; sent <= sandbox::kMaxApiBody; sent += chunk.size())
        chunked += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    EXPECT_EQ(statusAfterSending(port, head("POST /ks-api/api/", "Transfer-Encoding: chunked"), chunked), 413);

    // Requests within the limits still go through, also several on one connection.
    EXPECT_EQ(http("GET", server().baseUrl() + "/ks-api/ping", {}, signedHeaders({}))->result(), "1");
    // Both requests are written in one go, the first with a three-byte body. The helper reports
    // the first answer only.
    const QByteArray twice = head("GET /pages/about.html", "Content-Length: 3") + "abc"
        + head("GET /pages/about.html", "Content-Length: 0");
    EXPECT_EQ(statusAfterSending(port, twice), 200);
}

TEST_F(SandboxGuardTest, RequestRecordIsBoundedAndKeepsTheLatest) {
    server().setReceivedLimit(3);
    for (int i = 0; i < 5; ++i)
        http("GET", url(QStringLiteral("/ks-api/ping?n=%1").arg(i)), {}, signedHeaders({}));
    // Of the requests 0 to 4, a limit of three keeps 2, 3 and 4, oldest first.
    const auto kept = server().received();
    ASSERT_EQ(kept.size(), 3u);
    EXPECT_EQ(kept.front().query.queryItemValue("n"), "2");
    EXPECT_EQ(kept.back().query.queryItemValue("n"), "4");

    // Twice the recording cap, plus the JSON around it. The signature covers all of it, so the
    // server must cut only the recorded copy, not the body it judges.
    const QByteArray big = "{\"pad\":\"" + QByteArray(sandbox::Server::kMaxRecordedBody * 2, 'x') + "\"}";
    EXPECT_EQ(http("POST", url("/ks-api/api/"), big, signedHeaders(big, "NoSuchAction"))->result(),
              sandbox::codes::kUnknownOperation) << "judged on the whole body";
    EXPECT_EQ(server().received().back().body.size(), sandbox::Server::kMaxRecordedBody);

    // A limit of zero drops what was recorded before and keeps nothing new.
    server().setReceivedLimit(0);
    http("GET", url("/ks-api/ping"), {}, signedHeaders({}));
    EXPECT_TRUE(server().received().empty());
}

// ---- the debug page ----

TEST_F(SandboxGuardTest, DebugSmsPageAnswersAPlainRequestAndIsNoOperation) {
    const QString mobile = QStringLiteral("13900000105");
    ASSERT_EQ(action(QStringLiteral("SendValidCode"), {{"mobile", mobile}, {"scence", 1}}, kPhone)->result(), "1");
    auto page = http("GET", url("/ks-api/debug/sms?mobile=" + mobile));   // as a browser opens it
    EXPECT_EQ(page->result(), "1");
    EXPECT_EQ(page->json().value("data").toObject().value("code").toString(), sandbox::account::lastCode(server().db(), mobile));
    // The page must not be listed among the built-in operations, although it answers on a similar
    // path.
    for (const auto& op : sandbox::builtInOperations())
        EXPECT_NE(op.path, "/ks-api/debug/sms");
}

// ---- ages ----

TEST(SandboxAge, FullYearsWithLeapDayBirthdaysOnTheFirstOfMarch) {
    // Someone born on 29 February 2000 is still 22 on 28 February 2023 and turns 23 on 1 March; in
    // a leap year the birthday falls on the 29th itself. A birth date in the future or a null date
    // gives 0, not a negative number.
    const struct {
        QDate birth, today;
        int age;
    } cases[] = {
        {{1990, 5, 10}, {2024, 5, 9}, 33},
        {{1990, 5, 10}, {2024, 5, 10}, 34},
        {{2000, 2, 29}, {2023, 2, 28}, 22},
        {{2000, 2, 29}, {2023, 3, 1}, 23},
        {{2000, 2, 29}, {2024, 2, 29}, 24},
        {{2000, 3, 1}, {2023, 2, 28}, 22},
        {{2030, 1, 1}, {2024, 1, 1}, 0},
        {{}, {2024, 1, 1}, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sandbox::ageOnDate(c.birth, c.today), c.age) << c.birth.toString(Qt::ISODate).toStdString() << " on "
                                                               << c.today.toString(Qt::ISODate).toStdString();
}

TEST_F(SandboxGuardTest, AgesAreCountedOnTheServersDateInShanghai) {
    // 16:30 UTC on 28 February is already 1 March in Shanghai.
    useFixedClock(QDateTime(QDate(2023, 2, 28), QTime(16, 30), Qt::UTC));
    // The server's date decides the age: by the UTC date this user would still be 22, by the
    // Shanghai date, at 00:30 on 1 March, 23.
    const QString uid = server().createUser(QStringLiteral("13900000106"), QStringLiteral("pass123"),
                                            {{"birthday", "2000-02-29"}, {"sex", 1}});
    auto me = action(QStringLiteral("QueryUserInfo"), {}, kPhone, server().issueToken(uid));
    ASSERT_EQ(me->result(), "1");
    // The answer carries the age as a string; a JSON number would read as empty here.
    EXPECT_EQ(me->json().value("data").toObject().value("age").toString(), "23");
}

}  // namespace
