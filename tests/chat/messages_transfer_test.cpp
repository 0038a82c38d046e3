// Receiving once with receipts, sending with the server's id, and read receipts.
#include "messages_fixture.h"
#include "chat/ChatService.h"
#include "core/request/KQNetWorkApi.h"

#include "chat/ChatStore.h"
#include "core/model/KQEventModel.h"
#include "core/model/Store.h"

#include <QElapsedTimer>

class MessagesTransferTest : public MessagesTest {};

TEST_F(MessagesTransferTest, ReceiveStoresOncePerUserAndConfirmsOnlyOtherPartiesMessages) {
    const DemoUser u = logIn();
    const QString me = u.userId;
    auto intoDb = watch<MessagesStored>();
    auto receiveIM = watch<MessagesReceived>();

    KQMessage fromDoctor = KQMessage::fromServerJson(messageJson("m1", "s1", "doc", me, 1000));
    KQMessage echo = KQMessage::fromServerJson(messageJson("m2", "s1", me, "doc", 2000));
    QJsonObject voiceJson = messageJson("m3", "s1", "doc", me, 3000);
    voiceJson.insert(QStringLiteral("contentType"), 2);
    KQMessage voice = KQMessage::fromServerJson(voiceJson);
    QJsonObject playedJson = messageJson("m4", "s1", "doc", me, 4000);
    playedJson.insert(QStringLiteral("contentType"), 2);
    playedJson.insert(QStringLiteral("readFlag"), 1);
    KQMessage played = KQMessage::fromServerJson(playedJson);
    // Somebody else's conversation never enters this user's store.
    KQMessage stranger = KQMessage::fromServerJson(messageJson("m5", "s1", "doc", "someone-else", 5000));

    chat::service::receiveMessages({fromDoctor, fromDoctor, echo, voice, played, stranger}, true);
    KS_TRY_VERIFY(intoDb->count == 1);
    KS_TRY_VERIFY(!server().received(QStringLiteral("PUT /ks-api/message")).empty());
    const auto receipt = bodyOf(server().received(QStringLiteral("PUT /ks-api/message")).front());
    EXPECT_EQ(receipt.value(QStringLiteral("modifyType")).toString(), QStringLiteral("receive"));
    EXPECT_EQ(receipt.value(QStringLiteral("sessionId")).toString(), QStringLiteral("s1"));
    EXPECT_EQ(receipt.value(QStringLiteral("ids")).toArray(),
              (QJsonArray{QStringLiteral("m1"), QStringLiteral("m3"), QStringLiteral("m4")}));
    EXPECT_EQ(receipt.value(QStringLiteral("type")).toInteger(), 0) << "unknown session";
    EXPECT_EQ(intoDb->last.messages.size(), 4);
    KS_TRY_VERIFY(receiveIM->count == 1);
    EXPECT_EQ(receiveIM->last.sessionId, QStringLiteral("s1"));

    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("m2"))->isRead, 1);
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("m3"))->isPlayed, KQMessage::PlayUnplayed);
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("m4"))->isPlayed, KQMessage::PlayNone);
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("m1"))->sendStatus, KQMessage::StatusDone);
    EXPECT_FALSE(chatstore::existMessageWithId(QStringLiteral("m5")));

    // The same batch again: nothing stored, confirmed or announced.
    server().clearReceived();
    chat::service::receiveMessages({fromDoctor, voice}, true);
    runEventLoop(300);
    EXPECT_EQ(intoDb->count, 1);
    EXPECT_TRUE(server().received(QStringLiteral("PUT /ks-api/message")).empty());
    EXPECT_EQ(model::Store::rowCount<KQMessage>(), 4);
}

TEST_F(MessagesTransferTest, AFinalOpinionAloneIsAnnouncedLaterAndAMessageWithoutIdPulls) {
    const DemoUser u = logIn();
    server().script(QStringLiteral("GET /ks-api/message_center/list"), sandbox::Reply::ok(QJsonArray{}));
    auto intoDb = watch<MessagesStored>();
    QJsonObject finalJson = messageJson("f1", "s1", "doc", u.userId, 1000);
    finalJson.insert(QStringLiteral("messageType"), 3);
    KQMessage withoutId = KQMessage::fromServerJson(messageJson("", "s1", "doc", u.userId, 1000));
    QElapsedTimer sinceReceived;
    sinceReceived.start();
    chat::service::receiveMessages({KQMessage::fromServerJson(finalJson), withoutId}, false);
    KS_TRY_VERIFY(!server().received(QStringLiteral("GET /ks-api/message_center/list")).empty());
    KS_TRY_VERIFY(chatstore::existMessageWithId(QStringLiteral("f1")));
    // Stored at once, announced two seconds after it was stored (however slow the machine).
    if (sinceReceived.elapsed() < 1500) {
        EXPECT_EQ(intoDb->count, 0) << "the final opinion waits 2 seconds";
    }
    KS_TRY_VERIFY(intoDb->count == 1);
    EXPECT_GE(sinceReceived.elapsed(), 1800) << "the final opinion waits 2 seconds (a coarse timer may fire 5% early)";
}

