#include "chat/KQMessageCenterManager.h"
#include "chat/ChatService.h"

#include "chat/ChatNotifications.h"
#include "chat/ChatService.h"
#include "chat/ChatStore.h"
#include "chat/NoticeCenterViewController.h"
#include "core/util/KQQueueHelpers.h"
#include "core/util/KQValidation.h"
#include "core/util/KQViewOwners.h"
#include "core/route/DiscoverRoutes.h"
#include "core/route/HomeRoutes.h"
#include "core/route/MedicineRoutes.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/NotificationPermission.h"
#include "platform/ui/screens/AlertController.h"
#include "platform/ui/screens/MessageBar.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/TabBarController.h"
#include "ui/app/KQAppFrame.h"

#include <QApplication>
#include <QAtomicInt>
#include <QEvent>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QUrl>

namespace {
QAtomicInt g_vibrations;
// Read and written on the main thread only.
qint64 g_unreadCount = 0;
QString g_unreadCountUser;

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
    chatstore::queryEventListWithType(type, [](QList<KQEventModel> events) {
        if (!events.isEmpty()) KQMessageCenterManager::navigateWithEventModel(events.front(), true);
    });
}

void openEventWithId(const QString& sessionId, bool vibrate) {
    if (sessionId.isEmpty()) return;
    chat::service::queryEventWithId(sessionId, [vibrate](std::optional<KQEventModel> e) {
        if (!e) return;
        if (vibrate) KQMessageCenterManager::playVibrateEffect();
        KQMessageCenterManager::navigateWithEventModel(e, true);
    });
}
} // namespace

qint64 KQMessageCenterManager::unreadCount() {
    return g_unreadCountUser == chatstore::currentUser() ? g_unreadCount : 0;
}

void KQMessageCenterManager::refreshUnreadCount(std::function<void(qint64)> block) {
    const QString uid = chatstore::currentUser();
    chatstore::queryAllDisplayedEventUnReadMessageCountWithCompletionBlock([uid, block](qint64 n) {
        // A count for a user who has gone meanwhile is not the owner's.
        if (uid == chatstore::currentUser()) {
            const qint64 before = unreadCount();
            g_unreadCount = n;
            g_unreadCountUser = uid;
            if (n != before) notify::post(UnreadCountChanged{n});
        }
        if (block) block(n);
    });
}

void KQMessageCenterManager::queryEventPage(int offset, int count,
                                            std::function<void(QList<KQEventModel>, bool more)> block) {
    chatstore::queryEventPage(offset, count, std::move(block));
}

void KQMessageCenterManager::queryUnreadCountOfEvent(const KQEventModel& event, std::function<void(qint64)> block) {
    const qint64 type = event.eventType;
    const QString id = event.eventId;
    KQUtils::executeGlobalQueue([type, id, block] {
        const qint64 n = type == 6 ? chatstore::getUnreadMessagesCountWithRecordTypes({4})
                                   : chatstore::queryUnreadMessagesCountWithRecordId(id);
        if (block) KQUtils::executeMainQueue([block, n] { block(n); });
    });
}

void KQMessageCenterManager::watchEventList() {
    static QPointer<QObject> watcher;
    if (watcher || !QCoreApplication::instance()) return;
    watcher = new QObject(QCoreApplication::instance());
    auto changed = [] { notify::post(EventListChanged{}); };
    notify::observe<EventsReceived>(watcher.data(), changed);
    notify::observe<MessagesReceived>(watcher.data(), changed);
    notify::observe<MessageSent>(watcher.data(), changed);
}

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
        chat::service::receiveMessages({m}, true, /*pushed*/ true);
    } else if (type == QLatin1String("pull")) {
        chat::service::queryUnrecievedEventWithCompletionBlock(nullptr);
    } else if (type == QLatin1String("session") || type == QLatin1String("system")) {
        const QVariant extras = message.value(QStringLiteral("extras"));
        if (extras.typeId() != QMetaType::QVariantMap) return;
        const QVariant content = extras.toMap().value(QStringLiteral("content"));
        if (content.typeId() != QMetaType::QString || content.toString().isEmpty()) return;
        bool ok = false;
        const KQEventModel e = KQEventModel::fromServerJson(KQUtils::covertStringToDictionary(content.toString()), &ok);
        if (!ok) return;
        chat::service::confirmReceiveEventList({e}, nullptr);
    }
    // "dynamic", "doc_att" and anything else: nothing.
}

