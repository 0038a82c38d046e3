#pragma once
#include <QString>

namespace platform {

// Whether the app may show notifications (what a phone's per-app notification switch says).
// A desktop has no such switch for one program, so the choice is the app's own: a setting the
// platform layer keeps in the user defaults, on until the user turns it off. Opening the app's
// notification settings from a reminder ("去开启") turns it on: the user has asked to be notified.
class NotificationPermission {
public:
    static bool isEnabled();
    static void setEnabled(bool enabled);
    // The app's notification settings, as a reminder's button opens them.
    static void openSettings();
    // The user-defaults key of the setting.
    static QString settingKey();
};

} // namespace platform
