// Pages that something outside the app opened (an app link, a scanned code, a push): what such a
// page asks to store is stored only when the user confirms it, once; a page never turns its own
// address into messages to the app.
#include "RoadFixture.h"

#include "chat/KQMessageCenterManager.h"
#include "core/request/QRNNetworkAgent.h"
#include "ui/web/CommonWebViewController.h"
#include "core/route/DiscoverRoutes.h"
#include "platform/ui/views/WebView.h"
#include "qrcode/TwoDimensionCodeViewController.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "core/route/Routes.h"

#include <QJsonDocument>
#include <QUrl>

namespace {

const QString kSelfTestPost = QStringLiteral("POST /ks-api/disease_self_test/user");

class OutsideLinksRoad : public RoadTest {
protected:
    // The app link that opens `page` in the web page screen.
    static QString webviewLink(const QString& page) {
        return QStringLiteral("ksqxnimb://x?scene=webview&url=") + QString::fromLatin1(QUrl::toPercentEncoding(page));
    }
    // The demo page with the query that once made it post a control-test result of the worst score.
    QString hostileDemoPage() {
        return server().baseUrl() + QStringLiteral("/pages/bridge_demo.html?name=selfTestResult&body=")
               + QString::fromLatin1(QUrl::toPercentEncoding(R"({"selfExamInfoId":"1","examMark":"5"})"));
    }
    int storedResults() { return server().db().countRecords(user.userId, sandbox::kind::selfTestResult); }
    // The user taps the demo page's button that hands a result over.
    static void tapSubmitOnPage(CommonWebViewController* page) {
        runScript(page->webView(), QStringLiteral("document.querySelector('button').click(); document.title"));
    }
};

// The link of the attack, opened as another program opens it: the page shows and stores nothing.
// The user's own tap on the page asks first; cancelled, nothing is stored; confirmed, the result is
// stored once, its reward is announced, and the profile then shows the experience the server holds.
TEST_F(OutsideLinksRoad, ALinkedPageStoresOnlyWhatTheUserConfirms) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForText(QStringLiteral("峰流速PEF")));
    settle(100);
    const int before = storedResults();

    ASSERT_TRUE(AppDelegate::sharedInstance().openURL(webviewLink(hostileDemoPage())));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonWebViewController"))) << qPrintable(topClass());
    CommonWebViewController* page = shownPage();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->openedFromOutside());
    if (!test::waitUntil([&] { return page->webView() && page->webView()->isEngineLoaded(); }, 5000))
        GTEST_SKIP() << "the web engine does not run here";
    // The page tells in its title that it loaded and found the bridge ("ready"), or what it did.
    QString pageTitle;
    ASSERT_TRUE(test::waitUntil([&] {
        pageTitle = runScript(page->webView(), QStringLiteral("document.title")).toString();
        return pageTitle == QLatin1String("ready") || pageTitle == QLatin1String("posted");
    }, 20000)) << pageTitle.toStdString();
    EXPECT_EQ(pageTitle, QStringLiteral("ready"));
    settle(200);
    EXPECT_EQ(receivedCount(kSelfTestPost), 0u) << "the page's address carried out nothing";
    EXPECT_FALSE(test::currentAlertTexts().shown);
    EXPECT_EQ(storedResults(), before);

    // The user taps the page's button: the app asks, naming what it would store.
    tapSubmitOnPage(page);
    ASSERT_TRUE(waitForAlert());
    const test::AlertTexts asked = test::currentAlertTexts();
    EXPECT_EQ(asked.title, QStringLiteral("保存自测结果"));
    EXPECT_TRUE(asked.message.contains(QStringLiteral("哮喘控制测试"))) << asked.message.toStdString();   // named by the server's list, none cached yet
    EXPECT_TRUE(asked.message.contains(QStringLiteral("得分：20"))) << asked.message.toStdString();
    EXPECT_EQ(asked.buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("确认保存")}));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));
    settle(100);
    EXPECT_EQ(receivedCount(kSelfTestPost), 0u);
    EXPECT_EQ(storedResults(), before);

    tapSubmitOnPage(page);
    ASSERT_TRUE(waitForAlert());
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确认保存")));
    ASSERT_TRUE(test::waitUntil([&] { return storedResults() == before + 1; }));
    ASSERT_TRUE(test::waitUntil([] {
        platform::MessageBar* bar = platform::MessageBar::current();
        return bar && bar->title() == QStringLiteral("疾病自测任务奖励");
    }));
    EXPECT_EQ(platform::MessageBar::current()->subtitle(), QStringLiteral("恭喜您获得2个金币 10经验值"));
    settle(200);
    EXPECT_EQ(receivedCount(kSelfTestPost), 1u);
    EXPECT_EQ(storedResults(), before + 1);

    // What the profile shows is what the server credited, once what the start sent (its check-in
    // among it) has been answered.
    // The home checks the user in a second after its record arrives, which on a slow machine may
    // come after the test above.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("POST /ks-api/signed/sign")) >= 1; }));
    ASSERT_TRUE(test::waitUntil([] { return QRNNetworkAgent::sharedInstance().recordCount() == 0; }));
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    // (Read at each look: another reward of the day may land meanwhile.)
    auto heldByServer = [&] {
        return qint64(server().db().user(user.userId).value_or(QJsonObject()).value(QStringLiteral("ksExp")).toDouble());
    };
    EXPECT_GE(heldByServer(), 10);
    EXPECT_TRUE(test::waitUntil([&] { return shown(QStringLiteral("经验值 %1").arg(heldByServer())) != nullptr; }))
        << "the server holds " << heldByServer() << ", the session " << NimbUser::sharedInstance().ksExp();
}

