/*
 * Turns the query of an app link into a screen on the displayed stack. openWithUrl parses the text
 * into a map and queues navigationWithParam, which chooses by scene and then mostly by action.
 * From there a link goes to external::openLink for a screen of the table, to route::open for a
 * typed route, or to CKDispatcherCenter for a screen description. The class keeps no state: the
 * stack is looked up when the route runs, and an unknown scene or action does nothing.
 */
#include "ui/route/KQSchemeRoute.h"

#include "platform/foundation/Dispatch.h"
#include "ui/route/ExternalScreens.h"
#include "platform/ui/screens/NavigationController.h"
#include "ui/route/CKDispatcherCenter.h"
#include "ui/app/KQAppFrame.h"
#include "core/route/ChatRoutes.h"
#include "core/route/InquiryRoutes.h"
#include "core/route/PayRoutes.h"
#include "core/session/NimbUser.h"

#include <QUrl>
#include <kestova/BuildConfig.h>

namespace {

// Decodes the bytes as UTF-8, so "%E5%93%AE%E5%96%98" becomes "哮喘". A "+" stays a plus sign and
// does not turn into a space.
QString decode(const QString& part) {
    return QUrl::fromPercentEncoding(part.toUtf8());
}

// A link's screen goes on the stack the user sees; with none, nothing opens.
template <class Route>
void openOnStack(platform::NavigationController* nav, const Route& r) {
    if (nav) route::open(nav, r);
}

} // namespace

KQSchemeRoute::Params KQSchemeRoute::parseQuery(const QString& url) {
    Params params;
    if (url.isEmpty())
        return params;
    // Only the text between the first and second "?" is used. An address passed as a value must
    // therefore have its own "?" encoded as "%3F", or everything after it is lost.
    const QStringList pieces = url.split(QLatin1Char('?'));
    if (pieces.size() < 2 || pieces.at(1).isEmpty())
        return params;
    const QStringList pairs = pieces.at(1).split(QLatin1Char('&'));
    for (const QString& piece : pairs) {
        if (piece.isEmpty())
            continue;
        const QStringList kv = piece.split(QLatin1Char('='));
        if (kv.size() != 2)
            continue;
        const QString key = decode(kv.at(0));
        const QString value = decode(kv.at(1));
        // Tested after decoding, so callers can take a key that is present to have a non-empty
        // value.
        if (key.isEmpty() || value.isEmpty())
            continue;
        params.insert(key, value);
    }
    return params;
}

void KQSchemeRoute::openWithUrl(const QString& url) {
    const Params params = parseQuery(url);
    if (params.isEmpty())
        return;
    // The map is captured by value because the queued call runs after this function's local copy
    // is gone.
    platform::dispatch::async_main([params] { navigationWithParam(params); });
}

platform::NavigationController* KQSchemeRoute::displayedNavigationController() {
    return KQAppFrame::displayedNavigationController();
}

void KQSchemeRoute::openDoctorDetailWithId(const QString& doctorId) {
    external::openLink(QStringLiteral("doctor/doctordetail"), displayedNavigationController(),
                       {{QStringLiteral("doctorId"), doctorId}});
}

void KQSchemeRoute::openWebPage(const QString& url, platform::NavigationController* nav, bool fromOutside) {
    // Whether the bridge is allowed is worked out here from the same address that is opened. It is
    // not a parameter, so neither a caller nor a key in the link can choose it.
    external::openLink(QStringLiteral("webview"), nav,
                       {{QStringLiteral("webUrl"), url}, {QStringLiteral("allowsBridge"), isPlatformUrl(url)},
                        {QStringLiteral("openedFromOutside"), fromOutside}});
}

