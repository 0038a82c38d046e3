// The request agent and the layer's helpers.
#include "request_fixture.h"

#include "core/request/QRNNetworkAgent.h"
#include "core/request/QRNNetworkPrivate.h"
#include "core/request/QRNRequest.h"

#include <QFileInfo>

namespace {

// Runs the request agent against the sandbox server through small QRNRequest subclasses that
// answer a URL and, where needed, a validator or a cache time. A test scripts a reply for a path,
// starts requests with startPlain, and runs the event loop until the counted outcomes or the
// server's list of received requests reach the expected state. The agent is one shared instance,
// so its running and record counts are compared as absolute numbers and need nothing else in
// flight. The helper tests use no server and call QRNNetworkPrivate directly.
class PlainRequest : public QRNRequest {
public:
    // An undefined validator means no shape check: the /text reply is not JSON and still succeeds.
    explicit PlainRequest(QString url, QJsonValue validator = QJsonValue(QJsonValue::Undefined))
        : m_url(std::move(url)), m_validator(std::move(validator)) {}
    QString requestUrl() const override { return m_url; }
    QJsonValue jsonValidator() const override { return m_validator; }
private:
    QString m_url;
    QJsonValue m_validator;
};

class RequestAgentTest : public CoreRequestTest {
protected:
    QString url(const char* path) { return server().baseUrl() + QLatin1String(path); }
    struct Counts { int ok = 0, failed = 0; };
    // Both blocks hold the counters by shared pointer, so a late reply can still count after the
    // caller's frame is gone. A block may also run inside the start call, so the counts can be
    // non-zero on return.
    std::shared_ptr<Counts> startPlain(const std::shared_ptr<QRNBaseRequest>& r) {
        auto c = std::make_shared<Counts>();
        r->startWithCompletionBlockWithSuccess([c](QRNBaseRequest&) { ++c->ok; }, [c](QRNBaseRequest&) { ++c->failed; });
        return c;
    }
};

TEST_F(RequestAgentTest, AtMostFourRequestsAreInFlight) {
    sandbox::Reply slow = sandbox::Reply::raw("x");
    // Must stay well above the 100 ms pause below, or a slot would free up and the fifth request
    // would arrive during it.
    slow.delaySeconds = 0.4;
    server().script(QStringLiteral("/slow"), slow);
    auto& agent = QRNNetworkAgent::sharedInstance();
    std::vector<std::shared_ptr<Counts>> counts;
    for (int i = 0; i < 6; ++i) counts.push_back(startPlain(std::make_shared<PlainRequest>(url("/slow"))));
    // Read before the event loop runs: all six are recorded at once, four running and two waiting.
    EXPECT_EQ(agent.runningCount(), 4);
    EXPECT_EQ(agent.recordCount(), 6);
    ASSERT_TRUE(waitUntil([&] { return server().received().size() == 4; }));
    runEventLoop(100);
    EXPECT_EQ(server().received().size(), 4u) << "the fifth waits for a free slot";
    // The last two go out as slots free up, so this takes about two delays, 0.8 s.
    ASSERT_TRUE(waitUntil([&] { return std::all_of(counts.begin(), counts.end(), [](auto& c) { return c->ok == 1; }); }));
    EXPECT_EQ(agent.runningCount(), 0);
    EXPECT_EQ(agent.recordCount(), 0);
}

// Body and status point opposite ways: a 200 with unreadable JSON succeeds, a 404 with a
// well-formed result fails.
TEST_F(RequestAgentTest, StatusDecidesSuccessWhateverTheBody) {
    server().script(QStringLiteral("/text"), sandbox::Reply::raw("not json", 200));
    server().script(QStringLiteral("/missing"), sandbox::Reply::raw(R"({"result":"1"})", 404, "application/json"));
    auto text = std::make_shared<PlainRequest>(url("/text"));
    auto missing = std::make_shared<PlainRequest>(url("/missing"));
    auto a = startPlain(text);
    auto b = startPlain(missing);
    // Counts either outcome, so a wrong one ends the wait and shows in the checks below instead of
    // as a timeout.
    ASSERT_TRUE(waitUntil([&] { return a->ok + a->failed + b->ok + b->failed == 2; }));
    EXPECT_EQ(a->ok, 1);
    // A body that does not parse gives undefined, not null, and its text stays available.
    EXPECT_TRUE(text->responseJSONObject().isUndefined());
    EXPECT_EQ(text->responseString(), QLatin1String("not json"));
    EXPECT_EQ(b->failed, 1);
    EXPECT_EQ(missing->responseStatusCode(), 404);
}

// Both requests get the same reply and differ only in the validator. The result is the string "1",
// so "string" accepts it and "number" refuses it; the extra "data" key, which neither validator
// names, does no harm.
TEST_F(RequestAgentTest, JsonValidatorRefusesAReplyOfTheWrongShape) {
    server().script(QStringLiteral("/shape"), sandbox::Reply::raw(R"({"result":"1","data":{"n":"text"}})", 200, "application/json"));
    auto good = startPlain(std::make_shared<PlainRequest>(url("/shape"), QJsonObject{{QStringLiteral("result"), QStringLiteral("string")}}));
    auto bad = startPlain(std::make_shared<PlainRequest>(url("/shape"), QJsonObject{{QStringLiteral("result"), QStringLiteral("number")}}));
    ASSERT_TRUE(waitUntil([&] { return good->ok + good->failed + bad->ok + bad->failed == 2; }));
    EXPECT_EQ(good->ok, 1);
    EXPECT_EQ(bad->failed, 1);
}

TEST_F(RequestAgentTest, StoppingARunningRequestRemovesItAndItsBlocksNeverRun) {
    sandbox::Reply silent;
    silent.noAnswer = true;
    server().script(QStringLiteral("/never"), silent);
    auto& agent = QRNNetworkAgent::sharedInstance();
    auto r = std::make_shared<PlainRequest>(url("/never"));
    auto c = startPlain(r);
    // Stopping only after the server has the request makes this a test of one in flight, not of
    // one still waiting.
    ASSERT_TRUE(waitUntil([&] { return server().received().size() == 1; }));
    EXPECT_TRUE(r->isExecuting());
    r->stop();
    EXPECT_EQ(agent.recordCount(), 0);
    EXPECT_FALSE(r->isExecuting());
    // Gives a late callback time to show itself before the counts are checked.
    runEventLoop(100);
    EXPECT_EQ(c->ok + c->failed, 0);
}

TEST_F(RequestAgentTest, UnreachableNetworkFailsBeforeStartReturns) {
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::NotReachable);
    auto c = startPlain(std::make_shared<PlainRequest>(url("/text")));
    // No event loop has run since the start, so the failure block was called inside it.
    EXPECT_EQ(c->failed, 1);
    EXPECT_EQ(QRNNetworkAgent::sharedInstance().recordCount(), 0);
}

