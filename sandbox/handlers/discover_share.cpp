// Rewards for sharing: the first share of a day (Asia/Shanghai) earns kShareCoins coins and
// kShareExp experience, credited to the wallet and the profile; later shares that day earn nothing
// and the reply says so. Each share is kept as a "shareRecord" {day, shareChannel} of the user.
#include "sandbox/Db.h"
#include "sandbox/RecordKinds.h"
#include "sandbox/Sandbox.h"

#include <QJsonObject>
#include <QTimeZone>

namespace sandbox {
namespace pay_orders {
bool creditReward(Context& ctx, const QString& userId, qint64 coins, qint64 exp, int trigerType, const QString& trigerTypeName);
}
namespace discover_share {
namespace {

constexpr qint64 kShareCoins = 5;
constexpr qint64 kShareExp = 10;
constexpr int kShareTrigger = 2;

Registration share("POST", "/ks-api/user/share", Auth::User, [](const Request& r, Context& ctx) {
    const QString today = ctx.server.now().toTimeZone(QTimeZone("Asia/Shanghai")).toString(QStringLiteral("yyyy-MM-dd"));
    int sharedToday = 0;
    for (const QJsonObject& s : ctx.db.listRecords(ctx.userId, kind::shareRecord))
        if (s.value(QStringLiteral("day")).toString() == today) ++sharedToday;
    ctx.db.saveRecord(ctx.userId, kind::shareRecord, QJsonObject{{QStringLiteral("day"), today},
                                                          {QStringLiteral("shareChannel"), r.json().value(QStringLiteral("shareChannel"))}});
    const bool rewarded = sharedToday == 0;
    if (rewarded && !pay_orders::creditReward(ctx, ctx.userId, kShareCoins, kShareExp, kShareTrigger, QStringLiteral("分享")))
        return Reply::fail(QString::fromLatin1(codes::kServerError), QStringLiteral("分享奖励发放失败"));
    return Reply::ok(QJsonObject{{QStringLiteral("shareTimes"), sharedToday + 1},
                                 {QStringLiteral("ksCoin"), rewarded ? kShareCoins : 0},
                                 {QStringLiteral("ksExp"), rewarded ? kShareExp : 0}});
});

} // namespace
} // namespace discover_share
} // namespace sandbox
