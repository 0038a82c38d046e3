// The web page screen: its address parameters, the hosts that get the bridge and the cookie, the
// remembered scroll offset, and the bridge's handlers driven by real pages of the in-process
// sandbox (and refused on a page of another origin or with arguments of the wrong shape).
#include <gtest/gtest.h>

#include "ui/web/CommonWebViewController.h"
#include "doctor/DoctorDetailedViewController.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/WebView.h"
#include "ui/photo/KQPhotoBroswerViewController.h"
#include "support/ScreenFixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>
#include <memory>

namespace {

class WebPageTest : public ScreenTest {
protected:
    WebPageTest() : ScreenTest(Start::SignedOut) {}   // a test signs the demo user in where it needs one
    // The same server under a name that is not the main server's: another origin.
    QString otherOrigin() const {
        QUrl u(const_cast<WebPageTest*>(this)->server().baseUrl());
        u.setHost(QStringLiteral("localhost"));
        return u.toString();
    }
    // A page of the test's own at the demo page's address that posts `name` with `body` as soon as
    // it loads (the seed's demo page posts only what its user taps). Its title tells what happened:
    // "posted", or "no-bridge" where the page found no bridge.
    static QString demoPage(sandbox::Server& at, const QString& base, const QString& name, const QJsonObject& body) {
        const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
        const QByteArray html = "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>loading</title></head><body><script>"
                                "if (!window.kestova) { document.title = 'no-bridge'; } else { window.kestova.postMessage('"
                                + name.toUtf8() + "', " + json + "); document.title = 'posted'; }</script></body></html>";
        at.script(QStringLiteral("GET /pages/bridge_demo.html"), sandbox::Reply::raw(html, 200, "text/html;charset=utf-8"));
        return base + QStringLiteral("/pages/bridge_demo.html");
    }
    // Opens the page in the web page screen; false when the web engine cannot run here.
    // The page is pushed over a plain root screen, so that it can be popped.
    bool openPage(const QString& url, CommonWebViewController** out) {
        auto* page = new CommonWebViewController;
        page->setWebUrl(url);
        nav_ = test::openInNavigation(new platform::ViewController);
        nav_->pushViewController(page, false);
        *out = page;
        if (!waitUntil([&] { return page->webView() && page->webView()->isEngineLoaded(); }, 5000)) return false;
        titleSeen_.clear();
        QObject::connect(page->webView(), &platform::WebView::titleChanged, page,
                         [this](const QString& t) { titleSeen_ << t; });
        return true;
    }
    bool waitForTitle(const QString& title) { return waitUntil([&] { return titleSeen_.contains(title); }); }
    platform::ViewController* top() const { return nav_ ? nav_->topViewController() : nullptr; }

