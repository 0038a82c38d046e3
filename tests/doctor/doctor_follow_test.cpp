// Followed and recommended doctors: the followed list's pages and rows against the sandbox, the
// followed-doctor row with its inquiry button, the recommended-doctor strip and its cache, and the
// looping team carousel of the ask-doctor tab.
#include "doctor_fixture.h"

#include "doctor/AttentionDoctorTableViewCell.h"
#include "doctor/ConsultDoctorViewController.h"
#include "doctor/DoctorDetailedViewController.h"
#include "doctor/MyDoctorListViewController.h"
#include "doctor/AttentionDoctorsViewController.h"
#include "doctor/PagedFlowView.h"
#include "doctor/RecommendDoctorViews.h"
#include "doctor/SearchResultDoctorTableViewCell.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/ImageView.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/ScrollView.h"
#include "ui/theme/KQTheme.h"
#include "sandbox/RecordKinds.h"

#include <QSet>
#include <QTest>
#include "ui/navigation/KQSegmentView.h"

#include <gtest/gtest.h>

namespace {

class DoctorFollowTest : public DoctorTest {
protected:
    // Adds `count` doctors to the sandbox's directory and makes the user follow every doctor
    // there, the seeded ones first. Returns the followed ids in the order followed.
    QStringList followManyDoctors(const DemoUser& u, int count) {
        for (int i = 0; i < count; ++i)
            server().db().saveRecord(QString(), sandbox::kind::doctor,
                                     QJsonObject{{"name", QStringLiteral("医生%1").arg(i)}, {"title", "主治医师"},
                                                 {"hospitalName", "人民医院"}, {"departmentName", "呼吸内科"},
                                                 {"goodAt", "哮喘"}, {"inquiryOpen", 1}, {"price", 10}},
                                     QStringLiteral("doctorId"));
        QStringList ids;
        for (const QJsonObject& d : server().db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false)) {
            if (!d.value(QStringLiteral("listed")).toBool(true)) continue;   // not in the directory
            const QString id = d.value(QStringLiteral("doctorId")).toVariant().toString();
            server().db().saveRecord(u.userId, sandbox::kind::attention, QJsonObject{{"id", id}}, QStringLiteral("recordId"));
            ids.append(id);
        }
        return ids;
    }
};

TEST_F(DoctorFollowTest, MyDoctorsTabsFollowTheSwipedPage) {
    logIn();
    auto* screen = new MyDoctorListViewController();
    test::openInNavigation(screen);
    KQSegmentView* tabs = screen->segmentView();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->titleArray(), (QStringList{"已咨询医生", "已关注医生", "已咨询团队", "已关注团队"}));
    EXPECT_TRUE(tabs->buttonArray().at(0)->isSelected());
    // A swipe that comes to rest on the third page lights the third tab and only that one.
    platform::ScrollView* pager = tabs->scrollView();
    pager->setContentOffset(QPointF(2 * pager->width(), 0));
    tabs->scrollViewDidEndDecelerating(*pager);
    EXPECT_EQ(screen->selectedPage(), 2);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tabs->buttonArray().at(i)->isSelected(), i == 2) << i;
    // A tap on a tab moves the pages.
    tabs->buttonAction(tabs->buttonArray().at(1));
    EXPECT_EQ(screen->selectedPage(), 1);
    ASSERT_TRUE(test::waitUntil([&] { return pager->contentOffset().x() == pager->width(); }));
}