TEST_F(MessagesTransferTest, SendReplacesTheTemporaryRowByTheServersCopy) {
    const DemoUser u = logIn();
    Spy<bool> pulled;
    chat::service::queryUnrecievedEventWithCompletionBlock(pulled.callback());
    ASSERT_TRUE(pulled.wait());
    const QString session = QStringLiteral("fu-") + u.userId;
    auto sent = watch<MessageSent>();

    KQMessage m = message("temp-1", session, u.userId, QString(), 1);
    m.content = QStringLiteral("我今天好多了");
    m.recordType = 3;
    m.canSend = true;
    m.sendStatus = KQMessage::StatusNew;
    ASSERT_TRUE(chatstore::saveMessage(m));
    Spy<bool, std::optional<KQMessage>> done;
    chat::service::uploadMessageWithMessage(m, done.callback());
    ASSERT_TRUE(done.wait());
    ASSERT_TRUE(std::get<0>(done.last()));
    const KQMessage local = *std::get<1>(done.last());
    EXPECT_NE(local.messageId, QStringLiteral("temp-1"));
    EXPECT_EQ(local.sendStatus, KQMessage::StatusDone);
    EXPECT_FALSE(local.canSend);
    KS_TRY_VERIFY(!chatstore::queryMessageWithId(QStringLiteral("temp-1")).has_value());
    KS_TRY_VERIFY(chatstore::queryMessageWithId(local.messageId).has_value());
    EXPECT_EQ(sent->count, 1);
    const auto post = bodyOf(server().received(QStringLiteral("POST /ks-api/message")).back());
    EXPECT_EQ(post.value(QStringLiteral("id")).toString(), session);
    EXPECT_EQ(post.value(QStringLiteral("content")).toString(), QStringLiteral("我今天好多了"));
    EXPECT_FALSE(post.contains(QStringLiteral("voiceLength")));
    // The conversation's preview follows (unless the doctor's answer, newer, has arrived meanwhile
    // on a slow machine: then the preview is that answer's).
    const auto newerArrived = [&] {
        return !model::Store::search<KQMessage>(QStringLiteral("recordId = ? AND sendDate > ?"), {session, local.sendDate}).isEmpty();
    };
    KS_TRY_VERIFY(chatstore::queryEventWithEventId(session)->eventContent == QStringLiteral("我今天好多了") || newerArrived());

    // A voice message sends whole seconds; a reply without a message fails and keeps the row.
    server().script(QStringLiteral("POST /ks-api/message"), sandbox::Reply::ok());
    KQMessage voice = message("temp-2", session, u.userId, QString(), 2);
    voice.contentType = KQMessage::Voice;
    voice.voiceLength = 2.9;
    voice.content = QStringLiteral("http://127.0.0.1/v.amr");
    ASSERT_TRUE(chatstore::saveMessage(voice));
    Spy<bool, std::optional<KQMessage>> failed;
    chat::service::sendMessageWithMessage(voice, failed.callback());
    ASSERT_TRUE(failed.wait());
    EXPECT_FALSE(std::get<0>(failed.last()));
    EXPECT_FALSE(std::get<1>(failed.last()).has_value());
    EXPECT_EQ(bodyOf(server().received(QStringLiteral("POST /ks-api/message")).back()).value(QStringLiteral("voiceLength")).toInteger(), 2);
    KS_TRY_VERIFY(chatstore::queryMessageWithId(QStringLiteral("temp-2"))->sendStatus == KQMessage::StatusFailed);

    // Media that cannot be read fails before any request.
    const auto posts = server().received(QStringLiteral("POST /ks-api/message")).size();
    KQMessage picture = message("temp-3", session, u.userId, QString(), 3);
    picture.contentType = KQMessage::Picture;
    picture.imageFilePath = QStringLiteral("missing-key");
    Spy<bool, std::optional<KQMessage>> noPicture;
    chat::service::uploadMessageWithMessage(picture, noPicture.callback());
    ASSERT_TRUE(noPicture.wait());
    EXPECT_FALSE(std::get<0>(noPicture.last()));
    EXPECT_EQ(server().received(QStringLiteral("POST /ks-api/message")).size(), posts);
}

