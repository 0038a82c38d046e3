#pragma once
#include <QMetaType>
#include <QVariantMap>

// What the device services post: the network's reachability (platform/services/Reachability.h) and
// the push client (platform/services/outside/OutsideClients.h).
namespace platform {

// The reachability changed; `status` is a Reachability::Status.
struct ReachabilityChanged {
    static constexpr const char* kName = "com.kestova.networking.reachability.change";
    int status = -1;
};

// The push client delivered a custom message (as the push service sent it).
struct PushMessageReceived {
    static constexpr const char* kName = "kPushClientDidReceiveMessageNotification";
    QVariantMap message;
};

// The push client has its registration id.
struct PushLoggedIn {
    static constexpr const char* kName = "kPushClientDidLoginNotification";
};

} // namespace platform
