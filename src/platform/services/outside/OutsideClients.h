#pragma once
// The outside clients that cannot run here (push service, analytics, crash reporter, social share
// and login, payment). Each is a small interface with a local stand-in that records every call and
// can be scripted by tests. Their keys are build settings (<kestova/BuildConfig.h>).
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>

namespace platform {

// One recorded call: the method's name and its arguments (secrets are never recorded).
struct ClientCall {
    QString method;
    QVariantMap arguments;
};

class RecordingClient {
public:
    QList<ClientCall> calls() const { return m_calls; }
    QStringList methods() const;
    int count(const QString& method) const;
    void clearCalls() { m_calls.clear(); }
protected:
    void record(const QString& method, const QVariantMap& arguments = {}) { m_calls.append({method, arguments}); }
private:
    QList<ClientCall> m_calls;
};

// ---- push service ----------------------------------------------------------------------------
// It posts PushMessageReceived and PushLoggedIn (platform/services/ServiceNotifications.h).

class PushClient : public RecordingClient {
public:
    virtual ~PushClient() = default;
    static PushClient& shared();
    static void setShared(PushClient* client);   // tests; nullptr restores the local stand-in

    virtual void registerForRemoteNotificationTypes(int types) = 0;
    virtual void setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                                 bool production) = 0;
    virtual void setLogOff() = 0;
    virtual void registerDeviceToken(const QByteArray& token) = 0;
    virtual void handleRemoteNotification(const QVariantMap& payload) = 0;
    virtual void setBadge(int badge) = 0;
    virtual int badge() const = 0;
    virtual QString registrationID() const = 0;
};

// The local push client: after setup it "logs in" with a registration id made once per home and
// posts kPushDidLogin; deliver() hands a custom message to the app as the service would.
class LocalPushClient : public PushClient {
public:
    void registerForRemoteNotificationTypes(int types) override;
    void setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                         bool production) override;
    void setLogOff() override { record(QStringLiteral("setLogOff")); }
    void registerDeviceToken(const QByteArray& token) override;
    void handleRemoteNotification(const QVariantMap& payload) override;
    void setBadge(int badge) override;
    int badge() const override { return m_badge; }
    QString registrationID() const override { return m_registrationId; }

    // A custom message as the service delivers it while the app runs.
    void deliverCustomMessage(const QVariantMap& message);
    // Tests: the registration id the next login reports ("" = none).
    void setRegistrationID(const QString& id) { m_registrationId = id; m_idSet = true; }
    QString appKey() const { return m_appKey; }
private:
    QString m_registrationId;
    bool m_idSet = false;
    QString m_appKey;
    int m_badge = 0;
};

// ---- analytics and crash reporting ----------------------------------------------------------------
class AnalyticsClient : public RecordingClient {
public:
    virtual ~AnalyticsClient() = default;
    static AnalyticsClient& shared();
    static void setShared(AnalyticsClient* client);
    virtual void start(const QString& appKey, int reportPolicy, const QString& channelId) = 0;
    virtual void setCrashReportEnabled(bool enabled) = 0;
    virtual void setAppVersion(const QString& version) = 0;
    virtual void event(const QString& name, const QVariantMap& attributes = {}) = 0;
};

class LocalAnalyticsClient : public AnalyticsClient {
public:
    void start(const QString& appKey, int reportPolicy, const QString& channelId) override;
    void setCrashReportEnabled(bool enabled) override;
    void setAppVersion(const QString& version) override;
    void event(const QString& name, const QVariantMap& attributes = {}) override;
    bool isStarted() const { return m_started; }
private:
    bool m_started = false;
};

class CrashReporter : public RecordingClient {
public:
    virtual ~CrashReporter() = default;
    static CrashReporter& shared();
    static void setShared(CrashReporter* reporter);
    virtual void start(const QString& key) = 0;
    virtual bool isStarted() const = 0;
};

// Writes nothing itself; starting twice is ignored.
class LocalCrashReporter : public CrashReporter {
public:
    void start(const QString& key) override;
    bool isStarted() const override { return m_started; }
private:
    bool m_started = false;
};

// ---- social share and login ------------------------------------------------------------------
class ShareClient : public RecordingClient {
public:
    enum Platform { Sina = 0, QQ = 1, WechatSession = 2, WechatTimeline = 3, QZone = 4 };
    struct Result {
        int code = 200;              // 200 success
        QVariantMap account;         // login: "usid", "openId", "unionId", "userName", "iconURL"
    };
    virtual ~ShareClient() = default;
    static ShareClient& shared();
    static void setShared(ShareClient* client);

    virtual void setAppKey(const QString& key) = 0;
    virtual void setLogEnabled(bool enabled) = 0;
    virtual void setPlatform(Platform platform, const QString& appKey, const QString& redirectUrl) = 0;
    virtual bool handleOpenURL(const QString& url) = 0;
    virtual void applicationDidBecomeActive() = 0;
    virtual void share(Platform platform, const QVariantMap& content, std::function<void(const Result&)> done) = 0;
    virtual void login(Platform platform, std::function<void(const Result&)> done) = 0;
};

// Answers every share and login with the scripted result on the next turn of the main loop; opens
// nothing. Unscripted, a share succeeds and a login succeeds with this home's local account of the
// platform (defaultAccount).
class LocalShareClient : public ShareClient {
public:
    void setAppKey(const QString& key) override;
    void setLogEnabled(bool enabled) override;
    void setPlatform(Platform platform, const QString& appKey, const QString& redirectUrl) override;
    bool handleOpenURL(const QString& url) override;
    void applicationDidBecomeActive() override { record(QStringLiteral("applicationDidBecomeActive")); }
    void share(Platform platform, const QVariantMap& content, std::function<void(const Result&)> done) override;
    void login(Platform platform, std::function<void(const Result&)> done) override;
    void setNextResult(const Result& r) { m_next = r; m_scripted = true; }
    // The account an unscripted login hands back: the same ids for one platform and home every time.
    static QVariantMap defaultAccount(Platform platform);
private:
    Result m_next;
    bool m_scripted = false;
};

// ---- payment -------------------------------------------------------------------------------------
class PaymentClient : public RecordingClient {
public:
    virtual ~PaymentClient() = default;
    static PaymentClient& shared();
    static void setShared(PaymentClient* client);
    using Completion = std::function<void(const QVariantMap& result)>;   // "resultStatus" ("9000" paid), "memo", "result"
    virtual void payOrder(const QString& orderString, const QString& fromScheme, Completion completion) = 0;
    // The signed-in user's token, with which the payment app's sheet confirms a payment as that
    // user (the local stand-in hands it to the payment service); set before payOrder.
    virtual void setPayerCredential(const QString& accessToken) { (void)accessToken; }
    // A return URL of the payment app ("<scheme>://safepay/?..."): its result goes to the completion
    // of the payment under way, and to `callback`.
    virtual void processOrderWithPaymentResult(const QString& url, Completion callback) = 0;
};

// Holds the order until a test (or a return URL) completes it.
class LocalPaymentClient : public PaymentClient {
public:
    void payOrder(const QString& orderString, const QString& fromScheme, Completion completion) override;
    void processOrderWithPaymentResult(const QString& url, Completion callback) override;
    bool hasPendingOrder() const { return bool(m_pending); }
    void completePending(const QVariantMap& result);
private:
    Completion m_pending;
};

} // namespace platform
