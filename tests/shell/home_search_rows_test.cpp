// The home search panel inside the tab bar (tab bar hidden while searching, history, the results of
// every kind, back from a pushed screen), the notice strip's cycle, the plan centre row's ask
// button and marker, the shortcuts rebuilt after a load and the once-per-user coach mark.
#include "support/AppFixture.h"
#include "chat/ChatStore.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include "core/model/KQEventModel.h"
#include "core/session/KQUtilsUser.h"
#include "doctor/DoctorSearchFilter.h"
#include "doctor/SearchContentViewController.h"
#include "doctor/SearchKeywordModel.h"
#include "home/NimbHomeNavigationBar.h"
#include "home/NimbHomeNoticeRows.h"
#include "home/NimbHomeViewController.h"
#include "home/NimbHomeCells.h"
#include "home/NimbHomeModel.h"
#include "pef/PEFHistoryViewController.h"
#include "pef/PEFViewController.h"
#include "pef/TodayPEFViewController.h"
#include "core/model/HealthActionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "platform/ui/screens/Window.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/TextField.h"
#include "shell/app/AppDelegate.h"
#include "ui/app/KQStartupIdle.h"
#include "ui/coach/KQCoachHelper.h"
#include "ui/tutorial/KQTutorialView.h"
#include "ui/theme/KQTheme.h"

#include <QJsonObject>
#include <QLabel>
#include <QPushButton>
#include <memory>

namespace {
const QString kHomeUserOp = QStringLiteral("GET /ks-api/home/user");
const QString kDoctorSearchOp = QStringLiteral("GET /ks-api/search/list");

QJsonObject homeRecordOf(bool plan) {
    QJsonObject d{{QStringLiteral("login"), true}, {QStringLiteral("actTest"), true}, {QStringLiteral("asthmaService"), plan}};
    if (plan) d.insert(QStringLiteral("userRecoveryPlan"), QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("F9")}});
    return d;
}

class HomeSearchRowsTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        testsupport::useSandboxSession(server().baseUrl());
        test::resetUi();
        KQStartupIdle::resetForTesting();   // start-up jobs and watches of earlier tests
    }
    void TearDown() override {
        KQStartupIdle::resetForTesting();
        test::resetUi();
        if (auto* w = platform::Window::shared()) w->reset();
        runEventLoop(10);
        AppTest::TearDown();
    }
    // The home screen as the first tab of a tab bar, shown.
    NimbHomeViewController* openHomeInTabs() {
        auto* home = new NimbHomeViewController();
        nav = new platform::NavigationController(home);
        tabs = new platform::TabBarController();
        tabs->setViewControllers({nav, new platform::NavigationController(new platform::ViewController())});
        platform::Window::shared()->setRootViewController(tabs);
        platform::Window::shared()->makeKeyAndVisible();
        test::waitUntil([home] { return home->isVisible(); }, 2000);
        return home;
    }
    platform::NavigationController* nav = nullptr;
    platform::TabBarController* tabs = nullptr;
};

// ---- search overlay ----------------------------------------------------------------------------

