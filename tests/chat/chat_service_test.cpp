// The conversation operations of the chat service against the sandbox: a follow-up's detail and
// its end, a free clinic's detail and the assistant's messages, each handed back as its record; a
// detail that is not an object reaches the screen as none.
#include "chat_fixture.h"

#include "chat/ChatService.h"
#include "sandbox/handlers/chat_session.h"

#include <functional>

namespace {

// Runs the chat service's calls against the sandbox server and checks the records built from the
// replies. A test seeds sessions in the server's database for the signed-in user, then starts each
// call with a finish callback and waits until that callback has run. Success and failure both lead
// to finish, so a refused call is reported by name instead of by a timeout. State lives in the
// server, so a call that changes a session shows its effect in the next read. The record parsers
// are also tested directly on hand-made JSON, without a server.
class ChatServiceTest : public ChatTest {
protected:
    // Kind and status vary by test, but the remaining time is always 30, the value the running
    // follow-up is checked for.
    void session(const QString& id, const QString& kind, qint64 status) {
        sandbox::addChatSession(server().db(), user.userId,
                                QJsonObject{{"sessionId", id}, {"sessionKind", kind}, {"userName", "李医生"}, {"status", status},
                                            {"surplusTime", 30}});
    }
    // Turns a callback-style call into a blocking one. The check is an EXPECT, so a call that
    // never answers is reported under its name and the cases after it still run.
    void runOperation(const char* name, const std::function<void(std::function<void()> finish)>& start) {
        bool done = false;
        start([&done] { done = true; });
        EXPECT_TRUE(waitUntil([&] { return done; })) << name << ": no answer";
    }
    // The block records the failure and then calls finish, which ends the wait at once. It keeps
    // the name as a bare pointer, so pass a string literal or something else that outlives the
    // call.
    static chat::service::FailBlock failed(const char* name, std::function<void()> finish) {
        return [name, finish](const QJsonValue&) { ADD_FAILURE() << name << " failed"; finish(); };
    }
};

TEST_F(ChatServiceTest, EachOperationHandsBackTheServersDetail) {
    session(QStringLiteral("fu-s"), QStringLiteral("followUp"), 2);
    session(QStringLiteral("fc-s"), QStringLiteral("freeClinic"), 1);
    // Gives -1 for a missing detail, which matches none of the expected statuses 1, 2 and 3, so
    // the comparison fails without reading an empty optional.
    auto statusOf = [](const auto& d) { return d ? d->status : qint64(-1); };
    struct Case {
        const char* name;
        std::function<void(std::function<void()> finish)> start;
    };
    // The order of the rows matters: the first three share session fu-s, which is read at status
    // 2, ended, and then read again at status 3.
    const Case cases[] = {
        {"a running follow-up", [&](auto finish) {
             chat::service::followUpDetail(QJsonObject(), QStringLiteral("fu-s"), [&, finish](const std::optional<FollowUpDetail>& d) {
                 EXPECT_EQ(statusOf(d), 2);
                 EXPECT_EQ(d ? d->surplusTime.value_or(0) : 0, 30);
                 finish();
             }, failed("follow-up", finish));
         }},
        {"the follow-up ended", [&](auto finish) {
             // Ending a follow-up hands back no record here, so finish itself is the success block
             // and the next row checks the effect.
             chat::service::endFollowUp(QStringLiteral("fu-s"), finish, failed("end", finish));
         }},
        {"and then it says so", [&](auto finish) {
             chat::service::followUpDetail(QJsonObject(), QStringLiteral("fu-s"), [&, finish](const std::optional<FollowUpDetail>& d) {
                 EXPECT_EQ(statusOf(d), 3);
                 finish();
             }, failed("follow-up again", finish));
         }},
        {"a waiting free clinic", [&](auto finish) {
             chat::service::freeClinicDetail(QJsonObject(), QStringLiteral("fc-s"), [&, finish](const std::optional<FreeClinicDetail>& d) {
                 EXPECT_EQ(statusOf(d), 1);
                 finish();
             }, failed("free clinic", finish));
         }},
        {"the assistant's messages", [&](auto finish) {
             // ASSERT_TRUE leaves only this callback. With an empty record finish is not reached,
             // and runOperation reports a missing answer as well.
             chat::service::secretaryMessages(false, std::nullopt, [finish](const std::optional<SecretaryMessages>& d) {
                 ASSERT_TRUE(d.has_value());
                 EXPECT_FALSE(d->id.isEmpty());
                 finish();
             }, failed("assistant", finish));
         }},
    };
    for (const Case& c : cases) runOperation(c.name, c.start);

    // A detail that is no object is none, and the failure block stays silent.
    server().script(QStringLiteral("GET /ks-api/follow_up/detail"), sandbox::Reply::ok(QJsonArray{1}));
    bool done = false;
    // Starts out filled, so the final check passes only if the success block really stored an
    // empty optional over it.
    std::optional<FollowUpDetail> got = FollowUpDetail{};
    chat::service::followUpDetail(QJsonObject(), QStringLiteral("fu-s"), [&](const std::optional<FollowUpDetail>& d) { got = d; done = true; },
                                  failed("unreadable", [&] { done = true; }));
    ASSERT_TRUE(waitUntil([&] { return done; }));
    server().clearScripts();
    EXPECT_FALSE(got.has_value());
}

// The records read numbers given as digits, texts given as numbers, and leave out what is missing.
TEST(ChatSessionRecordsTest, ReadLooseValuesAndMissingKeys) {
    // Each field arrives in a type it should not have: the text "2" becomes 2, 12.0 becomes 12,
    // the number 42 becomes "42", and a text in place of the message list gives an empty list.
    const FollowUpDetail running = FollowUpDetail::fromReply(
        QJsonObject{{"status", "2"}, {"surplusTime", 12.0}, {"userName", 42}, {"recordDTOs", "no list"}});
    EXPECT_EQ(running.status, 2);
    EXPECT_EQ(running.surplusTime, std::optional<qint64>(12));
    EXPECT_EQ(running.userName, std::optional<QString>(QStringLiteral("42")));
    EXPECT_TRUE(running.messages.isEmpty());
    // An unreadable status becomes 0, while absent optional fields stay empty instead of turning
    // into 0 or an empty text.
    const FollowUpDetail bare = FollowUpDetail::fromReply(QJsonObject{{"status", "x"}});
    EXPECT_EQ(bare.status, 0);
    EXPECT_FALSE(bare.surplusTime.has_value());
    EXPECT_FALSE(bare.userName.has_value());

    // A free clinic without a status reads as -1, so it cannot be confused with a session whose
    // status is 0.
    EXPECT_EQ(FreeClinicDetail::fromReply(QJsonObject()).status, -1);
    EXPECT_FALSE(FreeClinicDetail::fromReply(QJsonObject()).messages.has_value());
    // An empty message list that is present still counts as a value; only a missing key, as in the
    // check above, leaves messages unset.
    const FreeClinicDetail clinic = FreeClinicDetail::fromReply(
        QJsonObject{{"status", 3}, {"doctorName", "王医生"}, {"clinicLevel", "主任医师"}, {"recordDetailDTOList", QJsonArray()}});
    EXPECT_EQ(clinic.status, 3);
    EXPECT_TRUE(clinic.messages.has_value());
    EXPECT_EQ(clinic.doctorName + clinic.clinicLevel, QStringLiteral("王医生主任医师"));
    EXPECT_EQ(SecretaryMessages::fromReply(QJsonObject{{"id", 7}}).id, QStringLiteral("7"));
}

} // namespace
