#include "platform/foundation/Dispatch.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPointer>
#include <QThread>
#include <QThreadPool>
#include <QTimer>
#include <QtDebug>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <vector>
#include <exception>
#include <limits>
#include <memory>
#include <mutex>
#include <set>

namespace platform {

namespace {

// A block that throws must not take the worker thread (and so the program) down with it.
void runGuarded(const dispatch::Block& block, const char* where) {
    try {
        block();
    } catch (const std::exception& e) {
        qWarning("%s: a block threw: %s", where, e.what());
    } catch (...) {
        qWarning("%s: a block threw", where);
    }
}

struct BackgroundCounter {
    std::mutex mutex;
    std::condition_variable idle;
    long pending = 0;
};

BackgroundCounter& background() {
    static BackgroundCounter c;
    return c;
}

// Owns the timers of delayed main-queue blocks that have no context of their own (main thread only).
QPointer<QObject>& delayedOwner() {
    static QPointer<QObject> owner;
    return owner;
}

// Blocks queued on the main loop and not yet run: the token lives in the queued functor and goes
// with it, whether the block ran or was dropped.
std::atomic<int> g_mainBlocks{0};
struct MainBlockToken {
    MainBlockToken() { ++g_mainBlocks; }
    ~MainBlockToken() { --g_mainBlocks; }
};

// When the delayed blocks still waiting are due (steady clock, ms); a token in the timer's functor
// takes its entry out when the block ran or was cancelled.
struct DelayedBlocks {
    std::mutex mutex;
    std::multiset<qint64> due;
};
DelayedBlocks& delayedBlocks() {
    static DelayedBlocks* d = new DelayedBlocks;   // outlives the timers static objects own
    return *d;
}
struct DelayedBlockToken {
    explicit DelayedBlockToken(int ms) {
        DelayedBlocks& d = delayedBlocks();
        std::lock_guard<std::mutex> lock(d.mutex);
        it = d.due.insert(QDeadlineTimer::current().deadline() + ms);
    }
    ~DelayedBlockToken() {
        DelayedBlocks& d = delayedBlocks();
        std::lock_guard<std::mutex> lock(d.mutex);
        d.due.erase(it);
    }
    DelayedBlockToken(const DelayedBlockToken&) = delete;
    DelayedBlockToken& operator=(const DelayedBlockToken&) = delete;
    std::multiset<qint64>::iterator it;
};

QObject* timerOwner() {
    QPointer<QObject>& owner = delayedOwner();
    if (!owner)
        owner = new QObject(QCoreApplication::instance());
    return owner;
}

} // namespace

namespace dispatch {

bool isMainThread() {
    const QCoreApplication* app = QCoreApplication::instance();
    return app && QThread::currentThread() == app->thread();
}

void async_main(Block block) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!block)
        return;
    if (!app) {
        qWarning("main queue: no application object yet; a block was dropped");
        return;
    }
    // A queued call is delivered by a later turn of the main loop, also when posted from it.
    QMetaObject::invokeMethod(app, [token = std::make_shared<MainBlockToken>(), block = std::move(block)]() {
        runGuarded(block, "main queue");
    }, Qt::QueuedConnection);
}

void after(double seconds, Block block, const QObject* context) {
    QCoreApplication* app = QCoreApplication::instance();
    if (!app || !block)
        return;
    const int ms = seconds > 0 ? int(qMin(seconds * 1000.0 + 0.5, double(std::numeric_limits<int>::max()))) : 0;
    const bool hasContext = context != nullptr;
    QPointer<const QObject> guard(context);
    auto token = std::make_shared<DelayedBlockToken>(ms);
    auto schedule = [ms, hasContext, guard, token, block = std::move(block)]() mutable {
        QCoreApplication* app = QCoreApplication::instance();
        if (!app || (hasContext && !guard))
            return;
        const QObject* ctx = guard.data();
        if (ctx && ctx->thread() == app->thread()) {
            // The timer belongs to the context: destroying the context cancels it.
            QTimer::singleShot(ms, ctx, [token, block = std::move(block)]() { runGuarded(block, "main queue"); });
        } else {
            // No context, or one living on another thread: run on the main loop, still skipping
            // the block when the context is gone by then.
            QTimer::singleShot(ms, timerOwner(), [hasContext, guard, token, block = std::move(block)]() {
                if (hasContext && !guard)
                    return;
                runGuarded(block, "main queue");
            });
        }
    };
    if (isMainThread())
        schedule();
    else
        QMetaObject::invokeMethod(app, std::move(schedule), Qt::QueuedConnection);
}

void async_background(Block block) {
    if (!block)
        return;
    BackgroundCounter& c = background();
    {
        std::lock_guard<std::mutex> lock(c.mutex);
        ++c.pending;
    }
    QThreadPool::globalInstance()->start([block = std::move(block)]() {
        runGuarded(block, "background queue");
        BackgroundCounter& c = background();
        std::lock_guard<std::mutex> lock(c.mutex);
        if (--c.pending == 0)
            c.idle.notify_all();
    });
}

