// Roads of the recommended and followed doctors: the ask-doctor tab with its looping team
// carousel and recommended doctors opens a doctor; "我的医生 › 已关注医生" lists the followed
// doctors with their key words and inquiry buttons and loads more of them without repeating any.
#include "RoadFixture.h"

#include "ui/navigation/KQSegmentView.h"

#include "doctor/AttentionDoctorTableViewCell.h"
#include "doctor/ConsultDoctorViewController.h"
#include "doctor/MyDoctorListViewController.h"
#include "doctor/AttentionDoctorsViewController.h"
#include "doctor/PagedFlowView.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/RefreshControls.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"

#include <QSet>

namespace {

class FollowedDoctorsRoad : public RoadTest {
protected:
    // Twenty more doctors in the directory, and the user follows every doctor there.
    QStringList followEveryDoctor(const AppTest::DemoUser& u) {
        for (int i = 0; i < 20; ++i)
            server().db().saveRecord(QString(), sandbox::kind::doctor,
                                     QJsonObject{{"name", QStringLiteral("关注医生%1").arg(i, 2, 10, QChar('0'))},
                                                 {"title", "主治医师"}, {"hospitalName", "人民医院"},
                                                 {"departmentName", "呼吸内科"}, {"goodAt", "哮喘"}, {"inquiryOpen", 1},
                                                 {"price", 10}},
                                     QStringLiteral("doctorId"));
        QStringList names;
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false)) {
            if (!d.value(QStringLiteral("listed")).toBool(true)) continue;   // not in the directory
            server().db().saveRecord(u.userId, sandbox::kind::attention,
                                     QJsonObject{{"id", d.value(QStringLiteral("doctorId")).toVariant().toString()}},
                                     QStringLiteral("recordId"));
            names.append(d.value(QStringLiteral("name")).toString());
        }
        return names;
    }
};

TEST_F(FollowedDoctorsRoad, AskDoctorTabShowsTeamsAndRecommendedDoctorsAndOpensADoctor) {
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ConsultDoctorViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("名医推荐")));
    ASSERT_TRUE(waitForText(QStringLiteral("哮喘管理团队")));
    auto* tab = qobject_cast<ConsultDoctorViewController*>(topScreen());
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(test::waitUntil([&] { return !tab->isRefreshing() && tab->doctorTeamScrollView(); }));
    // The carousel loops: the second team shows on both sides of the first.
    PagedFlowView* flow = tab->doctorTeamScrollView();
    EXPECT_TRUE(flow->loops());
    int secondTeamCards = 0;
    for (const auto& [cell, index] : flow->visibleCells()) secondTeamCards += index == 1 ? 1 : 0;
    EXPECT_EQ(secondTeamCards, 2);
    // The recommended doctors served by the sandbox.
    ASSERT_TRUE(waitForText(QStringLiteral("李明")));
    EXPECT_EQ(tab->doctors().size(), 4);
    ASSERT_TRUE(tapText(QStringLiteral("李明")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController")));
    EXPECT_TRUE(waitForText(QStringLiteral("第一人民医院")));
    ASSERT_TRUE(tapBack());
    ASSERT_TRUE(waitForScreen(QStringLiteral("ConsultDoctorViewController")));
    // A tap on the middle team card opens that team.
    ASSERT_TRUE(tapText(QStringLiteral("哮喘管理团队")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorTeamDetailViewController")));
    EXPECT_EQ(topScreen()->property("doctorTeamId").toString(), "team-1");
}

TEST_F(FollowedDoctorsRoad, FollowedDoctorsShowKeyWordsAndLoadMoreWithoutRepeats) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    const QStringList followed = followEveryDoctor(u);
    ASSERT_EQ(followed.size(), 24);
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("我的医生")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("MyDoctorListViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("已关注医生")));
    auto* screen = qobject_cast<MyDoctorListViewController*>(topScreen());
    ASSERT_NE(screen, nullptr);
    AttentionDoctorsViewController* list = screen->attentionVc();
    ASSERT_TRUE(test::waitUntil([&] { return list->doctors().size() == 20; }));
    settle();
    // The first rows: name and the first key word; the rows carry no inquiry button.
    ASSERT_TRUE(waitForText(QStringLiteral("李明")));
    EXPECT_TRUE(waitForText(QStringLiteral("哮喘管理专家")));
    EXPECT_TRUE(waitForText(QStringLiteral("儿童哮喘专家")));   // 张伟's
    EXPECT_FALSE(shown(QStringLiteral("在线问诊")));
    // The tab of the page shown is the lit one, also after a swipe back to the first page.
    KQSegmentView* tabs = screen->segmentView();
    ASSERT_NE(tabs, nullptr);
    EXPECT_TRUE(tabs->buttonArray().at(1)->isSelected());
    platform::ScrollView* pager = tabs->scrollView();
    pager->setContentOffset(QPointF(0, 0));
    tabs->scrollViewDidEndDecelerating(*pager);
    EXPECT_TRUE(tabs->buttonArray().at(0)->isSelected());
    EXPECT_FALSE(tabs->buttonArray().at(1)->isSelected());
    ASSERT_TRUE(tapText(QStringLiteral("已关注医生")));
    ASSERT_TRUE(test::waitUntil([&] { settle(10); return pager->contentOffset().x() == pager->width(); }));

    // Load more at the end of the list: the last four, none twice.
    scrollToEnd(list->tableView());
    if (list->doctors().size() < 24) {
        ASSERT_TRUE(tapText(platform::RefreshFooter::idleText()));
    }
    ASSERT_TRUE(test::waitUntil([&] { return list->doctors().size() == 24; }));
    settle();
    QStringList names;
    for (const AttentionDoctorModel& d : list->doctors()) names.append(d.name);
    EXPECT_EQ(names, followed);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 24);
    scrollToEnd(list->tableView());
    EXPECT_TRUE(waitForText(followed.back()));
    EXPECT_FALSE(list->hasMoreData());   // a short page ends the list
    const auto pages = server().received(QStringLiteral("QueryAttention"));
    ASSERT_FALSE(pages.empty());
    EXPECT_EQ(pages.back().json().value("pageNo").toVariant().toInt(), 2);

    // A row opens its doctor.
    ASSERT_TRUE(tapText(followed.back()));
    ASSERT_TRUE(waitForScreen(QStringLiteral("DoctorDetailedViewController")));
}

} // namespace
