// Pages: every page and picture the sandbox names is served under its own address, and the app's
// web screen shows a page below the navigation bar, or says that it could not load it, with a way
// to try again and a way back.
#include "RoadFixture.h"

#include "ui/web/CommonWebViewController.h"
#include "followup/ServiceDetailViewController.h"
#include "home/NimbHomeViewController.h"
#include "platform/ui/views/TableView.h"
#include "platform/ui/views/WebView.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "ui/coach/KQCoachHelper.h"
#include "ui/route/KQSchemeRoute.h"

#include "support/HttpClient.h"

namespace {

class PagesRoad : public RoadTest {
protected:
    void SetUp() override {
        RoadTest::SetUp();
        server().db().updateProfile(demoUser().userId, QJsonObject{{"actTest", true}, {"pefInit", true}, {"pefPredicted", 500}});
    }
    // Waits until the page on `view` is loaded and shows its document (its title is `title`).
    static bool loaded(platform::WebView* view, const QString& title) {
        return test::waitUntil([&] {
            return !view->isShowingFailure() && runScript(view, QStringLiteral("document.readyState + '|' + document.title")).toString()
                                                    == QStringLiteral("complete|") + title;
        });
    }
    // The web engine runs here (a page of the sandbox loads).
    bool engineRuns() {
        KQSchemeRoute::openWebPage(server().baseUrl() + QStringLiteral("/pages/about.html"),
                                   MainTabBarViewController::displayedNavigationController());
        if (!waitForScreen(QStringLiteral("CommonWebViewController"))) return false;
        const bool ok = test::waitUntil([] { return shownPage()->webView() && shownPage()->webView()->isEngineLoaded()
                                                    && !shownPage()->webView()->url().isEmpty(); })
                        && test::waitUntil([] { return runScript(shownPage()->webView(), QStringLiteral("document.readyState")).toString()
                                                       == QStringLiteral("complete"); });
        backToRoot();
        return ok;
    }
    // The page on top: loaded with that title, its view below the navigation bar, the title on the bar.
    void expectPageShown(const QString& title) {
        ASSERT_TRUE(waitForScreen(QStringLiteral("CommonWebViewController"))) << qPrintable(topClass());
        CommonWebViewController* page = shownPage();
        EXPECT_TRUE(loaded(page->webView(), title)) << qPrintable(page->webView()->url().toString());
        QWidget* win = platform::Window::keyWindow()->widget();
        EXPECT_GE(page->webView()->mapTo(win, QPoint(0, 0)).y(), platform::NavigationBar::kHeight)
            << "the page's top lies under the bar";
        EXPECT_EQ(page->webView()->height() + page->webView()->mapTo(win, QPoint(0, 0)).y(), win->height());
        // The document's own heading is at the top of what shows.
        EXPECT_EQ(runScript(page->webView(), QStringLiteral("window.scrollY")).toInt(), 0);
    }
};

// Signed in, a user walks Home, its encyclopedia and video list, the doctors and a doctor's page,
// and 我的: every address the sandbox named on the way is one of its own and answers with a page
// or a picture.
TEST_F(PagesRoad, EveryAddressTheSandboxNamesIsServed) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForText(QStringLiteral("峰流速PEF")));
    scrollHomeToEnd();
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("哮喘百科")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DiseasesDetailViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(waitForText(QStringLiteral("哮喘")));
    EXPECT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("GET /ks-api/advertorial/summary")) >= 1; }));
    settle(100);
    EXPECT_FALSE(showsTextContaining(QStringLiteral("未找到该疾病")));
    backToRoot();
    scrollHomeToEnd();
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("用药视频")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DiseaseSelfTestViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("吸入装置使用教程1")));
    backToRoot();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("在线咨询")));
    backToRoot();
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    settle(300);

    const QStringList addresses = server().handedOutAddresses();
    ASSERT_GE(addresses.size(), 10) << qPrintable(addresses.join(QLatin1Char('\n')));
    const QUrl base(server().baseUrl());
    for (const QString& address : addresses) {
        const QUrl url(address);
        ASSERT_EQ(url.host(), base.host()) << qPrintable(address);
        ASSERT_EQ(url.port(), base.port()) << "an address on another port of this machine: " << qPrintable(address);
        auto call = testsupport::http(QStringLiteral("GET"), address);
        ASSERT_TRUE(call->isFinished()) << qPrintable(address);
        EXPECT_EQ(call->status(), 200) << qPrintable(address);
        const QByteArray type = call->header("Content-Type");
        EXPECT_TRUE(type.startsWith("text/html") || type.startsWith("image/")) << qPrintable(address) << " " << type.constData();
    }
}

