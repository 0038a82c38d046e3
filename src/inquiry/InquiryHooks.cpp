#include "inquiry/InquiryHooks.h"

#include "inquiry/KQInquiryHelper.h"
#include "inquiry/TodayFreeInquiryViewController.h"
#include "ui/route/KQLinkActions.h"

void installInquiryHooks() {
    KQLinkActions& links = KQLinkActions::shared();
    // The "doctor" link's asthma doctor list starts the asthma inquiry of the user's plan.
    links.asthmaInquiry = [](const QString& formId, const QString& doctorId, const QString& doctorName,
                             const QString& eventId, platform::NavigationController* nav) {
        KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(formId, doctorId, doctorName, QString(), QString(),
                                                                   QString(), eventId, nullptr, nullptr, false, nullptr, nav);
    };
    // The "clinic" link's "freeClinicDetail" takes a place through the class method.
    links.createFreeClinic = [](const QString& doctorId, const QString& doctorName, platform::NavigationController* nav) {
        TodayFreeInquiryViewController::createFreeClinicWithDoctorId(doctorId, doctorName, nullptr, nav, nullptr);
    };
}
