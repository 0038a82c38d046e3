// Today's free clinic: the doctor list's paging and rows, and taking a place against the sandbox
// (logged out, cancelled, free, priced, held already, none left).
#include "support/ScreenFixture.h"
#include "chat/ChatStore.h"

#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "core/session/NimbUser.h"
#include "inquiry/TodayFreeInquiryViewController.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "core/route/InquiryRoutes.h"
#include "support/UiHelpers.h"

#include <QJsonArray>
#include <QJsonObject>

namespace {

// Method and path together name an endpoint. The same constant serves to script a reply and to
// look up the requests that were received.
const QString kFreeList = QStringLiteral("GET /ks-api/free_clinic/list");
const QString kFreeTake = QStringLiteral("POST /ks-api/free_clinic");

// Ids count up from first, so doctorPage(20) gives "0" to "19", and a different first keeps the
// ids of two pages apart.
QJsonArray doctorPage(int count, int first = 0) {
    QJsonArray rows;
    for (int i = 0; i < count; ++i)
        rows.append(QJsonObject{{"doctorId", QString::number(first + i)}, {"doctorName", "医生"}, {"price", 0},
                                {"remainderNum", 2}, {"keyword", "哮喘&&咳嗽"}});
    return rows;
}

// The tests run real screens against the sandbox server and check three places: what is on screen,
// which requests arrived and what the sandbox database holds. Each test starts signed out, so
// those that take a place call signInAsDemo() first.
class FreeClinicTest : public ScreenTest {
protected:
    FreeClinicTest() : ScreenTest(Start::SignedOut) {}   // a test signs the demo user in where it needs one
    // Doctors are listed under an empty user id because they belong to no single user. The first
    // one with this name wins, and an unknown name gives an empty string. Going through a variant
    // accepts an id stored as a number or as text.
    QString doctorNamed(const QString& name) {
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false))
            if (d.value(QStringLiteral("name")).toString() == name) return d.value(QStringLiteral("doctorId")).toVariant().toString();
        return {};
    }
    // Takes a place from a plain screen through the class method and confirms it.
    platform::NavigationController* take(const QString& doctorId, const QString& name, platform::Button* button,
                                         bool* granted) {
        auto* root = new platform::ViewController();
        platform::NavigationController* nav = test::openInNavigation(root);
        // The callback copies the pointer, not the bool, and can run after take() has returned.
        // The caller's bool must therefore live until the reply is handled; a null pointer is
        // allowed.
        TodayFreeInquiryViewController::createFreeClinicWithDoctorId(doctorId, name, button, nav,
                                                                     [granted] { if (granted) *granted = true; });
        const auto alert = test::currentAlertTexts();
        // EXPECT is used since the ASSERT macros return without a value and so do not compile in a
        // function that returns a pointer.
        EXPECT_TRUE(alert.shown);
        EXPECT_EQ(alert.title, "您确定抢一个义诊名额吗？");
        // Confirming starts the request, and take() returns without waiting for the reply. Callers
        // wait for the next screen or the error message themselves.
        test::tapAlertButton("确定");
        return nav;
    }
    static qint64 storedMessages(const QString& recordId) {
        return chatstore::queryMessagePageWithRecordId(recordId, 0, 100).size();
    }
};

TEST_F(FreeClinicTest, ListPagesKeepThePageOnAFailedMoreAndShowTheEmptyText) {
    signInAsDemo();
    std::vector<int> pages;
    // Only a request for page 2 reaches the decrement. The first sees 1 and fails, the second sees
    // 0 and gets an empty page.
    int failOnce = 1;
    server().script(kFreeList, [&](const sandbox::Request& r, sandbox::Context&) {
        const int page = r.query.queryItemValue("pageNo").toInt();
        pages.push_back(page);
        if (page == 2 && failOnce-- > 0) return sandbox::Reply::fail("-500", "忙");
        return sandbox::Reply::ok(page == 1 ? doctorPage(20) : QJsonArray{});
    });
    auto* list = new TodayFreeInquiryViewController();
    test::openInNavigation(list);
    ASSERT_TRUE(waitUntil([&] { return list->doctors().size() == 20; }));
    EXPECT_EQ(list->title(), "今日义诊");
    EXPECT_TRUE(list->hasMoreData());
    list->refreshFooter();
    // pageNo is 1 before the reply as well, so the test waits for the footer to stop refreshing.
    // Checking earlier would pass before the failure was handled.
    ASSERT_TRUE(waitUntil([&] { return pages.size() == 2 && !list->refreshFooterView()->isRefreshing(); }));
    // The page number moves only on success, so the next pull asks for page 2 again instead of
    // skipping to 3.
    EXPECT_EQ(list->pageNo(), 1);
    list->refreshFooter();
    ASSERT_TRUE(waitUntil([&] { return list->pageNo() == 2; }));
    // One first load, one failed request for page 2 and its repeat.
    EXPECT_EQ(pages, (std::vector<int>{1, 2, 2}));
    EXPECT_EQ(list->doctors().size(), 20) << "an empty further page keeps the rows";
    EXPECT_FALSE(list->hasMoreData());

    // The fixed reply replaces the paging handler. An empty first page clears the rows, while the
    // empty second page above kept them.
    server().script(kFreeList, sandbox::Reply::ok(QJsonArray{}));
    list->refreshHeaderView()->beginRefreshing();
    ASSERT_TRUE(waitUntil([&] { return list->doctors().isEmpty(); }));
    EXPECT_TRUE(waitUntil([&] { return test::visibleTexts(list->view()).contains("今天没有义诊医生呦~"); }));
}

