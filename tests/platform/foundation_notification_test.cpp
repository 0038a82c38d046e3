/*
 * Exercises the string-keyed notification center and the typed layer over it, against the one
 * process-wide instance. Handlers are registered under a name and an owner object, a post runs
 * them before it returns, and they record what they saw in test locals captured by reference.
 * Those registrations outlive a careless test, so each test unregisters its owners or lets them be
 * destroyed while the center is still in use. The tests use different notification names, which
 * keeps the observer counts of one from mixing with those of another.
 */
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Notify.h"

#include <QList>
#include <QObject>
#include <QThread>
#include <gtest/gtest.h>

#include <memory>
#include <utility>

using platform::NotificationCenter;

namespace {
NotificationCenter& center() { return NotificationCenter::defaultCenter(); }

// A notification without fields; kName is the string under which the typed layer registers and
// posts it in the center.
struct TestPinged {
    static constexpr const char* kName = "test.pinged";
};
struct TestCarried {
    static constexpr const char* kName = "test.carried";
    QString id;
    QList<int> values;
};
}


TEST(FoundationNotifications, DeliversInRegistrationOrderWithUserInfo) {
    QObject a, b;
    QStringList calls;
    center().addObserver(&a, "n.order", [&](const QString& name, const QVariantMap& info) {
        calls << "a:" + name + ":" + info.value("k").toString();
    });
    center().addObserver(&b, "n.order", [&](const QString&, const QVariantMap& info) {
        calls << "b:" + info.value("k").toString();
    });
    // This second registration of b must stay silent when n.order is posted, and the single
    // removal of b below has to drop both names.
    center().addObserver(&b, "n.other", [&](const QString&, const QVariantMap&) { calls << "other"; });
    center().post("n.order", {{"k", "v"}});
    EXPECT_EQ(calls, (QStringList{"a:n.order:v", "b:v"}));
    // The handlers refer to calls, which is destroyed before a and b because it was declared after
    // them, so they are unregistered by hand.
    center().removeObserver(&a);
    center().removeObserver(&b);
    EXPECT_EQ(center().observerCount("n.order"), 0);
    EXPECT_EQ(center().observerCount("n.other"), 0);
}

TEST(FoundationNotifications, ObserversChangedDuringPostTakeEffectSafely) {
    QObject a, c;
    auto b = std::make_unique<QObject>();
    QStringList calls;
    bool added = false;
    // a removes b, deletes nothing else, and adds c; b must not run in this post (it was removed
    // before its turn), c must wait for the next post.
    center().addObserver(&a, "n.mutate", [&](const QString&, const QVariantMap&) {
        calls << "a";
        // This runs in the second post too, when b has no registration left, so removing an
        // unknown owner has to be harmless.
        center().removeObserver(b.get());
        // exchange returns the old flag, false only on the first run, so c is registered once and
        // not again in the second post.
        if (!std::exchange(added, true))
            center().addObserver(&c, "n.mutate", [&](const QString&, const QVariantMap&) { calls << "c"; });
    });
    center().addObserver(b.get(), "n.mutate", [&](const QString&, const QVariantMap&) { calls << "b"; });
    center().post("n.mutate");
    EXPECT_EQ(calls, (QStringList{"a"}));
    calls.clear();
    center().post("n.mutate");
    EXPECT_EQ(calls, (QStringList{"a", "c"}));

    // A handler that removes itself, and one whose owner it deletes, mid-post.
    QObject self;
    auto doomed = std::make_unique<QObject>();
    calls.clear();
    center().removeObserver(&a);
    center().removeObserver(&c);
    center().addObserver(&self, "n.self", [&](const QString&, const QVariantMap&) {
        calls << "self";
        // The handler goes on to use its capture doomed after unregistering itself, so the running
        // callable must stay alive until it returns.
        center().removeObserver(&self);
        doomed.reset();
    });
    center().addObserver(doomed.get(), "n.self", [&](const QString&, const QVariantMap&) { calls << "doomed"; });
    center().post("n.self");
    // By now self is unregistered and doomed is destroyed, so this post finds nobody and calls
    // keeps its single entry.
    center().post("n.self");
    EXPECT_EQ(calls, (QStringList{"self"}));
    EXPECT_EQ(center().observerCount("n.self"), 0);
}

