// The service screen's purchase strategies: titles and application parameters by entitlement, the
// inquiry strategy, the factory, and the outpatient application against the sandbox.
#include "followup/form_fixture.h"

#include "followup/KQZServiceStrategy.h"
#include "followup/ServiceDetailViewController.h"
#include "pay/orders/ConfirmOrderViewController.h"
#include "platform/ui/views/Button.h"
#include "ui/theme/BottomButtonView.h"
#include "sandbox/RecordKinds.h"

#include <QJsonArray>

namespace {

// Builds an entitlement whose counts follow from the names: a present doctor name gives 2 visits,
// a present team name gives 4 and the id "t1". An empty doctor name still counts as present; only
// nullopt takes the visits away. The doctor id is set separately, so it stays "d1" even without a
// name unless the caller passes nullopt.
OfflineMedicalCareDetailModel entitlement(std::optional<QString> doctorName, std::optional<QString> teamName,
                                          std::optional<QString> doctorId = QString("d1"), qint64 price = 200) {
    OfflineMedicalCareDetailModel m;
    m.doctorName = doctorName;
    m.doctorRemainingNum = doctorName ? 2 : 0;
    m.doctorId = doctorId;
    m.doctorTeamName = teamName;
    m.doctorTeamRemainingNum = teamName ? 4 : 0;
    m.doctorTeamId = teamName ? QStringLiteral("t1") : QString();
    m.discountPrice = price;
    return m;
}

// Checks the button's title and the application's parameters side by side, since both are worked
// out from the same three inputs and must agree. Request type 1 means no particular doctor: the
// user's doctor comes first, then the team, and with neither there are no parameters. Request type
// 0 is for the doctor in mapDoctorId, whose free visits count only if the entitlement names that
// same doctor.
TEST(ServiceStrategies, OfflineTitleAndApplicationFollowTheEntitlement) {
    struct Case {
        const char* what;
        qint64 requestType;
        std::optional<OfflineMedicalCareDetailModel> model;
        QString mapDoctorId;
        QString title;
        QJsonObject apply;
    };
    // In these parameters useType 1 takes a free visit and 2 is the paid one; receiverType 1
    // addresses a doctor and 2 a team.
    const QJsonObject free1{{"receiverId", "d1"}, {"receiverType", 1}, {"useType", 1}};
    // Two rows traced: "another doctor" has 2 visits with d1 but asks for d9, so the title shows
    // the price of 200 and the parameters name d9 with useType 2. "Nothing loaded yet, for a
    // doctor" has an empty title yet full paid parameters, so parameters alone don't show that an
    // entitlement has arrived.
    const Case cases[] = {
        {"no doctor, the user's doctor has visits", 1, entitlement("李明", "呼吸团队"), {}, "预约李明医生(剩余2次)", free1},
        {"no doctor, only a team", 1, entitlement(std::nullopt, "呼吸团队"), {}, "预约呼吸团队(剩余4次)",
         QJsonObject{{"receiverId", "t1"}, {"receiverType", 2}, {"useType", 1}}},
        {"no doctor, an empty name is still a name", 1, entitlement(QString(""), std::nullopt), {}, "预约医生(剩余2次)", free1},
        {"no doctor, nothing left", 1, entitlement(std::nullopt, std::nullopt), {}, "立即预约(200元)", QJsonObject()},
        {"the doctor with visits", 0, entitlement("李明", std::nullopt), "d1", "预约李明医生(剩余2次)", free1},
        {"another doctor", 0, entitlement("李明", std::nullopt), "d9", "立即预约(200元)",
         QJsonObject{{"receiverId", "d9"}, {"receiverType", 1}, {"useType", 2}}},
        {"a free visit shows its price of 0", 0, entitlement(std::nullopt, std::nullopt, std::nullopt, 0), "d9", "立即预约(0元)",
         QJsonObject{{"receiverId", "d9"}, {"receiverType", 1}, {"useType", 2}}},
        {"nothing loaded yet, for a doctor", 0, std::nullopt, "d9", "", QJsonObject{{"receiverId", "d9"}, {"receiverType", 1}, {"useType", 2}}},
        {"nothing loaded yet, no doctor", 1, std::nullopt, {}, "", QJsonObject()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KQZServiceStrategyOffline::titleFor(c.requestType, c.model, c.mapDoctorId), c.title);
        EXPECT_EQ(KQZServiceStrategyOffline::applyParamsFor(c.requestType, c.model, c.mapDoctorId), c.apply);
    }
}

// Covers the step from a screen kind to a strategy type with its parameters, then the factory that
// turns such a type into a strategy. Kinds 0 and 1 lead to the offline strategy and 2 to the
// inquiry. The unlisted kind 7 falls back to type 0 and passes the doctor's id without a
// requestType.
TEST(ServiceStrategies, ScreenKindsChooseTheirStrategyAndParameters) {
    struct Case { qint64 fromType; QString doctorId; qint64 type; QVariantMap params; };
    const Case cases[] = {
        {0, "d1", 0, {{"doctorId", "d1"}, {"requestType", 0}}},
        {1, "", 0, {{"requestType", 1}}},
        {2, "d1", 1, {{"doctorId", "d1"}, {"webUrl", "http://127.0.0.1/desc"}, {"inquiryPrice", 30.0}}},
        {7, "d1", 0, {{"doctorId", "d1"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fromType);
        // Starts outside the expected values, so a type of 0 shows that paramsFor() really wrote
        // its out parameter.
        qint64 type = -1;
        const KQZServiceParams p = ServiceDetailViewController::paramsFor(c.fromType, c.doctorId, "http://127.0.0.1/desc", 30, &type);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(*p, c.params);
    }
    KQZServiceStrategyFactory factory;
    EXPECT_EQ(factory.registeredTypes(), (QStringList{"0", "1"}));
    // A type without a registered strategy yields a null pointer, which callers have to check
    // before use.
    EXPECT_FALSE(factory.getStrategyWithType(5, std::make_shared<QVariantMap>(), {}));
    QString url, title;
    // The address and title are compared right after this call without running the event loop, so
    // the strategy must report them while it is being created. The price goes in as the integer 30
    // and is shown with one decimal, as 30.0.
    auto inquiry = factory.getStrategyWithType(1, std::make_shared<QVariantMap>(QVariantMap{{"webUrl", "http://127.0.0.1/d"}, {"inquiryPrice", 30}}),
                                               [&](const QString& u, const QString& t) { url = u; title = t; });
    ASSERT_TRUE(dynamic_cast<KQZServiceStrategyInquiryDoctor*>(inquiry.get()));
    EXPECT_EQ(url, "http://127.0.0.1/d");
    EXPECT_EQ(title, "发起问诊(30.0元)");
}

// ---- the outpatient application against the sandbox ----

class ServiceScreenTest : public FollowupScreenTest {
protected:
    // Each call builds a new root and navigation controller and overwrites both members, so after
    // a second open() they belong to the newest screen. It returns once the pushed screen is on
    // top.
    ServiceDetailViewController* open(ServiceDetailViewController* screen) {
        root = new platform::ViewController();
        nav = test::openInNavigation(root);
        nav->pushViewController(screen, false);
        EXPECT_TRUE(test::waitUntil([&] { return nav->topViewController() == screen; }));
        return screen;
    }
    QString buttonTitle(ServiceDetailViewController* s) { return s->bottomButtonView()->doneButton()->title(); }
    // The last argument names the field under which the record's id is kept. A test reads it back
    // to change the record, and a right saved without it cannot have a visit taken off.
    void giveDoctorVisits(const QString& doctorId, const QString& name, int visits) {
        server().db().saveRecord(user.userId, sandbox::kind::outpatientRight,
                                 QJsonObject{{"doctorId", doctorId}, {"doctorName", name}, {"remaining", visits}}, "outpatientRightId");
    }
    // Both strings serve two purposes: as the key for scripting a reply and as the filter for the
    // requests received.
    const QString kApply = QStringLiteral("POST /ks-api/outpatient/apply");
    const QString kLoad = QStringLiteral("GET /ks-api/outpatient/apply/load");
    platform::ViewController* root = nullptr;
    platform::NavigationController* nav = nullptr;
};

TEST_F(ServiceScreenTest, AFreeVisitIsBookedWithTheUsersDoctorAndTheScreenCloses) {
    const QString doctorId = seededDoctorId("李明");
    giveDoctorVisits(doctorId, "李明", 2);
    // The empty doctor id with request type 1 asks for no particular doctor, so the receiver in
    // the application below has to come from the entitlement.
    auto* screen = open(ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(QString(), 1));
    EXPECT_EQ(screen->navigationItem()->title(), "优质就医");
    KS_TRY_VERIFY(buttonTitle(screen) == "预约李明医生(剩余2次)");
    auto* offline = dynamic_cast<KQZServiceStrategyOffline*>(screen->strategy());
    ASSERT_TRUE(offline);
    // The title alone is not enough to wait for, since a stored entitlement can show it too. A tap
    // before the server's own answer would be held back instead of applying.
    KS_TRY_VERIFY(offline->hasFreshEntitlement());
    screen->purchaseAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, "您已经成功完成优质就医的预约，zezu将会在第一时间联系您。");
    EXPECT_EQ(server().received(kApply).back().json(), (QJsonObject{{"receiverId", doctorId}, {"receiverType", 1}, {"useType", 1}}));
    // Confirming the alert is what closes the screen; the wait that follows checks that the
    // navigation is back at its root.
    ASSERT_TRUE(test::tapAlertButton("确定"));
    KS_TRY_VERIFY(nav->topViewController() == root);
    // Booking took one of the two visits off: 2 - 1 leaves 1.
    EXPECT_EQ(server().db().listRecords(user.userId, sandbox::kind::outpatientRight).front().value("remaining").toInt(), 1);
}

TEST_F(ServiceScreenTest, AFreeVisitThatCannotBeTakenOffIsRefusedAndLeavesNoApplication) {
    const QString doctorId = seededDoctorId("李明");
    // A right whose visit the server cannot take off (stored without its id), then one used up
    // by another application before this one arrives.
    server().db().saveRecord(user.userId, sandbox::kind::outpatientRight, QJsonObject{{"doctorId", doctorId}, {"doctorName", "李明"}, {"remaining", 1}});
    auto* screen = open(ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(QString(), 1));
    KS_TRY_VERIFY(static_cast<KQZServiceStrategyOffline*>(screen->strategy())->hasFreshEntitlement());
    screen->purchaseAction();
    ASSERT_TRUE(hudShowed("error:申请失败"));
    // The refusal must undo the whole booking: no application is left behind and the right still
    // has its 1 visit.
    EXPECT_TRUE(server().db().listRecords(user.userId, sandbox::kind::outpatientApply).empty());
    EXPECT_EQ(server().db().listRecords(user.userId, sandbox::kind::outpatientRight).front().value("remaining").toInt(), 1);

    // Removes the first right, so that front() below can only return the new one.
    server().db().exec("DELETE FROM records WHERE kind = ?", {sandbox::kind::outpatientRight});
    giveDoctorVisits(doctorId, "李明", 1);
    test::resetUi();
    screen = open(ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(QString(), 1));
    KS_TRY_VERIFY(static_cast<KQZServiceStrategyOffline*>(screen->strategy())->hasFreshEntitlement());
    // Uses the visit up after the screen has loaded its entitlement. The screen still believes in
    // 1 remaining visit and applies for a free one, while the server finds 0. Done before the
    // load, this would change what the screen offers.
    const QString rightId = server().db().listRecords(user.userId, sandbox::kind::outpatientRight).front().value("outpatientRightId").toString();
    server().db().updateRecord(user.userId, sandbox::kind::outpatientRight, rightId, QJsonObject{{"remaining", 0}});
    // The first half showed the same error text; without clearing the history the next check would
    // pass on that old message.
    KQUtils::clearHudHistory();
    screen->purchaseAction();
    ASSERT_TRUE(hudShowed("error:申请失败"));
    EXPECT_TRUE(server().db().listRecords(user.userId, sandbox::kind::outpatientApply).empty());
}

TEST_F(ServiceScreenTest, APaidVisitNeedsItsOrder) {
    const QString doctorId = seededDoctorId("李明");
    auto* screen = open(ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(doctorId, 0));
    KS_TRY_VERIFY(buttonTitle(screen) == "立即预约(200元)");
    KS_TRY_VERIFY(static_cast<KQZServiceStrategyOffline*>(screen->strategy())->hasFreshEntitlement());

    // A paid application answered without an order booked nothing.
    server().script(kApply, sandbox::Reply::ok(QJsonObject{{"outpatientStreamFormId", "f-1"}}));
    screen->purchaseAction();
    ASSERT_TRUE(hudShowed("error:申请失败"));
    EXPECT_FALSE(test::currentAlertTexts().shown);
    EXPECT_EQ(nav->topViewController(), screen);

    // From here the sandbox answers by itself and creates an order along with the application.
    server().clearScripts();
    screen->purchaseAction();
    auto* confirm = waitForTop<ConfirmOrderViewController>(nav);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->fromType(), 6);
    EXPECT_EQ(confirm->serviceName(), "优质就医");
    EXPECT_FALSE(confirm->confirmOrderModel().orderGroupId.isEmpty());
    // Follows the order back to its application: the id in the first business entry must be that
    // of a record the server really stored.
    const QString formId = confirm->confirmOrderModel().businessDatas.first().toObject().value("businessDataId").toString();
    EXPECT_TRUE(server().db().record(user.userId, sandbox::kind::outpatientApply, formId).has_value());
    EXPECT_EQ(server().received(kApply).back().json().value("useType").toInt(), 2);
}

// An entitlement stored by an earlier visit may fill the title but must not be applied with. A tap
// made before the server has answered is remembered, shows progress, and applies when the answer
// comes.
TEST_F(ServiceScreenTest, OnlyTheServersOwnEntitlementAppliesAndATapWaitingForItShowsProgress) {
    const QString doctorId = seededDoctorId("李明");
    giveDoctorVisits(doctorId, "李明", 2);
    {
        // A first visit stores the entitlement.
        auto* first = open(ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(QString(), 1));
        // Waiting for the fresh answer before leaving makes sure there is a stored one for the
        // next screen to show.
        KS_TRY_VERIFY(static_cast<KQZServiceStrategyOffline*>(first->strategy())->hasFreshEntitlement());
        test::resetUi();
    }
    // This load gets no answer at all, so a title on the next screen can only come from storage.
    server().script(kLoad, sandbox::Reply::ok().never());
    auto* screen = open(ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(QString(), 1));
    KS_TRY_VERIFY(buttonTitle(screen) == "预约李明医生(剩余2次)");   // the stored answer shows
    screen->purchaseAction();
    // Lets an application that was wrongly sent reach the server before the list is checked for
    // being empty.
    test::processEvents();
    EXPECT_TRUE(server().received(kApply).empty()) << "no application on a stored answer";
    EXPECT_EQ(test::hudText(), "加载中...") << "the tap is not ignored";
    EXPECT_TRUE(static_cast<KQZServiceStrategyOffline*>(screen->strategy())->isWaitingToApply());
    test::resetUi();

    // A slow answer: the tap that came first applies once the answer is in.
    const QJsonObject entitlement{{"discountPrice", 200}, {"doctorId", doctorId}, {"doctorName", "李明"}, {"doctorRemainingNum", 2}};
    // The delay of 0.3 seconds leaves room for the tap below to come before the entitlement.
    server().script(kLoad, sandbox::Reply::ok(entitlement).after(0.3));
    auto* slow = open(ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(QString(), 1));
    slow->purchaseAction();
    EXPECT_EQ(test::hudText(), "加载中...");
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_EQ(test::currentAlertTexts().title, "您已经成功完成优质就医的预约，zezu将会在第一时间联系您。");
    // The count covers the whole test, so it also shows that the tap left waiting on the earlier
    // screen did not turn into an application, and that the one tap here booked once.
    ASSERT_EQ(server().received(kApply).size(), 1u);
    EXPECT_EQ(server().received(kApply).back().json(), (QJsonObject{{"receiverId", doctorId}, {"receiverType", 1}, {"useType", 1}}));
}

TEST_F(ServiceScreenTest, AFailedEntitlementKeepsTheButtonAndATapOffersARetryThatBooks) {
    const QString doctorId = seededDoctorId("李明");
    // The scripted failure holds for repeated loads until clearScripts(), which is why the first
    // load and those started by the taps all fail.
    server().script(kLoad, sandbox::Reply::fail("-500", "忙"));
    auto* screen = open(ServiceDetailViewController::offlineServiceDetailViewControllerWithDoctorId(doctorId, 0));
    KS_TRY_VERIFY(static_cast<KQZServiceStrategyOffline*>(screen->strategy())->entitlementFailed());
    // Without an entitlement there is no price to show, so the title is the bare text and gains
    // its "(200元)" only after a load succeeds.
    KS_TRY_VERIFY(buttonTitle(screen) == "立即预约");

    // The tap loads again; failing again, it says so and offers to try again.
    const std::size_t loads = server().received(kLoad).size();
    screen->purchaseAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    EXPECT_GT(server().received(kLoad).size(), loads);
    EXPECT_EQ(test::currentAlertTexts().title, "加载失败");
    EXPECT_TRUE(server().received(kApply).empty());

    // "取消" leaves the screen as it was; a retry once the network is back books the paid visit.
    ASSERT_TRUE(test::tapAlertButton("取消"));
    EXPECT_TRUE(server().received(kApply).empty());
    screen->purchaseAction();
    ASSERT_TRUE(test::waitUntil([] { return test::currentAlertTexts().shown; }));
    // The network has to recover while the alert is still open: the retry button loads at once and
    // then applies, with no further tap.
    server().clearScripts();
    ASSERT_TRUE(test::tapAlertButton("重试"));
    auto* confirm = waitForTop<ConfirmOrderViewController>(nav);
    ASSERT_TRUE(confirm);
    EXPECT_EQ(confirm->serviceName(), "优质就医");
    ASSERT_EQ(server().received(kApply).size(), 1u);
    EXPECT_EQ(server().received(kApply).back().json().value("useType").toInt(), 2);
    EXPECT_EQ(buttonTitle(screen), "立即预约(200元)");
}

} // namespace
