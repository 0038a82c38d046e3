// The daily check-in's ladder and rewards, its automatic mode and reward animation, and today's task list.
#include "plan_fixture.h"

#include <map>

#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "plan/CheckInViewController.h"
#include "plan/CustomSuccessViewController.h"
#include "plan/TodayTaskViewController.h"
#include "plan/PlanNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/views/Button.h"
#include "platform/ui/views/Label.h"
#include "platform/ui/views/View.h"

namespace {

// One step of the ladder. As the expectations below show, type 1 is drawn as a diamond, 2 as a
// present and 3 as a mystery prize; another type such as 9 has neither image nor reward.
QJsonObject slot(qint64 type, bool done, qint64 coin = 10, qint64 exp = 20) {
    return {{"rewardType", type}, {"done", done}, {"ksCoin", coin}, {"ksExp", exp}};
}
// Builds a details reply in which the first slots, one for each accumulated day, are done. The
// number of days is thus also the index of today's open slot: details(5, false, 31) marks 0 to 4
// and leaves 5 open. The totals start at 50 coins and 100 experience, from which later sums are
// worked out.
QJsonObject details(qint64 days, bool done, int slotTotal, qint64 type = 1) {
    QJsonArray a;
    for (int i = 0; i < slotTotal; ++i) a.append(slot(type, i < days));
    return {{"accumulationDays", days}, {"done", done}, {"currentMonthSignedDetailsVOs", a},
            {"signAccumulationKsCoin", 50}, {"signAccumulationKsExp", 100}};
}

// Drives the check-in and task screens against the sandbox server. A test scripts the replies it
// needs, opens a screen and waits for its model, then checks the views, the stored rows and the
// recorded requests. What is not scripted, the sandbox answers from its own data.
class PlanCheckInTest : public PlanTest {
protected:
    // The mode is set before the screen opens, because an automatic check-in starts when the
    // screen appears.
    CheckInViewController* open(bool automatic) {
        auto* screen = new CheckInViewController();
        screen->setLoadViewToCheckIn(automatic);
        test::openInNavigation(screen);
        return screen;
    }
    // Counts attempts, refused ones included.
    std::size_t checkIns() { return server().received("POST /ks-api/signed/sign").size(); }
};

TEST(PlanCheckInRules, RewardsOfTheLadderStayInsideItsSlots) {
    // Four slots, one for each known type and one unknown. Just the first is done, which is why
    // its image is the claimed one in both sizes.
    CheckInDetailsModel m = model::fromJson<CheckInDetailsModel>(QJsonObject{
        {"currentMonthSignedDetailsVOs", QJsonArray{slot(1, true), slot(2, false), slot(3, false), slot(9, false)}}});
    struct Case { qint64 index; qint64 coins, exp; const char* text; const char* small; const char* large; };
    // With 3 random coins and 4 random experience, the diamond keeps its 10 and 20, while the
    // present and the mystery prize rise to 10 + 3 = 13 and 20 + 4 = 24. The unknown type, an
    // index past the end and a negative index give zero and empty texts.
    const Case cases[] = {
        {0, 10, 20, "获得10金币和20经验值", "checkin_done_diamond", "checkin_done_diamond"},
        {1, 13, 24, "随机获得13金币和24经验值", "checkin_present", "checkin_present_L"},
        {2, 13, 24, "恭喜获得13金币和24经验值", "checkin_mysteryprize", "checkin_mysteryprize_L"},
        {3, 0, 0, "", "", ""},
        {4, 0, 0, "", "", ""},     // beyond a short ladder
        {-1, 0, 0, "", "", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(checkin::coinsOfSlot(m, c.index, 3), c.coins) << c.index;
        EXPECT_EQ(checkin::expOfSlot(m, c.index, 4), c.exp) << c.index;
        // The first index chooses the wording and the second the slot whose amounts are shown.
        // They are equal here; the last check of this test passes 1 and 0 and gets the present's
        // wording with the diamond's amounts.
        EXPECT_EQ(checkin::rewardText(m, c.index, c.index, 3, 4), QString::fromUtf8(c.text)) << c.index;
        EXPECT_EQ(CheckInViewController::getCheckInImage(m, c.index, false), QString::fromUtf8(c.small)) << c.index;
        EXPECT_EQ(CheckInViewController::getCheckInImage(m, c.index, true), QString::fromUtf8(c.large)) << c.index;
    }
    // The card of a slot shows the amounts of today's slot.
    EXPECT_EQ(checkin::rewardText(m, 1, 0, 3, 4), "随机获得10金币和20经验值");
}

TEST_F(PlanCheckInTest, LadderShowsTodaysSlotWithTheControl) {
    logIn();
    struct Case { qint64 days; bool done; int slotTotal; int cells; int buttonAt; const char* doneText; };
    // A reply of 35 slots is cut to 31 cells. The control is missing (-1) when today is done, when
    // there are no slots, and when today's index falls past the end: 4 days on a ladder of 4 would
    // need slot 4, but the last is 3.
    const Case cases[] = {{5, false, 31, 31, 5, "今天还未签到,本月累计签到5天"},
                          {5, true, 31, 31, -1, "今天已签到,本月累计签到5天"},
                          {3, false, 35, 31, 3, "今天还未签到,本月累计签到3天"},
                          {0, false, 0, 0, -1, "今天还未签到,本月累计签到0天"},
                          {4, false, 4, 4, -1, "今天还未签到,本月累计签到4天"}};   // today's slot beyond the ladder
    for (const Case& c : cases) {
        server().script("GET /ks-api/signed/details", sandbox::Reply::ok(details(c.days, c.done, c.slotTotal)));
        model::Store::removeWhere<CheckInDetailsModel>();   // each case drawn from its reply, not the stored row
        CheckInViewController* screen = open(false);
        ASSERT_TRUE(waitUntil([&] { return screen->checkInDetailsModel().has_value(); }));
        EXPECT_EQ(screen->slotViews().size(), c.cells) << c.days;
        // Looks for the cell that is the grandparent of the button; the value stays -1 if no cell
        // holds it.
        int at = -1;
        for (int i = 0; i < screen->slotViews().size(); ++i)
            if (screen->checkInButton()->parentWidget() && screen->checkInButton()->parentWidget()->parentWidget() == screen->slotViews()[i]) at = i;
        EXPECT_EQ(at, c.buttonAt) << c.days;
        if (c.buttonAt >= 0) {
            EXPECT_EQ(screen->slotImageNameAt(c.buttonAt), "checkin");
        }
        // The full line is read from the label's object name, where the screen keeps it.
        EXPECT_EQ(screen->checkInDoneLabel()->objectName(), QString::fromUtf8(c.doneText));
        EXPECT_TRUE(screen->getCoinsLabel()->isVisibleTo(screen->view()));
        // Removes this case's screen before the next one opens its own.
        test::resetUi();
    }
}

TEST_F(PlanCheckInTest, AutomaticCheckInRunsAtEveryAppearanceAndStampsTheSlot) {
    logIn();
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    // Counts successes over the whole test: of the three check-ins sent below, just one succeeds,
    // so it must end at 1.
    int notified = 0;
    QObject owner;
    notify::observe<CheckInCompleted>(&owner, [&] { ++notified; });
    // The first appearance's check-in is refused: nothing is shown, and the slot stays open.
    server().script("POST /ks-api/signed/sign", sandbox::Reply::fail("-500", "服务器错误"));
    CheckInViewController* screen = open(true);
    // Waits for both requests, the refused check-in and the details, as the checks below need the
    // outcome of each.
    ASSERT_TRUE(waitUntil([&] { return checkIns() == 1 && screen->checkInDetailsModel().has_value(); }));
    // Lets the refusal reach the screen before its silence is checked.
    runEventLoop(50);
    EXPECT_FALSE(KQUtils::hudHistory().contains("error:服务器错误"));
    EXPECT_FALSE(screen->checkInDetailsModel()->done);
    EXPECT_TRUE(screen->checkInButton()->isEnabled());

    // Appearing again tries again.
    server().clearScripts();
    // Pushed and popped only to make the first screen appear again. It is not set to automatic,
    // and the count of 2 confirms that it sends no check-in of its own.
    auto* other = new CheckInViewController();
    screen->navigationController()->pushViewController(other, false);
    screen->navigationController()->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return checkIns() == 2 && screen->checkInDetailsModel()->done; }));
    EXPECT_EQ(notified, 1);
    // The sandbox ladder: the first slot is a diamond of 5 coins and 10 points.
    EXPECT_EQ(screen->cardText(), "获得5金币和10经验值");
    // The clock stands on the 17th, yet slot 0 is claimed: the ladder counts check-ins, not days
    // of the calendar.
    EXPECT_EQ(screen->slotImageNameAt(0), "checkin_done_diamond");
    EXPECT_EQ(screen->getCoinsLabel()->objectName(), "获得5个科思币,10个经验值");
    // Both lines lie wholly inside the header that holds them (nothing shows outside it).
    for (QWidget* line : {static_cast<QWidget*>(screen->checkInDoneLabel()), static_cast<QWidget*>(screen->getCoinsLabel())})
        EXPECT_LE(line->geometry().bottom(), line->parentWidget()->height() - 1);

    // Checked in already: the next appearance still asks, and the server's refusal stays silent.
    screen->navigationController()->pushViewController(new CheckInViewController(), false);
    screen->navigationController()->popViewControllerAnimated(false);
    // The third request goes out although the model is already done; the screen leaves the
    // decision to the server.
    ASSERT_TRUE(waitUntil([&] { return checkIns() == 3; }));
    runEventLoop(50);
    EXPECT_FALSE(KQUtils::hudHistory().contains("error:今天已经签到过了"));
    EXPECT_EQ(notified, 1);
}

