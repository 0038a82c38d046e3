#pragma once
#include <QDateTime>
#include <QTimeZone>

namespace platform {

// The one clock of the app. Tests can fix it; when fixed, time does not move unless advanced.
class Clock {
public:
    static QDateTime now();                   // UTC-based instant
    static double secondsSince1970();         // with fractions
    static qint64 millisecondsSince1970();
    static void setFixed(const QDateTime& t); // tests
    static void advance(double seconds);      // tests, when fixed
    static void reset();                      // back to the system clock
    static bool isFixed();
    // The app's local time zone (Asia/Shanghai by default; the system's when unset in tests).
    static QTimeZone timeZone();
    static void setTimeZone(const QTimeZone& tz);
};

} // namespace platform
