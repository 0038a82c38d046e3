// Roads of the doctor search: a keyword search from the ask-doctor tab with its keyword history,
// the asthma opener landing on a search filtered by 哮喘, the filter menu, and a team chosen for an
// order coming back to the order.
#include "RoadFixture.h"

#include "doctor/DoctorSearchFilter.h"
#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/PullDownMenu.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "inquiry/KQInquiryHelper.h"
#include "platform/foundation/ScreenRegistry.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"


namespace {

class DoctorSearchRoad : public RoadTest {
protected:
    SearchedDoctorAndTeamViewController* searchScreen() {
        return qobject_cast<SearchedDoctorAndTeamViewController*>(topScreen());
    }
};

TEST_F(DoctorSearchRoad, KeywordSearchFromTheAskDoctorTabKeepsItsHistory) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("找医生")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SearchedDoctorAndTeamViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("陈静")));

    ASSERT_TRUE(tapNamed(QStringLiteral("KQImageBarButtonItem")));   // the magnifier
    ASSERT_TRUE(searchScreen()->keywordPanelShown());
    ASSERT_TRUE(searchFor(QStringLiteral("李明")));
    EXPECT_FALSE(searchScreen()->keywordPanelShown());
    ASSERT_TRUE(gone(QStringLiteral("陈静")));
    EXPECT_TRUE(waitForText(QStringLiteral("李明")));

    // Nothing found: the no-result row names the keyword.
    ASSERT_TRUE(tapNamed(QStringLiteral("searchTextField")));
    ASSERT_TRUE(waitForText(QStringLiteral("清空记录")));
    ASSERT_TRUE(searchFor(QStringLiteral("无此医生")));
    ASSERT_TRUE(waitForText(QStringLiteral("未找到与")));
    EXPECT_TRUE(waitForText(QStringLiteral("无此医生")));
    EXPECT_TRUE(waitForText(QStringLiteral("相关结果")));
    EXPECT_TRUE(waitForText(QStringLiteral("建议您搜索相似关键词")));

    // The history: newest first, a tapped keyword searched again, "清空记录" empties it.
    ASSERT_TRUE(tapNamed(QStringLiteral("searchTextField")));
    ASSERT_TRUE(waitForText(QStringLiteral("搜索历史")));
    EXPECT_EQ(searchScreen()->keywordPanel()->historyArray(),
              (QStringList{QStringLiteral("无此医生"), QStringLiteral("李明"), doctorsearch::kClearHistoryRow}));
    ASSERT_TRUE(tapText(QStringLiteral("李明")));
    ASSERT_TRUE(gone(QStringLiteral("未找到与")));
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/search/list")).back().query.queryItemValue("keyword"), "李明");
    ASSERT_TRUE(tapNamed(QStringLiteral("searchTextField")));
    ASSERT_TRUE(tapText(QStringLiteral("清空记录")));
    EXPECT_TRUE(gone(QStringLiteral("搜索历史")));
    EXPECT_TRUE(searchScreen()->keywordPanel()->historyArray().isEmpty());
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    EXPECT_FALSE(searchScreen()->keywordPanelShown());
}

TEST_F(DoctorSearchRoad, AsthmaOpenerLandsOnASearchForAsthmaAndTheFilterNarrowsIt) {
    startSignedInAsDemo();
    // A daily task's "contact the doctor" while no plan was ordered offers a single consultation.
    KQInquiryHelper::healthPlanContactDoctor(QString(), QStringLiteral("action-1"), QString(), {}, {}, nullptr, nullptr);
    ASSERT_TRUE(tapText(QStringLiteral("发起单次问诊")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SearchedDoctorAndTeamViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("李明")));
    EXPECT_TRUE(waitForText(QStringLiteral("张伟")));
    EXPECT_FALSE(shown(QStringLiteral("陈静"))) << "陈静 treats no asthma";
    for (const auto& r : server().received(QStringLiteral("GET /ks-api/search/list")))
        EXPECT_EQ(r.query.queryItemValue("doctorLabel"), "哮喘");

    // The filter panel: groups under their labels; a children's disease narrows the list.
    ASSERT_TRUE(tapText(QStringLiteral("筛选")));
    ASSERT_TRUE(waitForText(QStringLiteral("成人疾病")));
    EXPECT_TRUE(waitForText(QStringLiteral("儿科疾病")));
    ASSERT_TRUE(tapText(QStringLiteral("鼻炎")));
    ASSERT_TRUE(tapText(QStringLiteral("确认")));
    ASSERT_TRUE(gone(QStringLiteral("李明")));
    EXPECT_TRUE(waitForText(QStringLiteral("张伟")));
    const QUrlQuery q = server().received(QStringLiteral("GET /ks-api/search/list")).back().query;
    EXPECT_EQ(q.queryItemValue("doctorLabel"), "鼻炎");
    EXPECT_EQ(q.queryItemValue("drType"), "1");

    // A tap on the dimmed ground under the sort list closes it without a choice.
    const auto sent = receivedCount(QStringLiteral("GET /ks-api/search/list"));
    ASSERT_TRUE(tapText(QStringLiteral("智能排序")));
    PullDownMenu* menu = searchScreen()->filterMenu();
    ASSERT_TRUE(menu->isShown());
    QWidget* panel = menu->panel();
    tapPointIn(panel, QPoint(panel->width() / 2, panel->height() - 20));
    EXPECT_FALSE(menu->isShown());
    EXPECT_FALSE(shown(QStringLiteral("价格从高到低")));
    EXPECT_EQ(receivedCount(QStringLiteral("GET /ks-api/search/list")), sent);
}

TEST_F(DoctorSearchRoad, ATeamChosenForAnOrderComesBackToTheOrder) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    // The order of the paid asthma plan, as the plan page opens it.
    platform::ViewController* order = platform::ScreenRegistry::shared().create(QStringLiteral("CreateOrderViewController"));
    ASSERT_NE(order, nullptr);
    MainTabBarViewController::displayedNavigationController()->pushViewController(order, false);
    ASSERT_TRUE(tapText(QStringLiteral("请选择医生或医生团队")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SearchedDoctorAndTeamViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(tapText(QStringLiteral("医生团队")));
    ASSERT_TRUE(waitForText(QStringLiteral("哮喘管理团队")));
    // The pages slide over to the teams.
    ASSERT_TRUE(test::waitUntil([] {
        settle(20);
        QWidget* name = shown(QStringLiteral("哮喘管理团队"));
        return name && name->mapTo(name->window(), name->rect().center()).x() < name->window()->width();
    }));
    ASSERT_TRUE(tapText(QStringLiteral("哮喘管理团队")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorTeamDetailViewController"))) << qPrintable(topClass());
    auto* teamPage = qobject_cast<DoctorTeamDetailViewController*>(topScreen());
    ASSERT_TRUE(test::waitUntil([&] { return teamPage->doctorTeam().has_value() && !teamPage->isLoading(); }));
    settle();
    ASSERT_TRUE(tapNamed(QStringLiteral("teamPurchaseBar")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("CreateOrderViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("哮喘管理团队")));
    ASSERT_TRUE(tapText(QStringLiteral("提交订单")));
    ASSERT_TRUE(test::waitUntil([&] { return !server().db().listRecords(u.userId, sandbox::kind::planAsthmaOrder).empty(); }));
    EXPECT_EQ(server().db().listRecords(u.userId, sandbox::kind::planAsthmaOrder).front().value(QStringLiteral("doctorTeamId")).toString(),
              QStringLiteral("team-1"));
}

} // namespace
