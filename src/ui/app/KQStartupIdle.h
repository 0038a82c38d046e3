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

// How long a busy main queue may keep the state from settling: idle over this many consecutive
// periodic checks settles whatever is still queued (the looks taken between them do not count).
inline constexpr int kQuietChecks = 3;     // consecutive idle checks ...
inline constexpr int kCheckMs = 10;        // ... this far apart
inline constexpr int kQuietMs = kQuietChecks * kCheckMs;

// What a watch knows at one of its checks.
struct Stillness {
    State state;
    int quietChecks = 0;          // consecutive idle periodic checks, this one included
    // Looks taken since a request or animation was last seen ending (-1: none was). An end seen at
    // this very look (0) may have left work in the event queue ahead of the next look; an end seen
    // while an event was delivered was followed by a look queued behind whatever it left.
    int looksSinceEnd = -1;
    int mainBlocks = 0;           // blocks queued on the main loop and not yet run
    int backgroundBlocks = 0;     // background blocks not yet finished
    long long msToNextDelayed = -1;   // until the next delayed main-loop block is due (-1: none)
};

// The settle rule: idle now with nothing left that can start more work (nothing queued or running
// in the background, no delayed block due within kQuietMs, no end whose leftovers are still ahead
// in the event queue); or idle over kQuietChecks checks, whatever is queued. No fixed wait: a start
// with nothing left settles at its first idle look.
bool settled(const Stillness& s);

// Calls `done(true)` once start-up has settled (see settled()), or `done(false)` when `maxSeconds`
// passed first. `done` runs once, on the main thread.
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
