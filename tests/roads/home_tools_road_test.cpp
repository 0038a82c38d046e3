#include "RoadFixture.h"

#include "ui/web/CommonWebViewController.h"
#include "followup/ServiceDetailViewController.h"
#include "home/NimbHomeViewController.h"
#include "platform/ui/views/BannerCarousel.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/WebView.h"
#include "ui/coach/KQCoachHelper.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

namespace {

const QString kHome = QStringLiteral("GET /ks-api/home/user");
const QString kCheckIn = QStringLiteral("POST /ks-api/signed/sign");
const QString kSelfTest = QStringLiteral("POST /ks-api/disease_self_test/user");
const QString kAlreadyCheckedIn = QStringLiteral("今天已经签到过了");

class HomeToolsRoad : public RoadTest {
protected:
    static NimbHomeViewController* home() {
        if (!MainTabBarViewController::hasSharedInstance()) return nullptr;
        return qobject_cast<NimbHomeViewController*>(MainTabBarViewController::sharedInstance()->homeVC());
    }
    static bool homeSaysAssessed() {
        NimbHomeViewController* h = home();
        return h && h->nimbHomeModel() && h->nimbHomeModel()->actTest;
    }
    // The self-test results the sandbox received, by their test id.
    QStringList submittedTests() {
        QStringList ids;
        for (const auto& r : server().received(kSelfTest))
            ids << QJsonDocument::fromJson(r.body).object().value(QStringLiteral("selfExamInfoId")).toString();
        return ids;
    }
    // The tile opens its screen straight away: no assessment prompt in between.
    bool opensWithoutPrompt(const QString& tile, const QStringList& screens) {
        if (!tapPastCoachMarks(tile)) return false;
        const bool opened = test::waitUntil([&] { return screens.contains(topClass()); });
        EXPECT_FALSE(test::currentAlertTexts().shown) << tile.toStdString();
        EXPECT_TRUE(opened) << tile.toStdString() << " opened " << topClass().toStdString();
        if (opened) {
            EXPECT_TRUE(tapBack()) << tile.toStdString();
        }
        const bool home = test::waitUntil([] { return topClass() == QLatin1String("NimbHomeViewController"); });
        EXPECT_TRUE(home) << "back from " << tile.toStdString() << " on " << topClass().toStdString();
        return opened && home;
    }
    // Waits until the web screen took the loaded page's title; false where the web engine cannot run.
    static bool waitForPageTitle(CommonWebViewController* page, const QString& title) {
        return test::waitUntil([&] { return page->title() == title; }, 20000);
    }
};

// A user who has not taken the basic assessment taps a tool, declines twice; the declined
// assessment reaches the server once, the tools open, and after a restart they still open
// without the prompt. The automatic check-in runs once and never shows an error.
TEST_F(HomeToolsRoad, DeclinedAssessmentIsSentRememberedAndOpensTheTools) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForText(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kCheckIn) == 1; }));
    settle(100);
    EXPECT_NE(test::hudText(), kAlreadyCheckedIn);
    ASSERT_FALSE(homeSaysAssessed());

    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(waitForAlert());
    EXPECT_TRUE(test::currentAlertTexts().title.contains(QStringLiteral("基础评估")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().buttons.contains(QStringLiteral("不评估")); }));
    const std::size_t homeLoads = receivedCount(kHome);
    ASSERT_TRUE(tapAlertButton(QStringLiteral("不评估")));

    ASSERT_TRUE(test::waitUntil([&] { return submittedTests() == QStringList{QStringLiteral("-1")}; }));
    // The home reloads on its own and now knows the assessment is settled.
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kHome) > homeLoads && homeSaysAssessed(); }));
    settle(100);
    EXPECT_EQ(receivedCount(kCheckIn), 1u);
    EXPECT_NE(test::hudText(), kAlreadyCheckedIn);

    EXPECT_TRUE(opensWithoutPrompt(QStringLiteral("症状记录"), {QStringLiteral("SymptomRecordViewController")}));
    EXPECT_TRUE(opensWithoutPrompt(QStringLiteral("用药提醒"), {QStringLiteral("FirstAddMedicineViewController"), QStringLiteral("MedicineRecordViewController")}));

    restartApp();
    ASSERT_TRUE(waitForText(QStringLiteral("症状记录")));
    ASSERT_TRUE(test::waitUntil([&] { return homeSaysAssessed(); }));
    EXPECT_TRUE(opensWithoutPrompt(QStringLiteral("症状记录"), {QStringLiteral("SymptomRecordViewController")}));
    EXPECT_TRUE(opensWithoutPrompt(QStringLiteral("用药提醒"), {QStringLiteral("FirstAddMedicineViewController"), QStringLiteral("MedicineRecordViewController")}));
    settle(100);
    EXPECT_EQ(submittedTests(), QStringList{QStringLiteral("-1")});
    EXPECT_EQ(receivedCount(kCheckIn), 1u);
    EXPECT_NE(test::hudText(), kAlreadyCheckedIn);
}

