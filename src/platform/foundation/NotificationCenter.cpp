#include "platform/foundation/NotificationCenter.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <atomic>
#include <memory>
#include <vector>

namespace platform {

// One subscription. `active` is cleared when it is removed so that a post already under way
// (which works on a snapshot of the list) skips it from then on.
struct NotificationCenter::Entry {
    quint64 token = 0;
    const QObject* owner = nullptr;
    QString name;
    Handler handler;
    std::atomic<bool> active{true};
};

struct NotificationCenter::Impl {
    mutable QMutex mutex;
    std::vector<std::shared_ptr<Entry>> entries;          // in order of registration
    QHash<const QObject*, QMetaObject::Connection> ownerWatches;
    quint64 nextToken = 1;

    // Both helpers expect the mutex to be held.
    template <typename Pred>
    void removeWhere(Pred pred) {
        QList<const QObject*> touchedOwners;
        for (auto it = entries.begin(); it != entries.end();) {
            if (pred(**it)) {
                (*it)->active = false;
                if ((*it)->owner && !touchedOwners.contains((*it)->owner))
                    touchedOwners.append((*it)->owner);
                it = entries.erase(it);
            } else {
                ++it;
            }
        }
        for (const QObject* owner : touchedOwners)
            dropWatchIfUnused(owner);
    }

    void dropWatchIfUnused(const QObject* owner) {
        for (const auto& e : entries)
            if (e->owner == owner)
                return;
        auto it = ownerWatches.find(owner);
        if (it != ownerWatches.end()) {
            QObject::disconnect(it.value());
            ownerWatches.erase(it);
        }
    }
};

NotificationCenter& NotificationCenter::defaultCenter() {
    static NotificationCenter center;
    return center;
}

NotificationCenter::Impl& NotificationCenter::impl() const {
    static Impl instance;
    return instance;
}

quint64 NotificationCenter::addObserver(const QObject* owner, const QString& name, Handler handler) {
    if (!handler)
        return 0;
    Impl& d = impl();
    auto entry = std::make_shared<Entry>();
    entry->owner = owner;
    entry->name = name;
    entry->handler = std::move(handler);

    QMutexLocker lock(&d.mutex);
    entry->token = d.nextToken++;
    d.entries.push_back(entry);
    if (owner && !d.ownerWatches.contains(owner)) {
        // A destroyed owner takes its subscriptions with it. The functor runs on the thread that
        // destroys the owner, so it must only take the lock, never touch the owner.
        d.ownerWatches.insert(owner, QObject::connect(owner, &QObject::destroyed, [this, owner]() {
            removeObserver(owner);
        }));
    }
    return entry->token;
}

void NotificationCenter::removeObserver(const QObject* owner) {
    if (!owner)
        return;
    Impl& d = impl();
    QMutexLocker lock(&d.mutex);
    d.removeWhere([owner](const Entry& e) { return e.owner == owner; });
}

void NotificationCenter::removeObserver(const QObject* owner, const QString& name) {
    if (!owner)
        return;
    Impl& d = impl();
    QMutexLocker lock(&d.mutex);
    d.removeWhere([owner, &name](const Entry& e) { return e.owner == owner && e.name == name; });
}

void NotificationCenter::removeObserverToken(quint64 token) {
    if (token == 0)
        return;
    Impl& d = impl();
    QMutexLocker lock(&d.mutex);
    d.removeWhere([token](const Entry& e) { return e.token == token; });
}

void NotificationCenter::post(const QString& name, const QVariantMap& userInfo) {
    Impl& d = impl();
    std::vector<std::shared_ptr<Entry>> receivers;
    {
        QMutexLocker lock(&d.mutex);
        for (const auto& e : d.entries)
            if (e->name == name)
                receivers.push_back(e);
    }
    // Handlers run without the lock: they may post, add or remove observers. Observers added
    // during this post see the next one; observers removed during it are not called any more.
    for (const auto& e : receivers) {
        if (!e->active)
            continue;
        e->handler(name, userInfo);
    }
}

int NotificationCenter::observerCount(const QString& name) const {
    Impl& d = impl();
    QMutexLocker lock(&d.mutex);
    int n = 0;
    for (const auto& e : d.entries)
        if (e->name == name)
            ++n;
    return n;
}

} // namespace platform
