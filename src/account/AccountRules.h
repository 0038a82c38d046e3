#pragma once
// Input rules and small computations shared by the account screens.
#include <QDate>
#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include "platform/foundation/Timer.h"
#include <functional>
#include <optional>

struct KQSocialAccount;

namespace account {

// The app green, the idle grey and the other colours of the account screens.
QColor pageBackground();   // 232,236,236
QColor fieldText();        // 114,114,114
QColor promptGrey();       // 155,155,155
QColor idleGrey();         // 182,182,182
QColor separatorGrey();    // 228,228,228

// The mobile field's edit filter: deletions always pass; otherwise the replacement must read wholly
// as an integer and the field's current trimmed text may have at most 10 characters. Typing stops at
// 11 digits; a full field takes no digit, not even over a selection, until something is deleted.
bool mobileFieldAcceptsChange(const QString& currentText, const QString& replacement);

// Full years reached on `today` by someone born on `birth` (never below 0). A birthday on 29 February
// is reached on 1 March in other years.
int ageOnDate(const QDate& birth, const QDate& today);
// Today's date on the app's clock, in its time zone.
QDate today();

// The reward announcement of a base-information save: the text when the data carries "coin" or
// "exp" ("恭喜获得" + "%ld金币" + "%ld经验值" as each is above 0, joined by "和" when both are),
// nothing otherwise.
std::optional<QString> rewardMessage(const QJsonValue& data);
inline constexpr const char* kRewardTitle = "完善信息奖励";

// Social providers: type 0 Sina Weibo, 1 QQ, 2 WeChat.
QString providerId(int type);            // "sinaweibo", "qq", "weixin"; empty for other types
// The query of the social login request for an account record (absent values left out; "unionId"
// for WeChat only).
QJsonObject socialLoginParams(int type, const KQSocialAccount& account);

// The confirmation asked before sex and birth date are first submitted (empty: none).
QString completionConfirmation(const QString& storedSex, const QString& storedBirthDate);

// The 60-second count of the get-code buttons. count() is 60 while idle, 0 while a request runs,
// 59 down to 1 while counting. The owner shows the state through the `changed` callback.
class CodeCountdown : public QObject {
    Q_OBJECT
public:
    explicit CodeCountdown(QObject* parent = nullptr);
    ~CodeCountdown() override;

    int count() const { return m_count; }
    bool isIdle() const { return m_count == 60; }
    bool isRunning() const { return m_timer != nullptr; }
    // "获取验证码" while idle or requesting, "重新发送%d" while counting.
    QString title() const;
    // The button may be tapped only while idle.
    bool buttonEnabled() const { return isIdle(); }

    void requestStarted();     // count 0: nothing re-enables the button while the request runs
    void requestSucceeded();   // count 60, then a 1-second repeating timer fired at once (59 at once)
    void reset();              // idle again, timer stopped
    void tick();               // one step of the timer
    platform::Timer* timer() const { return m_timer; }

    std::function<void()> changed;

private:
    void notify() { if (changed) changed(); }
    int m_count = 60;
    QPointer<platform::Timer> m_timer;
};

} // namespace account
