// The home tools' way past the basic assessment and the daily check-in, against the sandbox: what
// the home record says after a check-in and after a settled assessment, a refused automatic
// check-in that stays silent, and the pages and pictures the record points at.
#include "support/AppFixture.h"
#include "support/HttpClient.h"
#include "support/SessionFixture.h"
#include "support/ScreenFixture.h"
#include "support/UiHelpers.h"

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "home/NimbHomeCells.h"
#include "plan/PlanService.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "profile/DiseaseSelfTestViewController.h"
#include "core/model/ProfileModels.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

const QString kCheckIn = QStringLiteral("POST /ks-api/signed/sign");
const QString kSelfTest = QStringLiteral("POST /ks-api/disease_self_test/user");

// The demo user is signed in (ScreenTest).
class HomeToolsTest : public ScreenTest {
protected:
    // The envelope's data of one GET through the app's request layer.
    static QJsonValue get(const QString& url) {
        QJsonValue data;
        bool done = false;
        auto api = KQNetWorkApi::create(QJsonValue(), url, QStringLiteral("test"));
        api->setRequestMethod(0);
        api->requestWithSuccessBlock([&](const QJsonValue& d) { data = d; done = true; }, [&](const QJsonValue&) { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return data;
    }
    static QJsonObject homeRecord() { return get(KQWebHost::queryUserHomeUrl()).toObject(); }
    void submitTest(const QString& id) {
        const std::size_t before = server().received(kSelfTest).size();
        DiseaseTestResultModel result;
        result.selfExamInfoId = id;
        DiseaseSelfTestViewController::submitExamResult(result);
        ASSERT_TRUE(waitUntil([&] { return server().received(kSelfTest).size() > before; }));
        platform::dispatch::waitForBackground();
        runEventLoop(20);
    }
};

// The record reads the check-ins the check-in operation saves, so the automatic check-in stops
// after one success; a declined assessment ("-1"), unlike another self-test, settles the basic
// assessment for good.
TEST_F(HomeToolsTest, HomeRecordFollowsTheCheckInAndTheSettledAssessment) {
    QJsonObject home = homeRecord();
    EXPECT_FALSE(home.value(QStringLiteral("currentDaySign")).toBool());
    EXPECT_FALSE(home.value(QStringLiteral("actTest")).toBool());

    bool checkedIn = false;
    // The home's automatic check-in: no failure shown.
    plan::service::checkIn(std::nullopt, false, [&](const CheckInReward&) { checkedIn = true; }, nullptr);
    ASSERT_TRUE(waitUntil([&] { return checkedIn; }));
    EXPECT_TRUE(homeRecord().value(QStringLiteral("currentDaySign")).toBool());

    submitTest(QStringLiteral("2"));
    EXPECT_FALSE(homeRecord().value(QStringLiteral("actTest")).toBool());
    submitTest(QStringLiteral("-1"));
    EXPECT_TRUE(homeRecord().value(QStringLiteral("actTest")).toBool());
}

// The home's declined-assessment entry sends the result "-1", nothing else.
TEST_F(HomeToolsTest, DeclinedAssessmentEntrySendsMinusOne) {
    NimbHomePlanInfoCell::submitDeclinedAssessment();
    ASSERT_TRUE(waitUntil([&] { return !server().received(kSelfTest).empty(); }));
    const QJsonObject body = QJsonDocument::fromJson(server().received(kSelfTest).front().body).object();
    EXPECT_EQ(body, (QJsonObject{{QStringLiteral("selfExamInfoId"), QStringLiteral("-1")}}));
}

// Nobody asked for the automatic check-in: its refusal shows nothing. The same refusal of a
// check-in the user asked for shows the server's message.
TEST_F(HomeToolsTest, RefusedAutomaticCheckInShowsNothing) {
    server().script(kCheckIn, sandbox::Reply::fail(QStringLiteral("-2"), QStringLiteral("今天已经签到过了")));
    bool failed = false;
    plan::service::checkIn(std::nullopt, false, nullptr, [&](const QJsonValue&) { failed = true; });
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    runEventLoop(20);
    EXPECT_EQ(test::hudText(), QString());

    failed = false;
    plan::service::checkIn(std::nullopt, true, nullptr, [&](const QJsonValue&) { failed = true; });
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    EXPECT_EQ(test::hudText(), QStringLiteral("今天已经签到过了"));
}

// A check-in the user asks for a second time the same day: the server says so with its code for
// it, and the user is told "已签到" as information, not an error.
TEST_F(HomeToolsTest, ASecondCheckInOfTheDayIsToldAsInformation) {
    bool done = false;
    plan::service::checkIn(std::nullopt, true, [&](const CheckInReward&) { done = true; }, [&](const QJsonValue&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    KQUtils::clearHudHistory();
    bool failed = false;
    QString result;
    plan::service::checkIn(std::nullopt, true, nullptr, [&](const QJsonValue& reply) {
        result = reply.toObject().value(QStringLiteral("result")).toString();
        failed = true;
    });
    ASSERT_TRUE(waitUntil([&] { return failed; }));
    runEventLoop(20);
    EXPECT_EQ(result, QStringLiteral("-210"));
    EXPECT_TRUE(KQUtils::hudHistory().contains(QStringLiteral("info:已签到"))) << qPrintable(KQUtils::hudHistory().join('|'));
    for (const QString& shown : KQUtils::hudHistory()) EXPECT_FALSE(shown.startsWith(QStringLiteral("error:"))) << qPrintable(shown);
}

// What the record and the assessment point at is served: the control test page with its bridge
// call, the banners' pictures and pages, the quality-care description.
TEST_F(HomeToolsTest, SandboxServesTheAssessmentPageBannersAndServiceDescription) {
    const QString act = get(KQWebHost::getActUrl()).toString();
    ASSERT_TRUE(act.startsWith(server().baseUrl())) << act.toStdString();
    auto page = testsupport::http(QStringLiteral("GET"), act + QStringLiteral("?healthplan=0"));
    EXPECT_EQ(page->status(), 200);
    EXPECT_TRUE(page->header("Content-Type").startsWith("text/html"));
    EXPECT_TRUE(page->body().contains("postMessage('selfTestResult'"));

    const QJsonArray banners = homeRecord().value(QStringLiteral("promotionPageTopList")).toArray();
    ASSERT_EQ(banners.size(), 4);
    for (const QJsonValue& b : banners) {
        auto picture = testsupport::http(QStringLiteral("GET"), b.toObject().value(QStringLiteral("mediaUrl")).toString());
        EXPECT_EQ(picture->status(), 200) << picture->body().left(80).toStdString();
        EXPECT_EQ(picture->header("Content-Type"), "image/png");
        const QString link = b.toObject().value(QStringLiteral("detailUrl")).toString();
        if (link.startsWith(QLatin1String("http"))) {
            EXPECT_EQ(testsupport::http(QStringLiteral("GET"), link)->status(), 200) << link.toStdString();
        }
    }

    const QJsonObject service = get(KQWebHost::outpatientDetailUrl() + QStringLiteral("?requestType=1")).toObject();
    auto description = testsupport::http(QStringLiteral("GET"), service.value(QStringLiteral("descUrl")).toString());
    EXPECT_EQ(description->status(), 200);
    EXPECT_TRUE(QString::fromUtf8(description->body()).contains(QStringLiteral("优质就医")));
}

} // namespace
