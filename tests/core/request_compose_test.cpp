// Batch and chain requests over the sandbox, and the AES helper.
#include "request_fixture.h"

#include "core/request/AES128Util.h"
#include "core/request/QRNBatchRequest.h"
#include "core/request/QRNNetworkAgent.h"

namespace {

// Drives batches and chains of requests against a scripted sandbox server, then checks the AES
// helper, which needs no server. PathRequest supplies nothing but a full URL, and
// ComposeTest::make builds one from the sandbox's base URL and a path, so the reply scripted under
// that path answers it. Results arrive through the event loop, so a test starts its batch or
// chain, pumps the loop until its own counters or the shared agent's count change, and checks what
// the server received.
class PathRequest : public QRNRequest {
public:
    explicit PathRequest(QString url) : m_url(std::move(url)) {}
    QString requestUrl() const override { return m_url; }
private:
    QString m_url;
};

class ComposeTest : public CoreRequestTest {
protected:
    std::shared_ptr<PathRequest> make(const QString& path) { return std::make_shared<PathRequest>(server().baseUrl() + path); }
};

TEST_F(ComposeTest, BatchSucceedsWhenAllMembersDoAndLeavesTheAgent) {
    server().script(QStringLiteral("/a"), sandbox::Reply::raw("a"));
    server().script(QStringLiteral("/b"), sandbox::Reply::raw("b"));
    auto batch = QRNBatchRequest::initWithRequestArray({make(QStringLiteral("/a")), make(QStringLiteral("/b"))});
    ASSERT_TRUE(batch);
    int ok = 0, failed = 0;
    batch->startWithCompletionBlockWithSuccess([&ok](QRNBatchRequest&) { ++ok; }, [&failed](QRNBatchRequest&) { ++failed; });
    // The batch is registered with the agent as soon as it starts. No reply has been handled yet,
    // because the event loop has not run since.
    EXPECT_EQ(QRNBatchRequestAgent::sharedInstance().count(), 1);
    // Waiting on the sum lets an unexpected failure end the wait at once and show up as ok being
    // 0.
    ASSERT_TRUE(waitUntil([&] { return ok + failed > 0; }));
    EXPECT_EQ(ok, 1);
    EXPECT_EQ(batch->finishedCount(), 2);
    EXPECT_EQ(QRNBatchRequestAgent::sharedInstance().count(), 0);
    batch->start();   // already started: reported and ignored
    runEventLoop(50);
    EXPECT_EQ(server().received().size(), 2u);
}

TEST_F(ComposeTest, BatchEndsAtTheFirstFailureAndStopsTheOthers) {
    sandbox::Reply slow = sandbox::Reply::raw("slow");
    // The delay keeps the first member in flight when the second one's 500 arrives, so the batch
    // has something left to stop.
    slow.delaySeconds = 2;
    server().script(QStringLiteral("/slow"), slow);
    server().script(QStringLiteral("/fail"), sandbox::Reply::raw("no", 500));
    auto first = make(QStringLiteral("/slow"));
    auto batch = QRNBatchRequest::initWithRequestArray({first, make(QStringLiteral("/fail"))});
    int ok = 0, failed = 0;
    batch->startWithCompletionBlockWithSuccess([&ok](QRNBatchRequest&) { ++ok; }, [&failed](QRNBatchRequest&) { ++failed; });
    ASSERT_TRUE(waitUntil([&] { return failed == 1; }));
    EXPECT_FALSE(first->isExecuting());
    EXPECT_EQ(QRNNetworkAgent::sharedInstance().recordCount(), 0);
    runEventLoop(100);
    EXPECT_EQ(ok, 0);
    EXPECT_EQ(failed, 1);
}

TEST_F(ComposeTest, BatchRefusesMembersOfTheWrongClass) {
    // Bare derives straight from QRNBaseRequest, not from QRNRequest. One such member makes the
    // whole array refused, although the other member is acceptable.
    class Bare : public QRNBaseRequest {};
    EXPECT_EQ(QRNBatchRequest::initWithRequestArray({make(QStringLiteral("/a")), std::make_shared<Bare>()}), nullptr);
}

TEST_F(ComposeTest, ChainRunsInOrderAndABlockMayAddMembers) {
    // Each reply's body is its own path, so the bodies gathered in order spell out the sequence in
    // which the members finished.
    for (const char* p : {"/1", "/2", "/3", "/4"}) server().script(QLatin1String(p), sandbox::Reply::raw(p));
    auto chain = QRNChainRequest::create();
    QStringList order;
    auto note = [&order](QRNChainRequest&, QRNBaseRequest& r) { order << r.responseString(); };
    chain->addRequest(make(QStringLiteral("/1")), [&, note](QRNChainRequest& c, QRNBaseRequest& r) {
        note(c, r);
        // Added while the chain is running, /4 goes behind /2 and /3, which were queued before the
        // start.
        c.addRequest(make(QStringLiteral("/4")), note);
    });
    chain->addRequest(make(QStringLiteral("/2")), note);
    chain->addRequest(make(QStringLiteral("/3")), note);
    chain->start();
    ASSERT_TRUE(waitUntil([&] { return order.size() == 4; }));
    EXPECT_EQ(order, (QStringList{QStringLiteral("/1"), QStringLiteral("/2"), QStringLiteral("/3"), QStringLiteral("/4")}));
    // The last member's block can run before the chain has left its agent, so the removal needs a
    // wait of its own.
    ASSERT_TRUE(waitUntil([&] { return QRNChainRequestAgent::sharedInstance().count() == 0; }));
    chain->start();   // already started
    runEventLoop(50);
    EXPECT_EQ(server().received().size(), 4u);
}

TEST_F(ComposeTest, ChainStopsAtAFailure) {
    server().script(QStringLiteral("/1"), sandbox::Reply::raw("no", 500));
    auto chain = QRNChainRequest::create();
    chain->addRequest(make(QStringLiteral("/1")));
    chain->addRequest(make(QStringLiteral("/2")));
    chain->start();
    // No member has a block here, so the agent's count is what tells that the chain has ended.
    ASSERT_TRUE(waitUntil([&] { return QRNChainRequestAgent::sharedInstance().count() == 0; }));
    runEventLoop(50);
    EXPECT_EQ(server().received().size(), 1u);
}

TEST(AesTest, EncryptDecryptAndHex) {
    const QString key = AES128Util::defaultKey();
    EXPECT_EQ(AES128Util::AES128Encrypt(QString(""), key).size(), 32);
    const QString cipher = AES128Util::AES128Encrypt(QStringLiteral("患者 123"), key);
    EXPECT_EQ(cipher, cipher.toUpper());
    EXPECT_EQ(AES128Util::AES128Decrypt(AES128Util::dataForHexString(cipher), key), QStringLiteral("患者 123"));
    EXPECT_TRUE(AES128Util::AES128Decrypt(QByteArray("short"), key).isNull());
    // Sixteen bytes make one whole block, so the length is acceptable and the padding check is
    // what rejects it. The five bytes above fail on length.
    EXPECT_TRUE(AES128Util::AES128Decrypt(QByteArray(16, 'x'), key).isNull()) << "wrong padding";
    // A known vector (key "0123456789abcdef", plain "hello").
    EXPECT_EQ(AES128Util::AES128Encrypt(QStringLiteral("hello"), QStringLiteral("0123456789abcdef")),
              QLatin1String("674C7EF38E78CABD9CEC9C125823A639"));
    EXPECT_EQ(AES128Util::dataForHexString(QStringLiteral("0a 1B ff")), AES128Util::dataForHexString(QStringLiteral("0a1bff")));
    EXPECT_EQ(AES128Util::dataForHexString(QStringLiteral("0a1bff")), QByteArray::fromHex("0a1bff"));
    // An odd last digit becomes the high half of its byte: abc gives AB C0, not 0A BC.
    EXPECT_EQ(AES128Util::dataForHexString(QStringLiteral("abc")), QByteArray::fromHex("abc0"));
    // Characters that are not hex digits count as zero instead of being dropped, so zz still
    // yields one byte.
    EXPECT_EQ(AES128Util::dataForHexString(QStringLiteral("zz")), QByteArray(1, '\0'));
    EXPECT_TRUE(AES128Util::dataForHexString(QString()).isNull());
    EXPECT_EQ(AES128Util::hexStringFromData(QByteArray()), QLatin1String(""));
}

} // namespace
