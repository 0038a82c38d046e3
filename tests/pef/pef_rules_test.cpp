// The shared peak-flow rules: predicted value, levels and colours, the variability limit,
// percentage texts, the ruler's rounding and limits, and day texts taken apart safely.
#include "core/util/PEFRules.h"

#include <gtest/gtest.h>
#include <cmath>
#include <limits>

namespace {

// Pins the shared peak-flow rules with tables of inputs and expected results, calling the
// functions directly without a session, server or store. The cases sit where a small change would
// show: the age step between 14 and 15, rounding ties, the ends of the ruler and malformed day
// texts. Functions that share a rule, such as the variability limit with its colour and its range
// text, are checked against the same ages so that they cannot drift apart.
struct PredictedCase { qint64 height, age; const char* gender; qint64 expected; };

TEST(PefPredictedValue, FormulaByAgeAndSex) {
    const PredictedCase cases[] = {
        {170, 30, "男", 574}, {160, 30, "女", 403},
        {130, 10, "男", 260}, {130, 10, "女", 242},
        {150, 14, "男", 366}, {150, 14, "女", 341},
        {175, 15, "男", 504},
        {80, 10, "男", 0},      // negative raw value shows 0
        {160, 30, "", 403},     // anything but "男" is computed as female
        {160, 30, "male", 403},
        {0, 0, "女", 0},
    };
    // Height comes before age, and both are plain integers, so swapped arguments would compile.
    // Zero for both, as with an empty profile, gives 0.
    for (const auto& c : cases)
        EXPECT_EQ(pef::calculatePEFMeasureData(c.height, c.age, QString::fromUtf8(c.gender)), c.expected)
            << c.height << " cm, " << c.age << " y, " << c.gender;
}

TEST(PefLevels, CardAndHistoryColours) {
    EXPECT_EQ(pef::cardLevelColor(QStringLiteral("未控制")), QColor(226, 85, 102));
    EXPECT_EQ(pef::cardLevelColor(QStringLiteral("部分控制")), QColor(245, 166, 35));
    // An empty or unknown level is coloured like the controlled one: green on the card and dark
    // grey in the history.
    for (const QString& other : {QStringLiteral("控制"), QString(), QStringLiteral("unknown")}) {
        EXPECT_EQ(pef::cardLevelColor(other), QColor(38, 177, 125)) << other.toStdString();
        EXPECT_EQ(pef::historyLevelColor(other), QColor(74, 74, 74)) << other.toStdString();
    }
    EXPECT_EQ(pef::historyLevelColor(QStringLiteral("未控制")), QColor(226, 85, 102));
    EXPECT_EQ(pef::historyLevelColor(QStringLiteral("部分控制")), QColor(245, 166, 35));
}

struct LimitCase { qint64 age; double rate; bool tooHigh; };

TEST(PefVariability, LimitByAgeComparedInDoublePrecision) {
    // The rate is a fraction, so 0.13 means 13%. The same 0.12 passes at 10 years and is too high
    // at 15, where the limit drops to 0.10. NaN compares false with everything and so counts as
    // not too high.
    const LimitCase cases[] = {
        {10, 0.15, true}, {10, 0.12, false}, {14, 0.13, false}, {14, 0.1300001, true},
        {15, 0.10, false},   // exactly the limit is not too high
        {15, 0.12, true}, {30, 0.12, true}, {30, 0.10, false}, {30, 0.1000001, true},
        {0, 0.0, false}, {30, std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pef::isVariabilityTooHigh(c.rate, c.age), c.tooHigh) << "age " << c.age << " rate " << c.rate;
        EXPECT_EQ(pef::variabilityColor(c.rate, c.age), c.tooHigh ? QColor(226, 85, 102) : QColor(38, 177, 125));
    }
    EXPECT_DOUBLE_EQ(pef::variabilityLimit(14), 0.13);
    EXPECT_DOUBLE_EQ(pef::variabilityLimit(15), 0.10);
    // A rate read as single precision and widened would exceed 0.10; the rule takes the double.
    EXPECT_GT(double(float(0.10)), 0.10);
    EXPECT_FALSE(pef::isVariabilityTooHigh(0.10, 40));
}

TEST(PefVariability, PercentTextsRoundWithCSemantics) {
    struct { double rate; qint64 percent; const char* history; } cases[] = {
        {0.125, 12, "日变异率:12%"},    // half to even
        {0.134, 13, "日变异率:13%"}, {0.136, 14, "日变异率:14%"},
        {0.0, 0, "日变异率:0%"}, {0.15, 15, "日变异率:15%"}, {1.0, 100, "日变异率:100%"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pef::variabilityPercent(c.rate), c.percent) << c.rate;
        EXPECT_EQ(pef::historyVariabilityText(c.rate), QString::fromUtf8(c.history)) << c.rate;
    }
    // Infinity has no integer value, so it is turned into 0 before any conversion.
    EXPECT_EQ(pef::variabilityPercent(std::numeric_limits<double>::infinity()), 0);
    EXPECT_EQ(pef::variabilityNormalRangeText(14), QStringLiteral("正常范围：13%以下"));
    EXPECT_EQ(pef::variabilityNormalRangeText(15), QStringLiteral("正常范围：10%以下"));
}

TEST(PefRuler, RoundingTiesAwayFromZero) {
    // Ties go away from zero: 12.5 becomes 13 and -2.5 becomes -3. The percentage texts differ, as
    // 12.5% is shown there as 12%.
    struct { double in; int places; double out; } cases[] = {
        {12.5, 0, 13}, {12.4999, 0, 12}, {12.5001, 0, 13}, {-2.5, 0, -3}, {999.5, 0, 1000},
        {0.0, 0, 0}, {499.6, 0, 500}, {7.45, 1, double(7.5f)}, {1000.0, 0, 1000},
    };
    for (const auto& c : cases) EXPECT_DOUBLE_EQ(pef::notRounding(c.in, c.places), c.out) << c.in;
    // NaN becomes 0, so no unusable number reaches the ruler's text.
    EXPECT_EQ(pef::notRounding(std::numeric_limits<double>::quiet_NaN(), 0), 0);
}

TEST(PefRuler, GeometryAndTypedLimits) {
    // 375 points wide, one L/min per unit of 15 points: offset -187.5 puts 0 under the centre line.
    EXPECT_DOUBLE_EQ(pef::rulerValueForOffset(-187.5, 375, 1), 0);
    // The offset is the value times 15 less half the width: 500 * 15 - 187.5 = 7312.5.
    EXPECT_DOUBLE_EQ(pef::rulerOffsetForValue(500, 375, 1), 7312.5);
    // Going to an offset and back must return the same value, or the ruler would drift each time
    // it is set; the second check repeats this with another width and unit.
    EXPECT_DOUBLE_EQ(pef::rulerValueForOffset(pef::rulerOffsetForValue(731, 375, 1), 375, 1), 731);
    EXPECT_DOUBLE_EQ(pef::rulerValueForOffset(pef::rulerOffsetForValue(40, 320, 2), 320, 2), 40);

    // Typed values are held to 0 through 1000. Empty text keeps the current value, rounded to a
    // whole number, so 499.6 shows 500.
    struct { const char* typed; double current; const char* shown; } cases[] = {
        {"1500", 300, "1000"}, {"-3", 300, "0"}, {"", 499.6, "500"}, {"", 499.4, "499"},
        {"250", 10, "250"}, {"1000", 0, "1000"}, {"0", 9, "0"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pef::rulerTypedText(QString::fromUtf8(c.typed), c.current), QString::fromUtf8(c.shown)) << c.typed;
}

TEST(PefDates, TakenApartOnlyWhenWellFormed) {
    EXPECT_EQ(pef::monthDayTitle(QStringLiteral("2016-03-07")), QStringLiteral("03月07日"));
    EXPECT_EQ(pef::monthDayTitle(QStringLiteral("2016-12-31 08:00")), QStringLiteral("12月31日"));
    // The text must start with a full ten-character day; anything shorter or without digits gives
    // an empty title, not a partial one.
    for (const QString& bad : {QString(), QStringLiteral("2016-3-7"), QStringLiteral("2016-03"), QStringLiteral("abcdefghij"),
                               QStringLiteral("x")})
        EXPECT_TRUE(pef::monthDayTitle(bad).isEmpty()) << bad.toStdString();

    // The step follows the calendar: a leap February, a plain one and the turn of a year.
    EXPECT_EQ(pef::dayBefore(QStringLiteral("2016-03-01")), QStringLiteral("2016-02-29"));
    EXPECT_EQ(pef::dayBefore(QStringLiteral("2015-03-01")), QStringLiteral("2015-02-28"));
    EXPECT_EQ(pef::dayBefore(QStringLiteral("2016-01-01")), QStringLiteral("2015-12-31"));
    // Stricter than the title above: a day followed by a time is refused as well, so the text
    // passed on as a history page's start is a plain day or empty.
    for (const QString& bad : {QString(), QStringLiteral("2016-02-30"), QStringLiteral("2016-03-07 08:00"), QStringLiteral("07")})
        EXPECT_TRUE(pef::dayBefore(bad).isEmpty()) << bad.toStdString();

    QString day, time;
    EXPECT_TRUE(pef::splitDayAndTime(QStringLiteral("2016-03-07 08:30"), &day, &time));
    EXPECT_EQ(day, QStringLiteral("2016-03-07"));
    EXPECT_EQ(time, QStringLiteral("08:30"));
    // The separator must be a space and the hour two digits. Only the return value is checked
    // here, so callers should read the outputs only after true.
    for (const QString& bad : {QString(), QStringLiteral("08:30"), QStringLiteral("2016-03-07"), QStringLiteral("2016-03-07T08:30"),
                               QStringLiteral("2016-03-07 8:30")})
        EXPECT_FALSE(pef::splitDayAndTime(bad, &day, &time)) << bad.toStdString();
    EXPECT_EQ(pef::dayPart(QStringLiteral("2016-03-07 08:30")), QStringLiteral("2016-03-07"));
    EXPECT_TRUE(pef::dayPart(QStringLiteral("08:30")).isEmpty());
}

} // namespace
