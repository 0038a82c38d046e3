/*
 * Keeps one current client each for push, analytics, crash reports, sharing and payment, and
 * implements the local versions of them. Every shared() call goes through a Slot, which falls back
 * to a local object until setShared() puts another in its place. The local clients append their
 * calls to a list of their own, which methods() and count() read back. Answers take three routes:
 * push events go out through notify, share and login results through callbacks queued on the main
 * loop, and a payment result through the completion held from payOrder until completePending runs
 * it.
 */
#include "platform/services/outside/OutsideClients.h"

#include "platform/foundation/Bundle.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Notify.h"
#include "platform/services/ServiceNotifications.h"
#include "platform/foundation/UserDefaults.h"

#include <QCryptographicHash>
#include <QUrl>
#include <QUrlQuery>
#include <QUuid>

namespace platform {

// Names come out in call order with repeats kept, so the sequence of calls can be checked, which
// count() cannot show.
QStringList RecordingClient::methods() const {
    QStringList out;
    for (const ClientCall& c : m_calls)
        out << c.method;
    return out;
}

int RecordingClient::count(const QString& method) const {
    int n = 0;
    for (const ClientCall& c : m_calls)
        n += c.method == method ? 1 : 0;
    return n;
}

namespace {
// Holds the current client of one kind as a plain pointer; null means that nothing has been chosen
// yet, and get() then settles on the local object.
template <class Base, class Local>
struct Slot {
    Base* current = nullptr;
    Base& get() {
        if (!current)
            current = &local();
        return *current;
    }
    // The static belongs to this pair of template types, so each client kind has one local object,
    // built on first use and kept until the process ends.
    Local& local() {
        static Local instance;
        return instance;
    }
    // Takes no ownership: the caller keeps the object alive for as long as it is current. nullptr
    // brings back the same local object as before, with its recorded calls and state intact.
    void set(Base* b) { current = b ? b : &local(); }
};
// The slots are function statics, so each is built on its first use and does not depend on the
// initialization order of other files.
Slot<PushClient, LocalPushClient>& pushSlot() { static Slot<PushClient, LocalPushClient> s; return s; }
Slot<AnalyticsClient, LocalAnalyticsClient>& analyticsSlot() { static Slot<AnalyticsClient, LocalAnalyticsClient> s; return s; }
Slot<CrashReporter, LocalCrashReporter>& crashSlot() { static Slot<CrashReporter, LocalCrashReporter> s; return s; }
Slot<ShareClient, LocalShareClient>& shareSlot() { static Slot<ShareClient, LocalShareClient> s; return s; }
Slot<PaymentClient, LocalPaymentClient>& paymentSlot() { static Slot<PaymentClient, LocalPaymentClient> s; return s; }
} // namespace

PushClient& PushClient::shared() { return pushSlot().get(); }
void PushClient::setShared(PushClient* c) { pushSlot().set(c); }
AnalyticsClient& AnalyticsClient::shared() { return analyticsSlot().get(); }
void AnalyticsClient::setShared(AnalyticsClient* c) { analyticsSlot().set(c); }
CrashReporter& CrashReporter::shared() { return crashSlot().get(); }
void CrashReporter::setShared(CrashReporter* c) { crashSlot().set(c); }
ShareClient& ShareClient::shared() { return shareSlot().get(); }
void ShareClient::setShared(ShareClient* c) { shareSlot().set(c); }
PaymentClient& PaymentClient::shared() { return paymentSlot().get(); }
void PaymentClient::setShared(PaymentClient* c) { paymentSlot().set(c); }

// ---- push ----

void LocalPushClient::registerForRemoteNotificationTypes(int types) {
    record(QStringLiteral("registerForRemoteNotificationTypes"), {{QStringLiteral("types"), types}});
}

void LocalPushClient::setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                                      bool production) {
    Q_UNUSED(launchOptions);
    m_appKey = appKey;
    // The record tells whether a key was given, not the key itself; the other local clients treat
    // their keys the same way.
    record(QStringLiteral("setupWithOption"),
           {{QStringLiteral("channel"), channel}, {QStringLiteral("production"), production},
            {QStringLiteral("hasAppKey"), !appKey.isEmpty()}});
    // An id given through setRegistrationID wins even when it is empty, which lets a login without
    // an id be played through. Otherwise the stored id is read again at each setup.
    if (!m_idSet) {
        // One registration id per home, as the service gives one per installation.
        const QString key = QStringLiteral("LocalPushRegistrationID");
        QString id = UserDefaults::standard().stringForKey(key);
        if (id.isEmpty()) {
            // A UUID without its dashes is 32 hex digits, of which the first 19 are kept. The id
            // is stored at once, so the next setup finds it and makes no new one.
            id = QUuid::createUuid().toString(QUuid::WithoutBraces).remove(QLatin1Char('-')).left(19);
            UserDefaults::standard().setValue(key, id);
        }
        m_registrationId = id;
    }
    // Queued rather than posted here, so setup has returned and the registration id is in place
    // before receivers hear of the login. Each setup call posts it again.
    dispatch::async_main([] { notify::post(PushLoggedIn{}); });
}

