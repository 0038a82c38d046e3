// The endpoint catalogue: base addresses by flavour and the path-style getters.
#include "core/endpoints/KQWebHost.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/UserDefaults.h"

#include <QSet>
#include <gtest/gtest.h>
#include <kestova/BuildConfig.h>

namespace {

// Checks the addresses KQWebHost hands out: which server a build flavour talks to, and how a path
// is joined to it. The bundle identifier selects the flavour, and for in-house builds the stored
// defaults may redirect it, so a test sets that process-wide state before it calls a getter.
// TearDown puts the build's own identifier back, which keeps a flavour chosen here from reaching
// later tests. The last test walks the path table itself to hold its keys, paths and host choice
// together.
class EndpointsTest : public ::testing::Test {
protected:
    void TearDown() override { platform::bundle::setIdentifier(QString::fromUtf8(buildconfig::kBundleIdentifier)); }
};

TEST_F(EndpointsTest, StoreBuildUsesTheProductionAddresses) {
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient"));
    platform::UserDefaults::standard().setValue(QStringLiteral("kIpSelectHttp"), QStringLiteral("http://10.0.0.1:9"));
    const QString main = QString::fromUtf8(buildconfig::kStoreServer);
    const QString secure = QString::fromUtf8(buildconfig::kStoreSecureServer);
    EXPECT_EQ(KQWebHost::baseUrl(), main + QStringLiteral("/ks-api/api/"));
    EXPECT_EQ(KQWebHost::securityBaseUrl(), secure + QStringLiteral("/ks-api/security/api"));
    EXPECT_EQ(KQWebHost::queryOrderListUrl(), main + QStringLiteral("/ks-api/order/order_list"));
    EXPECT_EQ(KQWebHost::orderRefundUrl(), secure + QStringLiteral("/ks-api/order/refund"));
    EXPECT_EQ(KQWebHost::reomveFileUrl(), main + QStringLiteral("/ks-api/file/batch?delete"));
    // The two arguments are joined as they stand, with no separator: "x" and "y" end as
    // "/ks-apixy", so a caller brings its own slashes.
    EXPECT_EQ(KQWebHost::getCodeEntryUrl(QStringLiteral("x"), QStringLiteral("y")), main + QStringLiteral("/ks-api") + QStringLiteral("xy"));
}

TEST_F(EndpointsTest, InHouseBuildsFollowTheServerSwitchAtOnce) {
    for (const char* id : {"com.kestova.patient.inhouse", "com.kestova.doctor.inhouse"}) {
        SCOPED_TRACE(id);
        platform::bundle::setIdentifier(QLatin1String(id));
        // Defaults outlive a test and a loop pass; a leftover address would answer instead of the
        // built-in test server expected next.
        platform::UserDefaults::standard().remove(QStringLiteral("kIpSelectHttp"));
        platform::UserDefaults::standard().remove(QStringLiteral("kIpSelectHttps"));
        EXPECT_EQ(KQWebHost::getMainUrl(), QString::fromUtf8(buildconfig::kTestServer));
        EXPECT_EQ(KQWebHost::getMainPayUrl(), QString::fromUtf8(buildconfig::kTestSecureServer));
        platform::UserDefaults::standard().setValue(QStringLiteral("kIpSelectHttp"), QStringLiteral("http://10.0.0.2:8080"));
        platform::UserDefaults::standard().setValue(QStringLiteral("kIpSelectHttps"), QStringLiteral("https://10.0.0.2:8443"));
        // Nothing is reloaded between storing the addresses and this call, so the getters have to
        // look the switch up afresh.
        EXPECT_EQ(KQWebHost::queryPefHistoryUrl(), QLatin1String("http://10.0.0.2:8080/ks-api/pef/records/list"));
        EXPECT_EQ(KQWebHost::confirmPaymentUrl(), QLatin1String("https://10.0.0.2:8443/ks-api/payment/balance_payment"));
        EXPECT_EQ(KQWebHost::securityBaseUrl(), QLatin1String("https://10.0.0.2:8443/ks-api/security/api"));

        // Without the shell (no switch filled in) the first built-in test server answers.
        const KQWebHost::ServerSwitch shell = KQWebHost::setServerSwitch({});
        EXPECT_EQ(KQWebHost::getMainUrl(), QString::fromUtf8(buildconfig::kTestServer));
        EXPECT_EQ(KQWebHost::getMainPayUrl(), QString::fromUtf8(buildconfig::kTestSecureServer));
        // setServerSwitch returned the previous switch; putting it back makes the stored address
        // answer again, as the next check shows.
        KQWebHost::setServerSwitch(shell);
        EXPECT_EQ(KQWebHost::getMainUrl(), QLatin1String("http://10.0.0.2:8080"));
    }
}

TEST_F(EndpointsTest, CatalogueHasEachGetterAndEachPathOnce) {
    platform::bundle::setIdentifier(QStringLiteral("com.kestova.patient"));
    const auto& table = KQWebHost::pathTable();
    EXPECT_EQ(table.size(), 126);
    QSet<QString> selectors;
    QSet<QByteArray> paths;
    int secure = 0;
    for (const auto& e : table) {
        selectors.insert(QLatin1String(e.selector));
        paths.insert(QByteArray(e.path));
        // The server addresses end without a slash, so a path lacking its own would run into what
        // precedes it.
        EXPECT_TRUE(QByteArray(e.path).startsWith('/')) << e.selector;
        if (e.base == KQWebHost::Base::Secure) ++secure;
    }
    // A set drops duplicates, so equal sizes mean that nothing was entered twice.
    EXPECT_EQ(selectors.size(), table.size()) << "no selector twice";
    EXPECT_EQ(paths.size(), table.size()) << "one getter per path";
    EXPECT_EQ(secure, 10);
    EXPECT_EQ(KQWebHost::queryAdvertorialListUrl(), QString::fromUtf8(buildconfig::kStoreServer) + QStringLiteral("/ks-api/advertorial/list"));
    EXPECT_EQ(KQWebHost::queryPatchInfoUrl(), QString::fromUtf8(buildconfig::kStoreSecureServer) + QStringLiteral("/ks-api/as/sp"));
}

} // namespace