// Each road from outside marks the page it opens, and there a message that stores something waits
// for the user; pages the app opens itself post as before. No web engine is needed for this.
TEST_F(OutsideLinksRoad, EveryRoadFromOutsideAsksBeforeStoring) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForText(QStringLiteral("峰流速PEF")));
    settle(100);
    const QString address = server().baseUrl() + QStringLiteral("/pages/about.html");
    const QJsonObject result{{QStringLiteral("selfExamInfoId"), QStringLiteral("1")}, {QStringLiteral("examMark"), QStringLiteral("20")}};
    struct Road {
        const char* name;
        std::function<void()> open;
        bool outside;
    };
    const Road roads[] = {
        {"app link", [&] { AppDelegate::sharedInstance().openURL(webviewLink(address)); }, true},
        {"push", [&] {
             const QJsonObject payload{{QStringLiteral("type"), QStringLiteral("dynamic")}, {QStringLiteral("url"), address}};
             KQMessageCenterManager::receiveApplicationNotifacation(
                 {{QStringLiteral("type"), QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact))}});
         }, true},
        {"scanned code", [&] {
             TwoDimensionCodeViewController::ScanTarget target;
             target.kind = TwoDimensionCodeViewController::ScanTarget::WebPage;
             target.url = address;
             TwoDimensionCodeViewController::openTarget(target, nullptr);
         }, true},
        {"the app's own page", [&] { route::open(MainTabBarViewController::displayedNavigationController(), WebPageRoute{address}); }, false},
    };
    std::size_t posted = 0;
    for (const Road& road : roads) {
        SCOPED_TRACE(road.name);
        road.open();
        ASSERT_TRUE(waitForScreen(QStringLiteral("CommonWebViewController"))) << qPrintable(topClass());
        CommonWebViewController* page = shownPage();
        EXPECT_EQ(page->openedFromOutside(), road.outside);
        if (road.outside) {
            // A result whose score is no number is refused without asking.
            EXPECT_FALSE(page->didReceiveBridgeMessage(QStringLiteral("selfTestResult"),
                                                       QJsonObject{{QStringLiteral("selfExamInfoId"), QStringLiteral("1")},
                                                                   {QStringLiteral("examMark"), QStringLiteral("<b>x</b>")}}));
            EXPECT_FALSE(test::currentAlertTexts().shown);
        }
        ASSERT_TRUE(page->didReceiveBridgeMessage(QStringLiteral("selfTestResult"), result));
        if (road.outside) {
            ASSERT_TRUE(waitForAlert());
            EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("保存自测结果"));
            settle(50);
            EXPECT_EQ(receivedCount(kSelfTestPost), posted) << "nothing before the user's answer";
            ASSERT_TRUE(tapAlertButton(QStringLiteral("确认保存")));
        }
        ++posted;
        ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kSelfTestPost) == posted; }));
        settle(50);
        EXPECT_EQ(receivedCount(kSelfTestPost), posted) << "stored once";
        MainTabBarViewController::displayedNavigationController()->popToRootViewControllerAnimated(false);
        settle(50);
    }
}

} // namespace