void LocalPushClient::registerDeviceToken(const QByteArray& token) {
    // The token's size is recorded, not its bytes.
    record(QStringLiteral("registerDeviceToken"), {{QStringLiteral("length"), token.size()}});
}

void LocalPushClient::handleRemoteNotification(const QVariantMap& payload) {
    // Records the payload and posts nothing; PushMessageReceived comes from deliverCustomMessage
    // alone.
    record(QStringLiteral("handleRemoteNotification"), {{QStringLiteral("payload"), payload}});
}

void LocalPushClient::setBadge(int badge) {
    m_badge = badge;
    record(QStringLiteral("setBadge"), {{QStringLiteral("badge"), badge}});
}

void LocalPushClient::deliverCustomMessage(const QVariantMap& message) {
    record(QStringLiteral("deliverCustomMessage"));
    notify::post(PushMessageReceived{message});
}

// ---- analytics, crashes ----

void LocalAnalyticsClient::start(const QString& appKey, int reportPolicy, const QString& channelId) {
    // A second start is recorded again, unlike in LocalCrashReporter, where the first one ends the
    // matter.
    m_started = true;
    record(QStringLiteral("start"), {{QStringLiteral("hasAppKey"), !appKey.isEmpty()},
                                     {QStringLiteral("reportPolicy"), reportPolicy},
                                     {QStringLiteral("channelId"), channelId}});
}

void LocalAnalyticsClient::setCrashReportEnabled(bool enabled) {
    record(QStringLiteral("setCrashReportEnabled"), {{QStringLiteral("enabled"), enabled}});
}

void LocalAnalyticsClient::setAppVersion(const QString& version) {
    record(QStringLiteral("setAppVersion"), {{QStringLiteral("version"), version}});
}

void LocalAnalyticsClient::event(const QString& name, const QVariantMap& attributes) {
    record(QStringLiteral("event"), {{QStringLiteral("name"), name}, {QStringLiteral("attributes"), attributes}});
}

void LocalCrashReporter::start(const QString& key) {
    // A later start leaves no record either, so count("start") stays at 1 unless the calls are
    // cleared, and a different key passed later has no effect.
    if (m_started)
        return;
    m_started = true;
    record(QStringLiteral("start"), {{QStringLiteral("hasKey"), !key.isEmpty()}});
}

// ---- share ----

void LocalShareClient::setAppKey(const QString& key) {
    record(QStringLiteral("setAppKey"), {{QStringLiteral("hasAppKey"), !key.isEmpty()}});
}

void LocalShareClient::setLogEnabled(bool enabled) {
    record(QStringLiteral("setLogEnabled"), {{QStringLiteral("enabled"), enabled}});
}

void LocalShareClient::setPlatform(Platform platform, const QString& appKey, const QString& redirectUrl) {
    record(QStringLiteral("setPlatform"), {{QStringLiteral("platform"), int(platform)},
                                           {QStringLiteral("hasAppKey"), !appKey.isEmpty()},
                                           {QStringLiteral("redirectUrl"), redirectUrl}});
}

