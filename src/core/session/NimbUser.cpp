/*
 * Holds the logged-in user in memory and mirrors the persistent fields to storage. Changes go
 * through setters that update the member and write it out, and reloadFromStorage reads the same
 * keys back when the object is created. A login reply enters through userLoginWithParams, which
 * stores the id and tokens, starts the profile queries and announces the login; the query replies
 * then fill the other fields through parseFromDictionary. The user id must be set before a query,
 * since queries do nothing without it. Logging out sends its request first and then clears the
 * session through KQUtils.
 */
#include "core/session/NimbUser.h"

#include "core/endpoints/KQWebHost.h"
#include "core/model/CachedActionModel.h"
#include "core/model/Model.h"
#include "core/request/KQNetWorkApi.h"
#include "core/session/KQSessionHooks.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQQueueHelpers.h"
#include "core/session/SessionNotifications.h"
#include "platform/foundation/Notify.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/SecretStore.h"

namespace {
platform::UserDefaults& defaults() { return platform::UserDefaults::standard(); }

// A null string removes the key, while an empty one is stored as it is. Null therefore means "no
// value" and comes back as null from readString after a relaunch.
void storeString(const char* key, const QString& v) {
    if (v.isNull()) defaults().remove(QLatin1String(key));
    else defaults().setValue(QLatin1String(key), v);
}
// Numbers have no "absent" form: clearing a field writes 0 and the key stays.
void storeDouble(const char* key, double v) { defaults().setValue(QLatin1String(key), v); }
void storeInteger(const char* key, qint64 v) { defaults().setValue(QLatin1String(key), v); }
QString readString(const char* key) {
    const QVariant v = defaults().value(QLatin1String(key));
    return v.isValid() && !v.isNull() ? v.toString() : QString();
}

// Unlike storeString, an empty token is removed as well as a null one, so no blank secret is kept.
// readSecret answers null for both.
void storeSecret(const char* account, const QString& v) {
    auto& store = platform::SecretStore::shared();
    if (v.isEmpty()) store.remove(QLatin1String(NimbUser::kTokenService), QLatin1String(account));
    else store.set(QLatin1String(NimbUser::kTokenService), QLatin1String(account), v.toUtf8());
}
QString readSecret(const char* account) {
    const QByteArray b = platform::SecretStore::shared().get(QLatin1String(NimbUser::kTokenService), QLatin1String(account));
    return b.isEmpty() ? QString() : QString::fromUtf8(b);
}

// Lenient reads of server values: a key that is absent or null yields nothing.
bool stringValue(const QJsonObject& d, const char* key, QString& out) {
    const QJsonValue v = d.value(QLatin1String(key));
    // On false the output keeps its old content, so callers must not use it unless the read
    // succeeded.
    if (v.isUndefined() || v.isNull()) return false;
    return model::stringFromJson(v, out);
}
// Accepts text, numbers and booleans, because the same field may arrive in different forms:
// "172cm" gives 172, 172.0 gives 172 and true gives 1. Arrays and objects return false and leave
// the output alone.
bool integerValue(const QJsonObject& d, const char* key, qint64& out) {
    const QJsonValue v = d.value(QLatin1String(key));
    if (v.isUndefined() || v.isNull()) return false;
    if (v.isString()) {   // the text's leading integer, as the phone reads it
        out = model::leadingInteger(v.toString());
        return true;
    }
    if (v.isDouble()) {
        // A JSON number is a double and can lie outside the 64-bit range, where a plain cast would
        // be undefined; the clamp comes first for that reason.
        out = model::clampToInt64(v.toDouble());
        return true;
    }
    if (v.isBool()) {
        out = v.toBool() ? 1 : 0;
        return true;
    }
    return false;
}
// A value that cannot be read as a boolean counts as false.
bool truthy(const QJsonValue& v) {
    bool b = false;
    return model::boolFromJson(v, b) && b;
}
} // namespace

NimbUser& NimbUser::sharedInstance() {
    // Allocated and not deleted, so the session stays usable by code that runs while the process
    // shuts down.
    static NimbUser* user = new NimbUser();   // created once, also when first reached from two threads
    return *user;
}

// Runs while sharedInstance() is still initialising its static. Nothing called from here may go
// back to sharedInstance(), as re-entering that initialisation is undefined.
NimbUser::NimbUser() { reloadFromStorage(); }