// The reward animation: the slot's copies fly to the middle and grow into the card, the card turns
// over to show the reward, the stamp drops onto it, and card and stamp shrink back onto the slot.
TEST_F(PlanCheckInTest, RewardAnimationMovesFlipsAndStamps) {
    logIn();
    // Two days done on a ladder of presents, so slot 2 is today's and the animation starts from
    // and returns to it.
    server().script("GET /ks-api/signed/details", sandbox::Reply::ok(details(2, false, 31, 2)));
    server().script("POST /ks-api/signed/sign", sandbox::Reply::ok(QJsonObject{{"ksCoin", 10}, {"ksCoinRandom", 3}, {"ksExp", 20}}));
    CheckInViewController* screen = open(false);
    ASSERT_TRUE(waitUntil([&] { return screen->checkInDetailsModel().has_value(); }));
    const QRectF slot = screen->slotViews()[2]->geometry();
    // The slot's width is the unit for the sizes below: the card is 3 * c wide and the falling
    // stamp starts at 9 * c.
    const double c = slot.width();
    // Holds copies of the values, because the animated views change with each step and are gone at
    // the end.
    struct Seen { QRectF slotCopy, largeCopy, card, bigStamp, stamp; double slotAlpha, largeAlpha, cardAlpha, bigAlpha, stampAlpha;
                  QString cardImage, text; };
    std::map<int, Seen> seen;
    // Must be set before the tap, or the first steps pass unrecorded. A failed ASSERT in here
    // leaves only the lambda, but the step is then absent from the map and the check after the
    // wait stops the test.
    screen->setAnimationStepObserver([&](int step) {
        const auto& r = screen->rewardViews();
        ASSERT_TRUE(r.slotCopy && r.largeCopy && r.card && r.bigStamp && r.stamp) << step;
        seen[step] = {QRectF(r.slotCopy->geometry()), QRectF(r.largeCopy->geometry()), QRectF(r.card->geometry()),
                      QRectF(r.bigStamp->geometry()), QRectF(r.stamp->geometry()),
                      platform::View::alpha(r.slotCopy), platform::View::alpha(r.largeCopy), platform::View::alpha(r.card),
                      platform::View::alpha(r.bigStamp), platform::View::alpha(r.stamp),
                      r.card->property("imageName").toString(), r.text->text()};
    });
    test::tap(screen->checkInButton());
    // The record turns done after the animation has run, so this one wait covers the recorded
    // steps and the final state.
    ASSERT_TRUE(waitUntil([&] { return screen->checkInDetailsModel()->done; }));
    for (int step : {3, 4, 5, 6, 7, 8, 9}) ASSERT_TRUE(seen.count(step)) << step;
    // Allows one unit on each edge and size, since widget geometry is in whole numbers while the
    // sizes are computed as fractions.
    auto near = [](const QRectF& a, const QRectF& b) {
        return std::abs(a.x() - b.x()) <= 1 && std::abs(a.y() - b.y()) <= 1 && std::abs(a.width() - b.width()) <= 1 &&
               std::abs(a.height() - b.height()) <= 1;
    };
    // The card's place at step 3 is the reference for the copies, the flip and the falling stamp.
    const QRectF card = seen[3].card;
    EXPECT_NEAR(card.width(), 3 * c, 1);
    // The move: both copies now cover the card, the small one faded out and the large one in.
    EXPECT_TRUE(near(seen[3].slotCopy, card));
    EXPECT_TRUE(near(seen[3].largeCopy, card));
    EXPECT_EQ(seen[3].slotAlpha, 0);
    EXPECT_EQ(seen[3].largeAlpha, 1);
    // The large copy gives way to the card, which lies on the same place with the large present
    // image, so the exchange does not show.
    EXPECT_EQ(seen[4].largeAlpha, 0);
    EXPECT_EQ(seen[4].cardAlpha, 1);
    EXPECT_EQ(seen[4].cardImage, "checkin_present_L");
    // The flip: the card's back with the reward of the slot.
    EXPECT_EQ(seen[5].cardImage, "checkin_bg");
    // 10 coins and 3 random ones make 13; the reply has no random experience, so the 20 stays as
    // it is.
    EXPECT_EQ(seen[5].text, "随机获得13金币和20经验值");
    EXPECT_TRUE(near(seen[5].card, card));
    // The stamp fades in at three times the card's size and falls onto it.
    EXPECT_EQ(seen[6].bigAlpha, 1);
    EXPECT_NEAR(seen[6].bigStamp.width(), 9 * c, 1);
    EXPECT_TRUE(near(seen[7].bigStamp, card));
    EXPECT_EQ(seen[8].bigAlpha, 0);
    EXPECT_EQ(seen[8].stampAlpha, 1);
    // Back onto the slot: the card fades there, the stamp stays.
    const QRectF onSlot(slot.topLeft(), QSizeF(c, c));
    EXPECT_TRUE(near(seen[9].card, onSlot));
    EXPECT_TRUE(near(seen[9].stamp, onSlot));
    EXPECT_EQ(seen[9].cardAlpha, 0);
    EXPECT_EQ(seen[9].stampAlpha, 1);
    // At the end the temporary views are gone and the slot shows its claimed icon.
    EXPECT_FALSE(screen->rewardViews().card);
    EXPECT_EQ(screen->slotImageNameAt(2), "checkin_done_present");
}