TEST(RequestHelpersTest, QueryStrings) {
    const QJsonObject a1{{QStringLiteral("a"), 1}};
    // The separator follows the URL: "?" opens a query, "&" extends one, and empty parameters
    // leave no trailing "?".
    EXPECT_EQ(QRNNetworkPrivate::urlStringWithOriginUrlString(QStringLiteral("http://h/p"), a1), QLatin1String("http://h/p?a=1"));
    EXPECT_EQ(QRNNetworkPrivate::urlStringWithOriginUrlString(QStringLiteral("http://h/p?x=2"), a1), QLatin1String("http://h/p?x=2&a=1"));
    EXPECT_EQ(QRNNetworkPrivate::urlStringWithOriginUrlString(QStringLiteral("http://h/p"), {}), QLatin1String("http://h/p"));
    // QJsonObject keeps its keys sorted, so the order v, w, z is fixed. The space becomes %20
    // rather than "+", and the Chinese character becomes its three UTF-8 bytes.
    const QJsonObject odd{{QStringLiteral("v"), QStringLiteral("a b/c")}, {QStringLiteral("w"), 1.5}, {QStringLiteral("z"), QStringLiteral("中")}};
    EXPECT_EQ(QRNNetworkPrivate::urlParametersStringFromParameters(odd), QLatin1String("&v=a%20b%2Fc&w=1.5&z=%E4%B8%AD"));
    // The dot is the one character here that passes unescaped.
    EXPECT_EQ(QRNNetworkPrivate::urlEncode(QStringLiteral(":/?#[]@!$&'()*+,;=.")),
              QLatin1String("%3A%2F%3F%23%5B%5D%40%21%24%26%27%28%29%2A%2B%2C%3B%3D."));
}

