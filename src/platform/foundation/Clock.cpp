/*
 * Supplies the app's time and time zone from one shared state behind a mutex. The readings in
 * seconds and milliseconds both come from now(), so fixing the clock changes all three together.
 * The zone is stored apart from the fixed time, and reset() leaves it alone.
 */
#include "platform/foundation/Clock.h"

#include <QMutex>
#include <QMutexLocker>

#include <cmath>

namespace platform {

namespace {
struct ClockState {
    // Not recursive, so no method may call another locking one while it holds it;
    // millisecondsSince1970() leaves the locking to now().
    QMutex mutex;
    bool fixed = false;
    QDateTime fixedTime;
    bool zoneSet = false;
    QTimeZone zone;
};

ClockState& clockState() {
    static ClockState s;
    return s;
}

QTimeZone defaultZone() {
    QTimeZone tz(QByteArrayLiteral("Asia/Shanghai"));
    if (!tz.isValid())
        tz = QTimeZone(8 * 3600);   // no zone database on this machine: the same offset, no DST
    return tz;
}
} // namespace

QDateTime Clock::now() {
    ClockState& s = clockState();
    QMutexLocker lock(&s.mutex);
    if (s.fixed)
        return s.fixedTime;
    return QDateTime::currentDateTimeUtc();
}

double Clock::secondsSince1970() {
    return double(millisecondsSince1970()) / 1000.0;
}

qint64 Clock::millisecondsSince1970() {
    return now().toMSecsSinceEpoch();
}

void Clock::setFixed(const QDateTime& t) {
    ClockState& s = clockState();
    QMutexLocker lock(&s.mutex);
    s.fixed = true;
    s.fixedTime = t.toUTC();
}

void Clock::advance(double seconds) {
    ClockState& s = clockState();
    QMutexLocker lock(&s.mutex);
    // Without a fixed time there is nothing to move, so the call has no effect.
    if (!s.fixed)
        return;
    // Rounded to the nearest millisecond, not cut off: 0.0007 seconds moves the clock by 1 ms.
    // Negative values move it back.
    s.fixedTime = s.fixedTime.addMSecs(qint64(std::llround(seconds * 1000.0)));
}

void Clock::reset() {
    ClockState& s = clockState();
    QMutexLocker lock(&s.mutex);
    s.fixed = false;
    s.fixedTime = {};
}

bool Clock::isFixed() {
    ClockState& s = clockState();
    QMutexLocker lock(&s.mutex);
    return s.fixed;
}

QTimeZone Clock::timeZone() {
    ClockState& s = clockState();
    QMutexLocker lock(&s.mutex);
    // The default zone is looked up on first use and then kept.
    if (!s.zoneSet) {
        s.zone = defaultZone();
        s.zoneSet = true;
    }
    return s.zone;
}

void Clock::setTimeZone(const QTimeZone& tz) {
    ClockState& s = clockState();
    QMutexLocker lock(&s.mutex);
    if (tz.isValid()) {
        s.zone = tz;
        s.zoneSet = true;
    } else {
        // The old zone stays in place unused; the next timeZone() call replaces it.
        s.zoneSet = false;   // back to the default
    }
}

} // namespace platform
