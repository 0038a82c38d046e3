#include "platform/services/NotificationPermission.h"

#include "platform/foundation/UserDefaults.h"

namespace platform {

QString NotificationPermission::settingKey() { return QStringLiteral("platform.notifications.enabled"); }

bool NotificationPermission::isEnabled() {
    const UserDefaults& defaults = UserDefaults::standard();
    // Never chosen: on, as after the first start of a phone app that asked for notifications.
    if (!defaults.contains(settingKey())) return true;
    return defaults.boolForKey(settingKey());
}

void NotificationPermission::setEnabled(bool enabled) { UserDefaults::standard().setValue(settingKey(), enabled); }

void NotificationPermission::openSettings() { setEnabled(true); }

} // namespace platform
