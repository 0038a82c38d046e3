#include "chat/KQMessageCenterManager.h"

#include "chat/ChatStore.h"
#include "chat/NoticeCenterViewController.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewHelpers.h"
#include "medicine/MedicineRecordViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/NotificationPermission.h"
#include "platform/ui/screens/Alert.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "ui/app/KQAppFrame.h"
#include "ui/app/KQShellServices.h"

#include <QApplication>
#include <QAtomicInt>
#include <QJsonObject>
#include <QUrl>

namespace {
QAtomicInt g_vibrations;

QString typeOf(const QJsonObject& o) {
    const QJsonValue t = o.value(QStringLiteral("type"));
    return t.isString() ? t.toString() : QString();
}

QString textOf(const QJsonObject& o, const char* key) {
    QString out;
    model::stringFromJson(o.value(QLatin1String(key)), out);
    return out;
}

void openFirstOfType(qint64 type) {
    KQEventModel::queryEventListWithType(type, [](QList<KQEventModel> events) {
        if (!events.isEmpty()) KQMessageCenterManager::navigateWithEventModel(events.front(), true);
    });
}

void openEventWithId(const QString& sessionId, bool vibrate) {
    if (sessionId.isEmpty()) return;
    KQEventModel::queryEventWithId(sessionId, [vibrate](std::optional<KQEventModel> e) {
        if (!e) return;
        if (vibrate) KQMessageCenterManager::playVibrateEffect();
        KQMessageCenterManager::navigateWithEventModel(e, true);
    });
}
} // namespace

QJsonObject KQMessageCenterManager::parseJsonText(const QVariant& value) {
    if (value.typeId() != QMetaType::QString) return {};
    const QJsonValue v = KQUtils::covertStringToDictionary(value.toString());
    return v.isObject() ? v.toObject() : QJsonObject();
}

void KQMessageCenterManager::receiveSocketMessage(const QVariantMap& message) {
    if (message.isEmpty()) return;
    const QString type = typeOf(parseJsonText(message.value(QStringLiteral("content_type"))));
    if (type == QLatin1String("IM") || type == QLatin1String("xms")) {
        const QVariant content = message.value(QStringLiteral("content"));
        if (content.typeId() != QMetaType::QString || content.toString().isEmpty()) return;
        const QJsonValue parsed = KQUtils::covertStringToDictionary(content.toString());
        bool ok = false;
        const KQMessage m = KQMessage::fromServerJson(parsed, &ok);
        if (!ok) return;
        playVibrateEffect();
        KQMessage::receiveMessages({m}, true);
    } else if (type == QLatin1String("pull")) {
        KQEventModel::queryUnrecievedEventWithCompletionBlock(nullptr);
    } else if (type == QLatin1String("session") || type == QLatin1String("system")) {
        const QVariant extras = message.value(QStringLiteral("extras"));
        if (extras.typeId() != QMetaType::QVariantMap) return;
        const QVariant content = extras.toMap().value(QStringLiteral("content"));
        if (content.typeId() != QMetaType::QString || content.toString().isEmpty()) return;
        bool ok = false;
        const KQEventModel e = KQEventModel::fromServerJson(KQUtils::covertStringToDictionary(content.toString()), &ok);
        if (!ok) return;
        KQEventModel::confirmReceiveEventList({e}, nullptr);
    }
    // "dynamic", "doc_att" and anything else: nothing.
}

