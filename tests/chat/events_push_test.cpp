// Push deliveries: each kind's effect, the vibration throttle, malformed payloads, and the local
// push client's outlet end to end.
#include "platform/foundation/Notify.h"
#include "chat/ChatService.h"
#include "chat/ChatStore.h"
#include "platform/services/ServiceNotifications.h"
#include "messages_fixture.h"

#include "chat/KQMessageCenterManager.h"
#include "platform/services/NotificationPermission.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/services/outside/PushOutlet.h"
#include "sandbox/Db.h"
#include "support/HttpClient.h"

class EventsPushTest : public MessagesTest {
protected:
    static QString jsonText(const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)); }
    static QVariantMap custom(const QString& type, const QJsonObject& content) {
        return {{QStringLiteral("content_type"), jsonText({{QStringLiteral("type"), type}})},
                {QStringLiteral("content"), jsonText(content)}};
    }
};

TEST_F(EventsPushTest, ChatMessagesAreStoredAndVibrateAtMostOnceInThreeSeconds) {
    useFixedClock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    const DemoUser u = logIn();
    const int before = KQMessageCenterManager::vibrationCount();
    KQMessageCenterManager::receiveSocketMessage(custom(QStringLiteral("IM"), messageJson("p1", "s1", "doc", u.userId, 1)));
    advanceClock(1);
    KQMessageCenterManager::receiveSocketMessage(custom(QStringLiteral("xms"), messageJson("p2", "s1", "doc", u.userId, 2)));
    KS_TRY_VERIFY(chatstore::existMessageWithId(QStringLiteral("p1")) && chatstore::existMessageWithId(QStringLiteral("p2")));
    EXPECT_EQ(KQMessageCenterManager::vibrationCount(), before + 1);
    advanceClock(2);
    KQMessageCenterManager::receiveSocketMessage(custom(QStringLiteral("IM"), messageJson("p3", "s1", "doc", u.userId, 3)));
    EXPECT_EQ(KQMessageCenterManager::vibrationCount(), before + 2);
    KS_TRY_VERIFY(chatstore::existMessageWithId(QStringLiteral("p3")));

    // Malformed deliveries are dropped without vibration or storage.
    advanceClock(10);
    const QVariantMap malformed[] = {
        {{QStringLiteral("content_type"), jsonText({{QStringLiteral("type"), QStringLiteral("IM")}})}, {QStringLiteral("content"), QString()}},
        {{QStringLiteral("content_type"), QStringLiteral("{not json")}, {QStringLiteral("content"), jsonText(messageJson("x1", "s", "d", u.userId, 1))}},
        {{QStringLiteral("content_type"), 42}, {QStringLiteral("content"), jsonText(messageJson("x2", "s", "d", u.userId, 1))}},
        {{QStringLiteral("content_type"), jsonText({{QStringLiteral("type"), QStringLiteral("IM")}})}, {QStringLiteral("content"), QStringLiteral("[1,2]")}},
        {{QStringLiteral("content_type"), jsonText({{QStringLiteral("type"), QStringLiteral("session")}})}, {QStringLiteral("extras"), QStringLiteral("x")}},
        {{QStringLiteral("content_type"), jsonText({{QStringLiteral("type"), QStringLiteral("dynamic")}})}},
        {},
    };
    for (const QVariantMap& m : malformed) KQMessageCenterManager::receiveSocketMessage(m);
    runEventLoop(200);
    EXPECT_EQ(KQMessageCenterManager::vibrationCount(), before + 2);
    EXPECT_FALSE(chatstore::existMessageWithId(QStringLiteral("x1")));
    EXPECT_FALSE(chatstore::existMessageWithId(QStringLiteral("x2")));
}

TEST_F(EventsPushTest, SessionPushesStoreEventsAndPullPushesPull) {
    const DemoUser u = logIn();
    const QJsonObject event{{QStringLiteral("sessionId"), QStringLiteral("pushed")}, {QStringLiteral("sessionType"), 4},
                            {QStringLiteral("sessionStatus"), 8}, {QStringLiteral("lastModifyTime"), 10}};
    KQMessageCenterManager::receiveSocketMessage(
        {{QStringLiteral("content_type"), jsonText({{QStringLiteral("type"), QStringLiteral("session")}})},
         {QStringLiteral("extras"), QVariantMap{{QStringLiteral("content"), jsonText(event)}}}});
    KS_TRY_VERIFY(chatstore::queryEventWithEventId(QStringLiteral("pushed")).has_value());
    KQMessageCenterManager::receiveSocketMessage({{QStringLiteral("content_type"), jsonText({{QStringLiteral("type"), QStringLiteral("pull")}})}});
    KS_TRY_VERIFY(!server().received(QStringLiteral("GET /ks-api/message_center/list")).empty());

    // A tap on a "system" notification with no system entry stored does nothing; a "pull" tap whose
    // pull fails opens nothing either.
    server().script(QStringLiteral("GET /ks-api/message_center/list"), sandbox::Reply::fail(QStringLiteral("-2"), QStringLiteral("x")));
    server().clearReceived();
    KQMessageCenterManager::receiveApplicationNotifacation(
        {{QStringLiteral("type"), jsonText({{QStringLiteral("type"), QStringLiteral("pull")}, {QStringLiteral("sessionId"), QStringLiteral("pushed")}})}});
    KS_TRY_VERIFY(!server().received(QStringLiteral("GET /ks-api/message_center/list")).empty());
    KQMessageCenterManager::receiveApplicationNotifacation({{QStringLiteral("type"), jsonText({{QStringLiteral("type"), QStringLiteral("system")}})}});
    runEventLoop(200);
    EXPECT_EQ(server().received(QStringLiteral("GET /ks-api/message_center")).size(), 0u);
}