TEST_F(HomeSearchRowsTest, SearchHidesTheTabBarSearchesTrimmedKeywordsAndSurvivesAPushedScreen) {
    const auto user = demoUser();
    testsupport::logInOnSession(user);
    server().script(kHomeUserOp, sandbox::Reply::ok(homeRecordOf(false)));
    NimbHomeViewController* home = openHomeInTabs();
    EXPECT_EQ(home->searchContentVC(), nullptr);   // built on first use
    ASSERT_FALSE(tabs->isTabBarHidden());

    NimbHomeNavigationBar* bar = home->navigationBar();
    bar->textFieldDidBeginEditing(*bar->searchTextField());
    auto* search = qobject_cast<SearchContentViewController*>(home->searchContentVC());
    ASSERT_NE(search, nullptr);
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_TRUE(search->view()->isVisible());
    EXPECT_EQ(search->searchType(), 0);
    EXPECT_TRUE(search->tableView()->isVisible());
    EXPECT_TRUE(search->historyArray().isEmpty());
    EXPECT_FALSE(search->resultsShown());
    // The panel reaches down over the tab bar's place.
    EXPECT_EQ(search->view()->geometry().bottom(), home->view()->rect().bottom());

    bar->searchTextField()->setText(QStringLiteral("  李明 "));
    bar->textFieldShouldReturn(*bar->searchTextField());
    EXPECT_EQ(search->searchContent(), "李明");
    EXPECT_TRUE(SearchKeywordModel::history().isEmpty()) << "kept when the panel goes away, not on submit";
    EXPECT_TRUE(search->resultsShown());
    // One global search of every kind, three of each.
    ASSERT_TRUE(test::waitUntil([&] {
        for (const auto& r : server().received(kDoctorSearchOp))
            if (r.query.queryItemValue("keyword") == QStringLiteral("李明")) return true;
        return false;
    }));
    const auto& sent = server().received(kDoctorSearchOp).back().query;
    EXPECT_EQ(sent.queryItemValue("searchType"), "31");
    EXPECT_EQ(sent.queryItemValue("pageSize"), "3");
    ASSERT_TRUE(test::waitUntil([&] { return !search->doctorListViewController()->kindResults(DoctorListViewController::KindDoctor).isEmpty(); }));

    // A screen pushed out of the search comes back to the search, the tab bar still hidden.
    auto* pushed = new platform::ViewController();
    pushed->setHidesBottomBarWhenPushed(true);
    nav->pushViewController(pushed, false);
    test::waitUntil([&] { return nav->topViewController() == pushed; });
    // The panel went away with the home screen: the keyword is kept.
    ASSERT_EQ(SearchKeywordModel::history().size(), 2);
    EXPECT_EQ(SearchKeywordModel::history().front().keyword, QStringLiteral("李明"));
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(test::waitUntil([&] { return home->isVisible(); }));
    EXPECT_TRUE(tabs->isTabBarHidden());
    EXPECT_TRUE(search->view()->isVisible());
    EXPECT_TRUE(bar->searched());

    // Cancel: the tab bar comes back; the next search starts at the history, where a tap searches.
    bar->searchCancelButtonAction();
    EXPECT_FALSE(tabs->isTabBarHidden());
    EXPECT_FALSE(search->view()->isVisible());
    bar->textFieldDidBeginEditing(*bar->searchTextField());
    EXPECT_FALSE(search->resultsShown());
    ASSERT_EQ(search->historyArray(), (QStringList{QStringLiteral("李明"), SearchContentViewController::kClearHistoryTitle}));
    search->didSelectRow(*search->tableView(), {0, 0});
    EXPECT_EQ(bar->searchTextField()->text(), "李明");
    EXPECT_TRUE(search->resultsShown());

    // Another tab while searching shows its bar again.
    tabs->setSelectedIndex(1);
    EXPECT_FALSE(tabs->isTabBarHidden());
    tabs->setSelectedIndex(0);
    EXPECT_TRUE(tabs->isTabBarHidden());
}

// ---- notice strip ------------------------------------------------------------------------------

