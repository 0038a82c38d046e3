// A reading saved while the server's answer is lost: the server stored it, the app cannot know,
// says so, and the user's second 确认 stores nothing new. The whole program talks to the sandbox
// through a fault proxy on loopback that holds the answers of the save without sending them.
#include "RoadFixture.h"

#include "core/request/KQNetWorkApi.h"
#include "platform/foundation/ScreenRegistry.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "support/FaultProxy.h"
#include "support/SessionFixture.h"
#include "ui/alerts/HealthAlertViewController.h"

namespace {

using testsupport::FaultProxy;

class LostAnswerRoadBase : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        m_userId = demoUser().userId;
        server().db().updateProfile(m_userId, QJsonObject{{"actTest", true}, {"pefInit", true}, {"pefPredicted", 500}});
        m_proxy = std::make_unique<FaultProxy>(server().port());
        ASSERT_TRUE(m_proxy->listen());
        testsupport::pointServerSwitchAt(m_proxy->baseUrl());
    }
    void TearDown() override {
        KQNetWorkApi::setTimeoutIntervalForTesting(KQNetWorkApi::kTimeoutSeconds);
        RoadTest::TearDown();
        m_proxy.reset();
    }
    std::vector<qint64> storedReadings() {
        std::vector<qint64> out;
        for (const QJsonObject& r : server().db().listRecords(m_userId, sandbox::kind::pef, 0, -1, false))
            out.push_back(r.value(QStringLiteral("estimatePEF")).toInteger());
        return out;
    }
    // Visible texts containing `part`.
    static int shownCount(const QString& part) {
        int n = 0;
        for (const QString& t : test::visibleTexts(nullptr))
            if (t.contains(part)) ++n;
        return n;
    }
    QString m_userId;
    std::unique_ptr<FaultProxy> m_proxy;
};

// Every answer lost: the server holds the connection open, or a gateway answers 502 with its page
// after the server stored the reading.
class LostRatingRoad : public LostAnswerRoadBase {};
class LostAnswerRoad : public LostAnswerRoadBase, public ::testing::WithParamInterface<FaultProxy::Mode> {};

TEST_P(LostAnswerRoad, ReadingWhoseAnswerIsLostIsStoredOnceAndShownOnce) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapText(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(tapText(QStringLiteral("添加PEF值")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddPEFViewController")));
    ASSERT_TRUE(typeInto(QStringLiteral("pefTextField"), QStringLiteral("450")));
    QTest::keyClick(field(QStringLiteral("pefTextField")), Qt::Key_Return);
    settle(200);

    // The server acts on every send of the save and no answer comes back.
    KQNetWorkApi::setTimeoutIntervalForTesting(1.0);
    m_proxy->fault(QStringLiteral("PUT"), QStringLiteral("/ks-api/pef"), GetParam(), FaultProxy::kEvery);
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    ASSERT_TRUE(test::waitUntil([] { return platform::ProgressHUD::currentText() == KQNetWorkApi::kAnswerLostMessage; }, 15000))
        << "shown: " << platform::ProgressHUD::currentText().toStdString();
    EXPECT_FALSE(showsTextContaining(QStringLiteral("添加PEF失败")));
    EXPECT_EQ(topClass(), QStringLiteral("AddPEFViewController")) << "the entry stays for the user to decide";
    EXPECT_EQ(storedReadings(), std::vector<qint64>{450}) << "the server has it";
    const int sent = m_proxy->forwarded(QStringLiteral("PUT"), QStringLiteral("/ks-api/pef"));
    EXPECT_GE(sent, 1);

    // The user taps 确认 again; the network is good now.
    KQNetWorkApi::setTimeoutIntervalForTesting(KQNetWorkApi::kTimeoutSeconds);
    platform::ProgressHUD::resetForTests();
    m_proxy->clearFaults();
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    ASSERT_TRUE(test::waitUntil([] { return platform::ProgressHUD::currentText() == QStringLiteral("添加PEF成功"); }));
    ASSERT_TRUE(test::waitUntil([] { return topClass() != QStringLiteral("AddPEFViewController"); }));
    if (qobject_cast<HealthAlertViewController*>(topScreen())) {
        ASSERT_TRUE(tapText(QStringLiteral("取消")));
    }
    ASSERT_TRUE(waitForScreen(QStringLiteral("PEFViewController")));

    // One reading on today's page (the first of 今日PEF / PEF历史) and on the server.
    // A reading's row reads "450L/min  <level>" (the card above shows the bare figures).
    ASSERT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("450L/min  ")); }));
    settle(100);
    EXPECT_EQ(shownCount(QStringLiteral("450L/min  ")), 1);
    EXPECT_EQ(storedReadings(), std::vector<qint64>{450});
    EXPECT_EQ(m_proxy->forwarded(QStringLiteral("PUT"), QStringLiteral("/ks-api/pef")), sent + 1);
}

INSTANTIATE_TEST_SUITE_P(Faults, LostAnswerRoad, ::testing::Values(FaultProxy::Stall, FaultProxy::BadGateway),
                         [](const ::testing::TestParamInfo<FaultProxy::Mode>& info) {
                             return std::string(info.param == FaultProxy::Stall ? "Stall" : "BadGateway");
                         });

// A rating whose answer was dropped after the server stored it: asked again under its identifier,
// the server's first answer comes back, and the user is told "评价成功", not "该问诊已评价".
TEST_F(LostRatingRoad, RatingWhoseAnswerWasDroppedIsToldAsSaved) {
    const auto ratings = [&] { return server().db().listRecords(QString(), sandbox::kind::evaluation, 0, -1, false).size(); };
    const std::size_t before = ratings();
    ASSERT_FALSE(openRatingOfAFinishedInquiry(m_userId).isEmpty());
    ASSERT_TRUE(tapWhere(QStringLiteral("好评")));
    KQUtils::clearHudHistory();
    m_proxy->fault(QStringLiteral("POST"), QStringLiteral("/ks-api/evaluation/comment/new"), FaultProxy::Drop);
    ASSERT_TRUE(tapText(QStringLiteral("提交评价")));
    ASSERT_TRUE(test::waitUntil([] { return KQUtils::hudHistory().join(QLatin1Char('|')).contains(QStringLiteral("评价成功")); }))
        << "shown: " << KQUtils::hudHistory().join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(KQUtils::hudHistory().join(QLatin1Char('|')).contains(QStringLiteral("该问诊已评价")));
    EXPECT_TRUE(test::waitUntil([] { return topClass() != QStringLiteral("EvaluateViewController"); }));
    EXPECT_GE(m_proxy->forwarded(QStringLiteral("POST"), QStringLiteral("/ks-api/evaluation/comment/new")), 2);
    EXPECT_EQ(ratings(), before + 1);
}

} // namespace
