// Roads of the recommended and followed doctors: the ask-doctor tab with its looping team
// carousel and recommended doctors opens a doctor; "我的医生 › 已关注医生" lists the followed
// doctors with their key words and inquiry buttons and loads more of them without repeating any.
#include "RoadFixture.h"

#include "doctor/AttentionDoctorTableViewCell.h"
#include "doctor/ConsultDoctorViewController.h"
#include "doctor/MyDoctorListViewController.h"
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

TEST_F(FollowedDoctorsRoad, FollowedDoctorsShowKeyWordsInquiryButtonsAndLoadMoreWithoutRepeats) {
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
    // The first rows: name, the first key word, an inquiry button each.
    ASSERT_TRUE(waitForText(QStringLiteral("李明")));
    EXPECT_TRUE(waitForText(QStringLiteral("哮喘管理专家")));
    EXPECT_TRUE(waitForText(QStringLiteral("儿童哮喘专家")));   // 张伟's
    EXPECT_TRUE(waitForText(QStringLiteral("在线问诊")));
    // 张伟 takes no online inquiries: his button only says so.
    platform::TableViewCell* closedRow = list->tableView()->cellForRowAtIndexPath({0, 2});
    ASSERT_NE(closedRow, nullptr);
    auto* closed = qobject_cast<AttentionDoctorResultCell*>(closedRow);
    ASSERT_NE(closed, nullptr);
    ASSERT_EQ(closed->attentionDoctor().name, "张伟");
    const auto inquiries = server().db().listRecords(u.userId, sandbox::kind::inquiry).size();
    platform::Button* button = closed->inquiryButtonView();
    ASSERT_TRUE(test::waitUntil([&] {   // the button is what lies under the finger once the page has slid in
        QWidget* win = button->window();
        QWidget* under = win->childAt(button->mapTo(win, button->rect().center()));
        return under == button;
    })) << "under the button: " << qPrintable(button->window()->childAt(button->mapTo(button->window(), button->rect().center()))->metaObject()->className());
    tapAt(button);
    settle();
    EXPECT_TRUE(test::waitUntil([] { return KQUtils::hudHistory().contains(QStringLiteral("error:该医生暂未开启问诊服务")); }))
        << qPrintable(KQUtils::hudHistory().join(QLatin1Char('|'))) << " on top: " << qPrintable(topClass());
    EXPECT_EQ(server().db().listRecords(u.userId, sandbox::kind::inquiry).size(), inquiries);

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