TEST_F(HomeSearchRowsTest, NoticeStripCyclesInListOrderAndStopsWithoutNotices) {
    FlashNoticeView strip;
    strip.resize(300, 44);
    const QList<FlashNoticeModel> three{{QStringLiteral("A"), {}}, {QStringLiteral("B"), {}}, {QStringLiteral("C"), {}}};
    strip.setNoticeModelList(&three);
    EXPECT_EQ(strip.visibleNoticeTitle(), "B");   // the first slide runs at once
    ASSERT_NE(strip.timer(), nullptr);
    QStringList seen;
    for (int i = 0; i < 4; ++i) {
        strip.timer()->fire();
        seen << strip.visibleNoticeTitle();
    }
    EXPECT_EQ(seen, (QStringList{"C", "A", "B", "C"}));
    test::tap(strip.firstNoticeButton());   // taps do nothing
    EXPECT_EQ(strip.visibleNoticeTitle(), "C");

    strip.setNoticeModelList(nullptr);
    EXPECT_EQ(strip.timer(), nullptr);
    EXPECT_EQ(strip.visibleNoticeTitle(), "C");

    // The row: a plan gives one notice (its card's text, empty without a card), still; none keeps the text.
    NimbHomeFlashNoticeCell cell;
    HealthPlanModel plan;
    plan.intelligenceCenter.content = QStringLiteral("按时吸药");
    cell.setHealthPlanModel(&plan);
    EXPECT_EQ(cell.noticeView()->visibleNoticeTitle(), "按时吸药");
    EXPECT_EQ(cell.noticeView()->timer(), nullptr);
    cell.setHealthPlanModel(nullptr);
    EXPECT_EQ(cell.noticeView()->visibleNoticeTitle(), "按时吸药");
    cell.setHealthPlanModel(&(plan = HealthPlanModel()));
    EXPECT_EQ(cell.noticeView()->visibleNoticeTitle(), "");
    EXPECT_DOUBLE_EQ(NimbHomeFlashNoticeCell::cellHeight(), 44 * kqtheme::screenWidth() / 375);
}

// ---- plan centre row ---------------------------------------------------------------------------

TEST_F(HomeSearchRowsTest, PlanCentreAskButtonFollowsCardTypeAndTheDaysMarker) {
    const double W = kqtheme::screenWidth();
    platform::UserDefaults::standard().setValue(NimbHomePlanCenterCell::contactedKey(QStringLiteral("D-done")), QStringLiteral("done"));
    struct Case { qint64 type; const char* dailyId; bool button; };
    const Case cases[] = {{1, "D1", true}, {1, "D-done", false}, {2, "D1", false}, {1, "", false}};
    for (const Case& c : cases) {
        NimbHomePlanCenterCell cell;
        cell.setAsthmaPlanDailyDataId(QString::fromLatin1(c.dailyId));
        NimbHomeIntelligenceModel card;
        card.type = c.type;
        card.content = QStringLiteral("今天感觉如何？");
        card.eventId = QStringLiteral("E1");
        cell.setIntelligenceModel(card);
        EXPECT_EQ(cell.rightButton()->isVisibleTo(&cell), c.button) << c.type << c.dailyId;
        EXPECT_EQ(cell.contentLabel()->width(), int(c.button ? W - 170 : W - 100)) << c.type << c.dailyId;
    }

    // An executed plan action of another card changes nothing; the card's own marks the day done.
    NimbHomePlanCenterCell cell;
    cell.setAsthmaPlanDailyDataId(QStringLiteral("D2"));
    NimbHomeIntelligenceModel card;
    card.type = 1;
    card.eventId = QStringLiteral("E2");
    cell.setIntelligenceModel(card);
    auto post = [](const char* actionId) {
        HealthActionModel action;
        action.actionId = QString::fromLatin1(actionId);
        notify::post(HealthActionExecuted{action});
    };
    post("other");
    EXPECT_TRUE(cell.rightButton()->isVisibleTo(&cell));
    post("E2");
    EXPECT_FALSE(cell.rightButton()->isVisibleTo(&cell));
    EXPECT_EQ(platform::UserDefaults::standard().value(NimbHomePlanCenterCell::contactedKey(QStringLiteral("D2"))).toString(), "done");
    // The server id is never the key on its own.
    EXPECT_FALSE(platform::UserDefaults::standard().contains(QStringLiteral("D2")));
}

