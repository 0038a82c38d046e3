#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Reachability.h"
#include "platform/services/SecretStore.h"
#include "platform/services/UrlOpener.h"

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>

using platform::Reachability;

TEST(FoundationSecretStore, MemoryOnlyKeepsSecretsOutOfTheHome) {
    auto& store = platform::SecretStore::shared();
    EXPECT_FALSE(store.usesKeyring());
    const QByteArray secret("tok-3f9a-SECRET-7c1e");
    EXPECT_TRUE(store.set("com.kestova.patient", "token", secret));
    EXPECT_TRUE(store.set("com.kestova.patien", "ttoken", "other"));   // parts that glue alike
    EXPECT_EQ(store.get("com.kestova.patient", "token"), secret);
    EXPECT_EQ(store.get("com.kestova.patien", "ttoken"), "other");
    EXPECT_TRUE(store.get("com.kestova.patient", "absent").isEmpty());

    // Nothing under the home holds it.
    QDirIterator it(platform::paths::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(secret)) << f.fileName().toStdString();
    }

    EXPECT_TRUE(store.remove("com.kestova.patient", "token"));
    EXPECT_TRUE(store.get("com.kestova.patient", "token").isEmpty());
    store.clearMemory();
    EXPECT_TRUE(store.get("com.kestova.patien", "ttoken").isEmpty());
}

TEST(FoundationReachability, ForcedChangesArePostedOnce) {
    auto& reach = Reachability::shared();
    QObject owner;
    QList<int> posted;
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, platform::kReachabilityDidChangeNotification,
        [&](const QString&, const QVariantMap& info) { posted << info.value("status", -9).toInt(); });
    QSignalSpy spy(&reach, &Reachability::statusChanged);

    reach.setStatusForTesting(Reachability::ReachableViaWiFi);
    reach.setStatusForTesting(Reachability::NotReachable);
    reach.setStatusForTesting(Reachability::NotReachable);   // no change, no post
    EXPECT_EQ(reach.status(), Reachability::NotReachable);
    EXPECT_FALSE(reach.isReachable());
    reach.setStatusForTesting(Reachability::ReachableViaWWAN);
    EXPECT_TRUE(reach.isReachable());
    reach.setStatusForTesting(Reachability::Unknown);
    EXPECT_TRUE(reach.isReachable());   // unknown counts as reachable

    const QList<int> want{Reachability::ReachableViaWiFi, Reachability::NotReachable,
                          Reachability::ReachableViaWWAN, Reachability::Unknown};
    // The first call may be no change when the status already was WiFi.
    EXPECT_EQ(posted.mid(posted.size() - 3), want.mid(1));
    ASSERT_EQ(spy.size(), posted.size());
    EXPECT_EQ(spy.last().at(0).toInt(), int(Reachability::Unknown));
}

TEST(FoundationUrlOpener, RecordsRequestsAndUsesTheHandler) {
    auto& opener = platform::UrlOpener::shared();
    EXPECT_TRUE(opener.open("tel:4008001234"));   // recorded only in tests
    EXPECT_FALSE(opener.canOpen("not a url"));
    EXPECT_FALSE(opener.open("not a url"));
    EXPECT_EQ(opener.opened(), (QStringList{"tel:4008001234", "not a url"}));

    QStringList handled;
    opener.setHandler([&](const QString& url) {
        handled << url;
        return false;
    });
    EXPECT_FALSE(opener.open("https://kestova.com/app"));
    EXPECT_EQ(handled, QStringList{"https://kestova.com/app"});
    opener.setHandler({});
    opener.clear();
    EXPECT_TRUE(opener.opened().isEmpty());
}