// Assigns the members directly and not through the setters, so loading writes nothing back. The
// keys must match those given to the setters below, or a field would be lost on relaunch. The
// fields kept in memory only are reset, as a new process would find them.
void NimbUser::reloadFromStorage() {
    m_userId = readString("userId");
    m_realName = readString("realName");
    // The two tokens come from the secret store, the other persistent fields from the user
    // defaults.
    m_accessToken = readSecret("accessToken");
    m_refreshToken = readSecret("refreshToken");
    m_mobilNumber = readString("mobilNumber");
    m_accountBalance = defaults().doubleForKey(QStringLiteral("accountBalance"));
    m_expectedIncome = defaults().doubleForKey(QStringLiteral("expectedIncome"));
    m_allAmount = defaults().doubleForKey(QStringLiteral("allAmount"));
    m_enabledWithdrawal = defaults().doubleForKey(QStringLiteral("enabledWithdrawal"));
    m_ksCoin = defaults().doubleForKey(QStringLiteral("ksCoin"));
    m_ksExp = defaults().integerForKey(QStringLiteral("ksExp"));
    m_attentionDoctorNumber = defaults().integerForKey(QStringLiteral("attentionDoctorNumber"));
    m_inquiryRecords = defaults().integerForKey(QStringLiteral("inquiryRecords"));
    m_gender = readString("gender");
    m_height = defaults().integerForKey(QStringLiteral("height"));
    m_weight = defaults().integerForKey(QStringLiteral("weight"));
    m_ageString = readString("ageString");
    m_age = defaults().integerForKey(QStringLiteral("age"));
    m_birthDate = readString("birthDate");
    m_photoUrl = readString("photoUrl");
    m_videoUrl.clear();
    m_recoveryPlanStreamFormId.clear();
    m_healthPlanStatus = defaults().integerForKey(QStringLiteral("healthPlanStatus"));
    m_healthPlanDoctorId = readString("healthPlanDoctorId");
    m_healthPlanDoctorName = readString("healthPlanDoctorName");
    m_completionBlock = nullptr;
    m_queryDetailCompeletionBlock = nullptr;
}

// Each macro defines one setter that updates the member and then stores it at once. A new
// persistent field needs a line below, a matching read in reloadFromStorage and a reset in
// clearNimbUser.
#define KQ_STRING_SETTER(Setter, member, key) \
    void NimbUser::Setter(const QString& v) { member = v; storeString(key, v); }
#define KQ_DOUBLE_SETTER(Setter, member, key) \
    void NimbUser::Setter(double v) { member = v; storeDouble(key, v); }
#define KQ_INTEGER_SETTER(Setter, member, key) \
    void NimbUser::Setter(qint64 v) { member = v; storeInteger(key, v); }

KQ_STRING_SETTER(setUserId, m_userId, "userId")
KQ_STRING_SETTER(setRealName, m_realName, "realName")
KQ_STRING_SETTER(setMobilNumber, m_mobilNumber, "mobilNumber")
KQ_DOUBLE_SETTER(setAccountBalance, m_accountBalance, "accountBalance")
KQ_DOUBLE_SETTER(setExpectedIncome, m_expectedIncome, "expectedIncome")
KQ_DOUBLE_SETTER(setAllAmount, m_allAmount, "allAmount")
KQ_DOUBLE_SETTER(setEnabledWithdrawal, m_enabledWithdrawal, "enabledWithdrawal")
KQ_DOUBLE_SETTER(setKsCoin, m_ksCoin, "ksCoin")
KQ_INTEGER_SETTER(setKsExp, m_ksExp, "ksExp")
KQ_INTEGER_SETTER(setAttentionDoctorNumber, m_attentionDoctorNumber, "attentionDoctorNumber")
KQ_INTEGER_SETTER(setInquiryRecords, m_inquiryRecords, "inquiryRecords")
KQ_STRING_SETTER(setGender, m_gender, "gender")
KQ_INTEGER_SETTER(setHeight, m_height, "height")
KQ_INTEGER_SETTER(setWeight, m_weight, "weight")
KQ_STRING_SETTER(setAgeString, m_ageString, "ageString")
KQ_INTEGER_SETTER(setAge, m_age, "age")
KQ_STRING_SETTER(setBirthDate, m_birthDate, "birthDate")
KQ_STRING_SETTER(setPhotoUrl, m_photoUrl, "photoUrl")
KQ_INTEGER_SETTER(setHealthPlanStatus, m_healthPlanStatus, "healthPlanStatus")
KQ_STRING_SETTER(setHealthPlanDoctorId, m_healthPlanDoctorId, "healthPlanDoctorId")
KQ_STRING_SETTER(setHealthPlanDoctorName, m_healthPlanDoctorName, "healthPlanDoctorName")

