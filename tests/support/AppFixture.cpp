#include "support/AppFixture.h"

#include "sandbox/Db.h"
#include "support/TestEnvironment.h"

#include "platform/foundation/Clock.h"

#if __has_include("platform/ui/screens/Animation.h")
#include "platform/ui/screens/Animation.h"
#define KESTOVA_TEST_HAVE_ANIMATION 1
#endif

AppTest::AppTest() = default;
AppTest::~AppTest() = default;

void AppTest::SetUp() {
    // The home, user defaults, secret store and clock were reset by the test environment.
    if (testsupport::currentHome().isEmpty())
        testsupport::beginTest();
#ifdef KESTOVA_TEST_HAVE_ANIMATION
    animationsWereInstant_ = platform::Animation::isInstant();
    platform::Animation::setInstant(true);
#endif
}

void AppTest::TearDown() {
    // Work of the test still under way on other threads (background saves, the request tracking)
    // posts its results back here: let it finish and deliver while the fixture, its server and its
    // home are all still there, so none of it lands in a removed home or in the next test.
    testsupport::runEventLoop(0);
    for (int round = 0; round < 3; ++round) {
        testsupport::waitForOtherThreads();
        testsupport::runEventLoop(0);
    }
    server_.reset();
    platform::Clock::reset();
    platform::Clock::setTimeZone(QTimeZone());
#ifdef KESTOVA_TEST_HAVE_ANIMATION
    platform::Animation::setInstant(animationsWereInstant_);
#endif
}

QString AppTest::home() const { return testsupport::currentHome(); }

sandbox::Server& AppTest::server() {
    if (!server_) {
        server_ = std::make_unique<sandbox::Server>();
        // Signed time stamps are judged by the clock the app signs with (fixed or not).
        server_->setClock([] { return platform::Clock::now(); });
        if (!server_->listen(0))
            ADD_FAILURE() << "the sandbox server cannot listen on 127.0.0.1";
    }
    return *server_;
}

AppTest::DemoUser AppTest::demoUser() {
    DemoUser u;
    u.mobile = QStringLiteral("13800000000");
    u.password = QStringLiteral("kestova123");
    u.userId = server().db().userIdForMobile(u.mobile);
    if (u.userId.isEmpty())
        u.userId = server().createUser(u.mobile, u.password);
    const auto tokens = server().db().issueTokens(u.userId);
    u.accessToken = tokens.accessToken;
    u.refreshToken = tokens.refreshToken;
    return u;
}

void AppTest::useFixedClock(const QDateTime& t) {
    platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
    platform::Clock::setFixed(t);
}

void AppTest::advanceClock(double seconds) { platform::Clock::advance(seconds); }