    platform::NavigationController* nav_ = nullptr;
    QStringList titleSeen_;
};

TEST(WebPageAddress, AppParametersFollowTheAddressesOwnQuery) {
    struct Case { QString given, startsWith; } cases[] = {
        {"http://127.0.0.1/p.html", "http://127.0.0.1/p.html?ide="},
        {"http://127.0.0.1/p.html?x=1", "http://127.0.0.1/p.html?x=1&ide="},
        {"https://kestova.com/a?b=1&c=2", "https://kestova.com/a?b=1&c=2&ide="},
    };
    for (const Case& c : cases) {
        const QString a = CommonWebViewController::addressWithAppParameters(c.given);
        EXPECT_TRUE(a.startsWith(c.startsWith)) << a.toStdString();
        EXPECT_EQ(a.count(QStringLiteral("version=")), 1) << a.toStdString();
        EXPECT_EQ(a.count(QLatin1Char('?')), 1) << a.toStdString();
    }
    EXPECT_TRUE(CommonWebViewController::addressWithAppParameters(QString()).isEmpty());
}

TEST_F(WebPageTest, OnlyTheMainServerAndThePlatformsHostsAreAppPages) {
    const QUrl main(server().baseUrl());
    const QString port = QString::number(main.port());
    struct Case { QString url; bool app; } cases[] = {
        {server().baseUrl() + "/pages/about.html", true},
        {"http://127.0.0.1:" + QString::number(main.port() + 1) + "/x", false},   // another local service
        {"http://localhost:" + port + "/x", false},                              // another name, another origin
        {"https://127.0.0.1:" + port + "/x", false},                             // another scheme
        {"https://kestova.com/nimb/a.html", true},
        {"http://m.kestova.com/b", true},
        {"https://kestova.com.evil.example/c", false},
        {"https://evilkestova.com/d", false},
        {"https://user:pw@kestova.com/e", false},
        {"ftp://kestova.com/f", false},
        {"javascript:alert(1)", false},
        {"data:text/html,<p>x</p>", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(CommonWebViewController::isAppPage(QUrl(c.url)), c.app) << c.url.toStdString();

    CommonWebViewController page;
    EXPECT_TRUE(page.bridgeAllowedFor(QUrl("https://kestova.com/a")));
    page.setProperty("scriptBridgeEnabled", false);   // an older caller's name of the switch
    EXPECT_FALSE(page.bridgeAllowedFor(QUrl("https://kestova.com/a")));
    page.setProperty("url", QStringLiteral("https://kestova.com/g"));
    EXPECT_EQ(page.webUrl(), "https://kestova.com/g");
}

TEST_F(WebPageTest, ScrollOffsetsAreKeptUnderAHashOfTheAddress) {
    const QString a = QStringLiteral("https://kestova.com/p?id=1"), b = QStringLiteral("https://kestova.com/p?id=2");
    const QString key = CommonWebViewController::scrollOffsetKey(a);
    EXPECT_FALSE(key.contains(QStringLiteral("kestova.com")));
    EXPECT_NE(key, CommonWebViewController::scrollOffsetKey(b));
    CommonWebViewController::storeScrollOffset(a, 340);
    EXPECT_EQ(CommonWebViewController::storedScrollOffset(a), 340);
    EXPECT_EQ(CommonWebViewController::storedScrollOffset(b), 0);
    for (double bad : {-5.0, std::nan(""), 0.0}) {
        CommonWebViewController::storeScrollOffset(a, bad);
        EXPECT_EQ(CommonWebViewController::storedScrollOffset(a), 0);
    }
    platform::UserDefaults::standard().setValue(key, QStringLiteral("not a number"));
    EXPECT_EQ(CommonWebViewController::storedScrollOffset(a), 0);
}

TEST_F(WebPageTest, BridgeRefusesMessagesOfTheWrongShape) {
    CommonWebViewController page;
    const QJsonValue bad[][2] = {
        {"selfTestResult", QJsonValue("text")},
        {"selfTestResult", QJsonObject{}},
        {"showImages", QJsonObject{{"urls", QJsonArray{}}}},
        {"showImages", QJsonObject{{"urls", QJsonArray{"file:///etc/passwd"}}}},
        {"showImages", QJsonObject{{"urls", QJsonArray{"https://kestova.com/a.png"}}, {"index", 3}}},
        {"showImages", QJsonObject{{"urls", QJsonArray{"https://kestova.com/a.png"}}, {"index", 0.5}}},
        {"showImages", QJsonObject{{"urls", QJsonArray{42}}}},
        {"openDoctor", QJsonObject{{"doctorId", 1}}},
        {"openDoctor", QJsonObject{{"doctorId", "  "}}},
        {"openDoctor", QJsonObject{{"doctorId", QString(65, QLatin1Char('1'))}}},
        {"openDoctor", QJsonValue(QJsonArray{"1"})},
        {"noSuchMessage", QJsonObject{{"doctorId", "1"}}},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(page.didReceiveBridgeMessage(c[0].toString(), c[1])) << c[0].toString().toStdString();
    EXPECT_TRUE(server().received(QStringLiteral("POST /ks-api/disease_self_test/user")).empty());
}

TEST_F(WebPageTest, PagesOfTheMainServerReachEachHandler) {
    signInAsDemo();
    CommonWebViewController* page = nullptr;
    if (!openPage(demoPage(server(), server().baseUrl(), "openDoctor", QJsonObject{{"doctorId", "1"}}), &page))
        GTEST_SKIP() << "the web engine cannot run here";
    ASSERT_TRUE(waitForTitle("posted"));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<DoctorDetailedViewController*>(top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<DoctorDetailedViewController*>(top())->doctorId(), "1");
    // The app cookie went along with the page request.
    bool cookie = false;
    for (const auto& r : server().received(QStringLiteral("GET /pages/bridge_demo.html")))
        cookie = cookie || r.header(QStringLiteral("cookie")).contains(QStringLiteral("kestova_uid="));
    EXPECT_TRUE(cookie);
    test::resetUi();

    server().script(QStringLiteral("POST /ks-api/disease_self_test/user"), sandbox::Reply::ok(QJsonObject{{"coin", 0}}));
    ASSERT_TRUE(openPage(demoPage(server(), server().baseUrl(), "selfTestResult", QJsonObject{{"selfExamInfoId", "7"}, {"examMark", "21"}}), &page));
    ASSERT_TRUE(waitUntil([&] { return !server().received(QStringLiteral("POST /ks-api/disease_self_test/user")).empty(); }));
    EXPECT_EQ(server().received(QStringLiteral("POST /ks-api/disease_self_test/user")).front().json().value("selfExamInfoId").toString(), "7");
    test::resetUi();

    ASSERT_TRUE(openPage(demoPage(server(), server().baseUrl(), "showImages",
                                  QJsonObject{{"urls", QJsonArray{server().baseUrl() + "/pages/a.png", server().baseUrl() + "/pages/b.png"}},
                                              {"index", 1}}),
                         &page));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<KQPhotoBroswerViewController*>(top()) != nullptr; }));
    EXPECT_EQ(qobject_cast<KQPhotoBroswerViewController*>(top())->index(), 1);
}

// A page's pictures open in the full-screen browser on the tapped one, whose long press offers saving.
TEST_F(WebPageTest, PagePicturesOpenInThePhotoBrowser) {
    auto* page = new CommonWebViewController;
    nav_ = test::openInNavigation(new platform::ViewController);
    nav_->pushViewController(page, false);
    const QStringList urls{server().baseUrl() + "/pages/a.png", server().baseUrl() + "/pages/b.png", server().baseUrl() + "/pages/c.png"};
    ASSERT_TRUE(page->didReceiveBridgeMessage("showImages", QJsonObject{{"urls", QJsonArray::fromStringList(urls)}, {"index", 1}}));
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<KQPhotoBroswerViewController*>(top()) != nullptr; }));
    auto* browser = qobject_cast<KQPhotoBroswerViewController*>(top());
    EXPECT_EQ(browser->data(), urls);
    ASSERT_TRUE(browser->pageLabel());
    EXPECT_EQ(browser->pageLabel()->text(), "2/3");
    browser->longAction();
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_TRUE(test::currentAlertTexts().buttons.contains("保存图片"));
    ASSERT_TRUE(test::tapAlertButton("取消"));
}

