// The cached variant: stored replies first, expiry rules, no cache for expiry 0, one cache per user.
#include "request_fixture.h"

#include "core/request/QRNNetworkPrivate.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"

namespace {

// Checks which replies KQNetWorkApi delivers from KQNetWorkCache and which from the server. SetUp
// stops the clock and scripts a successful "fresh" reply, so a test chooses only what is stored,
// its age and the expiry asked for. The start helper collects each delivery with its cache flag;
// finish must follow it before the cache is inspected, because the write happens in the
// background. Keys depend on the current user, so keyNow has to be called under the same user as
// the request it is compared with.
class RequestCacheTest : public CoreRequestTest {
protected:
    void SetUp() override {
        CoreRequestTest::SetUp();
        // Ages are compared to the second, 3599 against 3600, so real time passing during a test
        // would blur the limit.
        useFixedClock(QDateTime(QDate(2026, 3, 1), QTime(9, 0), QTimeZone::utc()));
        server().script(QStringLiteral("/ks-api/cache/list"), sandbox::Reply::ok(QStringLiteral("fresh")));
    }
    QString url() { return server().baseUrl() + QStringLiteral("/ks-api/cache/list"); }
    QJsonObject params() { return QJsonObject{{QStringLiteral("page"), 1}, {QStringLiteral("kind"), QStringLiteral("a/b")}}; }

    // Builds a request without starting it, just to ask for its key. Parameters and URL must match
    // those in start, or the key names another entry.
    QString keyNow() { return KQNetWorkApi::create(params(), url(), QStringLiteral("List"))->requestKey(); }
    // Writes the same value and date fields the request layer stores, with the date moved back by
    // the age.
    void store(const QString& key, const QJsonValue& value, double ageSeconds) {
        KQNetWorkCache cache;
        cache.setObject(QJsonObject{{QStringLiteral("value"), value},
                                    {QStringLiteral("date"), platform::Clock::secondsSince1970() - ageSeconds}},
                        key);
    }
    // A missing entry comes back undefined, which the tests use to tell removed from kept. A new
    // cache object sees entries written through another one.
    QJsonValue stored(const QString& key) { return KQNetWorkCache().objectForKey(key); }

