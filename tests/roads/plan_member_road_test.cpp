// The seed's plan member (13800000003): his doctor sends the weekly assessment, the home announces
// it once, and "查看" opens the doctor's assessment with what the doctor wrote.
#include "RoadFixture.h"

#include "platform/ui/views/Label.h"
#include "support/HttpClient.h"

namespace {

class PlanMemberRoad : public RoadTest {
protected:
    void startSignedInAsPlanMember() {
        const DemoUser u = userOfMobile(QStringLiteral("13800000003"));
        ASSERT_FALSE(u.userId.isEmpty());
        testsupport::logInOnSession(u);
        NimbUser::sharedInstance().setMobilNumber(u.mobile);
        startApp();
    }
};

TEST_F(PlanMemberRoad, TheDoctorsWeeklyAssessmentIsAnnouncedOnceAndOpensWithWhatHeWrote) {
    const auto sent = testsupport::debugPage(server(), QStringLiteral("doctor_assessment"),
                                             {{QStringLiteral("mobile"), QStringLiteral("13800000003")}, {QStringLiteral("subsequent"), QStringLiteral("1")},
                                              {QStringLiteral("content"), QStringLiteral("加用白三烯受体拮抗剂")}});
    ASSERT_EQ(sent->result(), QStringLiteral("1")) << sent->body().constData();
    startSignedInAsPlanMember();
    ASSERT_TRUE(test::waitUntil([] {
        return test::currentAlertTexts().shown && test::currentAlertTexts().title == QStringLiteral("李明医生已经对你的哮喘进行了评估");
    })) << qPrintable(test::currentAlertTexts().title);
    ASSERT_TRUE(tapAlertButton(QStringLiteral("查看")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorFeedBackViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(waitForText(QStringLiteral("医生评估")));
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("加用白三烯受体拮抗剂")); }));
    // The doctor asks him to come to hospital: both ways on.
    EXPECT_TRUE(waitForText(QStringLiteral("问医生")));
    EXPECT_TRUE(waitForText(QStringLiteral("优质就医")));

    // Back home, and after a restart, the assessment is not announced again.
    ASSERT_TRUE(tapBack());
    restartApp();
    settle(300);
    EXPECT_FALSE(test::currentAlertTexts().shown && test::currentAlertTexts().title.contains(QStringLiteral("评估")))
        << qPrintable(test::currentAlertTexts().title);
}

} // namespace
