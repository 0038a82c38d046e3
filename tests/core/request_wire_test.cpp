// What goes on the wire: URL, body, header set and signature of each method, against the sandbox.
#include "request_fixture.h"

#include "core/request/KQNetWorkManager.h"

#include <QCryptographicHash>
#include <kestova/BuildConfig.h>

namespace {

// Most of these tests send through KQNetWorkApi and compare what the sandbox received. Two call
// KQNetWorkManager directly, to look at the headers or the signature without sending a request.
class RequestWireTest : public CoreRequestTest {};

// One request and what the server must have received for it. Body and signed text are separate
// fields because they differ: the body carries JSON escapes that the signed text has lost, and a
// DELETE signs a text although it sends no body.
struct WireCase {
    const char* name;
    qint64 method;                 // -1: never set
    QJsonObject params;
    const char* verb;
    QString expectedQuery;         // as received, fully decoded
    QByteArray expectedBody;
    QByteArray expectedSignedText; // what the signature covers
};

TEST_F(RequestWireTest, EachMethodPutsParametersWhereTheServerExpectsThemAndSignsTheRightText) {
    // The expected texts have "n" before "path" although it is given second: QJsonObject keeps its
    // keys sorted. Body, query and signed text therefore come out in the same order however the
    // caller fills the object.
    const QJsonObject slash{{QStringLiteral("path"), QStringLiteral("a/b")}, {QStringLiteral("n"), 1}};
    // The C++ literal holds three characters: a, one backslash, b. JSON doubles the backslash in
    // the body, and the signed text has the single one again.
    const QJsonObject backslash{{QStringLiteral("text"), QStringLiteral("a\\b")}};
    const QJsonObject quote{{QStringLiteral("q"), QStringLiteral("say \"hi\"")}};
    // The signed text is the JSON text with its escapes taken off. For the quote case this leaves
    // text that is no longer valid JSON, which does no harm because it is hashed and not parsed.
    // An empty signed text, as for GET, means that the signature covers no parameters.
    const std::vector<WireCase> cases = {
        {"GET carries its parameters unsigned in the query", QRNRequestMethodGet, slash, "GET",
         QStringLiteral("n=1&path=a/b"), QByteArray(), QByteArray()},
        {"POST escapes the slash in the body, signs the bare slash", QRNRequestMethodPost, slash, "POST", QString(),
         R"({"n":1,"path":"a\/b"})", R"({"n":1,"path":"a/b"})"},
        {"a never-set method is POST", -1, slash, "POST", QString(), R"({"n":1,"path":"a\/b"})",
         R"({"n":1,"path":"a/b"})"},
        {"one backslash stays one backslash in the signed text", QRNRequestMethodPost, backslash, "POST", QString(),
         R"({"text":"a\\b"})", R"({"text":"a\b"})"},
        {"an escaped quote is signed bare", QRNRequestMethodPut, quote, "PUT", QString(), R"({"q":"say \"hi\""})",
         R"({"q":"say "hi""})"},
        {"DELETE: query only, no body, the JSON text still signed", QRNRequestMethodDelete, slash, "DELETE",
         QStringLiteral("n=1&path=a/b"), QByteArray(), R"({"n":1,"path":"a/b"})"},
    };
    for (const WireCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The size check below expects one request, so those of the earlier cases have to go
        // first.
        server().clearReceived();
        server().script(QStringLiteral("/ks-api/wire/test"), sandbox::Reply::ok(QStringLiteral("fine")));
        auto api = KQNetWorkApi::create(c.params, server().baseUrl() + QStringLiteral("/ks-api/wire/test"),
                                        QStringLiteral("WireTest"));
        // For -1 the setter is not called at all, so the case tests the API's own default and not
        // the handling of an odd value.
        if (c.method != -1) api->setRequestMethod(c.method);
        auto out = run(api);
        ASSERT_TRUE(waitUntil([&] { return out->done(); }));
        EXPECT_EQ(out->successes, 1) << "the sandbox refuses a wrong signature";
        ASSERT_EQ(server().received().size(), 1u);
        const sandbox::Request r = server().received().front();
        EXPECT_EQ(r.method, QLatin1String(c.verb));
        // Fully decoded, the comparison does not depend on whether the slash in the value was
        // percent-encoded. For the methods with a body the expected query is a null string, which
        // equals an empty one.
        EXPECT_EQ(r.query.toString(QUrl::FullyDecoded), c.expectedQuery);
        EXPECT_EQ(r.body, c.expectedBody);
        // The time stamp is chosen when the request is built, so it is read back from the request
        // and the signature is worked out again from it and the expected text.
        const QString ts = r.header(QStringLiteral("timestamp"));
        EXPECT_EQ(r.header(QStringLiteral("sign")), sandbox::Server::signatureFor(c.expectedSignedText, ts));
    }
}