TEST_F(FreeClinicTest, RowTexts) {
    EXPECT_EQ(FreeInquiryTableViewCell::priceText(0), "免费");
    EXPECT_EQ(FreeInquiryTableViewCell::priceText(9.9), "9.90元");
    EXPECT_EQ(FreeInquiryTableViewCell::placesText(0), "已抢光");
    // A count below zero reads as none left, the same as zero, and is never shown as a number.
    EXPECT_EQ(FreeInquiryTableViewCell::placesText(-1), "已抢光");
    EXPECT_EQ(FreeInquiryTableViewCell::placesText(3), "剩余名额：3");
    // Keywords are joined by "&&", and the row shows just the first.
    EXPECT_EQ(FreeInquiryTableViewCell::firstKeyword("哮喘&&咳嗽"), "哮喘");
    FreeInquiryDoctor d;
    // A row without a keyword is 142 high; a keyword adds 18 and makes it 160.
    EXPECT_EQ(FreeInquiryTableViewCell::cellHeight(d), 142);
    d.keyword = "哮喘&&咳嗽";
    EXPECT_EQ(FreeInquiryTableViewCell::cellHeight(d), 160);
}

TEST_F(FreeClinicTest, LoggedOutOrCancelledSendsNothing) {
    auto* root = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(root);
    platform::Button button;
    // The login check comes before the confirmation, so a signed-out user never gets as far as a
    // request.
    TodayFreeInquiryViewController::createFreeClinicWithDoctorId("1", "李明", &button, nav, nullptr);
    EXPECT_FALSE(test::currentAlertTexts().shown) << "the login comes instead of the confirmation";

    signInAsDemo();
    // The "clinic" link's doctor entry takes a place the same way.
    ASSERT_TRUE(route::has<CreateFreeClinicRoute>());
    route::open(nav, CreateFreeClinicRoute{"1", "李明"});
    ASSERT_TRUE(test::currentAlertTexts().shown);
    test::tapAlertButton("取消");
    TodayFreeInquiryViewController::createFreeClinicWithDoctorId("1", "李明", &button, nav, nullptr);
    ASSERT_TRUE(test::currentAlertTexts().shown);
    test::tapAlertButton("取消");
    // Pending events run first, so that a request sent by mistake has a chance to go out before
    // the list of received requests is checked.
    test::processEvents();
    // The same button was passed while signed out and again for the cancelled alert, and neither
    // path may leave it disabled.
    EXPECT_TRUE(button.isEnabled());
    EXPECT_TRUE(server().received(kFreeTake).empty());
}

