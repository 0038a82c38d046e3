// The two-page inquiry container: the page it opens on, the unread mark of the conversation tab
// and the conversation's input following the form's reports.
#include "detail_fixture.h"
#include "chat/ChatStore.h"

#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "inquiry/InquiryResultViewController.h"
#include "platform/foundation/Dispatch.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"

namespace {

// The conversation the screen embeds.
ChatViewController* conversation(platform::ViewController* chat) { return qobject_cast<ChatViewController*>(chat); }

// Tests set the screen up through open() and then feed it from two sides: message() with post()
// for the conversation's mark, and formLoaded() for the state of its input.
class InquiryResultTest : public InquiryScreenTest {
protected:
    // Builds a message from doc-1 to the logged-in user. Only the id, the inquiry it belongs to
    // and the read flag vary; isRead 0 means unread.
    KQMessage message(const QString& id, const QString& recordId, qint64 isRead) {
        KQMessage m;
        m.currentUserId = user.userId;
        m.messageId = id;
        m.recordId = recordId;
        m.isRead = isRead;
        m.sendDate = 1700000000000;
        m.senderId = "doc-1";
        m.recieverId = user.userId;
        return m;
    }
    // The form id and the doctor are set before the push, so they are in place when the screen
    // first shows. Messages that should influence the opening page must be in the store before
    // this call.
    InquiryResultViewController* open() {
        auto* root = new platform::ViewController();
        nav = test::openInNavigation(root);
        auto* screen = qobject_cast<InquiryResultViewController*>(
            platform::ScreenRegistry::shared().create(QStringLiteral("InquiryResultViewController")));
        screen->setInquiryStreamFormId("inq-1");
        screen->setDoctor(QVariantMap{{"doctorId", "doc-1"}, {"doctorName", "李明"}});
        nav->pushViewController(screen, false);
        test::waitUntil([&] { return screen->isVisible(); });
        return screen;
    }
    // Announces the messages without saving them, so the mark is driven by the notification's list
    // alone.
    static void post(const QList<KQMessage>& list) {
        notify::post(MessagesStored{list});
    }
    platform::NavigationController* nav = nullptr;
};

TEST_F(InquiryResultTest, OpensOnTheFormWithoutUnreadMessagesAndMarksNewOnesOfThisInquiryOnly) {
    InquiryResultViewController* screen = open();
    EXPECT_EQ(screen->title(), "李明 咨询");
    EXPECT_EQ(screen->segmentView()->selectedSegmentIndex(), 0);
    EXPECT_EQ(conversation(screen->chatVc())->recordId(), "inq-1");
    EXPECT_EQ(conversation(screen->chatVc())->recordType(), 1);

    // Each message misses one condition: x1 is unread but belongs to another inquiry, x2 belongs
    // to inq-1 but is read.
    post({message("x1", "other", 0), message("x2", "inq-1", 1)});
    EXPECT_FALSE(screen->hasChatBadge());
    post({});
    EXPECT_FALSE(screen->hasChatBadge());
    post({message("x3", "inq-1", 0)});
    EXPECT_TRUE(screen->hasChatBadge());

    // The conversation page takes the mark away; there, new messages leave the tab alone.
    screen->segmentView()->scrollToIndex(1);
    EXPECT_FALSE(screen->hasChatBadge());
    post({message("x4", "inq-1", 0)});
    EXPECT_FALSE(screen->hasChatBadge());
}

TEST_F(InquiryResultTest, UnreadMessagesOpenTheConversationAndMarkItRead) {
    ASSERT_TRUE(chatstore::saveMessage(message("m1", "inq-1", 0)));
    InquiryResultViewController* screen = open();
    EXPECT_EQ(screen->segmentView()->selectedSegmentIndex(), 1);
    EXPECT_FALSE(screen->hasChatBadge());
    // Marking as read may finish after the screen shows, so the store is polled until its unread
    // count for inq-1 reaches 0.
    EXPECT_TRUE(test::waitUntil([] { return chatstore::queryUnreadMessagesCountWithRecordId("inq-1") == 0; }));
}

TEST_F(InquiryResultTest, FormReportsOpenAndCloseTheConversation) {
    InquiryResultViewController* screen = open();
    struct Step { qint64 status; bool finished; };
    // Statuses 3 and 6 finish the chat, while 1, 2, 4 and 5 leave it open. The run 3, 4, 3 shows
    // that one screen can close, reopen and close its input again.
    for (const Step& s : {Step{3, true}, Step{4, false}, Step{3, true}, Step{6, true}, Step{2, false},
                          Step{1, false}, Step{5, false}}) {
        screen->formLoaded(s.status);
        EXPECT_EQ(conversation(screen->chatVc())->isChatFinished(), s.finished) << s.status;
    }
}

} // namespace
