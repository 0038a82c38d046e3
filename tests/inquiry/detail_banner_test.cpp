// The inquiry form's state parts: the status banner, the remind bar and the order cancellation,
// against the sandbox's inquiry records and order book.
#include "detail_fixture.h"

#include "core/session/KQUtilsUser.h"
#include "inquiry/InquiryStatusBanner.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Calls the banner, the remind bar and the cancellation directly and reads the outcome in three
// places: the widgets' state, the requests received and the sandbox's database. The remind bar
// changes as soon as it is tapped and changes back if its request fails. A cancellation goes from
// the menu through an alert to the refund request and leaves the form on success. Whether a refund
// is granted depends on an order row tied to the inquiry, which the fixture writes itself.
const QString kRemind = QStringLiteral("POST /ks-api/event/notice/inquiry");
const QString kRefund = QStringLiteral("POST /ks-api/order/refund");

class InquiryBannerTest : public InquiryScreenTest {
protected:
    QString openInquiry(const QString& userId, const QString& state = QStringLiteral("open")) {
        return server().db().saveRecord(userId, sandbox::kind::inquiry, QJsonObject{{"doctorId", "1"}, {"state", state}}, "inquiryId");
    }
    // A paid order of the order book for the user's inquiry (as paying its form leaves it).
    void paidInquiryOrder(const QString& userId, const QString& inquiryId, const QString& groupId) {
        auto& db = server().db();
        // The order table may or may not exist when a test gets here, so it is created on demand,
        // with the columns filled below.
        db.exec("CREATE TABLE IF NOT EXISTS pay_orders (groupId TEXT PRIMARY KEY, userId TEXT, serialNumber TEXT,"
                " status INTEGER, cents INTEGER, createdAt INTEGER, createTime TEXT, line TEXT)");
        // The order is tied to its inquiry through businessDataId inside this JSON; the table has
        // no column for it.
        const QJsonObject line{{"orderId", groupId + "-1"}, {"goodsName", "在线咨询"}, {"doctorName", "李明"},
                               {"businessDataId", inquiryId}};
        // Status 7 is the paid state a refund starts from; a granted refund turns it into 9.
        db.exec("INSERT INTO pay_orders (groupId, userId, serialNumber, status, cents, createdAt, createTime, line) "
                "VALUES (?, ?, ?, 7, 3000, 0, '', ?)",
                {groupId, userId, "NO" + groupId, QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact))});
    }
    qint64 orderStatus(const QString& groupId) {
        const auto row = server().db().queryOne("SELECT status FROM pay_orders WHERE groupId = ?", {groupId});
        // -1 stands for no such order and cannot be mistaken for the 7 or 9 the tests compare
        // with.
        return row ? row->value("status").toInteger() : -1;
    }
    // Builds a new stack of two plain screens and hands it back through nav. The lower screen is
    // kept in root, which each call replaces, so leaving the form can be recognised by root being
    // on top again.
    platform::ViewController* formOnTop(platform::NavigationController*& nav) {
        root = new platform::ViewController();
        nav = test::openInNavigation(root);
        auto* form = new platform::ViewController();
        nav->pushViewController(form, false);
        test::waitUntil([&] { return nav->topViewController() == form; });
        return form;
    }
    platform::ViewController* root = nullptr;
};

TEST_F(InquiryBannerTest, BannerWordingByStatus) {
    // Statuses 4 and 5 share one wording. 6 has none, and its banner still keeps the height of 44.
    const std::pair<qint64, const char*> cases[] = {{1, "等待医生回复"}, {2, "待评价"}, {3, "已完结"},
                                                    {4, "正在进行"}, {5, "正在进行"}, {6, ""}};
    for (const auto& [status, text] : cases) {
        InquiryStatusBanner banner(status);
        EXPECT_EQ(banner.label()->text(), QString::fromUtf8(text)) << status;
        EXPECT_EQ(banner.height(), 44);
    }
}

TEST_F(InquiryBannerTest, RemindedBarShowsTheWatchOnly) {
    // The last argument says that the reminder was already sent, so the bar starts in its final
    // state without a request.
    InquiryRemindView bar("inq-1", "李明", true);
    EXPECT_TRUE(bar.remindButton()->isHidden());
    EXPECT_FALSE(bar.watch()->isHidden());
    EXPECT_EQ(bar.label()->text(), "李明 医生将尽快回复您的咨询，请耐心等待...");
    EXPECT_EQ(bar.label()->x(), 60);
}

