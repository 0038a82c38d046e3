// The conversation operations of the chat service against the sandbox: a follow-up's detail and
// its end, a free clinic's detail and the assistant's messages, each handed back as the server's
// detail; a detail that is not an object reaches the screen as none.
#include "chat_fixture.h"

#include "chat/ChatService.h"
#include "sandbox/handlers/chat_session.h"

#include <functional>

namespace {

class ChatServiceTest : public ChatTest {
protected:
    void session(const QString& id, const QString& kind, qint64 status) {
        sandbox::addChatSession(server().db(), user.userId,
                                QJsonObject{{"sessionId", id}, {"sessionKind", kind}, {"userName", "李医生"}, {"status", status},
                                            {"surplusTime", 30}});
    }
    void runOperation(const char* name, const std::function<void(std::function<void()> finish)>& start) {
        bool done = false;
        start([&done] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; })) << name << ": no answer";
    }
    static chat::service::FailBlock failed(const char* name, std::function<void()> finish) {
        return [name, finish](const QJsonValue&) { ADD_FAILURE() << name << " failed"; finish(); };
    }
};

TEST_F(ChatServiceTest, EachOperationHandsBackTheServersDetail) {
    session(QStringLiteral("fu-s"), QStringLiteral("followUp"), 2);
    session(QStringLiteral("fc-s"), QStringLiteral("freeClinic"), 1);
    auto statusOf = [](const std::optional<QJsonObject>& d) { return d ? d->value("status").toInteger(-1) : -1; };
    struct Case {
        const char* name;
        std::function<void(std::function<void()> finish)> start;
    };
    const Case cases[] = {
        {"a running follow-up", [&](auto finish) {
             chat::service::followUpDetail(QJsonObject(), QStringLiteral("fu-s"), [&, finish](const std::optional<QJsonObject>& d) {
                 EXPECT_EQ(statusOf(d), 2);
                 EXPECT_EQ(d.value_or(QJsonObject()).value("surplusTime").toInteger(), 30);
                 finish();
             }, failed("follow-up", finish));
         }},
        {"the follow-up ended", [&](auto finish) {
             chat::service::endFollowUp(QStringLiteral("fu-s"), finish, failed("end", finish));
         }},
        {"and then it says so", [&](auto finish) {
             chat::service::followUpDetail(QJsonObject(), QStringLiteral("fu-s"), [&, finish](const std::optional<QJsonObject>& d) {
                 EXPECT_EQ(statusOf(d), 3);
                 finish();
             }, failed("follow-up again", finish));
         }},
        {"a waiting free clinic", [&](auto finish) {
             chat::service::freeClinicDetail(QJsonObject(), QStringLiteral("fc-s"), [&, finish](const std::optional<QJsonObject>& d) {
                 EXPECT_EQ(statusOf(d), 1);
                 finish();
             }, failed("free clinic", finish));
         }},
        {"the assistant's messages", [&](auto finish) {
             chat::service::secretaryMessages(false, std::nullopt, [finish](const std::optional<QJsonObject>& d) {
                 ASSERT_TRUE(d.has_value());
                 EXPECT_TRUE(d->value("recordDetails").isArray());
                 finish();
             }, failed("assistant", finish));
         }},
    };
    for (const Case& c : cases) runOperation(c.name, c.start);

    // A detail that is no object is none, and the failure block stays silent.
    server().script(QStringLiteral("GET /ks-api/follow_up/detail"), sandbox::Reply::ok(QJsonArray{1}));
    bool done = false;
    std::optional<QJsonObject> got = QJsonObject{{"status", 0}};
    chat::service::followUpDetail(QJsonObject(), QStringLiteral("fu-s"), [&](const std::optional<QJsonObject>& d) { got = d; done = true; },
                                  failed("unreadable", [&] { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    server().clearScripts();
    EXPECT_FALSE(got.has_value());
}

} // namespace
