/*
 * Exercises the secret store, the reachability status and the URL opener through their shared
 * instances, so what one test leaves behind is there for the next. The first store test expects
 * memory-only mode to be in force already; the second switches to file mode and goes back at its
 * end. Reachability is checked for when monitoring begins and for how status changes go out, both
 * as a typed notification and as a Qt signal. The opener test ends by taking out its handler and
 * emptying the record.
 */
#include "platform/foundation/Notify.h"
#include "platform/services/ServiceNotifications.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Paths.h"
#include "platform/services/Reachability.h"
#include "platform/services/SecretStore.h"
#include "platform/services/UrlOpener.h"

#include <QDirIterator>
#include <QStringList>
#include <QFile>
#include <QSignalSpy>
#include <gtest/gtest.h>
#include <sys/stat.h>

using platform::Reachability;

TEST(FoundationSecretStore, MemoryOnlyKeepsSecretsOutOfTheHome) {
    auto& store = platform::SecretStore::shared();
    EXPECT_FALSE(store.usesKeyring());
    const QByteArray secret("tok-3f9a-SECRET-7c1e");
    EXPECT_TRUE(store.set("com.kestova.patient", "token", secret));
    // Both pairs join to the same text, so a key made by plain concatenation would let this call
    // overwrite the secret stored just before.
    EXPECT_TRUE(store.set("com.kestova.patien", "ttoken", "other"));   // parts that glue alike
    EXPECT_EQ(store.get("com.kestova.patient", "token"), secret);
    EXPECT_EQ(store.get("com.kestova.patien", "ttoken"), "other");
    EXPECT_TRUE(store.get("com.kestova.patient", "absent").isEmpty());

    // Nothing under the home holds it.
    QDirIterator it(platform::paths::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile f(it.next());
        // A file that cannot be opened would read as empty and pass the search below, so it stops
        // the test instead.
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_FALSE(f.readAll().contains(secret)) << f.fileName().toStdString();
    }

    EXPECT_TRUE(store.remove("com.kestova.patient", "token"));
    EXPECT_TRUE(store.get("com.kestova.patient", "token").isEmpty());
    store.clearMemory();
    EXPECT_TRUE(store.get("com.kestova.patien", "ttoken").isEmpty());
}

namespace {
// A message handler is a plain function and cannot capture locals, hence the globals. g_logged is
// cleared between phases to tie a message to its cause, while g_loggedInAll keeps the text of the
// whole test for the final search for the secret.
QStringList g_logged, g_loggedInAll;
void collectLog(QtMsgType, const QMessageLogContext&, const QString& text) {
    g_logged << text;
    g_loggedInAll << text;
}
} // namespace