TEST_F(PlanCheckInTest, PresentSlotAddsTheRandomPartToCardAndTotals) {
    logIn();
    server().script("GET /ks-api/signed/details", sandbox::Reply::ok(details(0, false, 31, 2)));
    server().script("POST /ks-api/signed/sign", sandbox::Reply::ok(QJsonObject{
        {"ksCoin", 10}, {"ksCoinRandom", "3"}, {"ksExp", 20}}));
    CheckInViewController* screen = open(false);
    ASSERT_TRUE(waitUntil([&] { return screen->checkInDetailsModel().has_value(); }));
    test::tap(screen->checkInButton());
    ASSERT_TRUE(waitUntil([&] { return screen->checkInDetailsModel()->done; }));
    // The random part was sent as the text "3" and is still added as a number: 10 + 3 = 13.
    EXPECT_EQ(screen->cardText(), "随机获得13金币和20经验值");
    // The totals are carried forward from the details reply: 50 + 13 = 63 coins, and 100 + 20 =
    // 120 experience.
    EXPECT_EQ(screen->checkInDetailsModel()->signAccumulationKsCoin, 63);
    EXPECT_EQ(screen->checkInDetailsModel()->signAccumulationKsExp, 120);
    EXPECT_FALSE(screen->checkInButton()->isEnabled());
    // The claimed record is stored for the user.
    const auto stored = model::Store::first<CheckInDetailsModel>("currentUserId = ?", {KQUtils::currentUserId()});
    ASSERT_TRUE(stored);
    // The reply to the details said 0 days, so the claim itself counted the day before the record
    // was stored.
    EXPECT_EQ(stored->value.accumulationDays, 1);
}

