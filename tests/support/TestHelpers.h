#pragma once
// Event-loop helpers for tests: bounded waits (no sleeps) and call recorders.
#include "support/QtPrinters.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <functional>
#include <memory>
#include <tuple>
#include <type_traits>
#include <vector>

namespace testsupport {

// Runs the event loop until cond() holds or timeoutMs passed; true when it held. Never sleeps:
// the loop wakes for events and for a short tick timer.
// How long a test waits for something that should happen: generous, because a loaded CI machine
// is slow; a condition that holds ends the wait at once.
inline constexpr int kWaitMs = 20000;
bool waitUntil(const std::function<bool()>& cond, int timeoutMs = kWaitMs);

// Runs the event loop for ms milliseconds (to show that something does NOT happen, or to let
// queued work settle). Deferred deletions are processed too.
void runEventLoop(int ms = 0);

// Records every call of a callback. Copies of callback() share the records with the spy, so the
// spy may be handed to code that keeps the callback longer than the spy lives.
//   testsupport::CallSpy<QJsonValue> success;  api.start(success.callback(), ...);
//   ASSERT_TRUE(success.wait());  EXPECT_EQ(std::get<0>(success.last()), ...);
template <class... Args>
class CallSpy {
public:
    using Call = std::tuple<std::decay_t<Args>...>;
    std::function<void(Args...)> callback() const {
        auto calls = calls_;
        return [calls](Args... args) { calls->emplace_back(std::forward<Args>(args)...); };
    }
    int count() const { return int(calls_->size()); }
    bool isEmpty() const { return calls_->empty(); }
    const Call& at(int i) const { return calls_->at(size_t(i)); }
    const Call& last() const { return calls_->back(); }
    const std::vector<Call>& calls() const { return *calls_; }
    void clear() { calls_->clear(); }
    // Waits until at least n calls were recorded.
    bool wait(int n = 1, int timeoutMs = kWaitMs) const {
        return waitUntil([this, n] { return count() >= n; }, timeoutMs);
    }

private:
    std::shared_ptr<std::vector<Call>> calls_ = std::make_shared<std::vector<Call>>();
};

} // namespace testsupport

// QTRY-style assertions: the condition is polled while the event loop runs.
#define KS_TRY_VERIFY_TIMEOUT(cond, ms) ASSERT_TRUE(::testsupport::waitUntil([&] { return bool(cond); }, ms)) << #cond
#define KS_TRY_VERIFY(cond) KS_TRY_VERIFY_TIMEOUT(cond, ::testsupport::kWaitMs)
#define KS_TRY_COMPARE(actual, expected)                                                         \
    do {                                                                                        \
        ::testsupport::waitUntil([&] { return (actual) == (expected); }, ::testsupport::kWaitMs);                 \
        ASSERT_EQ(actual, expected);                                                            \
    } while (0)
#define KS_EXPECT_EVENTUALLY(cond) EXPECT_TRUE(::testsupport::waitUntil([&] { return bool(cond); })) << #cond
