#pragma once
#include "platform/foundation/NotificationCenter.h"

#include <QVariant>
#include <type_traits>
#include <utility>

// Typed notifications on the process's notification centre. A notification is a struct, declared
// once in the header of the layer that owns it, that names itself and carries its values as fields:
//
//     struct LoggedIn { static constexpr const char* kName = "..."; };
//     struct MessagesStored { static constexpr const char* kName = "..."; QList<KQMessage> messages; };
//
//     notify::post(LoggedIn{});
//     notify::observe<MessagesStored>(this, [](const MessagesStored& n) { ... });
//     notify::observe<LoggedIn>(this, [] { ... });   // the values are not needed
//
// Delivery, order and the owner's lifetime are those of platform::NotificationCenter; a struct with
// fields travels whole in the user info, so observers get exactly what was posted.
namespace notify {

template <typename N>
QString nameOf() {
    return QString::fromLatin1(N::kName);
}

namespace detail {
inline const QString& valueKey() {
    static const QString key = QStringLiteral("notify.value");
    return key;
}
template <typename N>
N valueOf(const QVariantMap& info) {
    if constexpr (std::is_empty_v<N>) {
        return N{};
    } else {
        const QVariant v = info.value(valueKey());
        return v.canConvert<N>() ? v.value<N>() : N{};
    }
}
} // namespace detail

template <typename N>
void post(const N& notification) {
    QVariantMap info;
    if constexpr (!std::is_empty_v<N>)
        info.insert(detail::valueKey(), QVariant::fromValue(notification));
    platform::NotificationCenter::defaultCenter().post(nameOf<N>(), info);
}

// `handler` takes the notification (const N&) or nothing. Returns a token for removeObserverToken.
template <typename N, typename F>
quint64 observe(const QObject* owner, F&& handler) {
    using Handler = std::decay_t<F>;
    if constexpr (std::is_invocable_v<Handler&, const N&>) {
        return platform::NotificationCenter::defaultCenter().addObserver(
            owner, nameOf<N>(), [h = Handler(std::forward<F>(handler))](const QString&, const QVariantMap& info) mutable {
                h(detail::valueOf<N>(info));
            });
    } else {
        static_assert(std::is_invocable_v<Handler&>, "a handler takes the notification or nothing");
        return platform::NotificationCenter::defaultCenter().addObserver(
            owner, nameOf<N>(), [h = Handler(std::forward<F>(handler))](const QString&, const QVariantMap&) mutable { h(); });
    }
}

template <typename N>
int observerCount() {
    return platform::NotificationCenter::defaultCenter().observerCount(nameOf<N>());
}

} // namespace notify