bool LocalShareClient::handleOpenURL(const QString& url) {
    record(QStringLiteral("handleOpenURL"), {{QStringLiteral("scheme"), QUrl(url).scheme()}});
    return false;
}

void LocalShareClient::share(Platform platform, const QVariantMap& content, std::function<void(const Result&)> done) {
    record(QStringLiteral("share"), {{QStringLiteral("platform"), int(platform)}, {QStringLiteral("content"), content}});
    // The result is copied now, so a setNextResult call made before the callback runs does not
    // change this answer. A scripted result is not used up: it serves later shares and logins too.
    const Result r = m_next;
    dispatch::async_main([done, r] { if (done) done(r); });
}

QVariantMap LocalShareClient::defaultAccount(Platform platform) {
    // Indexed by Platform. Values 1 and 4 share one name, as do 2 and 3, so the platforms of each
    // pair get the same ids. The order must follow the enum.
    static const char* const names[] = {"sinaweibo", "qq", "weixin", "weixin", "qq"};
    // A value outside 0 to 4, possible through a cast, falls back to the first name instead of
    // reading past the table.
    const int i = int(platform) >= 0 && int(platform) < 5 ? int(platform) : 0;
    // Made from the home's vendor identifier: stable for one home, different between homes.
    const QByteArray seed = (QByteArray(names[i]) + ':' + bundle::vendorIdentifier().toUtf8());
    // 24 hex digits are the first 12 bytes of the hash. Changing the seed or this length gives
    // every home new account ids.
    const QString id = QString::fromLatin1(QCryptographicHash::hash(seed, QCryptographicHash::Sha256).toHex().left(24));
    QVariantMap account{{QStringLiteral("usid"), id},
                        {QStringLiteral("openId"), id},
                        {QStringLiteral("userName"), QStringLiteral("本地用户")},
                        {QStringLiteral("iconURL"), QString()}};
    // Platforms 2 and 3 get a union id built from the same hash; for the others the key is present
    // with an empty value.
    account.insert(QStringLiteral("unionId"), names[i] == QByteArrayView("weixin") ? QStringLiteral("union-") + id : QString());
    return account;
}

void LocalShareClient::login(Platform platform, std::function<void(const Result&)> done) {
    record(QStringLiteral("login"), {{QStringLiteral("platform"), int(platform)}});
    Result r = m_next;
    // A scripted result goes out untouched, even with an empty account, so failures can be played
    // through. Unscripted, the code stays 200 and the account is filled in.
    if (!m_scripted)
        r.account = defaultAccount(platform);
    dispatch::async_main([done, r] { if (done) done(r); });
}

// ---- payment ----

void LocalPaymentClient::payOrder(const QString& orderString, const QString& fromScheme, Completion completion) {
    // The order string appears in the record by its length alone.
    record(QStringLiteral("payOrder"), {{QStringLiteral("orderLength"), orderString.size()},
                                        {QStringLiteral("fromScheme"), fromScheme}});
    // One order is held at a time: a new one replaces the earlier completion, which is then not
    // called. An empty completion counts as no pending order.
    m_pending = std::move(completion);
}

void LocalPaymentClient::completePending(const QVariantMap& result) {
    // The completion is moved out and the member cleared before the call, so it runs at most once
    // and may itself place a new order without that one being wiped afterwards.
    Completion c = std::move(m_pending);
    m_pending = nullptr;
    if (c)
        c(result);
}

void LocalPaymentClient::processOrderWithPaymentResult(const QString& url, Completion callback) {
    record(QStringLiteral("processOrderWithPaymentResult"));
    QVariantMap result;
    const QUrlQuery query(QUrl(url).query());
    // Names and values are percent-decoded: "?resultStatus=9000&memo=a%20b" gives resultStatus
    // "9000" and memo "a b". When a name is repeated, the last value stays.
    for (const auto& item : query.queryItems(QUrl::FullyDecoded))
        result.insert(item.first, item.second);
    // The waiting completion hears first, then the callback. With no order waiting, the callback
    // still gets the result.
    completePending(result);
    if (callback)
        callback(result);
}

} // namespace platform
