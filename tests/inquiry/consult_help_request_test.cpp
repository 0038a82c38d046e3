// The help request screen against the sandbox: its states and countdown with a set clock, the
// stored request shown first, the incremental load, and replies that keep the stored request.
#include "support/ScreenFixture.h"
#include "chat/ChatStore.h"

#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "core/model/Store.h"
#include "inquiry/HealthAskForHelpViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "support/UiHelpers.h"
#include "sandbox/RecordKinds.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QTimeZone>

namespace {

// The conversation the screen embeds.
ChatViewController* conversation(platform::ViewController* chat) { return qobject_cast<ChatViewController*>(chat); }

// Used both to script the reply and to read back what the screen sent. The received list keeps
// growing over several open() calls in a test unless it is cleared.
const QString kHelpDetail = QStringLiteral("GET /ks-api/recovery/inquiry/user/detail");

// Each test puts a request into the sandbox with addRequest(), shows it with open() and then waits
// for the screen to settle. surplusTimes decides the state, and surplusTime gives the minutes left
// while the request is running. Stored requests and messages outlast a reset of the UI, so a later
// open() in the same test starts from the cached row.
class HelpRequestTest : public ScreenTest {
protected:
    void SetUp() override {
        // The clock first: the demo user's tokens are issued at the fixed time.
        useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
        ScreenTest::SetUp();
    }
    // The defaults go in first and the given fields overwrite them by key, so a test names only
    // what matters to it. The row belongs to the signed-in user and has the id "h1" that open()
    // asks for.
    void addRequest(const QJsonObject& fields) {
        QJsonObject r{{"recordId", "h1"}, {"recoveryPlanStreamFormId", "plan-1"}};
        for (auto it = fields.begin(); it != fields.end(); ++it) r.insert(it.key(), it.value());
        server().db().saveRecord(user.userId, sandbox::kind::askForHelp, r);
    }
    // The record id and event type are set before the push, so they are there when the screen
    // loads. The plain root below gives a failed load a screen to go back to.
    HealthAskForHelpViewController* open(qint64 eventType = 12) {
        screen = new HealthAskForHelpViewController();
        screen->setRecordId("h1");
        screen->setEventType(eventType);
        nav = test::openInNavigation(new platform::ViewController());
        nav->pushViewController(screen, false);
        return screen;
    }
    // A received request does not mean its reply has been applied, so this also waits until the
    // screen's model carries the user's id.
    bool loaded() {
        return waitUntil([&] { return !server().received(kHelpDetail).empty() && screen->askForHelpModel().currentUserId == user.userId; });
    }
    // Both pointers are set anew by open(). After a reset of the UI they must not be used until
    // the next open().
    HealthAskForHelpViewController* screen = nullptr;
    platform::NavigationController* nav = nullptr;
};

TEST_F(HelpRequestTest, RunningRequestShowsTheServersMinutesCountsDownAndEnds) {
    addRequest({{"surplusTimes", 5}, {"surplusTime", 90}});
    open();
    ASSERT_TRUE(loaded());
    EXPECT_TRUE(screen->topView()->isVisible());
    EXPECT_EQ(screen->statusText(), "剩余时间：1小时30分") << "the server's minutes, not one below";
    ASSERT_TRUE(screen->timer());
    // The clock is moved by 60 seconds and the timer fired by hand, so nothing really waits. 90
    // minutes become 89, shown as 1 hour 29.
    advanceClock(60);
    screen->timer()->fire();
    EXPECT_EQ(screen->statusText(), "剩余时间：1小时29分");
    EXPECT_FALSE(conversation(screen->chatTableView())->isChatFinished());
    // Stored for the user with the reply's values.
    const auto stored = HealthAskForHelpViewController::cachedRequest("h1");
    ASSERT_TRUE(stored);
    // The countdown is not written back: the stored row keeps the 90 minutes of the reply after a
    // minute has passed.
    EXPECT_EQ(stored->surplusTime, 90);
    EXPECT_EQ(stored->recoveryPlanStreamFormId, "plan-1");
    // A first visit asks for the whole history.
    const auto first = server().received(kHelpDetail).front().json();
    EXPECT_EQ(first.value("sessionId").toString(), "h1");
    EXPECT_EQ(first.value("all").toString(), "1");
    // With no stored message there is no time to load from, so the key is left out altogether.
    EXPECT_FALSE(first.contains("lastModifyTime"));

    test::resetUi();
    // The request is added again under the same id, so the old row is removed first.
    server().db().exec("DELETE FROM records WHERE kind = ?", {sandbox::kind::askForHelp});
    addRequest({{"surplusTimes", 5}, {"surplusTime", 1}});
    open();
    // The count of 2 includes the first open() of this test. The text is awaited too, because the
    // cached request with its 90 minutes may show first.
    ASSERT_TRUE(waitUntil([&] { return server().received(kHelpDetail).size() == 2 && screen->statusText() == "剩余时间：0小时1分"; }));
    ASSERT_TRUE(screen->timer());
    EXPECT_FALSE(conversation(screen->chatTableView())->isChatFinished());
    advanceClock(60);
    screen->timer()->fire();
    EXPECT_EQ(screen->statusText(), "已结束") << "the last minute ends the request instead of staying at 0小时0分";
    EXPECT_FALSE(screen->timer()) << "no lasting timer once ended";
    EXPECT_TRUE(conversation(screen->chatTableView())->isChatFinished()) << "the input closes with the count, not later with the server";
    // No time left and a negative rest both count as ended at once, without a timer ever staying
    // on.
    for (qint64 none : {qint64(0), qint64(-5)}) {
        test::resetUi();
        server().db().exec("DELETE FROM records WHERE kind = ?", {sandbox::kind::askForHelp});
        addRequest({{"surplusTimes", 5}, {"surplusTime", none}});
        open();
        ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "已结束"; })) << none;
        EXPECT_FALSE(screen->timer());
        EXPECT_TRUE(conversation(screen->chatTableView())->isChatFinished()) << none;
    }
}

