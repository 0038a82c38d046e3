// Message-centre events: pull, confirm, groups, deletions and the unread counts of the badges.
#include "messages_fixture.h"
#include "chat/ChatService.h"
#include "chat/ChatStore.h"
#include "chat/ChatNotifications.h"
#include "chat/KQMessageCenterManager.h"

#include "core/model/Store.h"
#include "support/HttpClient.h"

#include <QThreadPool>

class EventsPullTest : public MessagesTest {
protected:
    static QJsonObject event(const QString& id, qint64 type, qint64 status, qint64 time) {
        return QJsonObject{{QStringLiteral("sessionId"), id}, {QStringLiteral("sessionType"), type},
                           {QStringLiteral("sessionStatus"), status}, {QStringLiteral("lastModifyTime"), time},
                           {QStringLiteral("senderName"), QStringLiteral("王医生")},
                           // Local fields in a reply are ignored.
                           {QStringLiteral("deleteFlag"), 1}, {QStringLiteral("eventPriority"), 9},
                           {QStringLiteral("currentUserId"), QStringLiteral("intruder")}};
    }
    bool pull() {
        Spy<bool> done;
        chat::service::queryUnrecievedEventWithCompletionBlock(done.callback());
        return done.wait() && std::get<0>(done.last());
    }
};

TEST_F(EventsPullTest, FirstPullAsksForAllThenForNewerAndConfirmsWithMessageIds) {
    const DemoUser u = logIn();
    auto received = watch<EventsReceived>();
    ASSERT_TRUE(pull());
    const auto first = server().received(QStringLiteral("GET /ks-api/message_center/list"));
    ASSERT_EQ(first.size(), 1u);
    EXPECT_EQ(first[0].query.queryItemValue(QStringLiteral("all")), QStringLiteral("1")) << "true";
    EXPECT_FALSE(first[0].query.hasQueryItem(QStringLiteral("lastModifyTime")));
    KS_TRY_VERIFY(received->count == 1);

    // The seeded follow-up conversation came with the doctor's greeting, the assistant's with its own.
    const QString followUp = QStringLiteral("fu-") + u.userId;
    const QString assistant = QStringLiteral("xms-") + u.userId;
    KS_TRY_VERIFY(chatstore::queryUnreadMessagesCountWithRecordId(followUp) == 1);
    KS_TRY_VERIFY(chatstore::queryUnreadMessagesCountWithRecordId(assistant) == 1);
    KS_TRY_VERIFY(!server().received(QStringLiteral("PUT /ks-api/message_center")).empty());
    const QJsonArray receipts = bodyArrayOf(server().received(QStringLiteral("PUT /ks-api/message_center")).front());
    ASSERT_EQ(receipts.size(), 3);
    int withIds = 0;
    for (const QJsonValue& r : receipts) {
        const QString session = r.toObject().value(QStringLiteral("sessionId")).toString();
        if (session == followUp || session == assistant) {
            EXPECT_EQ(r.toObject().value(QStringLiteral("ids")).toArray().size(), 1);
            EXPECT_EQ(r.toObject().value(QStringLiteral("type")).toInteger(), session == followUp ? 3 : 6);
            ++withIds;
        } else {
            EXPECT_FALSE(r.toObject().contains(QStringLiteral("ids")));
        }
    }
    EXPECT_EQ(withIds, 2);
    const QList<KQEventModel> list = chatstore::queryEventList();
    ASSERT_EQ(list.size(), 3);
    // Standing entries (types 5, 6) and open sessions share the first group, newest first.
    for (const KQEventModel& e : list) {
        EXPECT_EQ(e.currentUserId, u.userId);
        EXPECT_EQ(e.eventPriority, 1);
    }
    EXPECT_GE(list[0].lastModifyTime, list[1].lastModifyTime);
    EXPECT_GE(list[1].lastModifyTime, list[2].lastModifyTime);
    Spy<qint64> unread;
    chatstore::queryAllDisplayedEventUnReadMessageCountWithCompletionBlock(unread.callback());
    ASSERT_TRUE(unread.wait());
    EXPECT_EQ(std::get<0>(unread.last()), 2);
    // The message centre owns that count: a recount that changes it is announced, one that finds
    // the same is not; the badges read the owner's.
    auto announced = watch<UnreadCountChanged>();
    const qint64 before = KQMessageCenterManager::unreadCount();
    Spy<qint64> owned;
    KQMessageCenterManager::refreshUnreadCount(owned.callback());
    ASSERT_TRUE(owned.wait());
    EXPECT_EQ(std::get<0>(owned.last()), 2);
    EXPECT_EQ(KQMessageCenterManager::unreadCount(), 2);
    EXPECT_EQ(announced->count, before == 2 ? 0 : 1);
    if (announced->count == 1) {
        EXPECT_EQ(announced->last.count, 2);
    }
    const int announcements = announced->count;
    Spy<qint64> again;
    KQMessageCenterManager::refreshUnreadCount(again.callback());
    ASSERT_TRUE(again.wait());
    EXPECT_EQ(announced->count, announcements);

    // The next pull asks only for what is newer; nothing new confirms nothing.
    server().clearReceived();
    ASSERT_TRUE(pull());
    const auto second = server().received(QStringLiteral("GET /ks-api/message_center/list"));
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0].query.queryItemValue(QStringLiteral("all")), QStringLiteral("0")) << "false";
    qint64 newest = 0;
    for (const KQEventModel& e : list) newest = std::max(newest, e.lastModifyTime);
    EXPECT_EQ(second[0].query.queryItemValue(QStringLiteral("lastModifyTime")).toLongLong(), newest);
    runEventLoop(200);
    EXPECT_TRUE(server().received(QStringLiteral("PUT /ks-api/message_center")).empty());
}

