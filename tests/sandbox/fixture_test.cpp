// The test fixture itself: what every test can rely on.
#include "support/AppFixture.h"
#include "support/HttpClient.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SecretStore.h"

#include <QDir>
#include <QTimer>

namespace {

// Checks what the base fixture gives each test: a home directory of its own, empty stores, a
// server, a clock that can be fixed and moved, and helpers that wait for callbacks. The first two
// tests work as a pair: one leaves settings, a secret, a fixed clock and a record behind, and the
// next must find none of them.
class FixtureTest : public AppTest {};

// Each test gets a new fixture object, so the old path has to live outside it. It stays empty when
// the second test runs alone, and the check on the old directory is then skipped.
QString previousHome;

// Run in order: the second test must not see what the first left behind.
TEST_F(FixtureTest, A_LeavesStateBehind) {
    ASSERT_FALSE(home().isEmpty());
    EXPECT_EQ(QDir(platform::paths::home()).canonicalPath(), QDir(home()).canonicalPath());
    previousHome = home();
    platform::UserDefaults::standard().setValue("leftover", 1);
    platform::SecretStore::shared().set("svc", "acct", "secret");
    useFixedClock(QDateTime(QDate(2024, 2, 29), QTime(23, 30), Qt::UTC));
    server().db().saveRecord("1", "note", {{"x", 1}});
}

TEST_F(FixtureTest, B_StartsClean) {
    EXPECT_NE(home(), previousHome);
    if (!previousHome.isEmpty()) {
        EXPECT_FALSE(QDir(previousHome).exists());
    }
    EXPECT_FALSE(platform::UserDefaults::standard().contains("leftover"));
    EXPECT_TRUE(platform::SecretStore::shared().get("svc", "acct").isEmpty());
    EXPECT_FALSE(platform::Clock::isFixed());
    // Has to be asked before server() is used below.
    EXPECT_FALSE(hasServer());
    EXPECT_EQ(server().db().countRecords("1", "note"), 0);
}

TEST_F(FixtureTest, FixedClockInShanghai) {
    useFixedClock(QDateTime(QDate(2024, 2, 29), QTime(23, 30), Qt::UTC));
    EXPECT_EQ(platform::Clock::timeZone().id(), QByteArray("Asia/Shanghai"));
    // Shanghai is eight hours ahead: 23:30 UTC on 29 February is 07:30 on 1 March there.
    EXPECT_EQ(platform::Clock::now().toTimeZone(platform::Clock::timeZone()).date(), QDate(2024, 3, 1));
    advanceClock(90);
    EXPECT_EQ(platform::Clock::millisecondsSince1970(),
              QDateTime(QDate(2024, 2, 29), QTime(23, 31, 30), Qt::UTC).toMSecsSinceEpoch());
}

TEST_F(FixtureTest, WaitsAndSpies) {
    Spy<int, QString> spy;
    auto cb = spy.callback();
    QTimer::singleShot(20, [cb] { cb(1, "one"); });
    QTimer::singleShot(40, [cb] { cb(2, "two"); });
    ASSERT_TRUE(spy.wait(2));
    EXPECT_EQ(std::get<1>(spy.last()), "two");
    EXPECT_EQ(std::get<0>(spy.at(0)), 1);
    EXPECT_FALSE(waitUntil([] { return false; }, 30));   // bounded

    // The server answers on the loopback address only.
    EXPECT_TRUE(server().baseUrl().startsWith("http://127.0.0.1:"));
    auto ping = testsupport::http("GET", server().baseUrl() + "/ks-api/ping", {}, testsupport::signedHeaders({}));
    EXPECT_EQ(ping->result(), "1");
    const auto demo = demoUser();
    EXPECT_EQ(server().db().checkPassword(demo.mobile, demo.password), demo.userId);
    EXPECT_FALSE(demo.accessToken.isEmpty());
}

} // namespace
