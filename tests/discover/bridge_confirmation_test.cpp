// What a page opened from outside may ask to store waits for the user, and the user answers what
// they read: one request of the page's is pending at a time, the question stays as it was shown, and
// a tap in its first moment is not its answer.
#include <gtest/gtest.h>

#include "core/model/Store.h"
#include "ui/web/CommonWebViewController.h"
#include "platform/ui/screens/AlertController.h"
#include "core/model/ProfileModels.h"
#include "support/ScreenFixture.h"

#include <QJsonObject>
#include <QPushButton>

namespace {

const QString kSelfTestPost = QStringLiteral("POST /ks-api/disease_self_test/user");

class BridgeConfirmationTest : public ScreenTest {
protected:
    // A page that an app link opened, pushed over a plain root screen. The bridge is driven
    // directly: what a page posts arrives at didReceiveBridgeMessage.
    CommonWebViewController* openOutsidePage() {
        auto* page = new CommonWebViewController;
        page->setOpenedFromOutside(true);
        test::openInNavigation(new platform::ViewController)->pushViewController(page, false);
        EXPECT_TRUE(waitUntil([&] { return page->isVisible(); }));
        return page;
    }
    static QJsonObject result(const char* mark) {
        return QJsonObject{{"selfExamInfoId", "1"}, {"examMark", mark}};
    }
    // The self-test list as the list screen left it.
    static void cacheSelfTestList() {
        DiseaseSelfTestModel act;
        act.selfExamInfoId = QStringLiteral("1");
        act.examName = QStringLiteral("哮喘控制测试");
        model::Store::saveAll(QList<DiseaseSelfTestModel>{act});
    }
    std::size_t posted() { return server().received(kSelfTestPost).size(); }
};

TEST_F(BridgeConfirmationTest, ASecondRequestCannotReplaceTheQuestionBeingRead) {
    cacheSelfTestList();
    CommonWebViewController* page = openOutsidePage();

    ASSERT_TRUE(page->didReceiveBridgeMessage("selfTestResult", result("25")));
    QPointer<platform::AlertController> asked = platform::AlertController::current();
    ASSERT_TRUE(asked);
    EXPECT_TRUE(asked->message().contains(QStringLiteral("得分：25"))) << asked->message().toStdString();

    // A tap that lands as the question appears is not its answer.
    EXPECT_FALSE(asked->takesTaps());
    asked->buttonAt(1)->click();
    EXPECT_FALSE(asked->tapButton(QStringLiteral("确认保存")));
    test::processEvents();
    EXPECT_EQ(platform::AlertController::current(), asked.data());

    // While the question is up the page asks nothing else: no second question over it, no screen under it.
    const struct { const char* name; QJsonObject body; } seconds[] = {
        {"selfTestResult", result("5")},
        {"openDoctor", QJsonObject{{"doctorId", seededDoctorId(QStringLiteral("李明"))}}},
    };
    for (const auto& second : seconds) EXPECT_FALSE(page->didReceiveBridgeMessage(second.name, second.body)) << second.name;
    ASSERT_TRUE(waitUntil([&] { return asked && asked->takesTaps(); }));
    EXPECT_FALSE(page->didReceiveBridgeMessage("selfTestResult", result("5"))) << "still refused once the question takes taps";
    EXPECT_EQ(platform::AlertController::visibleAlerts(), QList<platform::AlertController*>{asked.data()});
    EXPECT_TRUE(asked->message().contains(QStringLiteral("得分：25")));
    asked->setMessage(QStringLiteral("得分：5"));
    EXPECT_TRUE(asked->message().contains(QStringLiteral("得分：25"))) << "a shown question keeps its words";
    EXPECT_EQ(posted(), 0u);

    // The user confirms what they read, and that is stored.
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("确认保存")));
    ASSERT_TRUE(waitUntil([&] { return posted() == 1u; }));
    EXPECT_EQ(server().received(kSelfTestPost).front().json().value("examMark").toString(), "25");
    ASSERT_TRUE(waitUntil([&] { return !page->hasPendingBridgeRequest(); }));

    // Once the outcome is known the page may ask again; a cancelled question stores nothing.
    ASSERT_TRUE(page->didReceiveBridgeMessage("selfTestResult", result("5")));
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().message.contains(QStringLiteral("得分：5")); }));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    ASSERT_TRUE(waitUntil([&] { return !page->hasPendingBridgeRequest(); }));
    test::processEvents();
    EXPECT_EQ(posted(), 1u);
}

// Without a cached self-test list the question still names the test: the server's list is asked.
TEST_F(BridgeConfirmationTest, TheQuestionNamesTheTestWithoutACachedList) {
    const QString kList = QStringLiteral("GET /ks-api/disease_self_test/list");
    ASSERT_EQ(model::Store::rowCount<DiseaseSelfTestModel>(), 0);
    CommonWebViewController* page = openOutsidePage();

    ASSERT_TRUE(page->didReceiveBridgeMessage("selfTestResult", result("25")));
    EXPECT_FALSE(page->didReceiveBridgeMessage("selfTestResult", result("5"))) << "pending while the name is asked";
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().shown; }));
    const QString message = test::currentAlertTexts().message;
    EXPECT_TRUE(message.contains(QStringLiteral("哮喘控制测试"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("编号"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("得分：25"))) << message.toStdString();
    EXPECT_EQ(server().received(kList).size(), 1u);
    EXPECT_GT(model::Store::rowCount<DiseaseSelfTestModel>(), 0) << "the list is kept for the list screen";
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    ASSERT_TRUE(waitUntil([&] { return !page->hasPendingBridgeRequest(); }));

    // A test the server's list does not have is not put to the user at all.
    model::Store::removeWhere<DiseaseSelfTestModel>();
    ASSERT_TRUE(page->didReceiveBridgeMessage("selfTestResult", QJsonObject{{"selfExamInfoId", "999"}, {"examMark", "25"}}));
    ASSERT_TRUE(waitUntil([&] { return server().received(kList).size() == 2u && !page->hasPendingBridgeRequest(); }));
    test::processEvents();
    EXPECT_FALSE(test::currentAlertTexts().shown);

    // A list that cannot be had says so, and leaves the page free to ask again.
    model::Store::removeWhere<DiseaseSelfTestModel>();
    server().script(kList, sandbox::Reply::raw("", 503));
    ASSERT_TRUE(page->didReceiveBridgeMessage("selfTestResult", result("25")));
    ASSERT_TRUE(hudShowed(QStringLiteral("error:加载健康自测失败！")));
    ASSERT_TRUE(waitUntil([&] { return !page->hasPendingBridgeRequest(); }));
    EXPECT_FALSE(test::currentAlertTexts().shown);
    EXPECT_EQ(posted(), 0u);
}

} // namespace
