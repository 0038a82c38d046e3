// Add-on outpatient numbers: grouping by week and date, the slot row's states at a set time, and
// the booking screen's member and paid bookings against the sandbox.
#include "followup/form_fixture.h"

#include "core/model/Doctor.h"
#include "doctor/DoctorProfileViewController.h"
#include "followup/AppointPlusModels.h"
#include "followup/AppointPlusTableViewCell.h"
#include "followup/AppointPlusViewController.h"
#include "followup/AppointPlusVerificationViewController.h"
#include "followup/UseReadViewController.h"
#include "ui/navigation/KQSegmentView.h"
#include "inquiry/KQInquiryHelper.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "sandbox/RecordKinds.h"

#include <QJsonArray>
#include <QLocale>

namespace {

// The slot texts name no time zone. kNow is pinned to this one, and the tests count on 10:00:00 in
// a slot text and 10:00 in kNow being the same instant.
const QTimeZone kShanghai("Asia/Shanghai");
// A Wednesday morning.
const QDateTime kNow(QDate(2026, 6, 10), QTime(10, 0), kShanghai);

// The date text is stored unparsed, so tests can pass unreadable ones. The defaults give an open
// slot: three places, none taken, at a price of 30.
AppointmentOutpatientModel slotAt(const QString& when, int weekNo, int num = 3, int taken = 0, double price = 30) {
    AppointmentOutpatientModel m;
    m.schedulingDateString = when;
    m.weekNo = weekNo;
    m.num = num;
    m.purchasedQuantity = taken;
    m.price = price;
    return m;
}

// Of the nine slots four survive. Two are dropped as past, one because its week number is 3, and
// two because their time cannot be read. The slot at exactly 10:00:00 equals kNow and counts as
// past, so a slot must lie strictly after the given time to be kept.
TEST(AppointPlusGrouping, WeeksKeepServerOrderAndDropPastUnreadableAndOtherWeeks) {
    const QList<AppointmentOutpatientModel> list{
        slotAt("2026-06-11 09:00:00", 1), slotAt("2026-06-10 08:00:00", 1) /* past */,
        slotAt("2026-06-11 15:30:00", 1), slotAt("2026-06-12 09:00:00", 3), slotAt("not a time", 1),
        slotAt("2026-06-1", 1), slotAt("2026-06-16 12:00:00", 2), slotAt("2026-06-15 11:59:59", 2),
        slotAt("2026-06-10 10:00:00", 1) /* now: past too */};
    // The half-day follows the hour, whatever language the device speaks.
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Chinese), QLocale(QLocale::German)}) {
        SCOPED_TRACE(locale.name().toStdString());
        // A default-constructed QLocale copies the current default, so it has to be taken before
        // setDefault replaces that. The old default is put back before the first check because
        // ASSERT_EQ can leave the test early, and a changed locale would then reach the tests that
        // follow.
        const QLocale saved;
        QLocale::setDefault(locale);
        const AppointPlusWeeks weeks = appointplus::resortArray(list, kNow);
        QLocale::setDefault(saved);
        EXPECT_EQ(weeks.first.dates, QStringList{"2026-06-11"});
        const auto thursday = weeks.first.slotsByDate.value("2026-06-11");
        // An ASSERT, because the next lines index into the list and must not run on a shorter one.
        ASSERT_EQ(thursday.size(), 2);
        EXPECT_EQ(thursday[0].appointTime, "上午");
        EXPECT_EQ(thursday[1].appointTime, "下午");
        EXPECT_EQ(weeks.second.dates, (QStringList{"2026-06-16", "2026-06-15"})) << "first appearance, not sorted";
        // The border between the half-days is noon itself: 12:00:00 is already 下午, while 11:59:59
        // in the next check is still 上午.
        EXPECT_EQ(weeks.second.slotsByDate.value("2026-06-16").first().appointTime, "下午");
        EXPECT_EQ(weeks.second.slotsByDate.value("2026-06-15").first().appointTime, "上午");
    }
    EXPECT_TRUE(appointplus::resortArray({}, kNow).first.isEmpty());
}

