// Roads of the message centre's second round: a fresh login opens the assistant's chat at once and
// its first message reaches the server under the real session; after a switch of user the chat and
// the message centre show only the new user's rows, each conversation type with its own state
// text; hold-to-talk leaves no recording behind, whether cancelled, too short or sent; after a
// purchase with notifications off the reminder's "去开启" turns them on.
#include "RoadFixture.h"
#include "chat/ChatStore.h"

#include "account/MyInfoDetailViewController.h"
#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageBubbleCell.h"
#include "chat/KQMessageInputView.h"
#include "chat/NoticeCenterViewController.h"
#include "core/session/KQUtilsUser.h"
#include "home/NimbHomeNavigationBar.h"
#include "platform/foundation/Paths.h"
#include "platform/services/NotificationPermission.h"
#include "platform/services/outside/PushOutlet.h"
#include "platform/ui/views/Label.h"
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "support/FakeRecorder.h"
#include "ui/buttons/BlockButton.h"

#include <QDir>
#include <QDirIterator>
#include <QInputMethodEvent>
#include <QPushButton>
#include <memory>

namespace {

class AssistantChatRoad : public RoadTest {
protected:
    void TearDown() override {
        platform::PushOutlet::shared().stop();
        RoadTest::TearDown();
    }

    // Logs in on the login screen shown now.
    static bool logInAs(const QString& mobile) {
        if (!waitForScreen(QStringLiteral("LoginViewController"))) return false;
        // The screen fills in the last mobile as it appears: the user types over it once it has.
        settle(100);
        QLineEdit* tel = field(QStringLiteral("手机号"));
        if (!tel) return false;
        QTest::mouseClick(tel, Qt::LeftButton, Qt::NoModifier, tel->rect().center());
        QTest::keyClick(tel, Qt::Key_End);
        for (int i = 0; i < 15; ++i) QTest::keyClick(tel, Qt::Key_Backspace);
        if (!typeInto(QStringLiteral("手机号"), mobile)) return false;
        if (!typeInto(QStringLiteral("密码"), QStringLiteral("kestova123"))) return false;
        settle(100);
        if (field(QStringLiteral("手机号"))->text() != mobile) return false;
        if (!tapText(QStringLiteral("loginButton"))) return false;
        return test::waitUntil([] { return !KQUtils::currentUserId().isEmpty(); });
    }
    static QStringList chatContents() {
        QStringList out;
        if (ChatViewController* c = chatOnTop())
            for (KQMessageBubbleCell* cell : c->chatTableView()->cellArray()) out << cell->kqMessage().content;
        return out;
    }
    // The content line of the message-centre row titled `title`.
    static QString rowContent(const QString& title, const QString& sessionId) {
        for (auto* row : platform::Window::shared()->widget()->findChildren<DoctorBacklogCell*>())
            if (row->isVisible() && row->titleLabel()->text() == title && row->eventModel().eventId == sessionId)
                return row->contentLabel()->text();
        return QString();
    }
    static int recordingsInCaches() {
        int n = 0;
        QDirIterator it(platform::paths::caches(), {QStringLiteral("audioFile*.caf")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++n;
        }
        return n;
    }
};

} // namespace

TEST_F(AssistantChatRoad, FreshLoginAssistantAtOnceThenASwitchShowsOnlyTheNewUsersRows) {
    startApp();
    // The assistant's entry asks for a login; right after it the user opens the assistant's chat,
    // before the login's pull of the message centre has necessarily come back.
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("zezu")));
    ASSERT_TRUE(logInAs(QStringLiteral("13800000000")));
    const QString demo = KQUtils::currentUserId();
    ASSERT_TRUE(test::waitUntil([] { return topScreen() && topScreen()->className() != QLatin1String("LoginViewController"); }));
    ASSERT_TRUE(tapText(QStringLiteral("zezu")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController")));
    typeAndSend(QStringLiteral("请问今天的药怎么吃"));
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(QStringLiteral("POST /ks-api/message")).empty(); }));
    const auto posts = server().received(QStringLiteral("POST /ks-api/message"));
    ASSERT_EQ(posts.size(), 1u);
    EXPECT_EQ(posts.front().json().value(QStringLiteral("id")).toString(), QStringLiteral("xms-") + demo);
    ASSERT_TRUE(test::waitUntil([] {
        for (const QString& c : chatContents())
            if (c == QStringLiteral("请问今天的药怎么吃")) return true;
        return false;
    }));
    ASSERT_TRUE(test::waitUntil([&] {
        for (KQMessageBubbleCell* cell : chatOnTop()->chatTableView()->cellArray())
            if (cell->kqMessage().sendStatus == KQMessage::StatusDone) return true;
        return false;
    })) << "the server took it";
    EXPECT_EQ(server().db().scalar(QStringLiteral("SELECT count(*) FROM chat_messages WHERE user_id = ? AND session_id = ?"
                                                  " AND json_extract(json, '$.content') = ?"),
                                   {demo, QStringLiteral("xms-") + demo, QStringLiteral("请问今天的药怎么吃")}).toInt(), 1);
    ASSERT_TRUE(tapBack());

    // Another user signs in on the same device.
    logOut();
    // The logout offers the login screen by itself; otherwise the assistant's entry asks for it.
    if (topClass() != QLatin1String("LoginViewController")) {
        ASSERT_TRUE(tapText(QStringLiteral("zezu")));
    }

    ASSERT_TRUE(logInAs(QStringLiteral("13800000002")));
    const QString second = KQUtils::currentUserId();

    ASSERT_NE(second, demo);
    ASSERT_TRUE(test::waitUntil([] { return topScreen() && topScreen()->className() != QLatin1String("LoginViewController"); }));
    settle(100);
    // A login screen left over from the switch is closed as a user closes it.
    if (topClass() == QLatin1String("LoginViewController")) {
        ASSERT_TRUE(tapText(QStringLiteral("关闭")));
    }
    ASSERT_EQ(KQUtils::currentUserId(), second);
    ASSERT_TRUE(tapText(QStringLiteral("zezu"))) << qPrintable(topClass());
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController"))) << qPrintable(topClass());
    EXPECT_EQ(chatOnTop()->recordId(), QStringLiteral("xms-") + second);
    settle(100);
    EXPECT_FALSE(chatContents().contains(QStringLiteral("请问今天的药怎么吃"))) << "the first user's message";
    ASSERT_TRUE(tapBack());

    // The message centre: the second user's conversations only, each type with its own text.
    ASSERT_TRUE(tapTab(QStringLiteral("首页")));
    ASSERT_TRUE(tapHomeMessageButton());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    ASSERT_TRUE(waitForText(QStringLiteral("钱文华")));
    int rows = 0;
    for (auto* row : platform::Window::shared()->widget()->findChildren<DoctorBacklogCell*>()) {
        if (!row->isVisible()) continue;
        ++rows;
        EXPECT_FALSE(row->eventModel().eventId.endsWith(demo)) << "the first user's conversation " << qPrintable(row->eventModel().eventId);
    }
    EXPECT_GE(rows, 4);
    const QString refused = QStringLiteral("很抱歉，您发起的会诊申请，审核未能通过，请确认您填写的申请信息是否完整准确，如需帮助，请联系zezu，谢谢！");
    // The closed inquiry with 钱文华 is the user's inquiry record, the one his consulted doctors come from.
    const std::vector<QJsonObject> inquiries = server().db().listRecords(second, sandbox::kind::inquiry);
    ASSERT_EQ(inquiries.size(), 1u);
    EXPECT_EQ(rowContent(QStringLiteral("钱文华"), inquiries.front().value(QStringLiteral("inquiryId")).toString()),
              QStringLiteral("问诊已结束，感谢您的信任"));
    EXPECT_EQ(rowContent(QStringLiteral("孙晓燕"), QStringLiteral("review-assessment-waiting")), QStringLiteral("医生正在评估您的病情"));
    EXPECT_EQ(rowContent(QStringLiteral("赵启明"), QStringLiteral("review-consult-refused")), refused);
    EXPECT_EQ(rowContent(QStringLiteral("赵启明"), QStringLiteral("review-consult-waiting")), QStringLiteral("申请已提交，等待审核中"));
    // Stored rows belong to who signed in when they came.
    for (const KQEventModel& e : chatstore::queryEventList()) EXPECT_EQ(e.currentUserId, second) << qPrintable(e.eventId);

    // The closed inquiry's row opens its record; its conversation holds the closing words the row shows.
    ASSERT_TRUE(tapText(QStringLiteral("问诊已结束，感谢您的信任")));
    ASSERT_TRUE(test::waitUntil([] { return topClass() != QLatin1String("NoticeCenterViewController"); }));
    if (topClass() != QLatin1String("ChatViewController")) {
        ASSERT_TRUE(tapText(QStringLiteral("聊天详情"))) << qPrintable(topClass());
        ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController")));
    }
    EXPECT_EQ(chatOnTop()->recordId(), inquiries.front().value(QStringLiteral("inquiryId")).toString());
    EXPECT_TRUE(test::waitUntil([] { return chatContents() == QStringList{QStringLiteral("问诊已结束，感谢您的信任")}; }))
        << qPrintable(chatContents().join(QLatin1Char('|')));
}

