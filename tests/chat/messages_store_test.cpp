// The message record and its per-user store.
#include "messages_fixture.h"
#include "chat/ChatService.h"

#include "chat/ChatStore.h"
#include "core/model/Store.h"

#include "platform/foundation/Dispatch.h"

#include <QThread>

// Exercises the mapping from server JSON to a message record, then the store's saves, queries and
// indexes. Most store queries take no user: they read the owner from the session, so the same call
// finds other rows after each actAs. Answers that come through a callback are awaited with a spy
// before they are read. The expected counts follow from the exact rows saved earlier in the same
// test, so adding or changing a row there shifts them.
class MessagesStoreTest : public MessagesTest {};

TEST_F(MessagesStoreTest, ServerFormMapsItsOwnKeysAndNeverLocalFields) {
    const QJsonObject json{{QStringLiteral("id"), QStringLiteral("m1")},
                           {QStringLiteral("senderPhotoUrl"), QStringLiteral("http://a/p.png")},
                           {QStringLiteral("receiverId"), QStringLiteral("u1")},
                           {QStringLiteral("receiverPhotoUrl"), QStringLiteral("http://a/r.png")},
                           {QStringLiteral("sendDate"), 1700000000000.0},
                           {QStringLiteral("contentType"), QStringLiteral("2")},
                           // Local fields in a reply are ignored.
                           {QStringLiteral("currentUserId"), QStringLiteral("intruder")},
                           {QStringLiteral("sendStatus"), 4}, {QStringLiteral("isPlayed"), 2},
                           {QStringLiteral("canSend"), true}, {QStringLiteral("voiceFilePath"), QStringLiteral("../x")},
                           {QStringLiteral("imageFilePath"), QStringLiteral("/etc/passwd")},
                           {QStringLiteral("isRead"), 1}};
    bool ok = false;
    const KQMessage m = KQMessage::fromServerJson(json, &ok);
    ASSERT_TRUE(ok);
    EXPECT_EQ(m.messageId, QStringLiteral("m1"));
    EXPECT_EQ(m.senderAvatar, QStringLiteral("http://a/p.png"));
    EXPECT_EQ(m.recieverId, QStringLiteral("u1"));
    EXPECT_EQ(m.recieverAvatar, QStringLiteral("http://a/r.png"));
    EXPECT_EQ(m.contentType, 2);
    // The JSON has isRead 1 but no readFlag, so the record stays unread; the next record below has
    // readFlag 1 and comes out read.
    EXPECT_EQ(m.isRead, 0) << "read state comes from readFlag only";
    // The JSON has no sendTime, so the text is derived from sendDate: 1700000000000 ms is 22:13:20
    // UTC on 14 November, eight hours earlier.
    EXPECT_EQ(m.sendTime, QStringLiteral("2023-11-15 06:13:20"));   // Asia/Shanghai
    EXPECT_TRUE(m.currentUserId.isEmpty());
    EXPECT_EQ(m.sendStatus, 0);
    EXPECT_EQ(m.isPlayed, 0);
    EXPECT_FALSE(m.canSend);
    EXPECT_TRUE(m.voiceFilePath.isEmpty());
    EXPECT_TRUE(m.imageFilePath.isEmpty());

    // An explicit send time wins over the date; a set send time survives a later date.
    KQMessage withTime = KQMessage::fromServerJson(QJsonObject{{QStringLiteral("sendTime"), QStringLiteral("2020-01-01 00:00:00")},
                                                               {QStringLiteral("sendDate"), 1700000000000.0},
                                                               {QStringLiteral("readFlag"), 1}});
    EXPECT_EQ(withTime.sendTime, QStringLiteral("2020-01-01 00:00:00"));
    EXPECT_EQ(withTime.isRead, 1);
    withTime.setSendDate(0);
    EXPECT_EQ(withTime.sendTime, QStringLiteral("2020-01-01 00:00:00"));

    // Wrong shapes give nothing, never a crash.
    KQMessage::fromServerJson(QJsonValue(QStringLiteral("x")), &ok);
    EXPECT_FALSE(ok);
    // The number and the string are skipped and do not spoil the whole array, so one record of
    // three entries is left.
    EXPECT_EQ(KQMessage::fromServerJsonArray(QJsonArray{1, QStringLiteral("a"), json}).size(), 1);
}