TEST_F(PlanCheckInTest, TaskListSectionsRowsAndCheckInRow) {
    logIn();
    for (const char* name : {"TodayTaskViewController", "CheckInViewController", "CustomSuccessViewController"})
        EXPECT_TRUE(platform::ScreenRegistry::shared().contains(name)) << name;
    server().script("GET /ks-api/user/task/daily", sandbox::Reply::ok(QJsonObject{
        {"taskStatus", 4},
        {"dailyTaskVOList", QJsonArray{QJsonObject{{"taskName", "每日签到"}, {"complete", false}}}},
        {"recoveryPlanTaskVOList", QJsonArray{QJsonObject{{"taskName", "出去走走"}}, QJsonObject{{"taskName", "出去走走吧"}}}},
        {"beginnerMissionVOList", QJsonArray{QJsonObject{{"taskName", "完善个人信息"}, {"complete", true}}}}}));
    auto* screen = new TodayTaskViewController();
    test::openInNavigation(screen);
    ASSERT_TRUE(waitUntil([&] { return screen->dailyTaskModel().has_value(); }));
    platform::TableView* t = screen->taskTableView();
    EXPECT_EQ(t->numberOfRowsInSection(0), 1);
    // The count alone does not tell a task from the prompt to make a plan; the cell's title,
    // checked below, shows that it is the prompt.
    EXPECT_EQ(t->numberOfRowsInSection(1), 1);
    EXPECT_EQ(t->numberOfRowsInSection(2), 1);
    // Without a step counter the exact walking task is removed, also from the stored row.
    EXPECT_EQ(screen->dailyTaskModel()->recoveryPlanTaskVOList.size(), 1);
    const auto stored = model::Store::first<DailyTaskModel>("currentUserId = ?", {KQUtils::currentUserId()});
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->value.recoveryPlanTaskVOList.size(), 1);
    // Cells are created by the layout, so it is forced before they are asked for.
    t->layoutIfNeeded();
    auto* noPlan = dynamic_cast<TodayTaskTableViewCell*>(t->cellForRowAtIndexPath({1, 0}));
    ASSERT_NE(noPlan, nullptr);
    EXPECT_EQ(noPlan->titleLabel()->text(), "制定康复计划");
    EXPECT_EQ(noPlan->completeLabel()->text(), "未完成");
    auto* checkInRow = dynamic_cast<TodayTaskCheckInTableViewCell*>(t->cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(checkInRow, nullptr);
    EXPECT_TRUE(checkInRow->checkInButton()->isVisibleTo(checkInRow));

    // Tapping the open check-in row opens the check-in in automatic mode; its success reloads the list.
    const std::size_t loads = server().received("GET /ks-api/user/task/daily").size();
    t->selectRow(platform::IndexPath{0, 0});
    screen->didSelectRow(*t, {0, 0});
    auto* checkIn = dynamic_cast<CheckInViewController*>(screen->navigationController()->topViewController());
    ASSERT_NE(checkIn, nullptr);
    EXPECT_TRUE(checkIn->loadViewToCheckIn());
    // The list reloads while the check-in screen still covers it.
    ASSERT_TRUE(waitUntil([&] { return server().received("GET /ks-api/user/task/daily").size() == loads + 1; }));
}

