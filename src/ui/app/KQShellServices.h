#pragma once
#include <QString>
#include <QVariantMap>
#include <functional>

namespace platform {
class NavigationController;
class ViewController;
}

// Entry points of the features that the shell calls from its ways in (routes, shortcuts, push
// messages, start-up), and that a feature lower in the order calls in a feature above it. The
// feature that owns one sets it when it is linked in (a static initialiser in its own folder), or
// the shell connects it (connectLinkedServices, defined in shell/); while one is unset, the call
// does nothing.
struct KQShellServices {
    using Nav = platform::NavigationController*;
    static KQShellServices& shared();
    // Connects the entry points whose owners are built into the program; one already set (by its
    // owner or a test) is kept. Defined by the shell, which is linked into the program.
    static void connectLinkedServices();

    // Home screen.
    std::function<void(Nav)> openTwoDimensionCodeAction;   // NimbHomeNavigationBar: the QR scanner or the login
    std::function<void(Nav)> openHealthDatasView;          // NimbHomeViewController: the plan's health data
    std::function<void(bool navigate)> showTaskUpdateNavigateToHome;   // NimbHomeViewController: a "nightTask" push
    // Me tab.
    std::function<void(Nav)> openTaskListView;             // MyInfoViewController: today's tasks
    // Messages and chat.
    std::function<void(const QString& content, Nav)> openSecretaryWithContent;   // ChatViewController
    std::function<void(const QVariantMap&)> receiveSocketMessage;                 // KQMessageCenterManager
    std::function<void(const QVariantMap&)> receiveApplicationNotifacation;
    std::function<void(const QVariantMap&)> receiveApplicationNotifacationWhenActive;
    std::function<void(std::function<void(qint64)>)> queryAllDisplayedEventUnReadMessageCount;   // KQEventModel
    std::function<void()> queryUnrecievedEvent;
    std::function<void()> createMessageIndex;             // KQMessage
    std::function<void()> createEventIndex;               // KQEventModel
    std::function<void()> createMessageTable;             // saves one empty KQMessage (creates its table)
    std::function<void()> startPushOutlet;                // the local push client's delivery channel
    // Inquiries.
    std::function<void(const QString& formId, const QString& doctorId, const QString& doctorName,
                       const QString& eventId, Nav)> asthmaInquiry;             // KQInquiryHelper
    std::function<void(const QString& doctorId, const QString& doctorName, Nav)> createFreeClinic;   // TodayFreeInquiryViewController
    // Orders and payments.
    std::function<platform::ViewController*()> purchaseRehabilitationVcFromHome;
    std::function<platform::ViewController*(const QString& id, const QString& name, int serviceType)> purchaseRehabilitationVcWithDoctorId;
    std::function<platform::ViewController*(const QString& id, const QString& name, int serviceType)> purchaseRehabilitationVcWithDoctorTeamId;
    // Health plans.
    std::function<void()> submitAllCachedAction;          // CachedActionModel
    // Weather and core resources.
    std::function<void()> loadAllCityFromFile;            // KQLocationManager
    std::function<void()> loadLocalHospital;              // KQFileHelper
};
