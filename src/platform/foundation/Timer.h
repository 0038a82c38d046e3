#pragma once
#include <QObject>
#include <QTimer>
#include <functional>

namespace platform {

// A timer on the main loop that calls a block, with the phone timer's habits: repeating or
// one-shot, an interval in seconds, fire() to call the block now, invalidate() to stop for good,
// and pause()/resume() as the app's timer helpers do.
// Use it on the main thread only.
class Timer : public QObject {
    Q_OBJECT
public:
    using Block = std::function<void(Timer&)>;

    Timer(double seconds, bool repeats, Block block, QObject* parent = nullptr);
    Timer(double seconds, bool repeats, std::function<void()> block, QObject* parent = nullptr);
    ~Timer() override;

    // Made and started at once. The timer belongs to `context` when given (destroying the context
    // stops and frees it); without one it frees itself once invalidated (a one-shot timer: after
    // it fired). Keep a QPointer to it, not a plain pointer.
    static Timer* scheduled(double seconds, bool repeats, Block block, QObject* context = nullptr);
    static Timer* scheduled(double seconds, bool repeats, std::function<void()> block,
                            QObject* context = nullptr);

    void start();             // schedules the first firing one interval from now
    void fire();              // calls the block now; a one-shot timer is then invalidated
    void invalidate();        // never fires again
    bool isValid() const;
    void pause();             // keeps the time left until the next firing
    void resume();            // goes on with the time that was left when paused
    void resumeAfter(double seconds);   // next firing after `seconds` (0: on the next loop turn)
    bool isPaused() const;
    double timeInterval() const;
    bool repeats() const;

signals:
    void fired();

private:
    void onTimeout();
    void scheduleIn(int ms);

    QTimer m_timer;
    Block m_block;
    double m_interval = 0;
    bool m_repeats = false;
    bool m_valid = true;
    bool m_paused = false;
    bool m_selfOwned = false;
    int m_remainingMs = -1;
};

} // namespace platform