TEST_F(DoctorFollowTest, FollowedDoctorsLoadPageByPageWithoutDuplicatesAndShowTheirKeyWords) {
    const DemoUser u = logIn();
    const QStringList followed = followManyDoctors(u, 20);   // 4 seeded + 20
    ASSERT_EQ(followed.size(), 24);
    auto* screen = new MyDoctorListViewController();
    test::openInNavigation(screen);
    screen->selectPage(1);
    AttentionDoctorsViewController* list = screen->attentionVc();
    ASSERT_TRUE(test::waitUntil([&] { return list->doctors().size() == 20 && !list->refreshHeaderView()->isRefreshing(); }));
    EXPECT_TRUE(list->hasMoreData());
    list->refreshFooter();
    ASSERT_TRUE(test::waitUntil([&] { return list->doctors().size() == 24; }));
    EXPECT_FALSE(list->hasMoreData());
    QStringList shown;
    for (const AttentionDoctorModel& d : list->doctors()) shown.append(d.doctorId);
    EXPECT_EQ(shown, followed);   // every doctor once, in the order followed

    // The sent pages and what a row carries of the doctor's current offer.
    const auto sent = server().received(QStringLiteral("QueryAttention"));
    ASSERT_GE(sent.size(), 2u);
    EXPECT_EQ(sent.back().json().value("pageNo").toVariant().toInt(), 2);
    EXPECT_EQ(sent.back().json().value("pageSize").toVariant().toInt(), 20);
    const AttentionDoctorModel& first = list->doctors().front();   // 李明, adults', inquiry open
    EXPECT_EQ(first.name, "李明");
    EXPECT_EQ(first.keyWord, "哮喘管理专家&&呼吸科名医");
    EXPECT_TRUE(first.attention);
    EXPECT_TRUE(first.openInquiry);
    EXPECT_TRUE(first.openOffline);
    EXPECT_TRUE(first.openRecoveryPlan);
    EXPECT_DOUBLE_EQ(first.inquiryPrice, 30);
    EXPECT_FALSE(first.priceDTOList.isEmpty());
    EXPECT_FALSE(list->doctors().at(2).openInquiry);   // 张伟 offers no online inquiry
    EXPECT_EQ(list->doctors().at(2).keyWord, "儿童哮喘专家");

    // Rows show the first key word and grow to make room for it.
    platform::TableView* table = list->tableView();
    EXPECT_EQ(list->heightForRow(*table, {0, 0}), 116);
    auto* cell = qobject_cast<SearchResultDoctorTableViewCell*>(list->cellForRow(*table, {0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_FALSE(cell->keyWordLabel()->isHidden());
    EXPECT_EQ(cell->keyWordLabel()->text(), "哮喘管理专家");
    EXPECT_EQ(cell->cellHeight(), 116);
    // The rows are the doctor result rows: no inquiry button of their own.
    runEventLoop(20);
    EXPECT_FALSE(test::visibleTexts(table).contains(QStringLiteral("在线问诊")));
    AttentionDoctorModel plain = first;
    plain.keyWord.clear();
    EXPECT_EQ(SearchResultDoctorTableViewCell::cellHeightForAttentionDoctor(plain), 100);

    // The record survives the cache, per user, with every field.
    platform::dispatch::waitForBackground();
    const QList<AttentionDoctorModel> cached = AttentionDoctorsViewController::getCachedAttentionDoctorModel();
    ASSERT_FALSE(cached.isEmpty());
    EXPECT_EQ(cached.front().keyWord, first.keyWord);
    EXPECT_EQ(cached.front().priceDTOList, first.priceDTOList);
    EXPECT_TRUE(cached.front().openOffline);
}

TEST_F(DoctorFollowTest, SandboxPagesTheFollowedList) {
    const DemoUser u = logIn();
    const QStringList followed = followManyDoctors(u, 21);   // 25 in all
    struct Case { int pageNo; int pageSize; int from; int count; };
    // Page 0 stands for a request that names no page: the whole list.
    const Case cases[] = {{1, 20, 0, 20}, {2, 20, 20, 5}, {3, 20, 0, 0}, {2, 10, 10, 10}, {0, 0, 0, 25}};
    for (const Case& c : cases) {
        QJsonArray reply;
        bool done = false;
        const QJsonObject params = c.pageNo == 0 ? QJsonObject() : QJsonObject{{"pageNo", c.pageNo}, {"pageSize", c.pageSize}};
        auto api = KQNetWorkApi::create(params, KQWebHost::baseUrl(), QStringLiteral("QueryAttention"));
        api->setRequestMethod(QRNRequestMethodPost);
        api->requestWithSuccessBlock([&](const QJsonValue& d) { reply = d.toArray(); done = true; },
                                     [&](const QJsonValue&) { done = true; });
        ASSERT_TRUE(test::waitUntil([&] { return done; }));
        ASSERT_EQ(reply.size(), c.count) << c.pageNo << "/" << c.pageSize;
        for (int i = 0; i < c.count; ++i)
            EXPECT_EQ(reply.at(i).toObject().value("id").toVariant().toString(), followed.at(c.from + i));
    }
}

TEST_F(DoctorFollowTest, FollowedDoctorCellShowsTheFirstKeyWordAndGuardsTheInquiryButton) {
    AttentionDoctorTableViewCell cell;
    AttentionDoctorModel d;
    d.doctorId = "d-9";
    d.name = "李明";
    d.clinicLevel = "主任医师";
    d.hospitalName = "第一人民医院";
    d.openInquiry = true;
    struct Case { QString keyWord; bool shown; QString text; };
    const Case cases[] = {
        {"哮喘&&肺功能", true, "哮喘"},
        {"过敏性鼻炎", true, "过敏性鼻炎"},
        {"", false, ""},
    };
    for (const Case& c : cases) {
        d.keyWord = c.keyWord;
        cell.setDoctor(d);
        EXPECT_EQ(!cell.keywordLabel()->isHidden(), c.shown) << c.keyWord.toStdString();
        if (c.shown) {
            EXPECT_EQ(cell.keywordLabel()->text(), c.text);
            EXPECT_EQ(platform::View::frame(cell.keywordLabel()).left(), platform::View::frame(cell.doctorName()).right() + 5);
        }
    }
    d.keyWord = QString(40, QChar(u'哮'));   // far wider than 120 points: cut at 130
    cell.setDoctor(d);
    EXPECT_EQ(platform::View::frame(cell.keywordLabel()).width(), 130);
    EXPECT_EQ(AttentionDoctorTableViewCell::cellHeight(), 78);
    EXPECT_EQ(cell.inquiryButtonView()->titleColor(), QColor(38, 177, 125));

    // No online inquiry: the button greys and a tap only says so.
    logIn();
    d.openInquiry = false;
    cell.setDoctor(d);
    EXPECT_NE(cell.inquiryButtonView()->titleColor(), QColor(38, 177, 125));
    const auto before = server().received().size();
    cell.inquiryButton();
    EXPECT_TRUE(hudShowed(QStringLiteral("error:该医生暂未开启问诊服务")));
    runEventLoop(20);
    EXPECT_EQ(server().received().size(), before);
    // A reused row of a doctor who does take inquiries is green again.
    d.openInquiry = true;
    cell.setDoctor(d);
    EXPECT_EQ(cell.inquiryButtonView()->titleColor(), QColor(38, 177, 125));
}

TEST_F(DoctorFollowTest, RecommendedStripShowsCachedDoctorsThenTheServersAndOpensADoctor) {
    logIn();
    auto* row = new RecommendTableViewCell();
    std::unique_ptr<RecommendTableViewCell> owner(row);
    EXPECT_EQ(platform::View::frame(row).height(), 125);
    EXPECT_TRUE(row->doctorViews().isEmpty());   // nothing cached yet
    ASSERT_TRUE(test::waitUntil([&] { return row->doctorViews().size() == 4; }));
    const QList<RecommendDoctorView*> cards = row->doctorViews();
    for (int i = 0; i < cards.size(); ++i)
        EXPECT_EQ(platform::View::frame(cards[i]), QRectF(90 * i, 0, 90, 115)) << i;
    EXPECT_EQ(row->scrollView()->contentSize().width(), 360);
    // Badges: chief, associate chief, none for other titles.
    EXPECT_EQ(cards[0]->doctor().doctorName, "李明");
    EXPECT_EQ(cards[0]->clinicImageName(), "directorTitle");
    EXPECT_EQ(cards[1]->clinicImageName(), "viceDirector");
    EXPECT_EQ(cards[2]->clinicImageName(), "");
    platform::dispatch::waitForBackground();
    EXPECT_EQ(Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kRecommended).size(), 4);

    // An empty or failed reply leaves the cached strip as it is.
    server().script(QStringLiteral("QueryRecommendDoctor"), sandbox::Reply::ok(QJsonArray()));
    const auto sent = server().received(QStringLiteral("QueryRecommendDoctor")).size();
    std::unique_ptr<RecommendTableViewCell> again(new RecommendTableViewCell());
    EXPECT_EQ(again->doctorViews().size(), 4);   // from the cache at once
    ASSERT_TRUE(test::waitUntil([&] { return server().received(QStringLiteral("QueryRecommendDoctor")).size() > sent; }));
    runEventLoop(20);
    EXPECT_EQ(again->doctorViews().size(), 4);
    platform::dispatch::waitForBackground();
    EXPECT_EQ(Doctor::cachedDoctorListWithDoctorType(DoctorStoreType::kRecommended).size(), 4);

    // A tap on a card opens that doctor.
    auto* host = new platform::ViewController();
    platform::NavigationController* nav = test::openInNavigation(host);
    again->setParent(host->view());
    again->show();
    again->doctorViews().at(1)->button();
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<DoctorDetailedViewController*>(nav->topViewController()); }));
    EXPECT_EQ(qobject_cast<DoctorDetailedViewController*>(nav->topViewController())->doctorId(), cards[1]->doctor().doctorId);
    again.release();   // owned by the host's view now
}