TEST_F(HomeSearchRowsTest, PlanCentreTapsOpenTheDoctorOrNothing) {
    testsupport::logInOnSession(demoUser());
    auto* host = new platform::ViewController();
    platform::NavigationController* stack = test::openInNavigation(host);
    auto* cell = new NimbHomePlanCenterCell();
    cell->setParent(host->view());
    cell->show();
    NimbHomeIntelligenceModel card;
    card.type = 2;
    cell->setIntelligenceModel(card);
    cell->contentButtonAction();   // no doctor: the text opens nothing
    EXPECT_EQ(stack->viewControllers().size(), 1);
    card.doctorId = QStringLiteral("doc1");
    cell->setIntelligenceModel(card);
    cell->contentButtonAction();   // no plan form: nothing either
    EXPECT_EQ(stack->viewControllers().size(), 1);
    cell->leftButtonAction();
    ASSERT_TRUE(test::waitUntil([&] { return stack->viewControllers().size() == 2; }));
    EXPECT_EQ(stack->topViewController()->className(), "DoctorDetailedViewController");
    EXPECT_EQ(stack->topViewController()->property("doctorId").toString(), "doc1");
    stack->popToRootViewControllerAnimated(false);
    ASSERT_TRUE(test::waitUntil([&] { return stack->viewControllers().size() == 1; }));

    // With the plan's form: the plan's conversation with its doctor, opened as the message centre
    // opens it (here the asthma consultation of that event).
    KQEventModel event;
    event.currentUserId = KQUtils::currentUserId();
    event.eventId = QStringLiteral("F5");
    event.eventType = 11;
    event.eventStatus = 1;
    event.senderName = QStringLiteral("李明");
    ASSERT_TRUE(chatstore::saveEvent(event));
    cell->setRecoveryPlanStreamFormId(QStringLiteral("F5"));
    cell->contentButtonAction();
    ASSERT_TRUE(test::waitUntil([&] { return stack->viewControllers().size() == 2; }));
    EXPECT_EQ(stack->topViewController()->className(), "AsthmaInquiryViewController");
    EXPECT_EQ(stack->topViewController()->property("recordId").toString(), "F5");
}

// The PEF tile hands the plan's form to the PEF screen and on to its pages.
TEST_F(HomeSearchRowsTest, PefTileHandsThePlanFormToThePefScreen) {
    testsupport::logInOnSession(demoUser());
    auto* host = new platform::ViewController();
    platform::NavigationController* stack = test::openInNavigation(host);
    NimbHomeModel m;   // outlives the cell, which keeps a pointer to it
    std::unique_ptr<NimbHomePlanInfoCell> cell(new NimbHomePlanInfoCell());
    cell->setParent(host->view());
    cell->show();
    m.actTest = true;
    m.initBaseInfo = true;
    m.initPEF = true;
    m.userRecoveryPlan = QJsonObject{{QStringLiteral("recoveryPlanStreamFormId"), QStringLiteral("F9")}};
    cell->setNimbHomeModel(&m);
    ASSERT_NE(cell->getItemViewWithType(5), nullptr);
    test::tap(cell->getItemViewWithType(5)->button());
    ASSERT_TRUE(test::waitUntil([&] { return qobject_cast<PEFViewController*>(stack->topViewController()) != nullptr; }));
    auto* pef = qobject_cast<PEFViewController*>(stack->topViewController());
    EXPECT_EQ(pef->recoveryPlanStreamFormId(), "F9");
    // Both pages have it: readings added from today's page are filed under the plan.
    ASSERT_TRUE(test::waitUntil([&] { return pef->todayPEFViewController() != nullptr; }));
    EXPECT_EQ(pef->todayPEFViewController()->recoveryPlanStreamFormId(), "F9");
    pef->selectIndex(1);
    ASSERT_NE(pef->pefHistoryViewController(), nullptr);
    EXPECT_EQ(pef->pefHistoryViewController()->recoveryPlanStreamFormId(), "F9");

}

// ---- after a load: shortcuts, no coach mark ----------------------------------------------------