TEST_F(MessagesStoreTest, RowsAreUniquePerUserAndQueriesSeeOnlyTheirOwner) {
    actAs(QStringLiteral("u1"));
    // Dates differ from the order of saving: m1 has 1000, m2 3000 and m3 2000. A query that went
    // by insertion would name m3 as the last message instead of m2.
    ASSERT_TRUE(chatstore::saveMessage(message("m1", "s1", "d1", "u1", 1000)));
    ASSERT_TRUE(chatstore::saveMessage(message("m2", "s1", "u1", "d1", 3000, 1)));
    KQMessage conclusion = message("m3", "s1", "d1", "u1", 2000);
    // Type 3 makes m3 the row the conclusion query finds, and record type 2 puts it in a group
    // apart from m1 and m2, which keep type 1.
    conclusion.messageType = 3;
    conclusion.recordType = 2;
    ASSERT_TRUE(chatstore::saveMessage(conclusion));
    // The same server message stored for a second user of the device keeps the first user's row.
    actAs(QStringLiteral("u2"));
    KQMessage copy = message("m1", "s1", "d1", "u2", 1000);
    copy.content = QStringLiteral("for u2");
    ASSERT_TRUE(chatstore::saveMessage(copy));
    // Only u2's copy of m1 counts. The unread m1 and m3 of u1 share the record id s1 but belong to
    // another owner.
    EXPECT_EQ(chatstore::queryUnreadMessagesCountWithRecordId(QStringLiteral("s1")), 1);
    EXPECT_TRUE(chatstore::existMessageWithId(QStringLiteral("m2"))) << "any user's row counts";

    actAs(QStringLiteral("u1"));
    // Saving again replaces, never duplicates.
    KQMessage again = message("m1", "s1", "d1", "u1", 1000);
    again.content = QStringLiteral("updated");
    ASSERT_TRUE(chatstore::saveMessage(again));
    // Counts the rows of both users: m1, m2 and m3 for u1 plus m1 for u2. Five would mean that the
    // second save of m1 had inserted a row.
    EXPECT_EQ(model::Store::rowCount<KQMessage>(), 4);
    EXPECT_EQ(chatstore::queryMessageWithId(QStringLiteral("m1"))->content, QStringLiteral("updated"));

    EXPECT_EQ(chatstore::queryLastMessageWithRecordId(QStringLiteral("s1"))->messageId, QStringLiteral("m2"));
    EXPECT_EQ(chatstore::queryLastConclusionMessageWithRecordId(QStringLiteral("s1"))->messageId, QStringLiteral("m3"));
    EXPECT_EQ(chatstore::getLastMessageWithRecordType(2)->messageId, QStringLiteral("m3"));
    EXPECT_FALSE(chatstore::getLastMessageWithRecordType(9).has_value());
    // These are m1 and m3; m2 was saved with isRead 1.
    EXPECT_EQ(chatstore::queryUnreadMessagesCountWithRecordId(QStringLiteral("s1")), 2);

    struct Case { QList<qint64> types; qint64 unread; qint64 all; };
    // Type 1 holds m1 and m2, of which m1 is unread; type 2 holds the unread m3. Both types
    // together give 2 unread of 3. An empty list must count nothing, not stand for every type.
    for (const Case& c : {Case{{}, 0, 0}, Case{{1}, 1, 2}, Case{{2}, 1, 1}, Case{{1, 2}, 2, 3}, Case{{7}, 0, 0}}) {
        EXPECT_EQ(chatstore::getUnreadMessagesCountWithRecordTypes(c.types), c.unread) << c.types.size();
        EXPECT_EQ(chatstore::getMessageCountWithRecordTypes(c.types), c.all) << c.types.size();
    }

    const QList<KQMessage> page = chatstore::queryMessagePageWithRecordId(QStringLiteral("s1"), 1, 1);
    ASSERT_EQ(page.size(), 1);
    // Newest first the rows are m2, m3, m1. Asking with 1 and 1 gives the second one, so the
    // position counts from zero.
    EXPECT_EQ(page.front().messageId, QStringLiteral("m3"));

    Spy<QList<KQMessage>> list;
    chatstore::queryMessageListWithRecordId(QStringLiteral("s1"), list.callback());
    Spy<qint64> count;
    chatstore::queryMessageCountWithRecordId(QStringLiteral("s1"), count.callback());
    ASSERT_TRUE(list.wait());
    ASSERT_TRUE(count.wait());
    const QList<KQMessage> rows = std::get<0>(list.last());
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].messageId, QStringLiteral("m2"));
    EXPECT_EQ(rows[2].messageId, QStringLiteral("m1"));
    EXPECT_EQ(std::get<0>(count.last()), 3);

    // Nobody logged in: nothing is found.
    actAs(QString());
    // The rows of u1 and u2 are still in the table; with an empty user id the queries match none
    // of them.
    EXPECT_FALSE(chatstore::queryLastMessageWithRecordId(QStringLiteral("s1")).has_value());
    EXPECT_EQ(chatstore::getMessageCountWithRecordTypes({1, 2}), 0);
}

