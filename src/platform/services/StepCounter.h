#pragma once
// The device's step count through the motion services. A desktop has no pedometer: counting is
// "not available" unless a source is set (tests) or the setting kStepCounterDailyStepsKey holds a
// number of steps per day (a demo machine).
#include <QDateTime>
#include <QString>
#include <functional>

class KQStepCounter {
public:
    // Steps between two instants; -1: the user has not allowed reading motion data.
    using Source = std::function<qint64(const QDateTime& start, const QDateTime& end)>;
    using CompletionBlock = std::function<void(qint64 steps)>;

    static KQStepCounter& sharedInstance();

    bool isStepCountingAvailable() const;
    // Steps from today's midnight until now.
    void queryTodayStepCountWithCompletionBlock(CompletionBlock block);
    // Steps from yesterday's midnight to today's.
    void queryYesterdayStepCountWithCompletionBlock(CompletionBlock block);
    // The day n days ago (0: today until now).
    void queryNumberOfStepsOnDayAgo(qint64 n, CompletionBlock block);
    // From the midnight a days ago to the midnight b days ago; a negative b: until now. Midnights are
    // those of the app's time zone. Nothing is called when counting is not available; the block runs
    // later on the main queue.
    void queryNumberOfStepsFromDaysAgo(qint64 a, qint64 b, CompletionBlock block);

    // The range the query of (a, b) covers, as computed from the app's clock.
    static std::pair<QDateTime, QDateTime> rangeFromDaysAgo(qint64 a, qint64 b);

    void setSource(Source source);   // tests; an empty source ends it
    static inline const QString kStepCounterDailyStepsKey = QStringLiteral("KQStepCounterDailySteps");

private:
    KQStepCounter() = default;
    Source activeSource() const;
    Source m_source;
};