TEST(FoundationNotifications, DestroyedOwnerIsDroppedAndRemovalByNameOrToken) {
    int hits = 0;
    {
        QObject owner;
        center().addObserver(&owner, "n.life", [&](const QString&, const QVariantMap&) { ++hits; });
        EXPECT_EQ(center().observerCount("n.life"), 1);
    }
    EXPECT_EQ(center().observerCount("n.life"), 0);
    center().post("n.life");
    EXPECT_EQ(hits, 0);

    QObject owner;
    // The steps of 1, 10 and 100 make the total show which handlers ran: without n.one, a post of
    // n.two gives 10 + 100 = 110, and after the token is removed another 10 gives 120.
    center().addObserver(&owner, "n.one", [&](const QString&, const QVariantMap&) { hits += 1; });
    center().addObserver(&owner, "n.two", [&](const QString&, const QVariantMap&) { hits += 10; });
    // With no owner there is no object whose destruction ends the registration, so the returned
    // token is what removes it.
    const quint64 token = center().addObserver(nullptr, "n.two", [&](const QString&, const QVariantMap&) { hits += 100; });
    center().removeObserver(&owner, "n.one");
    center().post("n.one");
    center().post("n.two");
    EXPECT_EQ(hits, 110);
    center().removeObserverToken(token);
    center().post("n.two");
    EXPECT_EQ(hits, 120);
    center().removeObserver(&owner);
    EXPECT_EQ(center().observerCount("n.two"), 0);
}

TEST(FoundationNotifications, PostRunsSynchronouslyOnThePostingThread) {
    QObject owner;
    QThread* seen = nullptr;
    center().addObserver(&owner, "n.thread", [&](const QString&, const QVariantMap&) { seen = QThread::currentThread(); });
    // A delivery queued to the owner's thread could not run while that thread blocks in wait(),
    // and seen would stay null. The wait also makes the plain pointer fit to read afterwards,
    // since the worker has finished writing it.
    std::unique_ptr<QThread> worker(QThread::create([] { NotificationCenter::defaultCenter().post("n.thread"); }));
    worker->start();
    worker->wait();
    EXPECT_EQ(seen, worker.get());
    center().removeObserver(&owner);
}

// A typed notification reaches its observers by its declared name, whole, and only theirs; an
// observer may ignore what it carries.
TEST(FoundationNotifications, TypedNotificationsCarryTheirFieldsWhole) {
    QObject owner;
    QList<TestCarried> carried;
    int pings = 0, plain = 0;
    notify::observe<TestCarried>(&owner, [&](const TestCarried& n) { carried << n; });
    notify::observe<TestCarried>(&owner, [&] { ++plain; });
    notify::observe<TestPinged>(&owner, [&](const TestPinged&) { ++pings; });
    EXPECT_EQ(notify::observerCount<TestCarried>(), 2);
    // Typed and string registrations share one registry, so both ways of counting agree.
    EXPECT_EQ(center().observerCount("test.carried"), 2);

    notify::post(TestCarried{QStringLiteral("a"), {1, 2, 3}});
    notify::post(TestPinged{});
    ASSERT_EQ(carried.size(), 1);
    EXPECT_EQ(carried[0].id, QStringLiteral("a"));
    EXPECT_EQ(carried[0].values, (QList<int>{1, 2, 3}));
    EXPECT_EQ(plain, 1);
    EXPECT_EQ(pings, 1);

    // A post by the bare name (as from outside) reaches the same observers with empty fields.
    center().post("test.carried");
    ASSERT_EQ(carried.size(), 2);
    EXPECT_TRUE(carried[1].id.isEmpty());
    center().removeObserver(&owner);
    // Removing the owner through the center also ended its typed registrations, so pings stays at
    // 1.
    notify::post(TestPinged{});
    EXPECT_EQ(pings, 1);
}
