// The sandbox server over real HTTP on 127.0.0.1: routing, signature, token check, scripting.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QMap>

using testsupport::http;
using testsupport::HttpCall;
using testsupport::signedHeaders;

namespace {

// Operations only this test program has, to exercise the token check and the records.
sandbox::Registration whoAmI("TestWhoAmI", sandbox::Auth::User, [](const sandbox::Request&, sandbox::Context& c) {
    // The reply carries the user id that the token check found, not anything from the request, so
    // a test can tell whose token was accepted.
    return sandbox::Reply::ok(c.userId);
});
// The same answer by method and path and without a required token, so tests can see what userId
// holds when the token is missing or bad: an empty string.
sandbox::Registration whoAmIOpen("GET", "/ks-api/test/whoami", sandbox::Auth::None,
                                 [](const sandbox::Request&, sandbox::Context& c) { return sandbox::Reply::ok(c.userId); });
sandbox::Registration saveNote("POST", "/ks-api/test/note", sandbox::Auth::User,
                               [](const sandbox::Request& r, sandbox::Context& c) {
                                   // The last argument names the field in which the new id is
                                   // stored inside the record itself. The list test reads the id
                                   // back from there.
                                   const QString id = c.db.saveRecord(c.userId, QStringLiteral("note"), r.json(),
                                                                      QStringLiteral("noteId"));
                                   return sandbox::Reply::ok(id);
                               });
sandbox::Registration listNotes("GET", "/ks-api/test/note/list", sandbox::Auth::User,
                                [](const sandbox::Request&, sandbox::Context& c) {
                                    QJsonArray list;
                                    for (const auto& o : c.db.listRecords(c.userId, QStringLiteral("note")))
                                        list.append(o);
                                    return sandbox::Reply::ok(list);
                                });
sandbox::Registration deleteNote("DELETE", "/ks-api/test/note", sandbox::Auth::User,
                                 [](const sandbox::Request& r, sandbox::Context& c) {
                                     // A DELETE here has no body. For it, json() holds the
                                     // parameters of the query string, so "?noteId=5" arrives as
                                     // the field noteId.
                                     const QString id = r.json().value(QStringLiteral("noteId")).toString();
                                     // The caller's id goes into the delete together with the kind
                                     // and the note's id. A note of another user therefore gives
                                     // false and the -400 reply.
                                     return c.db.deleteRecord(c.userId, QStringLiteral("note"), id)
                                         ? sandbox::Reply::ok()
                                         : sandbox::Reply::fail(QStringLiteral("-400"), QStringLiteral("no such note"));
                                 });
// This and the next registration share method and path and differ only in the fixed query key.
// Their replies differ so that a test can see which one was chosen.
sandbox::Registration batchDelete("POST", "/ks-api/test/batch?delete", sandbox::Auth::None,
                                  [](const sandbox::Request&, sandbox::Context&) { return sandbox::Reply::ok("delete"); });
sandbox::Registration batchPlain("POST", "/ks-api/test/batch", sandbox::Auth::None,
                                 [](const sandbox::Request&, sandbox::Context&) { return sandbox::Reply::ok("plain"); });

// The signature covers exact bytes, so spaces or line breaks added by an indented format would
// change what is signed.
QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

class SandboxServerTest : public AppTest {
protected:
    QString url(const QString& path) { return server().baseUrl() + path; }

