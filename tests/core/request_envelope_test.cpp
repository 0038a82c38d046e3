// The reply envelope: exactly one callback, on the main thread, and the central handling of failures.
#include "request_fixture.h"

#include "core/files/KQFileHelper.h"

#include <QFile>
#include <QTcpServer>
#include <QThread>

namespace {

// Sends requests to one scripted address of the sandbox and checks how the reply envelope is
// turned into a callback, a message on screen and a log entry. A test scripts the reply, starts
// the request through the fixture's run or with blocks of its own, and pumps the event loop until
// an outcome is recorded. Success passes on the envelope's data. Failure passes the whole reply
// when it was a readable envelope and null otherwise, as after a time-out or a refused connection.
// Log entries land in the fixture's memory unless a test removes that writer to reach the real log
// file.
class RequestEnvelopeTest : public CoreRequestTest {
protected:
    QString url() { return server().baseUrl() + QStringLiteral("/ks-api/envelope/test"); }
};

// One row of the table below. data is compared only for a success and failureGetsReply only for a
// failure, so a row leaves the one that does not apply at its default.
struct EnvelopeCase {
    const char* name;
    sandbox::Reply reply;
    bool success;
    QJsonValue data;                 // success: the data expected
    bool failureGetsReply;           // failure: the whole reply (else null)
    QStringList hud;                 // what the central handler showed
    int logEntries;
};

TEST_F(RequestEnvelopeTest, EveryKindOfReplyEndsInExactlyOneCallbackOnTheMainThread) {
    const QJsonObject payload{{QStringLiteral("a"), 1}};
    // The rows follow the order of the decisions. An HTTP error fails with null even when the body
    // says result "1". A body that is not a JSON object also fails with null, and is logged only
    // if it cannot be parsed, so abc is logged and [1,2] is not. An object succeeds only with the
    // string "1"; the number 1 fails. For a failing result the known code's text wins over the
    // server's message: -4 hides "ignored", while -99 shows "服务器忙".
    const std::vector<EnvelopeCase> cases = {
        {"success with data", sandbox::Reply::ok(payload), true, payload, false, {}, 0},
        {"success without data", sandbox::Reply::raw(R"({"result":"1"})", 200, "application/json"), true,
         QJsonValue(QJsonValue::Undefined), false, {}, 0},
        {"failing result with the table's message", sandbox::Reply::fail(QStringLiteral("-4"), QStringLiteral("ignored")), false,
         {}, true, {QStringLiteral("error:用户名或密码有误")}, 0},
        {"unknown result shows the server's message", sandbox::Reply::fail(QStringLiteral("-99"), QStringLiteral("服务器忙")),
         false, {}, true, {QStringLiteral("error:服务器忙")}, 0},
        {"unknown result without a message shows nothing", sandbox::Reply::fail(QStringLiteral("-99"), QString()), false, {},
         true, {}, 0},
        {"a numeric result is no success", sandbox::Reply::raw(R"({"result":1,"data":2})", 200, "application/json"), false,
         {}, true, {}, 0},
        {"a missing result is a failure", sandbox::Reply::raw(R"({"data":2,"message":"没有结果"})", 200, "application/json"),
         false, {}, true, {QStringLiteral("error:没有结果")}, 0},
        {"a body that is not JSON is logged", sandbox::Reply::raw("abc"), false, {}, false, {}, 1},
        {"a JSON array is no envelope", sandbox::Reply::raw("[1,2]", 200, "application/json"), false, {}, false, {}, 0},
        {"HTTP 404 fails even with a good envelope", sandbox::Reply::raw(R"({"result":"1"})", 404, "application/json"), false,
         {}, false, {}, 0},
        {"HTTP 500", sandbox::Reply::raw("oops", 500), false, {}, false, {}, 0},
    };
    for (const EnvelopeCase& c : cases) {
        SCOPED_TRACE(c.name);
        KQUtils::clearHudHistory();
        // The fixture's log grows over the whole loop, so each case compares against its size at
        // the start. The HUD history is cleared instead.
        const size_t logsBefore = logs().size();
        server().script(QStringLiteral("/ks-api/envelope/test"), c.reply);
        // The blocks share ownership of these results, so a callback that comes after a failed
        // ASSERT has left the test still writes to live memory.
        auto out = std::make_shared<Outcome>();
        auto onMain = std::make_shared<bool>(true);
        // A copy of the HUD history taken inside the failure block, which shows whether the
        // central handler had already displayed something by then.
        auto hudWhenFailureRan = std::make_shared<QStringList>();
        auto api = KQNetWorkApi::create(QJsonObject{}, url(), QStringLiteral("EnvelopeTest"));
        api->requestWithSuccessBlock(
            [out, onMain](const QJsonValue& data) {
                *onMain = *onMain && QThread::currentThread() == qApp->thread();
                ++out->successes;
                out->data = data;
            },
            [out, onMain, hudWhenFailureRan](const QJsonValue& reply) {
                *onMain = *onMain && QThread::currentThread() == qApp->thread();
                ++out->failures;
                out->reply = reply;
                *hudWhenFailureRan = KQUtils::hudHistory();
            });
        ASSERT_TRUE(waitUntil([&] { return out->done(); }));
        // done() turns true inside the first callback. This extra time lets the central handler
        // finish and would expose a second callback.
        runEventLoop(30);
        EXPECT_EQ(out->successes + out->failures, 1);
        EXPECT_TRUE(*onMain);
        EXPECT_EQ(out->successes == 1, c.success);
        if (c.success) {
            EXPECT_EQ(out->data, c.data);
        } else {
            // Null and undefined both fail isObject, so this separates the whole reply from no
            // reply.
            EXPECT_EQ(out->reply.isObject(), c.failureGetsReply);
            if (c.failureGetsReply) { EXPECT_EQ(out->reply.toObject(), QJsonDocument::fromJson(c.reply.body).object()); }
            EXPECT_TRUE(hudWhenFailureRan->isEmpty()) << "the failure block runs before the central handler";
        }
        EXPECT_EQ(KQUtils::hudHistory(), c.hud);
        EXPECT_EQ(int(logs().size() - logsBefore), c.logEntries);
    }
}

TEST_F(RequestEnvelopeTest, UnparsableReplyIsLoggedUnderTheActionNameOrTheUrl) {
    server().script(QStringLiteral("/ks-api/envelope/test"), sandbox::Reply::raw("abc"));
    auto named = run(KQNetWorkApi::create(QJsonObject{}, url(), QStringLiteral("查询账户余额")));
    // With an empty action name the log entry is titled with the request's URL.
    auto unnamed = run(KQNetWorkApi::create(QJsonObject{}, url(), QString()));
    ASSERT_TRUE(waitUntil([&] { return named->done() && unnamed->done(); }));
    const auto entries = logs();
    ASSERT_EQ(entries.size(), 2u);
    QStringList names{entries[0].name, entries[1].name};
    // The two requests run at the same time and may finish in either order, so both lists are
    // sorted before they are compared.
    names.sort();
    QStringList expected{QStringLiteral("接口：查询账户余额 返回值解析失败"), QStringLiteral("接口：") + url() + QStringLiteral(" 返回值解析失败")};
    expected.sort();
    EXPECT_EQ(names, expected);
    EXPECT_TRUE(entries[0].detail.startsWith(QStringLiteral("返回值：3 characters: text(3)\n错误："))) << entries[0].detail.toStdString();
}

TEST_F(RequestEnvelopeTest, UnparsableReplyGoesToTheGeneralLogFile) {
    // Without the fixture's writer, entries take the normal route into the log file.
    KQNetWorkApi::setLogWriter(nullptr);
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWWAN);   // no log upload
    server().script(QStringLiteral("/ks-api/envelope/test"), sandbox::Reply::raw("abc"));
    auto out = run(KQNetWorkApi::create(QJsonObject{}, url(), QStringLiteral("QueryDoctorDetail")));
    ASSERT_TRUE(waitUntil([&] { return out->done(); }));
    // The log file is written on a queue of its own. Reading before that queue has drained could
    // miss the entry.
    KQFileHelper::waitForLogQueue();
    QFile log(KQFileHelper::logFilePath(QStringLiteral("logFilePath.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    EXPECT_TRUE(text.contains(QStringLiteral("接口：QueryDoctorDetail 返回值解析失败"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("返回值：3 characters: text(3)"))) << text.toStdString();
}

// A reply that cannot be read reaches the uploaded log by its shape alone: health data, chat text,
// an identity number, a bank card or a mobile number under any key never do.
TEST_F(RequestEnvelopeTest, UnparsableReplyIsLoggedByItsShapeNeverItsValues) {
    KQNetWorkApi::setLogWriter(nullptr);
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::ReachableViaWWAN);   // no log upload
    const QByteArray reply = R"({"result":"1","data":{"medicalHistory":"慢性阻塞性肺病十年","allergen":"青霉素过敏",)"
                             R"("diag":"重度哮喘","msg":"医生您好我最近胸闷","no1":"110101199001021234",)"
                             R"("acct":"6222020200112233445","m":"13912345678","13912345678":1,"list":[12.5,true,null]})";
    // The trailing text makes the body invalid JSON as a whole while its beginning can still be
    // read, so the log has keys and types to describe.
    server().script(QStringLiteral("/ks-api/envelope/test"), sandbox::Reply::raw(reply + "garbage"));
    auto out = run(KQNetWorkApi::create(QJsonObject{}, url(), QStringLiteral("QueryHealthFile")));
    ASSERT_TRUE(waitUntil([&] { return out->done(); }));
    KQFileHelper::waitForLogQueue();
    QFile log(KQFileHelper::logFilePath(QStringLiteral("logFilePath.txt")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(log.readAll());
    for (const char* secret : {"慢性阻塞性肺病", "青霉素", "重度哮喘", "胸闷", "110101199001021234", "6222020200112233445", "13912345678"})
        EXPECT_FALSE(text.contains(QString::fromUtf8(secret))) << secret << "\n" << text.toStdString();
    // The length counts characters, not bytes: 慢性阻塞性肺病十年 is 9 characters but 27 bytes in UTF-8.
    EXPECT_TRUE(text.contains(QStringLiteral("\"medicalHistory\": string(9)"))) << text.toStdString();
    // Keys can hold private values too. The key 13912345678 appears only as its length, 11,
    // whereas a plain name such as medicalHistory is kept.
    EXPECT_TRUE(text.contains(QStringLiteral("key(11): number"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("\"list\": [number, bool, null]"))) << text.toStdString();
}

TEST_F(RequestEnvelopeTest, TimeOutFailsWithNull) {
    // Far shorter than the 5000 allowed for the wait below, so the request's own time-out ends the
    // test. The fixture's TearDown restores the normal interval.
    KQNetWorkApi::setTimeoutIntervalForTesting(0.3);
    sandbox::Reply silent;
    silent.noAnswer = true;
    server().script(QStringLiteral("/ks-api/envelope/test"), silent);
    auto out = run(KQNetWorkApi::create(QJsonObject{}, url(), QStringLiteral("Slow")));
    ASSERT_TRUE(waitUntil([&] { return out->done(); }, 5000));
    EXPECT_EQ(out->failures, 1);
    // Outcome starts with an undefined reply, so null here proves that the failure block was
    // handed null.
    EXPECT_TRUE(out->reply.isNull());
}

TEST_F(RequestEnvelopeTest, DefaultTimeOutIsTwentyFiveSeconds) {
    // The fixture's SetUp has set the interval to kTimeoutSeconds, so the literal pins that
    // constant. The request is never started.
    EXPECT_EQ(KQNetWorkApi::create(QJsonValue(), url(), QString())->requestTimeoutInterval(), 25.0);
}

TEST_F(RequestEnvelopeTest, ConnectionRefusedFailsWithNull) {
    // A loopback port that nobody listens on.
    QTcpServer probe;
    // Port 0 lets the system pick a free port. Closing the probe then leaves a number on which a
    // connection is refused.
    ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
    const quint16 port = probe.serverPort();
    probe.close();
    auto out = run(KQNetWorkApi::create(QJsonObject{}, QStringLiteral("http://127.0.0.1:%1/ks-api/api/").arg(port),
                                        QStringLiteral("Nobody")));
    ASSERT_TRUE(waitUntil([&] { return out->done(); }));
    EXPECT_EQ(out->failures, 1);
    EXPECT_TRUE(out->reply.isNull());
}

TEST_F(RequestEnvelopeTest, UnreachableNetworkSendsNothingAndFailsOnTheMainQueue) {
    platform::Reachability::shared().setStatusForTesting(platform::Reachability::NotReachable);
    // A good reply is scripted so that a request sent in spite of the status would succeed and
    // fail the test.
    server().script(QStringLiteral("/ks-api/envelope/test"), sandbox::Reply::ok());
    auto out = run(KQNetWorkApi::create(QJsonObject{}, url(), QStringLiteral("Offline")));
    // Checked before the event loop runs again: the caller gets control back before its failure
    // block is called, as with a real network failure.
    EXPECT_FALSE(out->done()) << "the failure block runs on a later turn of the main queue";
    ASSERT_TRUE(waitUntil([&] { return out->done(); }));
    EXPECT_EQ(out->failures, 1);
    EXPECT_TRUE(out->reply.isNull());
    EXPECT_TRUE(server().received().empty());
}

TEST_F(RequestEnvelopeTest, RawVariantHandsTheRequestItselfToItsBlocks) {
    server().script(QStringLiteral("/ks-api/envelope/test"), sandbox::Reply::raw("plain text", 200, "text/plain; charset=utf-8"));
    auto api = KQNetWorkApi::create(QJsonObject{}, url(), QStringLiteral("Raw"));
    Spy<int, QString> success;
    auto cb = success.callback();
    // Plain text would fail as an envelope, but this variant does not parse the body and counts
    // the 200 as success. The status and text are copied out inside the block, so the spy keeps no
    // reference to the request.
    api->baseRequestWithSuccessBlock([cb](KQNetWorkApi& r) { cb(r.responseStatusCode(), r.responseString()); }, nullptr);
    ASSERT_TRUE(success.wait());
    EXPECT_EQ(std::get<0>(success.last()), 200);
    EXPECT_EQ(std::get<1>(success.last()), QLatin1String("plain text"));
}

} // namespace
