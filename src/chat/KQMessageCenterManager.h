#pragma once
// The single way in of push deliveries: custom messages while the app runs, the notification the
// app was launched from, and notifications that arrive while it is active. It keeps no state of its
// own besides the user defaults "PlayTime" and "CheckRemoteNotificationTime".
#include "chat/KQEventModel.h"

#include <QString>
#include <QVariantMap>
#include <optional>

class KQMessageCenterManager {
public:
    static void receiveSocketMessage(const QVariantMap& message);
    static void receiveApplicationNotifacation(const QVariantMap& notification);
    static void receiveApplicationNotifacationWhenActive(const QVariantMap& notification);
    static void navigateWithEventModel(std::optional<KQEventModel> event, bool push);
    static void navigateTokenMedicineWithRecordId(const QString& recordId);
    // At most one vibration while fewer than 3 whole seconds passed since the last one.
    static void playVibrateEffect();
    static void checkRemoteNotificationStatus();
    static void navigationMemberDetailWithMemberId(const QString&, const QString&) {}

    // Vibrations played in this process (the device has no vibrator here).
    static int vibrationCount();
    // A payload value that is JSON text of an object, as that object; empty for anything else.
    static QJsonObject parseJsonText(const QVariant& value);
};
