// The sandbox's state (users, tokens, records, seed data) and its object storage.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "sandbox/Db.h"
#include "sandbox/Oss.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QSet>
#include <QTemporaryDir>

#include <sys/stat.h>

using testsupport::http;

namespace {

QStringList filesUnder(const QString& dir) {
    QStringList out;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        out << it.next();
    return out;
}

class SandboxStateTest : public AppTest {};

TEST_F(SandboxStateTest, UsersHaveSaltedPasswordHashesAndUniqueMobiles) {
    QTemporaryDir dir;
    sandbox::Db db(dir.filePath("s.db"));
    ASSERT_TRUE(db.isOpen());
    const QString id = db.createUser("13900000000", "pa55word", {{"realName", "甲"}});
    ASSERT_FALSE(id.isEmpty());
    EXPECT_TRUE(db.createUser("13900000000", "other").isEmpty());   // mobile taken
    EXPECT_TRUE(db.createUser("  ", "x").isEmpty());
    const QString other = db.createUser("13900000002", "pa55word");

    EXPECT_EQ(db.checkPassword("13900000000", "pa55word"), id);
    EXPECT_TRUE(db.checkPassword("13900000000", "pa55word ").isEmpty());
    EXPECT_TRUE(db.checkPassword("13900000099", "pa55word").isEmpty());

    // Hashes only, with a salt of their own (same password, different hash).
    const auto rows = db.query("SELECT id, password FROM users ORDER BY id");
    ASSERT_EQ(rows.size(), 2u);
    for (const auto& row : rows) {
        EXPECT_FALSE(row.value("password").toString().contains("pa55word"));
        EXPECT_TRUE(row.value("password").toString().startsWith("pbkdf2-sha256$"));
    }
    EXPECT_NE(rows[0].value("password"), rows[1].value("password"));

    ASSERT_TRUE(db.setPassword(id, "new-pass"));
    EXPECT_TRUE(db.checkPassword("13900000000", "pa55word").isEmpty());
    EXPECT_EQ(db.checkPassword("13900000000", "new-pass"), id);

    // Profile merges and keeps the identity fields.
    ASSERT_TRUE(db.updateProfile(id, {{"sex", 2}, {"mobile", "evil"}}));
    const auto user = db.user(id);
    ASSERT_TRUE(user.has_value());
    EXPECT_EQ(user->value("realName").toString(), QStringLiteral("甲"));
    EXPECT_EQ(user->value("sex").toInt(), 2);
    EXPECT_EQ(user->value("mobile").toString(), "13900000000");
    EXPECT_FALSE(db.setMobile(id, "13900000002"));   // another user's number
    EXPECT_TRUE(db.setMobile(other, "13900000003"));
    EXPECT_FALSE(db.user("not-a-number").has_value());

    // Tokens are stored hashed.
    const auto tokens = db.issueTokens(id, 60);
    for (const auto& row : db.query("SELECT access, refresh FROM tokens")) {
        EXPECT_NE(row.value("access").toString(), tokens.accessToken);
        EXPECT_NE(row.value("refresh").toString(), tokens.refreshToken);
    }
    QString who;
    EXPECT_EQ(db.checkAccessToken(tokens.accessToken, &who), sandbox::Db::TokenState::Valid);
    EXPECT_EQ(who, id);
    db.revokeTokens(id);
    EXPECT_EQ(db.checkAccessToken(tokens.accessToken), sandbox::Db::TokenState::Unknown);
}

TEST_F(SandboxStateTest, RecordsAreScopedByUserAndKindAndPage) {
    QTemporaryDir dir;
    sandbox::Db db(dir.filePath("s.db"));
    for (int i = 0; i < 5; ++i)
        db.saveRecord("1", sandbox::kind::pef, {{"value", i}}, "pefId");
    const QString bId = db.saveRecord("2", sandbox::kind::pef, {{"value", 100}});
    db.saveRecord("1", sandbox::kind::symptom, {{"value", 7}});

    EXPECT_EQ(db.countRecords("1", sandbox::kind::pef), 5);
    const auto page = db.listRecords("1", sandbox::kind::pef, 1, 2);   // newest first: 4, 3, 2 ...
    ASSERT_EQ(page.size(), 2u);
    EXPECT_EQ(page[0].value("value").toInt(), 3);
    EXPECT_EQ(page[1].value("value").toInt(), 2);
    const auto oldest = db.listRecords("1", sandbox::kind::pef, 0, 1, false);
    ASSERT_EQ(oldest.size(), 1u);
    EXPECT_EQ(oldest[0].value("value").toInt(), 0);
    EXPECT_FALSE(oldest[0].value("pefId").toString().isEmpty());
    EXPECT_TRUE(db.listRecords("1", sandbox::kind::pef, 10, 5).empty());

    // Another user's record can be neither read, changed nor deleted.
    EXPECT_FALSE(db.record("1", sandbox::kind::pef, bId).has_value());
    EXPECT_FALSE(db.updateRecord("1", sandbox::kind::pef, bId, {{"value", -1}}));
    EXPECT_FALSE(db.deleteRecord("1", sandbox::kind::pef, bId));
    EXPECT_EQ(db.record("2", sandbox::kind::pef, bId)->value("value").toInt(), 100);
    EXPECT_FALSE(db.deleteRecord("2", sandbox::kind::symptom, bId));   // wrong kind

    ASSERT_TRUE(db.updateRecord("2", sandbox::kind::pef, bId, {{"note", "x"}}));
    EXPECT_EQ(db.record("2", sandbox::kind::pef, bId)->value("value").toInt(), 100);   // merged
    ASSERT_TRUE(db.updateRecord("2", sandbox::kind::pef, bId, {{"note", "y"}}, false));
    EXPECT_FALSE(db.record("2", sandbox::kind::pef, bId)->contains("value"));          // replaced
    EXPECT_TRUE(db.deleteRecord("2", sandbox::kind::pef, bId));
    EXPECT_EQ(db.countRecords("2", sandbox::kind::pef), 0);

    // Hostile text is data, never SQL.
    const QString evil = "1' OR '1'='1";
    EXPECT_TRUE(db.listRecords(evil, sandbox::kind::pef).empty());
    db.saveRecord(evil, "pef'); DROP TABLE records; --", {{"x", 1}});
    EXPECT_EQ(db.countRecords("1", sandbox::kind::pef), 5);

    // A failed transaction leaves nothing behind.
    EXPECT_FALSE(db.transaction([&] {
        db.saveRecord("3", sandbox::kind::pef, {});
        return false;
    }));
    EXPECT_EQ(db.countRecords("3", sandbox::kind::pef), 0);
}

TEST_F(SandboxStateTest, FreshStateIsSeededOnceAndKept) {
    QTemporaryDir dir;
    QString demoId;
    int seededUsers = 0;
    {
        sandbox::Server s(dir.path());
        demoId = s.db().checkPassword("13800000000", "kestova123");
        ASSERT_FALSE(demoId.isEmpty());
        EXPECT_GE(s.db().countRecords(QString(), sandbox::kind::doctor), 3);   // shared records
        const auto doctors = s.db().listRecords(QString(), sandbox::kind::doctor, 0, -1, false);
        EXPECT_FALSE(doctors.front().value("doctorId").toString().isEmpty());
        s.db().saveRecord(demoId, "note", {{"kept", true}});
        seededUsers = s.db().query("SELECT count(*) AS n FROM users").front().value("n").toInt();
        EXPECT_GE(seededUsers, 1);
    }
    {
        sandbox::Server s(dir.path());   // same folder: state kept, not seeded twice
        EXPECT_EQ(s.db().userIdForMobile("13800000000"), demoId);
        EXPECT_EQ(s.db().countRecords(demoId, "note"), 1);
        EXPECT_EQ(s.db().countRecords(QString(), sandbox::kind::doctor),
                  int(s.db().listRecords(QString(), sandbox::kind::doctor).size()));
        EXPECT_EQ(s.db().query("SELECT count(*) AS n FROM users").front().value("n").toInt(), seededUsers);
    }
    sandbox::Server empty(QString(), false);
    EXPECT_TRUE(empty.db().userIdForMobile("13800000000").isEmpty());
}

// A message is the user's own by its sender id, so a patient and a doctor never share an id:
// neither the seeded ones nor those that come later (registrations, doctors added as records).
TEST_F(SandboxStateTest, PatientsAndDoctorsNeverShareAnId) {
    sandbox::Db& db = server().db();
    for (int i = 0; i < 3; ++i) {
        ASSERT_FALSE(db.createUser(QStringLiteral("1370000000%1").arg(i), "pw-123456").isEmpty());
        db.saveRecord(QString(), sandbox::kind::doctor, {{"name", QStringLiteral("医生%1").arg(i)}}, "doctorId");
    }
    QSet<QString> doctors;
    for (const QJsonObject& d : db.listRecords(QString(), sandbox::kind::doctor))
        doctors.insert(d.value("doctorId").toString());
    ASSERT_GE(doctors.size(), 4);
    const auto users = db.query("SELECT id FROM users");
    ASSERT_GE(users.size(), 4u);
    for (const QJsonObject& u : users) {
        const QString id = QString::number(u.value("id").toInteger());
        EXPECT_FALSE(doctors.contains(id)) << "patient and doctor " << id.toStdString();
    }
    // The demo user in particular is none of the seeded doctors, 李明 among them.
    EXPECT_FALSE(doctors.contains(db.userIdForMobile("13800000000")));
}

// The demo user's folder of the object storage: "/kestova/userdata/<id>/".
QString demoFolder(sandbox::Server& server) {
    return "/kestova/userdata/" + server.db().userIdForMobile("13800000000") + "/";
}

// An upload signed as the app signs it, with credentials the server issued to the demo user.
std::unique_ptr<testsupport::HttpCall> signedPut(sandbox::Server& server, const QString& bucketAndKey, const QByteArray& data) {
    const QString token = server.issueToken(server.db().userIdForMobile("13800000000"));
    const QJsonObject c = http("GET", server.baseUrl() + "/ks-api/aliyun_oss/osstoken", {}, {{"accessToken", token.toUtf8()}})
                              ->json().value("data").toObject();
    const QString date = QLocale::c().toString(server.now().toUTC(), QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
    const QString md5 = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toBase64());
    const QString bucket = bucketAndKey.section('/', 1, 1), key = bucketAndKey.section('/', 2);
    const QString auth = sandbox::oss::authorization(c.value("accessKeyId").toString(), c.value("accessKeySecret").toString(),
                                                     md5, "jpg", date, c.value("securityToken").toString(), bucket, key);
    return http("PUT", server.ossBaseUrl() + bucketAndKey, data,
                {{"Content-Type", "jpg"}, {"Date", date.toLatin1()}, {"Content-MD5", md5.toLatin1()},
                 {"x-oss-security-token", c.value("securityToken").toString().toUtf8()}, {"Authorization", auth.toUtf8()}});
}

TEST_F(SandboxStateTest, ObjectsArePutAndServedBack) {
    const QByteArray bytes("\x89PNG\r\n\x1a\n-not-really-an-image", 28);
    const QString key = demoFolder(server()) + "images/20240101/1704067200000.jpg";
    auto put = signedPut(server(), key, bytes);
    ASSERT_TRUE(put->isFinished());
    EXPECT_EQ(put->status(), 200);
    EXPECT_FALSE(put->header("ETag").isEmpty());

    auto got = http("GET", server().ossBaseUrl() + key);
    EXPECT_EQ(got->status(), 200);
    EXPECT_EQ(got->body(), bytes);
    // Image-service variants are served as the original.
    EXPECT_EQ(http("GET", server().ossBaseUrl() + key + "@125w_80p")->body(), bytes);
    EXPECT_EQ(http("GET", server().ossBaseUrl() + demoFolder(server()) + "none.jpg")->status(), 404);

    // Replacing an object keeps one file.
    signedPut(server(), key, "v2");
    EXPECT_EQ(http("GET", server().ossBaseUrl() + key)->body(), "v2");
    EXPECT_EQ(filesUnder(server().dataDir() + "/oss").size(), 1);

    // Object routes are not signed; the demo pages are served read-only.
    auto page = http("GET", server().baseUrl() + "/pages/about.html");
    EXPECT_EQ(page->status(), 200);
    EXPECT_TRUE(page->body().contains("<html"));
    // A picture a reply names without a seed file is still a picture, its colour its own; a page is not made up.
    auto picture = http("GET", server().baseUrl() + "/pages/info_7.png");
    EXPECT_EQ(picture->status(), 200);
    const QImage shown = QImage::fromData(picture->body(), "PNG");
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(shown.size(), QSize(240, 160));
    EXPECT_NE(QImage::fromData(http("GET", server().baseUrl() + "/pages/info_8.png")->body(), "PNG").pixel(0, 0), shown.pixel(0, 0));
    EXPECT_EQ(http("GET", server().baseUrl() + "/pages/none.html")->status(), 404);
    // The platform's static pages (the doctors' introduction an order without a doctor opens).
    auto intro = http("GET", server().baseUrl() + "/ks-api/static/doctor_intro.html");
    EXPECT_EQ(intro->status(), 200);
    EXPECT_TRUE(intro->body().contains("医生介绍"));
    EXPECT_EQ(http("GET", server().baseUrl() + "/ks-api/static/none.html")->status(), 404);
}

// The state holds every user's health records, chats, cards and the payment secret: its folder,
// database and stored objects are for the server's own user alone, whatever the process's umask,
// and a database an earlier run left open to others is closed at the next start.
TEST_F(SandboxStateTest, StateAndObjectsAreReadableByTheOwnerAlone) {
    QTemporaryDir dir;
    const QString data = dir.path() + "/state";
    const mode_t before = ::umask(0);
    QString folder;
    {
        sandbox::Server s(data);
        ASSERT_TRUE(s.listen(0));
        ASSERT_EQ(signedPut(s, demoFolder(s) + "voice/a.amr", "#!AMR\n")->status(), 200);
        folder = demoFolder(s);
    }
    ::umask(before);
    auto modeOf = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 0777) : -1;
    };
    EXPECT_EQ(modeOf(data), 0700);
    EXPECT_EQ(modeOf(data + "/sandbox.db"), 0600);
    for (const QString& f : {QString("/oss"), QString("/oss/kestova"), "/oss" + folder + "voice"})
        EXPECT_EQ(modeOf(data + f), 0700) << f.toStdString();
    const QStringList objects = filesUnder(data + "/oss");
    ASSERT_EQ(objects.size(), 1);
    EXPECT_EQ(modeOf(objects.front()), 0600);

    ASSERT_EQ(::chmod(QFile::encodeName(data + "/sandbox.db").constData(), 0644), 0);
    { sandbox::Server again(data); }
    EXPECT_EQ(modeOf(data + "/sandbox.db"), 0600);
}