bool KQSchemeRoute::isPlatformUrl(const QString& url) {
    // Strict mode makes a malformed address invalid instead of letting QUrl repair it into
    // something else. QUrl also lowercases the scheme, so "HTTPS" passes the comparison below.
    const QUrl u(url, QUrl::StrictMode);
    if (!u.isValid() || (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https")))
        return false;
    // An address with a user name or password before the host never counts as a platform page,
    // even when the host itself is listed.
    if (!u.userInfo().isEmpty())
        return false;
    const QString host = u.host().toLower();
    if (host.isEmpty())
        return false;
    const QStringList hosts = QString::fromUtf8(buildconfig::kPlatformHosts).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString allowed : hosts) {
        allowed = allowed.trimmed().toLower();
        // A blank entry would reduce the suffix below to a lone dot, which a host name ending in a
        // dot would match.
        if (allowed.isEmpty())
            continue;
        // The added dot limits the suffix match to whole labels: with "abc.test" listed,
        // "m.abc.test" matches and "xabc.test" does not.
        if (host == allowed || host.endsWith(QLatin1Char('.') + allowed))
            return true;
    }
    return false;
}

void KQSchemeRoute::dynamicDispatchWithParams(const Params& params) {
    const QString scene = params.value(QStringLiteral("scene"));
    // For this scene "action" is not an action name but the JSON text of the screen description,
    // handed on as a string value. navigationWithParam sends only this scene here and handles
    // "webview" itself.
    if (scene == QLatin1String("dynamicDispatch")) {
        CKDispatcherCenter::pushWithParams(QJsonValue(params.value(QStringLiteral("action"))),
                                           displayedNavigationController());
    } else if (scene == QLatin1String("webview")) {
        openWebPage(params.value(QStringLiteral("url")), displayedNavigationController());
    }
}

void KQSchemeRoute::navigationWithParam(const Params& params) {
    const QString scene = params.value(QStringLiteral("scene"));
    const QString action = params.value(QStringLiteral("action"));
    platform::NavigationController* nav = displayedNavigationController();

    if (scene == QLatin1String("doctor")) {
        if (action == QLatin1String("doctordetail")) {
            // The link's key is "id", while the screen's property is doctorId.
            if (params.contains(QStringLiteral("id")))
                openDoctorDetailWithId(params.value(QStringLiteral("id")));
        } else if (action == QLatin1String("doctorList")) {
            const QString disease = params.value(QStringLiteral("disease"));
            if (disease.isEmpty())
                return;
            // Asthma does not lead to a doctor list: it opens the inquiry with the form and doctor
            // of the signed-in user's plan. Another disease opens the list with its name as the
            // search text.
            if (disease == QStringLiteral("哮喘")) {
                const NimbUser& user = NimbUser::sharedInstance();
                route::open(nav, StartAsthmaInquiryRoute{user.recoveryPlanStreamFormId(), user.healthPlanDoctorId(),
                                                         user.healthPlanDoctorName(), QStringLiteral("1")});
            } else {
                platform::ViewController* screen = external::openLink(
                    QStringLiteral("doctor/doctorList"), nav,
                    {{QStringLiteral("canSearch"), true}, {QStringLiteral("searchContent"), disease}});
                // The screen is null when nothing was opened. For "糖尿病" the title becomes
                // "糖尿病相关的医生".
                if (screen)
                    screen->setTitle(QStringLiteral("%1相关的医生").arg(disease));
            }
        }
    } else if (scene == QLatin1String("clinic")) {
        if (action == QLatin1String("freeClinic")) {
            external::openLink(QStringLiteral("clinic/freeClinic"), nav);
        } else if (action == QLatin1String("freeClinicDetail")) {
            // Keys missing from the link arrive as empty strings, since QMap::value returns a
            // default one.
            route::open(nav, CreateFreeClinicRoute{params.value(QStringLiteral("doctorId")),
                                                   params.value(QStringLiteral("doctorName"))});
        }
    } else if (scene == QLatin1String("secretary")) {
        if (action == QLatin1String("ksSecretary"))
            openOnStack(nav, SecretaryChatRoute{params.value(QStringLiteral("content"))});
    } else if (scene == QLatin1String("recovery")) {
        if (action == QLatin1String("recoveryPlan"))
            openOnStack(nav, PurchaseRehabilitationRoute{});
    } else if (scene == QLatin1String("disease")) {
        if (action == QLatin1String("diseaseDetail"))
            external::openLink(QStringLiteral("disease/diseaseDetail"), nav,
                               {{QStringLiteral("sickId"), params.value(QStringLiteral("sickId"))}});
    } else if (scene == QLatin1String("qrcode")) {
        if (action == QLatin1String("pointCard"))
            external::openLink(QStringLiteral("qrcode/pointCard"), nav);
    } else if (scene == QLatin1String("selfTest")) {
        if (action == QLatin1String("ACTHistory"))
            external::openLink(QStringLiteral("selfTest/ACTHistory"), nav);
    } else if (scene == QLatin1String("dynamicDispatch")) {
        dynamicDispatchWithParams(params);
    } else if (scene == QLatin1String("clearViewStack")) {
        // Opens nothing; it returns the displayed stack to its root screen, whatever the action
        // is.
        if (nav)
            nav->popToRootViewControllerAnimated(true);
    } else if (scene == QLatin1String("rehabilitatedetail")) {
        // These keys are all lower case, unlike the "doctorId" of the free clinic, and the map
        // distinguishes case. When a link has both ids the doctor wins and the team is ignored;
        // with neither, nothing opens.
        const QString doctorId = params.value(QStringLiteral("doctorid"));
        const QString teamId = params.value(QStringLiteral("doctorteamid"));
        if (!doctorId.isEmpty())
            openOnStack(nav, PurchaseRehabilitationRoute{.doctorId = doctorId});
        else if (!teamId.isEmpty())
            openOnStack(nav, PurchaseRehabilitationRoute{.doctorTeamId = teamId});
    } else if (scene == QLatin1String("webview")) {
        openWebPage(params.value(QStringLiteral("url")), nav);
    }
}
