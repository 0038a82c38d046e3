// Roads of the evening task message, the daily check-in screen and the searched videos: a night
// task that arrives while another tab is shown waits in the drop-down bar until the user taps it;
// the check-in screen opened from today's tasks checks in by itself after a refused check-in that
// showed nothing; "查看更多视频" lists the videos of the keyword searched.
#include "RoadFixture.h"

#include "doctor/DoctorListViewController.h"
#include "doctor/SearchContentViewController.h"
#include "home/NimbHomeViewController.h"
#include "plan/CheckInViewController.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/TableView.h"
#include "profile/DiseaseSelfTestViewController.h"

namespace {

const QString kNightTaskCheckIn = QStringLiteral("POST /ks-api/signed/sign");

class NightTaskCheckInRoad : public RoadTest {
protected:
    static int selectedTab() {
        platform::TabBarController* tabs = MainTabBarViewController::sharedInstance();
        return tabs ? tabs->selectedIndex() : -1;
    }
};

TEST_F(NightTaskCheckInRoad, NightTaskBarTakesTheUserHomeWhenTapped) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForText(QStringLiteral("症状记录")));
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(test::waitUntil([] { return selectedTab() > 0; })) << selectedTab();
    const int myTab = selectedTab();

    NimbHomeViewController::showTaskUpdateOnHomeTab(false);
    ASSERT_TRUE(test::waitUntil([] { return platform::MessageBar::current() != nullptr; }));
    platform::MessageBar* bar = platform::MessageBar::current();
    EXPECT_EQ(bar->title(), QStringLiteral("任务更新"));
    EXPECT_EQ(bar->subtitle(), QStringLiteral("晚上的任务出来了！快去做任务吧吧！"));
    EXPECT_EQ(bar->type(), platform::MessageBar::Type::Success);
    settle(100);
    EXPECT_EQ(selectedTab(), myTab) << "the tab stays until the bar is tapped";
    ASSERT_TRUE(test::waitUntil([&] { return bar->isVisible(); }));
    QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->rect().center());
    ASSERT_TRUE(test::waitUntil([] { return selectedTab() == 0; }));
    EXPECT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController"))) << topClass().toStdString();
}

// The home's check-in of the day is refused: nothing is shown, the day's task stays open, and the
// check-in screen opened from it checks in by itself and stamps the slot.
TEST_F(NightTaskCheckInRoad, ARefusedCheckInIsSilentAndTheCheckInScreenTriesAgain) {
    server().script(kNightTaskCheckIn, sandbox::Reply::fail(QStringLiteral("-500"), QStringLiteral("签到失败")));
    startSignedInAsDemo();
    ASSERT_TRUE(waitForText(QStringLiteral("症状记录")));
    ASSERT_TRUE(test::waitUntil([&] { return receivedCount(kNightTaskCheckIn) >= 1; }));
    settle(200);
    EXPECT_NE(test::hudText(), QStringLiteral("签到失败"));
    server().clearScripts();
    const std::size_t before = receivedCount(kNightTaskCheckIn);
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("今日任务")));
    ASSERT_TRUE(tapText(QStringLiteral("每日签到")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CheckInViewController"))) << topClass().toStdString();
    auto* screen = qobject_cast<CheckInViewController*>(topScreen());
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return screen->checkInDetailsModel() && screen->checkInDetailsModel()->done; }));
    EXPECT_EQ(receivedCount(kNightTaskCheckIn), before + 1);
    EXPECT_EQ(screen->checkInDoneLabel()->objectName(), QStringLiteral("今天已签到,本月累计签到1天"));
    EXPECT_TRUE(screen->rewardViews().card.isNull());
}

TEST_F(NightTaskCheckInRoad, MoreVideosOfASearchListTheKeywordsVideos) {
    startSignedInAsDemo();
    ASSERT_TRUE(waitForScreen(QStringLiteral("NimbHomeViewController")));
    const QString searchField = QStringLiteral("搜索医院，医生，资讯，疾病");
    ASSERT_TRUE(test::waitUntil([&] { return field(searchField) != nullptr; }));
    ASSERT_TRUE(typeInto(searchField, QString()));
    QLineEdit* e = field(searchField);
    e->selectAll();
    e->insert(QStringLiteral("峰流速"));   // committed by the input method as a whole
    QTest::keyClick(e, Qt::Key_Return);
    settle();
    auto* home = qobject_cast<NimbHomeViewController*>(MainTabBarViewController::sharedInstance()->homeVC());
    ASSERT_NE(home, nullptr);
    auto panel = [&] { return qobject_cast<SearchContentViewController*>(home->searchContentVC()); };
    ASSERT_TRUE(test::waitUntil([&] { return panel() && panel()->resultsShown(); }));
    platform::TableView* results = panel()->doctorListViewController()->tableView();
    for (int notch = 0; notch < 40 && !shown(QStringLiteral("查看更多视频")); ++notch) {
        const QPoint at = results->rect().center();
        QWheelEvent wheel(QPointF(at), QPointF(results->mapToGlobal(at)), QPoint(), QPoint(0, -120), Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(results, &wheel);
        settle(0);
    }
    ASSERT_TRUE(tapText(QStringLiteral("查看更多视频")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DiseaseSelfTestViewController"))) << topClass().toStdString();
    auto* list = qobject_cast<DiseaseSelfTestViewController*>(topScreen());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->title(), QStringLiteral("视频教程"));
    // The sandbox holds five videos about the peak-flow meter among twenty-five.
    ASSERT_TRUE(test::waitUntil([&] { return list->tableArray().size() == 5; })) << list->tableArray().size();
    EXPECT_TRUE(waitForText(QStringLiteral("峰流速仪测量教程5")));
    EXPECT_FALSE(showsTextContaining(QStringLiteral("吸入装置使用教程")));
    EXPECT_EQ(list->refreshFooterView(), nullptr);
}

} // namespace
