#pragma once
#include <QObject>
#include <QString>
#include <functional>

namespace platform {

// The main queue is the Qt event loop of the main thread.
namespace dispatch {
    using Block = std::function<void()>;
    bool isMainThread();
    // Always deferred to a later turn of the main loop, even when called on the main thread.
    void async_main(Block block);
    // Runs after `seconds` on the main loop. The context, when given, cancels the block if destroyed.
    void after(double seconds, Block block, const QObject* context = nullptr);
    // Runs on the global thread pool.
    void async_background(Block block);
    // Runs `work` on the pool, then `done` with its result on the main loop.
    template <typename T>
    void background_then_main(std::function<T()> work, std::function<void(T)> done) {
        async_background([work = std::move(work), done = std::move(done)]() mutable {
            T result = work();
            async_main([done = std::move(done), result = std::move(result)]() mutable { done(std::move(result)); });
        });
    }
    // Blocks until every background block started so far has finished (tests, shutdown).
    void waitForBackground();
    // Blocks until every block queued so far on any serial queue has run (tests, shutdown).
    void waitForSerialQueues();
    // Drops the delayed blocks still waiting that were scheduled without a context (tests: nothing
    // one test scheduled may fire in the next). Main thread only.
    void cancelDelayedBlocks();

    // What is still due on the main loop (start-up watches): blocks queued with async_main() and
    // not yet run, background blocks not yet finished, and the milliseconds until the next delayed
    // block of after() is due (-1 when none waits).
    int pendingMainBlocks();
    int pendingBackgroundBlocks();
    qint64 msUntilNextDelayedBlock();
}

// A named serial queue: blocks run one after another on a private worker thread.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue();
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;
    void async(std::function<void()> block);
    void sync(std::function<void()> block);   // waits for the block (never call from inside the queue)
    QString label() const;
private:
    friend void dispatch::waitForSerialQueues();
    struct Impl;
    Impl* d;
};

} // namespace platform
