/*
 * Maps the home record and its weekly control points to named columns, caches the record per user,
 * and turns raw server values into the texts, colours and numbers the home rows show. A server
 * reply enters through replaceCachedHomeModel, which parses it, stamps the owner and swaps the
 * stored row. cachedHomeModel later reads that row back, and both pick it by the same owner
 * condition. The functions after the cache keep no state, so their results depend on their
 * arguments alone.
 */
#include "home/NimbHomeModel.h"

#include "core/model/Store.h"
#include "core/request/QRNNetworkPrivate.h"

#include <QColor>
#include <QVariantMap>

using model::field;
using model::local;

const model::ModelTable<KQHomePlanControlInfo>& KQHomePlanControlInfo::table() {
    static const model::ModelTable<KQHomePlanControlInfo> t{"KQHomePlanControlInfoTable", "", {
        field("controlInfo", &KQHomePlanControlInfo::controlInfo),
        field("firstDayOfWeek", &KQHomePlanControlInfo::firstDayOfWeek),
        field("recoveryPlanStreamFormId", &KQHomePlanControlInfo::recoveryPlanStreamFormId),
    }};
    return t;
}

// currentUserId is the one column declared local, since replaceCachedHomeModel sets it after
// parsing. ownerCondition spells this column's name in its SQL text, so the two must change
// together.
const model::ModelTable<NimbHomeModel>& NimbHomeModel::table() {
    static const model::ModelTable<NimbHomeModel> t{"NimbHomeModelTable", "", {
        local("currentUserId", &NimbHomeModel::currentUserId),
        field("actUrl", &NimbHomeModel::actUrl),
        field("asthmaSickId", &NimbHomeModel::asthmaSickId),
        field("initBaseInfo", &NimbHomeModel::initBaseInfo),
        field("initPEF", &NimbHomeModel::initPEF),
        field("currentDaySign", &NimbHomeModel::currentDaySign),
        field("login", &NimbHomeModel::login),
        field("lastMeasurePEF", &NimbHomeModel::lastMeasurePEF),
        field("promotionPageTopList", &NimbHomeModel::promotionPageTopList),
        field("symptom", &NimbHomeModel::symptom),
        field("tokenMedicineCountDown", &NimbHomeModel::tokenMedicineCountDown),
        field("userRecoveryPlan", &NimbHomeModel::userRecoveryPlan),
        field("weatherDigestInfo", &NimbHomeModel::weatherDigestInfo),
        field("planControlGraphsInfos", &NimbHomeModel::planControlGraphsInfos),
        field("actTest", &NimbHomeModel::actTest),
        field("pefAccidentLevel", &NimbHomeModel::pefAccidentLevel),
        field("asthmaService", &NimbHomeModel::asthmaService),
        field("lastAsthmaOrderId", &NimbHomeModel::lastAsthmaOrderId),
        field("lastAsthmaDoctorId", &NimbHomeModel::lastAsthmaDoctorId),
        field("lastAsthmaDoctorName", &NimbHomeModel::lastAsthmaDoctorName),
    }, {"currentUserId"}};
    return t;
}

QString NimbHomeModel::planString(const char* key) const {
    QString s;
    model::stringFromJson(userRecoveryPlan.value(QLatin1String(key)), s);
    return s;
}

qint64 NimbHomeModel::planInteger(const char* key) const {
    qint64 v = 0;
    model::int64FromJson(userRecoveryPlan.value(QLatin1String(key)), v);
    return v;
}

bool NimbHomeModel::planBool(const char* key) const {
    bool v = false;
    model::boolFromJson(userRecoveryPlan.value(QLatin1String(key)), v);
    return v;
}

QString NimbHomeModel::intelligenceString(const char* key) const {
    QString s;
    // A plan without this card yields an empty object here, so a missing card reads the same as a
    // missing key.
    model::stringFromJson(userRecoveryPlan.value(QLatin1String("intelligenceCenter")).toObject().value(QLatin1String(key)), s);
    return s;
}

