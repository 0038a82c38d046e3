// A write that carries its entry's identifier is acted on once per user (or signed-out device),
// operation and identifier: a repeat of a done write gets its first answer, a refusal is judged
// afresh; another user's same
// identifier is that user's own record; the same identifier with another body is refused and stores
// nothing; an identifier over 255 characters is refused; reads are never kept; kept answers last a
// day.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "platform/foundation/Clock.h"
#include "sandbox/Db.h"
#include "sandbox/Sandbox.h"

#include <QJsonDocument>

namespace {

using testsupport::http;
using testsupport::signedHeaders;

sandbox::Registration onceNote("POST", "/ks-api/test/once_note", sandbox::Auth::User,
                               [](const sandbox::Request& r, sandbox::Context& c) {
                                   if (r.json().value(QStringLiteral("refuse")).toBool())
                                       return sandbox::Reply::fail(QStringLiteral("-400"), QStringLiteral("refused"));
                                   return sandbox::Reply::ok(c.db.saveRecord(c.userId, QStringLiteral("onceNote"), r.json()));
                               });

class SandboxCreateOnceTest : public AppTest {
protected:
    // Saves a note as `token`'s user, with the identifier when one is given; returns the answer.
    QJsonObject save(const QString& token, const QString& createId, const QJsonObject& body = {{"text", "x"}}) {
        const QByteArray bytes = QJsonDocument(body).toJson(QJsonDocument::Compact);
        testsupport::HeaderList headers = signedHeaders(bytes, QString(), token);
        if (!createId.isEmpty()) headers.append({sandbox::kCreateIdentifierHeader, createId.toUtf8()});
        return http(QStringLiteral("POST"), server().baseUrl() + QStringLiteral("/ks-api/test/once_note"), bytes, headers)->json();
    }
    int notes(const QString& userId) { return server().db().countRecords(userId, QStringLiteral("onceNote")); }
};

TEST_F(SandboxCreateOnceTest, OneRecordPerUserAndIdentifier) {
    const DemoUser a = demoUser();
    const QString bId = server().createUser(QStringLiteral("13900000123"), QStringLiteral("kestova123"));
    const QString bToken = server().db().issueTokens(bId).accessToken;

    const QJsonObject first = save(a.accessToken, QStringLiteral("entry-1"));
    ASSERT_EQ(first.value("result").toString(), "1");
    EXPECT_EQ(save(a.accessToken, QStringLiteral("entry-1")), first) << "a repeat gets the first answer";
    EXPECT_EQ(notes(a.userId), 1);

    // Another user with the same identifier: a record of that user's own, not the first answer.
    const QJsonObject theirs = save(bToken, QStringLiteral("entry-1"));
    EXPECT_EQ(theirs.value("result").toString(), "1");
    EXPECT_NE(theirs.value("data"), first.value("data"));
    EXPECT_EQ(notes(bId), 1);

    // Each request the tests send without naming an identifier is an entry of its own.
    save(a.accessToken, QString());
    save(a.accessToken, QString());
    EXPECT_EQ(notes(a.userId), 3);

    // A refusal did nothing and is not kept: the same entry, now acceptable, is stored.
    EXPECT_EQ(save(a.accessToken, QStringLiteral("entry-2"), {{"refuse", true}}).value("result").toString(), "-400");
    EXPECT_EQ(save(a.accessToken, QStringLiteral("entry-2")).value("result").toString(), "1");
    EXPECT_EQ(notes(a.userId), 4);

    // The same identifier with another body: refused with the server's words, nothing stored.
    const QJsonObject changed = save(a.accessToken, QStringLiteral("entry-1"), {{"text", "y"}});
    EXPECT_EQ(changed.value("result").toString(), sandbox::codes::kIdentifierReused);
    EXPECT_FALSE(changed.value("message").toString().isEmpty());
    EXPECT_EQ(notes(a.userId), 4);

    // An identifier longer than 255 characters is refused before anything is done.
    EXPECT_EQ(save(a.accessToken, QString(256, QLatin1Char('k'))).value("result").toString(), "-400");
    EXPECT_EQ(save(a.accessToken, QString(255, QLatin1Char('k'))).value("result").toString(), "1");
    EXPECT_EQ(notes(a.userId), 5);

    // Kept answers last a day: after it, the identifier names a new act.
    server().setClock([] { return QDateTime::currentDateTimeUtc().addSecs(24 * 3600 + 60); });
    server().setCheckSignature(false);
    EXPECT_EQ(save(a.accessToken, QStringLiteral("entry-1")).value("result").toString(), "1");
    EXPECT_EQ(notes(a.userId), 6);
}

// A read is never kept, whatever it carries; a signed-out device's write is kept per device.
TEST_F(SandboxCreateOnceTest, ReadsAreNeverKeptAndASignedOutDeviceIsItsOwnPrincipal) {
    int reads = 0;
    static int* counter = nullptr;
    counter = &reads;
    static sandbox::Registration readNote("GET", "/ks-api/test/once_read", sandbox::Auth::None,
                                          [](const sandbox::Request&, sandbox::Context&) {
                                              ++*counter;
                                              return sandbox::Reply::ok(*counter);
                                          });
    static sandbox::Registration deviceNote("POST", "/ks-api/test/once_device", sandbox::Auth::None,
                                            [](const sandbox::Request&, sandbox::Context& c) {
                                                return sandbox::Reply::ok(c.db.saveRecord(QString(), QStringLiteral("deviceNote"), {}));
                                            });
    sandbox::Server fresh;   // sees the registrations made above
    fresh.setClock([] { return platform::Clock::now(); });
    ASSERT_TRUE(fresh.listen(0));
    for (int i = 0; i < 2; ++i) {
        auto headers = signedHeaders(QByteArray());
        headers.append({QByteArray(sandbox::kCreateIdentifierHeader), QByteArray("read-1")});
        http(QStringLiteral("GET"), fresh.baseUrl() + QStringLiteral("/ks-api/test/once_read"), {}, headers);
    }
    EXPECT_EQ(reads, 2) << "both reads were answered afresh";

    auto send = [&](const QByteArray& device) {
        auto headers = signedHeaders(QByteArray("{}"));
        headers.append({QByteArray("kidfv"), device});
        headers.append({QByteArray(sandbox::kCreateIdentifierHeader), QByteArray("reg-1")});
        return http(QStringLiteral("POST"), fresh.baseUrl() + QStringLiteral("/ks-api/test/once_device"), "{}", headers)->json();
    };
    const QJsonObject first = send("device-A");
    EXPECT_EQ(send("device-A"), first) << "the same device's repeat gets the first answer";
    EXPECT_NE(send("device-B").value("data"), first.value("data")) << "another device's entry is its own";
    EXPECT_EQ(fresh.db().countRecords(QString(), QStringLiteral("deviceNote")), 2);
}

} // namespace