TEST_F(RequestWireTest, FilteredParametersDropNullsAndDictionaryValue) {
    // QJsonValue() is a JSON null and is dropped for its value, while "dictionaryValue" is dropped
    // for its name, even with content in it. Of the three keys only "n" is left.
    const QJsonObject params{{QStringLiteral("gone"), QJsonValue()},
                             {QStringLiteral("n"), 3},
                             {QStringLiteral("dictionaryValue"), QJsonObject{{QStringLiteral("x"), 1}}}};
    server().script(QStringLiteral("/ks-api/wire/test"), sandbox::Reply::ok());
    auto out = run(KQNetWorkApi::create(params, server().baseUrl() + QStringLiteral("/ks-api/wire/test"), QStringLiteral("T")));
    ASSERT_TRUE(waitUntil([&] { return out->done(); }));
    ASSERT_EQ(server().received().size(), 1u);
    EXPECT_EQ(server().received().front().body, QByteArray(R"({"n":3})"));
}

TEST_F(RequestWireTest, HeaderSetOfALoggedInUser) {
    const DemoUser u = logIn();
    // The push token is taken from the user defaults when the headers are built, so it has to be
    // stored before the request starts.
    platform::UserDefaults::standard().setValue(QStringLiteral("pushDeviceToken"), QStringLiteral("push-123"));
    auto out = run(KQNetWorkApi::create(QJsonValue(), KQWebHost::baseUrl(), QStringLiteral("QueryUserMe")));
    ASSERT_TRUE(waitUntil([&] { return out->done(); }));
    EXPECT_EQ(out->successes, 1);
    // Requests to the common base URL differ by their action name, so the sandbox's record is
    // looked up by that name.
    const sandbox::Request r = server().received(QStringLiteral("QueryUserMe")).at(0);
    EXPECT_EQ(r.header(QStringLiteral("clientKey")), QLatin1String("p"));
    EXPECT_EQ(r.header(QStringLiteral("deviceKey")), QLatin1String("Ios"));
    EXPECT_EQ(r.header(QStringLiteral("actionName")), QLatin1String("QueryUserMe"));
    EXPECT_EQ(r.header(QStringLiteral("Content-Type")), QLatin1String("application/json;charset=UTF-8"));
    EXPECT_EQ(r.header(QStringLiteral("pushToken")), QLatin1String("push-123"));
    // The test sets no bundle identifier of its own here. With the store identifier, as in the
    // next test, the channel is "1".
    EXPECT_EQ(r.header(QStringLiteral("channel")), QLatin1String("2"));
    EXPECT_EQ(r.header(QStringLiteral("accessToken")), u.accessToken);
    EXPECT_EQ(r.header(QStringLiteral("version")), platform::bundle::shortVersion());
    EXPECT_EQ(r.header(QStringLiteral("kidfv")), platform::bundle::vendorIdentifier());
    // The comparison above would also hold if both sides were empty.
    EXPECT_FALSE(r.header(QStringLiteral("kidfv")).isEmpty());
    // "%f": integer seconds, a point and six decimals; the signature uses the same text.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^\\d+\\.\\d{6}$")).match(r.header(QStringLiteral("timestamp"))).hasMatch());
    // No parameters: the signature covers "p", the salt and the time stamp only.
    EXPECT_EQ(r.header(QStringLiteral("sign")), sandbox::Server::signatureFor(QByteArray(), r.header(QStringLiteral("timestamp"))));
}