TEST_F(InquiryBannerTest, RemindIsSentOnceAndTheSandboxMarksTheInquiry) {
    const QString id = openInquiry(user.userId);
    InquiryRemindView bar(id, "李明", false);
    EXPECT_FALSE(bar.remindButton()->isHidden());
    EXPECT_TRUE(bar.watch()->isHidden());
    // The label starts at 15 while the watch is hidden and at 60 once it is shown.
    EXPECT_EQ(bar.label()->x(), 15);
    bar.remindButton()->buttonAction(bar.remindButton());
    // These checks stand before any wait: the button goes and the label moves on the tap itself,
    // not on the reply.
    EXPECT_TRUE(bar.remindButton()->isHidden());
    EXPECT_FALSE(bar.remindButton()->isEnabled());
    EXPECT_EQ(bar.label()->x(), 60);
    bar.remindAction();   // a second tap on the same bar sends nothing more
    // The mark in the stored record shows that the sandbox handled the request, so the request log
    // can be counted after it.
    ASSERT_TRUE(test::waitUntil([&] {
        return server().db().record(user.userId, sandbox::kind::inquiry, id)->value("reminded").toBool();
    }));
    EXPECT_EQ(server().received(kRemind).size(), 1u);
    EXPECT_EQ(server().received(kRemind).back().json().value("inquiryId").toString(), id);
    EXPECT_TRUE(bar.isReminded());
}

TEST_F(InquiryBannerTest, FailedRemindSaysSoAndCanBeRepeated) {
    // Another user's inquiry is refused by the sandbox.
    const QString foreign = openInquiry(QStringLiteral("someone-else"));
    InquiryRemindView bar(foreign, "李明", false);
    bar.remindAction();
    ASSERT_TRUE(hudShowed("error:提醒失败，请重试"));
    // The failure takes the bar out of its reminded state and brings back an enabled button,
    // without which the user could not try again.
    ASSERT_TRUE(test::waitUntil([&] { return !bar.isReminded(); }));
    EXPECT_FALSE(bar.remindButton()->isHidden());
    EXPECT_TRUE(bar.remindButton()->isEnabled());
    EXPECT_FALSE(server().db().record("someone-else", sandbox::kind::inquiry, foreign)->value("reminded").toBool());
    bar.remindAction();
    // Two requests in the log prove that the failed attempt does not block the next, unlike the
    // repeat after a tap that is still under way or done.
    EXPECT_TRUE(test::waitUntil([&] { return server().received(kRemind).size() == 2u; }));
}

TEST_F(InquiryBannerTest, CancellationAsksFirstThenRefundsOnceAndLeaves) {
    const QString id = openInquiry(user.userId);
    paidInquiryOrder(user.userId, id, "G1");
    platform::NavigationController* nav = nullptr;
    platform::ViewController* form = formOnTop(nav);
    InquiryOrderCancel::installMoreButton(form, id);
    auto* more = qobject_cast<KQImageBarButtonItem*>(form->navigationItem()->rightBarButtonItem());
    ASSERT_TRUE(more);
    more->button();
    ASSERT_TRUE(InquiryOrderCancel::currentMenu());
    ASSERT_TRUE(test::tap(test::findWidget<platform::Button>(InquiryOrderCancel::currentMenu(), "退单")));

    // Declining sends nothing.
    auto alert = test::currentAlertTexts();
    ASSERT_TRUE(alert.shown);
    EXPECT_EQ(alert.message, "确定要退单吗？");
    ASSERT_TRUE(test::tapAlertButton("取消"));
    // A request sent in spite of the refusal would not be there at once, so the loop runs briefly
    // before the log is checked.
    runEventLoop(20);
    EXPECT_TRUE(server().received(kRefund).empty());

    // Goes straight to the question, without passing through the menu again.
    InquiryOrderCancel::confirmDishonor(form, id);
    ASSERT_TRUE(test::tapAlertButton("确定"));
    ASSERT_TRUE(hudShowed("success:退单成功！"));
    const QJsonObject sent = server().received(kRefund).back().json();
    EXPECT_EQ(sent.value("streamFormId").toString(), id);
    // The expected value is 0, which toInt would also return for a missing key. The default of -1
    // makes a missing streamFormType fail the check.
    EXPECT_EQ(sent.value("streamFormType").toInt(-1), 0);
    EXPECT_EQ(orderStatus("G1"), 9);
    ASSERT_TRUE(test::waitUntil([&] { return nav->topViewController() == root; }));

    // A second refund of the same order is refused.
    platform::ViewController* again = formOnTop(nav);
    // Sends the refund without asking first. The order now stands at 9 instead of 7, so it is
    // refused, and the form stays on top.
    InquiryOrderCancel::dishonoredAction(again, id);
    ASSERT_TRUE(hudShowed("error:退单失败"));
    EXPECT_EQ(nav->topViewController(), again);
}

TEST_F(InquiryBannerTest, OnlyTheCallersOwnPaidInquiryOrderIsRefunded) {
    const QString mine = openInquiry(user.userId);
    const QString theirs = openInquiry(QStringLiteral("someone-else"));
    paidInquiryOrder(QStringLiteral("someone-else"), theirs, "G2");
    platform::NavigationController* nav = nullptr;
    for (const QString& id : {theirs, mine}) {   // someone else's order; an inquiry without an order
        platform::ViewController* form = formOnTop(nav);
        InquiryOrderCancel::dishonoredAction(form, id);
        ASSERT_TRUE(hudShowed("error:退单失败"));
        // Both rounds expect the same message. Without clearing the history, the second could be
        // satisfied by the message of the first.
        KQUtils::clearHudHistory();
        test::resetUi();
    }
    // The refused attempt has left the other user's order in its paid state.
    EXPECT_EQ(orderStatus("G2"), 7);
}

} // namespace