    // An action-style POST as the client sends it.
    std::unique_ptr<HttpCall> action(const QString& name, const QByteArray& body = "{}", const QString& token = {}) {
        // The same bytes are sent and signed; if the two differed, the server would refuse the
        // request. The path is the same for each action, as the name travels in a header. An empty
        // token means a caller who is not logged in.
        return http(QStringLiteral("POST"), url(QStringLiteral("/ks-api/api/")), body, signedHeaders(body, name, token));
    }
    std::unique_ptr<HttpCall> get(const QString& path, const QString& token = {}) {
        // The signed text is empty even if the path has a query, because a GET signs no
        // parameters.
        return http(QStringLiteral("GET"), url(path), {}, signedHeaders({}, {}, token));
    }
};

TEST_F(SandboxServerTest, BuiltInOperationsAnswerWithTheEnvelope) {
    auto ping = get(QStringLiteral("/ks-api/ping"));
    ASSERT_TRUE(ping->isFinished());
    EXPECT_EQ(ping->status(), 200);
    EXPECT_EQ(ping->result(), "1");
    EXPECT_TRUE(ping->json().contains(QStringLiteral("message")));

    auto date = get(QStringLiteral("/ks-api/home/sys/date/"));   // trailing slash tolerated
    EXPECT_EQ(date->result(), "1");
    EXPECT_EQ(date->json().value("data").toObject().value("date").toString().size(), 10);

    // Both action paths, with and without their trailing slash, route by the "actionName" header.
    const auto u = demoUser();
    for (const char* path : {"/ks-api/api/", "/ks-api/api", "/ks-api/security/api", "/ks-api/security/api/"}) {
        auto r = http(QStringLiteral("POST"), url(QString::fromLatin1(path)), "{}",
                      signedHeaders("{}", QStringLiteral("TestWhoAmI"), u.accessToken));
        EXPECT_EQ(r->result(), "1") << path;
        EXPECT_EQ(r->json().value("data").toString(), u.userId) << path;
    }

    // Unknown operations get a failing envelope that names them.
    auto unknown = action(QStringLiteral("NoSuchAction"));
    // An unknown operation is not an HTTP error: the status stays 200 and only the result code in
    // the envelope tells of the failure.
    EXPECT_EQ(unknown->status(), 200);
    EXPECT_EQ(unknown->result(), sandbox::codes::kUnknownOperation);
    EXPECT_TRUE(unknown->json().value("message").toString().contains("NoSuchAction"));
    EXPECT_EQ(get(QStringLiteral("/ks-api/no/such/path"))->result(), sandbox::codes::kUnknownOperation);
    EXPECT_EQ(action(QString())->result(), sandbox::codes::kUnknownOperation);   // action path without a name

    // A path with a fixed query key is told apart from the plain path.
    auto withKey = http("POST", url("/ks-api/test/batch?delete"), "{}", signedHeaders("{}"));
    // A POST signs its body and not its query, so both requests sign the same "{}" and only the
    // URL can tell them apart.
    auto plain = http("POST", url("/ks-api/test/batch"), "{}", signedHeaders("{}"));
    EXPECT_EQ(withKey->json().value("data").toString(), "delete");
    EXPECT_EQ(plain->json().value("data").toString(), "plain");
}

// One answer per operation: a second registration of the same action or method and path would
// answer or not by the order the linker happened to give the files.
TEST(SandboxRegistry, EveryOperationIsRegisteredOnce) {
    QMap<QString, int> seen;
    // The key is the action name, or method and path such as "GET /ks-api/ping" for an operation
    // without one. A missing key starts at 0, so a single registration ends at 1 and a duplicate
    // at 2.
    for (const sandbox::Operation& op : sandbox::builtInOperations())
        ++seen[op.action.isEmpty() ? op.method + QLatin1Char(' ') + op.path : op.action];
    for (auto it = seen.cbegin(); it != seen.cend(); ++it) EXPECT_EQ(it.value(), 1) << qPrintable(it.key());
    // With an empty list the loop above would pass without checking anything. This lower bound
    // makes a lost set of registrations fail.
    EXPECT_GT(seen.size(), 150);
}

TEST_F(SandboxServerTest, SignatureIsCheckedLikeTheClientSignsIt) {
    // The clock is set to the second named by the literal time stamp below, so the two agree
    // however late the test runs.
    useFixedClock(QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC));
    const QString ts = QStringLiteral("1700000000.123456");
    const QString pingUrl = url(QStringLiteral("/ks-api/ping"));
    const auto u = demoUser();
    // Signs whatever text it is given, independent of the body that is sent, so that a case can
    // pair a request with a wrong signature.
    auto headersWith = [&](const QByteArray& signedText) {
        // The time stamp must stay the first entry, since a later check replaces it by index.
        testsupport::HeaderList h{{"timestamp", ts.toUtf8()}, {"actionName", "TestWhoAmI"},
                                  {"accessToken", u.accessToken.toUtf8()}};
        h.append({"sign", sandbox::Server::signatureFor(signedText, ts).toLatin1()});
        return h;
    };
    // Body as sent (with JSON escapes) and what the client signed: backslashes deleted, the escaped
    // character kept.
    const QByteArray body = R"({"path":"a\/b","text":"x\\y","q":"say \"hi\""})";
    // This is no longer valid JSON, as the quotes around hi have lost their escapes. That does no
    // harm: it is only text to sign, while the server parses the body as sent.
    const QByteArray signedBody = R"({"path":"a/b","text":"x\y","q":"say "hi""})";
    ASSERT_EQ(sandbox::Server::stripBackslashes(body), signedBody);
    // Each backslash is dropped and the character after it kept, even if that is a backslash too:
    // four become two. The last one has nothing after it and simply disappears.
    EXPECT_EQ(sandbox::Server::stripBackslashes(R"(a\\\\b\)"), R"(a\\b)");

    struct Case {
        const char* name;
        QString method;
        QString url;
        QByteArray body;
        // The text the sign is computed from, which in the refused cases is deliberately not what
        // the server works out for the request.
        QByteArray signedText;
        bool accepted;
    };
    // A query does not say whether id=5 was a number or a string, so either JSON form is accepted.
    // The keys are in sorted order, not query order: "name=...&id=5" is signed with id first.
    // Values are decoded and then lose their backslashes like a body: a%2Fb%5Cc becomes a/b\c,
    // which JSON writes as a/b\\c and the signed text again as a/b\c.
    const std::vector<Case> cases = {
        {"GET signs no parameters", "GET", pingUrl + "?a=1&b=2", {}, {}, true},
        {"GET signing its query is wrong", "GET", pingUrl + "?a=1", {}, R"({"a":"1"})", false},
        {"POST signs the body without backslashes", "POST", url("/ks-api/api/"), body, signedBody, true},
        {"POST signing the raw body is wrong", "POST", url("/ks-api/api/"), body, body, false},
        {"PUT like POST", "PUT", url("/ks-api/api"), body, signedBody, true},
        {"DELETE signs the JSON of its query (number)", "DELETE",
         url("/ks-api/api/?id=5&name=a%2Fb%5Cc"), {}, R"({"id":5,"name":"a/b\c"})", true},
        {"DELETE signs the JSON of its query (string)", "DELETE",
         url("/ks-api/api/?name=a%2Fb&id=5"), {}, R"({"id":"5","name":"a/b"})", true},
        {"DELETE without parameters", "DELETE", url("/ks-api/api/"), {}, {}, true},
        {"DELETE with the wrong text", "DELETE", url("/ks-api/api/?id=5"), {}, R"({"id":6})", false},
    };
    for (const auto& c : cases) {
        auto r = http(c.method, c.url, c.body, headersWith(c.signedText));
        ASSERT_TRUE(r->isFinished()) << c.name;
        if (c.accepted) {
            EXPECT_EQ(r->result(), "1") << c.name;
        } else {
            EXPECT_EQ(r->result(), sandbox::codes::kSignatureError) << c.name;
            EXPECT_EQ(r->json().value("message").toString(), QStringLiteral("签名错误")) << c.name;
        }
    }

    // Missing or malformed sign, and a sign for another time stamp.
    testsupport::HeaderList noSign{{"timestamp", ts.toUtf8()}};
    EXPECT_EQ(http("GET", pingUrl, {}, noSign)->result(), sandbox::codes::kSignatureError);
    auto otherTime = headersWith({});
    // Only the header moves on by a second. The sign was made with the old time stamp, so it no
    // longer fits, although the signed text is right for a GET.
    otherTime[0].second = "1700000001.123456";
    EXPECT_EQ(http("GET", pingUrl, {}, otherTime)->result(), sandbox::codes::kSignatureError);

    // Every request records whether its signature held, also when checking is off.
    server().clearReceived();
    server().setCheckSignature(false);
    // The same unsigned request was refused above. Now it is answered, and the log entry is the
    // only trace of its missing signature.
    EXPECT_EQ(http("GET", pingUrl, {}, noSign)->result(), "1");
    ASSERT_EQ(server().received().size(), 1u);
    EXPECT_FALSE(server().received().front().signatureValid);
    server().setCheckSignature(true);
    get(QStringLiteral("/ks-api/ping"));
    EXPECT_TRUE(server().received().back().signatureValid);
}

