#pragma once
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

namespace platform {

// Process-wide named notifications with a user-info map, delivered synchronously on the
// posting thread (as the phone's centre does). Observers are identified by an owner object:
// removeObserver(owner) drops all its subscriptions, and a destroyed owner is dropped too.
class NotificationCenter {
public:
    using Handler = std::function<void(const QString& name, const QVariantMap& userInfo)>;
    static NotificationCenter& defaultCenter();

    // Returns a token that can remove this one subscription.
    quint64 addObserver(const QObject* owner, const QString& name, Handler handler);
    void removeObserver(const QObject* owner);
    void removeObserver(const QObject* owner, const QString& name);
    void removeObserverToken(quint64 token);
    void post(const QString& name, const QVariantMap& userInfo = {});
    int observerCount(const QString& name) const;

private:
    NotificationCenter() = default;
    struct Entry;
    struct Impl;
    Impl& impl() const;
};

} // namespace platform