// Parsing must survive numbers sent as text, text sent as numbers, wrong types, nulls and stray
// elements without losing the entries that can be read.
TEST(AppointPlusGrouping, SlotsReadFromRepliesOfAnyShape) {
    // In the first entry the id is a number, while the week and the price are strings; they have
    // to come out as "7", 2 and 30.5. The second entry is an object with unusable values, and the
    // third is no object at all.
    const auto list = AppointmentOutpatientModel::listFromJson(QJsonArray{
        QJsonObject{{"appointmentOutpatientId", 7}, {"weekNo", "2"}, {"num", 5}, {"purchasedQuantity", 1},
                    {"price", "30.5"}, {"schedulingDateString", "2026-06-16 09:00:00"},
                    {"orderSummaryInfos", QJsonArray{QJsonObject{{"userMobile", "13800000000"}, {"plusPassword", "123456"}}, 4}}},
        QJsonObject{{"weekNo", QJsonArray()}, {"num", QJsonValue::Null}}, "junk"});
    // Only the bare string is dropped. An object stays in the list even when none of its values
    // can be used, so callers must expect slots with default fields.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].appointmentOutpatientId, "7");
    EXPECT_EQ(list[0].weekNo, 2);
    EXPECT_DOUBLE_EQ(list[0].price, 30.5);
    // The stray 4 beside the order object is skipped in the nested list too.
    ASSERT_EQ(list[0].orderSummaryInfos.size(), 1);
    EXPECT_EQ(list[0].orderSummaryInfos[0].plusPassword, "123456");
    // An array where a number belongs falls back to 0.
    EXPECT_EQ(list[1].weekNo, 0);
    // Without a date text there is no date, and the empty optional says so; callers have to check
    // it before use.
    EXPECT_FALSE(list[1].schedulingDate().has_value());
    EXPECT_TRUE(AppointmentOutpatientModel::listFromJson(QJsonValue("x")).isEmpty());
}

