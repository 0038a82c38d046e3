// The asthma control test history's paging, the daily health goals, and the asthma management
// service page's trial rules.
#include "plan_fixture.h"

#include "plan/ACTHistoryViewController.h"
#include "plan/CustomPageWidthScrollView.h"
#include "plan/HealthDestinationViewController.h"
#include "plan/HealthPlanDetailViewController.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/RefreshControls.h"
#include "platform/ui/views/WebView.h"
#include "ui/alerts/KQPopupViewManager.h"
#include "ui/buttons/BlockButton.h"
#include "ui/buttons/KQBarButtons.h"
#include "ui/controls/HealthFactorView.h"
#include "ui/lists/HealthDestinationCell.h"

namespace {

// Marks rise by one from firstMark, so a mark tells which page a row came from: actPage(20) gives
// 10 to 29, actPage(7, 40) gives 40 to 46. The first test of a page is the unfinished one. The
// exam time, in milliseconds, is the start of 1 January 2026 in UTC.
QJsonArray actPage(int count, int firstMark = 10) {
    QJsonArray a;
    for (int i = 0; i < count; ++i)
        a.append(QJsonObject{{"examTime", 1767225600000.0}, {"ctrlType", "良好"}, {"examMark", firstMark + i}, {"finished", i != 0}});
    return a;
}

class PlanActTest : public PlanTest {
protected:
    // Failed requests are counted too, so an index here is the number of the attempt and not the
    // page number.
    std::vector<sandbox::Request> pages() { return server().received("GET /ks-api/disease_self_test/actHistory"); }
    ACTHistoryViewController* open() {
        auto* s = new ACTHistoryViewController();
        test::openInNavigation(s);
        return s;
    }
};

// Three requests are followed: page 1 arrives full, page 2 fails, page 2 arrives with 7 rows. The
// page number goes 1, 1, 2, and the requests ask for 1, 2, 2.
TEST_F(PlanActTest, PagesAppendAndOnlyAnArrivedPageMovesThePageNumber) {
    const DemoUser u = logIn();
    // Another user's stored test is neither shown nor deleted.
    ACTHistoryModel other;
    other.currentUserId = QStringLiteral("someone-else");
    other.examMark = 3;
    model::Store::insert(other);

    // Scripted before the screen opens, because opening it already requests the first page.
    server().script("GET /ks-api/disease_self_test/actHistory", sandbox::Reply::ok(actPage(20)));
    ACTHistoryViewController* s = open();
    ASSERT_TRUE(waitUntil([&] { return s->tableArray().size() == 20; }));
    EXPECT_EQ(pages()[0].query.queryItemValue("pageNo"), "1");
    EXPECT_EQ(pages()[0].query.queryItemValue("pageSize"), "20");
    // 20 rows fill the page size of 20, so more may follow and the footer stays. The later page of
    // 7 falls short of it and hides the footer.
    EXPECT_FALSE(s->footer()->isFooterHidden());

    // A failed second page keeps the first page and hides the footer; the next try asks for page 2 again.
    server().script("GET /ks-api/disease_self_test/actHistory", sandbox::Reply::fail("-1", "忙"));
    s->loadPage(false);
    // The sandbox has the request before the screen has handled the reply, so the error message is
    // awaited as well. Checking the footer and page number on the request alone would be too
    // early.
    ASSERT_TRUE(waitUntil([&] { return pages().size() == 2 && KQUtils::hudHistory().contains("error:加载失败"); }));
    EXPECT_EQ(pages()[1].query.queryItemValue("pageNo"), "2");
    EXPECT_EQ(s->tableArray().size(), 20);
    EXPECT_TRUE(s->footer()->isFooterHidden());
    // The page number still names the last page that arrived. Had the failure moved it, the next
    // load would ask for page 3 and leave a gap in the list.
    EXPECT_EQ(s->pageNo(), 1);

    server().script("GET /ks-api/disease_self_test/actHistory", sandbox::Reply::ok(actPage(7, 40)));
    s->loadPage(false);
    // 27 is 20 plus 7: the second page is added to the first and does not replace it.
    ASSERT_TRUE(waitUntil([&] { return s->tableArray().size() == 27; }));
    EXPECT_EQ(pages()[2].query.queryItemValue("pageNo"), "2");
    EXPECT_TRUE(s->footer()->isFooterHidden());
    EXPECT_EQ(s->pageNo(), 2);

    // Stored: the last page of this user only, beside the other user's row.
    const auto mine = model::Store::search<ACTHistoryModel>("currentUserId = ?", {u.userId});
    // The table shows 27 rows while the store holds the 7 of page 2, whose first mark is 40. Rows
    // with marks from 10 to 29 would mean that page 1 had not been cleared.
    ASSERT_EQ(mine.size(), 7);
    EXPECT_EQ(mine.first().examMark, 40);
    EXPECT_EQ(model::Store::search<ACTHistoryModel>("currentUserId = ?", {"someone-else"}).size(), 1);

    // The cells show the day, the score with the verdict and whether the test was finished.
    auto* cell = qobject_cast<ACTHistoryCell*>(s->cellForRow(*s->tableView(), platform::IndexPath{20, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->actLevelLabel()->text(), "ACT评测结果：得分40  良好");
    EXPECT_EQ(cell->statusLabel()->text(), "未完成");
    EXPECT_EQ(cell->dateLabel()->text(), "2026年01月01日");
}

// The first half opens the screen with one stored row and a slow server, the second opens it again
// with nobody logged in.
TEST_F(PlanActTest, StoredPageShowsAtOnceAndNobodyLoggedInGetsAnEmptyList) {
    const DemoUser u = logIn();
    ACTHistoryModel stored;
    stored.currentUserId = u.userId;
    stored.examMark = 12;
    model::Store::insert(stored);
    // The delay holds the reply back long enough for the stored row to be seen alone. Without it
    // the size check right after opening would prove less.
    server().script("GET /ks-api/disease_self_test/actHistory", sandbox::Reply::ok(actPage(3)).after(0.3));
    ACTHistoryViewController* s = open();
    ASSERT_EQ(s->tableArray().size(), 1);   // before the server answers
    // Three rows and not four: the first page from the server takes the place of the stored row.
    ASSERT_TRUE(waitUntil([&] { return s->tableArray().size() == 3; }));
    test::resetUi();

    NimbUser::sharedInstance().clearNimbUser();
    // Counted after the logout, because the requests of the first half stay in the sandbox's
    // record.
    const std::size_t before = pages().size();
    ACTHistoryViewController* empty = open();
    // A request that must not happen cannot be waited for, so the event loop gets a short run in
    // which a wrong one could show up.
    runEventLoop(20);
    EXPECT_TRUE(empty->tableArray().isEmpty());
    EXPECT_EQ(pages().size(), before);
}

class PlanGoalsTest : public PlanTest {
protected:
    // Builds the screen by its registered name and passes the form id as a Qt property. A wrong
    // property name would still compile and just add a dynamic property, so the query check in the
    // first test is what catches it. The id is set before the push, and a blank screen lies
    // underneath so that the goals screen can be left again after saving.
    HealthDestinationViewController* open(const QString& form) {
        auto* s = qobject_cast<HealthDestinationViewController*>(platform::ScreenRegistry::shared().create("HealthDestinationViewController"));
        s->setProperty("recoveryPlanStreamFormId", form);
        m_nav = test::openInNavigation(new platform::ViewController());
        m_nav->pushViewController(s, false);
        return s;
    }
    // Set by open(), and null until then.
    platform::NavigationController* m_nav = nullptr;
    std::vector<sandbox::Request> saves() { return server().received("PUT /ks-api/recovery/target"); }
};

// Builds a reply with four breath options, b0 to b3, and sportCount sport options. breathSelected
// marks b2 as chosen; the sport options stay unselected. A count of 0 gives a goal without
// options.
QJsonObject goals(bool breathSelected, int sportCount) {
    QJsonArray breath, sport;
    for (int i = 0; i < 4; ++i) breath.append(QJsonObject{{"code", QString("b%1").arg(i)}, {"name", QString("呼吸%1").arg(i)}, {"select", breathSelected && i == 2}});
    for (int i = 0; i < sportCount; ++i) sport.append(QJsonObject{{"code", QString("s%1").arg(i)}, {"name", QString("运动%1").arg(i)}, {"select", false}});
    return {{"breathTargetOptionList", breath}, {"sportTargetOptionList", sport}, {"healthTargetId", "ht-9"}};
}

// Walks one screen through choosing, a failed save and a good one. The breath goal is left
// untouched and the sport goal is changed, so the last body shows both a default and a choice.
TEST_F(PlanGoalsTest, ChoicesAreSavedAndAFailedSaveSaysSoAndKeepsThem) {
    logIn();
    server().script("GET /ks-api/recovery/target", sandbox::Reply::ok(goals(false, 3)));
    HealthDestinationViewController* s = open("rp-1001");
    // One cell for each goal, breath at 0 and sport at 1; the lines below rely on that order.
    ASSERT_TRUE(waitUntil([&] { return s->cellArray().size() == 2; }));
    EXPECT_EQ(server().received("GET /ks-api/recovery/target")[0].query.queryItemValue("recoveryPlanStreamFormId"), "rp-1001");
    // Nothing chosen yet: the first chip stands for the goal. Colours run on from goal to goal.
    const auto& breath = s->cellArray()[0]->desList();
    const auto& sport = s->cellArray()[1]->desList();
    EXPECT_TRUE(breath[0]->isSelected());
    // Single choice: another chip replaces the first.
    ASSERT_TRUE(test::tap(sport[2]->tapButton()));
    EXPECT_TRUE(sport[2]->isSelected());
    EXPECT_FALSE(sport[0]->isSelected());
    ASSERT_TRUE(test::tap(sport[2]->tapButton()));   // a chosen chip stays chosen
    EXPECT_TRUE(sport[2]->isSelected());

    server().script("PUT /ks-api/recovery/target", sandbox::Reply::fail("-1", "失败"));
    s->doneAction();
    // The message is the sign that the failed reply was handled. Only then does it mean something
    // that the screen is still on top and the chip still chosen.
    ASSERT_TRUE(waitUntil([] { return KQUtils::hudHistory().contains("error:修改健康目标"); }));
    EXPECT_EQ(m_nav->topViewController(), s);
    EXPECT_TRUE(sport[2]->isSelected());

    // Drops the failing script, so the sandbox answers the second save itself.
    server().clearScripts();
    s->doneAction();
    // The failed save counts as well, hence two. The screen must also have left the top, which
    // shows that the success was handled.
    ASSERT_TRUE(waitUntil([&] { return saves().size() == 2 && m_nav->topViewController() != s; }));
    // The form id comes from the property and "ht-9" from the loaded reply. "b0" is the first
    // breath chip, which stood in because nothing was chosen, and "s2" is the tapped one.
    EXPECT_EQ(bodyOf(saves()[1]), (QJsonObject{{"recoveryPlanStreamFormId", "rp-1001"}, {"healthTargetId", "ht-9"},
                                               {"breathExerciseTarget", "b0"}, {"sportTarget", "s2"}}));
}

TEST_F(PlanGoalsTest, EmptyGoalSendsNoKeyAndOneColumnDoesNotBreak) {
    logIn();
    server().script("GET /ks-api/recovery/target", sandbox::Reply::ok(goals(true, 0)));
    HealthDestinationViewController* s = open("rp-7");
    ASSERT_TRUE(waitUntil([&] { return s->cellArray().size() == 2; }));
    // The reply marks b2 as selected, so the first chip does not stand in for this goal.
    EXPECT_TRUE(s->cellArray()[0]->desList()[2]->isSelected());
    EXPECT_FALSE(s->cellArray()[0]->desList()[0]->isSelected());
    // Without chips the cell shrinks to its title strip.
    EXPECT_DOUBLE_EQ(s->cellArray()[1]->height(), s->cellArray()[1]->stripHeight());
    // The whole body is compared: for a goal without options the "sportTarget" key is left out and
    // not sent as an empty text.
    EXPECT_EQ(s->saveBody(), (QJsonObject{{"recoveryPlanStreamFormId", "rp-7"}, {"healthTargetId", "ht-9"}, {"breathExerciseTarget", "b2"}}));

    // One column: every chip on its own row at the left margin.
    QList<HealthFactorView*> chips{new HealthFactorView, new HealthFactorView};
    // The last argument is the number of columns. With 1, the second chip has to go to the next
    // row and start at the same left edge of 15.
    HealthDestinationCell one("标题", QString(), chips, 1);
    EXPECT_EQ(chips[1]->geometry().x(), 15);
    EXPECT_GT(chips[1]->geometry().y(), chips[0]->geometry().y());
}

class PlanTrialTest : public PlanTest {
protected:
    // Opens the service page with a scripted introduction and returns once it is read. Doctor and
    // team are set before the push. A blank screen below gives the page somewhere to return to,
    // which the alert case checks.
    HealthPlanDetailViewController* open(const QJsonObject& intro, const QString& doctorId = {}, const QString& teamId = {}) {
        server().script("GET /ks-api/asthma/asthmaGuarderIntro", sandbox::Reply::ok(intro));
        model::Store::removeWhere<AsthmaGuarderIntroModel>();   // each case from its own reply
        auto* s = new HealthPlanDetailViewController();
        s->setDoctorId(doctorId);
        s->setDoctorTeamId(teamId);
        s->setPlanType(2);
        m_nav = test::openInNavigation(new platform::ViewController());
        m_nav->pushViewController(s, false);
        // The sandbox still holds the requests of earlier cases, so the wait is for one more than
        // are there now. The model is checked too, because a request can be received before its
        // reply is read.
        const std::size_t n = intros() + 1;
        // EXPECT and not ASSERT, because ASSERT may not be used in a function that returns a
        // value.
        EXPECT_TRUE(waitUntil([&] { return intros() >= n && s->asthmaGuarderIntroModel().has_value(); }));
        return s;
    }
    platform::NavigationController* m_nav = nullptr;
    std::size_t intros() { return server().received("GET /ks-api/asthma/asthmaGuarderIntro").size(); }
    std::vector<sandbox::Request> orders() { return server().received("POST /ks-api/recovery/asthma_order"); }
    std::size_t attentions() { return server().received("QueryAttention").size(); }
};

// A team, or a service that may not be used, makes the tap do nothing. Otherwise a known doctor is
// ordered at once, even at 30 coins, and without a doctor the coins decide: 0 goes straight to the
// followed doctors, too few give a refusal, and enough give a question first.
TEST_F(PlanTrialTest, TrialTapFollowsTheServiceRules) {
    logIn();
    enum Outcome { Nothing, Pager, Order, NoCoinsAlert, CoinsAlert };
    struct Case { QJsonObject intro; const char* doctor; const char* team; const char* title; Outcome outcome; };
    const Case cases[] = {
        {{{"canUseAsthmaTrialService", 1}, {"ksCoinNeed", 0}}, "", "t-1", "申请免费体验\n  (不可申请)", Nothing},
        {{{"canUseAsthmaTrialService", 0}, {"ksCoinNeed", 0}}, "", "", "申请免费体验\n  (不可申请)", Nothing},
        {{{"canUseAsthmaTrialService", 1}, {"ksCoinNeed", 0}}, "", "", "申请免费体验", Pager},
        {{{"canUseAsthmaTrialService", 1}, {"ksCoinNeed", 0}}, "d-5", "", "申请免费体验", Order},
        {{{"canUseAsthmaTrialService", 1}, {"ksCoinNeed", 30}, {"canAffordAsthmaTrialService", false}}, "", "",
         "申请免费体验\n(科思币不足)", NoCoinsAlert},
        {{{"canUseAsthmaTrialService", 1}, {"ksCoinNeed", 30}, {"canAffordAsthmaTrialService", true}}, "", "",
         "申请免费体验\n(30科思币兑换)", CoinsAlert},
        {{{"canUseAsthmaTrialService", 1}, {"ksCoinNeed", 30}, {"canAffordAsthmaTrialService", true}}, "d-5", "",
         "申请免费体验\n(30科思币兑换)", Order},
    };
    int i = 0;
    for (const Case& c : cases) {
        // Names the case by its index, 0 for the first, in the message of a failed check.
        SCOPED_TRACE(i++);
        // Requests pile up over the cases, so the checks below compare with the counts taken here
        // and not with fixed numbers.
        const std::size_t ordersBefore = orders().size(), attentionsBefore = attentions();
        HealthPlanDetailViewController* s = open(c.intro, QString::fromUtf8(c.doctor), QString::fromUtf8(c.team));
        EXPECT_EQ(s->freeButtonTitle(), QString::fromUtf8(c.title));
        s->freeButtonAction();
        switch (c.outcome) {
        case Nothing:
            // Gives a wrong alert or request time to appear before its absence is checked.
            runEventLoop(20);
            EXPECT_TRUE(s->freeButton()->isEnabled());
            EXPECT_FALSE(test::currentAlertTexts().shown);
            EXPECT_EQ(attentions(), attentionsBefore);
            break;
        case Pager:
            EXPECT_FALSE(test::currentAlertTexts().shown);   // a free trial asks nothing first
            // The button is part of the wait because the sandbox counts the query before the page
            // has handled its answer.
            EXPECT_TRUE(waitUntil([&] { return attentions() == attentionsBefore + 1 && s->freeButton()->isEnabled(); }));
            break;
        case Order:
            // No alert is answered and no doctor is picked here: the tap alone must lead to the
            // order.
            EXPECT_TRUE(waitUntil([&] { return orders().size() == ordersBefore + 1; }));
            EXPECT_EQ(bodyOf(orders().back()).value("doctorId").toString(), "d-5");
            break;
        case NoCoinsAlert:
            EXPECT_EQ(test::currentAlertTexts().message, "抱歉！您的科思币不够，请平时努力赚取科思币。");
            // The button stays disabled while the alert is up and is enabled again once the page
            // has been left.
            EXPECT_FALSE(s->freeButton()->isEnabled());
            EXPECT_TRUE(test::tapAlertButton("取消"));   // leaves for the root
            // The one screen left is the blank root that open() put below the page.
            EXPECT_TRUE(waitUntil([&] { return m_nav->viewControllers().size() == 1; }));
            EXPECT_TRUE(s->freeButton()->isEnabled());
            break;
        case CoinsAlert:
            EXPECT_EQ(test::currentAlertTexts().message, "您愿意用30科思币试用哮喘管理服务吗？");
            EXPECT_TRUE(test::tapAlertButton("试用"));
            // Accepting the price leads to the same doctor query as a free trial.
            EXPECT_TRUE(waitUntil([&] { return attentions() == attentionsBefore + 1; }));
            break;
        }
        // The other outcomes stop before an order: without a known doctor, one still has to be
        // chosen.
        if (c.outcome != Order) {
            EXPECT_EQ(orders().size(), ordersBefore);
        }
        // Alert texts are read globally, so an alert left open here would be taken for one of the
        // next case.
        test::resetUi();
        KQPopupViewManager::sharedInstance().popView();
    }
}

// Orders twice from the same page: first with no followed doctor, through the alert, then with one
// followed doctor, through the pager.
TEST_F(PlanTrialTest, PlatformDoctorOrderCarriesNoDoctor) {
    logIn();
    // Nobody followed: the platform's doctor is offered.
    server().script("QueryAttention", sandbox::Reply::ok(QJsonArray()));
    HealthPlanDetailViewController* s = open({{"canUseAsthmaTrialService", 1}, {"ksCoinNeed", 0}});
    s->freeButtonAction();
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().message == "您愿意让科思呼吸平台医生来管理您的哮喘吗？"; }));
    ASSERT_TRUE(test::tapAlertButton("试用"));
    ASSERT_TRUE(waitUntil([&] { return orders().size() == 1; }));
    // The body is compared as a whole, so the order must hold the type and nothing else, not even
    // an empty doctor id.
    EXPECT_EQ(bodyOf(orders()[0]), (QJsonObject{{"type", 0}}));

