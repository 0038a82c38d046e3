// The seed's plan member (13800000003): his doctor sends the weekly assessment, the home announces
// it once, and "查看" opens the doctor's assessment with what the doctor wrote.
#include "RoadFixture.h"
#include "chat/ChatService.h"

#include "core/model/KQEventModel.h"
#include "chat/NoticeCenterViewController.h"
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

// The assessment arrives while he is in the message centre and he opens it there: back on the
// home screen, and after a restart, it is not announced as news.
TEST_F(PlanMemberRoad, AnAssessmentOpenedFromTheMessageCentreIsNotAnnouncedAfterwards) {
    startSignedInAsPlanMember();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("峰流速PEF")));
    settle(200);
    ASSERT_TRUE(tapHomeMessageButton());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    const auto sent = testsupport::debugPage(server(), QStringLiteral("doctor_assessment"),
                                             {{QStringLiteral("mobile"), QStringLiteral("13800000003")},
                                              {QStringLiteral("content"), QStringLiteral("继续规律吸入激素")}});
    ASSERT_EQ(sent->result(), QStringLiteral("1")) << sent->body().constData();
    // Its event reaches the open list (as the push client's pull brings it).
    bool pulled = false;
    chat::service::queryUnrecievedEventWithCompletionBlock([&](bool) { pulled = true; });
    ASSERT_TRUE(test::waitUntil([&] { return pulled; }));
    DoctorBacklogCell* row = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        for (auto* r : platform::Window::shared()->widget()->findChildren<DoctorBacklogCell*>())
            if (r->isVisible() && r->eventModel().eventType == 13) row = r;
        return row != nullptr;
    }));
    // A row the list moved under the finger opens nothing: the user taps again. The home's offer
    // of the basic assessment may come up meanwhile: he declines it.
    for (int attempt = 0; attempt < 3 && topClass() != QLatin1String("DoctorFeedBackViewController"); ++attempt) {
        settle(200);
        for (int i = 0; i < 4 && shown(QStringLiteral("做基础评估")); ++i) {
            tapText(QStringLiteral("取消"));
            declineTheAssessment();
            settle(100);
        }
        QPointer<DoctorBacklogCell> current;
        for (auto* r : platform::Window::shared()->widget()->findChildren<DoctorBacklogCell*>())
            if (r->isVisible() && r->eventModel().eventType == 13) current = r;
        if (current) clickWhereShown(current->contentLabel());
        test::waitUntil([] { return topClass() != QLatin1String("NoticeCenterViewController"); }, 3000);
    }
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorFeedBackViewController"))) << qPrintable(topClass()) << " alert: " << qPrintable(test::currentAlertTexts().title) << qPrintable(test::visibleTexts(nullptr).join(QLatin1Char('|')));
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("继续规律吸入激素")); }));

    // Home again, then the PEF screen: no announcement of what he has read.
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    settle(300);
    const auto announced = [] { return test::currentAlertTexts().shown && test::currentAlertTexts().title.contains(QStringLiteral("进行了评估")); };
    EXPECT_FALSE(announced()) << qPrintable(test::currentAlertTexts().title);
    restartApp();
    settle(300);
    EXPECT_FALSE(announced()) << qPrintable(test::currentAlertTexts().title);
}

} // namespace