// An expired time outranks the places and the member right: five free places still give 已过期 with
// the button off. Next come the places, where 5 of 5 taken gives 已抢光 even for a member. Only an
// open slot lets the member right choose between 马上预约 and 马上抢号.
TEST(AppointPlusCell, StatesFollowTheClockThePlacesAndTheMemberRight) {
    // One row of the table: the slot's time, places and member right go in; the two label texts,
    // the button state and the fee's visibility come out.
    struct Case {
        const char* what;
        QString when;
        int num, taken;
        bool vip;
        QString purchase, surplus;
        bool enabled, feeShown;
    };
    // The surplus is num minus taken, so 5 and 2 leave 3. The expired rows expect an empty surplus
    // text, not a count.
    const Case cases[] = {
        {"open, no right", "2026-06-11 09:00:00", 5, 2, false, "马上抢号", "仅剩3个名额", true, true},
        {"open, member", "2026-06-11 09:00:00", 5, 2, true, "马上预约", "仅剩3个名额", true, true},
        {"sold out", "2026-06-11 09:00:00", 5, 5, true, "已抢光", "仅剩0个名额", false, true},
        {"passed while listed", "2026-06-10 09:59:00", 5, 0, true, "已过期", "", false, false},
        {"unreadable time", "2026-06", 5, 0, false, "已过期", "", false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AppointPlusTableViewCell cell;
        cell.setHasVipRight(c.vip);
        // The price of 30.4 shows that the fee is written in whole yuan: the text below has to
        // read 30. The time is passed in, so the state does not hang on the real clock.
        cell.setAppointmentOutpatient(slotAt(c.when, 1, c.num, c.taken, 30.4), kNow);
        EXPECT_EQ(cell.purchaseLabel()->text(), c.purchase);
        EXPECT_EQ(cell.surplusLabel()->text(), c.surplus);
        EXPECT_EQ(cell.appointButton()->isEnabled(), c.enabled);
        // The cell is never put on screen, so isVisible() would be false in each case. isVisibleTo
        // asks whether the label would show if the cell did.
        EXPECT_EQ(cell.valueLabel()->isVisibleTo(&cell), c.feeShown);
        // The fee text is filled in for expired slots as well; there only the label's visibility
        // changes.
        EXPECT_EQ(cell.valueLabel()->text(), "加号费: 30元");
    }
}

// ---- the booking screen against the sandbox ----

class AppointPlusScreenTest : public FollowupScreenTest {
protected:
    // The clock is fixed at the same kNow as in the grouping tests, so slots on 11 and 16 June lie
    // ahead whenever the tests run. The doctor is looked up by name, and the record is then given
    // the add-on service and its price.
    void SetUp() override {
        FollowupScreenTest::SetUp();
        useFixedClock(kNow);
        doctorId = seededDoctorId(QStringLiteral("李明"));
        server().db().updateRecord(QString(), sandbox::kind::doctor, doctorId, QJsonObject{{"plusService", true}, {"plusPrice", 30}});
    }
    // Slots must be added before open(), which waits for a list that is not empty. No week number
    // is stored here, yet the tests expect 11 June in the first week and 16 June in the second,
    // seen from Wednesday 10 June.
    void addSlot(const QString& when, int num, int taken = 0) {
        server().db().saveRecord(QString(), sandbox::kind::appointSlot,
                                 QJsonObject{{"doctorId", doctorId}, {"schedulingDateString", when}, {"num", num},
                                             {"purchasedQuantity", taken}, {"price", 30}, {"orderSummaryInfos", QJsonArray()}},
                                 "appointmentOutpatientId");
    }
    // The right is stored for the signed-in user and tied to one doctor. Call it before open() so
    // that the screen finds it when it loads.
    void giveMemberRight(int places) {
        server().db().saveRecord(user.userId, sandbox::kind::plusMember, QJsonObject{{"doctorId", doctorId}, {"remaining", places}}, "plusMemberId");
    }
    // Opens the booking screen through the doctor pages' entry and waits for its list.
    AppointPlusViewController* open() {
        root = new platform::ViewController();
        nav = test::openInNavigation(root);
        platform::Button button;
        button.setEnabled(false);   // as the profile's button is while its request runs
        // The button is a local that the helper holds by pointer, so the wait for the screen has
        // to happen here, while the button still exists.
        KQInquiryHelper::appointPlusWithDoctor(Doctor::initWithDoctorId(doctorId, "李明"), &button);
        auto* screen = waitForTop<AppointPlusViewController>(nav);
        // Callers assert on the result, so a screen that never came ends the test there instead of
        // crashing it.
        if (!screen) return nullptr;
        // The helper gives the button back once the booking screen is open.
        EXPECT_TRUE(button.isEnabled());
        test::waitUntil([&] { return !screen->dataArray().isEmpty(); });
        return screen;
    }
    // Reads this week's table only; rows of next week are fetched from tableView2 directly. The
    // result is null when the row holds no slot cell, such as the plain row of an empty week.
    AppointPlusTableViewCell* slotCell(AppointPlusViewController* screen, platform::IndexPath ip) {
        return dynamic_cast<AppointPlusTableViewCell*>(screen->tableView1()->cellForRowAtIndexPath(ip));
    }
    QString doctorId;
    platform::ViewController* root = nullptr;
    platform::NavigationController* nav = nullptr;
};

// The member has two places left and the slot has two, so one booking leaves one of each. The
// refusal of the second try therefore comes from repeating the slot, not from running out.
TEST_F(AppointPlusScreenTest, MemberBooksDirectlyOncePerSlotAndSeesTheListAgain) {
    addSlot("2026-06-11 09:00:00", 2);
    // One place, already taken: this row has to show as sold out.
    addSlot("2026-06-11 14:00:00", 1, 1);
    giveMemberRight(2);
    AppointPlusViewController* screen = open();
    ASSERT_TRUE(screen);
    EXPECT_TRUE(screen->hasVipRight());
    EXPECT_EQ(screen->doctorName(), "李明");
    EXPECT_EQ(screen->weeks().first.dates, QStringList{"2026-06-11"});
    EXPECT_EQ(screen->tableView1()->numberOfRowsInSection(0), 2);
    EXPECT_EQ(screen->tableView1()->rectForHeaderInSection(0).height(), 50);
    EXPECT_FALSE(screen->segmentControl()->bottomViewArray()[0]->isHidden()) << "this week's tab is chosen";
    EXPECT_TRUE(screen->segmentControl()->bottomViewArray()[1]->isHidden());
    // Next week has nothing: one plain row with the empty picture and no header.
    EXPECT_EQ(screen->tableView2()->numberOfSections(), 1);
    EXPECT_EQ(screen->tableView2()->rectForHeaderInSection(0).height(), 0);
    EXPECT_TRUE(test::findWidget(screen->tableView2(), "noAppointPlus"));

    AppointPlusTableViewCell* morning = slotCell(screen, {0, 0});
    ASSERT_TRUE(morning);
    EXPECT_EQ(morning->purchaseLabel()->text(), "马上预约");
    EXPECT_FALSE(slotCell(screen, {0, 1})->appointButton()->isEnabled()) << "sold out";
    ASSERT_TRUE(test::tap(morning->appointButton()));
    ASSERT_TRUE(hudShowed("success:预约成功"));
    // The count rises from 0 to 1 only when the list has been loaded again. value() with a default
    // keeps the check harmless while the list is being replaced.
    KS_TRY_VERIFY(screen->weeks().first.slotsByDate.value("2026-06-11").value(0).purchasedQuantity == 1);
    const QJsonObject sent = server().received("ReservationPlus").back().json();
    EXPECT_EQ(sent.value("doctorServiceDate").toString(), "2026-06-11 09:00:00");

    // The same slot again is refused; the button comes back.
    AppointPlusTableViewCell* again = slotCell(screen, {0, 0});
    // The cell is fetched anew after the reload, since the table may no longer use the earlier
    // one.
    ASSERT_TRUE(again);
    ASSERT_TRUE(test::tap(again->appointButton()));
    ASSERT_TRUE(hudShowed("error:预约失败"));
    KS_TRY_VERIFY(again->appointButton()->isEnabled());
}

// Without a member right the same button first creates an order, and the confirmation page opens
// with the ids, price, date and doctor name of that order.
TEST_F(AppointPlusScreenTest, WithoutTheRightASlotBecomesAnOrderToConfirm) {
    addSlot("2026-06-16 09:00:00", 3);
    AppointPlusViewController* screen = open();
    ASSERT_TRUE(screen);
    EXPECT_FALSE(screen->hasVipRight());
    EXPECT_EQ(screen->doctorServicePriceId(), doctorId + "-5");
    EXPECT_TRUE(screen->weeks().first.isEmpty());
    auto* cell = dynamic_cast<AppointPlusTableViewCell*>(screen->tableView2()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->purchaseLabel()->text(), "马上抢号");
    cell->appointButtonAction();
    auto* confirm = waitForTop<ConfirmOrderViewController>(nav);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->fromType(), 3);
    EXPECT_EQ(confirm->doctorName(), "李明");
    const ConfirmOrderModel order = confirm->confirmOrderModel();
    EXPECT_FALSE(order.orderGroupId.isEmpty());
    EXPECT_FALSE(order.orderId.isEmpty());
    EXPECT_DOUBLE_EQ(order.price, 30);
    EXPECT_EQ(order.orderDate, "2026-06-16 09:00:00");
    // The price id goes on to the payment as the order's "inquiryId".
    EXPECT_EQ(order.inquiryId, doctorId + "-5");
    EXPECT_EQ(order.toParams().value("inquiryId").toString(), doctorId + "-5");
    // The price id has two names. The request that creates the order sends it as
    // doctorServicePriceId and must not carry an inquiryId, while the order model passes it on to
    // the payment under inquiryId.
    const QJsonObject body = server().received("POST /ks-api/order/order_booking").back().json();
    EXPECT_EQ(body.value("doctorServicePriceId").toString(), doctorId + "-5");
    EXPECT_FALSE(body.contains("inquiryId"));
    EXPECT_TRUE(cell->appointButton()->isEnabled());
}

