// The asthma consultation screen against the sandbox: states and countdown with a set clock, the
// countdown going on after a covering screen, the tip's way to the health file, and the message
// centre's way in (with the help request's).
#include "support/ScreenFixture.h"
#include "chat/ChatStore.h"

#include "chat/ChatViewController.h"
#include "core/model/KQEventModel.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageBubbleCell.h"
#include "chat/NoticeCenterViewController.h"
#include "inquiry/AsthmaInquiryViewController.h"
#include "inquiry/HealthAskForHelpViewController.h"
#include "platform/ui/screens/NavigationController.h"
#include "support/UiHelpers.h"
#include "sandbox/RecordKinds.h"

#include <QJsonObject>
#include <QTimeZone>

namespace {

// The conversation the screen embeds.
ChatViewController* conversation(platform::ViewController* chat) { return qobject_cast<ChatViewController*>(chat); }

// Method and path as the sandbox server names a request, used both to script a reply and to count
// the requests received.
const QString kAsthmaDetail = QStringLiteral("GET /ks-api/recovery/inquiry/user/detail");

class AsthmaConsultTest : public ScreenTest {
protected:
    void SetUp() override {
        // The clock first: the demo user's tokens are issued at the fixed time.
        useFixedClock(QDateTime(QDate(2026, 12, 17), QTime(10, 0), QTimeZone("Asia/Shanghai")));
        ScreenTest::SetUp();
    }
    // Leaves a single record, a1, in the given state. Older ones of this kind are deleted first,
    // or a table-driven test would pile up several. surplusTimes acts as the state and surplusTime
    // is the time left in minutes.
    void setState(qint64 surplusTimes, qint64 surplusTime) {
        server().db().exec("DELETE FROM records WHERE kind = ?", {sandbox::kind::askForHelp});
        server().db().saveRecord(user.userId, sandbox::kind::askForHelp,
                                 QJsonObject{{"recordId", "a1"}, {"surplusTimes", surplusTimes}, {"surplusTime", surplusTime}});
    }
    // Pushes the screen over an empty root controller, so that a test can cover it with another
    // screen and come back. screen and nav then refer to this latest instance.
    AsthmaInquiryViewController* open() {
        screen = new AsthmaInquiryViewController();
        screen->setRecordId("a1");
        screen->setDoctorName("李明");
        nav = test::openInNavigation(new platform::ViewController());
        nav->pushViewController(screen, false);
        return screen;
    }
    // Waits until the server has received n detail requests, then lets pending events run. The
    // comma expression serves only to return true after that. The screen may not have handled the
    // reply yet, so callers go on to wait for the text.
    bool answered(int n = 1) {
        return waitUntil([&] { return int(server().received(kAsthmaDetail).size()) >= n; }) && (test::processEvents(), true);
    }
    AsthmaInquiryViewController* screen = nullptr;
    platform::NavigationController* nav = nullptr;
};

TEST_F(AsthmaConsultTest, StatesAndCountdownByTheClock) {
    // 0 runs here: the count shows at once, without a tick.
    setState(0, 30);
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "剩余时间：0小时30分"; }));
    EXPECT_EQ(screen->title(), "李明");
    EXPECT_EQ(conversation(screen->chatTableView())->recordType(), 9);
    ASSERT_TRUE(screen->timer());
    // The text is worked out from the clock, not by counting ticks: a single tick after 60 seconds
    // takes a whole minute off, from 30 to 29.
    advanceClock(60);
    screen->timer()->fire();
    EXPECT_EQ(screen->statusText(), "剩余时间：0小时29分");
    test::resetUi();

    struct Case { qint64 state; qint64 minutes; const char* text; };
    // State 5 has ended because no minutes are left, whereas -1 has ended in spite of its 20
    // minutes. 10000 waits for a reply, and -2 shows nothing. None of them may keep a timer.
    const Case cases[] = {{5, 0, "已结束"}, {-1, 20, "已结束"}, {10000, 20, "等待回复"}, {-2, 20, ""}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.state);
        setState(c.state, c.minutes);
        open();
        // The row with the empty text needs this wait, since a screen that has asked for nothing
        // yet would already match it.
        ASSERT_TRUE(answered());
        ASSERT_TRUE(waitUntil([&] { return screen->statusText() == QString::fromUtf8(c.text); }));
        EXPECT_FALSE(screen->timer());
        // Only state -1 finishes the conversation itself; state 5 shows the same text and leaves
        // it open.
        EXPECT_EQ(conversation(screen->chatTableView())->isChatFinished(), c.state == -1);
        test::resetUi();
        // Otherwise the request of this row would satisfy answered() in the next one.
        server().clearReceived();
    }
    // 61 minutes split into 1 hour and 1 minute. At zero counterText() switches to the ended text,
    // while remainingText() on its own holds negative values at 0 hours 0 minutes.
    EXPECT_EQ(AsthmaInquiryViewController::counterText(61), "剩余时间：1小时1分");
    EXPECT_EQ(AsthmaInquiryViewController::counterText(0), "已结束");
    EXPECT_EQ(consultcountdown::remainingText(-5), "剩余时间：0小时0分");
}

