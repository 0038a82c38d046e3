/*
 * Builds the headers of a request together with a signature over its body and the time. The header
 * builder takes the time text once, has it signed with the argument's text, then collects the
 * device, session and version values around that signature. The first use of the shared instance
 * also starts reachability monitoring, from the constructor.
 */
#include "core/request/KQNetWorkManager.h"

#include "core/request/QRNNetworkPrivate.h"
#include "core/session/KQUtilsUser.h"
#include "core/util/KQValidation.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/services/Reachability.h"

#include <kestova/BuildConfig.h>

KQNetWorkManager& KQNetWorkManager::sharedInstance() {
    // Never deleted, so the manager stays usable while other static objects are destroyed at exit.
    static KQNetWorkManager* manager = new KQNetWorkManager();   // thread-safe once-only creation
    return *manager;
}

KQNetWorkManager::KQNetWorkManager() {
    startMonitoring();
}

void KQNetWorkManager::startMonitoring() {
    platform::Reachability::shared().startMonitoring();
}

QString KQNetWorkManager::signedBodyText(const QJsonValue& params) {
    if (params.isString()) return params.toString();
    if (params.isObject()) return KQUtils::covertDictionaryToString(params.toObject());
    return QString();
}

QString KQNetWorkManager::getSignString(const QJsonValue& params, const QString& timestamp) const {
    // The order of the parts is part of the signature: for the argument "a=1" and the time
    // "5.000000" the digest covers "p", the salt, "a=1" and "5.000000", with no separators between
    // them. Any other order gives a different digest.
    QString input;
    input.reserve(64);
    input += QLatin1String(kClientKey);
    input += QLatin1String(buildconfig::kSignSalt);
    input += signedBodyText(params);
    input += timestamp;
    return QRNNetworkPrivate::md5StringFromString(input);
}

QVariantMap KQNetWorkManager::packageHttpHeaderWithParams(const QJsonValue& params, const QString& actionName) const {
    // %f writes six decimals, so 1700000000.25 becomes "1700000000.250000". Formatting the time a
    // second time for the header could give a text the signature does not match.
    const QString timestamp = QString::asprintf("%f", platform::Clock::secondsSince1970());
    const QString sign = getSignString(params, timestamp);
    const QString pushToken = platform::UserDefaults::standard().stringForKey(QStringLiteral("pushDeviceToken"));

    QVariantMap headers;
    auto set = [&headers](const char* name, const QString& value) {
        // An empty value drops the header altogether, so without an access token or push token the
        // request carries no such header rather than a blank one.
        if (!value.isEmpty()) headers.insert(QLatin1String(name), value);
    };
    set("kidfv", platform::bundle::vendorIdentifier());
    set("clientKey", QLatin1String(kClientKey));
    set("deviceKey", QLatin1String(kDeviceKey));
    if (!KQUtils::containChineseCharacter(actionName)) set("actionName", actionName);
    set("Content-Type", QStringLiteral("application/json;charset=UTF-8"));
    set("timestamp", timestamp);
    set("pushToken", pushToken);
    set("sign", sign);
    set("channel", QString::number(KQUtils::channelType()));
    set("accessToken", KQUtils::currentAccessToken());
    set("version", platform::bundle::shortVersion());
    return headers;
}