// Pages once met blank: the PEF guide behind "?", the user agreement and a doctor's shared link each
// load below the bar, their own heading at the top; 在线咨询 shows its service's description.
TEST_F(PagesRoad, PagesTheAppOpensLoadBelowTheBar) {
    startSignedInAsDemo();
    if (!engineRuns()) GTEST_SKIP() << "the web engine does not run here";

    // "?" on the PEF entry.
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("峰流速PEF")));
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("添加PEF值")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("AddPEFViewController")));
    // A message over the bar (the day's check-in) goes by itself; the user waits for it.
    ASSERT_TRUE(test::waitUntil([] { return platform::MessageBar::current() == nullptr && platform::MessageBar::queuedCount() == 0; }));
    settle(100);
    // The "?" (PEFGuide) at the right of this stack's bar.
    QWidget* guide = nullptr;
    auto* nav = MainTabBarViewController::displayedNavigationController();
    ASSERT_TRUE(test::waitUntil([&] {
        for (QWidget* w : nav->view()->findChildren<QWidget*>(QStringLiteral("KQImageBarButtonItem")))
            if (w->isVisible() && w->mapTo(w->window(), QPoint(0, 0)).x() > 300) guide = w;
        return guide != nullptr;
    }));
    tapAt(guide);
    settle();
    expectPageShown(QStringLiteral("什么是PEF"));
    backToRoot();

    // The user agreement from 关于我们.
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("更多")));
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("关于我们")));
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("科思呼吸服务使用协议")));
    expectPageShown(QStringLiteral("用户协议"));
    backToRoot();

    // A doctor's shared link, as a scanned code opens it.
    QString doctorId;
    for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, 1, false))
        doctorId = d.value(QStringLiteral("doctorId")).toString();
    KQSchemeRoute::openWebPage(server().baseUrl() + QStringLiteral("/nimb/docDetail.html?docId=") + doctorId,
                               MainTabBarViewController::displayedNavigationController());
    expectPageShown(QStringLiteral("李明医生"));
    EXPECT_EQ(shownPage()->title(), QStringLiteral("李明医生"));
    backToRoot();

    // 在线咨询 on the doctor's page: the service's description.
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("李明")));
    ASSERT_TRUE(tapPastCoachMarks(QStringLiteral("在线咨询")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ServiceDetailViewController")));
    auto* service = qobject_cast<ServiceDetailViewController*>(topScreen());
    ASSERT_NE(service, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return service->webView() && service->webView()->webView(); }));
    EXPECT_TRUE(loaded(service->webView()->webView(), QStringLiteral("服务说明")));
    backToRoot();

}

// A page that cannot load (a shared link to a doctor the platform does not know) says so in the
// app's words, offers 重试 and 返回, and 返回 leads back.
TEST_F(PagesRoad, APageThatFailsSaysSoWithRetryAndBack) {
    startSignedInAsDemo();
    if (!engineRuns()) GTEST_SKIP() << "the web engine does not run here";
    auto* nav = MainTabBarViewController::displayedNavigationController();
    const int depth = nav->viewControllers().size();
    KQSchemeRoute::openWebPage(server().baseUrl() + QStringLiteral("/nimb/docDetail.html?docId=nobody"), nav);
    ASSERT_TRUE(waitForScreen(QStringLiteral("CommonWebViewController")));
    platform::WebView* view = shownPage()->webView();
    ASSERT_TRUE(test::waitUntil([&] { return view->isShowingFailure(); })) << "a 404 shows no failure";
    EXPECT_TRUE(waitForText(QStringLiteral("加载失败")));
    EXPECT_TRUE(waitForText(QStringLiteral("重试")));
    const std::size_t asked = receivedCount(QStringLiteral("GET /nimb/docDetail.html"));
    ASSERT_TRUE(tapText(QStringLiteral("重试")));
    EXPECT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("GET /nimb/docDetail.html")) > asked; }));
    EXPECT_TRUE(test::waitUntil([&] { return view->isShowingFailure(); }));
    ASSERT_TRUE(tapText(QStringLiteral("返回")));
    EXPECT_TRUE(test::waitUntil([&] { return nav->viewControllers().size() == depth; }));
}

} // namespace
