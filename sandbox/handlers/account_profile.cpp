// Mobile number changes and bindings, and the user's base information.
#include "sandbox/handlers/account_common.h"

#include "sandbox/Db.h"

#include <QDate>

namespace sandbox::pay_orders {
// Returns whether the credit was made. modifyUserBaseInfo calls it last inside its transaction and
// treats false as a failed save, so the reward belongs to the same write as the flags that mark it
// given.
bool creditReward(Context& ctx, const QString& userId, qint64 coins, qint64 exp, int trigerType, const QString& trigerTypeName);
}

namespace sandbox::account {
namespace {

Reply fail(const char* code, const QString& message) { return Reply::fail(QString::fromLatin1(code), message); }

// The stored sex as "男"/"女" (seed data may hold 1 and 2), empty when none.
QString storedSex(const QJsonObject& profile) {
    const QJsonValue v = profile.value(QStringLiteral("sex"));
    // A number other than 1 or 2 reads as empty, which modifyUserBaseInfo takes as "not stored
    // yet": the user may then still set the sex.
    if (v.isDouble())
        return v.toInt() == 1 ? QStringLiteral("男") : v.toInt() == 2 ? QStringLiteral("女") : QString();
    return v.toString();
}

QString storedBirthDate(const QJsonObject& profile) {
    // The value may sit under either key. "birthDate" wins and "birthday" is the fallback;
    // modifyUserBaseInfo writes both with the same text.
    const QString b = profile.value(QStringLiteral("birthDate")).toString();
    return b.isEmpty() ? profile.value(QStringLiteral("birthday")).toString() : b;
}

// {"newMobile"}: allowed right after the new number's code was checked for a mobile change.
Registration modifyMobile("ModifyMobile", Auth::User, [](const Request& r, Context& ctx) {
    const QString mobile = text(r.json(), QStringLiteral("newMobile"));
    if (!isMobile(mobile))
        return fail(codes::kBadRequest, QStringLiteral("手机号不合法"));
    const QString owner = ctx.db.userIdForMobile(mobile);
    // A number the user already owns passes here; only another account's number is refused.
    if (!owner.isEmpty() && owner != ctx.userId)
        return fail(kMobileTaken, QStringLiteral("该手机号已注册"));
    // Asked after the form and owner checks, so a malformed or taken number does not use up the
    // check.
    if (!consumeCheckedNumber(ctx.db, mobile, r.signedDevice(), {ChangeMobile}))
        return fail(kCodeWrong, QStringLiteral("请先验证手机号"));
    if (!ctx.db.setMobile(ctx.userId, mobile))
        return fail(kMobileTaken, QStringLiteral("该手机号已注册"));
    return Reply::ok();
});

// PUT {"validCode", "mobile", "password"}: binds a number (and a login password) to an account made
// through a social platform.
Registration bindMobile("PUT", "/ks-api/user/mobile", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const QString mobile = text(p, QStringLiteral("mobile"));
    const QString password = p.value(QStringLiteral("password")).toString();
    if (!isMobile(mobile))
        return fail(codes::kBadRequest, QStringLiteral("手机号不合法"));
    if (!isLoginPassword(password))
        return fail(codes::kBadRequest, QStringLiteral("密码不合法"));
    const QString owner = ctx.db.userIdForMobile(mobile);
    if (!owner.isEmpty() && owner != ctx.userId)
        return fail(kMobileTaken, QStringLiteral("该手机号已注册"));
    // "validCode" is the value CheckValidCode returned, not the digits of the SMS. It is consumed
    // last, so a bad password or a taken number does not cost the user the ticket.
    if (!consumeTicket(ctx.db, mobile, text(p, QStringLiteral("validCode")), {BindMobile}))
        return fail(kCodeWrong, QStringLiteral("验证码错误"));
    bool ok = false;
    // Number and password belong together: the password is set only when the number was, and the
    // lambda returns the joint result to the transaction.
    ctx.db.transaction([&] {
        ok = ctx.db.setMobile(ctx.userId, mobile) && ctx.db.setPassword(ctx.userId, password);
        return ok;
    });
    return ok ? Reply::ok() : fail(codes::kServerError, QStringLiteral("绑定手机号失败"));
});

// PUT with any of "sex", "realName", "birthDate", "height", "weight", "headUrl", and "mobile" with
// "validCode" (completion of an account without a number). Sex and birth date are final once stored.
// The first completion of the basic data earns 10 coins and 5 experience points, the first photo 5
// points: the reply's data then carries "coin" and "exp".
Registration modifyUserBaseInfo("PUT", "/ks-api/user/baseinfo", Auth::User, [](const Request& r, Context& ctx) {
    const QJsonObject p = r.json();
    const auto user = ctx.db.user(ctx.userId);
    if (!user)
        return fail(codes::kNotLoggedIn, QStringLiteral("请先登录"));
    // "before" stays the stored state for the whole request while "change" collects what to write.
    // Nothing is saved until the transaction at the end, so a refused field leaves the profile as
    // it was.
    const QJsonObject before = *user;
    QJsonObject change;

    if (p.contains(QStringLiteral("sex"))) {
        const QString sex = text(p, QStringLiteral("sex"));
        if (sex != QStringLiteral("男") && sex != QStringLiteral("女"))
            return fail(codes::kBadRequest, QStringLiteral("性别不合法"));
        const QString stored = storedSex(before);
        // Sending the stored value again is no error. A stored 1 reads as "男", so a request with
        // "男" passes and replaces the number with the text.
        if (!stored.isEmpty() && stored != sex)
            return fail(kFinalValue, QStringLiteral("性别不能修改"));
        change.insert(QStringLiteral("sex"), sex);
    }
    if (p.contains(QStringLiteral("birthDate"))) {
        // The qualified name is needed: the variable "text" is already in scope in its own
        // initializer and hides the function.
        const QString text = account::text(p, QStringLiteral("birthDate"));
        const QDate date = QDate::fromString(text, QStringLiteral("yyyy-MM-dd"));
        // Days that do not exist, such as 2023-02-30, are invalid here. Today is still accepted,
        // tomorrow is not.
        if (!date.isValid() || date > QDate::currentDate())
            return fail(codes::kBadRequest, QStringLiteral("生日不合法"));
        const QString stored = storedBirthDate(before);
        if (!stored.isEmpty() && stored != text)
            return fail(kFinalValue, QStringLiteral("年龄不能修改"));
        change.insert(QStringLiteral("birthDate"), text);
        change.insert(QStringLiteral("birthday"), text);
    }
    if (p.contains(QStringLiteral("realName"))) {
        const QString name = text(p, QStringLiteral("realName"));
        if (name.isEmpty() || name.size() > 32)
            return fail(codes::kBadRequest, QStringLiteral("姓名不合法"));
        change.insert(QStringLiteral("realName"), name);
    }
    for (const auto& [key, max] : {std::pair{QStringLiteral("height"), 300}, std::pair{QStringLiteral("weight"), 500}}) {
        if (!p.contains(key))
            continue;
        // Text that is not a whole number gives 0 and is refused with the zero and negative
        // values. A height of 300 passes, 301 does not.
        const int v = text(p, key).toInt();
        if (v <= 0 || v > max)
            return fail(codes::kBadRequest, QStringLiteral("参数错误"));
        change.insert(key, v);
    }
    if (p.contains(QStringLiteral("headUrl"))) {
        const QString head = text(p, QStringLiteral("headUrl"));
        if (head.isEmpty())
            return fail(codes::kBadRequest, QStringLiteral("参数错误"));
        change.insert(QStringLiteral("photoUrl"), head);
    }
    // Optional: an empty or absent value is ignored, where the fields above refuse an empty one.
    const QString formId = text(p, QStringLiteral("recoveryPlanStreamFormId"));
    if (!formId.isEmpty())
        change.insert(QStringLiteral("recoveryPlanStreamFormId"), formId);

    const bool withMobile = p.contains(QStringLiteral("mobile"));
    const QString mobile = text(p, QStringLiteral("mobile"));
    if (withMobile) {
        if (!isMobile(mobile))
            return fail(codes::kBadRequest, QStringLiteral("手机号不合法"));
        const QString owner = ctx.db.userIdForMobile(mobile);
        if (!owner.isEmpty() && owner != ctx.userId)
            return fail(kMobileTaken, QStringLiteral("该手机号已注册"));
        // The last check of the request, so an error in another field does not spend the ticket.
        if (!consumeTicket(ctx.db, mobile, text(p, QStringLiteral("validCode")), {BindMobile, Register}))
            return fail(kCodeWrong, QStringLiteral("验证码错误"));
    }

    // The profile as it will be, used only to judge completeness; the update itself writes just
    // "change".
    QJsonObject after = before;
    for (auto it = change.begin(); it != change.end(); ++it)
        after.insert(it.key(), it.value());
    int coin = 0, exp = 0;
    // The flag is saved with the reward, so a later edit of a complete profile earns nothing. A
    // request that completes the data and brings the first photo gets 10 coins and 5 + 5 = 10
    // experience points.
    if (isProfileComplete(after) && !before.value(QStringLiteral("completionRewarded")).toBool()) {
        coin += 10;
        exp += 5;
        change.insert(QStringLiteral("completionRewarded"), true);
    }
    if (change.contains(QStringLiteral("photoUrl")) && !before.value(QStringLiteral("photoRewarded")).toBool()) {
        exp += 5;
        change.insert(QStringLiteral("photoRewarded"), true);
    }
    bool ok = false;
    ctx.db.transaction([&] {
        // Each step runs only if the one before succeeded. The credit is called even when both
        // amounts are 0, and its result counts then too.
        ok = ctx.db.updateProfile(ctx.userId, change) && (!withMobile || ctx.db.setMobile(ctx.userId, mobile)) &&
             // The reward goes where every reward goes: the coins to the wallet, the experience to the profile.
             pay_orders::creditReward(ctx, ctx.userId, coin, exp, 4, QStringLiteral("完善资料"));
        return ok;
    });
    if (!ok)
        return fail(codes::kServerError, QStringLiteral("保存失败"));
    QJsonObject data;
    // Without a reward the data is an empty object, with neither key.
    if (coin || exp) {
        data.insert(QStringLiteral("coin"), coin);
        data.insert(QStringLiteral("exp"), exp);
    }
    return Reply::ok(data);
});

} // namespace
} // namespace sandbox::account