TEST_F(MessagesTransferTest, ReadMarksOnlyOtherPartiesMessagesWithOneReceiptPerConversation) {
    const DemoUser u = logIn();
    const QString me = u.userId;
    KQMessage failedOwn = message("own", "s1", me, "doc", 500);
    failedOwn.sendStatus = KQMessage::StatusFailed;
    failedOwn.isRead = 1;
    failedOwn.canSend = true;
    ASSERT_TRUE(chatstore::saveMessage(failedOwn));
    ASSERT_TRUE(chatstore::saveMessage(message("a1", "s1", "doc", me, 1000)));
    ASSERT_TRUE(chatstore::saveMessage(message("a2", "s1", "doc", me, 2000)));
    ASSERT_TRUE(chatstore::saveMessage(message("b1", "s2", "doc", me, 3000)));
    auto confirmRead = watch<MessagesReadConfirmed>();

    chat::service::confirmReadMessageList(model::Store::search<KQMessage>());
    KS_TRY_VERIFY(server().received(QStringLiteral("PUT /ks-api/message")).size() == 2);
    QHash<QString, QJsonObject> bySession;
    for (const auto& r : server().received(QStringLiteral("PUT /ks-api/message")))
        bySession.insert(bodyOf(r).value(QStringLiteral("sessionId")).toString(), bodyOf(r));
    EXPECT_EQ(bySession.value(QStringLiteral("s1")).value(QStringLiteral("ids")).toArray(),
              (QJsonArray{QStringLiteral("a1"), QStringLiteral("a2")}));
    EXPECT_EQ(bySession.value(QStringLiteral("s1")).value(QStringLiteral("lastModifyTime")).toInteger(), 2000);
    EXPECT_EQ(bySession.value(QStringLiteral("s1")).value(QStringLiteral("modifyType")).toString(), QStringLiteral("read"));
    EXPECT_EQ(bySession.value(QStringLiteral("s2")).value(QStringLiteral("ids")).toArray(), QJsonArray{QStringLiteral("b1")});
    EXPECT_EQ(confirmRead->count, 1);
    const KQMessage own = *chatstore::queryMessageWithId(QStringLiteral("own"));
    EXPECT_EQ(own.sendStatus, KQMessage::StatusFailed);
    EXPECT_TRUE(own.canSend);
    EXPECT_EQ(chatstore::queryUnreadMessagesCountWithRecordId(QStringLiteral("s1")), 0);

    // Nothing unread: no receipt.
    server().clearReceived();
    chat::service::markReadWithRecordId(QStringLiteral("s1"));
    runEventLoop(300);
    EXPECT_TRUE(server().received(QStringLiteral("PUT /ks-api/message")).empty());
}

// The assistant's conversation is marked read on every opening: only what is still unread is saved
// again and listed in the receipt, so an opening costs the same however long the history.
TEST_F(MessagesTransferTest, MarkingTheAssistantsConversationReadTouchesOnlyUnreadMessages) {
    const DemoUser u = logIn();
    const QString me = u.userId;
    const QString session = QStringLiteral("xms-") + me;
    // A pull brings the assistant's greeting first.
    bool pulled = false;
    chat::service::queryUnrecievedEventWithCompletionBlock([&](bool) { pulled = true; });
    KS_TRY_VERIFY(pulled);
    KS_TRY_VERIFY(chatstore::queryUnreadMessagesCountWithRecordId(session) == 1);
    QList<KQMessage> stored;
    for (int i = 0; i < 6; ++i) {
        KQMessage m = message(QStringLiteral("old%1").arg(i), session, QStringLiteral("secretary-1"), me, 1000 + i, 1);
        m.recordType = 4;
        stored << m;
    }
    KQMessage fresh = message(QStringLiteral("new1"), session, QStringLiteral("secretary-1"), me, 5000);
    fresh.recordType = 4;
    KQMessage mine = message(QStringLiteral("mine"), session, me, QStringLiteral("secretary-1"), 6000);
    mine.recordType = 4;
    stored << fresh << mine;
    ASSERT_TRUE(chatstore::saveMessages(stored));

    // Read receipts only: the login's pull confirms what it brought with a receipt of its own.
    const auto readReceipts = [&] {
        std::vector<QJsonObject> out;
        for (const auto& r : server().received(QStringLiteral("PUT /ks-api/message")))
            if (bodyOf(r).value(QStringLiteral("modifyType")).toString() == QStringLiteral("read")) out.push_back(bodyOf(r));
        return out;
    };
    chat::service::markReadWithRecordType(4);
    KS_TRY_VERIFY(readReceipts().size() == 1);
    const QJsonObject receipt = readReceipts().front();
    // The unread ones: "new1" (and the assistant's greeting, when the login's pull stored it).
    QStringList ids;
    for (const QJsonValue& v : receipt.value(QStringLiteral("ids")).toArray()) ids << v.toString();
    EXPECT_TRUE(ids.contains(QStringLiteral("new1"))) << qPrintable(ids.join(','));
    for (const KQMessage& m : stored)
        if (m.messageId != QStringLiteral("new1")) {
            EXPECT_FALSE(ids.contains(m.messageId)) << qPrintable(m.messageId);
        }
    EXPECT_EQ(receipt.value(QStringLiteral("modifyType")).toString(), QStringLiteral("read"));
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("new1"))->isRead, 1);
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("mine"))->isRead, 0);   // own messages are not the reader's

    // Everything received is read now: a second opening sends nothing.
    server().clearReceived();
    chat::service::markReadWithRecordType(4);
    runEventLoop(300);
    EXPECT_TRUE(readReceipts().empty());
}

