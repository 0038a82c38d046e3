// Roads to the screens a user reaches only through what a doctor does or through entries that sit
// deep in other screens: the doctor side's help request, offline consultation, add-on appointment
// and gift arriving in the message centre and opening their screens; today's free clinic from its
// tile on the ask-doctor tab; the doctor page scrolled to its ratings; the ask-doctor list's last
// doctor above the tab bar; the scanner's own look.
#include "RoadFixture.h"

#include "doctor/ConsultDoctorViewController.h"
#include "doctor/DoctorDetailedViewController.h"
#include "home/NimbHomeNavigationBar.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/views/ScrollView.h"
#include "platform/ui/views/TableView.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "support/HttpClient.h"

#include <QPushButton>
#include <QWindow>
#include <QUrlQuery>

namespace {

class ReachRoad : public RoadTest {
protected:
    // The first seeded doctor, as the sandbox's doctor-side pages pick him by default.
    QJsonObject firstDoctor() {
        const auto all = server().db().listRecords(QString(), sandbox::kind::doctor, 0, 1, false);
        return all.empty() ? QJsonObject() : all.front();
    }
    // A tap on the home navigation bar's message or scan button (icons without text).
    bool tapHomeBarButton(bool message) {
        if (!test::waitUntil([] { return homeBar() != nullptr; })) return false;
        QWidget* area = message ? homeBar()->messageView() : homeBar()->swepView();
        auto* button = area ? area->findChild<QPushButton*>() : nullptr;
        if (!button || !button->isVisible()) return false;
        QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
        settle();
        return true;
    }
    void backToHome() {
        while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1 && tapBack()) {}
    }
};

// Each thing the doctor side does arrives in the message centre, and its row opens its screen
// with what the doctor sent.
TEST_F(ReachRoad, DoctorSideEventsOpenTheirScreensFromTheMessageCentre) {
    startSignedInAsDemo();
    const QString doctor = firstDoctor().value(QStringLiteral("name")).toString();
    ASSERT_FALSE(doctor.isEmpty());

    // A help request: the conversation screen with the doctor's first words.
    doctorDoes(QStringLiteral("doctor_help"), QUrlQuery{{QStringLiteral("content"), QStringLiteral("最近夜里咳嗽吗")}});
    ASSERT_TRUE(openConversation(QStringLiteral("最近夜里咳嗽吗")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("HealthAskForHelpViewController")));
    EXPECT_TRUE(test::waitUntil([] { return showsTextContaining(QStringLiteral("最近夜里咳嗽吗")); }))
        << test::visibleTexts(nullptr).join(QLatin1Char('|')).toStdString();
    backToHome();

    // An offline consultation invitation: its detail with the application and the purpose.
    doctorDoes(QStringLiteral("doctor_offline_consultation"), QUrlQuery{{QStringLiteral("content"), QStringLiteral("复查肺功能")}});
    ASSERT_TRUE(openConversation(QStringLiteral("%1医生邀请您参加线下会诊").arg(doctor)));
    ASSERT_TRUE(waitForScreen(QStringLiteral("OfflineConsultDetailViewController")));
    EXPECT_TRUE(test::waitUntil([&] { return showsTextContaining(QStringLiteral("推荐医生：%1").arg(doctor)); }))
        << test::visibleTexts(nullptr).join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(showsTextContaining(QStringLiteral("复查肺功能")));
    backToHome();

    // An add-on appointment and a gift: notices of the system messages.
    const QJsonObject appointment = doctorDoes(QStringLiteral("doctor_appointment"));
    const QJsonObject gift = doctorDoes(QStringLiteral("doctor_gift"));
    ASSERT_TRUE(openConversation(gift.value(QStringLiteral("sysMsgContent")).toString()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SystemMessageViewController")));
    EXPECT_TRUE(test::waitUntil([&] {
        return showsTextContaining(gift.value(QStringLiteral("sysMsgContent")).toString())
               && showsTextContaining(appointment.value(QStringLiteral("sysMsgContent")).toString());
    }));
    EXPECT_TRUE(appointment.value(QStringLiteral("sysMsgContent")).toString().contains(QStringLiteral("门诊加号")));
    backToHome();

    // The add-on number is booked for the user on the server.
    const auto addOns = server().db().listRecords(QString(), sandbox::kind::appointSlot, 0, -1, false);
    ASSERT_FALSE(addOns.empty());
    EXPECT_EQ(addOns.back().value(QStringLiteral("orderSummaryInfos")).toArray().size(), 1) << "the booking is the user's";
}

// The ask-doctor tab leads with its expert teams (no service row, no free-clinic tile), and the
// list's last doctor scrolls up above the tab bar.
TEST_F(ReachRoad, AskDoctorTabShowsNoServiceRowAndShowsItsLastDoctor) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(waitForText(QStringLiteral("专家团队")));
    ASSERT_TRUE(waitForText(QStringLiteral("名医推荐")));
    EXPECT_EQ(shown(QStringLiteral("今日义诊")), nullptr) << "no free-clinic tile on the ask-doctor tab";
    for (QWidget* w : platform::Window::shared()->widget()->findChildren<QWidget*>())
        if (w->isVisible() && QByteArray(w->metaObject()->className()) == "ConsultDoctorServiceView") ADD_FAILURE() << "a service row shows";

    auto* tab = qobject_cast<ConsultDoctorViewController*>(topScreen());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !tab->doctors().isEmpty(); }));
    const QString last = tab->doctors().back().name;
    scrollToEnd(tab->tableView());
    QWidget* lastRow = shown(last);
    ASSERT_NE(lastRow, nullptr) << "the last doctor is shown at the end of the list";
    QWidget* window = platform::Window::shared()->widget();
    platform::TabBar* bar = MainTabBarViewController::sharedInstance()->tabBar();
    const int rowBottom = lastRow->mapTo(window, QPoint(0, lastRow->height())).y();
    EXPECT_LE(rowBottom, bar->mapTo(window, QPoint(0, 0)).y()) << "the last doctor ends above the tab bar";
}