TEST_F(SandboxServerTest, TokenCheckGivesTheCodesTheClientActsOn) {
    const auto u = demoUser();
    struct Case {
        const char* name;
        QString token;
        QString result;
    };
    const QString expired = server().issueToken(u.userId);
    server().expireToken(expired);
    // A negative lifetime puts the end of the token before its issue, so the test need not wait
    // for it to run out.
    const QString shortLived = server().issueToken(u.userId, -1);
    const std::vector<Case> cases = {
        {"valid", u.accessToken, "1"},
        {"no token: log in", {}, sandbox::codes::kNotLoggedIn},
        {"unknown token: refresh", "0123456789abcdef", sandbox::codes::kTokenExpired},
        {"expired token: refresh", expired, sandbox::codes::kTokenExpired},
        {"token past its lifetime: refresh", shortLived, sandbox::codes::kTokenExpired},
    };
    for (const auto& c : cases) {
        auto r = action(QStringLiteral("TestWhoAmI"), "{}", c.token);
        EXPECT_EQ(r->result(), c.result) << c.name;
        if (c.result == "1") {
            EXPECT_EQ(r->json().value("data").toString(), u.userId);
        }
    }
    // The cases above compare with the constant and would follow any change to it. This line pins
    // the literal value.
    EXPECT_EQ(sandbox::codes::kTokenExpired, QStringLiteral("-10"));

    // Open operations still learn who is calling; a bad token there is simply nobody.
    EXPECT_EQ(get(QStringLiteral("/ks-api/test/whoami"), u.accessToken)->json().value("data").toString(), u.userId);
    EXPECT_EQ(get(QStringLiteral("/ks-api/test/whoami"), expired)->json().value("data").toString(), QString());

    // A refreshed token replaces the old one.
    QString owner;
    // This has to come after the checks that use the demo user's first access token, because the
    // refresh makes that token invalid.
    const QString fresh = server().db().refreshAccessToken(u.refreshToken, 3600, &owner);
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_EQ(owner, u.userId);
    EXPECT_EQ(action(QStringLiteral("TestWhoAmI"), "{}", fresh)->result(), "1");
    EXPECT_EQ(action(QStringLiteral("TestWhoAmI"), "{}", u.accessToken)->result(), sandbox::codes::kTokenExpired);
    EXPECT_TRUE(server().db().refreshAccessToken(QStringLiteral("not-a-refresh-token")).isEmpty());
}