// Own messages whose send ended without the server's copy on the device (its answer lost, or the
// app stopped): the server is asked by the temporary id, and a resend stores nothing new.
TEST_F(MessagesTransferTest, UnfinishedSendsAreSettledByTheirTemporaryIdAndResendsStoreNothingNew) {
    const DemoUser u = logIn();
    const QString me = u.userId;
    const QString session = QStringLiteral("fu-") + me;
    auto compose = [&](const QString& id, const QString& text, qint64 status) {
        KQMessage m = message(id, session, me, QString(), QDateTime::currentMSecsSinceEpoch(), 1);
        m.recordType = 3;
        m.content = text;
        m.sendStatus = status;
        EXPECT_TRUE(chatstore::saveMessage(m));
        return m;
    };

    // The server stores "lost-answer" but every answer is a gateway's 502: the send is not told as
    // failed; it is settled by its temporary id, and the row becomes the server's copy.
    server().script(QStringLiteral("POST /ks-api/message"), [](const sandbox::Request& r, sandbox::Context& ctx) {
        builtInSend(r, ctx);
        return sandbox::Reply::raw("", 502);
    });
    Spy<bool, std::optional<KQMessage>> settledSend;
    chat::service::sendMessageWithMessage(compose(QStringLiteral("lost-answer"), QStringLiteral("已经好多了"), KQMessage::StatusNew),
                                      settledSend.callback());
    ASSERT_TRUE(settledSend.wait());
    ASSERT_TRUE(std::get<0>(settledSend.last()));
    const QString serverId = std::get<1>(settledSend.last())->messageId;
    server().clearScripts();
    EXPECT_EQ(serverCopies(me), 1);
    KS_TRY_VERIFY(!chatstore::queryMessageWithId(QStringLiteral("lost-answer")).has_value());
    EXPECT_EQ(chatstore::queryMessageWithId(serverId)->content, QStringLiteral("已经好多了"));
    EXPECT_EQ(chatstore::queryMessageWithId(serverId)->sendStatus, KQMessage::StatusDone);
    // Every send named the message's own id as its identifier.
    for (const auto& r : server().received(QStringLiteral("POST /ks-api/message")))
        EXPECT_EQ(r.header(QString::fromLatin1(KQNetWorkApi::kCreateIdentifierHeader)), QStringLiteral("lost-answer"));
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/message")).size(), 1u) << "looked up once";

    // Left by an earlier run: one the server stored (the app was killed before it kept the copy,
    // so the row is still new), one that never reached it. Settling asks, sends nothing, and only
    // swaps the one the server has.
    server().script(QStringLiteral("POST /ks-api/message"), [](const sandbox::Request& r, sandbox::Context& ctx) {
        builtInSend(r, ctx);
        return sandbox::Reply::raw("", 502);
    });
    Spy<bool, std::optional<KQMessage>> killed;
    chat::service::sendMessageWithMessage(compose(QStringLiteral("killed"), QStringLiteral("药吃完了"), KQMessage::StatusNew),
                                      killed.callback());
    ASSERT_TRUE(killed.wait());
    // As the kill left it: the composed row, still new, of a message the server has.
    compose(QStringLiteral("killed"), QStringLiteral("药吃完了"), KQMessage::StatusNew);
    server().clearScripts();
    ASSERT_EQ(serverCopies(me), 2);
    compose(QStringLiteral("never-sent"), QStringLiteral("明天复诊"), KQMessage::StatusNew);
    server().clearReceived();
    Spy<int> settled;
    chat::service::reconcileUnsentMessages(settled.callback());
    ASSERT_TRUE(settled.wait());
    EXPECT_EQ(std::get<0>(settled.last()), 1);
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/message")).size(), 2u);
    EXPECT_TRUE(server().received(QStringLiteral("POST /ks-api/message")).empty());
    EXPECT_FALSE(chatstore::queryMessageWithId(QStringLiteral("killed")).has_value());
    const auto swapped = model::Store::search<KQMessage>(QStringLiteral("currentUserId = ? AND content = ?"), {me, QStringLiteral("药吃完了")});
    ASSERT_EQ(swapped.size(), 1);
    EXPECT_EQ(swapped.front().sendStatus, KQMessage::StatusDone);
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("never-sent"))->sendStatus, KQMessage::StatusNew);
    EXPECT_EQ(serverCopies(me), 2);

    // A message on its way is not asked about; the next settling asks only about what is left.
    server().script(QStringLiteral("POST /ks-api/message"), sandbox::Reply::raw("", 502).after(1.0));
    Spy<bool, std::optional<KQMessage>> onItsWay;
    chat::service::sendMessageWithMessage(compose(QStringLiteral("on-its-way"), QStringLiteral("在路上"), KQMessage::StatusNew),
                                      onItsWay.callback());
    Spy<int> again;
    chat::service::reconcileUnsentMessages(again.callback());
    ASSERT_TRUE(again.wait());
    EXPECT_EQ(std::get<0>(again.last()), 0);
    const auto asked = server().received(QStringLiteral("GET /ks-api/message"));
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked.back().json().value(QStringLiteral("tempMessageId")).toString(), QStringLiteral("never-sent"));
    ASSERT_TRUE(onItsWay.wait());
}