    // Followed doctors: the pager's platform button sends no doctor either; a card sends its doctor.
    server().script("QueryAttention", sandbox::Reply::ok(QJsonArray{QJsonObject{{"id", "d-8"}, {"name", "周"}}}));
    s->freeButtonAction();
    // The pager does not exist until the query for followed doctors is answered, so it must be
    // awaited before its cards are read.
    ASSERT_TRUE(waitUntil([&] { return s->doctorPager() != nullptr; }));
    EXPECT_EQ(s->doctorPager()->cards().size(), 1);
    s->doctorPager()->selectAppDoctorAction();
    ASSERT_TRUE(waitUntil([&] { return orders().size() == 2; }));
    EXPECT_FALSE(bodyOf(orders()[1]).contains("doctorId"));
}

// Does not use open(), which waits for an introduction that would not arrive here. The error
// message marks the end of loading instead.
TEST_F(PlanTrialTest, FailedIntroductionLeavesTheTrialInert) {
    logIn();
    server().script("GET /ks-api/asthma/asthmaGuarderIntro", sandbox::Reply::fail("-1", "错误"));
    auto* s = new HealthPlanDetailViewController();
    test::openInNavigation(s);
    ASSERT_TRUE(waitUntil([] { return KQUtils::hudHistory().contains("error:加载哮喘管理详情失败"); }));
    // Without an introduction the title is the plain one, with no line about coins or
    // availability.
    EXPECT_EQ(s->freeButtonTitle(), "申请免费体验");
    s->freeButtonAction();
    EXPECT_TRUE(s->freeButton()->isEnabled());
    // The page address comes with the introduction, so there is nothing to show and the web engine
    // is not started.
    EXPECT_TRUE(s->webUrl().isEmpty());
    EXPECT_FALSE(s->webView()->isEngineLoaded());
    EXPECT_EQ(attentions(), 0u);
}

