/*
 * Checks the shared step counter: whether counting is available, which day ranges it works out,
 * and what number reaches the completion blocks. Steps come from a source callback or from a
 * stored daily number, and the answers are awaited on the event loop. The clock is fixed at one
 * moment in one time zone, so day boundaries do not depend on when or where the tests run.
 */
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/StepCounter.h"
#include "support/TestHelpers.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

class StepCounterTest : public ::testing::Test {
protected:
    void SetUp() override {
        platform::Clock::setTimeZone(QTimeZone("Asia/Shanghai"));
        platform::Clock::setFixed(QDateTime(QDate(2026, 12, 17), QTime(15, 30), QTimeZone("Asia/Shanghai")));
    }
    void TearDown() override {
        // The source set in a test captures that test's locals by reference, so it must not stay
        // in the shared counter.
        KQStepCounter::sharedInstance().setSource({});
        // A stored count alone makes counting available, so leaving it would upset the test that
        // expects no source.
        platform::UserDefaults::standard().setValue(KQStepCounter::kStepCounterDailyStepsKey, QVariant());
        platform::Clock::reset();
    }
};

TEST_F(StepCounterTest, NotAvailableWithoutASourceAndNoBlockRuns) {
    KQStepCounter& c = KQStepCounter::sharedInstance();
    EXPECT_FALSE(c.isStepCountingAvailable());
    bool called = false;
    c.queryTodayStepCountWithCompletionBlock([&](qint64) { called = true; });
    c.queryNumberOfStepsOnDayAgo(1, [&](qint64) { called = true; });
    testsupport::runEventLoop(20);
    EXPECT_FALSE(called);
}

TEST_F(StepCounterTest, RangesFollowLocalMidnightsAndDeniedAccessIsMinusOne) {
    const QTimeZone tz("Asia/Shanghai");
    const QDateTime now(QDate(2026, 12, 17), QTime(15, 30), tz);
    struct Case { qint64 a, b; QDateTime start, end; };
    const Case cases[] = {
        {0, -1, QDateTime(QDate(2026, 12, 17), QTime(0, 0), tz), now},
        {1, 0, QDateTime(QDate(2026, 12, 16), QTime(0, 0), tz), QDateTime(QDate(2026, 12, 17), QTime(0, 0), tz)},
        {3, 1, QDateTime(QDate(2026, 12, 14), QTime(0, 0), tz), QDateTime(QDate(2026, 12, 16), QTime(0, 0), tz)},
    };
    for (const Case& c : cases) {
        // Days count back from the fixed 17th: (3, 1) runs from midnight of the 14th to midnight
        // of the 16th, which leaves out the 16th itself.
        const auto [start, end] = KQStepCounter::rangeFromDaysAgo(c.a, c.b);
        EXPECT_EQ(start, c.start) << c.a;
        EXPECT_EQ(end, c.end) << c.b;
    }

    KQStepCounter& counter = KQStepCounter::sharedInstance();
    QList<std::pair<QDateTime, QDateTime>> asked;
    qint64 answer = 4200;
    counter.setSource([&](const QDateTime& s, const QDateTime& e) { asked << std::make_pair(s, e); return answer; });
    ASSERT_TRUE(counter.isStepCountingAvailable());
    qint64 today = 0, dayAgo0 = 0;
    counter.queryTodayStepCountWithCompletionBlock([&](qint64 n) { today = n; });
    counter.queryNumberOfStepsOnDayAgo(0, [&](qint64 n) { dayAgo0 = n; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return today == 4200 && dayAgo0 == 4200; }));
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked[1].second, now);   // day 0 ends now: 0 - 1 is negative
    // The source reads this variable by reference, so the next query gets -1 and must hand it on
    // unchanged.
    answer = -1;
    qint64 denied = 0;
    counter.queryYesterdayStepCountWithCompletionBlock([&](qint64 n) { denied = n; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return denied == -1; }));
}

TEST_F(StepCounterTest, SettingFeedsADailyCount) {
    platform::UserDefaults::standard().setValue(KQStepCounter::kStepCounterDailyStepsKey, 8000);
    KQStepCounter& counter = KQStepCounter::sharedInstance();
    ASSERT_TRUE(counter.isStepCountingAvailable());
    qint64 yesterday = 0;
    counter.queryYesterdayStepCountWithCompletionBlock([&](qint64 n) { yesterday = n; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return yesterday == 8000; }));
}

} // namespace