// The server's copy of a sent message cannot be stored (the disk is full): the composed row stays,
// so the message is never without a row, and the user is told.
TEST_F(MessagesTransferTest, ASentMessageThatCannotBeKeptKeepsItsRowAndTellsTheUser) {
    const DemoUser u = logIn();
    const QString me = u.userId;
    Spy<bool> pulled;
    chat::service::queryUnrecievedEventWithCompletionBlock(pulled.callback());
    ASSERT_TRUE(pulled.wait());
    KQUtils::clearHudHistory();
    KQMessage m = message(QStringLiteral("temp-full"), QStringLiteral("fu-") + me, me, QString(), QDateTime::currentMSecsSinceEpoch(), 1);
    m.recordType = 3;
    m.content = QStringLiteral("磁盘满了");
    m.sendStatus = KQMessage::StatusNew;
    ASSERT_TRUE(chatstore::saveMessage(m));
    // The server's copy is larger than the composed row; the file may not grow by a page.
    server().script(QStringLiteral("POST /ks-api/message"), [](const sandbox::Request& r, sandbox::Context& ctx) {
        QJsonObject data = QJsonDocument::fromJson(builtInSend(r, ctx).body).object().value(QStringLiteral("data")).toObject();
        data.insert(QStringLiteral("content"), data.value(QStringLiteral("content")).toString() + QString(QLatin1Char(' ')).repeated(64 * 1024));
        return sandbox::Reply::ok(data);
    });
    model::Store::queue().inDatabase([](db::Database& d) {
        db::ResultSet rs = d.executeQuery(QStringLiteral("PRAGMA page_count"));
        ASSERT_TRUE(rs.next());
        const qint64 pages = rs.statement().columnInt64(0);
        rs = db::ResultSet(db::Statement());
        ASSERT_TRUE(d.executeStatements(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)));
    });

    Spy<bool, std::optional<KQMessage>> sent;
    chat::service::sendMessageWithMessage(m, sent.callback());
    ASSERT_TRUE(sent.wait());
    EXPECT_TRUE(std::get<0>(sent.last()));   // it did reach the server
    KS_TRY_VERIFY(KQUtils::hudHistory().contains(QStringLiteral("info:") + chat::service::notKeptText()));
    EXPECT_EQ(serverCopies(me), 1);
    const auto row = chatstore::queryMessageWithId(QStringLiteral("temp-full"));
    ASSERT_TRUE(row.has_value());
    EXPECT_EQ(row->content, QStringLiteral("磁盘满了"));
}
