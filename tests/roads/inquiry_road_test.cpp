// Roads of the ways to a doctor that start deep in other screens: "问医生" on a PEF advice opens the
// waiting consultation itself; the outpatient button on a slow and failing network shows progress,
// says it failed and books after a retry; rating an inquiry rates it for its own type; a help
// request counts down from the server's minutes.
#include "RoadFixture.h"

#include "home/NimbHomeNavigationBar.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/handlers/inquiry_common.h"
#include "support/HttpClient.h"

#include <QPushButton>
#include <QUrlQuery>
#include <QWindow>

namespace {

class InquiryRoad : public RoadTest {
protected:
    // An inquiry the user sent to the doctor earlier (and paid), waiting in the message centre.
    QString sentInquiry(const QString& userId, const QString& doctorId, qint64 inquiryType, bool asthma) {
        sandbox::Db& db = server().db();
        const QString id = db.saveRecord(
            userId, sandbox::kind::inquiry,
            QJsonObject{{QStringLiteral("doctorId"), doctorId}, {QStringLiteral("state"), QStringLiteral("open")},
                        {QStringLiteral("asthma"), asthma}, {QStringLiteral("formSent"), true}, {QStringLiteral("paid"), true},
                        {QStringLiteral("inquiryType"), inquiryType}, {QStringLiteral("createTime"), QStringLiteral("2026-12-17 09:30")},
                        {QStringLiteral("form"), QJsonObject{{QStringLiteral("purpose"), QJsonObject{{QStringLiteral("backup"), QStringLiteral("夜里喘")}}}}}},
            QStringLiteral("inquiryId"));
        sandbox::Context ctx{server(), db, userId};
        sandbox::inquiry_common::openInquiryEvent(ctx, userId, id, *db.record(userId, sandbox::kind::inquiry, id));
        return id;
    }
    static QList<platform::ViewController*> stack() {
        auto* nav = MainTabBarViewController::displayedNavigationController();
        return nav ? nav->viewControllers() : QList<platform::ViewController*>();
    }
};

// A user of a plan whose consultation with the plan doctor waits for him records a low PEF reading;
// "问医生" on the advice opens that consultation, not the message centre's list.
TEST_F(InquiryRoad, ConsultOnAPefAdviceOpensTheWaitingConsultationItself) {
    const AppTest::DemoUser u = demoUser();
    const QString doctorId = seededDoctorId(QStringLiteral("李明"));
    ASSERT_FALSE(doctorId.isEmpty());
    sandbox::Db& db = server().db();
    db.updateProfile(u.userId, QJsonObject{{QStringLiteral("pefInit"), true}, {QStringLiteral("pefPredicted"), 500},
                                           {QStringLiteral("actTest"), true}});
    db.saveRecord(u.userId, sandbox::kind::healthPlan,
                  QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("rp-inq")},
                              {QStringLiteral("intelligenceCenter"),
                               QJsonObject{{QStringLiteral("doctorId"), doctorId}, {QStringLiteral("doctorName"), QStringLiteral("李明")}}}});
    const QString consultation = sentInquiry(u.userId, doctorId, 14, true);

    startSignedInAsDemo();
    ASSERT_TRUE(test::waitUntil([&] { return NimbUser::sharedInstance().healthPlanDoctorId() == doctorId; }));
    ASSERT_TRUE(tapText(QStringLiteral("峰流速PEF")));
    if (waitForAlert(1500)) {   // no asthma file: go on without
        ASSERT_TRUE(tapAlertButton(QStringLiteral("取消")));
    }
    ASSERT_TRUE(expectScreen(QStringLiteral("PEFViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("添加PEF值")));
    ASSERT_TRUE(expectScreen(QStringLiteral("AddPEFViewController")));
    ASSERT_TRUE(typeInto(QStringLiteral("pefTextField"), QStringLiteral("150")));
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    ASSERT_TRUE(expectScreen(QStringLiteral("HealthAlertViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("问医生")));

    ASSERT_TRUE(expectScreen(QStringLiteral("InquiryAdviceViewController")));
    EXPECT_EQ(topScreen()->property("recordId").toString(), consultation);
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("夜里喘")); }))
        << test::visibleTexts(nullptr).join(QLatin1Char('|')).toStdString();
    for (platform::ViewController* s : stack()) {
        EXPECT_NE(s->className(), QStringLiteral("NoticeCenterViewController"));
        EXPECT_NE(s->className(), QStringLiteral("HealthAlertViewController")) << "the advice left the stack";
    }
    const auto asked = server().received(QStringLiteral("GET /ks-api/recovery/contact_doctor/status"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked.back().json().value(QStringLiteral("doctorId")).toString(), doctorId);
    EXPECT_FALSE(asked.back().json().value(QStringLiteral("pefId")).toString().isEmpty());
}

// The outpatient button while its entitlement is slow and then fails: a tap shows progress, then
// the failure with a retry; the retry, with the network back, books the free visit.
TEST_F(InquiryRoad, OutpatientButtonOnAFailingNetworkShowsProgressThenARetryThatBooks) {
    const AppTest::DemoUser u = demoUser();
    const QString doctorId = seededDoctorId(QStringLiteral("李明"));
    server().db().saveRecord(u.userId, sandbox::kind::outpatientRight,
                             QJsonObject{{QStringLiteral("doctorId"), doctorId}, {QStringLiteral("doctorName"), QStringLiteral("李明")},
                                         {QStringLiteral("remaining"), 1}},
                             QStringLiteral("outpatientRightId"));
    const QString kLoad = QStringLiteral("GET /ks-api/outpatient/apply/load"), kApply = QStringLiteral("POST /ks-api/outpatient/apply");
    server().script(kLoad, sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("网络繁忙")).after(1.0));

    startSignedInAsDemo();
    ASSERT_TRUE(tapText(QStringLiteral("home_emergency")));
    ASSERT_TRUE(expectScreen(QStringLiteral("ServiceDetailViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("立即预约")));
    EXPECT_EQ(test::hudText(), QStringLiteral("加载中...")) << "the tap shows that something happens";
    ASSERT_TRUE(waitForAlert());
    EXPECT_EQ(test::currentAlertTexts().title, QStringLiteral("加载失败"));
    EXPECT_TRUE(server().received(kApply).empty());
    EXPECT_TRUE(waitForText(QStringLiteral("立即预约"))) << "the button still says what it does";

    server().clearScripts();
    ASSERT_TRUE(tapAlertButton(QStringLiteral("重试")));
    ASSERT_TRUE(test::waitUntil([] {
        return test::currentAlertTexts().shown
               && test::currentAlertTexts().title == QStringLiteral("您已经成功完成优质就医的预约，zezu将会在第一时间联系您。");
    }));
    ASSERT_EQ(server().received(kApply).size(), 1u);
    EXPECT_EQ(server().received(kApply).back().json().value(QStringLiteral("receiverId")).toString(), doctorId);
    EXPECT_EQ(server().db().listRecords(u.userId, sandbox::kind::outpatientApply).size(), 1u);
    EXPECT_EQ(server().db().listRecords(u.userId, sandbox::kind::outpatientRight).front().value(QStringLiteral("remaining")).toInt(), 0);
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    EXPECT_TRUE(test::waitUntil([] { return topClass() != QStringLiteral("ServiceDetailViewController"); }));
}

// The patient ends an answered follow-up inquiry from the consultation records and rates the
// doctor: the evaluation an ended inquiry opens is of type 0, whatever the inquiry's own type, and
// the server keeps that type.
TEST_F(InquiryRoad, RatingAnEndedInquiryRatesItAsTypeZero) {
    const AppTest::DemoUser u = demoUser();
    const QString doctorId = seededDoctorId(QStringLiteral("李明"));
    const QString inquiryId = sentInquiry(u.userId, doctorId, 12, false);
    startSignedInAsDemo();
    doctorDoes(QStringLiteral("doctor_write"), QUrlQuery{{QStringLiteral("sessionId"), inquiryId},
                                                         {QStringLiteral("content"), QStringLiteral("夜里咳嗽几天了")}});
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapWhenResting(QStringLiteral("咨询记录")));
    ASSERT_TRUE(tapWhenResting(QStringLiteral("我向李明医生发起了一次问诊")));
    ASSERT_TRUE(expectScreen(QStringLiteral("InquiryAdviceViewController")));
    // The user ends it once the inquiry has loaded (its remaining time shows).
    ASSERT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("24小时0分")); }))
        << test::visibleTexts(nullptr).join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(tapText(QStringLiteral("结束问诊")));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(expectScreen(QStringLiteral("EvaluateViewController")));
    EXPECT_EQ(topScreen()->property("inquiryType").toLongLong(), 0);
    ASSERT_TRUE(tapText(QStringLiteral("好评")));
    ASSERT_TRUE(tapText(QStringLiteral("提交评价")));
    const QString kRate = QStringLiteral("POST /ks-api/evaluation/comment/new");
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kRate) == 1; }));
    const QJsonObject sent = server().received(kRate).back().json();
    ASSERT_TRUE(sent.contains(QStringLiteral("businessType")));
    EXPECT_EQ(sent.value(QStringLiteral("businessType")).toInt(-1), 0);
    ASSERT_TRUE(test::waitUntil([&] { return !server().db().listRecords(QString(), sandbox::kind::evaluation, 0, -1, false).empty(); }));
    const auto evaluations = server().db().listRecords(QString(), sandbox::kind::evaluation, 0, -1, false);
    EXPECT_EQ(evaluations.back().value(QStringLiteral("businessType")).toInt(-1), 0) << "what the server stored";
}

// The doctor opens a help request running for a day: its screen shows the server's minutes
// (24 hours, not one minute below).
TEST_F(InquiryRoad, HelpRequestCountsDownFromTheServersMinutes) {
    startSignedInAsDemo();
    doctorDoes(QStringLiteral("doctor_help"), QUrlQuery{{QStringLiteral("content"), QStringLiteral("这周的峰流速怎么样")}});
    ASSERT_TRUE(openConversation(QStringLiteral("这周的峰流速怎么样")));
    ASSERT_TRUE(expectScreen(QStringLiteral("HealthAskForHelpViewController")));
    ASSERT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("24小时0分")); }))
        << test::visibleTexts(nullptr).join(QLatin1Char('|')).toStdString();
    EXPECT_FALSE(showsTextContaining(QStringLiteral("23小时59分")));
}

} // namespace