// The bar's share button offers the service page to the share sheet: its link is the page's
// address as the server sent it, its text the service's name.
TEST_F(PlanTrialTest, ShareButtonHandsThePageToTheShareSheet) {
    logIn();
    platform::LocalShareClient client;
    // The shared client points at a local object, so it must be reset before that object goes. The
    // guard below is declared after the client and so destroyed before it, also when an ASSERT
    // leaves the test early.
    platform::ShareClient::setShared(&client);
    struct Restore { ~Restore() { platform::ShareClient::setShared(nullptr); } } restore;
    const QString page = server().baseUrl() + QStringLiteral("/ks-api/pages/asthma-service");
    HealthPlanDetailViewController* s = open({{"canUseAsthmaTrialService", 1}, {"pageUrl", page}});
    auto* button = qobject_cast<KQImageBarButtonItem*>(s->navigationItem()->rightBarButtonItem());
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(test::tap(button->customButton()));
    ASSERT_TRUE(waitUntil([] { return test::currentAlertTexts().actionSheet; }));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("新浪微博")));
    QVariantMap content;
    // Other calls may be recorded next to the share, so the list is searched by method name, and
    // the wait ends when a share with content is found.
    ASSERT_TRUE(waitUntil([&] {
        for (const auto& c : client.calls())
            if (c.method == QLatin1String("share")) content = c.arguments.value(QStringLiteral("content")).toMap();
        return !content.isEmpty();
    }));
    // An exact match, so the shared link must not carry the ide and version parameters that the
    // web screen adds to an address.
    EXPECT_EQ(content.value("url").toString(), page);
    EXPECT_EQ(content.value("text").toString(), QStringLiteral("哮喘管理服务"));
}

// An address without a query gets the parameters after "?", one that has a query gets them after
// "&" so that its own "x=1" survives, and an empty one stays empty.
TEST(PlanWebPage, AddressGetsTheAppParametersOnce) {
    const QString a = CommonWebViewController::addressWithAppParameters("http://127.0.0.1/p.html");
    EXPECT_TRUE(a.startsWith("http://127.0.0.1/p.html?ide=")) << a.toStdString();
    EXPECT_TRUE(a.contains("&version="));
    const QString b = CommonWebViewController::addressWithAppParameters("http://127.0.0.1/p.html?x=1");
    EXPECT_TRUE(b.startsWith("http://127.0.0.1/p.html?x=1&ide="));
    EXPECT_TRUE(CommonWebViewController::addressWithAppParameters("").isEmpty());
    CommonWebViewController page;
    page.setAllowsBridge(true);
    // Allowing the bridge is not enough: with no page loaded, an address on a foreign host is
    // still refused.
    EXPECT_FALSE(page.bridgeAllowedFor(QUrl("http://elsewhere.invalid/x")));
    page.setAllowsBridge(false);
    EXPECT_FALSE(page.bridgeAllowedFor(QUrl("http://elsewhere.invalid/x")));
}

} // namespace
