// Roads of the doctor search: a keyword search from the ask-doctor tab and its cancel, the asthma
// opener landing on a search filtered by 哮喘, the filter menu, and a team opened from an order.
#include "RoadFixture.h"

#include "doctor/DoctorTeamDetailViewController.h"
#include "doctor/PullDownMenu.h"
#include "doctor/SearchedDoctorAndTeamViewController.h"
#include "inquiry/KQInquiryHelper.h"
#include "platform/foundation/ScreenRegistry.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "ui/theme/BottomButtonView.h"


namespace {

class DoctorSearchRoad : public RoadTest {
protected:
    SearchedDoctorAndTeamViewController* searchScreen() {
        return qobject_cast<SearchedDoctorAndTeamViewController*>(topScreen());
    }
};

TEST_F(DoctorSearchRoad, KeywordSearchFromTheAskDoctorTabAndCancelKeepsTheKeywordAndTheResults) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("找医生")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("SearchedDoctorAndTeamViewController"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForText(QStringLiteral("陈静")));
    ASSERT_TRUE(waitForText(QStringLiteral("李明")));

    // The magnifier brings the field in over the green bar, in place of its buttons.
    ASSERT_TRUE(tapNamed(QStringLiteral("doctorSearchButton")));
    QLineEdit* keyword = nullptr;
    ASSERT_TRUE(test::waitUntil([&] {
        settle(10);
        keyword = field(QStringLiteral("输入搜索内容"));
        return keyword && keyword->isVisible() && keyword->mapTo(keyword->window(), QPoint(0, 0)).x() < 50;
    }));
    const int fieldTop = keyword->mapTo(keyword->window(), QPoint(0, 0)).y();
    EXPECT_GE(fieldTop, 20);
    EXPECT_LT(fieldTop + keyword->height(), 64) << "the field lies on the bar, not under it";
    EXPECT_FALSE(shown(QStringLiteral("医生团队"))) << "the segments give way to the field";

    ASSERT_TRUE(searchFor(QStringLiteral("陈")));
    ASSERT_TRUE(gone(QStringLiteral("李明")));
    EXPECT_TRUE(waitForText(QStringLiteral("陈静")));
    const auto sent = receivedCount(QStringLiteral("GET /ks-api/search/list"));

    // 取消: the bar comes back; the list stays as searched and the field keeps "陈".
    ASSERT_TRUE(tapText(QStringLiteral("取消")));
    ASSERT_TRUE(waitForText(QStringLiteral("医生团队")));
    settle(100);
    EXPECT_EQ(receivedCount(QStringLiteral("GET /ks-api/search/list")), sent) << "cancel asks for nothing";
    EXPECT_TRUE(waitForText(QStringLiteral("陈静")));
    EXPECT_FALSE(shown(QStringLiteral("李明")));
    ASSERT_TRUE(tapNamed(QStringLiteral("doctorSearchButton")));
    ASSERT_TRUE(test::waitUntil([&] { settle(10); return keyword->isVisible(); }));
    EXPECT_EQ(keyword->text(), QStringLiteral("陈"));
    // What the user sees of it: "陈" in white on the field's darker green, the magnifier before it.
    keyword->clearFocus();
    settle();
    {
        QWidget* top = platform::Window::keyWindow()->widget();
        const QImage shot = top->grab().toImage();
        const QRect at(keyword->mapTo(top, QPoint(0, 0)), keyword->size());
        const QColor bar = shot.pixelColor(at.right() + 3, at.center().y());
        const QColor fill = shot.pixelColor(at.right() - 4, at.center().y());
        EXPECT_NEAR(fill.green(), bar.green() * 0.9, 3) << qPrintable(fill.name()) << " on " << qPrintable(bar.name());
        int white = 0, icon = 0;
        for (int y = at.top() + 4; y < at.bottom() - 4; ++y) {
            for (int x = at.left() + 32; x < at.left() + 60; ++x) {
                const QColor c = shot.pixelColor(x, y);
                white += c.red() > 235 && c.green() > 235 && c.blue() > 235 ? 1 : 0;
            }
            for (int x = at.left() + 2; x < at.left() + 28; ++x) icon += shot.pixelColor(x, y) != fill ? 1 : 0;
        }
        EXPECT_GT(white, 10) << "the keyword";
        EXPECT_GT(icon, 10) << "search_icon";
    }

    // Nothing found: the no-result row names the keyword.
    ASSERT_TRUE(searchFor(QStringLiteral("无此医生")));
    ASSERT_TRUE(waitForText(QStringLiteral("未找到与")));
    EXPECT_TRUE(waitForText(QStringLiteral("无此医生")));
    EXPECT_TRUE(waitForText(QStringLiteral("相关结果")));
    EXPECT_TRUE(waitForText(QStringLiteral("建议您搜索相似关键词")));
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

TEST_F(DoctorSearchRoad, ATeamOpenedFromTheOrderOffersItsPlanForPurchase) {
    startSignedInAsDemo();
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
    // The bar buys the team's plan service (or says it is not open); it never hands the team back.
    const QString bar = teamPage->bottomButton()->titleString();
    EXPECT_TRUE(bar.startsWith(QStringLiteral("购买")) || bar == QStringLiteral("未开启服务")) << qPrintable(bar);
    EXPECT_NE(bar, QStringLiteral("选择该团队"));
    EXPECT_TRUE(waitForText(bar));
}

} // namespace
