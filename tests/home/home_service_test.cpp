// The home service against the sandbox: the home page read into the user's cached record, the ACT
// address and the step upload; a home reply that is no record leaves the cached one as it was.
#include "support/ScreenFixture.h"

#include "core/session/KQUtilsUser.h"
#include "home/HomeService.h"
#include "sandbox/RecordKinds.h"

namespace {

class HomeServiceTest : public ScreenTest {};

// The three requests run side by side, and one wait covers the two that call back.
TEST_F(HomeServiceTest, EachOperationHandsBackWhatTheServerHolds) {
    const QString uid = KQUtils::currentUserId();
    ASSERT_FALSE(uid.isEmpty());
    std::optional<home::service::HomeUserReply> reply;
    bool homeDone = false;
    home::service::queryUserHome(QString(), QString(), uid, [&](const std::optional<home::service::HomeUserReply>& r) {
        reply = r;
        // Set on failure too, so a refused request ends the wait at once and then fails on the
        // empty reply, not on a timeout.
        homeDone = true;
    }, [&](const QJsonValue&) { homeDone = true; });
    QString act;
    home::service::actExamUrl([&](const QString& url) { act = url; }, {});
    home::service::uploadYesterdayStepCount(4321, QString());
    ASSERT_TRUE(waitUntil([&] { return homeDone && !act.isEmpty(); }));
    ASSERT_TRUE(reply.has_value());
    ASSERT_TRUE(reply->record.has_value());
    EXPECT_EQ(reply->record->currentUserId, uid);
    EXPECT_TRUE(reply->flags.currentDaySign.has_value());
    ASSERT_TRUE(home::cachedHomeModel(uid).has_value()) << "the reply is the user's cached record";
    EXPECT_TRUE(act.endsWith(QStringLiteral("/pages/home/act.html"))) << act.toStdString();
    // The step upload is given no callback, so the test asks the server's database until the
    // record is there.
    ASSERT_TRUE(waitUntil([&] { return !server().db().listRecords(uid, sandbox::kind::step, 0, -1, false).empty(); }));
    EXPECT_EQ(server().db().listRecords(uid, sandbox::kind::step, 0, -1, false).front().value("step").toInteger(), 4321);
}

// The first query fills the cache, so that there is a record to lose when the second one brings
// something else.
TEST_F(HomeServiceTest, AReplyThatIsNoRecordLeavesTheCacheAlone) {
    const QString uid = KQUtils::currentUserId();
    bool done = false;
    home::service::queryUserHome(QString(), QString(), uid, [&](const auto&) { done = true; }, [&](const QJsonValue&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    const auto before = home::cachedHomeModel(uid);
    ASSERT_TRUE(before.has_value());
    // The request itself succeeds, but its data is an array where the record should be an object.
    // So the success callback still runs, with a reply whose record is empty.
    server().script(QStringLiteral("GET /ks-api/home/user"), sandbox::Reply::ok(QJsonArray{1, 2}));
    std::optional<home::service::HomeUserReply> reply;
    done = false;
    home::service::queryUserHome(QString(), QString(), uid, [&](const auto& r) { reply = r; done = true; },
                                 [&](const QJsonValue&) { done = true; });
    ASSERT_TRUE(waitUntil([&] { return done; }));
    // Removed before the checks, so a failing ASSERT cannot leave the scripted reply in place.
    server().clearScripts();
    ASSERT_TRUE(reply.has_value());
    EXPECT_FALSE(reply->record.has_value());
    ASSERT_TRUE(home::cachedHomeModel(uid).has_value());
    // The user id stands for the whole record here; the other fields are not compared.
    EXPECT_EQ(home::cachedHomeModel(uid)->currentUserId, before->currentUserId);
}

} // namespace
