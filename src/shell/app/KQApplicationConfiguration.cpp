#include "shell/app/KQApplicationConfiguration.h"
#include "chat/ChatService.h"

#include "core/model/KQEventModel.h"
#include "core/model/KQMessage.h"
#include "chat/KQMessageCenterManager.h"
#include "core/endpoints/KQWebHost.h"
#include "core/model/Store.h"
#include "core/request/KQNetWorkManager.h"
#include "core/session/KQUtilsUser.h"
#include "core/session/NimbUser.h"
#include "core/storage/KQImageLoader.h"
#include "account/KQSocialLogin.h"
#include "core/tracking/KQNetWorkTracking.h"
#include "core/tracking/KQTracking.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/services/ServiceNotifications.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"
#include "platform/services/outside/OutsideClients.h"
#include "platform/services/outside/PushOutlet.h"
#include "platform/ui/screens/NavigationController.h"
#include "platform/ui/screens/ProgressHUD.h"
#include "core/model/CachedActionModel.h"
#include "shell/KQShellSettings.h"
#include "ui/app/KQShellUi.h"
#include "ui/app/KQStartupIdle.h"
#include "shell/contact/KQAddressBookHelper.h"
#include "shell/patch/KQPatchHelper.h"
#include "ui/theme/KQTheme.h"
#include "ui/theme/ThemeFont.h"
#include "weather/WeatherService.h"

#include <kestova/BuildConfig.h>

namespace {
KQApplicationConfiguration* g_shared = nullptr;

// The share client's login for a platform named as the login helper names it.
void socialLogin(const QString& platformName, bool, platform::ViewController*, KQSocialLogin::Answer answer) {
    platform::ShareClient::Platform p = platform::ShareClient::Sina;
    if (platformName == QLatin1String("qq"))
        p = platform::ShareClient::QQ;
    else if (platformName == QLatin1String("weixin"))
        p = platform::ShareClient::WechatSession;
    else if (platformName != QLatin1String("sinaweibo")) {
        if (answer)
            answer(5050, KQSocialAccount());
        return;
    }
    platform::ShareClient::shared().login(p, [answer](const platform::ShareClient::Result& r) {
        KQSocialAccount account;
        account.usid = r.account.value(QStringLiteral("usid")).toString();
        account.openId = r.account.value(QStringLiteral("openId")).toString();
        account.unionId = r.account.value(QStringLiteral("unionId")).toString();
        account.userName = r.account.value(QStringLiteral("userName")).toString();
        account.iconURL = r.account.value(QStringLiteral("iconURL")).toString();
        if (answer)
            answer(r.code, account);
    });
}
} // namespace

KQApplicationConfiguration& KQApplicationConfiguration::sharedInstance() {
    if (!g_shared)
        g_shared = new KQApplicationConfiguration();
    return *g_shared;
}

void KQApplicationConfiguration::resetForTesting() {
    KQStartupIdle::resetForTesting();
    platform::Reachability::shared().release();
    if (g_shared) {
        platform::NotificationCenter::defaultCenter().removeObserver(g_shared);
        delete g_shared;
    }
    g_shared = nullptr;
}

void KQApplicationConfiguration::applicationDidFinishLaunchingWithOptions(const QVariantMap& launchOptions) {
    setupSystemConfig();
    setupTrackingWithOptions(launchOptions);
    setupNoticationCenterWithOptions(launchOptions);
    setupAppearance();
    setupUmengShare();
}

void KQApplicationConfiguration::setupSystemConfig() {
    // The first request starts the reachability monitor, whose system backends (D-Bus, GLib) the
    // first screen does not need: it starts once start-up has settled. Until then the status is
    // unknown, which counts as reachable.
    platform::Reachability::shared().hold();
    KQStartupIdle::afterStartup([] { platform::Reachability::shared().release(); });
    // The one database of the persisted models lives at "<caches>/database/kestova.db".
    model::Store::queue();
    // Every image view loads addresses through the shared loader (memory, disk, network).
    KQImageLoader::install();
    step(QStringLiteral("database"));
    // The stored patch runs first thing; asking the server for a newer one (an RSA exchange that
    // loads the crypto library's algorithms) waits until the first screen has settled.
    KQStartupIdle::afterStartup([stored = KQPatchHelper::runStoredPatch()] {
        KQPatchHelper::queryServerPatchWithPatchModel(stored);
    });
    step(QStringLiteral("patch"));
    // Cookies: the request layer's cookie jar accepts all cookies.
    NimbUser::sharedInstance();
    step(QStringLiteral("session"));
    KQNetWorkManager::sharedInstance();
    platform::Reachability::shared().startMonitoring();
    step(QStringLiteral("network"));
    chat::service::createMessageIndex();
    chat::service::createEventIndex();
    step(QStringLiteral("indexes"));
}