TEST_F(HelpRequestTest, WaitingPausedAndEndedStates) {
    struct Case { qint64 state; qint64 eventType; const char* text; bool finished; };
    // 10000 is waiting, 0 is paused and -1 is ended. While waiting, the input is open for event
    // type 12 and closed for 11.
    const Case cases[] = {
        {10000, 12, "等待医生回复", false}, {10000, 11, "等待医生回复", true},
        {0, 12, "暂停", true},               {-1, 12, "已结束", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        server().db().exec("DELETE FROM records WHERE kind = ?", {sandbox::kind::askForHelp});
        // Every case has 30 minutes left, yet none shows a countdown, since surplusTimes settles
        // the state before the minutes matter.
        addRequest({{"surplusTimes", c.state}, {"surplusTime", 30}});
        open(c.eventType);
        ASSERT_TRUE(waitUntil([&] { return screen->statusText() == QString::fromUtf8(c.text); }));
        EXPECT_EQ(conversation(screen->chatTableView())->isChatFinished(), c.finished);
        EXPECT_EQ(conversation(screen->chatTableView())->recordType(), c.eventType == 12 ? 7 : 1);
        EXPECT_FALSE(screen->timer());
        test::resetUi();
    }
}

TEST_F(HelpRequestTest, StoredRequestShowsFirstAndTheServersReplacesIt) {
    HealthAskForHelpModel stored;
    // The user id and record id together identify the cached row, and the plan id is needed for
    // the screen to show more than its background.
    stored.currentUserId = user.userId;
    stored.recordId = "h1";
    stored.recoveryPlanStreamFormId = "plan-1";
    stored.surplusTimes = 3;
    stored.surplusTime = 120;
    ASSERT_TRUE(model::Store::save(stored));
    KQMessage m;
    m.currentUserId = user.userId;
    m.messageId = "m1";
    m.recordId = "h1";
    m.content = "早";
    // This send date is what the screen later sends as lastModifyTime.
    m.setSendDate(1765900000000);
    ASSERT_TRUE(chatstore::saveMessage(m));
    addRequest({{"surplusTimes", 0}});
    // The server never answers, so whatever the screen shows can come only from the store.
    server().script(kHelpDetail, sandbox::Reply::ok().never());
    open();
    // There is no wait here on purpose: the stored request has to be on screen when open()
    // returns. 120 minutes read as 2 hours 0 minutes.
    EXPECT_EQ(screen->statusText(), "剩余时间：2小时0分") << "the stored request at once";
    ASSERT_TRUE(waitUntil([&] { return !server().received(kHelpDetail).empty(); }));
    const auto sent = server().received(kHelpDetail).front().json();
    // One stored message is enough to switch from the whole history to a load from that message's
    // date.
    EXPECT_EQ(sent.value("all").toString(), "0");
    EXPECT_EQ(sent.value("lastModifyTime").toString(), "1765900000000");

    test::resetUi();
    // Without the script the sandbox answers from its own data again, where the request has
    // surplusTimes 0 and so reads as paused.
    server().clearScripts();
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "暂停"; }));
    EXPECT_FALSE(screen->timer());
    // The reply replaces the cached row; a second row for the same user and record would make this
    // 2.
    EXPECT_EQ(model::Store::rowCount<HealthAskForHelpModel>("currentUserId = ? AND recordId = ?", {user.userId, "h1"}), 1);
}

TEST_F(HelpRequestTest, RepliesWithoutARecordOrPlanAndFailures) {
    // This first load fills the cache that the loop below relies on.
    addRequest({{"surplusTimes", 10000}});
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "等待医生回复"; }));
    test::resetUi();

    // A reply that is no record keeps the stored row and what is shown.
    for (const QJsonValue& reply : {QJsonValue(QJsonArray{1, 2}), QJsonValue(QJsonObject{}), QJsonValue()}) {
        server().clearReceived();
        server().script(kHelpDetail, sandbox::Reply::ok(reply));
        open();
        ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "等待医生回复" && !server().received(kHelpDetail).empty(); }));
        // The expected text is already there from the cache, so the loop runs a little longer to
        // let a wrongly applied reply show up.
        runEventLoop(50);
        EXPECT_TRUE(HealthAskForHelpViewController::cachedRequest("h1").has_value());
        EXPECT_TRUE(screen->topView()->isVisible());
        test::resetUi();
    }

    // A record without a plan: only the background.
    server().script(kHelpDetail, sandbox::Reply::ok(QJsonObject{{"recordId", "h1"}, {"surplusTimes", 5}, {"surplusTime", 9}}));
    open();
    // The cached row exists from the first load, so the optional can be read directly. The 9 shows
    // that a record without a plan is still stored although nothing of it is shown.
    ASSERT_TRUE(waitUntil([&] { return HealthAskForHelpViewController::cachedRequest("h1")->surplusTime == 9; }));
    EXPECT_FALSE(screen->topView()->isVisible());
    EXPECT_FALSE(screen->chatTableView()->view()->isVisible());
    test::resetUi();

    // A failed load leaves the screen.
    server().script(kHelpDetail, sandbox::Reply::fail("-500", "忙"));
    KQUtils::clearHudHistory();
    open();
    // Only the pointer is compared, because the screen may already be gone once it has left the
    // stack.
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != screen; }));
    EXPECT_TRUE(KQUtils::hudHistory().contains("error:加载求助详情失败"));
}

} // namespace