TEST_F(SandboxStateTest, HostileObjectKeysAreRefused) {
    // A server whose state folder lies inside a folder of its own, so that a file escaping the
    // state folder would show up next to it.
    QTemporaryDir root;
    sandbox::Server server(root.filePath("data"));
    ASSERT_TRUE(server.listen());
    const quint16 port = server.port();
    // Sent byte for byte: an HTTP client would resolve the dot segments before sending.
    for (const QByteArray& target : {
             QByteArray("/oss/kestova/../../escaped.txt"),
             QByteArray("/oss/kestova/a/%2e%2e/%2e%2e/%2e%2e/escaped.txt"),
             QByteArray("/oss/kestova/%2e%2e%2fescaped.txt"),
             QByteArray("/oss/../escaped.txt"),
             QByteArray("/oss/kestova//abs/escaped.txt"),
             QByteArray("/oss/kestova/a%5C..%5C..%5Cescaped.txt"),
             QByteArray("/oss/kestova/./escaped.txt"),
             QByteArray("/oss/kestova/"),
         }) {
        // Stored objects are read on their own origin; they are written there or on the platform's.
        for (const quint16 at : {port, server.objectPort()})
            EXPECT_EQ(testsupport::rawHttpStatus(at, "PUT", target, "bad"), 400) << target.toStdString();
        EXPECT_EQ(testsupport::rawHttpStatus(server.objectPort(), "GET", target), 400) << target.toStdString();
    }
    for (const QString& file : filesUnder(root.path()))
        EXPECT_TRUE(file.startsWith(root.filePath("data/sandbox.db"))) << file.toStdString();
    EXPECT_EQ(testsupport::rawHttpStatus(port, "GET", "/pages/../users.json"), 400);
    EXPECT_EQ(testsupport::rawHttpStatus(port, "GET", "/pages/%2e%2e/seed/users.json"), 400);

    // The key check itself.
    EXPECT_TRUE(sandbox::oss::isSafeKey("kestova", "userdata/1/voices/a.amr"));
    EXPECT_FALSE(sandbox::oss::isSafeKey("..", "a"));
    EXPECT_FALSE(sandbox::oss::isSafeKey("kestova", "a/../b"));
    EXPECT_FALSE(sandbox::oss::isSafeKey("kestova", "/etc/passwd"));
    EXPECT_FALSE(sandbox::oss::isSafeKey("kestova", QString("a") + QChar(0) + "b"));
}

} // namespace