TEST_F(SandboxServerTest, ScriptsOverrideDelayOrWithholdTheAnswer) {
    // Override a built-in, by "METHOD /path" and by action name (without the token check).
    server().script(QStringLiteral("GET /ks-api/ping"), sandbox::Reply::fail("-25", "scripted"));
    EXPECT_EQ(get(QStringLiteral("/ks-api/ping"))->result(), "-25");
    server().script(QStringLiteral("TestWhoAmI"), [](const sandbox::Request& r, sandbox::Context&) {
        // Echoing a field shows that a scripted handler gets the parsed body. The request has no
        // token, so an answer also shows that the script ran ahead of the token check.
        return sandbox::Reply::ok(r.json().value("echo"));
    });
    auto echoed = action(QStringLiteral("TestWhoAmI"), R"({"echo":"hi"})");
    EXPECT_EQ(echoed->json().value("data").toString(), "hi");
    // Path-style requests are scripted by their English action name too.
    server().script(QStringLiteral("QueryLatestVersion"), sandbox::Reply::ok("3.7.0"));
    auto version = http("GET", url("/ks-api/app_version/latest_version"), {},
                        signedHeaders({}, QStringLiteral("QueryLatestVersion")));
    EXPECT_EQ(version->json().value("data").toString(), "3.7.0");
    // Raw replies (a body that is not JSON, another status).
    server().script(QStringLiteral("/ks-api/raw"), sandbox::Reply::raw("abc"));
    // The script's key names no method, so it also matches this POST.
    auto raw = http("POST", url("/ks-api/raw"), "{}", signedHeaders("{}"));
    EXPECT_EQ(raw->body(), "abc");
    // The trailing star matches any rest of the path, here "/anything".
    server().script(QStringLiteral("GET /ks-api/status*"), sandbox::Reply::raw("down", 503));
    EXPECT_EQ(get(QStringLiteral("/ks-api/status/anything"))->status(), 503);
    // Scripting the same key again replaces the earlier reply; otherwise the 503 would come back.
    server().script(QStringLiteral("GET /ks-api/status*"), sandbox::Reply::raw("odd", 299));
    EXPECT_EQ(get(QStringLiteral("/ks-api/status/anything"))->status(), 500);   // unknown status lines: 500
    server().clearScripts();
    EXPECT_EQ(get(QStringLiteral("/ks-api/ping"))->result(), "1");

    // A delayed answer comes, but not before its time.
    server().script(QStringLiteral("GET /ks-api/ping"), sandbox::Reply::ok("late").after(0.3));
    QElapsedTimer clock;
    clock.start();
    auto late = get(QStringLiteral("/ks-api/ping"));
    ASSERT_TRUE(late->isFinished());
    // The delay is 300 ms. The 10 ms of slack allow for a timer that fires slightly early.
    EXPECT_GE(clock.elapsed(), 290);
    EXPECT_EQ(late->json().value("data").toString(), "late");

    // A withheld answer never comes; the server is not blocked by it and stops cleanly.
    server().script(QStringLiteral("NeverAnswered"), sandbox::Reply::ok().never());
    // Built directly, because http() is for calls whose answer is awaited. The object stays alive
    // to the end of the test, so the request is still open while the next one is served.
    HttpCall pending("POST", url("/ks-api/api/"), "{}", signedHeaders("{}", QStringLiteral("NeverAnswered")));
    // Gives the request time to go out and be read. Without it the call would be unfinished simply
    // because nothing had happened yet.
    runEventLoop(300);
    EXPECT_FALSE(pending.isFinished());
    EXPECT_EQ(get(QStringLiteral("/ks-api/test/whoami"))->result(), "1");
    // Shows that the request did arrive, so the missing answer is the script's doing and not a
    // lost connection.
    EXPECT_EQ(server().received("NeverAnswered").size(), 1u);
}