    using Calls = std::vector<std::pair<QJsonValue, bool>>;
    // Shared pointers let the callbacks keep writing to the same results after start has returned
    // its Run by value.
    struct Run {
        std::shared_ptr<Calls> successes = std::make_shared<Calls>();
        std::shared_ptr<int> failures = std::make_shared<int>(0);
    };
    Run start(double expiry, qint64 method = QRNRequestMethodGet) {
        Run r;
        auto s = r.successes;
        auto f = r.failures;
        KQNetWorkApi::startRequestWithParams(
            params(), url(), QStringLiteral("List"), method, expiry,
            [s](const QJsonValue& data, bool isCache) { s->emplace_back(data, isCache); }, [f](const QJsonValue&) { ++*f; });
        return r;
    }
    // Waits for the fresh answer (or a failure) and for the background cache write.
    void finish(const Run& r) {
        // A stored reply, flagged true, does not end the wait; only a fresh one or a failure does.
        ASSERT_TRUE(waitUntil([&] {
            return *r.failures > 0 || std::any_of(r.successes->begin(), r.successes->end(), [](auto& c) { return !c.second; });
        }));
        // Has to come after the wait above: before the answer arrives there may be no write queued
        // to wait for.
        platform::dispatch::waitForBackground();
        runEventLoop(10);
    }
};

TEST_F(RequestCacheTest, KeyIsMd5OfUrlParameterTextAndUserId) {
    // With nobody logged in, the text "(null)" takes the user id's place. The parameter text has
    // sorted keys, "kind" before "page", and an unescaped slash.
    EXPECT_EQ(keyNow(), QRNNetworkPrivate::md5StringFromString(url() + QStringLiteral(R"({"kind":"a/b","page":1})") + QStringLiteral("(null)")));
    const DemoUser u = logIn();
    EXPECT_EQ(keyNow(), QRNNetworkPrivate::md5StringFromString(url() + KQUtils::covertDictionaryToString(params()) + u.userId));
}

TEST_F(RequestCacheTest, ExpiryRules) {
    // The delivered flag says whether the stored reply reaches the success block, the kept flag
    // whether the entry is still there afterwards.
    struct Case { const char* name; double expiry; double age; bool delivered; bool kept; };
    const std::vector<Case> cases = {
        {"never expires: any age is delivered", -1, 10 * 365 * 86400.0, true, true},
        {"younger than the expiry", 3600, 3599, true, true},
        {"exactly the expiry is stale and removed", 3600, 3600, false, false},
        {"older than the expiry", 60, 61, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString key = keyNow();
        // The key is the same in each round, so the previous case's entry must go first.
        KQNetWorkCache().removeAllObjects();
        store(key, QStringLiteral("stored"), c.age);
        // Answer with a failure so that nothing new is stored.
        server().script(QStringLiteral("/ks-api/cache/list"), sandbox::Reply::fail(QStringLiteral("-99"), QString()));
        Run r = start(c.expiry);
        finish(r);
        // The request goes out even when a stored reply was delivered: at age 3599 with expiry
        // 3600 the caller gets one success and then one failure.
        EXPECT_EQ(*r.failures, 1);
        ASSERT_EQ(r.successes->size(), c.delivered ? 1u : 0u);
        if (c.delivered) {
            EXPECT_EQ(r.successes->front().first, QJsonValue(QStringLiteral("stored")));
            EXPECT_TRUE(r.successes->front().second);
        }
        EXPECT_EQ(!stored(key).isUndefined(), c.kept);
    }
}

TEST_F(RequestCacheTest, StoredReplyFirstThenFreshOneWhichReplacesIt) {
    Run first = start(-1);
    finish(first);
    ASSERT_EQ(first.successes->size(), 1u);
    EXPECT_EQ(first.successes->at(0), std::make_pair(QJsonValue(QStringLiteral("fresh")), false));
    const QJsonObject entry = stored(keyNow()).toObject();
    EXPECT_EQ(entry.value(QStringLiteral("value")), QJsonValue(QStringLiteral("fresh")));
    // Exact, since the clock has not moved between the write and this check.
    EXPECT_DOUBLE_EQ(entry.value(QStringLiteral("date")).toDouble(), platform::Clock::secondsSince1970());

    // Thirty days would outlast a short expiry, but -1 still delivers the entry.
    advanceClock(30 * 86400);
    server().script(QStringLiteral("/ks-api/cache/list"), sandbox::Reply::ok(QStringLiteral("newer")));
    Run second = start(-1);
    finish(second);
    ASSERT_EQ(second.successes->size(), 2u);
    EXPECT_EQ(second.successes->at(0), std::make_pair(QJsonValue(QStringLiteral("fresh")), true));
    EXPECT_EQ(second.successes->at(1), std::make_pair(QJsonValue(QStringLiteral("newer")), false));
    EXPECT_EQ(stored(keyNow()).toObject().value(QStringLiteral("value")), QJsonValue(QStringLiteral("newer")));
}

TEST_F(RequestCacheTest, ExpiryZeroNeitherReadsNorWrites) {
    const QString key = keyNow();
    // Only a second old, so it would be delivered if the cache were read at all.
    store(key, QStringLiteral("stored"), 1);
    Run r = start(0, QRNRequestMethodPost);
    finish(r);
    ASSERT_EQ(r.successes->size(), 1u);
    EXPECT_EQ(r.successes->front(), std::make_pair(QJsonValue(QStringLiteral("fresh")), false));
    // Still the old value: the fresh reply was delivered but not written over it.
    EXPECT_EQ(stored(key).toObject().value(QStringLiteral("value")), QJsonValue(QStringLiteral("stored")));
}

TEST_F(RequestCacheTest, AFailedReplyIsNeverStored) {
    server().script(QStringLiteral("/ks-api/cache/list"), sandbox::Reply::fail(QStringLiteral("-99"), QString()));
    Run r = start(-1);
    finish(r);
    EXPECT_TRUE(stored(keyNow()).isUndefined());
}

TEST_F(RequestCacheTest, TwoUsersNeverSeeEachOthersReplies) {
    logIn();
    Run mine = start(-1);
    finish(mine);
    // Without an entry for the first user, the check on the second would pass with nothing to
    // find.
    ASSERT_FALSE(stored(keyNow()).isUndefined());

    // URL and parameters stay the same; the changed user id alone leads to a different key.
    NimbUser::sharedInstance().setUserId(server().createUser(QStringLiteral("13900000001"), QStringLiteral("pw123456")));
    NimbUser::sharedInstance().setAccessToken(QString());
    Run theirs = start(-1);
    finish(theirs);
    ASSERT_EQ(theirs.successes->size(), 1u);
    EXPECT_FALSE(theirs.successes->front().second) << "no stored reply of the other user";
}

TEST_F(RequestCacheTest, RequestsReachTheAgentOnTheMainThreadAndTheCallerGetsTheRequestAtOnce) {
    // Both blocks are null, and the request is still sent.
    auto api = KQNetWorkApi::startRequestWithParams(params(), url(), QStringLiteral("List"), QRNRequestMethodGet, -1,
                                                    nullptr, nullptr);
    ASSERT_TRUE(api);
    // Nothing has left yet, because the event loop has not run since the call; the wait below runs
    // it.
    EXPECT_TRUE(server().received().empty());
    EXPECT_TRUE(waitUntil([&] { return server().received().size() == 1; }));
}

} // namespace