TEST_F(MessagesStoreTest, TipsWithAnIdReplaceEachOtherAndHostileIdsStayData) {
    actAs(QStringLiteral("u1"));
    // Pasted into a query's text, this id would close the quote and add a condition that is true
    // for every row. It serves below as both record id and message id.
    const QString hostile = QStringLiteral("x' OR '1'='1");
    chatstore::generateTipMessageWithRecordId(hostile, QStringLiteral("tip"), QDateTime(), hostile, 9);
    chatstore::generateTipMessageWithRecordId(hostile, QStringLiteral("tip 2"), QDateTime(), hostile, 9);
    chatstore::generateTipMessageWithRecordId(QStringLiteral("s"), QStringLiteral("a"), QDateTime(), QString(), 9);
    chatstore::generateTipMessageWithRecordId(QStringLiteral("s"), QStringLiteral("a"), QDateTime(), QString(), 9);
    // The two tips with the hostile id share one row, and the second text wins. The two without an
    // id stay separate although their text is the same, which makes three.
    EXPECT_EQ(chatstore::getMessageCountWithRecordTypes({9}), 3);
    const auto tip = chatstore::queryMessageWithId(hostile);
    ASSERT_TRUE(tip.has_value());
    EXPECT_EQ(tip->content, QStringLiteral("tip 2"));
    EXPECT_EQ(tip->contentType, KQMessage::Tip);
    EXPECT_EQ(tip->sendStatus, KQMessage::StatusDone);
    // A tip is stored as read and as sent by the session's user, so it does not show up as a new
    // message.
    EXPECT_EQ(tip->isRead, 1);
    EXPECT_EQ(tip->senderId, QStringLiteral("u1"));
    EXPECT_FALSE(chatstore::existMessageWithId(QStringLiteral("nothing")));
}

TEST_F(MessagesStoreTest, StartUpIndexesAreMadeOnAFreshDatabase) {
    // Nothing has made the tables yet (a first start): the indexes come with their tables.
    actAs(QStringLiteral("u1"));
    chatstore::createMessageIndex();
    chatstore::createEventIndex();
    // Polled, since the indexes need not exist yet when the two calls return. Index names are
    // unique in a database, so the count reaches eight, six for messages and two for events, only
    // when each listed name is there.
    KS_TRY_VERIFY([] {
        qint64 n = 0;
        model::Store::queue().inDatabase([&](db::Database& d) {
            auto rs = d.executeQuery(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name IN "
                                                    "('message_recordId_userId_index','message_recordType_userId_index',"
                                                    "'message_recordType_userId_isread_index','message_recordId_userId_sendDate_index',"
                                                    "'message_recordType_userId_sendDate_index','message_recordId_userId_isread_index',"
                                                    "'event_deleteflag_userId_index','event_eventType_userId_deleteflag_index')"));
            if (rs.next()) n = rs.statement().columnInt64(0);
        });
        return n == 8;
    }());
    EXPECT_EQ(chatstore::getMessageCountWithRecordTypes({1}), 0);
}

TEST_F(MessagesStoreTest, StartUpIndexesExist) {
    actAs(QStringLiteral("u1"));
    // The save makes the message table before the indexes are asked for, the opposite order to the
    // test on a fresh database.
    chatstore::saveMessage(message("m1", "s1", "d1", "u1", 1));
    chatstore::createMessageIndex();
    KS_TRY_VERIFY([] {
        qint64 n = 0;
        model::Store::queue().inDatabase([&](db::Database& d) {
            auto rs = d.executeQuery(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type='index' AND name IN "
                                                    "('message_recordId_userId_index','message_recordType_userId_index',"
                                                    "'message_recordType_userId_isread_index')"));
            if (rs.next()) n = rs.statement().columnInt64(0);
        });
        return n == 3;
    }());
}

