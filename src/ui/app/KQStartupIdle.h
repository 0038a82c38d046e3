#pragma once
// When start-up has settled: the main window is shown and painted, no request of the request
// agent is waiting or on the wire, and no interface animation runs. Used to take a picture of the
// first screen as soon as it is ready instead of after a guessed delay.
#include <functional>

namespace KQStartupIdle {

// What still keeps start-up busy at this moment.
struct State {
    bool windowShown = false;
    bool painted = false;       // the window painted at least once since the watch began
    int requests = 0;           // requests added to the agent and not yet finished
    int animations = 0;         // running interface animations
    bool idle() const { return windowShown && painted && requests == 0 && animations == 0; }
};

// Calls `done(true)` once the state stayed idle over a few consecutive checks of the event loop
// (a request started by a completion right after another one ended is still seen), or
// `done(false)` when `maxSeconds` passed first. `done` runs once, on the main thread.
void whenIdle(double maxSeconds, std::function<void(bool idle)> done);

// The longest start-up work handed to afterStartup() waits for start-up to settle.
inline constexpr double kAfterStartupMaxSeconds = 10.0;

// Work that need not hold up the first screen (it loads libraries or plugins the first screen does
// not use): runs on the main queue, one job per turn of the loop and in the order given, once
// start-up has settled (or kAfterStartupMaxSeconds passed) and every whenIdle() watch open at that
// moment has answered, so that whoever waits for the first screen sees it before this work starts.
// Once that moment has passed a job is queued at once.
void afterStartup(std::function<void()> job);

// Tests: jobs still waiting, and dropping them together with every open watch.
int pendingAfterStartup();
void resetForTesting();

} // namespace KQStartupIdle
