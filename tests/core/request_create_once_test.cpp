// A create reaches the server once whatever the network does to its answer: the request carries the
// entry's identifier, the sandbox keeps one record per user and identifier, and a lost answer is
// asked for again with the same identifier. Through a fault proxy that acts after the server did.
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
        KQNetWorkApi::forgetOpenCreates();
        KQNetWorkApi::setTimeoutIntervalForTesting(1.0);
    }
    void TearDown() override {
        KQNetWorkApi::forgetOpenCreates();
        CoreRequestTest::TearDown();
        m_proxy.reset();
    }
    std::size_t readings() { return server().db().listRecords(m_userId, sandbox::kind::pef).size(); }
    // Saves a reading through the proxy; a create unless `plain`.
    std::shared_ptr<Outcome> save(qint64 value, bool plain = false) {
        auto api = KQNetWorkApi::create(QJsonObject{{"estimatePEF", value}, {"date", "08:00"}},
                                        m_proxy->baseUrl() + QStringLiteral("/ks-api/pef"), QStringLiteral("添加/修改PEF值"));
        api->setRequestMethod(QRNRequestMethodPut);
        if (!plain) api->markAsCreate();
        m_last = api;
        auto out = run(api);
        EXPECT_TRUE(waitUntil([&] { return out->done(); }, 15000));
        return out;
    }
    QString m_userId;
    std::unique_ptr<FaultProxy> m_proxy;
    std::shared_ptr<KQNetWorkApi> m_last;
};

// Every way of losing the answer after the server stored the reading: one reading, and the user's
// success block runs once with the server's answer.
TEST_F(CreateOnceTest, LostAnswerIsAskedForAgainAndStoredOnce) {
    const struct { FaultProxy::Mode mode; const char* name; } cases[] = {
        {FaultProxy::Drop, "drop"}, {FaultProxy::Reset, "reset"}, {FaultProxy::Half, "half"}, {FaultProxy::Stall, "stall"}};
    std::size_t before = readings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int sentBefore = m_proxy->forwarded("PUT", "/ks-api/pef");
        m_proxy->fault("PUT", "/ks-api/pef", c.mode);
        auto out = save(400 + readings());
        EXPECT_EQ(out->successes, 1);
        EXPECT_EQ(out->failures, 0);
        EXPECT_FALSE(out->data.toObject().value("pefId").toString().isEmpty());
        // The server saw the request more than once and stored it once.
        EXPECT_GE(m_proxy->forwarded("PUT", "/ks-api/pef") - sentBefore, 2);
        EXPECT_EQ(readings(), before + 1);
        before = readings();
    }
    // Every send of one entry named the same identifier.
    const auto sent = server().received(QStringLiteral("PUT /ks-api/pef"));
    ASSERT_FALSE(sent.empty());
    EXPECT_EQ(sent.back().header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader)), m_last->createIdentifier());
    EXPECT_EQ(sent[sent.size() - 2].header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader)), m_last->createIdentifier());
}

// Without the identifier (what every create did before), a dropped connection is sent again by the
// transport itself and the server stores the reading twice; a request that is no create still
// carries no identifier and behaves as it always did.
TEST_F(CreateOnceTest, PlainRequestCarriesNoIdentifierAndIsResentByTheTransport) {
    m_proxy->fault("PUT", "/ks-api/pef", FaultProxy::Drop);
    auto out = save(420, /*plain*/ true);
    EXPECT_EQ(out->successes, 1);
    EXPECT_TRUE(server().received(QStringLiteral("PUT /ks-api/pef")).back()
                    .header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader)).isEmpty());
    EXPECT_EQ(m_proxy->forwarded("PUT", "/ks-api/pef"), 2);
    EXPECT_EQ(readings(), 2u);
}

// No answer ever comes: the failure says the record may be stored, and the next send of the same
// entry (a second 确认) names the same record, so the server keeps one. A new entry after an answer
// gets a new identifier and is a record of its own.
TEST_F(CreateOnceTest, UnansweredCreateIsReportedUncertainAndItsRepeatStoresNothingNew) {
    m_proxy->fault("PUT", "/ks-api/pef", FaultProxy::Half, 1 + KQNetWorkApi::kCreateRepeats);
    auto first = save(430);
    EXPECT_EQ(first->successes, 0);
    ASSERT_EQ(first->failures, 1);
    EXPECT_TRUE(KQNetWorkApi::isAnswerLost(first->reply));
    EXPECT_EQ(KQNetWorkApi::failureText(first->reply, QStringLiteral("添加PEF失败")), KQNetWorkApi::kAnswerLostMessage);
    EXPECT_EQ(readings(), 1u);   // the server has it
    const QString id = m_last->createIdentifier();

    auto again = save(430);
    EXPECT_EQ(again->successes, 1);
    EXPECT_EQ(m_last->createIdentifier(), id);
    EXPECT_EQ(readings(), 1u);

    // Answered: the same values once more are a new reading.
    auto next = save(430);
    EXPECT_EQ(next->successes, 1);
    EXPECT_NE(m_last->createIdentifier(), id);
    EXPECT_EQ(readings(), 2u);
}

// A refusal or a 500 is an answer: nothing was stored, the failure is a plain one, nothing is
// repeated behind the user's back.
TEST_F(CreateOnceTest, AnsweredFailureIsPlainAndNotRepeated) {
    m_proxy->fault("PUT", "/ks-api/pef", FaultProxy::Error500);
    auto out = save(440);
    ASSERT_EQ(out->failures, 1);
    EXPECT_FALSE(KQNetWorkApi::isAnswerLost(out->reply));
    EXPECT_EQ(m_proxy->seen("PUT", "/ks-api/pef"), 1);
    EXPECT_EQ(readings(), 0u);

    auto refused = save(5000);   // out of range: the server refuses
    ASSERT_EQ(refused->failures, 1);
    EXPECT_FALSE(KQNetWorkApi::isAnswerLost(refused->reply));
    EXPECT_EQ(m_proxy->seen("PUT", "/ks-api/pef"), 2);
    EXPECT_EQ(readings(), 0u);
}

} // namespace