TEST_F(FreeClinicTest, AFreePlaceOpensTheChatOnceAndAskingAgainOpensItWithoutTip) {
    const DemoUser user = signInAsDemo();
    // The real name is set because the request carries it as userName, which is checked further
    // down.
    NimbUser::sharedInstance().setRealName("张三");
    const QString doctorId = doctorNamed("王芳");
    platform::Button button;
    bool granted = false;
    platform::NavigationController* nav = take(doctorId, "王芳", &button, &granted);
    // The button is disabled as soon as the alert is confirmed and enabled again once the reply
    // has been handled, which is checked after the chat opens.
    EXPECT_FALSE(button.isEnabled()) << "one tap, one request";
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChatViewController*>(nav->topViewController()); }));
    auto* chat = qobject_cast<ChatViewController*>(nav->topViewController());
    EXPECT_EQ(chat->recordType(), 6);
    EXPECT_EQ(chat->title(), "王芳");
    EXPECT_TRUE(granted);
    EXPECT_TRUE(button.isEnabled());
    const QString recordId = chat->recordId();
    EXPECT_FALSE(recordId.isEmpty());
    EXPECT_EQ(storedMessages(recordId), 1) << "the welcome tip";
    // The last request received is the one that take() has just sent.
    const auto sent = server().received(kFreeTake).back().json();
    EXPECT_EQ(sent.value("doctorId").toString(), doctorId);
    EXPECT_EQ(sent.value("doctorName").toString(), "王芳");
    EXPECT_EQ(sent.value("userName").toString(), "张三");

    // Asking again the same day: the place held, its chat, no tip, no callback.
    test::resetUi();
    // The flag is still true from the first place, so it must be cleared to show that the second
    // request does not call back.
    granted = false;
    nav = take(doctorId, "王芳", nullptr, &granted);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ChatViewController*>(nav->topViewController()); }));
    EXPECT_EQ(qobject_cast<ChatViewController*>(nav->topViewController())->recordId(), recordId);
    EXPECT_FALSE(granted);
    // The count is still 1 from the first visit, so reopening the chat added no second tip.
    EXPECT_EQ(storedMessages(recordId), 1);
    // The doctor's places left went down by one.
    server().clearScripts();
    auto* list = new TodayFreeInquiryViewController();
    test::openInNavigation(list);
    ASSERT_TRUE(waitUntil([&] { return !list->doctors().isEmpty(); }));
    // The other doctors still have 3 places. This one has 2 after two requests, so the repeated
    // request used up no further place.
    for (const FreeInquiryDoctor& d : list->doctors())
        EXPECT_EQ(d.remainderNum, d.doctorId == doctorId ? 2 : 3) << d.doctorName.toStdString();
    // The place shows in the record list under "义诊".
    const auto records = server().db().listRecords(user.userId, sandbox::kind::consultRecord);
    ASSERT_EQ(records.size(), 1u);
    // The record list gives this place type 10, whereas the chat opened for it has recordType 6.
    // The two numbers are not interchangeable.
    EXPECT_EQ(records.front().value("type").toInt(), 10);
}

TEST_F(FreeClinicTest, APricedPlaceGoesToPaymentAndNoPlaceLeftFails) {
    const DemoUser user = signInAsDemo();
    const QString doctorId = doctorNamed("李明");
    // The price sends the request to payment instead of the chat, and the single place leaves none
    // for the second user below.
    server().db().updateRecord(QString(), sandbox::kind::doctor, doctorId,
                               QJsonObject{{"freeClinicPrice", 9.9}, {"freeClinicPlaces", 1}});
    platform::NavigationController* nav = take(doctorId, "李明", nullptr, nullptr);
    ASSERT_TRUE(waitUntil([&] { return qobject_cast<ConfirmOrderViewController*>(nav->topViewController()); }));
    auto* confirm = qobject_cast<ConfirmOrderViewController*>(nav->topViewController());
    EXPECT_EQ(confirm->fromType(), 2);
    EXPECT_EQ(confirm->serviceName(), "义诊");
    EXPECT_EQ(confirm->doctorName(), "李明");
    const auto orders = server().db().query(QStringLiteral("SELECT cents, status FROM pay_orders WHERE userId = ?"), {user.userId});
    ASSERT_EQ(orders.size(), 1u);
    // The order holds whole cents, so a price of 9.9 becomes 990.
    EXPECT_EQ(orders.front().value("cents").toInteger(), 990);
    EXPECT_EQ(orders.front().value("status").toInteger(), 0);

    // The doctor's one place is gone: another user is refused and stays where he is.
    test::resetUi();
    // The session is switched by hand: the sandbox creates a second user and issues his tokens,
    // then his id and access token are set so that the next request goes out in his name.
    NimbUser::sharedInstance().setUserId(QString());
    const QString other = server().db().createUser("13900000077", "pw123456");
    const auto tokens = server().db().issueTokens(other);
    NimbUser::sharedInstance().setUserId(other);
    NimbUser::sharedInstance().setAccessToken(tokens.accessToken);
    KQUtils::clearHudHistory();
    platform::Button button;
    nav = take(doctorId, "李明", &button, nullptr);
    ASSERT_TRUE(waitUntil([&] { return KQUtils::hudHistory().contains("error:发起义诊失败！"); }));
    EXPECT_TRUE(button.isEnabled());
    // Only the root screen from take() is on the stack, so neither a chat nor a payment screen was
    // pushed.
    EXPECT_EQ(nav->viewControllers().size(), 1);
}

} // namespace
