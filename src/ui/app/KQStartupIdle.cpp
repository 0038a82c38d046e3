#include "ui/app/KQStartupIdle.h"

#include "core/request/QRNNetworkAgent.h"
#include "platform/foundation/Dispatch.h"
#include "platform/ui/screens/Animation.h"
#include "platform/ui/screens/Window.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <deque>
#include <set>

namespace KQStartupIdle {

namespace {

class Watch;
std::set<Watch*> g_open;                        // watches that have not answered yet
std::deque<std::function<void()>> g_jobs;       // afterStartup() work not started yet
bool g_watchingForJobs = false;                 // the watch that releases the jobs was started
bool g_settled = false;                         // ... and it answered
quint64 g_generation = 0;                       // bumped by resetForTesting(): queued turns drop out

// Starts the waiting jobs, one per turn of the main loop, once start-up settled and no watch
// still waits for the first screen.
void runJobs() {
    if (!g_settled || !g_open.empty() || g_jobs.empty())
        return;
    const quint64 generation = g_generation;
    platform::dispatch::async_main([generation] {
        if (generation != g_generation || g_jobs.empty())
            return;
        auto job = std::move(g_jobs.front());
        g_jobs.pop_front();
        if (job)
            job();
        runJobs();
    });
}

class Watch : public QObject {
public:
    Watch(double maxSeconds, std::function<void(bool)> done)
        : QObject(QCoreApplication::instance()), m_maxMs(qint64(maxSeconds * 1000)), m_done(std::move(done)) {
        g_open.insert(this);
        m_clock.start();
        // Whatever runs as the watch begins ends later, in its sight: work it leaves may follow.
        const State first = state();
        m_wasBusy = first.requests > 0 || first.animations > 0;
        m_widget = platform::Window::shared()->widget();
        // Paint events go to the widgets that are drawn, which are rarely the window itself (its
        // screens cover it): watch the application's events for a paint inside the window.
        QCoreApplication::instance()->installEventFilter(this);
        if (m_widget)
            m_widget->update();   // a paint is due whether or not one happened before the watch
        connect(&m_timer, &QTimer::timeout, this, &Watch::tick);
        m_timer.start(kCheckMs);
    }

    ~Watch() override { g_open.erase(this); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (!m_painted && event->type() == QEvent::Paint && m_widget && watched->isWidgetType()) {
            auto* w = static_cast<QWidget*>(watched);
            m_painted = w == m_widget || m_widget->isAncestorOf(w);
            // Looked at again once this paint is over, not at the next tick.
            if (m_painted)
                QTimer::singleShot(0, this, &Watch::look);
        }
        // Requests and animations end in the handling of some event, which is over by the time the
        // next one is delivered: whatever that handling queued is ahead of a look queued now.
        if (!m_finished && m_wasBusy && !busyNow()) {
            m_wasBusy = false;
            m_looksSinceEnd = 0;
            QTimer::singleShot(0, this, &Watch::look);
        }
        return false;
    }

private:
    State state() const {
        State s;
        platform::Window* window = platform::Window::shared();
        s.windowShown = window->isVisible();
        s.painted = m_painted;
        s.requests = QRNNetworkAgent::sharedInstance().recordCount();
        s.animations = platform::Animation::runningCount();
        return s;
    }

    static bool busyNow() {
        return QRNNetworkAgent::sharedInstance().recordCount() > 0 || platform::Animation::runningCount() > 0;
    }

    // The periodic checks count the idle spell; the looks taken between them (after a paint or an
    // end) only look.
    void tick() { check(true); }
    void look() { check(false); }

    void check(bool periodic) {
        if (m_finished)
            return;
        const State now = state();
        const bool busy = now.requests > 0 || now.animations > 0;
        if (m_looksSinceEnd >= 0)
            ++m_looksSinceEnd;
        if (m_wasBusy && !busy)
            m_looksSinceEnd = 0;   // seen at this look: its leftovers may still be queued
        m_wasBusy = busy;
        m_quiet = !now.idle() ? 0 : periodic ? m_quiet + 1 : m_quiet;
        Stillness s;
        s.state = now;
        s.quietChecks = m_quiet;
        s.looksSinceEnd = m_looksSinceEnd;
        s.mainBlocks = platform::dispatch::pendingMainBlocks();
        s.backgroundBlocks = platform::dispatch::pendingBackgroundBlocks();
        s.msToNextDelayed = platform::dispatch::msUntilNextDelayedBlock();
        if (settled(s))
            finish(true);
        else if (m_clock.elapsed() >= m_maxMs)
            finish(false);
        else if (now.idle() && s.looksSinceEnd == 0)
            QTimer::singleShot(0, this, &Watch::look);   // look again behind those leftovers
    }

    void finish(bool idle) {
        m_finished = true;
        m_timer.stop();
        QCoreApplication::instance()->removeEventFilter(this);
        g_open.erase(this);
        auto done = std::move(m_done);
        deleteLater();
        if (done)
            done(idle);
        runJobs();
    }

    QElapsedTimer m_clock;
    QTimer m_timer;
    QPointer<QWidget> m_widget;
    qint64 m_maxMs;
    std::function<void(bool)> m_done;
    bool m_painted = false;
    bool m_finished = false;
    int m_quiet = 0;
    bool m_wasBusy = false;     // a request or animation ran at the last look
    int m_looksSinceEnd = -1;   // looks since the watch last saw them all end (-1: never)
};

} // namespace

bool settled(const Stillness& s) {
    if (!s.state.idle())
        return false;
    if (s.quietChecks >= kQuietChecks)
        return true;
    const bool endedLately = s.looksSinceEnd == 0;
    const bool dueSoon = s.msToNextDelayed >= 0 && s.msToNextDelayed < kQuietMs;
    return !endedLately && !dueSoon && s.mainBlocks == 0 && s.backgroundBlocks == 0;
}

void whenIdle(double maxSeconds, std::function<void(bool idle)> done) {
    new Watch(maxSeconds, std::move(done));
}

void afterStartup(std::function<void()> job) {
    g_jobs.push_back(std::move(job));
    if (g_settled) {
        if (g_jobs.size() == 1)
            runJobs();
        return;
    }
    if (!g_watchingForJobs) {
        g_watchingForJobs = true;
        whenIdle(kAfterStartupMaxSeconds, [](bool) { g_settled = true; });
    }
}

int pendingAfterStartup() {
    return int(g_jobs.size());
}

void resetForTesting() {
    ++g_generation;
    g_jobs.clear();
    g_watchingForJobs = false;
    g_settled = false;
    const std::set<Watch*> open = g_open;
    for (Watch* w : open)
        delete w;
}

} // namespace KQStartupIdle
