/*
 * Turns moments into text and back through ICU formatters, and does day, week and month arithmetic
 * on Qt dates. Text goes through a per-thread formatter cache, which stringWithDate and
 * dateWithString draw on; the list wordings parse or take a moment, measure its distance from now
 * and pick a pattern. The second half works in an explicit calendar of time zone and first
 * weekday; overloads without one take a copy of a process-wide calendar kept behind a read-write
 * lock. Moments are converted to the relevant zone before their date is read, because the same
 * instant can fall on different days in different zones.
 */
#include "core/util/KQDateHelper.h"

#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"

#include <QHash>
#include <QTimeZone>
#include <QLocale>
#include <QReadWriteLock>
#include <memory>

#include <unicode/locid.h>
#include <unicode/parsepos.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>
#include <unicode/simpletz.h>

namespace {

icu::UnicodeString toIcu(const QString& s) {
    return icu::UnicodeString(reinterpret_cast<const char16_t*>(s.utf16()), int32_t(s.size()));
}
// The const buffer need not be zero-terminated, so the length has to be passed along.
QString fromIcu(const icu::UnicodeString& s) {
    return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length());
}

// One formatter per pattern, locale and zone, per thread (ICU formatters are not thread-safe).
icu::SimpleDateFormat* formatter(const QString& pattern) {
    // Zone and locale are read on every call and form part of the key, so a change of either
    // selects another formatter instead of reusing a stale one. The character 1 keeps the three
    // parts from running together.
    const QTimeZone tz = platform::Clock::timeZone();
    const QString locale = QLocale().name();
    const QString tzId = QString::fromUtf8(tz.id());
    const QString key = pattern + QChar(1) + locale + QChar(1) + tzId;
    // The cache owns the formatters and callers get a bare pointer, so it must be used at once and
    // not stored: a later call on the same thread may clear the cache.
    thread_local QHash<QString, std::shared_ptr<icu::SimpleDateFormat>> cache;
    if (auto it = cache.constFind(key); it != cache.constEnd()) return it.value().get();
    UErrorCode status = U_ZERO_ERROR;
    auto fmt = std::make_shared<icu::SimpleDateFormat>(toIcu(pattern), icu::Locale(locale.toLatin1().constData()), status);
    if (U_FAILURE(status)) {
        // A pattern ICU rejects is remembered as null, so it is not compiled again; callers must
        // test the result.
        cache.insert(key, nullptr);
        return nullptr;
    }
    icu::TimeZone* zone = icu::TimeZone::createTimeZone(toIcu(tzId));
    // ICU answers an unrecognised id with its unknown zone rather than null. The substitute is a
    // fixed offset, Qt's seconds turned into milliseconds (8 hours: 28800 * 1000), taken as it is
    // now and without daylight-saving rules.
    if (*zone == icu::TimeZone::getUnknown()) {
        delete zone;
        zone = new icu::SimpleTimeZone(tz.offsetFromUtc(QDateTime::currentDateTimeUtc()) * 1000, toIcu(tzId));
    }
    // The formatter takes ownership of the zone, so it must not be deleted afterwards.
    fmt->adoptTimeZone(zone);
    // Strict parsing makes a date such as 2024-02-30 fail instead of rolling over into March.
    fmt->setLenient(false);
    // Clearing has to come before the insert; the other way round the pointer returned below would
    // dangle.
    if (cache.size() > 64) cache.clear();
    cache.insert(key, fmt);
    return fmt.get();
}

QDateTime nowInZone() { return platform::Clock::now().toTimeZone(platform::Clock::timeZone()); }

// Reads just the digits at the front, so "17 08:30:00" gives 17; no leading digit gives 0.
int leadingInt(const QString& part) {
    int i = 0;
    while (i < part.size() && part[i].isDigit()) ++i;
    return i == 0 ? 0 : part.left(i).toInt();
}
// Splits at the hyphens without validating: "2024-05-17 08:30:00" becomes "2024", "05" and "17
// 08:30:00". A missing part gives 0, which no real month or day uses.
int datePart(const QString& text, int index) {
    const QStringList parts = text.split(u'-');
    return index < parts.size() ? leadingInt(parts[index]) : 0;
}

} // namespace

QString KQDateHelper::stringWithDate(const QDateTime& date, const QString& format) {
    if (!date.isValid() || format.isNull()) return QString();
    icu::SimpleDateFormat* fmt = formatter(format);
    if (!fmt) return QString();
    icu::UnicodeString out;
    fmt->format(UDate(date.toMSecsSinceEpoch()), out);
    return fromIcu(out);
}