void KQMessageCenterManager::receiveApplicationNotifacation(const QVariantMap& notification) {
    if (notification.isEmpty()) return;
    const QJsonObject payload = parseJsonText(notification.value(QStringLiteral("type")));
    const QString type = typeOf(payload);
    const QString sessionId = textOf(payload, "sessionId");
    if (type == QLatin1String("pull")) {
        KQEventModel::queryUnrecievedEventWithCompletionBlock([sessionId](bool ok) {
            if (ok) openEventWithId(sessionId, false);
        });
    } else if (type == QLatin1String("IM")) {
        openEventWithId(sessionId, true);
    } else if (type == QLatin1String("session")) {
        openEventWithId(sessionId, false);
    } else if (type == QLatin1String("system")) {
        openFirstOfType(5);
    } else if (type == QLatin1String("xms")) {
        openFirstOfType(6);
    } else if (type == QLatin1String("dynamic")) {
        const QUrl url(textOf(payload, "url"));
        if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https"))) return;
        platform::NavigationController* nav = KQUtils::displayedNavigationController();
        if (!nav) return;
        // The page reaches the app's bridge only from the platform's own hosts (the screen's rule).
        platform::ViewController* web = platform::ScreenRegistry::shared().create(QStringLiteral("CommonWebViewController"));
        if (!web) return;
        web->setProperty("webUrl", url.toString());
        web->setHidesBottomBarWhenPushed(true);
        nav->pushViewController(web, true);
    } else if (type == QLatin1String("tokenMedicine")) {
        navigateTokenMedicineWithRecordId(sessionId);
    } else if (type == QLatin1String("nightTask")) {
        if (auto& show = KQShellServices::shared().showTaskUpdateNavigateToHome) show(true);
    }
}

void KQMessageCenterManager::receiveApplicationNotifacationWhenActive(const QVariantMap& notification) {
    if (notification.isEmpty()) return;
    const QJsonObject payload = parseJsonText(notification.value(QStringLiteral("type")));
    if (typeOf(payload) != QLatin1String("tokenMedicine")) return;
    playVibrateEffect();
    // The banner "用药提醒"; a tap on it or its button opens the day's doses.
    MedicineRecordViewController::handleNotification(notification, true);
}

void KQMessageCenterManager::navigateWithEventModel(std::optional<KQEventModel> event, bool push) {
    if (!event) return;
    KQEventModel e = *event;
    e.deleteFlag = 0;
    const QString uid = chatstore::currentUser();
    if (!e.eventId.isEmpty() && !uid.isEmpty()) {
        e.currentUserId = uid;
        KQEventModel::saveEvent(e);
    }
    KQUtils::executeMainQueue([e, push] {
        platform::TabBarController* tabs = KQAppFrame::tabBar();
        if (!tabs) return;
        if (auto* nav = qobject_cast<platform::NavigationController*>(tabs->selectedViewController()))
            nav->popToRootViewControllerAnimated(false);
        tabs->setSelectedIndex(0);
        if (push) NoticeCenterViewController::navigationWithEventModel(e, KQAppFrame::displayedNavigationController());
    });
}

void KQMessageCenterManager::navigateTokenMedicineWithRecordId(const QString& recordId) {
    MedicineRecordViewController::navigateTokenMedicineWithRecordId(recordId);
}

void KQMessageCenterManager::playVibrateEffect() {
    auto& defaults = platform::UserDefaults::standard();
    const qint64 now = qint64(platform::Clock::secondsSince1970());
    const qint64 last = defaults.integerForKey(QStringLiteral("PlayTime"));
    if (now - last <= 2) return;
    defaults.setValue(QStringLiteral("PlayTime"), now);
    g_vibrations.fetchAndAddRelaxed(1);
    KQUtils::executeMainQueue([] { QApplication::beep(); });
}

int KQMessageCenterManager::vibrationCount() { return g_vibrations.loadRelaxed(); }

void KQMessageCenterManager::checkRemoteNotificationStatus() {
    auto& defaults = platform::UserDefaults::standard();
    const qint64 now = qint64(platform::Clock::secondsSince1970());
    if (now - defaults.integerForKey(QStringLiteral("CheckRemoteNotificationTime")) < 604800) return;
    defaults.setValue(QStringLiteral("CheckRemoteNotificationTime"), now);
    if (platform::NotificationPermission::isEnabled()) return;
    platform::AlertController::showAlert(QStringLiteral("您现在无法收到新消息通知。请到系统“设置”中开启"), QString(),
                                         QStringLiteral("取消"), {QStringLiteral("去开启")}, [](int index) {
        if (index == 1) platform::NotificationPermission::openSettings();
    });
}
