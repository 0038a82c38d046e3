#pragma once
// What an app link (KQSchemeRoute) and the Me tab open in features above the interface layer when
// opening takes more than a screen's class name. Each feature installs its entries from its
// install<F>Hooks() function; while one is unset, the link does nothing (unsetEntries() names them).
#include <QString>
#include <QStringList>
#include <array>
#include <functional>

namespace platform {
class NavigationController;
class ViewController;
}

struct KQLinkActions {
    using Nav = platform::NavigationController*;
    static KQLinkActions& shared();

    // Inquiry: the asthma inquiry of the user's plan; a free-clinic place with a doctor.
    std::function<void(const QString& formId, const QString& doctorId, const QString& doctorName,
                       const QString& eventId, Nav)> asthmaInquiry;
    std::function<void(const QString& doctorId, const QString& doctorName, Nav)> createFreeClinic;
    // Chat: the assistant's conversation, its input prepared with the content.
    std::function<void(const QString& content, Nav)> openSecretaryWithContent;
    // Pay: the plan purchase, from home, for a doctor or for a doctor team (not pushed yet).
    std::function<platform::ViewController*()> purchaseRehabilitationVcFromHome;
    std::function<platform::ViewController*(const QString& id, const QString& name, int serviceType)> purchaseRehabilitationVcWithDoctorId;
    std::function<platform::ViewController*(const QString& id, const QString& name, int serviceType)> purchaseRehabilitationVcWithDoctorTeamId;

    static constexpr std::array kEntryNames{"asthmaInquiry", "createFreeClinic", "openSecretaryWithContent",
                                            "purchaseRehabilitationVcFromHome", "purchaseRehabilitationVcWithDoctorId",
                                            "purchaseRehabilitationVcWithDoctorTeamId"};
    QStringList unsetEntries() const;
};
