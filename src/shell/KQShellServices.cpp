/*
 * Fills the function slots of the shared KQShellServices object that are still empty with calls
 * into account, inquiry, weather and core code. A slot that already holds a function is left
 * alone, so an earlier assignment wins and a repeated call changes nothing.
 */
#include "ui/app/KQShellServices.h"

#include "account/MyInfoViewController.h"
#include "core/files/KQFileHelper.h"
#include "inquiry/KQInquiryHelper.h"
#include "core/model/CachedActionModel.h"
#include "weather/KQLocationManager.h"

// The shell sits above every feature, so it connects the entries whose owners have no static
// initialiser of their own.
void KQShellServices::connectLinkedServices() {
    KQShellServices& s = shared();
    if (!s.openTaskListView)
        s.openTaskListView = [](Nav nav) { MyInfoViewController::openTaskListView(nav); };
    if (!s.asthmaInquiry) {
        s.asthmaInquiry = [](const QString& formId, const QString& doctorId, const QString& doctorName,
                             const QString& eventId, Nav nav) {
            // The slot offers fewer parameters than the helper takes, so the rest are fixed here
            // as empty strings, nulls and false. Keep eventId in seventh place: its neighbours are
            // strings too, and the compiler would not notice a swap.
            KQInquiryHelper::asthmaInquiryWithRecoveryPlanStreamFormId(formId, doctorId, doctorName, QString(), QString(),
                                                                       QString(), eventId, nullptr, nullptr, false,
                                                                       nullptr, nav);
        };
    }
    if (!s.loadAllCityFromFile)
        s.loadAllCityFromFile = [] { KQLocationManager::sharedInstance().loadAllCityFromFile(); };
    if (!s.loadLocalHospital)
        s.loadLocalHospital = [] { KQFileHelper::loadLocalHospital(); };
    if (!s.submitAllCachedAction)
        s.submitAllCachedAction = [] { CachedActionModel::submitAllCachedAction(); };
}
