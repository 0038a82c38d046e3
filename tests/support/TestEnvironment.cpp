#include "support/TestEnvironment.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SecretStore.h"
#include "platform/services/UrlOpener.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <memory>

namespace testsupport {

namespace {
std::unique_ptr<QTemporaryDir>& home() {
    static std::unique_ptr<QTemporaryDir> dir;
    return dir;
}
} // namespace

QString currentHome() { return home() ? home()->path() : QString(); }

void beginTest() {
    home() = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/kestova-test-XXXXXX"));
    platform::paths::setHome(home()->path());
    platform::UserDefaults::standard().reload();
    platform::SecretStore::shared().useMemoryOnly();
    platform::SecretStore::shared().clearMemory();
    platform::UrlOpener::shared().clear();
    platform::Clock::reset();
    platform::Clock::setTimeZone(QTimeZone());
}

void waitForOtherThreads() {
    platform::dispatch::waitForBackground();
    platform::dispatch::waitForSerialQueues();
}

void endTest() {
    // Nothing of this test may still be writing into its home once the home is removed (the
    // database would fail with an I/O error), nor carry on into the next test's home.
    waitForOtherThreads();
    // Nor may a block it scheduled for later fire during the next test (a screen presented 0.6 s
    // after a reply would cover the next test's window).
    platform::dispatch::cancelDelayedBlocks();
    // Let deferred deletions of this test finish before its home goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Changes of this test still waiting for the main loop go to this test's home.
    platform::UserDefaults::standard().synchronize();
    platform::Clock::reset();
    platform::Clock::setTimeZone(QTimeZone());
    home().reset();
}

} // namespace testsupport