// No coach mark covers the home: one is looked for anywhere in the window.
bool coachMarkShown() {
    QWidget* top = platform::Window::keyWindow() ? platform::Window::keyWindow()->widget() : nullptr;
    return top && !top->findChildren<VTCoachMarksView*>().isEmpty();
}

TEST_F(HomeSearchRowsTest, ShortcutsFollowThePlanAndNoCoachMarkCoversTheHome) {
    const auto user = demoUser();
    testsupport::logInOnSession(user);
    auto types = [] {
        QStringList out;
        for (const auto& item : AppDelegate::sharedInstance().shortcutItems()) out << item.type;
        return out;
    };
    server().script(kHomeUserOp, sandbox::Reply::ok(homeRecordOf(true)));
    NimbHomeViewController* home = openHomeInTabs();
    ASSERT_TRUE(test::waitUntil([&] { return home->nimbHomeModel() && home->refreshDate().isValid(); }));
    EXPECT_TRUE(types().contains(QStringLiteral("shortcuts.plandata")));
    // A new user's first settled home, and the one after a second reply: no mark over it.
    bool settled = false;
    KQStartupIdle::afterStartup([&] { settled = true; });
    ASSERT_TRUE(test::waitUntil([&] { return settled; }));
    runEventLoop(50);
    EXPECT_FALSE(coachMarkShown());

    server().script(kHomeUserOp, sandbox::Reply::ok(homeRecordOf(false)));
    home->refreshHeader();
    ASSERT_TRUE(test::waitUntil([&] { return !types().contains(QStringLiteral("shortcuts.plandata")); }));
    settled = false;
    KQStartupIdle::afterStartup([&] { settled = true; });
    ASSERT_TRUE(test::waitUntil([&] { return settled; }));
    runEventLoop(50);
    EXPECT_FALSE(coachMarkShown());

    // The top bar can still build the scan button's mark; nothing asks for it.
    const KQCoachMarkModel mark = home->navigationBar()->getSwepCoachMark(platform::Window::keyWindow()->widget());
    EXPECT_EQ(mark.caption, "您有医生二维码吗，点击扫一扫");
    const double s = kqtheme::screenWidth() * 65 / 375;
    EXPECT_NEAR(mark.rect.width(), 34, 1);
    EXPECT_NEAR(mark.rect.center().x(), s / 2, 1);
}

TEST_F(HomeSearchRowsTest, APlanPurchaseShowsNoTutorialOnTheHome) {
    const auto user = demoUser();
    testsupport::logInOnSession(user);
    auto& defaults = platform::UserDefaults::standard();
    defaults.setValue(QString::fromLatin1(KQTutorialView::kPuchaseHealthPlanSuccessKey), QString::fromLatin1(KQTutorialView::kPuchaseHealthPlanSuccessValue));
    ASSERT_TRUE(KQTutorialView::canShowTutorialView());
    server().script(kHomeUserOp, sandbox::Reply::ok(homeRecordOf(true)));
    NimbHomeViewController* home = openHomeInTabs();
    ASSERT_TRUE(test::waitUntil([&] { return home->refreshDate().isValid(); }));
    // Neither the reply nor a later appearance nor another reply asks for the tutorial, and no
    // coach mark takes its place: the tutorial is still owed.
    home->viewDidAppear(false);
    const QDateTime first = home->refreshDate();
    home->refreshHeader();
    ASSERT_TRUE(test::waitUntil([&] { return home->refreshDate() != first; }));
    runEventLoop(100);
    EXPECT_EQ(home->tutorialView(), nullptr);
    EXPECT_FALSE(home->showTutorialView());
    EXPECT_TRUE(platform::Window::shared()->widget()->findChildren<KQTutorialView*>().isEmpty());
    EXPECT_TRUE(KQTutorialView::canShowTutorialView());
    EXPECT_FALSE(coachMarkShown());
}

} // namespace
