/*
 * Keeps two constant tables, the screens that outside text may name and the home-screen shortcuts,
 * and the lookups that act on them. A link passes from openLink to make, which finds the row by
 * class name, has ScreenRegistry create the screen and sets the listed values; route::push then
 * receives it. Shortcuts do not take that path, as each row carries a function that opens a typed
 * route. Both tables are built on first use and not changed afterwards, so pointers and references
 * into them stay valid.
 */
#include "ui/route/ExternalScreens.h"

#include "platform/foundation/ScreenRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/screens/ViewController.h"
#include "core/route/AccountRoutes.h"
#include "core/route/ChatRoutes.h"
#include "core/route/HomeRoutes.h"
#include "core/route/Routes.h"

#include <QtDebug>

namespace external {

const QList<Screen>& screens() {
    // The first group of rows leaves the link out, so it stays empty and openLink cannot reach
    // them. The second group has a link and dispatchable false. The link text must match what
    // KQSchemeRoute passes to openLink, letter for letter.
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

// Matches the exact class name, case included. The result points into the static table, so the
// caller must not delete it.
const Screen* find(const QString& className) {
    for (const Screen& s : screens())
        if (s.className == className) return &s;
    return nullptr;
}

platform::ViewController* make(const QString& className, const QVariantMap& values) {
    const Screen* entry = find(className);
    // The table is asked before the registry, so a name outside the table creates nothing even if
    // a screen of that name is registered.
    if (!entry) return nullptr;
    platform::ViewController* screen = platform::ScreenRegistry::shared().create(className);
    if (!screen) return nullptr;
    // A QVariantMap runs in key order, not in the order the caller wrote: for the web page
    // allowsBridge and openedFromOutside are set before webUrl. With {"sickId", "title"} for
    // DiseasesDetailViewController, sickId is set and title is only logged, because that row does
    // not list it.
    for (auto it = values.cbegin(); it != values.cend(); ++it) {
        if (entry->values.contains(it.key())) screen->setProperty(it.key().toUtf8().constData(), it.value());
        else qWarning().noquote() << QStringLiteral("external screen %1: no value \"%2\"").arg(className, it.key());
    }
    return screen;
}

platform::ViewController* openLink(const QString& link, platform::NavigationController* nav, const QVariantMap& values) {
    // The test for an empty link matters because the dispatch rows have an empty link themselves;
    // without it an empty string would match the first row and open its screen.
    for (const Screen& s : screens())
        if (!link.isEmpty() && s.link == link) return route::push(nav, make(s.className, values));
    return nullptr;
}

// The functions in the rows capture nothing, which lets them convert to the plain function pointer
// that Shortcut::open is. A row that captured a variable would not compile.
const QList<Shortcut>& shortcuts() {
    // Each opens its owner's route, which asks for a login first when nobody is signed in.
    static const QList<Shortcut> table{
        {QStringLiteral("shortcuts.scan"), QStringLiteral("扫一扫"), QStringLiteral("扫一扫快速添加医生"),
         QStringLiteral("touch_two"), false,
         [](platform::NavigationController* nav) { route::open(nav, HomeScanRoute{}); }},
        {QStringLiteral("shortcuts.secretary"), QStringLiteral("zezu"), QStringLiteral("咨询您的zezu"),
         QStringLiteral("touch_sectery"), false,
         [](platform::NavigationController* nav) { route::open(nav, SecretaryChatRoute{}); }},
        {QStringLiteral("shortcuts.task"), QStringLiteral("今日任务"), QStringLiteral("快速查看您的今日任务列表"),
         QStringLiteral("touch_taskList"), false,
         [](platform::NavigationController* nav) { route::open(nav, MyInfoTaskListRoute{}); }},
        {QStringLiteral("shortcuts.plandata"), QStringLiteral("健康数据"), QStringLiteral("快速查看您的哮喘管理数据"),
         QStringLiteral("touch_healthPlan"), true,
         [](platform::NavigationController* nav) { route::open(nav, HomeHealthDataRoute{}); }},
    };
    return table;
}

QList<Shortcut> installedShortcuts() {
    // Tests whether a value is stored at all, not what it contains. Without one the list is scan,
    // secretary and task; with one plandata follows as the fourth.
    const bool plan = platform::UserDefaults::standard().value(QStringLiteral("recoveryPlanStreamFormId")).isValid();
    QList<Shortcut> items;
    for (const Shortcut& s : shortcuts())
        if (!s.needsPlan || plan) items.append(s);
    return items;
}

// True means that the type was found and its function called, not that a screen appeared.
// needsPlan plays no part here; it only decides what installedShortcuts returns.
bool openShortcut(const QString& type, platform::NavigationController* nav) {
    for (const Shortcut& s : shortcuts()) {
        if (s.type == type) {
            s.open(nav);
            return true;
        }
    }
    return false;
}

} // namespace external