TEST_F(WebPageTest, APageOfAnotherOriginGetsNoBridgeNorCookie) {
    signInAsDemo();
    CommonWebViewController* page = nullptr;
    if (!openPage(demoPage(server(), otherOrigin(), "openDoctor", QJsonObject{{"doctorId", "1"}}), &page))
        GTEST_SKIP() << "the web engine cannot run here";
    ASSERT_TRUE(waitForTitle("no-bridge"));
    // Even a message pushed at the screen's view for that page is dropped.
    page->webView()->deliverBridgeMessage(QUrl(otherOrigin() + "/pages/bridge_demo.html"), "openDoctor", QJsonObject{{"doctorId", "1"}});
    test::processEvents();
    EXPECT_EQ(top(), page);
    for (const auto& r : server().received(QStringLiteral("GET /pages/bridge_demo.html")))
        EXPECT_FALSE(r.header(QStringLiteral("cookie")).contains(QStringLiteral("kestova_token")));
}

// A trusted page that leaves for another origin (here another port of the same host) by a link, by
// a script or by a redirect: the app goes on, the new page has no bridge and gets no session cookie,
// and a message it posts anyway opens nothing.
TEST_F(WebPageTest, LeavingForAnotherOriginDropsTheBridgeSafely) {
    signInAsDemo();
    sandbox::Server other;
    ASSERT_TRUE(other.listen(0));
    const QString target = demoPage(other, other.baseUrl(), "openDoctor", QJsonObject{{"doctorId", "1"}});
    auto page = [&](const QString& script) {
        return sandbox::Reply::raw("<!DOCTYPE html><html><head><title>leaving</title></head><body><a id=\"out\" href=\""
                                       + target.toUtf8() + "\">out</a><script>" + script.toUtf8() + "</script></body></html>",
                                   200, "text/html;charset=utf-8");
    };
    server().script(QStringLiteral("GET /pages/leave_link.html"), page(QStringLiteral("document.getElementById('out').click();")));
    server().script(QStringLiteral("GET /pages/leave_script.html"), page(QStringLiteral("setTimeout(function(){location.href=document.getElementById('out').href;},0);")));
    sandbox::Reply redirect = sandbox::Reply::raw("", 302);
    redirect.headers.emplace_back("Location", target.toUtf8());
    server().script(QStringLiteral("GET /pages/leave_redirect.html"), redirect);

    for (const char* how : {"link", "script", "redirect"}) {
        SCOPED_TRACE(how);
        other.clearReceived();
        CommonWebViewController* shown = nullptr;
        if (!openPage(server().baseUrl() + QStringLiteral("/pages/leave_%1.html").arg(QString::fromLatin1(how)), &shown))
            GTEST_SKIP() << "the web engine cannot run here";
        ASSERT_TRUE(waitForTitle("no-bridge"));
        EXPECT_EQ(top(), shown);
        // Even a message pushed at the screen's view for that page is dropped.
        shown->webView()->deliverBridgeMessage(QUrl(target), "openDoctor", QJsonObject{{"doctorId", "1"}});
        runEventLoop(50);
        EXPECT_EQ(top(), shown);
        const auto got = other.received(QStringLiteral("GET /pages/bridge_demo.html"));
        ASSERT_FALSE(got.empty());
        for (const auto& r : got) {
            EXPECT_FALSE(r.header(QStringLiteral("cookie")).contains(QStringLiteral("kestova_token"))) << r.header("cookie").toStdString();
            EXPECT_FALSE(r.header(QStringLiteral("cookie")).contains(QStringLiteral("kestova_uid")));
        }
        test::resetUi();
    }
    // The trusted origin itself still got the session with its page.
    bool cookie = false;
    for (const auto& r : server().received(QStringLiteral("GET /pages/leave_link.html")))
        cookie = cookie || r.header(QStringLiteral("cookie")).contains(QStringLiteral("kestova_token="));
    EXPECT_TRUE(cookie);
}