// The tokens live in the secret store only, never in the user defaults.
void NimbUser::setAccessToken(const QString& v) { m_accessToken = v; storeSecret("accessToken", v); }
void NimbUser::setRefreshToken(const QString& v) { m_refreshToken = v; storeSecret("refreshToken", v); }

// Static, yet it always writes to the shared session. The locals s and n are reused from key to
// key, which works because a setter runs only after its own read succeeded; a leftover value never
// reaches the next field.
void NimbUser::parseFromDictionary(const QJsonObject& d) {
    NimbUser& u = sharedInstance();
    QString s;
    qint64 n = 0;
    // A reply without "id" keeps the current user logged in. Several server keys differ from the
    // field names, such as "mobile", "attentions", "records" and "sex".
    if (stringValue(d, "id", s)) u.setUserId(s);
    if (stringValue(d, "accessToken", s)) u.setAccessToken(s);
    if (stringValue(d, "refreshToken", s)) u.setRefreshToken(s);
    if (stringValue(d, "realName", s)) u.setRealName(s);
    if (stringValue(d, "mobile", s)) u.setMobilNumber(s);
    if (stringValue(d, "photoUrl", s)) u.setPhotoUrl(s);
    if (integerValue(d, "attentions", n)) u.setAttentionDoctorNumber(n);
    if (integerValue(d, "records", n)) u.setInquiryRecords(n);
    // "age" is read twice, as text for display and as a number: "8个月" gives the age string "8个月"
    // and the age 8.
    if (stringValue(d, "age", s)) u.setAgeString(s);
    if (integerValue(d, "age", n)) u.setAge(n);
    if (integerValue(d, "height", n)) u.setHeight(n);
    if (integerValue(d, "weight", n)) u.setWeight(n);
    if (stringValue(d, "sex", s)) u.setGender(s);
    if (stringValue(d, "recoveryPlanStreamFormId", s)) u.setRecoveryPlanStreamFormId(s);
    if (integerValue(d, "ksExp", n)) u.setKsExp(n);
    if (stringValue(d, "birthDate", s)) u.setBirthDate(s);
}

// Going through the setters clears storage together with memory: null strings remove their keys,
// null tokens leave the secret store and numbers become 0. Nothing is announced here;
// KQUtils::clearCurrentUser adds the clean-ups and notifications around it.
void NimbUser::clearNimbUser() {
    setUserId(QString());
    setRealName(QString());
    setAccessToken(QString());
    setRefreshToken(QString());
    setMobilNumber(QString());
    setAccountBalance(0);
    setExpectedIncome(0);
    setAllAmount(0);
    setEnabledWithdrawal(0);
    setKsCoin(0);
    setKsExp(0);
    setAttentionDoctorNumber(0);
    setInquiryRecords(0);
    setGender(QString());
    setHeight(0);
    setWeight(0);
    setAgeString(QString());
    setAge(0);
    setBirthDate(QString());
    setPhotoUrl(QString());
    setVideoUrl(QString());
    setRecoveryPlanStreamFormId(QString());
    setHealthPlanStatus(0);
    setHealthPlanDoctorId(QString());
    setHealthPlanDoctorName(QString());
    setCompletionBlock(nullptr);
    setQueryDetailCompeletionBlock(nullptr);
}

