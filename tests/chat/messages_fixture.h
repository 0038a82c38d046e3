/*
 * Gives the chat tests a common base: it wraps each test in the app fixture's set-up and
 * tear-down, pins the time zone, and builds message rows and their server JSON. A test chooses its
 * session first, by a bare user id or by a sandbox login, because rows built later take their
 * owner from it. Notification counters hang on one observer object, which tear-down removes before
 * it clears the session.
 */
#pragma once
// Message-centre tests: a fresh home per test, the session on a chosen user id, and (when a test
// asks for it) the in-process sandbox as the server.
#include "support/AppFixture.h"

#include "core/model/KQEventModel.h"
#include "core/model/KQMessage.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "platform/foundation/Clock.h"
#include "chat/ChatNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Notify.h"
#include "platform/services/outside/PushOutlet.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "platform/ui/screens/Window.h"
#include "support/SessionFixture.h"
#include "support/UiHelpers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>
#include <QTimeZone>

class MessagesTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        // Send times are checked as text, so the zone has to be fixed: 1700000000000 reads
        // 2023-11-15 06:13:20 only at UTC+8.
        platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    }
    void TearDown() override {
        platform::PushOutlet::shared().stop();
        // Lets work already queued finish while the windows and the session still exist; the steps
        // below take those away.
        runEventLoop(50);
        test::resetUi();
        // There may be no shared window, so the pointer is checked first.
        if (auto* w = platform::Window::shared()) w->reset();
        platform::ProgressHUD::resetForTests();
        platform::NotificationCenter::defaultCenter().removeObserver(&observer_);
        NimbUser::sharedInstance().clearNimbUser();
        runEventLoop(10);
        AppTest::TearDown();
    }
    // The session on a user id alone (store tests, no server).
    void actAs(const QString& userId) { NimbUser::sharedInstance().setUserId(userId); }
    // The demo user logged in against the sandbox.
    DemoUser logIn() {
        // The session has to point at the sandbox before the login is made on it.
        testsupport::useSandboxSession(server().baseUrl());
        DemoUser u = demoUser();
        testsupport::logInOnSession(u);
        return u;
    }

    static KQMessage message(const QString& id, const QString& recordId, const QString& sender,
                             const QString& receiver, qint64 sendDate, qint64 isRead = 0) {
        KQMessage m;
        m.messageId = id;
        m.recordId = recordId;
        m.senderId = sender;
        m.recieverId = receiver;
        // Read at the moment of the call, so actAs comes first. A row meant for another user needs
        // this field overwritten afterwards.
        m.currentUserId = NimbUser::sharedInstance().userId();
        m.sendDate = sendDate;
        m.isRead = isRead;
        m.recordType = 1;
        m.sendStatus = KQMessage::StatusDone;
        return m;
    }
    static QJsonObject messageJson(const QString& id, const QString& recordId, const QString& sender,
                                   const QString& receiver, qint64 sendDate) {
        // Uses the server's spelling, receiverId and readFlag, where the row has recieverId and
        // isRead. No owner is included.
        return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("recordId"), recordId},
                           {QStringLiteral("senderId"), sender}, {QStringLiteral("receiverId"), receiver},
                           {QStringLiteral("content"), QStringLiteral("text ") + id}, {QStringLiteral("contentType"), 0},
                           {QStringLiteral("recordType"), 1}, {QStringLiteral("sendDate"), sendDate},
                           {QStringLiteral("readFlag"), 0}};
    }
    // Counts posts of a notification from now on (the last one kept).
    template <typename N>
    struct Posts {
        int count = 0;
        N last;
    };
    template <typename N>
    std::shared_ptr<Posts<N>> watch() {
        // The caller and the observer's closure share the counter, so it lives until both have let
        // go.
        auto p = std::make_shared<Posts<N>>();
        notify::observe<N>(&observer_, [p](const N& n) {
            ++p->count;
            p->last = n;
        });
        return p;
    }
    // A body that is malformed or not an object gives an empty object, so a missing key shows up
    // in the test's own checks.
    static QJsonObject bodyOf(const sandbox::Request& r) { return QJsonDocument::fromJson(r.body).object(); }
    // The sandbox's own answer to a send, for a script that wraps it.
    static sandbox::Reply builtInSend(const sandbox::Request& r, sandbox::Context& ctx) {
        // The handler is called directly, not through a request to the server, so a script can
        // wrap the built-in answer.
        for (const sandbox::Operation& op : sandbox::builtInOperations())
            if (op.method == QLatin1String("POST") && op.path == QLatin1String("/ks-api/message")) return op.handler(r, ctx);
        ADD_FAILURE() << "no built-in send";
        return sandbox::Reply::fail(QString::fromLatin1(sandbox::codes::kServerError), QStringLiteral("none"));
    }
    // The user's own messages the sandbox stored.
    qint64 serverCopies(const QString& userId) {
        // The id is bound twice, for the row's owner and for the sender inside the JSON, so
        // messages the user received are not counted.
        return server().db().scalar(QStringLiteral("SELECT count(*) FROM chat_messages WHERE user_id = ? "
                                                   "AND json_extract(json, '$.senderId') = ?"),
                                    {userId, userId}).toLongLong();
    }
    static QJsonArray bodyArrayOf(const sandbox::Request& r) { return QJsonDocument::fromJson(r.body).array(); }

    QObject observer_;
};
