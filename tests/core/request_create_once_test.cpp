// A write reaches the server once whatever the network does to its answer: the request carries its
// entry's identifier, the sandbox keeps one answer per user, operation and identifier, and a lost
// answer (a gateway's 5xx and a body that is not the API's among them) is asked for again with the
// same identifier while the write's time lasts. Through a fault proxy that acts after the server did.
#include "request_fixture.h"

#include "core/request/KQRequestStart.h"
#include "sandbox/RecordKinds.h"
#include "support/FaultProxy.h"

#include <QTimeZone>

namespace {

using testsupport::FaultProxy;

class CreateOnceTest : public CoreRequestTest {
protected:
    void SetUp() override {
        CoreRequestTest::SetUp();
        useFixedClock(QDateTime(QDate(2026, 12, 19), QTime(12, 0), QTimeZone("Asia/Shanghai")));
        const DemoUser u = logIn();
        m_userId = u.userId;
        server().db().updateProfile(m_userId, QJsonObject{{"actTest", true}, {"pefInit", true}, {"pefPredicted", 500}});
        m_proxy = std::make_unique<FaultProxy>(server().port());
        ASSERT_TRUE(m_proxy->listen());
        KQNetWorkApi::setTimeoutIntervalForTesting(1.0);
    }
    void TearDown() override {
        CoreRequestTest::TearDown();
        m_proxy.reset();
    }
    std::size_t readings() { return server().db().listRecords(m_userId, sandbox::kind::pef).size(); }
    // Saves a reading through the proxy as part of `entry`.
    std::shared_ptr<Outcome> save(qint64 value, const kqrequest::Entry& entry = {}) {
        auto api = KQNetWorkApi::create(QJsonObject{{"estimatePEF", value}, {"date", "08:00"}},
                                        m_proxy->baseUrl() + QStringLiteral("/ks-api/pef"), QStringLiteral("添加/修改PEF值"));
        api->setRequestMethod(QRNRequestMethodPut);
        api->setEntry(entry);
        m_last = api;
        auto out = run(api);
        EXPECT_TRUE(waitUntil([&] { return out->done(); }, 15000));
        return out;
    }
    QString sentIdentifier(std::size_t fromEnd = 0) {
        const auto sent = server().received(QStringLiteral("PUT /ks-api/pef"));
        if (sent.size() <= fromEnd) return QString();
        return sent[sent.size() - 1 - fromEnd].header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader));
    }
    QString m_userId;
    std::unique_ptr<FaultProxy> m_proxy;
    std::shared_ptr<KQNetWorkApi> m_last;
};

// Every way of losing the answer after the server stored the reading, a gateway's 502 with its HTML
// page among them: one reading, and the success block runs once with the server's answer.
TEST_F(CreateOnceTest, LostAnswerIsAskedForAgainAndStoredOnce) {
    std::size_t before = readings();
    for (const auto& c : FaultProxy::kLostAnswers) {
        SCOPED_TRACE(c.name);
        const int sentBefore = m_proxy->forwarded("PUT", "/ks-api/pef");
        m_proxy->fault("PUT", "/ks-api/pef", c.mode);
        auto out = save(400 + qint64(readings()));
        EXPECT_EQ(out->successes, 1);
        EXPECT_EQ(out->failures, 0);
        EXPECT_FALSE(out->data.toObject().value("pefId").toString().isEmpty());
        // The server saw the request more than once and stored it once, each send naming one entry.
        EXPECT_GE(m_proxy->forwarded("PUT", "/ks-api/pef") - sentBefore, 2);
        EXPECT_EQ(readings(), before + 1);
        EXPECT_FALSE(m_last->createIdentifier().isEmpty());
        EXPECT_EQ(sentIdentifier(0), m_last->createIdentifier());
        EXPECT_EQ(sentIdentifier(1), m_last->createIdentifier());
        before = readings();
    }
}

// No answer of the API ever comes (cut replies, or a gateway answering 502 after the server acted):
// the failure says the reading may be stored, the entry stays open, and its next send (a second
// 确认) names the same reading, so the server keeps one. After the answer, the entry's next send is
// a reading of its own.
TEST_F(CreateOnceTest, UnansweredWriteLeavesItsEntryOpenAndItsRepeatStoresNothingNew) {
    for (FaultProxy::Mode mode : {FaultProxy::Half, FaultProxy::BadGateway}) {
        SCOPED_TRACE(int(mode));
        const std::size_t before = readings();
        kqrequest::Entry entry;
        m_proxy->fault("PUT", "/ks-api/pef", mode, FaultProxy::kEvery);
        auto first = save(430, entry);
        EXPECT_EQ(first->successes, 0);
        ASSERT_EQ(first->failures, 1);
        EXPECT_TRUE(KQNetWorkApi::isAnswerLost(first->reply));
        EXPECT_EQ(KQNetWorkApi::failureText(first->reply, QStringLiteral("添加PEF失败")), KQNetWorkApi::kAnswerLostMessage);
        EXPECT_TRUE(entry.isOpen());
        EXPECT_EQ(readings(), before + 1);   // the server has it
        const QString id = m_last->createIdentifier();
        EXPECT_EQ(entry.identifier(), id);

        m_proxy->clearFaults();
        auto again = save(430, entry);
        EXPECT_EQ(again->successes, 1);
        EXPECT_EQ(m_last->createIdentifier(), id);
        EXPECT_EQ(readings(), before + 1);
        EXPECT_FALSE(entry.isOpen());

        // Answered: the same values once more are a new reading.
        auto next = save(430, entry);
        EXPECT_EQ(next->successes, 1);
        EXPECT_NE(m_last->createIdentifier(), id);
        EXPECT_EQ(readings(), before + 2);
    }
}