void KQMessageCenterManager::receiveApplicationNotifacation(const QVariantMap& notification) {
    if (notification.isEmpty()) return;
    const QJsonObject payload = parseJsonText(notification.value(QStringLiteral("type")));
    const QString type = typeOf(payload);
    const QString sessionId = textOf(payload, "sessionId");
    if (type == QLatin1String("pull")) {
        chat::service::queryUnrecievedEventWithCompletionBlock([sessionId](bool ok) {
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
        // The page reaches the app's bridge only from the platform's own hosts (the screen's rule).
        // A push is outside input: what its page asks to store waits for the user.
        route::open(KQUtils::displayedNavigationController(), WebPageRoute{.url = url.toString(), .openedFromOutside = true});
    } else if (type == QLatin1String("tokenMedicine")) {
        navigateTokenMedicineWithRecordId(sessionId);
    } else if (type == QLatin1String("nightTask")) {
        route::open(KQUtils::displayedNavigationController(), TaskUpdateRoute{.navigate = true});
    }
}

void KQMessageCenterManager::receiveApplicationNotifacationWhenActive(const QVariantMap& notification) {
    if (notification.isEmpty()) return;
    const QJsonObject payload = parseJsonText(notification.value(QStringLiteral("type")));
    if (typeOf(payload) != QLatin1String("tokenMedicine")) return;
    playVibrateEffect();
    // The banner "用药提醒"; a tap on it or its button opens the day's doses.
    handleTokenMedicineNotification(notification, true);
}

void KQMessageCenterManager::navigateWithEventModel(std::optional<KQEventModel> event, bool push) {
    if (!event) return;
    KQEventModel e = *event;
    e.deleteFlag = 0;
    const QString uid = chatstore::currentUser();
    if (!e.eventId.isEmpty() && !uid.isEmpty()) {
        e.currentUserId = uid;
        chatstore::saveEvent(e);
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

void KQMessageCenterManager::navigateTokenMedicineWithRecordId(const QString& recordId, platform::NavigationController* nav) {
    static const char* const kContainer = "MedicineRecordViewController";
    if (!nav) nav = KQUtils::displayedNavigationController();
    if (!nav) return;
    const QList<platform::ViewController*> stack = nav->viewControllers();
    for (auto it = stack.crbegin(); it != stack.crend(); ++it) {
        if ((*it)->inherits(kContainer)) {
            if (nav->topViewController() != *it) nav->popToViewController(*it, true);
            return;
        }
    }
    route::push(nav, route::make(MedicineRecordRoute{.recoveryPlanStreamFormId = recordId}));
}

bool KQMessageCenterManager::handleTokenMedicineNotification(const QVariantMap& payload, bool applicationFront) {
    // "type" is JSON text of an object; anything else is not a reminder.
    const QVariant typeValue = payload.value(QStringLiteral("type"));
    if (typeValue.typeId() != QMetaType::QString) return false;
    const QJsonDocument doc = QJsonDocument::fromJson(typeValue.toString().toUtf8());
    if (!doc.isObject()) return false;
    const QJsonObject o = doc.object();
    if (o.value(QStringLiteral("type")).toString() != QStringLiteral("tokenMedicine")) return false;
    QString formId;
    model::stringFromJson(o.value(QStringLiteral("sessionId")), formId);
    if (!applicationFront) {
        // At launch the window gets its screens after the payload arrives: open it then.
        if (KQUtils::displayedNavigationController()) navigateTokenMedicineWithRecordId(formId);
        else KQUtils::executeMainQueue([formId] { navigateTokenMedicineWithRecordId(formId); });
        return true;
    }
    auto* bar = platform::MessageBar::showMessage(QStringLiteral("用药提醒"), QStringLiteral("该吃药啦！"),
                                                  platform::MessageBar::Type::Warning, 3.5,
                                                  [formId] { navigateTokenMedicineWithRecordId(formId); });
    addTokenMedicineGoButton(bar);
    return true;
}

namespace {
// Keeps the banner's button at its right edge, vertically centred under the status strip, once
// the bar has its size (a queued bar gets it only when its turn comes).
class GoButtonPlacer : public QObject {
public:
    GoButtonPlacer(QWidget* bar, QPushButton* button) : QObject(bar), m_button(button) { bar->installEventFilter(this); }
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show) place(static_cast<QWidget*>(o));
        return false;
    }
    void place(QWidget* bar) {
        const int w = 64, h = 28, statusStrip = 20;
        m_button->setGeometry(bar->width() - w - 15, statusStrip + (bar->height() - statusStrip - h) / 2, w, h);
        m_button->raise();
    }
private:
    QPushButton* m_button;
};
} // namespace

QPushButton* KQMessageCenterManager::addTokenMedicineGoButton(platform::MessageBar* bar) {
    if (!bar) return nullptr;
    auto* go = new QPushButton(QStringLiteral("去吃药"), bar);
    go->setObjectName(QStringLiteral("medicineReminderGoButton"));
    go->setCursor(Qt::PointingHandCursor);
    go->setFocusPolicy(Qt::NoFocus);
    go->setStyleSheet(QStringLiteral("QPushButton { color: #DAC558; background: white; border: none; border-radius: 4px;"
                                     " font-size: 13px; font-weight: bold; }"));
    // The button does what a tap on the banner does: the banner goes and the day's doses open.
    QPointer<platform::MessageBar> guard(bar);
    QObject::connect(go, &QPushButton::clicked, bar, [guard] { if (guard) guard->tap(); });
    auto* placer = new GoButtonPlacer(bar, go);
    placer->place(bar);
    go->show();   // the bar may already be on display
    return go;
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
