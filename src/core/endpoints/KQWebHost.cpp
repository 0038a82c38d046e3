/*
 * Makes server URLs by joining a base address, the API prefix and a path. The in-house flavours
 * ask the functions in the shared server switch, or use the built-in test addresses while those
 * are empty; other flavours use the store addresses. The getters generated from KQ_WEBHOST_PATHS
 * go through urlFor(), which alone sets their shape.
 */
#include "core/endpoints/KQWebHost.h"

#include "platform/foundation/Bundle.h"

#include <kestova/BuildConfig.h>

#include <utility>

namespace {
bool usesServerSwitch() {
    const platform::Flavour f = platform::bundle::flavour();
    return f == platform::Flavour::InHousePatient || f == platform::Flavour::InHouseDoctor;
}

KQWebHost::ServerSwitch& serverSwitch() {
    static KQWebHost::ServerSwitch s;   // reached from the shell's static registration: made on first use
    return s;
}
} // namespace

// Handing back the old switch lets a caller put it back later.
KQWebHost::ServerSwitch KQWebHost::setServerSwitch(ServerSwitch s) {
    return std::exchange(serverSwitch(), std::move(s));
}

QString KQWebHost::getMainUrl() {
    if (usesServerSwitch()) {
        const auto& chosen = serverSwitch().serverIp;
        // The test is needed: calling an empty std::function throws.
        return chosen ? chosen() : QString::fromUtf8(buildconfig::kTestServer);
    }
    return QString::fromUtf8(buildconfig::kStoreServer);
}

QString KQWebHost::getMainPayUrl() {
    if (usesServerSwitch()) {
        const auto& chosen = serverSwitch().serverPayIp;
        return chosen ? chosen() : QString::fromUtf8(buildconfig::kTestSecureServer);
    }
    return QString::fromUtf8(buildconfig::kStoreSecureServer);
}

QString KQWebHost::baseUrl() { return getMainUrl() + QStringLiteral("/ks-api/api/"); }
QString KQWebHost::securityBaseUrl() { return getMainPayUrl() + QStringLiteral("/ks-api/security/api"); }

QString KQWebHost::getCodeEntryUrl(const QString& codeEntry, const QString& category) {
    return getMainUrl() + QLatin1String(kApiPrefix) + codeEntry + category;
}

const QList<KQWebHost::PathEntry>& KQWebHost::pathTable() {
#define KQ_WEBHOST_ENTRY(selector, path, base) {#selector, path, Base::base},
    // Rows follow the macro's order, and #selector turns the getter's name into text.
    static const QList<PathEntry> table = {KQ_WEBHOST_PATHS(KQ_WEBHOST_ENTRY)};
#undef KQ_WEBHOST_ENTRY
    return table;
}

QString KQWebHost::urlFor(const PathEntry& entry) {
    // Nothing is put between the parts, so the path brings its own leading slash.
    return (entry.base == Base::Main ? getMainUrl() : getMainPayUrl()) + QLatin1String(kApiPrefix) +
           QString::fromUtf8(entry.path);
}

#define KQ_WEBHOST_DEFINE(selector, path, base) \
    QString KQWebHost::selector() { return urlFor({#selector, path, Base::base}); }
KQ_WEBHOST_PATHS(KQ_WEBHOST_DEFINE)
#undef KQ_WEBHOST_DEFINE
