// A create that carries the device's identifier is stored once per user, operation and identifier:
// a repeat gets the first answer; another user's same identifier is that user's own record; a
// refusal is not kept; a request without the identifier is handled as any other.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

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

    // Without an identifier every request is a record.
    save(a.accessToken, QString());
    save(a.accessToken, QString());
    EXPECT_EQ(notes(a.userId), 3);

    // A refusal stored nothing and is not kept: the same entry, now acceptable, is stored.
    EXPECT_EQ(save(a.accessToken, QStringLiteral("entry-2"), {{"refuse", true}}).value("result").toString(), "-400");
    EXPECT_EQ(save(a.accessToken, QStringLiteral("entry-2")).value("result").toString(), "1");
    EXPECT_EQ(notes(a.userId), 4);
}

} // namespace
