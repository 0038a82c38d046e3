#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Timer.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace dispatch = platform::dispatch;

TEST(FoundationDispatch, AsyncMainIsAlwaysDeferredAndKeepsOrder) {
    ASSERT_TRUE(dispatch::isMainThread());
    QStringList calls;
    dispatch::async_main([&] {
        calls << "first";
        dispatch::async_main([&] { calls << "nested"; });   // not run inside this turn either
    });
    dispatch::async_main([&] { calls << "second"; });
    EXPECT_TRUE(calls.isEmpty());   // nothing runs inside the call, even on the main thread
    QCoreApplication::sendPostedEvents();
    ASSERT_GE(calls.size(), 2);
    EXPECT_EQ(calls.mid(0, 2), (QStringList{"first", "second"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return calls.size() == 3; }, 2000));
    EXPECT_EQ(calls.last(), "nested");
}

TEST(FoundationDispatch, BackgroundWorkHandsItsResultToTheMainThread) {
    QThread* workThread = nullptr;
    QThread* doneThread = nullptr;
    int result = 0;
    dispatch::background_then_main<int>(
        [&] {
            workThread = QThread::currentThread();
            return 42;
        },
        [&](int r) {
            doneThread = QThread::currentThread();
            result = r;
        });
    ASSERT_TRUE(QTest::qWaitFor([&] { return result == 42; }, 5000));
    EXPECT_NE(workThread, QCoreApplication::instance()->thread());
    EXPECT_EQ(doneThread, QCoreApplication::instance()->thread());

    std::atomic<int> done{0};
    for (int i = 0; i < 20; ++i)
        dispatch::async_background([&] { ++done; });
    dispatch::async_background([] { throw std::runtime_error("ignored"); });   // must not end the program
    dispatch::waitForBackground();
    EXPECT_EQ(done.load(), 20);
}

TEST(FoundationDispatch, AfterRunsLaterAndIsCancelledByItsContext) {
    bool cancelled = false, kept = false, sentinel = false;
    auto doomed = std::make_unique<QObject>();
    QObject keeper;
    dispatch::after(0.01, [&] { cancelled = true; }, doomed.get());
    dispatch::after(0.01, [&] { kept = true; }, &keeper);
    dispatch::after(0.05, [&] { sentinel = true; });
    doomed.reset();
    EXPECT_FALSE(kept);   // never at once
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentinel; }, 5000));
    EXPECT_TRUE(kept);
    EXPECT_FALSE(cancelled);

    // Scheduled from another thread, the block still runs on the main loop, and a context
    // destroyed before then still cancels it.
    QThread* ranOn = nullptr;
    bool cancelled2 = false;
    auto doomed2 = std::make_unique<QObject>();
    QObject* doomed2Ptr = doomed2.get();
    std::unique_ptr<QThread> worker(QThread::create([&] {
        dispatch::after(0, [&] { ranOn = QThread::currentThread(); });
        dispatch::after(0.02, [&] { cancelled2 = true; }, doomed2Ptr);
    }));
    worker->start();
    worker->wait();
    doomed2.reset();
    sentinel = false;
    dispatch::after(0.06, [&] { sentinel = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentinel; }, 5000));
    EXPECT_EQ(ranOn, QCoreApplication::instance()->thread());
    EXPECT_FALSE(cancelled2);
}

TEST(FoundationDispatch, SerialQueueRunsBlocksInOrderOffTheMainThread) {
    std::vector<int> order;
    std::vector<QThread*> threads;
    {
        platform::SerialQueue queue("test.serial");
        EXPECT_EQ(queue.label(), "test.serial");
        for (int i = 0; i < 200; ++i)
            queue.async([&, i] {
                order.push_back(i);
                threads.push_back(QThread::currentThread());
            });
        int seen = -1;
        queue.sync([&] { seen = int(order.size()); });
        EXPECT_EQ(seen, 200);   // sync waits behind everything queued before it

        // sync from inside the queue runs in place instead of waiting for itself forever.
        bool inner = false;
        queue.sync([&] { queue.sync([&] { inner = true; }); });
        EXPECT_TRUE(inner);
        queue.async([&] { order.push_back(-1); });
    }   // the destructor lets queued blocks finish
    ASSERT_EQ(order.size(), 201u);
    for (int i = 0; i < 200; ++i)
        ASSERT_EQ(order[size_t(i)], i);
    EXPECT_EQ(order.back(), -1);
    for (QThread* t : threads) {
        EXPECT_EQ(t, threads.front());
        EXPECT_NE(t, QCoreApplication::instance()->thread());
    }
}