TEST_F(PlanCheckInTest, MalformedOrFailedRepliesKeepTheStoredRecords) {
    logIn();
    DailyTaskModel stored;
    // Rows are looked up by user, so without this id the screens would not find the record.
    stored.currentUserId = KQUtils::currentUserId();
    stored.taskStatus = 3;
    model::Store::insert(stored);
    CheckInDetailsModel record = model::fromJson<CheckInDetailsModel>(details(2, true, 31));
    record.currentUserId = KQUtils::currentUserId();
    model::Store::insert(record);
    server().script("GET /ks-api/user/task/daily", sandbox::Reply::ok(QJsonValue("not an object")));
    server().script("GET /ks-api/signed/details", sandbox::Reply::fail("-500", "服务器错误"));

    auto* list = new TodayTaskViewController();
    test::openInNavigation(list);
    ASSERT_TRUE(waitUntil([&] { return server().received("GET /ks-api/user/task/daily").size() == 1; }));
    // The request is recorded before its reply is handled; this gives the unusable reply time to
    // do harm, if it could.
    runEventLoop(50);
    ASSERT_TRUE(list->dailyTaskModel());
    EXPECT_EQ(list->dailyTaskModel()->taskStatus, 3);
    EXPECT_EQ(list->taskTableView()->numberOfRowsInSection(1), 1);
    // One row still: the bad reply neither removed the stored record nor added an empty one beside
    // it.
    EXPECT_EQ(model::Store::rowCount<DailyTaskModel>(), 1);

    CheckInViewController* screen = open(false);
    // Failing to load the details is reported to the user, unlike a refused automatic check-in.
    ASSERT_TRUE(waitUntil([&] { return KQUtils::hudHistory().contains("error:获取数据失败"); }));
    // The ladder is drawn from the stored record, whose 31 slots were built above.
    EXPECT_EQ(screen->slotViews().size(), 31);
    EXPECT_EQ(screen->checkInDetailsModel()->accumulationDays, 2);
    EXPECT_EQ(model::Store::rowCount<CheckInDetailsModel>(), 1);
}

