// An uploaded page is no page of the platform: stored objects are served from their own origin, and
// the script bridge is given only to the platform's page paths, so a page anyone can upload (or any
// other answer of the main server) opened by a link carries out nothing as the user.
#include <gtest/gtest.h>

#include "core/upload/KQOssHelper.h"
#include "ui/web/CommonWebViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/WebView.h"
#include "sandbox/Db.h"
#include "sandbox/Oss.h"
#include "support/HttpClient.h"
#include "support/ScreenFixture.h"

#include <QCryptographicHash>
#include <QJsonDocument>
#include <QLocale>

namespace {

class UploadedPageTest : public ScreenTest {
protected:
    UploadedPageTest() : ScreenTest(Start::SignedOut) {}   // a test signs the demo user in where it needs one
    // A hostile page: it posts "?name=" with "&body=" as it loads; its title tells what happened
    // ("posted", or "no-bridge" where it found no bridge).
    static QByteArray demoPageText() {
        return "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>loading</title></head><body><script>"
               "var q = new URLSearchParams(location.search);"
               "if (!window.kestova) { document.title = 'no-bridge'; }"
               "else { window.kestova.postMessage(q.get('name'), JSON.parse(q.get('body'))); document.title = 'posted'; }"
               "</script></body></html>";
    }
    // The seed's bridge demo page, uploaded by `u` as a picture of its own; its address on the platform's origin.
    QString uploadDemoPage(const DemoUser& u) {
        const QByteArray html = demoPageText();
        const QJsonObject c = testsupport::http("GET", server().baseUrl() + "/ks-api/aliyun_oss/osstoken", {},
                                                {{"accessToken", u.accessToken.toUtf8()}})->json().value("data").toObject();
        const QString key = "userdata/" + u.userId + "/images/20260101/page.html";
        const QString date = QLocale::c().toString(server().now().toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
        const QByteArray md5 = QCryptographicHash::hash(html, QCryptographicHash::Md5).toBase64();
        const QString auth = sandbox::oss::authorization(c.value("accessKeyId").toString(), c.value("accessKeySecret").toString(),
                                                         QString::fromLatin1(md5), "text/html", date, c.value("securityToken").toString(),
                                                         "kestova", key);
        const auto put = testsupport::http("PUT", server().ossBaseUrl() + "/kestova/" + key, html,
                                           {{"Content-Type", "text/html"}, {"Date", date.toLatin1()}, {"Content-MD5", md5},
                                            {"x-oss-security-token", c.value("securityToken").toString().toUtf8()},
                                            {"Authorization", auth.toUtf8()}});
        EXPECT_EQ(put->status(), 200) << put->body().constData();
        return server().baseUrl() + "/oss/kestova/" + key;
    }
    bool openPage(const QString& url, CommonWebViewController** out) {
        auto* page = new CommonWebViewController;
        page->setWebUrl(url);
        nav_ = test::openInNavigation(new platform::ViewController);
        nav_->pushViewController(page, false);
        *out = page;
        if (!waitUntil([&] { return page->webView() && page->webView()->isEngineLoaded(); }, 5000)) return false;
        QObject::connect(page->webView(), &platform::WebView::titleChanged, page, [this](const QString& t) { titles_ << t; });
        return true;
    }
    int selfTests() { return int(server().received(QStringLiteral("POST /ks-api/disease_self_test/user")).size()); }
    static QString posting(const QString& address) {
        return address + "?name=selfTestResult&body="
               + QString::fromLatin1(QUrl::toPercentEncoding(R"({"selfExamInfoId":"7","examMark":"21"})"));
    }
    platform::NavigationController* nav_ = nullptr;
    QStringList titles_;
};

TEST_F(UploadedPageTest, OnlyThePlatformsPagePathsGetTheBridge) {
    const QString main = server().baseUrl();
    struct Case { QString url; bool bridged; };
    const Case cases[] = {
        {main + "/pages/bridge_demo.html", true},
        {main + "/ks-api/static/intro.html", true},
        {main + "/oss/kestova/userdata/1/images/page.html", false},
        {main + "/ks-api/debug/doctor_gift", false},
        {main + "/ks-api/api", false},
        {main + "/elsewhere/page.html", false},
        {main + "/pages/../oss/kestova/page.html", false},
        {main + "/pages/%2e%2e/oss/kestova/page.html", false},
        {main + "/", false},
        {server().ossBaseUrl() + "/kestova/userdata/1/images/page.html", false},
        {"https://kestova.com/nimb/a.html", true},
    };
    CommonWebViewController page;
    for (const Case& c : cases) {
        EXPECT_EQ(CommonWebViewController::isPlatformPage(QUrl(c.url)), c.bridged) << c.url.toStdString();
        EXPECT_EQ(page.bridgeAllowedFor(QUrl(c.url)), c.bridged) << c.url.toStdString();
    }
}

TEST_F(UploadedPageTest, AnUploadedPageOpenedByALinkCarriesOutNothing) {
    const DemoUser u = signInAsDemo();
    server().script(QStringLiteral("POST /ks-api/disease_self_test/user"), sandbox::Reply::ok(QJsonObject{{"coin", 0}}));
    const QString uploaded = uploadDemoPage(u);
    CommonWebViewController* page = nullptr;
    if (!openPage(posting(uploaded), &page)) GTEST_SKIP() << "the web engine cannot run here";
    // It lands on the objects' own origin, which serves an uploaded page as a download: it never
    // runs there as a page, bridge or none.
    ASSERT_TRUE(waitUntil([&] {
        const auto reads = server().received(QStringLiteral("GET /oss/*"));
        return !reads.empty() && reads.back().objectOrigin;
    }));
    const auto served = testsupport::http("GET", QString(uploaded).replace(server().baseUrl() + "/oss", server().ossBaseUrl()));
    EXPECT_EQ(served->header("Content-Type"), "application/octet-stream");
    EXPECT_EQ(served->header("Content-Disposition"), "attachment");
    EXPECT_FALSE(titles_.contains("posted"));
    page->webView()->deliverBridgeMessage(QUrl(uploaded), "selfTestResult", QJsonObject{{"selfExamInfoId", "7"}, {"examMark", "21"}});
    test::processEvents();
    EXPECT_EQ(selfTests(), 0);
    test::resetUi();
    titles_.clear();

    // Any other answer of the main server that is no page of the platform's: the glue may offer the
    // bridge on the origin, but what the page posts is dropped.
    server().script(QStringLiteral("GET /elsewhere/page.html"), sandbox::Reply::raw(demoPageText(), 200, "text/html;charset=utf-8"));
    ASSERT_TRUE(openPage(posting(server().baseUrl() + "/elsewhere/page.html"), &page));
    ASSERT_TRUE(waitUntil([&] { return titles_.contains("posted") || titles_.contains("no-bridge"); }));
    test::processEvents();
    runEventLoop(50);
    EXPECT_EQ(selfTests(), 0) << "no health record written as the user";
    test::resetUi();
    titles_.clear();

    // The same page among the platform's own pages still works.
    server().script(QStringLiteral("GET /pages/bridge_demo.html"), sandbox::Reply::raw(demoPageText(), 200, "text/html;charset=utf-8"));
    ASSERT_TRUE(openPage(posting(server().baseUrl() + "/pages/bridge_demo.html"), &page));
    ASSERT_TRUE(waitUntil([&] { return selfTests() == 1; }));
}

} // namespace
