/*
 * Holds the rules the account screens share: colours, the mobile edit filter, age, reward and
 * confirmation texts, social login parameters, and the countdown of the get-code button. Apart
 * from the countdown and today(), the functions depend only on their arguments. CodeCountdown
 * keeps its whole state in m_count and a timer; an owner calls requestStarted, then
 * requestSucceeded or, after a failure, reset, because a count of 0 leaves the button disabled.
 */
#include "account/AccountRules.h"

#include <algorithm>

#include "core/model/Model.h"
#include "core/util/KQValidation.h"
#include "account/KQSocialLogin.h"
#include "platform/foundation/CFormat.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Timer.h"
#include "ui/theme/KQTheme.h"

namespace account {

QColor pageBackground() { return kqtheme::rgb(232, 236, 236); }
QColor fieldText() { return kqtheme::rgb(114, 114, 114); }
QColor promptGrey() { return kqtheme::rgb(155, 155, 155); }
QColor idleGrey() { return kqtheme::rgb(182, 182, 182); }
QColor separatorGrey() { return kqtheme::rgb(228, 228, 228); }

bool mobileFieldAcceptsChange(const QString& currentText, const QString& replacement) {
    if (replacement.isEmpty())
        return true;
    // currentText is the text before the edit, so 10 characters still admit an eleventh and 11
    // admit none.
    return KQUtils::isPureInt(replacement) && KQUtils::trimString(currentText).size() <= 10;
}

int ageOnDate(const QDate& birth, const QDate& today) {
    if (!birth.isValid() || !today.isValid() || birth > today)
        return 0;
    int years = today.year() - birth.year();
    // The birthday of this year (29 February counts as reached on 1 March in other years).
    const QDate birthday = QDate(today.year(), birth.month(), 1).addDays(birth.day() - 1);
    if (today < birthday)
        --years;
    return std::max(0, years);
}

QDate today() { return platform::Clock::now().toTimeZone(platform::Clock::timeZone()).date(); }

std::optional<QString> rewardMessage(const QJsonValue& data) {
    const QJsonObject o = data.toObject();
    // Data that is not an object converts to an empty one and ends here too.
    if (!o.contains(QStringLiteral("coin")) && !o.contains(QStringLiteral("exp")))
        return std::nullopt;
    // Accepts numbers and numeric strings alike; a missing key or unreadable text counts as 0. So
    // coin "5" with exp 3 gives "恭喜获得5金币和3经验值".
    auto integer = [&](const char* key) {
        const QJsonValue v = o.value(QLatin1String(key));
        return v.isString() ? v.toString().toLongLong() : model::clampToInt64(v.toDouble());
    };
    const qint64 coin = integer("coin");
    const qint64 exp = integer("exp");
    QString text = QStringLiteral("恭喜获得");
    if (coin > 0)
        text = text + QString::number(coin) + QStringLiteral("金币");
    if (exp > 0)   // "和" only joins the points to coins
        text = text + (coin > 0 ? QStringLiteral("和") : QString()) + QString::number(exp) + QStringLiteral("经验值");
    return text;
}

QString providerId(int type) {
    switch (type) {
    case 0: return QStringLiteral("sinaweibo");
    case 1: return QStringLiteral("qq");
    case 2: return QStringLiteral("weixin");
    default: return QString();
    }
}

QJsonObject socialLoginParams(int type, const KQSocialAccount& a) {
    QJsonObject p;
    auto put = [&](const char* key, const QString& v) {
        // Tests for null, not empty: an empty but non-null string is still sent. An unknown type
        // has a null provider id, so "providerId" is then left out.
        if (!v.isNull())
            p.insert(QLatin1String(key), v);
    };
    put("providerId", providerId(type));
    put("headUrl", a.iconURL);
    put("openId", type == 1 ? a.openId : a.usid);
    put("userName", a.userName);
    if (type == 2)
        put("unionId", a.unionId);
    return p;
}

QString completionConfirmation(const QString& sex, const QString& birthDate) {
    if (sex.isEmpty() && birthDate.isEmpty())
        return QStringLiteral("患者的性别和年龄数据在提交后，将无法修改，同时也会影响到之后的使用，请确认患者资料的准确。");
    if (birthDate.isEmpty())
        return QStringLiteral("患者的年龄数据在提交后，将无法修改，同时也会影响到之后的使用，请确认患者资料的准确。");
    if (sex.isEmpty())
        return QStringLiteral("患者的性别在提交后，将无法修改，同时也会影响到之后的使用，请确认患者资料的准确。");
    return QString();
}

CodeCountdown::CodeCountdown(QObject* parent) : QObject(parent) {}

CodeCountdown::~CodeCountdown() {
    // The timer's callback captures this object, so it must not fire again after destruction.
    if (m_timer)
        m_timer->invalidate();
}

QString CodeCountdown::title() const {
    if (m_count > 0 && m_count < 60)
        return platform::cformat("重新发送%d", m_count);
    return QStringLiteral("获取验证码");
}

void CodeCountdown::requestStarted() {
    m_count = 0;
    notify();
}

void CodeCountdown::requestSucceeded() {
    // Firing at once runs tick, which takes 60 to 59, so the idle value is not shown as a count. A
    // timer that is still running is reused.
    m_count = 60;
    if (!m_timer)
        m_timer = platform::Timer::scheduled(1.0, true, [this] { tick(); }, this);
    m_timer->fire();
}

void CodeCountdown::reset() {
    m_count = 60;
    if (m_timer) {
        m_timer->invalidate();
        // reset can run inside the timer's own callback through tick, so the timer must not be
        // deleted on the spot. Clearing the pointer makes isRunning false right away.
        m_timer->deleteLater();
        m_timer = nullptr;
    }
    notify();
}

void CodeCountdown::tick() {
    // Tests the value before the decrement: 2 becomes 1 and is shown, while the next tick sees 1
    // and goes back to idle, so "重新发送0" never appears.
    const int before = m_count--;
    if (before < 2) {
        reset();
        return;
    }
    notify();
}

} // namespace account
