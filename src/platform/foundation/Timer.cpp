/*
 * Runs a block after a delay, once or repeatedly, on top of a single-shot QTimer that is armed
 * anew for each firing. A timeout goes through onTimeout, which re-arms a repeating timer and then
 * calls fire. Pausing stores the time left, and invalidating ends the timer for good, since the
 * other control methods return early once it is invalid.
 */
#include "platform/foundation/Timer.h"

#include <QPointer>
#include <QtDebug>

#include <limits>

namespace platform {

namespace {
int toMs(double seconds) {
    // Written as a negated comparison so that NaN also gives 0.
    if (!(seconds > 0))
        return 0;
    // Adding 0.5 rounds to the nearest millisecond: 0.0126 s gives 13.1, cut to 13. Huge values
    // are capped before the cast, which would otherwise be undefined.
    const double ms = seconds * 1000.0 + 0.5;
    return ms >= double(std::numeric_limits<int>::max()) ? std::numeric_limits<int>::max() : int(ms);
}
} // namespace

Timer::Timer(double seconds, bool repeats, Block block, QObject* parent)
    : QObject(parent), m_block(std::move(block)), m_interval(seconds > 0 ? seconds : 0), m_repeats(repeats) {
    // The phone clamps a repeating timer's interval to a small minimum instead of spinning.
    if (m_repeats && m_interval < 0.0001)
        m_interval = 0.0001;
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Timer::onTimeout);
}

Timer::Timer(double seconds, bool repeats, std::function<void()> block, QObject* parent)
    : Timer(seconds, repeats,
            Block([block = std::move(block)](Timer&) {
                // The wrapper itself is never empty, so fire's test of m_block can't catch an
                // empty inner function.
                if (block)
                    block();
            }),
            parent) {}

Timer::~Timer() = default;

Timer* Timer::scheduled(double seconds, bool repeats, Block block, QObject* context) {
    auto* t = new Timer(seconds, repeats, std::move(block), context);
    t->m_selfOwned = context == nullptr;
    t->start();
    return t;
}

Timer* Timer::scheduled(double seconds, bool repeats, std::function<void()> block, QObject* context) {
    auto* t = new Timer(seconds, repeats, std::move(block), context);
    t->m_selfOwned = context == nullptr;
    t->start();
    return t;
}

void Timer::start() {
    if (!m_valid)
        return;
    m_paused = false;
    m_remainingMs = -1;
    scheduleIn(toMs(m_interval));
}

void Timer::scheduleIn(int ms) {
    m_timer.start(ms);
}

void Timer::onTimeout() {
    if (!m_valid || m_paused)
        return;
    // Re-arming comes before the block, so a pause, invalidate or resumeAfter inside it has the
    // last word on the schedule.
    if (m_repeats)
        scheduleIn(toMs(m_interval));   // the next firing counts from this one, as on the phone
    fire();
}

void Timer::fire() {
    if (!m_valid)
        return;
    // The block may invalidate or even delete this timer through its owner: keep what we need.
    QPointer<Timer> self(this);
    const bool oneShot = !m_repeats;
    if (m_block) {
        Block block = m_block;   // a copy: the block may replace itself by invalidating
        block(*this);
    }
    if (!self)
        return;
    emit fired();
    // Slots of fired() may delete the timer too, hence the second check.
    if (self && oneShot)
        invalidate();
}

void Timer::invalidate() {
    if (!m_valid)
        return;
    // Cleared first, so a nested call returns at once. Deletion is deferred because fire may still
    // be running on this object.
    m_valid = false;
    m_timer.stop();
    m_block = nullptr;   // lets go of whatever the block holds
    if (m_selfOwned)
        deleteLater();
}

bool Timer::isValid() const { return m_valid; }

void Timer::pause() {
    if (!m_valid || m_paused)
        return;
    m_paused = true;
    // -1 means no firing was pending, and resume then waits a full interval.
    m_remainingMs = m_timer.isActive() ? qMax(0, m_timer.remainingTime()) : -1;
    m_timer.stop();
}

void Timer::resume() {
    if (!m_valid || !m_paused)
        return;
    m_paused = false;
    scheduleIn(m_remainingMs >= 0 ? m_remainingMs : toMs(m_interval));
    m_remainingMs = -1;
}

void Timer::resumeAfter(double seconds) {
    if (!m_valid)
        return;
    m_paused = false;
    m_remainingMs = -1;
    scheduleIn(toMs(seconds));
}

bool Timer::isPaused() const { return m_paused; }

double Timer::timeInterval() const { return m_interval; }

bool Timer::repeats() const { return m_repeats; }

} // namespace platform