// Builds the headers without sending anything. contains() is checked, not the value, because the
// two tokens have to be absent and not merely empty.
TEST_F(RequestWireTest, LoggedOutStoreBuildSendsNoTokenNoPushTokenAndChannelOne) {
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient"));
    const QVariantMap h = KQNetWorkManager::sharedInstance().packageHttpHeaderWithParams(QJsonValue(), QStringLiteral("Login"));
    EXPECT_FALSE(h.contains(QStringLiteral("accessToken")));
    EXPECT_FALSE(h.contains(QStringLiteral("pushToken")));
    EXPECT_EQ(h.value(QStringLiteral("channel")).toString(), QLatin1String("1"));
    EXPECT_EQ(h.value(QStringLiteral("actionName")).toString(), QLatin1String("Login"));
}

// The range left out is 0x4E00 to 0x9FFF, both ends included: the cases sit on the ends and
// outside them, with 0x3400 below and 0xA000 just above. One such character is enough, as "abc"
// followed by 0x4E00 shows.
TEST_F(RequestWireTest, ActionNameHeaderIsLeftOutOnlyForChineseIdeographs) {
    struct Case { QString name; bool sent; };
    const std::vector<Case> cases = {
        {QStringLiteral("QueryUserMe"), true},
        {QStringLiteral("查询账户余额"), false},
        {QStringLiteral("Query") + QChar(0xFF1A), true},   // full-width colon lies outside the ideographs
        {QStringLiteral("abc") + QChar(0x4E00), false},
        {QString(QChar(0x9FFF)), false},
        {QString(QChar(0x3400)), true},
        {QString(QChar(0xA000)), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        server().clearReceived();
        server().script(QStringLiteral("/ks-api/wire/test"), sandbox::Reply::ok());
        auto out = run(KQNetWorkApi::create(QJsonObject{}, server().baseUrl() + QStringLiteral("/ks-api/wire/test"), c.name));
        ASSERT_TRUE(waitUntil([&] { return out->done(); }));
        ASSERT_EQ(server().received().size(), 1u);
        const sandbox::Request r = server().received().front();
        // The map of headers has lower-case keys, while header() is asked with the usual spelling.
        // Looking up "actionName" here would find nothing even when it was sent.
        EXPECT_EQ(r.headers.contains(QStringLiteral("actionname")), c.sent);
        // Some of the names sent are not ASCII, so this also checks that they survive the way
        // through the header unchanged.
        if (c.sent) { EXPECT_EQ(r.header(QStringLiteral("actionName")), c.name); }
    }
}

TEST_F(RequestWireTest, SignatureIsTheMd5OfClientKeySaltBodyAndTimestamp) {
    const QString ts = QStringLiteral("1700000000.123456");
    const QString body = QStringLiteral(R"({"a":"x/y"})");
    // Worked out here from its parts, without the manager, so a change of order, salt or encoding
    // in the manager shows. The slash in the body text is bare, as in the signed texts above, and
    // the digest is in lower-case hex.
    const QString expected = QString::fromLatin1(
        QCryptographicHash::hash(("p" + QByteArray(buildconfig::kSignSalt) + body.toUtf8() + ts.toUtf8()), QCryptographicHash::Md5).toHex());
    auto& m = KQNetWorkManager::sharedInstance();
    // The object is turned into the text {"a":"x/y"} with its slash unescaped, so it gives the
    // same signature as that text passed as a string on the next line.
    EXPECT_EQ(m.getSignString(QJsonObject{{QStringLiteral("a"), QStringLiteral("x/y")}}, ts), expected);
    EXPECT_EQ(m.getSignString(QJsonValue(body), ts), expected);                 // a string is signed as it is
    EXPECT_EQ(m.getSignString(QJsonArray{1, 2}, ts), m.getSignString(QJsonValue(), ts));   // arrays: no body text
}

} // namespace
