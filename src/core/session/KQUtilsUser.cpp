/*
 * Ties the shared NimbUser session to the reactions the app shows for it. A reply's "result" code
 * enters handleErrorResultCode, which opens the login, starts a token refresh, schedules a set-up
 * screen or shows a progress message; screens and messages are all handed on to kqpresent. The
 * current-user functions forward to NimbUser, whose setters also write to storage, so a value set
 * here survives a relaunch. The state kept here is the refresh flag and the log of progress
 * messages, and of the two just the log has a lock.
 */
#include "core/session/KQUtilsUser.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"
#include "core/route/AccountRoutes.h"
#include "core/route/PefRoutes.h"
#include "core/route/ProfileRoutes.h"
#include "core/session/KQPresenters.h"
#include "core/session/KQSessionHooks.h"
#include "core/session/NimbUser.h"
#include "core/util/KQQueueHelpers.h"
#include "platform/foundation/Bundle.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/UserDefaults.h"

#include <QGuiApplication>
#include <QMutex>

#include <kestova/BuildConfig.h>

namespace KQUtils {

namespace {
NimbUser& user() { return NimbUser::sharedInstance(); }
// True from the start of a token refresh until its reply has been dealt with. It is a plain bool
// without a lock, so modifyAccessToken and its reply blocks have to run on one thread.
bool g_refreshing = false;

// Guards hudLog(). The accessor does not lock by itself, so whoever calls it must already hold
// this mutex.
QMutex g_hudLock;
QStringList& hudLog() {
    static QStringList log;
    return log;
}
void recordHud(const QString& kind, const QString& message) {
    QMutexLocker l(&g_hudLock);
    hudLog().append(kind + QLatin1Char(':') + message);
    // The log is bounded: the 101st entry pushes out the oldest, leaving 100.
    if (hudLog().size() > 100) hudLog().removeFirst();
}

// Codes are handled as text, so callers compare with "-10" and not with a number. A reply that is
// not an object is read as an empty one, which matches no code.
QString resultOf(const QJsonValue& reply) {
    QString result;
    model::stringFromJson(reply.toObject().value(QStringLiteral("result")), result);
    return result;
}
} // namespace

// ---- current user ----
QString currentUserId() { return user().userId().isEmpty() ? QString() : user().userId(); }
QString currentAccessToken() { return user().accessToken(); }
QString currentUserRefreshToken() { return user().refreshToken(); }
QString currentUserName() { return user().realName(); }
QString currentUserMobile() { return user().mobilNumber(); }
void setCurrentUserMobile(const QString& mobile) { user().setMobilNumber(mobile); }
QString currentUserPhotoUrl() { return user().photoUrl(); }
double currentUserAccountBalance() { return user().accountBalance(); }
void setCurrentUserAccountBalance(double v) { user().setAccountBalance(v); }
double currentUserExpectedIncome() { return user().expectedIncome(); }
void setCurrentUserExpectedIncome(double v) { user().setExpectedIncome(v); }
double currentUserAllAmount() { return user().allAmount(); }
void setCurrentUserAllAmount(double v) { user().setAllAmount(v); }
double currentUserEnabledWithdrawal() { return user().enabledWithdrawal(); }
void setCurrentUserEnabledWithdrawal(double v) { user().setEnabledWithdrawal(v); }
void setCurrentUserKsCoin(double v) { user().setKsCoin(v); }
bool currentUserIdentifie() { return false; }

// The order matters: the clean-ups need the id of the user who is leaving, so they run before the
// fields are wiped. The notifications come last, so that listeners reading the session find it
// already empty.
void clearCurrentUser() {
    KQSessionHooks::runLogoutCleanups(currentUserId());
    user().clearNimbUser();
    notify::post(LoggedOut{});
    notify::post(UserInfoChanged{});
}

// Passes no block: the outcome shows through the updated fields and the UserInfoChanged that a
// successful query posts.
void queryUserInfo() { user().queryUserWithCompletionBlock(nullptr); }

QString lastLoginUserMobile() { return platform::UserDefaults::standard().stringForKey(QStringLiteral("lastLoginUserMobile")); }

// Kept under its own key, apart from the session's "mobilNumber", so clearNimbUser leaves it in
// place and it can still be read after a logout. An empty mobile that is not null is stored and
// replaces the previous one.
void setLoginUserMobile(const QString& mobile) {
    if (mobile.isNull()) return;
    platform::UserDefaults::standard().setValue(QStringLiteral("lastLoginUserMobile"), mobile);   // saved at once
}

// ---- token refresh ----
bool isRefreshingAccessToken() { return g_refreshing; }

// Usually reached from handleErrorResultCode on "-10". The flag is raised before the request is
// built, so calls arriving while the reply is awaited return at the first line.
void modifyAccessToken() {
    if (g_refreshing) return;   // one refresh at a time: several "-10" replies start one refresh
    g_refreshing = true;
    QJsonObject params;
    const QString refresh = currentUserRefreshToken();
    // Without a refresh token the request still goes out, just without the parameter, and the
    // server decides the outcome.
    if (!refresh.isEmpty()) params.insert(QStringLiteral("refreshToken"), refresh);
    auto api = KQNetWorkApi::create(params, KQWebHost::baseUrl(), QStringLiteral("ModifyAccessToken"));
    api->setRequestMethod(QRNRequestMethodPost);
    api->requestWithSuccessBlock(
        [](const QJsonValue& data) {
            // Lowered before the token is checked, so that a reply without a usable token does not
            // block later refreshes. In that case the old access token stays and nothing is
            // announced.
            g_refreshing = false;
            QString token;
            if (!model::stringFromJson(data, token) || token.isEmpty()) return;
            user().setAccessToken(token);
            // Posted after the token is stored, so a listener that repeats its request picks up
            // the new one.
            notify::post(AccessTokenRenewed{});

        },
        [](const QJsonValue&) {
            // The central handler runs right after this block, in the same turn: the refresh still
            // counts as under way there, so a "-10" answer to it starts no other refresh.
            executeMainQueue([] { g_refreshing = false; });
        });
}

// ---- result codes ----
void handleErrorResultCode(const QJsonObject& reply) {
    // The checks run from the session codes over the fixed texts to the delayed screens, and the
    // first match returns. The server's own message is used just for codes that none of them
    // claims.
    const QString result = resultOf(reply);
    if (result == QLatin1String("-8")) { showLoginViewController(); return; }
    if (result == QLatin1String("-10")) { modifyAccessToken(); return; }
    if (result == QLatin1String("-11")) { showLoginViewController(); return; }
    // These codes show a fixed text in place of the server's message. The literals are narrow
    // strings, hence the fromUtf8 below; a plain Latin-1 conversion would garble them.
    static const std::pair<const char*, const char*> errors[] = {
        {"-4", "用户名或密码有误"},
        {"-25", "该医生问诊服务未开启"},
        {"-102", "您已经预约过该医生的加号"},
        {"-138", "您已经没有剩余的加号预订次数"},
        {"-153", "验证码错误"},
        {"-106", "有未结束的套餐或会员，不能购买一星会员服务"},
        {"-149", "未预约该医生当天的加号"},
    };
    for (const auto& [code, text] : errors) {
        if (result == QLatin1String(code)) {
            showHudError(QString::fromUtf8(text));
            return;
        }
    }
    if (result == QLatin1String("-210")) { showHudInfo(QStringLiteral("已签到")); return; }
    // The form opens after a delay of 0.6, not within the reply's handling. The empty block means
    // nothing follows its completion here, while the login hand-over in NimbUser continues with
    // the first-login check.
    if (result == QLatin1String("-5001")) {
        executeMainQueue([] { showCompleteUserInfoViewController([] {}); }, 0.6);
        return;
    }
    if (result == QLatin1String("-5011")) {
        executeMainQueue([] { showInitPefViewController(); }, 0.6);
        return;
    }
    // For example, a code absent from the checks above with the message "busy" shows "busy" as an
    // error; with an empty or missing message nothing is shown at all.
    QString message;
    if (model::stringFromJson(reply.value(QStringLiteral("message")), message) && !message.isEmpty()) showHudError(message);
}

// The counterpart for payment replies. It reacts to no code itself: a listed code is passed over
// in silence, and the others show the server's message.
void handlePayErrorResultCode(const QJsonValue& reply) {
    // Most of these codes already have a reaction in handleErrorResultCode, so a reply that goes
    // through both functions does not get a second message. When a code gains a reaction there,
    // check whether it belongs in this list too.
    static const QStringList silent = {QStringLiteral("-8"),   QStringLiteral("-10"),   QStringLiteral("-11"),
                                       QStringLiteral("-2"),   QStringLiteral("-4"),    QStringLiteral("-25"),
                                       QStringLiteral("-102"), QStringLiteral("-138"),  QStringLiteral("-153"),
                                       QStringLiteral("-106"), QStringLiteral("-149"),  QStringLiteral("-10000"),
                                       QStringLiteral("-210"), QStringLiteral("-5001")};
    if (silent.contains(resultOf(reply))) return;
    QString message;
    model::stringFromJson(reply.toObject().value(QStringLiteral("message")), message);
    showHudError(message);   // the error sign alone when there is no message
}

// The block is a plain "finished" signal: it runs after success and after failure alike and does
// not tell which. Callers read the amounts from the session afterwards.
void queryAccountBalanceWithCompleteBlock(std::function<void()> block) {
    auto api = KQNetWorkApi::create(QJsonValue(QJsonValue::Undefined), KQWebHost::queryUserAvailableBalanceUrl(),
                                    QStringLiteral("查询账户余额"));
    api->setRequestMethod(QRNRequestMethodGet);
    api->requestWithSuccessBlock(
        [block](const QJsonValue& data) {
            // An undefined or null answer leaves the stored amounts as they were. Once there is
            // data all five are overwritten, and a key that is missing or unreadable counts as 0:
            // {"allAmount": 5} sets the total to 5 and the other four to 0.
            if (!data.isUndefined() && !data.isNull()) {
                const QJsonObject d = data.toObject();
                auto number = [&d](const char* key) {
                    double v = 0;
                    if (!model::doubleFromJson(d.value(QLatin1String(key)), v)) v = 0;
                    return v;
                };
                user().setAllAmount(number("allAmount"));
                user().setAccountBalance(number("availableBalance"));
                user().setEnabledWithdrawal(number("enabledWithdrawal"));
                // The names differ between the two sides: the server's "frozenAmount" is the
                // session's expected income, and "availableBalance" above is its account balance.
                user().setExpectedIncome(number("frozenAmount"));
                user().setKsCoin(number("ksCoin"));
            }
            if (block) block();
        },
        [block](const QJsonValue&) {
            if (block) block();
        });
}

// With a user logged in this tells the server and ignores both outcomes. With nobody logged in no
// request is made and the locally stored device token is dropped instead.
void modifyPushToken() {
    if (!currentUserId().isEmpty()) {
        auto api = KQNetWorkApi::create(QJsonValue(QJsonValue::Undefined), KQWebHost::baseUrl(), QStringLiteral("ModifyPushToken"));
        api->setRequestMethod(QRNRequestMethodPost);
        api->requestWithSuccessBlock([](const QJsonValue&) {}, [](const QJsonValue&) {});
        return;
    }
    platform::UserDefaults::standard().remove(QStringLiteral("pushDeviceToken"));   // saved at once
}

// ---- presenters ----
void showLoginViewController() { kqpresent::presentModally(LoginRoute{}); }
void showRegisteViewController() { kqpresent::presentModally(RegistrationRoute{}); }

void showCompleteUserInfoViewController(KQVoidBlock block) {
    // The first argument asks for the mobile row and is true when the session has no mobile. It is
    // worked out when the form is presented, so a delayed call uses the mobile known at that
    // moment.
    kqpresent::presentModally(CompleteInfoRoute{currentUserMobile().isEmpty(), std::move(block)});
}

void showInitBaseInfoViewController() { kqpresent::presentModally(InitialBasicInfoRoute{}); }
// The set-up screen gives no second copy while one is on show or once the user has set PEF up.
void showInitPefViewController() { kqpresent::presentModally(InitializePEFRoute{}); }

void presentAttentionDoctors(const QList<AttentionDoctorModel>& list) { kqpresent::presentAttentionDoctors(list); }
void showRecommendDoctorCard() { kqpresent::showRecommendDoctorCard(); }

// ---- progress indicator ----
void showHudError(const QString& message) {
    // Logged before it is handed on, so the history records what was asked for, whether or not
    // anything became visible.
    recordHud(QStringLiteral("error"), message);
    kqpresent::showProgress(kqpresent::ProgressStyle::Error, message);
}
void showHudInfo(const QString& message) {
    recordHud(QStringLiteral("info"), message);
    kqpresent::showProgress(kqpresent::ProgressStyle::Info, message);
}
void showHudSuccess(const QString& message) {
    recordHud(QStringLiteral("success"), message);
    kqpresent::showProgress(kqpresent::ProgressStyle::Success, message);
}
// Returns a copy taken under the lock, so later messages do not change the caller's list.
QStringList hudHistory() {
    QMutexLocker l(&g_hudLock);
    return hudLog();
}
void clearHudHistory() {
    QMutexLocker l(&g_hudLock);
    hudLog().clear();
}

// ---- build flavour ----
namespace {
// The single switch behind the values below. They have to change together: the in-house build
// pairs its own push key with the non-production service and the "Enterprise" channel, and other
// builds pair the store key with production and "AppStore".
bool inHousePatient() { return platform::bundle::flavour() == platform::Flavour::InHousePatient; }
} // namespace
qint64 channelType() { return inHousePatient() ? 2 : 1; }
qint64 platformType() { return inHousePatient() ? 2 : 6; }
QString jPushAppKey() { return QLatin1String(inHousePatient() ? buildconfig::kPushKeyInHouse : buildconfig::kPushKeyStore); }
bool jPushProduction() { return !inHousePatient(); }
QString jPushChannel() { return inHousePatient() ? QStringLiteral("Enterprise") : QStringLiteral("AppStore"); }
QString patchDefaultRSAPublicKey() { return QLatin1String(buildconfig::kPatchRsaPublicKey); }

// The cast comes first because the application state belongs to a GUI application. With no
// application object, or a plain QCoreApplication, the answer is false and the state is not asked
// for.
bool isApplicationFront() {
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) &&
           QGuiApplication::applicationState() == Qt::ApplicationActive;
}

void showUpdateAlertView() { kqpresent::showUpdateAlert(); }

void showTSMessageWithTitle(const QString& title, const QString& message, int type) {
    kqpresent::showMessageBar(title, message, type);
}

} // namespace KQUtils