TEST_F(AppointPlusScreenTest, OrdersThatCannotBeMadeGiveTheButtonBack) {
    addSlot("2026-06-11 09:00:00", 3);
    AppointPlusViewController* screen = open();
    ASSERT_TRUE(screen);
    // spoil prepares the failure just before the tap; sends tells whether an order request should
    // go out at all.
    struct Case { const char* what; std::function<void()> spoil; bool sends; };
    const Case cases[] = {
        {"refused", [&] { server().script("POST /ks-api/order/order_booking", sandbox::Reply::fail("-25", "该服务不存在")); }, true},
        {"no order in the reply", [&] { server().script("POST /ks-api/order/order_booking", sandbox::Reply::ok()); }, true},
        {"no price id", [&] {
             // This reply lists a slot but no price id. The case stands last because the screen
             // keeps the empty id afterwards, so a later case would send nothing either.
             server().script("QueryAppointmentOutpatient", sandbox::Reply::ok(QJsonObject{
                 {"aos", QJsonArray{QJsonObject{{"weekNo", 1}, {"num", 3}, {"schedulingDateString", "2026-06-11 09:00:00"}}}}}));
             screen->refreshHeader();
             // The reload runs in the background; a tap before the id is gone would still send an
             // order.
             test::waitUntil([&] { return screen->doctorServicePriceId().isEmpty(); });
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // All cases end in the same message, so one left from the case before would satisfy the
        // check too early.
        KQUtils::clearHudHistory();
        c.spoil();
        // received() keeps earlier requests, so only growth beyond this count shows that the tap
        // sent one.
        const std::size_t before = server().received("POST /ks-api/order/order_booking").size();
        AppointPlusTableViewCell* cell = slotCell(screen, {0, 0});
        ASSERT_TRUE(cell);
        ASSERT_TRUE(test::tap(cell->appointButton()));
        ASSERT_TRUE(hudShowed("error:创建订单失败"));
        KS_TRY_VERIFY(cell->appointButton()->isEnabled());
        EXPECT_EQ(server().received("POST /ks-api/order/order_booking").size() > before, c.sends);
        EXPECT_EQ(nav->topViewController(), screen);
    }
}

TEST_F(AppointPlusScreenTest, TheDoctorProfileStoresAddOnNumbersWithoutOfferingThem) {
    server().script("GET /ks-api/doctor/improvised_info",
                    sandbox::Reply::ok(QJsonObject{{"doctorId", doctorId}, {"name", "李明"}, {"plusService", true}}));
    auto* profile = new DoctorProfileViewController();
    profile->setDoctorId(doctorId);
    test::openInNavigation(profile);
    // Waiting for the stored flag first gives the next check its meaning: the entry is missing
    // although the profile knows of the service.
    KS_TRY_VERIFY(profile->doctorProfile().has_value() && profile->doctorProfile()->plusService);
    EXPECT_FALSE(test::visibleTexts(profile->view()).contains(QStringLiteral("预约加号")));
}

TEST_F(AppointPlusScreenTest, InstructionsAndVerificationPagesShowTheirTexts) {
    auto* read = new UseReadViewController();
    test::openInNavigation(read);
    const QStringList texts = test::visibleTexts(read->view());
    EXPECT_TRUE(texts.contains("使用说明"));
    EXPECT_TRUE(texts.contains("注意事项"));
    EXPECT_TRUE(UseReadViewController::noticeText().endsWith("如有疑问可联系zezu！"));
    // Closes the first page's window, so the lookups below see only the verification page.
    test::resetUi();

    struct Case { bool success; QString title, detail, button; };
    for (const Case& c : {Case{true, "验证成功!", "验证成功后，请向医生展示此页面", "完成"},
                          Case{false, "验证失败!", "抱歉，您未购买该医生的加号或者您购买的加号已过期", "确认"}}) {
        SCOPED_TRACE(c.success);
        root = new platform::ViewController();
        nav = test::openInNavigation(root);
        auto* page = new AppointPlusVerificationViewController();
        // The result is set before the page is pushed and its view is asked for, because title,
        // detail and button text all depend on it.
        page->setIsSuccess(c.success);
        nav->pushViewController(page, false);
        KS_TRY_VERIFY(nav->topViewController() == page);
        EXPECT_EQ(page->navigationItem()->title(), "加号验证");
        EXPECT_EQ(test::widgetText(test::findWidget(page->view(), "verificationTitle")), c.title);
        EXPECT_EQ(test::widgetText(test::findWidget(page->view(), "verificationDetail")), c.detail);
        ASSERT_TRUE(test::tap(c.button));
        // Success and failure use different button texts, but both buttons lead back to the screen
        // below.
        KS_TRY_VERIFY(nav->topViewController() == root);
        test::resetUi();
    }
}

} // namespace
