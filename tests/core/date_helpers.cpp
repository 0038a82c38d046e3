// Date texts, calendar arithmetic and the list wording of times.
#include "core/util/KQDateHelper.h"
#include "platform/foundation/Clock.h"

#include <gtest/gtest.h>

namespace {

// The text must carry all three millisecond digits, since QDateTime::fromString yields an invalid
// time when the format does not match. The zone is read at each call, so this belongs after SetUp
// has set it.
QDateTime at(const char* text) {   // a wall-clock time in the app's zone
    QDateTime d = QDateTime::fromString(QString::fromLatin1(text), "yyyy-MM-dd HH:mm:ss.zzz");
    // setTimeZone keeps the date and clock fields and changes the moment they stand for;
    // toTimeZone would shift the hours instead.
    d.setTimeZone(platform::Clock::timeZone());
    return d;
}

// Clock's zone and fixed time are static state shared by all tests, so each test starts from the
// same zone and ends with a reset. Shanghai had no clock changes in 2016, which keeps every
// calendar day here at 24 hours.
class DateHelpers : public ::testing::Test {
protected:
    // The zone comes first, so that the calendar update runs with it already in place.
    void SetUp() override { platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai")); mcdate::mcUpdateCurrentCalendar(); }
    void TearDown() override { platform::Clock::reset(); }
};

TEST_F(DateHelpers, TextAndNumbers) {
    EXPECT_EQ(KQDateHelper::getDateTimeFromMilliSeconds(1500).toMSecsSinceEpoch(), 1500);
    EXPECT_EQ(KQDateHelper::getMillTimeFromDate(KQDateHelper::getDateTimeFromMilliSeconds(1500)), 1500);
    EXPECT_EQ(KQDateHelper::getMillTimeFromDate(KQDateHelper::getDateTimeFromMilliSeconds(-1500)), -1500);
    EXPECT_EQ(KQDateHelper::timeStampFromDate("2016-03-05 12:30:45"), "20160305123045");
    // isNull is stricter than isEmpty: a null text must stay null, not become "".
    EXPECT_TRUE(KQDateHelper::timeStampFromDate(QString()).isNull());
    EXPECT_EQ(KQDateHelper::dateToMinuteFromDate("2016-03-05 12:30:45"), "2016-03-05 12:30");
    EXPECT_EQ(KQDateHelper::dateToMinuteFromDate("2016-03-05 12:30"), "2016-03-05 12:30");
    EXPECT_EQ(KQDateHelper::dateToSecondFromDate("2016-03-05 12:30:45.123"), "2016-03-05 12:30:45");
    EXPECT_EQ(KQDateHelper::yearFromDate("2016-03-05 12:30:45"), 2016);
    EXPECT_EQ(KQDateHelper::monthFromDate("2016-03-05 12:30:45"), 3);
    EXPECT_EQ(KQDateHelper::dayFromDate("2016-03-05 12:30:45"), 5);
    // A part missing from the text reads as 0, which no real day or month can be.
    EXPECT_EQ(KQDateHelper::dayFromDate("2016-03"), 0);
    EXPECT_EQ(KQDateHelper::yearFromDate(""), 0);
    // Weekdays count from 1 for Sunday to 7 for Saturday; numbers outside that range give an empty
    // text.
    EXPECT_EQ(KQDateHelper::getWeekDayWithWeek(1), "周日");
    EXPECT_EQ(KQDateHelper::getWeekDayWithWeek(7), "周六");
    EXPECT_EQ(KQDateHelper::getWeekDayWithWeek(0), "");
    EXPECT_EQ(KQDateHelper::getWeekDayWithWeek(8), "");

    platform::Clock::setFixed(QDateTime::fromMSecsSinceEpoch(1457152245123LL, Qt::UTC));
    EXPECT_EQ(KQDateHelper::getMillTimeNow(), "1457152245123");
}

TEST_F(DateHelpers, PatternsInTheAppZone) {
    const QDateTime d = at("2016-03-05 14:20:07.000");
    EXPECT_EQ(KQDateHelper::stringFromDate(d), "2016-03-05 14:20:07");
    // The input reads 06:20 in UTC, so 14:20 shows that formatting converts to the app's zone.
    EXPECT_EQ(KQDateHelper::stringWithDate(d.toUTC(), "yyyy-MM-dd HH:mm"), "2016-03-05 14:20");
    EXPECT_EQ(KQDateHelper::stringWithDate(d, "MM/dd"), "03/05");
    EXPECT_EQ(KQDateHelper::dateWithString("2016-03-05 14:20:07", "yyyy-MM-dd HH:mm:ss"), d);
    EXPECT_FALSE(KQDateHelper::dateWithString("2016-13-45", "yyyy-MM-dd").isValid());
    // The whole text has to match the pattern; a valid date followed by more text is rejected.
    EXPECT_FALSE(KQDateHelper::dateWithString("2016-03-05 junk", "yyyy-MM-dd").isValid());
    EXPECT_FALSE(KQDateHelper::dateWithString("", "yyyy-MM-dd").isValid());
    EXPECT_TRUE(KQDateHelper::stringWithDate(QDateTime(), "yyyy").isNull());
    // Week-based year differs from the calendar year at the turn of the year.
    EXPECT_EQ(KQDateHelper::stringWithDate(at("2018-12-31 10:00:00.000"), "YYYY"), "2019");
    EXPECT_EQ(KQDateHelper::stringWithDate(at("2018-12-31 10:00:00.000"), "yyyy"), "2018");
}

TEST_F(DateHelpers, ListWordingOfTimes) {
    platform::Clock::setFixed(at("2016-03-10 00:00:30.000"));   // Thursday, just after midnight
    struct Case { const char* text; QString expected; };
    const QString weekday = KQDateHelper::weekdayStringWithDate(at("2016-03-07 09:15:00.000"));
    // Wording goes by calendar date, not elapsed time: 23:59:00 is only 90 seconds before now yet
    // already counts as yesterday. Seven days back (3 March) still gets a weekday, eight days back
    // (2 March) the full date, and so does tomorrow.
    const Case cases[] = {
        {"2016-03-10 00:00:10", "00:00"},
        {"2016-03-09 23:59:00", "昨天"},
        {"2016-03-07 09:15:00", weekday},
        {"2016-03-03 08:00:00", KQDateHelper::weekdayStringWithDate(at("2016-03-03 08:00:00.000"))},
        {"2016-03-02 08:00:00", "2016-03-02"},
        {"2016-03-11 08:00:00", "2016-03-11"},
        {"garbage", QString()},
        {"2016", QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(KQDateHelper::stringWithDateString(c.text), c.expected);
        // The same wording of the moment itself (the notice centre's rows).
        if (!c.expected.isNull()) {
            // The rows stop at seconds, so the milliseconds that at() requires are appended.
            EXPECT_EQ(KQDateHelper::listStringWithDate(at((std::string(c.text) + ".000").c_str())), c.expected);
        }
    }
    EXPECT_TRUE(KQDateHelper::listStringWithDate(QDateTime()).isEmpty());
    EXPECT_FALSE(weekday.isEmpty());
    EXPECT_EQ(weekday, weekday.toUpper());
    EXPECT_EQ(KQDateHelper::stringWithHealthDataDateString("2016-03-09"), "昨天");
    EXPECT_EQ(KQDateHelper::stringWithHealthDataDateString("2016-01-05"), "01/05");
}

TEST_F(DateHelpers, CalendarArithmetic) {
    platform::Clock::setFixed(at("2016-03-10 00:00:00.250"));
    // The expected moment is one second before the fixed now, with its 250 ms kept, not 24 hours
    // before.
    EXPECT_EQ(KQDateHelper::getYesterDayDate(), at("2016-03-09 23:59:59.250"));
    // This offset counts full 24-hour spans, so two hours across midnight give 0, while
    // daysBetweenDate below counts the change of date and gives 1.
    EXPECT_EQ(KQDateHelper::daysOffsetBetweenStartDate(at("2016-03-05 23:00:00.000"), at("2016-03-06 01:00:00.000")), 0);
    EXPECT_EQ(KQDateHelper::daysOffsetBetweenStartDate(at("2016-03-06 01:00:00.000"), at("2016-03-04 01:00:00.000")), -2);
    EXPECT_EQ(mcdate::daysBetweenDate(at("2016-03-05 23:00:00.000"), at("2016-03-06 01:00:00.000")), 1);
    EXPECT_EQ(KQDateHelper::weekdayWithDate(at("2016-03-06 12:00:00.000")), 1);   // Sunday
    EXPECT_EQ(KQDateHelper::dateByAddingDays(at("2016-02-28 08:00:00.000"), 2), at("2016-03-01 08:00:00.000"));
    EXPECT_EQ(KQDateHelper::dateWithDaysBeforeNow(at("2016-03-01 08:00:00.000"), 1), at("2016-02-29 08:00:00.000"));
    EXPECT_TRUE(KQDateHelper::isSameDay(at("2016-03-05 00:00:00.000"), at("2016-03-05 23:59:59.000")));
    EXPECT_FALSE(KQDateHelper::isSameDay(at("2016-03-05 00:00:00.000"), QDateTime()));

    mcdate::Calendar monday{platform::Clock::timeZone(), 2};
    mcdate::Calendar sunday{platform::Clock::timeZone(), 1};
    // 6 March is a Sunday, weekday 1. With weeks starting on weekday 2 the result is the Monday
    // after it, so the first of the week can lie later than the date passed in.
    EXPECT_EQ(mcdate::firstOfWeek(at("2016-03-06 15:00:00.000"), monday), at("2016-03-07 00:00:00.000"));
    EXPECT_EQ(mcdate::firstOfWeek(at("2016-03-06 15:00:00.000"), sunday), at("2016-03-06 00:00:00.000"));
    EXPECT_EQ(mcdate::firstOfMonth(at("2016-03-06 15:00:00.000")), at("2016-03-01 00:00:00.000"));
    EXPECT_EQ(mcdate::dateAtMidnight(at("2016-03-06 15:00:00.000")), at("2016-03-06 00:00:00.000"));
    EXPECT_TRUE(mcdate::isToday(at("2016-03-10 23:00:00.000")));
    EXPECT_TRUE(mcdate::isYesterday(at("2016-03-09 01:00:00.000")));
    EXPECT_TRUE(mcdate::isTomorrow(at("2016-03-11 01:00:00.000")));
    platform::Clock::setFixed(at("2016-03-01 10:00:00.000"));
    EXPECT_TRUE(mcdate::isYesterday(at("2016-02-29 10:00:00.000")));   // day 0 = last day of February
    // February 2016 has no 31st, so the day is cut to the month's last, the 29th.
    EXPECT_EQ(mcdate::dateByAddingMonths(at("2016-01-31 10:00:00.000"), 1), at("2016-02-29 10:00:00.000"));
    // With unit 512 the date comes back unchanged and the amount 3 has no effect.
    EXPECT_EQ(mcdate::dateByAddingCalendarUnit(at("2016-01-31 10:00:00.000"), 512, 3), at("2016-01-31 10:00:00.000"));
    // Months are counted by month number, January to March, although fewer than 30 days have
    // passed.
    EXPECT_EQ(mcdate::monthsBetweenDate(at("2016-01-31 10:00:00.000"), at("2016-03-01 00:00:00.000")), 2);
    // Hour is not a unit this difference supports; callers have to check valid before using the
    // result.
    EXPECT_FALSE(mcdate::differenceInCalendarUnit(mcdate::Hour, at("2016-01-31 10:00:00.000"), at("2016-03-01 00:00:00.000")).valid);
}

} // namespace
