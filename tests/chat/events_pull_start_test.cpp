// A message-centre pull asked for on the main thread goes on the wire in the same call: nothing
// waits for a turn of the background queue and the main loop before the request is sent.
#include "messages_fixture.h"
#include "chat/ChatService.h"

#include "core/request/QRNNetworkAgent.h"

class EventsPullStartTest : public MessagesTest {};

TEST_F(EventsPullStartTest, PullFromTheMainThreadIsSentAtOnceWithTheStoredNewestTime) {
    logIn();
    auto& agent = QRNNetworkAgent::sharedInstance();
    for (bool stored : {false, true}) {
        SCOPED_TRACE(stored ? "second pull" : "first pull");
        KS_TRY_VERIFY(agent.recordCount() == 0);
        server().clearReceived();
        Spy<bool> done;
        chat::service::queryUnrecievedEventWithCompletionBlock(done.callback());
        EXPECT_EQ(agent.recordCount(), 1) << "the request is on the wire when the call returns";
        ASSERT_TRUE(done.wait());
        EXPECT_TRUE(std::get<0>(done.last()));
        const auto asked = server().received(QStringLiteral("GET /ks-api/message_center/list"));
        ASSERT_EQ(asked.size(), 1u);
        // What the store holds decides what is asked for: everything first, then what is newer.
        EXPECT_EQ(asked[0].query.queryItemValue(QStringLiteral("all")), stored ? QStringLiteral("0") : QStringLiteral("1"));
        EXPECT_EQ(asked[0].query.hasQueryItem(QStringLiteral("lastModifyTime")), stored);
    }
}