TEST_F(DoctorFollowTest, TeamCarouselLoopsShrinksNeighboursAndOpensTheTappedTeam) {
    QJsonArray teams;
    for (int i = 1; i <= 3; ++i)
        teams.append(QJsonObject{{"id", QStringLiteral("team-%1").arg(i)}, {"name", QStringLiteral("团队%1").arg(i)},
                                 {"introduce", "介绍"}, {"provideServiceString", "康复计划"}});
    server().script(QStringLiteral("GET /ks-api/doctor/index"),
                    sandbox::Reply::ok(QJsonObject{{"doctorTeamProfileList", teams}, {"doctorProfileList", QJsonArray()}}));
    auto* tab = new ConsultDoctorViewController();
    platform::NavigationController* nav = test::openInNavigation(tab);
    ASSERT_TRUE(test::waitUntil([&] { return tab->hasReply() && !tab->isRefreshing() && tab->doctorTeamScrollView(); }));
    PagedFlowView* flow = tab->doctorTeamScrollView();
    flow->setOpenAutoScroll(false);
    EXPECT_TRUE(flow->loops());
    EXPECT_DOUBLE_EQ(flow->minimumPageScale(), 0.95);
    EXPECT_EQ(flow->currentPageIndex(), 0);

    auto cellShowing = [&](int index, bool leftOfMiddle) -> QWidget* {
        for (const auto& [cell, i] : flow->visibleCells())
            if (i == index && (cell->geometry().center().x() < flow->width() / 2) == leftOfMiddle) return cell;
        return nullptr;
    };
    const double full = 0.85 * kqtheme::screenWidth();
    // Page 0 in the middle at full width; the last team loops in on its left, shrunk to 95%.
    QWidget* middle = flow->cellForPage(0);
    ASSERT_NE(middle, nullptr);
    EXPECT_NEAR(middle->width(), full, 1);
    QWidget* left = cellShowing(2, true);
    ASSERT_NE(left, nullptr);
    EXPECT_NEAR(left->width(), 0.95 * full, 1);
    QWidget* right = cellShowing(1, false);
    ASSERT_NE(right, nullptr);
    EXPECT_NEAR(right->width(), 0.95 * full, 1);

    // Past the last page comes the first.
    flow->scrollToPage(2, false);
    EXPECT_EQ(flow->currentPageIndex(), 2);
    flow->scrollToNextPage();
    ASSERT_TRUE(test::waitUntil([&] { return flow->currentPageIndex() == 0; }));

    // Tapping the third page opens the third team.
    flow->scrollToPage(2, false);
    QWidget* third = flow->cellForPage(2);
    ASSERT_NE(third, nullptr);
    QTest::mouseClick(flow, Qt::LeftButton, Qt::NoModifier, third->geometry().center());
    ASSERT_TRUE(test::waitUntil([&] { return nav->topViewController() != tab; }));
    EXPECT_EQ(nav->topViewController()->property("doctorTeamId").toString(), "team-3");
}

TEST_F(DoctorFollowTest, CarouselOfOneTeamNeitherLoopsNorTurns) {
    PagedFlowView flow;
    struct Source : PagedFlowViewDataSource {
        int pages = 1;
        int numberOfPagesInFlowView(PagedFlowView&) override { return pages; }
        QSizeF sizeForPageInFlowView(PagedFlowView&) override { return {300, 100}; }
        QWidget* cellForPageAtIndex(PagedFlowView& f, int) override {
            QWidget* w = f.dequeueReusableCell();
            return w ? w : new QWidget();
        }
    } source;
    flow.resize(375, 120);
    flow.setDataSource(&source);
    flow.reloadData();
    EXPECT_FALSE(flow.loops());
    EXPECT_EQ(flow.visibleCells().size(), 1);
    flow.scrollToNextPage();
    EXPECT_EQ(flow.currentPageIndex(), 0);
    source.pages = 0;
    flow.reloadData();
    EXPECT_TRUE(flow.visibleCells().isEmpty());
    EXPECT_EQ(flow.currentPageIndex(), -1);
}

} // namespace