// The identifier belongs to the entry, not to what is sent: two entries with the same values are two
// readings, and a changed body under an open entry's identifier is refused by the server and stores
// nothing (the user sees the server's words, and the next send is a new entry).
TEST_F(CreateOnceTest, IdentifierBelongsToTheEntryNotToTheBody) {
    EXPECT_EQ(save(455)->successes, 1);
    EXPECT_EQ(save(455)->successes, 1);
    EXPECT_EQ(readings(), 2u);

    kqrequest::Entry entry;
    m_proxy->fault("PUT", "/ks-api/pef", FaultProxy::Drop, FaultProxy::kEvery);
    EXPECT_TRUE(KQNetWorkApi::isAnswerLost(save(460, entry)->reply));
    EXPECT_EQ(readings(), 3u);
    m_proxy->clearFaults();
    auto changed = save(470, entry);
    ASSERT_EQ(changed->failures, 1);
    EXPECT_FALSE(KQNetWorkApi::isAnswerLost(changed->reply));
    EXPECT_FALSE(changed->reply.toObject().value("message").toString().isEmpty());
    EXPECT_EQ(readings(), 3u);
    EXPECT_FALSE(entry.isOpen());
}

// A refusal is an answer: nothing was stored, the failure is a plain one, nothing is repeated
// behind the user's back. A 500 of a gateway before the server acted is repeated and stored once.
TEST_F(CreateOnceTest, RefusalIsPlainAndNotRepeatedAndAGatewayErrorIsRepeated) {
    m_proxy->fault("PUT", "/ks-api/pef", FaultProxy::Error500);
    auto out = save(440);
    EXPECT_EQ(out->successes, 1);
    EXPECT_EQ(m_proxy->seen("PUT", "/ks-api/pef"), 2);
    EXPECT_EQ(readings(), 1u);

    auto refused = save(5000);   // out of range: the server refuses
    ASSERT_EQ(refused->failures, 1);
    EXPECT_FALSE(KQNetWorkApi::isAnswerLost(refused->reply));
    EXPECT_EQ(m_proxy->seen("PUT", "/ks-api/pef"), 3);
    EXPECT_EQ(readings(), 1u);
}

// A write's repeats share one time: a server that stops answering gets a few sends whose waits add
// up to that time, not a full time-out each.
TEST_F(CreateOnceTest, StalledWriteIsRepeatedWithinItsOneTime) {
    m_proxy->fault("PUT", "/ks-api/pef", FaultProxy::Stall, FaultProxy::kEvery);
    auto out = save(480);
    ASSERT_EQ(out->failures, 1);
    EXPECT_TRUE(KQNetWorkApi::isAnswerLost(out->reply));
    EXPECT_GE(m_proxy->forwarded("PUT", "/ks-api/pef"), 2);
    EXPECT_LE(m_proxy->forwarded("PUT", "/ks-api/pef"), 1 + KQNetWorkApi::kMaxRepeats);
    EXPECT_EQ(readings(), 1u);
}

// A removal whose every answer was lost, asked again by the user's next tap (a new request): the
// reading is gone, and that is a success, not "PEF记录不存在".
TEST_F(CreateOnceTest, RemovalAskedAgainAfterItsAnswerWasLostIsASuccess) {
    auto saved = save(490);
    ASSERT_EQ(saved->successes, 1);
    const QString pefId = saved->data.toObject().value("pefId").toString();
    ASSERT_FALSE(pefId.isEmpty());
    auto remove = [&] {
        auto api = KQNetWorkApi::create(QJsonObject{{"pefId", pefId}}, m_proxy->baseUrl() + QStringLiteral("/ks-api/pef"),
                                        QStringLiteral("删除PEF"));
        api->setRequestMethod(QRNRequestMethodDelete);
        auto out = run(api);
        EXPECT_TRUE(waitUntil([&] { return out->done(); }, 15000));
        return out;
    };
    m_proxy->fault("DELETE", "/ks-api/pef", FaultProxy::Drop, FaultProxy::kEvery);
    auto lost = remove();
    EXPECT_TRUE(KQNetWorkApi::isAnswerLost(lost->reply));
    EXPECT_EQ(readings(), 0u) << "the server removed it";
    m_proxy->clearFaults();
    auto again = remove();
    EXPECT_EQ(again->successes, 1) << again->reply.toObject().value("message").toString().toStdString();
    EXPECT_EQ(readings(), 0u);
}

} // namespace