void cancelDelayedBlocks() {
    delete delayedOwner().data();
}

int pendingMainBlocks() {
    return g_mainBlocks.load();
}

int pendingBackgroundBlocks() {
    BackgroundCounter& c = background();
    std::lock_guard<std::mutex> lock(c.mutex);
    return int(c.pending);
}

qint64 msUntilNextDelayedBlock() {
    DelayedBlocks& d = delayedBlocks();
    std::lock_guard<std::mutex> lock(d.mutex);
    if (d.due.empty())
        return -1;
    return qMax<qint64>(0, *d.due.begin() - QDeadlineTimer::current().deadline());
}

void waitForBackground() {
    BackgroundCounter& c = background();
    std::unique_lock<std::mutex> lock(c.mutex);
    c.idle.wait(lock, [&c] { return c.pending == 0; });
}

} // namespace dispatch

// ---- SerialQueue ---------------------------------------------------------------------------

struct SerialQueue::Impl {
    QString label;
    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void()>> blocks;
    bool stopping = false;
    QThread* thread = nullptr;

    void run() {
        for (;;) {
            std::function<void()> block;
            {
                std::unique_lock<std::mutex> lock(mutex);
                wake.wait(lock, [this] { return stopping || !blocks.empty(); });
                if (blocks.empty())
                    return;   // stopping and drained
                block = std::move(blocks.front());
                blocks.pop_front();
            }
            runGuarded(block, "serial queue");
        }
    }
};

namespace {
// The live serial queues, so that waitForSerialQueues can reach them.
struct SerialQueues {
    std::mutex mutex;
    std::vector<SerialQueue*> all;
};
SerialQueues& serialQueues() {
    static SerialQueues* q = new SerialQueues;   // outlives the queues that static objects own
    return *q;
}
} // namespace

SerialQueue::SerialQueue(const QString& label) : d(new Impl) {
    d->label = label;
    d->thread = QThread::create([impl = d]() { impl->run(); });
    d->thread->setObjectName(label);
    d->thread->start();
    SerialQueues& q = serialQueues();
    std::lock_guard<std::mutex> lock(q.mutex);
    q.all.push_back(this);
}

void dispatch::waitForSerialQueues() {
    // A mark is queued on every queue (under the list's lock, so none goes away meanwhile; a queue
    // runs what it holds before it ends), then the marks are waited for without the lock: a block
    // still running may make a new queue, whose constructor takes that lock.
    struct Marks {
        std::mutex mutex;
        std::condition_variable cv;
        int left = 0;
    };
    auto marks = std::make_shared<Marks>();
    {
        SerialQueues& q = serialQueues();
        std::lock_guard<std::mutex> lock(q.mutex);
        for (SerialQueue* queue : q.all) {
            if (QThread::currentThread() == queue->d->thread)
                continue;
            {
                std::lock_guard<std::mutex> m(marks->mutex);
                ++marks->left;
            }
            queue->async([marks] {
                std::lock_guard<std::mutex> m(marks->mutex);
                if (--marks->left == 0)
                    marks->cv.notify_all();
            });
        }
    }
    std::unique_lock<std::mutex> m(marks->mutex);
    marks->cv.wait(m, [&] { return marks->left == 0; });
}

SerialQueue::~SerialQueue() {
    {
        SerialQueues& q = serialQueues();
        std::lock_guard<std::mutex> lock(q.mutex);
        q.all.erase(std::remove(q.all.begin(), q.all.end(), this), q.all.end());
    }
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->stopping = true;
    }
    d->wake.notify_all();
    // Blocks already queued still run; then the worker ends.
    if (QThread::currentThread() == d->thread) {
        // The worker cannot wait for itself: it drains and ends on its own, and its few bytes
        // of state are left behind rather than freed under its feet.
        qWarning("SerialQueue %s destroyed from inside itself", qPrintable(d->label));
        return;
    }
    d->thread->wait();
    delete d->thread;
    delete d;
}

void SerialQueue::async(std::function<void()> block) {
    if (!block)
        return;
    {
        std::lock_guard<std::mutex> lock(d->mutex);
        d->blocks.push_back(std::move(block));
    }
    d->wake.notify_one();
}

void SerialQueue::sync(std::function<void()> block) {
    if (!block)
        return;
    if (QThread::currentThread() == d->thread) {
        // Waiting here would never end; run it in place instead.
        qWarning("SerialQueue %s: sync called from inside the queue", qPrintable(d->label));
        runGuarded(block, "serial queue");
        return;
    }
    std::mutex doneMutex;
    std::condition_variable doneCv;
    bool done = false;
    async([&]() {
        runGuarded(block, "serial queue");
        std::lock_guard<std::mutex> lock(doneMutex);
        done = true;
        doneCv.notify_all();
    });
    std::unique_lock<std::mutex> lock(doneMutex);
    doneCv.wait(lock, [&] { return done; });
}

QString SerialQueue::label() const { return d->label; }

} // namespace platform
