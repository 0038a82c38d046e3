#pragma once
// The server operations of signing in, registering, passwords, the mobile number and the user's
// base information. Each sends its request and hands the screen what the reply says; a failing
// reply goes to the failure block as the server sent it (for the error helpers). Blocks may be empty.
#include "core/model/AccountRecords.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class KQNetWorkApi;
struct KQSocialAccount;

namespace account::service {

using Api = std::shared_ptr<KQNetWorkApi>;
using Done = std::function<void()>;
using Fail = std::function<void(const QJsonValue& reply)>;
// The session of a sign-in; nullopt when the reply was not one.
using LoginBlock = std::function<void(const std::optional<LoginRecord>& login)>;

// "Login" with a mobile number and password. A failure hands the server's message.
Api login(const QString& mobile, const QString& password, LoginBlock success,
          std::function<void(const QString& message)> failure);
// "UserRegisterv110": a null mobile, invite code or code is left out.
Api registerUser(const QString& mobile, const QString& inviteCode, const QString& validCode, const QString& password,
                 LoginBlock success, Fail failure);
// GET "/login/other" ("第三方登录") with a social account (type 0 Weibo, 1 QQ, 2 WeChat).
Api loginOther(int type, const KQSocialAccount& account, LoginBlock success, Fail failure);

// "ModifyPassword": the old password or the mobile number (of a forgotten password), when given.
Api modifyPassword(const QString& newPassword, const std::optional<QString>& oldPassword,
                   const std::optional<QString>& mobile, Done success, Fail failure);
// "ModifyPaymentPW": sets the payment password, or changes it when the old one is given.
Api modifyPaymentPW(const QString& newPaymentPW, const std::optional<QString>& oldPaymentPW, Done success,
                    Fail failure);
// "QueryUserExistPaymentPW": whether a payment password is set (a failing call says no).
Api queryUserExistPaymentPW(std::function<void(bool exists)> done);

// "SendValidCode": a code for the number, for a purpose ("scence").
Api sendValidCode(const QString& mobile, int scence, Done success, Fail failure);
// True when a code request failed because the number is taken by another account (result -5).
bool isMobileTaken(const QJsonValue& failureReply);
// "CheckValidCode": the verification value the next request carries as "validCode". A null mobile
// is left out.
Api checkValidCode(const QString& mobile, const QString& validCode, std::function<void(const QString& ticket)> success,
                   Fail failure);
// "ModifyMobile".
Api modifyMobile(const QString& newMobile, Done success, Fail failure);
// PUT "/user/mobile" ("绑定手机号").
Api bindMobile(const QString& validCode, const QString& mobile, const QString& password, Done success, Fail failure);
// PUT "/user/baseinfo" ("修改用户基本信息"): the fields given, with the running plan's form when the
// session has one. Success hands the reward announcement when the reply carries one.
Api modifyUserBaseInfo(QJsonObject fields, std::function<void(const std::optional<QString>& reward)> success,
                       Fail failure);

} // namespace account::service
