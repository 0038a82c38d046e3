#pragma once
// Date and time helpers. Text patterns have ICU semantics ("yyyy-MM-dd HH:mm:ss", "EEEE", ...),
// in the app's time zone (platform::Clock::timeZone(), Asia/Shanghai by default) and the current
// locale (QLocale()). Pure functions, callable from any thread; "nothing" is an invalid QDateTime
// or a null QString.
#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <functional>

class KQDateHelper {
public:
    // Text and numbers.
    static QString stringFromDate(const QDateTime& date);                  // "yyyy-MM-dd HH:mm:ss"
    static int yearFromDate(const QString& dateText);
    static int monthFromDate(const QString& dateText);
    static int dayFromDate(const QString& dateText);
    static QString dateToMinuteFromDate(const QString& dateText);
    static QString dateToSecondFromDate(const QString& dateText);
    static QString timeStampFromDate(const QString& dateText);
    static QDateTime getDateTimeFromMilliSeconds(qint64 milliseconds);
    static qint64 getMillTimeFromDate(const QDateTime& date);
    static QString getMillTimeNow();
    static QDateTime dateWithString(const QString& text, const QString& format);
    static QString stringWithDate(const QDateTime& date, const QString& format);

    // Calendar.
    static QDateTime dateByAddingDays(const QDateTime& date, qint64 days);
    static QDateTime dateWithDaysFromNow(const QDateTime& date, qint64 days) { return dateByAddingDays(date, days); }
    static QDateTime dateBySubtractingDays(const QDateTime& date, qint64 days) { return dateByAddingDays(date, -days); }
    static QDateTime dateWithDaysBeforeNow(const QDateTime& date, qint64 days) { return dateBySubtractingDays(date, days); }
    static bool isSameDay(const QDateTime& a, const QDateTime& b);          // isSameDay:andAnotherDate:
    static qint64 daysOffsetBetweenStartDate(const QDateTime& start, const QDateTime& end);
    static QDateTime getYesterDayDate();
    static int weekdayWithDate(const QDateTime& date);                      // 1 Sunday ... 7 Saturday
    static QString getWeekDayWithWeek(int week);                            // 1 "周日" ... 7 "周六"
    static QString weekdayStringWithDate(const QDateTime& date);            // "EEEE", upper-cased
    static QString stringWithDateString(const QString& dateText);           // list wording of a time
    // The list wording of a moment: today's as its hour, "昨天", the weekday within the week, else
    // the date (empty for an invalid one).
    static QString listStringWithDate(const QDateTime& date);
    static QString stringWithHealthDataDateString(const QString& dateText);
    // Asks the server for its date; the block runs on the main queue with (true, date text) or (false, {}).
    static void queryServiceDateWithCompletionBlock(std::function<void(bool success, const QString& date)> block);

    // The server's clock, as "/home/sys/date" gives it: the difference to this device's clock is
    // learned once per server address (the midpoint of one asking), and the server's time of a
    // device instant is that instant plus the difference (the device's own time while unknown).
    static qint64 serverTimeAtDeviceTime(qint64 deviceMilliseconds);
    static bool isServerClockKnown();
    // The latest time a row the server sends now may carry: the server's time now and a little
    // more for the error of the learned difference.
    static qint64 serverNowBound();
    // Runs `then` on the main queue once the difference is known or its one asking has failed;
    // at once when known. Askings of several callers share one request.
    static void whenServerClockKnown(std::function<void()> then);
    static void forgetServerClock();   // tests, and a server switch
};

// The calendar category on dates: day arithmetic in a calendar (time zone + first weekday).
namespace mcdate {

struct Calendar {
    QTimeZone timeZone;
    int firstWeekday = 1;   // 1 Sunday ... 7 Saturday
};

// Calendar-unit codes.
enum Unit : unsigned { Year = 4, Month = 8, Day = 16, Hour = 32, Minute = 64, Second = 128, Week = 256,
                       Weekday = 512, Quarter = 2048 };

struct Components {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, week = 0, weekday = 0, quarter = 0;
    bool valid = true;
};

Calendar mcCurrentCalendar();          // the app's time zone and the locale's first weekday
void mcUpdateCurrentCalendar();        // captures it again (after a locale change)
void setCurrentCalendarForTesting(const Calendar& c);

bool isToday(const QDateTime& d);
bool isToday(const QDateTime& d, const Calendar& c);
bool isYesterday(const QDateTime& d);
bool isYesterday(const QDateTime& d, const Calendar& c);
bool isTomorrow(const QDateTime& d);
bool isTomorrow(const QDateTime& d, const Calendar& c);
bool isSameDayAsDate(const QDateTime& a, const QDateTime& b);
bool isSameDayAsDate(const QDateTime& a, const QDateTime& b, const Calendar& c);
Components components(const QDateTime& d);
Components components(const QDateTime& d, const Calendar& c);
Components componentsWithUnits(const QDateTime& d, unsigned units);
Components componentsWithUnits(const QDateTime& d, unsigned units, const Calendar& c);
QDateTime dateAtMidnight(const QDateTime& d);
QDateTime dateAtMidnight(const QDateTime& d, const Calendar& c);
QDateTime firstOfMonth(const QDateTime& d);
QDateTime firstOfMonth(const QDateTime& d, const Calendar& c);
QDateTime firstOfWeek(const QDateTime& d);
QDateTime firstOfWeek(const QDateTime& d, const Calendar& c);
QDateTime dateByAddingCalendarUnit(const QDateTime& d, unsigned unit, qint64 value);
QDateTime dateByAddingCalendarUnit(const QDateTime& d, unsigned unit, qint64 value, const Calendar& c);
inline QDateTime dateByAddingYears(const QDateTime& d, qint64 v) { return dateByAddingCalendarUnit(d, Year, v); }
inline QDateTime dateByAddingQuarters(const QDateTime& d, qint64 v) { return dateByAddingCalendarUnit(d, Quarter, v); }
inline QDateTime dateByAddingMonths(const QDateTime& d, qint64 v) { return dateByAddingCalendarUnit(d, Month, v); }
inline QDateTime dateByAddingWeeks(const QDateTime& d, qint64 v) { return dateByAddingCalendarUnit(d, Week, v); }
inline QDateTime dateByAddingDays(const QDateTime& d, qint64 v) { return dateByAddingCalendarUnit(d, Day, v); }
inline QDateTime dateByAddingHours(const QDateTime& d, qint64 v) { return dateByAddingCalendarUnit(d, Hour, v); }
inline QDateTime dateByAddingMinutes(const QDateTime& d, qint64 v) { return dateByAddingCalendarUnit(d, Minute, v); }
inline QDateTime dateByAddingSeconds(const QDateTime& d, qint64 v) { return dateByAddingCalendarUnit(d, Second, v); }
// The components between the starts of the unit containing each date; valid false when none.
Components differenceInCalendarUnit(unsigned unit, const QDateTime& a, const QDateTime& b);
Components differenceInCalendarUnit(unsigned unit, const QDateTime& a, const QDateTime& b, const Calendar& c);
qint64 daysBetweenDate(const QDateTime& a, const QDateTime& b);
qint64 weeksBetweenDate(const QDateTime& a, const QDateTime& b);
qint64 monthsBetweenDate(const QDateTime& a, const QDateTime& b);
qint64 yearsBetweenDate(const QDateTime& a, const QDateTime& b);

} // namespace mcdate