TEST_F(AsthmaConsultTest, CountdownGoesOnAfterACoveringScreen) {
    setState(3, 30);
    open();
    ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "剩余时间：0小时30分"; }));
    screen->checkAsthmaDocButton();
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != screen; }));
    EXPECT_EQ(nav->topViewController()->property("fromType").toLongLong(), 1);
    EXPECT_EQ(nav->topViewController()->property("doctorName").toString(), "李明");
    EXPECT_FALSE(screen->timer()) << "no timer while covered";
    // 310 seconds off 30 minutes leave 24 minutes 50 seconds, shown as 25 because a started minute
    // counts in full. No timer ran meanwhile, so the screen must work the time out again from the
    // clock when it reappears.
    advanceClock(5 * 60 + 10);
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() == screen; }));
    EXPECT_EQ(screen->statusText(), "剩余时间：0小时25分");
    EXPECT_TRUE(screen->timer());
    // Covered past the end: back to the ended state.
    screen->checkAsthmaDocButton();
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != screen; }));
    advanceClock(60 * 60);
    nav->popViewControllerAnimated(false);
    ASSERT_TRUE(waitUntil([&] { return screen->statusText() == "已结束"; }));
    EXPECT_FALSE(screen->timer());
}

TEST_F(AsthmaConsultTest, TipOpensTheHealthFileAndFailureStays) {
    // Scripted before the screen opens, so that its first request already fails. The screen must
    // then stay open, without a status text.
    server().script(kAsthmaDetail, sandbox::Reply::fail("-500", "忙"));
    KQUtils::clearHudHistory();
    open();
    ASSERT_TRUE(waitUntil([&] { return KQUtils::hudHistory().contains("error:加载哮喘问诊失败"); }));
    EXPECT_EQ(nav->topViewController(), screen);
    EXPECT_TRUE(screen->statusText().isEmpty());

    // A text bubble is tried first and must open nothing, which shows that the content type
    // decides and not the tap as such.
    KQMessage other;
    other.contentType = KQMessage::Text;
    KQMessageBubbleCell textCell(other);
    conversation(screen->chatTableView())->cellSelectBlock(&textCell);
    test::processEvents();
    EXPECT_EQ(nav->topViewController(), screen);
    // The tip works even though loading failed, and the screen it opens is given the id of the
    // logged-in user.
    KQMessage tip;
    tip.contentType = KQMessage::Tip;
    KQMessageBubbleCell tipCell(tip);
    conversation(screen->chatTableView())->cellSelectBlock(&tipCell);
    ASSERT_TRUE(waitUntil([&] { return nav->topViewController() != screen; }));
    EXPECT_EQ(nav->topViewController()->property("userId").toString(), user.userId);
}

TEST_F(AsthmaConsultTest, MessageCentreOpensBothScreensWithTheirRecords) {
    KQEventModel help;
    help.eventId = "h9";
    help.eventType = 12;
    help.senderName = "王芳";
    // The event type picks the class, 12 for the help request and 16 for the asthma consultation.
    // The controllers are never pushed, so the test deletes them itself.
    auto* h = qobject_cast<HealthAskForHelpViewController*>(NoticeCenterViewController::viewControllerForEventModel(help));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->recordId(), "h9");
    EXPECT_EQ(h->eventType(), 12);
    delete h;
    // A copy, so the sender's name carries over and comes back as the doctor's name.
    KQEventModel asthma = help;
    asthma.eventId = "a9";
    asthma.eventType = 16;
    auto* a = qobject_cast<AsthmaInquiryViewController*>(NoticeCenterViewController::viewControllerForEventModel(asthma));
    ASSERT_TRUE(a);
    EXPECT_EQ(a->recordId(), "a9");
    EXPECT_EQ(a->doctorName(), "王芳");
    delete a;
    // Making the asthma controller already stored one message under its record, and that message
    // outlives the controller deleted above.
    EXPECT_EQ(chatstore::queryMessagePageWithRecordId("a9", 0, 10).size(), 1) << "the tip to the health file";
}

} // namespace