TEST_F(EventsPushTest, TheLocalPushClientPollsTheOutletAndADoctorsMessageArrivesOnce) {
    const DemoUser u = logIn();
    platform::LocalPushClient client;
    client.setRegistrationID(QStringLiteral("reg-test-1"));
    // Requests carry the push id; the sandbox learns whom it belongs to.
    platform::UserDefaults::standard().setValue(QStringLiteral("pushDeviceToken"), QStringLiteral("reg-test-1"));
    Spy<bool> pulled;
    chat::service::queryUnrecievedEventWithCompletionBlock(pulled.callback());
    ASSERT_TRUE(pulled.wait());

    QObject receiver;
    notify::observe<platform::PushMessageReceived>(
        &receiver, [](const platform::PushMessageReceived& n) { KQMessageCenterManager::receiveSocketMessage(n.message); });
    EXPECT_FALSE(platform::PushOutlet::shared().start(QStringLiteral("http://192.0.2.1/ks-api/push/outlet"), &client))
        << "only this machine's server is polled";
    ASSERT_TRUE(platform::PushOutlet::shared().start(server().baseUrl() + QStringLiteral("/ks-api/push/outlet"), &client, 0.2));

    const auto write = testsupport::debugPage(server(), QStringLiteral("doctor_write"),
                                              {{QStringLiteral("sessionId"), QStringLiteral("fu-") + u.userId}, {QStringLiteral("content"), QStringLiteral("hello")}});
    ASSERT_TRUE(write->isFinished());
    const QString session = QStringLiteral("fu-") + u.userId;
    KS_TRY_VERIFY(chatstore::queryLastMessageWithRecordId(session).has_value()
                  && chatstore::queryLastMessageWithRecordId(session)->content == QStringLiteral("hello"));
    const QString helloId = write->json().value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString();
    ASSERT_FALSE(helloId.isEmpty());
    KS_TRY_VERIFY([&] {
        for (const auto& r : server().received(QStringLiteral("PUT /ks-api/message")))
            if (bodyOf(r).value(QStringLiteral("ids")).toArray().contains(helloId)) return true;
        return false;
    }());
    platform::PushOutlet::shared().stop();
    platform::NotificationCenter::defaultCenter().removeObserver(&receiver);
    // Confirmed messages are not delivered again by the next pull.
    server().clearReceived();
    Spy<bool> again;
    chat::service::queryUnrecievedEventWithCompletionBlock(again.callback());
    ASSERT_TRUE(again.wait());
    runEventLoop(100);
    for (const auto& r : server().received(QStringLiteral("PUT /ks-api/message_center")))
        for (const QJsonValue& v : bodyArrayOf(r)) EXPECT_FALSE(v.toObject().contains(QStringLiteral("ids"))) << r.body.constData();
}

// The server pushes only to a user who is signed in somewhere: after the logout a doctor's message
// waits, undelivered, for the next login's pull.
TEST_F(EventsPushTest, ASignedOutUserIsPushedNothing) {
    const DemoUser u = logIn();
    platform::UserDefaults::standard().setValue(QStringLiteral("pushDeviceToken"), QStringLiteral("reg-out-1"));
    Spy<bool> pulled;
    chat::service::queryUnrecievedEventWithCompletionBlock(pulled.callback());
    ASSERT_TRUE(pulled.wait());
    auto queued = [&] {
        return server().db().scalar(QStringLiteral("SELECT count(*) FROM chat_push_queue WHERE push_id = 'reg-out-1'")).toInt();
    };
    auto doctorWrites = [&](const QString& text) {
        const auto write = testsupport::debugPage(server(), QStringLiteral("doctor_write"),
                                                  {{QStringLiteral("sessionId"), QStringLiteral("fu-") + u.userId}, {QStringLiteral("content"), text}});
        EXPECT_TRUE(write->isFinished());
        return write->json().value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString();
    };
    doctorWrites(QStringLiteral("before"));
    EXPECT_EQ(queued(), 1);

    NimbUser::sharedInstance().userLogoutWithBlock(nullptr);
    KS_TRY_VERIFY(!server().received(QStringLiteral("Logout")).empty());
    const QString after = doctorWrites(QStringLiteral("after"));
    ASSERT_FALSE(after.isEmpty());
    EXPECT_EQ(queued(), 1);
    EXPECT_EQ(server().db().scalar(QStringLiteral("SELECT delivered FROM chat_messages WHERE message_id = ?"), {after}).toInt(), 0);
}