bool NimbUser::userLoginWithParams(const QJsonObject& d, bool isLogin) {
    QString id, access, refresh;
    stringValue(d, "id", id);
    stringValue(d, "accessToken", access);
    stringValue(d, "refreshToken", refresh);
    // All three are set even when the reply lacks them, so a token of the previous session cannot
    // outlive a new login reply. They come before everything else because the queries below check
    // the user id.
    setUserId(id);
    setAccessToken(access);
    setRefreshToken(refresh);
    if (id.isEmpty()) {
        // A reply without a user id is no login: nothing is announced or started.
        qWarning("login reply without a user id; the session stays logged out");
        return false;
    }

    // After a registration (isLogin false) neither the details form nor the first-login check is
    // started from here.
    if (isLogin) {
        const QJsonValue completion = d.value(QStringLiteral("completion"));
        // Details count as complete unless the reply says otherwise: a missing or null
        // "completion" goes straight to the first-login check. With false the form is shown first
        // and the check runs once the user has completed it.
        if (completion.isUndefined() || completion.isNull() || truthy(completion)) {
            checkFirstLoginWithParams(d);
        } else {
            // The reply is captured by value at both levels, since the form's block runs long
            // after this method has returned and its parameter is gone.
            KQUtils::executeMainQueue(
                [d] {
                    KQUtils::showCompleteUserInfoViewController([d] { NimbUser::sharedInstance().checkFirstLoginWithParams(d); });
                },
                0.6);
        }
    }
    // Both queries pass no block. Each one that succeeds posts UserInfoChanged again, so listeners
    // get the profile even though the announcement below may come before the replies.
    queryUserWithCompletionBlock(nullptr);
    queryNimbUserDetailWithCompletionBlock(nullptr);
    CachedActionModel::submitAllCachedAction();
    KQSessionHooks::runPullUnreceivedEvents();
    notify::post(LoggedIn{});
    notify::post(UserInfoChanged{});
    return true;
}

// Does nothing unless "firstLogin" is true. Otherwise it asks a hook for the followed doctors and
// shows one of two things: the list when there are any, or a recommendation card when there are
// none.
void NimbUser::checkFirstLoginWithParams(const QJsonObject& d) {
    if (!truthy(d.value(QStringLiteral("firstLogin")))) return;
    KQSessionHooks::runQueryFollowedDoctors([](const QList<AttentionDoctorModel>& list) {
        if (!list.isEmpty()) {
            // The list is copied into the block because it is shown later, after the hook's
            // callback has ended.
            KQUtils::executeMainQueue([list] { KQUtils::presentAttentionDoctors(list); }, 0.6);
        } else {
            KQUtils::executeMainQueue([] { KQUtils::showRecommendDoctorCard(); }, 0.2);
        }
    });
}

// Shared by both profile queries, which differ in the action name alone. With nobody logged in it
// returns at once and the block is not called, so callers must not wait for it in that case.
void NimbUser::queryWithAction(const QString& action, BoolBlock block) {
    if (m_userId.isEmpty()) return;
    auto api = KQNetWorkApi::create(QJsonValue(QJsonValue::Undefined), KQWebHost::baseUrl(), action);
    api->requestWithSuccessBlock(
        [block](const QJsonValue& data) {
            if (data.isObject()) {
                // Fields are stored first, then announced, then the block is told, so both
                // listeners and the caller see the new values. An answer that is not an object
                // changes nothing and reports false.
                parseFromDictionary(data.toObject());
                notify::post(UserInfoChanged{});

                if (block) block(true);
                return;
            }
            if (block) block(false);
        },
        [block](const QJsonValue&) {
            if (block) block(false);
        });
}

void NimbUser::queryUserWithCompletionBlock(BoolBlock block) { queryWithAction(QStringLiteral("QueryUserMe"), std::move(block)); }

void NimbUser::queryNimbUserDetailWithCompletionBlock(BoolBlock block) {
    queryWithAction(QStringLiteral("QueryUserInfo"), std::move(block));
}

void NimbUser::userLogoutWithBlock(BoolBlock block) {
    // Built and started before the session is cleared: it carries the closing session's token.
    auto api = KQNetWorkApi::create(QJsonValue(QJsonValue::Undefined), KQWebHost::baseUrl(), QStringLiteral("Logout"));
    // Both outcomes are ignored: the local logout does not wait for the server and goes ahead even
    // if the request fails.
    api->requestWithSuccessBlock([](const QJsonValue&) {}, [](const QJsonValue&) {});
    KQUtils::showHudSuccess(QStringLiteral("注销成功"));
    // Runs the logout clean-ups, wipes the session and posts the notifications, so the block below
    // already finds nobody logged in. That block always receives true.
    KQUtils::clearCurrentUser();
    if (block) block(true);
}