TEST_F(SandboxServerTest, ReceivedRequestsAreLoggedInFull) {
    const auto u = demoUser();
    // Cleared after demoUser(), so that the log holds exactly the two requests made below.
    server().clearReceived();
    action(QStringLiteral("TestWhoAmI"), R"({"a":1})", u.accessToken);
    get(QStringLiteral("/ks-api/test/whoami?x=1&y=%E4%B8%AD"));

    // A local copy of the list, which the references below point into; it has to outlive them.
    const auto all = server().received();
    ASSERT_EQ(all.size(), 2u);
    const sandbox::Request& first = all[0];
    EXPECT_EQ(first.method, "POST");
    EXPECT_EQ(first.path, "/ks-api/api/");
    EXPECT_EQ(first.actionName, "TestWhoAmI");
    EXPECT_EQ(first.operation, "TestWhoAmI");
    // The header was sent as "accessToken", so this lookup must ignore case.
    EXPECT_EQ(first.header("ACCESSTOKEN"), u.accessToken);
    EXPECT_TRUE(first.headers.contains("timestamp"));
    EXPECT_EQ(first.body, R"({"a":1})");
    EXPECT_EQ(first.json().value("a").toInt(), 1);

    const sandbox::Request& second = all[1];
    // Without an action name the operation is method and path, with the query left out.
    EXPECT_EQ(second.operation, "GET /ks-api/test/whoami");
    EXPECT_EQ(second.json().value("y").toString(), QStringLiteral("中"));   // GET: the query as strings
    // The filter takes an action name, a method with a path, or a path alone, which matches
    // whatever the method. In the last check the path fits but the method does not, so nothing is
    // found.
    EXPECT_EQ(server().received("TestWhoAmI").size(), 1u);
    EXPECT_EQ(server().received("GET /ks-api/test/whoami").size(), 1u);
    EXPECT_EQ(server().received("/ks-api/test/whoami").size(), 1u);
    EXPECT_EQ(server().received("POST /ks-api/test/whoami").size(), 0u);

    // The log line carries no secrets.
    sandbox::Request secret = first;
    // The copy keeps the headers of the real request, so its token and sign are checked along with
    // the body. The nested object makes sure that inner values are hidden too.
    secret.body = R"({"mobile":"13800000000","password":"kestova123","newPassWord":"x1","nested":{"refreshToken":"rt"}})";
    const QString line = sandbox::Server::describe(secret, 200, R"({"result":"1"})");
    EXPECT_TRUE(line.contains(R"("mobile": string(11))")) << line.toStdString();   // the body's shape, not its values
    // Two of these values are only two characters long, so nothing else in the line, such as the
    // path, may happen to contain them.
    for (const QString& s : {u.accessToken, QStringLiteral("13800000000"), QStringLiteral("kestova123"), QStringLiteral("x1"), QStringLiteral("rt"),
                             first.header("sign")})
        EXPECT_FALSE(line.contains(s)) << line.toStdString();
    EXPECT_TRUE(line.contains("result=1"));
}