TEST_F(EventsPushTest, NotificationReminderShowsAtMostOnceAWeek) {
    useFixedClock(QDateTime(QDate(2026, 3, 2), QTime(9, 0), QTimeZone("Asia/Shanghai")));
    test::showPhoneWindow();
    // Notifications on (as on a first start): the check is made and shows nothing.
    EXPECT_TRUE(platform::NotificationPermission::isEnabled());
    KQMessageCenterManager::checkRemoteNotificationStatus();
    runEventLoop(50);
    EXPECT_FALSE(test::currentAlertTexts().shown);
    advanceClock(604800);
    platform::NotificationPermission::setEnabled(false);
    KQMessageCenterManager::checkRemoteNotificationStatus();
    KS_TRY_VERIFY(test::currentAlertTexts().shown);
    EXPECT_EQ(test::currentAlertTexts().buttons, (QStringList{QStringLiteral("取消"), QStringLiteral("去开启")}));
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("取消")));
    KS_TRY_VERIFY(!test::currentAlertTexts().shown);
    advanceClock(604799);
    KQMessageCenterManager::checkRemoteNotificationStatus();
    runEventLoop(50);
    EXPECT_FALSE(test::currentAlertTexts().shown);
    advanceClock(1);
    KQMessageCenterManager::checkRemoteNotificationStatus();
    KS_TRY_VERIFY(test::currentAlertTexts().shown);
    // "去开启" switches them on, and so the next week's check finds nothing to remind of.
    ASSERT_TRUE(test::tapAlertButton(QStringLiteral("去开启")));
    KS_TRY_VERIFY(platform::NotificationPermission::isEnabled());
    EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(platform::NotificationPermission::settingKey()));
    advanceClock(604800);
    KQMessageCenterManager::checkRemoteNotificationStatus();
    runEventLoop(50);
    EXPECT_FALSE(test::currentAlertTexts().shown);
}