// The owner of every read and write follows the session from the moment it changes, on the main
// thread and on the store's background queue alike (nothing has to "remember" the user first).
TEST_F(MessagesStoreTest, OwnerIsRightOnEveryThreadAcrossALoginAndASwitch) {
    auto ownerOffMain = [] {
        // The start value tells a worker that saw no user, an empty string, from one that wrote
        // nothing. The wait ends only after the worker has written, so reading the captured
        // variable afterwards does not race.
        QString seen = QStringLiteral("unset");
        QThread* worker = QThread::create([&seen] { seen = chatstore::currentUser(); });
        worker->start();
        worker->wait();
        delete worker;
        return seen;
    };
    // A first user looked at the store on the main thread; the second user's rows are on the device.
    actAs(QStringLiteral("u1"));
    EXPECT_EQ(chatstore::currentUser(), QStringLiteral("u1"));
    KQEventModel own;
    // The row names u2 while the session is still u1. The lookup by id further down finds it for
    // u2, so saving keeps the owner given in the row.
    own.currentUserId = QStringLiteral("u2");
    own.eventId = QStringLiteral("form-u2");
    own.eventType = 1;
    own.eventStatus = 1;
    ASSERT_TRUE(chatstore::saveEvent(own));

    // Nobody logged in, then a login, then a switch: a worker sees each change at once.
    struct Step { const char* user; const char* expect; };
    // The last step has to end on u2, because the event lookup that follows relies on that
    // session.
    for (const Step& s : {Step{"", ""}, Step{"u2", "u2"}, Step{"u3", "u3"}, Step{"u2", "u2"}}) {
        actAs(QString::fromLatin1(s.user).isEmpty() ? QString() : QString::fromLatin1(s.user));
        EXPECT_EQ(ownerOffMain(), QString::fromLatin1(s.expect)) << s.user;
    }

    // The lookup runs on the background queue and finds the row of the user who just logged in,
    // without asking any server.
    Spy<std::optional<KQEventModel>> found;
    chat::service::queryEventWithId(QStringLiteral("form-u2"), found.callback());
    ASSERT_TRUE(found.wait());
    ASSERT_TRUE(std::get<0>(found.last()).has_value());
    EXPECT_EQ(std::get<0>(found.last())->currentUserId, QStringLiteral("u2"));

    // Right after a switch, a background write lands under the new user and the old user's rows
    // are not read.
    actAs(QStringLiteral("u3"));
    // The event belongs to u2 and the session is u3, so this write must match no row. The last
    // check of the test reads the status again and expects the 1 it was saved with.
    chatstore::setEventStatus(3, QStringLiteral("form-u2"));
    Spy<QList<KQEventModel>> mine;
    chatstore::queryAllEventListWithCompletionBlock(mine.callback());
    ASSERT_TRUE(mine.wait());
    EXPECT_TRUE(std::get<0>(mine.last()).isEmpty());
    KQMessage theirs = message("m-u2", "s3", "d1", "u2", 2000);
    // The builder stamped the session's user, u3, so the owner is overwritten. With date 2000
    // against 1000 this row would win if the query below left out the owner.
    theirs.currentUserId = QStringLiteral("u2");
    ASSERT_TRUE(chatstore::saveMessage(theirs));
    ASSERT_TRUE(chatstore::saveMessage(message("m-u3", "s3", "d1", "u3", 1000)));
    QString newest;
    QThread* reader = QThread::create([&newest] {
        if (const auto m = chatstore::queryLastMessageWithRecordId(QStringLiteral("s3"))) newest = m->messageId;
    });
    reader->start();
    reader->wait();
    delete reader;
    EXPECT_EQ(newest, QStringLiteral("m-u3")) << "the newer row of u2 is not read for u3";
    // The status write has to be finished before the final check; otherwise an unchanged status
    // could just mean that the write had not run yet.
    platform::dispatch::waitForBackground();
    actAs(QStringLiteral("u2"));
    EXPECT_EQ(chatstore::queryEventWithEventId(QStringLiteral("form-u2"))->eventStatus, 1) << "u3 changed no row of u2";
}
