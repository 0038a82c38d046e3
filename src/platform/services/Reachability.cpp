/*
 * Turns the state reported by Qt's network information into one status, and announces changes by a
 * signal and a posted notification. startMonitoring() moves itself to the main thread, waits while
 * held, then loads a backend and connects to it. Later changes run through
 * fromNetworkInformation() into apply(), the one place where the status is written.
 */
#include "platform/services/Reachability.h"

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Notify.h"
#include "platform/services/ServiceNotifications.h"

#include <QCoreApplication>
#include <QNetworkInformation>
#include <QThread>
#include <utility>

namespace platform {

namespace {
Reachability::Status fromNetworkInformation(const QNetworkInformation* info) {
    if (!info)
        return Reachability::Unknown;
    switch (info->reachability()) {
    case QNetworkInformation::Reachability::Unknown:
        return Reachability::Unknown;
    case QNetworkInformation::Reachability::Disconnected:
        return Reachability::NotReachable;
    // Local and Site count as reachable too, so a network without internet access is not reported
    // as unreachable.
    case QNetworkInformation::Reachability::Local:
    case QNetworkInformation::Reachability::Site:
    case QNetworkInformation::Reachability::Online:
        break;
    }
    // Only a medium known to be cellular gives WWAN; a wired, unknown or unsupported one ends as
    // WiFi.
    if (info->supports(QNetworkInformation::Feature::TransportMedium)
        && info->transportMedium() == QNetworkInformation::TransportMedium::Cellular)
        return Reachability::ReachableViaWWAN;
    return Reachability::ReachableViaWiFi;
}
} // namespace

// The first shared() call may come from a worker thread. Moving the object to the application's
// thread makes its slots run there.
Reachability::Reachability() {
    if (QCoreApplication* app = QCoreApplication::instance()) {
        if (thread() != app->thread())
            moveToThread(app->thread());
    }
}

Reachability& Reachability::shared() {
    static Reachability instance;
    return instance;
}

void Reachability::startMonitoring() {
    if (!dispatch::isMainThread()) {
        dispatch::async_main([] { Reachability::shared().startMonitoring(); });
        return;
    }
    if (m_started)
        return;
    if (m_held) {
        m_wanted = true;
        return;
    }
    // Set before loading, so a failed load is not tried again by later calls.
    m_started = true;
    // Stays Unknown (which counts as reachable) where no backend loads, e.g. without NetworkManager.
    if (!QNetworkInformation::instance()
        && !QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)
        && !QNetworkInformation::loadDefaultBackend())
        return;
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info)
        return;
    auto update = [this]() {
        if (!m_forced)
            apply(fromNetworkInformation(QNetworkInformation::instance()));
    };
    connect(info, &QNetworkInformation::reachabilityChanged, this, update);
    // Going from Wi-Fi to cellular can leave the reachability unchanged, so the medium needs its
    // own signal.
    if (info->supports(QNetworkInformation::Feature::TransportMedium))
        connect(info, &QNetworkInformation::transportMediumChanged, this, update);
    // The signals only tell of changes; the state at the start has to be read once.
    update();
}

void Reachability::hold() {
    m_held = true;
}

void Reachability::release() {
    if (!m_held)
        return;
    // Cleared before startMonitoring(), which would otherwise only note the request again.
    m_held = false;
    if (std::exchange(m_wanted, false))
        startMonitoring();
}

Reachability::Status Reachability::status() const { return m_status; }

bool Reachability::isReachable() const { return m_status != NotReachable; }

void Reachability::setStatusForTesting(Status s) {
    // From here on, updates from the network are ignored and cannot overwrite the test's value.
    m_forced = true;
    apply(s);
}

void Reachability::apply(Status s) {
    if (s == m_status)
        return;
    // Stored before announcing, so listeners that call status() already see the new value.
    m_status = s;
    emit statusChanged(int(s));
    notify::post(ReachabilityChanged{int(s)});
}

} // namespace platform