TEST_F(EventsPullTest, GroupsDeletionsAndTeamEventsShapeListsAndCounts) {
    const DemoUser u = logIn();
    const QString me = u.userId;
    QJsonObject group = event("g", -1, 1, 5000);
    group.insert(QStringLiteral("children"), QJsonArray{event("c1", 15, 1, 4000), event("c2", 16, 3, 4100)});
    QJsonObject c1Message = messageJson("tm1", "c1", "doc", me, 3900);
    QJsonObject withTeam = event("c1", 15, 1, 4000);
    withTeam.insert(QStringLiteral("doctorTeamId"), QStringLiteral("team-9"));
    withTeam.insert(QStringLiteral("detailDTOList"), QJsonArray{c1Message});
    group.insert(QStringLiteral("children"), QJsonArray{withTeam, event("c2", 16, 3, 4100)});
    QJsonObject open = event("e1", 2, 2, 3000);
    open.insert(QStringLiteral("detailDTOList"), QJsonArray{messageJson("em1", "e1", "doc", me, 2900), QJsonValue(7)});
    server().script(QStringLiteral("GET /ks-api/message_center/list"),
                    sandbox::Reply::ok(QJsonArray{group, open, event("e2", 2, 6, 2000), QStringLiteral("junk")}));
    ASSERT_TRUE(pull());
    KS_TRY_VERIFY(!server().received(QStringLiteral("PUT /ks-api/message_center")).empty());
    const QJsonArray receipts = bodyArrayOf(server().received(QStringLiteral("PUT /ks-api/message_center")).front());
    QStringList order;
    for (const QJsonValue& r : receipts) order << r.toObject().value(QStringLiteral("sessionId")).toString();
    EXPECT_EQ(order, (QStringList{"g", "e1", "e2", "c1", "c2"})) << "the group first, its children last";

    KS_TRY_VERIFY(chatstore::existMessageWithId(QStringLiteral("em1")) && chatstore::existMessageWithId(QStringLiteral("tm1")));
    const QList<KQEventModel> list = chatstore::queryEventList();
    QStringList ids;
    for (const KQEventModel& e : list) ids << e.eventId;
    // Sort group 2 (status 3, 6, 7) after group 1; newest first within each.
    EXPECT_EQ(ids, (QStringList{"g", "c1", "e1", "c2", "e2"}));
    for (const KQEventModel& e : list) EXPECT_EQ(e.currentUserId, me);

    Spy<qint64> displayed, team;
    chatstore::queryAllDisplayedEventUnReadMessageCountWithCompletionBlock(displayed.callback());
    chatstore::queryDisplayedTeamEventUnReadMessageCountWithTeamId(QStringLiteral("team-9"), team.callback());
    ASSERT_TRUE(displayed.wait() && team.wait());
    EXPECT_EQ(std::get<0>(displayed.last()), 1) << "team events stay out of the badge";
    EXPECT_EQ(std::get<0>(team.last()), 1);

    // The server deletes e1: it leaves every list, keeps its owner, its messages are read, and its
    // receipt is still sent.
    QJsonObject deleted = event("e1", 2, 2, 9000);
    deleted.insert(QStringLiteral("operationType"), 3);
    // The first pull's stores and counts run in the background: they are done before the next
    // pull, as they are long before a real one.
    for (int round = 0; round < 3; ++round) {
        QThreadPool::globalInstance()->waitForDone();
        runEventLoop(10);
    }
    server().clearReceived();
    server().script(QStringLiteral("GET /ks-api/message_center/list"), sandbox::Reply::ok(QJsonArray{deleted}));
    ASSERT_TRUE(pull());
    KS_TRY_VERIFY(!server().received(QStringLiteral("PUT /ks-api/message_center")).empty());
    EXPECT_EQ(bodyArrayOf(server().received(QStringLiteral("PUT /ks-api/message_center")).front()).size(), 1);
    KS_TRY_VERIFY(chatstore::queryEventWithEventId(QStringLiteral("e1"))->deleteFlag == 1);
    EXPECT_EQ(chatstore::queryEventWithEventId(QStringLiteral("e1"))->currentUserId, me);
    EXPECT_EQ(chatstore::queryEventList().size(), 4);
    KS_TRY_VERIFY(chatstore::queryUnreadMessagesCountWithRecordId(QStringLiteral("e1")) == 0);
    // The pull's newest time counts deleted rows too.
    server().clearReceived();
    server().script(QStringLiteral("GET /ks-api/message_center/list"), sandbox::Reply::ok(QJsonArray{}));
    ASSERT_TRUE(pull());
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/message_center/list")).front()
                  .query.queryItemValue(QStringLiteral("lastModifyTime")), QStringLiteral("9000"));
}