TEST(RequestHelpersTest, Md5) {
    EXPECT_EQ(QRNNetworkPrivate::md5StringFromString(QStringLiteral("abc")), QLatin1String("900150983cd24fb0d6963f7d28e17f72"));
    // Null and empty text both give a null string, not the digest of zero bytes.
    EXPECT_TRUE(QRNNetworkPrivate::md5StringFromString(QString()).isNull());
    EXPECT_TRUE(QRNNetworkPrivate::md5StringFromString(QStringLiteral("")).isNull());
}

TEST(RequestHelpersTest, CheckJsonShapes) {
    const QJsonObject validator{{QStringLiteral("id"), QStringLiteral("string")}, {QStringLiteral("n"), QStringLiteral("number")}};
    EXPECT_TRUE(QRNNetworkPrivate::checkJson(QJsonObject{{QStringLiteral("id"), QStringLiteral("x")}, {QStringLiteral("n"), 1}}, validator));
    // A JSON null passes where a string is asked for; the number 5 below does not.
    EXPECT_TRUE(QRNNetworkPrivate::checkJson(QJsonObject{{QStringLiteral("id"), QJsonValue()}, {QStringLiteral("n"), 1}}, validator));
    EXPECT_FALSE(QRNNetworkPrivate::checkJson(QJsonObject{{QStringLiteral("id"), 5}, {QStringLiteral("n"), 1}}, validator));
    // The validator's single element applies to each item, so one "x" among numbers fails the
    // array, while an empty validator array accepts mixed items.
    EXPECT_TRUE(QRNNetworkPrivate::checkJson(QJsonArray{1, 2}, QJsonArray{QStringLiteral("number")}));
    EXPECT_FALSE(QRNNetworkPrivate::checkJson(QJsonArray{1, QStringLiteral("x")}, QJsonArray{QStringLiteral("number")}));
    EXPECT_TRUE(QRNNetworkPrivate::checkJson(QJsonArray{1, QStringLiteral("x")}, QJsonArray{}));
}

} // namespace

namespace {

// A request whose replies are kept in the reply file cache for an hour.
class CachedFileRequest : public QRNRequest {
public:
    explicit CachedFileRequest(QString url) : m_url(std::move(url)) {}
    QString requestUrl() const override { return m_url; }
    qint64 cacheTimeInSeconds() const override { return 3600; }
private:
    QString m_url;
};

TEST_F(RequestAgentTest, ReplyFileCacheServesAFreshReplyWithoutSending) {
    server().script(QStringLiteral("/cached"), sandbox::Reply::raw(R"({"n":1})", 200, "application/json"));
    auto first = std::make_shared<CachedFileRequest>(url("/cached"));
    auto a = startPlain(first);
    ASSERT_TRUE(waitUntil([&] { return a->ok == 1; }));
    EXPECT_FALSE(first->isDataFromCache());
    EXPECT_TRUE(QFileInfo::exists(first->cacheFilePath()));
    EXPECT_TRUE(first->cacheFilePath().contains(QLatin1String("/Library/LazyRequestCache/")));

    auto second = std::make_shared<CachedFileRequest>(url("/cached"));
    auto b = startPlain(second);
    // Checked without running the event loop, so the success block ran inside the start call.
    EXPECT_EQ(b->ok, 1) << "answered from the file at once";
    EXPECT_TRUE(second->isDataFromCache());
    EXPECT_EQ(second->responseJSONObject(), QJsonValue(QJsonObject{{QStringLiteral("n"), 1}}));
    // Lets a request that was sent anyway reach the server before the count is taken.
    runEventLoop(50);
    EXPECT_EQ(server().received().size(), 1u);

    auto ignoring = std::make_shared<CachedFileRequest>(url("/cached"));
    // A fresh file exists by now, so only this flag can make the second request go out.
    ignoring->setIgnoreCache(true);
    auto c = startPlain(ignoring);
    ASSERT_TRUE(waitUntil([&] { return c->ok == 1; }));
    EXPECT_EQ(server().received().size(), 2u);
}

} // namespace
