#include "RoadFixture.h"

#include "ui/forms/InquiryUserDetailTableViewCell.h"
#include "healthdata/HealthdataService.h"
#include "healthdata/records/UserHealthModel.h"
#include "healthdata/records/HeartRateAddViewController.h"
#include "healthdata/records/HeartRateViewController.h"
#include "healthdata/records/VitalSignHistoryViewController.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/views/Controls.h"
#include "platform/ui/views/View.h"
#include "profile/AsthmaSmokeHistoryViewController.h"
#include "profile/ProfileSupport.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "chat/KQMessageCenterManager.h"

namespace {

class RecordsRoad : public RoadTest {
protected:
};

// A medicine reminder that arrives while the app is in front shows its banner with "去吃药"; the
// button opens the day's medicines.
TEST_F(RecordsRoad, ReminderBannerButtonOpensTheDaysMedicines) {
    const DemoUser u = startSignedInAsDemo();
    // The reminder names the user's health plan form (none for a user without a plan).
    const auto plans = server().db().listRecords(u.userId, sandbox::kind::healthPlan, 0, 1);
    const QString formId = plans.empty() ? QString() : plans.front().value(QStringLiteral("recoveryPlanStreamFormId")).toString();
    const QVariantMap push{{QStringLiteral("aps"), QVariantMap{{QStringLiteral("alert"), QStringLiteral("该吃药啦！")}}},
                           {QStringLiteral("type"), QStringLiteral(R"({"type":"tokenMedicine","sessionId":"%1"})").arg(formId)}};
    // The delegate's path for a push received in front.
    KQMessageCenterManager::receiveApplicationNotifacationWhenActive(push);
    ASSERT_TRUE(waitForText(QStringLiteral("用药提醒")));
    ASSERT_TRUE(waitForText(QStringLiteral("该吃药啦！")));
    const std::size_t before = receivedCount(QStringLiteral("GET /ks-api/token_medicine/daily/v2"));
    ASSERT_TRUE(tapText(QStringLiteral("去吃药")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MedicineRecordViewController")));
    // The day page ("今日用药", the bar draws its titles) asks for today's doses.
    EXPECT_TRUE(test::waitUntil([&] { return receivedCount(QStringLiteral("GET /ks-api/token_medicine/daily/v2")) > before; }));
    EXPECT_TRUE(test::waitUntil([] { return platform::MessageBar::current() == nullptr; }));
}

// A family member's health file, opened from the member's patient card, shows the member's own
// name, sex, age and weight (as given, with its decimal), not the account holder's.
TEST_F(RecordsRoad, FamilyMembersFileShowsTheMembersOwnDetails) {
    startSignedInAsDemo();
    const QString holderName = QStringLiteral("演示用户");   // the account holder in the seed data
    // The patient card as an inquiry shows it, on a screen of the displayed stack.
    auto* screen = new platform::ViewController();
    auto* card = new InquiryUserDetailTableViewCell(screen->view());
    KQInquiryUserDTOModel member;
    member.userId = QStringLiteral("member-7");
    member.realName = QStringLiteral("林小雨");
    member.sex = QStringLiteral("女");
    member.age = QStringLiteral("9");
    member.weight = QStringLiteral("31.5");
    card->setUserDTO(member);
    platform::View::setFrame(card, QRectF(0, 80, 375, 90));
    card->show();
    MainTabBarViewController::displayedNavigationController()->pushViewController(screen, false);
    settle();
    ASSERT_TRUE(waitForText(QStringLiteral("林小雨")));
    tapAt(shown(QStringLiteral("林小雨")));
    settle();
    ASSERT_TRUE(waitForScreen(QStringLiteral("HealthProfileViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("我的档案")));
    for (const QString& t : {QStringLiteral("林小雨"), QStringLiteral("女"), QStringLiteral("9岁"), QStringLiteral("31.5kg")})
        EXPECT_TRUE(waitForText(t)) << t.toStdString();
    settle(100);
    EXPECT_EQ(shown(holderName), nullptr) << "the holder's name is not on the member's file";
}

// A heart-rate reading opened from its history is deleted with "删除本条" at once, without a question;
// the history then no longer lists it.
TEST_F(RecordsRoad, AVitalSignIsDeletedAtOnceFromItsEntryScreen) {
    startSignedInAsDemo();
    bool stored = false;
    healthdata::service::modifyUserHealth(QJsonObject{{"scence", "9"}, {"heartRate", "173"}, {"createTime", "2016-05-01 08:05"}},
                                    [&] { stored = true; }, {});
    ASSERT_TRUE(test::waitUntil([&] { return stored; }));
    auto* history = new HeartRateViewController();
    history->setHidesBottomBarWhenPushed(true);   // as every screen the menus open
    MainTabBarViewController::displayedNavigationController()->pushViewController(history, false);
    ASSERT_TRUE(waitForScreen(QStringLiteral("HeartRateViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("173")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("HeartRateAddViewController")));
    const std::size_t before = receivedCount(QStringLiteral("ModifyUserHealth"));
    ASSERT_TRUE(tapText(QStringLiteral("删除本条")));
    settle();
    EXPECT_FALSE(test::currentAlertTexts().shown) << "nothing is asked";
    ASSERT_TRUE(waitForScreen(QStringLiteral("HeartRateViewController")));
    EXPECT_GT(receivedCount(QStringLiteral("ModifyUserHealth")), before);
    EXPECT_TRUE(test::waitUntil([] { return gone(QStringLiteral("173")); }));
}

// The smoking history editor opened while its read fails says so and offers to read again; it
// saves nothing until it has the stored history, and saving after the retry keeps that history.
TEST_F(RecordsRoad, SmokingEditorAfterAFailedReadRetriesAndKeepsTheStoredHistory) {
    const DemoUser u = demoUser();
    server().db().updateProfile(u.userId, QJsonObject{{QStringLiteral("actTest"), true}});   // the basic assessment is done
    startSignedInAsDemo();
    settle(100);
    for (int i = 0; i < 8 && shown(QStringLiteral("点击继续")); ++i) {   // the first start's coach marks
        tapText(QStringLiteral("点击继续"));
        settle(100);
    }
    const QJsonObject smoker{{"firstInsultusTime", "2012-04-08"}, {"firstDiagnoseTime", "2012-05-20"},
                             {"lastYearInsultusCount", 3}, {"lastInsultusTime", "2026-10-11"}, {"hospitalizationCount", 1},
                             {"moreSymptomSeasons", "春季"}, {"hasSmokingHistory", true}, {"smokingYears", 8},
                             {"cigarettesCountPerDay", 4}, {"hasQuitSmokingHistory", false}, {"quitSmokingYears", 0},
                             {"asthmaType", "3"}};
    server().db().updateProfile(u.userId, QJsonObject{{"asthmaFile", smoker}});
    const QString read = QStringLiteral("GET /ks-api/asthma/initInfo"), save = QStringLiteral("PUT /ks-api/asthma/initInfo");

    ASSERT_TRUE(tapText(QStringLiteral("哮喘报表")));
    ASSERT_TRUE(waitForText(QStringLiteral("健康管理数据")));
    ASSERT_TRUE(tapText(QStringLiteral("基本病史")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BasicHealthDataViewController")));
    server().script(read, sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("服务繁忙")));
    ASSERT_TRUE(tapText(QStringLiteral("edit:吸烟史")));
    // The editor comes up, with the alert over it.
    auto editorShown = [] {
        auto* nav = MainTabBarViewController::displayedNavigationController();
        return nav ? qobject_cast<AsthmaSmokeHistoryViewController*>(nav->topViewController()) : nullptr;
    };
    ASSERT_TRUE(test::waitUntil([&] { return editorShown() != nullptr; }));
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("读取失败"));
    EXPECT_TRUE(test::currentAlertTexts().message.contains(QStringLiteral("吸烟史")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));

    // Saving now would write "no smoking" over the stored history: it says so again, sends nothing.
    ASSERT_TRUE(tapText(QStringLiteral("保存")));
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(receivedCount(save), 0u);

    server().clearScripts();
    ASSERT_TRUE(tapAlertButton(QStringLiteral("重试")));
    AsthmaSmokeHistoryViewController* editor = editorShown();
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return editor->isLoaded(); }));
    EXPECT_TRUE(editor->smokeSwitch()->isOn());
    ASSERT_TRUE(waitForText(QStringLiteral("吸烟年数")));
    EXPECT_EQ(editor->smokeYearCell()->field()->text(), QStringLiteral("8"));
    EXPECT_EQ(editor->smokePerDayCell()->field()->text(), QStringLiteral("4"));

    ASSERT_TRUE(tapText(QStringLiteral("保存")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("BasicHealthDataViewController")));
    ASSERT_EQ(receivedCount(save), 1u);
    const QJsonObject file = storedFile(u.userId);
    EXPECT_TRUE(file.value(QStringLiteral("hasSmokingHistory")).toBool());
    EXPECT_EQ(file.value(QStringLiteral("smokingYears")).toInteger(), 8);
    EXPECT_EQ(file.value(QStringLiteral("cigarettesCountPerDay")).toInteger(), 4);
    EXPECT_FALSE(file.value(QStringLiteral("hasQuitSmokingHistory")).toBool());
}

} // namespace