namespace home {
namespace {
// The user's rows; the logged-out row is the one without a user id.
QString ownerCondition(const QString& userId, QVariantList& args) {
    // In SQL "= ?" does not match NULL, so the logged-out row needs its own condition for both
    // NULL and the empty string. That branch has no placeholder and therefore leaves args
    // untouched.
    if (userId.isEmpty()) return QStringLiteral("(currentUserId IS NULL OR currentUserId = '')");
    args << userId;
    return QStringLiteral("currentUserId = ?");
}
} // namespace

std::optional<NimbHomeModel> cachedHomeModel(const QString& userId) {
    QVariantList args;
    const QString where = ownerCondition(userId, args);
    // Should several rows match, the highest rowid wins, which is the latest insert.
    auto row = model::Store::first<NimbHomeModel>(where, args, QStringLiteral("rowid DESC"));
    if (!row) return std::nullopt;
    return row->value;
}

std::optional<NimbHomeModel> replaceCachedHomeModel(const QString& userId, const QJsonValue& data) {
    if (!data.isObject()) return std::nullopt;
    NimbHomeModel m = model::fromJson<NimbHomeModel>(data.toObject());
    // Must be set before the save, otherwise cachedHomeModel would not find the row under this
    // user.
    m.currentUserId = userId;
    // An oversized record is shown but never cached: the cached row stays as it was.
    if (!QRNNetworkPrivate::fitsCache(data)) return m;
    QVariantList args;
    const QString where = ownerCondition(userId, args);
    // Removal and save share a transaction so that the old row does not go without the new one
    // taking its place.
    model::Store::inTransaction([&] {
        model::Store::removeWhere<NimbHomeModel>(where, args);
        model::Store::save(m);
    });
    return m;
}

// Codes "0", "2", "1" give the values 1, 3, 1, 2 and the word "部分控制", taken from the newest week.
ControlCurve controlCurve(const QList<KQHomePlanControlInfo>& infos) {
    ControlCurve c;
    if (infos.isEmpty()) return c;
    // Six infos start at index 2 and keep the last four; with fewer than four, qMax holds the
    // start at 0.
    c.entries = infos.mid(qMax(0, int(infos.size()) - 4));
    c.values << 1;
    for (const auto& e : c.entries) {
        bool ok = false;
        const qint64 code = e.controlInfo.trimmed().toLongLong(&ok);
        c.values << (ok ? double(3 - code) : 0.0);
        // Overwritten on each pass, so after the loop it speaks for the newest week only.
        c.lastCodeMissing = !ok;
    }
    // A numeric code outside 0 to 2 matches no branch: "5" plots at -2 and leaves the word unset,
    // which differs from the empty word of a missing code.
    if (!c.lastCodeMissing) {
        const double last = c.values.last();
        if (last == 3) c.word = QStringLiteral("完全控制");
        else if (last == 2) c.word = QStringLiteral("部分控制");
        else if (last == 1) c.word = QStringLiteral("未控制");
    } else {
        c.word = QString();   // unknown week: no word rather than a wrong one
    }
    return c;
}

// 3725000 ms gives 1 hour and a rest of 125 seconds, so "01:02:05". Hours do not wrap at 24, and
// parts of a second are dropped. medicineFace calls this only for values above 0.
QString countdownText(qint64 t) {
    const qint64 h = t / 3600000;
    const qint64 q = t / 1000 - 3600 * h;
    const qint64 m = q / 60, s = q % 60;
    auto part = [](qint64 v) { return v < 10 ? QStringLiteral("0%1").arg(v) : QString::number(v); };
    return QStringLiteral("%1:%2:%3").arg(part(h), part(m), part(s));
}

// The login check comes first, so a logged-out user sees "去设置" whatever the value. Zero and below
// are states rather than times: 0 is done, -1 not set up, -2 no reminder.
MedicineFace medicineFace(qint64 t, bool loggedIn) {
    MedicineFace f;
    f.bottom = QStringLiteral("用药提醒");
    if (!loggedIn || t == -1) { f.top = QStringLiteral("去设置"); return f; }
    if (t > 0) { f.kind = MedicineFace::Countdown; f.top = countdownText(t); f.bottom = QStringLiteral("用药倒计时"); return f; }
    if (t == 0) { f.top = QStringLiteral("已完成"); return f; }
    if (t == -2) { f.top = QStringLiteral("无提醒"); return f; }
    // Reached by values below -2 only; top stays empty.
    f.kind = MedicineFace::DoseDue;
    f.bottom = QStringLiteral("该吃药了");
    return f;
}

int pefColorType(const QString& level) {
    if (level == QStringLiteral("未控制")) return 1;
    if (level == QStringLiteral("部分控制")) return 3;
    return 2;
}

QColor pefLevelColor(const QString& level) {
    switch (pefColorType(level)) {
    case 1: return QColor(0xFF, 0x45, 0x44);
    case 3: return QColor(0xF9, 0xD6, 0x1C);
    default: return QColor(0x26, 0xB1, 0x7D);
    }
}

// The casts keep the fraction: 3 of 4 gives 0.75, where integer division would give 0. The early
// return avoids dividing by zero.
double taskProgress(qint64 finished, qint64 planned) {
    if (planned == 0) return 0;
    return qMin(1.0, double(finished) / double(planned));
}

QString progressText(double share) {
    return QString::asprintf("%.0f%%", qMin(share, 1.0) * 100);
}

// 10 coins with 5 extra and 20 experience read "恭喜获得15金币和20经验值". A sum of zero adds no text.
QString checkInRewardText(const CheckInReward& reward) {
    const qint64 coins = reward.ksCoin + reward.ksCoinRandom;
    const qint64 exp = reward.ksExp + reward.ksExpRandom;
    QString text = QStringLiteral("恭喜获得");
    if (coins > 0) text = QStringLiteral("%1%2金币").arg(text).arg(coins);
    if (exp > 0) text = QStringLiteral("%1和%2经验值").arg(text).arg(exp);
    return text;
}

// "act?id=5" becomes "act?id=5&healthplan=1" for a plan user, and "act" becomes "act?healthplan=0"
// for others. Logged-out users get the address unchanged.
QString actTestUrl(const QString& address, bool loggedIn, bool planUser) {
    if (!loggedIn) return address;
    const QChar join = address.contains(QLatin1Char('?')) ? QLatin1Char('&') : QLatin1Char('?');
    return address + join + QStringLiteral("healthplan=") + (planUser ? QLatin1Char('1') : QLatin1Char('0'));
}

QString renewalKey(const QString& orderId) { return QStringLiteral("kRenewHealthPlan|") + orderId; }

// Without the separator, user "1" on day 23 and user "12" on day 3 would share a key.
QString stepCounterKey(const QString& userId, qint64 dayNo) {
    return QStringLiteral("kStepCounter|%1|%2").arg(userId).arg(dayNo);
}

} // namespace home