TEST_F(WebPageTest, APageOpensAgainWhereItWasLeft) {
    const QString address = server().baseUrl() + QStringLiteral("/pages/knowledge_article.html");
    CommonWebViewController* page = nullptr;
    if (!openPage(address, &page)) GTEST_SKIP() << "the web engine cannot run here";
    ASSERT_TRUE(waitForTitle(QStringLiteral("健康知识")));
    // A script's answer may come after the test (an unanswered one is answered as the page goes):
    // the callbacks hold what they write to.
    auto scrolled = std::make_shared<bool>(false);
    page->webView()->evaluateJavaScript(QStringLiteral("window.scrollTo(0, 600); window.scrollY"),
                                        [scrolled](const QVariant& y) { *scrolled = y.toDouble() > 0; });
    ASSERT_TRUE(waitUntil([&] { return *scrolled; }));
    const QString loaded = page->loadedAddress();
    ASSERT_TRUE(waitUntil([&] { return page->webView()->verticalScrollOffset() > 0; }));
    nav_->popViewControllerAnimated(false);   // the screen leaves: its offset is kept
    ASSERT_GT(CommonWebViewController::storedScrollOffset(loaded), 0);
    test::resetUi();

    ASSERT_TRUE(openPage(address, &page));
    auto y = std::make_shared<double>(0);
    ASSERT_TRUE(waitUntil([&] {
        page->webView()->evaluateJavaScript(QStringLiteral("window.scrollY"), [y](const QVariant& v) { *y = v.toDouble(); });
        test::processEvents();
        return *y > 0;
    }));
    EXPECT_EQ(*y, CommonWebViewController::storedScrollOffset(loaded));
}

TEST_F(WebPageTest, ShareButtonOnlyWithAShareModel) {
    auto* page = new CommonWebViewController;
    page->setProperty("shareModel", QVariantMap{{"shareTitle", "T"}, {"detailUrl", "https://kestova.com/x"}});
    test::openInNavigation(page);
    ASSERT_NE(page->navigationItem()->rightBarButtonItem(), nullptr);
    page->setShareModel({});
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), nullptr);
}

} // namespace