void KQApplicationConfiguration::setupTrackingWithOptions(const QVariantMap& launchOptions) {
    // The three tracking summaries: screen loads, request timings and button taps (each at most
    // every two days, a few seconds after launch, on the tracking queue).
    ViewControllerTracking::uploadTrackingData();
    KQNetWorkTracking::uploadRequestTrackingData();
    ApplicationSendActionTracking::uploadActionTrackingData();
    step(QStringLiteral("tracking"));

    platform::PushClient& push = platform::PushClient::shared();
    push.registerForRemoteNotificationTypes(7);
    push.setupWithOption(launchOptions, KQUtils::jPushAppKey(), KQUtils::jPushChannel(), KQUtils::jPushProduction());
    push.setLogOff();
    step(QStringLiteral("push"));

    const QVariantMap payload = launchOptions.value(QStringLiteral("remoteNotification")).toMap();
    if (!payload.isEmpty()) {
        step(QStringLiteral("launchNotification"));
        // Every kind, the medication reminder included, goes to the message centre's dispatch, on
        // the main queue once the launch has put up the tab bar whose stacks it opens screens on.
        platform::dispatch::async_main([payload] { KQMessageCenterManager::receiveApplicationNotifacation(payload); });
    }

    platform::AnalyticsClient& analytics = platform::AnalyticsClient::shared();
    analytics.start(QString::fromUtf8(buildconfig::kAnalyticsKey), 1, QStringLiteral("AppStore"));
    analytics.setCrashReportEnabled(false);
    analytics.setAppVersion(platform::bundle::shortVersion());
    step(QStringLiteral("analytics"));

    platform::CrashReporter::shared().start(QString::fromUtf8(buildconfig::kCrashKey));
    step(QStringLiteral("crashReporter"));
}

void KQApplicationConfiguration::setupNoticationCenterWithOptions(const QVariantMap&) {
    if (!m_observing) {
        m_observing = true;
        notify::observe<platform::PushMessageReceived>(
            this, [this](const platform::PushMessageReceived& n) { networkDidReceiveMessage(n.message); });
        notify::observe<platform::PushLoggedIn>(this, [this] { networkDidLogin(); });
        // The push registration follows the user: a login after the start reports it (the start
        // dropped it while nobody was logged in), a logout forgets it.
        notify::observe<LoggedIn>(this, [this] { userDidLogin(); });
        notify::observe<LoggedOut>(this, [this] { userDidLogout(); });

        notify::observe<platform::ReachabilityChanged>(
            this, [this](const platform::ReachabilityChanged& n) { networkDidChanged(n.status); });
    }
    step(QStringLiteral("observers"));
}

void KQApplicationConfiguration::setupAppearance() {
    platform::ProgressHUD::setMinimumDismissTimeInterval(2.0);
    platform::ProgressHUD::setBackgroundColor(QColor(0, 0, 0, 153));
    platform::ProgressHUD::setForegroundColor(Qt::white);

    platform::NavigationBar::Appearance& bar = platform::NavigationBar::appearance();
    bar.titleColor = Qt::white;
    bar.titleFont = ThemeFont::ThemeFont17();
    bar.barTintColor = kqtheme::appGreen();
    bar.translucent = false;
    bar.shadowHidden = true;
    bar.tintColor = Qt::white;
    step(QStringLiteral("appearance"));

    // The contact card's photo is written as JPEG, which loads the image-format plugins: it waits
    // until the first screen has settled.
    KQStartupIdle::afterStartup([] {
        KQAddressBookHelper::createKQAddressBook();
        if (g_shared)
            g_shared->step(QStringLiteral("contactCard"));
    });
    weather::service::loadAllCityFromFile();
    step(QStringLiteral("cities"));
}

void KQApplicationConfiguration::setupUmengShare() {
    platform::ShareClient& share = platform::ShareClient::shared();
    share.setAppKey(QString::fromUtf8(buildconfig::kShareKey));
    share.setLogEnabled(false);
    const QString redirect = QString::fromUtf8(kqshell::kShareRedirectUrl);
    share.setPlatform(platform::ShareClient::WechatSession, QString::fromUtf8(buildconfig::kWechatKey),
                      QString::fromUtf8(buildconfig::kStorePageUrl));
    share.setPlatform(platform::ShareClient::QQ, QString::fromUtf8(buildconfig::kQQKey),
                      QString::fromUtf8(buildconfig::kStorePageUrl));
    share.setPlatform(platform::ShareClient::Sina, QString::fromUtf8(buildconfig::kWeiboKey), redirect);
    // The social-platform login of the login and registration screens goes through the share client.
    KQSocialLogin::setSocialLoginClient(socialLogin);
    step(QStringLiteral("share"));
}

void KQApplicationConfiguration::networkDidReceiveMessage(const QVariantMap& userInfo) {
    KQMessageCenterManager::receiveSocketMessage(userInfo);
    if (KQUtils::isApplicationFront())
        platform::PushClient::shared().setBadge(0);
}

void KQApplicationConfiguration::networkDidLogin() {
    const QString id = platform::PushClient::shared().registrationID();
    if (id.isEmpty())
        return;
    platform::UserDefaults::standard().setValue(QStringLiteral("pushDeviceToken"), id);
    KQUtils::modifyPushToken();
    // The local push client's delivery channel: only the local stand-in has one here; it polls the
    // server of this build when that server runs on this machine.
    if (auto* local = dynamic_cast<platform::LocalPushClient*>(&platform::PushClient::shared()))
        platform::PushOutlet::shared().start(KQWebHost::getMainUrl() + QStringLiteral("/ks-api/push/outlet"), local);
}

void KQApplicationConfiguration::userDidLogin() {
    // A push client that has not registered yet reports its id itself when it does.
    networkDidLogin();
}

void KQApplicationConfiguration::userDidLogout() {
    // Nobody is logged in any more: this removes the stored id, so later requests carry none.
    KQUtils::modifyPushToken();
}

void KQApplicationConfiguration::networkDidChanged(int status) {
    switch (status) {
    case platform::Reachability::NotReachable:
        KQShellUi::showError(QStringLiteral("请检查您的网络连接"));
        break;
    case platform::Reachability::ReachableViaWWAN:
    case platform::Reachability::ReachableViaWiFi:
        CachedActionModel::submitAllCachedAction();
        break;
    default:
        break;
    }
}