// The scanner opens over the home screen alone; a doctor's code typed there opens his page, followed,
// and the page scrolls down to the ratings with the rows right under the service buttons.
TEST_F(ReachRoad, ScannedDoctorsPageIsFollowedAndScrollsToItsRatings) {
    startSignedInAsDemo();
    const QJsonObject doctor = firstDoctor();
    const QString doctorId = doctor.value(QStringLiteral("doctorId")).toString();
    // Patients rated him earlier.
    for (int i = 0; i < 4; ++i)
        server().db().saveRecord(QString(), sandbox::kind::evaluation,
                                 QJsonObject{{"doctorId", doctorId}, {"nameOrMobile", QStringLiteral("患者%1").arg(i)},
                                             {"content", QStringLiteral("讲解耐心细致")}, {"evaluationLevel", 0}});
    ASSERT_TRUE(tapHomeBarButton(false));
    ASSERT_TRUE(waitForScreen(QStringLiteral("TwoDimensionCodeViewController")));
    QWidget* window = platform::Window::shared()->widget();
    for (QWidget* w : window->findChildren<QWidget*>())
        if (w->isVisible() && QByteArray(w->metaObject()->className()) == "VTCoachMarksView") ADD_FAILURE() << "a tip lies over the scanner";
    ASSERT_TRUE(tapText(QStringLiteral("输入编码")));
    ASSERT_TRUE(typeInto(QStringLiteral("请输入二维码下方的编码"), QStringLiteral("KSDOC-") + doctorId));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("确定")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController")));
    auto* page = qobject_cast<DoctorDetailedViewController*>(topScreen());
    ASSERT_TRUE(test::waitUntil([&] { return page->doctor().has_value() && !page->cellList().isEmpty(); }));
    settle(100);
    EXPECT_TRUE(page->doctor()->attention) << "the scanned doctor shows followed";
    // No empty band: the first row starts where the service buttons end.
    ASSERT_NE(page->serviceView(), nullptr);
    QWidget* first = page->cellList().front();
    ASSERT_TRUE(first->isVisible());
    EXPECT_EQ(first->mapTo(window, QPoint(0, 0)).y(), page->serviceView()->mapTo(window, QPoint(0, page->serviceView()->height())).y());

    scrollToEnd(page->tableView());
    QWidget* end = page->cellList().back();
    EXPECT_EQ(end->objectName(), "moreEvaluationRow");
    EXPECT_TRUE(end->isVisible());
    EXPECT_LE(end->mapTo(window, QPoint(0, end->height())).y(), window->height()) << "the last row is not cut off";
    EXPECT_TRUE(shown(QStringLiteral("讲解耐心细致")));
    ASSERT_TRUE(tapWhenResting(QStringLiteral("查看更多评价")));
    EXPECT_TRUE(waitForScreen(QStringLiteral("DoctorEvaluateViewController")));
}

} // namespace