// A push dated ahead (a doctor's device or a server clock ahead) moves neither the message centre's
// pull cursor nor the conversation's: a doctor's message whose push is lost comes with the next pull
// and the next sync of the conversation, and a list row dated ahead of the server is asked for again.
TEST_F(EventsPushTest, APushDatedAheadLosesNoLaterMessage) {
    const DemoUser u = logIn();
    const QString session = QStringLiteral("fu-") + u.userId;
    Spy<bool> first;
    chat::service::queryUnrecievedEventWithCompletionBlock(first.callback());
    ASSERT_TRUE(first.wait());
    const qint64 now = platform::Clock::millisecondsSince1970();
    const qint64 ahead = now + 3 * 86400 * 1000LL;

    const QJsonObject pushedEvent{{QStringLiteral("sessionId"), session}, {QStringLiteral("sessionType"), 3},
                                  {QStringLiteral("sessionStatus"), 2}, {QStringLiteral("lastModifyTime"), double(ahead)}};
    KQMessageCenterManager::receiveSocketMessage(
        {{QStringLiteral("content_type"), jsonText({{QStringLiteral("type"), QStringLiteral("session")}})},
         {QStringLiteral("extras"), QVariantMap{{QStringLiteral("content"), jsonText(pushedEvent)}}}});
    KQMessageCenterManager::receiveSocketMessage(custom(QStringLiteral("IM"), messageJson("ahead-1", session, "doc", u.userId, ahead)));
    // The pushed rows are stored (a pull of the session still under way may replace the event's row
    // with the server's own, which is as good for what follows).
    KS_TRY_VERIFY(chatstore::existMessageWithId(QStringLiteral("ahead-1")) && chatstore::queryEventWithEventId(session));

    // The doctor writes; its push is lost (no push client runs).
    const auto write = testsupport::debugPage(server(), QStringLiteral("doctor_write"),
                                              {{QStringLiteral("sessionId"), session}, {QStringLiteral("content"), QStringLiteral("推送丢了")}});
    ASSERT_TRUE(write->isFinished());
    const QString lostId = write->json().value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString();
    ASSERT_FALSE(lostId.isEmpty());

    server().clearReceived();
    Spy<bool> pulled;
    chat::service::queryUnrecievedEventWithCompletionBlock(pulled.callback());
    ASSERT_TRUE(pulled.wait());
    const auto asked = server().received(QStringLiteral("GET /ks-api/message_center/list"));
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_LT(asked[0].query.queryItemValue(QStringLiteral("lastModifyTime")).toLongLong(), ahead);
    KS_TRY_VERIFY(chatstore::existMessageWithId(lostId));
    EXPECT_EQ(chatstore::queryMessageWithId(lostId)->content, QStringLiteral("推送丢了"));

    // The conversation's own sync asks from what its lists brought, not from the pushed message.
    Spy<QJsonObject> params;
    chatstore::querySyncParameters(session, QStringLiteral("followUpId"), params.callback());
    ASSERT_TRUE(params.wait());
    const QJsonObject p = std::get<0>(params.last());
    EXPECT_TRUE(p.value(QStringLiteral("all")).toBool() || p.value(QStringLiteral("lastModifyTime")).toInteger() <= now + 60000)
        << QJsonDocument(p).toJson().constData();

    // A list row dated ahead of the server's clock is kept, and the next pull asks from the
    // server's time of the asking, not from the row's.
    QJsonObject ahead2 = pushedEvent;
    ahead2.insert(QStringLiteral("sessionId"), QStringLiteral("ahead-session"));
    ahead2.insert(QStringLiteral("unReceiveNum"), -5);
    server().script(QStringLiteral("GET /ks-api/message_center/list"), sandbox::Reply::ok(QJsonArray{ahead2}));
    Spy<bool> third;
    chat::service::queryUnrecievedEventWithCompletionBlock(third.callback());
    ASSERT_TRUE(third.wait());
    KS_TRY_VERIFY(chatstore::queryEventWithEventId(QStringLiteral("ahead-session")).has_value());
    EXPECT_EQ(chatstore::queryEventWithEventId(QStringLiteral("ahead-session"))->unReceiveNum, 0) << "never negative";
    server().clearScripts();
    server().clearReceived();
    Spy<bool> fourth;
    chat::service::queryUnrecievedEventWithCompletionBlock(fourth.callback());
    ASSERT_TRUE(fourth.wait());
    const auto again = server().received(QStringLiteral("GET /ks-api/message_center/list"));
    ASSERT_EQ(again.size(), 1u);
    EXPECT_LE(again[0].query.queryItemValue(QStringLiteral("lastModifyTime")).toLongLong(), now + 60000);
}

// A push naming another user's standing conversation, or of a kind the app does not know, is dropped.
TEST_F(EventsPushTest, APushOfAnotherUsersOrAnUnknownConversationIsDropped) {
    const DemoUser u = logIn();
    Spy<bool> first;
    chat::service::queryUnrecievedEventWithCompletionBlock(first.callback());
    ASSERT_TRUE(first.wait());
    KS_TRY_VERIFY(chatstore::queryEventWithEventId(QStringLiteral("sys-") + u.userId).has_value());
    auto push = [&](const QJsonObject& e) {
        KQMessageCenterManager::receiveSocketMessage(
            {{QStringLiteral("content_type"), jsonText({{QStringLiteral("type"), QStringLiteral("session")}})},
             {QStringLiteral("extras"), QVariantMap{{QStringLiteral("content"), jsonText(e)}}}});
    };
    push({{QStringLiteral("sessionId"), QStringLiteral("sys-someone-else")}, {QStringLiteral("sessionType"), 5},
          {QStringLiteral("sessionStatus"), 1}, {QStringLiteral("lastModifyTime"), 10}});
    push({{QStringLiteral("sessionId"), QStringLiteral("odd-99")}, {QStringLiteral("sessionType"), 99},
          {QStringLiteral("unReceiveNum"), -5}, {QStringLiteral("lastModifyTime"), 10}});
    push({{QStringLiteral("sessionId"), QStringLiteral("ok-4")}, {QStringLiteral("sessionType"), 4},
          {QStringLiteral("unReceiveNum"), -5}, {QStringLiteral("lastModifyTime"), 10}});
    KS_TRY_VERIFY(chatstore::queryEventWithEventId(QStringLiteral("ok-4")).has_value());
    EXPECT_EQ(chatstore::queryEventWithEventId(QStringLiteral("ok-4"))->unReceiveNum, 0);
    EXPECT_FALSE(chatstore::queryEventWithEventId(QStringLiteral("sys-someone-else")).has_value());
    EXPECT_FALSE(chatstore::queryEventWithEventId(QStringLiteral("odd-99")).has_value());
    int systemRows = 0;
    for (const KQEventModel& e : chatstore::queryEventList()) systemRows += e.eventType == 5;
    EXPECT_EQ(systemRows, 1);
}
