// A chat message whose every answer a gateway replaced with a 502: the server stored it, and the
// device, not knowing, settles it by its temporary id: the chat shows it once, sent, with no resend
// button (never "failed"). After the next start it is still shown once, sent, and the server holds
// one copy.
#include "RoadFixture.h"

#include "chat/ChatTableView.h"
#include "chat/ChatViewController.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageBubbleCell.h"
#include "chat/KQMessageInputView.h"
#include "core/model/Store.h"
#include "platform/services/outside/PushOutlet.h"
#include "sandbox/Db.h"

#include <QInputMethodEvent>

namespace {

class ChatUnsentRoad : public RoadTest {
protected:
    void TearDown() override {
        platform::PushOutlet::shared().stop();
        RoadTest::TearDown();
    }
    static void openDoctorChat() {
        ASSERT_TRUE(tapHomeMessageButton());
        ASSERT_TRUE(waitForScreen(QStringLiteral("NoticeCenterViewController")));
        ASSERT_TRUE(tapText(QStringLiteral("李明")));
        ASSERT_TRUE(waitForScreen(QStringLiteral("ChatViewController")));
    }
    static QList<KQMessageBubbleCell*> cellsShowing(const QString& content) {
        QList<KQMessageBubbleCell*> out;
        if (ChatViewController* c = chatOnTop())
            for (KQMessageBubbleCell* cell : c->chatTableView()->cellArray())
                if (cell->kqMessage().content == content) out << cell;
        return out;
    }
    qint64 serverCopies(const QString& userId, const QString& content) {
        return server().db().scalar(QStringLiteral("SELECT count(*) FROM chat_messages WHERE user_id = ? "
                                                   "AND json_extract(json, '$.content') = ?"),
                                    {userId, content}).toLongLong();
    }
};

sandbox::Reply builtInSend(const sandbox::Request& r, sandbox::Context& ctx) {
    for (const sandbox::Operation& op : sandbox::builtInOperations())
        if (op.method == QLatin1String("POST") && op.path == QLatin1String("/ks-api/message")) return op.handler(r, ctx);
    ADD_FAILURE() << "no built-in send";
    return sandbox::Reply::fail(QString::fromLatin1(sandbox::codes::kServerError), QStringLiteral("none"));
}

} // namespace

TEST_F(ChatUnsentRoad, AMessageTheServerStoredShowsSentOnceAfterTheNextStart) {
    const DemoUser u = startSignedInAsDemo();
    openDoctorChat();
    const QString text = QStringLiteral("昨晚咳醒了两次");
    // The server stores the message; its answer is lost on the way.
    server().script(QStringLiteral("POST /ks-api/message"), [](const sandbox::Request& r, sandbox::Context& ctx) {
        builtInSend(r, ctx);
        return sandbox::Reply::raw("", 502);
    });
    typeAndSend(text);
    ASSERT_TRUE(test::waitUntil([&] {
        return cellsShowing(text).size() == 1 && cellsShowing(text).front()->kqMessage().sendStatus == KQMessage::StatusDone;
    }));
    EXPECT_TRUE(cellsShowing(text).front()->sendFailureButton()->isHidden()) << "never shown as failed";
    EXPECT_EQ(serverCopies(u.userId, text), 1);
    server().clearScripts();
    const std::size_t sends = server().received(QStringLiteral("POST /ks-api/message")).size();

    // The app goes away and starts again; the chat shows the message once, sent.
    closeApp();
    startApp();
    // (The start settles with the server in the background, as the user finds the chat.)
    ASSERT_TRUE(test::waitUntil([&] {
        return model::Store::search<KQMessage>(QStringLiteral("senderId = ? AND sendStatus = ?"), {u.userId, qint64(KQMessage::StatusFailed)})
            .isEmpty();
    }));
    openDoctorChat();
    ASSERT_TRUE(test::waitUntil([&] { return cellsShowing(text).size() == 1; }));
    settle(200);
    ASSERT_EQ(cellsShowing(text).size(), 1);
    KQMessageBubbleCell* cell = cellsShowing(text).front();
    EXPECT_TRUE(cell->sendFailureButton()->isHidden());
    EXPECT_EQ(cell->kqMessage().sendStatus, KQMessage::StatusDone);
    EXPECT_EQ(serverCopies(u.userId, text), 1);
    EXPECT_EQ(server().received(QStringLiteral("POST /ks-api/message")).size(), sends) << "settled without a resend";
}