// A text that does not match gives an invalid date, which callers use as their test of the format.
QDateTime KQDateHelper::dateWithString(const QString& text, const QString& format) {
    if (text.isEmpty() || format.isEmpty()) return QDateTime();
    icu::SimpleDateFormat* fmt = formatter(format);
    if (!fmt) return QDateTime();
    const icu::UnicodeString input = toIcu(text);
    icu::ParsePosition pos(0);
    const UDate d = fmt->parse(input, pos);
    // The whole text must be consumed: "2024-05-17 08:30" against "yyyy-MM-dd" stops at 10 of 16
    // characters and is refused.
    if (pos.getErrorIndex() >= 0 || pos.getIndex() != input.length()) return QDateTime();
    return QDateTime::fromMSecsSinceEpoch(qint64(d), platform::Clock::timeZone());
}

QString KQDateHelper::stringFromDate(const QDateTime& date) {
    return stringWithDate(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
int KQDateHelper::yearFromDate(const QString& t) { return datePart(t, 0); }
int KQDateHelper::monthFromDate(const QString& t) { return datePart(t, 1); }
int KQDateHelper::dayFromDate(const QString& t) { return datePart(t, 2); }
// Cuts by position, not by parsing: 16 characters are "yyyy-MM-dd HH:mm", and the 19 of the next
// method add ":ss". Shorter texts come back unchanged.
QString KQDateHelper::dateToMinuteFromDate(const QString& t) { return t.size() > 16 ? t.left(16) : t; }
QString KQDateHelper::dateToSecondFromDate(const QString& t) { return t.size() > 19 ? t.left(19) : t; }
// Strips the separators, so "2024-05-17 08:30:00" becomes "20240517083000"; this is a digit
// string, not a count since 1970.
QString KQDateHelper::timeStampFromDate(const QString& t) {
    if (t.isNull()) return QString();
    QString s = t;
    s.remove(u'-').remove(u' ').remove(u':').remove(u'.');
    return s;
}
QDateTime KQDateHelper::getDateTimeFromMilliSeconds(qint64 ms) {
    // ms / 1000.0 seconds: whole milliseconds are exact in QDateTime.
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::UTC);
}
// An invalid date gives 0, which is also the value of the 1970 epoch itself.
qint64 KQDateHelper::getMillTimeFromDate(const QDateTime& date) {
    return date.isValid() ? date.toMSecsSinceEpoch() : 0;
}
QString KQDateHelper::getMillTimeNow() {
    // "%.0f" prints the double rounded to whole milliseconds, with neither fraction nor exponent.
    return platform::cformat("%.0f", platform::Clock::secondsSince1970() * 1000.0);
}

QDateTime KQDateHelper::dateByAddingDays(const QDateTime& date, qint64 days) {
    return mcdate::dateByAddingCalendarUnit(date, mcdate::Day, days, mcdate::mcCurrentCalendar());
}
bool KQDateHelper::isSameDay(const QDateTime& a, const QDateTime& b) {
    if (!a.isValid() || !b.isValid()) return false;
    const QTimeZone tz = platform::Clock::timeZone();
    return a.toTimeZone(tz).date() == b.toTimeZone(tz).date();
}
// Counts full days elapsed, rounded toward zero, unlike mcdate::daysBetweenDate, which counts
// changes of date. From the 17th 20:00 to the 18th 08:00 the dates differ by 1, but start plus one
// day is the 18th 20:00, past the end, so the result is 0. The negative branch mirrors this.
qint64 KQDateHelper::daysOffsetBetweenStartDate(const QDateTime& start, const QDateTime& end) {
    if (!start.isValid() || !end.isValid()) return 0;
    const QTimeZone tz = platform::Clock::timeZone();
    const QDateTime s = start.toTimeZone(tz);
    const QDateTime e = end.toTimeZone(tz);
    qint64 days = s.date().daysTo(e.date());
    const QDateTime candidate = s.addDays(days);
    if (days > 0 && candidate > e) --days;
    else if (days < 0 && candidate < e) ++days;
    return days;
}
QDateTime KQDateHelper::getYesterDayDate() {
    const QDateTime now = nowInZone();
    const QTime t = now.time();
    // Goes back by the seconds since midnight plus one, landing on 23:59:59 of the day before: at
    // 08:30:15 that is 30615 + 1 seconds. The milliseconds of now are kept.
    return now.addSecs(-(t.hour() * 3600 + t.minute() * 60 + t.second() + 1));
}
int KQDateHelper::weekdayWithDate(const QDateTime& date) {
    if (!date.isValid()) return 0;
    // Qt numbers Monday 1 to Sunday 7; the remainder turns Sunday into 0, so Sunday becomes 1,
    // Monday 2 and Saturday 7. The 0 returned for an invalid date makes getWeekDayWithWeek answer
    // an empty text.
    return date.toTimeZone(platform::Clock::timeZone()).date().dayOfWeek() % 7 + 1;
}
QString KQDateHelper::getWeekDayWithWeek(int week) {
    static const char* const names[] = {"周日", "周一", "周二", "周三", "周四", "周五", "周六"};
    if (week < 1 || week > 7) return QStringLiteral("");
    return QString::fromUtf8(names[week - 1]);
}
QString KQDateHelper::weekdayStringWithDate(const QDateTime& date) {
    return stringWithDate(date, QStringLiteral("EEEE")).toUpper();
}
QString KQDateHelper::stringWithDateString(const QString& text) {
    const QDateTime full = dateWithString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Days are counted from the start of the text's day, not from its time. At 08:00, yesterday
    // 23:00 is only 9 hours ago and would count as 0 days; from its midnight it is 32 hours, hence
    // 1.
    const QDateTime midnight = dateWithString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (!full.isValid() || !midnight.isValid()) return QString();
    const QDateTime now = platform::Clock::now();
    if (isSameDay(midnight, now)) return stringWithDate(full, QStringLiteral("HH:mm"));
    const qint64 d = daysOffsetBetweenStartDate(midnight, now);
    if (d == 1) return QStringLiteral("昨天");
    // Day 7 still gets a weekday name, the same one as today's. Future days give a negative count
    // and fall through to the full date.
    if (d > 1 && d <= 7) return weekdayStringWithDate(full);
    return stringWithDate(full, QStringLiteral("yyyy-MM-dd"));
}
// Follows the same steps as stringWithDateString, but starts from a moment, so no parsing can
// fail.
QString KQDateHelper::listStringWithDate(const QDateTime& when) {
    if (!when.isValid()) return QString();
    const QDateTime now = platform::Clock::now();
    const QTimeZone zone = platform::Clock::timeZone();
    const QDateTime midnight = when.toTimeZone(zone).date().startOfDay(zone);
    if (isSameDay(midnight, now)) return stringWithDate(when, QStringLiteral("HH:mm"));
    const qint64 d = daysOffsetBetweenStartDate(midnight, now);
    if (d == 1) return QStringLiteral("昨天");
    if (d > 1 && d <= 7) return weekdayStringWithDate(when);
    return stringWithDate(when, QStringLiteral("yyyy-MM-dd"));
}
QString KQDateHelper::stringWithHealthDataDateString(const QString& text) {
    // Calendar year ("yyyy"): the week-based year reads dates around New Year into the wrong year.
    const QDateTime whole = dateWithString(text, QStringLiteral("yyyy-MM-dd"));
    // Only the first ten characters decide about yesterday, so a text with a time can still match.
    // For other days the strict parse above counts, and a text with anything after the date gives
    // a null string.
    const QDateTime day = dateWithString(text.left(10), QStringLiteral("yyyy-MM-dd"));
    if (day.isValid() && daysOffsetBetweenStartDate(day, platform::Clock::now()) == 1) return QStringLiteral("昨天");
    return stringWithDate(whole, QStringLiteral("MM/dd"));
}

// ---- Calendar category -------------------------------------------------------------------------
namespace mcdate {

namespace {
// The lock guards the three fields below it. `made` says that cal has been filled; `forced` says
// that it was set by hand and must survive a change of the clock's zone.
struct SharedCalendar {
    QReadWriteLock lock;
    bool made = false;
    bool forced = false;
    Calendar cal;
};
SharedCalendar& shared() {
    static SharedCalendar s;
    return s;
}
Calendar systemCalendar() {
    Calendar c;
    c.timeZone = platform::Clock::timeZone();
    // The same renumbering as for weekdays: Monday 1 becomes 2, Sunday 7 becomes 1.
    c.firstWeekday = int(QLocale().firstDayOfWeek()) % 7 + 1;   // Qt: Monday 1 ... Sunday 7
    return c;
}
QDateTime inZone(const QDateTime& d, const Calendar& c) { return d.toTimeZone(c.timeZone); }
// startOfDay gives the first moment that exists, which is not 00:00 where a clock change skips
// midnight.
QDateTime midnightOf(const QDate& day, const Calendar& c) { return day.startOfDay(c.timeZone); }
} // namespace

Calendar mcCurrentCalendar() {
    SharedCalendar& s = shared();
    {
        QReadLocker r(&s.lock);
        // The common case needs just the read lock. A changed zone is noticed here, but a changed
        // first weekday is not; that takes mcUpdateCurrentCalendar.
        if (s.made && (s.forced || s.cal.timeZone == platform::Clock::timeZone())) return s.cal;
    }
    QWriteLocker w(&s.lock);
    // `forced` is tested again because another thread may have set a calendar between the release
    // of the read lock and this point.
    if (!s.forced) { s.cal = systemCalendar(); s.made = true; }
    return s.cal;
}
void mcUpdateCurrentCalendar() {
    SharedCalendar& s = shared();
    QWriteLocker w(&s.lock);
    s.forced = false;
    s.cal = systemCalendar();
    s.made = true;
}
void setCurrentCalendarForTesting(const Calendar& c) {
    SharedCalendar& s = shared();
    QWriteLocker w(&s.lock);
    s.cal = c;
    s.made = true;
    // A calendar without a valid zone is not held: the next mcCurrentCalendar finds that its zone
    // differs from the clock's and rebuilds it, which ends the override.
    s.forced = c.timeZone.isValid();
}

bool isSameDayAsDate(const QDateTime& a, const QDateTime& b, const Calendar& c) {
    if (!a.isValid() || !b.isValid()) return false;
    return inZone(a, c).date() == inZone(b, c).date();
}
bool isSameDayAsDate(const QDateTime& a, const QDateTime& b) { return isSameDayAsDate(a, b, mcCurrentCalendar()); }
bool isToday(const QDateTime& d, const Calendar& c) { return isSameDayAsDate(d, platform::Clock::now(), c); }
bool isToday(const QDateTime& d) { return isToday(d, mcCurrentCalendar()); }

// Counts from the first of the month: on 1 March 2024 with delta -1 the offset is 1 - 1 - 1 = -1,
// giving 29 February. Working on dates rather than subtracting 24 hours keeps days of 23 or 25
// hours right.
static QDateTime shiftedToday(int delta, const Calendar& c) {
    const QDate today = inZone(platform::Clock::now(), c).date();
    // Day 0 is the last day of the previous month, and so on.
    const QDate target = QDate(today.year(), today.month(), 1).addDays(today.day() + delta - 1);
    return midnightOf(target, c);
}
bool isYesterday(const QDateTime& d, const Calendar& c) { return isSameDayAsDate(d, shiftedToday(-1, c)); }
bool isYesterday(const QDateTime& d) { return isYesterday(d, mcCurrentCalendar()); }
bool isTomorrow(const QDateTime& d, const Calendar& c) { return isSameDayAsDate(d, shiftedToday(1, c)); }
bool isTomorrow(const QDateTime& d) { return isTomorrow(d, mcCurrentCalendar()); }

// Units are bit flags to be combined. Fields not asked for stay 0, so an hour of 0 means midnight
// only if Hour was requested.
Components componentsWithUnits(const QDateTime& d, unsigned units, const Calendar& c) {
    Components r;
    if (!d.isValid()) { r.valid = false; return r; }
    const QDateTime l = inZone(d, c);
    const QDate day = l.date();
    if (units & Year) r.year = day.year();
    if (units & Month) r.month = day.month();
    if (units & Day) r.day = day.day();
    if (units & Hour) r.hour = l.time().hour();
    if (units & Minute) r.minute = l.time().minute();
    if (units & Second) r.second = l.time().second();
    if (units & Weekday) r.weekday = day.dayOfWeek() % 7 + 1;
    // This is the ISO week, counted from Monday whatever the calendar's first weekday, so 30
    // December 2024 gives week 1 beside year 2024.
    if (units & Week) r.week = day.weekNumber();
    // Integer division groups the months by three: May gives (5 - 1) / 3 + 1 = 2.
    if (units & Quarter) r.quarter = (day.month() - 1) / 3 + 1;
    return r;
}
Components componentsWithUnits(const QDateTime& d, unsigned units) { return componentsWithUnits(d, units, mcCurrentCalendar()); }
Components components(const QDateTime& d, const Calendar& c) {
    return componentsWithUnits(d, Year | Month | Day | Hour | Minute | Second, c);
}
Components components(const QDateTime& d) { return components(d, mcCurrentCalendar()); }

QDateTime dateAtMidnight(const QDateTime& d, const Calendar& c) {
    return d.isValid() ? midnightOf(inZone(d, c).date(), c) : QDateTime();
}
QDateTime dateAtMidnight(const QDateTime& d) { return dateAtMidnight(d, mcCurrentCalendar()); }
QDateTime firstOfMonth(const QDateTime& d, const Calendar& c) {
    if (!d.isValid()) return QDateTime();
    const QDate day = inZone(d, c).date();
    return midnightOf(QDate(day.year(), day.month(), 1), c);
}
QDateTime firstOfMonth(const QDateTime& d) { return firstOfMonth(d, mcCurrentCalendar()); }
QDateTime firstOfWeek(const QDateTime& d, const Calendar& c) {
    if (!d.isValid()) return QDateTime();
    const QDate day = inZone(d, c).date();
    const int w = day.dayOfWeek() % 7 + 1;
    return midnightOf(day.addDays(c.firstWeekday - w), c);
}
QDateTime firstOfWeek(const QDateTime& d) { return firstOfWeek(d, mcCurrentCalendar()); }

// Takes exactly one unit; a combination or an unknown code returns the date unchanged, in its own
// zone. Other results are in the calendar's zone.
QDateTime dateByAddingCalendarUnit(const QDateTime& d, unsigned unit, qint64 v, const Calendar& c) {
    if (!d.isValid()) return QDateTime();
    const QDateTime l = inZone(d, c);
    switch (unit) {
    case Year: return l.addYears(int(v));
    case Quarter: return l.addMonths(int(v * 3));
    // Qt clamps to the end of a shorter month: 31 January 2024 plus one month is 29 February.
    // Adding the month back and forth therefore need not return to the start.
    case Month: return l.addMonths(int(v));
    case Week: return l.addDays(v * 7);
    // Days and weeks keep the local time of day across a clock change, whereas the hours, minutes
    // and seconds below add elapsed time.
    case Day: return l.addDays(v);
    case Hour: return l.addSecs(v * 3600);
    case Minute: return l.addSecs(v * 60);
    case Second: return l.addSecs(v);
    default: return d;
    }
}
QDateTime dateByAddingCalendarUnit(const QDateTime& d, unsigned unit, qint64 v) {
    return dateByAddingCalendarUnit(d, unit, v, mcCurrentCalendar());
}

// Counts boundaries crossed, not time elapsed: 23:59 to 00:01 the next day is one day. The result
// is negative when b is earlier, and only the field of the requested unit is filled.
Components differenceInCalendarUnit(unsigned unit, const QDateTime& a, const QDateTime& b, const Calendar& c) {
    Components r;
    if (!a.isValid() || !b.isValid()) { r.valid = false; return r; }
    const QDate da = inZone(a, c).date();
    const QDate db = inZone(b, c).date();
    switch (unit) {
    case Day: r.day = int(da.daysTo(db)); break;
    // Both week starts fall on the same weekday, so the division by 7 leaves no remainder.
    case Week: r.week = int(inZone(firstOfWeek(a, c), c).date().daysTo(inZone(firstOfWeek(b, c), c).date()) / 7); break;
    // November 2023 to February 2024 is 1 * 12 + (2 - 11) = 3.
    case Month: r.month = (db.year() - da.year()) * 12 + (db.month() - da.month()); break;
    case Year: r.year = db.year() - da.year(); break;
    default: r.valid = false; break;
    }
    return r;
}
Components differenceInCalendarUnit(unsigned unit, const QDateTime& a, const QDateTime& b) {
    return differenceInCalendarUnit(unit, a, b, mcCurrentCalendar());
}
// These shortcuts drop the valid flag, so an invalid date gives 0, just like two dates in the same
// unit.
qint64 daysBetweenDate(const QDateTime& a, const QDateTime& b) { return differenceInCalendarUnit(Day, a, b).day; }
qint64 weeksBetweenDate(const QDateTime& a, const QDateTime& b) { return differenceInCalendarUnit(Week, a, b).week; }
qint64 monthsBetweenDate(const QDateTime& a, const QDateTime& b) { return differenceInCalendarUnit(Month, a, b).month; }
qint64 yearsBetweenDate(const QDateTime& a, const QDateTime& b) { return differenceInCalendarUnit(Year, a, b).year; }

} // namespace mcdate