TEST_F(SandboxServerTest, RecordsComeBackToTheirOwnerOnly) {
    const auto a = demoUser();
    // A failed creation returns an empty id, hence the check before a token is issued for it.
    const QString bId = server().createUser(QStringLiteral("13900000001"), QStringLiteral("secret-b"));
    ASSERT_FALSE(bId.isEmpty());
    const QString b = server().issueToken(bId);

    auto save = [&](const QString& token, const QJsonObject& note) {
        // Serialised once, so that the bytes sent and the bytes signed cannot differ.
        const QByteArray body = compact(note);
        return http("POST", url("/ks-api/test/note"), body, signedHeaders(body, {}, token));
    };
    auto list = [&](const QString& token) { return get(QStringLiteral("/ks-api/test/note/list"), token); };
    const QString idA = save(a.accessToken, {{"text", "a1"}})->json().value("data").toString();
    save(a.accessToken, {{"text", "a2"}});
    save(b, {{"text", "b1"}});

    const QJsonArray listA = list(a.accessToken)->json().value("data").toArray();
    ASSERT_EQ(listA.size(), 2);
    EXPECT_EQ(listA[0].toObject().value("text").toString(), "a2");   // newest first
    // The first note saved is now second in the list, so its id is expected at index 1.
    EXPECT_EQ(listA[1].toObject().value("noteId").toString(), idA);   // the id is part of the record
    const QJsonArray listB = list(b)->json().value("data").toArray();
    ASSERT_EQ(listB.size(), 1);
    EXPECT_EQ(listB[0].toObject().value("text").toString(), "b1");

    // B cannot delete A's note; A can. The DELETE parameters travel in the query string.
    const QString q = QStringLiteral("?noteId=") + idA;
    // The signature is valid for both callers, so B's refusal below comes from the handler's owner
    // check and not from a signature error.
    const QByteArray signedQuery = compact({{"noteId", idA}});
    // B has to try first: once A has deleted the note, a refusal would prove nothing about
    // ownership.
    EXPECT_EQ(http("DELETE", url("/ks-api/test/note") + q, {}, signedHeaders(signedQuery, {}, b))->result(), "-400");
    EXPECT_EQ(http("DELETE", url("/ks-api/test/note") + q, {}, signedHeaders(signedQuery, {}, a.accessToken))->result(),
              "1");
    // Two notes less the one A deleted leaves one.
    EXPECT_EQ(list(a.accessToken)->json().value("data").toArray().size(), 1);
}

} // namespace
