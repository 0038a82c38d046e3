// The doctor's chat messages reach every copy of the app a user runs: each copy (told by the push id
// it sends with its requests) gets every message once, from its push and its pulls, and its receipt
// confirms the messages for itself only.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "sandbox/Sandbox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

using testsupport::http;

namespace {

class ChatDeliveryTest : public AppTest {
protected:
    // A copy of the app of the demo user: its requests carry its push id, as the app's do.
    struct Device {
        ChatDeliveryTest& t;
        QString pushId;
        QString token;
        testsupport::HeaderList headers(const QByteArray& body) const {
            auto h = testsupport::signedHeaders(body, {}, token);
            h.append({"pushToken", pushId.toUtf8()});
            return h;
        }
        // The doctor's messages of the session this copy's pull brings.
        QStringList pulled(const QString& sessionId) const {
            const auto r = http("GET", t.server().baseUrl() + "/ks-api/message_center/list?all=true", {}, headers({}));
            EXPECT_EQ(r->result(), "1") << r->body().constData();
            QStringList ids;
            for (const QJsonValue& s : r->json().value(QStringLiteral("data")).toArray())
                if (s.toObject().value(QStringLiteral("sessionId")).toString() == sessionId)
                    for (const QJsonValue& m : s.toObject().value(QStringLiteral("detailDTOList")).toArray())
                        ids << m.toObject().value(QStringLiteral("id")).toString();
            return ids;
        }
        // The messages the outlet hands this copy, taken.
        QStringList pushed() const {
            const auto r = http("GET", t.server().baseUrl() + "/ks-api/push/outlet?wait=0", {},
                                {{sandbox::kPushIdHeader, pushId.toUtf8()}});
            QStringList ids;
            for (const QJsonValue& p : r->json().value(QStringLiteral("data")).toArray()) {
                const QJsonObject m = QJsonDocument::fromJson(p.toObject().value(QStringLiteral("content")).toString().toUtf8()).object();
                ids << m.value(QStringLiteral("id")).toString();
            }
            return ids;
        }
        QString confirm(const char* method, const QString& path, const QByteArray& body) const {
            return http(method, t.server().baseUrl() + path, body, headers(body))->result();
        }
    };
    QString doctorWrites(const QString& userId, const QString& text) {
        const auto w = testsupport::debugPage(server(), QStringLiteral("doctor_write"),
                                              {{QStringLiteral("sessionId"), QStringLiteral("fu-") + userId}, {QStringLiteral("content"), text}});
        return w->json().value(QStringLiteral("data")).toObject().value(QStringLiteral("id")).toString();
    }
};

TEST_F(ChatDeliveryTest, EachCopyOfTheAppGetsEveryMessageOnceAndConfirmsItForItselfOnly) {
    const DemoUser u = demoUser();
    const QString session = QStringLiteral("fu-") + u.userId;
    const Device a{*this, QStringLiteral("reg-phone"), u.accessToken};
    const Device b{*this, QStringLiteral("reg-tablet"), u.accessToken};

    // Both copies pull the doctor's greeting; A confirms it, by the message receipt or the event
    // receipt. B has confirmed nothing and still gets it; A does not get it again.
    const QStringList greeting = a.pulled(session);
    ASSERT_EQ(greeting.size(), 1);
    EXPECT_EQ(b.pulled(session), greeting);
    struct Receipt { const char* method; const char* path; QByteArray body; };
    const QString hello = doctorWrites(u.userId, QStringLiteral("hello"));
    const QString again = doctorWrites(u.userId, QStringLiteral("again"));
    ASSERT_FALSE(hello.isEmpty());
    ASSERT_FALSE(again.isEmpty());
    // Each copy has the doctor's messages pushed to it once.
    EXPECT_EQ(a.pushed(), (QStringList{hello, again}));
    EXPECT_EQ(b.pushed(), (QStringList{hello, again}));
    EXPECT_TRUE(a.pushed().isEmpty());
    EXPECT_TRUE(b.pushed().isEmpty());

    const std::vector<Receipt> receipts{
        {"PUT", "/ks-api/message_center",
         QJsonDocument(QJsonArray{QJsonObject{{"sessionId", session}, {"ids", QJsonArray{greeting.front()}}}}).toJson(QJsonDocument::Compact)},
        {"PUT", "/ks-api/message", QJsonDocument(QJsonObject{{"modifyType", "receive"}, {"ids", QJsonArray{hello}}}).toJson(QJsonDocument::Compact)},
        {"PUT", "/ks-api/message", QJsonDocument(QJsonObject{{"modifyType", "read"}, {"ids", QJsonArray{again}}}).toJson(QJsonDocument::Compact)},
    };
    for (const Receipt& r : receipts) EXPECT_EQ(a.confirm(r.method, r.path, r.body), "1") << r.path;
    EXPECT_TRUE(a.pulled(session).isEmpty());
    EXPECT_EQ(b.pulled(session), (QStringList{greeting.front(), hello, again}));
    // Being read holds for the user; B's event counts what B has not received.
    EXPECT_EQ(server().db().scalar(QStringLiteral("SELECT read FROM chat_messages WHERE message_id = ?"), {again}).toInt(), 1);
    const auto list = http("GET", server().baseUrl() + "/ks-api/message_center/list?all=true", {}, b.headers({}));
    for (const QJsonValue& s : list->json().value(QStringLiteral("data")).toArray()) {
        if (s.toObject().value(QStringLiteral("sessionId")).toString() == session) {
            EXPECT_EQ(s.toObject().value(QStringLiteral("unReceiveNum")).toInt(), 3);
        }
    }

    // B confirms: now neither copy gets them again.
    for (const Receipt& r : receipts) EXPECT_EQ(b.confirm(r.method, r.path, r.body), "1") << r.path;
    EXPECT_TRUE(b.pulled(session).isEmpty());
    EXPECT_TRUE(a.pulled(session).isEmpty());

    // The user's own words come back to no copy: the copy that sent them has them, the others sync them.
    const QByteArray mine = QJsonDocument(QJsonObject{{"id", session}, {"content", "ok"}, {"contentType", 0}, {"recordType", 3}})
                                .toJson(QJsonDocument::Compact);
    EXPECT_EQ(a.confirm("POST", "/ks-api/message", mine), "1");
    EXPECT_TRUE(a.pulled(session).isEmpty());
    EXPECT_TRUE(b.pulled(session).isEmpty());
}

} // namespace