TEST_F(EventsPullTest, FailuresAndEmptyRepliesChangeNothing) {
    EXPECT_FALSE(pull()) << "nobody logged in";
    logIn();
    Spy<bool> emptyConfirm;
    chat::service::confirmReceiveEventList({}, emptyConfirm.callback());
    ASSERT_TRUE(emptyConfirm.wait());
    EXPECT_FALSE(std::get<0>(emptyConfirm.last()));

    struct Case { const char* name; sandbox::Reply reply; bool ok; };
    const Case cases[] = {
        {"failing result", sandbox::Reply::fail(QStringLiteral("-2"), QStringLiteral("x")), false},
        {"no data", sandbox::Reply::ok(), false},
        {"data of another shape", sandbox::Reply::ok(QJsonObject{{QStringLiteral("a"), 1}}), true},
        {"not JSON", sandbox::Reply::raw("<html>", 200, "text/html"), false},
    };
    for (const Case& c : cases) {
        server().script(QStringLiteral("GET /ks-api/message_center/list"), c.reply);
        EXPECT_EQ(pull(), c.ok) << c.name;
    }
    runEventLoop(100);
    EXPECT_TRUE(server().received(QStringLiteral("PUT /ks-api/message_center")).empty());
    EXPECT_TRUE(chatstore::queryEventList().isEmpty());
}

TEST_F(EventsPullTest, OneEventComesFromTheTableElseFromTheServerAndIsStored) {
    const DemoUser u = logIn();
    const QString assistant = QStringLiteral("xms-") + u.userId;
    Spy<std::optional<KQEventModel>> remote;
    chat::service::queryEventWithId(assistant, remote.callback());
    ASSERT_TRUE(remote.wait());
    ASSERT_TRUE(std::get<0>(remote.last()).has_value());
    EXPECT_EQ(std::get<0>(remote.last())->eventType, 6);
    EXPECT_EQ(std::get<0>(remote.last())->currentUserId, u.userId);
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/message_center")).size(), 1u);
    Spy<std::optional<KQEventModel>> local, unknown;
    chat::service::queryEventWithId(assistant, local.callback());
    chat::service::queryEventWithId(QStringLiteral("nope"), unknown.callback());
    ASSERT_TRUE(local.wait() && unknown.wait());
    EXPECT_TRUE(std::get<0>(local.last()).has_value());
    EXPECT_FALSE(std::get<0>(unknown.last()).has_value());
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/message_center")).size(), 2u) << "the stored one is not fetched";

    // A status change regroups an event.
    KQEventModel visit;
    visit.currentUserId = u.userId;
    visit.eventId = QStringLiteral("visit");
    visit.eventType = 3;
    visit.eventStatus = 2;
    KQEventModel::setEventModelPriority(visit);
    ASSERT_TRUE(chatstore::saveEvent(visit));
    chatstore::setEventStatus(3, QStringLiteral("visit"));
    KS_TRY_VERIFY(chatstore::queryEventWithEventId(QStringLiteral("visit"))->eventPriority == 2);
}

TEST_F(EventsPullTest, SandboxTakesEventReceiptsSignedAsTheClientSignsArrays) {
    const DemoUser u = logIn();
    const QByteArray body = R"([{"sessionId":"fu-x","lastModifyTime":1,"type":3}])";
    struct Case { QByteArray signedBody; const char* result; };
    // The client signs a JSON array as empty text; the array's own text is accepted too; any
    // other text is not.
    for (const Case& c : {Case{QByteArray(), "1"}, Case{body, "1"}, Case{QByteArray("[]"), "-1"}}) {
        testsupport::HttpCall call(QStringLiteral("PUT"), server().baseUrl() + QStringLiteral("/ks-api/message_center"), body,
                                   testsupport::signedHeaders(c.signedBody, QString(), u.accessToken));
        ASSERT_TRUE(call.wait());
        EXPECT_EQ(call.json().value(QStringLiteral("result")).toString(), QString::fromLatin1(c.result)) << c.signedBody.constData();
    }
}
