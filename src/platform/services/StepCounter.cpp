/*
 * Answers step queries from a source that was set or, failing that, from a steady pace worked out
 * of a stored steps-per-day setting. A query turns day offsets into two instants, asks the source
 * on the calling thread and posts the count to the main queue. The today, yesterday and single-day
 * queries all go through the ranged one.
 */
#include "platform/services/StepCounter.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"

KQStepCounter& KQStepCounter::sharedInstance() {
    static KQStepCounter instance;
    return instance;
}

void KQStepCounter::setSource(Source source) { m_source = std::move(source); }

KQStepCounter::Source KQStepCounter::activeSource() const {
    if (m_source) return m_source;
    const QVariant daily = platform::UserDefaults::standard().value(kStepCounterDailyStepsKey);
    if (!daily.isValid()) return {};
    bool ok = false;
    const qint64 perDay = daily.toLongLong(&ok);
    if (!ok) return {};
    return [perDay](const QDateTime& start, const QDateTime& end) -> qint64 {
        // The same pace through every day: a share of the day's steps for a part of it.
        const double days = double(start.secsTo(end)) / 86400.0;
        // With 10000 steps a day, a range of six hours is 21600 / 86400 = 0.25 days and gives
        // 2500; an empty or reversed range gives 0.
        return days <= 0 ? 0 : qint64(double(perDay) * days);
    };
}

bool KQStepCounter::isStepCountingAvailable() const { return bool(activeSource()); }

std::pair<QDateTime, QDateTime> KQStepCounter::rangeFromDaysAgo(qint64 a, qint64 b) {
    const QTimeZone tz = platform::Clock::timeZone();
    const QDateTime now = platform::Clock::now().toTimeZone(tz);
    // Counts back in calendar dates, not in blocks of 86400 seconds, so a clock change in between
    // still lands on midnight.
    auto midnight = [&](qint64 daysAgo) { return QDateTime(now.date().addDays(-daysAgo), QTime(0, 0), tz); };
    return {midnight(a), b < 0 ? now : midnight(b)};
}

void KQStepCounter::queryNumberOfStepsFromDaysAgo(qint64 a, qint64 b, CompletionBlock block) {
    const Source source = activeSource();
    if (!source) return;
    const auto [start, end] = rangeFromDaysAgo(a, b);
    const qint64 steps = source(start, end);
    platform::dispatch::async_main([block = std::move(block), steps] {
        if (block) block(steps < 0 ? -1 : steps);
    });
}

void KQStepCounter::queryTodayStepCountWithCompletionBlock(CompletionBlock block) {
    queryNumberOfStepsFromDaysAgo(0, -1, std::move(block));
}

void KQStepCounter::queryYesterdayStepCountWithCompletionBlock(CompletionBlock block) {
    queryNumberOfStepsFromDaysAgo(1, 0, std::move(block));
}

void KQStepCounter::queryNumberOfStepsOnDayAgo(qint64 n, CompletionBlock block) {
    // For n = 0 this passes b = -1, which means until now.
    queryNumberOfStepsFromDaysAgo(n, n - 1, std::move(block));
}