TEST(FoundationSecretStore, WithoutAKeyringSecretsLiveInAFileOnlyTheUserReads) {
    auto& store = platform::SecretStore::shared();
    g_logged.clear();
    g_loggedInAll.clear();
    // Installs the collector on construction and puts the previous handler back on destruction,
    // which also covers the early return of a failed ASSERT.
    struct LogCapture {
        QtMessageHandler previous = qInstallMessageHandler(collectLog);
        ~LogCapture() { qInstallMessageHandler(previous); }
    } capture;
    const QByteArray secret("tok-8d2e-SECRET-41aa");

    // Each later call of this acts as a restart of the app: the store must then answer from what
    // is on disk.
    store.useFileOnly();
    EXPECT_TRUE(store.set("com.kestova.patient", "token", secret));
    EXPECT_TRUE(store.set("com.kestova.patien", "ttoken", "other"));
    // Stored and removed before the restart below, which then shows that the removal reached the
    // file as well.
    EXPECT_TRUE(store.set("com.kestova.rsa", "gone", "x"));
    EXPECT_TRUE(store.remove("com.kestova.rsa", "gone"));
    const QString path = store.filePath();
    ASSERT_TRUE(path.startsWith(platform::paths::home() + '/')) << path.toStdString();
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // The mask drops the file type bits of st_mode and leaves the permissions: read and write for
    // the owner, nothing for group and others.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // Where the secrets are is said once per start.
    EXPECT_EQ(g_logged.filter("secrets are kept in " + path).size(), 1) << g_logged.join('\n').toStdString();

    // The next start of the app reads them back.
    store.useFileOnly();
    EXPECT_EQ(store.get("com.kestova.patient", "token"), secret);
    EXPECT_EQ(store.get("com.kestova.patien", "ttoken"), "other");
    EXPECT_TRUE(store.get("com.kestova.rsa", "gone").isEmpty());

    // A damaged file: a clear message, an empty store, the file kept aside, and the store works on.
    for (const QByteArray& damaged : {QByteArray("{\"secrets\": [tr"), QByteArray(R"({"secrets":[{"service":"s"}]})")}) {
        SCOPED_TRACE(damaged.toStdString());
        {
            // The inner block closes the file, and so flushes it, before the store reads it again.
            QFile f(path);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(damaged);
        }
        // Cleared before the reload, so that the message found below belongs to this damage and
        // not to an earlier one.
        g_logged.clear();
        store.useFileOnly();
        EXPECT_TRUE(store.get("com.kestova.patient", "token").isEmpty());
        EXPECT_TRUE(QFile::exists(path + ".unreadable"));
        EXPECT_TRUE(g_logged.join('\n').contains(path + ": ")) << g_logged.join('\n').toStdString();
        EXPECT_TRUE(store.set("com.kestova.patient", "token", secret));
        // Another restart shows that the secret went into a fresh, readable file and not just into
        // memory.
        store.useFileOnly();
        EXPECT_EQ(store.get("com.kestova.patient", "token"), secret);
    }

    // The secrets themselves are never logged.
    EXPECT_FALSE(g_loggedInAll.join('\n').contains(QString::fromLatin1(secret)));
    // Nothing else under the home holds them (user defaults included).
    QDirIterator it(platform::paths::home(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        if (file == path || file == path + ".unreadable") continue;
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The Base64 form is searched for too, since an encoded copy would not match the raw
        // bytes.
        EXPECT_FALSE(bytes.contains(secret) || bytes.contains(secret.toBase64())) << file.toStdString();
    }
    // The store is shared by the whole program, so later tests would otherwise go on writing to
    // the file.
    store.useMemoryOnly();
}

TEST(FoundationReachability, HeldMonitoringStartsOnlyWhenAskedAndReleased) {
    auto& reach = Reachability::shared();
    // Nothing here stops monitoring once it runs, so the checks make sense only in a process where
    // it has not begun.
    if (reach.isMonitoring())
        GTEST_SKIP() << "monitoring was started earlier in this program";
    reach.hold();
    reach.release();
    EXPECT_FALSE(reach.isMonitoring()) << "nobody asked for it";
    reach.hold();
    // A request made during a hold is remembered: it has no effect at once, and the release below
    // carries it out.
    reach.startMonitoring();
    EXPECT_FALSE(reach.isMonitoring()) << "held";
    reach.release();
    EXPECT_TRUE(reach.isMonitoring());
}

TEST(FoundationReachability, ForcedChangesArePostedOnce) {
    auto& reach = Reachability::shared();
    QObject owner;
    QList<int> posted;
    notify::observe<platform::ReachabilityChanged>(&owner, [&](const platform::ReachabilityChanged& n) { posted << n.status; });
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

    // posted holds four entries, or three if the status already was WiFi. Taking the last three
    // gives NotReachable, WWAN, Unknown either way, and want.mid(1) drops the WiFi entry to match.
    const QList<int> want{Reachability::ReachableViaWiFi, Reachability::NotReachable,
                          Reachability::ReachableViaWWAN, Reachability::Unknown};
    // The first call may be no change when the status already was WiFi.
    EXPECT_EQ(posted.mid(posted.size() - 3), want.mid(1));
    // Each change goes out once as a notification and once as a signal, so the two counts must
    // agree.
    ASSERT_EQ(spy.size(), posted.size());
    EXPECT_EQ(spy.last().at(0).toInt(), int(Reachability::Unknown));
}

TEST(FoundationUrlOpener, RecordsRequestsAndUsesTheHandler) {
    auto& opener = platform::UrlOpener::shared();
    EXPECT_TRUE(opener.open("tel:4008001234"));   // recorded only in tests
    EXPECT_FALSE(opener.canOpen("not a url"));
    EXPECT_FALSE(opener.open("not a url"));
    // A refused open is recorded as well, while canOpen leaves no trace: the bad text was passed
    // to both and appears once.
    EXPECT_EQ(opener.opened(), (QStringList{"tel:4008001234", "not a url"}));

    QStringList handled;
    opener.setHandler([&](const QString& url) {
        handled << url;
        // The handler's answer becomes the result of open, so a well-formed address still yields
        // false here.
        return false;
    });
    EXPECT_FALSE(opener.open("https://kestova.com/app"));
    EXPECT_EQ(handled, QStringList{"https://kestova.com/app"});
    // The handler refers to the local list handled, and the opener outlives this test, so it must
    // be taken out before the test returns.
    opener.setHandler({});
    opener.clear();
    EXPECT_TRUE(opener.opened().isEmpty());
}
