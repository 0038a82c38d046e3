#include "ui/route/ExternalScreens.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/ui/screens/ViewController.h"
#include "core/route/Routes.h"

#include <QtDebug>

namespace external {

const QList<Screen>& screens() {
    static const QList<Screen> table{
        // Named by dispatch descriptions. The add-on verification page is reached by links only;
        // its result is the booking screen's to give, so a link sets none of its values.
        {QStringLiteral("AppointPlusVerificationViewController"), {}, true},
        // A consultation and its invited doctor; the applicant is the session's user.
        {QStringLiteral("ApplyConsultationViewController"),
         {QStringLiteral("consultationId"), QStringLiteral("invitedExpertId"), QStringLiteral("invitedExpertName")}, true},
        {QStringLiteral("AcceptOfflineConsultViewController"), {QStringLiteral("recordId")}, true},
        // The follow-up history with its kind, layout and doctor only.
        {QStringLiteral("FollowupHistoryViewController"),
         {QStringLiteral("serviceType"), QStringLiteral("userId"), QStringLiteral("followupHistoryType")}, true},
        // No screen opens the withdrawal or the team's records: links reach them this way only.
        {QStringLiteral("WithdrawViewController"), {}, true},
        {QStringLiteral("TransactionRecordViewController"), {QStringLiteral("type"), QStringLiteral("showTeamCell")}, true},

        // Opened by the app's links (KQSchemeRoute), by scene and action.
        {QStringLiteral("DoctorDetailedViewController"), {QStringLiteral("doctorId")}, false, QStringLiteral("doctor/doctordetail")},
        {QStringLiteral("SearchedDoctorListViewController"), {QStringLiteral("canSearch"), QStringLiteral("searchContent")},
         false, QStringLiteral("doctor/doctorList")},
        {QStringLiteral("TodayFreeInquiryViewController"), {}, false, QStringLiteral("clinic/freeClinic")},
        {QStringLiteral("DiseasesDetailViewController"), {QStringLiteral("sickId")}, false, QStringLiteral("disease/diseaseDetail")},
        {QStringLiteral("TwoDimensionCodeViewController"), {}, false, QStringLiteral("qrcode/pointCard")},
        {QStringLiteral("ACTHistoryViewController"), {}, false, QStringLiteral("selfTest/ACTHistory")},
        {QStringLiteral("CommonWebViewController"),
         {QStringLiteral("webUrl"), QStringLiteral("allowsBridge"), QStringLiteral("openedFromOutside")}, false,
         QStringLiteral("webview")},
    };
    return table;
}

const Screen* find(const QString& className) {
    for (const Screen& s : screens())
        if (s.className == className) return &s;
    return nullptr;
}

platform::ViewController* make(const QString& className, const QVariantMap& values) {
    const Screen* entry = find(className);
    if (!entry) return nullptr;
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(className);
    if (!screen) return nullptr;
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (entry->values.contains(it.key())) screen->setProperty(it.key().toUtf8().constData(), it.value());
        else qWarning().noquote() << QStringLiteral("external screen %1: no value \"%2\"").arg(className, it.key());
    }
    return screen;
}

platform::ViewController* openLink(const QString& link, platform::NavigationController* nav, const QVariantMap& values) {
    for (const Screen& s : screens())
        if (!link.isEmpty() && s.link == link) return route::push(nav, make(s.className, values));
    return nullptr;
}

} // namespace external
