#pragma once
// The single way in of push deliveries: custom messages while the app runs, the notification the
// app was launched from, and notifications that arrive while it is active. It keeps no state of its
// own besides the user defaults "PlayTime" and "CheckRemoteNotificationTime".
#include "core/model/KQEventModel.h"

#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

class QPushButton;
namespace platform { class MessageBar; class NavigationController; }

class KQMessageCenterManager {
public:
    // The unread count of the message centre: the unread messages of its displayed conversations
    // (the team ones are counted on their own screen). The one count the tab badge, the home bell and
    // the app icon show; 0 until first counted and after a logout.
    static qint64 unreadCount();
    // Counts again in the background; `block` (main queue, optional) gets the count. A count that
    // differs from the last one is posted (UnreadCountChanged).
    static void refreshUnreadCount(std::function<void(qint64)> block = nullptr);

    // The message centre's list: up to `count` events from `offset` on, in its order (sort group,
    // then newest first); `more` tells whether rows follow. On the main queue.
    static void queryEventPage(int offset, int count, std::function<void(QList<KQEventModel>, bool more)> block);
    // The unread messages of one event of the list (the assistant's: of its whole conversation).
    static void queryUnreadCountOfEvent(const KQEventModel& event, std::function<void(qint64)> block);
    // From the first call on, every change of the list is announced (EventListChanged).
    static void watchEventList();

    static void receiveSocketMessage(const QVariantMap& message);
    static void receiveApplicationNotifacation(const QVariantMap& notification);
    static void receiveApplicationNotifacationWhenActive(const QVariantMap& notification);
    static void navigateWithEventModel(std::optional<KQEventModel> event, bool push);
    // The medication reminder: returns to the medicine record container already in the displayed
    // stack (nothing when it is on top), else pushes a new one for the plan form id.
    static void navigateTokenMedicineWithRecordId(const QString& recordId, platform::NavigationController* nav = nullptr);
    // A push payload {"type": "{\"type\":\"tokenMedicine\",\"sessionId\":...}"}: true when it was a
    // medication reminder (then opened, or shown as a banner while the app is in front).
    static bool handleTokenMedicineNotification(const QVariantMap& payload, bool applicationFront);
    // The reminder banner's "去吃药" button (tapping it does what a tap on the banner does).
    static QPushButton* addTokenMedicineGoButton(platform::MessageBar* bar);
    // At most one vibration while fewer than 3 whole seconds passed since the last one.
    static void playVibrateEffect();
    static void checkRemoteNotificationStatus();
    static void navigationMemberDetailWithMemberId(const QString&, const QString&) {}

    // Vibrations played in this process (the device has no vibrator here).
    static int vibrationCount();
    // A payload value that is JSON text of an object, as that object; empty for anything else.
    static QJsonObject parseJsonText(const QVariant& value);
};