TEST_F(PlanCheckInTest, CustomSuccessShowsTheMessage) {
    auto* screen = new CustomSuccessViewController();
    screen->setLabelString("您的计划已定制");
    test::openInNavigation(screen);
    EXPECT_EQ(screen->messageLabel()->text(), "您的计划已定制");
    EXPECT_EQ(screen->confirmButton()->title(), "确定");
    EXPECT_EQ(screen->shareButton()->title(), "分享");
    // The width left beside 275 is split into three equal gaps, the first being the left margin. A
    // view 375 wide would give 100 / 3, about 33.3.
    const double gap = screen->confirmButton()->x();
    EXPECT_DOUBLE_EQ(gap, (screen->view()->width() - 275) / 3);
}

// What a check-in or a share announces is credited on the server: coins to the wallet (and its coin
// ledger), experience to the profile; a second share the same day announces and credits nothing.
TEST_F(PlanCheckInTest, CheckInAndShareRewardsAreCredited) {
    const DemoUser u = logIn();
    useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    // Reads the server's data afresh at each call, so it shows what was credited there and not
    // what the app believes. An unknown user reads as empty, with zero amounts.
    auto profile = [&] { return server().db().user(u.userId).value_or(QJsonObject()); };
    // Later sums are relative to these, so the user's starting amounts do not matter.
    const qint64 coins0 = qint64(profile().value("ksCoin").toDouble()), exp0 = qint64(profile().value("ksExp").toDouble());
    open(true);
    // The automatic check-in takes the first slot of the sandbox ladder, worth 5 coins and 10
    // experience.
    ASSERT_TRUE(waitUntil([&] { return qint64(profile().value("ksExp").toDouble()) == exp0 + 10; }));
    EXPECT_EQ(qint64(profile().value("ksCoin").toDouble()), coins0 + 5);

    // Sends one share and waits for either answer. The blocks write to local variables by
    // reference, so the wait has to happen in here. A failure leaves the reply empty, and the
    // caller's checks on its amounts then fail.
    auto share = [&] {
        QJsonObject reply;
        bool done = false;
        auto api = KQNetWorkApi::create(QJsonObject{{"shareChannel", "weixin"}}, KQWebHost::userShareUrl(), QStringLiteral("分享接口"));
        api->requestWithSuccessBlock([&](const QJsonValue& d) { reply = d.toObject(); done = true; }, [&](const QJsonValue&) { done = true; });
        // EXPECT and not ASSERT, because ASSERT returns without a value and this lambda returns
        // the reply.
        EXPECT_TRUE(waitUntil([&] { return done; }));
        return reply;
    };
    const QJsonObject first = share();
    EXPECT_EQ(first.value("ksCoin").toInt(), 5);
    EXPECT_EQ(first.value("ksExp").toInt(), 10);
    // 5 from the check-in and 5 from the share; the experience is likewise 10 + 10 = 20.
    EXPECT_EQ(qint64(profile().value("ksCoin").toDouble()), coins0 + 10);
    EXPECT_EQ(qint64(profile().value("ksExp").toDouble()), exp0 + 20);
    const QJsonObject second = share();
    EXPECT_EQ(second.value("shareTimes").toInt(), 2);
    EXPECT_EQ(second.value("ksCoin").toInt(), 0);
    // Unchanged since the first share, so the announced 0 matches what was credited.
    EXPECT_EQ(qint64(profile().value("ksCoin").toDouble()), coins0 + 10);

    // The user's figures as the Me tab reads them.
    bool done = false;
    NimbUser::sharedInstance().queryUserWithCompletionBlock([&](bool) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // The app's own user object shows the credited sum only after the query has fetched it.
    EXPECT_EQ(NimbUser::sharedInstance().ksExp(), exp0 + 20);
}

} // namespace