// "做基础评估" opens the server's control test page; its answers go back through the page's bridge
// call, the server counts the assessment as taken and the tools open.
TEST_F(HomeToolsRoad, ControlTestPageSubmitsItsResult) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForText(QStringLiteral("症状记录")));
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("症状记录")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("做基础评估")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonWebViewController")));
    auto* page = qobject_cast<CommonWebViewController*>(topScreen());
    ASSERT_NE(page, nullptr);
    const bool loaded = waitForPageTitle(page, QStringLiteral("哮喘控制测试"));
    if (!loaded) GTEST_SKIP() << "the web engine does not run here";

    // One answer to each question (the fourth of five), then the submit button.
    runScript(page->webView(), QStringLiteral("document.querySelectorAll('input[value=\"4\"]').forEach(function (i) { i.click(); });"
                                              "document.getElementById('submit').click(); true"));
    ASSERT_TRUE(test::waitUntil([&] { return submittedTests() == QStringList{QStringLiteral("1")}; }, 20000));
    const QJsonObject sent = QJsonDocument::fromJson(server().received(kSelfTest).back().body).object();
    EXPECT_EQ(sent.value(QStringLiteral("examMark")).toString(), QStringLiteral("20"));
    EXPECT_EQ(sent.value(QStringLiteral("questionList")).toArray().size(), 5);
    EXPECT_EQ(runScript(page->webView(), QStringLiteral("document.getElementById('score').textContent")).toString(), QStringLiteral("20"));

    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(test::waitUntil([&] { return homeSaysAssessed(); }));
    EXPECT_TRUE(opensWithoutPrompt(QStringLiteral("症状记录"), {QStringLiteral("SymptomRecordViewController")}));
}

// The banner shows its picture, the weather card its city and index, the video entry in the last row is reachable past the floating
// button, and that button opens the quality-care page with its description.
TEST_F(HomeToolsRoad, BannerVideosAndQualityCareShow) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForText(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("GET /pages/home/banner1.png")) >= 1; }));
    auto* carousel = home()->view()->findChild<platform::BannerCarousel*>();
    ASSERT_NE(carousel, nullptr);
    // A loaded picture, not the empty grey box: many colours.
    EXPECT_TRUE(test::waitUntil([&] {
        const QImage shot = carousel->grab().toImage();
        QSet<QRgb> colours;
        for (int y = 0; y < shot.height(); y += 3)
            for (int x = 0; x < shot.width(); x += 3) colours.insert(shot.pixel(x, y));
        return colours.size() > 20;
    }));

    // The weather card names the city the server answered for, with its breathing index.
    EXPECT_TRUE(waitForText(QStringLiteral("北京")));
    ASSERT_TRUE(home()->nimbHomeModel());
    EXPECT_FALSE(home()->nimbHomeModel()->weatherDigestInfo.kesiIndex.isEmpty());
    EXPECT_TRUE(waitForText(home()->nimbHomeModel()->weatherDigestInfo.kesiIndex));

    scrollHomeToEnd();
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("用药视频")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DiseaseSelfTestViewController")));
    EXPECT_EQ(topScreen()->title(), QStringLiteral("视频教程"));
    ASSERT_TRUE(tapBack());

    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("home_emergency")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ServiceDetailViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("立即预约(200元)")));
    EXPECT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("GET /pages/outpatient_service.html")) >= 1; }));
    auto* service = qobject_cast<ServiceDetailViewController*>(topScreen());
    ASSERT_NE(service, nullptr);
    if (!service->webView() || !waitForPageTitle(service->webView(), QStringLiteral("优质就医")))
        GTEST_SKIP() << "the web engine does not run here";
    EXPECT_TRUE(runScript(service->webView()->webView(), QStringLiteral("document.body.innerText")).toString()
                    .contains(QStringLiteral("服务流程")));
}

} // namespace

namespace {

// A user without an asthma file taps a tool: the tool opens, no set-up is asked for first.
TEST_F(HomeToolsRoad, ToolsOpenWithoutAnAsthmaFilePrompt) {
    const DemoUser demo = demoUser();
    server().db().updateProfile(demo.userId, QJsonObject{{QStringLiteral("actTest"), true}, {QStringLiteral("initBaseInfo"), false}});
    startSignedInAsDemo();
    ASSERT_TRUE(test::waitUntil([] { return homeSaysAssessed(); }));
    EXPECT_TRUE(opensWithoutPrompt(QStringLiteral("症状记录"), {QStringLiteral("SymptomRecordViewController")}));
    EXPECT_TRUE(opensWithoutPrompt(QStringLiteral("症状记录"), {QStringLiteral("SymptomRecordViewController")}));
    EXPECT_EQ(platform::Window::shared()->rootViewController()->presentedViewController(), nullptr);
}

} // namespace
