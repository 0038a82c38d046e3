/*
 * Runs the event loop in small passes until a condition holds or time is up.
 */
#include "support/TestHelpers.h"

namespace testsupport {

namespace {
void pump(QEventLoop& loop) {
    // This blocks until an event arrives, so callers keep a timer ticking.
    loop.processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    // processEvents() does not deliver these deletions by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
} // namespace

bool waitUntil(const std::function<bool()>& cond, int timeoutMs) {
    if (cond())
        return true;
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;   // guarantees a wake-up even when nothing else happens
    tick.start(5);
    while (clock.elapsed() < timeoutMs) {
        pump(loop);
        if (cond())
            return true;
    }
    return cond();
}

void runEventLoop(int ms) {
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer tick;
    tick.start(5);
    // One pass runs even when ms is 0.
    do {
        pump(loop);
    } while (clock.elapsed() < ms);
}

} // namespace testsupport
