/*
 * Builds the requests of the account operations and adapts their replies for the screens. A
 * request function gathers its parameters into a JSON object, picks an address, an operation name
 * and a method constant, and hands them to kqrequest::start with two reply handlers, returning
 * what start gives back. Success handlers turn the reply into a plain signal, a login record, a
 * ticket or a reward text, while most failures pass on untouched. Nothing is kept between calls,
 * so a value one reply yields, such as the ticket of checkValidCode, must be carried into the next
 * request by the caller.
 */
#include "account/AccountService.h"

#include "account/AccountRules.h"
#include "core/endpoints/KQWebHost.h"
#include "core/request/KQNetWorkApi.h"
#include "core/request/KQRequestStart.h"
#include "core/session/NimbUser.h"

namespace account::service {

using kqrequest::start;

namespace {
constexpr qint64 kDefault = -1, kGet = 0, kPost = 1, kPut = 3;

// Drops the reply data for callers that only need to know it worked. The block is tested when the
// reply comes, because calling an empty std::function throws.
KQNetWorkApi::SuccessBlock ignoring(Done success) {
    return [success](const QJsonValue&) { if (success) success(); };
}
// A reply that cannot be read as a session still arrives on the success side, as nullopt, so the
// caller has to check the record before using it.
KQNetWorkApi::SuccessBlock loginReader(LoginBlock success) {
    return [success](const QJsonValue& data) { if (success) success(LoginRecord::fromJson(data)); };
}
} // namespace

Api login(const QString& mobile, const QString& password, LoginBlock success,
          std::function<void(const QString& message)> failure) {
    // Unlike the other sign-in calls, the failure side gets text only. A reply that is no object,
    // or has no message, gives an empty string.
    return start(QJsonObject{{QStringLiteral("mobile"), mobile}, {QStringLiteral("password"), password}},
                 KQWebHost::securityBaseUrl(), QStringLiteral("Login"), kPost, loginReader(std::move(success)),
                 [failure](const QJsonValue& reply) {
                     if (failure) failure(reply.toObject().value(QStringLiteral("message")).toString());
                 });
}

Api registerUser(const QString& mobile, const QString& inviteCode, const QString& validCode, const QString& password,
                 LoginBlock success, Fail failure) {
    QJsonObject body{{QStringLiteral("password"), password}};
    // The test is for null, not for empty: QString() leaves the key out, while a non-null empty
    // string is sent as an empty value.
    if (!mobile.isNull()) body.insert(QStringLiteral("mobile"), mobile);
    if (!inviteCode.isNull()) body.insert(QStringLiteral("inviteCode"), inviteCode);
    if (!validCode.isNull()) body.insert(QStringLiteral("validCode"), validCode);
    return start(body, KQWebHost::securityBaseUrl(), QStringLiteral("UserRegisterv110"), kDefault,
                 loginReader(std::move(success)), std::move(failure));
}

Api loginOther(int type, const KQSocialAccount& account, LoginBlock success, Fail failure) {
    // The same loginReader as for a password sign-in, so one success block can serve both; the
    // failure block gets the whole reply.
    return start(socialLoginParams(type, account), KQWebHost::loginOtherUrl(), QStringLiteral("第三方登录"), kGet,
                 loginReader(std::move(success)), std::move(failure));
}

Api modifyPassword(const QString& newPassword, const std::optional<QString>& oldPassword,
                   const std::optional<QString>& mobile, Done success, Fail failure) {
    QJsonObject params{{QStringLiteral("newPassword"), newPassword}};
    // Here nullopt, not a null string, means "leave it out". An optional holding an empty string
    // is still sent.
    if (oldPassword) params.insert(QStringLiteral("oldPassword"), *oldPassword);
    if (mobile) params.insert(QStringLiteral("mobile"), *mobile);
    return start(params, KQWebHost::baseUrl(), QStringLiteral("ModifyPassword"), kDefault, ignoring(std::move(success)),
                 std::move(failure));
}

Api modifyPaymentPW(const QString& newPaymentPW, const std::optional<QString>& oldPaymentPW, Done success,
                    Fail failure) {
    QJsonObject params{{QStringLiteral("newPaymentPW"), newPaymentPW}};
    // Whether the old password is in the request is the only difference between setting a payment
    // password and changing it.
    if (oldPaymentPW) params.insert(QStringLiteral("oldPaymentPW"), *oldPaymentPW);
    return start(params, KQWebHost::securityBaseUrl(), QStringLiteral("ModifyPaymentPW"), kDefault,
                 ignoring(std::move(success)), std::move(failure));
}

Api queryUserExistPaymentPW(std::function<void(bool exists)> done) {
    // Only the JSON number 1 means yes; the text "1" or a boolean true counts as no. As a failure
    // also answers false, the caller cannot tell "not set" from "could not ask".
    return start(QJsonObject(), KQWebHost::securityBaseUrl(), QStringLiteral("QueryUserExistPaymentPW"), kDefault,
                 [done](const QJsonValue& data) { if (done) done(data.isDouble() && data.toInteger() == 1); },
                 [done](const QJsonValue&) { if (done) done(false); });
}

Api sendValidCode(const QString& mobile, int scence, Done success, Fail failure) {
    return start(QJsonObject{{QStringLiteral("mobile"), mobile}, {QStringLiteral("scence"), scence}},
                 KQWebHost::securityBaseUrl(), QStringLiteral("SendValidCode"), kDefault, ignoring(std::move(success)),
                 std::move(failure));
}

bool isMobileTaken(const QJsonValue& failureReply) {
    // Going through text accepts the code as a number or as a string: -5 and "-5" both match. A
    // missing result becomes an empty string, which converts to 0 and so does not match.
    return failureReply.isObject()
           && failureReply.toObject().value(QStringLiteral("result")).toVariant().toString().toInt() == -5;
}

Api checkValidCode(const QString& mobile, const QString& validCode, std::function<void(const QString& ticket)> success,
                   Fail failure) {
    QJsonObject params{{QStringLiteral("validCode"), validCode}};
    if (!mobile.isNull()) params.insert(QStringLiteral("mobile"), mobile);
    // The ticket is handed over as text even when the server sends it as a number.
    return start(params, KQWebHost::baseUrl(), QStringLiteral("CheckValidCode"), kDefault,
                 [success](const QJsonValue& data) { if (success) success(data.toVariant().toString()); },
                 std::move(failure));
}

Api modifyMobile(const QString& newMobile, Done success, Fail failure) {
    return start(QJsonObject{{QStringLiteral("newMobile"), newMobile}}, KQWebHost::baseUrl(), QStringLiteral("ModifyMobile"),
                 kDefault, ignoring(std::move(success)), std::move(failure));
}

Api bindMobile(const QString& validCode, const QString& mobile, const QString& password, Done success, Fail failure) {
    // All three values go into the body unconditionally, unlike the optional ones of registerUser.
    return start(QJsonObject{{QStringLiteral("validCode"), validCode}, {QStringLiteral("mobile"), mobile},
                             {QStringLiteral("password"), password}},
                 KQWebHost::boundMobileUrl(), QStringLiteral("绑定手机号"), kPut, ignoring(std::move(success)),
                 std::move(failure));
}

Api modifyUserBaseInfo(QJsonObject fields, std::function<void(const std::optional<QString>& reward)> success,
                       Fail failure) {
    const QString formId = NimbUser::sharedInstance().recoveryPlanStreamFormId();
    // The session's form id replaces one the caller put in under the same key. The object was
    // passed by value, so the caller's own copy stays as it was.
    if (!formId.isEmpty()) fields.insert(QStringLiteral("recoveryPlanStreamFormId"), formId);
    return start(fields, KQWebHost::modifyUserInfoUrl(), QStringLiteral("修改用户基本信息"), kPut,
                 [success](const QJsonValue& data) { if (success) success(rewardMessage(data)); }, std::move(failure));
}

} // namespace account::service