// Waiting for every queue while one of them is busy making a new queue (a lazily made log queue,
// say) finishes: the new queue does not wait for the wait to end.
TEST(FoundationDispatch, WaitingForTheQueuesWhileOneMakesANewQueueEnds) {
    platform::SerialQueue queue("test.maker");
    std::atomic<bool> release{false};
    std::unique_ptr<platform::SerialQueue> made;
    queue.async([&] {
        while (!release) QThread::msleep(1);
        made = std::make_unique<platform::SerialQueue>("test.made");
    });
    std::atomic<bool> waited{false};
    std::unique_ptr<QThread> waiter(QThread::create([&] {
        dispatch::waitForSerialQueues();
        waited = true;
    }));
    waiter->start();
    QThread::msleep(20);   // the waiter reaches its wait with the maker still busy
    release = true;
    ASSERT_TRUE(waiter->wait(10000)) << "the wait and the new queue's constructor block each other";
    EXPECT_TRUE(waited);
    queue.sync([] {});
    EXPECT_NE(made, nullptr);
}

TEST(FoundationTimer, RepeatsUntilInvalidatedAndPausesWithoutFiring) {
    int fires = 0;
    platform::Timer timer(0.01, true, [&](platform::Timer& t) {
        if (++fires == 3)
            t.invalidate();
    });
    timer.start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.isValid(); }, 5000));
    EXPECT_EQ(fires, 3);

    // Paused: no firing; resumed: fires again.
    int ticks = 0;
    platform::Timer paused(0.01, true, [&] { ++ticks; });
    paused.start();
    paused.pause();
    EXPECT_TRUE(paused.isPaused());
    bool sentinel = false;
    platform::dispatch::after(0.05, [&] { sentinel = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentinel; }, 5000));
    EXPECT_EQ(ticks, 0);
    paused.resume();
    ASSERT_TRUE(QTest::qWaitFor([&] { return ticks >= 2; }, 5000));
    paused.invalidate();
    const int after = ticks;
    sentinel = false;
    platform::dispatch::after(0.05, [&] { sentinel = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentinel; }, 5000));
    EXPECT_EQ(ticks, after);
}

TEST(FoundationTimer, OneShotScheduledTimersAndTheirContext) {
    // fire() runs the block now; a one-shot timer is then spent.
    int shots = 0;
    platform::Timer once(10, false, [&] { ++shots; });
    once.start();
    once.fire();
    EXPECT_EQ(shots, 1);
    EXPECT_FALSE(once.isValid());
    once.fire();
    EXPECT_EQ(shots, 1);

    // A scheduled one-shot timer without context frees itself after firing.
    bool fired = false;
    QPointer<platform::Timer> self = platform::Timer::scheduled(0.01, false, [&] { fired = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return fired && self.isNull(); }, 5000));

    // Destroying the context stops its timer.
    bool contextFired = false;
    auto context = std::make_unique<QObject>();
    QPointer<platform::Timer> owned = platform::Timer::scheduled(0.01, true, [&] { contextFired = true; }, context.get());
    context.reset();
    EXPECT_TRUE(owned.isNull());
    bool sentinel = false;
    platform::dispatch::after(0.05, [&] { sentinel = true; });
    ASSERT_TRUE(QTest::qWaitFor([&] { return sentinel; }, 5000));
    EXPECT_FALSE(contextFired);
}