// The assistant's row in the message centre and the chat it opens show one conversation: its
// greeting is in the chat, whether opened from the row or by the app's link.
TEST_F(AssistantChatRoad, TheAssistantsChatHoldsTheGreetingItsRowShows) {
    const AppTest::DemoUser u = startSignedInAsDemo();
    ASSERT_TRUE(tapHomeMessageButton());
    ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
    const QString greeting = QStringLiteral("您好，有问题随时问我");
    ASSERT_TRUE(test::waitUntil([&] { return rowContent(QStringLiteral("zezu"), QStringLiteral("xms-") + u.userId) == greeting; }))
        << qPrintable(rowContent(QStringLiteral("zezu"), QStringLiteral("xms-") + u.userId));
    ASSERT_TRUE(tapText(greeting));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController")));
    EXPECT_TRUE(test::waitUntil([&] { return chatContents() == QStringList{greeting}; })) << qPrintable(chatContents().join('|'));
    ASSERT_TRUE(tapBack());
    while (MainTabBarViewController::displayedNavigationController()->viewControllers().size() > 1 && tapBack()) {}

    ASSERT_TRUE(AppDelegate::sharedInstance().openURL(QStringLiteral("ksqxnimb://x?scene=secretary&action=ksSecretary")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController"))) << qPrintable(topClass());
    EXPECT_TRUE(test::waitUntil([&] { return chatContents().contains(greeting); })) << qPrintable(chatContents().join('|'));
}

TEST_F(AssistantChatRoad, HoldToTalkLeavesNoRecordingBehind) {
    // A microphone that records silence into the clip's file when stopped.
    testsupport::FakeRecorder recorder;
    recorder.silence = true;
    recorder.seconds = 1.9;
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("我的")));
    ASSERT_TRUE(tapText(QStringLiteral("zezu")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController")));
    ASSERT_TRUE(tapText(QStringLiteral("chatVoiceSwitch")));
    QWidget* hold = shown(QStringLiteral("chatHoldToTalk"));
    ASSERT_NE(hold, nullptr);
    const QPoint inside = hold->rect().center();
    const QPoint above(inside.x(), -120);

    // Slid off the button and let go there: cancelled.
    QTest::mousePress(hold, Qt::LeftButton, Qt::NoModifier, inside);
    settle();
    EXPECT_FALSE(chatOnTop()->voiceRecordDisplayView()->isHidden());
    QTest::mouseRelease(hold, Qt::LeftButton, Qt::NoModifier, above);
    settle(100);
    EXPECT_TRUE(test::waitUntil([&] { return recordingsInCaches() == 0; })) << "cancelled";
    // Let go at once: shorter than a second.
    recorder.seconds = 0.4;
    QTest::mousePress(hold, Qt::LeftButton, Qt::NoModifier, inside);
    settle();
    QTest::mouseRelease(hold, Qt::LeftButton, Qt::NoModifier, inside);
    settle(100);
    EXPECT_TRUE(test::waitUntil([&] { return recordingsInCaches() == 0; })) << "too short";
    EXPECT_TRUE(chatOnTop()->chatTableView()->cellArray().isEmpty() ||
                chatOnTop()->chatTableView()->cellArray().last()->kqMessage().contentType != KQMessage::Voice);
    EXPECT_TRUE(server().received(QStringLiteral("POST /ks-api/message")).empty());
    // Held and let go on the button: sent.
    recorder.seconds = 1.9;
    QTest::mousePress(hold, Qt::LeftButton, Qt::NoModifier, inside);
    settle();
    QTest::mouseRelease(hold, Qt::LeftButton, Qt::NoModifier, inside);
    ASSERT_TRUE(test::waitUntil([&] { return !server().received(QStringLiteral("POST /ks-api/message")).empty(); }));
    const QJsonObject sent = server().received(QStringLiteral("POST /ks-api/message")).back().json();
    EXPECT_EQ(sent.value(QStringLiteral("contentType")).toInt(), KQMessage::Voice);
    EXPECT_EQ(sent.value(QStringLiteral("voiceLength")).toInt(), 1);
    EXPECT_TRUE(test::waitUntil([&] { return recordingsInCaches() == 0; })) << "sent";
}

TEST_F(AssistantChatRoad, AfterAPurchaseWithNotificationsOffTheReminderTurnsThemOn) {
    usePaymentApp();
    platform::NotificationPermission::setEnabled(false);
    startSignedInAsDemo();
    ASSERT_TRUE(tapTab(QStringLiteral("问医")));
    ASSERT_TRUE(tapText(QStringLiteral("哮喘管理团队")));
    ASSERT_TRUE(waitForText(QStringLiteral("      加入康复计划")));
    ASSERT_TRUE(test::waitUntil([] { return !showsTextContaining(QStringLiteral("暂时停诊")); }));
    ASSERT_TRUE(tapText(QStringLiteral("      加入康复计划")));
    ASSERT_TRUE(tapText(QStringLiteral("购买康复计划(年)(999)")));
    ASSERT_TRUE(waitForScreen(QStringLiteral("ConfirmOrderViewController")));
    ASSERT_TRUE(payInTheApp());

    // A moment later the reminder: notifications are off.
    ASSERT_TRUE(test::waitUntil([] {
        return test::currentAlertTexts().shown &&
               test::currentAlertTexts().title == QStringLiteral("您现在无法收到新消息通知。请到系统“设置”中开启");
    }));
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("去开启")}));
    ASSERT_TRUE(tapAlertButton(QStringLiteral("去开启")));
    EXPECT_TRUE(platform::NotificationPermission::isEnabled());
    EXPECT_TRUE(waitForText(QStringLiteral("支付成功"))) << "the purchase result stays";
}
